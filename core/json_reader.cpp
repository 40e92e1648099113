#include "core/json_reader.h"

#include <json/reader.h>

#include <exception>
#include <memory>

namespace {

// The deepest nesting of arrays and objects in [p, end), outside strings and
// comments; stops counting once past `limit`. Syntax is the parser's business.
int container_depth(const char* p, const char* end, int limit)
{
    int depth = 0;
    int deepest = 0;
    while (p < end) {
        const char c = *p++;
        if (c == '"') {
            while (p < end && *p != '"')
                p += (*p == '\\' && p + 1 < end) ? 2 : 1;
            ++p;
        } else if (c == '/' && p < end && *p == '/') {
            while (p < end && *p != '\n')
                ++p;
        } else if (c == '/' && p < end && *p == '*') {
            ++p;
            while (p + 1 < end && !(p[0] == '*' && p[1] == '/'))
                ++p;
            p += 2;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest && (deepest = depth) > limit)
                return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

} // namespace

bool parse_json_bounded(const char* begin, const char* end, Json::Value& root, std::string& error,
                        std::size_t max_bytes)
{
    root = Json::Value();
    error.clear();
    if (!begin || end < begin) {
        error = "no text";
        return false;
    }
    const std::size_t size = static_cast<std::size_t>(end - begin);
    if (size > max_bytes) {
        error = "document of " + std::to_string(size) + " bytes is larger than " + std::to_string(max_bytes);
        return false;
    }
    if (container_depth(begin, end, k_json_max_depth) > k_json_max_depth) {
        error = "nested deeper than " + std::to_string(k_json_max_depth) + " levels";
        return false;
    }
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    // JsonCpp 1.9 throws past its stackLimit, which counts the innermost
    // value as a level too; the scan above has already bounded the depth,
    // so this limit only backs it up.
    builder["stackLimit"] = k_json_max_depth + 2;
    try {
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        if (reader->parse(begin, end, &root, &error))
            return true;
        // JsonCpp's messages span several lines; a log line is one.
        for (char& c : error)
            if (c == '\n' || c == '\r')
                c = ' ';
        while (!error.empty() && error.back() == ' ')
            error.pop_back();
    } catch (const std::exception& e) {
        error = std::string("refused by the JSON parser: ") + e.what();
    } catch (...) {
        error = "refused by the JSON parser";
    }
    root = Json::Value();
    return false;
}
