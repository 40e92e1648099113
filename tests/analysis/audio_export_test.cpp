// The audible renderings and the WAV export, read back by scipy and SoX
// (tests/analysis/export_oracle.py), on recordings of the sample writer with
// known tones.
#include "analysis/audible.h"
#include "analysis/recording_export.h"
#include "analysis/recording_load.h"
#include "recording/data_info.h"
#include "tests/analysis/analysis_fixture.h"
#include "tests/support/audible_plans.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double k_pi = 3.14159265358979323846;

QJsonObject oracle(const QStringList& args)
{
    QProcess python;
    python.start("/usr/bin/python3", QStringList{TAQS_EXPORT_ORACLE} + args);
    if (!python.waitForFinished(120000)) {
        python.kill();
        python.waitForFinished();
        ADD_FAILURE() << "export_oracle.py did not finish";
        return {};
    }
    const QByteArray out = python.readAllStandardOutput();
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(out).object();
}

// `sox --i <option> <file>`, trimmed.
QString sox_info(const QString& option, const QString& file)
{
    QProcess sox;
    sox.start("sox", {"--i", option, file});
    EXPECT_TRUE(sox.waitForFinished(60000));
    EXPECT_EQ(sox.exitCode(), 0) << sox.readAllStandardError().toStdString();
    return QString::fromUtf8(sox.readAllStandardOutput()).trimmed();
}

// `seconds` of tones at 192 kHz from a camera model (32-bit samples).
recording_plan tones(std::vector<double> hz, int family = 3, int seconds = 1)
{
    recording_plan s;
    s.family = family;
    s.video = false;
    s.frame_count = 25 * seconds;
    s.samples_per_frame = 7680;
    s.signal.frequency = hz[0];
    s.signal.amplitude = 0.8;
    for (std::size_t i = 1; i < hz.size(); ++i)
        s.signal.extra_tones.push_back({hz[i], 0.8, 0});
    return s;
}

// Exports the recording in `folder` and returns what the oracle reads.
QJsonObject rendered(analysis_home& home, const std::wstring& folder, const audible_settings& settings,
                     const QString& name)
{
    data_info record;
    EXPECT_EQ(load_recording_record(folder, record), 0);
    wav_export_options options;
    options.audible = true;
    options.settings = settings;
    const QString file = home.path() + "/" + name + ".wav";
    EXPECT_EQ(export_recording_wav(record, file.toStdWString(), options), 0);
    return oracle({"tone", file});
}

} // namespace

TEST(audible, tones_land_where_the_mode_puts_them_at_minus_one_dbfs)
{
    struct tone_case {
        const char* name;
        double tone_hz;
        audible_settings settings;
        double heard_hz;
        int recording_seconds;
        double seconds;
    };
    // Four seconds are long enough for the heterodyne to mix and decimate
    // on several threads: their joins must not show in the tone.
    const tone_case cases[] = {
        {"het_42k_lo_40k", 42000, heterodyne(40000), 2000, 1, 1},
        {"het_40k_default", 40000, audible_settings(), 2000, 1, 1},
        {"het_23k_lo_20k", 23000, heterodyne(20000), 3000, 1, 1},
        {"het_41k_4s_threaded", 41000, heterodyne(38000), 3000, 4, 4},
        {"exp_40k_x10", 40000, expansion(10), 4000, 1, 10},
        {"exp_40k_x5", 40000, expansion(5), 8000, 1, 5},
        {"exp_40k_x16", 40000, expansion(16), 2500, 1, 16},
        {"exp_40k_x20", 40000, expansion(20), 2000, 1, 20},
    };
    analysis_home home;
    for (const tone_case& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject r =
            rendered(home, home.recording(c.name, tones({c.tone_hz}, 3, c.recording_seconds)), c.settings, c.name);
        EXPECT_EQ(r["rate"].toInt(), 48000);
        EXPECT_EQ(r["channels"].toInt(), 1);
        EXPECT_NEAR(r["frames"].toDouble(), 48000 * c.seconds, 2);
        EXPECT_LT(r["impurity_db"].toDouble(), -60.0);
        EXPECT_NEAR(r["peak_hz"].toDouble(), c.heard_hz, r["bin_hz"].toDouble());
        EXPECT_NEAR(r["peak_dbfs"].toDouble(), -1.0, 0.1);
        EXPECT_LE(r["peak_dbfs"].toDouble(), 0.0);
    }
}

TEST(audible, heterodyne_rejects_what_lies_outside_its_band)
{
    // The one gain hides the level of a lone tone, so the level before it
    // (peak and steady RMS over the gain) of a tone outside the band is
    // compared with that of a tone of the same amplitude inside it.
    analysis_home home;
    const QJsonObject inside = rendered(home, home.recording("in", tones({42000})), heterodyne(40000), "in");
    const double reference = inside["raw_peak"].toDouble();
    const double reference_rms = inside["raw_rms"].toDouble();
    ASSERT_GT(reference, 0.1);
    struct outside_case {
        const char* name;
        double tone_hz;
    };
    const outside_case cases[] = {{"below_38k", 38000}, {"below_30k", 30000}, {"above_46k", 46000},
                                  {"above_60k", 60000}};
    for (const outside_case& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject r = rendered(home, home.recording(c.name, tones({c.tone_hz})), heterodyne(40000), c.name);
        EXPECT_LE(r["peak_dbfs"].toDouble(), -0.9);
        EXPECT_GE(20 * std::log10(reference / r["raw_peak"].toDouble()), 40.0);
        EXPECT_GE(20 * std::log10(reference_rms / r["raw_rms"].toDouble()), 80.0);
    }

    // Both at once: the band's tone is what is heard.
    const QJsonObject both = rendered(home, home.recording("both", tones({38000, 41000})), heterodyne(40000), "both");
    EXPECT_NEAR(both["peak_hz"].toDouble(), 1000, both["bin_hz"].toDouble());
}

TEST(audible, an_empty_band_is_not_raised_to_the_level_of_a_tone)
{
    // 0.3 Pa, in the heard band and just below it: the tone in the band
    // plays at -1 dBFS, the one outside at no more than +40 dB over its
    // filter residue, far below -20 dBFS; the comment states the gain.
    struct band_case {
        const char* name;
        int family;
        double tone_hz;
        bool heard;
    };
    const band_case cases[] = {
        {"in_band_f3", 3, 40000, true},  {"outside_f3", 3, 36000, false},
        {"in_band_f0", 0, 40000, true},  {"outside_f0", 0, 36000, false},
    };
    analysis_home home;
    for (const band_case& c : cases) {
        SCOPED_TRACE(c.name);
        recording_plan plan = tones({c.tone_hz}, c.family);
        plan.signal.amplitude = 0.3;
        const QJsonObject r = rendered(home, home.recording(c.name, plan), heterodyne(38000), c.name);
        ASSERT_TRUE(r["gain"].isDouble());
        EXPECT_LE(r["gain"].toDouble(), k_audible_gain_max);
        if (c.heard) {
            EXPECT_NEAR(r["peak_dbfs"].toDouble(), -1.0, 0.1);
            // The gain turns pascals into full scale: the tone's level
            // before it is the tone's own (half of it after the mixing).
            EXPECT_NEAR(r["raw_peak"].toDouble(), 0.15, 0.02);
        } else {
            EXPECT_LT(r["peak_dbfs"].toDouble(), -20.0);
            EXPECT_EQ(r["gain"].toDouble(), k_audible_gain_max);
        }
    }
}

TEST(audible, settings_outside_their_range_are_refused)
{
    struct settings_case {
        const char* name;
        audible_settings s;
        int fs;
        bool ok;
    };
    audible_settings narrow = heterodyne(40000);
    narrow.width_hz = 499;
    audible_settings wide = heterodyne(40000);
    wide.width_hz = 20000;
    const settings_case cases[] = {
        {"lo_at_20k", heterodyne(20000), 192000, true},
        {"lo_below_20k", heterodyne(19999), 192000, false},
        {"lo_at_top", heterodyne(92000), 192000, true},
        {"lo_above_top", heterodyne(92001), 192000, false},
        {"lo_above_top_200k", heterodyne(96001), 200000, false},
        {"width_499", narrow, 192000, false},
        {"width_20k", wide, 192000, true},
        {"factor_10", expansion(10), 192000, true},
        {"factor_16", expansion(16), 192000, true},
        {"factor_8", expansion(8), 192000, false},
        {"factor_0", expansion(0), 192000, false},
        {"no_rate", audible_settings(), 0, false},
    };
    for (const settings_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check_audible_settings(c.s, c.fs) == 0, c.ok);
        const std::vector<float> one_second(std::size_t(std::max(c.fs, 1)), 0.25f);
        std::vector<float> out{1.0f};
        const int ret = render_audible(one_second.data(), one_second.size(), c.fs, c.s, out, nullptr);
        EXPECT_EQ(ret == 0, c.ok);
        if (!c.ok) {
            EXPECT_TRUE(out.empty());
        }
    }
}

TEST(audible, silence_renders_silent_with_gain_one)
{
    const std::vector<float> zeros(192000, 0.0f);
    std::vector<float> out;
    double gain = 0;
    ASSERT_EQ(render_audible(zeros.data(), zeros.size(), 192000, expansion(10), out, &gain), 0);
    EXPECT_EQ(gain, 1.0);
    ASSERT_NEAR(double(out.size()), 480000, 2);
    for (float v : out)
        ASSERT_EQ(v, 0.0f);
}

namespace {

// The recording's values in pascals (family 0's too), then the mains
// reference, as the sample writer stored them; `tracks` of them.
QByteArray expected_tracks(const recording_plan& plan, int tracks)
{
    const recording_plan r = resolved_recording_plan(plan);
    const std::int64_t n = std::int64_t(r.frame_count) * r.samples_per_frame;
    const double unit = sample_pa_per_unit(r);
    QByteArray out;
    auto put = [&out](float v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    for (std::int64_t i = 0; i < n; ++i)
        put(float(double(sample_stored_value(r, i)) * unit));
    if (tracks > 1) {
        for (std::int64_t i = 0; i < n; ++i) {
            const double mains = std::sin(2 * k_pi * r.signal.mains_frequency * double(i) / r.fs);
            if (r.family >= 3) {
                put(float(std::lround(1.0e6 * mains)));
            } else {
                const int frame = int(i / r.samples_per_frame);
                put((frame + 1) % r.channel2_every == 0 ? float(mains) : 0.0f);
            }
        }
    }
    return out;
}

} // namespace

TEST(wav_export, native_samples_restore_through_the_stored_factor)
{
    struct native_case {
        const char* name;
        int family;
        int channel2_every;
        int tracks;
    };
    const native_case cases[] = {
        {"camera_model_two_tracks", 3, 0, 2},
        {"r705_two_tracks", 9, 0, 2},
        {"family0_mono", 0, 0, 1},
        {"family0_second_channel", 0, 3, 2},
        {"family1_mono", 1, 0, 1},
        {"family2_mono", 2, 0, 1},
    };
    analysis_home home;
    for (const native_case& c : cases) {
        SCOPED_TRACE(c.name);
        recording_plan plan = tones({37000, 9000}, c.family);
        plan.frame_count = 12;
        plan.samples_per_frame = 0;
        plan.channel2_every = c.channel2_every;
        const std::wstring folder = home.recording(c.name, plan);
        data_info record;
        ASSERT_EQ(load_recording_record(folder, record), 0);
        const QString file = home.path() + "/" + c.name + ".wav";
        wav_export_result result;
        ASSERT_EQ(export_recording_wav(record, file.toStdWString(), wav_export_options(), &result), 0);

        const QString expected = home.path() + "/" + c.name + ".f32";
        ASSERT_TRUE(write_test_file(expected, expected_tracks(plan, c.tracks)));
        const QJsonObject r = oracle({"native", file, expected});
        const int fs = resolved_recording_plan(plan).fs;
        const double frames = 12.0 * fs / 50;
        EXPECT_EQ(r["rate"].toInt(), fs);
        EXPECT_EQ(r["channels"].toInt(), c.tracks);
        EXPECT_EQ(r["frames"].toDouble(), frames);
        EXPECT_LT(r["max_error"].toDouble(), 1e-6);
        for (const QJsonValue peak : r["peak"].toArray()) {
            EXPECT_LE(peak.toDouble(), 1.0);
            EXPECT_GT(peak.toDouble(), 0.999);
        }
        EXPECT_EQ(r["factors"].toArray()[0].toDouble(), result.factor);
        // Two 0.8 Pa tones: the restored peak is in pascals for every family.
        EXPECT_NEAR(r["peak"].toArray()[0].toDouble() / result.factor, 1.6, 0.1);

        EXPECT_EQ(sox_info("-r", file), QString::number(fs));
        EXPECT_EQ(sox_info("-c", file), QString::number(c.tracks));
        EXPECT_EQ(sox_info("-s", file), QString::number(frames, 'f', 0));
        EXPECT_EQ(sox_info("-e", file), "Floating Point PCM");
    }
}

TEST(wav_export, failures_leave_no_file)
{
    analysis_home home;
    const std::wstring folder = home.recording("r", tones({40000}));
    data_info record;
    ASSERT_EQ(load_recording_record(folder, record), 0);

    // A folder that does not exist: the open fails and is logged.
    const QString missing = home.path() + "/no/such/folder/out.wav";
    EXPECT_NE(export_recording_wav(record, missing.toStdWString(), wav_export_options()), 0);
    EXPECT_EQ(home.log_count("write_wav_float open err:"), 1);

    // Settings the recording cannot take write nothing.
    wav_export_options options;
    options.audible = true;
    options.settings = heterodyne(95000);
    const QString refused = home.path() + "/refused.wav";
    EXPECT_EQ(export_recording_wav(record, refused.toStdWString(), options), EINVAL);
    EXPECT_FALSE(QFile::exists(refused));
    EXPECT_FALSE(QFile::exists(refused + ".part"));

    // A recording whose data file is gone.
    data_info gone = record;
    gone.data_path = (home.path() + "/nowhere").toStdWString();
    EXPECT_NE(export_recording_wav(gone, (home.path() + "/gone.wav").toStdWString(), wav_export_options()), 0);
    EXPECT_FALSE(QFile::exists(home.path() + "/gone.wav"));
}
