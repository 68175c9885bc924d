// Fuzzes the wide regex engine. Input as for the narrow target; the bytes
// become wide characters (0xFF introduces a 16-bit one). Where pattern and
// subject are plain ASCII and the pattern has no "\x" (whose four-digit form
// exists only in the wide engine), both engines must agree on every result.
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/fuzz_input.h"
#include "fuzz/regex_exercise.h"
#include "regex/narrow/pattern.h"
#include "regex/wide/wide_pattern.h"

namespace {

bool IsAscii(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::vector<std::wstring> Widen(const std::vector<std::string>& texts) {
    std::vector<std::wstring> wide;
    for (const auto& t : texts) wide.push_back(Widen(t));
    return wide;
}

void CompareEngines(const std::string& pattern_text, unsigned int flags, const std::string& subject) {
    std::unique_ptr<Pattern> narrow(Pattern::Compile(pattern_text, flags));
    std::unique_ptr<WidePattern> wide(WidePattern::Compile(Widen(pattern_text), flags));
    FUZZ_CHECK((narrow == nullptr) == (wide == nullptr));
    if (!narrow) return;
    FUZZ_CHECK(narrow->GroupCount() == wide->GroupCount());
    std::unique_ptr<Matcher> nm(narrow->NewMatcher(subject));
    std::unique_ptr<WideMatcher> wm(wide->NewMatcher(Widen(subject)));
    FUZZ_CHECK(nm->MatchWhole() == wm->MatchWhole());
    FUZZ_CHECK(Widen(nm->GroupTexts(true)) == wm->GroupTexts(true));
    FUZZ_CHECK(nm->FindFirst() == wm->FindFirst());
    FUZZ_CHECK(Widen(nm->GroupTexts(true)) == wm->GroupTexts(true));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The same named patterns in both engines (the registries are separate).
    Pattern::DefineNamed("ver", "\\d+(?:\\.\\d+)*");
    Pattern::DefineNamed("hex", "[0-9a-fA-F]{1,4}");
    WidePattern::DefineNamed(L"ver", L"\\d+(?:\\.\\d+)*");
    WidePattern::DefineNamed(L"hex", L"[0-9a-fA-F]{1,4}");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fcfw::fuzz::FuzzInput in(data, size);
    const unsigned int flags = in.Byte() & 0x1Fu;
    const std::string pattern_bytes = in.TextUntil('\0');
    const std::string subject_bytes = in.Rest();

    std::unique_ptr<WidePattern> pattern(WidePattern::Compile(fcfw::fuzz::WidenFuzzText(pattern_bytes), flags));
    if (pattern) {
        for (const char* fixed : fcfw::fuzz::FixedSubjects())
            fcfw::fuzz::ExerciseSubject(*pattern, Widen(std::string(fixed)), false);
        fcfw::fuzz::ExerciseSubject(*pattern, fcfw::fuzz::WidenFuzzText(subject_bytes), true);
    }
    if (IsAscii(pattern_bytes) && IsAscii(subject_bytes) && pattern_bytes.find("\\x") == std::string::npos)
        CompareEngines(pattern_bytes, flags, subject_bytes);
    return 0;
}
