// The one reader of JSON that comes from outside the program (recordings,
// side files, config.json, camera replies). It bounds nesting and size and
// lets no exception out: a refused document is a failure with a reason.
// Free functions without state, safe from any thread.
#pragma once

#include <json/value.h>

#include <cstddef>
#include <string>

// Deepest nesting of arrays and objects a document may have.
constexpr int k_json_max_depth = 64;
// Largest document read by default (camera replies and side files are far smaller).
constexpr std::size_t k_json_max_bytes = 16u * 1024u * 1024u;

// Parses [begin, end) with comments allowed into `root`. Fails, with `error`
// saying why, on a syntax error, on nesting deeper than k_json_max_depth and
// on more than `max_bytes` bytes; `root` is then null. Logs nothing: the
// caller logs under its own name with the path or address it read.
bool parse_json_bounded(const char* begin, const char* end, Json::Value& root, std::string& error,
                        std::size_t max_bytes = k_json_max_bytes);
