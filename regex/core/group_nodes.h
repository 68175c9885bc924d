// Group bookkeeping nodes: group head and tail record the bounds of a group
// and undo them when the path behind them fails; the reference node matches
// the text a group captured.
#pragma once

#include "regex/core/node.h"

namespace fcfw::regex {

// Matches the text a capturing group last captured, character for character with no case folding,
// then continues just after it.
template <class F>
class ReferenceNodeT : public NodeT<F> {
    using Base = NodeT<F>;

public:
    explicit ReferenceNodeT(int group) : group_index(group) {}
    int Match(const typename Base::String& in, typename Base::Matcher& m, int index) const override {
        const MatchState& s = m.State();
        const int g = group_index;
        // A group that does not exist, has not taken part, is still open or is
        // empty matches the empty string.
        if (g >= s.GroupCount() || g <= 0 || s.Start(g) < 0 || s.End(g) <= s.Start(g))
            return this->Continue(in, m, index);
        const int length = s.End(g) - s.Start(g);
        // Example: input "abcab" with group 1 at 0-2 ("ab") and index 3 leaves 2 characters,
        // enough for length 2; in[3..5) equals in[0..2), so the walk continues at 5.
        if (Base::Size(in) - index < length) return -1;
        if (in.compare(static_cast<std::size_t>(index), static_cast<std::size_t>(length), in,
                       static_cast<std::size_t>(s.Start(g)), static_cast<std::size_t>(length)) != 0) {
            return -1;
        }
        return this->Continue(in, m, index + length);
    }
    void PrintSelf(int level) const {
        std::printf("%*c%s(gi=%d)\n", 2 * level, ' ', this->KindName(), group_index);
        this->PrintNext(level);
    }

    int group_index;
};

// Records where its group begins; a later GroupTailNodeT records where it ends.
template <class F>
class GroupHeadNodeT : public NodeT<F> {
    using Base = NodeT<F>;

public:
    bool AddFirstChars(FirstChars& first, int& visits) const override { return this->NextFirstChars(first, visits); }
    // Returns next without adding text, so StartNodeT::Prepare gathers a literal prefix straight
    // past the head.
    const Base* ExtendLiteral(typename Base::String&) const override { return this->next; }
    explicit GroupHeadNodeT(int group) : group_index(group) {}
    int Match(const typename Base::String& in, typename Base::Matcher& m, int index) const override {
        int& start = m.State().Start(group_index);
        // Restoring the saved start on failure keeps the bounds of an earlier successful iteration
        // or path, not this attempt's.
        const int saved = start;
        start = index;
        const int r = this->Continue(in, m, index);
        if (r < 0) m.State().Start(group_index) = saved;
        return r;
    }
    // Lets StartNodeT::LeadingRun step over this head when no back-reference reads group bounds.
    bool IsGroupHead() const override { return true; }
    void PrintSelf(int level) const {
        std::printf("%*c%s(gi=%d)\n", 2 * level, ' ', this->KindName(), group_index);
        this->PrintNext(level);
    }

    int group_index;
};

template <class F>
class GroupTailNodeT : public NodeT<F> {
    using Base = NodeT<F>;

public:
    bool AddFirstChars(FirstChars& first, int& visits) const override { return this->NextFirstChars(first, visits); }
    explicit GroupTailNodeT(int group) : group_index(group) {}
    int Match(const typename Base::String& in, typename Base::Matcher& m, int index) const override {
        int& end = m.State().End(group_index);
        const int saved = end;
        // On failure the old end comes back, so a group that had not closed again reads as still
        // open to ReferenceNodeT.
        end = index;
        const int r = this->Continue(in, m, index);
        if (r < 0) m.State().End(group_index) = saved;
        return r;
    }
    void PrintSelf(int level) const {
        std::printf("%*c%s(gi=%d)\n", 2 * level, ' ', this->KindName(), group_index);
        this->PrintNext(level);
    }

    int group_index;
};

}  // namespace fcfw::regex
