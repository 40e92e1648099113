// The task worker's clock synchronisation and `taqs camera status / list /
// set-time`, against fake cameras and against an address where nothing
// listens.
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
#include <tuple>

namespace {

// Two recording folders on the camera, each with a note.
class camera_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = home_.path() + "/camera";
        ASSERT_TRUE(write_test_file(root_ + "/rec_a/note.json", R"({"name":"Valve 3"})"));
        ASSERT_TRUE(write_test_file(root_ + "/rec_b/note.json", R"({"name":""})"));
        ASSERT_TRUE(write_test_file(root_ + "/rec_c/note.json", R"({"name":"never read"})"));
    }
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

const QRegularExpression k_time_body(R"(^\{"time":"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}"\}\n$)");

} // namespace

TEST_F(camera_test, sync_time_sets_each_camera_clock_in_order)
{
    log_capture log;
    fake_camera first, refusing;
    start(first, "");
    start(refusing, R"({"http":{"routes":{"/set_time":{"status":400}}}})");
    register_task_meta_types();
    const std::vector<search_device_info> devices = {{refusing.address(), "127.0.0.1", 0},
                                                     {first.address(), "127.0.0.1", 0}};
    std::vector<std::tuple<std::string, bool, std::string, int, int>> finishes;
    {
        const worker_thread<aqs_func_obj> thread(new aqs_func_obj(100, nullptr));
        QObject::connect(thread.get(), &aqs_func_obj::sync_time_finish, thread.get(),
                         [&finishes](std::string ip, bool ok, std::string time, int rtn, int status) {
                             finishes.emplace_back(ip, ok, time, rtn, status);
                         }, Qt::DirectConnection);
        QMetaObject::invokeMethod(thread.get(), "sync_time", Qt::BlockingQueuedConnection,
                                  Q_ARG(std::vector<search_device_info>, devices));
    }
    // Each camera says how it went, with the time it was sent.
    ASSERT_EQ(finishes.size(), 2u);
    EXPECT_EQ(std::get<0>(finishes[0]), refusing.address());
    EXPECT_FALSE(std::get<1>(finishes[0]));
    EXPECT_EQ(std::get<4>(finishes[0]), 400);
    EXPECT_EQ(std::get<0>(finishes[1]), first.address());
    EXPECT_TRUE(std::get<1>(finishes[1]));
    EXPECT_EQ(std::get<2>(finishes[1]).size(), std::string("2024-01-02 03:04:05.678").size());

    for (fake_camera* camera : {&refusing, &first}) {
        const auto events = camera->events("http");
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].value("route").toString(), "/set_time");
        const QString body = events[0].value("body").toString();
        EXPECT_TRUE(body.contains(k_time_body)) << body.toStdString();
    }
    std::vector<std::string> lines;
    for (const std::string& l : log.lines())
        if (l.rfind("aqs_func_obj::sync_time", 0) == 0 || l.rfind("set_device_time", 0) == 0)
            lines.push_back(l.rfind("set_device_time return 200 ", 0) == 0 ? "set_device_time return 200" : l);
    EXPECT_EQ(lines, (std::vector<std::string>{"aqs_func_obj::sync_time " + refusing.address(),
                                               "set_device_time " + refusing.address() + " status_code:400",
                                               "aqs_func_obj::sync_time " + first.address(),
                                               "set_device_time return 200"}));
}

TEST_F(camera_test, cli_status_list_and_set_time)
{
    fake_camera camera;
    start(camera, R"({"http":{"files":{"rec_c/note.json":{"status":404}},"requests":{"2":{"status":404}}}})");
    const QString ip = QString::fromStdString(camera.address());

    cli_run r = taqs({"camera", "status", ip});
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_EQ(r.json.value("rtn").toInt(-1), 0);
    const QJsonObject status = r.json.value("status").toObject();
    EXPECT_EQ(status.keys(), (QStringList{"battery", "disk_available", "disk_total", "extra_text", "host_addr_mac",
                                          "ip", "poll_time", "reply_status", "sn", "time", "version"}));
    EXPECT_EQ(status.value("ip").toString(), ip);
    EXPECT_EQ(status.value("sn").toInt(), 512);
    EXPECT_EQ(status.value("version").toString(), "2.4.1");
    EXPECT_GT(status.value("disk_total").toDouble(), 0);

    r = taqs({"camera", "status", ip});  // request 2: refused
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.json.value("rtn").toInt(), 1);
    EXPECT_EQ(r.json.value("status").toObject().value("reply_status").toInt(), 404);

    r = taqs({"camera", "list", ip});
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_EQ(r.document.array(), (QJsonArray{QJsonObject{{"dir", "rec_c"}}, QJsonObject{{"dir", "rec_b"}},
                                              QJsonObject{{"dir", "rec_a"}}}));
    r = taqs({"camera", "list", ip, "--names"});
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_EQ(r.document.array(),
              (QJsonArray{QJsonObject{{"dir", "rec_c"}, {"name", QJsonValue::Null}},
                          QJsonObject{{"dir", "rec_b"}, {"name", "rec_b"}},
                          QJsonObject{{"dir", "rec_a"}, {"name", "Valve 3"}}}));

    r = taqs({"camera", "set-time", ip});
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_EQ(r.json.value("rtn").toInt(-1), 0);
    EXPECT_EQ(r.json.value("status_code").toInt(), 200);
    const QString sent = camera.events("http").back().value("body").toString();
    EXPECT_TRUE(sent.contains(k_time_body)) << sent.toStdString();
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
    EXPECT_EQ(r.json.value("status").toObject().value("ip").toString(), ip);
    EXPECT_FALSE(r.error.isEmpty());
    r = taqs({"camera", "list", ip, "--names"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_FALSE(r.error.isEmpty());
    r = taqs({"camera", "set-time", ip});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.json.value("rtn").toInt(), ECONNREFUSED);
    EXPECT_EQ(r.json.value("status_code").toInt(-1), 0);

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
        EXPECT_TRUE(r.document.isNull());
    }
    EXPECT_TRUE(quiet.events("http").empty());
}
