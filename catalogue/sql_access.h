// The thin access layer over the SQLite engine that every catalogue operation
// uses. Paths, statements and texts are UTF-8. A connection is used by one
// thread at a time. Every failure is logged here, where it happens
// ("sql_open:…", "sql_exec: errno:…"); results are engine result codes
// (0 for success).
#pragma once

#include <string>
#include <vector>

struct sqlite3;

// Result rows: one vector of column texts per row, in column order. A NULL
// column reads as the text "NULL".
using sql_rows = std::vector<std::vector<std::string>>;

// A value bound to a statement parameter (?1, ?2, … in order). Everything
// that comes from outside the program reaches a statement this way.
struct sql_value {
    enum kind_t { null_kind, text_kind, integer_kind, real_kind };
    kind_t kind = null_kind;
    std::string text;
    long long integer = 0;
    double real = 0;

    sql_value() = default;
    sql_value(std::string t) : kind(text_kind), text(std::move(t)) {}
    sql_value(const char* t) : kind(text_kind), text(t ? t : "") {}
    sql_value(int v) : kind(integer_kind), integer(v) {}
    sql_value(long long v) : kind(integer_kind), integer(v) {}
    sql_value(double v) : kind(real_kind), real(v) {}
};

// Opens the database file, creating it when missing. On failure logs
// "sql_open:<path> <engine message>" and returns null. Writers wait for each
// other's lock for a few seconds instead of failing at once.
sqlite3* sql_open(const std::string& path);

// Runs `statement` (one or more statements of constant text) and appends
// every result row to `rows` when given. On failure logs
// "sql_exec: errno:<code> <message> <statement>" and returns the code.
int sql_exec(sqlite3* db, const std::string& statement, sql_rows* rows);
// Runs one statement with `values` bound to its parameters in order.
int sql_exec(sqlite3* db, const std::string& statement, const std::vector<sql_value>& values,
             sql_rows* rows);

// Closes the connection (null is accepted and gives 0).
int sql_close(sqlite3* db);

// Opens `path`, runs the statement and closes. Returns the statement's
// failure when it failed (or the open failure), otherwise the result of
// closing.
int sql_run(const std::string& path, const std::string& statement, sql_rows* rows);
int sql_run(const std::string& path, const std::string& statement,
            const std::vector<sql_value>& values, sql_rows* rows);

// Transactions on a connection, so that several writes land together or not
// at all. Begin takes the write lock at once ("BEGIN IMMEDIATE"), which keeps
// two writers from deadlocking half-way.
int begin_transaction(sqlite3* db);
int commit_transaction(sqlite3* db);
// Rolling back when no transaction is open (the engine ended it after an
// error) succeeds without a statement.
int rollback_transaction(sqlite3* db);
// True while a transaction is open on the connection. A failed write may
// have ended it already (a full disk does), and then there is nothing to
// roll back.
bool in_transaction(sqlite3* db);
