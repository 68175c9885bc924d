#include "regex/core/char_set.h"

#include <algorithm>

namespace fcfw::regex {

CharSet CharSet::Of(const char* members) {
  CharSet s;
  for (const char* p = members; *p != '\0'; ++p) s.Add(static_cast<unsigned char>(*p));
  return s;
}

CharSet CharSet::Range(std::uint32_t lo, std::uint32_t hi) {
  CharSet s;
  s.AddRange(lo, hi);
  return s;
}

void CharSet::AddRange(std::uint32_t lo, std::uint32_t hi) {
  // The intervals that overlap or touch [lo, hi] form one run [first, last);
  // they are replaced in place by their union.
  auto first = std::lower_bound(intervals_.begin(), intervals_.end(), lo,
                                [](const Interval& i, std::uint32_t v) { return i.hi != UINT32_MAX && i.hi + 1 < v; });
  auto last = first;
  while (last != intervals_.end() && (hi == UINT32_MAX || last->lo <= hi + 1)) {
    lo = std::min(lo, last->lo);
    hi = std::max(hi, last->hi);
    ++last;
  }
  if (first == last) {
    intervals_.insert(first, Interval{lo, hi});
    return;
  }
  *first = Interval{lo, hi};
  intervals_.erase(first + 1, last);
}

bool CharSet::Contains(std::uint32_t v) const {
  auto at = std::upper_bound(intervals_.begin(), intervals_.end(), v,
                             [](std::uint32_t x, const Interval& i) { return x < i.lo; });
  return at != intervals_.begin() && v <= std::prev(at)->hi;
}

std::uint64_t CharSet::Size() const {
  std::uint64_t n = 0;
  for (const Interval& i : intervals_) n += static_cast<std::uint64_t>(i.hi) - i.lo + 1;
  return n;
}

CharSet CharSet::Union(const CharSet& a, const CharSet& b) {
  CharSet r = a;
  for (const Interval& i : b.intervals_) r.AddRange(i.lo, i.hi);
  return r;
}

CharSet CharSet::Intersection(const CharSet& a, const CharSet& b) {
  CharSet r;
  for (const Interval& x : a.intervals_) {
    for (const Interval& y : b.intervals_) {
      std::uint32_t lo = std::max(x.lo, y.lo);
      std::uint32_t hi = std::min(x.hi, y.hi);
      if (lo <= hi) r.intervals_.push_back(Interval{lo, hi});
    }
  }
  // Pieces of disjoint sorted inputs come out disjoint; sort them.
  std::sort(r.intervals_.begin(), r.intervals_.end(),
            [](const Interval& p, const Interval& q) { return p.lo < q.lo; });
  return r;
}

CharSet CharSet::ComplementBelow256(const CharSet& s) {
  CharSet r;
  std::uint32_t from = 0;
  for (const Interval& i : s.intervals_) {
    if (i.lo > 255) break;
    if (i.lo > from) r.intervals_.push_back(Interval{from, i.lo - 1});
    from = i.hi + 1;
    if (i.hi >= 255) return r;
  }
  if (from <= 255) r.intervals_.push_back(Interval{from, 255});
  return r;
}

CharLookup::CharLookup(const CharSet& set) : size_(set.Size()) {
  for (const CharSet::Interval& i : set.Intervals()) {
    for (std::uint32_t v = i.lo; v <= i.hi && v < 256; ++v) low_.set(v);
    if (i.hi >= 256) high_.AddRange(i.lo < 256 ? 256 : i.lo, i.hi);
  }
}

}  // namespace fcfw::regex
