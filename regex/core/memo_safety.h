// Which patterns may use the repetition memo (repeat_memo.h), decided while
// the compiler makes the nodes, from their exact kinds.
//
// A failed walk from a node at a position fails again from there, and leaves
// nothing behind, unless the pattern reads state other than the position:
// back-references, group-loop counters, look-aheads (which keep their
// captures), "\G" (whose origin moves during a search) and repeated
// sub-chains other than a single character (which keep theirs).
#pragma once

#include <type_traits>

#include "regex/core/all_nodes.h"

namespace fcfw::regex {

template <class F>
class MemoSafetyT {
public:
    // Called with every node the compiler makes, once its fields are set.
    template <class Kind>
    void Note(Kind* node) {
        if constexpr (ReadsMoreThanPosition<Kind>()) {
            safe_ = false;
        } else if constexpr (std::is_base_of_v<QuantifierNodeT<F>, Kind>) {
            if (node->inner == nullptr || !node->inner->StepsOneChar()) {
                safe_ = false;
            } else if constexpr (std::is_base_of_v<GreedyQuantifierNodeT<F>, Kind>) {
                node->memo_before = greedy_;
                greedy_ = node;
            }
        }
    }

    // Gives every greedy repetition of one character a memo slot when the
    // whole pattern is safe; returns the number of slots.
    int AssignSlots() const {
        int slots = 0;
        for (GreedyQuantifierNodeT<F>* g = greedy_; g != nullptr; g = g->memo_before)
            g->memo_slot = safe_ ? slots++ : -1;
        return slots;
    }

private:
    template <class Kind>
    static constexpr bool ReadsMoreThanPosition() {
        return std::is_same_v<Kind, typename F::ReferenceNode> ||
               std::is_same_v<Kind, typename F::GroupLoopPrologueNode> ||
               std::is_same_v<Kind, typename F::GroupLoopNode> || std::is_same_v<Kind, typename F::LookAheadNode> ||
               std::is_same_v<Kind, typename F::EndOfMatchNode>;
    }

    bool safe_ = true;
    GreedyQuantifierNodeT<F>* greedy_ = nullptr;  // newest first, through memo_before
};

}  // namespace fcfw::regex
