/*
 * Gives the window tests their surroundings and takes them away again. Set-up points the
 * process-wide application context, configuration and discovery targets at a temporary home. Data
 * sets are made in two steps: sample recordings are written to disk, then the folder is read back
 * and entered in the catalogue, so the rows come from the files and not from the plans. Tests wait
 * by polling a condition while events run, and judge results through the catalogue and the log
 * file.
 */
#include "tests/ui/window_fixture.h"

#include "analysis/recording_load.h"
#include "catalogue/catalogue_db.h"
#include "catalogue/data_set_ops.h"
#include "catalogue/recording_ops.h"
#include "catalogue/recording_filter.h"
#include "core/app_config.h"
#include "core/app_context.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "device/device_search.h"
#include "recording/device_family.h"
#include "tasks/meta_types.h"
#include "tests/support/log_capture.h"
#include "tests/support/sample_plans.h"
#include "ui/folder_chooser.h"
#include "ui/main_window.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <algorithm>
#include <cstdio>

namespace {
// Only a hung worker reaches it; no test waits this long.
constexpr int k_wait_limit_ms = 60000;
} // namespace

void window_test::SetUp()
{
    register_task_meta_types();
    app_context& ctx = app_ctx();
    ctx.data_dir = home.data_path().toStdWString() + L"/";
    ctx.log_path = ctx.data_dir + L"log/TAqsViewer.txt";
    ctx.config_dir = ctx.data_dir + L"config";
    ctx.app_dir = home.wpath();
    ctx.app_title = "Data Export and Management";
    // The log folder must exist before log_open. A failed ASSERT ends SetUp at once; GoogleTest
    // then skips the test body but still runs TearDown.
    ASSERT_EQ(make_directories(ctx.config_dir), 0);
    ASSERT_EQ(make_directories(ctx.data_dir + L"log"), 0);
    ASSERT_EQ(log_open(ctx.log_path, k_log_size_limit), 0);
    ASSERT_EQ(catalogue_prepare(), 0);
    app_config() = app_cfg();
    app_config().lang_id = 0;
    app_config().export_root = path(L"Desktop/data_export");
    // The camera build's windows discover nothing unless a test points
    // them at a fake camera: no probe leaves, nothing binds the wildcard.
    set_quiet_discovery();
}

void window_test::set_quiet_discovery()
{
    set_discovery_to({});
}

void window_test::set_discovery_to(const std::vector<std::string>& cameras, const std::string& from)
{
    device_search_targets targets = loopback_search_targets(cameras);
    if (!cameras.empty()) {
        // The lambda holds its own copy of `from`, because it can run after this function has
        // returned.
        targets.host_addrs = [from](std::vector<std::string>& addrs) {
            addrs = {from};
            return 0;
        };
    }
    // A camera on loopback answers within milliseconds: a search need not
    // listen for the product's second.
    targets.quiet_seconds = 0.3;
    TAqsViewer::set_discovery_targets(&targets);
}

void window_test::TearDown()
{
    // The chooser set by answer_chooser captures this fixture, so it has to go before the fixture
    // does. Widgets queued for deletion are then destroyed while the log is still open and the
    // test's configuration still stands.
    set_folder_chooser(nullptr);
    run_deferred_deletes();
    log_close();
    app_config() = app_cfg();
}

recording_plan window_test::recording_plan_for(int family, int index, bool picture)
{
    // The sample's own level for all, and room for thousands of folders.
    recording_plan s = small_recording_plan(family, index);
    s.frame_count = 2;
    s.spl = recording_plan().spl;
    s.pictures = picture;
    s.picture_width = 96;
    s.picture_height = 72;
    char dir[32];
    std::snprintf(dir, sizeof dir, "rec_%04d", index);
    s.dir_name = dir;
    s.note.name = dir;
    s.note.valid_type = index % 2;
    // Index i is i seconds after 2024-03-18 09:00:00.
    char when[32];
    // Index 3725 gives 9 + 1 hours, 62 % 60 = 2 minutes and 5 seconds, so 10:02:05.
    std::snprintf(when, sizeof when, "2024-03-18 %02d:%02d:%02d.000", 9 + index / 3600, index / 60 % 60,
                  index % 60);
    s.datetime = when;
    return s;
}

import_data_info window_test::add_data_set(const std::wstring& name, int count, int family)
{
    const std::wstring folder = path(name);
    make_directories(folder);
    std::vector<recording_plan> plans;
    for (int i = 0; i < count; ++i)
        plans.push_back(recording_plan_for(family, i));
    EXPECT_EQ(write_sample_data_set(folder, plans), 0);
    // The resolved plan supplies the app_name because dir_names_of later derives the device family
    // from the name stored with the set.
    return catalogue_folder(folder, resolved_recording_plan(recording_plan_for(family, 0)).app_name);
}

import_data_info window_test::catalogue_folder(const std::wstring& folder, const std::string& app_name)
{
    std::wstring parent, name;
    split_path(folder, parent, name);
    std::vector<std::wstring> recordings;
    list_subfolders(folder, recordings);
    import_data_info set;
    const int rc = with_catalogue([&](sqlite3* db) {
        // The id takes the number of sets catalogued so far, so it is made before this set's own
        // row goes in.
        set.id = make_data_set_id(db, "1", static_cast<int>(data_sets().size()));
        for (const std::wstring& r : recordings) {
            data_info record;
            // A subfolder that does not load as a recording gets no row; the others and the data
            // set itself are still entered.
            if (load_recording_record(r, record) == 0)
                insert_recording(db, make_data_list_row(record, set.id));
        }
        return insert_data_set(db, utf8_from_wide(folder), utf8_from_wide(name), "1", set.id, app_name);
    });
    EXPECT_EQ(rc, 0);
    get_data_set(set.id, set);
    return set;
}

std::vector<std::wstring> window_test::dir_names_of(const std::string& data_set_id) const
{
    import_data_info set;
    get_data_set(data_set_id, set);
    std::vector<data_info> records;
    list_recordings_for_family(set, device_family_of(set.app_name), class_filter(), records);
    std::vector<std::wstring> names;
    for (const data_info& d : records)
        names.push_back(d.dir_name);
    // Sorting makes the result independent of the listing's newest-first order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string window_test::log_text() const
{
    return read_test_file(QString::fromStdWString(app_ctx().log_path)).toStdString();
}

int window_test::log_count(const std::string& text) const
{
    return occurrences(log_text(), text);
}

// `done` is called again and again, at least twice even when it holds from the start, so it should
// only look and not change anything. The last call decides the result, which also counts a
// condition met during the final round of events.
bool wait_until(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(k_wait_limit_ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

void window_test::answer_chooser(const QString& folder)
{
    // The answer stays installed for every later call until it is replaced or TearDown removes it.
    // chooser_calls keeps adding up across answers.
    set_folder_chooser([this, folder](QWidget*, const QString& caption, const QString& start) {
        ++chooser_calls;
        chooser_caption = caption;
        chooser_start = start;
        return folder;
    });
}
