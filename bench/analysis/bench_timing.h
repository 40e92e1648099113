// What the analysis benchmarks share: registering a benchmark as the
// fastest of five runs (or one run of a time given by hand), and a console
// reporter that keeps each benchmark's time for the summaries printed after
// the table. Benchmark main threads only.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

// `manual`: one iteration whose time the benchmark sets itself (a time
// measured outside, shown in the table beside ours).
void add_bench(const std::string& name, std::function<void(benchmark::State&)> fn, bool manual = false);

// The kept time of a benchmark in seconds per iteration; 0 when it did not run.
double bench_seconds(const std::string& name);

class timing_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
};
