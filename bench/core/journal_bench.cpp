// One step of a run's journal (the removal of one recording, as a delete
// announces it) appended to a journal that already holds 10 lines and one
// that holds 100,000: a step is one appended line, so both cost the same
// and their ratio stays near 1 however long the run. The journal lies in
// the benchmark folder (memory-backed where there is one), so the figure
// is the program's own work, not the disk's.

#include "bench/bench_support.h"
#include "core/app_context.h"
#include "core/run_journal.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

journal_item recording_item(int i)
{
    journal_item item;
    item.data_set = "1_1799127241_1198087555_0";
    item.dir_name = L"rec_" + std::to_wstring(i);
    item.path = L"/home/inspector/surveys/2024/Compressor hall east/rec_" + std::to_wstring(i);
    item.parent_device = 2049;
    item.parent_inode = 1835011;
    return item;
}

void journal_step_after(benchmark::State& state)
{
    QTemporaryDir home(bench_folder() + "/journal_bench_XXXXXX");
    use_private_home(home.path());
    run_journal journal;
    if (journal.open(k_journal_delete, {"1_1799127241_1198087555_0"}) != 0) {
        state.SkipWithError("the journal could not be opened");
        return;
    }
    const int lines = static_cast<int>(state.range(0));
    for (int i = 1; i < lines; ++i)
        journal.note(journal_step::removal(journal_step_kind::remove, {recording_item(i)}));
    const journal_step step = journal_step::removal(journal_step_kind::remove, {recording_item(lines)});
    for (auto _ : state) {
        if (journal.note(step) != 0) {
            state.SkipWithError("a step could not be written");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    journal.close();
}

} // namespace

BENCHMARK(journal_step_after)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
