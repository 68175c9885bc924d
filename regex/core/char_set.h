// An exact set of character values, held as sorted disjoint closed intervals
// so that a wide range such as U+0000-U+FFFF costs one entry, not 65536.
// Sets of a few intervals (every predefined class, a dot, most brackets)
// live inside the object, so building and copying them allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "regex/core/byte_set.h"

namespace fcfw::regex {

class CharSet {
public:
    struct Interval {
        std::uint32_t lo;
        std::uint32_t hi;  // inclusive
    };

    CharSet() = default;
    CharSet(const CharSet& other) { *this = other; }
    CharSet& operator=(const CharSet& other);
    static CharSet Of(const char* members);                    // the bytes of a C string
    static CharSet Range(std::uint32_t lo, std::uint32_t hi);  // lo <= hi

    void Add(std::uint32_t v) { AddRange(v, v); }
    void AddRange(std::uint32_t lo, std::uint32_t hi);
    bool Contains(std::uint32_t v) const;
    bool Empty() const { return size_ == 0; }
    // Number of distinct members (what the debug dump shows).
    std::uint64_t Size() const;

    struct Intervals_ {
        const Interval* first;
        const Interval* last;
        const Interval* begin() const { return first; }
        const Interval* end() const { return last; }
    };
    Intervals_ Intervals() const { return Intervals_{data_, data_ + size_}; }

    static CharSet Union(const CharSet& a, const CharSet& b);
    static CharSet Intersection(const CharSet& a, const CharSet& b);
    // Every value 0-255 not in s (complements never reach above 255).
    static CharSet ComplementBelow256(const CharSet& s);

private:
    static constexpr std::size_t kInline = 4;

    void Reserve(std::size_t n);
    void Append(Interval i);

    Interval inline_[kInline];
    std::unique_ptr<Interval[]> heap_;
    Interval* data_ = inline_;
    std::size_t size_ = 0;
    std::size_t capacity_ = kInline;
};

// Lookup structure of a class node: a bitmap for 0-255 and the intervals
// for everything above (none in the narrow engine), so the common case is
// one bit test.
class CharLookup {
public:
    explicit CharLookup(const CharSet& set);
    bool Contains(std::uint32_t v) const { return v < 256 ? low_.Has(v) : high_.Contains(v); }
    std::uint64_t Size() const { return size_; }
    const ByteSet& Low() const { return low_; }
    bool HasHigh() const { return !high_.Empty(); }

private:
    ByteSet low_;
    CharSet high_;
    std::uint64_t size_;
};

}  // namespace fcfw::regex
