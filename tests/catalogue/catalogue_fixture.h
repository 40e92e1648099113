// A fresh catalogue in a temporary home for each test, and small helpers to
// fill it: rows through the catalogue's own insertion, legacy tables and raw
// reads through the SQLite library itself.
#pragma once

#include "catalogue/recording_ops.h"
#include "recording/data_info.h"
#include "tests/support/catalogue_reading.h"
#include "tests/support/test_home.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

class catalogue_test : public ::testing::Test {
protected:
    void SetUp() override;

    // Runs statements directly on the catalogue file; fails the test on error.
    void raw_exec(const std::string& statements);
    // The first column of every row of `query`, as text ("NULL" for NULL).
    std::vector<std::string> raw_column(const std::string& query);

    // A data set row with a chosen time text.
    void add_data_set(const std::string& id, const std::wstring& local_root, const std::wstring& name,
                      const std::string& time, const std::string& sn = "1",
                      const std::string& app_name = "TavroAqsApp");
    // Inserts rows through insert_recording on one connection.
    void add_recordings(const std::vector<data_list_row>& rows);

    std::string db_path;
    test_home home;
};

// The same, with the tables created.
class prepared_catalogue : public catalogue_test {
protected:
    void SetUp() override;
};

data_list_row make_row(const std::string& data_set_id, const std::string& dir_name,
                       const std::string& time, int valid_type = 0, int discharge = 0,
                       int favorite = 0, const std::string& name = "", const std::string& note = "");

std::set<std::string> dir_name_set(const std::vector<data_info>& records);
