// What the two regex fuzz targets do with one compiled pattern: run every
// matcher operation over a subject and check what must hold for any pattern
// and any text (group bounds inside the text, searches that move forward and
// end).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "fuzz/fuzz_check.h"

namespace fcfw::fuzz {

// Bounds on the work per input: every search may spend the engine's whole
// step budget (lowered in the fuzz preset), and the whole-text operations
// search once per match.
constexpr int kMaxSearches = 32;
constexpr int kMaxScannedSize = 64;

template <class M>
void CheckGroupBounds(const M& m, int groups, int size) {
    for (int i = 0; i < groups; ++i) {
        const int s = m.GroupStart(i);
        const int e = m.GroupEnd(i);
        FUZZ_CHECK(s >= -1 && s <= size);
        FUZZ_CHECK(e >= -1 && e <= size);
    }
}

// `all_operations` adds the pattern-level forms (replace, split), which
// search the same text again; they run on the fuzzed subject only, and only
// when it is short.
template <class P>
void ExerciseSubject(P& pattern, const typename P::String& subject, bool all_operations) {
    using String = typename P::String;
    using Char = typename P::Char;
    const int size = static_cast<int>(subject.size());
    const int groups = pattern.GroupCount();
    std::unique_ptr<typename P::Matcher> m(pattern.NewMatcher(subject));

    m->MatchWhole();
    CheckGroupBounds(*m, groups, size);
    FUZZ_CHECK(m->GroupTexts(true).size() == static_cast<std::size_t>(groups));

    // Successive searches: each match starts at or after the end of the one
    // before. A search may spend its whole step budget, so an input gets a
    // bounded number of them.
    m->Reset();
    int previous_end = 0;
    int found = 0;
    while (found < kMaxSearches && m->FindNext()) {
        const int s = m->GroupStart(0);
        const int e = m->GroupEnd(0);
        FUZZ_CHECK(s >= previous_end);
        FUZZ_CHECK(s >= 0 && s <= e && e <= size);
        CheckGroupBounds(*m, groups, size);
        previous_end = e;
        FUZZ_CHECK(++found <= size + 1);
    }
    if (found < kMaxSearches) FUZZ_CHECK(!m->FindNext());

    if (!all_operations || size > kMaxScannedSize) return;
    const String tmpl{Char('<'), Char('\\'), Char('1'), Char('>'), Char('\\')};
    (void)pattern.Replace(subject, tmpl);
    (void)pattern.Split(subject, true, 0);
    (void)pattern.Split(subject, false, 2);
}

// Subjects every pattern is tried on, besides the fuzzed one: the kinds of
// text the system matches (versions, tool output) and line breaks.
inline const std::vector<const char*>& FixedSubjects() {
    static const std::vector<const char*> subjects = {
        "",
        "a",
        "abc ABC 123 _-.",
        "3.0.3.0",
        "BIOS 2.1.0.2 (beta)",
        "HBA=LPe12002, PCI ID=F100, VID=10DF, SSID=F100, SVID=10DF, Firmware=US2.01A12, Boot Code=UB5.03A8",
        "line one\r\nline two\nlast",
    };
    return subjects;
}

}  // namespace fcfw::fuzz
