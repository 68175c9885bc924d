// Repetition of a single atom (or of an atomic group's body): one node that
// owns a private sub-chain for one iteration, ending in an accept node.
#pragma once

#include <climits>

#include "regex/core/node.h"
#include "regex/core/repeat_memo.h"

namespace fcfw::regex {

constexpr int kUnbounded = INT_MAX;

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
    if (count >= this->max) return this->Continue(in, m, index);
    const int r = Base::Step(this->inner, in, m, index);
    if (r != -1 && r > index) {
      const int r2 = MatchRepeat(in, m, r, count + 1);
      if (r2 != -1) return r2;
    }
    return this->Continue(in, m, index);
  }

 private:
  // The same choices for a one-character atom without one stack level per
  // iteration: such an iteration always advances by exactly one and leaves
  // no state behind, so the iterations can be counted first.
  int RepeatOneChar(const typename Base::String& in, typename Base::Matcher& m, int index, int count) const {
    int end = index;
    for (int k = count; k < this->max && Base::Step(this->inner, in, m, end) == end + 1; ++k) ++end;
    for (int at = end; at > index; --at) {
      const int r = this->Continue(in, m, at);
      if (r != -1) return r;
    }
    return this->Continue(in, m, index);
  }

  // The same choices in the same order, skipping the positions from which
  // the rest of the pattern already failed in this search (see RepeatMemo).
  int RepeatOneCharRemembered(const typename Base::String& in, typename Base::Matcher& m, int index,
                              int count) const {
    RepeatMemo& memo = m.State().memo;
    const int run =
        memo.RunEnd(memo_slot, index, [&](int i) { return Base::Step(this->inner, in, m, i) == i + 1; });
    const int room = this->max - count;
    const int end = run - index > room ? index + room : run;
    for (int at = memo.LastUntried(memo_slot, end); at >= index; at = memo.LastUntried(memo_slot, at - 1)) {
      const int r = this->Continue(in, m, at);
      if (r != -1) return r;
      memo.MarkFailed(memo_slot, at);
    }
    return -1;
  }

  bool one_char_;

 public:
  bool RepeatsOneChar() const { return one_char_; }
  // Index into the match state's RepeatMemo, or -1 when the pattern's walks
  // depend on more than the position (set by the compiler).
  int memo_slot = -1;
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
      const int r = this->Continue(in, m, c);
      if (r != -1) return r;
      const int d = Base::Step(this->inner, in, m, c);
      if (d <= c) return -1;
      c = d;
    }
    return this->Continue(in, m, c);
  }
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
};

}  // namespace fcfw::regex
