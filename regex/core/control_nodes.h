// Nodes that drive and join the walk: start (the search driver), end,
// accept, sub-start, alternation and the two look-arounds.
#pragma once

#include "regex/core/node.h"
#include "regex/core/quantifier_nodes.h"

namespace fcfw::regex {

template <class F>
class StartNodeT : public NodeT<F> {
    using Base = NodeT<F>;

public:
    int Match(const typename Base::String& in, typename Base::Matcher& m, int index) const override {
        MatchState& s = m.State();
        s.Start(0) = index;
        if ((s.mode & MatchState::kWholeInput) != 0) {
            if (index != 0) {
                s.Start(0) = -1;
                return -1;
            }
            return this->Continue(in, m, 0);
        }
        const int first = NextCandidate(in, index);
        if (first != index) {
            s.ClearGroups();
            s.Start(0) = first;
        }
        return Search(in, m, first);
    }
    void PrintSelf(int level) const { this->PrintPlain(level); }

    // What a match must begin with: a literal text, or else one of a set of
    // characters, when the pattern says so (see first_chars.h).
    void Prepare(const PatternFacts& facts) override {
        for (const Base* n = this->next; n != nullptr;) n = n->ExtendLiteral(prefix_);
        int visits = kFirstCharsVisits;
        lead_known_ = !prefix_.empty() || this->NextFirstChars(lead_, visits);
        leading_run_ = LeadingRun(facts);
    }

private:
    // Tries the positions index, index + 1, ..., size in turn; first success
    // wins. Positions where no match can begin are passed over, leaving the
    // state as the failed walks there would have: groups cleared. `index` is
    // such a position or the first one.
    int Search(const typename Base::String& in, typename Base::Matcher& m, int index) const {
        MatchState& s = m.State();
        const int size = Base::Size(in);
        int i = index;
        for (;;) {
            const int r = this->Continue(in, m, i);
            if (r != -1) return r;
            if (i >= size || s.Stopped() != MatchState::Stop::kNone) break;
            i = NextCandidate(in, RunEnd(in, i));
            s.ClearGroups();
            s.Start(0) = i;
        }
        s.Start(0) = -1;
        return -1;
    }

    // The first position from `from` on where a match can begin, or size.
    int NextCandidate(const typename Base::String& in, int from) const {
        const int size = Base::Size(in);
        if (!lead_known_ || from >= size) return from;
        if (!prefix_.empty()) {
            const auto at = in.find(prefix_, static_cast<std::size_t>(from));
            return at == Base::String::npos ? size : static_cast<int>(at);
        }
        while (from < size && !lead_.Admits(F::Value(in[static_cast<std::size_t>(from)]))) ++from;
        return from;
    }

    // A pattern that begins with an unbounded greedy repetition of one
    // character kind: the test for what it repeats, else null. Groups may open before it
    // only when nothing in the pattern reads a group's bounds (no
    // back-reference), since a walk from inside the run records other starts.
    const OneCharTest<F>* LeadingRun(const PatternFacts& facts) const {
        const Base* first = this->next;
        while (first != nullptr && (first->OnlyPassesOn() || (!facts.reads_groups && first->IsGroupHead()))) {
            first = first->next;
        }
        return first != nullptr ? first->UnboundedRun() : nullptr;
    }

    // After the walk at `from` failed: the end of the run of repeated
    // characters that begins there. The walk from `from` tried the rest of the
    // pattern after every shorter take of that run; a walk from inside the run
    // can only try a subset of the same, in a state that differs at most in
    // group starts nobody reads, so it fails as well.
    int RunEnd(const typename Base::String& in, int from) const {
        if (leading_run_ == nullptr) return from + 1;
        const int end = leading_run_->RunEnd(in, from, Base::Size(in));
        return end > from ? end : from + 1;
    }

    typename Base::String prefix_;
    FirstChars lead_;
    bool lead_known_ = false;
    const OneCharTest<F>* leading_run_ = nullptr;
};

template <class F>
class EndNodeT : public NodeT<F> {
    using Base = NodeT<F>;

public:
    int Match(const typename Base::String& in, typename Base::Matcher& m, int index) const override {
        MatchState& s = m.State();
        s.End(0) = index;
        if ((s.mode & MatchState::kWholeInput) == 0 || index == Base::Size(in)) return index;
        s.End(0) = -1;
        return -1;
    }
    void PrintSelf(int level) const { this->PrintPlain(level); }
};

// Ends a sub-chain (an iteration, a look-ahead body, an alternative) or
// joins two alternatives.
template <class F>
class AcceptNodeT : public NodeT<F> {
    using Base = NodeT<F>;

public:
    bool AddFirstChars(FirstChars& first, int& visits) const override { return this->NextFirstChars(first, visits); }
    int Match(const typename Base::String& in, typename Base::Matcher& m, int index) const override {
        return this->next != nullptr ? this->Continue(in, m, index) : index;
    }
    void PrintSelf(int level) const { this->PrintPlain(level); }
};

template <class F>
class SubStartNodeT : public NodeT<F> {
    using Base = NodeT<F>;

public:
    bool OnlyPassesOn() const override { return true; }
    bool AddFirstChars(FirstChars& first, int& visits) const override { return this->NextFirstChars(first, visits); }
    const Base* ExtendLiteral(typename Base::String&) const override { return this->next; }
    int Match(const typename Base::String& in, typename Base::Matcher& m, int index) const override {
        return this->Continue(in, m, index);
    }
    void PrintSelf(int level) const { this->PrintPlain(level); }
};

// Alternation: both alternatives run through a shared joint into the rest of
// the pattern, so `next` is never used.
template <class F>
class OrNodeT : public NodeT<F> {
    using Base = NodeT<F>;

public:
    OrNodeT(Base* first, Base* second) : one(first), two(second) {}
    // An alternative that cannot begin at the next character is not walked
    // (see first_chars.h).
    int Match(const typename Base::String& in, typename Base::Matcher& m, int index) const override {
        int r = one_.MayBegin(in, index) ? Base::Step(one, in, m, index) : -1;
        return r != -1 || !two_.MayBegin(in, index) ? r : Base::Step(two, in, m, index);
    }
    bool AddFirstChars(FirstChars& first, int& visits) const override {
        return Base::FirstCharsOf(one, first, visits) && Base::FirstCharsOf(two, first, visits);
    }
    void Prepare(const PatternFacts&) override {
        one_.Prepare(one);
        two_.Prepare(two);
    }
    void PrintSelf(int level) const {
        std::printf("%*c%s\n", 2 * level, ' ', this->KindName());
        std::printf("%*cone\n", 2 * level + 2, ' ');
        one->Print(level + 2);
        std::printf("%*ctwo\n", 2 * level + 2, ' ');
        two->Print(level + 2);
    }

    Base* one;
    Base* two;

private:
    BranchStart<F> one_;
    BranchStart<F> two_;
};

template <class F>
class LookAheadNodeT : public NodeT<F> {
    using Base = NodeT<F>;

public:
    LookAheadNodeT(Base* body, bool is_positive) : inner(body), positive(is_positive) {}
    // The body is tried once; captures made in it stay even when the
    // continuation fails.
    int Match(const typename Base::String& in, typename Base::Matcher& m, int index) const override {
        int c = Base::Step(inner, in, m, index);
        if ((c != -1) != positive) return -1;
        return this->Continue(in, m, index);
    }
    void PrintSelf(int level) const {
        std::printf("%*c%s(pos=%s)\n", 2 * level, ' ', this->KindName(), positive ? "true" : "false");
        inner->Print(level + 1);
        this->PrintNext(level);
    }

    Base* inner;
    bool positive;
};

// Look-behind over a literal text (exact comparison under every flag). With
// an empty literal it also stands for a group that only changes flags.
template <class F>
class LookBehindNodeT : public NodeT<F> {
    using Base = NodeT<F>;

public:
    bool AddFirstChars(FirstChars& first, int& visits) const override { return this->NextFirstChars(first, visits); }
    LookBehindNodeT(typename Base::String text, bool is_positive) : literal(std::move(text)), positive(is_positive) {}
    int Match(const typename Base::String& in, typename Base::Matcher& m, int index) const override {
        const int length = static_cast<int>(literal.size());
        if (index < length) return positive ? -1 : this->Continue(in, m, index);
        bool equal = in.compare(static_cast<std::size_t>(index - length), literal.size(), literal) == 0;
        return equal == positive ? this->Continue(in, m, index) : -1;
    }
    void PrintSelf(int level) const {
        std::printf("%*c%s(str=%s, pos=%s)\n", 2 * level, ' ', this->KindName(), literal.c_str(),
                    positive ? "true" : "false");
        this->PrintNext(level);
    }

    typename Base::String literal;
    bool positive;
};

}  // namespace fcfw::regex
