// JsonCpp helpers shared by the recording readers (not for use outside
// recording/: it shows the JSON library). Free functions, any thread.
#pragma once

#include <json/json.h>

#include <cstddef>
#include <string>

// The JSON types the side files and the header expect of a member.
enum class json_kind { text, integer, number, flag, object };

// Whether `v` can be taken as `kind`: an integer is any number within the
// int range (taken truncated), a flag a boolean or a number.
bool has_json_kind(const Json::Value& v, json_kind kind);

// A member the readers take, with the JSON type it must have.
struct json_member_type {
    const char* key;
    json_kind type;
};

// Whether every listed member present in `object` has its type; otherwise
// `error` = "member <scope><key> has an unsuitable type".
bool json_members_have_types(const Json::Value& object, const json_member_type* members, std::size_t count,
                             const char* scope, std::string& error);
template <std::size_t N>
bool json_members_have_types(const Json::Value& object, const json_member_type (&members)[N], const char* scope,
                             std::string& error)
{
    return json_members_have_types(object, members, N, scope, error);
}

// The member `key` of an object, or null.
const Json::Value* json_member(const Json::Value& object, const char* key);

// Parses [begin, end) through the bounded reader of core/ (comments allowed,
// nesting and size bounded, no exception); `error` says why it failed.
bool parse_json(const char* begin, const char* end, Json::Value& root, std::string& error);
// The whole of `text` as above, which must be an object: otherwise false
// with `error` = "not a JSON object".
bool parse_json_object(const std::string& text, Json::Value& root, std::string& error);

// The compact one-line form (members sorted by name, UTF-8 unescaped).
std::string compact_json(const Json::Value& root);
