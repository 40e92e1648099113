// Catalogue operations on data sets (table data_import). Each call opens and
// closes its own connection unless it is handed one. Every outside value is
// bound, never spliced into a statement. Results are 0 or the engine code of
// the first step that failed (logged by the access layer).
#pragma once

#include <string>
#include <vector>

struct sqlite3;
struct import_data_info;

// True when a data set has exactly this name (text in the local character
// set); false also when the catalogue cannot be read.
bool data_set_name_exists(const std::string& name);

int delete_data_set_row(const std::string& id);
int delete_data_set_row(sqlite3* db, const std::string& id);

// Inserts one data set with time = the current local time text. Texts are
// UTF-8. The second form writes on a connection the caller holds, so that an
// import can commit the data set with its recordings in one transaction.
int insert_data_set(const std::string& local_root, const std::string& name, const std::string& sn,
                    const std::string& id, const std::string& app_name);
int insert_data_set(sqlite3* db, const std::string& local_root, const std::string& name,
                    const std::string& sn, const std::string& id, const std::string& app_name);

// Every data set, newest first. `out` is cleared first.
int list_data_sets(std::vector<import_data_info>& out);
int list_data_sets(sqlite3* db, std::vector<import_data_info>& out);

// Fills `out` from the data set with this id; leaves it unchanged (and
// returns 0) when there is none.
int get_data_set(const std::string& id, import_data_info& out);
// The same on the caller's connection; `found` says whether there was one.
int get_data_set(sqlite3* db, const std::string& id, import_data_info& out, bool& found);

// Stores the record's name and local_root on the data set with the record's
// id.
int rename_data_set(const import_data_info& data_set);

// Sets app_name (local character set) on the data set with this id, on the
// caller's connection.
int set_data_set_app_name(sqlite3* db, const std::string& id, const std::string& app_name);
