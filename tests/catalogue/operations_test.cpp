/*
 * Calls the catalogue's functions in the test's own process and checks which recordings they
 * select, in what order, and what they store or change. A test fills an empty, prepared catalogue
 * through the fixture, runs an operation, then reads back through listings, searches or raw
 * queries. Listings and searches come in two forms, by valid type and by discharge class, and the
 * family number picks one. Updates and deletions must reach a recording by its data set id
 * together with its directory name, so several tests give rows equal times or equal names. A
 * result of 0 means success and is asserted before the output is used.
 */
#include "catalogue/catalogue_db.h"
#include "catalogue/data_set_ops.h"
#include "catalogue/recording_filter.h"
#include "catalogue/recording_ops.h"
#include "core/text_convert.h"
#include "tests/catalogue/catalogue_fixture.h"

#include <cmath>
#include <limits>

namespace {

using names = std::set<std::string>;

// Makes the value in memory only and inserts no row. The listings take the id and the root from
// the value passed in, so tests can list recordings whose data set was never added.
import_data_info data_set_of(const std::string& id, const std::wstring& root = L"/data/set")
{
    import_data_info s;
    s.id = id;
    s.local_root = root;
    return s;
}

// Lists the whole data set and compares directory names as UTF-8. The result is a copy that tests
// edit and hand back to update_recording.
data_info find_recording(const std::string& data_set_id, const std::string& dir_name)
{
    std::vector<data_info> all;
    // With all three flags false nothing is filtered out. EXPECT is used because ASSERT works only
    // in functions that return void.
    EXPECT_EQ(list_recordings_by_valid_type(data_set_of(data_set_id), false, false, false, all), 0);
    for (const data_info& r : all)
        if (utf8_from_wide(r.dir_name) == dir_name)
            return r;
    // Marks the test as failed but lets it run on with an empty record, so the checks after the
    // call may fail too.
    ADD_FAILURE() << "no recording " << dir_name << " in " << data_set_id;
    return {};
}

} // namespace

TEST_F(prepared_catalogue, valid_type_flags_select_by_any_chosen_condition)
{
    // The row in "other" has valid type 0 and the favorite flag, so it would pass the normal and
    // favorite filters; only its data set id keeps it out.
    add_recordings({make_row("s", "normal", "2024-01-01 00:00:01", 0, 0, 0),
                    make_row("s", "check_fav", "2024-01-01 00:00:03", 1, 0, 1),
                    make_row("s", "normal_fav", "2024-01-01 00:00:04", 0, 0, 1),
                    make_row("s", "check", "2024-01-01 00:00:05", 1, 0, 0),
                    make_row("other", "other_normal", "2024-01-01 00:00:06", 0, 0, 1)});
    struct filter_case {
        bool normal, check, favorite;
        names expected;
    };
    // Chosen flags are joined by "or". Normal with favorite takes normal and normal_fav for valid
    // type 0 and check_fav for its flag, and leaves out only check.
    const filter_case cases[] = {
        {false, false, false, {"normal", "check", "check_fav", "normal_fav"}},
        {true, false, false, {"normal", "normal_fav"}},
        {false, true, false, {"check", "check_fav"}},
        {false, false, true, {"check_fav", "normal_fav"}},
        {true, false, true, {"normal", "normal_fav", "check_fav"}},
        {false, true, true, {"check", "check_fav", "normal_fav"}},
        {true, true, false, {"normal", "check", "check_fav", "normal_fav"}},
    };
    for (const filter_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.normal << c.check << c.favorite);
        std::vector<data_info> out(3);  // a listing starts from an empty vector
        ASSERT_EQ(list_recordings_by_valid_type(data_set_of("s"), c.normal, c.check, c.favorite, out), 0);
        EXPECT_EQ(dir_name_set(out), c.expected);
    }
}

TEST_F(prepared_catalogue, discharge_flags_select_by_any_chosen_class)
{
    // The loop makes c0 to c5, with the digit as both discharge class and second: class 3 becomes
    // "c3" at 00:00:03. The two favorites repeat classes 5 and 3.
    std::vector<data_list_row> rows;
    for (int cls = 0; cls <= 5; ++cls)
        rows.push_back(make_row("d", "c" + std::to_string(cls), "2024-02-01 00:00:0" + std::to_string(cls), 0, cls, 0));
    rows.push_back(make_row("d", "c5_fav", "2024-02-01 00:00:07", 0, 5, 1));
    rows.push_back(make_row("d", "c3_fav", "2024-02-01 00:00:08", 1, 3, 1));
    add_recordings(rows);

    struct discharge_case {
        bool flags[6];
        names expected;
    };
    // The first five flags stand for classes 0 to 4 and the sixth for favorites. Class 5 has no
    // flag, so c5 appears when no flag is set but is missing when all six are; c5_fav still comes
    // in as a favorite. Setting every flag is therefore not the same as setting none.
    const discharge_case cases[] = {
        {{false, false, false, false, false, false}, {"c0", "c1", "c2", "c3", "c4", "c5", "c5_fav", "c3_fav"}},
        {{true, true, true, true, true, true}, {"c0", "c1", "c2", "c3", "c4", "c5_fav", "c3_fav"}},
        {{true, false, false, false, false, false}, {"c0"}},
        {{false, true, false, false, false, false}, {"c1"}},
        {{false, false, true, false, false, false}, {"c2"}},
        {{false, false, false, true, false, false}, {"c3", "c3_fav"}},
        {{false, false, false, false, true, false}, {"c4"}},
        {{false, false, false, false, false, true}, {"c5_fav", "c3_fav"}},
        {{false, true, false, false, true, true}, {"c1", "c4", "c5_fav", "c3_fav"}},
    };
    for (const discharge_case& c : cases) {
        const bool* f = c.flags;
        SCOPED_TRACE(testing::Message() << f[0] << f[1] << f[2] << f[3] << f[4] << f[5]);
        std::vector<data_info> out;
        ASSERT_EQ(list_recordings_by_discharge(data_set_of("d"), f[0], f[1], f[2], f[3], f[4], f[5], out), 0);
        EXPECT_EQ(dir_name_set(out), c.expected);
    }
}

TEST_F(prepared_catalogue, the_family_chooses_the_listing)
{
    // Valid type 1 ("check") but discharge class 0 ("normal"): the box
    // "Normal" finds it only where the discharge class counts.
    add_recordings({make_row("f", "mixed", "2024-03-01 00:00:00", 1, 0, 0),
                    make_row("f", "plain", "2024-03-01 00:00:01", 0, 2, 0)});
    // Each filter sets one box and leaves the others at their defaults, so a difference between
    // families comes from the column that is read.
    class_filter normal;
    normal.normal = true;
    class_filter defect;
    defect.general_defect = true;

    struct family_case {
        int family;
        const class_filter* filter;
        names expected;
    };
    // Family 2 reads the discharge class, so "normal" finds mixed with its class 0. The other
    // families tried, the unknown 9 included, read the valid type and find plain with its type 0.
    const family_case cases[] = {
        {0, &normal, {"plain"}},      {1, &normal, {"plain"}},  {2, &normal, {"mixed"}},
        {3, &normal, {"plain"}},      {9, &normal, {"plain"}},  {2, &defect, {"plain"}},
        {0, &defect, {"mixed", "plain"}},  // no valid-type box set: every recording
    };
    for (const family_case& c : cases) {
        SCOPED_TRACE(c.family);
        std::vector<data_info> out;
        ASSERT_EQ(list_recordings_for_family(data_set_of("f"), c.family, *c.filter, out), 0);
        EXPECT_EQ(dir_name_set(out), c.expected);
        // The empty word matches everything and "f" is the only data set with recordings, so the
        // search must return what the listing did. It reuses the filled vector, so results must
        // replace the old ones rather than add to them.
        ASSERT_EQ(search_recordings_filtered("", lists_by_discharge(c.family), *c.filter, out), 0);
        EXPECT_EQ(dir_name_set(out), c.expected);
    }
    EXPECT_TRUE(lists_by_discharge(2));
    EXPECT_FALSE(lists_by_discharge(0));
}

TEST_F(prepared_catalogue, listings_are_newest_first)
{
    // The times lie one millisecond apart around the turn of the year, and the rows go in out of
    // order, so neither insertion order nor a sort on whole seconds would pass.
    add_data_set("old", L"/d/old", L"Old", "2023-12-31 23:59:59.999");
    add_data_set("new", L"/d/new", L"New", "2024-01-01 00:00:00.000");
    add_data_set("mid", L"/d/mid", L"Mid", "2023-12-31 23:59:59.998");
    // Names and insertion order both differ from time order. Recording c belongs to another data
    // set and falls between a and b, which shows that a search sorts across data sets.
    add_recordings({make_row("new", "b", "2024-05-02 08:00:00", 0, 0, 0, "x"),
                    make_row("new", "a", "2024-05-10 08:00:00", 0, 0, 0, "x"),
                    make_row("old", "c", "2024-05-05 08:00:00", 0, 0, 0, "x"),
                    make_row("new", "d", "2024-04-30 23:59:59", 0, 0, 0, "x")});

    std::vector<import_data_info> sets;
    ASSERT_EQ(list_data_sets(sets), 0);
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0].id, "new");
    EXPECT_EQ(sets[1].id, "old");
    EXPECT_EQ(sets[2].id, "mid");

    std::vector<data_info> out;
    ASSERT_EQ(list_recordings_by_valid_type(data_set_of("new"), false, false, false, out), 0);
    EXPECT_EQ(dir_names(out), (std::vector<std::string>{"a", "b", "d"}));
    ASSERT_EQ(search_recordings_by_valid_type("x", false, false, false, out), 0);
    EXPECT_EQ(dir_names(out), (std::vector<std::string>{"a", "c", "b", "d"}));
}

TEST_F(prepared_catalogue, search_matches_names_and_notes_of_every_data_set)
{
    add_data_set("s1", L"/d/\u00E9t\u00E9 one", L"One", "2024-01-01 00:00:00.000");
    add_data_set("s2", L"/d/two", L"Two", "2024-01-02 00:00:00.000");
    // Rows come in pairs that a mishandled wildcard would mix up: "load 50% up" with "load 50 up",
    // and "bay_3" with "bayx3". The last row names a data set that has no row of its own.
    add_recordings({
        make_row("s1", "pump", "2024-06-01 00:00:01", 0, 0, 0, "Pump house", ""),
        make_row("s1", "valve", "2024-06-01 00:00:02", 1, 0, 1, "Valve", "near the PUMP"),
        make_row("s2", "quote", "2024-06-01 00:00:03", 0, 0, 0, "O'Brien's line", ""),
        make_row("s2", "percent", "2024-06-01 00:00:04", 0, 0, 0, "load 50% up", ""),
        make_row("s2", "fifty", "2024-06-01 00:00:05", 0, 0, 0, "load 50 up", ""),
        make_row("s2", "under", "2024-06-01 00:00:06", 0, 0, 0, "bay_3", ""),
        make_row("s2", "bayx", "2024-06-01 00:00:07", 0, 0, 0, "bayx3", ""),
        make_row("s2", "backslash", "2024-06-01 00:00:11", 0, 0, 0, "C:\\site", ""),
        make_row("s2", "axb", "2024-06-01 00:00:12", 0, 0, 0, "", "a_b and axb"),
        make_row("s2", "cjk", "2024-06-01 00:00:08", 0, 0, 0, "\xE5\x8F\x98\xE5\x8E\x8B\xE5\x99\xA8 A", ""),
        make_row("s2", "umlaut", "2024-06-01 00:00:09", 0, 0, 0, "M\xC3\xBCller", ""),
        make_row("orphan", "lost", "2024-06-01 00:00:10", 0, 0, 0, "pump of a removed set", ""),
    });

    struct search_case {
        const char* word;
        names expected;
    };
    // A hit may be in the name or in the note: "pump" finds valve only through its note. As a
    // wildcard, "_" would match any text that is not empty, yet only the two rows that hold an
    // underscore may come back. The quote and the DROP TABLE text must be treated as plain words,
    // not as part of the statement.
    const search_case cases[] = {
        {"pump", {"pump", "valve", "lost"}},
        {"PUMP HOUSE", {"pump"}},
        {"O'Brien", {"quote"}},
        {"'", {"quote"}},
        // LIKE's wildcards and its escape character match only themselves.
        {"%", {"percent"}},
        {"_", {"under", "axb"}},
        {"\\", {"backslash"}},
        {"50%", {"percent"}},
        {"bay_3", {"under"}},
        {"a_b", {"axb"}},
        {"axb", {"axb"}},
        {"\\site", {"backslash"}},
        {"\xE5\x8F\x98\xE5\x8E\x8B", {"cjk"}},
        {"m\xC3\xBC", {"umlaut"}},
        {"M\xC3\x9C", {}},  // only ASCII letters match either case
        {"'); DROP TABLE data_list; --", {}},
        {"nothing like it", {}},
    };
    for (const search_case& c : cases) {
        SCOPED_TRACE(c.word);
        std::vector<data_info> out;
        // The table holds UTF-8, while the search takes its word in the form that local_from_utf8
        // gives.
        ASSERT_EQ(search_recordings_by_valid_type(local_from_utf8(c.word), false, false, false, out), 0);
        EXPECT_EQ(dir_name_set(out), c.expected);
    }

    std::vector<data_info> out;
    ASSERT_EQ(search_recordings_by_valid_type("", false, false, false, out), 0);
    // All twelve rows, the one without a data set included: a missing data set must not drop a
    // recording from a search.
    EXPECT_EQ(out.size(), 12u);
    ASSERT_EQ(search_recordings_by_valid_type("pump", false, false, true, out), 0);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].data_path, L"/d/\u00E9t\u00E9 one/valve");
    EXPECT_EQ(out[0].data_note, L"near the PUMP");
    // The first flag stands for discharge class 0, which all three hits have. Valve is among them
    // although its valid type is 1.
    ASSERT_EQ(search_recordings_by_discharge("pump", true, false, false, false, false, false, out), 0);
    EXPECT_EQ(dir_names(out), (std::vector<std::string>{"lost", "valve", "pump"}));
    EXPECT_EQ(out[0].data_path, L"lost");  // its data set is gone: no folder to prefix
    EXPECT_EQ(out[2].data_path, L"/d/\u00E9t\u00E9 one/pump");
}

TEST_F(prepared_catalogue, non_ascii_texts_round_trip)
{
    const std::wstring root = L"/home/\u6D4B\u8BD5/\u6570\u636E \u00E9";
    // The last character lies outside the 16-bit range: it takes four bytes in UTF-8 and two units
    // where wchar_t has 16 bits, so a conversion unit by unit would damage it.
    const std::wstring name = L"\u53D8\u7535\u7AD9 \U0001F50A";
    add_data_set("u", root, name, "2024-01-01 00:00:00.000");
    data_info record;
    record.dir_name = L"\u5F55\u97F3_01";
    record.data_name = L"\u4E3B\u53D8 M\u00FCller";
    record.data_note = L"line one\nline \u201Ctwo\u201D";
    record.time = "2024-01-01 10:00:00";
    // The record carries no data set id of its own, so the id is given here while the record is
    // turned into a row.
    add_recordings({make_data_list_row(record, "u")});

    std::vector<import_data_info> sets;
    ASSERT_EQ(list_data_sets(sets), 0);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].local_root, root);
    EXPECT_EQ(sets[0].name, name);
    EXPECT_TRUE(data_set_name_exists(local_from_utf8(utf8_from_wide(name))));
    // These bytes are the first character of the stored name, so the check must compare whole
    // names and not search inside them.
    EXPECT_FALSE(data_set_name_exists(local_from_utf8("\xE5\x8F\x98")));

    std::vector<data_info> out;
    ASSERT_EQ(list_recordings_by_valid_type(sets[0], false, false, false, out), 0);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].dir_name, record.dir_name);
    EXPECT_EQ(out[0].data_name, record.data_name);
    EXPECT_EQ(out[0].data_note, record.data_note);
    EXPECT_EQ(out[0].data_path, root + L"/" + record.dir_name);
    EXPECT_TRUE(recording_name_exists("u", local_from_utf8(utf8_from_wide(record.data_name))));
    // A recording name counts as taken only within its own data set; the same name under "other"
    // is free.
    EXPECT_FALSE(recording_name_exists("other", local_from_utf8(utf8_from_wide(record.data_name))));
}

TEST_F(prepared_catalogue, equal_times_in_two_data_sets_are_updated_independently)
{
    const char* time = "2024-07-01 12:00:00";
    // The two rows agree in directory name and time and differ only in the data set id, so a
    // change keyed on less than the id would reach both.
    add_recordings({make_row("a", "rec", time), make_row("b", "rec", time)});

    data_info changed = find_recording("a", "rec");
    changed.data_name = L"Changed";
    changed.valid_type = 1;
    changed.favorite = 1;
    changed.discharge = 4;
    ASSERT_EQ(update_recording(changed), 0);
    // The time has a function of its own, which takes the key as separate values. It runs after
    // the update, so the record's old time cannot overwrite the new one.
    ASSERT_EQ(update_recording_time("a", L"rec", "2024-07-02 08:00:00.000"), 0);

    const data_info a = find_recording("a", "rec");
    const data_info b = find_recording("b", "rec");
    EXPECT_EQ(a.data_name, L"Changed");
    EXPECT_EQ(a.valid_type, 1);
    EXPECT_EQ(a.favorite, 1);
    EXPECT_EQ(a.discharge, 4);
    EXPECT_EQ(a.time, "2024-07-02 08:00:00.000");
    // No name was given to make_row, and the row then reads back with its directory name, so "rec"
    // means unchanged.
    EXPECT_EQ(b.data_name, L"rec");
    EXPECT_EQ(b.valid_type, 0);
    EXPECT_EQ(b.time, time);
}

TEST_F(prepared_catalogue, recordings_with_equal_times_in_one_data_set_are_changed_one_at_a_time)
{
    const char* time = "2024-07-01 12:00:00";
    // Three rows share data set and time, so only the directory name tells them apart.
    add_recordings({make_row("s", "first", time), make_row("s", "second", time),
                    make_row("s", "third", time)});

    data_info first = find_recording("s", "first");
    first.data_note = L"only this one";
    ASSERT_EQ(update_recording(first), 0);
    EXPECT_EQ(find_recording("s", "first").data_note, L"only this one");
    EXPECT_EQ(find_recording("s", "second").data_note, L"");

    // Five seconds later than the others, which also settles the last listing: second now sorts
    // before third, where equal times would leave the order open.
    ASSERT_EQ(update_recording_time("s", L"second", "2024-07-01 12:00:05.000"), 0);
    EXPECT_EQ(find_recording("s", "second").time, "2024-07-01 12:00:05.000");
    EXPECT_EQ(find_recording("s", "third").time, time);

    // Deletion must remove one row although third still has the same time and data set.
    ASSERT_EQ(delete_recording("s", L"first"), 0);
    std::vector<data_info> out;
    ASSERT_EQ(list_recordings_by_valid_type(data_set_of("s"), false, false, false, out), 0);
    EXPECT_EQ(dir_names(out), (std::vector<std::string>{"second", "third"}));
}

TEST_F(prepared_catalogue, rename_touches_one_data_set_only)
{
    // Local imports all carry serial "1", and a fast import gives several
    // data sets one time text.
    const char* time = "2024-08-01 09:00:00.000";
    add_data_set("one", L"/d/one", L"One", time);
    add_data_set("two", L"/d/two", L"Two", time);

    // Time and serial also fit the row "two", so a statement that matched on those would rename
    // both; only the id separates them.
    import_data_info renamed = data_set_of("one", L"/d/First \u00E9");
    renamed.name = L"First \u00E9";
    renamed.time = time;
    renamed.sn = "1";
    ASSERT_EQ(rename_data_set(renamed), 0);

    import_data_info one;
    import_data_info two;
    ASSERT_EQ(get_data_set("one", one), 0);
    ASSERT_EQ(get_data_set("two", two), 0);
    EXPECT_EQ(one.name, L"First \u00E9");
    EXPECT_EQ(one.local_root, L"/d/First \u00E9");
    EXPECT_EQ(two.name, L"Two");
    EXPECT_EQ(two.local_root, L"/d/two");
}

TEST_F(prepared_catalogue, data_set_rows_counts_and_deletion)
{
    add_data_set("keep", L"/d/keep", L"Keep's", "2024-01-01 00:00:00.000");
    add_data_set("drop", L"/d/drop", L"Drop", "2024-01-02 00:00:00.000");
    add_recordings({make_row("keep", "k1", "2024-01-01 01:00:00"), make_row("drop", "d1", "2024-01-01 01:00:00"),
                    make_row("drop", "d2", "2024-01-01 02:00:00")});

    // Starts at a value no count can have, so a function that returned 0 without writing the
    // result would be noticed.
    int count = -1;
    ASSERT_EQ(count_recordings("drop", count), 0);
    EXPECT_EQ(count, 2);
    // An id without recordings is no error: the call succeeds and replaces the earlier 2 with 0.
    ASSERT_EQ(count_recordings("none", count), 0);
    EXPECT_EQ(count, 0);
    std::vector<data_info> out(2);
    // The vector starts with two elements and must come back empty, even though no row is found to
    // replace them.
    ASSERT_EQ(list_recordings_by_valid_type(data_set_of("none"), true, true, true, out), 0);
    EXPECT_TRUE(out.empty());

    // Unlike a search, the check for a name already in use tells upper case from lower case. The
    // apostrophe also has to pass through the query as text.
    EXPECT_TRUE(data_set_name_exists("Keep's"));
    EXPECT_FALSE(data_set_name_exists("keep's"));
    // The recordings and the data set row are removed by separate calls, both keyed on the id.
    ASSERT_EQ(delete_recordings_of_data_set("drop"), 0);
    ASSERT_EQ(delete_data_set_row("drop"), 0);
    ASSERT_EQ(count_recordings("drop", count), 0);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(count_recordings("keep", count), 0);
    EXPECT_EQ(count, 1);

    import_data_info missing;
    missing.name = L"untouched";
    // An unknown id also returns 0 and leaves the output as it was. A caller cannot tell from the
    // result alone whether the data set exists; it has to start from an empty value and look at a
    // field.
    ASSERT_EQ(get_data_set("drop", missing), 0);
    EXPECT_EQ(missing.name, L"untouched");

    sqlite3* db = open_catalogue();
    // Works on a connection that the caller opens and closes, and must change app_name alone: the
    // name is read back below to show it stayed.
    ASSERT_EQ(set_data_set_app_name(db, "keep", "audiomap"), 0);
    close_catalogue(db);
    import_data_info keep;
    ASSERT_EQ(get_data_set("keep", keep), 0);
    EXPECT_EQ(keep.app_name, "audiomap");
    EXPECT_EQ(keep.name, L"Keep's");
}

TEST_F(prepared_catalogue, measured_values_are_stored_rounded)
{
    data_list_row row = make_row("r", "rounded", "2024-01-01 00:00:00");
    // Insertion keeps two decimals of the distance and three of the level: 1.23456 becomes 1.23
    // and 62.34567 becomes 62.346.
    row.distance = 1.23456;
    row.spl = 62.34567;
    data_list_row nan_row = make_row("r", "nan", "2024-01-01 00:00:01");
    // A value that is not a number must end up as 0 rather than make the insertion fail.
    nan_row.distance = std::numeric_limits<double>::quiet_NaN();
    nan_row.spl = std::numeric_limits<double>::quiet_NaN();
    add_recordings({row, nan_row});

    data_info stored = find_recording("r", "rounded");
    EXPECT_EQ(stored.distance, 1.23);
    EXPECT_EQ(stored.spl, 62.346);
    const data_info nan_stored = find_recording("r", "nan");
    EXPECT_EQ(nan_stored.distance, 0);
    EXPECT_EQ(nan_stored.spl, 0);

    // An update keeps three decimals for both values, so 7.65432 becomes 7.654, where the
    // insertion above kept only two decimals of a distance.
    stored.distance = 7.65432;
    stored.spl = 80.12345;
    ASSERT_EQ(update_recording(stored), 0);
    stored = find_recording("r", "rounded");
    EXPECT_EQ(stored.distance, 7.654);
    EXPECT_EQ(stored.spl, 80.123);
}

TEST_F(prepared_catalogue, long_names_and_notes_are_cut_at_a_character)
{
    // 4,095 two-byte characters, then a four-byte one as the 4,096th, then
    // more: a cut by bytes or one inside the last character shows.
    std::string first_4096;
    // With the last character the text has 4,096 characters but 4,095 × 2 + 4 = 8,194 bytes, so
    // counting bytes would cut it near the middle.
    for (int i = 0; i < 4095; ++i)
        first_4096 += "\xc3\xa9";
    first_4096 += "\xf0\x9f\x94\x8a";
    const std::string longer = first_4096 + "\xc3\xa9 tail";
    // The texts are built for this limit. If the constant changes, the test stops here instead of
    // failing later on very long strings.
    ASSERT_EQ(k_catalogue_text_max_chars, 4096u);
    // `stored` after the insert; `updated` after an update with the text twice over.
    struct cut_case { const char* label; std::string text; std::string stored; std::string updated; };
    // The update writes the text twice over. The exact case grows to 8,192 characters and is cut
    // back to the first 4,096, while the short one grows from 6 to 12 and stays whole.
    const cut_case cases[] = {
        {"past 4,096", longer, first_4096, first_4096},
        {"exactly 4,096", first_4096, first_4096, first_4096},
        {"short", "Pump \xc3\xa9", "Pump \xc3\xa9", "Pump \xc3\xa9Pump \xc3\xa9"},
    };
    for (const cut_case& c : cases) {
        SCOPED_TRACE(c.label);
        // Leaves one row per case, since the raw queries below have no condition and are compared
        // with a single value.
        raw_exec("delete from data_list");
        add_recordings({make_row("c", "rec", "2024-01-01 00:00:00", 0, 0, 0, c.text, c.text)});
        EXPECT_EQ(raw_column("select data_name from data_list"), std::vector<std::string>{c.stored});
        EXPECT_EQ(raw_column("select data_note from data_list"), std::vector<std::string>{c.stored});

        data_info edited = find_recording("c", "rec");
        // The doubled text goes in as wide characters, so the cut is also checked after a
        // conversion back to UTF-8.
        edited.data_name = wide_from_utf8(c.text + c.text);
        edited.data_note = edited.data_name;
        ASSERT_EQ(update_recording(edited), 0);
        EXPECT_EQ(raw_column("select data_name from data_list"), std::vector<std::string>{c.updated});
        EXPECT_EQ(raw_column("select data_note from data_list"), std::vector<std::string>{c.updated});
    }
}

TEST_F(prepared_catalogue, listings_sort_by_name_level_or_class_with_time_after)
{
    // Names differ in case, two levels and two classes tie, so the time
    // decides between them.
    std::vector<data_list_row> rows = {make_row("s", "r1", "2024-05-01 08:00:00", 0, 0, 0, "beta"),
                                       make_row("s", "r2", "2024-05-02 08:00:00", 1, 3, 0, "Alpha"),
                                       make_row("s", "r3", "2024-05-03 08:00:00", 0, 1, 0, "gamma"),
                                       make_row("s", "r4", "2024-05-04 08:00:00", 1, 3, 0, "alpha")};
    // Levels go to the rows by position. r2 and r3 tie at 80.25, and r4, the newest, has the
    // lowest, so sorting by level cannot be mistaken for sorting by time.
    const double levels[] = {61.5, 80.25, 80.25, 45.0};
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].spl = levels[i];
    add_recordings(rows);

    struct order_case {
        recording_order order;
        int family;
        std::vector<std::string> expected;
    };
    // Ties go to the newer row: "Alpha" and "alpha" count as equal names, so r4 comes before r2,
    // and at 80.25 r3 comes before r2. Levels and classes run from high to low, names from a to z.
    const order_case cases[] = {
        {recording_order::time, 0, {"r4", "r3", "r2", "r1"}},
        {recording_order::name, 0, {"r4", "r2", "r1", "r3"}},
        {recording_order::level, 0, {"r3", "r2", "r1", "r4"}},
        {recording_order::classification, 0, {"r4", "r2", "r3", "r1"}},  // valid type 1 first
        {recording_order::classification, 2, {"r4", "r2", "r3", "r1"}},  // discharge 3, 3, 1, 0
    };
    for (const order_case& c : cases) {
        // One number names the case: its last digit is the family and the digits before it the
        // order.
        SCOPED_TRACE(static_cast<int>(c.order) * 10 + c.family);
        std::vector<data_info> out;
        // The empty braces make a filter with no box set, so all four rows are returned and only
        // the order is tested.
        ASSERT_EQ(list_recordings_for_family(data_set_of("s"), c.family, {}, out, c.order), 0);
        EXPECT_EQ(dir_names(out), c.expected);
        ASSERT_EQ(search_recordings_filtered("", lists_by_discharge(c.family), {}, out, c.order), 0);
        EXPECT_EQ(dir_names(out), c.expected);
    }
}
