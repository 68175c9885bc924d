// Runs the regex engine against established engines; Google Benchmark's
// usual options apply (--benchmark_filter, --benchmark_repetitions, ...).
// With --check as the only argument it runs the quick regression check
// instead (check.cpp).
#include <benchmark/benchmark.h>

#include <cstring>

#include "registry.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--check") == 0) return bench::RunCheck(argv[0]);
    bench::RegisterSystemWork();
    bench::RegisterGeneralWork();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
