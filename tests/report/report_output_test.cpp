// What a report run writes beyond the filled cells: "—" and significant
// digits in the leak figures, the whole comment, the schema's order in
// every part, language tags and page footers, the survey summary with its
// colours and totals, and photos upright at print resolution. Sample
// recordings, the real task worker, processor and chart renderer; the
// documents read back with python-docx.
#include "analysis/leak.h"
#include "analysis/number_format.h"
#include "analysis/recording_load.h"
#include "report/report_values.h"
#include "report_generation_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTranslator>
#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// Each round makes two leak recordings and sends both through one report run. The pinhole's
// expected rate comes from loading its folder again and calling leak_estimate here, so the printed
// cell is held against a figure worked out outside the run.
TEST_F(report_generation, leak_figures_that_cannot_be_computed_read_a_dash_and_small_rates_keep_their_digits)
{
    // At zero gauge pressure the orifice law has no answer (NaN): the level
    // is not assessable, the rate and cost cells read "—", in both
    // languages. A tiny orifice leaks
    // far below 1 L/min: its rate keeps two significant figures. The
    // comment is longer than the 255 characters a cell once held.
    QTranslator translator;
    // Loaded once, before the loop, and asserted: without the Chinese catalogue the second round
    // would fail on its texts and hide the real cause.
    ASSERT_TRUE(translator.load(":/TAqsViewer/taqsviewer_zh.qm"));
    QString comment;
    // The running size goes into each sentence, so no two pieces are alike: the first says bolt 0,
    // the second bolt 41, the third bolt 83. A comment that was cut, or had a piece dropped or
    // repeated, therefore cannot compare equal below.
    while (comment.size() < 600)
        comment += QStringLiteral("Flange bolt %1 loose, hiss at the gasket; ").arg(comment.size());
    app_config().report_test_result = comment.toStdWString();
    const QString dash(QChar(0x2014));
    for (const int lang : {0, 1}) {
        SCOPED_TRACE(lang);
        app_config().lang_id = lang;
        // lang_id and the installed translator have to change together: the first is the program's
        // own setting, the second is what Qt's tr() looks texts up in. Both are set before the
        // recordings are listed and the run starts.
        if (lang == 1)
            QCoreApplication::installTranslator(&translator);
        recording_plan gauge_zero = leak_plan();
        // 101325 Pa is one standard atmosphere, so the gauge pressure, the excess over the
        // surrounding air, comes out as zero.
        gauge_zero.header_extras.push_back({"leak_pressure", "101325"});
        recording_plan pinhole = leak_plan();
        pinhole.header_extras.push_back({"leak_size_scale", "0.002"});
        const std::string zero_name = "gauge_zero_" + std::to_string(lang);
        const std::string pin_name = "pinhole_" + std::to_string(lang);
        const std::wstring pin_folder = recording(pin_name, pinhole);
        std::vector<data_info> records{listed_record(recording(zero_name, gauge_zero)), listed_record(pin_folder)};
        std::vector<int> all;
        report_chain chain;
        const report_outcome out = chain.run(records, all, data_set_);
        // A fresh data_info, filled from the folder and not taken from records, so nothing the run
        // does to its own records can leak into the expected value. The null arguments are outputs
        // this test has no use for; it reads the fields of the record instead.
        data_info expected;
        load_recording_record(pin_folder, expected);
        leak_estimate(expected, nullptr, nullptr, nullptr, nullptr, nullptr);
        // Removed before the first ASSERT, since a failing ASSERT leaves the function at once. In
        // the English round nothing was installed, and removeTranslator then only returns false.
        QCoreApplication::removeTranslator(&translator);
        // Finishing is asserted because there is no document to open without it. Success is only
        // expected, so that after a failed run the cells below still get compared and show what
        // went wrong.
        ASSERT_TRUE(out.finished);
        EXPECT_TRUE(out.success);

        const QJsonObject zero = dump_docx(report_path(out, zero_name.c_str()));
        EXPECT_EQ(cell_text(zero, 0, 0, 1), lang == 0 ? QString("Not assessable") : QString::fromUtf8("无法评估"));
        EXPECT_EQ(cell_text(zero, 0, 1, 1), dash);
        EXPECT_EQ(cell_text(zero, 0, 1, 4), dash);
        EXPECT_EQ(cell_text(zero, 0, 3, 1), comment);
        // Searches the whole dump as text, so a NaN printed in a cell that is not compared above
        // is found too. The match is on the bare letters: a test comment that contained "nan" in
        // some word would fail here.
        EXPECT_FALSE(QJsonDocument(zero).toJson().contains("nan"));

        // These two bounds check the test's own premise. The rate must exist and be small enough
        // to print as "0.0…", or the digit count below would prove nothing about small rates.
        ASSERT_GT(expected.leak_flow_value, 0.0);
        ASSERT_LT(expected.leak_flow_value, 0.1);
        const QJsonObject pin = dump_docx(report_path(out, pin_name.c_str()));
        const QString rate = cell_text(pin, 0, 1, 1);
        const QString unit = QString::fromStdWString(expected.leak_flow_unit);
        // The cell must read as number, one space, unit. Only then does cutting the unit's length
        // plus one from the end leave the bare number.
        ASSERT_TRUE(rate.endsWith(" " + unit)) << rate.toStdString();
        const QString digits = rate.left(rate.size() - unit.size() - 1);
        // Two significant figures that state the computed rate to within
        // half a unit of their last place.
        const QString significant = QString(digits).remove(QRegularExpression("^0\\.0*"));
        // For "0.0012" the pattern strips "0.00" and leaves "12", two characters. A closing zero
        // counts as a digit, so "0.0010" passes and "0.001" does not; a number in exponent form
        // does not match the pattern and fails on its length.
        EXPECT_EQ(significant.size(), 2) << rate.toStdString();
        // Taking 2 off for the leading "0." gives the number of decimals: "0.0012" has 6
        // characters, so 4 decimals and a last place of 0.0001. The rate may then differ by
        // 0.00005 at most, and the 1e-12 takes up floating point error.
        const double last_place = std::pow(10.0, -(digits.size() - 2));
        EXPECT_NEAR(digits.toDouble(), expected.leak_flow_value, last_place / 2 + 1e-12) << rate.toStdString();
    }
}

// Collects twelve documents first, six templates and three from each language's run, and then puts
// all of them through the same checks. A fault that is already in a template thus shows under the
// template's own path and not only in the reports.
TEST_F(report_generation, every_part_keeps_the_schemas_order_latin_text_is_english_and_pages_are_numbered)
{
    // The templates as built in, and a report of each kind and the summary
    // in each language: docx_dump reports any property block out of the
    // schema's order in any part as a fault.
    QStringList documents;
    // The templates live in the Qt resources, and a ":/" path means nothing outside this process.
    // They are copied to disk so that the Python reader can open them.
    for (const char* name : {"t", "t_leak", "t_en", "t_leak_en", "summary", "summary_en"}) {
        const QString copy = home_.path() + "/" + name + ".docx";
        ASSERT_TRUE(QFile::copy(QString(":/TAqsViewer/Resources/%1.docx").arg(name), copy)) << name;
        documents << copy;
    }
    QTranslator translator;
    ASSERT_TRUE(translator.load(":/TAqsViewer/taqsviewer_zh.qm"));
    for (const int lang : {0, 1}) {
        app_config().lang_id = lang;
        if (lang == 1)
            QCoreApplication::installTranslator(&translator);
        // The suffix gives each language its own recording folders and report names, which matters
        // because no document is read until both runs are over.
        const std::string suffix = std::to_string(lang);
        std::vector<data_info> records{
            listed_record(recording("pd_" + suffix, discharge_plan(3, sample_signal::discharge_narrow))),
            listed_record(recording("leak_" + suffix, leak_plan()))};
        std::vector<int> all;
        report_chain chain;
        const report_outcome out = chain.run(records, all, data_set_);
        QCoreApplication::removeTranslator(&translator);
        ASSERT_TRUE(out.finished);
        ASSERT_TRUE(out.success);
        documents << report_path(out, ("pd_" + suffix).c_str()) << report_path(out, ("leak_" + suffix).c_str())
                  << report_path(out, "Summary");
    }
    for (const QString& path : documents) {
        SCOPED_TRACE(path.toStdString());
        const QJsonObject dump = dump_docx(path);
        // Must come before the fault check: a dump that failed and came back empty has no "faults"
        // entry, which would read as an empty array and pass as a document without faults.
        ASSERT_FALSE(dump.isEmpty());
        EXPECT_TRUE(dump.value("faults").toArray().isEmpty())
            << QJsonDocument(dump.value("faults").toArray()).toJson().constData();
        // Every page: the title and "Page x of y" (fields PAGE and
        // NUMPAGES) in the default footer.
        const QJsonArray page_parts = dump.value("page_parts").toArray();
        // Exactly one part, so neither a header nor a second footer for first or even pages may
        // exist beside the default one.
        ASSERT_EQ(page_parts.size(), 1);
        const QJsonObject footer = page_parts.at(0).toObject();
        EXPECT_EQ(footer.value("kind").toString(), "footer");
        EXPECT_EQ(footer.value("type").toString(), "default");
        // The title is taken from the document's first block, so one check serves every kind and
        // language. It must not be empty, because any footer text starts with an empty string.
        const QString title = dump_blocks(dump).at(0).toObject().value("text").toString();
        EXPECT_FALSE(title.isEmpty());
        EXPECT_TRUE(footer.value("text").toString().startsWith(title)) << footer.value("text").toString().toStdString();
        // Arrays compare in order, so the page number has to come before the page count. The text
        // check that follows sees the digits alone, and typed digits would satisfy it; this one
        // demands real fields.
        EXPECT_EQ(footer.value("fields").toArray(), (QJsonArray{"PAGE", "NUMPAGES"}));
        EXPECT_TRUE(footer.value("text").toString().contains(QRegularExpression("(Page 1 of 1|第 1 页，共 1 页)$")));
        // Latin runs English (no mid-word breaks by Chinese rules), East
        // Asian runs Chinese, in both languages' documents.
        const QJsonArray languages = dump.value("languages").toArray();
        // Without an entry the loop below would run zero times and pass.
        EXPECT_FALSE(languages.isEmpty());
        for (const QJsonValue& l : languages) {
            const QJsonObject o = l.toObject();
            EXPECT_TRUE(o.value("val").toString().startsWith("en-")) << QJsonDocument(o).toJson().constData();
            EXPECT_EQ(o.value("eastAsia").toString(), "zh-CN");
        }
    }
}

// One run over six recordings is read back three ways: each recording's own report, the summary
// document and Summary.csv. They are compared with one another and with values computed here, so a
// figure that differs between two outputs fails even if each looks plausible alone.
TEST_F(report_generation, the_summary_ranks_the_findings_and_states_what_each_report_states)
{
    // Three leaks of air at different rates, one at zero gauge pressure (no
    // figures), a discharge recording and a family 2 one classified Severe
    // Defect by its inspector.
    app_config().report_test_advice = L"Repair at the next outage";
    // The advice is set before the run because the discharge findings repeat it in their last
    // checked column, in every row.
    recording_plan big = leak_plan();
    recording_plan pinhole = leak_plan();
    pinhole.header_extras.push_back({"leak_size_scale", "0.002"});
    recording_plan gauge_zero = leak_plan();
    gauge_zero.header_extras.push_back({"leak_pressure", "101325"});
    recording_plan severe = discharge_plan(2, sample_signal::discharge_narrow);
    // The leading "=" and the comma inside the note are both for Summary.csv: the note has to come
    // back whole in one column, with an apostrophe put before it.
    severe.note.note = "=cmd|' /C calc'!A0, east bushing";
    severe.note.discharge = 3;  // Severe Defect
    recording_plan quiet = discharge_plan(3, sample_signal::sine);
    // So faint a tone is there to be graded Normal, which gives the ranking a row that must end up
    // last.
    quiet.signal.amplitude = 0.0001;
    // The order matters: 0 to 2 are the leaks, 3 to 5 the discharge recordings, and the checks
    // below use these positions as fixed numbers. A recording at position i stands in row 1 + i of
    // "All Recordings" and of the CSV, below the heading row. Adding or moving a plan means
    // changing those numbers and counts too.
    const std::vector<std::pair<std::string, recording_plan>> plans{
        {"big", big}, {"pinhole", pinhole}, {"gauge_zero", gauge_zero},
        {"pd", discharge_plan(3, sample_signal::discharge_narrow)}, {"severe", severe}, {"quiet", quiet}};
    std::vector<data_info> records;
    std::vector<data_info> expected;
    for (const auto& [name, plan] : plans) {
        const std::wstring folder = recording(name, plan);
        records.push_back(listed_record(folder));
        data_info e;
        load_recording_record(folder, e);
        // Only leak recordings, those with freq_select 1, get leak figures. The vector keeps the
        // same order as plans and records, so one index serves all three.
        if (e.freq_select == 1)
            leak_estimate(e, nullptr, nullptr, nullptr, nullptr, nullptr);
        expected.push_back(e);
    }
    std::vector<int> all;
    report_chain chain;
    const report_outcome out = chain.run(records, all, data_set_);
    ASSERT_TRUE(out.finished);
    ASSERT_TRUE(out.success) << QString::fromStdWString(out.text).toStdString();

    const QJsonObject dump = dump_docx(QString::fromStdWString(out.folder) + "Summary.docx");
    ASSERT_FALSE(dump.isEmpty());
    EXPECT_TRUE(dump.value("faults").toArray().isEmpty())
        << QJsonDocument(dump.value("faults").toArray()).toJson().constData();
    EXPECT_EQ(dump_blocks(dump).at(0).toObject().value("text").toString(), "Survey Summary");
    EXPECT_TRUE(dump_blocks(dump).at(1).toObject().value("text").toString().startsWith("Line 7  "));
    EXPECT_EQ(dump.value("core").toObject().value("title").toString(), QString::fromUtf8("Survey summary — Line 7"));

    // Every recording in the run's order, its severity the one its own
    // report states, its folder beside it.
    const int every = table_after(dump, "All Recordings");
    // Asserted before use, since the index picks the table for every cell read below.
    ASSERT_GE(every, 0);
    ASSERT_EQ(row_count(dump, every), 1 + 6);
    EXPECT_EQ(cell_text(dump, every, 0, 1), "Folder");
    EXPECT_EQ(cell_text(dump, every, 0, 5), "Severity");
    const QString green = "C6EFCE", amber = "FFE699", red = "F4B0A8";
    std::vector<QString> severities;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(plans[std::size_t(i)].first);
        const data_info& e = expected[std::size_t(i)];
        const QJsonObject report = dump_docx(report_path(out, plans[std::size_t(i)].first.c_str()));
        // The severity is read from the finished report, not computed here. The summary is thus
        // held to what the reader of the single report sees, and the list is used again for the
        // CSV.
        const QString stated = cell_text(report, 0, 0, 1);
        severities.push_back(stated);
        EXPECT_EQ(cell_text(dump, every, 1 + i, 0), QString::fromStdWString(e.data_name));
        EXPECT_EQ(cell_text(dump, every, 1 + i, 1), QString::fromStdString(plans[std::size_t(i)].first));
        const QString cell = cell_text(dump, every, 1 + i, 5);
        // The summary may add the stored class in brackets after the severity but may not state
        // another severity.
        EXPECT_TRUE(cell == stated || cell.startsWith(stated + " (classified: ")) << cell.toStdString();
        const QString fill = cell_fill(dump, every, 1 + i, 5);
        // The finite check has to come first. With a NaN level both comparisons in the colour
        // choice would be false and the expected fill would be red, while such a row has no fill.
        // For finite levels the colour changes after 3 and after 6: level 3 is green, 4 amber, 6
        // amber, 7 red.
        if (e.freq_select == 1 && std::isfinite(e.leak_level)) {
            EXPECT_EQ(stated, QString("Level %1 of 10").arg(e.leak_level));
            EXPECT_EQ(fill, e.leak_level <= 3 ? green : e.leak_level <= 6 ? amber : red);
            EXPECT_EQ(cell_text(dump, every, 1 + i, 6), format_rate(e.leak_flow_value, "L/min"));
        } else if (e.freq_select == 1) {
            EXPECT_EQ(stated, "Not assessable");
            EXPECT_EQ(fill, "");
            EXPECT_EQ(cell_text(dump, every, 1 + i, 6), QString(QChar(0x2014)));
        } else {
            // Whatever is neither Normal nor Moderate is expected in red, so the three discharge
            // recordings must all be gradable for this to hold.
            EXPECT_EQ(fill, stated == "Normal" ? green : stated == "Moderate" ? amber : red);
        }
    }
    // The family 2 recording: the analysis grade, not the stored class,
    // which stands beside it.
    EXPECT_NE(severities[4], "Severe Defect");
    EXPECT_EQ(cell_text(dump, every, 5, 5), severities[4] + " (classified: Severe Defect)");

    // Discharge findings ranked by severity, then leak findings by cost,
    // each with its folder, level and the recommendation.
    const int discharges = table_after(dump, "Discharge Findings by Severity");
    const int leaks = table_after(dump, "Leak Findings by Yearly Cost");
    // The three positions fix the reading order of the document: discharge findings, leak
    // findings, then the full list, with no other table before or between them.
    ASSERT_EQ(discharges, 0);
    ASSERT_EQ(leaks, 1);
    ASSERT_EQ(every, 2);
    EXPECT_EQ(cell_text(dump, discharges, 0, 0), "#");
    EXPECT_EQ(cell_text(dump, discharges, 0, 1), "Folder");
    EXPECT_EQ(cell_text(dump, discharges, 0, 5), "Criticality");
    ASSERT_EQ(row_count(dump, discharges), 1 + 3);
    const QStringList grade_order{"Serious", "Moderate", "Normal", "Not assessable"};
    int previous = 0;
    for (int r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(cell_text(dump, discharges, r, 0), QString::number(r));
        // Cuts off the bracketed class: "Serious (classified: Severe Defect)" becomes "Serious",
        // which can be looked up in grade_order. An unknown word gives -1 and stops at the
        // assertion below.
        const QString severity = cell_text(dump, discharges, r, 4).section(" (", 0, 0);
        const int place = grade_order.indexOf(severity);
        ASSERT_GE(place, 0) << severity.toStdString();
        // Equal places are allowed, as two recordings may share a grade. Places 0, 0, 2 pass; 0,
        // 2, 1 fail at the third row.
        EXPECT_GE(place, previous);
        previous = place;
        // Which recording stands in row r depends on the grades, yet expected[3] serves for every
        // row because all three carry the same level; the CSV check below relies on the same
        // thing.
        EXPECT_EQ(cell_text(dump, discharges, r, 3), format_measure(expected[3].spl, 1, "dB"));
        EXPECT_EQ(cell_text(dump, discharges, r, 7), "Repair at the next outage");
    }
    EXPECT_EQ(cell_text(dump, discharges, 3, 1), "quiet") << "the quiet tone is Normal, last";
    ASSERT_EQ(row_count(dump, leaks), 1 + 3);
    // The order of the first two rows is derived from the computed costs and not assumed from the
    // orifice sizes. The recording without a cost takes no part in the comparison and is pinned to
    // row 3.
    EXPECT_EQ(cell_text(dump, leaks, 1, 1), expected[0].leak_cost_value > expected[1].leak_cost_value ? "big" : "pinhole");
    EXPECT_EQ(cell_text(dump, leaks, 3, 1), "gauge_zero") << "no cost: last";
    EXPECT_EQ(cell_text(dump, leaks, 3, 4), "Not assessable");
    EXPECT_EQ(cell_text(dump, leaks, 1, 6), format_money(std::max(expected[0].leak_cost_value, expected[1].leak_cost_value),
                                                         0, "Canadian Dollar/Year", false));

    // Findings by level: every level, then the one without figures; its
    // rows keep together.
    const int by_level = table_after(dump, "Findings by Leak Level");
    // One heading row, eleven levels from 0 to 10, and one row for what could not be assessed,
    // which puts that last row at index 12.
    ASSERT_EQ(row_count(dump, by_level), 1 + 11 + 1);
    std::array<int, 11> counted{};
    // The finite check guards the conversion to an index: turning NaN into an integer is undefined
    // in C++. Levels without a finding stay at 0, and their rows must still be printed with "0".
    for (int i = 0; i < 3; ++i)
        if (std::isfinite(expected[std::size_t(i)].leak_level))
            ++counted[std::size_t(expected[std::size_t(i)].leak_level)];
    for (int level = 0; level <= 10; ++level) {
        EXPECT_EQ(cell_text(dump, by_level, 1 + level, 0), QString("Level %1 of 10").arg(level));
        EXPECT_EQ(cell_text(dump, by_level, 1 + level, 1), QString::number(counted[std::size_t(level)])) << level;
        EXPECT_TRUE(row_flag(dump, by_level, 1 + level, "keep_next")) << level;
    }
    EXPECT_EQ(cell_text(dump, by_level, 12, 0), "Not assessable");
    EXPECT_EQ(cell_text(dump, by_level, 12, 1), "1");
    const int totals = table_after(dump, "Leak Totals");
    ASSERT_EQ(row_count(dump, totals), 2);
    // The count takes in all three leaks, while the rate beside it sums only the two that have
    // one. Adding the third's NaN would turn the whole total into NaN.
    EXPECT_EQ(cell_text(dump, totals, 1, 2), "3");
    EXPECT_EQ(cell_text(dump, totals, 1, 3),
              format_rate(expected[0].leak_flow_value + expected[1].leak_flow_value, "L/min"));
    int discharge_findings = 0;
    const int by_type = table_after(dump, "Discharge Findings by Type");
    // The types come from the analysis, so no name is expected here. Only the sum over the rows is
    // checked: each of the three discharge recordings must be counted once.
    for (int r = 1; r < row_count(dump, by_type); ++r)
        discharge_findings += cell_text(dump, by_type, r, 2).toInt();
    EXPECT_EQ(discharge_findings, 3);

    // The method page: both scales with the survey's thresholds, the cost
    // formula with its figures.
    const QStringList paragraphs = paragraph_texts(dump);
    EXPECT_TRUE(paragraphs.contains("Method and Scales"));
    const int scale = table_after(dump, "Discharge Severity");
    ASSERT_EQ(row_count(dump, scale), 1 + 4);
    EXPECT_TRUE(cell_text(dump, scale, 2, 2).contains("(31.7 dB)")) << "the header's warning threshold";
    EXPECT_TRUE(cell_text(dump, scale, 3, 2).contains("(48.2 dB)")) << "the header's critical threshold";
    EXPECT_EQ(cell_fill(dump, scale, 3, 0), red);
    // The criticality's bands beside the severities, its formula named
    // above them.
    EXPECT_EQ(rows_cells(dump, scale, 0), (QStringList{"Severity", "Criticality", "Meaning"}));
    const QString dash = QString(QChar(0x2014));
    EXPECT_EQ((QStringList{cell_text(dump, scale, 1, 1), cell_text(dump, scale, 2, 1), cell_text(dump, scale, 3, 1),
                           cell_text(dump, scale, 4, 1)}),
              (QStringList{QString::fromUtf8("0–39"), QString::fromUtf8("40–69"), QString::fromUtf8("70–100"), dash}));
    // indexOf returns -1 for a missing heading, and the + 1 turns that into 0, which the assertion
    // below rejects. For a heading that is found, the result is the paragraph right after it.
    const int formula = int(paragraphs.indexOf("Discharge Severity")) + 1;
    ASSERT_GT(formula, 0);
    EXPECT_TRUE(paragraphs.at(formula).startsWith("The criticality (formula criticality-1) places"))
        << paragraphs.at(formula).toStdString();
    // Levels 0–5 beside 6–10 and "not assessable", so that the page holds it.
    const int level_scale = table_after(dump, "Leak Levels");
    // Twelve entries share six rows, two columns for each half. Row r holds level r - 1 on the
    // left and level r + 5 on the right, so row 5 shows levels 4 and 10, and row 6 shows level 5
    // beside "Not assessable".
    ASSERT_EQ(row_count(dump, level_scale), 1 + 6);
    EXPECT_EQ(cell_text(dump, level_scale, 5, 0), "Level 4 of 10");
    EXPECT_EQ(cell_text(dump, level_scale, 5, 1), "from 0.5 to below 1 L/min");
    EXPECT_EQ(cell_text(dump, level_scale, 5, 2), "Level 10 of 10");
    EXPECT_EQ(cell_fill(dump, level_scale, 5, 2), red);
    EXPECT_EQ(cell_text(dump, level_scale, 6, 2), "Not assessable");
    const int figures = table_after(dump, "Yearly Cost");
    ASSERT_EQ(row_count(dump, figures), 2);
    // A single row of figures stands for all three leaks, because their plans differ only in
    // pressure and orifice size. The first leak's values can therefore be compared, and the last
    // column must count 3.
    EXPECT_EQ(cell_text(dump, figures, 1, 0), QString("%1 kW per L/min").arg(expected[0].leak_power_flow_ratio, 0, 'f', 3));
    EXPECT_EQ(cell_text(dump, figures, 1, 1), QString("%1 h").arg(expected[0].leak_hours));
    EXPECT_EQ(cell_text(dump, figures, 1, 4), "3");

    // Summary.csv: the same severities, the folder, the stored class, the
    // level and a code for each.
    const QJsonArray csv = read_csv(QString::fromStdWString(out.folder) + "Summary.csv");
    ASSERT_EQ(csv.size(), 1 + 6);
    const QJsonArray head = csv.at(0).toArray();
    // Columns are found by heading, so the checks do not depend on their order. A missing one is
    // reported with ADD_FAILURE because an ASSERT cannot be used in a function that returns a
    // value; the 0 returned then lets the test go on with the first column.
    auto column = [&head](const char* name) {
        for (int k = 0; k < head.size(); ++k)
            if (head.at(k).toString() == name)
                return k;
        ADD_FAILURE() << "no column " << name;
        return 0;
    };
    EXPECT_EQ(head.at(0).toString(), "recording");
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const QJsonArray row = csv.at(1 + i).toArray();
        const data_info& e = expected[std::size_t(i)];
        EXPECT_EQ(row.at(column("dir_name")).toString(), QString::fromStdString(plans[std::size_t(i)].first));
        EXPECT_EQ(row.at(column("severity")).toString(), severities[std::size_t(i)]);
        EXPECT_EQ(row.at(column("spl_db")).toString(), "72.347") << "the float's own text";
        const QString code = row.at(column("severity_code")).toString();
        // What cannot be assessed has an empty code, a leak has its level, and a discharge grade
        // runs opposite to grade_order: Serious, at index 0, gives 2, Moderate gives 1, and Normal
        // gives 0.
        if (severities[std::size_t(i)] == "Not assessable")
            EXPECT_EQ(code, "");
        else if (e.freq_select == 1)
            EXPECT_EQ(code, QString::number(e.leak_level));
        else
            EXPECT_EQ(code, QString::number(grade_order.indexOf(severities[std::size_t(i)]) == 0 ? 2
                                            : grade_order.indexOf(severities[std::size_t(i)]) == 1 ? 1 : 0));
    }
    EXPECT_EQ(csv.at(5).toArray().at(column("classified")).toString(), "Severe Defect");
    EXPECT_EQ(csv.at(4).toArray().at(column("classified")).toString(), "") << "family 3 stores no class";
    EXPECT_EQ(csv.at(3).toArray().at(column("leak_rate")).toString(), "") << "no figure, no number";
    EXPECT_NEAR(csv.at(2).toArray().at(column("leak_rate")).toString().toDouble(), expected[1].leak_flow_value, 1e-6);
    // A note that a spreadsheet would run as a formula stays text.
    EXPECT_EQ(csv.at(5).toArray().at(column("note")).toString(), "'=cmd|' /C calc'!A0, east bushing");
}

// Runs two surveys, one of leaks only and one of discharges only, and checks which headings and
// tables the summary has. Each case lists the other kind's headings as absent, so a section
// printed without data is caught by name.
TEST_F(report_generation, a_survey_of_one_kind_prints_no_table_of_the_other)
{
    struct survey_case {
        const char* name;
        bool leak;
        QStringList present, absent;
    };
    const survey_case cases[] = {
        {"all_leak", true,
         {"Leak Findings by Yearly Cost", "All Recordings", "Findings by Leak Level", "Leak Totals", "Leak Levels",
          "Yearly Cost"},
         {"Discharge Findings by Severity", "Discharge Findings by Type", "Discharge Severity"}},
        {"all_discharge", false, {"Discharge Findings by Severity", "All Recordings", "Discharge Findings by Type",
                                  "Discharge Severity"},
         {"Leak Findings by Yearly Cost", "Findings by Leak Level", "Leak Totals", "Leak Levels", "Yearly Cost"}},
    };
    for (const survey_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<data_info> records;
        // Two recordings for each case, with the case name and a number as folder name, so the
        // second case's folders do not collide with the first's.
        for (int i = 0; i < 2; ++i)
            records.push_back(listed_record(recording(std::string(c.name) + std::to_string(i),
                                                      c.leak ? leak_plan()
                                                             : discharge_plan(3, sample_signal::discharge_narrow))));
        std::vector<int> all;
        report_chain chain;
        const report_outcome out = chain.run(records, all, data_set_);
        ASSERT_TRUE(out.finished);
        ASSERT_TRUE(out.success);
        const QJsonObject dump = dump_docx(QString::fromStdWString(out.folder) + "Summary.docx");
        EXPECT_TRUE(dump.value("faults").toArray().isEmpty());
        const QStringList paragraphs = paragraph_texts(dump);
        for (const QString& heading : c.present) {
            EXPECT_TRUE(paragraphs.contains(heading)) << heading.toStdString();
            // A heading alone is not enough: a table has to be found for it as well, which catches
            // a section whose title was printed and whose table was dropped.
            EXPECT_GE(table_after(dump, heading), 0) << heading.toStdString();
        }
        for (const QString& heading : c.absent)
            EXPECT_FALSE(paragraphs.contains(heading)) << heading.toStdString();
        EXPECT_TRUE(paragraphs.contains("Method and Scales"));
        // No table stands empty.
        for (int t = 0; row_count(dump, t) > 0; ++t)
            for (int r = 1; r < row_count(dump, t); ++r)
                EXPECT_NE(cell_text(dump, t, r, 0), QString(QChar(0x2014))) << t;
    }
}

TEST_F(report_generation, photos_stand_upright_fit_their_cell_at_print_resolution_and_are_stored_once)
{
    // A family 0 recording shows grab.jpg in both picture cells; here a
    // 12 MP portrait stored lying on its side with its orientation tag.
    const std::wstring folder = recording("portrait", discharge_plan(0, sample_signal::sine));
    // Replaces the photo after recording() has returned the folder and before the run reads it.
    // Orientation 6 asks a viewer to turn the stored 4000 by 3000 pixels a quarter clockwise, so
    // the picture as seen is 3000 wide and 4000 high.
    ASSERT_TRUE(write_turned_jpeg(QString::fromStdWString(folder) + "/grab.jpg", 4000, 3000, 6));
    std::vector<data_info> records{listed_record(folder)};
    std::vector<int> all;
    report_chain chain;
    const report_outcome out = chain.run(records, all, data_set_);
    ASSERT_TRUE(out.finished);
    ASSERT_TRUE(out.success);

    const QJsonObject dump = dump_docx(report_path(out, "portrait"));
    EXPECT_TRUE(dump.value("faults").toArray().isEmpty());
    const QJsonArray left = cell_pictures(dump, 2, 0, 0);
    const QJsonArray right = cell_pictures(dump, 2, 0, 1);
    ASSERT_EQ(left.size(), 1);
    ASSERT_EQ(right.size(), 1);
    // The same part name in both cells means that the two drawings refer to one stored image, so
    // the photo adds its size to the file only once.
    EXPECT_EQ(left.at(0).toObject().value("part"), right.at(0).toObject().value("part")) << "one part for both cells";
    for (const QJsonArray& cell : {left, right}) {
        const QJsonObject p = cell.at(0).toObject();
        // Word gives drawing sizes in EMU, 12700 to a point. Points suit both checks below: a
        // point is 20 twips, and 72 points are an inch.
        const double cx_pt = p.value("cx").toDouble() / 12700, cy_pt = p.value("cy").toDouble() / 12700;
        // Upright: taller than wide, in the file and on the page.
        EXPECT_GT(p.value("height").toInt(), p.value("width").toInt());
        EXPECT_GT(cy_pt, cx_pt);
        EXPECT_NEAR(cx_pt / cy_pt, 3.0 / 4.0, 0.01);
        // Inside the template's picture row (3175 twips less the
        // paragraph's 120) and its cell (4819 less 2 × 108 margins).
        EXPECT_LE(cy_pt, (3175 - 120) / 20.0 + 0.01);
        // The row allows 152.75 pt of height and the cell 230.15 pt of width. At 3:4 the height is
        // the tighter limit: a picture that fills it is about 114.6 pt wide. The 0.01 takes up
        // rounding.
        EXPECT_LE(cx_pt, (4819 - 216) / 20.0 + 0.01);
        // Stored for print, not at the camera's 4000 px.
        const double dpi = p.value("width").toInt() / (cx_pt / 72);
        // At a width of 114.6 pt, or 1.59 inches, the bounds mean roughly 318 to 382 stored
        // pixels. The photo at its full 3000 pixels across would come to nearly 1900 dpi and fail
        // the upper bound.
        EXPECT_GE(dpi, 200);
        EXPECT_LE(dpi, 240);
    }
}

} // namespace
