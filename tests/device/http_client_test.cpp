/*
 * Sends requests through http_client_request to a fake camera on loopback and checks the return
 * code, the http_result record, the lines added to the log and the files left on disk. The fixture
 * prepares a sample recording, an output folder and an open log, but each test starts the camera
 * itself with the faults it wants. Case tables become plans that match faults to requests by their
 * number, so requests must go out in table order, one for each case. Without a target path a reply
 * lands in memory; with one, it must replace the target whole or leave it alone.
 */
#include "device/http_client.h"

#include "core/log.h"

#include "tests/device/camera_fixture.h"
#include "tests/support/device_timing_scope.h"
#include "tests/support/fake_camera.h"
#include "tests/support/test_home.h"
#include "tools/sample_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

// Bytes of the blob a download fetches: more than two receive pieces, and
// no two pieces alike, so a lost or repeated piece shows.
QByteArray blob_bytes(int size)
{
    QByteArray bytes(size, '\0');
    // 131 * i alone repeats every 256 bytes, and 1024000 is a multiple of 256, so pieces of that
    // size would be identical. The second term shifts them: byte 0 is 0, byte 1024000 is 1. The
    // product stays inside int for sizes up to about 16 million.
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 1024000) & 0xff);
    return bytes;
}

// Must stay above the 1500000 used below for the short body and for the file size limit, or those
// cases would no longer stop part way.
constexpr int k_blob_size = 2500000;

// A plan giving request i + 1 the fault of case i.
template <typename Case, std::size_t N>
std::string plan_of(const Case (&cases)[N])
{
    // A case without a fault still needs its "{}" entry: leaving it out would shift the faults of
    // the requests after it.
    std::vector<std::string> faults;
    for (const Case& c : cases)
        faults.push_back(c.fault);
    return plan_by_request(faults);
}

double seconds_since(clock_type::time_point start)
{
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// One camera serving one sample recording "rec_a" with an extra blob.bin,
// and a scratch folder for downloads.
class http_client_test : public ::testing::Test {
protected:
    // The camera is not started here because its plan differs from test to test. A fatal failure
    // in this function keeps the test body from running.
    void SetUp() override
    {
        root_ = home_.u8path() + "/camera";
        recording_plan plan;
        ASSERT_EQ(write_sample_recording(QString::fromStdString(root_ + "/rec_a").toStdWString(), plan), 0);
        ASSERT_TRUE(write_test_file(QString::fromStdString(root_ + "/rec_a/blob.bin"), blob_bytes(k_blob_size)));
        // The name is made of characters with a meaning in URLs, so a request that cut or altered
        // it would miss the file. Its 8 bytes of content are the Content-Length expected in the
        // memory cases.
        ASSERT_TRUE(write_test_file(QString::fromStdString(root_ + "/rec_a/x#?%&+.bin"), "odd name"));
        out_dir_ = home_.u8path() + "/out";
        QDir().mkpath(QString::fromStdString(out_dir_));
        log_path_ = home_.path() + "/TAqsViewer.txt";
        ASSERT_EQ(log_open(log_path_.toStdWString(), k_log_size_limit), 0);
    }

    void TearDown() override { log_close(); }

    // Reads the whole log again on each call. Tests note its size before a request and look only
    // at what lies beyond it afterwards.
    std::string log_text() const { return read_test_file(log_path_).toStdString(); }

    // Has to return void, since ASSERT_TRUE leaves the function it stands in with a plain return.
    void start_camera(const std::string& plan)
    {
        fake_camera_options options;
        options.root = root_;
        options.plan_json = plan;
        ASSERT_TRUE(camera_.start(options)) << camera_.error();
    }

    // The client takes wide paths and the Qt checks take QString, so out_file gives the same path
    // in the other form. The string is returned by value: a c_str() taken from the temporary lasts
    // only until the end of the call it is passed to.
    std::wstring out_path(const char* name) const
    {
        return QString::fromStdString(out_dir_ + "/" + name).toStdWString();
    }
    QString out_file(const char* name) const { return QString::fromStdString(out_dir_ + "/" + name); }

    // Declared first and so destroyed last: the camera, whose root lies inside this folder, goes
    // before it.
    test_home home_;
    std::string root_;
    std::string out_dir_;
    QString log_path_;
    fake_camera camera_;
};

// Recognised by its address and not by its text, so a case must name k_any itself.
const char* k_any = "(any)";

// One request into memory and what it must leave behind. A status of 0 is expected where no
// complete, readable head arrived; a fault found later, such as a chunked or oversized body, keeps
// the 200.
struct memory_case {
    const char* name;
    const char* path;
    const char* fault;  // the fault of this request, as JSON; "{}" for none
    int timeout_ms;
    int rc;
    int status;
    long long content_length;  // -1: not checked
    const char* body;          // nullptr: body must be null; k_any: not checked
    const char* log;           // the line logged; "" for none
};

}  // namespace

TEST_F(http_client_test, replies_into_memory_over_the_fault_modes)
{
    // Replies that do not depend on the time-out get a long one, so a slow
    // fake camera on a loaded machine cannot turn them into time-outs.
    constexpr int k_patient_ms = 8000;
    // A missing Content-Length counts as an empty body here and succeeds, while the same fault is
    // EPROTO for a download. A clean close before the promised end is reported like a reset, as
    // ECONNRESET (104). 18446744073709551616 is 2^64, one more than an unsigned 64-bit number
    // holds.
    const memory_case cases[] = {
        {"plain", "/file?path=rec_a/x#?%&+.bin", "{}", k_patient_ms, 0, 200, 8, "odd name", ""},
        {"lower-case header", "/file?path=rec_a/x#?%&+.bin", R"({"lower_case":true})", k_patient_ms, 0, 200, 8,
         "odd name", ""},
        {"no Content-Length", "/file?path=rec_a/x#?%&+.bin", R"({"no_content_length":true})", k_patient_ms, 0, 200, 0,
         nullptr, ""},
        {"status with a body", "/status", R"({"status":503,"body":"busy"})", k_patient_ms, 0, 503, 4, "busy", ""},
        {"status without a body", "/set_time", R"({"status":200})", k_patient_ms, 0, 200, 0, nullptr, ""},
        {"not found", "/file?path=rec_a/missing.bin", "{}", k_patient_ms, 0, 404, 0, nullptr, ""},
        {"chunked", "/status", R"({"chunked":true})", k_patient_ms, EPROTO, 200, -1, nullptr,
         "http_client_request chunked reply not supported"},
        {"head longer than the buffer", "/status", R"({"long_head":true})", k_patient_ms, EMSGSIZE, 0, 0, nullptr,
         "http_client_request head longer than 1023 bytes"},
        {"short body, clean close", "/status", R"({"short_body":5})", k_patient_ms, ECONNRESET, 200, -1, k_any,
         "httpRequestParserbody recv body errno:104"},
        {"reset in the body", "/status", R"({"reset":"mid_body"})", k_patient_ms, ECONNRESET, 200, -1, k_any,
         "httpRequestParserbody recv body errno:104"},
        {"reset before the reply", "/status", R"({"reset":"before_reply"})", k_patient_ms, ECONNRESET, 0, 0, nullptr,
         "recv head errno:104"},
        {"close without a reply", "/status", R"({"close":true})", k_patient_ms, ECONNRESET, 0, 0, nullptr,
         "recv head errno:104"},
        {"head cut short", "/status", R"({"cut_head":20})", k_patient_ms, ECONNRESET, 0, 0, nullptr, "recv head errno:104"},
        {"negative Content-Length", "/status", R"({"content_length":-5})", k_patient_ms, EPROTO, 0, 0, nullptr,
         "http_client_request unreadable head"},
        {"Content-Length not a number", "/status", R"({"content_length":"12ab"})", k_patient_ms, EPROTO, 0, 0, nullptr,
         "http_client_request unreadable head"},
        {"Content-Length past 64 bits", "/status", R"({"content_length":"18446744073709551616"})", k_patient_ms, EPROTO, 0, 0,
         nullptr, "http_client_request unreadable head"},
        // The memory cap: exactly 16 MiB is taken (and then cut short), one more byte is refused.
        {"claims 16 MiB", "/status", R"({"content_length":16777216})", k_patient_ms, ECONNRESET, 200, 16777216, k_any,
         "httpRequestParserbody recv body errno:104"},
        {"claims 16 MiB + 1", "/status", R"({"content_length":16777217})", k_patient_ms, EFBIG, 200, 16777217, nullptr,
         "http_client_request body of 16777217 bytes over the limit of 16777216"},
        {"claims a terabyte", "/status", R"({"content_length":1000000000000})", k_patient_ms, EFBIG, 200, -1, nullptr,
         "http_client_request body of 1000000000000 bytes over the limit"},
        {"stall past the time-out", "/status", R"({"stall":3})", 1000, ETIMEDOUT, 0, 0, nullptr,
         "recv head errno:110"},
        {"accept and stay silent", "/status", R"({"silent":true})", 1000, ETIMEDOUT, 0, 0, nullptr,
         "recv head errno:110"},
    };
    start_camera(plan_of(cases));

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const memory_case& c = cases[i];
        SCOPED_TRACE(c.name);
        http_result r;
        // /set_time is the table's one POST; the other rows send a GET with a null body of length
        // 0.
        const bool post = std::strcmp(c.path, "/set_time") == 0;
        const char* body = "{\"time\":\"2026-12-31 10:00:00.000\"}\n";
        const std::size_t logged = log_text().size();
        const auto start = clock_type::now();
        const int rc = http_client_request(camera_.url(c.path).c_str(), post ? 1 : 0, post ? body : nullptr,
                                           post ? static_cast<int>(std::strlen(body)) : 0, nullptr, r,
                                           c.timeout_ms);
        // The time-out plus 3 s of slack: a silent camera with 1000 ms must be given up within 4
        // s.
        EXPECT_LT(seconds_since(start), c.timeout_ms / 1000.0 + 3);
        EXPECT_EQ(rc, c.rc);
        EXPECT_EQ(r.status_code, c.status);
        // Holds for the failed requests too: once connected, the record owns a head buffer, so it
        // needs releasing after an error as well.
        EXPECT_EQ(r.head_capacity, k_http_head_capacity);
        if (c.content_length >= 0) {
            EXPECT_EQ(r.content_length, c.content_length);
        }
        // Three outcomes: the body must be null, must equal the text, or is left unchecked because
        // a broken transfer may have stored part of it.
        if (!c.body) {
            EXPECT_EQ(r.body, nullptr);
        } else if (c.body != k_any) {
            EXPECT_STREQ(r.body, c.body);
        }
        const std::string added = log_text().substr(logged);
        // An expected line may have other text around it, but a case with "" must add nothing at
        // all. So a 404 or 503 answer is not logged; it is a valid reply and not a transport
        // error.
        if (*c.log) {
            EXPECT_NE(added.find(c.log), std::string::npos) << added;
        } else {
            EXPECT_EQ(added, "");
        }
        http_result_release(r);
        EXPECT_EQ(r.head, nullptr);
        EXPECT_EQ(r.head_capacity, 0);
    }

    // Every request reached the camera, in order, with its fault.
    const auto events = camera_.events("http");
    // Fatal, because the loop below uses the event index to look into cases.
    ASSERT_EQ(events.size(), std::size(cases));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].value("n").toInt(), static_cast<int>(i + 1));
        // The target matches the path given in the table, so nothing was cut off at the '#' or the
        // second '?'.
        EXPECT_EQ(events[i].value("target").toString().toStdString(), cases[i].path);
    }
}

TEST_F(http_client_test, request_heads_are_the_camera_protocol)
{
    start_camera("");
    http_result r;
    ASSERT_EQ(http_client_request(camera_.url("/status").c_str(), 0, nullptr, 0, nullptr, r, 8000), 0);
    EXPECT_EQ(r.status_code, 200);
    const QJsonObject status = QJsonDocument::fromJson(QByteArray(r.body)).object();
    EXPECT_EQ(status.value("sn").toInt(), 512);
    EXPECT_EQ(std::string(r.head).rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    // The stored head is a terminated string that keeps its closing blank line.
    EXPECT_EQ(std::string(r.head).substr(std::strlen(r.head) - 4), "\r\n\r\n");
    http_result_release(r);

    const std::string body = "{\"data_dir\":\"rec_a\"}\n";
    // The same record serves several requests in turn; it is released after each one so that the
    // next starts without old buffers.
    ASSERT_EQ(http_client_request(camera_.url("/rd").c_str(), 1, body.data(), static_cast<int>(body.size()), nullptr,
                                  r, 8000), 0);
    EXPECT_EQ(r.status_code, 200);
    http_result_release(r);
    // The removed folder is gone from what the camera serves.
    ASSERT_EQ(http_client_request(camera_.url("/data_list").c_str(), 0, nullptr, 0, nullptr, r, 5000), 0);
    // rec_a was the one folder served, so the list is empty after its removal.
    EXPECT_STREQ(r.body, "[]");
    http_result_release(r);

    const std::string host = "Host: " + camera_.address() + ":45600\r\n";
    const auto events = camera_.events("http");
    ASSERT_EQ(events.size(), 3u);
    // Compared byte for byte: the order of the headers and the absence of Content-Length on a GET
    // are part of the protocol.
    EXPECT_EQ(events[0].value("head").toString().toStdString(),
              "GET /status HTTP/1.1\r\n" + host + "User-Agent: tavroserver\r\nAccept: */*\r\n\r\n");
    // 21 is the 20 characters of the JSON object plus its newline.
    EXPECT_EQ(events[1].value("head").toString().toStdString(),
              "POST /rd HTTP/1.1\r\n" + host + "User-Agent: tavroserver\r\nAccept: */*\r\nContent-Length: 21\r\n\r\n");
    EXPECT_EQ(events[1].value("body").toString().toStdString(), body);
}

TEST_F(http_client_test, refused_before_sending)
{
    start_camera("");
    struct refusal { const char* url; int rc; };
    // Kept in a named string because the table below stores just its c_str().
    const std::string closed_port = "http://" + camera_.address() + ":45601/status";
    // A foreign scheme gives 1. A host name, an address of five parts and a port above 65535 give
    // EINVAL. The last URL is well formed, but nothing listens on 45601, so the system refuses the
    // connect.
    const refusal cases[] = {
        {"ftp://127.0.0.12:45600/status", 1},
        {"http://localhost:45600/status", EINVAL},
        {"http://127.0.0.1.1:45600/status", EINVAL},
        {"http://127.0.0.12:99999/status", EINVAL},
        {closed_port.c_str(), ECONNREFUSED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        http_result r;
        r.status_code = -7;  // a URL without "http://" leaves the record untouched
        EXPECT_EQ(http_client_request(c.url, 0, nullptr, 0, nullptr, r, 1000), c.rc);
        EXPECT_EQ(r.head, nullptr);
        EXPECT_EQ(r.head_capacity, 0);
        // The -7 survives in all five cases, the refused connect included: the status is not
        // touched before a connection exists. No head was allocated either, so there is nothing to
        // release.
        EXPECT_EQ(r.status_code, -7);
    }
    EXPECT_TRUE(camera_.events("http").empty());
}

TEST_F(http_client_test, a_connect_never_answered_times_out)
{
    start_camera("");
    // A listener that never accepts, with its queue full: the next connect's
    // handshake is never answered.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(45601);
    ASSERT_EQ(inet_pton(AF_INET, camera_.address().c_str(), &address.sin_addr), 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    std::vector<int> queued;
    // The sockets do not block, so a connect that gets no answer cannot hold up the test. The
    // results are ignored, since some of these connects are meant to stay pending. The descriptors
    // stay open until the request is over.
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        queued.push_back(fd);
    }
    // Gives the handshakes time to settle, so the queue is full before the client tries.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    http_result r;
    const std::string url = "http://" + camera_.address() + ":45601/status";
    const std::size_t logged = log_text().size();
    const auto start = clock_type::now();
    EXPECT_EQ(http_client_request(url.c_str(), 0, nullptr, 0, nullptr, r, 1000), ETIMEDOUT);
    EXPECT_LT(seconds_since(start), 4);
    // The connect failed before a head buffer was allocated, which is why no release follows.
    EXPECT_EQ(r.head_capacity, 0);
    EXPECT_NE(log_text().substr(logged).find("http_client_request connect " + camera_.address() + ":45601 errno:110"),
              std::string::npos);
    for (int fd : queued)
        ::close(fd);
    ::close(listener);
}

TEST_F(http_client_test, a_trickle_cannot_hold_a_request_into_memory)
{
    // Each byte comes well inside the receive time-out; only the overall
    // deadline (shortened here) ends the request.
    device_timing timing;
    // At 0.2 s a byte, about 7 bytes arrive in 1500 ms, so the deadline falls inside the status
    // line. The 2000 ms receive time-out passed below would not fire between two bytes.
    timing.memory_reply_ms = 1500;
    const device_timing_scope scope(timing);
    start_camera(R"({"http":{"routes":{"/status":{"trickle":0.2}}}})");
    http_result r;
    const auto start = clock_type::now();
    EXPECT_EQ(http_client_request(camera_.url("/status").c_str(), 0, nullptr, 0, nullptr, r, 2000), ETIMEDOUT);
    const double took = seconds_since(start);
    // The lower bound tells the deadline from an immediate failure, the upper one from a request
    // that waits for the whole reply.
    EXPECT_GT(took, 1.0);
    EXPECT_LT(took, 4.0);
    http_result_release(r);
}

TEST_F(http_client_test, the_abort_flag_ends_a_request)
{
    // After the first 1000 bytes the blob of 2500000 would need days at 0.2 s a byte, so the
    // request cannot finish before the flag is set.
    start_camera(R"({"http":{"routes":{"/file":{"trickle":0.2,"trickle_from":1000}}}})");
    std::atomic<bool> abort{false};
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        abort = true;
    });
    http_result r;
    const auto start = clock_type::now();
    // Nothing fatal may stand between starting the thread and joining it: an early return would
    // destroy a joinable std::thread, which ends the process.
    EXPECT_EQ(http_client_request(camera_.url("/file?path=rec_a/blob.bin").c_str(), 0, nullptr, 0,
                                  out_path("blob.bin").c_str(), r, 2000, &abort),
              ECANCELED);
    EXPECT_LT(seconds_since(start), 4);
    setter.join();
    EXPECT_FALSE(QFile::exists(out_file("blob.bin")));
    EXPECT_FALSE(QFile::exists(out_file("blob.bin.part")));
    http_result_release(r);
}

// An rc of 0 means that the exchange completed, not that a file was saved: 404 and 403 come back
// with 0 as well.
struct download_case {
    const char* name;
    const char* file;
    const char* fault;
    int rc;
    int status;
};

TEST_F(http_client_test, a_download_is_whole_or_leaves_the_old_file)
{
    const download_case cases[] = {
        {"whole", "blob.bin", "{}", 0, 200},
        {"lower-case header", "blob.bin", R"({"lower_case":true})", 0, 200},
        {"not found", "missing.bin", "{}", 0, 404},
        {"refused with a body", "blob.bin", R"({"status":403,"body":"locked"})", 0, 403},
        {"short body, clean close", "blob.bin", R"({"short_body":1500000})", ECONNRESET, 200},
        {"reset in the body", "blob.bin", R"({"reset":"mid_body"})", ECONNRESET, 200},
        {"no Content-Length", "blob.bin", R"({"no_content_length":true})", EPROTO, 200},
        {"chunked", "blob.bin", R"({"chunked":true})", EPROTO, 200},
        {"close without a reply", "blob.bin", R"({"close":true})", ECONNRESET, 0},
        {"stall past the time-out", "blob.bin", R"({"stall":3})", ETIMEDOUT, 0},
    };
    start_camera(plan_of(cases));
    const QByteArray blob = blob_bytes(k_blob_size);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = out_file("target.bin");
        // Written anew for each case, since a successful download before it has replaced the
        // content.
        ASSERT_TRUE(write_test_file(target, "the file from before"));
        http_result r;
        const std::string url = camera_.url(std::string("/file?path=rec_a/") + c.file);
        EXPECT_EQ(http_client_request(url.c_str(), 0, nullptr, 0, out_path("target.bin").c_str(), r, 1000), c.rc);
        EXPECT_EQ(r.status_code, c.status);
        EXPECT_FALSE(QFile::exists(target + ".part"));
        // Only a complete 200 reply replaces the target. Its bytes went to the file, so the body
        // in memory stays null.
        if (c.rc == 0 && c.status == 200) {
            EXPECT_EQ(r.content_length, k_blob_size);
            EXPECT_EQ(r.body, nullptr);
            // Compared inside EXPECT_TRUE so that a failure does not print megabytes of binary
            // data.
            EXPECT_TRUE(read_test_file(target) == blob);
        } else {
            EXPECT_EQ(read_test_file(target), QByteArray("the file from before"));
        }
        // The text of a refusal goes into memory even though a target path was given, so the
        // caller can read the reason.
        if (c.status == 403) {
            EXPECT_STREQ(r.body, "locked");
        }
        http_result_release(r);
    }
}

TEST_F(http_client_test, a_download_that_cannot_be_written_fails_and_is_removed)
{
    start_camera("");
    const std::string url = camera_.url("/file?path=rec_a/blob.bin");
    http_result r;
    // A folder that does not exist: the part file cannot be created.
    const std::wstring nowhere = out_path("no/such/folder/blob.bin");
    EXPECT_EQ(http_client_request(url.c_str(), 0, nullptr, 0, nowhere.c_str(), r, 8000), ENOENT);
    http_result_release(r);

    // A file size limit below the blob makes a write fail half way.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    // Only the soft limit is lowered; the hard one is kept, so the old value can be set again
    // without privileges.
    limited.rlim_cur = 1500000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The limit applies to all files this process writes, the log among them, so the result is
    // kept and the limit restored before anything is checked.
    const int rc = http_client_request(url.c_str(), 0, nullptr, 0, out_path("blob.bin").c_str(), r, 8000);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(rc, EFBIG);
    EXPECT_FALSE(QFile::exists(out_file("blob.bin")));
    EXPECT_FALSE(QFile::exists(out_file("blob.bin.part")));
    http_result_release(r);
}

// A download has no deadline for its body, only a pace: a slow one that
// keeps it arrives whole over several windows, one that falls below it
// ends a window after its head, and a trickled head ends at its deadline.
// The window is shortened to 1 s and its least to 4 bytes.
TEST_F(http_client_test, a_download_is_held_to_a_pace_not_to_a_deadline)
{
    struct pace_case {
        const char* name;
        const char* file;
        const char* fault;
        int rc;
        double at_least;  // seconds the request took
        double at_most;
    };
    // With a window of 1 s and a least of 4 bytes, 20 bytes a second passes and the 40 bytes take
    // about 2 s. At 2 a second the first window falls short, long before the 20 s needed. The
    // head's 10 bytes a second would satisfy the pace, so that case ends by download_head_ms. A
    // negative trickle_from counts back from the end.
    const pace_case cases[] = {
        {"the last 40 bytes at 20 a second", "blob.bin", R"({"trickle":0.05,"trickle_from":-40})", 0, 1.5, 5},
        {"the last 40 bytes at 2 a second", "blob.bin", R"({"trickle":0.5,"trickle_from":-40})", ETIMEDOUT, 0.9, 3},
        {"the head at 10 bytes a second", "x#?%&+.bin", R"({"trickle":0.1})", ETIMEDOUT, 0.9, 3},
    };
    device_timing timing;
    timing.download_head_ms = 1000;
    timing.download_window_ms = 1000;
    timing.download_window_bytes = 4;
    const device_timing_scope scope(timing);
    start_camera(plan_of(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = out_file("blob.bin");
        ASSERT_TRUE(write_test_file(target, "the file from before"));
        http_result r;
        const std::size_t logged = log_text().size();
        const auto start = clock_type::now();
        // The longest gap between bytes is 0.5 s, so the receive time-out of 2000 ms plays no part
        // in these results.
        EXPECT_EQ(http_client_request(camera_.url(std::string("/file?path=rec_a/") + c.file).c_str(), 0, nullptr,
                                      0, out_path("blob.bin").c_str(), r, 2000),
                  c.rc);
        const double took = seconds_since(start);
        EXPECT_GE(took, c.at_least);
        EXPECT_LE(took, c.at_most);
        EXPECT_FALSE(QFile::exists(target + ".part"));
        if (c.rc == 0) {
            EXPECT_TRUE(read_test_file(target) == blob_bytes(k_blob_size));
        } else {
            EXPECT_EQ(read_test_file(target), QByteArray("the file from before"));
        }
        // Picks the slow body by its name: "bytes at" does not occur in "the head at 10 bytes a
        // second", whose deadline is not checked for this line. Renaming a case can drop the
        // check.
        if (c.rc != 0 && std::strstr(c.name, "bytes at")) {
            EXPECT_NE(log_text().substr(logged).find("http_client_request download too slow: "), std::string::npos);
        }
        http_result_release(r);
    }
}

// A Content-Length the target's file system cannot hold, or over 4 GiB, is
// refused before the part file is created: a folder in the part file's
// place would otherwise turn the request into EISDIR.
TEST_F(http_client_test, a_download_too_large_for_the_disk_or_over_4_gib_is_refused_before_writing)
{
    struct statvfs fs {};
    ASSERT_EQ(statvfs(out_dir_.c_str(), &fs), 0);
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize; both are widened
    // before multiplying. The 256 MiB added below keep the first claim out of reach even if some
    // space is freed meanwhile.
    const long long free_bytes = static_cast<long long>(fs.f_bavail) * static_cast<long long>(fs.f_frsize);
    const long long over_limit = k_http_download_limit + 1;
    struct size_case {
        std::string name;
        long long claim;
        int rc;
    };
    // Free space goes first, so the first case tells it from the limit on
    // any disk; the second is ENOSPC only on a disk with less free.
    const size_case cases[] = {
        {"256 MiB more than is free", free_bytes + 256LL * 1024 * 1024, ENOSPC},
        {"4 GiB and one byte", over_limit, free_bytes >= over_limit ? EFBIG : ENOSPC},
        {"a terabyte", 1000000000000LL, free_bytes >= 1000000000000LL ? EFBIG : ENOSPC},
    };
    // The claims depend on the disk and are known only at run time, so the fault texts are built
    // here instead of standing in the table for plan_of.
    std::vector<std::string> faults;
    for (const auto& c : cases)
        faults.push_back("{\"content_length\":" + std::to_string(c.claim) + "}");
    start_camera(plan_by_request(faults));
    const QString target = out_file("target.bin");
    ASSERT_TRUE(write_test_file(target, "the file from before"));
    ASSERT_TRUE(QDir().mkpath(target + ".part"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        http_result r;
        EXPECT_EQ(http_client_request(camera_.url("/file?path=rec_a/blob.bin").c_str(), 0, nullptr, 0,
                                      out_path("target.bin").c_str(), r, 2000),
                  c.rc);
        // The head was read and its claim recorded, so the caller can see the size that was
        // refused.
        EXPECT_EQ(r.status_code, 200);
        EXPECT_EQ(r.content_length, c.claim);
        http_result_release(r);
        EXPECT_EQ(read_test_file(target), QByteArray("the file from before"));
        EXPECT_TRUE(QFileInfo(target + ".part").isDir());
    }
}

TEST_F(http_client_test, a_reset_during_a_post_is_an_error_not_the_end_of_the_process)
{
    // No SIGPIPE handler: only MSG_NOSIGNAL keeps this process alive.
    std::signal(SIGPIPE, SIG_DFL);
    start_camera(R"({"http":{"routes":{"/rd":{"reset":"before_body"}}}})");
    // Far more than socket buffers usually take, so the client is still sending when the reset
    // arrives.
    const std::string body(12 * 1024 * 1024, 'x');
    http_result r;
    const int rc = http_client_request(camera_.url("/rd").c_str(), 1, body.data(), static_cast<int>(body.size()),
                                       nullptr, r, 2000);
    // Which error shows depends on timing: the call that first meets the reset gets ECONNRESET, a
    // later send gets EPIPE.
    EXPECT_TRUE(rc == ECONNRESET || rc == EPIPE) << rc;
    EXPECT_EQ(r.status_code, 0);
    http_result_release(r);
    // The camera (and this process) go on serving.
    ASSERT_EQ(http_client_request(camera_.url("/status").c_str(), 0, nullptr, 0, nullptr, r, 8000), 0);
    EXPECT_EQ(r.status_code, 200);
    http_result_release(r);
}
