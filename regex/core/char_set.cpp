/*
 * Implements the interval set. Intervals are kept sorted by lo, disjoint and not touching, in the
 * inline array until more than four are needed and then in a heap array that grows at least
 * twofold. AddRange keeps that order by merging, and both it and Contains find their place by
 * binary search. CharLookup splits a finished set into a bitmap for 0-255 and a set of the values
 * above.
 */
#include "regex/core/char_set.h"

#include <algorithm>

namespace fcfw::regex {

CharSet& CharSet::operator=(const CharSet& other) {
    if (this == &other) return *this;
    // size_ is zeroed before Reserve, so a growth copies none of the old intervals.
    size_ = 0;
    Reserve(other.size_);
    std::copy(other.data_, other.data_ + other.size_, data_);
    size_ = other.size_;
    return *this;
}

void CharSet::Reserve(std::size_t n) {
    if (n <= capacity_) return;
    // At least doubling: capacity 4 asked for 5 grows to 8. The old heap array, if any, is
    // released only after its intervals are copied.
    const std::size_t capacity = std::max(n, 2 * capacity_);
    std::unique_ptr<Interval[]> grown(new Interval[capacity]);
    std::copy(data_, data_ + size_, grown.get());
    heap_ = std::move(grown);
    data_ = heap_.get();
    capacity_ = capacity;
}

void CharSet::Append(Interval i) {
    Reserve(size_ + 1);
    data_[size_++] = i;
}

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
    Interval* const end = data_ + size_;
    // Finds the first interval whose hi + 1 reaches lo, the first that overlaps or touches. hi ==
    // UINT32_MAX is tested so that hi + 1 never wraps.
    Interval* first = std::lower_bound(
        data_, end, lo, [](const Interval& i, std::uint32_t v) { return i.hi != UINT32_MAX && i.hi + 1 < v; });
    Interval* last = first;
    // Example: {[1,3],[7,9]} plus [4,6]. first is [1,3] (3 + 1 is not below 4), and the loop takes
    // both, since 7 <= 6 + 1. The result is [1,9], and size goes from 2 to 1.
    while (last != end && (hi == UINT32_MAX || last->lo <= hi + 1)) {
        lo = std::min(lo, last->lo);
        hi = std::max(hi, last->hi);
        ++last;
    }
    // With nothing to merge, the new interval is inserted at first and the tail shifts one place
    // right.
    if (first == last) {
        const std::size_t at = static_cast<std::size_t>(first - data_);
        Reserve(size_ + 1);
        std::copy_backward(data_ + at, data_ + size_, data_ + size_ + 1);
        data_[at] = Interval{lo, hi};
        ++size_;
        return;
    }
    *first = Interval{lo, hi};
    std::copy(last, end, first + 1);
    size_ -= static_cast<std::size_t>(last - first - 1);
}

bool CharSet::Contains(std::uint32_t v) const {
    const Interval* const end = data_ + size_;
    const Interval* at = std::upper_bound(static_cast<const Interval*>(data_), end, v,
                                          [](std::uint32_t x, const Interval& i) { return x < i.lo; });
    // upper_bound finds the first interval starting above v, so v is a member only if the interval
    // before that one reaches v.
    return at != data_ && v <= (at - 1)->hi;
}

std::uint64_t CharSet::Size() const {
    std::uint64_t n = 0;
    for (const Interval& i : Intervals()) n += static_cast<std::uint64_t>(i.hi) - i.lo + 1;
    return n;
}

CharSet CharSet::Union(const CharSet& a, const CharSet& b) {
    CharSet r = a;
    for (const Interval& i : b.Intervals()) r.AddRange(i.lo, i.hi);
    return r;
}

CharSet CharSet::Intersection(const CharSet& a, const CharSet& b) {
    // Both inputs are sorted and disjoint, so the pieces come out in order.
    CharSet r;
    for (const Interval& x : a.Intervals()) {
        for (const Interval& y : b.Intervals()) {
            const std::uint32_t lo = std::max(x.lo, y.lo);
            const std::uint32_t hi = std::min(x.hi, y.hi);
            // lo <= hi only when the two intervals overlap.
            if (lo <= hi) r.AddRange(lo, hi);
        }
    }
    return r;
}

CharSet CharSet::ComplementBelow256(const CharSet& s) {
    CharSet r;
    std::uint32_t from = 0;
    for (const Interval& i : s.Intervals()) {
        // Intervals starting above 255 end the walk, and the gaps between members become the
        // result; {[0,9],[20,300]} gives [10,19].
        if (i.lo > 255) break;
        if (i.lo > from) r.Append(Interval{from, i.lo - 1});
        from = i.hi + 1;
        if (i.hi >= 255) return r;
    }
    if (from <= 255) r.Append(Interval{from, 255});
    return r;
}

CharLookup::CharLookup(const CharSet& set) : size_(set.Size()) {
    for (const CharSet::Interval& i : set.Intervals()) {
        // An interval crossing 255 is split: [200,300] sets bits 200-255 and adds [256,300] to
        // high_.
        if (i.lo < 256) low_.SetRange(i.lo, i.hi < 256 ? i.hi : 255);
        if (i.hi >= 256) high_.AddRange(i.lo < 256 ? 256 : i.lo, i.hi);
    }
}

}  // namespace fcfw::regex
