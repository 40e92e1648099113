// What a report run writes beyond the filled cells: "—" and significant
// digits in the leak figures, the whole comment, the schema's order in
// every part, language tags and page footers, the survey summary with its
// colours and totals, and photos upright at print resolution. Sample
// recordings, the real task worker, processor and chart renderer; the
// documents read back with python-docx.
#include "analysis/leak.h"
#include "analysis/number_format.h"
#include "analysis/recording_load.h"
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

TEST_F(report_generation, leak_figures_that_cannot_be_computed_read_a_dash_and_small_rates_keep_their_digits)
{
    // At zero gauge pressure the orifice law has no answer (NaN): the level,
    // rate and cost cells read "—" in both languages. A tiny orifice leaks
    // far below 1 L/min: its rate keeps two significant figures. The
    // comment is longer than the 255 characters a cell once held.
    QTranslator translator;
    ASSERT_TRUE(translator.load(":/TAqsViewer/taqsviewer_zh.qm"));
    QString comment;
    while (comment.size() < 600)
        comment += QStringLiteral("Flange bolt %1 loose, hiss at the gasket; ").arg(comment.size());
    app_config().report_test_result = comment.toStdWString();
    const QString dash(QChar(0x2014));
    for (const int lang : {0, 1}) {
        SCOPED_TRACE(lang);
        app_config().lang_id = lang;
        if (lang == 1)
            QCoreApplication::installTranslator(&translator);
        recording_plan gauge_zero = leak_plan();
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
        data_info expected;
        load_recording_record(pin_folder, expected);
        leak_estimate(expected, nullptr, nullptr, nullptr, nullptr, nullptr);
        QCoreApplication::removeTranslator(&translator);
        ASSERT_TRUE(out.finished);
        EXPECT_TRUE(out.success);

        const QJsonObject zero = dump_docx(report_path(out, zero_name.c_str()));
        EXPECT_EQ(cell_text(zero, 0, 0, 1), dash);
        EXPECT_EQ(cell_text(zero, 0, 1, 1), dash);
        EXPECT_EQ(cell_text(zero, 0, 1, 4), dash);
        EXPECT_EQ(cell_text(zero, 0, 3, 1), comment);
        EXPECT_FALSE(QJsonDocument(zero).toJson().contains("nan"));

        ASSERT_GT(expected.leak_flow_value, 0.0);
        ASSERT_LT(expected.leak_flow_value, 0.1);
        const QJsonObject pin = dump_docx(report_path(out, pin_name.c_str()));
        const QString rate = cell_text(pin, 0, 1, 1);
        const QString unit = QString::fromStdWString(expected.leak_flow_unit);
        ASSERT_TRUE(rate.endsWith(" " + unit)) << rate.toStdString();
        const QString digits = rate.left(rate.size() - unit.size() - 1);
        // Two significant figures that state the computed rate to within
        // half a unit of their last place.
        const QString significant = QString(digits).remove(QRegularExpression("^0\\.0*"));
        EXPECT_EQ(significant.size(), 2) << rate.toStdString();
        const double last_place = std::pow(10.0, -(digits.size() - 2));
        EXPECT_NEAR(digits.toDouble(), expected.leak_flow_value, last_place / 2 + 1e-12) << rate.toStdString();
    }
}

TEST_F(report_generation, every_part_keeps_the_schemas_order_latin_text_is_english_and_pages_are_numbered)
{
    // The templates as built in, and a report of each kind and the summary
    // in each language: docx_dump reports any property block out of the
    // schema's order in any part as a fault.
    QStringList documents;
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
        ASSERT_FALSE(dump.isEmpty());
        EXPECT_TRUE(dump.value("faults").toArray().isEmpty())
            << QJsonDocument(dump.value("faults").toArray()).toJson().constData();
        // Every page: the title and "Page x of y" (fields PAGE and
        // NUMPAGES) in the default footer.
        const QJsonArray page_parts = dump.value("page_parts").toArray();
        ASSERT_EQ(page_parts.size(), 1);
        const QJsonObject footer = page_parts.at(0).toObject();
        EXPECT_EQ(footer.value("kind").toString(), "footer");
        EXPECT_EQ(footer.value("type").toString(), "default");
        const QString title = dump_blocks(dump).at(0).toObject().value("text").toString();
        EXPECT_FALSE(title.isEmpty());
        EXPECT_TRUE(footer.value("text").toString().startsWith(title)) << footer.value("text").toString().toStdString();
        EXPECT_EQ(footer.value("fields").toArray(), (QJsonArray{"PAGE", "NUMPAGES"}));
        EXPECT_TRUE(footer.value("text").toString().contains(QRegularExpression("(Page 1 of 1|第 1 页，共 1 页)$")));
        // Latin runs English (no mid-word breaks by Chinese rules), East
        // Asian runs Chinese, in both languages' documents.
        const QJsonArray languages = dump.value("languages").toArray();
        EXPECT_FALSE(languages.isEmpty());
        for (const QJsonValue& l : languages) {
            const QJsonObject o = l.toObject();
            EXPECT_TRUE(o.value("val").toString().startsWith("en-")) << QJsonDocument(o).toJson().constData();
            EXPECT_EQ(o.value("eastAsia").toString(), "zh-CN");
        }
    }
}

// Summary.csv as Python's csv module reads it.
QJsonArray read_csv(const QString& path)
{
    QProcess python;
    python.start("/usr/bin/python3", {"-c", "import csv, json, sys; print(json.dumps(list(csv.reader("
                                            "open(sys.argv[1], encoding='utf-8-sig', newline='')))))",
                                      path});
    python.waitForFinished(60000);
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

TEST_F(report_generation, the_summary_lists_every_recording_with_its_band_and_the_surveys_totals)
{
    // Two leaks of air at different rates, one at zero gauge pressure (no
    // figures), a discharge recording and a family 2 one of class Severe.
    recording_plan big = leak_plan();
    recording_plan pinhole = leak_plan();
    pinhole.header_extras.push_back({"leak_size_scale", "0.002"});
    recording_plan gauge_zero = leak_plan();
    gauge_zero.header_extras.push_back({"leak_pressure", "101325"});
    recording_plan severe = discharge_plan(2, sample_signal::discharge_narrow);
    severe.note.note = "=cmd|' /C calc'!A0, east bushing";
    severe.note.discharge = 3;  // Severe Defect
    const std::vector<std::pair<std::string, recording_plan>> plans{
        {"big", big}, {"pinhole", pinhole}, {"gauge_zero", gauge_zero},
        {"pd", discharge_plan(3, sample_signal::discharge_narrow)}, {"severe", severe}};
    std::vector<data_info> records;
    std::vector<data_info> expected;
    for (const auto& [name, plan] : plans) {
        const std::wstring folder = recording(name, plan);
        records.push_back(listed_record(folder));
        data_info e;
        load_recording_record(folder, e);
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
    ASSERT_EQ(row_count(dump, 0), 1 + 5);
    const QString green = "C6EFCE", amber = "FFE699", red = "F4B0A8";
    double flow_total = 0, cost_total = 0;
    std::array<int, 11> by_level{};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const data_info& e = expected[std::size_t(i)];
        EXPECT_EQ(cell_text(dump, 0, 1 + i, 0), QString::fromStdWString(e.data_name));
        if (e.freq_select != 1)
            continue;
        if (std::isfinite(e.leak_level)) {
            ++by_level[std::size_t(e.leak_level)];
            flow_total += e.leak_flow_value;
            cost_total += e.leak_cost_value;
            EXPECT_EQ(cell_text(dump, 0, 1 + i, 4), QString("Level %1").arg(e.leak_level));
            EXPECT_EQ(cell_fill(dump, 0, 1 + i, 4), e.leak_level <= 3 ? green : e.leak_level <= 6 ? amber : red);
        } else {
            EXPECT_EQ(cell_text(dump, 0, 1 + i, 5), QString(QChar(0x2014)));
            EXPECT_EQ(cell_fill(dump, 0, 1 + i, 4), "");
        }
        EXPECT_EQ(cell_text(dump, 0, 1 + i, 5), format_rate(e.leak_flow_value, "L/min"));
    }
    EXPECT_NE(expected[0].leak_level, expected[1].leak_level) << "two levels to count";
    // The discharge rows carry the grade of their own report, the family 2
    // one its class, red.
    const QJsonObject pd = dump_docx(report_path(out, "pd"));
    EXPECT_EQ(cell_text(dump, 0, 4, 4), cell_text(pd, 0, 0, 1));
    EXPECT_EQ(cell_fill(dump, 0, 4, 4), cell_text(pd, 0, 0, 1) == "Normal" ? green
                                       : cell_text(pd, 0, 0, 1) == "Moderate" ? amber : red);
    EXPECT_EQ(cell_text(dump, 0, 5, 4), "Severe Defect");
    EXPECT_EQ(cell_fill(dump, 0, 5, 4), red);

    // Findings by level: every level, then the one without figures.
    ASSERT_EQ(row_count(dump, 1), 1 + 11 + 1);
    for (int level = 0; level <= 10; ++level)
        EXPECT_EQ(cell_text(dump, 1, 1 + level, 1), QString::number(by_level[std::size_t(level)])) << level;
    EXPECT_EQ(cell_text(dump, 1, 12, 1), "1");
    // One gas and currency: three findings, the sums of the finite ones.
    ASSERT_EQ(row_count(dump, 2), 2);
    EXPECT_EQ(cell_text(dump, 2, 1, 0), "Air");
    EXPECT_EQ(cell_text(dump, 2, 1, 1), "Canadian Dollar");
    EXPECT_EQ(cell_text(dump, 2, 1, 2), "3");
    EXPECT_EQ(cell_text(dump, 2, 1, 3), format_rate(flow_total, "L/min"));
    EXPECT_EQ(cell_text(dump, 2, 1, 4), format_measure(cost_total, 0, "Canadian Dollar/Year"));
    // Discharge findings by type and severity.
    int discharge_findings = 0;
    for (int r = 1; r < row_count(dump, 3); ++r)
        discharge_findings += cell_text(dump, 3, r, 2).toInt();
    EXPECT_EQ(discharge_findings, 2);

    const QJsonArray csv = read_csv(QString::fromStdWString(out.folder) + "Summary.csv");
    ASSERT_EQ(csv.size(), 1 + 5);
    EXPECT_EQ(csv.at(0).toArray().at(0).toString(), "recording");
    EXPECT_EQ(csv.at(1).toArray().at(5).toString(), expected[0].leak_level <= 3 ? "green" : expected[0].leak_level <= 6 ? "amber" : "red");
    EXPECT_NEAR(csv.at(2).toArray().at(7).toString().toDouble(), expected[1].leak_flow_value, 1e-6);
    EXPECT_EQ(csv.at(3).toArray().at(7).toString(), "") << "no figure, no number";
    EXPECT_EQ(csv.at(5).toArray().at(5).toString(), "red");
    // A note that a spreadsheet would run as a formula stays text.
    EXPECT_EQ(csv.at(5).toArray().at(12).toString(), "'=cmd|' /C calc'!A0, east bushing");
}

TEST_F(report_generation, photos_stand_upright_fit_their_cell_at_print_resolution_and_are_stored_once)
{
    // A family 0 recording shows grab.jpg in both picture cells; here a
    // 12 MP portrait stored lying on its side with its orientation tag.
    const std::wstring folder = recording("portrait", discharge_plan(0, sample_signal::sine));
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
    EXPECT_EQ(left.at(0).toObject().value("part"), right.at(0).toObject().value("part")) << "one part for both cells";
    for (const QJsonArray& cell : {left, right}) {
        const QJsonObject p = cell.at(0).toObject();
        const double cx_pt = p.value("cx").toDouble() / 12700, cy_pt = p.value("cy").toDouble() / 12700;
        // Upright: taller than wide, in the file and on the page.
        EXPECT_GT(p.value("height").toInt(), p.value("width").toInt());
        EXPECT_GT(cy_pt, cx_pt);
        EXPECT_NEAR(cx_pt / cy_pt, 3.0 / 4.0, 0.01);
        // Inside the template's picture row (3402 twips less the
        // paragraph's 120) and its cell (4819 less 2 × 108 margins).
        EXPECT_LE(cy_pt, (3402 - 120) / 20.0 + 0.01);
        EXPECT_LE(cx_pt, (4819 - 216) / 20.0 + 0.01);
        // Stored for print, not at the camera's 4000 px.
        const double dpi = p.value("width").toInt() / (cx_pt / 72);
        EXPECT_GE(dpi, 200);
        EXPECT_LE(dpi, 240);
    }
}

} // namespace
