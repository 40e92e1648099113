/*
 * Fills data set and recording structures from catalogue rows by column position, and rounds reals
 * to a given number of decimals. The prefix from recording_folder_prefix goes into fill_recording,
 * which puts the recording's folder name behind it.
 */
#include "catalogue/catalogue_rows.h"

#include "catalogue/sql_statement.h"
#include "core/file_ops.h"
#include "core/text_convert.h"
#include "recording/data_info.h"

#include <charconv>
#include <cmath>

// fill_recording reads by index in this order, so both must change together.
const char* const k_recording_columns =
    "data_import_id,dir_name,data_name,data_note,distance,time,data_type,fs,"
    "dd_start_frame_idx,spl,valid_type,frame_num,discharge,favorite";

namespace {

std::wstring wide_text(const sql_statement& row, int column)
{
    return wide_from_utf8(std::string(row.text(column)));
}

} // namespace

void fill_data_set(const sql_statement& row, import_data_info& out)
{
    out.id = row.text(0);
    out.time = row.text(1);
    out.local_root = wide_text(row, 2);
    out.name = wide_text(row, 3);
    out.sn = row.text(4);
    out.app_name = row.text(5);
}

std::wstring recording_folder_prefix(const std::wstring& local_root)
{
    return join_path(local_root, std::wstring());
}

void fill_recording(const sql_statement& row, const std::wstring& folder_prefix, data_info& out)
{
    out.data_import_id = row.text(0);
    out.dir_name = wide_text(row, 1);
    out.data_name = wide_text(row, 2);
    out.data_note = wide_text(row, 3);
    out.distance = row.real(4);
    out.time = row.text(5);
    out.data_type = row.integer(6);
    out.fs = row.integer(7);
    out.dd_start_frame_idx = row.integer(8);
    out.spl = row.real(9);
    out.valid_type = row.integer(10);
    out.frame_num = row.integer(11);
    out.discharge = row.integer(12);
    out.favorite = row.integer(13);
    // One allocation per path: the listings fill tens of thousands.
    out.data_path.reserve(folder_prefix.size() + out.dir_name.size());
    // This appends, so data_path must arrive empty; a reused out would keep its old path in front.
    out.data_path.append(folder_prefix).append(out.dir_name);
}

double stored_value(double value, int decimals)
{
    // SQLite turns a NaN into NULL, which a "real not null" column refuses.
    if (std::isnan(value))
        return 0;
    if (std::isinf(value))
        return value;
    // The largest double takes 309 digits, a sign and a point, leaving room for 89 decimals.
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (end.ec != std::errc())
        return value;
    // For 3.14159 and 2 decimals the text is "3.14", read back as the double nearest to it.
    double rounded = value;
    std::from_chars(text, end.ptr, rounded);
    return rounded;
}
