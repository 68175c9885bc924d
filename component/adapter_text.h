// A text field of a DiscoveredAdapter record as a string, never read past the
// field's fixed width.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace fcfw::component {

template <std::size_t N>
std::string AdapterText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

}  // namespace fcfw::component
