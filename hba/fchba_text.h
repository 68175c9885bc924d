// Text helpers of the adapter model: bounded reads of the fixed-size text
// fields that vendor libraries fill, the tidying of attribute texts, and the
// display texts of WWNs, port types, port states and speeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace fcfw::hba {

// The text of a fixed-size field. A vendor library may fill the whole field
// without a terminator; the read then stops at the field's end.
inline std::string FieldText(const char* field, std::size_t size) { return std::string(field, ::strnlen(field, size)); }

template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
    return FieldText(field, N);
}

// Copies text into a fixed-size buffer, cut so that the terminator fits; the
// rest of the buffer is zeroed.
void CopyCut(char* buffer, std::size_t size, const std::string& text);

template <std::size_t N>
void CopyCut(char (&buffer)[N], const std::string& text) {
    CopyCut(buffer, N, text);
}

// Drops trailing characters outside "!".."}" (never the first character) and
// folds each run of spaces into one space.
std::string TidyText(const std::string& text);

// "XX:XX:XX:XX:XX:XX:XX:XX", upper-case hex, the bytes in order.
std::string WwnText(const uint8_t (&wwn)[8]);

const char* PortTypeText(uint32_t port_type);
const char* PortStateText(uint32_t port_state);
// The text of the first speed bit set, in the order of rank (not bit value).
const char* SpeedText(uint32_t speed_mask);

}  // namespace fcfw::hba
