// Calendar fields and the fixed-width time texts of the log and of file
// names, built without the C library (no locale, no allocation, no lock) so
// that the crash handler may use them. Pure functions, async-signal-safe.
#pragma once

#include <cstddef>
#include <cstdint>

struct civil_time {
    int year = 1970;
    unsigned month = 1;   // 1..12
    unsigned day = 1;     // 1..31
    unsigned hour = 0;
    unsigned minute = 0;
    unsigned second = 0;
    unsigned millis = 0;
};

// Proleptic Gregorian calendar of `seconds` since 1970-01-01 00:00 (already
// shifted to local time by the caller).
civil_time civil_from_seconds(std::int64_t seconds, unsigned millis);

constexpr std::size_t k_log_prefix_length = 20;  // "[yymmdd hhmmss.mmm] "
constexpr std::size_t k_time_stamp_length = 19;  // "yyyymmdd_hhmmss_mmm"

// Write exactly the length above into `out` (no terminating zero).
void format_log_prefix(const civil_time& t, char* out);
void format_time_stamp(const civil_time& t, char* out);
