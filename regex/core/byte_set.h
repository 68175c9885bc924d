// A set of the values 0-255 as four 64-bit words: filling a range, testing a
// value and joining sets take a few word operations each.
#pragma once

#include <cstdint>

namespace fcfw::regex {

class ByteSet {
public:
    bool Has(std::uint32_t v) const { return (words_[v >> 6] >> (v & 63)) & 1u; }
    void Set(std::uint32_t v) { words_[v >> 6] |= std::uint64_t{1} << (v & 63); }
    // Every value from lo to hi, both at most 255.
    void SetRange(std::uint32_t lo, std::uint32_t hi) {
        for (std::uint32_t w = lo >> 6; w <= hi >> 6; ++w) {
            const std::uint32_t from = w == lo >> 6 ? lo & 63 : 0;
            const std::uint32_t to = w == hi >> 6 ? hi & 63 : 63;
            const std::uint64_t upper = to == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (to + 1)) - 1;
            words_[w] |= upper & (~std::uint64_t{0} << from);
        }
    }
    void Join(const ByteSet& other) {
        for (int w = 0; w < 4; ++w) words_[w] |= other.words_[w];
    }
    void JoinComplement(const ByteSet& other) {
        for (int w = 0; w < 4; ++w) words_[w] |= ~other.words_[w];
    }

private:
    std::uint64_t words_[4] = {0, 0, 0, 0};
};

}  // namespace fcfw::regex
