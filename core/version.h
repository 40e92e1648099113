// The executable's version text, the version-number parser and the
// comparison of two versions by their numbers.
// Free functions, safe from any thread.
#pragma once

#include <cstdint>
#include <string>

// The version this build was made with ("a.b.c.d").
const char* build_version_text();

// Reads the version marker embedded in the executable at `path`. Returns 0,
// the errno of opening or reading, or ENOENT when the file holds no marker.
int query_file_version(const std::wstring& path, std::string& version);

// Finds the first "a.b.c.d" in `text`: `value` = a*1000^3 + b*1000^2 + c*1000 + d
// and `version_text` (when given) = the match. Without a match `value` is -1.
void parse_version(const std::string& text, std::int64_t& value,
                   std::string* version_text = nullptr);

// Compares the versions in two texts by their numbers, part by part, a
// missing part counting as 0: "2.4.1" equals "2.4.1.0" and "V2.4.1", and
// "2.10" is above "2.9". A version is the first run of dot-separated
// decimal numbers in the text ("AQS_V2.5.0.0.dat" holds 2.5.0.0). Sets
// `result` to -1, 0 or 1 (a below, equal to or above b) and returns true;
// returns false, leaving `result`, when either text holds no number.
bool compare_versions(const std::string& a, const std::string& b, int& result);
