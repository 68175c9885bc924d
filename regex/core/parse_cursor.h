// The compiler's reading position in the pattern text, its flags and its
// syntax-error reporter; shared by the sequence parser and the class reader.
#pragma once

#include <cstdio>
#include <string>

namespace fcfw::regex {

template <class F>
struct ParseCursor {
    using Char = typename F::Char;
    using String = typename F::String;

    const String* text = nullptr;  // the pattern; during an inlined named pattern, the named text
    int position = 0;              // next unread character
    bool error = false;            // set by Report; parsing then unwinds
    unsigned int flags = 0;

    const String& Source() const { return *text; }
    int Length() const { return static_cast<int>(text->size()); }
    bool AtEnd() const { return position >= Length(); }
    // The character `ahead` places after the next unread one; NUL past the end
    // (callers that care test the length first).
    Char Peek(int ahead = 0) const {
        const int at = position + ahead;
        return at < Length() ? Source()[static_cast<std::size_t>(at)] : Char(0);
    }
    bool PeekIs(char c, int ahead = 0) const {
        return position + ahead < Length() && Peek(ahead) == static_cast<Char>(c);
    }
    Char Next() { return Source()[static_cast<std::size_t>(position++)]; }
    Char At(int k) const { return Source()[static_cast<std::size_t>(k)]; }
    // The index of the first `c` in [from, to), or -1.
    int Find(char c, int from, int to) const {
        for (int k = from; k < to; ++k) {
            if (At(k) == static_cast<Char>(c)) return k;
        }
        return -1;
    }
    void SkipToEnd() { position = Length(); }
    bool Has(unsigned int flag) const { return (flags & flag) != 0; }

    // Writes the pattern, a caret under the last character read and the
    // message, then marks the compile as failed.
    void Report() {
        const std::string shown = F::ReportText(Source());
        std::fprintf(stderr, "%s\n%*c^\n", shown.c_str(), position - 1, ' ');
        const bool after_meta =
            position >= 1 && position - 1 < Length() && IsMeta(Source()[static_cast<std::size_t>(position - 1)]);
        std::fputs(
            after_meta ? "Syntax Error near here. Possible unescaped meta character.\n" : "Syntax Error near here. \n",
            stderr);
        error = true;
    }

private:
    static bool IsMeta(Char c) {
        for (char m : std::string(")*+?]}")) {
            if (c == static_cast<Char>(m)) return true;
        }
        return false;
    }
};

template <class F>
bool IsDigitChar(typename F::Char c) {
    return c >= static_cast<typename F::Char>('0') && c <= static_cast<typename F::Char>('9');
}

}  // namespace fcfw::regex
