// Removal and deletion: rows and folders, emptied data sets dropped in
// ascending id order, the folders that must survive a deletion — a data
// set below the one deleted, a path the catalogue does not name, the home
// folder, anything behind a symbolic link — and deletions that fail half
// way, which leave catalogue and disk agreeing and say what stayed.
#include "tests/tasks/task_fixture.h"

#include "catalogue/catalogue_db.h"
#include "catalogue/data_set_ops.h"
#include "catalogue/recording_ops.h"
#include "core/file_ops.h"
#include "core/text_convert.h"
#include "core/tree_removal.h"
#include "tasks/data_deletion.h"

#include <QDir>
#include <QFile>
#include <cerrno>

namespace {

// A catalogue that cannot be written, for root too: triggers that refuse
// the deletes of one table (dropped again as "refuse").
const char* const refuse_recordings =
    "CREATE TRIGGER refuse BEFORE DELETE ON data_list BEGIN SELECT RAISE(ABORT, 'read-only'); END";
const char* const refuse_data_sets =
    "CREATE TRIGGER refuse BEFORE DELETE ON data_import BEGIN SELECT RAISE(ABORT, 'read-only'); END";

// A folder that cannot be written, through the removal's seam (root
// writes through file modes).
void refuse_removals_in(const std::wstring& folder)
{
    const std::string refused = utf8_from_wide(folder);
    set_removal_refusal([refused](const std::string& f) { return f == refused ? EACCES : 0; });
}

} // namespace

class delete_test : public task_test {
protected:
    // name/ with `count` recordings and notes/read_me.txt beside them, and
    // name_neighbour/ with one recording, both imported.
    void import_with_neighbour(const std::wstring& name, int count)
    {
        write_data_set(path(name), count);
        ASSERT_TRUE(write_test_file(QString::fromStdWString(path(name)) + "/notes/read_me.txt", "notes"));
        write_data_set(path(name + L"_neighbour"), 1);
        import({path(name), path(name + L"_neighbour")});
    }

    void import(const std::vector<std::wstring>& roots)
    {
        const int before = worker.finish_count();
        emit worker.requests.import_local_data(roots);
        ASSERT_TRUE(worker.wait_for(before + 1));
        ASSERT_TRUE(worker.events.back().success);
        ASSERT_GT(worker.events.back().summary.imported, 0);
    }

    // Runs delete_data and returns its finish; `progress` gets its values.
    task_event run_delete(std::vector<data_info>& records, std::vector<int> list, bool rm,
                          std::vector<double>* progress = nullptr)
    {
        worker.events.clear();
        emit worker.requests.delete_data_signal(&records, &list, rm);
        EXPECT_TRUE(worker.wait_for(1));
        if (progress)
            *progress = worker.progress(task_event::delete_progress);
        return worker.events.empty() ? task_event::of(task_event::delete_finish) : worker.events.back();
    }

    std::string id_of(const std::wstring& name)
    {
        const std::optional<import_data_info> s = data_set_named(name);
        EXPECT_TRUE(s.has_value()) << utf8_from_wide(name);
        return s ? s->id : std::string();
    }

    task_worker worker;
};

TEST_F(delete_test, every_recording_removed_or_deleted_drops_the_data_set)
{
    for (const bool rm : {false, true}) {
        SCOPED_TRACE(rm ? "delete" : "remove");
        const std::wstring root = path(rm ? L"deleted" : L"removed");
        write_data_set(root, 3);
        import({root});
        const std::string id = id_of(rm ? L"deleted" : L"removed");
        std::vector<data_info> records = recordings_of(id);
        ASSERT_EQ(records.size(), 3u);

        std::vector<double> progress;
        const task_event finish = run_delete(records, {}, rm, &progress);
        EXPECT_EQ(finish.kind, task_event::delete_finish);
        EXPECT_TRUE(finish.success);
        EXPECT_EQ(finish.text, "");
        EXPECT_TRUE(finish.dropped);
        EXPECT_EQ(progress, (std::vector<double>{1.0 / 3, 2.0 / 3, 1.0}));
        EXPECT_EQ(data_set_named(rm ? L"deleted" : L"removed"), std::nullopt);
        EXPECT_TRUE(recordings_of(id).empty());
        EXPECT_EQ(is_directory(root), !rm);
        for (const data_info& r : records)
            EXPECT_EQ(is_directory(r.data_path), !rm) << utf8_from_wide(r.data_path);
    }
}

TEST_F(delete_test, selected_recordings_only)
{
    write_data_set(path(L"site"), 3);
    import({path(L"site")});
    const std::string id = id_of(L"site");
    std::vector<data_info> records = recordings_of(id);
    ASSERT_EQ(records.size(), 3u);

    std::vector<double> progress;
    const task_event finish = run_delete(records, {2, 7, 0}, true, &progress);
    EXPECT_FALSE(finish.dropped);
    EXPECT_EQ(progress, (std::vector<double>{0.5, 1.0}));  // the index out of range is no unit
    const std::vector<data_info> left = recordings_of(id);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].dir_name, records[1].dir_name);
    EXPECT_FALSE(is_directory(records[0].data_path));
    EXPECT_TRUE(is_directory(records[1].data_path));
    EXPECT_FALSE(is_directory(records[2].data_path));
    EXPECT_NE(log_text().find("delete_data index:7 out of range"), std::string::npos);
}

TEST_F(delete_test, data_set_below_a_deleted_one_stays_whole)
{
    // hall holds two recordings and pumps, which is a recording of hall
    // (it has a data file) and a data set of its own.
    write_data_set(path(L"hall"), 2);
    ASSERT_EQ(write_sample_recording(path(L"hall/pumps"), small_recording_plan(1, 9)), 0);
    write_data_set(path(L"hall/pumps"), 2);
    import({path(L"hall")});
    const std::string hall = id_of(L"hall");
    const std::string pumps = id_of(L"pumps_hall");
    std::vector<data_info> records = recordings_of(hall);
    ASSERT_EQ(records.size(), 3u);

    EXPECT_TRUE(run_delete(records, {}, true).dropped);
    EXPECT_EQ(data_set_named(L"hall"), std::nullopt);
    EXPECT_FALSE(is_directory(path(L"hall/rec_00")));
    EXPECT_FALSE(is_directory(path(L"hall/rec_01")));
    EXPECT_TRUE(is_directory(path(L"hall")));
    EXPECT_TRUE(path_exists(path(L"hall/pumps/Data.dat")));
    std::vector<data_info> pump_records = recordings_of(pumps);
    ASSERT_EQ(pump_records.size(), 2u);
    for (const data_info& r : pump_records)
        EXPECT_TRUE(path_exists(join_path(r.data_path, L"Data.dat")));
    EXPECT_NE(log_text().find("holds data set " + pumps), std::string::npos);

    // Once nothing lies below it any more, a folder goes as usual.
    EXPECT_TRUE(run_delete(pump_records, {}, true).dropped);
    EXPECT_FALSE(is_directory(path(L"hall/pumps")));
}

TEST_F(delete_test, folder_holding_another_data_set_dropped_in_the_same_run_goes)
{
    write_data_set(path(L"hall"), 1);
    write_data_set(path(L"hall/pumps"), 1);
    import({path(L"hall")});
    std::vector<data_info> records = recordings_of(id_of(L"hall"));
    for (const data_info& r : recordings_of(id_of(L"pumps_hall")))
        records.push_back(r);
    EXPECT_TRUE(run_delete(records, {}, true).dropped);
    EXPECT_TRUE(data_sets().empty());
    EXPECT_FALSE(is_directory(path(L"hall")));
}

TEST_F(delete_test, two_data_sets_are_counted_in_ascending_id_order)
{
    write_data_set(path(L"plant/east"), 2);
    write_data_set(path(L"plant/west"), 2);
    import({path(L"plant")});
    const std::string east = id_of(L"east_plant");
    const std::string west = id_of(L"west_plant");
    ASSERT_LT(east, west);
    std::vector<data_info> records = recordings_of(west);
    for (const data_info& r : recordings_of(east))
        records.push_back(r);

    EXPECT_TRUE(run_delete(records, {}, false).dropped);
    EXPECT_TRUE(data_sets().empty());
    const std::string log = log_text();
    const size_t east_line = log.find("del data_import_id:" + east);
    const size_t west_line = log.find("del data_import_id:" + west);
    ASSERT_NE(east_line, std::string::npos);
    ASSERT_NE(west_line, std::string::npos);
    EXPECT_LT(east_line, west_line);
}

TEST_F(delete_test, folders_the_catalogue_does_not_name_stay)
{
    // Rows written directly, as an older or damaged catalogue may hold them.
    const std::string home_root = home.u8path();
    insert_fixture_rows({{"1_1_1_0", home.wpath(), L"at home", {L"rec_home"}},
                         {"1_1_1_1", path(L"other"), L"other", {L"..", L"rec_00"}}});
    ASSERT_EQ(make_directories(path(L"rec_home")), 0);
    ASSERT_EQ(make_directories(path(L"other/rec_00")), 0);
    ASSERT_EQ(make_directories(path(L"victim")), 0);
    ASSERT_EQ(make_directories(path(L"stray")), 0);

    auto record = [](const std::string& id, const std::wstring& dir, const std::wstring& folder) {
        data_info r;
        r.data_import_id = id;
        r.dir_name = dir;
        r.data_path = folder;
        return r;
    };
    std::vector<data_info> records = {
        record("1_1_1_0", L"rec_home", path(L"rec_home")),     // a catalogued folder: it goes
        record("1_1_1_1", L"..", path(L"other/..")),           // names the home folder
        record("1_1_1_1", L"rec_00", path(L"victim")),         // not where the catalogue says
        record("1_1_1_9", L"rec_00", path(L"stray")),          // data set unknown
    };
    EXPECT_TRUE(run_delete(records, {}, true).dropped);

    EXPECT_FALSE(is_directory(path(L"rec_home")));
    EXPECT_TRUE(is_directory(home.wpath()));          // the dropped data set's root
    EXPECT_TRUE(is_directory(path(L"victim")));
    EXPECT_TRUE(is_directory(path(L"stray")));
    EXPECT_FALSE(is_directory(path(L"other")));  // dropped empty: its own folder goes
    EXPECT_TRUE(data_sets().empty());
    const std::string log = log_text();
    EXPECT_NE(log.find("delete_data keep " + home_root + ": protected folder"), std::string::npos);
    EXPECT_NE(log.find("delete_data keep " + utf8_from_wide(path(L"victim")) + ": not a catalogued"),
              std::string::npos);
}

TEST_F(delete_test, links_are_removed_themselves_never_what_they_point_to)
{
    // chosen holds two recordings and rec_link -> ../outside; chosen/link
    // -> ../outside is a data set of its own, catalogued through fixture
    // rows as an older scan followed links; outside has its own files.
    write_data_set(path(L"chosen"), 2);
    import({path(L"chosen")});
    const std::string chosen = id_of(L"chosen");
    write_data_set(path(L"outside"), 1);
    ASSERT_TRUE(write_test_file(home.path() + "/outside/canary.txt", "canary"));
    ASSERT_TRUE(QFile::link("../outside", home.path() + "/chosen/link"));
    ASSERT_TRUE(QFile::link("../outside", home.path() + "/chosen/rec_link"));
    insert_fixture_rows({{"1_1_1_7", path(L"chosen/link"), L"link_chosen", {L"rec_00"}}});
    {
        sqlite3* db = open_catalogue();
        data_list_row row;
        row.data_import_id = chosen;
        row.dir_name = "rec_link";
        row.data_name = "rec_link";
        ASSERT_EQ(insert_recording(db, row), 0);
        close_catalogue(db);
    }
    std::vector<data_info> records = recordings_of(chosen);
    ASSERT_EQ(records.size(), 3u);
    for (const data_info& r : recordings_of("1_1_1_7"))
        records.push_back(r);

    const task_event finish = run_delete(records, {}, true);
    EXPECT_TRUE(finish.success);
    EXPECT_EQ(finish.text, "");
    EXPECT_TRUE(finish.dropped);
    EXPECT_TRUE(data_sets().empty());
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/chosen"));
    EXPECT_EQ(read_test_file(home.path() + "/outside/canary.txt"), "canary");
    EXPECT_TRUE(path_exists(path(L"outside/rec_00/Data.dat")));
    EXPECT_NE(log_text().find("delete_data keep " + utf8_from_wide(path(L"chosen/link/rec_00")) +
                              ": the data set folder is a symbolic link"),
              std::string::npos);
}

TEST_F(delete_test, a_data_set_over_a_link_to_another_ones_folder_takes_nothing_of_it)
{
    // chosen/self -> . catalogued as a data set of its own lies over
    // chosen's folder: deleting it goes no further than the link.
    write_data_set(path(L"chosen"), 2);
    import({path(L"chosen")});
    const std::string chosen = id_of(L"chosen");
    ASSERT_TRUE(QFile::link(".", home.path() + "/chosen/self"));
    insert_fixture_rows({{"1_1_1_8", path(L"chosen/self"), L"self_chosen", {L"rec_00", L"rec_01"}}});
    std::vector<data_info> records = recordings_of("1_1_1_8");
    ASSERT_EQ(records.size(), 2u);

    const task_event finish = run_delete(records, {}, true);
    EXPECT_TRUE(finish.success) << finish.text;
    EXPECT_TRUE(finish.dropped);
    EXPECT_FALSE(QFileInfo(home.path() + "/chosen/self").isSymLink());
    EXPECT_EQ(recordings_of(chosen).size(), 2u);
    EXPECT_TRUE(path_exists(path(L"chosen/rec_00/Data.dat")));
    EXPECT_TRUE(path_exists(path(L"chosen/rec_01/Data.dat")));
    expect_catalogue_agrees_with_disk();
}

TEST_F(delete_test, a_failed_deletion_keeps_catalogue_and_disk_agreeing_and_says_what_stayed)
{
    struct failure_case {
        const char* name;
        bool rm;
        std::vector<int> selection;  // empty: every recording
        const char* trigger;         // null: the catalogue takes the writes
        const char* refused_folder;  // below the data set's folder; "" for itself; null: none
        const char* text;
        std::vector<const char*> kept;  // recordings left, rows and folders
        bool data_set_kept;
        bool data_set_folder_kept;
    };
    const failure_case cases[] = {
        {"delete_catalogue", true, {0, 2}, refuse_recordings, nullptr,
         "2 of 2 recordings could not be deleted. The catalogue could not be written.",
         {"rec_00", "rec_01", "rec_02"}, true, true},
        {"remove_catalogue", false, {}, refuse_recordings, nullptr,
         "3 of 3 recordings could not be removed. The catalogue could not be written.",
         {"rec_00", "rec_01", "rec_02"}, true, true},
        {"delete_data_set_row", true, {}, refuse_data_sets, nullptr,
         "The catalogue could not be written.", {}, true, true},
        {"delete_one_folder", true, {}, nullptr, "rec_01",
         "1 of 3 recordings could not be deleted. A recording folder could not be deleted: Permission denied.",
         {"rec_01"}, true, true},
        {"delete_data_set_folder", true, {}, nullptr, "",
         "3 of 3 recordings could not be deleted. A recording folder could not be deleted: Permission denied.",
         {"rec_00", "rec_01", "rec_02"}, true, true},
        {"delete_leftover", true, {}, nullptr, "notes",
         "The folder of the data set delete_leftover could not be deleted: Permission denied.", {}, true, true},
    };
    ASSERT_TRUE(write_test_file(home.path() + "/canary.txt", "canary"));
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring name = wide_from_utf8(c.name);
        const std::wstring root = path(name);
        import_with_neighbour(name, 3);
        const std::string id = id_of(name);
        std::vector<data_info> records = recordings_of(id);
        ASSERT_EQ(records.size(), 3u);

        if (c.trigger) {
            ASSERT_EQ(raw_column(c.trigger), std::vector<std::string>{});
        }
        if (c.refused_folder)
            refuse_removals_in(*c.refused_folder ? join_path(root, wide_from_utf8(c.refused_folder)) : root);
        const std::size_t log_before = log_text().size();
        const task_event finish = run_delete(records, c.selection, c.rm);
        set_removal_refusal(nullptr);
        if (c.trigger)
            raw_column("DROP TRIGGER refuse");

        EXPECT_FALSE(finish.success);
        EXPECT_EQ(finish.text, c.text);
        EXPECT_FALSE(finish.dropped);
        std::vector<std::wstring> left;
        for (const data_info& r : recordings_of(id))
            left.push_back(r.dir_name);
        std::vector<std::wstring> kept;
        for (const char* dir : c.kept)
            kept.push_back(wide_from_utf8(dir));
        EXPECT_EQ(left, kept);
        for (const data_info& r : records) {
            const bool stays = std::find(kept.begin(), kept.end(), r.dir_name) != kept.end();
            // Kept recordings are whole: a refused folder lost none of its files.
            EXPECT_EQ(path_exists(join_path(r.data_path, L"Data.dat")), stays || !c.rm) << utf8_from_wide(r.dir_name);
        }
        EXPECT_EQ(data_set_named(name).has_value(), c.data_set_kept);
        EXPECT_EQ(is_directory(root), c.data_set_folder_kept);
        EXPECT_EQ(read_test_file(QString::fromStdWString(root) + "/notes/read_me.txt"), "notes");
        EXPECT_TRUE(path_exists(path(name + L"_neighbour/rec_00/Data.dat")));
        EXPECT_EQ(read_test_file(home.path() + "/canary.txt"), "canary");
        EXPECT_NE(log_text().find("delete_data failed: ", log_before), std::string::npos);
        expect_catalogue_agrees_with_disk();

        // Once the cause is gone the same deletion finishes the job.
        const task_event again = run_delete(records, c.selection, c.rm);
        EXPECT_TRUE(again.success) << again.text;
    }
}

TEST_F(delete_test, a_whole_data_set_goes_in_one_step_or_stays_whole)
{
    // The data-set panel's Delete and Remove (delete_data_set): rows and
    // folder together, or nothing.
    struct whole_case {
        const char* name;
        bool with_folders;
        const char* trigger;
        const char* refused_folder;  // below the data set's folder
        const char* text;            // empty: success
    };
    const whole_case cases[] = {
        {"remove", false, nullptr, nullptr, ""},
        {"delete", true, nullptr, nullptr, ""},
        {"delete_catalogue", true, refuse_recordings, nullptr,
         "2 of 2 recordings could not be deleted. The catalogue could not be written."},
        {"remove_catalogue", false, refuse_data_sets, nullptr,
         "2 of 2 recordings could not be removed. The catalogue could not be written."},
        {"delete_folder", true, nullptr, "notes",
         "2 of 2 recordings could not be deleted. The folder of the data set delete_folder could not be deleted: "
         "Permission denied."},
    };
    ASSERT_TRUE(write_test_file(home.path() + "/canary.txt", "canary"));
    for (const whole_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring name = wide_from_utf8(c.name);
        const std::wstring root = path(name);
        import_with_neighbour(name, 2);
        const std::optional<import_data_info> set = data_set_named(name);
        ASSERT_TRUE(set.has_value());
        if (c.trigger) {
            ASSERT_EQ(raw_column(c.trigger), std::vector<std::string>{});
        }
        if (c.refused_folder)
            refuse_removals_in(join_path(root, wide_from_utf8(c.refused_folder)));
        const std::size_t log_before = log_text().size();
        const deletion_outcome outcome = delete_data_set(*set, c.with_folders);
        set_removal_refusal(nullptr);
        if (c.trigger)
            raw_column("DROP TRIGGER refuse");

        const bool failed = *c.text != 0;
        EXPECT_EQ(outcome.success, !failed);
        EXPECT_EQ(outcome.text, c.text);
        EXPECT_EQ(outcome.dropped, !failed);
        EXPECT_EQ(data_set_named(name).has_value(), failed);
        EXPECT_EQ(recordings_of(set->id).size(), failed ? 2u : 0u);
        const bool folder_stays = failed || !c.with_folders;
        EXPECT_EQ(path_exists(path(name + L"/rec_00/Data.dat")), folder_stays);
        EXPECT_EQ(read_test_file(QString::fromStdWString(root) + "/notes/read_me.txt"),
                  folder_stays ? QByteArray("notes") : QByteArray());
        EXPECT_TRUE(path_exists(path(name + L"_neighbour/rec_00/Data.dat")));
        EXPECT_EQ(read_test_file(home.path() + "/canary.txt"), "canary");
        EXPECT_EQ(log_text().find("delete_data failed: ", log_before) != std::string::npos, failed);
        expect_catalogue_agrees_with_disk();
    }

    // A data set whose folder is a link goes with the link alone.
    write_data_set(path(L"outside"), 1);
    ASSERT_TRUE(QFile::link("outside", home.path() + "/link"));
    insert_fixture_rows({{"1_1_1_9", path(L"link"), L"link", {L"rec_00"}}});
    import_data_info linked;
    ASSERT_EQ(get_data_set("1_1_1_9", linked), 0);
    const deletion_outcome outcome = delete_data_set(linked, true);
    EXPECT_TRUE(outcome.success) << outcome.text;
    EXPECT_FALSE(QFileInfo(home.path() + "/link").isSymLink());
    EXPECT_TRUE(path_exists(path(L"outside/rec_00/Data.dat")));
    EXPECT_FALSE(data_set_named(L"link").has_value());
}
