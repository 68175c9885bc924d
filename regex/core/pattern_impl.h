// Definitions of PatternT: the registries, compiling, and the pattern-level
// and one-shot operations. Included only where a variant is instantiated.
#pragma once

#include <climits>
#include <map>
#include <memory>

#include "regex/core/compiler.h"
#include "regex/core/pattern.h"

namespace fcfw::regex {

// What DefineNamed keeps for one name: the source text and its flags, not a compiled pattern.
template <class F>
struct NamedPattern {
    typename F::String text;
    unsigned int flags;
};

// The process-wide registries of one variant. They are never destroyed, so
// cached patterns stay valid until ClearCache, even during exit.
template <class F>
struct PatternRegistries {
    std::map<typename F::String, NamedPattern<F>> named;
    std::map<typename F::String, std::unique_ptr<PatternT<F>>> cache;

    // Allocated on first use and never deleted, so no destructor runs at exit; C++ makes the
    // one-time initialisation happen once even with concurrent first calls.
    static PatternRegistries& Get() {
        static auto* registries = new PatternRegistries;
        return *registries;
    }
};

// Copies the entry into out on a hit; on a miss returns false and leaves out as it was.
template <class F>
bool LookUpNamed(const typename F::String& name, NamedPattern<F>& out) {
    const auto& named = PatternRegistries<F>::Get().named;
    const auto at = named.find(name);
    if (at == named.end()) return false;
    out = at->second;
    return true;
}

template <class F>
PatternT<F>::~PatternT() = default;

template <class F>
bool PatternT<F>::Build() {
    // Prepare runs only after every node exists, because a node's preparation looks at its
    // successors and at facts_, whose reads_groups Make sets during compiling. The matcher is
    // created last, with empty input, over the finished pattern.
    if (!CompilerT<F>(*this).Run()) return false;
    for (Node* n = last_made_; n != nullptr; n = n->made_before) n->Prepare(facts_);
    matcher_.emplace(this, String());
    return true;
}

template <class F>
PatternT<F>* PatternT<F>::Compile(const String& text, unsigned int flags) {
    std::unique_ptr<PatternT> pattern(new PatternT(text, flags));
    return pattern->Build() ? pattern.release() : nullptr;
}

template <class F>
PatternT<F>* PatternT<F>::CompileCached(const String& text, unsigned int flags) {
    auto& cache = PatternRegistries<F>::Get().cache;
    const auto at = cache.find(text);
    // A hit is returned whatever flags are passed now. A text that failed to compile is stored as
    // a null entry, so later calls for it return null at once until ClearCache.
    if (at != cache.end()) return at->second.get();
    PatternT* compiled = Compile(text, flags);
    cache[text].reset(compiled);
    return compiled;
}

template <class F>
void PatternT<F>::ClearCache() {
    PatternRegistries<F>::Get().cache.clear();
}

template <class F>
bool PatternT<F>::DefineNamed(const String& name, const String& text, unsigned int flags) {
    // Compiled only to check the text; this pattern is deleted when the call returns.
    std::unique_ptr<PatternT> test(Compile(text, flags));
    if (!test) return false;
    PatternRegistries<F>::Get().named[name] = NamedPattern<F>{text, flags};
    return true;
}

template <class F>
void PatternT<F>::ClearNamed() {
    PatternRegistries<F>::Get().named.clear();
}

template <class F>
bool PatternT<F>::MatchWhole(const String& text) {
    // Each pattern-level call resets the one shared matcher to new input.
    matcher_->SetInput(text);
    return matcher_->MatchWhole();
}

template <class F>
typename PatternT<F>::Texts PatternT<F>::FindAll(const String& text) {
    matcher_->SetInput(text);
    return matcher_->FindAll();
}

template <class F>
typename PatternT<F>::String PatternT<F>::Replace(const String& text, const String& tmpl) {
    Matcher& m = *matcher_;
    m.SetInput(text);
    String result;
    // pos is the end of the previous match, and the text between matches is copied unchanged. With
    // pattern b, text abcb and template X, matches at 1 and 3 give a, X, c, X and an empty tail:
    // aXcX.
    std::size_t pos = 0;
    while (m.FindNext()) {
        const auto start = static_cast<std::size_t>(m.GroupStart(0));
        result.append(text, pos, start - pos);
        result += m.ExpandTemplate(tmpl);
        pos = static_cast<std::size_t>(m.GroupEnd(0));
    }
    result.append(text, pos, String::npos);
    return result;
}

template <class F>
typename PatternT<F>::Texts PatternT<F>::Split(const String& text, bool keep_empty, unsigned int limit) {
    // A limit of 0 means no limit. Matches stop being taken once most pieces exist, and the rest
    // becomes one more piece: splitting a,b,c,d on commas with limit 2 gives a, b and c,d.
    const std::size_t most = limit == 0 ? static_cast<std::size_t>(INT_MAX) : limit;
    Texts pieces;
    std::size_t pos = 0;
    Matcher& m = *matcher_;
    m.SetInput(text);
    while (m.FindNext() && pieces.size() < most) {
        const auto start = static_cast<std::size_t>(m.GroupStart(0));
        const auto end = static_cast<std::size_t>(m.GroupEnd(0));
        if (start == 0 && keep_empty) pieces.emplace_back();
        // Without keep_empty an empty match is skipped with pos unchanged, a match right after the
        // previous one adds no empty piece, and a trailing empty piece is never added.
        if (start == end && !keep_empty) continue;
        if (start != pos || keep_empty) pieces.push_back(text.substr(pos, start - pos));
        pos = end;
    }
    if (pos < text.size()) pieces.push_back(text.substr(pos));
    return pieces;
}

// The one-shot forms compile into a pattern on the stack: no heap allocation
// for the pattern, its nodes (when they fit) or its matcher.

template <class F>
bool PatternT<F>::MatchWhole(const String& pattern_text, const String& text, unsigned int flags) {
    PatternT pattern(pattern_text, flags);
    // A failed compile gives false here and an empty result in the other one-shot forms, so a bad
    // pattern looks like no match.
    return pattern.Build() && pattern.matcher_->MatchWholeOf(text);
}

template <class F>
typename PatternT<F>::Texts PatternT<F>::FindAll(const String& pattern_text, const String& text, unsigned int flags) {
    PatternT pattern(pattern_text, flags);
    return pattern.Build() ? pattern.FindAll(text) : Texts();
}

template <class F>
typename PatternT<F>::String PatternT<F>::Replace(const String& pattern_text, const String& text, const String& tmpl,
                                                  unsigned int flags) {
    PatternT pattern(pattern_text, flags);
    return pattern.Build() ? pattern.Replace(text, tmpl) : String();
}

template <class F>
typename PatternT<F>::Texts PatternT<F>::Split(const String& pattern_text, const String& text, bool keep_empty,
                                               unsigned int limit, unsigned int flags) {
    PatternT pattern(pattern_text, flags);
    return pattern.Build() ? pattern.Split(text, keep_empty, limit) : Texts();
}

template <class F>
std::pair<typename PatternT<F>::String, int> PatternT<F>::FindNth(const String& pattern_text, const String& text, int n,
                                                                  unsigned int flags) {
    PatternT pattern(pattern_text, flags);
    if (!pattern.Build()) return {String(), -1};
    Matcher& m = *pattern.matcher_;
    m.SetInput(text);
    // i counts matches from 0; the loop stops at the n-th or when the search runs out. With
    // matches at 0, 4 and 9 and n of 2, the result is the third match and 9.
    int i = -1;
    while (i < n && m.FindNext()) ++i;
    if (i == n && m.GroupStart(0) >= 0) return {m.GroupText(0), m.GroupStart(0)};
    return {String(), -1};
}

}  // namespace fcfw::regex
