/*
 * Turns a count of seconds into calendar fields with integer arithmetic alone, then writes such
 * fields as fixed-width digits. Both public formatters share one field writer and differ in year
 * width and separators. The writers advance a bare pointer without a bounds check, so the caller's
 * buffer must hold the full length.
 */
#include "platform/signal_safe_text.h"

namespace {

// Writes `value` as exactly `width` decimal digits (the low ones).
char* put_digits(char* out, unsigned value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

// Rounds down where C++ division rounds toward zero: -1 / 86400 gives 0, but here -1. One second
// before the epoch thus becomes day -1 with 86399 seconds of day, never a negative time.
std::int64_t floor_div(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

civil_time civil_from_seconds(std::int64_t seconds, unsigned millis)
{
    const std::int64_t days = floor_div(seconds, 86400);
    const std::int64_t of_day = seconds - days * 86400;

    // Days to year/month/day in 400-year eras starting on 1 March, after
    // H. Hinnant's "chrono-compatible low-level date algorithms".
    const std::int64_t z = days + 719468;
    const std::int64_t era = floor_div(z, 146097);
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, which puts the leap day last. Day 306 gives mp 10, so month 1
    // and day 1: 1 January.
    const unsigned mp = (5 * doy + 2) / 153;

    civil_time t;
    t.day = doy - (153 * mp + 2) / 5 + 1;
    t.month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the era year that began the March before, hence the added 1.
    t.year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (t.month <= 2 ? 1 : 0));
    t.hour = static_cast<unsigned>(of_day / 3600);
    t.minute = static_cast<unsigned>(of_day / 60 % 60);
    t.second = static_cast<unsigned>(of_day % 60);
    t.millis = millis % 1000;
    return t;
}

namespace {

// Date, `date_end`, time, `time_end`, milliseconds; the year cut to its low
// `year_digits` digits.
char* put_fields(const civil_time& t, char* out, int year_digits, char date_end, char time_end)
{
    // The sign is dropped, since put_digits takes only unsigned values.
    const unsigned year = static_cast<unsigned>(t.year < 0 ? -t.year : t.year);
    out = put_digits(out, year, year_digits);
    out = put_digits(out, t.month, 2);
    out = put_digits(out, t.day, 2);
    *out++ = date_end;
    out = put_digits(out, t.hour, 2);
    out = put_digits(out, t.minute, 2);
    out = put_digits(out, t.second, 2);
    *out++ = time_end;
    return put_digits(out, t.millis, 3);
}

} // namespace

void format_log_prefix(const civil_time& t, char* out)
{
    *out++ = '[';
    out = put_fields(t, out, 2, ' ', '.');
    *out++ = ']';
    *out = ' ';
}

void format_time_stamp(const civil_time& t, char* out)
{
    put_fields(t, out, 4, '_', '_');
}
