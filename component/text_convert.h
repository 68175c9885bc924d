// Crossings between narrow byte strings and wide strings. No character-set
// decoding beyond what is stated.
#pragma once

#include <string>

// Each byte becomes one wide character holding the byte read as signed 8-bit.
std::wstring WidenBytes(const std::string& bytes);
std::wstring WidenBytes(const char* begin, const char* end);

// Each wide character becomes one byte, its low 8 bits.
std::string NarrowBytes(const std::wstring& text);

// mbstowcs under the process's (C) locale; stops at the first invalid byte.
std::wstring MultiByteToWide(const char* text);
