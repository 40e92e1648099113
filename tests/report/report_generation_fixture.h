// The fixture of the end-to-end report tests: a private home with the
// report settings, sample recordings written into it, and the helpers
// that state expected cell texts.
#pragma once

#include "core/app_config.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "platform/app_folders.h"
#include "recording/data_info.h"
#include "report/word_automation.h"
#include "report_chain.h"
#include "report_fixture.h"
#include "tests/support/test_home.h"
#include "tools/sample_writer.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <string>

// Each test gets its own home, log and settings, but app_config() is shared by the whole process,
// so SetUp saves it and TearDown puts it back. A test may therefore change settings freely in its
// body.
class report_generation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the first assertion: GoogleTest calls TearDown even after a fatal failure
        // here, and it would otherwise restore an unfilled copy.
        saved_ = app_config();
        ASSERT_EQ(word_probe(), 0);
        ASSERT_EQ(word_msword_flag(), 1);
        app_cfg& cfg = app_config();
        cfg.report_root = home_.wpath() + L"/reports";
        // The English baseline; the Chinese test sets 1. The texts below are the ones the tests
        // expect in the cells.
        cfg.lang_id = 0;
        cfg.report_location = L"Substation 4, bay 2";
        cfg.report_temperature = 18.3;
        cfg.report_worker = L"J. Doe";
        cfg.report_test_result = L"Discharge confirmed";
        ASSERT_EQ(log_open(home_.wpath() + L"/log.txt", k_log_size_limit), 0);
        data_set_.id = "test_set";
        data_set_.name = L"Line 7";
        ASSERT_EQ(make_directories(app_data_folder()), 0);
    }
    void TearDown() override
    {
        // Closes the log while home_, which holds its file, still exists.
        log_close();
        app_config() = saved_;
    }

    // The name is widened character by character, so it should be plain ASCII. A failed write is
    // an EXPECT because ASSERT needs a function that returns void.
    std::wstring recording(const std::string& name, const recording_plan& plan)
    {
        const std::wstring folder = home_.wpath() + L"/set/" + std::wstring(name.begin(), name.end());
        EXPECT_EQ(write_sample_recording(folder, plan), 0);
        return folder;
    }
    QString report_path(const report_outcome& out, const char* dir_name) const
    {
        // out.folder already ends with a slash.
        return QString::fromStdWString(out.folder) + dir_name + ".docx";
    }
    QByteArray log() const { return read_test_file(home_.path() + "/log.txt"); }
    // What a run staged in the application data folder and left there.
    QStringList staged_left() const
    {
        // Hidden entries are listed because the staged folder's name starts with a dot.
        return QDir(QString::fromStdWString(app_data_folder()))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    test_home home_;
    app_cfg saved_;
    import_data_info data_set_;
};

inline recording_plan discharge_plan(int family, sample_signal kind)
{
    recording_plan plan;
    plan.family = family;
    plan.frame_count = 50;
    plan.signal.kind = kind;
    plan.signal.amplitude = 2.0;
    plan.signal.background = 0.002;
    return plan;
}

// A leak recording whose header carries the pressure in Pa and the gas
// temperature in K.
inline recording_plan leak_plan()
{
    recording_plan plan;
    plan.family = 3;
    plan.frame_count = 30;
    plan.leak = true;
    plan.signal.kind = sample_signal::noise;
    // 701325 Pa is 0.701325 MPa or 7.01325 bar, and 296.75 K is 23.6 °C; the tests expect these
    // after conversion.
    plan.header_extras = {{"leak_pressure", "701325"}, {"leak_temperature", "296.75"}, {"leak_cost_gas", "0.02"},
                          {"leak_crack", "1"}, {"leak_currency", "1"}};
    return plan;
}

// The format must take exactly one double.
inline QString number(const char* format, double v)
{
    return QString::asprintf(format, v);
}

// The format takes a double, then a string. The UTF-8 temporary lives until the call has returned.
inline QString number_unit(const char* format, double v, const std::wstring& unit)
{
    return QString::asprintf(format, v, QString::fromStdWString(unit).toUtf8().constData());
}

// Labels of a five-cell row stay where the template has them.
inline void expect_labels(const QJsonObject& dump, int table, int row, const char* left, const char* right)
{
    // Column 0 holds the left label and column 3 the right one, with their values in columns 1 and
    // 4. A null right label skips the second check.
    EXPECT_EQ(cell_text(dump, table, row, 0), QString::fromUtf8(left));
    if (right) {
        EXPECT_EQ(cell_text(dump, table, row, 3), QString::fromUtf8(right));
    }
}

inline long long extent(const QJsonArray& pictures, const char* side)
{
    // Reads the first picture's size in EMU, 12700 to the point; with no picture it gives 0.
    return pictures.at(0).toObject().value(side).toVariant().toLongLong();
}
