// The application log: one UTF-8 text file, one line per entry, each line
// prefixed with the local time and flushed at once. Safe from every thread:
// one process-wide lock serialises whole lines. Lines logged while the log is
// closed are dropped. Text from outside the program goes through
// escaped_bytes (core/text_convert.h) before it joins a line.
#pragma once

#include <cstdint>
#include <string>

// Size limit of the log: a log larger than this moves to ".bak".
constexpr std::int64_t k_log_size_limit = 20971520;

// Opens the log at `path`. A file larger than `size_limit` is copied to
// path + ".bak" (one backup generation) and the log restarts empty; otherwise
// new lines are appended. The same happens while the log is open, as soon
// as a line takes it past the limit. Returns 0 or the system error (logging
// stays off).
int log_open(const std::wstring& path, std::int64_t size_limit);

// Writes "[yymmdd hhmmss.mmm] <text>\n" and flushes. No-op while closed.
void log_line(const char* text);

// printf-style; the result is cut to 1023 characters.
void log_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

void log_close();

// How often one kind of line is logged within one request.
constexpr int k_log_repeat_limit = 16;

// Lines of one kind within one request (the skipped elements of one reply,
// the notes of one listing that could not be read): the first `limit` are
// logged, the rest only counted, and when the object ends one more line
// "<kind>: <n> more lines like these not logged" tells the count. One thread
// uses an object; `kind` must outlive it.
class log_repeats {
public:
    explicit log_repeats(const char* kind, int limit = k_log_repeat_limit);
    ~log_repeats();
    log_repeats(const log_repeats&) = delete;
    log_repeats& operator=(const log_repeats&) = delete;

    // As log_printf while under the limit; counted after it.
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Lines so far, logged or not.
    unsigned long long count() const { return count_; }

private:
    const char* kind_;
    int limit_;
    unsigned long long count_ = 0;
};
