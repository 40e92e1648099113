// The text form of the camera durations that the command line's test hook
// reads, and the process-wide record it sets.
#include "device/device_timing.h"

#include "tests/support/device_timing_scope.h"

#include <gtest/gtest.h>

TEST(device_timing, text_form_read_over_the_defaults)
{
    struct text_case {
        const char* text;
        bool ok;
        int ssh_deadline_ms;
        long long window_bytes;
    };
    const text_case cases[] = {
        {"", true, 30000, 65536},
        {"ssh_deadline_ms=2000", true, 2000, 65536},
        {"ssh_deadline_ms=2000,download_window_bytes=4,", true, 2000, 4},
        {"ssh_deadline_ms=0", false, 30000, 65536},
        {"ssh_deadline_ms=-5", false, 30000, 65536},
        {"ssh_deadline_ms=2s", false, 30000, 65536},
        {"ssh_deadline_ms=99999999999", false, 30000, 65536},
        {"ssh_deadline_ms", false, 30000, 65536},
        {"deadline=5", false, 30000, 65536},
        {"ssh_deadline_ms=2000,bogus=1", false, 30000, 65536},  // nothing taken from a bad text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        device_timing timing;
        std::string error;
        EXPECT_EQ(parse_device_timing(c.text, timing, error), c.ok);
        EXPECT_EQ(error.empty(), c.ok);
        EXPECT_EQ(timing.ssh_deadline_ms, c.ssh_deadline_ms);
        EXPECT_EQ(timing.download_window_bytes, c.window_bytes);
    }

    // What a test hands a taqs process reads back as it was.
    device_timing shortened;
    shortened.memory_reply_ms = 1;
    shortened.download_head_ms = 2;
    shortened.download_window_ms = 3;
    shortened.download_window_bytes = 4;
    shortened.ssh_deadline_ms = 5;
    shortened.ssh_retry_ms = 6;
    device_timing read;
    std::string error;
    ASSERT_TRUE(parse_device_timing(device_timing_text(shortened), read, error)) << error;
    EXPECT_EQ(device_timing_text(read), device_timing_text(shortened));

    {
        const device_timing_scope scope(shortened);
        EXPECT_EQ(current_device_timing().ssh_retry_ms, 6);
    }
    EXPECT_EQ(current_device_timing().ssh_retry_ms, device_timing().ssh_retry_ms);
}
