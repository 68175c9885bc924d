// Repetition of a single atom (or of an atomic group's body): one node that
// owns a private sub-chain for one iteration, ending in an accept node.
#pragma once

#include <climits>
#include <cstdint>

#include "regex/core/first_chars.h"
#include "regex/core/node.h"
#include "regex/core/repeat_memo.h"

namespace fcfw::regex {

constexpr int kUnbounded = INT_MAX;

// Whether a one-character node accepts a character, without a virtual call
// for the exact kinds (a character or a class): for those, the node's first
// characters below 256 are exactly what it accepts there. Case-folding kinds
// fold at match time and are always asked.
template <class F>
class OneCharTest {
public:
    void Prepare(const NodeT<F>* node) {
        node_ = node;
        int visits = 1;
        exact_ = node->StepsOneChar() && node->AddFirstChars(low_, visits);
    }
    bool Admits(typename F::Char c) const {
        const std::uint32_t v = F::Value(c);
        return exact_ && v < 256 ? low_.low.Has(v) : node_->Admits(c);
    }
    // The end of the run of accepted characters from `from`, at most `limit`.
    int RunEnd(const typename F::String& in, int from, int limit) const {
        while (from < limit && Admits(in[static_cast<std::size_t>(from)])) ++from;
        return from;
    }

private:
    const NodeT<F>* node_ = nullptr;
    FirstChars low_;
    bool exact_ = false;
};

template <class F>
class QuantifierNodeT : public NodeT<F> {
    using Base = NodeT<F>;

public:
    // `body` must already end in an accept node without successor.
    QuantifierNodeT(Base* body, int min_count, int max_count)
        : inner(body), min(min_count < 0 ? 0 : min_count), max(max_count) {}

    void PrintSelf(int level) const {
        std::printf("%*c%s(min=%d, max=%d)\n", 2 * level, ' ', this->KindName(), min, max);
        std::printf("%*cinner\n", 2 * level + 2, ' ');
        if (inner != nullptr) inner->Print(level + 2);
        this->PrintNext(level);
    }

    Base* inner;
    int min;
    int max;

protected:
    // One iteration, then (with min 0) the continuation; iterations that do
    // not begin with a known character leave the answer unknown.
    bool IterationOrNextFirstChars(FirstChars& first, int& visits) const {
        if (!Base::FirstCharsOf(inner, first, visits)) return false;
        return min >= 1 || this->NextFirstChars(first, visits);
    }

    // The positions where the continuation may begin: none is skipped unless
    // the characters it can begin with are known (see first_chars.h).
    void PrepareFollow() { follow_.Prepare(this->next); }
    int ContinueIfMayFollow(const typename Base::String& in, typename Base::Matcher& m, int at) const {
        return follow_.MayBegin(in, at) ? this->Continue(in, m, at) : -1;
    }

    // The `min` iterations every kind takes first. An iteration that matched
    // the empty string counts for all the remaining ones.
    int MatchMandatory(const typename Base::String& in, typename Base::Matcher& m, int index) const {
        int cur = index;
        for (int k = 0; k < min; ++k) {
            const int r = Base::Step(inner, in, m, cur);
            if (r <= cur) return r;
            cur = r;
        }
        return cur;
    }

private:
    BranchStart<F> follow_;
};

template <class F>
class GreedyQuantifierNodeT : public QuantifierNodeT<F> {
    using Base = NodeT<F>;

public:
    GreedyQuantifierNodeT(Base* body, int min_count, int max_count)
        : QuantifierNodeT<F>(body, min_count, max_count), one_char_(body != nullptr && body->StepsOneChar()) {}

    int Match(const typename Base::String& in, typename Base::Matcher& m, int index) const override {
        const int c = this->MatchMandatory(in, m, index);
        return c == -1 ? -1 : MatchRepeat(in, m, c, this->min);
    }

    // Takes as many further iterations as possible, then gives them back one at
    // a time, the most recent first, until the continuation succeeds.
    virtual int MatchRepeat(const typename Base::String& in, typename Base::Matcher& m, int index, int count) const {
        if (one_char_) {
            if (memo_slot >= 0 && m.State().memo.Visit(memo_slot)) return RepeatOneCharRemembered(in, m, index, count);
            return RepeatOneChar(in, m, index, count);
        }
        if (count >= this->max) return this->ContinueIfMayFollow(in, m, index);
        const int r = Base::Step(this->inner, in, m, index);
        if (r != -1 && r > index) {
            const int r2 = MatchRepeat(in, m, r, count + 1);
            if (r2 != -1) return r2;
        }
        return this->ContinueIfMayFollow(in, m, index);
    }

    bool AddFirstChars(FirstChars& first, int& visits) const override {
        return this->IterationOrNextFirstChars(first, visits);
    }
    void Prepare(const PatternFacts&) override {
        this->PrepareFollow();
        if (one_char_) run_.Prepare(this->inner);
    }
    const OneCharTest<F>* UnboundedRun() const override {
        return one_char_ && this->max == kUnbounded ? &run_ : nullptr;
    }

private:
    // The same choices for a one-character atom without one stack level per
    // iteration: such an iteration always advances by exactly one and leaves
    // no state behind, so the iterations can be counted first, and the
    // continuation is tried only where it can begin.
    int RepeatOneChar(const typename Base::String& in, typename Base::Matcher& m, int index, int count) const {
        const int size = Base::Size(in);
        const int room = count >= this->max ? 0 : this->max - count;
        const int limit = room >= size - index ? size : index + room;
        const int end = run_.RunEnd(in, index, limit);
        for (int at = end; at >= index; --at) {
            const int r = this->ContinueIfMayFollow(in, m, at);
            if (r != -1) return r;
        }
        return -1;
    }

    // The same choices in the same order, skipping the positions from which
    // the rest of the pattern already failed in this search (see RepeatMemo).
    int RepeatOneCharRemembered(const typename Base::String& in, typename Base::Matcher& m, int index,
                                int count) const {
        RepeatMemo& memo = m.State().memo;
        const int run =
            memo.RunEnd(memo_slot, index, [&](int i) { return run_.Admits(in[static_cast<std::size_t>(i)]); });
        const int room = count >= this->max ? 0 : this->max - count;  // min may exceed max
        const int end = run - index > room ? index + room : run;
        for (int at = memo.LastUntried(memo_slot, end); at >= index; at = memo.LastUntried(memo_slot, at - 1)) {
            const int r = this->ContinueIfMayFollow(in, m, at);
            if (r != -1) return r;
            memo.MarkFailed(memo_slot, at);
        }
        return -1;
    }

    bool one_char_;
    OneCharTest<F> run_;

public:
    bool RepeatsOneChar() const { return one_char_; }
    // Index into the match state's RepeatMemo, or -1 when the pattern's walks
    // depend on more than the position (set by MemoSafetyT).
    int memo_slot = -1;
    GreedyQuantifierNodeT* memo_before = nullptr;  // MemoSafetyT's list
};

template <class F>
class LazyQuantifierNodeT : public QuantifierNodeT<F> {
    using Base = NodeT<F>;

public:
    using QuantifierNodeT<F>::QuantifierNodeT;

    // Tries the continuation first and takes one more iteration only when it fails.
    int Match(const typename Base::String& in, typename Base::Matcher& m, int index) const override {
        int c = this->MatchMandatory(in, m, index);
        if (c == -1) return -1;
        for (int i = this->min; i < this->max; ++i) {
            const int r = this->ContinueIfMayFollow(in, m, c);
            if (r != -1) return r;
            const int d = Base::Step(this->inner, in, m, c);
            if (d <= c) return -1;
            c = d;
        }
        return this->ContinueIfMayFollow(in, m, c);
    }
    bool AddFirstChars(FirstChars& first, int& visits) const override {
        return this->IterationOrNextFirstChars(first, visits);
    }
    void Prepare(const PatternFacts&) override { this->PrepareFollow(); }
};

template <class F>
class PossessiveQuantifierNodeT : public QuantifierNodeT<F> {
    using Base = NodeT<F>;

public:
    using QuantifierNodeT<F>::QuantifierNodeT;

    // Takes every iteration it can and never gives one back.
    int Match(const typename Base::String& in, typename Base::Matcher& m, int index) const override {
        int c = this->MatchMandatory(in, m, index);
        if (c == -1) return -1;
        for (int i = this->min; i < this->max; ++i) {
            const int d = Base::Step(this->inner, in, m, c);
            if (d <= c) break;
            c = d;
        }
        return this->Continue(in, m, c);
    }
    // An atomic group keeps the captures of its body even when what follows
    // fails, so only a repeated single character is looked into.
    bool AddFirstChars(FirstChars& first, int& visits) const override {
        return this->inner->StepsOneChar() && this->IterationOrNextFirstChars(first, visits);
    }
};

}  // namespace fcfw::regex
