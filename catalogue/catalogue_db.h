// The catalogue database config.db: its two tables, the start-up check that
// creates or upgrades them, connections for bulk work, and data set ids.
// Every function opens its own connection unless it is handed one; a handed
// connection stays the caller's and is used by one thread at a time.
#pragma once

#include <functional>
#include <string>

struct sqlite3;

// The creation statements of the two tables.
extern const char* const k_create_data_import;
extern const char* const k_create_data_list;

// The catalogue file of the application context, UTF-8.
std::string catalogue_path_utf8();

// Creates the tables or upgrades an older catalogue: a data_list of fewer
// than 12 columns is discarded with data_import, one of 12 or 13 columns
// gains discharge and favorite (0), a data_import of 5 columns gains
// app_name ("TavroAqsApp"). Returns 0, or the code of the first step that
// failed (each failure is logged).
int catalogue_prepare();

// The engine's plain words for one of its result codes ("database or disk
// is full"), for a finish that tells why the catalogue refused a write.
std::string catalogue_error_text(int code);

// One connection for a run of operations (an import). Null when the
// catalogue cannot be opened (logged).
sqlite3* open_catalogue();
int close_catalogue(sqlite3* db);
// Opens the catalogue, runs `work` on the connection and closes it. Returns
// the open failure, work's failure, or else the result of closing.
int with_catalogue(const std::function<int(sqlite3*)>& work);

// prefix + "_" + seconds since 1970 + "_" + r + "_" + n, with r drawn from a
// generator seeded with those seconds. When the id is already taken in
// data_import (two data sets in the same second), r is drawn again until it
// is free. The first form opens the catalogue itself.
std::string make_data_set_id(const std::string& prefix, int n);
std::string make_data_set_id(sqlite3* db, const std::string& prefix, int n);
