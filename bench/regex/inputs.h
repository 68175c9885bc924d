// The texts every engine works on, generated the same way on every run.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// Byte for byte: each byte becomes the code point of its value.
std::wstring Widen(const std::string& s);

// Tokens of dotted version texts, as the version comparison meets them.
const std::vector<std::string>& VersionTokens();
// Firmware version texts as adapters report them.
const std::vector<std::string>& VersionTexts();
// Lines of the flash kit's query output: adapters, near misses, other text.
const std::vector<std::string>& QueryLines();

// The adapter line pattern and the version pattern, as the system compiles them.
extern const char kLinePattern[];
extern const char kVersionPattern[];

// About 4 MB of log-like text, lines ending in "\n".
const std::string& LogText();
constexpr std::size_t kLogBytes = 4u << 20;
// The whole lines of LogText that fit in `bytes`: the same kind of text, and
// the same density of matches, at a smaller size.
std::string LogTextPrefix(std::size_t bytes);

}  // namespace bench
