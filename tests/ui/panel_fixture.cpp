/*
 * Gives each panel test its own data directory, log and catalogue, and fills the catalogue through
 * the same worker slot the application uses. Set-up goes from directories to log to catalogue, as
 * each step needs the ones before it. The helpers then read or change that catalogue through the
 * data directory held in the application context.
 */
#include "tests/ui/panel_fixture.h"

#include "catalogue/catalogue_db.h"
#include "catalogue/data_set_ops.h"
#include "catalogue/recording_ops.h"
#include "catalogue/sql_access.h"
#include "core/app_context.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "tasks/aqs_func_obj.h"
#include "tasks/meta_types.h"


void panel_test::SetUp()
{
    register_task_meta_types();
    // The trailing slash is required, because the paths below are made by plain appending.
    app_ctx().data_dir = home.data_path().toStdWString() + L"/";
    ASSERT_EQ(make_directories(app_ctx().data_dir + L"config"), 0);
    ASSERT_EQ(make_directories(app_ctx().data_dir + L"log"), 0);
    ASSERT_EQ(log_open(app_ctx().data_dir + L"log/TAqsViewer.txt", k_log_size_limit), 0);
    ASSERT_EQ(catalogue_prepare(), 0);
}

void panel_test::TearDown()
{
    // Comes before the log is closed, so that objects destroyed here can still write to it.
    run_deferred_deletes();
    log_close();
}

void panel_test::import_folder(const std::wstring& folder)
{
    // The worker's slot, called in this thread: the import the window
    // starts, without the window.
    aqs_func_obj worker(100, nullptr);
    worker.import_local_data({folder});
}

import_data_info panel_test::import_data_set(const std::wstring& folder, const std::vector<recording_plan>& plans)
{
    EXPECT_EQ(write_sample_data_set(folder, plans), 0);
    import_folder(folder);
    // The import returns no data set, so the new one is found by its folder, which must be spelled
    // exactly as it was passed in.
    for (const import_data_info& s : data_sets())
        if (s.local_root == folder)
            return s;
    // Non-fatal, so the caller continues with an empty data set.
    ADD_FAILURE() << "not catalogued: " << std::string(folder.begin(), folder.end());
    return {};
}

import_data_info panel_test::import_data_set(const std::wstring& folder, int count, int family)
{
    return import_data_set(folder, small_recording_plans(family, count));
}

void panel_test::set_data_set_time(const std::string& id, const std::string& time)
{
    ASSERT_EQ(sql_run(catalogue_path_utf8(), "UPDATE data_import SET time=?1 WHERE id=?2", {time, id}, nullptr), 0);
}

int panel_test::recording_count(const std::string& id) const
{
    int count = 0;
    count_recordings(id, count);
    return count;
}

std::string panel_test::log_text() const
{
    return read_test_file(QString::fromStdWString(app_ctx().data_dir + L"log/TAqsViewer.txt")).toStdString();
}
