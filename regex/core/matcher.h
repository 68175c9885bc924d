// Runs one compiled pattern over one text and remembers what its last search
// found: whole-input match, successive searches, group bounds and texts, and
// replacement templates.
#pragma once

#include <climits>
#include <cstddef>
#include <vector>

#include "regex/core/deep_stack.h"
#include "regex/core/match_state.h"
#include "regex/core/node.h"
#include "regex/core/step_budget.h"

namespace fcfw::regex {

template <class F>
class PatternT;

template <class F>
class MatcherT {
public:
    using Char = typename F::Char;
    using String = typename F::String;

    // The pattern is not owned and must outlive the matcher.
    MatcherT(const PatternT<F>* pattern, const String& text)
        : pattern_(pattern), input_(text), state_(pattern->GroupCount(), pattern->NoncaptureCount()) {
        state_.memo.SetSlots(pattern->RepeatMemoSlots());
    }
    MatcherT(const MatcherT&) = delete;
    MatcherT& operator=(const MatcherT&) = delete;

    // The whole input matches the pattern.
    bool MatchWhole() {
        state_.mode = MatchState::kWholeInput;
        found_ = false;
        exhausted_ = false;
        return Search(0) == Size();
    }

    // MatchWhole over `text` itself rather than a copy, for the one-shot form,
    // whose matcher nobody looks at afterwards.
    bool MatchWholeOf(const String& text) {
        subject_ = &text;
        const bool matched = MatchWhole();
        subject_ = &input_;
        state_.ClearGroups();  // its bounds were positions in `text`
        return matched;
    }

    // Leftmost match from index 0.
    bool FindFirst() {
        state_.mode = 0;
        const int r = Search(0);
        state_.End(0) = r;
        exhausted_ = r < 0;
        if (r < 0) return false;
        found_ = true;
        return true;
    }

    // The next match after the previous one; after it has returned false it
    // keeps returning false until Reset, SetInput or FindFirst.
    bool FindNext() {
        if (exhausted_) return false;
        if (!found_) return FindFirst();
        const int s = state_.Start(0);
        int e = state_.End(0);
        if (s == e) ++e;  // an empty match must not be found again at the same place
        state_.mode = 0;
        state_.ClearGroups();
        state_.Start(0) = e;
        if (e >= Size()) {
            exhausted_ = true;
            return false;
        }
        const int r = Search(e);
        state_.End(0) = r;
        exhausted_ = r < 0;
        return r >= 0;
    }

    std::vector<String> FindAll() {
        Reset();
        std::vector<String> texts;
        while (FindNext()) texts.push_back(GroupText(0));
        return texts;
    }

    int GroupStart(int i) const { return ValidGroup(i) ? state_.Start(i) : -1; }
    int GroupEnd(int i) const { return ValidGroup(i) ? state_.End(i) : -1; }
    String GroupText(int i) const {
        if (!ValidGroup(i) || state_.Start(i) < 0 || state_.End(i) < state_.Start(i)) return String();
        return subject_->substr(static_cast<std::size_t>(state_.Start(i)),
                                static_cast<std::size_t>(state_.End(i) - state_.Start(i)));
    }
    // One entry for every capturing group, whether it took part or not.
    std::vector<String> GroupTexts(bool include_whole) const {
        std::vector<String> texts;
        for (int i = include_whole ? 0 : 1; i < state_.GroupCount(); ++i) texts.push_back(GroupText(i));
        return texts;
    }

    // "\n" (decimal digits) is the text of group n, "\" before anything else
    // is that character, a final "\" stays.
    String ExpandTemplate(const String& tmpl) const {
        String out;
        for (std::size_t k = 0; k < tmpl.size(); ++k) {
            if (tmpl[k] != Char('\\')) {
                out += tmpl[k];
            } else if (k + 1 == tmpl.size()) {
                out += Char('\\');
            } else if (IsDigitChar(tmpl[k + 1])) {
                out += GroupText(ReadGroupNumber(tmpl, k));
            } else {
                out += tmpl[++k];
            }
        }
        return out;
    }

    void SetInput(const String& text) {
        input_ = text;
        Reset();
    }
    void Reset() {
        state_.ClearGroups();
        found_ = false;
        exhausted_ = false;
    }
    String Input() const { return input_; }
    int Mode() const { return state_.mode; }
    void ClearGroups() { state_.ClearGroups(); }

    // The bookkeeping the nodes read and write.
    MatchState& State() { return state_; }

private:
    static bool IsDigitChar(Char c) { return c >= Char('0') && c <= Char('9'); }

    // Reads the digits after the backslash at `k` (leaving k on the last one);
    // numbers too large for an int name no group.
    static int ReadGroupNumber(const String& tmpl, std::size_t& k) {
        long long n = 0;
        while (k + 1 < tmpl.size() && IsDigitChar(tmpl[k + 1])) {
            n = n * 10 + (tmpl[++k] - Char('0'));
            if (n > INT_MAX) n = INT_MAX;
        }
        return static_cast<int>(n);
    }

    bool ValidGroup(int i) const { return i >= 0 && i < state_.GroupCount(); }
    int Size() const { return static_cast<int>(subject_->size()); }

    // Runs the pattern from `origin`, on a larger stack when the caller's does
    // not suffice; a search that cannot be completed, for want of stack or of
    // steps, is "no match".
    int Search(int origin) {
        const std::size_t size = subject_->size();
        if (size < static_cast<std::size_t>(INT_MAX)) {
            const int r = SearchWithin(origin, kCallerStackBudget);
            if (state_.Stopped() == MatchState::Stop::kNone) return r;
            if (state_.Stopped() == MatchState::Stop::kStack) {
                struct Job {
                    MatcherT* self;
                    int origin;
                    int result;
                } job{this, origin, -1};
                auto run = [](void* arg, std::size_t budget) {
                    auto* j = static_cast<Job*>(arg);
                    j->result = j->self->SearchWithin(j->origin, budget);
                };
                if (RunOnLargeStack(size, run, &job) && state_.Stopped() == MatchState::Stop::kNone) return job.result;
            }
        }
        if (state_.Stopped() == MatchState::Stop::kBudget) {
            ReportStepBudgetSpent(state_.StepsTaken(), size);
        } else {
            ReportSearchTooDeep(size);
        }
        state_.ClearGroups();
        return -1;
    }

    int SearchWithin(int origin, std::size_t stack_budget) {
        state_.Arm(StackLimitBelowCaller(stack_budget), StepBudgetFor(subject_->size()));
        state_.ClearGroups();
        state_.memo.Reset(origin, subject_->size());
        state_.search_origin = origin;
        return NodeT<F>::Step(pattern_->Head(), *subject_, *this, origin);
    }

    const PatternT<F>* pattern_;
    String input_;
    const String* subject_ = &input_;  // what is searched: input_, or a one-shot caller's text
    MatchState state_;
    bool found_ = false;
    bool exhausted_ = false;
};

}  // namespace fcfw::regex
