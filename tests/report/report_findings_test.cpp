// What a client reads in every report, read back as a client would: one
// severity in the report, the survey summary, Summary.csv and the results
// table for recordings of every family in both languages; the conditions
// and notes the inspector typed; the instrument and its settings; the
// document's properties; long names and notes; the company logo.
#include "analysis/detail_defaults.h"
#include "analysis/leak.h"
#include "analysis/prpd.h"
#include "analysis/recording_export.h"
#include "analysis/recording_load.h"
#include "report/report_logo.h"
#include "report/report_values.h"
#include "report_generation_fixture.h"
#include "tasks/aqs_func_obj.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QTranslator>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Looks `name` up in a header row already taken from the table. A missing column gives -1, and
// QJsonArray::at(-1) is an undefined value that reads as an empty string, so a lost severity
// column fails the comparisons below instead of crashing.
int column_of(const QJsonArray& head, const char* name)
{
    for (int k = 0; k < head.size(); ++k)
        if (head.at(k).toString() == name)
            return k;
    return -1;
}

// The value of `field` in a results table.
QString result_field(const QJsonArray& rows, const char* field)
{
    for (const QJsonValue& r : rows)
        if (r.toArray().at(0).toString() == field)
            return r.toArray().at(1).toString();
    // A text of its own for an absent row, so that a failed comparison tells a missing field from
    // an empty one.
    return "<missing>";
}

// One recording and what is expected of it. The name, with the language index added, is also the
// folder and the report's name, so names must be unique. `assessable` decides whether a severity
// code is expected; whether charts come is read from plan.frame_count instead.
struct finding_case {
    const char* name;
    recording_plan plan;
    bool assessable;
};

std::vector<finding_case> every_family()
{
    recording_plan f2 = discharge_plan(2, sample_signal::discharge_wide);
    f2.note.discharge = 3;
    recording_plan silent = discharge_plan(3, sample_signal::silence);
    // No signal and no background either: the recording has frames but nothing to assess. It
    // therefore still takes a place among the charted recordings, unlike the next one.
    silent.signal.background = 0;
    recording_plan unreadable = discharge_plan(3, sample_signal::sine);
    unreadable.frame_count = 0;  // no chart ever comes for it
    return {{"f0", discharge_plan(0, sample_signal::discharge_narrow), true},
            {"f1", discharge_plan(1, sample_signal::discharge_narrow), true},
            {"f2", f2, true},
            {"f3", discharge_plan(3, sample_signal::discharge_narrow), true},
            {"f9", discharge_plan(9, sample_signal::discharge_narrow), true},
            {"leak", leak_plan(), true},
            {"silent", silent, false},
            {"unreadable", unreadable, false}};
}

// Reads a document time as UTC. setTimeSpec keeps the clock reading and changes only the zone it
// is taken in: 10:00:00 without a zone would be parsed as local time and becomes 10:00:00 UTC, not
// a converted hour. The value must therefore already be in UTC.
QDateTime utc(const QJsonValue& v)
{
    QDateTime t = QDateTime::fromString(v.toString(), Qt::ISODate);
    t.setTimeSpec(Qt::UTC);
    return t;
}

} // namespace

// Each language gets its own set of recordings and one run over all of them. The severity text
// read from a recording's report is then the yardstick for the summary, Summary.csv and the
// results table, so a failure shows which of them departs from the report.
TEST_F(report_generation, every_family_in_both_languages_states_one_severity_and_what_the_inspector_typed)
{
    app_cfg& cfg = app_config();
    // Purpose 1 is the one the report words as "Spot check", or its Chinese counterpart.
    cfg.report_test_purpose = 1;
    cfg.report_work_condition = L"Full load, 110 kV";
    cfg.report_weather.clear();  // its row is left out
    cfg.report_humidity = 62.5;
    cfg.report_test_advice = L"Clean the bushing";
    QTranslator translator;
    ASSERT_TRUE(translator.load(":/TAqsViewer/taqsviewer_zh.qm"));
    const std::vector<finding_case> cases = every_family();
    for (const int lang : {0, 1}) {
        SCOPED_TRACE(lang);
        const bool zh = lang == 1;
        cfg.lang_id = lang;
        if (zh)
            QCoreApplication::installTranslator(&translator);
        std::vector<data_info> records;
        // Read afresh from the folder, apart from the records handed to the run, so nothing the
        // run does to its own records can leak into the expectations.
        std::vector<data_info> expected;
        for (const finding_case& c : cases) {
            // The language index keeps the two rounds apart: "f0_0" and "f0_1" are separate
            // folders in the same home.
            const std::wstring folder = recording(std::string(c.name) + "_" + std::to_string(lang), c.plan);
            records.push_back(listed_record(folder));
            data_info e;
            load_recording_record(folder, e);
            expected.push_back(e);
        }
        // Left empty, the list selects no single records and the run covers all of them, as the
        // row count of Summary.csv confirms below.
        std::vector<int> all;
        report_chain chain;
        // The unreadable recording never delivers a chart, so the run has to sit out this wait for
        // it; a short one keeps the test quick.
        chain.task()->report_chart_wait_ms = 300;
        // A second of slack on both sides, because a time written in whole seconds loses its
        // fraction: a document made at 10:00:05.7 in a run begun at 10:00:05.3 would read
        // 10:00:05, before the start.
        const QDateTime started = QDateTime::currentDateTimeUtc().addSecs(-1);
        const report_outcome out = chain.run(records, all, data_set_);
        const QDateTime ended = QDateTime::currentDateTimeUtc().addSecs(1);
        ASSERT_TRUE(out.finished);
        ASSERT_TRUE(out.success) << QString::fromStdWString(out.text).toStdString();

        const QJsonObject summary = dump_docx(QString::fromStdWString(out.folder) + "Summary.docx");
        const int every = table_after(summary, zh ? QString::fromUtf8("全部记录") : QString("All Recordings"));
        ASSERT_GE(every, 0);
        const QJsonArray csv = read_csv(QString::fromStdWString(out.folder) + "Summary.csv");
        // The header row and one row per recording, so recording i is at row 1 + i here and in the
        // summary's table.
        ASSERT_EQ(csv.size(), 1 + int(cases.size()));
        const int severity_column = column_of(csv.at(0).toArray(), "severity");
        const int code_column = column_of(csv.at(0).toArray(), "severity_code");
        std::size_t charted = 0;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const finding_case& c = cases[i];
            SCOPED_TRACE(c.name);
            const data_info& e = expected[i];
            const std::string dir = std::string(c.name) + "_" + std::to_string(lang);
            const QJsonObject report = dump_docx(report_path(out, dir.c_str()));
            ASSERT_FALSE(report.isEmpty());
            EXPECT_TRUE(report.value("faults").toArray().isEmpty());

            // The severity: the grade the charts came with, the leak level,
            // or not assessable; the same in the summary and Summary.csv.
            const QString stated = cell_text(report, 0, 0, 1);
            // Works on a copy: the grade or leak level filled in below must not alter `e`, which
            // the later checks still use.
            data_info graded = e;
            // The classification each recording's charts came with, in order.
            const std::size_t chart = charted;
            // A recording without frames adds nothing to out.grades and out.types, so this index
            // moves only past those with frames. Using i instead would read the wrong grade for
            // every recording listed after a chartless one.
            if (c.plan.frame_count > 0)
                ++charted;
            // Three ways to a severity: a discharge takes the grade of its charts, a leak
            // (freq_select 1) its level, and what is left must be not assessable.
            if (e.freq_select != 1 && c.assessable) {
                ASSERT_LT(chart, out.grades.size());
                // Type and grade have to be set before discharge_result_texts, which makes the
                // grade's text from them. The language must be the report's too, so this runs
                // while the round's translator is still installed.
                graded.discharge_type = out.types[chart];
                graded.discharge_malfunction_grade = out.grades[chart];
                discharge_result_texts(graded);
                EXPECT_EQ(stated, QString::fromStdWString(graded.discharge_grade_text));
            } else if (e.freq_select == 1) {
                // Only leak_level, left in the record, is wanted here; the separate outputs are
                // passed as null.
                leak_estimate(graded, nullptr, nullptr, nullptr, nullptr, nullptr);
                EXPECT_EQ(stated, zh ? QString::fromUtf8("%1 级（共 10 级）").arg(graded.leak_level)
                                     : QString("Level %1 of 10").arg(graded.leak_level));
            } else {
                EXPECT_EQ(stated, zh ? QString::fromUtf8("无法评估") : QString("Not assessable"));
                EXPECT_EQ(cell_text(report, 0, 1, 1), "") << "no type without a signal";
            }
            // Only the beginning is compared, as the summary's cell may carry more text after the
            // severity.
            EXPECT_TRUE(cell_text(summary, every, 1 + int(i), 5).startsWith(stated));
            EXPECT_EQ(csv.at(1 + int(i)).toArray().at(severity_column).toString(), stated);
            // The code is empty exactly when the recording is not assessable; a leak has one as
            // well.
            EXPECT_EQ(csv.at(1 + int(i)).toArray().at(code_column).toString().isEmpty(), !c.assessable);

            // The results table of the same recording says the same.
            if (c.plan.frame_count > 0) {
                data_info window = e;
                // The export must look at the same first frames as the report, or the two could
                // rightly state different severities.
                window.analysis_frame_count = k_report_frame_count;
                const std::wstring tables = home_.wpath() + L"/tables_" + std::wstring(dir.begin(), dir.end());
                ASSERT_EQ(make_directories(tables), 0);
                ASSERT_EQ(export_recording_csv(window, tables), 0);
                const QJsonArray results =
                    read_csv(QString::fromStdWString(tables) + "/" + QString::fromStdString(dir) + "_results.csv");
                EXPECT_EQ(result_field(results, "severity"), stated);
            }

            // The document's properties: its kind and the recording's name,
            // the tester, written now.
            const QJsonObject core = report.value("core").toObject();
            const QString first_line = dump_blocks(report).at(0).toObject().value("text").toString();
            EXPECT_EQ(core.value("title").toString(),
                      first_line + QString::fromUtf8(" — ") + QString::fromStdWString(e.data_name));
            EXPECT_EQ(core.value("creator").toString(), "J. Doe");
            // A report is written once, so both times must be the same.
            EXPECT_EQ(core.value("created"), core.value("modified"));
            EXPECT_GE(utc(core.value("created")), started) << core.value("created").toString().toStdString();
            EXPECT_LE(utc(core.value("created")), ended);

            // What the inspector typed: the weather row left out, the
            // humidity as entered, the recording's own note.
            const int conditions =
                table_after(report, zh ? QString::fromUtf8("检测条件与备注") : QString("Conditions and Notes"));
            ASSERT_GE(conditions, 0);
            // Five rows, because the empty weather row is dropped and not left blank; with it,
            // every label from the humidity on would sit one row lower.
            ASSERT_EQ(row_count(report, conditions), 5);
            const QStringList labels = zh ? QStringList{"检测目的", "运行工况", "湿度", "处理建议", "记录备注"}
                                          : QStringList{"Inspection Purpose", "Operating Conditions", "Humidity",
                                                        "Recommendation", "Note"};
            const QStringList values{zh ? QString::fromUtf8("抽检") : QString("Spot check"), "Full load, 110 kV",
                                     "62.5 %", "Clean the bushing", QString::fromStdWString(e.data_note)};
            for (int r = 0; r < 5; ++r) {
                EXPECT_EQ(cell_text(report, conditions, r, 0), labels[r]);
                EXPECT_EQ(cell_text(report, conditions, r, 1), values[r]);
            }
            EXPECT_TRUE(row_flag(report, conditions, 0, "cant_split"));
            EXPECT_FALSE(row_flag(report, conditions, 4, "cant_split")) << "a long note may split";

            // The instrument and the header's settings.
            const int settings =
                table_after(report, zh ? QString::fromUtf8("仪器与设置") : QString("Instrument and Settings"));
            ASSERT_GE(settings, 0);
            EXPECT_EQ(cell_text(report, settings, 0, 1), QString::fromStdWString(report_instrument(e)));
            EXPECT_EQ(cell_text(report, settings, 0, 4),
                      QString::fromStdString(e.app_name + " " + e.app_version));
            // Family 2 is expected to state a different frequency band from the others.
            const bool f2_rate = e.device_family == 2;
            EXPECT_EQ(cell_text(report, settings, 1, 1),
                      QString::fromUtf8(f2_rate ? "2–100 kHz" : "5–96 kHz"));
            EXPECT_EQ(cell_text(report, settings, 1, 4), "24 dB");
        }
        // Also reached in the English round, where nothing was installed and the call does
        // nothing. Without it the Chinese texts would carry over into later tests.
        QCoreApplication::removeTranslator(&translator);
    }
}

TEST_F(report_generation, long_names_are_cut_in_cells_whole_in_the_title_and_long_notes_may_split)
{
    QString name;
    // The running length makes each piece differ, so a cut in the wrong place cannot pass for the
    // right one. The name grows through 31, 63, 95 and 127 to 160 characters and is then cut to
    // 130.
    while (name.size() < 130)
        name += QStringLiteral("Substation North 110 kV bay %1, ").arg(name.size());
    name.truncate(130);
    QString note;
    // Not truncated, so the note ends in "; " and the exact comparisons below also require the
    // trailing space to survive.
    while (note.size() < 700)
        note += QStringLiteral("Tracking marks on the lower shed %1; ").arg(note.size());
    recording_plan plan = discharge_plan(3, sample_signal::discharge_narrow);
    plan.note.name = name.toStdString();
    plan.note.note = note.toStdString();
    std::vector<data_info> records{listed_record(recording("long", plan))};
    std::vector<int> all;
    report_chain chain;
    const report_outcome out = chain.run(records, all, data_set_);
    ASSERT_TRUE(out.finished);
    ASSERT_TRUE(out.success);

    const QJsonObject report = dump_docx(report_path(out, "long"));
    const QString shown = cell_text(report, 1, 0, 1);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // The limit includes the ellipsis, which is why one character is taken off before the rest is
    // matched against the start of the name.
    EXPECT_LE(shown.size(), k_cell_name_width);
    EXPECT_TRUE(name.startsWith(shown.left(shown.size() - 1)));
    EXPECT_TRUE(report.value("core").toObject().value("title").toString().endsWith(name)) << "whole in the title";
    const int conditions = table_after(report, "Conditions and Notes");
    // The note is the last row however many conditions are filled in, so the row is counted from
    // the end.
    EXPECT_EQ(cell_text(report, conditions, row_count(report, conditions) - 1, 1), note) << "the note is whole";
    EXPECT_FALSE(row_flag(report, conditions, row_count(report, conditions) - 1, "cant_split"));

    const QJsonObject summary = dump_docx(QString::fromStdWString(out.folder) + "Summary.docx");
    const int every = table_after(summary, "All Recordings");
    EXPECT_TRUE(cell_text(summary, every, 1, 0).endsWith(QChar(0x2026)));
    EXPECT_EQ(cell_text(summary, every, 1, 9), note);
    EXPECT_FALSE(row_flag(summary, every, 1, "cant_split")) << "a note row may split across pages";
}

TEST_F(report_generation, the_company_logo_fills_its_box_in_every_header_and_a_bad_one_leaves_it_empty)
{
    // Wide and tall logos, as SVG and PNG: each at its shape, as large as
    // the 40 × 20 mm box allows; a file that is no picture gives no header.
    const QString wide = home_.path() + "/wide.svg";
    ASSERT_TRUE(write_test_file(wide, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"100\">"
                                      "<rect width=\"300\" height=\"100\" fill=\"#1F6FB2\"/></svg>"));
    const QString tall = home_.path() + "/tall.png";
    QImage picture(100, 200, QImage::Format_ARGB32);
    picture.fill(QColor(31, 111, 178, 200));
    ASSERT_TRUE(picture.save(tall));
    const QString broken = home_.path() + "/broken.png";
    // Starts like a PNG, so neither the file's ending nor its first bytes give it away; only
    // decoding it fails.
    ASSERT_TRUE(write_test_file(broken, "\x89PNG but nothing more"));
    struct logo_case {
        const char* name;
        QString path;
        double width_pt, height_pt;  // 0: no header
    };
    // The side that meets the box first sets the scale. The 3:1 logo is held by the width, 40 ×
    // 13.3 mm; the 1:2 logo by the height, 10 × 20 mm.
    const logo_case cases[] = {
        {"wide_svg", wide, k_logo_box_width_pt, k_logo_box_width_pt / 3},
        {"tall_png", tall, k_logo_box_height_pt / 2, k_logo_box_height_pt},
        {"broken", broken, 0, 0},
    };
    for (const logo_case& c : cases) {
        SCOPED_TRACE(c.name);
        app_config().report_logo = c.path.toStdWString();
        // A discharge and a leak, so that the logo is checked in both kinds of report as well as
        // in the summary.
        std::vector<data_info> records{
            listed_record(recording(std::string("pd_") + c.name, discharge_plan(3, sample_signal::discharge_narrow))),
            listed_record(recording(std::string("leak_") + c.name, leak_plan()))};
        std::vector<int> all;
        report_chain chain;
        const report_outcome out = chain.run(records, all, data_set_);
        ASSERT_TRUE(out.finished);
        ASSERT_TRUE(out.success) << "a logo never stops the reports";
        for (const QString& file : {report_path(out, (std::string("pd_") + c.name).c_str()),
                                    report_path(out, (std::string("leak_") + c.name).c_str()),
                                    QString::fromStdWString(out.folder) + "Summary.docx"}) {
            SCOPED_TRACE(file.toStdString());
            const QJsonObject dump = dump_docx(file);
            EXPECT_TRUE(dump.value("faults").toArray().isEmpty())
                << QJsonDocument(dump.value("faults").toArray()).toJson().constData();
            QJsonArray headers;
            for (const QJsonValue& part : dump.value("page_parts").toArray())
                if (part.toObject().value("kind").toString() == "header")
                    headers.append(part);
            // With no usable logo there must be no header part at all, not one with an empty
            // picture, and there is nothing further to measure.
            if (c.width_pt == 0) {
                EXPECT_TRUE(headers.isEmpty());
                continue;
            }
            ASSERT_EQ(headers.size(), 1);
            const QJsonArray pictures = headers.at(0).toObject().value("pictures").toArray();
            ASSERT_EQ(pictures.size(), 1);
            // Picture extents are in EMU, 12700 to the point: a width of 40 mm is 1440000 EMU, or
            // 113.39 pt. The tolerance absorbs rounding.
            EXPECT_NEAR(pictures.at(0).toObject().value("cx").toDouble() / 12700, c.width_pt, 0.05);
            EXPECT_NEAR(pictures.at(0).toObject().value("cy").toDouble() / 12700, c.height_pt, 0.05);
        }
        if (c.width_pt == 0) {
            // The run succeeds without the logo, so the log line with the file's path is what
            // tells why the header is absent.
            EXPECT_TRUE(log().contains("gen_report logo " + broken.toUtf8()));
        }
    }
}
