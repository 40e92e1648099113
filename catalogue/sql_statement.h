// One prepared statement: prepare once, bind, step through the rows and read
// the columns in place, without copying a row into texts first. Used by the
// catalogue operations for everything that carries an outside value and for
// the listings. Owned by one thread; a failure is logged once as
// "sql_exec: errno:<code> <message> <statement>" and kept in result().
// A statement run many times on one connection (an import's insertion) can
// stay prepared on it between uses; sql_close finalizes it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sql_value;

class sql_statement {
public:
    // With `keep_prepared` an idle statement of the same text already on the
    // connection is reused, and this one stays there after use.
    sql_statement(sqlite3* db, const char* text, bool keep_prepared = false);
    ~sql_statement();
    sql_statement(const sql_statement&) = delete;
    sql_statement& operator=(const sql_statement&) = delete;

    // Parameters count from 1. The engine keeps its own copy of a text.
    void bind(int index, const std::string& utf8);
    void bind(int index, int value);
    void bind(int index, long long value);
    void bind(int index, double value);
    void bind(int index, const sql_value& value);
    void bind_all(const std::vector<sql_value>& values);

    // True while a row is ready; false at the end or after a failure.
    bool next();
    // Steps to the end, ignoring rows; returns result().
    int run();
    // 0 until something failed, then the engine's code.
    int result() const { return result_; }

    int columns() const { return columns_; }
    // Column readers for the current row. A NULL (or a column past the end)
    // reads as the text "NULL", and as 0 for numbers.
    std::string_view text(int column) const;
    int integer(int column) const;
    double real(int column) const;

private:
    void fail(int code);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    const char* text_ = "";
    int result_ = 0;
    int columns_ = 0;
    bool keep_ = false;
};

// The rows of a finished statement as texts (the "NULL" rule applied).
void append_text_row(const sql_statement& statement, std::vector<std::vector<std::string>>& rows);
