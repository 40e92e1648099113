#include "catalogue/sql_access.h"

#include "catalogue/sql_statement.h"
#include "core/log.h"

#include <sqlite3.h>

namespace {

// Long enough for an import's transaction on another thread to commit,
// short enough that a stuck writer shows up as a logged failure.
constexpr int k_busy_wait_ms = 10000;

int collect_row(void* target, int count, char** values, char**)
{
    auto* rows = static_cast<sql_rows*>(target);
    std::vector<std::string> row;
    row.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        row.emplace_back(values[i] ? values[i] : "NULL");
    rows->push_back(std::move(row));
    return 0;
}

int exec_constant(sqlite3* db, const char* statement)
{
    return sql_exec(db, statement, nullptr);
}

} // namespace

sqlite3* sql_open(const std::string& path)
{
    sqlite3* db = nullptr;
    // A connection is used by one thread at a time, so the engine's
    // per-connection mutex would only cost time on every call.
    const int rc = sqlite3_open_v2(path.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        log_printf("sql_open:%s %s", path.c_str(), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, k_busy_wait_ms);
    return db;
}

int sql_exec(sqlite3* db, const std::string& statement, sql_rows* rows)
{
    if (!db) {
        log_printf("sql_exec: errno:%d %s %s", SQLITE_MISUSE, "no connection", statement.c_str());
        return SQLITE_MISUSE;
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(db, statement.c_str(), rows ? collect_row : nullptr, rows, &message);
    if (rc != SQLITE_OK)
        log_printf("sql_exec: errno:%d %s %s", rc, message ? message : sqlite3_errmsg(db), statement.c_str());
    sqlite3_free(message);
    return rc;
}

int sql_exec(sqlite3* db, const std::string& statement, const std::vector<sql_value>& values,
             sql_rows* rows)
{
    sql_statement st(db, statement.c_str());
    st.bind_all(values);
    while (st.next()) {
        if (rows)
            append_text_row(st, *rows);
    }
    return st.result();
}

int sql_close(sqlite3* db)
{
    // Statements kept prepared for reuse end with their connection; any
    // left would make the close fail and leak the connection.
    if (db) {
        while (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr))
            sqlite3_finalize(st);
    }
    return sqlite3_close(db);
}

int sql_run(const std::string& path, const std::string& statement, sql_rows* rows)
{
    sqlite3* db = sql_open(path);
    if (!db)
        return SQLITE_CANTOPEN;
    const int rc = sql_exec(db, statement, rows);
    const int close_rc = sql_close(db);
    return rc != SQLITE_OK ? rc : close_rc;
}

int sql_run(const std::string& path, const std::string& statement,
            const std::vector<sql_value>& values, sql_rows* rows)
{
    sqlite3* db = sql_open(path);
    if (!db)
        return SQLITE_CANTOPEN;
    const int rc = sql_exec(db, statement, values, rows);
    const int close_rc = sql_close(db);
    return rc != SQLITE_OK ? rc : close_rc;
}

int begin_transaction(sqlite3* db)
{
    return exec_constant(db, "BEGIN IMMEDIATE;");
}

int commit_transaction(sqlite3* db)
{
    return exec_constant(db, "COMMIT;");
}

int rollback_transaction(sqlite3* db)
{
    // After a full disk or an I/O error the engine may have rolled back
    // itself; there is then nothing left to undo.
    if (db && sqlite3_get_autocommit(db))
        return SQLITE_OK;
    return exec_constant(db, "ROLLBACK;");
}

bool in_transaction(sqlite3* db)
{
    return db && sqlite3_get_autocommit(db) == 0;
}
