// Application context initialisation: folders, log, version, configuration,
// the one-time legacy migration and the installer's language hand-off.
// Called once from the GUI thread after the Qt application exists (the
// window program and the command line both use it).
#pragma once

#include <functional>
#include <string>

struct app_cfg;

struct install_settings {
    int lang = -1;      // 1 "cn", 0 any other value, -1 without "lang="
    double time = 0.0;  // last-write time of install_setting.ini
};

// Reads install_setting.ini. 0 on success, otherwise the errno (ENODATA for
// an empty file); `out` keeps its defaults for what the file does not give.
int read_install_settings(const std::wstring& path, install_settings& out);
// The language hand-off rule, applied to the in-memory configuration.
void apply_install_settings(app_cfg& cfg, bool read_ok, const install_settings& ini);
// Copies <legacy>/config/config.json and config.db into `config_dir` when
// they exist; the legacy files stay.
void migrate_legacy_config(const std::wstring& legacy_dir, const std::wstring& config_dir);

// Shown when the application data folder cannot be created; the process
// then ends with exit code 1.
using fatal_notice_fn = std::function<void(const std::wstring& text)>;

// Fills app_ctx() and app_config(). Returns the code of the installer
// settings read (0 when it succeeded).
int init_app_context(const fatal_notice_fn& fatal_notice);
