/*
 * Sits between JsonCpp and the recording readers: text is parsed into a value, its members are
 * checked by kind, and compact_json turns a value back into text. The member check looks up each
 * key and judges what it finds, so a reader can convert values afterwards without meeting a wrong
 * type. Failures come back as false with the reason in the caller's string.
 */
#include "recording/json_reading.h"

#include "core/json_reader.h"

#include <climits>

bool has_json_kind(const Json::Value& v, json_kind kind)
{
    switch (kind) {
    case json_kind::text:
        return v.isString();
    case json_kind::integer:
        // Compared as a double, before any narrowing: 2147483647 and 2.9 pass, 2147483648 does
        // not.
        return v.isNumeric() && v.asDouble() >= INT_MIN && v.asDouble() <= INT_MAX;
    case json_kind::number:
        return v.isNumeric();
    case json_kind::flag:
        return v.isBool() || v.isNumeric();
    case json_kind::object:
        return v.isObject();
    }
    return false;
}

const Json::Value* json_member(const Json::Value& object, const char* key)
{
    return object.find(key, key + std::char_traits<char>::length(key));
}

bool parse_json(const char* begin, const char* end, Json::Value& root, std::string& error)
{
    return parse_json_bounded(begin, end, root, error);
}

bool parse_json_object(const std::string& text, Json::Value& root, std::string& error)
{
    if (!parse_json(text.data(), text.data() + text.size(), root, error))
        return false;
    if (root.isObject())
        return true;
    error = "not a JSON object";
    return false;
}

std::string compact_json(const Json::Value& root)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    // JsonCpp keeps object members in a map, so they come out sorted by name.
    return Json::writeString(builder, root);
}

bool json_members_have_types(const Json::Value& object, const json_member_type* members, std::size_t count,
                             const char* scope, std::string& error)
{
    for (std::size_t i = 0; i < count; ++i) {
        const Json::Value* v = json_member(object, members[i].key);
        // An absent member passes, so a reader that cannot do without one must test for it itself.
        if (v && !has_json_kind(*v, members[i].type)) {
            error = std::string("member ") + scope + members[i].key + " has an unsuitable type";
            return false;
        }
    }
    return true;
}
