// The Data.dat header: the JSON members taken into a recording record, with
// their defaults, and the values derived from the application version.
// Free functions without state, safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct data_info;

// Parses `size` bytes of header JSON and takes its members into `info`
// (a missing member leaves its field as it was unless it has a default).
// Returns 0, or -1 when the text is not a JSON object or a member has an
// unsuitable type; `error` then tells why and `info` is unchanged.
int parse_data_header(const char* text, std::size_t size, data_info& info, std::string& error);

// "a.b.c.d" packed one number per byte, most significant first; fewer
// numbers move down ("1.2" gives 0x0102). Characters other than digits and
// '.' are skipped (the device's "V" prefix); a fifth number is ignored.
std::uint32_t pack_app_version(const std::string& version);

// 1 when the version (first character dropped: the device's one-letter
// prefix) is 1.0.0.55 or later, else 0; family-0 files carry the index
// tail from that version on.
int version_has_index_tail(const std::string& version);
