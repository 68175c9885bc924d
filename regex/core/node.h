// Base of every node of a compiled pattern. Matching is a depth-first walk in
// continuation style: a node checks its condition at an index and hands the
// (possibly advanced) index to its successor; the value travelling back is the
// index where the whole path ended, or -1.
#pragma once

#include <cstdio>
#include <typeinfo>

#include "regex/core/first_chars.h"
#include "regex/core/match_state.h"

namespace fcfw::regex {

template <class F>
class MatcherT;
template <class F>
class OneCharTest;

// What the whole pattern says, for the nodes' preparation.
struct PatternFacts {
    bool reads_groups = false;  // it has a back-reference
};

template <class F>
class NodeT : public F::NodeExtras {
public:
    using Char = typename F::Char;
    using String = typename F::String;
    using Matcher = MatcherT<F>;

    NodeT() = default;
    NodeT(const NodeT&) = delete;
    NodeT& operator=(const NodeT&) = delete;
    ~NodeT() override = default;

    virtual int Match(const String& input, Matcher& matcher, int index) const = 0;
    virtual bool IsGroupHead() const { return false; }
    virtual bool IsStartOfInput() const { return false; }

    // Every call from one node into another goes through here: it is where a
    // walk that has run out of stack or of steps is stopped (see MatchState).
    static int Step(const NodeT* node, const String& input, Matcher& matcher, int index) {
        if (matcher.State().MustStop()) return -1;
        return node->Match(input, matcher, index);
    }

    // True for the single-character kinds (character and class nodes): one
    // iteration of them consumes exactly one character and touches no state.
    bool StepsOneChar() const { return steps_one_char_; }
    // For those kinds: whether the node accepts `c` (without walking on).
    virtual bool Admits(Char) const { return false; }

    // Adds what a walk from this node can consume first; false when that is
    // not known in the sense of first_chars.h. `visits` bounds the analysis.
    virtual bool AddFirstChars(FirstChars&, int& /*visits*/) const { return false; }
    static bool FirstCharsOf(const NodeT* node, FirstChars& first, int& visits) {
        return node != nullptr && --visits >= 0 && node->AddFirstChars(first, visits);
    }
    // Nodes that a literal start of the pattern passes through: a character
    // node adds its character; returns the node that follows, or null where
    // the literal start ends.
    virtual const NodeT* ExtendLiteral(String&) const { return nullptr; }

    // True for a node that only hands the walk on (a sub-chain's start).
    virtual bool OnlyPassesOn() const { return false; }
    // An unbounded greedy repetition of one character kind: the test for the
    // characters it repeats; else null.
    virtual const OneCharTest<F>* UnboundedRun() const { return nullptr; }

    // Called on every node once the pattern is complete, before any match.
    virtual void Prepare(const PatternFacts&) {}

    NodeT* next = nullptr;         // successor; never owned
    NodeT* made_before = nullptr;  // the pattern's list of all its nodes

protected:
    int Continue(const String& input, Matcher& matcher, int index) const { return Step(next, input, matcher, index); }
    // For nodes that only check a condition and pass the walk on unchanged.
    bool NextFirstChars(FirstChars& first, int& visits) const { return FirstCharsOf(next, first, visits); }
    static int Size(const String& input) { return static_cast<int>(input.size()); }

    // Debug dump helpers (narrow family only; never instantiated for wide).
    void PrintIndent(int level) const { std::printf("%*c", 2 * level, ' '); }
    const char* KindName() const { return typeid(*this).name(); }
    void PrintNext(int level) const {
        if (next != nullptr) next->Print(level);
    }
    void PrintPlain(int level) const {
        std::printf("%*c%s\n", 2 * level, ' ', KindName());
        PrintNext(level);
    }

    bool steps_one_char_ = false;
};

// The characters a walk from one node can begin with, when known: a walk
// that cannot begin at a position need not be run there.
template <class F>
class BranchStart {
public:
    void Prepare(const NodeT<F>* node) {
        int visits = kFirstCharsVisits;
        known_ = NodeT<F>::FirstCharsOf(node, first_, visits);
    }
    bool MayBegin(const typename F::String& in, int at) const {
        if (!known_) return true;
        return at < static_cast<int>(in.size()) && first_.Admits(F::Value(in[static_cast<std::size_t>(at)]));
    }

private:
    FirstChars first_;
    bool known_ = false;
};

}  // namespace fcfw::regex
