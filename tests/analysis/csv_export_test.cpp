// `taqs export csv` as a user runs it, its tables read back by Python's csv
// module (tests/analysis/export_oracle.py) and compared with `taqs analyze`
// on the same window of the same recording.
#include "tests/analysis/analysis_fixture.h"
#include "tests/support/cli_process.h"

#include "analysis/recording_export.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// Takes the subcommand from the caller, since these tests run both `export` and `analyze`.
cli_run taqs(const QStringList& args)
{
    return run_cli(TAQS_CLI, args);
}

// The rows of a CSV file as Python's csv module reads them.
QJsonArray csv_rows(const QString& file)
{
    // The channels stay separate: standard output must hold nothing but the JSON, and the error
    // text is kept for the failure message. If Python fails, the parse gives an empty array, so
    // callers check the size before they index a row.
    QProcess python;
    python.start("/usr/bin/python3", {TAQS_EXPORT_ORACLE, "csv", file});
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// The results file as field → {value, unit}.
std::map<QString, std::pair<QString, QString>> results_of(const QJsonArray& rows)
{
    // Row 0 is the header and is skipped. Should a field occur twice, the later row wins.
    std::map<QString, std::pair<QString, QString>> out;
    for (int i = 1; i < rows.size(); ++i) {
        const QJsonArray row = rows[i].toArray();
        out[row[0].toString()] = {row[1].toString(), row[2].toString()};
    }
    return out;
}

// Compares a table of two numbers per row with [x, y] points of analyze.
// The values are floats widened: the table holds each float's shortest
// text, analyze the widened double, and both read back to the same float.
void expect_same_points(const QJsonArray& rows, const QJsonArray& points)
{
    // The table has one row more than the points, its header, hence `i + 1` below. An ASSERT here
    // leaves only this helper, and the calling test goes on.
    ASSERT_EQ(rows.size(), points.size() + 1);
    for (int i = 0; i < points.size(); ++i) {
        const QJsonArray row = rows[i + 1].toArray();
        const QJsonArray p = points[i].toArray();
        // Both sides are narrowed to float before comparing. For the float nearest 0.1 the table
        // says 0.1, while analyze gives about 0.1000000015; as doubles they differ, as floats they
        // are equal.
        ASSERT_EQ(float(row[0].toString().toDouble()), float(p[0].toDouble())) << i;
        ASSERT_EQ(float(row[1].toString().toDouble()), float(p[1].toDouble())) << i;
    }
}

} // namespace

// Exports and analyses the same window, then compares the four tables one by one with the JSON
// and, for the waveform, also with what the sample writer stored.
TEST(csv_export, tables_match_analyze_on_the_same_window)
{
    analysis_home home;
    recording_plan plan;
    plan.family = 2;
    plan.frame_count = 70;
    plan.signal.kind = sample_signal::discharge_narrow;
    plan.signal.amplitude = 0.8;
    plan.signal.background = 0.01;
    // The name begins with an equals sign and holds quotes and a comma, so it needs both the
    // formula guard and CSV quoting.
    plan.note.name = "=HYPERLINK(\"x\"), bay 4";
    plan.note.discharge = 3;
    const QString folder = QString::fromStdWString(home.recording("pd", plan));
    const QString out = home.path() + "/tables";

    // Frames 7 to 57 lie inside the 70 recorded, so the window does not slide. The start must
    // match that of the analyze run below, and both leave the frame count at its default.
    const cli_run exported = taqs({"export", "csv", folder, out, "--start", "7"});
    ASSERT_EQ(exported.exit_code, 0) << exported.error.toStdString();
    ASSERT_EQ(exported.json["files"].toArray().size(), 4);
    const cli_run analyzed = taqs({"analyze", folder, "--start", "7"});
    ASSERT_EQ(analyzed.exit_code, 0) << analyzed.error.toStdString();

    const QJsonArray spectrum = csv_rows(out + "/pd_spectrum.csv");
    ASSERT_FALSE(spectrum.isEmpty());
    EXPECT_EQ(spectrum[0].toArray(), (QJsonArray{"frequency_hz", "level_db"}));
    expect_same_points(spectrum, analyzed.json["spectrum"].toObject()["points"].toArray());

    const QJsonArray discharge = csv_rows(out + "/pd_discharge.csv");
    ASSERT_FALSE(discharge.isEmpty());
    EXPECT_EQ(discharge[0].toArray(), (QJsonArray{"phase_deg", "amplitude"}));
    const QJsonObject prpd = analyzed.json["prpd"].toObject();
    ASSERT_FALSE(prpd["points"].toArray().isEmpty());
    expect_same_points(discharge, prpd["points"].toArray());

    // The waveform: as many points as analyze plotted, from its x0, in Pa.
    const QJsonArray wave = csv_rows(out + "/pd_waveform.csv");
    const QJsonObject wave_range = analyzed.json["wave"].toObject();
    ASSERT_EQ(wave.size(), wave_range["points"].toInt() + 1);
    EXPECT_EQ(wave[0].toArray(), (QJsonArray{"time_s", "amplitude_pa"}));
    EXPECT_NEAR(wave[1].toArray()[0].toString().toDouble(), wave_range["x0"].toDouble(), 1e-6);
    // The plan above leaves frame length and rate open; the resolved plan has the values the
    // writer used, and the sample functions below need those.
    const recording_plan written = resolved_recording_plan(plan);
    // Index of the window's first sample in the whole recording: 7 · 4000 = 28000 for family 2,
    // which at 200 kHz is 0.14 s.
    const std::int64_t first = 7LL * written.samples_per_frame;
    // The time is t0 + i / fs exactly, to the last row a second later
    // (summed in single precision it was 1.7 ms early there).
    for (int k : {1, 77, 4000, int(wave.size()) - 1}) {
        SCOPED_TRACE(k);
        const QJsonArray row = wave[k].toArray();
        // Row 0 is the header, so row k holds sample `first + k - 1`, and row 1 the window's first
        // sample. The rows tried run from the first to the last, because an error that adds up
        // shows only late in the table.
        EXPECT_NEAR(row[0].toString().toDouble(), double(first + k - 1) / written.fs, 1e-12);
        EXPECT_NEAR(row[1].toString().toDouble(),
                    double(sample_stored_value(written, first + k - 1)) * sample_pa_per_unit(written), 1e-5);
    }

    const QJsonArray results_rows = csv_rows(out + "/pd_results.csv");
    ASSERT_FALSE(results_rows.isEmpty());
    EXPECT_EQ(results_rows[0].toArray(), (QJsonArray{"field", "value", "unit"}));
    auto results = results_of(results_rows);
    // A name a spreadsheet would take for a formula stays text.
    EXPECT_EQ(results["name"].first, "'=HYPERLINK(\"x\"), bay 4");
    EXPECT_EQ(results["time"].first, "2024-03-18 09:41:27.614");
    // The level is a float: written as the float's shortest text.
    EXPECT_EQ(results["level"].first, "72.347");
    EXPECT_EQ(results["level"].second, "dB");
    EXPECT_EQ(results["distance"], std::make_pair(QString("2.56"), QString("m")));
    EXPECT_EQ(results["class"].first, "Severe Defect");
    EXPECT_EQ(results["discharge_type"].first, prpd["type_text"].toString());
    EXPECT_EQ(results["severity"].first, prpd["grade_text"].toString());
    EXPECT_FALSE(results["severity"].first.isEmpty());
    // A recording that is not a leak has no leak rate, so the value is empty rather than 0.
    EXPECT_EQ(results["leak_rate"].first, "");
}

TEST(csv_export, every_family_exports_pascals_and_the_severity_its_report_states)
{
    // A 0.5 Pa tone in every family: the waveform holds pascals (family 0
    // through its header's pressure scale, not its raw sample units), and
    // the results carry the classification of every recording that is not
    // a leak, as `taqs analyze` (and the report) state it; a silent one is
    // not assessable.
    struct family_case {
        const char* name;
        int family;
        sample_signal kind;
    };
    const family_case cases[] = {
        {"f0_tone", 0, sample_signal::sine},          {"f1_tone", 1, sample_signal::sine},
        {"f2_tone", 2, sample_signal::sine},          {"f3_pd", 3, sample_signal::discharge_narrow},
        {"f9_pd", 9, sample_signal::discharge_narrow}, {"f3_silent", 3, sample_signal::silence},
    };
    analysis_home home;
    for (const family_case& c : cases) {
        SCOPED_TRACE(c.name);
        recording_plan plan;
        plan.family = c.family;
        plan.frame_count = 50;
        plan.signal.kind = c.kind;
        plan.signal.amplitude = c.kind == sample_signal::sine ? 0.5 : 2.0;
        // The tones get no background, because noise on top would move the peak that is compared
        // with 0.5 Pa further down.
        plan.signal.background = c.kind == sample_signal::discharge_narrow ? 0.002 : 0.0;
        const QString folder = QString::fromStdWString(home.recording(c.name, plan));
        const QString out = home.path() + "/tables_" + c.name;
        // With no `--start` the window begins at frame 0 and its 50 frames are the whole
        // recording, so row k is simply sample k − 1.
        const cli_run exported = taqs({"export", "csv", folder, out});
        ASSERT_EQ(exported.exit_code, 0) << exported.error.toStdString();
        const cli_run analyzed = taqs({"analyze", folder});
        ASSERT_EQ(analyzed.exit_code, 0) << analyzed.error.toStdString();

        const QJsonArray wave = csv_rows(out + "/" + c.name + "_waveform.csv");
        // Guards the loop below, which would pass without checking anything on an empty table.
        ASSERT_GT(wave.size(), 1000);
        const recording_plan written = resolved_recording_plan(plan);
        double peak = 0;
        for (int k = 1; k < wave.size(); ++k) {
            const double pa = wave[k].toArray()[1].toString().toDouble();
            peak = std::max(peak, std::fabs(pa));
            // Within half a stored unit of the pressure the writer put there.
            ASSERT_NEAR(pa, sample_signal_pa(written, k - 1), 0.5 * sample_pa_per_unit(written) + 1e-6) << k;
        }
        if (c.kind == sample_signal::sine) {
            // The samples need not meet the crest exactly and are rounded to stored units, so the
            // peak may miss the amplitude by a little.
            EXPECT_NEAR(peak, 0.5, 0.01);
        }

        // The map is const and read with `at`, so a field missing from the file throws and fails
        // the test, where `[]` would insert an empty value.
        const auto results = results_of(csv_rows(out + "/" + c.name + "_results.csv"));
        const QJsonObject prpd = analyzed.json["prpd"].toObject();
        // Silence must not be exported as "Normal": there is no signal to judge, so the severity
        // says so and the type stays empty.
        if (c.kind == sample_signal::silence) {
            EXPECT_EQ(results.at("severity").first, "Not assessable");
            EXPECT_EQ(results.at("discharge_type").first, "");
        } else {
            EXPECT_FALSE(results.at("severity").first.isEmpty());
            EXPECT_EQ(results.at("severity").first, prpd["grade_text"].toString());
            EXPECT_EQ(results.at("discharge_type").first, prpd["type_text"].toString());
        }
        if (c.kind == sample_signal::discharge_narrow) {
            EXPECT_EQ(results.at("discharge_type").first, "Surface");
            EXPECT_EQ(results.at("severity").first, "Serious");
        }
    }
}

// The number stored in the recording's note is the index into the list of words, so their order
// matters: 0 gives "Normal" and 3 "Severe Defect".
TEST(csv_export, the_class_of_a_discharge_recording_reads_as_the_detail_window_names_it)
{
    analysis_home home;
    const char* const classes[] = {"Normal", "Attention", "General Defect", "Severe Defect", "Critical Defects"};
    for (int discharge = 0; discharge < 5; ++discharge) {
        SCOPED_TRACE(discharge);
        recording_plan plan;
        plan.family = 2;
        plan.frame_count = 5;
        plan.note.discharge = discharge;
        const std::string name = "pd" + std::to_string(discharge);
        const QString folder = QString::fromStdWString(home.recording(name, plan));
        // All five exports go into one folder. Each file name starts with the recording's name,
        // pd0 to pd4, so none replaces another.
        const QString out = home.path() + "/tables";
        const cli_run exported = taqs({"export", "csv", folder, out});
        ASSERT_EQ(exported.exit_code, 0) << exported.error.toStdString();
        const auto results = results_of(csv_rows(out + "/" + QString::fromStdString(name) + "_results.csv"));
        ASSERT_EQ(results.count("class"), 1u);
        EXPECT_EQ(results.at("class").first, classes[discharge]);
    }
}

TEST(csv_export, a_leak_recording_gives_its_figures_with_units)
{
    analysis_home home;
    recording_plan plan;
    plan.frame_count = 20;
    plan.leak = true;
    plan.header_extras = {{"leak_pressure", "600000"}, {"leak_temperature", "293.15"}};
    const QString folder = QString::fromStdWString(home.recording("leak", plan));
    const QString out = home.path() + "/tables";
    const cli_run exported = taqs({"export", "csv", folder, out});
    ASSERT_EQ(exported.exit_code, 0) << exported.error.toStdString();
    const cli_run analyzed = taqs({"analyze", folder});
    ASSERT_EQ(analyzed.exit_code, 0);
    // The expected figures come from analyze, not from constants, so this test checks that the two
    // commands agree and not the leak formula itself.
    const QJsonObject leak = analyzed.json["leak"].toObject();

    auto results = results_of(csv_rows(out + "/leak_results.csv"));
    // Compared as doubles to within a few units in the last place, so the table must write the
    // figure with its full precision.
    EXPECT_DOUBLE_EQ(results["leak_rate"].first.toDouble(), leak["flow"].toDouble());
    EXPECT_EQ(results["leak_rate"].second, leak["flow_unit"].toString());
    EXPECT_DOUBLE_EQ(results["energy_cost"].first.toDouble(), leak["cost"].toDouble());
    EXPECT_EQ(results["energy_cost"].second, "Canadian Dollar/Year");
    EXPECT_DOUBLE_EQ(results["leak_level"].first.toDouble(), leak["level"].toDouble());
    // The severity of a leak is its level in words. `arg` prints a whole number without decimals,
    // so a level of 3 reads "Level 3 of 10"; the bare number has its own field, `leak_level`.
    EXPECT_EQ(results["severity"].first, QString("Level %1 of 10").arg(leak["level"].toDouble()));
    EXPECT_EQ(results["class"].first, "Check");
}

TEST(csv_export, text_fields_are_quoted_and_kept_as_text)
{
    struct field_case {
        const char* text;
        const char* field;
    };
    // A leading equals, plus, minus or at sign, tab or carriage return gets an apostrophe, so that
    // a spreadsheet keeps the field as text. Quoting comes after that: a comma, quote or line
    // break puts the field in quotes, with the apostrophe inside, as the carriage return case
    // shows. A tab alone needs no quotes, and UTF-8 passes unchanged. Numbers do not take this
    // path: the waveform's negative pressures must still parse.
    const field_case cases[] = {
        {"Valve 3", "Valve 3"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"=1+1", "'=1+1"},
        {"+49 30", "'+49 30"},
        {"-3 dB", "'-3 dB"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tSUM(A1)", "'\tSUM(A1)"},
        {"\rA1", "\"'\rA1\""},
        {"\xe6\xb3\x84\xe6\xbc\x8f", "\xe6\xb3\x84\xe6\xbc\x8f"},
        {"", ""},
    };
    for (const field_case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(csv_text_field(c.text), c.field);
    }
}

// Exit code 1 stands for a recording that cannot be read, 2 for a command line that is refused.
TEST(csv_export, failures_are_told_and_write_nothing)
{
    analysis_home home;
    recording_plan plan;
    plan.frame_count = 5;
    const QString folder = QString::fromStdWString(home.recording("r", plan));

    cli_run r = taqs({"export", "csv", home.path() + "/missing", home.path() + "/t1"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(r.error.contains("cannot read the recording")) << r.error.toStdString();

    // The target is a file, not a folder.
    ASSERT_TRUE(write_test_file(home.path() + "/plain", "x"));
    r = taqs({"export", "csv", folder, home.path() + "/plain"});
    // Only failure is asked for here, not a particular code.
    EXPECT_NE(r.exit_code, 0);

    r = taqs({"export", "tsv", folder, home.path() + "/t2"});
    EXPECT_EQ(r.exit_code, 2);
    r = taqs({"export", "csv", folder, home.path() + "/t3", "--audible", "expand"});
    EXPECT_EQ(r.exit_code, 2);
    // The options are known ones, but these audible settings are refused for this recording, with
    // a message that names them.
    r = taqs({"export", "wav", folder, home.path() + "/x.wav", "--audible", "heterodyne", "--lo", "95000"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(r.error.contains("audible settings")) << r.error.toStdString();
    // A refused command must stop before it creates anything: neither the sound file nor the
    // folder for the tables may exist afterwards.
    EXPECT_FALSE(QFile::exists(home.path() + "/x.wav"));
    EXPECT_FALSE(QDir(home.path() + "/t2").exists());
}
