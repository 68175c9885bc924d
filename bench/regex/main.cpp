// Runs the regex engine against established engines; Google Benchmark's
// usual options apply (--benchmark_filter, --benchmark_repetitions, ...).
#include <benchmark/benchmark.h>

#include "registry.h"

int main(int argc, char** argv) {
  bench::RegisterSystemWork();
  bench::RegisterGeneralWork();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
