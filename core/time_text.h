// Local-time texts and values used by the log, the catalogue and file names.
// Free functions, safe from any thread.
#pragma once

#include <string>

// "2026-12-31 14:05:09.042"
std::string time_text_ms();
// "20261231_140509_042", for file names.
std::string time_stamp_text();
// Seconds since 1970 of the local calendar time (as mktime computes it)
// plus milliseconds / 1000.
double now_seconds();
