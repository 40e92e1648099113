// The discharge pattern as a client reads it in the reports and the
// survey summary: the criticality beside each severity and in the
// summary's columns (ranked by it within a severity), the mains frequency
// the fold used, and the density picture. The expected scores are worked
// out here from the formula's text, with the figures (grade, type, level,
// pulses) of the independent numpy reference (tests/analysis/oracle.py).
#include "analysis/density_picture.h"
#include "analysis/detail_defaults.h"
#include "analysis/mains.h"
#include "core/atomic_file.h"
#include "report/report_chart_cells.h"
#include "report/report_fill.h"
#include "report/report_templates.h"
#include "report/report_values.h"
#include "report_generation_fixture.h"
#include "tests/support/criticality_formula.h"

#include <QCoreApplication>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QTranslator>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// What the reference says of one recording's finding, and the score the
// formula's text gives it.
struct reference_finding {
    int mains = 0;
    int type = 0, grade = 0;
    double level = 0, pulses = 0, warning = 0, critical = 0;
    bool signal = false;
    int score = -1;  // -1: not assessable
};

// The reference's figures of the report's window (the first
// k_report_frame_count frames) of each folder, folded on `setting`
// ("50", "60" or "auto").
std::vector<reference_finding> reference_findings(const std::vector<std::wstring>& folders, const QString& setting)
{
    QStringList args{TAQS_ORACLE, "assess", "0", QString::number(k_report_frame_count), setting};
    for (const std::wstring& f : folders)
        args << QString::fromStdWString(f);
    QProcess python;
    python.start("/usr/bin/python3", args);
    python.waitForFinished(60000);
    const QJsonArray answers = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    EXPECT_EQ(answers.size(), int(folders.size())) << python.readAllStandardError().toStdString();
    std::vector<reference_finding> out;
    for (const QJsonValue& v : answers) {
        const QJsonObject a = v.toObject();
        reference_finding r;
        r.mains = a.value("mains").toInt();
        r.type = a.value("type").toInt();
        r.grade = a.value("grade").toInt();
        r.level = a.value("level_db").toDouble();
        r.pulses = a.value("pulses_per_cycle").toDouble();
        r.warning = a.value("warning_db").toDouble();
        r.critical = a.value("critical_db").toDouble();
        r.signal = a.value("has_signal").toBool();
        if (r.signal)
            r.score = criticality_from_the_text(r.grade, r.type, r.level, r.pulses, r.warning, r.critical);
        out.push_back(r);
    }
    return out;
}

int column_of(const QJsonArray& csv, const char* name)
{
    const QJsonArray head = csv.at(0).toArray();
    for (int k = 0; k < head.size(); ++k)
        if (head.at(k).toString() == name)
            return k;
    ADD_FAILURE() << "no column " << name;
    return 0;
}

QString csv_field(const QJsonArray& csv, int row, const char* name)
{
    return csv.at(1 + row).toArray().at(column_of(csv, name)).toString();
}

QString criticality_text(int score, bool zh)
{
    return zh ? QString::fromUtf8("危急度 %1 / 100（criticality-1）").arg(score)
              : QString("Criticality %1 of 100 (criticality-1)").arg(score);
}

const char* band_fill(int grade)
{
    return grade == 0 ? "C6EFCE" : grade == 1 ? "FFE699" : "F4B0A8";
}

// Narrow bursts twice per mains cycle at `amplitude`, the recording's
// level `spl`, with thresholds that put the bursts' levels (about 190 to
// 230 dB in the stored units of family 3) into all three bands.
recording_plan scored_plan(double amplitude, double spl)
{
    recording_plan plan = discharge_plan(3, sample_signal::discharge_narrow);
    plan.signal.amplitude = amplitude;
    plan.spl = spl;
    plan.spl_wobble = 0;
    plan.prpd_peak_warning = 200;
    plan.prpd_peak_critical = 215;
    return plan;
}

// Pixels of the recording's saved pattern picture near the first colour of
// the density's map: the empty cells of a drawn density.
int density_pixels(const std::wstring& folder)
{
    const QImage picture(QString::fromStdWString(folder) + "/report_prpd.jpg");
    const QColor dark(viridis_rgb(0.0));
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            n += std::abs(c.red() - dark.red()) < 20 && std::abs(c.green() - dark.green()) < 20 &&
                 std::abs(c.blue() - dark.blue()) < 20;
        }
    return n;
}

// A report run of every record in English or Chinese.
report_outcome report_in(bool zh, std::vector<data_info>& records, const import_data_info& data_set)
{
    QTranslator translator;
    EXPECT_TRUE(translator.load(":/TAqsViewer/taqsviewer_zh.qm"));
    app_config().lang_id = zh ? 1 : 0;
    if (zh)
        QCoreApplication::installTranslator(&translator);
    std::vector<int> all;
    report_chain chain;
    const report_outcome out = chain.run(records, all, data_set);
    if (zh)
        QCoreApplication::removeTranslator(&translator);
    return out;
}

} // namespace

TEST_F(report_generation, reports_and_the_summary_carry_the_criticality_and_rank_by_it_within_a_severity)
{
    // Two findings in each severity, the one with the higher score the
    // quieter, so that a ranking by level would put them the other way.
    const std::vector<std::pair<std::string, recording_plan>> plans{
        {"serious_loud", scored_plan(1.0, 80)},   {"serious_top", scored_plan(2.0, 70)},
        {"moderate_loud", scored_plan(0.1, 80)},  {"moderate_top", scored_plan(0.3, 70)},
        {"normal_unlocked", scored_plan(0.01, 80)}, {"normal_locked", scored_plan(0.05, 70)},
        {"silent", [] {
             recording_plan p = discharge_plan(3, sample_signal::silence);
             p.signal.background = 0;
             return p;
         }()},
        {"leak", leak_plan()}};
    std::vector<data_info> records;
    std::vector<std::wstring> folders;
    for (const auto& [name, plan] : plans) {
        folders.push_back(recording(name, plan));
        records.push_back(listed_record(folders.back()));
    }
    const std::vector<reference_finding> expected =
        reference_findings(std::vector<std::wstring>(folders.begin(), folders.end() - 1), "50");
    ASSERT_EQ(expected.size(), plans.size() - 1);
    // The recordings do what they are meant to: each severity twice, the
    // quieter one the higher score, the silent one not assessable.
    for (int i = 0; i < 6; i += 2) {
        SCOPED_TRACE(plans[std::size_t(i)].first);
        EXPECT_EQ(expected[std::size_t(i)].grade, 2 - i / 2);
        EXPECT_EQ(expected[std::size_t(i + 1)].grade, 2 - i / 2);
        EXPECT_GT(expected[std::size_t(i + 1)].score, expected[std::size_t(i)].score);
    }
    EXPECT_EQ(expected[4].type, 0) << "bursts too faint to keep step with the mains";
    EXPECT_EQ(expected[4].score, 0);
    EXPECT_EQ(expected[6].score, -1);
    // The ranking: severity, then the score, the highest first; the one not
    // assessable last.
    std::vector<std::size_t> ranked;
    for (std::size_t i = 0; i < expected.size(); ++i)
        ranked.push_back(i);
    std::stable_sort(ranked.begin(), ranked.end(), [&](std::size_t a, std::size_t b) {
        const reference_finding &x = expected[a], &y = expected[b];
        if ((x.score >= 0) != (y.score >= 0))
            return x.score >= 0;
        return x.grade != y.grade ? x.grade > y.grade : x.score > y.score;
    });
    // The window's complete cycles: 25 frames of 3840 samples at 192 kHz.
    const QString cycles = QString::number(k_report_frame_count * 3840LL * 50 / 192000);

    for (const bool zh : {false, true}) {
        SCOPED_TRACE(zh ? "zh" : "en");
        const report_outcome out = report_in(zh, records, data_set_);
        ASSERT_TRUE(out.finished);
        ASSERT_TRUE(out.success) << QString::fromStdWString(out.text).toStdString();

        const QJsonArray csv = read_csv(QString::fromStdWString(out.folder) + "Summary.csv");
        ASSERT_EQ(csv.size(), 1 + int(plans.size()));
        for (std::size_t i = 0; i < plans.size(); ++i) {
            const std::string& name = plans[i].first;
            SCOPED_TRACE(name);
            const QJsonObject report = dump_docx(report_path(out, name.c_str()));
            ASSERT_FALSE(report.isEmpty());
            EXPECT_TRUE(report.value("faults").toArray().isEmpty());
            if (name == "leak") {
                EXPECT_EQ(cell_text(report, 0, 0, 2), "") << "a leak has no criticality";
                EXPECT_EQ(csv_field(csv, int(i), "criticality"), "");
                EXPECT_EQ(csv_field(csv, int(i), "mains_hz"), "");
                EXPECT_EQ(row_count(report, table_after(report, zh ? QString::fromUtf8("仪器与设置")
                                                                   : QString("Instrument and Settings"))),
                          2)
                    << "nor a mains row";
                continue;
            }
            const reference_finding& e = expected[i];
            // Beside the severity, in its band's colour.
            if (e.score >= 0) {
                EXPECT_EQ(cell_text(report, 0, 0, 2), criticality_text(e.score, zh));
                EXPECT_EQ(cell_fill(report, 0, 0, 2), band_fill(e.grade));
                EXPECT_EQ(csv_field(csv, int(i), "criticality"), QString::number(e.score));
            } else {
                EXPECT_EQ(cell_text(report, 0, 0, 2), "");
                EXPECT_EQ(cell_fill(report, 0, 0, 2), "");
                EXPECT_EQ(csv_field(csv, int(i), "criticality"), "");
            }
            EXPECT_EQ(csv_field(csv, int(i), "severity_code"), e.score >= 0 ? QString::number(e.grade) : QString());
            // The mains of the fold and its cycles, in the settings.
            const int settings =
                table_after(report, zh ? QString::fromUtf8("仪器与设置") : QString("Instrument and Settings"));
            ASSERT_EQ(row_count(report, settings), 3);
            EXPECT_EQ(rows_cells(report, settings, 2),
                      (QStringList{zh ? QString::fromUtf8("工频频率") : QString("Mains Frequency"), "50 Hz", "",
                                   zh ? QString::fromUtf8("分析周期数") : QString("Cycles Analysed"), cycles}));
            EXPECT_EQ(csv_field(csv, int(i), "mains_hz"), "50");
            // The pattern picture: the density at the cell's size, or "No
            // signal" for the silent recording.
            const QJsonArray picture = cell_pictures(report, 2, 2, 0);
            ASSERT_EQ(picture.size(), 1);
            EXPECT_EQ(extent(picture, "cx"), 380 * 12700);
            EXPECT_EQ(extent(picture, "cy"), 80 * 12700);
            EXPECT_EQ(picture.at(0).toObject().value("width").toInt(), report_chart_pixels(380));
            EXPECT_EQ(picture.at(0).toObject().value("height").toInt(), report_chart_pixels(80));
            if (e.score >= 0) {
                EXPECT_GT(density_pixels(folders[i]), 50000);
            } else {
                EXPECT_EQ(density_pixels(folders[i]), 0);
            }
        }

        // The summary's findings table in the order worked out above, each
        // row with its score.
        const QJsonObject summary = dump_docx(QString::fromStdWString(out.folder) + "Summary.docx");
        EXPECT_TRUE(summary.value("faults").toArray().isEmpty());
        const int discharges =
            table_after(summary, zh ? QString::fromUtf8("放电缺陷（按严重程度）") : QString("Discharge Findings by Severity"));
        ASSERT_GE(discharges, 0);
        EXPECT_EQ(cell_text(summary, discharges, 0, 5), zh ? QString::fromUtf8("危急度") : QString("Criticality"));
        ASSERT_EQ(row_count(summary, discharges), 1 + int(ranked.size()));
        for (std::size_t r = 0; r < ranked.size(); ++r) {
            SCOPED_TRACE(r);
            const reference_finding& e = expected[ranked[r]];
            EXPECT_EQ(cell_text(summary, discharges, 1 + int(r), 1), QString::fromStdString(plans[ranked[r]].first));
            EXPECT_EQ(cell_text(summary, discharges, 1 + int(r), 5),
                      e.score >= 0 ? QString::number(e.score) : QString(QChar(0x2014)));
        }
    }
}

TEST_F(report_generation, a_recording_is_reported_with_the_mains_it_was_folded_on)
{
    // Bursts locked to 60 or 50 Hz mains, folded as set or as the recording
    // shows (auto).
    struct mains_case {
        const char* name;
        double locked;     // the mains the bursts follow
        int setting;       // data_info::mains_hz of the request
        const char* reference_setting;
        int folded;        // the mains the report names
    };
    const mains_case cases[] = {
        {"pd60_at_60", 60, 60, "60", 60},
        {"pd60_auto", 60, k_mains_auto, "auto", 60},
        {"pd50_auto", 50, k_mains_auto, "auto", 50},
        {"pd60_at_50", 60, 50, "50", 50},
    };
    std::vector<data_info> records;
    std::vector<reference_finding> expected;
    for (const mains_case& c : cases) {
        recording_plan plan = discharge_plan(3, sample_signal::discharge_narrow);
        plan.signal.mains_frequency = c.locked;
        plan.signal.phase = 60;
        plan.signal.bursts_per_cycle = 1;
        plan.signal.amplitude = 0.3;
        const std::wstring folder = recording(c.name, plan);
        records.push_back(listed_record(folder));
        records.back().mains_hz = c.setting;
        const std::vector<reference_finding> r = reference_findings({folder}, c.reference_setting);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].mains, c.folded) << c.name;
        expected.push_back(r[0]);
    }

    for (const bool zh : {false, true}) {
        SCOPED_TRACE(zh ? "zh" : "en");
        const report_outcome out = report_in(zh, records, data_set_);
        ASSERT_TRUE(out.finished);
        ASSERT_TRUE(out.success) << QString::fromStdWString(out.text).toStdString();
        const QJsonArray csv = read_csv(QString::fromStdWString(out.folder) + "Summary.csv");
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const mains_case& c = cases[i];
            SCOPED_TRACE(c.name);
            const QJsonObject report = dump_docx(report_path(out, c.name));
            const int settings =
                table_after(report, zh ? QString::fromUtf8("仪器与设置") : QString("Instrument and Settings"));
            const bool detected = c.setting == k_mains_auto;
            const QString mains = detected ? (zh ? QString::fromUtf8("%1 Hz（自动识别）") : QString("%1 Hz (detected)"))
                                                 .arg(c.folded)
                                           : QString("%1 Hz").arg(c.folded);
            EXPECT_EQ(cell_text(report, settings, 2, 1), mains);
            // 25 frames of 20 ms: 30 cycles of 60 Hz, 25 of 50 Hz.
            EXPECT_EQ(cell_text(report, settings, 2, 4), c.folded == 60 ? "30" : "25");
            EXPECT_EQ(csv_field(csv, int(i), "mains_hz"), QString::number(c.folded));
            // The score is that of the pattern on the same mains.
            EXPECT_EQ(csv_field(csv, int(i), "criticality"), QString::number(expected[i].score));
            EXPECT_EQ(cell_text(report, 0, 0, 2), criticality_text(expected[i].score, zh));
        }
    }
}

TEST(report_fill, the_criticality_sits_beside_the_severity_and_the_mains_in_the_settings)
{
    test_home home;
    data_info record;
    record.dir_name = L"pd";
    record.data_path = home.wpath();
    record.data_name = L"Bushing 2";
    record.discharge_malfunction_grade = 1;
    record.discharge_type = 2;
    struct fill_case {
        bool assessable;
        int mains;
        bool detected;
        const char* criticality;
        const char* fill;
        const char* mains_text;
        const char* cycles;
    };
    const fill_case cases[] = {
        {true, 60, true, "Criticality 57 of 100 (criticality-1)", "FFE699", "60 Hz (detected)", "30"},
        {true, 50, false, "Criticality 57 of 100 (criticality-1)", "FFE699", "50 Hz", "30"},
        // No pattern came (charts never saved): no score, no mains.
        {false, 0, false, "", "", "\u2014", "\u2014"},
    };
    for (const fill_case& c : cases) {
        SCOPED_TRACE(c.mains_text);
        report_pattern pattern;
        pattern.assessable = c.assessable;
        pattern.score = 57;
        pattern.mains_hz = c.mains;
        pattern.mains_detected = c.detected;
        pattern.cycles = 30;
        std::string bytes;
        ASSERT_EQ(read_report_template(false, false, bytes), 0);
        const std::wstring staged = home.wpath() + L"/staged.docx";
        const std::wstring file = home.wpath() + L"/filled.docx";
        ASSERT_EQ(write_file_atomically(staged, bytes), 0);
        word_connection* connection = nullptr;
        ASSERT_EQ(word_connection_open(&connection, 0, staged, file), 0);
        fill_discharge_report(connection, record, discharge_values(record, report_settings{}, pattern), true);
        EXPECT_EQ(word_connection_failures(connection), 0);
        ASSERT_EQ(word_connection_close(connection), 0);
        const QJsonObject dump = dump_docx(QString::fromStdWString(file));
        EXPECT_EQ(cell_text(dump, 0, 0, 1), "Moderate");
        EXPECT_EQ(cell_text(dump, 0, 0, 2), QString::fromUtf8(c.criticality));
        EXPECT_EQ(cell_fill(dump, 0, 0, 2), c.fill);
        const int settings = table_after(dump, "Instrument and Settings");
        EXPECT_EQ(cell_text(dump, settings, 2, 1), QString::fromUtf8(c.mains_text));
        EXPECT_EQ(cell_text(dump, settings, 2, 4), QString::fromUtf8(c.cycles));
    }
}
