/*
 * Carries one SQLite statement from preparation to disposal: the constructor prepares it or takes
 * over an idle one, bind() fills the parameters, next() steps, and the column readers look into
 * the current row. Engine errors go through fail(), which keeps the first code in result_, and
 * from then on next() refuses to step. Callers can therefore bind and run without checking each
 * call and look at result() at the end.
 */
#include "catalogue/sql_statement.h"

#include "catalogue/sql_access.h"
#include "core/log.h"

#include <sqlite3.h>

#include <cstring>

namespace {

constexpr std::string_view k_null_text = "NULL";

// The connection's own list of prepared statements serves as the cache. Busy ones are passed over,
// since rebinding one in the middle of its rows would disturb its user.
sqlite3_stmt* idle_statement(sqlite3* db, const char* text)
{
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st)) {
        const char* sql = sqlite3_sql(st);
        if (sql && std::strcmp(sql, text) == 0 && !sqlite3_stmt_busy(st))
            return st;
    }
    return nullptr;
}

} // namespace

sql_statement::sql_statement(sqlite3* db, const char* text, bool keep_prepared)
    : db_(db), text_(text ? text : ""), keep_(keep_prepared)
{
    if (!db_) {
        fail(SQLITE_MISUSE);
        return;
    }
    if (keep_ && (stmt_ = idle_statement(db_, text_)) != nullptr) {
        columns_ = sqlite3_column_count(stmt_);
        return;
    }
    const int rc = sqlite3_prepare_v2(db_, text_, -1, &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        fail(rc);
        return;
    }
    columns_ = sqlite3_column_count(stmt_);
}

sql_statement::~sql_statement()
{
    // A reset ends the run, so idle_statement() can find the statement again; it keeps the bound
    // values, which need the separate clearing.
    if (keep_ && stmt_) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        return;
    }
    sqlite3_finalize(stmt_);
}

void sql_statement::fail(int code)
{
    if (result_ != 0)
        return;
    result_ = code;
    log_printf("sql_exec: errno:%d %s %s", code, db_ ? sqlite3_errmsg(db_) : "no connection", text_);
}

void sql_statement::bind(int index, const std::string& utf8)
{
    if (!stmt_)
        return;
    const int rc = sqlite3_bind_text(stmt_, index, utf8.data(), static_cast<int>(utf8.size()),
                                     SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        fail(rc);
}

void sql_statement::bind(int index, int value)
{
    bind(index, static_cast<long long>(value));
}

void sql_statement::bind(int index, long long value)
{
    if (!stmt_)
        return;
    const int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK)
        fail(rc);
}

void sql_statement::bind(int index, double value)
{
    if (!stmt_)
        return;
    const int rc = sqlite3_bind_double(stmt_, index, value);
    if (rc != SQLITE_OK)
        fail(rc);
}

void sql_statement::bind(int index, const sql_value& value)
{
    switch (value.kind) {
    case sql_value::text_kind: bind(index, value.text); break;
    case sql_value::integer_kind: bind(index, value.integer); break;
    case sql_value::real_kind: bind(index, value.real); break;
    case sql_value::null_kind:
        if (stmt_) {
            const int rc = sqlite3_bind_null(stmt_, index);
            if (rc != SQLITE_OK)
                fail(rc);
        }
        break;
    }
}

void sql_statement::bind_all(const std::vector<sql_value>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        bind(static_cast<int>(i + 1), values[i]);
}

bool sql_statement::next()
{
    // A failed bind stops here too, so the statement does not run with that parameter unset.
    if (!stmt_ || result_ != 0)
        return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail(rc);
    return false;
}

int sql_statement::run()
{
    while (next()) {
    }
    return result_;
}

std::string_view sql_statement::text(int column) const
{
    // columns_ stays 0 when there is no statement, so column 0 already reads as the NULL text
    // here.
    if (column >= columns_)
        return k_null_text;
    // Fetch the text before its length: the fetch may convert the value, and the length must be
    // that of the converted bytes. The view lasts only until the next step, reset or finalize.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!p)
        return k_null_text;
    return std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

int sql_statement::integer(int column) const
{
    return column < columns_ ? sqlite3_column_int(stmt_, column) : 0;
}

double sql_statement::real(int column) const
{
    return column < columns_ ? sqlite3_column_double(stmt_, column) : 0.0;
}

// Appends the current row only, so call it after each next() that returned true. The texts are
// copied because the views end with the next step.
void append_text_row(const sql_statement& statement, std::vector<std::vector<std::string>>& rows)
{
    std::vector<std::string> row;
    row.reserve(static_cast<size_t>(statement.columns()));
    for (int i = 0; i < statement.columns(); ++i)
        row.emplace_back(statement.text(i));
    rows.push_back(std::move(row));
}
