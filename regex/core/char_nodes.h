// Nodes that consume characters: a literal character, a class, a quoted
// text, each in an exact and a case-folding kind.
#pragma once

#include <cstdint>
#include <utility>

#include "regex/core/char_set.h"
#include "regex/core/first_chars.h"
#include "regex/core/node.h"

namespace fcfw::regex {

template <class F>
class CharNodeT : public NodeT<F> {
    using Base = NodeT<F>;

public:
    // Set because Match advances by exactly one character whenever it succeeds.
    explicit CharNodeT(typename Base::Char c) : ch(c) { this->steps_one_char_ = true; }
    int Match(const typename Base::String& in, typename Base::Matcher& m, int index) const override {
        // Past the end the match fails before in is read.
        if (index >= Base::Size(in) || in[static_cast<std::size_t>(index)] != ch) return -1;
        return this->Continue(in, m, index + 1);
    }
    bool Admits(typename Base::Char c) const override { return c == ch; }
    bool AddFirstChars(FirstChars& first, int&) const override {
        // F::Value gives the number FirstChars stores. True is returned without asking the
        // following nodes, because any match through here starts with ch.
        first.Add(F::Value(ch));
        return true;
    }
    // Appends ch and returns the next node, so a caller can gather a chain of character nodes into
    // one string. The case-folding kind adds nothing and returns null.
    const Base* ExtendLiteral(typename Base::String& literal) const override {
        literal += ch;
        return this->next;
    }
    void PrintSelf(int level) const {
        // A signed byte widened to int, as the dump has always shown it.
        std::printf("%*c%s(0x%02X)\n", 2 * level, ' ', this->KindName(), static_cast<int>(ch));
        this->PrintNext(level);
    }

    typename Base::Char ch;
};

template <class F>
class CICharNodeT : public CharNodeT<F> {
    using Base = NodeT<F>;

public:
    // The stored character is folded once at build time, so Match folds only the input; if F::Fold
    // maps 'A' to 'a', the node stores 'a' and accepts both 'A' and 'a'.
    explicit CICharNodeT(typename Base::Char c) : CharNodeT<F>(F::Fold(c)) {}
    int Match(const typename Base::String& in, typename Base::Matcher& m, int index) const override {
        if (index >= Base::Size(in) || F::Fold(in[static_cast<std::size_t>(index)]) != this->ch) return -1;
        return this->Continue(in, m, index + 1);
    }
    bool Admits(typename Base::Char c) const override { return F::Fold(c) == this->ch; }
    // What folds to a character depends on the locale at match time.
    bool AddFirstChars(FirstChars&, int&) const override { return false; }
    const Base* ExtendLiteral(typename Base::String&) const override { return nullptr; }
};

// Folds every member of a set (for the case-folding class kind). Values
// above U+1FFFF have no case mapping and are kept as whole intervals.
template <class F>
CharSet FoldedSet(const CharSet& set) {
    // Each value up to 0x1FFFF is folded singly, so a range costs one Add per member. For example,
    // [0x1FFF0, 0x20005] folds 0x1FFF0-0x1FFFF one by one and adds 0x20000-0x20005 as one range.
    constexpr std::uint32_t kLastCased = 0x1FFFF;
    CharSet folded;
    for (const CharSet::Interval& i : set.Intervals()) {
        for (std::uint32_t v = i.lo; v <= i.hi && v <= kLastCased; ++v) folded.Add(F::FoldValue(v));
        if (i.hi > kLastCased) folded.AddRange(i.lo > kLastCased ? i.lo : kLastCased + 1, i.hi);
    }
    return folded;
}

template <class F>
class ClassNodeT : public NodeT<F> {
    using Base = NodeT<F>;

public:
    ClassNodeT(const CharSet& members, bool is_inverted) : chars(members), inverted(is_inverted) {
        this->steps_one_char_ = true;
    }
    int Match(const typename Base::String& in, typename Base::Matcher& m, int index) const override {
        if (index >= Base::Size(in)) return -1;
        return Accepts(in[static_cast<std::size_t>(index)]) ? this->Continue(in, m, index + 1) : -1;
    }
    bool Admits(typename Base::Char c) const override { return Accepts(c); }
    bool AddFirstChars(FirstChars& first, int&) const override {
        // An inverted class can start with any byte missing from its low set and with any value
        // above 255, so high is set outright. A plain class joins its bitmap and sets high only
        // when it has members above 255.
        if (inverted) {
            first.low.JoinComplement(chars.Low());
            first.high = true;
        } else {
            first.low.Join(chars.Low());
            first.high = first.high || chars.HasHigh();
        }
        return true;
    }
    void PrintSelf(int level) const {
        std::printf("%*c%s(%d vals, inv=%s)\n", 2 * level, ' ', this->KindName(), static_cast<int>(chars.Size()),
                    inverted ? "true" : "false");
        this->PrintNext(level);
    }

    CharLookup chars;
    bool inverted;

protected:
    // inverted flips membership: with chars {'a'} and inverted set, 'b' is accepted and 'a'
    // rejected.
    virtual bool Accepts(typename Base::Char c) const { return chars.Contains(F::Value(c)) != inverted; }
};

template <class F>
class CIClassNodeT : public ClassNodeT<F> {
    using Base = NodeT<F>;

public:
    // The members are folded at build time and each input character in Accepts, so both sides are
    // compared in folded form.
    CIClassNodeT(const CharSet& members, bool is_inverted) : ClassNodeT<F>(FoldedSet<F>(members), is_inverted) {}
    bool AddFirstChars(FirstChars&, int&) const override { return false; }
    // The case-folding class prints no line of its own.
    void PrintSelf(int level) const { this->PrintNext(level); }

protected:
    bool Accepts(typename Base::Char c) const override {
        return this->chars.Contains(F::Value(F::Fold(c))) != this->inverted;
    }
};

template <class F>
class QuoteNodeT : public NodeT<F> {
    using Base = NodeT<F>;

public:
    explicit QuoteNodeT(typename Base::String text) : literal(std::move(text)) {}
    int Match(const typename Base::String& in, typename Base::Matcher& m, int index) const override {
        const int length = static_cast<int>(literal.size());
        // The length check comes first so compare never reads past the input. An empty literal
        // matches without advancing.
        if (Base::Size(in) - index < length || !Equal(in, static_cast<std::size_t>(index))) return -1;
        return this->Continue(in, m, index + length);
    }
    bool AddFirstChars(FirstChars& first, int& visits) const override {
        // An empty literal consumes nothing, so the first character must come from the following
        // nodes.
        if (literal.empty()) return this->NextFirstChars(first, visits);
        first.Add(F::Value(literal[0]));
        return true;
    }
    void PrintSelf(int level) const {
        std::printf("%*c%s(%s)\n", 2 * level, ' ', this->KindName(), literal.c_str());
        this->PrintNext(level);
    }

    typename Base::String literal;

protected:
    virtual bool Equal(const typename Base::String& in, std::size_t at) const {
        return in.compare(at, literal.size(), literal) == 0;
    }
};

// Compares character by character with the C-locale fold, which is what a
// case-insensitive string comparison does, without stopping at a NUL.
template <class F>
class CIQuoteNodeT : public QuoteNodeT<F> {
    using Base = NodeT<F>;

public:
    using QuoteNodeT<F>::QuoteNodeT;
    bool AddFirstChars(FirstChars&, int&) const override { return false; }

protected:
    bool Equal(const typename Base::String& in, std::size_t at) const override {
        for (std::size_t k = 0; k < this->literal.size(); ++k) {
            // The literal's size bounds the loop, so a NUL is compared like any other character.
            // The length check in Match keeps in[at + k] inside the input.
            if (F::Fold(in[at + k]) != F::Fold(this->literal[k])) return false;
        }
        return true;
    }
};

}  // namespace fcfw::regex
