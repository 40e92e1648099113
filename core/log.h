// The application log: one UTF-8 text file, one line per entry, each line
// prefixed with the local time and flushed at once. Safe from every thread:
// one process-wide lock serialises whole lines. Lines logged while the log is
// closed are dropped.
#pragma once

#include <cstdint>
#include <string>

// Size limit used at start-up: a log larger than this moves to ".bak".
constexpr std::int64_t k_log_size_limit = 20971520;

// Opens the log at `path`. A file larger than `size_limit` is copied to
// path + ".bak" (one backup generation) and the log restarts empty; otherwise
// new lines are appended. Returns 0 or the system error (logging stays off).
int log_open(const std::wstring& path, std::int64_t size_limit);

// Writes "[yymmdd hhmmss.mmm] <text>\n" and flushes. No-op while closed.
void log_line(const char* text);

// printf-style; the result is cut to 1023 characters.
void log_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

void log_close();
