// Zero-width nodes: line and input anchors, the word boundary and the
// end-of-previous-match anchor.
#pragma once

#include "regex/core/node.h"

namespace fcfw::regex {

// Both carriage return and line feed count as breaks, so a start-of-line also matches between the
// two characters of "\r\n".
template <class F>
bool IsLineBreak(typename F::Char c) {
    return c == static_cast<typename F::Char>('\n') || c == static_cast<typename F::Char>('\r');
}

template <class F>
class StartOfLineNodeT : public NodeT<F> {
    using Base = NodeT<F>;

public:
    // A zero-width node adds no first character of its own and passes the question on through
    // NextFirstChars to what follows.
    bool AddFirstChars(FirstChars& first, int& visits) const override { return this->NextFirstChars(first, visits); }
    int Match(const typename Base::String& in, typename Base::Matcher& m, int index) const override {
        // Index 0 is tested first so index - 1 is never read before the start; in "a\nb" this
        // passes at 0 and 2, not at 1.
        if (index == 0 || IsLineBreak<F>(in[static_cast<std::size_t>(index - 1)])) return this->Continue(in, m, index);
        return -1;
    }
    void PrintSelf(int level) const { this->PrintPlain(level); }
};

template <class F>
class EndOfLineNodeT : public NodeT<F> {
    using Base = NodeT<F>;

public:
    bool AddFirstChars(FirstChars& first, int& visits) const override { return this->NextFirstChars(first, visits); }
    int Match(const typename Base::String& in, typename Base::Matcher& m, int index) const override {
        // At or past the end counts as end of line; otherwise the character at index must be a
        // break, which is not consumed, since Continue gets the same index.
        if (index >= Base::Size(in) || IsLineBreak<F>(in[static_cast<std::size_t>(index)])) {
            return this->Continue(in, m, index);
        }
        return -1;
    }
    void PrintSelf(int level) const { this->PrintPlain(level); }
};

template <class F>
class StartOfInputNodeT : public NodeT<F> {
    using Base = NodeT<F>;

public:
    bool AddFirstChars(FirstChars& first, int& visits) const override { return this->NextFirstChars(first, visits); }
    int Match(const typename Base::String& in, typename Base::Matcher& m, int index) const override {
        // Only index 0 passes, and Continue is given 0 as the position.
        return index == 0 ? this->Continue(in, m, 0) : -1;
    }
    bool IsStartOfInput() const override { return true; }
    void PrintSelf(int level) const { this->PrintPlain(level); }
};

template <class F>
class EndOfInputNodeT : public NodeT<F> {
    using Base = NodeT<F>;
    using Char = typename F::Char;

public:
    bool AddFirstChars(FirstChars& first, int& visits) const override { return this->NextFirstChars(first, visits); }
    explicit EndOfInputNodeT(bool terminator) : allow_terminator(terminator) {}
    int Match(const typename Base::String& in, typename Base::Matcher& m, int index) const override {
        return AtEnd(in, index) ? this->Continue(in, m, index) : -1;
    }
    void PrintSelf(int level) const {
        // The %*c with width 2 * level pads the single space to 2 * level columns, and to one
        // column at level 0.
        std::printf("%*c%s(term=%s)\n", 2 * level, ' ', this->KindName(), allow_terminator ? "true" : "false");
        this->PrintNext(level);
    }

    bool allow_terminator;

private:
    // The end, or (with allow_terminator) just before one final line break.
    bool AtEnd(const typename Base::String& in, int index) const {
        const int size = Base::Size(in);
        // For "ab\r\n" (size 4) with allow_terminator, index 4 is the end, index 3 is before the
        // final "\n" and index 2 is before the final "\r\n". Index 2 in "ab\n\n" fails, since only
        // one line break may follow.
        if (index == size) return true;
        if (!allow_terminator) return false;
        const auto at = static_cast<std::size_t>(index);
        if (index == size - 1) return IsLineBreak<F>(in[at]);
        return index == size - 2 && in[at] == static_cast<Char>('\r') && in[at + 1] == static_cast<Char>('\n');
    }
};

template <class F>
class WordBoundaryNodeT : public NodeT<F> {
    using Base = NodeT<F>;
    using Char = typename F::Char;

public:
    bool AddFirstChars(FirstChars& first, int& visits) const override { return this->NextFirstChars(first, visits); }
    explicit WordBoundaryNodeT(bool is_positive) : positive(is_positive) {}
    int Match(const typename Base::String& in, typename Base::Matcher& m, int index) const override {
        const int size = Base::Size(in);
        // At index == size no character is read, and the node continues for both the positive and
        // the negative kind.
        if (index == size) return this->Continue(in, m, index);
        // before is false at index 0. A boundary is where the letter-ness on the two sides
        // differs, and positive picks whether that must hold; in "ab cd", index 2 has a letter
        // before and a space at, so the positive kind passes and the negative one fails.
        bool before = index > 0 && IsLetter(in[static_cast<std::size_t>(index - 1)]);
        bool at = IsLetter(in[static_cast<std::size_t>(index)]);
        return (before != at) == positive ? this->Continue(in, m, index) : -1;
    }
    void PrintSelf(int level) const {
        std::printf("%*c%s(pos=%s)\n", 2 * level, ' ', this->KindName(), positive ? "true" : "false");
        this->PrintNext(level);
    }

    bool positive;

private:
    // Only ASCII letters count as word characters here (not digits, not "_").
    static bool IsLetter(Char c) {
        return (c >= static_cast<Char>('a') && c <= static_cast<Char>('z')) ||
               (c >= static_cast<Char>('A') && c <= static_cast<Char>('Z'));
    }
};

template <class F>
class EndOfMatchNodeT : public NodeT<F> {
    using Base = NodeT<F>;

public:
    bool AddFirstChars(FirstChars& first, int& visits) const override { return this->NextFirstChars(first, visits); }
    int Match(const typename Base::String& in, typename Base::Matcher& m, int index) const override {
        // Passes only where index equals the matcher state's search_origin, reading no character.
        return index == m.State().search_origin ? this->Continue(in, m, index) : -1;
    }
    void PrintSelf(int level) const { this->PrintPlain(level); }
};

}  // namespace fcfw::regex
