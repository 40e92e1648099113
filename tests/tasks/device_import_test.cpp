// The import from a camera against the fake camera: progress and the one
// finish, what is catalogued and what leaves the camera over the fault
// modes, the lock and unlock, the data set stored before any download, the
// new data set's folder, abort, and a camera that falls silent.
#include "tests/tasks/task_fixture.h"

#include "catalogue/catalogue_db.h"
#include "core/app_config.h"
#include "core/file_ops.h"
#include "core/run_journal.h"
#include "core/text_convert.h"
#include "tasks/device_import.h"
#include "tests/support/device_timing_scope.h"
#include "tests/support/fake_camera.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <climits>
#include <set>
#include <sys/mount.h>

namespace {

// These are the folders SetUp writes on the camera. Most fault tests break the middle one, so
// rec_00 shows the state before the fault and rec_02 shows whether the run went on.
const std::vector<std::wstring> k_three = {L"rec_00", L"rec_01", L"rec_02"};

// Requests import_device_data the way the window does.
class device_requests : public QObject {
    Q_OBJECT
signals:
    // With a signal, Qt picks the delivery: a receiver living on another thread gets the call
    // queued, with copies of the arguments.
    void import_device_data(std::string hostname, std::wstring data_name, std::vector<std::wstring> data_list,
                            bool remove);
};

} // namespace

// Connects a request signal to the import object and collects its progress, results and finishes
// in three lists. A test starts the camera with a fault plan, calls run() and then compares the
// result with the catalogue, the export folder and the camera's own request log. The lists grow
// over all runs of one test and are not cleared between them.
class device_import_test : public task_test {
protected:
    void SetUp() override
    {
        task_test::SetUp();
        camera_root = path(L"camera");
        write_data_set(camera_root, 3);
        // The root lies two levels down so that a test can catalogue a data set over its parent
        // "export" and thereby cover the whole export root.
        export_root = path(L"export/data_export");
        app_config().export_root = export_root;
        QObject::connect(&requests, &device_requests::import_device_data, worker.worker(),
                         &aqs_func_obj::import_device_data);
        // The receiver is the context object of the lambdas, so they run on its thread, which is
        // the test's, while run() processes events. The lists therefore need no lock.
        QObject::connect(worker.worker(), &aqs_func_obj::update_import_progress, &receiver,
                         [this](double v) { progress.push_back(v); });
        QObject::connect(worker.worker(), &aqs_func_obj::import_device_data_result, &receiver,
                         [this](const device_import_result& r) { results.push_back(r); });
        QObject::connect(worker.worker(), &aqs_func_obj::import_data_finish, &receiver,
                         [this](bool ok, const std::string& text) { finishes.push_back({ok, text}); });
    }

    // The plan is JSON text, and an empty one becomes "{}", a camera without faults. A test that
    // starts the camera again stops it first.
    void start_camera(const std::string& plan = {})
    {
        // A restarted camera keeps its folder: start each run with an empty
        // log and this run's plan.
        if (!camera.log_path().empty())
            QFile::remove(QString::fromStdString(camera.log_path()));
        fake_camera_options options;
        options.root = utf8_from_wide(camera_root);
        options.plan_json = plan.empty() ? "{}" : plan;
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(camera.start(options)) << camera.error();
    }

    // Runs one import to its finish; the result record of the run.
    device_import_result run(const std::wstring& name, const std::vector<std::wstring>& list, bool remove,
                             const std::function<void()>& while_running = {})
    {
        // Counting from the current size lets one test call run() several times: the wait ends
        // when the list grows, not when it is non-empty.
        const std::size_t before = finishes.size();
        emit requests.import_device_data(camera.address(), name, list, remove);
        // A finish that never comes ends the wait after 60 seconds and then fails the count below,
        // instead of hanging the test program.
        QDeadlineTimer deadline(60000);
        bool once = false;
        while (finishes.size() == before && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            // With three folders the first progress value is 1/3, so the hook runs once, after
            // rec_00 is done. Progress from an earlier run would trigger it at once, so a test
            // that passes a hook does so in its first run.
            if (while_running && !once && !progress.empty()) {
                once = true;
                while_running();
            }
        }
        // One more pass delivers what is still queued, so that a second finish would be seen by
        // the count that follows.
        QCoreApplication::processEvents();
        EXPECT_EQ(finishes.size(), before + 1);
        // Both lists cover all runs of the test, so equal sizes mean one result record for each
        // finish so far.
        EXPECT_EQ(results.size(), finishes.size());
        // After a timeout there may be no result at all, and back() on an empty list is undefined.
        if (results.empty())
            return {};
        EXPECT_EQ(results.back().success, finishes.back().first);
        EXPECT_EQ(results.back().text, finishes.back().second);
        return results.back();
    }

    // The routes the camera was asked for, in order, with /file and /rd
    // written as "file rec_00/Data.dat" and "rd rec_00".
    std::vector<std::string> requests_seen() const
    {
        std::vector<std::string> out;
        // start_camera() deletes the old log, so these events belong to the latest run alone. A
        // removal carries its folder in a JSON body: {"data_dir":"rec_00"} becomes "rd rec_00".
        for (const QJsonObject& e : camera.events("http")) {
            const std::string route = e.value("route").toString().toStdString();
            if (route == "/file")
                out.push_back("file " + e.value("file").toString().toStdString());
            else if (route == "/rd")
                out.push_back("rd " + QJsonDocument::fromJson(e.value("body").toString().toUtf8())
                                          .object()
                                          .value("data_dir")
                                          .toString()
                                          .toStdString());
            else
                out.push_back(route);
        }
        return out;
    }
    // Collects the folders the camera was told to remove, whether or not it agreed: when /rd is
    // answered with 500 the names still appear here, while the result's removed count is 0.
    std::set<std::string> removed_folders() const
    {
        std::set<std::string> out;
        for (const std::string& r : requests_seen())
            if (r.rfind("rd ", 0) == 0)
                out.insert(r.substr(3));
        return out;
    }
    // Names are converted to UTF-8 so that they compare directly with those in the camera's
    // requests.
    std::set<std::string> catalogued(const std::string& id) const
    {
        std::set<std::string> out;
        for (const data_info& r : recordings_of(id))
            out.insert(utf8_from_wide(r.dir_name));
        return out;
    }
    // The run ended during rec_01: rec_00 is catalogued and left the
    // camera, rec_02 was never asked for, and the camera was unlocked.
    void expect_only_rec_00_moved(const std::wstring& name) const
    {
        const std::optional<import_data_info> set = data_set_named(name);
        // Without a data set there is no id to look up, so the helper stops here.
        ASSERT_TRUE(set);
        EXPECT_EQ(catalogued(set->id), (std::set<std::string>{"rec_00"}));
        EXPECT_EQ(removed_folders(), (std::set<std::string>{"rec_00"}));
        const std::vector<std::string> seen = requests_seen();
        for (const std::string& s : seen)
            EXPECT_EQ(s.find("rec_02"), std::string::npos) << s;
        // The unlock must be the last request even when the run ends early.
        EXPECT_EQ(seen.back(), "/ef");
    }
    // Takes a path below the data set too, such as "Site A/rec_01/Data.dat". It reads the
    // fixture's own export_root and not the configuration, so a test that moves the root must set
    // both before using this or part_files().
    std::string folder_of(const std::wstring& name) const { return utf8_from_wide(export_root + L"/" + name); }
    // Part files left anywhere under the export root.
    std::vector<std::string> part_files() const
    {
        std::vector<std::string> out;
        // Hidden files are included, so a part file with a leading dot would be found as well.
        QDirIterator files(QString::fromStdWString(export_root), QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (files.hasNext())
            if (files.next().endsWith(".part"))
                out.push_back(files.filePath().toStdString());
        return out;
    }
    // Joins folder and reason as "rec_00: listed twice", so one comparison checks the names, the
    // reasons and their order.
    static std::vector<std::string> skips(const device_import_result& r)
    {
        std::vector<std::string> out;
        for (const skipped_folder& s : r.skipped)
            out.push_back(utf8_from_wide(s.dir_name) + ": " + s.reason);
        return out;
    }

    std::wstring camera_root;
    std::wstring export_root;
    task_worker worker;
    device_requests requests;
    QObject receiver;
    fake_camera camera;
    std::vector<double> progress;
    std::vector<device_import_result> results;
    std::vector<std::pair<bool, std::string>> finishes;
};

TEST_F(device_import_test, three_folders_are_catalogued_then_removed_one_by_one)
{
    // The sample recordings have no video and no picture: the camera
    // answers 404 for Data.mp4 and grab.jpg, which does not hold them back.
    start_camera();
    const device_import_result r = run(L"Site A", k_three, true);
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.text, "");
    // One value arrives after each folder, as folders done divided by folders asked for. The
    // doubles are compared exactly.
    EXPECT_EQ(progress, (std::vector<double>{1.0 / 3, 2.0 / 3, 1.0}));
    EXPECT_EQ(r.imported, 3);
    EXPECT_EQ(r.failed, 0);
    EXPECT_EQ(r.removed, 3);

    const std::optional<import_data_info> set = data_set_named(L"Site A");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->id, r.data_set_id);
    EXPECT_EQ(set->sn, "512");  // the fake camera's serial number
    // The data set id begins with the camera's serial number and an underscore.
    EXPECT_EQ(set->id.rfind("512_", 0), 0u) << set->id;
    EXPECT_EQ(set->local_root, export_root + L"/Site A");
    EXPECT_EQ(set->app_name, "TavroQuorelApp");  // family 1
    const std::vector<data_info> records = recordings_of(set->id);
    // An ASSERT, because the next lines index into the list.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].data_name, L"Recording 1");
    EXPECT_EQ(records[1].frame_num, 3);
    EXPECT_NEAR(records[1].spl, 61.0, 0.5);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(folder_of(L"Site A/rec_01/Data.dat"))));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(folder_of(L"Site A/rec_01/note.json"))));

    // The whole conversation is compared, so the order counts: lock before anything else, each
    // folder's removal after its own Data.dat and before the next folder's first file, and the
    // unlock at the end.
    const std::vector<std::string> expected = {
        "/es", "/status",
        "file rec_00/Data.mp4", "file rec_00/grab.jpg", "file rec_00/note.json", "file rec_00/Data.dat", "rd rec_00",
        "file rec_01/Data.mp4", "file rec_01/grab.jpg", "file rec_01/note.json", "file rec_01/Data.dat", "rd rec_01",
        "file rec_02/Data.mp4", "file rec_02/grab.jpg", "file rec_02/note.json", "file rec_02/Data.dat", "rd rec_02",
        "/ef"};
    EXPECT_EQ(requests_seen(), expected);
}

TEST_F(device_import_test, without_removal_nothing_is_removed_and_a_second_name_gets_its_own_folder)
{
    start_camera();
    const device_import_result first = run(L"Keep", k_three, false);
    EXPECT_TRUE(first.success);
    EXPECT_EQ(first.removed, 0);
    EXPECT_TRUE(removed_folders().empty());

    // The same name again: its folder exists, and an exclusive creation
    // never reuses it.
    const device_import_result again = run(L"Keep", k_three, false);
    EXPECT_FALSE(again.success);
    EXPECT_EQ(again.text, "Failed to create import directory!");
    // The refused run must leave no second row, and the recordings of the first run stay
    // catalogued.
    EXPECT_EQ(data_sets().size(), 1u);
    EXPECT_EQ(catalogued(first.data_set_id).size(), 3u);
    EXPECT_TRUE(removed_folders().empty());
}

// Each case breaks one reply and runs a whole import. Faults in Data.dat lose the recording: it is
// not catalogued, no removal is sent and its local folder goes. Faults in note.json leave it
// catalogued but keep it on the camera.
TEST_F(device_import_test, a_folder_leaves_the_camera_only_when_it_is_stored_here)
{
    struct fault_case {
        const char* name;
        std::string plan;  // members of the plan's "http" object
        bool catalogued;   // rec_01
        bool rd_sent;      // for rec_01
        int removed;       // folders the camera confirmed removing
        int kept;          // catalogued folders still on the camera
        const char* text;  // the finish: nothing short of a whole import is plain success
    };
    const char* const one_failed = "1 of 3 recordings could not be imported. They are still on the camera.";
    const char* const one_kept = "3 recordings imported; 2 removed from the camera, 1 kept on it";
    // Even a Data.dat sent without a length or in chunks counts as failed, just like a refused
    // one. With one recording lost, the other two are removed and kept stays 0, because kept
    // counts only catalogued folders.
    const fault_case cases[] = {
        {"Data.dat answered 500", R"("files":{"rec_01/Data.dat":{"status":500}})", false, false, 2, 0, one_failed},
        {"Data.dat answered 403", R"("files":{"rec_01/Data.dat":{"status":403}})", false, false, 2, 0, one_failed},
        {"Data.dat cut short", R"("files":{"rec_01/Data.dat":{"short_body":100}})", false, false, 2, 0, one_failed},
        {"Data.dat reset mid-body", R"("files":{"rec_01/Data.dat":{"reset":"mid_body"}})", false, false, 2, 0,
         one_failed},
        {"Data.dat without length", R"("files":{"rec_01/Data.dat":{"no_content_length":true}})", false, false, 2, 0,
         one_failed},
        {"Data.dat chunked", R"("files":{"rec_01/Data.dat":{"chunked":true}})", false, false, 2, 0, one_failed},
        {"note refused", R"("files":{"rec_01/note.json":{"status":500}})", true, false, 2, 1, one_kept},
        {"note closed without a reply", R"("files":{"rec_01/note.json":{"close":true}})", true, false, 2, 1,
         one_kept},
        {"removal refused", R"("routes":{"/rd":{"status":500}})", true, true, 0, 3,
         "3 recordings imported; 0 removed from the camera, 3 kept on it"},
    };
    int n = 0;
    for (const fault_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case supplies only the inner members, so a plan of "routes":{...} is sent as
        // {"http":{"routes":{...}}}.
        start_camera(std::string(R"({"http":{)") + c.plan + "}}");
        // Each case needs a fresh name, because an import refuses a folder that already exists.
        const std::wstring name = L"case " + std::to_wstring(n++);
        const device_import_result r = run(name, k_three, true);
        EXPECT_FALSE(r.success);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.removed, c.removed);
        EXPECT_EQ(r.kept_on_camera, c.kept);
        EXPECT_EQ(r.without_video, 0);
        EXPECT_EQ(r.skipped.size(), c.catalogued ? 0u : 1u);
        // A failed folder still counts as done, so progress reaches 1.0.
        EXPECT_EQ(progress.back(), 1.0);
        const std::optional<import_data_info> set = data_set_named(name);
        ASSERT_TRUE(set);
        const std::set<std::string> stored = catalogued(set->id);
        EXPECT_EQ(stored.count("rec_01") == 1, c.catalogued);
        // The two neighbours of the broken folder must be stored in every case.
        EXPECT_EQ(stored.count("rec_00") + stored.count("rec_02"), 2u);
        const std::set<std::string> removed = removed_folders();
        EXPECT_EQ(removed.count("rec_01") == 1, c.rd_sent);
        // Nothing leaves the camera that is not catalogued here.
        for (const std::string& f : removed)
            EXPECT_EQ(stored.count(f), 1u) << f;
        // A recording folder that was not catalogued is not left behind.
        EXPECT_EQ(QDir(QString::fromStdString(folder_of(name + L"/rec_01"))).exists(), c.catalogued);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(folder_of(name + L"/rec_01/Data.dat.part"))));
        // The next case starts the camera again with its own plan.
        camera.stop();
    }
}

TEST_F(device_import_test, frameless_data_file_or_failed_insert_keeps_the_folder_on_the_camera)
{
    // rec_01's Data.dat holds a header and no frame.
    recording_plan frameless = small_recording_plan(1, 1);
    frameless.frame_count = 0;
    // The old folder goes first, so nothing of the earlier recording can stand in for the new one.
    ASSERT_TRUE(QDir(QString::fromStdWString(camera_root + L"/rec_01")).removeRecursively());
    ASSERT_EQ(write_sample_recording(camera_root + L"/rec_01", frameless), 0);
    start_camera();
    device_import_result r = run(L"Frameless", k_three, true);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.imported, 2);
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(removed_folders(), (std::set<std::string>{"rec_00", "rec_02"}));
    camera.stop();

    // The catalogue refuses the row of rec_01.
    write_data_set(camera_root, 3);
    // The trigger compares dir_name, so only rec_01's row is refused and the other two are
    // inserted as usual. The download itself succeeds here, which shows that removal depends on
    // the stored row.
    raw_column("create trigger refuse_rec_01 before insert on data_list when new.dir_name = 'rec_01' "
               "begin select raise(fail, 'refused'); end");
    start_camera();
    r = run(L"Refused", k_three, true);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(removed_folders(), (std::set<std::string>{"rec_00", "rec_02"}));
    EXPECT_NE(log_text().find("data_list_db_insert rec_01"), std::string::npos);
}

// Breaks the run at three successive points before the first download and expects the same picture
// each time: its own error text, no data set id, no folder, and only lock, status and unlock
// requests.
TEST_F(device_import_test, the_data_set_is_stored_before_anything_is_downloaded)
{
    struct store_case {
        const char* name;
        std::function<void()> break_catalogue;
        const char* text;
    };
    const std::string catalogue = catalogue_path_utf8();
    // The order of the cases matters, since each leaves its damage in place: the second clears the
    // journal obstacle to reach the insert, and the third replaces the catalogue file, trigger
    // included.
    const store_case cases[] = {
        // A file in the journal folder's place: the run cannot announce its
        // first step, so it takes none.
        {"journal cannot be kept",
         [] {
             ASSERT_TRUE(write_test_file(QString::fromStdWString(journal_folder()), "not a folder"));
         },
         "The import could not be recorded in its journal: Not a directory"},
        {"data set insert refused",
         [this] {
             // Deleting the file that stands in the journal folder's place lets the run get past
             // its journal step.
             QFile::remove(QString::fromStdWString(journal_folder()));
             raw_column("create trigger refuse_set before insert on data_import "
                        "begin select raise(fail, 'refused'); end");
         },
         "The catalogue could not be written: constraint failed"},
        // Root writes through file modes: a folder in the catalogue's place
        // cannot be opened by anyone.
        {"catalogue cannot be opened",
         [catalogue] {
             ASSERT_TRUE(QFile::remove(QString::fromStdString(catalogue)));
             ASSERT_TRUE(QDir().mkpath(QString::fromStdString(catalogue)));
         },
         "Failed to open the catalogue!"},
    };
    for (const store_case& c : cases) {
        SCOPED_TRACE(c.name);
        c.break_catalogue();
        start_camera();
        // The same name serves all three cases, which works only because a failed run leaves no
        // folder: otherwise the next one would stop with "Failed to create import directory!".
        const device_import_result r = run(L"Never", k_three, true);
        EXPECT_FALSE(r.success);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.data_set_id, "");
        const std::vector<std::string> seen = requests_seen();
        EXPECT_EQ(seen.front(), "/es");
        EXPECT_EQ(seen.back(), "/ef");
        for (const std::string& s : seen)
            EXPECT_TRUE(s == "/es" || s == "/ef" || s == "/status") << s;
        EXPECT_FALSE(QDir(QString::fromStdString(folder_of(L"Never"))).exists());
        // Only the data set's folder is absent after the failure; the export root above it exists.
        EXPECT_TRUE(QDir(QString::fromStdWString(export_root)).exists());
        camera.stop();
    }
}

TEST_F(device_import_test, the_new_folder_is_one_fresh_folder_under_the_export_root)
{
    // An earlier removal kept this folder and its files.
    ASSERT_TRUE(write_test_file(QString::fromStdString(folder_of(L"Old/rec_00/Data.dat")), "old"));
    // A data set catalogued over the whole export root.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdWString(export_root + L"_wide")));
    // This root is the parent of the export root, so any new folder would lie inside a catalogued
    // data set. That is why even the plain name "New" is refused.
    raw_column("insert into data_import values('wide', '2024-01-01 00:00:00', '" + utf8_from_wide(path(L"export")) +
               "', 'Wide', '1', 'TavroAqsApp')");
    start_camera();
    // 256 bytes is one more than the usual Linux limit of 255 for a single file name.
    const std::wstring long_name(256, L'a');
    for (const std::wstring& name : {std::wstring(L"Old"), std::wstring(L".."), std::wstring(L"."),
                                     std::wstring(L"a/b"), std::wstring(L"a\\b"), std::wstring(L" "),
                                     std::wstring(L"tab\there"), long_name, std::wstring(L"New")}) {
        SCOPED_TRACE(utf8_from_wide(name));
        const device_import_result r = run(name, k_three, true);
        EXPECT_FALSE(r.success);
        EXPECT_EQ(r.text, "Failed to create import directory!");
    }
    // The refusal must leave the files of the existing folder as they were.
    EXPECT_EQ(read_test_file(QString::fromStdString(folder_of(L"Old/rec_00/Data.dat"))), "old");
    EXPECT_FALSE(QDir(QString::fromStdString(folder_of(L"New"))).exists());
    // rfind with position 0 matches only at the start, so npos means that the request is not a
    // file download.
    for (const std::string& s : requests_seen())
        EXPECT_EQ(s.rfind("file ", 0), std::string::npos) << s;
    EXPECT_TRUE(removed_folders().empty());
}

TEST_F(device_import_test, unusable_and_repeated_folder_names_count_as_failed)
{
    start_camera();
    // Seven entries, of which the first rec_00 and rec_02 are usable. The other five, the second
    // rec_00 among them, are skipped one by one without stopping the run, giving 2 imported and 5
    // failed.
    const device_import_result r =
        run(L"Odd", {L"rec_00", L"..", L"a/b", L"", L"rec_00", L"20240303 with blank", L"rec_02"}, true);
    EXPECT_FALSE(r.success);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.text, "5 of 7 recordings could not be imported. They are still on the camera.");
    EXPECT_EQ(r.imported, 2);
    EXPECT_EQ(r.failed, 5);
    EXPECT_EQ(skips(r), (std::vector<std::string>{"..: the name is refused: a dot name",
                                                  "a/b: the name is refused: a path separator",
                                                  ": the name is refused: empty", "rec_00: listed twice",
                                                  "20240303 with blank: the name is refused: a blank"}));
    // Refused entries advance the progress too, so there is one value for each of the seven.
    EXPECT_EQ(progress.size(), 7u);
    for (const std::string& s : requests_seen())
        if (s.rfind("file ", 0) == 0) {
            // A refused name must not reach the camera in any download request.
            EXPECT_TRUE(s.rfind("file rec_00/", 0) == 0 || s.rfind("file rec_02/", 0) == 0) << s;
        }
    EXPECT_EQ(removed_folders(), (std::set<std::string>{"rec_00", "rec_02"}));
}

TEST_F(device_import_test, a_recording_folder_that_cannot_be_made_fails_that_recording_alone)
{
    // An export root so deep that a 200-byte folder name takes the path
    // past PATH_MAX, while the other recordings' files still fit.
    std::wstring deep = path(L"deep");
    // Each round adds 101 bytes and the loop ends at PATH_MAX - 200 or just above. With PATH_MAX
    // 4096 the root is 3896 to 3996 bytes long; the slash, "Long 1", another slash and the
    // 200-byte name add 208, which gives at least 4104.
    while (utf8_from_wide(deep).size() < PATH_MAX - 200)
        deep += L"/" + std::wstring(100, L'd');
    // Checks the other side of the margin: "/Long 1/rec_00/Data.dat.part" takes 28 bytes, so 40
    // leave room for the normal recordings.
    ASSERT_LT(utf8_from_wide(deep).size() + 40, static_cast<std::size_t>(PATH_MAX));
    struct folder_case {
        const char* what;
        std::wstring root;
        std::wstring name;  // served as rec_01
    };
    // The first name is too long by itself under any root. The second is a valid name and fails
    // only through the length of the whole path.
    const folder_case cases[] = {
        {"a name over 255 bytes", export_root, std::wstring(300, L'x')},
        {"a path over PATH_MAX", deep, std::wstring(200, L'y')},
    };
    int n = 0;
    for (const folder_case& c : cases) {
        SCOPED_TRACE(c.what);
        app_config().export_root = c.root;
        // The fixture's copy follows the configuration, so that its path helpers look under the
        // same root.
        export_root = c.root;
        // The alias makes the camera serve rec_01 under the long name, so the failure can come
        // only from creating the local folder.
        start_camera(R"({"http":{"folder_aliases":{")" + utf8_from_wide(c.name) + R"(":"rec_01"}}})");
        const std::wstring name = L"Long " + std::to_wstring(n++);
        const device_import_result r = run(name, {L"rec_00", c.name, L"rec_02"}, true);
        EXPECT_FALSE(r.success);
        EXPECT_EQ(r.text, "1 of 3 recordings could not be imported. They are still on the camera.");
        EXPECT_EQ(r.imported, 2);
        EXPECT_EQ(r.failed, 1);
        EXPECT_EQ(r.removed, 2);
        EXPECT_EQ(skips(r), std::vector<std::string>{utf8_from_wide(c.name) +
                                                     ": its folder could not be created: File name too long"});
        EXPECT_EQ(progress.back(), 1.0);
        const std::optional<import_data_info> set = data_set_named(name);
        ASSERT_TRUE(set);
        EXPECT_EQ(catalogued(set->id), (std::set<std::string>{"rec_00", "rec_02"}));
        // The camera is never asked for that folder's files, nor told to
        // drop it.
        EXPECT_EQ(removed_folders(), (std::set<std::string>{"rec_00", "rec_02"}));
        for (const std::string& s : requests_seen())
            EXPECT_EQ(s.find(utf8_from_wide(c.name)), std::string::npos) << s;
        // On Linux errno 36 is ENAMETOOLONG, the code behind "File name too long".
        EXPECT_NE(log_text().find("mkdir errno:36 "), std::string::npos);
        camera.stop();
    }
}

TEST_F(device_import_test, a_slow_or_failed_file_fails_its_recording_alone_and_is_told)
{
    // Once 200 ms have passed since its head, a download must bring 64 KiB
    // in every 200 ms; the trickled file brings a few hundred bytes.
    device_timing timing;
    // The short window makes a trickled file fail quickly instead of holding up the test.
    timing.download_window_ms = 200;
    device_timing_scope shorter(timing);
    // Only rec_01 gets a video, and its 200000 bytes exceed the 64 KiB window. The other folders
    // answer 404 for theirs, yet without_video is expected to be 1: a video the camera does not
    // have is not counted, one that fails to arrive is.
    ASSERT_TRUE(write_test_file(QString::fromStdWString(camera_root + L"/rec_01/Data.mp4"), QByteArray(200000, 'v')));
    const std::string trickled = R"({"trickle":0.002,"trickle_from":"body"})";
    struct slow_case {
        const char* what;
        std::string plan;  // members of the plan's "http" object
        bool remove;
        int imported, without_video, removed, kept;
        const char* text;
        std::vector<std::string> skipped;
    };
    // A failed Data.dat loses the recording, while a failed video leaves it catalogued but keeps
    // its folder on the camera. Without removal nothing counts as kept, and the text ends after
    // the video remark.
    const slow_case cases[] = {
        {"data file trickled", R"("files":{"rec_01/Data.dat":)" + trickled + "}", true, 2, 0, 2, 0,
         "1 of 3 recordings could not be imported. They are still on the camera.",
         {"rec_01: Data.dat could not be downloaded: timed out"}},
        {"video trickled", R"("files":{"rec_01/Data.mp4":)" + trickled + "}", true, 3, 1, 2, 1,
         "3 recordings imported, 1 without its video; 2 removed from the camera, 1 kept on it", {}},
        {"video refused", R"("files":{"rec_01/Data.mp4":{"status":500}})", true, 3, 1, 2, 1,
         "3 recordings imported, 1 without its video; 2 removed from the camera, 1 kept on it", {}},
        {"video and every removal refused",
         R"("files":{"rec_01/Data.mp4":{"status":500}},"routes":{"/rd":{"status":500}})",
         true, 3, 1, 0, 3, "3 recordings imported, 1 without its video; 0 removed from the camera, 3 kept on it", {}},
        {"video refused, nothing to remove", R"("files":{"rec_01/Data.mp4":{"status":500}})", false, 3, 1, 0, 0,
         "3 recordings imported, 1 without its video", {}},
    };
    int n = 0;
    for (const slow_case& c : cases) {
        SCOPED_TRACE(c.what);
        start_camera(R"({"http":{)" + c.plan + "}}");
        const std::wstring name = L"Slow " + std::to_wstring(n++);
        const device_import_result r = run(name, k_three, c.remove);
        EXPECT_FALSE(r.success);
        EXPECT_FALSE(r.stopped);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.imported, c.imported);
        // Each of the three folders ends up either imported or failed, so the two counts add up to
        // 3.
        EXPECT_EQ(r.failed, 3 - c.imported);
        EXPECT_EQ(r.without_video, c.without_video);
        EXPECT_EQ(r.removed, c.removed);
        EXPECT_EQ(r.kept_on_camera, c.kept);
        EXPECT_EQ(skips(r), c.skipped);
        // The run went on after rec_01, and rec_01 stays on the camera.
        EXPECT_EQ(progress.back(), 1.0);
        EXPECT_EQ(removed_folders().count("rec_01"), 0u);
        const std::vector<std::string> seen = requests_seen();
        // A request for rec_02's data file proves that the timeout in rec_01 did not stop the run.
        EXPECT_NE(std::find(seen.begin(), seen.end(), "file rec_02/Data.dat"), seen.end());
        EXPECT_EQ(seen.back(), "/ef");
        // A download given up halfway must not leave its part file behind.
        EXPECT_EQ(part_files(), std::vector<std::string>{});
        const std::optional<import_data_info> set = data_set_named(name);
        ASSERT_TRUE(set);
        EXPECT_EQ(catalogued(set->id).count("rec_01") == 1, c.imported == 3);
        // The local folder of rec_01 exists exactly when its recording was catalogued.
        EXPECT_EQ(QDir(QString::fromStdString(folder_of(name + L"/rec_01"))).exists(), c.imported == 3);
        camera.stop();
    }
}

TEST_F(device_import_test, a_run_that_catalogues_nothing_leaves_nothing_behind)
{
    // The fault sits on the whole /file route, so no file of any folder can be fetched.
    start_camera(R"({"http":{"routes":{"/file":{"status":500}}}})");
    const device_import_result r = run(L"Nothing", k_three, true);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.text, "3 of 3 recordings could not be imported. They are still on the camera.");
    EXPECT_EQ(r.data_set_id, "");
    // The data set row is written before the first download, so an empty catalogue here means that
    // the run took its own row out again.
    EXPECT_TRUE(data_sets().empty());
    EXPECT_FALSE(QDir(QString::fromStdString(folder_of(L"Nothing"))).exists());
    EXPECT_TRUE(removed_folders().empty());
}

TEST_F(device_import_test, a_camera_that_falls_silent_ends_the_run_and_keeps_what_was_catalogued)
{
    // The camera accepts the request and never answers. Unlike a trickled file, which fails only
    // its recording, this silence ends the whole run with the timeout's system text.
    start_camera(R"({"http":{"files":{"rec_01/note.json":{"silent":true}}}})");
    const device_import_result r = run(L"Silent", k_three, true);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.text, "Failed to download data!\n" + system_error_text(ETIMEDOUT));
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(skips(r), std::vector<std::string>{"rec_01: note.json could not be downloaded: timed out"});
    // The folder that failed still reports its 2/3; the value for rec_02 never comes.
    EXPECT_EQ(progress, (std::vector<double>{1.0 / 3, 2.0 / 3}));
    expect_only_rec_00_moved(L"Silent");
}

TEST_F(device_import_test, a_failed_lock_is_retried_before_each_folder_and_the_unlock_always_sent)
{
    // The lock fails every time, which gives four attempts: one at the start and one before each
    // of the three folders. The import still succeeds, and the unlock is sent once although no
    // lock was ever confirmed.
    start_camera(R"({"http":{"routes":{"/es":{"status":503}}}})");
    const device_import_result r = run(L"Unlocked", k_three, false);
    EXPECT_TRUE(r.success);
    const std::vector<std::string> seen = requests_seen();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "/es"), 4);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "/ef"), 1);
    EXPECT_EQ(seen.back(), "/ef");
    camera.stop();

    // Locked at the second try: no further lock requests.
    start_camera(R"({"http":{"requests":{"1":{"status":503}}}})");
    run(L"Locked late", k_three, false);
    const std::vector<std::string> late = requests_seen();
    EXPECT_EQ(std::count(late.begin(), late.end(), "/es"), 2);
    EXPECT_EQ(late.back(), "/ef");
}

TEST_F(device_import_test, abort_stops_before_the_next_folder_and_removes_nothing_more)
{
    // rec_01's data file arrives slowly, so the abort lands while it runs.
    start_camera(R"({"http":{"files":{"rec_01/Data.dat":{"trickle":0.05,"trickle_from":-20}}}})");
    // The hook runs after the first progress value, when rec_00 is already stored and removed, so
    // the flag can affect only the folders after it.
    const device_import_result r =
        run(L"Aborted", k_three, true, [this] { worker.worker()->import_abort_flag = true; });
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.text, "Data import aborted");
    EXPECT_TRUE(r.stopped);
    // The interrupted recording is listed as skipped, whereas rec_02, which was never begun, is
    // not listed at all.
    EXPECT_EQ(skips(r), std::vector<std::string>{"rec_01: the import was stopped"});
    EXPECT_EQ(part_files(), std::vector<std::string>{});
    expect_only_rec_00_moved(L"Aborted");
}

TEST_F(device_import_test, a_full_disk_ends_the_run_with_the_download_failure)
{
    // A small file system of its own for the export root (root may mount).
    const QString mount_point = QString::fromStdWString(path(L"small"));
    ASSERT_TRUE(QDir().mkpath(mount_point));
    const qint64 one = QFileInfo(QString::fromStdWString(camera_root + L"/rec_00/Data.dat")).size();
    // Room for one and a half data files, rounded down to 4096-byte pages, plus two pages for the
    // small files. A Data.dat of 100000 bytes gives 36 + 2 = 38 pages, or 155648 bytes: the first
    // recording fits and the second does not.
    const std::string options = "size=" + std::to_string((one * 3 / 2 / 4096 + 2) * 4096);
    // Mounting needs privileges, so without them the test is skipped rather than failed.
    if (::mount("tmpfs", mount_point.toUtf8().constData(), "tmpfs", 0, options.c_str()) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    // Set up only after the mount has succeeded, the guard unmounts on every way out, including an
    // ASSERT that returns early. MNT_DETACH lets the unmount go ahead even while something below
    // is still open.
    struct unmount {
        QString at;
        ~unmount() { ::umount2(at.toUtf8().constData(), MNT_DETACH); }
    } guard{mount_point};
    app_config().export_root = path(L"small/export");
    start_camera();
    const device_import_result r = run(L"Full", k_three, true);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.text, "Failed to download data!\n" + system_error_text(ENOSPC));
    const std::optional<import_data_info> set = data_set_named(L"Full");
    ASSERT_TRUE(set);
    const std::set<std::string> stored = catalogued(set->id);
    // Exactly one recording fitted before the disk filled up, and it stays catalogued after the
    // failed run.
    EXPECT_EQ(stored.size(), 1u);
    // Whatever the camera was told to remove must be among the stored recordings, even when the
    // disk runs full.
    for (const std::string& f : removed_folders())
        EXPECT_EQ(stored.count(f), 1u) << f;
}

#include "device_import_test.moc"
