// The camera's web requests against the fake camera, over its fault modes:
// return codes, log lines, what reached the camera and the local file.
#include "device/device_web.h"

#include "tests/device/camera_fixture.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <string>
#include <vector>

// The tests script a fake camera's faults, make the web requests one after another and compare
// four things: the returned code, the log, the requests the camera recorded and the files left on
// disk. Faults are matched to requests by order, and later checks pick recorded requests and
// replies by index, so adding or moving a call or a table row shifts them. A separate plain test
// covers the wording of the failure causes and needs no camera.
class device_web_test : public camera_fixture {};

TEST_F(device_web_test, data_list_over_the_fault_modes)
{
    // In these rows rtn is 0 for a usable list, 1 for a refusing status, 2 for a body that is no
    // array, and otherwise an errno value.
    struct list_case {
        const char* name;
        std::string fault;
        int rtn;
        std::vector<std::wstring> names;
        const char* log;  // a line logged for it, "<ip>" standing for the address
    };
    // One request is made per row, in this order. The too-long row announces 16 MiB plus one byte
    // (16777217).
    const list_case cases[] = {
        {"plain, with unusable names skipped", "{}", 0, {L"x?#%&+", L"rec_b", L"rec_a"},
         "aqs_read_data_list element 3 skipped: folder name is a dot name: .."},
        {"empty", R"({"body":"[]"})", 0, {}, nullptr},
        {"not found", R"({"status":404})", 1, {}, "aqs_read_data_list status_code:404"},
        {"an object", R"({"body_json":{"a":["rec_a"]}})", 2, {}, "aqs_read_data_list body not array"},
        {"not JSON", R"({"body":"rec_a rec_b"})", 2, {}, nullptr},
        {"200 without a body", R"({"status":200})", 2, {}, nullptr},
        // Each failure that is no HTTP status keeps its own cause.
        {"closed without a reply", R"({"close":true})", ECONNRESET, {}, nullptr},
        {"cut short", R"({"short_body":4})", ECONNRESET, {}, nullptr},
        {"reset before the reply", R"({"reset":"before_reply"})", ECONNRESET, {}, nullptr},
        {"too long", R"({"content_length":16777217})", EFBIG, {}, nullptr},
        {"head too long", R"({"long_head":true})", EMSGSIZE, {}, nullptr},
        {"silent past the time-out", R"({"silent":true})", ETIMEDOUT, {}, nullptr},
    };
    std::vector<std::string> faults;
    for (const auto& c : cases)
        faults.push_back(c.fault);
    // The unusable names are appended to the three served ones.
    start_camera(plan_by_request(faults, R"("data_list_append":["..","a/b",5,"a b",""],)"));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts non-empty to show that the list is replaced on success and emptied on failure,
        // never appended to.
        std::vector<std::wstring> names{L"left over"};
        EXPECT_EQ(aqs_read_data_list(ip_, names), c.rtn);
        EXPECT_EQ(names, c.names);
        if (c.log) {
            EXPECT_TRUE(log_.has(line(c.log))) << c.log;
        }
    }
    // A reply that never came is logged with the client's code and no status.
    EXPECT_EQ(log_.count_matching(R"(aqs_read_data_list \S+ err:[1-9]\d* status_code:\d+)"), 6);
    // Elements count from 0 over the whole array: three served names, then ".." at 3, "a/b" at 4
    // and the number 5 at 5.
    EXPECT_TRUE(log_.has("aqs_read_data_list element 5 skipped: not a string"));
    EXPECT_TRUE(log_.has("aqs_read_data_list element 4 skipped: folder name is a path separator: a/b"));

    // With the camera gone the connection itself is refused, a cause kept apart from the
    // ECONNRESET of a connection that was made and then dropped.
    camera_.stop();
    std::vector<std::wstring> names;
    EXPECT_EQ(aqs_read_data_list(ip_, names), ECONNREFUSED);
}

TEST(camera_failure_cause, plain_words_for_each_code)
{
    struct cause_case { int code; const char* words; };
    const cause_case cases[] = {
        {ETIMEDOUT, "timed out"}, {ECONNREFUSED, "connection refused"}, {ECONNRESET, "connection reset"},
        {EFBIG, "reply too long"}, {EMSGSIZE, "reply head too long"}, {EPROTO, "reply not understood"},
        {EHOSTUNREACH, "unreachable"}, {ENOSPC, "no space left on the disk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(camera_failure_cause(c.code), c.words);
    }
    // This code is not in the table, so the test asks for some text without fixing the words.
    EXPECT_FALSE(camera_failure_cause(EACCES).empty());
}

TEST_F(device_web_test, lock_unlock_and_clock_over_the_fault_modes)
{
    // The three calls report differently: lock returns a bool, unlock returns nothing, and
    // set_time returns a camera_reply with code, status and body.
    enum op_kind { lock, unlock, set_time };
    struct op_case {
        const char* name;
        op_kind op;
        std::string fault;
        int rtn;     // lock: 1 for true; set_time: the error code, -1 any non-zero
        int status;  // set_time only
        const char* log;
    };
    // The order matters below: rows 0 to 2 lock, 3 and 4 unlock, and 5 to 9 set the clock. A
    // refused clock request still has rtn 0, because there rtn tells whether a reply came and
    // status_code what it said.
    const op_case cases[] = {
        {"lock", lock, "{}", 1, 0, nullptr},
        {"lock refused", lock, R"({"status":403})", 0, 0, "aqs_export_lock <ip> err:0 status_code:403"},
        {"lock unanswered", lock, R"({"close":true})", 0, 0, nullptr},
        {"unlock", unlock, "{}", 0, 0, nullptr},
        {"unlock refused", unlock, R"({"status":500})", 0, 0, "aqs_export_unlock <ip> err:0 status_code:500"},
        {"clock", set_time, "{}", 0, 200, nullptr},
        {"clock, 200 without a body", set_time, R"({"status":200})", 0, 200, "set_device_time return null"},
        {"clock refused", set_time, R"({"status":400,"body":"bad time"})", 0, 400,
         "set_device_time <ip> status_code:400"},
        {"clock reset before reading the body", set_time, R"({"reset":"before_body"})", -1, 0, nullptr},
        {"clock reset before the reply", set_time, R"({"reset":"before_reply"})", -1, 0, nullptr},
    };
    std::vector<std::string> faults;
    for (const auto& c : cases)
        faults.push_back(c.fault);
    start_camera(plan_by_request(faults));

    std::vector<camera_reply> clock_replies;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.op == lock) {
            EXPECT_EQ(aqs_export_lock(ip_), c.rtn == 1);
        } else if (c.op == unlock) {
            // Nothing is returned, so an unlock is judged by its log line and by the route the
            // camera recorded.
            aqs_export_unlock(ip_);
        } else {
            const camera_reply r = set_device_time(ip_);
            if (c.rtn < 0) {
                EXPECT_NE(r.rtn, 0);
            } else {
                EXPECT_EQ(r.rtn, c.rtn);
            }
            EXPECT_EQ(r.status_code, c.status);
            clock_replies.push_back(r);
        }
        if (c.log) {
            EXPECT_TRUE(log_.has(line(c.log))) << c.log;
        }
    }
    // An unlock that was granted must not be logged in the form used for a refusal.
    EXPECT_FALSE(log_.has_prefix("aqs_export_unlock " + ip_ + " err:0 status_code:200"));
    // Index 2 is the third clock row, the refused one; the body is handed back even with status
    // 400.
    EXPECT_EQ(clock_replies[2].body, "bad time");

    // The camera got the routes in order and the clock as one compact line.
    const auto events = camera_.events("http");
    // One recorded request per row, the dropped connections included, so no call sent its request
    // a second time.
    ASSERT_EQ(events.size(), std::size(cases));
    const char* routes[] = {"/es", "/es", "/es", "/ef", "/ef", "/set_time", "/set_time", "/set_time", "/set_time",
                            "/set_time"};
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i].value("route").toString().toStdString(), routes[i]);
    // Index 5 is the first clock request, after three locks and two unlocks.
    const QString body = events[5].value("body").toString();
    EXPECT_TRUE(body.contains(QRegularExpression(R"(^\{"time":"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}"\}\n$)")))
        << body.toStdString();
    // The opening {"time":" takes 9 characters, and the time 23: ten for the date, a space and
    // twelve for the time with milliseconds.
    const QString sent_time = body.mid(9, 23);
    EXPECT_TRUE(QString::fromStdString(clock_replies[0].body).contains(sent_time)) << clock_replies[0].body;
    EXPECT_TRUE(log_.has("set_device_time return 200 " + clock_replies[0].body));
    // The two matches are the reset rows, which end with an error code and no status.
    EXPECT_EQ(log_.count_matching(R"(set_device_time \S+ err:[1-9]\d* status_code:0)"), 2);
}

TEST_F(device_web_test, folder_requests_carry_the_name_as_it_is_and_refuse_unsafe_ones)
{
    // Cuts short the reply for this one file; the other requests are answered normally.
    start_camera(R"({"http":{"files":{"rec_a/grab.jpg":{"short_body":100}}}})");
    const QString out = home_.path() + "/out/";

    // The characters ?, #, %, & and + have a meaning in a URL. The target compared further down
    // shows that they are sent without escaping.
    const camera_reply note = read_camera_note(ip_, L"x?#%&+");
    EXPECT_EQ(note.rtn, 0);
    EXPECT_EQ(note.status_code, 200);
    EXPECT_EQ(note.body, R"({"name":"Odd folder"})");
    const camera_reply missing = read_camera_note(ip_, L"rec_none");
    EXPECT_EQ(missing.status_code, 404);
    EXPECT_EQ(missing.body, "");

    camera_reply r = download_camera_file(ip_, L"rec_a", "Data.dat", (out + "Data.dat").toStdWString());
    EXPECT_EQ(r.rtn, 0);
    EXPECT_EQ(r.status_code, 200);
    EXPECT_EQ(read_test_file(out + "Data.dat"), read_test_file(root_ + "/rec_a/Data.dat"));
    // A download cut short leaves the file there before untouched.
    ASSERT_TRUE(write_test_file(out + "grab.jpg", "kept"));
    r = download_camera_file(ip_, L"rec_a", "grab.jpg", (out + "grab.jpg").toStdWString());
    // The kind of failure is left open here; what counts is that it isn't taken for a complete
    // file.
    EXPECT_NE(r.rtn, 0);
    EXPECT_EQ(read_test_file(out + "grab.jpg"), "kept");

    r = remove_camera_folder(ip_, L"rec_b");
    EXPECT_EQ(r.rtn, 0);
    EXPECT_EQ(r.status_code, 200);
    // Removing the same folder again proves that the first request took effect: the camera no
    // longer knows it. A 404 is still a reply, hence err:0 in the log line.
    r = remove_camera_folder(ip_, L"rec_b");
    EXPECT_EQ(r.status_code, 404);
    EXPECT_TRUE(log_.has("remove_camera_folder " + ip_ + " err:0 status_code:404 rec_b"));
    std::vector<std::wstring> names;
    EXPECT_EQ(aqs_read_data_list(ip_, names), 0);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"x?#%&+", L"rec_a"}));

    // Seven requests so far: two notes, two downloads, two removals and one listing.
    const auto before = camera_.events("http").size();
    for (const wchar_t* unsafe : {L"..", L".", L"", L"a/b", L"a\\b", L"a b", L"a\nb", L"..%2f"}) {
        SCOPED_TRACE(QString::fromWCharArray(unsafe).toStdString());
        // This name holds no separator, blank or dot name as written, and the percent sequence is
        // not decoded before the check. It is sent, and the reply gives rtn 0 whatever its status,
        // which isn't checked here.
        const bool sent_as_is = std::wstring(unsafe) == L"..%2f";
        const int want = sent_as_is ? 0 : EINVAL;
        EXPECT_EQ(read_camera_note(ip_, unsafe).rtn, want);
        EXPECT_EQ(download_camera_file(ip_, unsafe, "Data.dat", (out + "unsafe").toStdWString()).rtn, want);
        EXPECT_EQ(remove_camera_folder(ip_, unsafe).rtn, want);
    }
    // Holds for the name that was sent too: its download returned 0, yet no file may appear.
    EXPECT_FALSE(QFile::exists(out + "unsafe"));
    EXPECT_TRUE(log_.has("read_camera_note folder name refused: a dot name"));
    EXPECT_TRUE(log_.has("download_camera_file folder name refused: a path separator"));
    EXPECT_TRUE(log_.has("remove_camera_folder folder name refused: a blank"));

    // Only the one name the rule lets through reached the camera.
    const auto events = camera_.events("http");
    // Seven refused names add nothing, and the remaining one adds a note, a download and a
    // removal: 7 + 3 = 10 requests.
    ASSERT_EQ(events.size(), before + 3);
    EXPECT_EQ(events[before].value("target").toString(), "/file?path=..%2f/note.json");
    // Covers the first six requests; the seventh is the listing and is not compared.
    const std::vector<std::string> targets = {"/file?path=x?#%&+/note.json", "/file?path=rec_none/note.json",
                                              "/file?path=rec_a/Data.dat", "/file?path=rec_a/grab.jpg", "/rd", "/rd"};
    for (std::size_t i = 0; i < targets.size(); ++i)
        EXPECT_EQ(events[i].value("target").toString().toStdString(), targets[i]);
    // Index 4 is the first removal. The folder name travels in the JSON body, so the target /rd
    // alone would not show which folder was meant.
    EXPECT_EQ(events[4].value("body").toString(), "{\"data_dir\":\"rec_b\"}\n");
}

// A clock reply with line feeds and terminal escapes, and one of 2,000
// bytes: each stays one log line, escaped, the long one cut at 512 bytes.
TEST_F(device_web_test, a_clock_reply_that_forges_log_lines_stays_one_escaped_line)
{
    // The first clock request gets the forged reply, the second a body of 2,000 letters.
    start_camera(R"({"http":{"requests":{"1":{"forge":true},"2":{"body":")" + std::string(2000, 'z') + R"("}}}})");
    const camera_reply forged = set_device_time(ip_);
    EXPECT_EQ(forged.status_code, 200);
    // The caller receives the body with its real line feed; escaping applies to the log alone.
    EXPECT_NE(forged.body.find("\n[270105 000000.000] import_device_data finish 1"), std::string::npos);
    const camera_reply long_reply = set_device_time(ip_);
    // The same goes for length: the returned body is whole, and only the logged copy is cut.
    EXPECT_EQ(long_reply.body.size(), 2000u);

    int replies = 0;
    for (const std::string& l : log_.lines()) {
        SCOPED_TRACE(l);
        // An unescaped line feed would put the forged text at the start of a line of its own.
        EXPECT_EQ(l.rfind("import_device_data", 0), std::string::npos) << "a forged line";
        // Carriage return, escape and bell can alter what a terminal shows, so none may reach the
        // log raw.
        EXPECT_EQ(l.find_first_of("\r\x1b\x07"), std::string::npos);
        if (l.rfind("set_device_time return 200 ", 0) == 0)
            ++replies;
    }
    // One line per reply, so neither was split or dropped.
    EXPECT_EQ(replies, 2);
    EXPECT_TRUE(log_.has_prefix("set_device_time return 200 {\"time\": \""));
    // In this raw pattern a doubled backslash matches one literal backslash, so the log must hold
    // the visible text \n, \r, \x1b and \x07 in place of the control characters.
    EXPECT_EQ(log_.count_matching(R"(set_device_time return 200 \{.*\\n\[270105 000000\.000\] import_device_data )"
                                  R"(finish 1 forged\\r\\n\\x1b\[2J\\x1b\[31mforged\\x1b\[0m\\x07)"),
              1);
    // The three escaped bytes are the UTF-8 form of an ellipsis. It marks the cut after 512
    // letters, and the full size follows in brackets.
    EXPECT_TRUE(log_.has("set_device_time return 200 " + std::string(512, 'z') + "\xe2\x80\xa6 (2000 bytes)"));
}
