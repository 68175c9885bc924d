// The system's own work, exactly as the system does it: every call compiles
// its pattern, matches once and destroys the pattern.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engines.h"
#include "registry.h"

namespace bench {
namespace {

// The engine's own text type for the system work (RE2 has bytes only).
template <class E>
struct TextOf {
    using Type = std::wstring;
};
// RE2 takes the same characters as bytes, since its functions here take std::string.
template <>
struct TextOf<Re2> {
    using Type = std::string;
};

// Copies each char into T one for one: for std::wstring each char becomes a wchar_t, for
// std::string the text is unchanged.
template <class T>
std::vector<T> As(const std::vector<std::string>& texts) {
    std::vector<T> out;
    for (const std::string& t : texts) out.emplace_back(t.begin(), t.end());
    return out;
}

// Cuts each wide character back to a char so wide and byte answers compare as equal strings; the
// string overload lets RE2 use the same code.
std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }
std::string Narrow(const std::string& s) { return s; }

// What ours answers, for checking every engine before it is timed.
std::vector<bool> ExpectedDigits() {
    std::vector<bool> out;
    // Recomputed from ours on each call; every engine, ours included, is checked against these
    // before it is timed.
    for (const std::wstring& t : As<std::wstring>(VersionTokens())) out.push_back(Ours::Digits(t));
    return out;
}
std::vector<std::string> ExpectedVersions() {
    std::vector<std::string> out;
    for (const std::wstring& t : As<std::wstring>(VersionTexts())) out.push_back(Narrow(Ours::Normalize(t)));
    return out;
}
std::vector<Groups> ExpectedLines() {
    std::vector<Groups> out;
    for (const std::string& line : QueryLines()) {
        Groups g;
        // A failed parse is stored as "(no match)", so an engine that fails where ours succeeds,
        // or the reverse, gives a different list.
        if (!Ours::ParseLine(line, g)) g = {"(no match)"};
        out.push_back(g);
    }
    return out;
}

template <class E>
void VersionToken(benchmark::State& state) {
    const auto tokens = As<typename TextOf<E>::Type>(VersionTokens());
    std::vector<bool> answers;
    for (const auto& t : tokens) answers.push_back(E::Digits(t));
    // After SkipWithError the timing loop runs no iterations and the run is reported as an error,
    // which check.cpp counts as a failure.
    if (answers != ExpectedDigits()) state.SkipWithError("answers differ from ours");
    for (auto _ : state) {
        for (const auto& t : tokens) benchmark::DoNotOptimize(E::Digits(t));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(tokens.size()));
}

template <class E>
void VersionText(benchmark::State& state) {
    const auto texts = As<typename TextOf<E>::Type>(VersionTexts());
    std::vector<std::string> answers;
    for (const auto& t : texts) answers.push_back(Narrow(E::Normalize(t)));
    if (answers != ExpectedVersions()) state.SkipWithError("answers differ from ours");
    for (auto _ : state) {
        for (const auto& t : texts) benchmark::DoNotOptimize(E::Normalize(t));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(texts.size()));
}

template <class E>
void QueryLine(benchmark::State& state) {
    const std::vector<std::string>& lines = QueryLines();
    std::vector<Groups> answers;
    for (const std::string& line : lines) {
        Groups g;
        if (!E::ParseLine(line, g)) g = {"(no match)"};
        answers.push_back(g);
    }
    if (answers != ExpectedLines()) state.SkipWithError("answers differ from ours");
    // One Groups is reused across iterations, so each call writes into the same vector.
    Groups groups;
    for (auto _ : state) {
        for (const std::string& line : lines) benchmark::DoNotOptimize(E::ParseLine(line, groups));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(lines.size()));
}

template <class E>
void RegisterEngine(const std::string& engine) {
    // Names follow System/<work>/<engine>; check.cpp finds the "ours" and "pcre2" medians by them.
    benchmark::RegisterBenchmark(("System/VersionToken/" + engine).c_str(), VersionToken<E>);
    benchmark::RegisterBenchmark(("System/VersionText/" + engine).c_str(), VersionText<E>);
    benchmark::RegisterBenchmark(("System/QueryLine/" + engine).c_str(), QueryLine<E>);
}

}  // namespace

void RegisterSystemWork() {
    RegisterEngine<Ours>("ours");
    RegisterEngine<Pcre<false>>("pcre2");
    RegisterEngine<Pcre<true>>("pcre2_jit");
    RegisterEngine<Re2>("re2");
    RegisterEngine<Boost>("boost");
    RegisterEngine<Std>("std");
}

}  // namespace bench
