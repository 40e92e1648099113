/*
 * Gives each catalogue test a database under its own home and helpers to fill and inspect it.
 * SetUp must run first, because it sets the data directory and db_path that the helpers rely on.
 * Some helpers go through the catalogue's own functions, while the raw ones open the file with
 * sqlite3 directly, so a test can check or alter what those functions stored. No connection is
 * kept between calls.
 */
#include "tests/catalogue/catalogue_fixture.h"

#include "catalogue/catalogue_db.h"
#include "catalogue/data_set_ops.h"
#include "catalogue/sql_access.h"
#include "core/app_context.h"
#include "core/file_ops.h"
#include "core/text_convert.h"

#include <sqlite3.h>

void catalogue_test::SetUp()
{
    // The trailing slash matters, as names are appended directly, like "config" on the next line.
    app_ctx().data_dir = home.data_path().toStdWString() + L"/";
    ASSERT_EQ(make_directories(app_ctx().data_dir + L"config"), 0);
    db_path = catalogue_path_utf8();
}

void prepared_catalogue::SetUp()
{
    // This override replaces the base SetUp, so it has to call it, and before catalogue_prepare,
    // which then finds data_dir already set.
    catalogue_test::SetUp();
    ASSERT_EQ(catalogue_prepare(), 0);
}

void catalogue_test::raw_exec(const std::string& statements)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(db_path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &message);
    // EXPECT and not ASSERT, so that the message is freed and the connection closed after a
    // failure too. sqlite3_exec stops at the first statement that fails.
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << " in " << statements;
    sqlite3_free(message);
    sqlite3_close(db);
}

// Returns the first column of each row as text, so a number 3 comes back as "3" and an SQL NULL as
// "NULL". If the query cannot be prepared, st stays null and the result is empty.
std::vector<std::string> catalogue_test::raw_column(const std::string& query)
{
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(db_path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, query.c_str(), -1, &st, nullptr), SQLITE_OK) << query;
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        out.emplace_back(text ? text : "NULL");
    }
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

void catalogue_test::add_data_set(const std::string& id, const std::wstring& local_root,
                                  const std::wstring& name, const std::string& time,
                                  const std::string& sn, const std::string& app_name)
{
    sqlite3* db = open_catalogue();
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(insert_data_set(db, utf8_from_wide(local_root), utf8_from_wide(name), sn, id, app_name), 0);
    close_catalogue(db);
    // insert_data_set stamps the current time; tests choose theirs.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db_path.c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "update data_import set time=?1 where id=?2", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, time.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, id.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    sqlite3_close(raw);
}

void catalogue_test::add_recordings(const std::vector<data_list_row>& rows)
{
    sqlite3* db = open_catalogue();
    ASSERT_NE(db, nullptr);
    // One transaction spans all rows; without it SQLite would commit each insert separately, which
    // is much slower.
    ASSERT_EQ(begin_transaction(db), 0);
    for (const data_list_row& row : rows)
        ASSERT_EQ(insert_recording(db, row), 0);
    ASSERT_EQ(commit_transaction(db), 0);
    close_catalogue(db);
}

data_list_row make_row(const std::string& data_set_id, const std::string& dir_name,
                       const std::string& time, int valid_type, int discharge, int favorite,
                       const std::string& name, const std::string& note)
{
    data_list_row row;
    row.data_import_id = data_set_id;
    row.dir_name = dir_name;
    // An empty name means the folder name, so a test that needs an empty data_name must set it on
    // the returned row.
    row.data_name = name.empty() ? dir_name : name;
    row.data_note = note;
    row.time = time;
    row.valid_type = valid_type;
    row.discharge = discharge;
    row.favorite = favorite;
    row.fs = 48000;
    row.frame_num = 10;
    return row;
}

std::set<std::string> dir_name_set(const std::vector<data_info>& records)
{
    // Held in a variable so that begin and end come from the same vector. The set drops order and
    // duplicates: two records with one dir_name count once.
    const std::vector<std::string> names = dir_names(records);
    return {names.begin(), names.end()};
}
