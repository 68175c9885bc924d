// General work: a pattern compiled once, every match in a few MB of
// log-like text counted.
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
};

std::size_t Expected(const Work& w) {
  static std::map<std::string, std::size_t> counts;
  auto at = counts.find(w.name);
  if (at == counts.end()) at = counts.emplace(w.name, Ours::Searcher(w.pattern).Count(LogText())).first;
  return at->second;
}

template <class S, class T>
void Search(benchmark::State& state, const Work& w, const T& text) {
  S searcher(w.pattern);
  const std::size_t n = searcher.Count(text);
  if (n != Expected(w)) state.SkipWithError("count differs from ours");
  for (auto _ : state) benchmark::DoNotOptimize(searcher.Count(text));
  state.SetBytesProcessed(state.iterations() * static_cast<long>(LogText().size()));
  state.counters["matches"] = static_cast<double>(n);
}

template <class S>
void Register(const Work& w, const std::string& engine) {
  benchmark::RegisterBenchmark(("General/" + std::string(w.name) + "/" + engine).c_str(),
                               [&w](benchmark::State& s) { Search<S>(s, w, LogText()); });
}

}  // namespace

void RegisterGeneralWork() {
  for (const Work& w : kWork) {
    Register<Ours::Searcher>(w, "ours");
    benchmark::RegisterBenchmark(("General/" + std::string(w.name) + "/ours_wide").c_str(), [&w](benchmark::State& s) {
      static const std::wstring wide = Widen(LogText());
      Search<Ours::WideSearcher>(s, w, wide);
    });
    Register<Pcre<false>::Searcher>(w, "pcre2");
    Register<Pcre<true>::Searcher>(w, "pcre2_jit");
    if (w.re2_can) Register<Re2::Searcher>(w, "re2");
    Register<Boost::Searcher>(w, "boost");
    Register<Std::Searcher>(w, "std");
  }
}

}  // namespace bench
