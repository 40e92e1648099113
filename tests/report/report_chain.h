// A report run as the window makes it: the task worker and the detail
// processor in threads of their own, the chart renderer and its hand-shake
// on the test's (GUI) thread, connected as for a report.
#pragma once

#include "recording/data_info.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class aqs_func_obj;

struct report_outcome {
    bool finished = false;
    std::wstring folder;
    bool success = false;
    std::wstring text;
    std::vector<double> progress;
    // The classification the renderer handed over, per recording charted.
    std::vector<int> types, grades;
};

class report_chain {
public:
    report_chain();
    ~report_chain();
    report_chain(const report_chain&) = delete;
    report_chain& operator=(const report_chain&) = delete;

    aqs_func_obj* task() const;
    // Called on the test's thread for every recording the task announces.
    std::function<void(const data_info&)> on_new_data;
    // Runs gen_report and returns when it finishes (or after `timeout_ms`,
    // with finished false).
    report_outcome run(std::vector<data_info>& records, std::vector<int>& selection,
                       const import_data_info& data_set, int timeout_ms = 120000);

private:
    struct parts;
    std::unique_ptr<parts> parts_;
};

// The record of a recording folder as the catalogue lists it: only the
// catalogue columns and the location, no header fields.
data_info listed_record(const std::wstring& folder);
