/*
 * Drives the real task worker from a test and gives each test a prepared catalogue and log.
 * Requests leave as signals and the worker's answers are gathered in `events`, in arrival order.
 * They arrive only while the test thread processes events, which `wait_for` does. `SetUp` must
 * have run before any helper that reads or fills the catalogue. The disk and the rows are written
 * by separate helpers, so a test can make them disagree on purpose and then compare them.
 */
#include "tests/tasks/task_fixture.h"

#include "catalogue/catalogue_db.h"
#include "catalogue/data_set_ops.h"
#include "catalogue/recording_ops.h"
#include "catalogue/sql_access.h"
#include "core/app_context.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "tasks/meta_types.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QDeadlineTimer>

#include <algorithm>
#include <sys/stat.h>

namespace {
// Only guards against a worker that never answers; no test waits this long.
constexpr int k_silence_limit_ms = 120000;
}

// `worker_` is read from `thread_`, so `thread_` must stay declared before it in the class:
// members are initialised in declaration order.
task_worker::task_worker() : thread_(new aqs_func_obj(100, nullptr)), worker_(thread_.get())
{
    // Signals between threads are queued, and Qt can queue an argument only if its type is known
    // to its meta-type system.
    register_task_meta_types();
    QObject::connect(&requests, &task_requests::import_local_data, worker_, &aqs_func_obj::import_local_data);
    QObject::connect(&requests, &task_requests::delete_data_signal, worker_, &aqs_func_obj::delete_data);
    QObject::connect(&requests, &task_requests::read_local_data, worker_, &aqs_func_obj::read_local_data);

    // `receiver_` is the context object of the connections below, so `add` runs in the thread that
    // created this object and `events` needs no lock.
    auto add = [this](task_event e) { events.push_back(std::move(e)); };
    QObject::connect(worker_, &aqs_func_obj::update_import_local_progress, &receiver_,
                     [add](double v) { add(task_event::of(task_event::import_progress, v)); });
    QObject::connect(worker_, &aqs_func_obj::import_local_data_finish, &receiver_,
                     [add](bool ok, const std::string& text, const local_import_summary& summary) {
                         task_event e = task_event::of(task_event::import_finish, 0, ok, text);
                         e.summary = summary;
                         add(std::move(e));
                     });
    QObject::connect(worker_, &aqs_func_obj::delete_data_progress, &receiver_,
                     [add](double v) { add(task_event::of(task_event::delete_progress, v)); });
    QObject::connect(worker_, &aqs_func_obj::delete_data_finish, &receiver_,
                     [add](bool ok, const std::string& text, bool dropped) {
                         add(task_event::of(task_event::delete_finish, 0, ok, text, dropped));
                     });
    // The index travels in `value`; a read that brings two recordings gives two of these and then
    // its `page_end`.
    QObject::connect(worker_, &aqs_func_obj::read_one_data_finish, &receiver_,
                     [add](int index) { add(task_event::of(task_event::one_data, double(index))); });
    QObject::connect(worker_, &aqs_func_obj::read_one_page_finish, &receiver_,
                     [add]() { add(task_event::of(task_event::page_end)); });
}

// Counts over the worker's whole life, not per request. Progress and `one_data` events do not end
// a request and are left out.
int task_worker::finish_count() const
{
    return static_cast<int>(std::count_if(events.begin(), events.end(), [](const task_event& e) {
        return e.kind == task_event::import_finish || e.kind == task_event::delete_finish ||
               e.kind == task_event::page_end;
    }));
}

// `finishes` is a running total: after one completed import, `wait_for(1)` returns at once and the
// next request needs `wait_for(2)`.
bool task_worker::wait_for(int finishes)
{
    QDeadlineTimer deadline(k_silence_limit_ms);
    while (finish_count() < finishes && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Anything sent after the awaited finish would show up here.
    QCoreApplication::processEvents();
    // Counted again, so a finish picked up by the last call above still counts after the deadline.
    // Surplus finishes pass here; `import` checks for them.
    return finish_count() >= finishes;
}

std::vector<double> task_worker::progress(task_event::kind_t kind) const
{
    std::vector<double> out;
    for (const task_event& e : events)
        if (e.kind == kind)
            out.push_back(e.value);
    return out;
}

// The order matters: the folders are built from `data_dir`, which needs its trailing slash because
// names are appended directly, and the log file needs its folder.
void task_test::SetUp()
{
    app_ctx().data_dir = home.data_path().toStdWString() + L"/";
    ASSERT_EQ(make_directories(app_ctx().data_dir + L"config"), 0);
    log_path = app_ctx().data_dir + L"log/TAqsViewer.txt";
    ASSERT_EQ(make_directories(app_ctx().data_dir + L"log"), 0);
    ASSERT_EQ(log_open(log_path, k_log_size_limit), 0);
    ASSERT_EQ(catalogue_prepare(), 0);
}

// GoogleTest calls this even when `SetUp` stopped at a failed assertion, so the home may be only
// partly prepared here.
void task_test::TearDown()
{
    log_close();
}

// Touches the disk only, no rows. A failed ASSERT leaves just this helper; the calling test runs
// on, marked as failed.
void task_test::write_data_set(const std::wstring& folder, int count, int family)
{
    ASSERT_EQ(write_sample_data_set(folder, small_recording_plans(family, count)), 0);
}

// Writes rows only and creates no folder, so a row may name a folder that does not exist.
void task_test::insert_fixture_rows(const std::vector<fixture_data_set>& sets)
{
    sqlite3* db = open_catalogue();
    ASSERT_NE(db, nullptr);
    for (const fixture_data_set& s : sets) {
        ASSERT_EQ(insert_data_set(db, utf8_from_wide(s.local_root), utf8_from_wide(s.name), "1", s.id, "TavroAqsApp"), 0);
        for (const std::wstring& dir : s.dir_names) {
            data_list_row row;
            row.data_import_id = s.id;
            row.dir_name = utf8_from_wide(dir);
            row.data_name = row.dir_name;
            ASSERT_EQ(insert_recording(db, row), 0);
        }
    }
    close_catalogue(db);
}

// Sorted as text, so tests can index the result: rec_02 comes before rec_10, but rec_2 would come
// after it.
std::vector<data_info> task_test::recordings_of(const std::string& id) const
{
    import_data_info set;
    get_data_set(id, set);
    std::vector<data_info> out;
    list_recordings_by_valid_type(set, false, false, false, out);
    std::sort(out.begin(), out.end(),
              [](const data_info& a, const data_info& b) { return a.dir_name < b.dir_name; });
    return out;
}

// EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns a
// value.
std::vector<std::string> task_test::raw_column(const std::string& query) const
{
    sql_rows rows;
    EXPECT_EQ(sql_run(catalogue_path_utf8(), query, &rows), 0) << query;
    std::vector<std::string> out;
    for (const std::vector<std::string>& row : rows)
        out.push_back(row.empty() ? std::string() : row[0]);
    return out;
}

void task_test::expect_catalogue_agrees_with_disk() const
{
    EXPECT_EQ(raw_column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    for (const import_data_info& s : data_sets()) {
        for (const data_info& r : recordings_of(s.id)) {
            // `isDir` follows links; `isSymLink` also admits a link whose target is missing.
            const QFileInfo folder(QString::fromStdWString(r.data_path));
            EXPECT_TRUE(folder.isDir() || folder.isSymLink()) << "row without its folder: " << utf8_from_wide(r.data_path);
        }
    }
}

std::string task_test::log_text() const
{
    return read_test_file(QString::fromStdWString(log_path)).toStdString();
}

task_event import_test::import(const std::vector<std::wstring>& roots)
{
    const int before = worker.finish_count();
    emit worker.requests.import_local_data(roots);
    EXPECT_TRUE(worker.wait_for(before + 1));
    EXPECT_EQ(worker.finish_count(), before + 1);
    // The last event is the finish only if nothing followed it. With no events at all, an
    // unsuccessful finish stands in, since `back()` on an empty vector is undefined.
    return worker.events.empty() ? task_event::of(task_event::import_finish) : worker.events.back();
}

int import_test::orphan_recordings() const
{
    return std::stoi(raw_column("select count(*) from data_list where data_import_id not in "
                                "(select id from data_import)")[0]);
}

// The orphan check must stay separate from the folder query: its join drops recordings without a
// data set, so they would go unnoticed there.
std::string import_test::catalogue_against_disk() const
{
    const std::vector<std::string> integrity = raw_column("PRAGMA integrity_check");
    if (integrity != std::vector<std::string>{"ok"})
        return "integrity_check: " + (integrity.empty() ? std::string() : integrity[0]);
    if (const int orphans = orphan_recordings(); orphans != 0)
        return std::to_string(orphans) + " recordings without their data set";
    // `lstat` does not follow links, so a link to a folder fails here although
    // `expect_catalogue_agrees_with_disk` accepts it.
    auto real_folder = [](const std::string& path) {
        struct stat st{};
        return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    };
    for (const std::string& folder :
         raw_column("select local_root from data_import union all "
                    "select i.local_root || '/' || l.dir_name from data_list l "
                    "join data_import i on i.id = l.data_import_id"))
        if (!real_folder(folder))
            return "no folder " + folder;
    return {};
}
