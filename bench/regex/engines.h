// Every engine behind the same four operations, each done the way the
// system does it with our engine:
//   Digits(token)        one-shot whole match of "\d+": compile, match, destroy;
//   Normalize(text)      compile the version pattern, whole match, group 1 or the text;
//   ParseLine(line, g)   compile the adapter line pattern, whole match, groups 1-7;
//   Searcher(p).Count(t) general work: p compiled once, every match in t counted.
// System work is wide where the system's is (version tokens and texts); RE2
// has no wide interface and gets the same characters as bytes, unconverted.
#pragma once

// With width 0, pcre2.h declares only the names that carry a code-unit suffix (_8, _16, _32), so
// the 8- and 32-bit libraries can be called side by side below, as Pcre8 and Pcre32 do.
#define PCRE2_CODE_UNIT_WIDTH 0
#include <pcre2.h>
#include <re2/re2.h>

#include <boost/regex.hpp>
#include <cstddef>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "inputs.h"
#include "regex/narrow/pattern.h"
#include "regex/wide/wide_pattern.h"

namespace bench {

using Groups = std::vector<std::string>;

// ---- ours ---------------------------------------------------------------------

struct Ours {
    static bool Digits(const std::wstring& token) { return WidePattern::MatchWhole(L"\\d+", token, 0); }
    static std::wstring Normalize(const std::wstring& text) {
        // Widened once and kept for the process, so the timed loop measures compiling and
        // matching, not the conversion; the PCRE2 and classic versions do the same.
        static const std::wstring pattern = Widen(kVersionPattern);
        std::unique_ptr<WidePattern> p(WidePattern::Compile(pattern, 4));
        std::unique_ptr<WideMatcher> m(p->NewMatcher(text));
        return m->MatchWhole() ? m->GroupText(1) : text;
    }
    static bool ParseLine(const std::string& line, Groups& groups) {
        std::unique_ptr<Pattern> p(Pattern::Compile(kLinePattern, 4));
        std::unique_ptr<Matcher> m(p->NewMatcher(line));
        // On no match, groups keeps whatever it held before; only a whole match overwrites it.
        if (!m->MatchWhole()) return false;
        groups = m->GroupTexts(false);
        return true;
    }
    // Serves the narrow and the wide engine alike: each char of the pattern is copied into P's
    // string type as one code unit.
    template <class P>
    class BasicSearcher {
    public:
        using String = typename P::String;
        explicit BasicSearcher(const std::string& pattern)
            : pattern_(P::Compile(String(pattern.begin(), pattern.end()))) {}
        // The matcher is rebuilt only when Count gets a different string object, so repeated calls
        // on one text skip the copy; Reset restarts the search at the start and FindNext is called
        // until it finds no more matches.
        std::size_t Count(const String& text) {
            if (searched_ != &text) {
                matcher_.reset(pattern_->NewMatcher(text));
                searched_ = &text;
            }
            matcher_->Reset();
            std::size_t n = 0;
            while (matcher_->FindNext()) ++n;
            return n;
        }

    private:
        std::unique_ptr<P> pattern_;
        std::unique_ptr<typename P::Matcher> matcher_;
        const String* searched_ = nullptr;  // the text matcher_ holds a copy of
    };
    using Searcher = BasicSearcher<Pattern>;
    using WideSearcher = BasicSearcher<WidePattern>;
};

// ---- PCRE2, interpreter and JIT, 8- and 32-bit code units ---------------------

struct Pcre8 {
    using Char = char;
    using Code = pcre2_code_8;
    using Data = pcre2_match_data_8;
    // The error code and offset that pcre2_compile_8 writes are not read.
    static Code* Compile(const char* p, std::size_t n, uint32_t options) {
        int error;
        PCRE2_SIZE offset;
        return pcre2_compile_8(reinterpret_cast<PCRE2_SPTR8>(p), n, options, &error, &offset, nullptr);
    }
    // PCRE2_JIT_COMPLETE builds JIT code for complete (not partial) matches, the only kind matched
    // here.
    static void Jit(Code* c) { pcre2_jit_compile_8(c, PCRE2_JIT_COMPLETE); }
    // Match data made from the pattern has one offset pair for the whole match and one per capture
    // group, enough for every group the pattern has.
    static Data* NewData(Code* c) { return pcre2_match_data_create_from_pattern_8(c, nullptr); }
    // Match options are 0: anchoring comes from the compile options, see PcreRegex.
    static int Match(Code* c, const char* s, std::size_t n, std::size_t from, Data* d) {
        return pcre2_match_8(c, reinterpret_cast<PCRE2_SPTR8>(s), n, from, 0, d, nullptr);
    }
    static PCRE2_SIZE* Offsets(Data* d) { return pcre2_get_ovector_pointer_8(d); }
    static void Free(Code* c) { pcre2_code_free_8(c); }
    static void Free(Data* d) { pcre2_match_data_free_8(d); }
};

// The same wrapper for 32-bit code units, fed one wchar_t per code unit.
struct Pcre32 {
    using Char = wchar_t;
    using Code = pcre2_code_32;
    using Data = pcre2_match_data_32;
    static Code* Compile(const wchar_t* p, std::size_t n, uint32_t options) {
        int error;
        PCRE2_SIZE offset;
        return pcre2_compile_32(reinterpret_cast<PCRE2_SPTR32>(p), n, options, &error, &offset, nullptr);
    }
    static void Jit(Code* c) { pcre2_jit_compile_32(c, PCRE2_JIT_COMPLETE); }
    static Data* NewData(Code* c) { return pcre2_match_data_create_from_pattern_32(c, nullptr); }
    static int Match(Code* c, const wchar_t* s, std::size_t n, std::size_t from, Data* d) {
        return pcre2_match_32(c, reinterpret_cast<PCRE2_SPTR32>(s), n, from, 0, d, nullptr);
    }
    static PCRE2_SIZE* Offsets(Data* d) { return pcre2_get_ovector_pointer_32(d); }
    static void Free(Code* c) { pcre2_code_free_32(c); }
    static void Free(Data* d) { pcre2_match_data_free_32(d); }
};

// One compiled PCRE2 pattern with its match data. Whole matches are asked for
// with compile-time anchoring, because the JIT does not run match-time anchors.
template <class W, bool kJit>
class PcreRegex {
public:
    using String = std::basic_string<typename W::Char>;
    // The JIT step, when kJit is set, runs after compiling and before any match, so every Match on
    // a kJit regex uses JIT code.
    PcreRegex(const String& pattern, uint32_t options) : code_(W::Compile(pattern.data(), pattern.size(), options)) {
        if (kJit) W::Jit(code_);
        data_ = W::NewData(code_);
    }
    ~PcreRegex() {
        W::Free(data_);
        W::Free(code_);
    }
    // Copying is deleted so the code and match data this object owns are freed exactly once.
    PcreRegex(const PcreRegex&) = delete;
    PcreRegex& operator=(const PcreRegex&) = delete;

    // PCRE2 returns a negative code for no match or an error and a positive count on a match, so
    // >= 0 means matched; from is the code-unit offset where the search begins.
    bool Match(const String& s, std::size_t from = 0) { return W::Match(code_, s.data(), s.size(), from, data_) >= 0; }
    // Group g's offsets sit at ovector[2g] and [2g+1], group 0 being the whole match; they are
    // meaningful only after a successful Match.
    std::size_t Start(int g) const { return W::Offsets(data_)[2 * g]; }
    std::size_t End(int g) const { return W::Offsets(data_)[2 * g + 1]; }
    // A group that took no part in the match has PCRE2_UNSET offsets and yields an empty string.
    String Group(const String& s, int g) const {
        return Start(g) == PCRE2_UNSET ? String() : s.substr(Start(g), End(g) - Start(g));
    }

private:
    typename W::Code* code_;
    typename W::Data* data_ = nullptr;
};

// Anchors at both ends fixed at compile time, so Match succeeds only when the pattern covers the
// whole subject, as regex_match and RE2::FullMatch require.
constexpr uint32_t kWhole = PCRE2_ANCHORED | PCRE2_ENDANCHORED;

template <bool kJit>
struct Pcre {
    static bool Digits(const std::wstring& token) {
        PcreRegex<Pcre32, kJit> re(L"\\d+", kWhole);
        return re.Match(token);
    }
    static std::wstring Normalize(const std::wstring& text) {
        static const std::wstring pattern = Widen(kVersionPattern);
        // PCRE2_DOTALL lets "." cross line breaks, as (?s) does for RE2, so a text holding a
        // newline gets the same answer from both.
        PcreRegex<Pcre32, kJit> re(pattern, kWhole | PCRE2_DOTALL);
        return re.Match(text) ? re.Group(text, 1) : text;
    }
    static bool ParseLine(const std::string& line, Groups& groups) {
        PcreRegex<Pcre8, kJit> re(kLinePattern, kWhole | PCRE2_DOTALL);
        if (!re.Match(line)) return false;
        groups.clear();
        // Groups 1 to 7 are the seven captures of kLinePattern.
        for (int g = 1; g <= 7; ++g) groups.push_back(re.Group(line, g));
        return true;
    }
    class Searcher {
    public:
        // Options 0: an unanchored search in which "." stops at a line break.
        explicit Searcher(const std::string& pattern) : re_(pattern, 0) {}
        std::size_t Count(const std::string& text) {
            std::size_t n = 0;
            for (std::size_t from = 0; from <= text.size() && re_.Match(text, from); ++n) {
                // After a non-empty match the next search starts at its end; after an empty one it
                // starts one unit later, or the same empty match would be found forever. Example:
                // "x*" over "ab" matches empty at 0, 1 and 2, then from becomes 3 and the loop
                // ends with n = 3.
                from = re_.End(0) > re_.Start(0) ? re_.End(0) : re_.End(0) + 1;
            }
            return n;
        }

    private:
        PcreRegex<Pcre8, kJit> re_;
    };
};

// ---- RE2 (bytes only) -------------------------------------------------------------

struct Re2 {
    static bool Digits(const std::string& token) {
        RE2 re("\\d+");
        return RE2::FullMatch(token, re);
    }
    static std::string Normalize(const std::string& text) {
        // (?s) stands in for PCRE2_DOTALL; the RE2 is built on every call, as the system's work
        // is.
        RE2 re(std::string("(?s)") + kVersionPattern);
        std::string group;
        return RE2::FullMatch(text, re, &group) ? group : text;
    }
    static bool ParseLine(const std::string& line, Groups& groups) {
        RE2 re(std::string("(?s)") + kLinePattern);
        // Seven empty strings give FullMatch a target for each capture; a group that took no part
        // comes back empty.
        groups.assign(7, std::string());
        return RE2::FullMatch(line, re, &groups[0], &groups[1], &groups[2], &groups[3], &groups[4], &groups[5],
                              &groups[6]);
    }
    class Searcher {
    public:
        explicit Searcher(const std::string& pattern)
            : re_(pattern), spans_(static_cast<std::size_t>(re_.NumberOfCapturingGroups()) + 1) {}
        std::size_t Count(const std::string& text) {
            const re2::StringPiece input(text);
            std::size_t n = 0;
            for (std::size_t from = 0; from <= text.size() && re_.Match(input, from, text.size(), RE2::UNANCHORED,
                                                                        spans_.data(), static_cast<int>(spans_.size()));
                 ++n) {
                // The spans point into text, so subtracting text.data() gives the match's byte
                // offset; empty matches then advance one byte, as in the PCRE2 searcher.
                const std::size_t start = static_cast<std::size_t>(spans_[0].data() - text.data());
                const std::size_t end = start + spans_[0].size();
                from = end > start ? end : end + 1;
            }
            return n;
        }

    private:
        RE2 re_;
        std::vector<re2::StringPiece> spans_;
    };
};

// ---- Boost.Regex and std::regex -------------------------------------------------------

template <class Regex, class WideRegex, class Lib>
struct Classic {
    // regex_match, unlike regex_search, succeeds only when the whole token matches.
    static bool Digits(const std::wstring& token) {
        WideRegex re(L"\\d+");
        return Lib::Match(token, re);
    }
    static std::wstring Normalize(const std::wstring& text) {
        static const std::wstring pattern = Widen(kVersionPattern);
        WideRegex re(pattern);
        typename Lib::WideResults m;
        // m.str(1) is empty when group 1 took no part in the match.
        return Lib::Match(text, m, re) ? m.str(1) : text;
    }
    static bool ParseLine(const std::string& line, Groups& groups) {
        Regex re(kLinePattern);
        typename Lib::Results m;
        if (!Lib::Match(line, m, re)) return false;
        groups.clear();
        for (int g = 1; g <= 7; ++g) groups.push_back(m.str(g));
        return true;
    }
    class Searcher {
    public:
        explicit Searcher(const std::string& pattern) : re_(pattern) {}
        std::size_t Count(const std::string& text) {
            std::size_t n = 0;
            // A default-constructed iterator is the end; each step resumes after the previous
            // match, with the library's own handling of empty matches.
            for (typename Lib::Iterator it(text.begin(), text.end(), re_, Lib::kSearchFlags), end; it != end; ++it) ++n;
            return n;
        }

    private:
        Regex re_;
    };
};

struct BoostLib {
    using Results = boost::smatch;
    using WideResults = boost::wsmatch;
    using Iterator = boost::sregex_iterator;
    // As in the other engines, "." does not match a line break in a search.
    static constexpr auto kSearchFlags = boost::match_not_dot_newline;
    // Forwards any argument list to regex_match, so both the overload that takes results and the
    // plain one used above resolve.
    template <class... A>
    static bool Match(A&&... a) {
        return boost::regex_match(std::forward<A>(a)...);
    }
};
using Boost = Classic<boost::regex, boost::wregex, BoostLib>;

struct StdLib {
    using Results = std::smatch;
    using WideResults = std::wsmatch;
    using Iterator = std::sregex_iterator;
    // An ECMAScript "." already excludes line terminators, so no flag is needed.
    static constexpr auto kSearchFlags = std::regex_constants::match_default;
    template <class... A>
    static bool Match(A&&... a) {
        return std::regex_match(std::forward<A>(a)...);
    }
};
using Std = Classic<std::regex, std::wregex, StdLib>;

}  // namespace bench
