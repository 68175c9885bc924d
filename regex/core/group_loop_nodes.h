// Repetition of a group: the prologue opens the repetition, the loop node is
// what the group's body returns to after every iteration. Their counters live
// in the match state, indexed by the group, so nested and re-entered
// repetitions undo cleanly on backtracking.
#pragma once

#include "regex/core/node.h"

namespace fcfw::regex {

enum LoopType { kGreedyLoop = 0, kReluctantLoop = 1, kPossessiveLoop = 2 };

template <class F>
class GroupLoopPrologueNodeT : public NodeT<F> {
    using Base = NodeT<F>;

public:
    bool AddFirstChars(FirstChars& first, int& visits) const override { return this->NextFirstChars(first, visits); }
    explicit GroupLoopPrologueNodeT(int group) : group_index(group) {}
    int Match(const typename Base::String& in, typename Base::Matcher& m, int index) const override {
        MatchState& s = m.State();
        const int g = group_index;
        const int count = s.LoopCount(g), mark = s.LoopMark(g), start = s.LoopStart(g);
        s.LoopCount(g) = 0;
        s.LoopMark(g) = 0;
        s.LoopStart(g) = -1;
        const int r = this->Continue(in, m, index);
        if (r < 0) {
            s.LoopCount(g) = count;
            s.LoopMark(g) = mark;
            s.LoopStart(g) = start;
        }
        return r;
    }
    void PrintSelf(int level) const {
        std::printf("%*c%s(gi=%d)\n", 2 * level, ' ', this->KindName(), group_index);
        this->PrintNext(level);
    }

    int group_index;
};

template <class F>
class GroupLoopNodeT : public NodeT<F> {
    using Base = NodeT<F>;
    using String = typename F::String;
    using Matcher = typename Base::Matcher;

public:
    GroupLoopNodeT(Base* body, int min_count, int max_count, int group, int loop_type)
        : inner(body), min(min_count), max(max_count), group_index(group), type(loop_type) {}

    int Match(const String& in, Matcher& m, int index) const override {
        MatchState& s = m.State();
        const int g = group_index;
        const int n = s.LoopCount(g);
        const int p = s.LoopStart(g);
        const bool progressed = p < index;
        if (progressed && n < min) return Iterate(in, m, index, n, p);
        // An iteration that consumed nothing ends the repetition, even below min.
        if (!progressed || n >= max) return this->Continue(in, m, index);
        switch (type) {
            case kGreedyLoop: return MatchGreedy(in, m, index, n, p);
            case kReluctantLoop: return MatchReluctant(in, m, index, n, p);
            case kPossessiveLoop: return MatchPossessive(in, m, index, n, p);
            default: return -1;
        }
    }

    // Another iteration or the continuation, whichever the counts allow. A
    // possessive loop keeps its marks after a failure, so it is not looked into.
    bool AddFirstChars(FirstChars& first, int& visits) const override {
        return type != kPossessiveLoop && Base::FirstCharsOf(inner, first, visits) &&
               this->NextFirstChars(first, visits);
    }

    void PrintSelf(int level) const {
        const char* kind = type == kGreedyLoop ? "greedy" : type == kReluctantLoop ? "reluctant" : "possessive";
        std::printf("%*c%s(gi=%d, min=%d, max=%d, type=%s)\n", 2 * level, ' ', this->KindName(), group_index, min, max,
                    kind);
        this->PrintNext(level);
    }

    Base* inner;
    int min;
    int max;
    int group_index;
    int type;

private:
    // Runs one more iteration as iteration n + 1; undoes the counters on failure.
    int Iterate(const String& in, Matcher& m, int index, int n, int p) const {
        MatchState& s = m.State();
        s.LoopCount(group_index) = n + 1;
        s.LoopStart(group_index) = index;
        const int r = Base::Step(inner, in, m, index);
        if (r < 0) Restore(s, n, p);
        return r;
    }
    void Restore(MatchState& s, int n, int p) const {
        s.LoopCount(group_index) = n;
        s.LoopStart(group_index) = p;
    }
    int MatchGreedy(const String& in, Matcher& m, int index, int n, int p) const {
        const int r = Iterate(in, m, index, n, p);
        return r >= 0 ? r : this->Continue(in, m, index);
    }
    int MatchReluctant(const String& in, Matcher& m, int index, int n, int p) const {
        const int r = this->Continue(in, m, index);
        return r >= 0 ? r : Iterate(in, m, index, n, p);
    }
    // Only the deepest level (whose count still equals the mark it set) may
    // try the continuation; shallower levels never give an iteration back.
    int MatchPossessive(const String& in, Matcher& m, int index, int n, int p) const {
        MatchState& s = m.State();
        s.LoopMark(group_index) = n;
        const int r = Iterate(in, m, index, n, p);
        if (r >= 0) return r;
        return s.LoopCount(group_index) == s.LoopMark(group_index) ? this->Continue(in, m, index) : -1;
    }
};

}  // namespace fcfw::regex
