// Removal and deletion: rows and folders, emptied data sets dropped in
// ascending id order, what must survive a deletion — whatever else lies in
// a data set's folder (the inspector's files, recordings never
// catalogued), a data set below the one deleted, a path the catalogue does
// not name, the home folder, anything behind a symbolic link — and
// deletions that fail half way, which leave catalogue and disk agreeing
// and say what stayed.
#include "tests/tasks/task_fixture.h"

#include "catalogue/catalogue_db.h"
#include "catalogue/data_set_ops.h"
#include "catalogue/recording_ops.h"
#include "core/app_config.h"
#include "core/file_ops.h"
#include "core/run_journal.h"
#include "core/text_convert.h"
#include "core/tree_removal.h"
#include "tasks/data_deletion.h"
#include "tests/support/cli_process.h"
#include "tests/support/fake_camera.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <functional>

namespace {

// A catalogue that cannot be written, for root too: triggers that refuse
// the deletes of one table (dropped again as "refuse").
const char* const refuse_recordings =
    "CREATE TRIGGER refuse BEFORE DELETE ON data_list BEGIN SELECT RAISE(ABORT, 'read-only'); END";
// With this one the recordings' rows can still go; only the row of the data set itself is refused,
// at the last step of a deletion.
const char* const refuse_data_sets =
    "CREATE TRIGGER refuse BEFORE DELETE ON data_import BEGIN SELECT RAISE(ABORT, 'read-only'); END";

// A folder that cannot be written, through the removal's seam (root
// writes through file modes).
void refuse_removals_in(const std::wstring& folder)
{
    // Converted once and captured by value, because the callback is called long after this
    // function has returned.
    const std::string refused = utf8_from_wide(folder);
    // Only an exact match is refused, not the folders below it; 0 lets the removal go ahead. The
    // refusal stays in force until set_removal_refusal(nullptr), which the tests call right after
    // the deletion.
    set_removal_refusal([refused](const std::string& f) { return f == refused ? EACCES : 0; });
}

} // namespace

// Deletions run either through the worker's signals, as from the grid, or by calling
// delete_data_set directly, as from the panel. The helpers import real folders first, so that rows
// and folders agree before a test disturbs them.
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

    // Imports through the worker and waits for its finish. The assertions here end only this
    // helper, not the calling test; a failed import shows up again in the caller, where id_of
    // finds no data set.
    void import(const std::vector<std::wstring>& roots)
    {
        // Finishes are counted from the present number, because earlier imports in the same test
        // may have left theirs.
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
        // Dropping the earlier events makes the wait below mean this run's finish, and keeps old
        // progress values out of the result.
        worker.events.clear();
        // The signal carries pointers to this function's own parameters, so it must not return
        // before the finish has arrived. An empty list stands for every record; otherwise its
        // values are indexes into records.
        emit worker.requests.delete_data_signal(&records, &list, rm);
        EXPECT_TRUE(worker.wait_for(1));
        if (progress)
            *progress = worker.progress(task_event::delete_progress);
        // back() on an empty vector is undefined, so a run that never finished yields a blank
        // finish event for the caller's checks to fail on.
        return worker.events.empty() ? task_event::of(task_event::delete_finish) : worker.events.back();
    }

    std::string id_of(const std::wstring& name)
    {
        // A missing data set fails the test without ending it, and gives an empty id.
        const std::optional<import_data_info> s = data_set_named(name);
        EXPECT_TRUE(s.has_value()) << utf8_from_wide(name);
        return s ? s->id : std::string();
    }

    task_worker worker;
};

TEST_F(delete_test, every_recording_removed_or_deleted_drops_the_data_set)
{
    // The two rounds use folders of different names, so the folder that the first one leaves on
    // disk cannot meet the second.
    for (const bool rm : {false, true}) {
        SCOPED_TRACE(rm ? "delete" : "remove");
        const std::wstring root = path(rm ? L"deleted" : L"removed");
        write_data_set(root, 3);
        import({root});
        const std::string id = id_of(rm ? L"deleted" : L"removed");
        // Read before the run: the paths are needed afterwards, when the rows that held them are
        // gone.
        std::vector<data_info> records = recordings_of(id);
        ASSERT_EQ(records.size(), 3u);

        std::vector<double> progress;
        const task_event finish = run_delete(records, {}, rm, &progress);
        EXPECT_EQ(finish.kind, task_event::delete_finish);
        EXPECT_TRUE(finish.success);
        EXPECT_EQ(finish.text, "");
        EXPECT_TRUE(finish.dropped);
        // Compared exactly: the expected values are the same divisions, done over total for three
        // recordings.
        EXPECT_EQ(progress, (std::vector<double>{1.0 / 3, 2.0 / 3, 1.0}));
        EXPECT_EQ(data_set_named(rm ? L"deleted" : L"removed"), std::nullopt);
        EXPECT_TRUE(recordings_of(id).empty());
        // Only rm takes folders. With it false the rows go and every folder stays, the data set's
        // included.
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
    // Three records have the indexes 0 to 2, so 7 matches nothing. It is logged and left out of
    // the total, which gives two steps of one half and not three of a third.
    const task_event finish = run_delete(records, {2, 7, 0}, true, &progress);
    EXPECT_FALSE(finish.dropped);
    EXPECT_EQ(progress, (std::vector<double>{0.5, 1.0}));  // the index out of range is no unit
    const std::vector<data_info> left = recordings_of(id);
    ASSERT_EQ(left.size(), 1u);
    // Index 1 was the one not selected. Its row and its folder must both remain, and the data set
    // with them.
    EXPECT_EQ(left[0].dir_name, records[1].dir_name);
    EXPECT_FALSE(is_directory(records[0].data_path));
    EXPECT_TRUE(is_directory(records[1].data_path));
    EXPECT_FALSE(is_directory(records[2].data_path));
    EXPECT_NE(log_text().find("delete_data index:7 out of range"), std::string::npos);
}

// The rule under test is that a data set's folder goes only when it is empty once its catalogued
// recordings are gone. Otherwise it stays, and the finish text counts what is left at its top
// level. The data set is dropped from the catalogue either way.
TEST_F(delete_test, deletion_takes_only_what_was_catalogued)
{
    // Each case builds one data set (and what lies beside its recordings),
    // deletes it from the panel or from the grid, and checks the disk, the
    // catalogue and the finish text. Paths are relative to the home.
    struct layout_case {
        const char* name;
        bool from_panel;  // delete_data_set; otherwise every recording from the grid
        // Runs inside the loop, just before its own deletion, so a case never sees the folders of
        // a later one.
        std::function<std::string()> arrange;  // returns the data set's id
        std::vector<const char*> stay;
        std::vector<const char*> go;
        // The finish text in full; empty when the folder itself could go as well.
        const char* text;
        std::vector<const char*> data_sets_left;  // by name
    };
    // Declared outside the cases because both camera imports share it; it must stay up while the
    // separate CLI process talks to it.
    fake_camera camera;
    const auto camera_import = [&](const QString& name) {
        // The address is empty until the camera has started, so the first camera case writes the
        // recordings, starts it and sets the export folder, and the second finds it running.
        if (camera.address().empty()) {
            write_data_set(path(L"camera"), 2);
            fake_camera_options options;
            options.root = utf8_from_wide(path(L"camera"));
            options.plan_json = "{}";
            EXPECT_TRUE(camera.start(options)) << camera.error();
            app_cfg cfg;
            cfg.export_root = path(L"export");
            EXPECT_EQ(write_config_file(home.data_path().toStdWString() + L"/config/config.json", cfg), 0);
        }
        // The import runs as a separate process and reads the export root from the config file
        // written above, which puts the recordings in export/ under the given name. The new id
        // comes back in the finish object.
        const cli_run r = run_cli(TAQS_CLI, {"camera", "import", QString::fromStdString(camera.address()), name});
        EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
        return r.json.value("data_set_id").toString().toStdString();
    };
    const layout_case cases[] = {
        {"photos and notes beside the recordings", true,
         [&] {
             write_data_set(path(L"Site_C"), 3);
             // photos is one item however many files it holds: with notes.txt beside it the text
             // says 2, because only direct entries of the folder are counted.
             write_test_file(home.path() + "/Site_C/photos/site_01.jpg", "jpeg");
             write_test_file(home.path() + "/Site_C/notes.txt", "notes");
             import({path(L"Site_C")});
             return id_of(L"Site_C");
         },
         {"Site_C/photos/site_01.jpg", "Site_C/notes.txt"},
         {"Site_C/rec_00", "Site_C/rec_01", "Site_C/rec_02"},
         "The folder Site_C was kept: it holds 2 other items.", {}},
        {"the same from the grid", false,
         [&] {
             // Laid out as in the case before, but deleted recording by recording through the
             // worker; the outcome and the text have to be the same.
             write_data_set(path(L"Site_G"), 2);
             write_test_file(home.path() + "/Site_G/photos/site_01.jpg", "jpeg");
             write_test_file(home.path() + "/Site_G/notes.txt", "notes");
             import({path(L"Site_G")});
             return id_of(L"Site_G");
         },
         {"Site_G/photos/site_01.jpg", "Site_G/notes.txt"}, {"Site_G/rec_00", "Site_G/rec_01"},
         "The folder Site_G was kept: it holds 2 other items.", {}},
        {"a hidden file is an item too", true,
         [&] {
             write_data_set(path(L"Site_H"), 1);
             // A listing that passes over dot files would take the folder for empty and lose this
             // one with it.
             write_test_file(home.path() + "/Site_H/.thumbnails", "cache");
             import({path(L"Site_H")});
             return id_of(L"Site_H");
         },
         {"Site_H/.thumbnails"}, {"Site_H/rec_00"}, "The folder Site_H was kept: it holds 1 other item.", {}},
        {"recordings skipped as unreadable or added later", true,
         [&] {
             std::vector<recording_plan> plans = small_recording_plans(1, 3);
             // rec_02 has a header that cannot be parsed, so the import skips it and it never gets
             // a row.
             plans[2].broken = sample_broken::header_not_json;
             EXPECT_EQ(write_sample_data_set(path(L"Site_D"), plans), 0);
             import({path(L"Site_D")});
             // Written after the import, so the catalogue does not know it either. Together with
             // the skipped rec_02 that makes the 2 items that keep the folder.
             EXPECT_EQ(write_sample_recording(path(L"Site_D/rec_09"), small_recording_plan(1, 9)), 0);
             return id_of(L"Site_D");
         },
         {"Site_D/rec_02/Data.dat", "Site_D/rec_09/Data.dat"}, {"Site_D/rec_00", "Site_D/rec_01"},
         "The folder Site_D was kept: it holds 2 other items.", {}},
        {"nothing else in the folder", true,
         [&] {
             write_data_set(path(L"Site_E"), 2);
             import({path(L"Site_E")});
             return id_of(L"Site_E");
         },
         {}, {"Site_E"}, "", {}},
        {"a nested data set", true,
         [&] {
             write_data_set(path(L"hall"), 2);
             // The import of hall catalogues this folder as a data set of its own, pumps_hall.
             // Deleting hall must leave its recordings and its rows, and counts it as the 1 other
             // item.
             write_data_set(path(L"hall/pumps"), 2);
             import({path(L"hall")});
             return id_of(L"hall");
         },
         {"hall/pumps/rec_00/Data.dat", "hall/pumps/rec_01/Data.dat"}, {"hall/rec_00", "hall/rec_01"},
         "The folder hall was kept: it holds 1 other item.", {"pumps_hall"}},
        {"a recording that holds a data set", true,
         [&] {
             // tank/pumps has a data file of its own: a recording of tank
             // and a data set. Its row goes with tank, its folder stays.
             write_data_set(path(L"tank"), 1);
             // The data file goes directly into tank/pumps, which makes the folder a recording of
             // tank; the next line puts a data set into the same folder.
             EXPECT_EQ(write_sample_recording(path(L"tank/pumps"), small_recording_plan(1, 9)), 0);
             write_data_set(path(L"tank/pumps"), 1);
             import({path(L"tank")});
             return id_of(L"tank");
         },
         {"tank/pumps/Data.dat", "tank/pumps/rec_00/Data.dat"}, {"tank/rec_00"},
         "The folder tank was kept: it holds 1 other item.", {"pumps_tank"}},
        {"a camera import's folder", true, [&] { return camera_import("Cam_A"); }, {},
         {"export/Cam_A"}, "", {}},
        {"a camera import's folder with a file put beside", false,
         [&] {
             // The file is added after the import, beside the two recordings that came from the
             // camera, so a folder made by an import gets no special treatment.
             const std::string id = camera_import("Cam_B");
             write_test_file(home.path() + "/export/Cam_B/inspector.txt", "mine");
             return id;
         },
         {"export/Cam_B/inspector.txt"}, {"export/Cam_B/rec_00", "export/Cam_B/rec_01"},
         "The folder Cam_B was kept: it holds 1 other item.", {}},
        {"a recording that is a link", true,
         [&] {
             write_data_set(path(L"Site_L"), 1);
             import({path(L"Site_L")});
             write_data_set(path(L"outside_rec"), 1);
             // The link target is relative to the folder that holds the link, so it leads from
             // Site_L to outside_rec beside it.
             EXPECT_TRUE(QFile::link("../outside_rec", home.path() + "/Site_L/rec_link"));
             sqlite3* db = open_catalogue();
             data_list_row row;
             // The row is written directly, after the import, so that the link counts as a
             // catalogued recording. Deleting it removes the link alone; Site_L is then empty and
             // goes, while the recording inside outside_rec stays.
             row.data_import_id = id_of(L"Site_L");
             row.dir_name = row.data_name = "rec_link";
             EXPECT_EQ(insert_recording(db, row), 0);
             close_catalogue(db);
             return id_of(L"Site_L");
         },
         {"outside_rec/rec_00/Data.dat"}, {"Site_L"}, "", {}},
        {"a data set whose folder is a link", true,
         [&] {
             write_data_set(path(L"outside"), 1);
             write_test_file(home.path() + "/outside/canary.txt", "canary");
             EXPECT_TRUE(QFile::link("outside", home.path() + "/link"));
             // The data set's root is the link itself, and rec_00 is reached only through it. The
             // link goes and nothing behind it is touched, although the catalogue names a
             // recording there.
             insert_fixture_rows({{"1_1_1_9", path(L"link"), L"link", {L"rec_00"}}});
             return std::string("1_1_1_9");
         },
         {"outside/rec_00/Data.dat", "outside/canary.txt"}, {"link"}, "", {}},
    };
    // Imported once for all cases and checked after each: a deletion must not reach a data set
    // that merely lies beside it.
    write_data_set(path(L"neighbour"), 1);
    import({path(L"neighbour")});
    for (const layout_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = c.arrange();
        ASSERT_FALSE(id.empty());
        import_data_info set;
        ASSERT_EQ(get_data_set(id, set), 0);
        // set starts out empty, so the matching id shows that a row was really read, beyond the
        // return value.
        ASSERT_EQ(set.id, id);
        deletion_outcome outcome;
        if (c.from_panel) {
            // Both ways of deleting end in the same three values, which lets the checks below
            // serve either.
            outcome = delete_data_set(set, true);
        } else {
            std::vector<data_info> records = recordings_of(id);
            const task_event finish = run_delete(records, {}, true);
            outcome = deletion_outcome{finish.success, finish.text, finish.dropped};
        }
        EXPECT_TRUE(outcome.success);
        EXPECT_EQ(outcome.text, c.text);
        EXPECT_TRUE(outcome.dropped);
        // The row is gone even where the folder was kept: a kept folder is reported in the text
        // and is no failure.
        EXPECT_EQ(data_set_named(set.name), std::nullopt);
        EXPECT_TRUE(recordings_of(id).empty());
        for (const char* p : c.stay)
            EXPECT_TRUE(QFileInfo::exists(home.path() + "/" + p)) << p;
        // exists() follows a link and is false when its target is missing, so a link left behind
        // has to be asked for separately.
        for (const char* p : c.go)
            EXPECT_FALSE(QFileInfo(home.path() + "/" + p).exists() || QFileInfo(home.path() + "/" + p).isSymLink())
                << p;
        for (const char* name : c.data_sets_left) {
            const std::optional<import_data_info> left = data_set_named(wide_from_utf8(name));
            ASSERT_TRUE(left) << name;
            EXPECT_FALSE(recordings_of(left->id).empty()) << name;
        }
        EXPECT_EQ(recordings_of(id_of(L"neighbour")).size(), 1u);
        EXPECT_TRUE(path_exists(path(L"neighbour/rec_00/Data.dat")));
        expect_catalogue_agrees_with_disk();
        // A deletion that has finished leaves no journal file behind.
        EXPECT_TRUE(QDir(QString::fromStdWString(journal_folder())).entryList(QDir::Files).isEmpty());
    }
}

// The counterpart of the nested data set above: there hall had to stay because pumps was still
// catalogued, here pumps is deleted in the same run. Whether the outer folder is empty can
// therefore be decided only after the inner one has gone.
TEST_F(delete_test, folder_holding_another_data_set_dropped_in_the_same_run_goes)
{
    write_data_set(path(L"hall"), 1);
    write_data_set(path(L"hall/pumps"), 1);
    import({path(L"hall")});
    std::vector<data_info> records = recordings_of(id_of(L"hall"));
    // The inner data set's records come last, behind those of the folder that holds them, so the
    // result cannot depend on a convenient input order.
    for (const data_info& r : recordings_of(id_of(L"pumps_hall")))
        records.push_back(r);
    const task_event finish = run_delete(records, {}, true);
    EXPECT_TRUE(finish.dropped);
    EXPECT_EQ(finish.text, "");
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
    // The order of the ids is a precondition of this test and not its result; without it the log
    // positions below would prove nothing.
    ASSERT_LT(east, west);
    // west goes in first, against the id order, so that east being logged first can come only from
    // the sorting.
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

// The path in a record is not enough to delete a folder. It must also be the one that the
// catalogue gives for that data set and recording, and must not be a protected folder; one record
// per rule is passed in.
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

    // Takes the folder separately from the data set and the name, so that a record can point
    // somewhere else than its own row does.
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
    // The run still drops data sets: rows go for the records whose folders were kept as well, or
    // the two data sets would not have been emptied.
    EXPECT_TRUE(run_delete(records, {}, true).dropped);

    EXPECT_FALSE(is_directory(path(L"rec_home")));
    // The data set "at home" has the home folder as its root. Its recording and its row go, but
    // the root is protected and stays, along with everything else in it.
    EXPECT_TRUE(is_directory(home.wpath()));          // the dropped data set's root
    EXPECT_TRUE(is_directory(path(L"victim")));
    EXPECT_TRUE(is_directory(path(L"stray")));
    // Dropped, but rec_00 is still in it (its row named another folder):
    // the data set's own folder stays while anything is in it.
    EXPECT_TRUE(is_directory(path(L"other/rec_00")));
    EXPECT_TRUE(data_sets().empty());
    const std::string log = log_text();
    // Each folder that is kept leaves its reason in the log, since the finish passes over it.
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
    // Inserted after the import of chosen, as a second data set whose root is the link inside it.
    // Its rec_00 exists only through the link.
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
    // Two imported recordings and the rec_link row just inserted. The fatal check comes before the
    // other data set's records are added to the same vector.
    ASSERT_EQ(records.size(), 3u);
    for (const data_info& r : recordings_of("1_1_1_7"))
        records.push_back(r);

    const task_event finish = run_delete(records, {}, true);
    EXPECT_TRUE(finish.success);
    // Nothing is reported as kept: the two recordings, rec_link and the link that was the other
    // data set's root are all gone, which leaves chosen empty and lets it go too.
    EXPECT_EQ(finish.text, "");
    EXPECT_TRUE(finish.dropped);
    EXPECT_TRUE(data_sets().empty());
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/chosen"));
    // The files behind both links are whole, so neither link was followed on the way.
    EXPECT_EQ(read_test_file(home.path() + "/outside/canary.txt"), "canary");
    EXPECT_TRUE(path_exists(path(L"outside/rec_00/Data.dat")));
    // The recording below the linked root is kept, and logged with its reason; only the link
    // itself was removed.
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
    // The link points to its own folder, so chosen/self/rec_00 and chosen/rec_00 are one and the
    // same folder on disk, catalogued under two data sets.
    ASSERT_TRUE(QFile::link(".", home.path() + "/chosen/self"));
    insert_fixture_rows({{"1_1_1_8", path(L"chosen/self"), L"self_chosen", {L"rec_00", L"rec_01"}}});
    std::vector<data_info> records = recordings_of("1_1_1_8");
    ASSERT_EQ(records.size(), 2u);

    const task_event finish = run_delete(records, {}, true);
    EXPECT_TRUE(finish.success) << finish.text;
    EXPECT_TRUE(finish.dropped);
    // exists() would follow the link, so the link itself is asked for.
    EXPECT_FALSE(QFileInfo(home.path() + "/chosen/self").isSymLink());
    // The other data set keeps both rows and both folders, although the deleted one had named the
    // same recordings.
    EXPECT_EQ(recordings_of(chosen).size(), 2u);
    EXPECT_TRUE(path_exists(path(L"chosen/rec_00/Data.dat")));
    EXPECT_TRUE(path_exists(path(L"chosen/rec_01/Data.dat")));
    expect_catalogue_agrees_with_disk();
}

// Every case makes one step of the deletion fail. What could not go must keep both its row and its
// folder, the text must say how many and why, and a second run with the cause removed must
// succeed.
TEST_F(delete_test, a_failed_deletion_keeps_catalogue_and_disk_agreeing_and_says_what_stayed)
{
    struct failure_case {
        const char* name;
        bool rm;
        std::vector<int> selection;  // empty: every recording
        const char* trigger;         // null: the catalogue takes the writes
        // The value ".." stands for the home folder, which holds the data set's folder; refusing
        // removals there blocks the removal of the emptied folder itself.
        const char* refused_folder;  // below the data set's folder; "" for itself; null: none
        const char* text;
        std::vector<const char*> kept;  // recordings left, rows and folders
        bool data_set_kept;
        bool data_set_folder_kept;
        bool notes_beside = true;  // notes/read_me.txt beside the recordings
    };
    // The cases differ in the step that fails. A refused recording row keeps its folder. A refused
    // data-set row leaves an empty data set, with its recordings already gone. A refused rec_01
    // keeps that one and lets the other two go, "1 of 3", while a refusal in the data set's own
    // folder keeps all three. In the last case only the removal of the emptied folder fails, and
    // the data set keeps its row.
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
        {"delete_emptied_folder", true, {}, nullptr, "..",
         "The folder of the data set delete_emptied_folder could not be deleted: Permission denied.", {}, true,
         true, false},
    };
    ASSERT_TRUE(write_test_file(home.path() + "/canary.txt", "canary"));
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring name = wide_from_utf8(c.name);
        const std::wstring root = path(name);
        import_with_neighbour(name, 3);
        // Without the notes the folder becomes empty, which is what makes the deletion try to
        // remove it at all.
        if (!c.notes_beside)
            QDir(QString::fromStdWString(root) + "/notes").removeRecursively();
        const std::string id = id_of(name);
        std::vector<data_info> records = recordings_of(id);
        ASSERT_EQ(records.size(), 3u);

        if (c.trigger) {
            ASSERT_EQ(raw_column(c.trigger), std::vector<std::string>{});
        }
        // "" is tested by its first character and means the data set's own folder, ".." the home
        // folder, and any other value a folder below the data set's. The full path is needed,
        // since the refusal compares whole paths.
        if (c.refused_folder)
            refuse_removals_in(std::string(c.refused_folder) == ".." ? home.wpath()
                               : *c.refused_folder                 ? join_path(root, wide_from_utf8(c.refused_folder))
                                                                   : root);
        // Earlier cases have logged the same failure, so only what is written from here on counts.
        const std::size_t log_before = log_text().size();
        const task_event finish = run_delete(records, c.selection, c.rm);
        // Refusal and trigger are lifted before the checks, so that the repeated run at the end of
        // the loop meets neither.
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
        // Compared in catalogue order, so kept has to list its recordings in ascending order.
        EXPECT_EQ(left, kept);
        for (const data_info& r : records) {
            const bool stays = std::find(kept.begin(), kept.end(), r.dir_name) != kept.end();
            // Kept recordings are whole: a refused folder lost none of its files.
            EXPECT_EQ(path_exists(join_path(r.data_path, L"Data.dat")), stays || !c.rm) << utf8_from_wide(r.dir_name);
        }
        EXPECT_EQ(data_set_named(name).has_value(), c.data_set_kept);
        EXPECT_EQ(is_directory(root), c.data_set_folder_kept);
        if (c.notes_beside) {
            // What lies beside the recordings survives the failed runs too.
            EXPECT_EQ(read_test_file(QString::fromStdWString(root) + "/notes/read_me.txt"), "notes");
        }
        EXPECT_TRUE(path_exists(path(name + L"_neighbour/rec_00/Data.dat")));
        EXPECT_EQ(read_test_file(home.path() + "/canary.txt"), "canary");
        EXPECT_NE(log_text().find("delete_data failed: ", log_before), std::string::npos);
        expect_catalogue_agrees_with_disk();

        // Once the cause is gone the same deletion finishes the job.
        const task_event again = run_delete(records, c.selection, c.rm);
        // The same records are passed again, although some may be gone: after delete_one_folder
        // only rec_01 is left of the three. Only success is checked, because a selection such as
        // {0, 2} still leaves rec_01 and its data set.
        EXPECT_TRUE(again.success) << again.text;
    }
}

// The same failures as above, reached through delete_data_set, which takes the data set and finds
// its recordings itself. It is called directly, so its outcome is there on return, with no finish
// to wait for.
TEST_F(delete_test, a_data_set_delete_that_fails_keeps_what_could_not_go_and_says_so)
{
    // The data-set panel's Delete and Remove (delete_data_set): recording
    // by recording, then the data set, its folder only when nothing else
    // is in it.
    struct whole_case {
        const char* name;
        bool with_folders;
        const char* trigger;
        const char* refused_folder;  // below the data set's folder
        const char* text;
        bool success;
        std::vector<const char*> kept;  // recordings left, rows and folders
        bool data_set_kept;
    };
    // In the second case a folder kept for its notes is still a success. In the remove_catalogue
    // case both recordings lose their rows before the data set's own row is refused, so the data
    // set stays with no recordings, and their folders stay as well because nothing but rows was to
    // go.
    const whole_case cases[] = {
        {"remove", false, nullptr, nullptr, "", true, {}, false},
        {"delete", true, nullptr, nullptr, "The folder delete was kept: it holds 1 other item.", true, {}, false},
        {"delete_catalogue", true, refuse_recordings, nullptr,
         "2 of 2 recordings could not be deleted. The catalogue could not be written.", false, {"rec_00", "rec_01"},
         true},
        {"remove_catalogue", false, refuse_data_sets, nullptr, "The catalogue could not be written.", false, {},
         true},
        {"delete_one_folder", true, nullptr, "rec_01",
         "1 of 2 recordings could not be deleted. A recording folder could not be deleted: Permission denied.", false,
         {"rec_01"}, true},
    };
    ASSERT_TRUE(write_test_file(home.path() + "/canary.txt", "canary"));
    for (const whole_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring name = wide_from_utf8(c.name);
        const std::wstring root = path(name);
        import_with_neighbour(name, 2);
        // A copy taken before the run; its id is still needed below, when the data set may no
        // longer be in the catalogue.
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

        EXPECT_EQ(outcome.success, c.success);
        EXPECT_EQ(outcome.text, c.text);
        // dropped must agree with what the catalogue really holds afterwards, checked on the next
        // line.
        EXPECT_EQ(outcome.dropped, !c.data_set_kept);
        EXPECT_EQ(data_set_named(name).has_value(), c.data_set_kept);
        std::vector<std::wstring> left;
        for (const data_info& r : recordings_of(set->id))
            left.push_back(r.dir_name);
        std::vector<std::wstring> kept;
        for (const char* dir : c.kept)
            kept.push_back(wide_from_utf8(dir));
        EXPECT_EQ(left, kept);
        for (const char* dir : {"rec_00", "rec_01"}) {
            // Without folders each data file stays, whether or not its row does; with them a file
            // stays only with its row.
            const bool stays = !c.with_folders || std::find(kept.begin(), kept.end(), wide_from_utf8(dir)) != kept.end();
            EXPECT_EQ(path_exists(join_path(root, wide_from_utf8(dir) + L"/Data.dat")), stays) << dir;
        }
        // The helper puts the notes into every case, so the data set's folder is still there after
        // each, dropped or not.
        EXPECT_EQ(read_test_file(QString::fromStdWString(root) + "/notes/read_me.txt"), "notes");
        EXPECT_TRUE(path_exists(path(name + L"_neighbour/rec_00/Data.dat")));
        EXPECT_EQ(read_test_file(home.path() + "/canary.txt"), "canary");
        // Checked both ways: a failed run logs its failure, and a successful one must not.
        EXPECT_EQ(log_text().find("delete_data failed: ", log_before) != std::string::npos, !c.success);
        expect_catalogue_agrees_with_disk();
    }
}
