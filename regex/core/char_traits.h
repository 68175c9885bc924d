// Character-type differences between the narrow and the wide engine. The
// engine templates read everything that depends on the character type from
// here; nothing else differs between the two variants.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cwctype>
#include <string>

namespace fcfw::regex {

struct NarrowCharTraits {
    using Char = char;
    using String = std::string;
    // The wide engine also accepts a four-digit form of "\x".
    static constexpr bool kFourDigitHex = false;

    // Set membership works on unsigned values so that bytes 0x80-0xFF are
    // 128-255, not negative.
    static std::uint32_t Value(Char c) { return static_cast<unsigned char>(c); }
    static Char FromValue(std::uint32_t v) { return static_cast<Char>(static_cast<unsigned char>(v)); }
    // Case folding in the C locale (only 'A'-'Z' change).
    static Char Fold(Char c) { return static_cast<Char>(std::tolower(static_cast<unsigned char>(c))); }
    static std::uint32_t FoldValue(std::uint32_t v) {
        return v < 256 ? static_cast<std::uint32_t>(std::tolower(static_cast<int>(v))) : v;
    }
    // The pattern line of a syntax-error report.
    static std::string ReportText(const String& s) { return s; }
};

struct WideCharTraits {
    using Char = wchar_t;
    using String = std::wstring;
    static constexpr bool kFourDigitHex = true;

    static std::uint32_t Value(Char c) { return static_cast<std::uint32_t>(c); }
    static Char FromValue(std::uint32_t v) { return static_cast<Char>(v); }
    static Char Fold(Char c) { return static_cast<Char>(std::towlower(static_cast<std::wint_t>(c))); }
    static std::uint32_t FoldValue(std::uint32_t v) {
        return static_cast<std::uint32_t>(std::towlower(static_cast<std::wint_t>(v)));
    }
    // Reports go through the narrow standard-error stream (a wide write would fix
    // the stream's orientation and silently drop every later narrow message), so
    // the pattern is written as UTF-8; ASCII patterns come out byte for byte.
    static std::string ReportText(const String& s);
};

inline std::string WideCharTraits::ReportText(const String& s) {
    std::string out;
    for (wchar_t wc : s) {
        auto v = static_cast<std::uint32_t>(wc);
        if (v < 0x80) {
            out += static_cast<char>(v);
        } else if (v < 0x800) {
            out += static_cast<char>(0xC0 | (v >> 6));
            out += static_cast<char>(0x80 | (v & 0x3F));
        } else if (v < 0x10000) {
            out += static_cast<char>(0xE0 | (v >> 12));
            out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (v & 0x3F));
        } else if (v < 0x110000) {
            out += static_cast<char>(0xF0 | (v >> 18));
            out += static_cast<char>(0x80 | ((v >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (v & 0x3F));
        } else {
            out += '?';
        }
    }
    return out;
}

}  // namespace fcfw::regex
