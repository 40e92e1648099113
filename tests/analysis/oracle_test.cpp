// The analysis against an independent numpy reference (oracle.py): the
// averaged spectrum, the spectrogram values and image, the discharge
// scatter, RMS history, classification, pulse density and criticality, and
// the leak figures, on recordings of the sample writer. The C++ side runs
// the same sections as the detail processor, on the frames its loader reads.
#include "analysis/detail_sections.h"
#include "analysis/discharge_json.h"
#include "analysis/mains.h"
#include "analysis/leak.h"
#include "recording/data_frame.h"
#include "recording/data_info.h"
#include "tests/analysis/analysis_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <cmath>

namespace {

QJsonArray points_json(const QVector<QPointF>& points)
{
    QJsonArray out;
    for (const QPointF& p : points)
        out.append(QJsonArray{p.x(), p.y()});
    return out;
}

bool write_raw(const QString& path, const void* data, std::size_t size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(static_cast<const char*>(data), qint64(size)) == qint64(size);
}

struct oracle_case {
    const char* name;
    recording_plan plan;
    int start, count, height;
    int expect_type;  // -1: whatever the rules give
    int mains_setting = 50;  // 50, 60 or k_mains_auto
};

recording_plan base(int family, sample_signal kind, double amplitude, int frames)
{
    recording_plan s;
    s.family = family;
    s.frame_count = frames;
    s.signal.kind = kind;
    s.signal.amplitude = amplitude;
    s.signal.frequency = 7300;
    s.signal.background = 0.02;
    s.video = false;
    if (family >= 3)
        s.samples_per_frame = 7680;
    return s;
}

// Runs the sections on the recording, writes what they computed and asks
// the reference whether it agrees; the reference's report on failure.
void check_against_numpy(analysis_home& home, const oracle_case& c, data_info* out = nullptr,
                         prpd_density* density = nullptr)
{
    SCOPED_TRACE(c.name);
    const std::wstring folder = home.recording(c.name, c.plan);
    data_info r = record_of(folder, c.start, c.count, 0);
    r.mains_hz = c.mains_setting;
    std::vector<data_frame> frames;
    detail_context ctx;
    ASSERT_TRUE(detail_load(r, c.height, frames, ctx));
    detail_work w;
    run_spectrum_section(w, ctx);
    run_stft_section(w, ctx);
    run_prpd_section(w, ctx);
    detail_assess(w, ctx);

    const QString dir = home.path() + "/" + c.name + "_out";
    QDir().mkpath(dir);
    QJsonObject doc{{"start_used", ctx.start_used}, {"frames", int(frames.size())},
                    {"spectrum", points_json(w.spectrum)}};
    QJsonObject stft{{"width", w.stft_out.width}, {"height", w.stft_out.height},
                     {"min", double(w.stft_out.min)}, {"max", double(w.stft_out.max)},
                     {"values_file", dir + "/values.f32"}, {"image_file", dir + "/image.rgb"}};
    const std::size_t cells = std::size_t(w.stft_out.width) * std::size_t(w.stft_out.height);
    ASSERT_TRUE(write_raw(dir + "/values.f32", w.stft.values.data(), cells * sizeof(float)));
    ASSERT_TRUE(write_raw(dir + "/image.rgb", w.stft.image.data(), cells * 3));
    doc["stft"] = stft;
    QJsonArray history;
    for (int i = 0; i < w.prpd.history_length; ++i)
        history.append(prpd_history(w.prpd)[i]);
    doc["prpd"] = QJsonObject{{"points", points_json(w.prpd_points)}, {"history", history},
                              {"type", w.discharge_type}, {"grade", w.discharge_malfunction_grade},
                              {"acceptance", w.discharge_acceptance}};
    doc["mains_setting"] = c.mains_setting;
    doc["density"] = density_json(w.density);
    doc["criticality"] = criticality_json(w.criticality);
    if (r.freq_select == 1) {
        double flow = 0, cost = 0, level = 0;
        leak_estimate(r, &flow, &cost, &level, nullptr, nullptr);
        doc["leak"] = QJsonObject{{"spl", r.spl}, {"flow", flow}, {"cost", cost}, {"level", level}};
    }
    const QString results = dir + "/results.json";
    ASSERT_TRUE(write_test_file(results, QJsonDocument(doc).toJson()));

    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start("/usr/bin/python3", {TAQS_ORACLE, "check", QString::fromStdWString(folder),
                                      QString::number(c.start), QString::number(c.count),
                                      QString::number(c.height), results});
    ASSERT_TRUE(python.waitForFinished(120000));
    const QByteArray report = python.readAll();
    EXPECT_EQ(python.exitCode(), 0) << report.toStdString();
    if (c.expect_type >= 0) {
        EXPECT_EQ(w.discharge_type, c.expect_type) << report.toStdString();
    }
    if (density)
        *density = w.density;
    if (out) {
        *out = r;
        out->discharge_type = w.discharge_type;
        out->discharge_malfunction_grade = w.discharge_malfunction_grade;
    }
}

} // namespace

TEST(oracle, spectrum_spectrogram_and_scatter_of_tones_and_noise)
{
    analysis_home home;
    recording_plan tones = base(0, sample_signal::sine, 0.8, 70);
    tones.signal.extra_tones = {{21000, 0.3, 0}, {48000, 0.05, 30}};
    recording_plan noise3 = base(3, sample_signal::noise, 0.05, 30);
    noise3.signal.extra_tones = {{9000, 0.4, 0}};
    recording_plan quorel = base(1, sample_signal::noise, 0.1, 30);
    recording_plan silent = base(0, sample_signal::silence, 0, 12);
    silent.signal.background = 0;
    const oracle_case cases[] = {
        {"family0_25", tones, 5, 25, 0, -1},
        {"family0_60_reduced", tones, 30, 60, 200, -1},  // slides back to 10
        {"family3_noise", noise3, 0, 25, 0, -1},
        {"family1_noise", quorel, 0, 25, 300, -1},
        {"silence", silent, 0, 12, 0, -1},
    };
    for (const oracle_case& c : cases)
        check_against_numpy(home, c);
}

TEST(oracle, phase_locked_bursts_classify_as_the_rules_give)
{
    analysis_home home;
    // Family 2 records at 200 kHz (Wb = 104 Hz, 200 phase bins, 4000
    // samples per frame); windows of half a second and of more than one.
    auto bursts = [](sample_signal kind, int per_cycle, double amplitude) {
        recording_plan s = base(2, kind, amplitude, 80);
        s.signal.bursts_per_cycle = per_cycle;
        s.signal.phase = 60;
        s.signal.background = 0.002;
        return s;
    };
    const oracle_case cases[] = {
        {"narrow_25", bursts(sample_signal::discharge_narrow, 2, 0.8), 0, 25, 0, -1},
        {"narrow_60", bursts(sample_signal::discharge_narrow, 2, 0.8), 0, 60, 0, 2},
        {"wide_25", bursts(sample_signal::discharge_wide, 2, 0.8), 0, 25, 0, -1},
        {"wide_60", bursts(sample_signal::discharge_wide, 2, 0.8), 10, 60, 0, 1},
        {"narrow_weak_60", bursts(sample_signal::discharge_narrow, 2, 0.1), 0, 60, 0, 2},
        {"mains_50hz_60", bursts(sample_signal::discharge_wide, 1, 0.8), 0, 60, 0, 3},
        {"noise_60", base(2, sample_signal::noise, 0.05, 80), 0, 60, 0, 0},
    };
    for (const oracle_case& c : cases)
        check_against_numpy(home, c);
}

TEST(oracle, leak_figures)
{
    analysis_home home;
    recording_plan leak = base(0, sample_signal::noise, 0.2, 20);
    leak.leak = true;
    // Absolute pressure in Pa and temperature in K, as the estimate takes them.
    leak.header_extras = {{"leak_pressure", "687500"}, {"leak_temperature", "296.75"}};
    data_info r;
    check_against_numpy(home, {"leak", leak, 0, 20, 0, -1}, &r);
    EXPECT_EQ(r.freq_select, 1);
}

namespace {

// Bursts locked to the mains at `phase` degrees, `per_cycle` of them.
recording_plan locked_bursts(int family, double mains_hz, double phase, int per_cycle)
{
    recording_plan s = base(family, sample_signal::discharge_narrow, 0.8, 60);
    s.signal.mains_frequency = mains_hz;
    s.signal.phase = phase;
    s.signal.bursts_per_cycle = per_cycle;
    s.signal.frequency = 36000;
    s.signal.background = family == 2 ? 0.002 : 0.02;
    return s;
}

// Phase bins whose upper half of the amplitude rows counted anything.
std::vector<int> loud_bins(const prpd_density& d)
{
    std::vector<int> bins;
    for (int p = 0; p < d.bins; ++p) {
        std::uint64_t loud = 0;
        for (int row = d.rows / 2; row < d.rows; ++row)
            loud += d.at(row, p);
        if (loud > 0)
            bins.push_back(p);
    }
    return bins;
}

} // namespace

TEST(oracle, density_of_bursts_locked_to_50_and_60_hz)
{
    analysis_home home;
    struct density_case {
        oracle_case run;
        int mains_used;
        double phase;     // degrees of the first burst
        int per_cycle;    // bursts per cycle, spread evenly
        bool clustered;   // the loud cells sit at the bursts' phases
    };
    const density_case cases[] = {
        {{"pd50_at_50", locked_bursts(2, 50, 45, 2), 0, 60, 0, -1, 50}, 50, 45, 2, true},
        {{"pd60_at_60", locked_bursts(2, 60, 100, 2), 0, 60, 0, -1, 60}, 60, 100, 2, true},
        {{"pd60_auto", locked_bursts(2, 60, 100, 2), 0, 60, 0, -1, k_mains_auto}, 60, 100, 2, true},
        {{"pd50_auto", locked_bursts(2, 50, 200, 1), 0, 60, 0, -1, k_mains_auto}, 50, 200, 1, true},
        // 192 kHz at 60 Hz: bins of 16 and 17 samples in turn.
        {{"family0_60_at_60", locked_bursts(0, 60, 300, 1), 0, 60, 0, -1, 60}, 60, 300, 1, true},
        {{"family0_60_auto", locked_bursts(0, 60, 300, 1), 0, 60, 0, -1, k_mains_auto}, 60, 300, 1, true},
        // Folded on the wrong mains the bursts drift through the cycle.
        {{"pd60_at_50", locked_bursts(2, 60, 100, 2), 0, 60, 0, -1, 50}, 50, 100, 2, false},
    };
    for (const density_case& c : cases) {
        SCOPED_TRACE(c.run.name);
        prpd_density d;
        check_against_numpy(home, c.run, nullptr, &d);
        EXPECT_EQ(d.mains_hz, c.mains_used);
        ASSERT_EQ(d.rows, 64);
        ASSERT_EQ(d.bins, c.run.plan.family == 2 ? 200 : 192);
        // 60 frames of 20 ms: 60 cycles at 50 Hz, 72 at 60 Hz.
        EXPECT_EQ(d.cycles, c.mains_used == 50 ? 60 : 72);
        const std::vector<int> loud = loud_bins(d);
        if (!c.clustered) {
            // Spread round the whole cycle: no stretch of 36 degrees without
            // loud cells (locked bursts leave gaps of half a cycle).
            ASSERT_FALSE(loud.empty());
            int widest = loud.front() + d.bins - loud.back();
            for (std::size_t i = 1; i < loud.size(); ++i)
                widest = std::max(widest, loud[i] - loud[i - 1]);
            EXPECT_LT(widest, d.bins / 10) << "a wrong mains leaves the bursts locked";
            continue;
        }
        // A narrow burst lasts 0.8 ms with 0.15 ms ramps each side.
        const double bin_s = 1.0 / c.mains_used / d.bins;
        const int span = int(std::ceil(0.0011 / bin_s)) + 1;
        std::vector<bool> hit(std::size_t(c.per_cycle), false);
        for (int p : loud) {
            bool inside = false;
            for (int k = 0; k < c.per_cycle; ++k) {
                const int first = int(std::floor(std::fmod(c.phase + 360.0 * k / c.per_cycle, 360.0) / 360.0 * d.bins));
                const int offset = ((p - first) % d.bins + d.bins) % d.bins;
                if (offset <= span || offset == d.bins - 1) {
                    inside = true;
                    hit[std::size_t(k)] = true;
                }
            }
            EXPECT_TRUE(inside) << "loud cells at phase bin " << p;
        }
        for (int k = 0; k < c.per_cycle; ++k)
            EXPECT_TRUE(hit[std::size_t(k)]) << "no cluster at burst " << k;
    }
}
