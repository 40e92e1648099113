// `taqs inspect` run as a program on sample recordings.
#include "tests/recording/sample_folder.h"
#include "tests/support/cli_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// The arguments follow the subcommand. The caller gets the exit code, the printed JSON and the
// error text in one cli_run.
cli_run inspect(const QStringList& args)
{
    return run_cli(TAQS_CLI, QStringList{"inspect"} + args);
}

TEST(taqs_inspect, one_recording)
{
    recording_plan plan;
    plan.family = 0;
    plan.frame_count = 7;
    plan.leak = true;
    plan.edit.write = true;
    plan.notes_txt = true;
    plan.datetime = "2024-03-18 09:41:27";
    // The folder with its files has to outlive the runs of the program, since the path is handed
    // to another process.
    const sample_folder f(plan, L"20240318_094127");
    ASSERT_EQ(f.written, 0);

    const cli_run r = inspect({QString::fromStdWString(f.folder)});
    ASSERT_EQ(r.exit_code, 0);
    // The program is given the folder and finds the data file in it by itself.
    EXPECT_EQ(r.json["data_file"].toString().toStdWString(), f.result.data_file);
    EXPECT_EQ(r.json["frame_count"].toInt(), 7);

    const QJsonObject h = r.json["header"].toObject();
    EXPECT_EQ(h["time"].toString(), "2024-03-18 09:41:27");
    EXPECT_EQ(h["distance"].toDouble(), 2.56);
    // The text is the distance rounded to a whole number with a space behind it: 2.56 gives "3 ".
    EXPECT_EQ(h["distance_text"].toString(), "3 ");
    EXPECT_EQ(h["fs"].toInt(), 192000);
    EXPECT_EQ(h["app_name"].toString(), "TavroAqsApp");
    EXPECT_EQ(h["app_version_packed"].toDouble(), 0x01000037);
    EXPECT_EQ(h["device_family"].toInt(), 0);
    EXPECT_EQ(h["has_index_tail"].toInt(), 1);
    EXPECT_EQ(h["mic_gain_step"].toInt(), 4);
    EXPECT_EQ(h["micSensitivity"].toDouble(), 47.31);
    EXPECT_EQ(h["freq_select"].toInt(), 1);
    EXPECT_EQ(h["leak_pressure"].toDouble(), 738325.0);
    EXPECT_EQ(h["leak_gas_k"].toDouble(), 1.4);
    EXPECT_EQ(h["prpd_hnr"].toDouble(), 30.0);
    EXPECT_EQ(h["index_table"].toArray().size(), 7);
    // The offset printed for frame 1 must be the one the writer noted while it wrote that frame,
    // so this compares the index with the file itself.
    EXPECT_EQ(h["index_table"].toArray()[1].toDouble(), f.result.frame_offsets[1]);
    // For these members the test asks that they are printed, not what they hold.
    for (const char* key : {"data_name", "favorite", "data_type", "distanceCorrectEnable", "freqRangeStart",
                            "freqRangeEnd", "device_type", "product_model_name", "fft_range_mode",
                            "leak_currency", "prpd_peak_warning", "prpd_peak_critical"})
        EXPECT_TRUE(h.contains(key)) << key;

    const QJsonArray frames = r.json["frames"].toArray();
    // Without --frames the program prints one frame, the first.
    ASSERT_EQ(frames.size(), 1);
    const QJsonObject frame = frames[0].toObject();
    EXPECT_EQ(frame["frame_id"].toInt(), 517);
    EXPECT_EQ(frame["sample_count"].toInt(), 3840);
    EXPECT_EQ(frame["channel2_count"].toInt(), 3840);
    EXPECT_EQ(frame["level_count"].toInt(), 768);
    // Family 0 has no stored level. It is calculated from the level peak in float, so it meets
    // 72.347 only within a tolerance.
    EXPECT_NEAR(frame["spl"].toDouble(), 72.347, 1e-3);
    EXPECT_EQ(frame["spl_corrected"].toDouble(), frame["spl"].toDouble());
    EXPECT_GT(frame["camera_jpeg_size"].toInt(), 0);
    EXPECT_GT(frame["frame_jpeg_size"].toInt(), 0);
    EXPECT_GT(frame["sample_peak"].toDouble(), 0);
    EXPECT_GT(frame["level_peak"].toDouble(), 0);
    const QJsonArray samples = frame["samples"].toArray();
    // Of the 3840 samples and 768 levels just the first four are printed; the counts above still
    // give the full numbers.
    ASSERT_EQ(samples.size(), 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(samples[k].toDouble(), sample_stored_value(f.plan, k)) << k;
    EXPECT_EQ(frame["levels"].toArray().size(), 4);

    const QJsonObject note = r.json["note"].toObject();
    EXPECT_EQ(note["data_name"].toString(), "Compressor hall east");
    EXPECT_EQ(note["valid_type"].toInt(), 1);
    EXPECT_EQ(note["sound_abs_max"].toDouble(), 0.4273);
    EXPECT_EQ(note["notes_text"].toString(), QString::fromUtf8(f.plan.notes_text.c_str()));
    const QJsonObject edit = r.json["edit"].toObject();
    EXPECT_EQ(edit["data_name"].toString(), "Flange 7 (edited)");
    EXPECT_EQ(edit["leak_distance"].toDouble(), 3.18);  // a leak recording
    EXPECT_EQ(edit["spl"].toDouble(), 68.914);

    // The two numbers are the start and the count. The recording holds frames 0 to 6, so five
    // frames from frame 4 on come down to three, with the ids 517 + 4 to 517 + 6.
    const cli_run later = inspect({QString::fromStdWString(f.folder), "--frames", "4", "5"});
    ASSERT_EQ(later.exit_code, 0);
    const QJsonArray three = later.json["frames"].toArray();
    ASSERT_EQ(three.size(), 3);
    EXPECT_EQ(three[0].toObject()["frame_id"].toInt(), 521);
    EXPECT_EQ(three[2].toObject()["frame_id"].toInt(), 523);
}

TEST(taqs_inspect, camera_model_without_side_files)
{
    recording_plan plan;
    plan.family = 3;
    plan.app_name = "R701X";
    plan.frame_count = 3;
    plan.video = false;
    plan.note.write = false;
    plan.name = "Trafo T2";
    // Without a second argument the plan alone decides about the folder; the name in the header
    // then comes from plan.name.
    const sample_folder f(plan);
    ASSERT_EQ(f.written, 0);
    const cli_run r = inspect({QString::fromStdWString(f.folder)});
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.json["header"].toObject()["data_name"].toString(), "Trafo T2");
    EXPECT_EQ(r.json["header"].toObject()["device_family"].toInt(), 3);
    EXPECT_EQ(r.json["frame_count"].toInt(), 3);
    // isNull is false for a member that is absent, so note and edit have to be printed as null
    // rather than left out.
    EXPECT_TRUE(r.json["note"].isNull());
    EXPECT_TRUE(r.json["edit"].isNull());
    // A family 3 frame carries its level as a double, so here the comparison can be exact.
    EXPECT_EQ(r.json["frames"].toArray()[0].toObject()["spl"].toDouble(), 72.347);
}

TEST(taqs_inspect, broken_recordings_print_the_error)
{
    // The errors come from different places: -1 and -3 are the reader's own codes, 5 is EIO from
    // the system.
    struct broken_case { const char* label; int family; sample_broken broken; int error; };
    const broken_case cases[] = {
        {"zero tail", 3, sample_broken::zero_tail_size, -3},
        {"header not JSON", 2, sample_broken::header_not_json, -1},
        {"header size past the end", 1, sample_broken::header_size_past_end, 5},
    };
    for (const broken_case& c : cases) {
        SCOPED_TRACE(c.label);
        recording_plan plan;
        plan.family = c.family;
        plan.broken = c.broken;
        plan.video = false;
        const sample_folder f(plan);
        ASSERT_EQ(f.written, 0);
        const cli_run r = inspect({QString::fromStdWString(f.folder)});
        EXPECT_EQ(r.exit_code, 1);
        // The whole object is compared, so nothing but the error may be printed, not even a header
        // that was read before the failure.
        EXPECT_EQ(r.json, (QJsonObject{{"error", c.error}}));
        EXPECT_TRUE(r.error.startsWith("taqs: cannot read ")) << r.error.toStdString();
    }
    test_home home;
    // The folder itself does not exist here, and the code is passed on as a plain errno value.
    const cli_run missing = inspect({home.path() + "/none"});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.json["error"].toInt(), 2);  // ENOENT
}

} // namespace
