// Numbers as the reports and the detail window print them: the C locale's
// decimal point whatever the desktop's locale, one space between a number
// and its unit, and "—" (U+2014) alone for a value that is not finite, so
// that a figure that could not be computed never reads "-nan L/min".
// Pure functions, safe from any thread.
#pragma once

#include <QString>

// The text printed for a value that is not finite: "—".
QString format_missing();

// `value` with `decimals` digits after the point ("%.*f"); a value that
// rounds to zero prints without a minus sign. Not finite: "—".
QString format_number(double value, int decimals);

// format_number followed by a space and `unit` ("72.3 dB", "1.8 m");
// an empty unit prints the number alone. Not finite: "—" without the unit.
QString format_measure(double value, int decimals, const QString& unit);

// A rate whose small values matter (a leak of 0.0042 L/min): "%.2f" from
// 1 upward, below 1 as many decimals as give at least two significant
// figures (at most 10 decimals: smaller magnitudes print as 0). Not finite: "—".
QString format_rate_number(double value);
// The decimals format_rate_number gives `value` (2 for a value that is not
// finite).
int rate_decimals(double value);
QString format_rate(double value, const QString& unit);
