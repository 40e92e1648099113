// The executable's version text and the version-number parser.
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
