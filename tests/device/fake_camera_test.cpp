// The fake camera itself: it stays on loopback, serves nothing outside its
// tree and shapes its replies as the plan says.
#include "device/http_client.h"

#include "tests/support/fake_camera.h"
#include "tests/support/test_home.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <chrono>
#include <string>
#include <unistd.h>

namespace {

// The default rc of -1 matches no expected result, so a reply that was never filled in cannot pass
// for a served one.
struct reply {
    int rc = -1;
    int status = 0;
    std::string body;
};

// Sends a GET into memory with a 2000 ms time-out and copies the outcome out of http_result, so
// callers hold nothing that needs releasing.
reply get(const fake_camera& camera, const std::string& path)
{
    http_result r;
    reply out;
    out.rc = http_client_request(camera.url(path).c_str(), 0, nullptr, 0, nullptr, r, 2000);
    out.status = r.status_code;
    // The body may be null, which std::string cannot take; out.body then stays empty, so callers
    // cannot tell a missing body from an empty one. The copy must come before the release.
    if (r.body)
        out.body = r.body;
    http_result_release(r);
    return out;
}

}  // namespace

TEST(fake_camera, refuses_every_address_outside_loopback)
{
    test_home home;
    // The last two are refused for their form: 300 does not fit an octet, and a host name is not
    // taken even where it resolves to loopback.
    for (const char* address : {"0.0.0.0", "10.0.0.12", "192.168.1.12", "255.255.255.255", "::1", "127.0.0.300",
                                "localhost"}) {
        SCOPED_TRACE(address);
        QProcess p;
        p.start("/usr/bin/python3", {fake_camera_script(), "--address", address, "--root", home.path()});
        // A script that accepted the address and went on serving would not exit, so it fails here
        // after 20 s instead of hanging the test.
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 2);
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    }
}

TEST(fake_camera, serves_files_of_its_folders_only)
{
    test_home home;
    // The root lies one level below the home folder, so "../secret.txt" names a file that exists.
    // Its 404 is therefore a refusal and not just a missing file.
    const QString root = home.path() + "/camera";
    ASSERT_TRUE(write_test_file(root + "/rec_a/note.json", "{}"));
    ASSERT_TRUE(write_test_file(home.path() + "/secret.txt", "secret"));
    // The link target resolves from rec_a: up to camera, up to the home folder, then secret.txt.
    // The link works on disk, so only the camera's own check can turn it into a 404.
    ASSERT_EQ(symlink("../../secret.txt", (root + "/rec_a/link.txt").toUtf8().constData()), 0);
    fake_camera camera;
    ASSERT_TRUE(camera.start({root.toStdString(), "", {}})) << camera.error();

    struct file_case { const char* path; int status; };
    // Paths are judged by their spelling too: "rec_a/./note.json" and "rec_a//note.json" would
    // reach the served file on disk, yet get 404.
    const file_case cases[] = {
        {"rec_a/note.json", 200},
        {"rec_a/../rec_a/note.json", 404},
        {"../secret.txt", 404},
        {"rec_a/../../secret.txt", 404},
        {"/etc/passwd", 404},
        {"rec_a/./note.json", 404},
        {"rec_a//note.json", 404},
        {"rec_a", 404},
        {"rec_a/", 404},
        {"rec_a/link.txt", 404},
        {"rec_b/note.json", 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const reply r = get(camera, std::string("/file?path=") + c.path);
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.status == 200 ? "{}" : "");
    }
}

TEST(fake_camera, replies_shaped_by_the_plan)
{
    test_home home;
    const QString root = home.path() + "/camera";
    ASSERT_TRUE(write_test_file(root + "/rec_b/note.json", "{}"));
    ASSERT_TRUE(write_test_file(root + "/rec_a/note.json", "{}"));
    fake_camera camera;
    const std::string plan = R"({"http":{"data_list_append":["..","rec_a",7],)"
                             R"("status_members":{"sn":"512","battery":null,"extra":[1]},)"
                             R"("routes":{"/es":{"body_json":{"locked":true}}}}})";
    // The command line says 77 and the plan's status_members says "512"; the plan wins below. A
    // null member is taken out of the status, and an unknown one is added.
    ASSERT_TRUE(camera.start({root.toStdString(), plan, {"--sn", "77"}})) << camera.error();

    const reply list = get(camera, "/data_list");
    // rec_b was written first, so the order shows sorting. The plan's entries follow unsorted and
    // unfiltered, with the duplicate and the number kept. The text is compared, so the blanks
    // after the commas count.
    EXPECT_EQ(list.body, R"(["rec_a", "rec_b", "..", "rec_a", 7])");
    const QJsonObject status = QJsonDocument::fromJson(QByteArray::fromStdString(get(camera, "/status").body)).object();
    EXPECT_EQ(status.value("sn").toString(), "512");
    EXPECT_FALSE(status.contains("battery"));
    EXPECT_TRUE(status.value("extra").isArray());
    EXPECT_EQ(status.value("version").toString(), "2.4.1");
    EXPECT_EQ(get(camera, "/es").body, R"({"locked": true})");
    EXPECT_EQ(get(camera, "/nothing").status, 404);
    EXPECT_EQ(get(camera, "/rd").status, 405);
    // Five requests went out: /data_list, /status, /es, /nothing and /rd. The ones answered 404
    // and 405 are recorded as well.
    EXPECT_EQ(camera.events("http").size(), 5u);
    EXPECT_EQ(camera.port("http"), 45600);
    EXPECT_EQ(camera.port("ssh"), -1);
}

// The hostile camera's options: folders listed under names no disk holds
// (a blank, 300 bytes), a list padded with numbers, a reply forging a log
// line, a body trickled after a head sent at once.
TEST(fake_camera, hostile_options_of_the_plan)
{
    test_home home;
    const QString root = home.path() + "/camera";
    ASSERT_TRUE(write_test_file(root + "/rec_a/note.json", "{}"));
    ASSERT_TRUE(write_test_file(root + "/rec_b/note.json", "{\"name\":\"b\"}"));
    const std::string long_name(300, 'x');
    fake_camera camera;
    const std::string plan = R"({"http":{"folder_aliases":{"20240303 with blank":"rec_a",")" + long_name
                             + R"(":"rec_b"},"data_list_numbers":3,)"
                               R"("routes":{"/set_time":{"forge":true}},)"
                               R"("files":{"rec_a/note.json":{"trickle":0.3,"trickle_from":"body"}}}})";
    ASSERT_TRUE(camera.start({root.toStdString(), plan, {}})) << camera.error();

    const QJsonArray list = QJsonDocument::fromJson(QByteArray::fromStdString(get(camera, "/data_list").body)).array();
    // Aliases are sorted in among the real names and do not replace them: four names, then three
    // zeros from data_list_numbers, seven entries in total.
    EXPECT_EQ(list, (QJsonArray{"20240303 with blank", "rec_a", "rec_b", QString::fromStdString(long_name), 0, 0, 0}));
    // rec_a's note is "{}", so this body shows that the long alias leads to rec_b.
    EXPECT_EQ(get(camera, "/file?path=" + long_name + "/note.json").body, "{\"name\":\"b\"}");

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(get(camera, "/file?path=rec_a/note.json").body, "{}");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));  // one pause between the two bytes

    http_result r;
    const std::string body = "{\"time\":\"2026-01-05 10:00:00.000\"}\n";
    ASSERT_EQ(http_client_request(camera.url("/set_time").c_str(), 1, body.data(), static_cast<int>(body.size()),
                                  nullptr, r, 2000),
              0);
    const std::string reply_text(r.body ? r.body : "");
    http_result_release(r);
    // The forged line follows the echoed time directly after a newline, so in a log it would look
    // like an entry of its own. rfind with position 0 tests for a prefix.
    EXPECT_EQ(reply_text.rfind("{\"time\": \"2026-01-05 10:00:00.000\"}\n[270105 000000.000] ", 0), 0u) << reply_text;
    EXPECT_NE(reply_text.find("\x1b[2J"), std::string::npos);

    // A removed alias leaves the list.
    const std::string remove = "{\"data_dir\":\"" + long_name + "\"}\n";
    ASSERT_EQ(http_client_request(camera.url("/rd").c_str(), 1, remove.data(), static_cast<int>(remove.size()),
                                  nullptr, r, 2000),
              0);
    EXPECT_EQ(r.status_code, 200);
    http_result_release(r);
    // Seven entries less the alias leaves six, so removing an alias does not take the real rec_b
    // off the list too.
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(get(camera, "/data_list").body)).array().size(), 6);
}
