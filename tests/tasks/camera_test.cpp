// The task worker's clock synchronisation and `taqs camera status / list /
// set-time`, against fake cameras, dead ones (the same cause from each
// command) and a forging one, and against an address where nothing listens.
#include "core/worker_thread.h"
#include "tasks/aqs_func_obj.h"
#include "tasks/meta_types.h"
#include "tests/support/cli_process.h"
#include "tests/support/fake_camera.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_home.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QRegularExpression>

#include <cerrno>
#include <memory>

namespace {

// Two recording folders on the camera, each with a note.
class camera_test : public ::testing::Test {
protected:
    // Writes three folders whose notes differ: rec_a has a name, rec_b an empty one, and rec_c a
    // name that the list test keeps out of reach with a 404. The order of the lists and the names
    // expected below rest on these three.
    void SetUp() override
    {
        root_ = home_.path() + "/camera";
        ASSERT_TRUE(write_test_file(root_ + "/rec_a/note.json", R"({"name":"Valve 3"})"));
        ASSERT_TRUE(write_test_file(root_ + "/rec_b/note.json", R"({"name":""})"));
        ASSERT_TRUE(write_test_file(root_ + "/rec_c/note.json", R"({"name":"never read"})"));
    }
    // `plan` is the JSON that sets the camera's faults; an empty text asks for none. A failed
    // ASSERT ends this helper and marks the test as failed, but the calling test runs on.
    void start(fake_camera& camera, const std::string& plan, std::vector<std::string> extra = {})
    {
        fake_camera_options options;
        options.root = root_.toStdString();
        options.plan_json = plan;
        options.extra_args = std::move(extra);
        ASSERT_TRUE(camera.start(options)) << camera.error();
    }
    static cli_run taqs(const QStringList& args) { return run_cli(TAQS_CLI, args); }

    test_home home_;
    QString root_;
};

// The whole body of a clock request, anchored at both ends: one key, a time with milliseconds and
// a closing line feed, such as {"time":"2024-03-05 10:20:30.123"}. An extra key or a missing line
// feed fails.
const QRegularExpression k_time_body(R"(^\{"time":"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}"\}\n$)");

} // namespace

TEST_F(camera_test, sync_time_sets_each_camera_clock_in_order)
{
    // Made before the worker runs, so that it catches the lines checked at the end.
    log_capture log;
    fake_camera first, refusing;
    start(first, "");
    start(refusing, R"({"http":{"routes":{"/set_time":{"status":400}}}})");
    register_task_meta_types();
    // The refusing camera stands first, so the test also shows that its 400 does not keep the next
    // one from being set.
    const std::vector<search_device_info> devices = {{refusing.address(), "127.0.0.1", 0},
                                                     {first.address(), "127.0.0.1", 0}};
    {
        const worker_thread<aqs_func_obj> thread(new aqs_func_obj(100, nullptr));
        // Blocks until the slot has returned in the worker's thread, so the requests and log lines
        // are complete when the checks start. The object must live in another thread: a blocking
        // call into one's own thread would deadlock.
        QMetaObject::invokeMethod(thread.get(), "sync_time", Qt::BlockingQueuedConnection,
                                  Q_ARG(std::vector<search_device_info>, devices));
    }

    for (fake_camera* camera : {&refusing, &first}) {
        const auto events = camera->events("http");
        // Exactly one request each: the refused camera is not asked again.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].value("route").toString(), "/set_time");
        const QString body = events[0].value("body").toString();
        EXPECT_TRUE(body.contains(k_time_body)) << body.toStdString();
    }
    std::vector<std::string> lines;
    // rfind(text, 0) == 0 tests whether a line starts with the text. The line for a 200 goes on
    // with words that change from run to run, so it is cut to its fixed start before the
    // comparison.
    for (const std::string& l : log.lines())
        if (l.rfind("aqs_func_obj::sync_time", 0) == 0 || l.rfind("set_device_time", 0) == 0)
            lines.push_back(l.rfind("set_device_time return 200 ", 0) == 0 ? "set_device_time return 200" : l);
    // Also fixes the order: the first camera's outcome is logged before the second one is begun.
    EXPECT_EQ(lines, (std::vector<std::string>{"aqs_func_obj::sync_time " + refusing.address(),
                                               "set_device_time " + refusing.address() + " status_code:400",
                                               "aqs_func_obj::sync_time " + first.address(),
                                               "set_device_time return 200"}));
}

TEST_F(camera_test, cli_status_list_and_set_time)
{
    fake_camera camera;
    // The camera counts its requests from 1, so the fault at "2" meets the second status command.
    // A request added before that command would take the fault in its place.
    start(camera, R"({"http":{"files":{"rec_c/note.json":{"status":404}},"requests":{"2":{"status":404}}}})");
    const QString ip = QString::fromStdString(camera.address());

    cli_run r = taqs({"camera", "status", ip});
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    // The default of -1 makes a missing key fail; a plain toInt() would read it as 0, which here
    // means success.
    EXPECT_EQ(r.json.value("rtn").toInt(-1), 0);
    const QJsonObject status = r.json.value("status").toObject();
    // keys() returns the names in sorted order, so a new field has to be added here at its
    // alphabetical place.
    EXPECT_EQ(status.keys(), (QStringList{"battery", "disk_available", "disk_total", "extra_text", "host_addr_mac",
                                          "ip", "poll_time", "reply_status", "sn", "time", "version"}));
    EXPECT_EQ(status.value("ip").toString(), ip);
    EXPECT_EQ(status.value("sn").toInt(), 512);
    EXPECT_EQ(status.value("version").toString(), "2.4.1");
    EXPECT_GT(status.value("disk_total").toDouble(), 0);

    r = taqs({"camera", "status", ip});  // request 2: refused
    EXPECT_EQ(r.exit_code, 1);
    // The camera did answer, so rtn is a plain 1 and the HTTP status is found in reply_status.
    // Without a connection rtn holds the system's error number instead, as the test of the silent
    // address shows.
    EXPECT_EQ(r.json.value("rtn").toInt(), 1);
    EXPECT_EQ(r.json.value("status").toObject().value("reply_status").toInt(), 404);

    r = taqs({"camera", "list", ip});
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_EQ(r.document.array(), (QJsonArray{QJsonObject{{"dir", "rec_c"}}, QJsonObject{{"dir", "rec_b"}},
                                              QJsonObject{{"dir", "rec_a"}}}));
    r = taqs({"camera", "list", ip, "--names"});
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    // The three outcomes for a note: one that cannot be read gives null, an empty name falls back
    // to the folder's own, and a given name is used as it is.
    EXPECT_EQ(r.document.array(),
              (QJsonArray{QJsonObject{{"dir", "rec_c"}, {"name", QJsonValue::Null}},
                          QJsonObject{{"dir", "rec_b"}, {"name", "rec_b"}},
                          QJsonObject{{"dir", "rec_a"}, {"name", "Valve 3"}}}));

    r = taqs({"camera", "set-time", ip});
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_EQ(r.json.value("rtn").toInt(-1), 0);
    EXPECT_EQ(r.json.value("status_code").toInt(), 200);
    // back() is the clock request only because set-time was the last command to reach the camera.
    const QString sent = camera.events("http").back().value("body").toString();
    EXPECT_TRUE(sent.contains(k_time_body)) << sent.toStdString();
    // Cuts the bare time out of the body: {"time":" is 9 characters long, and a time such as
    // 2024-03-05 10:20:30.123 has 23. The printed reply must contain the very time that was sent.
    EXPECT_TRUE(r.json.value("reply").toString().contains(sent.mid(9, 23)));
}

TEST_F(camera_test, cli_where_nothing_listens_and_bad_arguments)
{
    // The address is held, but nothing listens on the web port.
    fake_camera quiet;
    start(quiet, "", {"--no-http"});
    const QString ip = QString::fromStdString(quiet.address());

    cli_run r = taqs({"camera", "status", ip});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.json.value("rtn").toInt(), ECONNREFUSED);
    // The address is filled in even though no reply came, so the record still tells which camera
    // it is about.
    EXPECT_EQ(r.json.value("status").toObject().value("ip").toString(), ip);
    EXPECT_FALSE(r.error.isEmpty());
    r = taqs({"camera", "list", ip, "--names"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_FALSE(r.error.isEmpty());
    r = taqs({"camera", "set-time", ip});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.json.value("rtn").toInt(), ECONNREFUSED);
    // No HTTP reply gives 0; the default of -1 tells that apart from a missing key.
    EXPECT_EQ(r.json.value("status_code").toInt(-1), 0);

    // Covers missing and surplus arguments, a host name and a five-part number in place of an
    // address, and an option given to the wrong command: --names belongs to list, not to set-time.
    for (const QStringList& bad : {QStringList{"camera"}, QStringList{"camera", "status"},
                                   QStringList{"camera", "status", "camera.local"},
                                   QStringList{"camera", "status", "127.0.0.1.5"},
                                   QStringList{"camera", "status", ip, "extra"},
                                   QStringList{"camera", "list", ip, "--bogus"},
                                   QStringList{"camera", "set-time", ip, "--names"},
                                   QStringList{"camera", "frob", ip}}) {
        SCOPED_TRACE(bad.join(' ').toStdString());
        r = taqs(bad);
        EXPECT_EQ(r.exit_code, 2);
        // Bad usage prints no JSON at all, unlike a failed command, which still prints its record.
        EXPECT_TRUE(r.document.isNull());
    }
    EXPECT_TRUE(quiet.events("http").empty());
}

// One dead camera, one cause: `camera status` and `camera list` word the
// failure the same way, in plain words instead of an error number. The
// silent camera's deadline is shortened through the command line's hook.
TEST_F(camera_test, cli_status_and_list_give_the_same_cause_for_the_same_dead_camera)
{
    struct dead_case {
        const char* name;
        std::string plan;
        std::vector<std::string> extra;
        const char* cause;
    };
    // Puts one fault on both routes, because status asks /status and list asks /data_list. For
    // {"close":true} the plan becomes
    // {"http":{"routes":{"/status":{"close":true},"/data_list":{"close":true}}}}.
    const auto both = [](const char* fault) {
        return std::string(R"({"http":{"routes":{"/status":)") + fault + R"(,"/data_list":)" + fault + "}}}";
    };
    // A reset and a plain close before any reply share one cause. The length 16777217 is 16 × 1024
    // × 1024 + 1.
    const dead_case cases[] = {
        {"nothing listens", "", {"--no-http"}, "connection refused"},
        {"reset before the reply", both(R"({"reset":"before_reply"})"), {}, "connection reset"},
        {"closed without a reply", both(R"({"close":true})"), {}, "connection reset"},
        {"silent", both(R"({"silent":true})"), {}, "timed out"},
        {"a reply too long", both(R"({"content_length":16777217})"), {}, "reply too long"},
    };
    // Set in the test's own environment, which the commands started below inherit; it has to come
    // before the loop.
    qputenv("TAQS_TEST_DEVICE_TIMING", "memory_reply_ms=1000");
    for (const dead_case& c : cases) {
        SCOPED_TRACE(c.name);
        fake_camera camera;
        start(camera, c.plan, c.extra);
        const QString ip = QString::fromStdString(camera.address());
        const cli_run status = taqs({"camera", "status", ip});
        EXPECT_EQ(status.exit_code, 1);
        // Compared as a whole, so an added error number would fail. The two commands differ in
        // what they missed and must agree on the words after the last colon.
        EXPECT_EQ(status.error, QString("taqs: no status from the camera at %1: %2").arg(ip, c.cause));
        const cli_run list = taqs({"camera", "list", ip});
        EXPECT_EQ(list.exit_code, 1);
        EXPECT_EQ(list.error, QString("taqs: no data list from the camera at %1: %2").arg(ip, c.cause));
    }
    // Later tests in this process would otherwise run with the short deadline. A failed start
    // inside the loop does not skip this, since its ASSERT leaves just the helper.
    qunsetenv("TAQS_TEST_DEVICE_TIMING");
}

// A clock reply with line feeds and terminal escapes reaches the log as
// one escaped line; the reply itself is printed as it came, in JSON.
TEST_F(camera_test, cli_set_time_against_a_forging_camera_keeps_the_log_whole)
{
    fake_camera camera;
    start(camera, R"({"http":{"routes":{"/set_time":{"forge":true}}}})");
    const cli_run r = taqs({"camera", "set-time", QString::fromStdString(camera.address())});
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    // The value is checked after JSON parsing, so "\n" here is a real line feed: the reply was
    // kept unchanged.
    EXPECT_TRUE(r.json.value("reply").toString().contains("\n[270105 000000.000] import_device_data finish 1"));
    const QString log = QString::fromUtf8(read_test_file(home_.data_path() + "/log/TAqsViewer.txt"));
    // The doubled backslashes stand for visible characters: the log must hold a backslash and an n
    // where the reply had a line feed.
    EXPECT_TRUE(log.contains("\\n[270105 000000.000] import_device_data finish 1 forged\\r\\n\\x1b[2J"))
        << log.toStdString();
    for (const QString& line : log.split('\n', Qt::SkipEmptyParts)) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_TRUE(QRegularExpression(R"(^\[\d{6} \d{6}\.\d{3}\] )").match(line).hasMatch());
        // The forged text carries a well-formed time stamp, so the pattern above would accept it
        // as a line; only this check tells it apart.
        EXPECT_FALSE(line.startsWith("[270105 000000.000]")) << "a forged line";
        // 0x1b is the escape character, which a terminal showing the log would act on.
        EXPECT_FALSE(line.contains(QChar(0x1b)));
    }
}

// A camera listing a million numbers beside its folders: the list is read,
// and the log holds a few lines about it, not a million.
TEST_F(camera_test, cli_list_of_a_flooding_camera_writes_a_small_log)
{
    fake_camera camera;
    start(camera, R"({"http":{"data_list_numbers":1000000}})");
    const cli_run r = taqs({"camera", "list", QString::fromStdString(camera.address())});
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    // The numbers are passed over, and the three real folders are still found among them.
    EXPECT_EQ(r.document.array().size(), 3);
    const QByteArray log = read_test_file(home_.data_path() + "/log/TAqsViewer.txt");
    // A million lines could not fit in these 16384 bytes even at one byte each.
    EXPECT_LT(log.size(), 16 * 1024);
    // 1000000 - 999984 = 16: that many skipped elements are logged one by one, and the rest are
    // summed up in this single line.
    EXPECT_TRUE(log.contains("aqs_read_data_list element skipped: not a string: 999984 more lines like these not logged"));
}
