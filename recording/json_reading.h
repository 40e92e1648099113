// JsonCpp helpers shared by the recording readers (not for use outside
// recording/: it shows the JSON library). Free functions, any thread.
#pragma once

#include <json/json.h>

#include <string>

// The JSON types the side files and the header expect of a member.
enum class json_kind { text, integer, number, flag, object };

// Whether `v` can be taken as `kind`: an integer is any number within the
// int range (taken truncated), a flag a boolean or a number.
bool has_json_kind(const Json::Value& v, json_kind kind);

// The member `key` of an object, or null.
const Json::Value* json_member(const Json::Value& object, const char* key);

// Parses [begin, end) with comments allowed; `error` holds the parser's text.
bool parse_json(const char* begin, const char* end, Json::Value& root, std::string& error);

// The compact one-line form (members sorted by name, UTF-8 unescaped).
std::string compact_json(const Json::Value& root);
