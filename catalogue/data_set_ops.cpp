/*
 * Reads and writes the rows of data_import through bound statements. Where an operation comes in
 * two forms, the one without a connection passes through with_catalogue to the one taking a
 * sqlite3*, so the SQL is written once and can also run inside a caller's transaction. Listings
 * step a sql_statement, let fill_data_set turn the current row into a record, and return
 * st.result(), which tells a finished read from a failed one.
 */
#include "catalogue/data_set_ops.h"

#include "catalogue/catalogue_db.h"
#include "catalogue/catalogue_rows.h"
#include "catalogue/sql_access.h"
#include "catalogue/sql_statement.h"
#include "core/text_convert.h"
#include "core/time_text.h"
#include "recording/data_info.h"

#include <sqlite3.h>

namespace {

int run_bound(const char* statement, const std::vector<sql_value>& values)
{
    return sql_run(catalogue_path_utf8(), statement, values, nullptr);
}

} // namespace

bool data_set_name_exists(const std::string& name)
{
    sql_rows rows;
    const int rc = sql_run(catalogue_path_utf8(), "select 1 from data_import where name=?1 limit 1",
                           {utf8_from_local(name)}, &rows);
    return rc == SQLITE_OK && !rows.empty();
}

int delete_data_set_row(const std::string& id)
{
    return with_catalogue([&](sqlite3* db) { return delete_data_set_row(db, id); });
}

// The statement names data_import only; delete_recordings_of_data_set is the call for the
// data_list rows of the same id. An id that matches no row still gives 0.
int delete_data_set_row(sqlite3* db, const std::string& id)
{
    return sql_exec(db, "delete from data_import where id=?1", {id}, nullptr);
}

int insert_data_set(const std::string& local_root, const std::string& name, const std::string& sn,
                    const std::string& id, const std::string& app_name)
{
    return with_catalogue(
        [&](sqlite3* db) { return insert_data_set(db, local_root, name, sn, id, app_name); });
}

int insert_data_set(sqlite3* db, const std::string& local_root, const std::string& name,
                    const std::string& sn, const std::string& id, const std::string& app_name)
{
    return sql_exec(db,
                    "insert into data_import(id,time,local_root,name,sn,app_name) "
                    "values(?1,?2,?3,?4,?5,?6)",
                    {id, time_text_ms(), local_root, name, sn, app_name}, nullptr);
}

int list_data_sets(std::vector<import_data_info>& out)
{
    out.clear();
    return with_catalogue([&](sqlite3* db) { return list_data_sets(db, out); });
}

int list_data_sets(sqlite3* db, std::vector<import_data_info>& out)
{
    out.clear();
    sql_statement st(db, "select * from data_import order by time desc");
    while (st.next()) {
        out.emplace_back();
        fill_data_set(st, out.back());
    }
    return st.result();
}

int get_data_set(const std::string& id, import_data_info& out)
{
    // `found` is dropped here, so the result alone does not tell a missing data set from one that
    // was read: both give 0.
    return with_catalogue([&](sqlite3* db) {
        bool found = false;
        return get_data_set(db, id, out, found);
    });
}

int get_data_set(sqlite3* db, const std::string& id, import_data_info& out, bool& found)
{
    // Reset before the statement runs, so a failed read leaves it false; it turns true only once
    // `out` has been filled.
    found = false;
    sql_statement st(db, "select * from data_import where id=?1");
    st.bind(1, id);
    if (st.next()) {
        fill_data_set(st, out);
        found = true;
    }
    return st.result();
}

int rename_data_set(const import_data_info& data_set)
{
    // The values bind by position: name to ?1, local_root to ?2 and the id to ?3, so the list must
    // keep the statement's numbering.
    return run_bound("update data_import set name=?1,local_root=?2 where id=?3",
                     {utf8_from_wide(data_set.name), utf8_from_wide(data_set.local_root), data_set.id});
}

int set_data_set_app_name(sqlite3* db, const std::string& id, const std::string& app_name)
{
    return sql_exec(db, "update data_import set app_name=?1 where id=?2",
                    {utf8_from_local(app_name), id}, nullptr);
}
