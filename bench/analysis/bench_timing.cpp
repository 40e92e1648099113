#include "bench/analysis/bench_timing.h"

#include <algorithm>
#include <map>

namespace {

std::map<std::string, double>& kept_times()
{
    static std::map<std::string, double> times;  // benchmark name -> seconds per iteration
    return times;
}

} // namespace

void add_bench(const std::string& name, std::function<void(benchmark::State&)> fn, bool manual)
{
    auto* b = benchmark::RegisterBenchmark(name.c_str(), std::move(fn));
    b->Unit(benchmark::kMicrosecond);
    if (manual) {
        b->UseManualTime()->Iterations(1);
        return;
    }
    // The fastest of five runs: other work on the machine only ever adds time.
    b->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

double bench_seconds(const std::string& name)
{
    const auto it = kept_times().find(name);
    return it == kept_times().end() ? 0.0 : it->second;
}

void timing_reporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs)
        if (run.run_type == Run::RT_Iteration || run.aggregate_name == "min") {
            // The name without the "/min_time:…" and "/iterations:…" parts.
            std::string name = run.benchmark_name();
            for (const char* tail : {"/min_time:", "/iterations:", "/repeats:", "_min"})
                name = name.substr(0, name.find(tail));
            kept_times()[name] = run.GetAdjustedRealTime() * 1e-6;  // microseconds
        }
    ConsoleReporter::ReportRuns(runs);
}
