// Reads a fuzzer's byte buffer as a sequence of small values, so that one
// input can carry flags, several texts and a rest. Reading past the end
// yields zeros and empty texts: every byte string is a valid input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fcfw::fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Empty() const { return pos_ >= size_; }

    std::uint8_t Byte() { return Empty() ? 0 : data_[pos_++]; }

    // The bytes up to (not including) the next `separator`, which is consumed;
    // the rest of the input when there is none.
    std::string TextUntil(char separator) {
        std::string text;
        while (!Empty()) {
            const char c = static_cast<char>(data_[pos_++]);
            if (c == separator) break;
            text += c;
        }
        return text;
    }

    std::string Rest() {
        std::string text(reinterpret_cast<const char*>(data_) + pos_, size_ - pos_);
        pos_ = size_;
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Wide text from bytes: each byte is one character, except 0xFF, which takes
// the next two bytes as one 16-bit character, so that characters above 255
// (and the wide engine's four-digit forms) are reachable.
inline std::wstring WidenFuzzText(const std::string& bytes) {
    std::wstring text;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const auto b = static_cast<unsigned char>(bytes[k]);
        if (b == 0xFF && k + 2 < bytes.size()) {
            const auto hi = static_cast<unsigned char>(bytes[k + 1]);
            const auto lo = static_cast<unsigned char>(bytes[k + 2]);
            text += static_cast<wchar_t>((hi << 8) | lo);
            k += 2;
        } else {
            text += static_cast<wchar_t>(b);
        }
    }
    return text;
}

}  // namespace fcfw::fuzz
