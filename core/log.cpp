/*
 * Writes time-stamped lines to one log file and keeps its size bounded. log_printf and
 * log_repeats::printf format into a fixed buffer and pass the result to log_line, which adds the
 * time, writes and flushes. The file, its path and its byte count are shared state under one
 * mutex. When the file passes the limit, at opening or while running, it is copied to ".bak" and
 * emptied. Lines logged before log_open succeeds or after log_close are dropped.
 */
#include "core/log.h"

#include "core/text_convert.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sys/time.h>
#include <unistd.h>

namespace {

// Not recursive: code that holds it must not log, or it would wait for itself.
std::mutex g_log_mutex;
FILE* g_log_file = nullptr;
bool g_log_enabled = false;
std::string g_log_path;
// 0 or less switches off the backup in log_line; log_open compares with its own argument whatever
// the value.
std::int64_t g_log_limit = 0;
std::int64_t g_log_size = 0;  // bytes in the file, as this process wrote and found them

std::int64_t measure(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return -1;
    std::int64_t size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    std::fclose(f);
    return size;
}

bool copy_file_bytes(const std::string& from, const std::string& to)
{
    FILE* in = std::fopen(from.c_str(), "rb");
    if (!in)
        return false;
    FILE* out = std::fopen(to.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        size_t n = std::fread(buffer, 1, sizeof buffer, in);
        if (n == 0)
            break;
        if (std::fwrite(buffer, 1, n, out) != n) {
            ok = false;
            break;
        }
    }
    std::fclose(in);
    // Buffered bytes may reach the disk only at fclose(), so a full disk can show up here first.
    if (std::fclose(out) != 0)
        ok = false;
    return ok;
}

} // namespace

int log_open(const std::wstring& path, std::int64_t size_limit)
{
    std::lock_guard<std::mutex> lock(g_log_mutex);
    // Stays off until the new file is open, so a failed log_open leaves logging disabled.
    g_log_enabled = false;
    if (g_log_file) {
        std::fclose(g_log_file);
        g_log_file = nullptr;
    }
    const std::string file = utf8_from_wide(path);
    const std::int64_t size = measure(file);
    const char* mode = "ab+";
    // The backup is a copy, not a rename: the crash handler keeps a
    // descriptor of this very file, and a copy leaves that valid.
    if (size > size_limit) {
        copy_file_bytes(file, file + ".bak");
        mode = "wb+";
    }
    g_log_file = std::fopen(file.c_str(), mode);
    if (!g_log_file)
        return errno;
    g_log_path = file;
    g_log_limit = size_limit;
    // A file just emptied, or one that measure could not open (-1), starts at 0. With a limit of
    // 1000, a size of 1500 gives 0 and a size of 400 stays 400.
    g_log_size = size > size_limit || size < 0 ? 0 : size;
    g_log_enabled = true;
    return 0;
}

void log_line(const char* text)
{
    // The time is taken before the lock, so lines of two threads may stand slightly out of time
    // order.
    timeval now{};
    gettimeofday(&now, nullptr);
    tm local{};
    time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    char prefix[40];
    std::snprintf(prefix, sizeof prefix, "[%02d%02d%02d %02d%02d%02d.%03u] ",
                  (local.tm_year + 1900 - 2000) % 100, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<unsigned>(now.tv_usec / 1000));

    std::lock_guard<std::mutex> lock(g_log_mutex);
    if (!g_log_enabled || !g_log_file)
        return;
    const char* line = text ? text : "";
    std::fputs(prefix, g_log_file);
    std::fputs(line, g_log_file);
    std::fputs("\n", g_log_file);
    // Flushing each line hands it to the system at once, so it is not lost in the buffer if the
    // process crashes.
    std::fflush(g_log_file);
    g_log_size += static_cast<std::int64_t>(std::strlen(prefix) + std::strlen(line) + 1);
    // Past the limit while running: the same backup as at the start. The
    // file is emptied in place, so that the crash handler's descriptor
    // (appending) stays valid.
    if (g_log_limit > 0 && g_log_size > g_log_limit) {
        copy_file_bytes(g_log_path, g_log_path + ".bak");
        if (::ftruncate(fileno(g_log_file), 0) == 0) {
            // After "wb+" the write position would stay at the old end, and the next line would
            // leave a gap of zero bytes before it.
            std::rewind(g_log_file);
            g_log_size = 0;
        }
    }
}

namespace {

// A cut can fall inside a UTF-8 sequence: the bytes of an unfinished last
// character go too, so the line stays valid UTF-8.
void drop_cut_character(char* text, std::size_t length)
{
    // Steps back over continuation bytes to the lead byte. For E2 82, cut from a three-byte
    // character, the lead E2 needs 3 bytes but only 2 are there, so the text ends before it.
    std::size_t start = length;
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return;
    const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length - (start - 1) < need)
        text[start - 1] = '\0';
}

void log_formatted(const char* format, va_list args)
{
    char buffer[1024];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    // vsnprintf() returns the length the full text needs, so 1024 or more means that only the
    // first 1023 bytes were kept.
    if (n >= int(sizeof buffer))
        drop_cut_character(buffer, sizeof buffer - 1);
    log_line(buffer);
}

} // namespace

void log_printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    log_formatted(format, args);
    va_end(args);
}

void log_close()
{
    std::lock_guard<std::mutex> lock(g_log_mutex);
    g_log_enabled = false;
    if (g_log_file) {
        std::fclose(g_log_file);
        g_log_file = nullptr;
    }
}

// Only the pointer is kept, so the text of `kind` must outlive the object, whose destructor still
// prints it.
log_repeats::log_repeats(const char* kind, int limit) : kind_(kind), limit_(limit) {}

log_repeats::~log_repeats()
{
    // Goes through log_printf, so the limit does not hold it back: 25 calls with a limit of 10
    // report 15 more lines.
    if (count_ > static_cast<unsigned long long>(limit_))
        log_printf("%s: %llu more lines like these not logged", kind_,
                   count_ - static_cast<unsigned long long>(limit_));
}

void log_repeats::printf(const char* format, ...)
{
    // Counts before testing, so a limit of 3 logs calls 1 to 3, and the suppressed calls still add
    // to the destructor's total.
    if (++count_ > static_cast<unsigned long long>(limit_))
        return;
    va_list args;
    va_start(args, format);
    log_formatted(format, args);
    va_end(args);
}
