// `taqs analyze` as a user runs it: a real process on recordings of the
// sample writer, its JSON, its pictures, and its behaviour on broken files.
#include "tests/analysis/analysis_fixture.h"
#include "tests/support/cli_process.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Puts the subcommand in front of the given arguments, so each test lists only what follows `taqs
// analyze`. The returned run keeps the exit code apart from `crashed` and `timed_out`, and offers
// the output both raw (`out`) and parsed (`json`).
cli_run analyze(const QStringList& args)
{
    return run_cli(TAQS_CLI, QStringList{"analyze"} + args);
}

// The program's own log in the test's home.
std::string program_log(const analysis_home& home)
{
    return read_test_file(home.path() + "/.local/share/TAqsViewer/log/TAqsViewer.txt").toStdString();
}

// Builds the plan that the tests then adjust: a low background and otherwise the writer's
// defaults.
recording_plan plan_of(int family, int frames)
{
    recording_plan s;
    s.family = family;
    s.frame_count = frames;
    s.signal.background = 0.01;
    // 7680 samples are 40 ms at 192 kHz, one video picture per frame. The picture checks on family
    // 3 need this, because they expect picture j to carry the marker of frame start + j.
    if (family >= 3)
        s.samples_per_frame = 7680;
    return s;
}

} // namespace

TEST(cli_analyze, prints_every_signal_and_writes_the_pictures)
{
    analysis_home home;
    const QString folder = QString::fromStdWString(home.recording("rec", plan_of(0, 60)));
    const QString png = home.path() + "/png";
    const cli_run r = analyze({folder, "--start", "3", "--height", "120", "--png", png});
    ASSERT_FALSE(r.crashed || r.timed_out);
    ASSERT_EQ(r.exit_code, 0) << r.error.toStdString();

    const QJsonObject wave = r.json["wave"].toObject();
    // Without `--frames` the window is 50 frames. From frame 3 it ends at 53, inside the 60
    // recorded, so it keeps its requested start and x0 below is 3 · 3840 / 192000 = 0.06 s.
    EXPECT_EQ(wave["points"].toInt(), 50 * 3840);
    EXPECT_DOUBLE_EQ(wave["x0"].toDouble(), 3 * 3840 / 192000.0);
    const QJsonObject spectrum = r.json["spectrum"].toObject();
    // Bins are 192000 / 3840 = 50 Hz apart, and from 5000 to 96000 Hz with both ends included that
    // makes 91000 / 50 + 1 = 1821 points.
    EXPECT_EQ(spectrum["points"].toArray().size(), 1821);
    EXPECT_EQ(spectrum["x0"].toDouble(), 5000);
    EXPECT_EQ(spectrum["points"].toArray()[0].toArray()[0].toDouble(), 5000);
    const QJsonObject stft = r.json["stft"].toObject();
    EXPECT_EQ(stft["width"].toInt(), 48);
    EXPECT_EQ(stft["height"].toInt(), 120);
    EXPECT_EQ(stft["f1"].toDouble(), 96000);
    const QJsonObject prpd = r.json["prpd"].toObject();
    EXPECT_FALSE(prpd["points"].toArray().isEmpty());
    EXPECT_EQ(prpd["grade_text"].toString(), "Normal");
    EXPECT_TRUE(prpd.contains("discharge_acceptance"));
    const QJsonArray pictures = r.json["pictures"].toArray();
    ASSERT_EQ(pictures.size(), 6);
    // The `leak` object belongs to leak recordings only; for others the key is absent, not empty.
    EXPECT_FALSE(r.json.contains("leak"));

    const QImage image(png + "/stft.png");
    EXPECT_EQ(image.width(), 48);
    EXPECT_EQ(image.height(), 120);
    // `index` counts from 0 within the window, while the marker drawn into each picture is the
    // frame's number in the recording. With `--start 3` the two therefore differ by 3.
    for (int j = 0; j < 6; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(pictures[j].toObject()["index"].toInt(), j);
        EXPECT_EQ(picture_marker(QImage(png + QString("/pic_%1.png").arg(j))), 3 + j);
    }
    // An exit code of 0 does not show how far the processor's thread came, so its closing lines
    // are looked for in the log.
    const std::string log = program_log(home);
    EXPECT_NE(log.find("update_data finish"), std::string::npos);
    EXPECT_NE(log.find("data_detail_func_obj exit"), std::string::npos);
}

TEST(cli_analyze, report_mode_one_frame_leak_and_video)
{
    analysis_home home;
    const QString rec = QString::fromStdWString(home.recording("rec", plan_of(0, 30)));

    // `--func 1` is the report's request: it yields only the spectrum and the discharge pattern,
    // and it leaves the camera picture in the recording's own folder, although no `--png` is
    // given.
    cli_run r = analyze({rec, "--func", "1", "--frames", "25"});
    ASSERT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_FALSE(r.json.contains("wave"));
    EXPECT_FALSE(r.json.contains("stft"));
    EXPECT_TRUE(r.json["pictures"].toArray().isEmpty());
    EXPECT_TRUE(r.json.contains("spectrum"));
    EXPECT_TRUE(r.json.contains("prpd"));
    EXPECT_TRUE(QFile::exists(rec + "/grab_cam.jpg"));

    r = analyze({rec, "--frames", "1"});
    ASSERT_EQ(r.exit_code, 0);
    // One frame gives no spectrogram. `stft` is then the string "cleared" instead of an object, so
    // a reader of this JSON has to check its type first.
    EXPECT_EQ(r.json["stft"].toString(), "cleared");

    recording_plan leak = plan_of(0, 20);
    leak.leak = true;
    leak.header_extras = {{"leak_pressure", "600000"}, {"leak_temperature", "293.15"}};
    r = analyze({QString::fromStdWString(home.recording("leak", leak))});
    ASSERT_EQ(r.exit_code, 0);
    const QJsonObject figures = r.json["leak"].toObject();
    EXPECT_GT(figures["flow"].toDouble(), 0.0);
    EXPECT_EQ(figures["flow_unit"].toString(), "L/min");
    EXPECT_EQ(figures["cost_unit"].toString(), "Canadian Dollar/Year");
    EXPECT_GE(figures["level"].toDouble(), 0.0);

    // The requested window, 61 + 50, runs past the 80 frames. The signal window slides back in
    // such a case, but the pictures stay with the requested start, so markers 61 to 66 are
    // expected.
    recording_plan camera = plan_of(3, 80);
    // 322 pixels of 3 bytes make rows of 966 bytes, which is not a multiple of 4. QImage pads its
    // rows to 4 bytes, so code that took them as packed would skew the picture.
    camera.video_width = 322;
    const QString png = home.path() + "/png";
    r = analyze({QString::fromStdWString(home.recording("cam", camera)), "--start", "61", "--png", png});
    ASSERT_EQ(r.exit_code, 0);
    const QJsonArray pictures = r.json["pictures"].toArray();
    ASSERT_EQ(pictures.size(), 6);
    EXPECT_EQ(pictures[0].toObject()["width"].toInt(), 322);
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(picture_marker(QImage(png + QString("/pic_%1.png").arg(j))), 61 + j) << j;
}

TEST(cli_analyze, broken_files_and_bad_arguments)
{
    analysis_home home;
    struct broken_case {
        sample_broken kind;
        int family;
        int exit_code;
        const char* line;
    };
    // After the start asked for and the start used, the log line gives the frames asked for and
    // the frames read. With the last of 12 frames cut, family 1 still reads 11; family 0 has a
    // tail after its frames, so the same cut makes its configuration unreadable. An overlong frame
    // keeps the 6 frames before it.
    const broken_case cases[] = {
        {sample_broken::last_frame_cut, 1, 0, "read_data_frames dd_start_frame_idx:0,0 50 11 0"},
        {sample_broken::last_frame_cut, 0, 1, "read_data_frames read_data_config err:-3"},
        {sample_broken::frame_too_long, 0, 0, "read_data_frames dd_start_frame_idx:0,0 50 6 0"},
        {sample_broken::zero_tail_size, 3, 1, "read_data_config data_tail_size:0"},
        {sample_broken::header_not_json, 0, 1, "read_data_frames read_data_config err:-1"},
        {sample_broken::header_size_past_end, 0, 1, "read_data_frames read_data_config err:"},
    };
    for (const broken_case& c : cases) {
        SCOPED_TRACE(c.line);
        recording_plan plan = plan_of(c.family, 12);
        plan.broken = c.kind;
        // Kind and family both go into the name because one kind is tried with two families, and
        // all cases share one home.
        const QString folder = QString::fromStdWString(
            home.recording("broken" + std::to_string(int(c.kind)) + "_" + std::to_string(c.family), plan));
        const cli_run r = analyze({folder, "--png", home.path() + "/png"});
        ASSERT_FALSE(r.crashed || r.timed_out);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.error.toStdString();
        EXPECT_NE(program_log(home).find(c.line), std::string::npos);
        // A recording that yields some frames counts as success and is analysed from those. Only
        // one that yields none ends with exit code 1 and the message.
        if (c.exit_code == 0) {
            EXPECT_TRUE(r.json.contains("spectrum"));
        } else {
            EXPECT_TRUE(r.error.startsWith("taqs: cannot read the recording in")) << r.error.toStdString();
        }
    }

    struct argument_case {
        QStringList args;
        int exit_code;
    };
    // Exit code 2 means the command line was refused, 1 that it was well formed but the recording
    // could not be read. The folder "a" need not exist: getting 2 for it shows that the arguments
    // are checked before the recording is opened.
    const argument_case arguments[] = {
        {{}, 2},
        {{"a", "b"}, 2},
        {{"a", "--func", "2"}, 2},
        {{"a", "--frames", "0"}, 2},
        {{"a", "--start"}, 2},
        {{"a", "--bogus"}, 2},
        {{home.path() + "/nothing_here"}, 1},
    };
    for (const argument_case& a : arguments) {
        SCOPED_TRACE(a.args.join(' ').toStdString());
        const cli_run r = analyze(a.args);
        EXPECT_FALSE(r.crashed || r.timed_out);
        EXPECT_EQ(r.exit_code, a.exit_code);
    }
}

namespace {

// A recording written by the taqs-sample program itself.
QString sample_recording(const QString& folder, const QStringList& options)
{
    // The function returns a value, so gtest's ASSERT macros cannot be used in it. A failed EXPECT
    // marks the test as failed and the caller still gets the folder.
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(TAQS_SAMPLE, QStringList{"recording", folder} + options);
    EXPECT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAll().toStdString();
    return folder;
}

} // namespace

TEST(cli_analyze, density_and_criticality_on_each_mains_against_numpy)
{
    analysis_home home;
    const QStringList bursts = {"--family", "2", "--signal", "narrow", "--freq", "36000", "--frames", "60",
                                "--background", "0.004"};
    const QString r60 = sample_recording(home.path() + "/r60", bursts + QStringList{"--mains", "60", "--phase", "120", "--bursts", "1"});
    const QString r50 = sample_recording(home.path() + "/r50", bursts + QStringList{"--mains", "50", "--phase", "120", "--bursts", "2"});
    struct mains_case {
        QString folder;
        QString setting;  // "" leaves --mains out
        int used;
    };
    // Without `--mains` the 60 Hz recording is folded at 50 Hz: the default is fixed and does not
    // follow the recording. Only `auto` looks for the frequency, and it must find both 60 and 50.
    const mains_case cases[] = {{r60, "", 50}, {r60, "60", 60}, {r60, "auto", 60}, {r50, "auto", 50}};
    int n = 0;
    for (const mains_case& c : cases) {
        SCOPED_TRACE((c.folder + " " + c.setting).toStdString());
        QStringList args{c.folder};
        if (!c.setting.isEmpty())
            args << "--mains" << c.setting;
        const cli_run r = analyze(args);
        ASSERT_EQ(r.exit_code, 0) << r.error.toStdString();
        const QJsonObject prpd = r.json["prpd"].toObject();
        const QJsonObject density = prpd["density"].toObject();
        // QJsonObject returns its keys sorted, so the expected list is alphabetical. The
        // comparison is exact: a key added to the output has to be added here as well.
        EXPECT_EQ(density.keys(), (QStringList{"bins", "counts", "cycles", "mains_hz", "rows"}));
        EXPECT_EQ(density["mains_hz"].toInt(), c.used);
        EXPECT_EQ(density["bins"].toInt(), 200);
        EXPECT_EQ(density["rows"].toInt(), 64);
        EXPECT_EQ(density["cycles"].toInt(), c.used);  // 50 frames: one second
        const QJsonArray counts = density["counts"].toArray();
        // The outer array holds the 64 rows, each an array of 200 bins.
        ASSERT_EQ(counts.size(), 64);
        EXPECT_EQ(counts[0].toArray().size(), 200);
        const QJsonObject criticality = prpd["criticality"].toObject();
        EXPECT_EQ(criticality.keys(), (QStringList{"critical_db", "formula", "level_db", "pulses_per_cycle",
                                                   "score", "warning_db"}));
        EXPECT_TRUE(criticality["score"].isDouble());
        EXPECT_EQ(criticality["formula"].toString(), "criticality-1");

        // The output is saved byte for byte under a new name for each case, so the Python check
        // reads exactly what the program printed.
        const QString saved = home.path() + QString("/analyze_%1.json").arg(n++);
        ASSERT_TRUE(write_test_file(saved, r.out));
        QProcess python;
        python.setProcessChannelMode(QProcess::MergedChannels);
        // The script works the density out again from the recording, for frames 0 to 50. It has to
        // be told the frequency, so a case that leaves the option out passes the default, 50.
        python.start("/usr/bin/python3", {TAQS_ORACLE, "density", c.folder, "0", "50",
                                          c.setting.isEmpty() ? "50" : c.setting, saved});
        ASSERT_TRUE(python.waitForFinished(60000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAll().toStdString();
    }

    // Only 50, 60 and auto.
    for (const QStringList& bad : {QStringList{r60, "--mains", "55"}, QStringList{r60, "--mains", "Auto"},
                                   QStringList{r60, "--mains"}}) {
        // The word is matched with its case, so "Auto" is refused like 55 and like a missing
        // value. The message goes to the error output and nothing to standard output, where a
        // caller expects JSON.
        SCOPED_TRACE(bad.join(' ').toStdString());
        const cli_run r = analyze(bad);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.error.startsWith("taqs: --mains")) << r.error.toStdString();
    }
    // The sample writer keeps to the same frequencies. It is started directly here because
    // `sample_recording` expects exit code 0.
    QProcess tool;
    tool.start(TAQS_SAMPLE, {"recording", home.path() + "/r55", "--mains", "55"});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 2);
}
