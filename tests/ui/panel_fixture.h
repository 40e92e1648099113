// A temporary home with a prepared catalogue and an open log for the panel,
// toolbar and preview-item tests; data sets are written by the
// sample-recording tool and catalogued by the real local import.
#pragma once

#include "recording/data_info.h"
#include "tests/support/catalogue_reading.h"
#include "tests/support/sample_plans.h"
#include "tests/support/test_home.h"
#include "tests/ui/ui_test_support.h"
#include "tools/sample_writer.h"

#include <QMetaType>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// Argument `arg` of emission `i`, for the types that are registered by
// name only (the signals' std::vector<std::wstring>, std::vector<data_info>*).
template <typename T>
const T& spied(const QSignalSpy& spy, int i, const char* type_name, int arg = 0)
{
    const QVariant& v = spy.at(i).at(arg);
    EXPECT_EQ(v.userType(), QMetaType::type(type_name));
    return *static_cast<const T*>(v.constData());
}

class panel_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::wstring path(const std::wstring& relative) const { return home.wpath() + L"/" + relative; }
    QString qpath(const char* relative) const { return home.path() + "/" + relative; }

    // Writes the recordings into `folder` and catalogues the folder as the
    // window's local import does; returns the new data set (empty id when
    // the import failed).
    import_data_info import_data_set(const std::wstring& folder, const std::vector<recording_plan>& plans);
    import_data_info import_data_set(const std::wstring& folder, int count, int family = 1);
    // Catalogues an existing folder tree (its data sets named by the import).
    void import_folder(const std::wstring& folder);
    void set_data_set_time(const std::string& id, const std::string& time);

    std::vector<import_data_info> data_sets() const { return catalogued_data_sets(); }
    std::optional<import_data_info> data_set_named(const std::wstring& name) const
    {
        return catalogued_data_set_named(name);
    }
    int recording_count(const std::string& id) const;
    std::string log_text() const;

    test_home home;
    seam_guard seam;
};
