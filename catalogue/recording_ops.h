// Catalogue operations on recordings (table data_list). Each call opens and
// closes its own connection unless it is handed one; every outside value is
// bound. A recording is identified by its data set id and its folder name
// (dir_name), which is unique within the data set. Results are 0 or the
// engine code of the first step that failed (logged by the access layer).
// Listings clear their output first, order newest first (time text
// descending, or in the order asked for) and fill only the catalogue and
// location fields.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct sqlite3;
struct data_info;
struct import_data_info;

// Longest name or note the catalogue stores, in characters: a longer one
// (a damaged side file) is cut there when it is inserted or updated.
constexpr std::size_t k_catalogue_text_max_chars = 4096;

// One data_list row as it is inserted, every text in UTF-8.
struct data_list_row {
    std::string data_import_id;
    std::string dir_name;
    std::string data_name;
    std::string data_note;
    double distance = 0;
    std::string time;
    int data_type = 0;
    int fs = 0;
    int dd_start_frame_idx = 0;
    double spl = 0;
    int valid_type = 0;
    int frame_num = 0;
    int discharge = 0;
    int favorite = 0;
};

// How a listing is ordered. Every order ends with the time, newest first,
// so recordings that compare equal keep the order of the plain listing.
// By class: the worst first (discharge class 4 before 0 where the listing
// goes by discharge class, valid type 1 before 0 otherwise).
enum class recording_order { time = 0, name = 1, level = 2, classification = 3 };

// The row for a recording record of data set `data_set_id`.
data_list_row make_data_list_row(const data_info& record, const std::string& data_set_id);

// True when the data set holds a recording of this name (local character
// set); false also when the catalogue cannot be read.
bool recording_name_exists(const std::string& data_set_id, const std::string& name);

int delete_recordings_of_data_set(const std::string& data_set_id);
int delete_recordings_of_data_set(sqlite3* db, const std::string& data_set_id);
int delete_recording(const std::string& data_set_id, const std::wstring& dir_name);
// On the caller's connection, so that a deletion can hold the row's removal
// open until the recording's folder is gone.
int delete_recording(sqlite3* db, const std::string& data_set_id, const std::wstring& dir_name);

// Whether the data set holds a row for the recording folder `dir_name`.
int recording_exists(sqlite3* db, const std::string& data_set_id, const std::wstring& dir_name, bool& exists);

// Inserts on the caller's connection; distance is stored rounded to 2
// decimals, spl to 3, name and note cut to k_catalogue_text_max_chars.
int insert_recording(sqlite3* db, const data_list_row& row);

// The recordings of one data set. With no flag set every recording is
// listed; otherwise those matching at least one set flag (valid type 0, 1,
// favourite; or discharge class 0 to 4, favourite).
int list_recordings_by_valid_type(const import_data_info& data_set, bool normal, bool check,
                                  bool favorite, std::vector<data_info>& out,
                                  recording_order order = recording_order::time);
int list_recordings_by_discharge(const import_data_info& data_set, bool class0, bool class1,
                                 bool class2, bool class3, bool class4, bool favorite,
                                 std::vector<data_info>& out, recording_order order = recording_order::time);

// `count` is 0 when the statement fails.
int count_recordings(const std::string& data_set_id, int& count);
int count_recordings(sqlite3* db, const std::string& data_set_id, int& count);

// Recordings of every data set whose name or note contains `word` (local
// character set; ASCII letters match either case, every other character,
// % and _ included, only itself), under the same flag rules.
int search_recordings_by_valid_type(const std::string& word, bool normal, bool check, bool favorite,
                                    std::vector<data_info>& out, recording_order order = recording_order::time);
int search_recordings_by_discharge(const std::string& word, bool class0, bool class1, bool class2,
                                   bool class3, bool class4, bool favorite,
                                   std::vector<data_info>& out, recording_order order = recording_order::time);

// Stores the record's name, note, distance, first shown frame, spl, valid
// type, discharge class and favourite mark (distance and spl rounded to 3
// decimals, name and note cut to k_catalogue_text_max_chars).
int update_recording(const data_info& record);
int update_recording_time(const std::string& data_set_id, const std::wstring& dir_name,
                          const std::string& new_time);
