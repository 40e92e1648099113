/*
 * Checks the tables and connections beneath the catalogue: creation, upgrade of older layouts,
 * reading of NULLs, logging, new ids, transactions and a damaged file. The upgrade tests first
 * write an old table with raw statements, then call catalogue_prepare, then read the result back,
 * in that order, because catalogue_prepare acts on the tables it finds. Tests that need an
 * untouched file use catalogue_test, and those that need the tables use prepared_catalogue. A
 * connection from open_catalogue belongs to the test, which closes it after use.
 */
#include "catalogue/catalogue_db.h"
#include "catalogue/data_set_ops.h"
#include "catalogue/recording_ops.h"
#include "catalogue/sql_access.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "tests/catalogue/catalogue_fixture.h"

#include <regex>
#include <thread>

namespace {

std::string stored_form(const char* create_statement)
{
    // The engine keeps the statement without "IF NOT EXISTS" and the ";".
    std::string s = create_statement;
    // 14 is the length of the searched text with its trailing space. The statement must contain
    // it: otherwise find returns npos and erase throws.
    s.erase(s.find("IF NOT EXISTS "), 14);
    // Drops the last character unseen, so the creation statement has to end in ";" with nothing
    // after it.
    s.pop_back();
    return s;
}

// Column lists of older catalogues, oldest first. The 13-column form already
// had the discharge class.
const char* const k_columns_11 =
    "data_import_id text not null,dir_name text not null,data_name text not null,"
    "data_note text not null,distance real not null,time text not null,data_type int not null,"
    "fs int not null,dd_start_frame_idx int not null,spl real not null,valid_type int not null";
const std::string k_columns_12 = std::string(k_columns_11) + ",frame_num int not null";
// Built from the string above it. Objects in one source file are initialised in the order of their
// definitions, so the two must not change places.
const std::string k_columns_13 = k_columns_12 + ",discharge int not null";
const char* const k_import_5 =
    "CREATE TABLE data_import(id text not null,time text not null,local_root text not null,"
    "name text not null,sn text not null);";

// Makes one row whose values follow the order of the column lists above, because the INSERT names
// no columns. For 13 columns the values end in 62.5,1,20,3: level, valid type, frame number and
// discharge class.
std::string legacy_row(int columns)
{
    std::string values = "'old_1','rec_a','Pump','note',1.5,'2023-05-01 10:00:00',1,48000,0,62.5,1";
    if (columns >= 12)
        values += ",20";
    if (columns >= 13)
        values += ",3";
    return "INSERT INTO data_list VALUES(" + values + ");";
}

} // namespace

TEST_F(catalogue_test, fresh_catalogue_gets_both_tables_from_their_creation_statements)
{
    ASSERT_EQ(catalogue_prepare(), 0);
    // Comparing the stored statement text catches a changed type or constraint, which a count of
    // columns would miss.
    EXPECT_EQ(raw_column("select sql from sqlite_master where name='data_import'"),
              std::vector<std::string>{stored_form(k_create_data_import)});
    EXPECT_EQ(raw_column("select sql from sqlite_master where name='data_list'"),
              std::vector<std::string>{stored_form(k_create_data_list)});
    EXPECT_EQ(raw_column("select count(*) from sqlite_master where type='index'"),
              std::vector<std::string>{"0"});

    // A second start changes nothing.
    add_recordings({make_row("s1", "r1", "2024-01-01 00:00:00")});
    // Preparing again must find the current layout and keep the row added just before.
    ASSERT_EQ(catalogue_prepare(), 0);
    EXPECT_EQ(raw_column("select dir_name from data_list"), std::vector<std::string>{"r1"});
}

TEST_F(catalogue_test, older_recording_tables_are_upgraded_or_discarded)
{
    struct upgrade_case {
        int columns;
        bool kept;                 // the old rows survive
        const char* discharge;     // of the old row afterwards
    };
    // Eleven columns are too old to keep. Twelve gain a discharge class of 0, and thirteen keep
    // their 3. Each case must end with 14 columns, and the empty text of the first is never
    // compared.
    const upgrade_case cases[] = {{11, false, ""}, {12, true, "0"}, {13, true, "3"}};
    for (const upgrade_case& c : cases) {
        SCOPED_TRACE(c.columns);
        // The cases share one catalogue file, so the tables left by the previous round have to go
        // first.
        raw_exec("DROP TABLE IF EXISTS data_list; DROP TABLE IF EXISTS data_import;");
        const std::string columns = c.columns == 11 ? k_columns_11 : c.columns == 12 ? k_columns_12 : k_columns_13;
        raw_exec("CREATE TABLE data_list(" + columns + ");" + legacy_row(c.columns) +
                 "CREATE TABLE data_import(id text not null,time text not null,local_root text not null,"
                 "name text not null,sn text not null,app_name text);"
                 "INSERT INTO data_import VALUES('old_1','2023-05-01 09:00:00','/data/old','Old','1','audiomap');");

        ASSERT_EQ(catalogue_prepare(), 0);

        EXPECT_EQ(raw_column("select count(*) from pragma_table_info('data_list')"),
                  std::vector<std::string>{"14"});
        EXPECT_EQ(raw_column("select count(*) from pragma_table_info('data_import')"),
                  std::vector<std::string>{"6"});
        std::vector<import_data_info> sets;
        ASSERT_EQ(list_data_sets(sets), 0);
        // Discarding empties data_import as well, although that table was already in its current
        // form: its row would otherwise name a data set without recordings.
        if (!c.kept) {
            EXPECT_TRUE(sets.empty());
            EXPECT_TRUE(raw_column("select * from data_list").empty());
            continue;
        }
        ASSERT_EQ(sets.size(), 1u);
        std::vector<data_info> records;
        ASSERT_EQ(list_recordings_by_valid_type(sets[0], false, false, false, records), 0);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].data_name, L"Pump");
        EXPECT_EQ(records[0].frame_num, 20);
        // The number is turned into text because the table of cases holds the expected class as
        // text.
        EXPECT_EQ(std::to_string(records[0].discharge), c.discharge);
        EXPECT_EQ(records[0].favorite, 0);
        EXPECT_EQ(records[0].data_path, L"/data/old/rec_a");
    }
}

TEST_F(catalogue_test, discarding_an_old_catalogue_without_data_import_still_creates_both_tables)
{
    // Only the recordings table exists, so the discard has to cope with a data_import that is not
    // there.
    raw_exec("CREATE TABLE data_list(" + std::string(k_columns_11) + ");" + legacy_row(11));
    EXPECT_EQ(catalogue_prepare(), 0);
    EXPECT_EQ(raw_column("select count(*) from pragma_table_info('data_list')"), std::vector<std::string>{"14"});
    EXPECT_EQ(raw_column("select count(*) from pragma_table_info('data_import')"), std::vector<std::string>{"6"});
}

TEST_F(catalogue_test, a_failed_upgrade_step_is_reported_and_the_missing_table_still_created)
{
    // Twelve columns, the last already named favorite: adding it again fails.
    raw_exec("CREATE TABLE data_list(" + std::string(k_columns_11) + ",favorite int not null);");
    // The failure must still be returned although later steps succeed; the checks below show that
    // the work went on.
    EXPECT_NE(catalogue_prepare(), 0);
    EXPECT_EQ(raw_column("select count(*) from pragma_table_info('data_import')"), std::vector<std::string>{"6"});
    // The discharge column was added even though adding favorite failed, so a failed upgrade can
    // leave a table that is partly changed.
    EXPECT_EQ(raw_column("select count(*) from pragma_table_info('data_list') where name='discharge'"),
              std::vector<std::string>{"1"});
}

TEST_F(catalogue_test, data_sets_from_before_app_name_read_as_the_first_family)
{
    // Five columns, without app_name; the upgrade has to add it and give existing rows a value.
    raw_exec(std::string(k_import_5) +
             "INSERT INTO data_import VALUES('a','2023-01-01 00:00:00.000','/data/a','A','7');"
             "INSERT INTO data_import VALUES('b','2023-01-02 00:00:00.000','/data/b','B','7');");
    ASSERT_EQ(catalogue_prepare(), 0);
    std::vector<import_data_info> sets;
    ASSERT_EQ(list_data_sets(sets), 0);
    ASSERT_EQ(sets.size(), 2u);
    for (const import_data_info& s : sets)
        EXPECT_EQ(s.app_name, "TavroAqsApp") << s.id;
    // The data_list table, missing before, exists now.
    EXPECT_EQ(raw_column("select count(*) from pragma_table_info('data_list')"), std::vector<std::string>{"14"});
}

TEST_F(catalogue_test, null_texts_read_as_the_text_NULL)
{
    // An old table without constraints could hold NULLs.
    raw_exec("CREATE TABLE data_list(data_import_id,dir_name,data_name,data_note,distance,time,data_type,"
             "fs,dd_start_frame_idx,spl,valid_type,frame_num);"
             "INSERT INTO data_list VALUES('s','r',NULL,NULL,NULL,'2024-01-01',NULL,1,1,1,1,1);");
    ASSERT_EQ(catalogue_prepare(), 0);
    // Inserted after the preparation, so the NULL in app_name is not replaced by the upgrade. It
    // reads as the text "NULL" below, not as the default family.
    raw_exec("INSERT INTO data_import VALUES('s','2024-01-01','/d',  'n','1',NULL);");

    std::vector<import_data_info> sets;
    ASSERT_EQ(list_data_sets(sets), 0);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].app_name, "NULL");

    std::vector<data_info> records;
    ASSERT_EQ(list_recordings_by_valid_type(sets[0], false, false, false, records), 0);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].data_name, L"NULL");
    EXPECT_EQ(records[0].data_note, L"NULL");
    // NULL in a number column reads as 0, unlike the text columns above.
    EXPECT_EQ(records[0].distance, 0);
    EXPECT_EQ(records[0].data_type, 0);

    sqlite3* db = open_catalogue();
    sql_rows rows;
    EXPECT_EQ(sql_exec(db, "select data_name, dir_name from data_list", &rows), 0);
    close_catalogue(db);
    // The generic query function gives the same text for NULL as the listings, so its callers
    // cannot tell a NULL from a stored word "NULL".
    EXPECT_EQ(rows, (sql_rows{{"NULL", "r"}}));
}

TEST_F(catalogue_test, failures_are_logged_where_they_happen)
{
    const std::wstring log_path = home.wpath() + L"/catalogue_log.txt";
    ASSERT_EQ(log_open(log_path, k_log_size_limit), 0);

    // SQLite creates a missing file but not missing folders, so this path cannot be opened.
    const std::string missing = home.u8path() + "/no/such/folder/x.db";
    EXPECT_EQ(sql_open(missing), nullptr);
    EXPECT_NE(sql_run(missing, "select 1", nullptr), 0);

    ASSERT_EQ(catalogue_prepare(), 0);
    sqlite3* db = open_catalogue();
    ASSERT_NE(db, nullptr);
    // 1 is SQLite's general error code, here for a table that does not exist; the log must show
    // the same number.
    EXPECT_EQ(sql_exec(db, "select * from no_such_table", nullptr), 1);
    // This form takes values for the placeholders. The log line expected below holds ?1 and not
    // the bound "x".
    EXPECT_EQ(sql_exec(db, "select ?1 from no_such_table", {std::string("x")}, nullptr), 1);
    close_catalogue(db);
    // A failed statement is reported, not hidden behind the close result.
    EXPECT_EQ(sql_run(db_path, "select * from no_such_table", nullptr), 1);
    // Closed before the file is read back, so that no logged text is still waiting to be written.
    log_close();

    const std::string log = read_test_file(QString::fromStdWString(log_path)).toStdString();
    EXPECT_NE(log.find("sql_open:" + missing + " unable to open database file"), std::string::npos) << log;
    EXPECT_NE(log.find("sql_exec: errno:1 no such table: no_such_table select * from no_such_table"),
              std::string::npos) << log;
    EXPECT_NE(log.find("sql_exec: errno:1 no such table: no_such_table select ?1 from no_such_table"),
              std::string::npos) << log;
}

TEST_F(prepared_catalogue, data_set_ids_made_in_the_same_second_differ)
{
    // The first group captures the part that is compared below to see whether two ids fell into
    // the same second; the fixed ends are the serial "1" and the 4 passed in.
    const std::regex form("1_([0-9]+)_[0-9]+_4");
    // Retried until both ids fall into the same second, the case where a
    // reseeded generator repeats its draw.
    for (int attempt = 0; attempt < 5; ++attempt) {
        raw_exec("DELETE FROM data_import;");
        sqlite3* db = open_catalogue();
        ASSERT_NE(db, nullptr);
        const std::string first = make_data_set_id(db, "1", 4);
        // Stored before the next ids are made, so that the catalogue already holds the first one
        // when they are drawn.
        ASSERT_EQ(insert_data_set(db, "/d/a", "a", "1", first, "TavroAqsApp"), 0);
        const std::string second = make_data_set_id(db, "1", 4);
        close_catalogue(db);
        // This form takes no connection, so it is called after the test's own has been closed.
        const std::string third = make_data_set_id("1", 4);

        std::smatch m1;
        std::smatch m2;
        ASSERT_TRUE(std::regex_match(first, m1, form)) << first;
        ASSERT_TRUE(std::regex_match(second, m2, form)) << second;
        EXPECT_NE(first, second);
        EXPECT_NE(first, third);
        // Only ids from the same second prove the point, so the test passes here and otherwise
        // tries again. The ids must differ in each round, whichever second they fall in.
        if (m1[1] == m2[1])
            return;
    }
    FAIL() << "never made two ids in one second";
}

TEST_F(prepared_catalogue, a_transaction_rolled_back_leaves_nothing)
{
    sqlite3* db = open_catalogue();
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(begin_transaction(db), 0);
    ASSERT_EQ(insert_recording(db, make_row("t1", "r1", "2024-01-01 00:00:00")), 0);
    ASSERT_EQ(insert_recording(db, make_row("t1", "r2", "2024-01-01 00:00:01")), 0);
    ASSERT_EQ(insert_data_set(db, "/d/t1", "t1", "1", "t1", "TavroAqsApp"), 0);
    // Another connection sees nothing before the commit.
    int count = -1;
    // Takes no connection, so it does not run inside the open transaction and must see only what
    // is committed: 0, not 2.
    EXPECT_EQ(count_recordings("t1", count), 0);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(rollback_transaction(db), 0);
    close_catalogue(db);

    std::vector<import_data_info> sets;
    ASSERT_EQ(list_data_sets(sets), 0);
    EXPECT_TRUE(sets.empty());
    EXPECT_EQ(count_recordings("t1", count), 0);
    EXPECT_EQ(count, 0);

    // The second half repeats the steps with a commit, to show that the rows vanished through the
    // rollback and not for another reason.
    db = open_catalogue();
    ASSERT_EQ(begin_transaction(db), 0);
    ASSERT_EQ(insert_recording(db, make_row("t2", "r1", "2024-01-01 00:00:00")), 0);
    ASSERT_EQ(insert_data_set(db, "/d/t2", "t2", "1", "t2", "audiomap"), 0);
    ASSERT_EQ(commit_transaction(db), 0);
    close_catalogue(db);
    ASSERT_EQ(list_data_sets(sets), 0);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].app_name, "audiomap");
    EXPECT_EQ(count_recordings("t2", count), 0);
    EXPECT_EQ(count, 1);
}

TEST_F(catalogue_test, a_damaged_catalogue_file_fails_cleanly)
{
    ASSERT_TRUE(write_test_file(QString::fromStdString(db_path), QByteArray(4096, '\x5A')));
    EXPECT_NE(catalogue_prepare(), 0);

    // Starts with one element, so that a listing which returned early on failure without emptying
    // the vector would be noticed.
    std::vector<import_data_info> sets(1);
    EXPECT_NE(list_data_sets(sets), 0);
    EXPECT_TRUE(sets.empty());
    std::vector<data_info> records(1);
    EXPECT_NE(search_recordings_by_valid_type("", false, false, false, records), 0);
    EXPECT_TRUE(records.empty());
    int count = -1;
    EXPECT_NE(count_recordings("x", count), 0);
    // The count becomes 0 on failure too, so only the returned code separates an unreadable
    // catalogue from an empty data set.
    EXPECT_EQ(count, 0);
    // The answer has no room for an error: false may also mean that the catalogue could not be
    // read.
    EXPECT_FALSE(data_set_name_exists("x"));
    EXPECT_NE(insert_data_set("/d", "d", "1", "x", ""), 0);
    // The bytes stay as they were: nothing is overwritten on a failed open.
    EXPECT_EQ(read_test_file(QString::fromStdString(db_path)), QByteArray(4096, '\x5A'));
}
