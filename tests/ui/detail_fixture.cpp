/*
 * Builds a working detail-window environment for each test and drives windows in it. Setup goes
 * from folders to log to catalogue and then starts the processor, whose results come back through
 * the event loop and raise one running count. Opening a window waits on that count, so results are
 * only seen while a wait runs events. Closing also runs the deferred deletions, and a guarded
 * pointer then shows whether the window has really gone.
 */
#include "tests/ui/detail_fixture.h"

#include "analysis/recording_load.h"
#include "catalogue/catalogue_db.h"
#include "catalogue/data_set_ops.h"
#include "catalogue/recording_ops.h"
#include "core/app_context.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "recording/device_family.h"
#include "tests/support/log_capture.h"
#include "ui/data_detail_widget.h"
#include "ui/t_aqs_msg_box.h"

#include <QPointer>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>

namespace {
// Only guards against a processor that never answers.
constexpr int k_silence_limit_ms = 120000;
}

// Index 1 gives rec_01, "Recording 1" and second 28. The seconds are 27 + index, so an index up to
// 32 stays within the minute.
recording_plan detail_plan(int family, int index, int frames)
{
    recording_plan s;
    s.family = family;
    s.frame_count = frames;
    char dir[24];
    std::snprintf(dir, sizeof dir, "rec_%02d", index);
    s.dir_name = dir;
    char time[48];
    std::snprintf(time, sizeof time, "2024-03-18 09:41:%02d.614", 27 + index);
    s.datetime = time;
    s.note.name = "Recording " + std::to_string(index);
    return s;
}

void detail_test::SetUp()
{
    // The trailing slash is needed: folder and file names are appended to data_dir directly.
    app_ctx().data_dir = home.data_path().toStdWString() + L"/";
    ASSERT_EQ(make_directories(app_ctx().data_dir + L"config"), 0);
    ASSERT_EQ(make_directories(app_ctx().data_dir + L"log"), 0);
    log_path = app_ctx().data_dir + L"log/TAqsViewer.txt";
    ASSERT_EQ(log_open(log_path, k_log_size_limit), 0);
    ASSERT_EQ(catalogue_prepare(), 0);
    // A signal queued to another thread can carry only types Qt knows, or the call is dropped with
    // a warning.
    qRegisterMetaType<std::wstring>("std::wstring");
    qRegisterMetaType<std::string>("std::string");

    processor = processor_thread.emplace(new data_detail_func_obj).get();
    // With receiver as the context, the lambda runs in the thread receiver lives in, so runs_ and
    // the last_ fields need no lock.
    QObject::connect(processor, &data_detail_func_obj::update_wave_prpd, &receiver,
                     [this](QVector<QPointF>, double, double, double, double, int type, int grade,
                            double acceptance) {
                         ++runs_;
                         last_type = type;
                         last_grade = grade;
                         last_acceptance = acceptance;
                     });
}

void detail_test::TearDown()
{
    // Also runs after a failed assertion in SetUp, when the optional may still be empty; reset
    // then does nothing.
    processor_thread.reset();
    run_deferred_deletes();
    log_close();
    // The pending answer outlives a test; one left over would answer a box of the next.
    t_aqs_msg_box::set_next_answer(msg_answer::none);
}

// Needs at least one plan: the first one's app name gives the family for the whole set.
std::vector<data_info> detail_test::add_data_set(const std::string& set_name, std::vector<recording_plan> plans)
{
    const std::wstring root = home.wpath() + L"/" + std::wstring(set_name.begin(), set_name.end());
    EXPECT_EQ(write_sample_data_set(root, plans), 0);
    const std::string id = set_name + "_1710000000_1_1";
    const std::string app_name = resolved_recording_plan(plans.front()).app_name;
    EXPECT_EQ(insert_data_set(home.u8path() + "/" + set_name, set_name, "1", id, app_name), 0);
    sqlite3* db = open_catalogue();
    EXPECT_NE(db, nullptr);
    for (const recording_plan& s : plans) {
        // The catalogue row comes from the record read back from the written files, not from the
        // plan.
        data_info r;
        EXPECT_EQ(load_recording_record(root + L"/" + std::wstring(s.dir_name.begin(), s.dir_name.end()), r), 0);
        EXPECT_EQ(insert_recording(db, make_data_list_row(r, id)), 0);
    }
    close_catalogue(db);
    return list_again(id, device_family_of(app_name));
}

std::vector<data_info> detail_test::list_again(const std::string& data_set_id, int family) const
{
    import_data_info set;
    EXPECT_EQ(get_data_set(data_set_id, set), 0);
    std::vector<data_info> out;
    EXPECT_EQ(list_recordings_by_valid_type(set, false, false, false, out), 0);
    for (data_info& r : out)
        r.device_family = family;
    return out;
}

// The window gets the address of records, so the vector must outlive it. It has no parent; end it
// with close or discard_and_close.
data_detail_widget* detail_test::open(std::vector<data_info>& records, int index)
{
    auto* window = new data_detail_widget(nullptr, &records, index, processor);
    window->show();
    EXPECT_TRUE(wait_runs(runs_ + 1));
    return window;
}

bool detail_test::wait_runs(int runs)
{
    QDeadlineTimer deadline(k_silence_limit_ms);
    while (runs_ < runs && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    // The pictures follow the pattern: let everything the worker has sent
    // so far arrive.
    wait_for_queued(processor);
    // Compared afresh, so a run that arrives during the last wait still counts, even past the
    // deadline.
    return runs_ >= runs;
}

void detail_test::close(data_detail_widget* window)
{
    QPointer<data_detail_widget> guard(window);
    window->close();
    run_deferred_deletes();
    // A window with unsaved edits asks first; a test that leaves edits
    // answers the question itself.
    EXPECT_TRUE(guard.isNull()) << "the detail window is still open";
    // The failure is already recorded; the window is still discarded so that it does not linger
    // over the caller's records.
    if (guard) {
        t_aqs_msg_box::set_next_answer(msg_answer::discard);
        guard->close();
        QCoreApplication::processEvents();
        run_deferred_deletes();
    }
}

void detail_test::discard_and_close(data_detail_widget* window)
{
    QPointer<data_detail_widget> guard(window);
    t_aqs_msg_box::set_next_answer(msg_answer::discard);
    window->close();
    QCoreApplication::processEvents();
    run_deferred_deletes();
    // A box uses up the answer when it takes it, so one still pending means that no box appeared.
    EXPECT_EQ(t_aqs_msg_box::next_answer(), msg_answer::none) << "no question was asked";
    t_aqs_msg_box::set_next_answer(msg_answer::none);
    EXPECT_TRUE(guard.isNull());
}

std::string detail_test::log_text() const
{
    return read_test_file(QString::fromStdWString(log_path)).toStdString();
}

// Counts over the whole log since SetUp, so a repeated action adds to earlier matches.
int detail_test::log_count(const std::string& text) const
{
    return occurrences(log_text(), text);
}

// Keys are full paths, so two snapshots of the same folder differ when a file is added, removed or
// changed; hidden files count too, empty folders do not.
std::map<std::string, QByteArray> detail_test::snapshot(const std::wstring& folder) const
{
    std::map<std::string, QByteArray> files;
    QDirIterator it(QString::fromStdWString(folder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path.toStdString()] = read_test_file(path);
    }
    return files;
}

QByteArray detail_test::catalogue_bytes() const
{
    return read_test_file(QString::fromStdWString(catalogue_path()));
}
