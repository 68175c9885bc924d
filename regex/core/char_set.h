// An exact set of character values, held as sorted disjoint closed intervals
// so that a wide range such as U+0000-U+FFFF costs one entry, not 65536.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

namespace fcfw::regex {

class CharSet {
 public:
  struct Interval {
    std::uint32_t lo;
    std::uint32_t hi;  // inclusive
  };

  CharSet() = default;
  static CharSet Of(const char* members);          // the bytes of a C string
  static CharSet Range(std::uint32_t lo, std::uint32_t hi);  // lo <= hi

  void Add(std::uint32_t v) { AddRange(v, v); }
  void AddRange(std::uint32_t lo, std::uint32_t hi);
  bool Contains(std::uint32_t v) const;
  bool Empty() const { return intervals_.empty(); }
  // Number of distinct members (what the debug dump shows).
  std::uint64_t Size() const;
  const std::vector<Interval>& Intervals() const { return intervals_; }

  static CharSet Union(const CharSet& a, const CharSet& b);
  static CharSet Intersection(const CharSet& a, const CharSet& b);
  // Every value 0-255 not in s (complements never reach above 255).
  static CharSet ComplementBelow256(const CharSet& s);

 private:
  std::vector<Interval> intervals_;
};

// Lookup structure of a class node: a bitmap for 0-255 and the intervals
// for everything above (none in the narrow engine), so the common case is
// one bit test.
class CharLookup {
 public:
  explicit CharLookup(const CharSet& set);
  bool Contains(std::uint32_t v) const { return v < 256 ? low_[v] : high_.Contains(v); }
  std::uint64_t Size() const { return size_; }
  const std::bitset<256>& Low() const { return low_; }
  bool HasHigh() const { return !high_.Empty(); }

 private:
  std::bitset<256> low_;
  CharSet high_;
  std::uint64_t size_;
};

}  // namespace fcfw::regex
