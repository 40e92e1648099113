/*
 * Each call reads the clock once and takes all its fields from that reading, so the milliseconds
 * belong to the same second as the calendar. The two text functions differ only in their
 * separators; the third turns the calendar back into a number.
 */
#include "core/time_text.h"

#include <cstdio>
#include <ctime>
#include <sys/time.h>

namespace {

struct local_now {
    tm calendar{};
    unsigned millis = 0;
    time_t seconds = 0;
};

local_now take_now()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    local_now result;
    result.seconds = now.tv_sec;
    // Cut, not rounded: 42999 microseconds give 42, and 999 is the highest value, so three digits
    // suffice.
    result.millis = static_cast<unsigned>(now.tv_usec / 1000);
    localtime_r(&result.seconds, &result.calendar);
    return result;
}

} // namespace

std::string time_text_ms()
{
    const local_now n = take_now();
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03u",
                  n.calendar.tm_year + 1900, n.calendar.tm_mon + 1, n.calendar.tm_mday,
                  n.calendar.tm_hour, n.calendar.tm_min, n.calendar.tm_sec, n.millis);
    return text;
}

std::string time_stamp_text()
{
    const local_now n = take_now();
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d%02d_%03u",
                  n.calendar.tm_year + 1900, n.calendar.tm_mon + 1, n.calendar.tm_mday,
                  n.calendar.tm_hour, n.calendar.tm_min, n.calendar.tm_sec, n.millis);
    return text;
}

double now_seconds()
{
    // Not const, because mktime may adjust the fields it is given.
    local_now n = take_now();
    const time_t seconds = mktime(&n.calendar);
    return static_cast<double>(seconds) + n.millis / 1000.0;
}
