// The player with its sound output replaced by the in-memory sink: what it
// feeds, where its cursor stands for what was consumed, pause, stop, the
// end of the sound, and a missing or failing device.
#include "analysis/recording_load.h"
#include "recording/data_info.h"
#include "tasks/audio_player.h"
#include "tests/support/audible_plans.h"
#include "tests/support/memory_audio_sink.h"
#include "tests/support/test_home.h"
#include "tools/sample_writer.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// One second of a 42 kHz tone at 192 kHz.
data_info tone_recording(const test_home& home, const char* name)
{
    recording_plan plan;
    plan.family = 3;
    plan.video = false;
    plan.frame_count = 25;
    plan.samples_per_frame = 7680;
    plan.signal.frequency = 42000;
    const std::wstring folder = home.wpath() + L"/set/" + std::wstring(name, name + std::strlen(name));
    EXPECT_EQ(write_sample_recording(folder, plan), 0);
    data_info record;
    EXPECT_EQ(load_recording_record(folder, record), 0);
    return record;
}

// Runs the event loop until the player has left `preparing`.
bool prepared(audio_player& player)
{
    QSignalSpy states(&player, &audio_player::state_changed);
    while (player.current_state() == audio_player::state::preparing)
        if (!states.wait(60000))
            return false;
    return true;
}

} // namespace

TEST(audio_player, feeds_the_rendering_and_its_cursor_follows_what_was_consumed)
{
    test_home home;
    memory_audio_output output;
    audio_player player;
    QSignalSpy positions(&player, &audio_player::position_changed);
    const data_info record = tone_recording(home, "r");

    ASSERT_EQ(player.play(record, audible_settings(), 0.0), 0);
    // The rendering is made in a pool thread; the sound starts after it.
    EXPECT_EQ(player.current_state(), audio_player::state::preparing);
    EXPECT_EQ(output.sinks_made(), 0);
    ASSERT_TRUE(prepared(player));
    ASSERT_NE(output.last(), nullptr);
    EXPECT_EQ(output.last()->rate, 48000);
    EXPECT_EQ(player.current_state(), audio_player::state::playing);
    EXPECT_EQ(player.playing_folder(), record.data_path);
    ASSERT_NEAR(double(player.rendering().size()), 48000, 2);

    // Nothing consumed: the cursor stands at the start.
    player.update_position();
    EXPECT_EQ(positions.last()[0].toDouble(), 0.0);
    EXPECT_EQ(output.consume(12000), 12000);
    player.update_position();
    EXPECT_DOUBLE_EQ(positions.last()[0].toDouble(), 0.25);
    const std::vector<float>& rendering = player.rendering();
    ASSERT_EQ(output.last()->consumed.size(), 12000u);
    EXPECT_TRUE(std::equal(output.last()->consumed.begin(), output.last()->consumed.end(), rendering.begin()));

    // Paused: the device gets nothing and the cursor stays.
    player.pause();
    EXPECT_EQ(player.current_state(), audio_player::state::paused);
    EXPECT_TRUE(output.last()->suspended);
    EXPECT_EQ(output.consume(4800), 0);
    player.update_position();
    EXPECT_DOUBLE_EQ(player.position_seconds(), 0.25);

    player.resume();
    EXPECT_EQ(player.current_state(), audio_player::state::playing);
    EXPECT_EQ(output.consume(4800), 4800);
    EXPECT_DOUBLE_EQ(player.position_seconds(), 0.35);
    EXPECT_TRUE(std::equal(output.last()->consumed.begin(), output.last()->consumed.end(), rendering.begin()));

    player.stop();
    EXPECT_EQ(player.current_state(), audio_player::state::stopped);
    EXPECT_TRUE(output.last()->stopped);
    EXPECT_TRUE(player.playing_folder().empty());
    EXPECT_EQ(output.consume(100), 0);
}

TEST(audio_player, starts_at_the_chosen_point_of_the_recording_and_stops_at_the_end)
{
    test_home home;
    memory_audio_output output;
    audio_player player;
    QSignalSpy states(&player, &audio_player::state_changed);
    const data_info record = tone_recording(home, "r");

    // Expanded ten times, from 0.5 s of the recording: the fifth second of
    // the rendering on, and one second heard is a tenth of the recording.
    ASSERT_EQ(player.play(record, expansion(10), 0.5), 0);
    ASSERT_TRUE(prepared(player));
    EXPECT_EQ(player.first_sample(), 240000u);
    EXPECT_EQ(output.consume(48000), 48000);
    EXPECT_DOUBLE_EQ(player.position_seconds(), 0.6);
    EXPECT_EQ(output.last()->consumed[0], player.rendering()[240000]);

    // The rest of the sound, then nothing more: the player stops by itself.
    const long long rest = (long long)player.rendering().size() - 240000 - 48000;
    EXPECT_EQ(output.consume(rest + 1000), rest);
    EXPECT_EQ(player.current_state(), audio_player::state::playing);
    player.update_position();
    EXPECT_EQ(player.current_state(), audio_player::state::stopped);
    ASSERT_GE(states.size(), 2);
    EXPECT_EQ(states.last()[0].value<audio_player::state>(), audio_player::state::stopped);

    // Played again, from a point past the end: the rendering kept starts at
    // once, has nothing to give and stops.
    ASSERT_EQ(player.play(record, expansion(10), 5.0), 0);
    EXPECT_EQ(player.current_state(), audio_player::state::playing);
    player.update_position();
    EXPECT_EQ(player.current_state(), audio_player::state::stopped);
}

TEST(audio_player, refuses_without_a_device_and_stops_when_the_device_fails)
{
    test_home home;
    const data_info record = tone_recording(home, "r");
    audible_settings too_high;
    too_high.lo_hz = 93000;
    data_info missing = record;
    missing.data_path = home.wpath() + L"/nowhere";
    struct refusal_case {
        const char* name;
        bool device;
        data_info record;
        audible_settings settings;
        int code;
    };
    const refusal_case cases[] = {
        {"no_device", false, record, audible_settings(), audio_player::k_no_output},
        {"settings_too_high", true, record, too_high, audio_player::k_bad_settings},
        {"no_recording", true, missing, audible_settings(), audio_player::k_no_recording},
    };
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(c.name);
        memory_audio_output output(!c.device);
        audio_player player;
        QSignalSpy failures(&player, &audio_player::play_failed);
        ASSERT_EQ(player.play(c.record, c.settings, 0.0), 0);
        ASSERT_TRUE(prepared(player));
        ASSERT_EQ(failures.size(), 1);
        EXPECT_EQ(failures[0][0].toInt(), c.code);
        EXPECT_EQ(player.current_state(), audio_player::state::stopped);
        EXPECT_TRUE(player.playing_folder().empty());
        EXPECT_EQ(output.sinks_made(), 0);
    }

    // A stop while preparing: the rendering is dropped, nothing plays.
    memory_audio_output output;
    audio_player player;
    ASSERT_EQ(player.play(record, audible_settings(), 0.0), 0);
    player.stop();
    QSignalSpy failures(&player, &audio_player::output_failed);
    ASSERT_EQ(player.play(record, expansion(5), 0.0), 0);
    ASSERT_TRUE(prepared(player));
    EXPECT_EQ(output.sinks_made(), 1);
    EXPECT_NEAR(double(player.rendering().size()), 48000 * 5, 2);

    // The device breaks while playing.
    output.consume(480);
    output.last()->fail = true;
    player.update_position();
    EXPECT_EQ(failures.size(), 1);
    EXPECT_EQ(player.current_state(), audio_player::state::stopped);
}
