// General work: a pattern compiled once, every match in a few MB of
// log-like text counted with repeated searches; and one such search over
// growing prefixes of the text, whose time must grow with the text.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "engines.h"
#include "registry.h"

namespace bench {
namespace {

struct Work {
    const char* name;
    const char* pattern;
    bool re2_can;  // RE2 has no back-references
};

const Work kWork[] = {
    {"Literal", "timeout", true},
    {"ClassRun", "[0-9]+", true},
    {"Alternation", "timed out|refused|unreachable|denied", true},
    {"Captures", "(\\d+)-(\\d+)-(\\d+) (\\d+):(\\d+):(\\d+)", true},
    {"BackReference", " (\\w+) \\1 ", false},
    {"Backtracking", "[-\\w.+]+@[-\\w.]+\\.[-\\w.]+", true},
    // Repetitions that fail from many starts within one search.
    {"Dates", "[0-9]{4}-[0-9]{2}-[0-9]{2}", true},
    {"WordsToMs", "\\w+\\s.*\\s\\d+ms", true},
    {"MailCom", "(\\w+)@(\\w+)\\.com", true},
};

// The scaling series: one of the patterns above over prefixes of the text.
const Work& kScaled = kWork[6];
const std::size_t kScaledBytes[] = {512u << 10, 1u << 20, 2u << 20, 4u << 20};

std::size_t Expected(const std::string& pattern, const std::string& text) {
    static std::map<std::pair<std::string, std::size_t>, std::size_t> counts;
    const auto key = std::make_pair(pattern, text.size());
    auto at = counts.find(key);
    if (at == counts.end()) at = counts.emplace(key, Ours::Searcher(pattern).Count(text)).first;
    return at->second;
}

// `narrow` is the text the count is checked against (the wide engine
// searches its widened copy).
template <class S, class T>
void Search(benchmark::State& state, const char* pattern, const T& text, const std::string& narrow) {
    S searcher(pattern);
    const std::size_t n = searcher.Count(text);
    if (n != Expected(pattern, narrow)) state.SkipWithError("count differs from ours");
    for (auto _ : state) benchmark::DoNotOptimize(searcher.Count(text));
    state.SetBytesProcessed(state.iterations() * static_cast<long>(narrow.size()));
    state.counters["matches"] = static_cast<double>(n);
}

template <class S>
void Register(const Work& w, const std::string& engine) {
    benchmark::RegisterBenchmark(("General/" + std::string(w.name) + "/" + engine).c_str(),
                                 [&w](benchmark::State& s) { Search<S>(s, w.pattern, LogText(), LogText()); });
}

template <class S>
void RegisterScaled(std::size_t bytes, const std::string& engine) {
    const std::string name = "Scaling/" + std::to_string(bytes >> 10) + "KiB/" + engine;
    benchmark::RegisterBenchmark(name.c_str(), [bytes](benchmark::State& s) {
        const std::string text = LogTextPrefix(bytes);
        Search<S>(s, kScaled.pattern, text, text);
    });
}

}  // namespace

void RegisterGeneralWork() {
    for (const Work& w : kWork) {
        Register<Ours::Searcher>(w, "ours");
        benchmark::RegisterBenchmark(("General/" + std::string(w.name) + "/ours_wide").c_str(),
                                     [&w](benchmark::State& s) {
                                         static const std::wstring wide = Widen(LogText());
                                         Search<Ours::WideSearcher>(s, w.pattern, wide, LogText());
                                     });
        Register<Pcre<false>::Searcher>(w, "pcre2");
        Register<Pcre<true>::Searcher>(w, "pcre2_jit");
        if (w.re2_can) Register<Re2::Searcher>(w, "re2");
        Register<Boost::Searcher>(w, "boost");
        Register<Std::Searcher>(w, "std");
    }
    for (std::size_t bytes : kScaledBytes) {
        RegisterScaled<Ours::Searcher>(bytes, "ours");
        RegisterScaled<Pcre<false>::Searcher>(bytes, "pcre2");
    }
}

}  // namespace bench
