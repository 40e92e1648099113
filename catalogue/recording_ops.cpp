/*
 * Builds and runs the statements on data_list. A listing or search assembles its text from fixed
 * pieces (the shared columns, its own where condition, the group of chosen flags, the order terms)
 * while ids and search text are bound. Rows then become data_info records through fill_recording,
 * which needs the folder prefix of the data set: list_of_data_set computes it once, search_all
 * looks it up per row. Writes that must join others in one transaction take the caller's
 * connection, and their connectionless forms wrap them in with_catalogue.
 */
#include "catalogue/recording_ops.h"

#include "catalogue/catalogue_db.h"
#include "catalogue/catalogue_rows.h"
#include "catalogue/data_set_ops.h"
#include "catalogue/sql_access.h"
#include "catalogue/sql_statement.h"
#include "core/text_convert.h"
#include "recording/data_info.h"

#include <sqlite3.h>

#include <initializer_list>
#include <map>
#include <string_view>

namespace {

// Insert and update both pass names and notes through here, so a text is cut to the same length
// whichever of them stores it.
std::string catalogue_text(const std::string& utf8)
{
    return utf8_first_chars(utf8, k_catalogue_text_max_chars);
}

struct flag_condition {
    bool on;
    const char* condition;
};

// The chosen conditions joined by "or" in one group, to be joined by "and"
// with the listing's own condition; empty when no flag is set.
std::string flag_group(std::initializer_list<flag_condition> flags)
{
    // With normal and favorite set, valid_type_group gives " and (valid_type=0 or favorite=1)".
    // The leading "and" means the text must follow an existing where condition, and the brackets
    // keep the "or" from widening that condition to other data sets or to names that do not match.
    std::string group;
    for (const flag_condition& f : flags) {
        if (!f.on)
            continue;
        group += group.empty() ? " and (" : " or ";
        group += f.condition;
    }
    if (!group.empty())
        group += ")";
    return group;
}

std::string valid_type_group(bool normal, bool check, bool favorite)
{
    return flag_group({{normal, "valid_type=0"}, {check, "valid_type=1"}, {favorite, "favorite=1"}});
}

std::string discharge_group(bool class0, bool class1, bool class2, bool class3, bool class4,
                            bool favorite)
{
    return flag_group({{class0, "discharge=0"},
                       {class1, "discharge=1"},
                       {class2, "discharge=2"},
                       {class3, "discharge=3"},
                       {class4, "discharge=4"},
                       {favorite, "favorite=1"}});
}

// The ORDER BY terms of an order: fixed texts, never outside input.
const char* order_terms(recording_order order, bool by_discharge)
{
    // `by_discharge` must match the flag group used with it, so that sorting by class uses the
    // column the listing filters on. Each text starts with a space because it is appended directly
    // to the group or to the condition before it.
    switch (order) {
    case recording_order::name:
        return " order by data_name collate nocase asc, time desc";
    case recording_order::level:
        return " order by spl desc, time desc";
    case recording_order::classification:
        return by_discharge ? " order by discharge desc, time desc" : " order by valid_type desc, time desc";
    case recording_order::time:
        break;
    }
    return " order by time desc";
}

int list_of_data_set(const import_data_info& data_set, const std::string& group, const char* order,
                     std::vector<data_info>& out)
{
    // Cleared before the connection is asked for, so no records of an earlier listing remain if
    // the statement never runs. When a read fails part-way, the rows already filled stay in `out`,
    // and only the result shows that the listing is incomplete.
    out.clear();
    const std::string statement = std::string("select ") + k_recording_columns +
                                  " from data_list where data_import_id=?1" + group + order;
    const std::wstring prefix = recording_folder_prefix(data_set.local_root);
    return with_catalogue([&](sqlite3* db) {
        sql_statement st(db, statement.c_str());
        st.bind(1, data_set.id);
        while (st.next()) {
            out.emplace_back();
            fill_recording(st, prefix, out.back());
        }
        return st.result();
    });
}

// Folder prefix of each data set by id. Results arrive newest first across data
// sets, but runs of one data set are common, so the last hit is tried first.
class root_lookup {
public:
    // The prefixes are built once per data set here, so that reading thousands of rows does not
    // assemble the same folder text again and again.
    explicit root_lookup(const std::vector<import_data_info>& data_sets)
    {
        for (const import_data_info& s : data_sets)
            roots_.emplace(s.id, recording_folder_prefix(s.local_root));
    }

    // Returns a reference into this object, valid as long as the lookup lives. An id that is not
    // in the map gives the empty prefix and leaves the remembered hit in place for the next row.
    const std::wstring& find(std::string_view id)
    {
        // The null test matters for an empty id: last_id_ starts out empty too, so the two would
        // compare equal before any hit and last_ would be dereferenced while null.
        if (last_ && id == last_id_)
            return *last_;
        const auto it = roots_.find(id);
        if (it == roots_.end())
            return none_;
        // Views the map's own key rather than `id`, whose text comes from the current row and need
        // not outlive the next step. The map is not changed after construction, so both the key
        // and the prefix stay where they are.
        last_id_ = it->first;
        last_ = &it->second;
        return *last_;
    }

private:
    // std::less<> lets find take a string_view directly, without building a std::string for each
    // row.
    std::map<std::string, std::wstring, std::less<>> roots_;
    std::string_view last_id_;
    const std::wstring* last_ = nullptr;
    const std::wstring none_;
};

// The typed text matched as it stands: LIKE's wildcards and the escape
// character itself are escaped, so "50%" finds "50%" and not "50 up".
std::string literal_like_pattern(const std::string& text)
{
    // The escaping goes with the "escape '\'" clauses in search_all; changing the escape character
    // in one place means changing it in the other.
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '%' || c == '_' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

int search_all(const std::string& word, const std::string& group, const char* order,
               std::vector<data_info>& out)
{
    out.clear();
    // The two "like" tests are bracketed because "and" binds tighter than "or": without the
    // brackets the flag group would limit only matches in the note. ?1 appears twice but is one
    // parameter, so a single bind serves both.
    const std::string statement = std::string("select ") + k_recording_columns +
                                  " from data_list where (data_name like ?1 escape '\\'"
                                  " or data_note like ?1 escape '\\')" +
                                  group + order;
    // The outer % are the only wildcards: "50%" becomes "50\%" and then "%50\%%", which finds the
    // text anywhere in a name or note. An empty word gives "%%", which matches any name or note
    // that is not NULL.
    const std::string pattern = "%" + literal_like_pattern(utf8_from_local(word)) + "%";
    return with_catalogue([&](sqlite3* db) {
        std::vector<import_data_info> data_sets;
        // Read first, on the same connection, because the rows carry only a data set id while a
        // recording's path needs that data set's root. If this fails, the search ends with its
        // code and `out` empty.
        const int rc = list_data_sets(db, data_sets);
        if (rc != SQLITE_OK)
            return rc;
        root_lookup roots(data_sets);
        sql_statement st(db, statement.c_str());
        st.bind(1, pattern);
        while (st.next()) {
            out.emplace_back();
            // Relies on column 0 of k_recording_columns being the data set id; a change to that
            // column order must be followed here.
            fill_recording(st, roots.find(st.text(0)), out.back());
        }
        return st.result();
    });
}

} // namespace

// The row takes its data set from the argument, not from record.data_import_id, so a record can be
// written under a different data set. Nothing is cut or rounded yet; insert_recording does that as
// it binds.
data_list_row make_data_list_row(const data_info& record, const std::string& data_set_id)
{
    data_list_row row;
    row.data_import_id = data_set_id;
    row.dir_name = utf8_from_wide(record.dir_name);
    row.data_name = utf8_from_wide(record.data_name);
    row.data_note = utf8_from_wide(record.data_note);
    row.distance = record.distance;
    row.time = record.time;
    row.data_type = record.data_type;
    row.fs = record.fs;
    row.dd_start_frame_idx = record.dd_start_frame_idx;
    row.spl = record.spl;
    row.valid_type = record.valid_type;
    row.frame_num = record.frame_num;
    row.discharge = record.discharge;
    row.favorite = record.favorite;
    return row;
}

bool recording_name_exists(const std::string& data_set_id, const std::string& name)
{
    sql_rows rows;
    // Compares the display name, not dir_name, so a match says nothing about whether a folder is
    // already taken; recording_exists answers that.
    const int rc = sql_run(catalogue_path_utf8(),
                           "select 1 from data_list where data_import_id=?1 and data_name=?2 limit 1",
                           {data_set_id, utf8_from_local(name)}, &rows);
    return rc == SQLITE_OK && !rows.empty();
}

int delete_recordings_of_data_set(const std::string& data_set_id)
{
    return with_catalogue([&](sqlite3* db) { return delete_recordings_of_data_set(db, data_set_id); });
}

int delete_recordings_of_data_set(sqlite3* db, const std::string& data_set_id)
{
    return sql_exec(db, "delete from data_list where data_import_id=?1", {data_set_id}, nullptr);
}

int delete_recording(const std::string& data_set_id, const std::wstring& dir_name)
{
    return with_catalogue([&](sqlite3* db) { return delete_recording(db, data_set_id, dir_name); });
}

int delete_recording(sqlite3* db, const std::string& data_set_id, const std::wstring& dir_name)
{
    return sql_exec(db, "delete from data_list where data_import_id=?1 and dir_name=?2",
                    {data_set_id, utf8_from_wide(dir_name)}, nullptr);
}

int recording_exists(sqlite3* db, const std::string& data_set_id, const std::wstring& dir_name, bool& exists)
{
    // A failed query also leaves this false, so a caller must check the result before taking false
    // to mean that there is no such row.
    exists = false;
    sql_statement st(db, "select 1 from data_list where data_import_id=?1 and dir_name=?2 limit 1");
    st.bind(1, data_set_id);
    st.bind(2, utf8_from_wide(dir_name));
    exists = st.next();
    return st.result();
}

int insert_recording(sqlite3* db, const data_list_row& row)
{
    // An import inserts thousands of rows on one connection: the statement
    // is prepared once and stays on the connection until it closes.
    sql_statement st(db,
                     "insert into data_list(data_import_id,dir_name,data_name,data_note,distance,time,"
                     "data_type,fs,dd_start_frame_idx,spl,valid_type,frame_num,discharge,favorite) "
                     "values(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14)",
                     true);
    // The numbers follow the column list above, so a new column needs its name, its placeholder
    // and its bind added together. stored_value also turns a NaN measurement into 0, which would
    // otherwise be stored as NULL.
    st.bind(1, row.data_import_id);
    st.bind(2, row.dir_name);
    st.bind(3, catalogue_text(row.data_name));
    st.bind(4, catalogue_text(row.data_note));
    st.bind(5, stored_value(row.distance, 2));
    st.bind(6, row.time);
    st.bind(7, row.data_type);
    st.bind(8, row.fs);
    st.bind(9, row.dd_start_frame_idx);
    st.bind(10, stored_value(row.spl, 3));
    st.bind(11, row.valid_type);
    st.bind(12, row.frame_num);
    st.bind(13, row.discharge);
    st.bind(14, row.favorite);
    return st.run();
}

int list_recordings_by_valid_type(const import_data_info& data_set, bool normal, bool check,
                                  bool favorite, std::vector<data_info>& out, recording_order order)
{
    return list_of_data_set(data_set, valid_type_group(normal, check, favorite), order_terms(order, false), out);
}

int list_recordings_by_discharge(const import_data_info& data_set, bool class0, bool class1,
                                 bool class2, bool class3, bool class4, bool favorite,
                                 std::vector<data_info>& out, recording_order order)
{
    return list_of_data_set(data_set, discharge_group(class0, class1, class2, class3, class4, favorite),
                            order_terms(order, true), out);
}

int count_recordings(const std::string& data_set_id, int& count)
{
    count = 0;
    return with_catalogue([&](sqlite3* db) { return count_recordings(db, data_set_id, count); });
}

int count_recordings(sqlite3* db, const std::string& data_set_id, int& count)
{
    count = 0;
    sql_statement st(db, "select count(*) as num from data_list where data_import_id=?1");
    st.bind(1, data_set_id);
    // count(*) yields one row even when nothing matches, so an empty data set reads 0 from that
    // row, while a missing row means the statement failed and `count` keeps the 0 set above.
    if (st.next())
        count = st.integer(0);
    return st.result();
}

int search_recordings_by_valid_type(const std::string& word, bool normal, bool check, bool favorite,
                                    std::vector<data_info>& out, recording_order order)
{
    return search_all(word, valid_type_group(normal, check, favorite), order_terms(order, false), out);
}

int search_recordings_by_discharge(const std::string& word, bool class0, bool class1, bool class2,
                                   bool class3, bool class4, bool favorite,
                                   std::vector<data_info>& out, recording_order order)
{
    return search_all(word, discharge_group(class0, class1, class2, class3, class4, favorite),
                      order_terms(order, true), out);
}

int update_recording(const data_info& record)
{
    return with_catalogue([&](sqlite3* db) {
        // Only the listed columns change: time, data_type, fs and frame_num keep their stored
        // values, and the time has its own update below. The data set id and dir_name select the
        // row, so they must still be the ones it was inserted with; if no row matches, nothing is
        // written and the result is still 0.
        sql_statement st(db,
                         "update data_list set data_name=?1,data_note=?2,distance=?3,"
                         "dd_start_frame_idx=?4,spl=?5,valid_type=?6,discharge=?7,favorite=?8 "
                         "where data_import_id=?9 and dir_name=?10");
        st.bind(1, catalogue_text(utf8_from_wide(record.data_name)));
        st.bind(2, catalogue_text(utf8_from_wide(record.data_note)));
        st.bind(3, stored_value(record.distance, 3));
        st.bind(4, record.dd_start_frame_idx);
        st.bind(5, stored_value(record.spl, 3));
        st.bind(6, record.valid_type);
        st.bind(7, record.discharge);
        st.bind(8, record.favorite);
        st.bind(9, record.data_import_id);
        st.bind(10, utf8_from_wide(record.dir_name));
        return st.run();
    });
}

int update_recording_time(const std::string& data_set_id, const std::wstring& dir_name,
                          const std::string& new_time)
{
    // `new_time` is stored exactly as given, and listings sort on this column as text, so it has
    // to be in the same format as the other rows' times to land in the right place.
    return with_catalogue([&](sqlite3* db) {
        return sql_exec(db, "update data_list set time=?1 where data_import_id=?2 and dir_name=?3",
                        {new_time, data_set_id, utf8_from_wide(dir_name)}, nullptr);
    });
}
