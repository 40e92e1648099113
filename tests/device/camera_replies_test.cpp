// The readers of the data list and the status reply over reply texts, and
// the rule for the camera's folder names.
#include "device/camera_replies.h"
#include "device/device_records.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The list starts with a stale name, so a reader that merely appends, or that leaves the list
// alone when it fails, gives a result no case expects.
std::vector<std::wstring> data_list_of(const std::string& body, int* rtn = nullptr)
{
    std::vector<std::wstring> names{L"left over"};
    const int r = read_data_list_reply(body.data(), body.size(), names);
    if (rtn)
        *rtn = r;
    return names;
}

} // namespace

TEST(camera_replies, folder_names_that_are_one_safe_component)
{
    struct name_case {
        std::string name;
        bool valid;
    };
    // Some literals are split, as in "\x7f" "b", because a hex escape would swallow the following
    // letter if it is a hex digit. The name with a zero byte is built with its length, as it would
    // otherwise end at that byte.
    const name_case cases[] = {
        {"20261231_140509_042", true},
        {"a?b#c%d&e+f", true},           // sent as they are
        {"\xe7\xab\x99\xe7\x82\xb9" "A", true}, // CJK text
        {"...", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a b", false},
        {"a/b", false},
        {"a\\b", false},
        {"/", false},
        {std::string("a\0b", 3), false},
        {"a\tb", false},
        {"a\nb", false},
        {"a\x7f" "b", false},
        {"a\xc2\x85" "b", false},   // C1 control (NEL)
        {"a\xff" "b", false},       // not UTF-8
        {"a\xc0\xaf", false},       // overlong '/'
        {"\xed\xa0\x80", false},    // surrogate
        {"\xf4\x90\x80\x80", false}, // past U+10FFFF
        {"abc\xe7\xab", false},     // cut short
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const char* reason = nullptr;
        EXPECT_EQ(is_camera_folder_name(c.name, &reason), c.valid);
        // A reason is given exactly when the name is refused. The pointer starts as null for each
        // case, so a reason from the case before cannot stand in.
        EXPECT_EQ(reason == nullptr, c.valid);
    }
}

TEST(camera_replies, data_list_in_reverse_order_without_unusable_elements)
{
    log_capture log;
    struct list_case {
        const char* body;
        int rtn;
        std::vector<std::wstring> names;
    };
    // The list is read from its last element, so of two equal names the later one decides the
    // place: a, b, a, b gives b, a. A body that is cut short gives no names at all, not even those
    // before the break.
    const list_case cases[] = {
        {"[]", 0, {}},
        {"[\"a\",\"b\",\"c\"]", 0, {L"c", L"b", L"a"}},
        {"[\"a\",1,null,[\"b\"],{\"c\":1},true,\"d\"]", 0, {L"d", L"a"}},
        {"[\"a\",\"..\",\"\",\"x/y\",\"x y\",\"\\u0000\",\"x\\\\y\",\"e\"]", 0, {L"e", L"a"}},
        {"[\"a\",\"b\",\"a\",\"b\"]", 0, {L"b", L"a"}},
        {"[\"\xe7\xab\x99\",\"\xff\"]", 0, {L"\x7ad9"}},
        {"{\"a\":1}", 2, {}},
        {"\"a\"", 2, {}},
        {"[\"a\"", 2, {}},
        {"", 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        int rtn = -1;
        EXPECT_EQ(data_list_of(c.body, &rtn), c.names);
        EXPECT_EQ(rtn, c.rtn);
    }
    EXPECT_TRUE(log.has("aqs_read_data_list body not array"));
    EXPECT_TRUE(log.has("aqs_read_data_list status_code:200 not an array"));
    // Element numbers count from 0 in the order the camera sent, although reading runs backwards:
    // the 5 here is `true` in the third body.
    EXPECT_TRUE(log.has("aqs_read_data_list element 5 skipped: not a string"));
    EXPECT_TRUE(log.has("aqs_read_data_list element 1 skipped: folder name is a dot name: .."));
    EXPECT_TRUE(log.has("aqs_read_data_list element 5 skipped: folder name is a control character: \\x00"));
    EXPECT_TRUE(log.has("aqs_read_data_list element 1 skipped: folder b listed twice"));
    EXPECT_TRUE(log.has("aqs_read_data_list element 1 skipped: folder name is not valid UTF-8: \\xff"));
    EXPECT_TRUE(log.has_prefix("aqs_read_data_list status_code:200 * Line 1, Column"));
    // A log entry has to stay on one line, also when it carries the parser's message or a control
    // character from a name.
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

// A list of a million numbers and one name: each kind of skipped element is
// told 16 times, then counted in one line.
TEST(camera_replies, a_flood_of_unusable_elements_is_told_sixteen_times_and_counted)
{
    log_capture log;
    std::string body = "[\"rec_a\"";
    for (int i = 0; i < 1000000; ++i)
        body += ",0";
    // The same blank name is refused 20 times, and no list for refused names is passed. In the
    // next test, which passes one, a repeated refused name is logged as listed twice instead.
    for (int i = 0; i < 20; ++i)
        body += ",\"a b\"";
    body += "]";
    int rtn = -1;
    EXPECT_EQ(data_list_of(body, &rtn), std::vector<std::wstring>{L"rec_a"});
    EXPECT_EQ(rtn, 0);
    EXPECT_EQ(log.count_matching(R"(aqs_read_data_list element \d+ skipped: not a string)"), 16);
    EXPECT_EQ(log.count_matching(R"(aqs_read_data_list element \d+ skipped: folder name is a blank: a b)"), 16);
    // Each kind has its own count: 1000000 - 16 = 999984 numbers and 20 - 16 = 4 refused names are
    // left over.
    EXPECT_TRUE(log.has("aqs_read_data_list element skipped: not a string: 999984 more lines like these not logged"));
    EXPECT_TRUE(log.has("aqs_read_data_list element skipped: folder name refused: 4 more lines like these not logged"));
    // 16 + 16 single lines and 2 closing counts make 34, so nothing else was logged, neither for
    // the usable name nor for the list as a whole.
    EXPECT_EQ(log.lines().size(), 34u);
}

// The refused names are kept for the callers that tell them: each once,
// in the order of the usable ones (last element first), with its reason,
// and no more than the limit however many a camera lists.
TEST(camera_replies, refused_names_are_kept_once_each_up_to_their_limit)
{
    log_capture log;
    std::vector<std::wstring> names;
    std::vector<refused_folder_name> refused;
    const std::string body = R"(["rec_a","a b","..","a b","x\ty",5,"rec_b"])";
    EXPECT_EQ(read_data_list_reply(body.data(), body.size(), names, &refused), 0);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"rec_b", L"rec_a"}));
    std::vector<std::string> told;
    for (const refused_folder_name& r : refused)
        told.push_back(r.name + ": " + r.reason);
    // Read from the end: the tab name, "a b" at element 3, then "..". The "a b" at element 1 is a
    // repeat, and the number 5 is no name, so neither is added.
    EXPECT_EQ(told, (std::vector<std::string>{"x\ty: a control character", "a b: a blank", "..: a dot name"}));
    EXPECT_TRUE(log.has("aqs_read_data_list element 1 skipped: folder a b listed twice"));

    std::string many = "[";
    // The names run from "0 b" to the limit + 4, all different and all refused for their blank,
    // which gives five more than can be kept.
    for (std::size_t i = 0; i < k_refused_names_kept + 5; ++i)
        many += (i ? ",\"" : "\"") + std::to_string(i) + " b\"";
    many += "]";
    // Both vectors still hold the results of the first list, so this also checks that a new call
    // replaces them.
    EXPECT_EQ(read_data_list_reply(many.data(), many.size(), names, &refused), 0);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(refused.size(), k_refused_names_kept);
    // The name listed last is read first and kept first; the five that find no room are "0 b" to
    // "4 b".
    EXPECT_EQ(refused.front().name, std::to_string(k_refused_names_kept + 4) + " b");
    // The log tells 16 names however many are kept. The subtraction is unsigned, so it would wrap
    // if the limit were below 11.
    EXPECT_TRUE(log.has("aqs_read_data_list element skipped: folder name refused: " +
                        std::to_string(k_refused_names_kept + 5 - 16) + " more lines like these not logged"));

    // An unreadable list leaves none from an earlier one.
    EXPECT_EQ(read_data_list_reply("{}", 2, names, &refused), 2);
    EXPECT_TRUE(refused.empty());
}

TEST(camera_replies, status_members_taken_by_type_and_range)
{
    log_capture log;
    // Every call starts from a fresh record, so a member the reader does not fill shows its
    // default and never a value from an earlier body.
    const auto status_of = [](const std::string& body) {
        device_status_info s;
        s.ip = "127.0.0.9";
        read_status_reply(s.ip, body.data(), body.size(), s);
        return s;
    };

    const device_status_info full = status_of(
        R"({"host_addr_mac":"00:11:22:33:44:55","time":"2026-12-31 10:00:00","disk_available":5000000000,)"
        R"("disk_total":9223372036854775807,"battery":87.5,"sn":2147483647,"version":"1.2.3.4","other":[1]})");
    EXPECT_EQ(full.host_addr_mac, "00:11:22:33:44:55");
    EXPECT_EQ(full.time, "2026-12-31 10:00:00");
    EXPECT_EQ(full.disk_available, 5000000000);
    // This and the value of `sn` are the largest their types hold, so the range checks must
    // include the limits themselves.
    EXPECT_EQ(full.disk_total, INT64_MAX);
    EXPECT_EQ(full.battery, 87.5);
    EXPECT_EQ(full.sn, INT32_MAX);
    EXPECT_EQ(full.version, "1.2.3.4");

    const device_status_info partial = status_of(R"({"battery":80,"sn":512})");
    EXPECT_EQ(partial.battery, 80.0);
    EXPECT_EQ(partial.sn, 512);
    // A member that is absent just keeps its default; the members present are taken without
    // needing the others.
    EXPECT_EQ(partial.host_addr_mac, "");
    EXPECT_EQ(partial.disk_total, 0);

    // Each wrong member is left empty; the right ones beside it are taken.
    const device_status_info wrong = status_of(
        R"({"host_addr_mac":12,"time":null,"disk_available":-1,"disk_total":1e30,"battery":"full",)"
        R"("sn":2147483648,"version":["1"],"extra":1})");
    EXPECT_EQ(wrong.host_addr_mac, "");
    EXPECT_EQ(wrong.time, "");
    // Refused for its sign, while 1e30 is beyond 64 bits and 2147483648 is one more than `sn` can
    // hold. The value becomes 0 and is not clamped to the nearest limit.
    EXPECT_EQ(wrong.disk_available, 0);
    EXPECT_EQ(wrong.disk_total, 0);
    EXPECT_EQ(wrong.battery, 0.0);
    EXPECT_EQ(wrong.sn, 0);
    EXPECT_EQ(wrong.version, "");
    // All seven members of the body above are unsuitable, and each must be named in a line of its
    // own, so the first bad one does not end the reading.
    for (const char* key : {"host_addr_mac", "time", "disk_available", "disk_total", "battery", "sn", "version"})
        EXPECT_TRUE(log.has(std::string("device_status_sync 127.0.0.9 member ") + key +
                            " has an unsuitable type or range"))
            << key;
    // A number written with a fraction part is taken for an integer member when its value is
    // whole: 12.0 gives 12. The unsuitable members beside it do not prevent that.
    EXPECT_EQ(status_of(R"({"sn":3.5,"disk_total":12.0,"battery":true})").disk_total, 12);

    // The first two bodies are valid JSON but not objects; the other two do not parse. The two log
    // checks after the loop cover these two ways of failing.
    for (const char* body : {"[1,2]", "\"text\"", "{\"sn\":", ""}) {
        SCOPED_TRACE(body);
        const device_status_info none = status_of(body);
        EXPECT_EQ(none.sn, 0);
        EXPECT_EQ(none.version, "");
    }
    EXPECT_TRUE(log.has("device_status_sync json error:not an object"));
    EXPECT_TRUE(log.has_prefix("device_status_sync json error:* Line 1, Column"));
}
