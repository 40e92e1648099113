#include "catalogue/catalogue_db.h"

#include "catalogue/sql_access.h"
#include "catalogue/sql_statement.h"
#include "core/app_context.h"
#include "core/log.h"
#include "core/text_convert.h"

#include <sqlite3.h>

#include <cstdlib>
#include <ctime>

const char* const k_create_data_import =
    "CREATE TABLE IF NOT EXISTS [data_import]([id] text not null,[time] text not null,"
    "[local_root] text not null,[name] text not null,[sn] text not null,[app_name] text);";

const char* const k_create_data_list =
    "CREATE TABLE IF NOT EXISTS [data_list]([data_import_id] text not null,[dir_name] text not null,"
    "[data_name] text not null,[data_note] text not null,[distance] real not null,"
    "[time] text not null,[data_type] int not null,[fs] int not null,"
    "[dd_start_frame_idx] int not null,[spl] real not null,[valid_type] int not null,"
    "[frame_num] int not null,[discharge] int not null,[favorite] int not null);";

namespace {

// A clash needs a second data set in the same second with the same prefix
// and n; a handful of draws always ends it, the bound only guards a
// catalogue that answers "taken" to everything.
constexpr int k_max_id_draws = 1000;

bool data_set_id_taken(sqlite3* db, const std::string& id)
{
    sql_statement st(db, "select 1 from data_import where id=?1 limit 1");
    st.bind(1, id);
    return st.next();
}

} // namespace

std::string catalogue_path_utf8()
{
    return utf8_from_wide(catalogue_path());
}

int catalogue_prepare()
{
    sqlite3* db = sql_open(catalogue_path_utf8());
    if (!db)
        return SQLITE_CANTOPEN;

    sql_rows list_columns;
    sql_rows import_columns;
    sql_exec(db, "PRAGMA  table_info(data_list)", &list_columns);
    int rc = sql_exec(db, "PRAGMA  table_info(data_import)", &import_columns);

    if (!list_columns.empty()) {
        if (list_columns.size() < 12) {
            rc = sql_exec(db, "DROP TABLE data_list;", nullptr);
            // Nothing to drop when the older catalogue never had data_import;
            // trying would only log a failure and report it.
            if (!import_columns.empty()) {
                rc = sql_exec(db, "DROP TABLE data_import;", nullptr);
                import_columns.clear();
            }
        } else if (list_columns.size() <= 13) {
            rc = sql_exec(db, "ALTER TABLE data_list ADD COLUMN discharge int NOT NULL DEFAULT 0;", nullptr);
            if (rc != SQLITE_OK)
                log_printf("data_list add col discharge errno:%d", rc);
            rc = sql_exec(db, "ALTER TABLE data_list ADD COLUMN favorite int NOT NULL DEFAULT 0;", nullptr);
            if (rc != SQLITE_OK)
                log_printf("data_list add col favorite errno:%d", rc);
        }
    }
    if (!import_columns.empty() && import_columns.size() < 6) {
        rc = sql_exec(db, "ALTER TABLE data_import ADD COLUMN app_name text DEFAULT 'TavroAqsApp';", nullptr);
        if (rc != SQLITE_OK)
            log_printf("data_import add col app_name errno:%d", rc);
    }

    // The creation statements run even after an upgrade step failed: they
    // change nothing where the tables exist, and a table that went missing
    // would otherwise stay missing for the whole session, every import
    // "completing" without a row stored.
    int create_rc = sql_exec(db, k_create_data_import, nullptr);
    if (create_rc == SQLITE_OK)
        create_rc = sql_exec(db, k_create_data_list, nullptr);
    if (rc == SQLITE_OK)
        rc = create_rc;

    const int close_rc = sql_close(db);
    return rc != SQLITE_OK ? rc : close_rc;
}

std::string catalogue_error_text(int code)
{
    const char* text = sqlite3_errstr(code);
    return text ? text : "error " + std::to_string(code);
}

sqlite3* open_catalogue()
{
    return sql_open(catalogue_path_utf8());
}

int close_catalogue(sqlite3* db)
{
    return sql_close(db);
}

int with_catalogue(const std::function<int(sqlite3*)>& work)
{
    sqlite3* db = open_catalogue();
    if (!db)
        return SQLITE_CANTOPEN;
    const int rc = work(db);
    const int close_rc = close_catalogue(db);
    return rc != SQLITE_OK ? rc : close_rc;
}

std::string make_data_set_id(const std::string& prefix, int n)
{
    sqlite3* db = open_catalogue();
    std::string id = make_data_set_id(db, prefix, n);
    sql_close(db);
    return id;
}

std::string make_data_set_id(sqlite3* db, const std::string& prefix, int n)
{
    const long long seconds = static_cast<long long>(std::time(nullptr));
    // A generator of our own, seeded with the seconds: the shared rand()
    // would be raced by the window and the task thread.
    unsigned seed = static_cast<unsigned>(seconds);
    std::string id;
    for (int draw = 0; draw < k_max_id_draws; ++draw) {
        const int r = rand_r(&seed);
        id = prefix + "_" + std::to_string(seconds) + "_" + std::to_string(r) + "_" + std::to_string(n);
        if (!db || !data_set_id_taken(db, id))
            break;
    }
    return id;
}
