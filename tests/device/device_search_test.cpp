// Discovery over loopback against fake cameras. The computer's addresses are
// 127.0.0.1 and 127.0.0.3, the second receiving socket sits on 127.0.0.2,
// and every probe goes to the cameras' own addresses: nothing is broadcast.
// The tests of this program share port 45602 on those addresses, so ctest
// runs them one at a time (RESOURCE_LOCK) and a lock file keeps other test
// runs on this machine out meanwhile.
#include "core/log.h"
#include "device/device_search.h"
#include "tests/support/cli_process.h"
#include "tests/support/fake_camera.h"
#include "tests/support/test_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::vector<std::string> k_host_addrs = {"127.0.0.1", "127.0.0.3"};
constexpr char k_bind_addr[] = "127.0.0.2";

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<std::string> ips_of(const std::vector<search_device_info>& list)
{
    std::vector<std::string> ips;
    for (const auto& d : list)
        ips.push_back(d.ip);
    return ips;
}

class search_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = home_.u8path() + "/camera";
        QDir().mkpath(QString::fromStdString(root_));
        log_path_ = home_.path() + "/TAqsViewer.txt";
        ASSERT_EQ(log_open(log_path_.toStdWString(), k_log_size_limit), 0);
    }
    void TearDown() override { log_close(); }

    std::string log_text() const { return read_test_file(log_path_).toStdString(); }
    bool logged(const std::string& line) const { return log_text().find(line) != std::string::npos; }

    // A camera with the given "udp" plan section, its HTTP side off.
    fake_camera& camera(const std::string& udp_plan = "{}")
    {
        cameras_.push_back(std::make_unique<fake_camera>());
        fake_camera_options options;
        options.root = root_;
        options.plan_json = "{\"udp\":" + udp_plan + "}";
        options.extra_args = {"--no-http"};
        EXPECT_TRUE(cameras_.back()->start(options)) << cameras_.back()->error();
        return *cameras_.back();
    }

    device_search_targets targets(std::vector<std::string> host_addrs = k_host_addrs)
    {
        device_search_targets t;
        t.probe_to.clear();
        for (const auto& c : cameras_)
            t.probe_to.push_back(c->address());
        t.host_addrs = [host_addrs](std::vector<std::string>& list) {
            list = host_addrs;
            return 0;
        };
        t.bind_addr = k_bind_addr;
        // The cameras here answer within milliseconds: a cycle's searches
        // need not listen for the product's second.
        t.quiet_seconds = 0.3;
        return t;
    }

    search_port_lock port_lock_;
    test_home home_;
    std::string root_;
    QString log_path_;
    std::vector<std::unique_ptr<fake_camera>> cameras_;
};

// Every list the search published, in order.
struct published {
    explicit published(device_search& search)
    {
        QObject::connect(&search, &device_search::update_search_device_vector, &search,
                         [this](std::vector<search_device_info> list) {
                             std::lock_guard<std::mutex> hold(mutex);
                             lists.push_back(std::move(list));
                             changed.notify_all();
                         },
                         Qt::DirectConnection);
    }
    bool wait_for(std::size_t count)
    {
        std::unique_lock<std::mutex> hold(mutex);
        return changed.wait_for(hold, std::chrono::seconds(30), [&] { return lists.size() >= count; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::vector<search_device_info>> lists;
};

} // namespace

TEST_F(search_test, probes_each_address_and_lists_a_camera_once_with_the_first)
{
    fake_camera& a = camera();
    device_search search(targets());
    published out(search);
    search.run_cycle();

    ASSERT_EQ(out.lists.size(), 1u);
    ASSERT_EQ(out.lists[0].size(), 1u);
    EXPECT_EQ(out.lists[0][0].ip, a.address());
    EXPECT_EQ(out.lists[0][0].host_addr, "127.0.0.1");
    EXPECT_TRUE(logged("host_addr_num:2 127.0.0.1,127.0.0.3,"));
    EXPECT_TRUE(logged("search_new_device " + a.address() + " 127.0.0.1"));

    // On the wire: the 12 probe bytes from each address's port 45602.
    QStringList senders;
    for (const QJsonObject& e : a.events("udp")) {
        if (e.value("event") == "datagram") {
            senders << e.value("from").toString();
            EXPECT_EQ(e.value("text"), "searchquorel");
            EXPECT_EQ(e.value("bytes"), 12);
        }
    }
    EXPECT_EQ(senders, (QStringList{"127.0.0.1:45602", "127.0.0.3:45602"}));

    // Found again: nothing new to publish, and no second "new device".
    search.run_cycle();
    EXPECT_EQ(out.lists.size(), 1u);
    const std::string log = log_text();
    EXPECT_EQ(log.find("search_new_device"), log.rfind("search_new_device"));
}

TEST_F(search_test, lists_only_cameras_under_the_address_they_answered_from)
{
    fake_camera& normal = camera();
    fake_camera& full = camera(R"({"default": {"reply": "full_no_nul"}})");
    fake_camera& foreign = camera(R"({"default": {"reply": "foreign", "announce": "127.0.0.254"}})");
    fake_camera& wide = camera(R"({"default": {"reply_to": "127.0.0.2"}})");
    for (const char* fault : {"link_local", "no_marker", "no_semicolon", "no_slash", "silence"})
        camera(std::string(R"({"default": {"reply": ")") + fault + "\"}}");

    device_search search(targets());
    std::vector<search_device_info> found;
    ASSERT_EQ(search.search_on_interface("127.0.0.1", found, 1.0), 0);
    std::vector<std::string> ips = ips_of(found);
    std::sort(ips.begin(), ips.end());
    std::vector<std::string> expected = {normal.address(), full.address(), foreign.address(), wide.address()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ips, expected);
    for (const auto& d : found)
        EXPECT_EQ(d.host_addr, "127.0.0.1");
    EXPECT_TRUE(logged("search invalid addr:169.254.10.20"));
    EXPECT_TRUE(logged("search addr differs wlan0:127.0.0.254 from:" + foreign.address()));

    // Without the second socket a reply that does not come back to the
    // probing one is not seen.
    device_search_targets narrow = targets();
    narrow.bind_addr.clear();
    device_search without_wide(narrow);
    ASSERT_EQ(without_wide.search_on_interface("127.0.0.1", found, 1.0), 0);
    ips = ips_of(found);
    EXPECT_EQ(std::count(ips.begin(), ips.end(), wide.address()), 0);
    EXPECT_EQ(found.size(), 3u);
}

TEST_F(search_test, a_search_listens_while_valid_replies_come_less_than_a_second_apart)
{
    // Valid replies at 0, 0.7, 1.4 and 2.1 s hold the search open for the
    // camera at 2.6 s; after it nothing valid comes for a second. The
    // stream of invalid replies until 5 s does not hold it for the camera
    // at 4.6 s.
    fake_camera& steady = camera(R"({"default": {"repeat": 4, "gap_ms": 700}})");
    fake_camera& late = camera(R"({"default": {"delay_ms": 2600}})");
    camera(R"({"default": {"delay_ms": 4600}})");
    camera(R"({"default": {"reply": "no_marker", "repeat": 25, "gap_ms": 200}})");

    device_search search(targets());
    std::vector<search_device_info> found;
    ASSERT_EQ(search.search_on_interface("127.0.0.1", found, 1.0), 0);
    EXPECT_EQ(ips_of(found), (std::vector<std::string>{steady.address(), late.address()}));
}

TEST_F(search_test, a_flood_ends_the_search_at_its_time_limit)
{
    // The product's limit is 5 s; here 2 s.
    fake_camera& flood = camera(R"({"default": {"reply": "flood", "delay_ms": 300, "flood_seconds": 15}})");
    fake_camera& quiet = camera();
    device_search_targets t = targets();
    t.max_search_seconds = 2.0;
    device_search search(t);
    std::vector<search_device_info> found;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(search.search_on_interface("127.0.0.1", found, 1.0), 0);
    const double took = seconds_since(start);
    EXPECT_GE(took, 1.9);
    EXPECT_LT(took, 6.0);
    std::vector<std::string> ips = ips_of(found);
    std::sort(ips.begin(), ips.end());
    std::vector<std::string> expected = {flood.address(), quiet.address()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ips, expected);
    EXPECT_TRUE(logged("search time limit 127.0.0.1 found:2"));
}

TEST_F(search_test, a_camera_drops_out_300_seconds_after_it_last_answered)
{
    // It answers the first two cycles' probes and then falls silent.
    fake_camera& a = camera(R"({"default": {"reply": "silence"}, "1": {"reply": "normal"}, "2": {"reply": "normal"}})");
    std::atomic<double> now{1000};
    device_search_targets t = targets({"127.0.0.1"});
    t.clock = [&now] { return now.load(); };
    device_search search(t);
    published out(search);

    search.run_cycle();
    ASSERT_EQ(out.lists.size(), 1u);
    ASSERT_EQ(ips_of(out.lists[0]), std::vector<std::string>{a.address()});
    EXPECT_DOUBLE_EQ(out.lists[0][0].find_time, 1000);

    // Still answering at 1250: refreshed in place, nothing published.
    now = 1250;
    search.run_cycle();
    EXPECT_EQ(out.lists.size(), 1u);

    // Silent from here on: 300 s after 1250 it is still listed, past that
    // it leaves, although no camera answers that cycle.
    now = 1550;
    search.run_cycle();
    EXPECT_EQ(out.lists.size(), 1u);
    now = 1550.5;
    search.run_cycle();
    ASSERT_EQ(out.lists.size(), 2u);
    EXPECT_TRUE(out.lists[1].empty());
    EXPECT_TRUE(logged("search_drop_device " + a.address()));
    EXPECT_EQ(a.events("udp").size(), 4u + 2u); // four probes, two replies
}

TEST_F(search_test, the_thread_publishes_and_stops_when_asked)
{
    fake_camera& a = camera();
    auto search = std::make_unique<device_search>(targets());
    published out(*search);
    search->start();
    ASSERT_TRUE(out.wait_for(1));
    {
        std::lock_guard<std::mutex> hold(out.mutex);
        EXPECT_EQ(ips_of(out.lists[0]), std::vector<std::string>{a.address()});
    }
    // Stopped while the second address is being searched.
    search->stop();
    ASSERT_TRUE(search->isFinished());
    EXPECT_TRUE(logged("device_search::run exit"));
    EXPECT_EQ(out.lists.size(), 1u);
}

#ifdef TAQS_CLI
TEST_F(search_test, taqs_devices_prints_the_cameras_found)
{
    fake_camera& a = camera();
    fake_camera& b = camera(R"({"default": {"reply": "no_slash"}})");
    const cli_run r = run_cli(TAQS_CLI, {"devices", "--probe-to", QString::fromStdString(a.address()), "--probe-to",
                                         QString::fromStdString(b.address()), "--host-addr", "127.0.0.1",
                                         "--host-addr", "127.0.0.3", "--bind", k_bind_addr, "--seconds", "3"});
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    ASSERT_TRUE(r.document.isArray());
    ASSERT_EQ(r.document.array().size(), 1);
    const QJsonObject found = r.document.array()[0].toObject();
    EXPECT_EQ(found.value("ip").toString().toStdString(), a.address());
    EXPECT_EQ(found.value("host_addr"), "127.0.0.1");
    EXPECT_GT(found.value("find_time").toDouble(), 1.7e9);

    for (const QStringList& bad : {QStringList{"devices", "--seconds", "x"}, QStringList{"devices", "--seconds", "0"},
                                   QStringList{"devices", "--probe-to", "camera"},
                                   QStringList{"devices", "--host-addr"}, QStringList{"devices", "--bogus"}}) {
        SCOPED_TRACE(bad.join(' ').toStdString());
        const cli_run refused = run_cli(TAQS_CLI, bad);
        EXPECT_EQ(refused.exit_code, 2);
        EXPECT_TRUE(refused.out.isEmpty());
        EXPECT_TRUE(refused.error.startsWith("taqs: ")) << refused.error.toStdString();
    }
}
#endif
