// The quick regression check: the system's own work, ours against the PCRE2
// interpreter in one run; fails when ours takes more than kLimit times the
// interpreter's time on any of it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "registry.h"

namespace bench {
namespace {

constexpr double kLimit = 1.5;
const char* const kWork[] = {"VersionToken", "VersionText", "QueryLine"};

// Shows the runs as usual and keeps each benchmark's median CPU time.
class MedianKeeper : public benchmark::ConsoleReporter {
public:
    MedianKeeper() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) failed_ = true;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians_[run.run_name.function_name] = run.GetAdjustedCPUTime();
            }
        }
    }
    // Median of System/<work>/<engine>, or 0 when it did not run.
    double Median(const std::string& work, const std::string& engine) const {
        const auto at = medians_.find("System/" + work + "/" + engine);
        return at == medians_.end() ? 0 : at->second;
    }
    bool Failed() const { return failed_; }

private:
    std::map<std::string, double> medians_;
    bool failed_ = false;
};

}  // namespace

int RunCheck(const char* program) {
    RegisterSystemWork();
    // Repetitions interleaved at random, so that a burst of load on a shared
    // machine falls on both engines alike.
    std::vector<std::string> args = {program,
                                     "--benchmark_filter=^System/.*/(ours|pcre2)$",
                                     "--benchmark_repetitions=5",
                                     "--benchmark_enable_random_interleaving=true",
                                     "--benchmark_report_aggregates_only=true",
                                     "--benchmark_min_time=0.05"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    int argc = static_cast<int>(argv.size());
    benchmark::Initialize(&argc, argv.data());
    MedianKeeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    benchmark::Shutdown();

    bool ok = !keeper.Failed();
    for (const char* work : kWork) {
        const double ours = keeper.Median(work, "ours"), peer = keeper.Median(work, "pcre2");
        if (ours <= 0 || peer <= 0) {
            std::printf("check %-12s missing\n", work);
            ok = false;
            continue;
        }
        const double ratio = ours / peer;
        std::printf("check %-12s ours / PCRE2 interpreter = %.2f (limit %.1f) %s\n", work, ratio, kLimit,
                    ratio <= kLimit ? "ok" : "TOO SLOW");
        ok = ok && ratio <= kLimit;
    }
    return ok ? 0 : 1;
}

}  // namespace bench
