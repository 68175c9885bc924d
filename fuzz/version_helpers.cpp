// Fuzzes the version helpers: SplitString, CompareVersions, the action rule,
// ToUpper and each vendor's NormalizeVersion. Input: a separator byte, then
// two version texts separated by a NUL (bytes widened, 0xFF introducing a
// 16-bit character).
//
// The vendor components create the log when built, so this target runs only
// inside a private mount namespace (scripts/fuzz, the replay test).
#include <cstdint>
#include <string>
#include <vector>

#include "component/version_helpers.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "regex/wide/wide_pattern.h"
#include "vendors/brocade/brocade_component.h"
#include "vendors/emulex/emulex_component.h"
#include "vendors/qlogic/qlogic_component.h"

namespace {

QLogicComp::CComponent* qlogic = nullptr;
BrocadeComp::CComponent* brocade = nullptr;
EmulexComp::CComponent* emulex = nullptr;

// Joining the tokens with the separator gives the text back, less one
// trailing separator.
void CheckSplit(const std::wstring& text, wchar_t separator) {
    const std::vector<std::wstring> tokens = SplitString(text, separator);
    std::wstring joined;
    for (std::size_t i = 0; i < tokens.size(); ++i) joined += (i ? std::wstring(1, separator) : L"") + tokens[i];
    const bool trailing = !text.empty() && text.back() == separator;
    FUZZ_CHECK(joined == (trailing ? text.substr(0, text.size() - 1) : text));
}

void CheckCompare(const std::wstring& a, const std::wstring& b) {
    const int ab = CompareVersions(a, b);
    FUZZ_CHECK(ab >= -1 && ab <= 1);
    FUZZ_CHECK(CompareVersions(b, a) == -ab);
    FUZZ_CHECK(CompareVersions(a, a) == 0);
    const std::wstring action = ActionFor(ab);
    FUZZ_CHECK(action == (ab == 0 ? L"rewrite" : ab == 1 ? L"upgrade" : L"downgrade"));
}

void CheckNormalize(const std::wstring& text) {
    const std::wstring q = qlogic->NormalizeVersion(text);
    FUZZ_CHECK(q.size() <= text.size() && q.find(L' ') == std::wstring::npos);

    const std::wstring e = emulex->NormalizeVersion(text);
    FUZZ_CHECK(text.compare(0, e.size(), e) == 0 && e.find(L' ') == std::wstring::npos);

    // The text itself, or a run of four dot-separated numbers taken from it.
    const std::wstring b = brocade->NormalizeVersion(text);
    if (b != text) {
        FUZZ_CHECK(text.find(b) != std::wstring::npos);
        FUZZ_CHECK(WidePattern::MatchWhole(L"\\d+\\.\\d+\\.\\d+\\.\\d+", b, 0));
    }
    FUZZ_CHECK(ToUpper(text).size() == text.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // One component of each vendor serves every input: building one runs
    // shell commands, and these helpers do not change the component.
    qlogic = new QLogicComp::CComponent;
    brocade = new BrocadeComp::CComponent;
    emulex = new EmulexComp::CComponent;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fcfw::fuzz::FuzzInput in(data, size);
    const auto separator = static_cast<wchar_t>(in.Byte());
    const std::wstring a = fcfw::fuzz::WidenFuzzText(in.TextUntil('\0'));
    const std::wstring b = fcfw::fuzz::WidenFuzzText(in.Rest());

    CheckSplit(a, separator);
    CheckSplit(a, L'.');
    CheckCompare(a, b);
    CheckNormalize(a);
    return 0;
}
