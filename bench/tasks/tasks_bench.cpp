// The local import of 2,000 recordings (ten data-set folders of 200, the
// families mixed, the file cache warm) through the task worker in its
// thread, next to the least a program can do for the same rows: read each
// recording's header, first frame, frame count and notes with the bare
// readers and insert the rows in one transaction. Both report recordings
// per second; their ratio is the cost of the import beyond reading.

#include "bench/bench_support.h"
#include "catalogue/catalogue_db.h"
#include "catalogue/data_set_ops.h"
#include "catalogue/recording_ops.h"
#include "catalogue/sql_access.h"
#include "core/app_context.h"
#include "core/file_ops.h"
#include "core/text_convert.h"
#include "core/worker_thread.h"
#include "recording/data_frame.h"
#include "recording/data_info.h"
#include "recording/data_note.h"
#include "recording/data_reader.h"
#include "tasks/aqs_func_obj.h"
#include "tasks/meta_types.h"
#include "tools/sample_writer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Measures two ways of filling the catalogue from one generated tree, so both start from the same
// files and an empty pair of tables. build_tree must run first, since it fills g_tree, which both
// benchmarks read. Each iteration empties the catalogue with the clock paused, then either calls
// reference_import in the calling thread or queues import_local_data on the worker and waits in an
// event loop for its finish signal. After the loop check_rows counts what the last iteration left,
// so a run that lost rows is reported as an error.
constexpr int k_data_sets = 10;
constexpr int k_per_set = 200;
constexpr int k_recordings = k_data_sets * k_per_set;
const int k_families[] = {0, 1, 2, 3, 9};

struct bench_tree {
    QTemporaryDir home;
    std::wstring root;                                  // holds the data-set folders
    // Parallel to recordings: index s is the same data set in both, and reference_import relies on
    // that.
    std::vector<std::wstring> set_folders;
    std::vector<std::vector<std::wstring>> recordings;  // per data set
};

bench_tree* g_tree = nullptr;

void build_tree()
{
    g_tree = new bench_tree;
    const QString base = g_tree->home.path();
    use_private_home(base);
    catalogue_prepare();

    g_tree->root = base.toStdWString() + L"/site";
    for (int s = 0; s < k_data_sets; ++s) {
        const std::wstring folder = g_tree->root + L"/area_" + std::to_wstring(s);
        std::vector<recording_plan> plans;
        for (int i = 0; i < k_per_set; ++i) {
            recording_plan plan;
            // Shifting by s makes each set start at another family: recording 1 of set 3 gets
            // k_families[4], which is 9. Every set still holds 40 recordings of each family.
            plan.family = k_families[(s + i) % 5];
            plan.frame_count = 10;
            plan.video = false;  // the import never opens Data.mp4
            plan.spl = 55.0 + i % 30;
            char dir[32];
            std::snprintf(dir, sizeof dir, "rec_%04d", i);
            plan.dir_name = dir;
            plan.prefixed = i % 7 == 0;
            plan.notes_txt = i % 7 == 0;
            // The step of 5 equals the family cycle, so the edited recordings of one set share a
            // family: 0, 5, 10 and so on of set 3 all get k_families[3]. The ten sets together
            // cover each family twice.
            plan.edit.write = i % 5 == 0;
            plans.push_back(plan);
        }
        if (write_sample_data_set(folder, plans) != 0) {
            std::fprintf(stderr, "bench_tasks: cannot write %s\n", utf8_from_wide(folder).c_str());
            std::exit(1);
        }
        g_tree->set_folders.push_back(folder);
        std::vector<std::wstring> recordings;
        // Listed once here, outside the timing, so the reference pays nothing for finding the
        // folders, while the task is given only the root.
        list_subfolders(folder, recordings);
        g_tree->recordings.push_back(recordings);
    }
}

// Both tables are emptied, because reference_import uses the same data-set ids on every run and
// check_rows expects the rows of one run only.
void clear_catalogue()
{
    sqlite3* db = open_catalogue();
    sql_exec(db, "delete from data_list; delete from data_import;", nullptr);
    close_catalogue(db);
}

// Returns -1 when the query yields no row, which keeps a failed count apart from an empty
// catalogue, whose count is 0.
int catalogued_recordings()
{
    sql_rows rows;
    sql_run(catalogue_path_utf8(), "select count(*) from data_list", &rows);
    return rows.empty() ? -1 : std::atoi(rows[0][0].c_str());
}

// The reference: the readers a recording's row needs, nothing else.
void reference_import()
{
    sqlite3* db = open_catalogue();
    begin_transaction(db);
    for (int s = 0; s < k_data_sets; ++s) {
        const std::string id = "1_0_0_" + std::to_string(s + 1);
        std::string app_name;
        for (const std::wstring& folder : g_tree->recordings[s]) {
            data_info record;
            std::wstring folder_name;
            split_path(folder, folder_name, record.dir_name);
            record.data_path = folder;
            // For the folder rec_0007 this is rec_0007/rec_0007_Data.dat. Whether it exists picks
            // the data file and also decides if the notes text is looked for below.
            const std::wstring prefixed = folder + L"/" + record.dir_name + L"_Data.dat";
            const bool older = path_exists(prefixed);
            const std::wstring data_file = older ? prefixed : folder + L"/Data.dat";
            std::vector<data_frame> frames;
            int count = 1;
            bool end = false;
            if (read_data_frames(data_file, 0, count, frames, record, end) != 0 || frames.empty())
                continue;
            record.spl = frames[0].spl;
            // A non-empty index gives the frame count by its size; without one the data file has
            // to be gone through again.
            if (!record.index_table.empty())
                record.frame_num = static_cast<int>(record.index_table.size());
            else
                count_data_frames(data_file, record.frame_num);
            const std::wstring notes = folder + L"/" + record.dir_name + L"_Notes.txt";
            if (older && path_exists(notes))
                read_notes_text(notes, record);
            else
                read_data_note((folder + L"/note.json").c_str(), record);
            read_data_edit(record);
            // Has to follow the note and edit readers, so that a name they put in the record wins
            // over the folder name.
            if (record.data_name.empty())
                record.data_name = record.dir_name;
            insert_recording(db, make_data_list_row(record, id));
            if (app_name.empty())
                app_name = record.app_name;
        }
        // Inserted after its recordings because app_name is the first non-empty one found among
        // them; the shared transaction commits both together.
        insert_data_set(db, utf8_from_wide(g_tree->set_folders[s]), "area", "1", id, app_name);
    }
    commit_transaction(db);
    close_catalogue(db);
}

// A recording skipped by reference_import shows up here as a count below 2,000.
void check_rows(benchmark::State& state)
{
    const int rows = catalogued_recordings();
    if (rows != k_recordings)
        state.SkipWithError(("catalogued " + std::to_string(rows) + " recordings").c_str());
}

void BM_reference_read_and_insert(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        clear_catalogue();
        state.ResumeTiming();
        reference_import();
    }
    check_rows(state);
    state.SetItemsProcessed(state.iterations() * k_recordings);
    // The counter is multiplied by the iterations and divided by the measured time: 4 iterations
    // in 2 s give 4,000 per second.
    state.counters["recordings_per_s"] =
        benchmark::Counter(static_cast<double>(k_recordings), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_local_import_task(benchmark::State& state)
{
    const worker_thread<aqs_func_obj> thread(new aqs_func_obj(100, nullptr));
    aqs_func_obj* worker = thread.get();
    QEventLoop loop;
    // With loop as the context object the lambda runs in this thread, through its event queue. A
    // finish signal sent before exec() starts therefore waits in the queue and is not lost.
    QObject::connect(worker, &aqs_func_obj::import_local_data_finish, &loop,
                     [&loop](bool, const std::string&) { loop.quit(); });
    const std::vector<std::wstring> roots{g_tree->root};

    for (auto _ : state) {
        state.PauseTiming();
        clear_catalogue();
        state.ResumeTiming();
        QMetaObject::invokeMethod(worker, "import_local_data", Qt::QueuedConnection,
                                  Q_ARG(std::vector<std::wstring>, roots));
        loop.exec();
    }
    check_rows(state);
    state.SetItemsProcessed(state.iterations() * k_recordings);
    state.counters["recordings_per_s"] =
        benchmark::Counter(static_cast<double>(k_recordings), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_reference_read_and_insert)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// Wall time is needed here, since the work runs in the worker's thread and this thread's CPU time
// would hardly show it.
BENCHMARK(BM_local_import_task)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Queued calls and signals copy their arguments through the meta-type system, so the types
    // must be registered before the first one is posted.
    register_task_meta_types();
    benchmark::Initialize(&argc, argv);
    build_tree();
    reference_import();  // warms the file cache
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Destroying the QTemporaryDir member removes the generated tree from disk.
    delete g_tree;
    return 0;
}
