// The setting of the main-window and form tests: a temporary home with the
// application folders, an open log and a prepared catalogue, data sets of
// sample recordings written by the sample tool and catalogued the way the
// local import does, the folder chooser answered by the test, and helpers
// that run the event loop until the window has done its work.
#pragma once

#include "recording/data_info.h"
#include "tests/support/catalogue_reading.h"
#include "tests/support/test_home.h"
#include "tests/ui/ui_test_support.h"
#include "tools/sample_writer.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

class window_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A small recording of `family`; index i gets a time i seconds after
    // the first one, so a listing (newest first) shows index n-1 on top.
    static recording_plan recording_plan_for(int family, int index, bool picture = true);
    // Writes `count` recordings into home/<name>/rec_NNNN and catalogues
    // the folder as a data set named `name`. Returns the data set.
    import_data_info add_data_set(const std::wstring& name, int count, int family = 0);
    // The same for recordings written already.
    import_data_info catalogue_folder(const std::wstring& folder, const std::string& app_name);

    // Where the next window's discovery probes (loopback cameras only) and
    // the address its search leaves from. Quiet (no probe) by default.
    static void set_discovery_to(const std::vector<std::string>& cameras, const std::string& from = "127.0.0.1");
    static void set_quiet_discovery();

    std::vector<import_data_info> data_sets() const { return catalogued_data_sets(); }
    std::vector<std::wstring> dir_names_of(const std::string& data_set_id) const;
    std::string log_text() const;
    // How many times `text` stands in the log.
    int log_count(const std::string& text) const;
    std::wstring path(const std::wstring& relative) const { return home.wpath() + L"/" + relative; }

    // Answers the next folder chooser with `folder` (empty: cancelled) and
    // records what it was asked.
    void answer_chooser(const QString& folder);
    QString chooser_caption;
    QString chooser_start;
    int chooser_calls = 0;

    test_home home;
    seam_guard seam;
};

// Runs the event loop until `done` holds; false after the time limit (only
// a hung worker gets there).
bool wait_until(const std::function<bool()>& done);
