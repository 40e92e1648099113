/*
 * Feeds parse_json_bounded texts just inside and just outside its limits on depth and size,
 * together with broken and empty input. Each failure has to arrive as a false result with a
 * message, not as an exception, and has to leave the root null.
 */
#include "core/json_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a value with the given number of levels around the inner text. For objects each level
// needs a key, so a depth of 2 around 1 gives {"a":{"a":1}}.
std::string nested(int depth, char open, char close, const std::string& inner)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open == '{' ? std::string("{\"a\":") : std::string(1, open);
    text += inner;
    text += std::string(static_cast<std::size_t>(depth), close);
    return text;
}

} // namespace

TEST(json_reader, nesting_size_and_syntax_are_bounded_without_exceptions)
{
    struct json_case {
        const char* what;
        std::string text;
        std::size_t max_bytes;
        bool ok;
    };
    // The first size row is exactly 13 bytes long and passes with a limit of 13; one more letter
    // makes 14 and fails. The row with brackets in a string and a comment has 100 of each, yet its
    // real depth is 1.
    const json_case cases[] = {
        {"arrays at the limit", nested(k_json_max_depth, '[', ']', "1"), k_json_max_bytes, true},
        {"arrays one past", nested(k_json_max_depth + 1, '[', ']', "1"), k_json_max_bytes, false},
        {"objects at the limit", nested(k_json_max_depth, '{', '}', "1"), k_json_max_bytes, true},
        {"objects one past", nested(k_json_max_depth + 1, '{', '}', "1"), k_json_max_bytes, false},
        {"a thousand levels", nested(1000, '[', ']', ""), k_json_max_bytes, false},
        {"a hundred thousand levels", nested(100000, '[', ']', ""), k_json_max_bytes, false},
        {"size at the limit", "{\"name\":\"ab\"}", 13, true},
        {"size one past", "{\"name\":\"abc\"}", 13, false},
        {"brackets in strings and comments do not nest",
         "{\"a\":\"" + std::string(100, '[') + "\\\"\", /* " + std::string(100, '{') + " */ \"b\":1}",
         k_json_max_bytes, true},
        {"comments allowed", "// note\n{\"a\":1 /* x */}", k_json_max_bytes, true},
        {"syntax error", "{\"a\":", k_json_max_bytes, false},
        {"empty", "", k_json_max_bytes, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as a number so that a null root after a failure proves the parser cleared it.
        Json::Value root(42);
        std::string error;
        const bool ok = parse_json_bounded(c.text.data(), c.text.data() + c.text.size(), root, error, c.max_bytes);
        EXPECT_EQ(ok, c.ok);
        if (ok) {
            EXPECT_TRUE(error.empty());
        } else {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
            EXPECT_TRUE(root.isNull());
        }
    }
}
