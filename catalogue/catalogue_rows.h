// Turning result rows into records, shared by the listings. Internal to the
// catalogue library; the statements select the columns in the orders below.
#pragma once

#include <string>

class sql_statement;
struct data_info;
struct import_data_info;

// The data_list columns every recording listing selects, in this order.
extern const char* const k_recording_columns;

// A row of "select * from data_import": id, time, local_root, name, sn,
// app_name.
void fill_data_set(const sql_statement& row, import_data_info& out);
// The folder prefix of a data set's recordings: local_root + "/", or empty
// without a root.
std::wstring recording_folder_prefix(const std::wstring& local_root);
// A row of k_recording_columns; data_path = folder_prefix + dir_name.
void fill_recording(const sql_statement& row, const std::wstring& folder_prefix, data_info& out);

// The value stored for a measured number: rounded to `decimals` places the
// way its decimal text reads, NaN (which the engine would store as NULL)
// as 0.
double stored_value(double value, int decimals);
