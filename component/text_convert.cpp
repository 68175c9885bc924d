#include "component/text_convert.h"

#include <cstdlib>
#include <cstring>
#include <vector>

std::wstring WidenBytes(const char* begin, const char* end) {
    std::wstring wide;
    wide.reserve(static_cast<std::size_t>(end - begin));
    for (const char* p = begin; p != end; ++p) {
        // The byte read as signed 8-bit: 0x80-0xFF become -128..-1, so that
        // NarrowBytes gives the very same byte back.
        wide.push_back(static_cast<wchar_t>(static_cast<signed char>(*p)));
    }
    return wide;
}

std::wstring WidenBytes(const std::string& bytes) { return WidenBytes(bytes.data(), bytes.data() + bytes.size()); }

std::string NarrowBytes(const std::wstring& text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (wchar_t c : text) {
        narrow.push_back(static_cast<char>(static_cast<unsigned char>(c & 0xFF)));
    }
    return narrow;
}

std::wstring MultiByteToWide(const char* text) {
    const std::size_t length = std::strlen(text);
    std::vector<wchar_t> buffer(length + 1, L'\0');
    // On an invalid byte mbstowcs stops; what it converted before stays in
    // the buffer and ends at the first zero.
    (void)std::mbstowcs(buffer.data(), text, length);
    return std::wstring(buffer.data());
}
