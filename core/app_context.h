// The process-wide context: folders, executable, version, title and the
// translated shared labels. Written once during start-up (GUI thread, before
// any worker exists) and read-only afterwards.
#pragma once

#include <string>

// Build-time branding switch (CMake TAQS_BRANDING): 0 builds the plain
// program (no camera discovery, no status bar, plain title and folder),
// 1 the camera build.
constexpr int k_branding = TAQS_BRANDING;

struct app_context {
    std::wstring app_dir;       // folder of the executable, no trailing '/'
    std::wstring exe_path;      // full path of the executable
    std::string version_text;   // "a.b.c.d", empty when the query failed
    std::wstring data_dir;      // application data folder, with trailing '/'
    std::wstring log_path;      // data_dir + "log/TAqsViewer.txt"
    std::wstring config_dir;    // data_dir + "config"
    std::wstring legacy_dir;    // documents + "/tavrotech/TAqsViewer"
    std::string app_title;      // translated application title, UTF-8

    // Translated shared labels (UTF-8 unless noted).
    std::string test_purpose[2] = {"Routine inspection", "Spot check"};
    std::string temperature_unit = "\xC2\xB0" "C";
    std::wstring model_label;   // wide; empty until translated
};

app_context& app_ctx();

// data_dir + "config/config.json" and data_dir + "config/config.db".
std::wstring config_json_path();
std::wstring catalogue_path();
// data_dir + "config/known_hosts": the cameras' SSH host keys (OpenSSH format).
std::wstring known_hosts_path();
