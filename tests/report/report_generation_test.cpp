// Report generation end to end: sample recordings, the real task worker,
// detail processor and chart renderer, and the .docx files read back cell
// by cell with python-docx.
#include "analysis/leak.h"
#include "analysis/number_format.h"
#include "analysis/prpd.h"
#include "analysis/recording_load.h"
#include "core/app_config.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "platform/app_folders.h"
#include "recording/data_info.h"
#include "report/report_values.h"
#include "report/word_automation.h"
#include "report_chain.h"
#include "report_fixture.h"
#include "report_generation_fixture.h"
#include "tasks/aqs_func_obj.h"
#include "tests/support/test_home.h"
#include "tools/sample_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTranslator>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/mount.h>


TEST(report_values, prices_keep_two_significant_figures_and_money_is_grouped)
{
    // A price keeps at least two significant figures, as a rate does (a
    // gas price of 0.0004 per litre once printed as "0"); money is grouped
    // by thousands as the report's language writes it.
    struct price_case {
        double price;
        const wchar_t* typed;
    };
    // Two decimals are the floor, and small prices get more: 0.0004 needs five to show two
    // figures. 0.00999 rounds up to 0.010, and 1234.5 shows that prices are grouped as well.
    const price_case cases[] = {
        {0.163, L"0.16"},   {0.02, L"0.020"},        {30, L"30.00"},   {12.5, L"12.50"},
        {0, L"0.00"},       {0.0004, L"0.00040"},    {2.0006, L"2.00"}, {1234.5, L"1,234.50"},
        {0.00999, L"0.010"},
    };
    for (const price_case& c : cases) {
        SCOPED_TRACE(c.price);
        // Both costs get the same price, so the gas and the electricity text must follow the same
        // rule.
        data_info record;
        record.leak_cost_gas = c.price;
        record.leak_cost_electricity = c.price;
        const leak_report_values v = leak_values(record, report_settings{});
        EXPECT_EQ(v.gas_cost, c.typed);
        EXPECT_EQ(v.electricity_cost, c.typed);
    }
    struct money_case {
        double cost;
        bool chinese;
        const char* unit;
        const char* typed;
    };
    // Rounding comes before grouping: 999.6 becomes 1,000. -0.2 rounds to 0 without a minus sign,
    // an empty unit leaves no trailing blank, and a NaN shows a dash without its unit.
    const money_case money[] = {
        {309911.4, false, "Japanese Yen/Year", "309,911 Japanese Yen/Year"},
        {309911.4, true, "日元/年", "309,911 日元/年"},
        {999.6, false, "Euro/Year", "1,000 Euro/Year"},
        {12, false, "", "12"},
        {-0.2, false, "Euro/Year", "0 Euro/Year"},
        {std::nan(""), false, "Euro/Year", "\u2014"},
    };
    for (const money_case& c : money) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(format_money(c.cost, 0, QString::fromUtf8(c.unit), c.chinese), QString::fromUtf8(c.typed));
    }
}

TEST(report_values, long_names_are_cut_with_an_ellipsis_to_their_columns)
{
    struct name_case {
        const wchar_t* name;
        int width;
        bool middle;
        const wchar_t* shown;
    };
    // The ellipsis takes one column. Eleven letters in 10 columns keep nine; of the five East
    // Asian characters four fit, since 8 + 1 is 9 and a fifth would make 11. Cut in the middle, 11
    // columns hold 5 + 1 + 5. A name of exactly the width stays whole.
    const name_case cases[] = {
        {L"Pump 7", 10, false, L"Pump 7"},
        {L"0123456789", 10, false, L"0123456789"},
        {L"0123456789A", 10, false, L"012345678\u2026"},
        // East Asian characters take two columns each.
        {L"\u53d8\u7535\u7ad9\u5317\u533a\u0031\u0031\u0030", 10, false, L"\u53d8\u7535\u7ad9\u5317\u2026"},
        // A folder name keeps its start and its end.
        {L"Substation_A_bay_4_rec_017", 11, true, L"Subst\u2026c_017"},
        {L"", 4, false, L""},
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.name).toStdString());
        EXPECT_EQ(elide_name(c.name, c.width, c.middle), c.shown);
    }
}

TEST(report_values, the_test_time_drops_everything_from_the_first_point)
{
    struct time_case {
        const char* time;
        const wchar_t* typed;
    };
    // The cut is at the first point, not the last, so "a.b.c" leaves "a", and a leading point
    // leaves nothing.
    const time_case cases[] = {
        {"2024-03-18 09:41:27.614", L"2024-03-18 09:41:27"},
        {"2024-03-18 09:41:27", L"2024-03-18 09:41:27"},
        {"2024-03-18 09:41:27.", L"2024-03-18 09:41:27"},
        {"a.b.c", L"a"},
        {".614", L""},
        {"", L""},
    };
    for (const time_case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(report_test_time(c.time), c.typed);
    }
}

// Follows one recording through the whole chain and compares the three tables of its report cell
// by cell: result, measurement data, pictures.
TEST_F(report_generation, an_english_discharge_report_of_family_0_fills_every_cell)
{
    recording_plan plan = discharge_plan(0, sample_signal::discharge_narrow);
    // The instrument cell below expects "AQS-S501", so for this family the model name in the
    // header must not reach the report.
    plan.header_extras = {{"product_model_name", "\"Not this model\""}};
    std::vector<data_info> records{listed_record(recording("pd_0", plan))};
    std::vector<int> selection{0};
    report_chain chain;
    const report_outcome out = chain.run(records, selection, data_set_);
    // Fatal, because the folder, types and grades read below mean nothing for a run that did not
    // finish.
    ASSERT_TRUE(out.finished);
    EXPECT_TRUE(out.success) << QString::fromStdWString(out.text).toStdString();
    EXPECT_EQ(out.text, L"");
    EXPECT_TRUE(QString::fromStdWString(out.folder).startsWith(home_.path() + "/reports/Line 7_"));
    EXPECT_TRUE(QString::fromStdWString(out.folder).endsWith("/"));
    // One selected record gives one progress step, 1 of 1.
    EXPECT_EQ(out.progress, std::vector<double>{1.0});
    // Fatal, because the first type and grade are indexed right after.
    ASSERT_EQ(out.types.size(), 1u);

    // The texts of the classification the renderer handed over.
    data_info classified;
    // The expected texts are derived from the type and grade the run itself reported, so the cells
    // are checked against its own classification. The separate check for "Surface" pins the type.
    classified.discharge_type = out.types[0];
    classified.discharge_malfunction_grade = out.grades[0];
    discharge_result_texts(classified);
    EXPECT_EQ(classified.discharge_type_text, L"Surface") << "narrow bursts twice per cycle";

    const QJsonObject dump = dump_docx(report_path(out, "pd_0"));
    // An empty dump means the reader failed; stopping here avoids a long list of failures that say
    // nothing.
    ASSERT_FALSE(dump.isEmpty());
    EXPECT_TRUE(dump.value("faults").toArray().isEmpty());
    expect_labels(dump, 0, 0, "Severity", nullptr);
    EXPECT_EQ(cell_text(dump, 0, 0, 1), QString::fromStdWString(classified.discharge_grade_text));
    expect_labels(dump, 0, 1, "Type of Discharge", nullptr);
    EXPECT_EQ(cell_text(dump, 0, 1, 1), QString::fromStdWString(classified.discharge_type_text));
    EXPECT_EQ(cell_text(dump, 0, 3, 1), "Discharge confirmed");
    EXPECT_EQ(cell_text(dump, 0, 4, 1), "J. Doe");

    expect_labels(dump, 1, 0, "Report Name", "Test Time");
    EXPECT_EQ(cell_text(dump, 1, 0, 1), "Compressor hall east");
    EXPECT_EQ(cell_text(dump, 1, 0, 4), "2024-03-18 09:41:27");
    expect_labels(dump, 1, 1, "Distance", "Site/Line");
    EXPECT_EQ(cell_text(dump, 1, 1, 1), "2.6 m");
    EXPECT_EQ(cell_text(dump, 1, 1, 4), "");
    expect_labels(dump, 1, 2, "SPL", "Location/Pole");
    // The record is read again from its folder, so the expected level does not depend on what the
    // run did to its own copy.
    EXPECT_EQ(cell_text(dump, 1, 2, 1), number("%.1f dB", listed_record(records[0].data_path).spl));
    EXPECT_EQ(cell_text(dump, 1, 2, 4), "Substation 4, bay 2");
    expect_labels(dump, 1, 3, "Instrument", "Env. Temperature");
    EXPECT_EQ(cell_text(dump, 1, 3, 1), "AQS-S501");
    // The literal is split because a hex escape takes every hex digit that follows, and "C" is
    // one.
    EXPECT_EQ(cell_text(dump, 1, 3, 4), QString::fromUtf8("18.3 \xc2\xb0""C"));

    // Family 0: grab.jpg in both cells; the two charts at 380 × 80 pt.
    for (int c = 0; c < 2; ++c) {
        const QJsonArray row0 = cell_pictures(dump, 2, 0, c);
        ASSERT_EQ(row0.size(), 1) << c;
        EXPECT_EQ(row0.at(0).toObject().value("content_type").toString(), "image/jpeg");
    }
    // Rows 2 and 4 hold the charts; the rows below them hold their captions.
    for (int row : {2, 4}) {
        const QJsonArray chart = cell_pictures(dump, 2, row, 0);
        ASSERT_EQ(chart.size(), 1) << row;
        EXPECT_EQ(extent(chart, "cx"), 380 * 12700);
        EXPECT_EQ(extent(chart, "cy"), 80 * 12700);
        const QJsonObject drawn = chart.at(0).toObject();
        // At 200 dpi a width of 380 pt needs 200 * 380 / 72 pixels, 1055 in integer arithmetic.
        EXPECT_GE(drawn.value("width").toInt(), 200 * 380 / 72);
        // The pixels must have the cell's shape to within one: a width of 1056 asks for a height
        // of about 222.
        EXPECT_NEAR(drawn.value("width").toInt() * 80.0 / 380.0, drawn.value("height").toInt(), 1.0);
    }
    EXPECT_EQ(cell_text(dump, 2, 3, 0), "PRPD");
    EXPECT_EQ(cell_text(dump, 2, 5, 0), "Power Spectrum");
    // Two photos and two charts, so no picture turns up anywhere else in the document.
    EXPECT_EQ(dump.value("inline_shapes").toInt(), 4);
}

// Two recordings in one run: one must be classified as a discharge and the other must not, which
// shows how the type cell depends on the grade.
TEST_F(report_generation, a_family_2_report_names_its_model_and_a_grade_0_report_has_no_type)
{
    recording_plan wide = discharge_plan(2, sample_signal::discharge_wide);
    wide.header_extras = {{"product_model_name", "\"AudioMap X2\""}};
    recording_plan quiet = discharge_plan(2, sample_signal::sine);
    // The signal is far below the plan's background of 0.002, so the recording counts as quiet.
    quiet.signal.amplitude = 0.0001;
    quiet.header_extras = wide.header_extras;
    std::vector<data_info> records{listed_record(recording("pd_2", wide)), listed_record(recording("quiet", quiet))};
    // An empty selection stands for all records.
    std::vector<int> all;
    // Clears what SetUp filled in; TearDown brings the saved settings back.
    app_config().report_test_result.clear();
    report_chain chain;
    const report_outcome out = chain.run(records, all, data_set_);
    ASSERT_TRUE(out.finished);
    EXPECT_TRUE(out.success);
    // Types and grades come in the order of the records, so index 0 is "pd_2" and index 1 is
    // "quiet".
    ASSERT_EQ(out.grades.size(), 2u);

    const QJsonObject dump = dump_docx(report_path(out, "pd_2"));
    data_info classified;
    classified.discharge_type = out.types[0];
    classified.discharge_malfunction_grade = out.grades[0];
    discharge_result_texts(classified);
    // With grade 0 the report leaves the type blank, and the comparisons below would no longer
    // test a discharge.
    ASSERT_GT(classified.discharge_malfunction_grade, 0) << "the wide bursts must be a discharge";
    EXPECT_EQ(cell_text(dump, 0, 0, 1), QString::fromStdWString(classified.discharge_grade_text));
    EXPECT_EQ(cell_text(dump, 0, 1, 1), QString::fromStdWString(classified.discharge_type_text));
    EXPECT_EQ(cell_text(dump, 0, 3, 1), "") << "an empty test result is not typed";
    EXPECT_EQ(cell_text(dump, 1, 3, 1), "AudioMap X2");

    const QJsonObject calm = dump_docx(report_path(out, "quiet"));
    EXPECT_EQ(out.grades[1], 0);
    EXPECT_EQ(cell_text(calm, 0, 0, 1), "Normal");
    EXPECT_EQ(cell_text(calm, 0, 1, 1), "");
    // Only the value is left blank for grade 0; the label stays in its cell.
    EXPECT_EQ(cell_text(calm, 0, 1, 0), "Type of Discharge");
}

TEST_F(report_generation, an_english_leak_report_types_the_figures_with_their_units)
{
    recording_plan plan = leak_plan();
    // Writes the user's edits next to the recording. The distance of 4.26 must then win over the
    // recorded one, which is checked on the loaded record below.
    plan.edit.write = true;
    plan.edit.distance = 4.26;
    const std::wstring folder = recording("leak_en", plan);
    std::vector<data_info> records{listed_record(folder)};
    std::vector<int> all;
    report_chain chain;
    const report_outcome out = chain.run(records, all, data_set_);
    ASSERT_TRUE(out.finished);
    EXPECT_TRUE(out.success);

    // The expected figures come from a second load of the same folder and a direct call of
    // leak_estimate, independent of the record the run worked on.
    data_info expected;
    load_recording_record(folder, expected);
    leak_estimate(expected, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Without a finite flow the rate and cost comparisons would say nothing about real figures.
    ASSERT_TRUE(std::isfinite(expected.leak_flow_value));
    EXPECT_EQ(expected.leak_distance, 4.26);

    const QJsonObject dump = dump_docx(report_path(out, "leak_en"));
    EXPECT_TRUE(dump.value("faults").toArray().isEmpty());
    EXPECT_EQ(dump_blocks(dump).at(0).toObject().value("text").toString(), "Leakage Detection Report");
    expect_labels(dump, 0, 0, "Leak Level", nullptr);
    EXPECT_EQ(cell_text(dump, 0, 0, 1), QString("Level %1 of 10").arg(expected.leak_level));
    expect_labels(dump, 0, 1, "Leak Rate", "Energy Cost");
    EXPECT_EQ(cell_text(dump, 0, 1, 1), format_rate(expected.leak_flow_value, "L/min"));
    // The unit is spelled out rather than taken from the record, so a wrong currency text fails
    // here.
    EXPECT_EQ(cell_text(dump, 0, 1, 4), format_money(expected.leak_cost_value, 0, "Canadian Dollar/Year", false));
    EXPECT_EQ(cell_text(dump, 0, 3, 1), "Discharge confirmed");
    expect_labels(dump, 0, 4, "Tester", nullptr);
    EXPECT_EQ(cell_text(dump, 0, 4, 1), "J. Doe");

    struct leak_row {
        const char* left_label;
        QString left;
        const char* right_label;
        QString right;
    };
    // A row's position in this list is its row in the table, so the order matters. Values are
    // rounded to their format: 4.26 gives "4.3 m", 0.701325 gives "0.7 MPa abs" and 23.6 gives "24
    // °C". The gas cost of 0.02 keeps two figures as "0.020".
    const leak_row rows[] = {
        // data_edit.json holds the user's name, time and distance.
        {"Report Name", "Flange 7 (edited)", "Test Time", "2024-03-18 09:47:02"},
        {"Distance", "4.3 m", "Plant", ""},
        {"SPL", number("%.1f dB", expected.spl), "Location", "Substation 4, bay 2"},
        {"Instrument", QString::fromStdWString(expected.product_model_name), "Env. Temperature",
         QString::fromUtf8("18.3 \xc2\xb0""C")},
        {"System Pressure", number_unit("%.1f %s", 0.701325, L"MPa abs"), "Crack Geometry", "Circular"},
        {"Type of Gas", "Air", "SPL Offset", number("%.1f dB", expected.leak_coef_spl)},
        {"Temp. of Gas", number_unit("%.0f %s", 23.6, L"\u00b0C"), "Operation Hour", "6240 Hour/Year"},
        {"Cost of Gas", "0.020 Canadian Dollar/L", "Power to Flow Ratio",
         number_unit("%.2f %s", 11.7, L"kW per 100 L/min")},
        {"Cost of Electricity", "0.16 Canadian Dollar/kWh", "Currency Unit", "Canadian Dollar"},
    };
    int r = 0;
    for (const leak_row& row : rows) {
        SCOPED_TRACE(row.left_label);
        expect_labels(dump, 1, r, row.left_label, row.right_label);
        EXPECT_EQ(cell_text(dump, 1, r, 1), row.left);
        EXPECT_EQ(cell_text(dump, 1, r, 4), row.right);
        ++r;
    }
    // The instrument row was compared with this name, and two empty texts would have matched as
    // well.
    EXPECT_FALSE(expected.product_model_name.empty());

    // A camera of 0.1.2.7: its own photo and the camera picture; the
    // spectrum at 380 × 100 pt.
    EXPECT_EQ(cell_pictures(dump, 2, 0, 0).size(), 1);
    EXPECT_EQ(cell_pictures(dump, 2, 0, 1).size(), 1);
    const QJsonArray chart = cell_pictures(dump, 2, 2, 0);
    ASSERT_EQ(chart.size(), 1);
    EXPECT_EQ(extent(chart, "cx"), 380 * 12700);
    // The leak chart is taller than a discharge chart, 100 pt instead of 80, with the same width.
    EXPECT_EQ(extent(chart, "cy"), 100 * 12700);
    // Drawn at the cell's shape, not stretched into it, at 200 dpi or more.
    const QJsonObject drawn = chart.at(0).toObject();
    EXPECT_GE(drawn.value("width").toInt(), 200 * 380 / 72);
    // 1056 pixels of width ask for a height of about 278.
    EXPECT_NEAR(drawn.value("width").toInt() * 100.0 / 380.0, drawn.value("height").toInt(), 1.0);
    EXPECT_EQ(cell_text(dump, 2, 3, 0), "Power Spectrum");
}

TEST_F(report_generation, a_chinese_leak_report_uses_the_chinese_template_and_texts)
{
    QTranslator translator;
    // Checked before the translator is installed, so a missing resource ends the test with nothing
    // to undo.
    ASSERT_TRUE(translator.load(":/TAqsViewer/taqsviewer_zh.qm"));
    QCoreApplication::installTranslator(&translator);
    app_config().lang_id = 1;
    recording_plan plan = leak_plan();
    // leak_plan() already sets leak_crack and leak_currency, so these keys occur twice in the
    // list. The cells below expect the later values: not "Circular" and not the Canadian dollar.
    plan.header_extras.push_back({"leak_gas_type", "5"});
    plan.header_extras.push_back({"leak_crack", "2"});
    plan.header_extras.push_back({"leak_currency", "3"});
    plan.header_extras.push_back({"leak_pressure_unit", "1"});
    plan.header_extras.push_back({"leak_temperature_unit", "1"});
    plan.header_extras.push_back({"leak_power_flow_unit", "1"});
    const std::wstring folder = recording("leak_zh", plan);
    std::vector<data_info> records{listed_record(folder)};
    std::vector<int> all;
    report_chain chain;
    const report_outcome out = chain.run(records, all, data_set_);
    // Removed before the assertions, so an early return from one of them does not leave Chinese
    // texts switched on for later tests.
    QCoreApplication::removeTranslator(&translator);
    ASSERT_TRUE(out.finished);
    EXPECT_TRUE(out.success);

    data_info expected;
    load_recording_record(folder, expected);
    // The units compared below include Chinese texts, so the estimate needs the translator just as
    // the run did. It is installed for this call alone.
    QCoreApplication::installTranslator(&translator);
    leak_estimate(expected, nullptr, nullptr, nullptr, nullptr, nullptr);
    QCoreApplication::removeTranslator(&translator);
    const QJsonObject dump = dump_docx(report_path(out, "leak_zh"));
    EXPECT_EQ(dump_blocks(dump).at(0).toObject().value("text").toString(),
              QString::fromUtf8("声学成像仪测试报告 — 泄漏检测"));
    expect_labels(dump, 0, 1, "泄漏量", "能源损失");
    EXPECT_EQ(cell_text(dump, 0, 1, 1),
              format_rate(expected.leak_flow_value, QString::fromStdWString(expected.leak_flow_unit)));
    // The cell above was compared with the record's own unit; this pins which unit that is. The
    // checks of the other units below serve the same purpose.
    EXPECT_EQ(expected.leak_flow_unit, L"CFM");
    EXPECT_EQ(cell_text(dump, 0, 1, 4),
              format_money(expected.leak_cost_value, 0, QString::fromStdWString(expected.leak_cost_unit), true));
    EXPECT_TRUE(cell_text(dump, 0, 1, 4).contains(QString::fromUtf8("人民币")));
    expect_labels(dump, 0, 4, "测试人员", nullptr);
    expect_labels(dump, 1, 4, "系统压力", "漏点形状");
    // The same 701325 Pa as in the English report, now shown in bar: 7.01325 becomes "7.0".
    EXPECT_EQ(cell_text(dump, 1, 4, 1), number_unit("%.1f %s", 7.01325, L"bar\uff08\u7edd\u538b\uff09"));
    EXPECT_EQ(cell_text(dump, 1, 4, 4), QString::fromUtf8("接头"));
    expect_labels(dump, 1, 5, "气体类型", "声压级修正");
    EXPECT_EQ(cell_text(dump, 1, 5, 1), QString::fromUtf8("甲烷"));
    expect_labels(dump, 1, 6, "气体温度", "工作时长");
    // 296.75 K is 23.6 °C or 74.48 °F, so no decimals are left in the cell.
    EXPECT_EQ(cell_text(dump, 1, 6, 1),
              number_unit("%.0f %s", expected.leak_temperature_display, expected.leak_temperature_display_unit));
    EXPECT_EQ(expected.leak_temperature_display_unit, L"\u00b0F");
    EXPECT_EQ(cell_text(dump, 1, 7, 4),
              number_unit("%.2f %s", expected.leak_power_flow_display, expected.leak_power_flow_display_unit));
    EXPECT_EQ(expected.leak_power_flow_display_unit, L"\u5343\u74e6\uff08\u6bcf CFM\uff09");
    EXPECT_EQ(cell_text(dump, 1, 8, 4), QString::fromUtf8("人民币"));
    EXPECT_EQ(cell_text(dump, 2, 1, 0), QString::fromUtf8("声学成像"));
}

// Covers two recordings whose pictures are incomplete in different ways: one has none at all, the
// other lacks just the camera picture.
TEST_F(report_generation, the_users_edits_reach_the_report_and_pictures_appear_only_where_they_exist)
{
    recording_plan edited = discharge_plan(0, sample_signal::sine);
    edited.edit.write = true;  // "Flange 7 (edited)", 3.18 m, 09:47:02
    edited.grab = sample_grab::none;
    recording_plan camera = discharge_plan(3, sample_signal::sine);
    camera.grab = sample_grab::prefixed;  // <dir>_grab.jpg and <dir>_grab_cam.jpg
    const std::wstring camera_folder = recording("camera", camera);
    // Fatal, because the removal also proves that the sample had this file under this name;
    // otherwise the empty cell below would prove nothing.
    ASSERT_TRUE(QFile::remove(QString::fromStdWString(camera_folder) + "/camera_grab_cam.jpg"));
    std::vector<data_info> records{listed_record(recording("edited", edited)), listed_record(camera_folder)};
    std::vector<int> all;
    report_chain chain;
    const report_outcome out = chain.run(records, all, data_set_);
    ASSERT_TRUE(out.finished);
    EXPECT_TRUE(out.success);

    const QJsonObject dump = dump_docx(report_path(out, "edited"));
    EXPECT_EQ(cell_text(dump, 1, 0, 1), "Flange 7 (edited)");
    EXPECT_EQ(cell_text(dump, 1, 0, 4), "2024-03-18 09:47:02");
    // The edited distance of 3.18 m, rounded to one decimal.
    EXPECT_EQ(cell_text(dump, 1, 1, 1), "3.2 m");
    EXPECT_EQ(cell_pictures(dump, 2, 0, 0).size(), 0);
    EXPECT_EQ(cell_pictures(dump, 2, 0, 1).size(), 0);
    // The chart is drawn from the recording's data, so it appears even when the photos are absent.
    EXPECT_EQ(cell_pictures(dump, 2, 2, 0).size(), 1);

    const QJsonObject cam = dump_docx(report_path(out, "camera"));
    // One missing picture empties its own cell and leaves its neighbour filled.
    EXPECT_EQ(cell_pictures(cam, 2, 0, 0).size(), 1);
    EXPECT_EQ(cell_pictures(cam, 2, 0, 1).size(), 0);
    EXPECT_TRUE(cam.value("faults").toArray().isEmpty());
}

TEST_F(report_generation, an_empty_selection_reports_every_record_and_a_missing_folder_is_skipped)
{
    std::vector<data_info> records;
    for (const char* name : {"a", "b", "c"})
        records.push_back(listed_record(recording(name, discharge_plan(0, sample_signal::sine))));
    // A copy of "b" pointed at a folder that was never written. Inserted at index 1, it makes the
    // order a, gone, b, c.
    data_info gone = records[1];
    gone.dir_name = L"gone";
    gone.data_path = home_.wpath() + L"/set/gone";
    records.insert(records.begin() + 1, gone);
    std::vector<int> all;
    report_chain chain;
    QStringList staged_during;
    // Looks into the application data folder in the middle of the run; the last call's listing is
    // kept.
    chain.on_new_data = [&](const data_info&) { staged_during = staged_left(); };
    const report_outcome out = chain.run(records, all, data_set_);
    ASSERT_TRUE(out.finished);
    EXPECT_TRUE(out.success);
    const QStringList files = QDir(QString::fromStdWString(out.folder)).entryList(QDir::Files, QDir::Name);
    // The missing recording gets no report, yet the run succeeds and adds its two summary files.
    // Sorting by name puts the capital S before the small letters.
    EXPECT_EQ(files, QStringList({"Summary.csv", "Summary.docx", "a.docx", "b.docx", "c.docx"}));
    // Fatal, because the entry is indexed on the next line.
    ASSERT_EQ(staged_during.size(), 1);
    EXPECT_TRUE(staged_during[0].startsWith(".report_"));
    // Steps are fractions of all four records, and the skipped one reports none, so 0.5 is absent.
    EXPECT_EQ(out.progress, (std::vector<double>{0.25, 0.75, 1.0}));
    EXPECT_TRUE(log().contains("gen_report " + home_.path().toUtf8() + "/set/gone not exist"));
    EXPECT_TRUE(log().contains("gen_report_finish thread"));
    // What was staged during the run is gone once it has ended.
    EXPECT_EQ(staged_left(), QStringList());
}

TEST_F(report_generation, an_abort_ends_the_wait_and_stops_before_the_next_recording)
{
    recording_plan no_frames = discharge_plan(0, sample_signal::sine);
    no_frames.frame_count = 0;  // no chart ever arrives for it
    std::vector<data_info> records{listed_record(recording("first", no_frames)),
                                   listed_record(recording("second", discharge_plan(0, sample_signal::sine)))};
    std::vector<int> selection{0, 1};
    report_chain chain;
    // The flag is raised while the first recording is being handled, when the worker goes on to
    // wait for a chart that will not come.
    chain.on_new_data = [&chain](const data_info&) { chain.task()->gen_report_abort_flag = true; };
    // The limit of 30 s is shorter than the chart wait of 60 s, so finishing in time proves that
    // the abort cut the wait short.
    const report_outcome out = chain.run(records, selection, data_set_, 30000);
    ASSERT_TRUE(out.finished) << "the abort must end the 60 s wait";
    // An abort does not count as a failure. The first report is still written, and progress stops
    // at 1 of 2.
    EXPECT_TRUE(out.success);
    EXPECT_EQ(out.progress, std::vector<double>{0.5});
    const QStringList files = QDir(QString::fromStdWString(out.folder)).entryList(QDir::Files);
    // Neither the second report nor the summary files are expected after an abort.
    EXPECT_EQ(files, QStringList{"first.docx"});
    // The wait logs this line when the abort ends it, too.
    EXPECT_TRUE(log().contains("report_plot timeout"));
    EXPECT_EQ(staged_left(), QStringList());
}

TEST_F(report_generation, a_report_folder_that_cannot_be_made_fails_with_its_error)
{
    // /dev/null is a device, not a directory, so nothing can be created below it. On Linux the
    // error is ENOTDIR, the 20 expected in the text.
    app_config().report_root = L"/dev/null/reports";
    std::vector<data_info> records{listed_record(recording("a", discharge_plan(0, sample_signal::sine)))};
    std::vector<int> all;
    report_chain chain;
    const report_outcome out = chain.run(records, all, data_set_);
    ASSERT_TRUE(out.finished);
    EXPECT_FALSE(out.success);
    // The folder's intended name is handed over although it could not be made.
    EXPECT_TRUE(QString::fromStdWString(out.folder).startsWith("/dev/null/reports/Line 7_"));
    EXPECT_EQ(out.text, L"Failed to create the report folder. Error code: 20");
    // The run ends before the first recording, so no progress is reported.
    EXPECT_TRUE(out.progress.empty());
    EXPECT_EQ(staged_left(), QStringList());
}

TEST_F(report_generation, a_report_that_cannot_be_written_fails_the_run_with_a_count)
{
    // A folder name of 252 characters is fine on disk, its report name of
    // 257 is not: that report cannot be written, the other one can.
    const std::string long_name(252, 'x');
    std::vector<data_info> records{listed_record(recording(long_name, discharge_plan(0, sample_signal::sine))),
                                   listed_record(recording("fine", discharge_plan(0, sample_signal::sine)))};
    std::vector<int> all;
    report_chain chain;
    const report_outcome out = chain.run(records, all, data_set_);
    ASSERT_TRUE(out.finished);
    EXPECT_FALSE(out.success);
    // The message names a recording by its data name, or by its folder if that is empty.
    const std::wstring failed = records[0].data_name.empty() ? records[0].dir_name : records[0].data_name;
    EXPECT_EQ(out.text, L"1 of 2 reports could not be written: " + failed);
    EXPECT_TRUE(QFile::exists(report_path(out, "fine")));
    // A failed report still counts as a step, so progress reaches 1.0 although the run fails.
    EXPECT_EQ(out.progress, (std::vector<double>{0.5, 1.0}));
    EXPECT_EQ(staged_left(), QStringList());
}

TEST_F(report_generation, reports_that_do_not_fit_are_removed_and_the_first_failed_are_named)
{
    // A report folder on a file system with room for the bare template but
    // not for a filled report with its pictures: every report fails at its
    // save, after its open has already put the template under its name.
    const QString small = home_.path() + "/small";
    ASSERT_TRUE(QDir().mkpath(small));
    // Mounting needs privileges that a test machine may not give, so the test is skipped there
    // rather than failed.
    if (::mount("tmpfs", small.toUtf8().constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=48k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
    // Unmounts on each way out of the test, including a fatal assertion, and before the fixture's
    // home is destroyed. MNT_DETACH lets it succeed even while a file there is still open.
    struct unmount_at_end {
        QByteArray at;
        ~unmount_at_end() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{small.toUtf8()};
    app_config().report_root = (small + "/reports").toStdWString();

    std::vector<data_info> records;
    for (int i = 1; i <= 4; ++i) {
        recording_plan plan = discharge_plan(0, sample_signal::sine);
        // These names are what the error text must list, in place of the folder names rec_1 to
        // rec_4.
        plan.note.name = "Pump " + std::to_string(i);
        records.push_back(listed_record(recording("rec_" + std::to_string(i), plan)));
    }
    std::vector<int> all;
    report_chain chain;
    const report_outcome out = chain.run(records, all, data_set_);
    ASSERT_TRUE(out.finished);
    EXPECT_FALSE(out.success);
    // Three names are listed and the rest is counted: 4 - 3 leaves "1 more".
    EXPECT_EQ(out.text, L"4 of 4 reports could not be written: Pump 1, Pump 2, Pump 3 and 1 more");
    // Hidden entries are included, so a leftover temporary file would fail this just as an
    // unfilled template would.
    EXPECT_EQ(QDir(QString::fromStdWString(out.folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    // One line for each of the four records.
    EXPECT_EQ(log().count(".docx could not be written or filled, removed"), 4);
    EXPECT_EQ(staged_left(), QStringList());
}
