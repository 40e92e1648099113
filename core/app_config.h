// The application configuration record and its file config.json. One
// process-wide record: read once at start-up, changed only from the GUI
// thread, each change followed by write_config(). Writes are serialised by
// one mutex and replace the file atomically (temporary file + rename).
#pragma once

#include <map>
#include <string>

struct app_cfg {
    std::wstring export_root;
    std::wstring report_root;
    int report_test_purpose = 0;
    std::wstring report_location;
    double report_temperature = 20.0;
    std::wstring report_work_condition;
    double report_humidity = 50.0;
    std::wstring report_worker;
    std::wstring report_weather;
    std::wstring report_test_result;
    std::wstring report_test_advice;
    std::wstring report_logo;  // the company logo of the reports' header (PNG, JPEG or SVG); empty: none
    bool export_remove_device_data = false;
    bool report_pdf = false;  // reports also saved as PDF (needs LibreOffice)
    int lang_id = -1;
    double install_time = 0.0;
    // The window's state between runs: the data set open last (its id) and
    // the order its recordings were listed in, for each data set the user
    // sorted (data-set id to the order's number).
    std::string last_data_set;
    std::map<std::string, int> sort_orders;
};

// The process-wide record.
app_cfg& app_config();

// Reads config.json in the configuration folder into app_config().
int read_config();
// Writes app_config() to config.json in the configuration folder.
int write_config();

// The same on an explicit file and record. Reading returns 0, the errno of
// opening or reading (EISDIR or EINVAL for a path that is not a regular
// file, EFBIG for a file larger than the JSON reader takes), or 2 when the
// text is not JSON, is nested too deep or a member has an unsuitable type
// (the record is then left as it was). Writing returns 0 or
// the errno; on failure the old file stays as it was.
int read_config_file(const std::wstring& path, app_cfg& cfg);
int write_config_file(const std::wstring& path, const app_cfg& cfg);

// The compact text written to the file (members sorted by name, then "\n").
std::string config_json_text(const app_cfg& cfg);
