// A temporary home with a prepared catalogue and an open log for each test,
// a real task worker in its own thread reached by queued signals, sample
// data-set trees written by the sample-recording tool, and reads of the
// catalogue by plain statements.
#pragma once

#include "core/worker_thread.h"
#include "recording/data_info.h"
#include "tasks/aqs_func_obj.h"
#include "tasks/local_import_summary.h"
#include "tests/support/catalogue_reading.h"
#include "tests/support/sample_plans.h"
#include "tests/support/test_home.h"
#include "tools/sample_writer.h"

#include <QObject>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the worker sent, in arrival order (received in the test thread).
struct task_event {
    enum kind_t { import_progress, import_finish, delete_progress, delete_finish, one_data, page_end };
    kind_t kind;
    double value = 0;  // progress fraction, or the index of one_data
    bool success = false;
    std::string text;
    bool dropped = false;
    // The import's finish only.
    local_import_summary summary;

    static task_event of(kind_t kind, double value = 0, bool success = false, std::string text = {},
                         bool dropped = false)
    {
        return task_event{kind, value, success, std::move(text), dropped, {}};
    }
};

// Emits the requests the way the window does: signals connected (queued)
// to the worker's slots.
class task_requests : public QObject {
    Q_OBJECT
signals:
    void import_local_data(std::vector<std::wstring> root_vec);
    void delete_data_signal(std::vector<data_info>* records, std::vector<int>* list, bool rm);
    void read_local_data(int total_num, int page_num);
};

// The real task worker in a thread of its own, with what it sent collected
// in the test thread.
class task_worker {
public:
    task_worker();

    aqs_func_obj* worker() const { return thread_.get(); }
    task_requests requests;
    std::vector<task_event> events;

    // Runs the test thread's event loop until `finishes` finish signals (or
    // page ends) have arrived in total; false when the worker fell silent.
    bool wait_for(int finishes);
    int finish_count() const;
    std::vector<double> progress(task_event::kind_t kind) const;

private:
    QObject receiver_;
    worker_thread<aqs_func_obj> thread_;
    aqs_func_obj* worker_;
};

// A data set written into the catalogue directly, as an older or damaged
// catalogue may hold it, or as the import no longer writes it.
struct fixture_data_set {
    std::string id;
    std::wstring local_root;
    std::wstring name;
    std::vector<std::wstring> dir_names;
};

class task_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `count` small recordings into `folder` (family 1 by default,
    // a few frames, no pictures); dir names rec_00, rec_01, ….
    void write_data_set(const std::wstring& folder, int count, int family = 1);
    std::wstring path(const std::wstring& relative) const { return home.wpath() + L"/" + relative; }
    // Writes the data sets' rows and their recordings' rows in one go.
    void insert_fixture_rows(const std::vector<fixture_data_set>& sets);

    // Every data set of the catalogue, newest first, and the recordings of
    // one (dir_name order).
    std::vector<import_data_info> data_sets() const { return catalogued_data_sets(); }
    std::optional<import_data_info> data_set_named(const std::wstring& name) const
    {
        return catalogued_data_set_named(name);
    }
    std::vector<data_info> recordings_of(const std::string& id) const;

    // The catalogue passes its integrity check and every recording row has
    // its folder on disk (a folder, or the link standing for it).
    void expect_catalogue_agrees_with_disk() const;

    // Raw reads: the first column of each row of `query`.
    std::vector<std::string> raw_column(const std::string& query) const;
    std::string log_text() const;

    test_home home;
    std::wstring log_path;
};

// The local import on a worker thread of the test's own.
class import_test : public task_test {
protected:
    // Imports `roots`; returns the finish, which must be the only signal
    // of its kind that the request brought.
    task_event import(const std::vector<std::wstring>& roots);
    // Recordings whose data set is not catalogued.
    int orphan_recordings() const;
    // Empty when the catalogue passes its integrity check, holds no
    // recording without its data set, and every data set's folder and every
    // recording's folder is a real folder on disk (not a link); otherwise
    // the first thing found wrong.
    std::string catalogue_against_disk() const;

    task_worker worker;
};

