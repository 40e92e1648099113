// The status query against the fake camera over its fault modes, and the
// status monitor in its thread: intervals, fast mode, the device list and
// the every-tenth log line.
#include "device/device_status.h"

#include "core/time_text.h"
#include "tests/device/camera_fixture.h"

#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// The first test sends one status query per table row to a fake camera whose scripted faults
// follow the same order, then checks the return code, the filled record and the log. The second
// runs the monitor in its own thread against three cameras. A direct slot stores each published
// cycle in a mutex-guarded record, and the test thread waits on the cycle count before reading
// gaps or contents. Its phases build on each other, so cycle indexes carry on from slow to fast,
// back to slow and then to an empty list.
class device_status_test : public camera_fixture {};

using clock_type = std::chrono::steady_clock;

// What the monitor published, with the time each cycle arrived.
struct published {
    // Guards both vectors: the slot fills them in the monitor's thread while the test reads them
    // in its own.
    QMutex mutex;
    std::vector<std::vector<device_status_info>> cycles;
    std::vector<clock_type::time_point> times;

    // Takes the lock itself, so calling it with the mutex already held would deadlock.
    std::size_t count()
    {
        QMutexLocker lock(&mutex);
        return cycles.size();
    }
    // Waits until `n` cycles have arrived; false after `limit_s` seconds.
    bool wait_for(std::size_t n, double limit_s)
    {
        // The count is tested before the deadline, so cycles that have already arrived give true
        // even once the limit has passed.
        const auto end = clock_type::now() + std::chrono::duration<double>(limit_s);
        while (count() < n) {
            if (clock_type::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    // Needs i of at least 1 and cycle i already stored, so wait for i + 1 cycles first.
    double gap(std::size_t i)  // seconds between cycle i - 1 and cycle i
    {
        QMutexLocker lock(&mutex);
        return std::chrono::duration<double>(times[i] - times[i - 1]).count();
    }
};

} // namespace

TEST_F(device_status_test, status_query_over_the_fault_modes)
{
    struct status_case {
        const char* name;
        std::string fault;
        int rtn;  // -1: any non-zero
        int sn;
        double battery;
        const char* version;
        int reply_status;
        const char* log;
    };
    // Row order is request order. An unusable body still returns 0 and leaves default members;
    // only a bad status, a missing body or a broken connection gives a non-zero code.
    const status_case cases[] = {
        {"plain", "{}", 0, 512, 87, "2.4.1", 0, nullptr},
        {"two members only", R"({"body_json":{"battery":80,"sn":512}})", 0, 512, 80, "", 0, nullptr},
        {"members of the wrong type", R"({"body_json":{"battery":"80","sn":[512],"version":7}})", 0, 0, 0, "", 0,
         "device_status_sync <ip> member sn has an unsuitable type or range"},
        {"an array", R"({"body_json":[{"sn":512}]})", 0, 0, 0, "", 0, "device_status_sync json error:not an object"},
        {"not JSON", R"({"body":"sn=512"})", 0, 0, 0, "", 0, nullptr},
        {"not found", R"({"status":404})", 1, 0, 0, "", 404, "device_status_sync <ip> status_code:404"},
        {"200 without a body", R"({"status":200})", 2, 0, 0, "", 0, "device_status_sync return 200 nobody"},
        {"closed without a reply", R"({"close":true})", -1, 0, 0, "", 0, nullptr},
        {"cut short", R"({"short_body":10})", -1, 0, 0, "", 0, nullptr},
    };
    std::vector<std::string> faults;
    for (const auto& c : cases)
        faults.push_back(c.fault);
    start_camera(plan_by_request(faults, R"("status_members":{"battery":87},)"));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device_status_info s;
        // Stale values that must not survive any outcome: the 404 row expects sn 0, not 99.
        s.sn = 99;
        s.extra_text = "left over";
        // Brackets the poll time between two readings of the clock, with a millisecond of
        // tolerance at both ends.
        const double before = now_seconds();
        const int rtn = read_device_status(ip_, s);
        if (c.rtn < 0) {
            EXPECT_NE(rtn, 0);
        } else {
            EXPECT_EQ(rtn, c.rtn);
        }
        EXPECT_EQ(s.ip, ip_);
        EXPECT_EQ(s.extra_text, "");
        EXPECT_GE(s.poll_time, before - 0.001);
        EXPECT_LE(s.poll_time, now_seconds() + 0.001);
        EXPECT_EQ(s.sn, c.sn);
        EXPECT_EQ(s.battery, c.battery);
        EXPECT_EQ(s.version, c.version);
        EXPECT_EQ(s.reply_status, c.reply_status);
        // The plain row is the one that must fill this member; the other rows must leave it empty.
        EXPECT_EQ(s.host_addr_mac.empty(), std::string(c.name) != "plain");
        if (c.log) {
            EXPECT_TRUE(log_.has(line(c.log))) << c.log;
        }
    }
    // Comes from the "not JSON" row, whose body already fails to parse at its first character.
    EXPECT_TRUE(log_.has_prefix("device_status_sync json error:* Line 1, Column 1"));
    // The two matches are the rows closed without a reply and cut short. Count them before the
    // refused query below, which is one more failure.
    EXPECT_EQ(log_.count_matching(R"(device_status_sync \S+ err:[1-9]\d* status_code:\d+)"), 2);

    // Nothing listening: the connection's refusal, never 0.
    camera_.stop();
    device_status_info s;
    EXPECT_EQ(read_device_status(ip_, s), ECONNREFUSED);
    EXPECT_EQ(s.ip, ip_);
}

TEST_F(device_status_test, monitor_intervals_fast_mode_and_the_every_tenth_line)
{
    start_camera("");
    // Both extra cameras serve the same root as the first, so sn 512 is expected from all three.
    fake_camera_options options;
    options.root = root_.toStdString();
    fake_camera second, third;
    ASSERT_TRUE(second.start(options)) << second.error();
    ASSERT_TRUE(third.start(options)) << third.error();
    const std::vector<std::string> ips = {ip_, second.address(), third.address()};
    std::vector<search_device_info> devices;
    for (const std::string& ip : ips)
        devices.push_back(search_device_info{ip, "127.0.0.1", 0});

    // The product's cadence shortened five-fold: 600 ms slow, 100 ms fast,
    // looks every 20 ms.
    device_status_timing timing;
    timing.interval_ms = k_status_interval_ms / 5;
    timing.fast_interval_ms = k_status_fast_interval_ms / 5;
    timing.pause_ms = 20;
    const double slow = timing.interval_ms / 1000.0, fast = timing.fast_interval_ms / 1000.0;
    // Declared before the monitor so that it outlives it; the slot holds a reference to it.
    published out;
    device_status_sync monitor(nullptr, timing);
    // The direct connection runs the slot in the emitting thread. A queued one would wait for an
    // event loop that this test doesn't run.
    QObject::connect(&monitor, &device_status_sync::update_device_status, &monitor,
                     [&out](std::vector<device_status_info> v) {
                         QMutexLocker lock(&out.mutex);
                         out.cycles.push_back(v);
                         out.times.push_back(clock_type::now());
                     },
                     Qt::DirectConnection);
    // Given before the start, so that the first cycle already polls three cameras and the poll
    // numbers used at the end hold.
    monitor.update_search_device_vector(devices);
    monitor.start();

    // Slow: the interval from the end of one cycle to the start of the next.
    ASSERT_TRUE(out.wait_for(2, 5));
    // The gap also includes the time spent polling, hence the wide upper bound: 590 ms to 1200 ms
    // for a 600 ms interval.
    EXPECT_GT(out.gap(1), slow - 0.01);
    EXPECT_LT(out.gap(1), slow + 0.6);
    {
        QMutexLocker lock(&out.mutex);
        ASSERT_EQ(out.cycles[1].size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(out.cycles[1][i].ip, ips[i]);
            EXPECT_EQ(out.cycles[1][i].sn, 512);
        }
    }

    // Fast mode takes effect at the next loop pass, well before the slow
    // interval is up.
    std::this_thread::sleep_for(std::chrono::duration<double>(slow / 3));
    // About 200 ms of the 600 ms wait are gone here. A cycle within 300 ms of the switch therefore
    // shows that the remaining 400 ms were not waited out.
    const auto switched = clock_type::now();
    monitor.sync_time_start();
    ASSERT_TRUE(out.wait_for(3, 5));
    {
        QMutexLocker lock(&out.mutex);
        EXPECT_LT(std::chrono::duration<double>(out.times[2] - switched).count(), slow / 2);
    }
    ASSERT_TRUE(out.wait_for(9, 5));
    // Gap 2 spans the switch and gap 3 is left out; gaps 4 to 8 lie wholly in fast mode and must
    // be between 90 and 400 ms.
    for (std::size_t i = 4; i < 9; ++i) {
        EXPECT_GT(out.gap(i), fast - 0.01);
        EXPECT_LT(out.gap(i), 4 * fast);
    }
    monitor.sync_time_stop();
    // The next cycle, index at_stop, may still come at the fast pace, so the gap after it is
    // checked. With 9 cycles here, that is the gap between cycles 9 and 10.
    const std::size_t at_stop = out.count();
    ASSERT_TRUE(out.wait_for(at_stop + 2, 5));
    EXPECT_GT(out.gap(at_stop + 1), slow - 0.01);

    // An empty list is polled as such.
    monitor.update_search_device_vector({});
    // A cycle under way may still carry the old list, so the second one from here is checked.
    const std::size_t at_empty = out.count();
    ASSERT_TRUE(out.wait_for(at_empty + 2, 5));
    {
        QMutexLocker lock(&out.mutex);
        EXPECT_TRUE(out.cycles[at_empty + 1].empty());
    }
    monitor.stop();
    EXPECT_TRUE(monitor.isFinished());

    // The address is logged at polls 0, 10, 20, … counted across cycles.
    std::vector<std::string> polled;
    // The whole line must match, which leaves out failure lines that go on after the address.
    for (const std::string& l : log_.lines()) {
        for (const std::string& ip : ips) {
            if (l == "device_status_sync " + ip)
                polled.push_back(ip);
        }
    }
    // With 12 cycles this gives 36 polls, so at least 35 / 10 + 1 = 4 lines, for polls 0, 10, 20
    // and 30.
    const std::size_t polls = 3 * at_empty;  // at least
    ASSERT_GE(polled.size(), (polls - 1) / 10 + 1);
    // Line j belongs to poll 10 * j. As 10 % 3 is 1, the logged address moves on by one each time;
    // a counter restarted in each cycle would log the first address again and again.
    for (std::size_t j = 0; j < polled.size(); ++j)
        EXPECT_EQ(polled[j], ips[(10 * j) % 3]) << j;
    EXPECT_TRUE(log_.has("device_status_sync::run exit"));
}
