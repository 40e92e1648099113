// Listing one data set of 10,000 recordings, searching 100,000 and inserting
// 10,000 in one transaction, each next to the same statement run on the bare
// SQLite library (prepare, bind, step, read every column), so that the cost
// of the catalogue layer shows as a ratio. The catalogue holds 10 data sets
// of 10,000 recordings each.

#include "catalogue/catalogue_db.h"
#include "catalogue/data_set_ops.h"
#include "catalogue/recording_ops.h"
#include "catalogue/sql_access.h"
#include "core/app_context.h"
#include "core/file_ops.h"
#include "core/text_convert.h"
#include "recording/data_info.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Both loops in prepare_catalogue and the arguments of build_records_only come from these two
// counts. The listings ask for set 3, so there must be at least four sets.
constexpr int k_data_sets = 10;
constexpr int k_per_set = 10000;

// bare_query reads the result by position, so this column order is a contract: text at 0 to 3 and
// 5, doubles at 4 and 9, integers elsewhere. Adding or moving a column means changing its index
// lists too.
const char* const k_list_sql =
    "select data_import_id,dir_name,data_name,data_note,distance,time,data_type,fs,"
    "dd_start_frame_idx,spl,valid_type,frame_num,discharge,favorite from data_list "
    "where data_import_id=?1 order by time desc";
// ?1 appears twice but is one parameter, so a single bind fills both patterns. The column order
// must stay that of k_list_sql, since bare_query reads both.
const char* const k_search_sql =
    "select data_import_id,dir_name,data_name,data_note,distance,time,data_type,fs,"
    "dd_start_frame_idx,spl,valid_type,frame_num,discharge,favorite from data_list "
    "where (data_name like ?1 or data_note like ?1) order by time desc";

std::string set_id(int s)
{
    return "1_1767180000_" + std::to_string(1000 + s) + "_" + std::to_string(s);
}

// Depends on nothing but its arguments, so each run stores the same rows. For i = 3, s = 3 the
// time is "2024-04-04 00:39:36". Days stop at 28, which makes the date valid in any month, and the
// zero-padded fields let the text sort in time order.
data_list_row sample_row(const std::string& id, int i, int s)
{
    char time[64];
    std::snprintf(time, sizeof time, "2024-%02d-%02d %02d:%02d:%02d", 1 + i % 12, 1 + i % 28,
                  (i * 7 + s) % 24, (i * 13) % 60, (i * 31 + s) % 60);
    data_list_row row;
    row.data_import_id = id;
    row.dir_name = "20240101_" + std::to_string(100000 + i);
    // Every third name, starting with i = 0, carries multi-byte UTF-8, so conversions to wide text
    // are not measured on ASCII alone.
    row.data_name = "Rec " + std::to_string(i) + (i % 3 ? " pump" : " \xE5\x8F\x98\xE5\x8E\x8B\xE5\x99\xA8");
    row.data_note = i % 4 ? "" : "bearing noise near the north wall, check again next month";
    row.distance = 1.5 + i % 10;
    row.time = time;
    row.data_type = i % 3;
    row.fs = 48000;
    row.spl = 60.125 + i % 20;
    row.valid_type = i % 2;
    row.frame_num = 20 + i % 50;
    row.discharge = i % 5;
    row.favorite = i % 7 == 0;
    return row;
}

// The temporary data folder, removed when the process ends.
struct bench_folder {
    std::string path;
    ~bench_folder()
    {
        // The path stays empty until a folder has been made, so nothing is deleted when
        // prepare_catalogue never ran.
        if (!path.empty())
            shell_delete(wide_from_utf8(path));
    }
};

// Builds the catalogue once per process in a temporary data folder.
void prepare_catalogue()
{
    // The path doubles as the mark that the catalogue is built. Benchmarks can be filtered, and
    // the library may call one several times to settle its iteration count, so each calls this
    // before its timed loop and only the first call does the work.
    static bench_folder holder;
    if (!holder.path.empty())
        return;
    // mkdtemp overwrites the six X in place, so this must be a writable array and not a pointer to
    // a literal.
    char folder[] = "/tmp/bench_catalogue_XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    holder.path = folder;
    app_ctx().data_dir = wide_from_utf8(folder) + L"/";
    make_directories(app_ctx().data_dir + L"config");
    if (catalogue_prepare() != 0)
        std::abort();
    sqlite3* db = open_catalogue();
    // One transaction spans all 100,000 rows; otherwise SQLite would commit each insert by itself
    // and the preparation would take far longer.
    begin_transaction(db);
    for (int s = 0; s < k_data_sets; ++s) {
        const std::string id = set_id(s);
        insert_data_set(db, std::string(folder) + "/\xE6\x95\xB0\xE6\x8D\xAE_" + std::to_string(s),
                        "set " + std::to_string(s), "1", id, "TavroAqsApp");
        for (int i = 0; i < k_per_set; ++i)
            insert_recording(db, sample_row(id, i, s));
    }
    commit_transaction(db);
    close_catalogue(db);
}

// The same statement on the bare library; returns the rows read.
size_t bare_query(const char* sql, const std::string& parameter)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(catalogue_path_utf8().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    sqlite3_bind_text(st, 1, parameter.data(), static_cast<int>(parameter.size()), SQLITE_TRANSIENT);
    size_t rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // The text is asked for before its length, because sqlite3_column_text may convert the
        // value and sqlite3_column_bytes then gives the size of the converted form. The three
        // loops together touch all 14 columns.
        for (int c : {0, 1, 2, 3, 5}) {
            benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            benchmark::DoNotOptimize(sqlite3_column_bytes(st, c));
        }
        for (int c : {4, 9})
            benchmark::DoNotOptimize(sqlite3_column_double(st, c));
        for (int c : {6, 7, 8, 10, 11, 12, 13})
            benchmark::DoNotOptimize(sqlite3_column_int(st, c));
        ++rows;
    }
    // The statement has to go first: sqlite3_close refuses to close a connection that still has an
    // unfinalized statement.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

void list_one_data_set(benchmark::State& state)
{
    prepare_catalogue();
    import_data_info data_set;
    data_set.id = set_id(3);
    data_set.local_root = L"/data/set";
    std::vector<data_info> out;
    for (auto _ : state) {
        list_recordings_by_valid_type(data_set, false, false, false, out);
        benchmark::DoNotOptimize(out.data());
    }
    // Taken after the last round, to be held against the count of the bare variant: the two times
    // compare only if both read the same number of rows.
    state.counters["rows"] = static_cast<double>(out.size());
}

void list_one_data_set_bare(benchmark::State& state)
{
    prepare_catalogue();
    size_t rows = 0;
    for (auto _ : state)
        rows = bare_query(k_list_sql, set_id(3));
    state.counters["rows"] = static_cast<double>(rows);
}

void search_all(benchmark::State& state)
{
    prepare_catalogue();
    std::vector<data_info> out;
    for (auto _ : state) {
        search_recordings_by_valid_type("rec", false, false, false, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["rows"] = static_cast<double>(out.size());
}

// SQLite's LIKE ignores ASCII case, so "%rec%" finds "Rec 0". Every sample name starts with "Rec
// ", so all 100,000 rows match and the sort covers the whole table.
void search_all_bare(benchmark::State& state)
{
    prepare_catalogue();
    size_t rows = 0;
    for (auto _ : state)
        rows = bare_query(k_search_sql, "%rec%");
    state.counters["rows"] = static_cast<double>(rows);
}

// The floor under both listings: building the same records with no database
// at all (texts converted to wide, the folder joined), 10,000 or 100,000.
void build_records_only(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<data_list_row> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(sample_row(set_id(i % k_data_sets), i, 0));
    // Used only as text of a realistic length; no file is touched, so the X stay as they are.
    const std::wstring prefix = L"/tmp/bench_catalogue_XXXXXX/\u6570\u636E_3/";
    std::vector<data_info> out;
    for (auto _ : state) {
        // clear() keeps the capacity, so after the first round the vector no longer grows and the
        // time goes into the records' strings.
        out.clear();
        for (const data_list_row& row : rows) {
            out.emplace_back();
            data_info& r = out.back();
            r.data_import_id = row.data_import_id;
            r.dir_name = wide_from_utf8(row.dir_name);
            r.data_name = wide_from_utf8(row.data_name);
            r.data_note = wide_from_utf8(row.data_note);
            r.time = row.time;
            r.distance = row.distance;
            r.spl = row.spl;
            // Reserving the full length lets both appends share one allocation.
            r.data_path.reserve(prefix.size() + r.dir_name.size());
            r.data_path.append(prefix).append(r.dir_name);
        }
        benchmark::DoNotOptimize(out.data());
    }
}

// 10,000 rows in one transaction, rolled back so that the catalogue stays as
// it was for the next round.
void insert_data_set_rows(benchmark::State& state)
{
    prepare_catalogue();
    std::vector<data_list_row> rows;
    for (int i = 0; i < k_per_set; ++i)
        rows.push_back(sample_row("insert_bench", i, 0));
    // Opened once outside the loop, so a round times only the begin, the 10,000 inserts and the
    // rollback; no commit is measured.
    sqlite3* db = open_catalogue();
    for (auto _ : state) {
        begin_transaction(db);
        for (const data_list_row& row : rows)
            insert_recording(db, row);
        rollback_transaction(db);
    }
    close_catalogue(db);
}

void insert_data_set_rows_bare(benchmark::State& state)
{
    prepare_catalogue();
    std::vector<data_list_row> rows;
    for (int i = 0; i < k_per_set; ++i)
        rows.push_back(sample_row("insert_bench", i, 0));
    sqlite3* db = nullptr;
    sqlite3_open_v2(catalogue_path_utf8().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    for (auto _ : state) {
        // IMMEDIATE takes the write lock here and not at the first insert.
        sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "insert into data_list(data_import_id,dir_name,data_name,data_note,distance,time,"
                           "data_type,fs,dd_start_frame_idx,spl,valid_type,frame_num,discharge,favorite) "
                           "values(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14)",
                           -1, &st, nullptr);
        for (const data_list_row& row : rows) {
            // Parameters follow the column list: 1 to 4 text, 5 double, 6 text, 7 to 9 integers,
            // 10 double, 11 to 14 integers. The counter is set again after each value bound by
            // hand.
            int n = 1;
            for (const std::string* t : {&row.data_import_id, &row.dir_name, &row.data_name, &row.data_note}) {
                sqlite3_bind_text(st, n++, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
            }
            sqlite3_bind_double(st, 5, row.distance);
            sqlite3_bind_text(st, 6, row.time.data(), static_cast<int>(row.time.size()), SQLITE_TRANSIENT);
            n = 7;
            for (int v : {row.data_type, row.fs, row.dd_start_frame_idx})
                sqlite3_bind_int(st, n++, v);
            sqlite3_bind_double(st, 10, row.spl);
            n = 11;
            for (int v : {row.valid_type, row.frame_num, row.discharge, row.favorite})
                sqlite3_bind_int(st, n++, v);
            sqlite3_step(st);
            // A stepped statement must be reset before it accepts new values. Reset keeps the old
            // bindings, which does no harm as each row binds all 14 again.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}

} // namespace

// Benchmarks run in the order registered, so each layer's figure is printed next to its bare
// counterpart.
BENCHMARK(list_one_data_set)->Unit(benchmark::kMillisecond);
BENCHMARK(list_one_data_set_bare)->Unit(benchmark::kMillisecond);
BENCHMARK(search_all)->Unit(benchmark::kMillisecond);
BENCHMARK(search_all_bare)->Unit(benchmark::kMillisecond);
// The two sizes match the rows of the listing (10,000) and of the search (100,000), so each has
// its own floor.
BENCHMARK(build_records_only)->Arg(k_per_set)->Arg(k_per_set * k_data_sets)->Unit(benchmark::kMillisecond);
BENCHMARK(insert_data_set_rows)->Unit(benchmark::kMillisecond);
BENCHMARK(insert_data_set_rows_bare)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
