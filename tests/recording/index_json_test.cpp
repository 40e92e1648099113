// The index scanner decides only the plain forms and agrees with JsonCpp on
// every text; the rest falls back.
#include "recording/index_json.h"

#include <gtest/gtest.h>

namespace {

using table = std::vector<std::uint32_t>;

// scan_index_table answers 1 for a table it read, 0 for a text it understood that has no usable
// table, and -1 where it leaves the decision to JsonCpp. A text may get -1 and still be read, as
// with 2.0, a comment or an escaped key.
TEST(index_json, scanner_and_fallback_agree)
{
    struct index_case { const char* label; std::string text; int scanned; bool read; table expected; };
    // 4294967295 is the largest 32-bit entry and the scanner takes it. One more gives -1, and the
    // fallback refuses it as well. Of two members with the same name the later one counts, so the
    // expected table is {2}.
    const index_case cases[] = {
        {"plain", R"({"index_table":[0,7710,15420]})", 1, true, {0, 7710, 15420}},
        {"spaced", "{ \"frame_num\" : 2 ,\n \"index_table\" : [ 0 , 4294967295 ] }\n", 1, true, {0, 4294967295u}},
        {"other scalars", R"({"a":-1.5e3,"b":"x","c":true,"d":null,"index_table":[5]})", 1, true, {5}},
        {"empty", R"({"index_table":[]})", 1, true, {}},
        {"no table", R"({"frame_num":3})", 0, false, {}},
        {"not an array", R"({"index_table":12})", 0, false, {}},
        {"too large", R"({"index_table":[4294967296]})", -1, false, {}},
        {"negative", R"({"index_table":[1,-2]})", -1, false, {}},
        {"integral real", R"({"index_table":[1,2.0]})", -1, true, {1, 2}},
        {"fraction", R"({"index_table":[1,2.5]})", -1, false, {}},
        {"text entry", R"({"index_table":[1,"2"]})", -1, false, {}},
        {"comment", "{/* tail */\"index_table\":[3,4]}", -1, true, {3, 4}},
        {"escaped key", R"({"index\u005ftable":[9]})", -1, true, {9}},
        {"nested member", R"({"meta":{"v":1},"index_table":[9]})", -1, true, {9}},
        {"repeated member", R"({"index_table":[1],"index_table":[2]})", -1, true, {2}},
        {"trailing bytes", R"({"index_table":[1]}xyz)", -1, true, {1}},
        {"cut short", R"({"index_table":[1,2)", -1, false, {}},
        {"array root", "[0,1]", -1, false, {}},
        {"leading zero", R"({"index_table":[01]})", -1, true, {1}},  // JsonCpp's leniency
        {"empty text", "", -1, false, {}},
        // Numbers a double may not hold are JsonCpp's to judge.
        {"exponent past a double", R"({"a":1e3093,"index_table":[0,710]})", -1, false, {}},
        {"long digits", std::string(R"({"a":1)") + std::string(400, '0') + R"(,"index_table":[0]})", -1, false, {}},
        {"two-digit exponent", R"({"a":1.5e-99,"index_table":[0]})", 1, true, {0}},
    };
    for (const index_case& c : cases) {
        SCOPED_TRACE(c.label);
        // The 99 shows whether the call replaces the old content; appending to it would give {99,
        // 0, 7710, 15420}.
        table scanned{99};
        EXPECT_EQ(scan_index_table(c.text, scanned), c.scanned);
        // After -1 the scanner's table has no agreed content, so it is not compared.
        if (c.scanned >= 0) {
            EXPECT_EQ(scanned, c.expected);
        }
        table read{99};
        EXPECT_EQ(read_index_table(c.text, read), c.read);
        // A failed read must leave the table empty, which is why the failing cases expect {} and
        // not {99}.
        EXPECT_EQ(read, c.expected);
    }
}

} // namespace
