// The setting of the detail-window tests: a temporary home with an open log
// and a prepared catalogue, data sets of sample recordings catalogued the
// way the local import does, the real detail processor in its own thread,
// and waits that run the event loop until the processor's results are
// drawn.
#pragma once

#include "analysis/data_detail_func_obj.h"
#include "core/worker_thread.h"
#include "recording/data_info.h"
#include "tests/support/test_home.h"
#include "tests/ui/ui_test_support.h"
#include "tools/sample_writer.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class data_detail_widget;

class detail_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the recordings into home/<set_name>/<dir_name> and catalogues
    // them as one data set; returns its records as the main window lists
    // them (newest first, family stored). Dir names default to rec_NN.
    std::vector<data_info> add_data_set(const std::string& set_name, std::vector<recording_plan> plans);
    // The data set's records, listed again from the catalogue.
    std::vector<data_info> list_again(const std::string& data_set_id, int family) const;

    // Opens a detail window on records[index] and waits for its first
    // processing run to be drawn.
    data_detail_widget* open(std::vector<data_info>& records, int index);
    // Waits until `runs` processing runs in total have finished and their
    // results have reached the GUI thread.
    bool wait_runs(int runs);
    int runs() const { return runs_; }
    // Closes the window and runs its deletion; the window must close
    // without asking.
    void close(data_detail_widget* window);
    // Closes a window that holds unsaved edits, answering its question
    // with Discard.
    void discard_and_close(data_detail_widget* window);

    std::string log_text() const;
    int log_count(const std::string& text) const;
    // Every file of a folder tree with its bytes, and the catalogue file.
    std::map<std::string, QByteArray> snapshot(const std::wstring& folder) const;
    QByteArray catalogue_bytes() const;

    test_home home;
    std::wstring log_path;
    std::optional<worker_thread<data_detail_func_obj>> processor_thread;
    data_detail_func_obj* processor = nullptr;
    QObject receiver;
    int runs_ = 0;
    // The classification the processor sent last.
    int last_type = -1, last_grade = -1;
    double last_acceptance = -1;
};

// A small recording of `family` (20 ms frames, the default sine), dir name
// rec_<index>, a time `index` seconds after 09:41:27.
recording_plan detail_plan(int family, int index, int frames = 12);
