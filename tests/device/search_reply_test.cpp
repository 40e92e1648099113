// Discovery's reply reader and list rules, and the status bar's reading of a
// status: outside data and decisions without a network, as tables.
#include "device/device_records.h"
#include "device/device_search.h"
#include "device/status_summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

TEST(search_reply, reads_the_wlan0_entry_of_a_camera_reply)
{
    // An empty ip means the parser must leave the output empty, while a null one makes no claim
    // about it.
    struct reply_case {
        std::string text;
        search_reply kind;
        const char* ip;
    };
    const reply_case cases[] = {
        {"tavroaqs;lo:127.0.0.1/8;wlan0:192.168.1.20/24;", search_reply::camera, "192.168.1.20"},
        {"wlan0:10.0.0.7/8;tavroaqs", search_reply::camera, "10.0.0.7"},
        {"tavroaqs;wlan0:10.169.254.1/8;", search_reply::camera, "10.169.254.1"},
        {"tavroaqs;wlan0:169.254.3.4/16;", search_reply::invalid_address, "169.254.3.4"},
        {"camera;wlan0:10.0.0.7/8;", search_reply::not_a_reply, ""},
        {"tavroaqs;eth0:10.0.0.7/8;", search_reply::not_a_reply, ""},
        {"tavroaqs;wlan0:10.0.0.7/8", search_reply::not_a_reply, ""},
        {"tavroaqs;x;wlan0:10.0.0.7/8", search_reply::not_a_reply, ""},
        {"tavroaqs;wlan0:10.0.0.7;", search_reply::not_a_reply, ""},
        {"tavroaqs;wlan0:/8;", search_reply::not_a_reply, ""},
        {"tavroaqs;wlan0:", search_reply::not_a_reply, ""},
        // Only a dotted unicast IPv4 address names a camera.
        {"tavroaqs;wlan0:10.0.0.7;eth0:10.0.0.8/8;", search_reply::invalid_address, nullptr},
        {"tavroaqs;wlan0:camera.local/8;", search_reply::invalid_address, nullptr},
        {"tavroaqs;wlan0:10.0.7/8;", search_reply::invalid_address, nullptr},
        {"tavroaqs;wlan0:10.0.0.256/8;", search_reply::invalid_address, nullptr},
        {"tavroaqs;wlan0: 10.0.0.7/8;", search_reply::invalid_address, nullptr},
        {"tavroaqs;wlan0:0.0.0.0/8;", search_reply::invalid_address, nullptr},
        {"tavroaqs;wlan0:255.255.255.255/32;", search_reply::invalid_address, nullptr},
        {"tavroaqs;wlan0:224.0.0.1/4;", search_reply::invalid_address, nullptr},
        {"tavroaqs;wlan0:240.1.2.3/4;", search_reply::invalid_address, nullptr},
        {"tavroaqs;wlan0:" + std::string(100, '1') + "/8;", search_reply::invalid_address, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The old text shows that a row expecting an empty ip has really had its output cleared.
        std::string ip = "stale";
        EXPECT_EQ(parse_search_reply(c.text, ip), c.kind);
        if (c.ip) {
            EXPECT_EQ(ip, c.ip);
        }
    }
}

TEST(search_reply, is_read_within_its_length)
{
    // The marker and the ";" lie just past the datagram: a reader that runs
    // on to a terminator would find them.
    const std::string bytes = "wlan0:10.0.0.7/8 tavroaqs;";
    std::string ip;
    // The text is 26 bytes long: 10 fewer ends right after "/8", and 1 fewer, below, cuts only the
    // last ";".
    EXPECT_EQ(parse_search_reply(std::string_view(bytes.data(), bytes.size() - 10), ip),
              search_reply::not_a_reply);
    EXPECT_EQ(parse_search_reply(std::string_view(bytes.data(), bytes.size() - 1), ip),
              search_reply::not_a_reply);
    // The same buffer parses at its full length, so the two refusals come from the length and not
    // from the text.
    EXPECT_EQ(parse_search_reply(bytes, ip), search_reply::camera);
}

TEST(search_list, holds_64_cameras_and_refreshes_the_ones_it_knows)
{
    device_search search;
    std::vector<search_device_info> found;
    for (int i = 0; i < 70; ++i)
        found.push_back({"10.0.1." + std::to_string(i), "10.0.0.5", 1000});
    // True reports that the list gained entries, even though part of the batch did not fit.
    EXPECT_TRUE(search.merge_found(found));
    ASSERT_EQ(search.devices().size(), k_search_max_devices);
    EXPECT_EQ(search.devices().back().ip, "10.0.1.63");

    // Known cameras answering again change nothing but their time, also
    // with the list full; the host address of the first answer stays.
    EXPECT_FALSE(search.merge_found({{"10.0.1.3", "10.0.0.9", 1250}, {"10.0.1.64", "10.0.0.5", 1250}}));
    ASSERT_EQ(search.devices().size(), k_search_max_devices);
    EXPECT_EQ(search.devices()[3].ip, "10.0.1.3");
    EXPECT_EQ(search.devices()[3].host_addr, "10.0.0.5");
    EXPECT_DOUBLE_EQ(search.devices()[3].find_time, 1250);
    // Camera .4 was not in the second batch and keeps its time of 1000.
    EXPECT_DOUBLE_EQ(search.devices()[4].find_time, 1000);
}

TEST(status_summary, battery_levels_and_the_unanswered_camera)
{
    struct battery_case { double battery; int level; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Values up to 1 are fractions and larger ones percentages, so 1.0 is full while 1.5 is one
    // and a half percent and gives level 0. Levels step up at 20, 40, 60 and 80 percent: 0.79
    // gives 3 and 0.8 gives 4. Anything above 100 stays at 4, and negative or non-finite values
    // give -1.
    const battery_case batteries[] = {
        {1.0, 4}, {0.99, 4}, {0.8, 4}, {0.79, 3}, {0.6, 3}, {0.4, 2}, {0.39, 1}, {0.2, 1},
        {0.19, 0}, {0.0, 0}, {80, 4}, {79, 3}, {100, 4}, {250, 4}, {39, 1}, {1.5, 0},
        {-0.1, -1}, {-80, -1}, {nan, -1}, {inf, -1}, {-inf, -1},
    };
    for (const auto& c : batteries) {
        SCOPED_TRACE(c.battery);
        EXPECT_EQ(battery_level_of(c.battery), c.level);
    }

    // An address and a poll time alone do not make an answer, and a battery that was never set
    // reads as level -1.
    device_status_info unreachable;
    unreachable.ip = "127.0.0.20";
    unreachable.poll_time = 1798000000;
    EXPECT_FALSE(summarize_status(unreachable).answered);
    EXPECT_EQ(summarize_status(unreachable).battery_level, -1);

    // The reply status outweighs the data: with 404 the camera counts as unanswered despite a
    // version and a battery.
    device_status_info refused = unreachable;
    refused.reply_status = 404;
    refused.version = "1.2.3";
    refused.battery = 0.5;
    EXPECT_FALSE(summarize_status(refused).answered);

    // The version and disk fields keep their defaults here, so a reply without them still counts
    // as an answer.
    device_status_info battery_only = unreachable;
    battery_only.battery = 80;
    battery_only.sn = 512;
    status_summary s = summarize_status(battery_only);
    EXPECT_TRUE(s.answered);
    EXPECT_TRUE(s.version.empty());
    EXPECT_FALSE(s.has_disk);
    EXPECT_EQ(s.battery_level, 4);

    device_status_info full = battery_only;
    full.version = "V2.1.0";
    full.disk_available = 12800;
    // A total of 0 means no disk, whatever the available figure says. Once the total is set, 12800
    // divided by 1024 gives the 12.5 GB checked below.
    full.disk_total = 0;
    EXPECT_FALSE(summarize_status(full).has_disk);
    full.disk_total = 60000;
    s = summarize_status(full);
    EXPECT_TRUE(s.has_disk);
    EXPECT_DOUBLE_EQ(s.disk_free_gb, 12.5);
    EXPECT_EQ(s.version, "V2.1.0");
}
