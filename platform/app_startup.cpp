#include "platform/app_startup.h"

#include "platform/app_folders.h"
#include "platform/locale_ids.h"

#include "core/app_config.h"
#include "core/app_context.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "core/version.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads the whole file at `fd` of `size` bytes; 0 or the errno (EIO when
// the file ended early).
int read_whole(int fd, std::string& bytes, std::size_t size)
{
    bytes.resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, bytes.data() + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// The value after "lang=" runs to the line end: "\r\n" as the installer
// writes it, or a bare "\n" from a file edited on Linux, or the end.
int language_of(const std::string& bytes)
{
    const std::size_t key = bytes.find("lang=");
    if (key == std::string::npos)
        return -1;
    const std::size_t start = key + 5;
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos)
        end = bytes.size();
    else if (end > start && bytes[end - 1] == '\r')
        --end;
    return bytes.compare(start, end - start, "cn") == 0 ? 1 : 0;
}

[[noreturn]] void fail_data_folder(const fatal_notice_fn& fatal_notice, int code,
                                   const std::wstring& folder)
{
    // "Create Directory errno:%d %s", built without a length limit.
    if (fatal_notice)
        fatal_notice(L"Create Directory errno:" + std::to_wstring(code) + L" " + folder);
    std::exit(1);
}

} // namespace

int read_install_settings(const std::wstring& path, install_settings& out)
{
    const int fd = ::open(utf8_from_wide(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        const int rc = errno;
        ::close(fd);
        return rc;
    }
    if (st.st_size <= 0) {
        ::close(fd);
        return ENODATA;
    }
    double time = 0.0;
    if (file_write_time(path, time) == 0 && time > 0.0)
        out.time = time;
    std::string bytes;
    const int rc = read_whole(fd, bytes, static_cast<std::size_t>(st.st_size));
    ::close(fd);
    if (rc != 0)
        return rc;
    const int lang = language_of(bytes);
    if (lang >= 0)
        out.lang = lang;
    return 0;
}

void apply_install_settings(app_cfg& cfg, bool read_ok, const install_settings& ini)
{
    if (read_ok) {
        if (cfg.lang_id < 0 && ini.lang >= 0)
            cfg.lang_id = ini.lang;
        // A new installation (its settings file is newer than the time we
        // remember) brings the language chosen in the installer.
        if (std::fabs(cfg.install_time - ini.time) > 1.0) {
            if (ini.lang >= 0)
                cfg.lang_id = ini.lang;
            cfg.install_time = ini.time;
        }
    }
    if (cfg.lang_id < 0 || cfg.lang_id > 1)
        cfg.lang_id = 0;
}

void migrate_legacy_config(const std::wstring& legacy_dir, const std::wstring& config_dir)
{
    const std::wstring source = join_path(legacy_dir, L"config");
    for (const wchar_t* name : {L"config.json", L"config.db"}) {
        const std::wstring file = join_path(source, name);
        if (path_exists(file))
            shell_copy(file, join_path(config_dir, name));
    }
}

int init_app_context(const fatal_notice_fn& fatal_notice)
{
    app_context& ctx = app_ctx();
    app_cfg& cfg = app_config();

    ctx.legacy_dir = legacy_folder();
    const bool legacy_exists = path_exists(ctx.legacy_dir);

    std::wstring data = app_data_folder();
    const bool data_existed = is_directory(data);

    int exe_error = 0;
    ctx.exe_path = executable_path(&exe_error);

    if (!data_existed) {
        int rc = make_directories(data);
        // A plain file in the folder's place passes the creation of its
        // missing parents but leaves no folder to work in.
        if (rc == 0 && !is_directory(data))
            rc = ENOTDIR;
        if (rc != 0)
            fail_data_folder(fatal_notice, rc, data);
    }

    data += L'/';
    ctx.data_dir = data;
    make_directories(data + L"log");
    ctx.log_path = data + L"log/TAqsViewer.txt";
    log_open(ctx.log_path, k_log_size_limit);
    log_printf("###start### %s", ctx.app_title.c_str());
    log_printf("oemcp:%u", oem_code_page());

    if (exe_error == 0) {
        std::wstring file_name;
        split_path(ctx.exe_path, ctx.app_dir, file_name);
        ctx.version_text.clear();
        const int rc = query_file_version(ctx.exe_path, ctx.version_text);
        if (rc != 0)
            log_printf("query_app_version err:%d", rc);
    } else {
        log_printf("GetModuleFileName err:%d", exe_error);
    }

    ctx.config_dir = data + L"config";
    if (const int rc = make_directories(ctx.config_dir); rc != 0)
        log_printf("mkdir app_config_path:%d", rc);
    if (!data_existed && legacy_exists) {
        log_printf("move config file");
        migrate_legacy_config(ctx.legacy_dir, ctx.config_dir);
    }

    if (const int rc = read_config(); rc != 0)
        log_printf("read_config err:%d", rc);
    if (cfg.export_root.empty()) {
        cfg.export_root = join_path(desktop_folder(), L"data_export");
        log_printf("export_root:%s", utf8_from_wide(cfg.export_root).c_str());
    }

    log_printf("long_id:%x %d", ui_language_id(), cfg.lang_id);
    install_settings ini;
    // Without a known executable folder there is no settings file to read;
    // a relative name would read whatever the working folder holds.
    const int rc = ctx.app_dir.empty()
                       ? ENOENT
                       : read_install_settings(join_path(ctx.app_dir, L"install_setting.ini"), ini);
    apply_install_settings(cfg, rc == 0, ini);
    log_printf("long_id:%x %d", ui_language_id(), cfg.lang_id);
    return rc;
}
