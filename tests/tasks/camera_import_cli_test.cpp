// `taqs camera import` through the executable against the fake camera:
// the result record, what `taqs list` then shows, the refused arguments,
// removal only with --remove, and a process killed in the middle of an
// import leaving a consistent catalogue.
#include "tests/tasks/task_fixture.h"

#include "catalogue/catalogue_db.h"
#include "core/app_config.h"
#include "core/text_convert.h"
#include "tests/support/cli_process.h"
#include "tests/support/fake_camera.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <set>

// Runs the command-line program as a child process against a fake camera and compares what three
// witnesses say of the same import: the JSON it printed, the catalogue and files it left, and the
// requests the camera logged. Each test begins from a camera tree and a configuration written by
// SetUp, then starts its camera, which gives the address for the commands. Faults are chosen in
// the JSON plan handed over at the start. Removal is judged from the camera's log as well as from
// the printed count, so a wrong count cannot hide a deleted folder.
class camera_import_cli_test : public task_test {
protected:
    void SetUp() override
    {
        task_test::SetUp();
        // Gives the camera three folders, which the tests know as rec_00, rec_01 and rec_02.
        write_data_set(path(L"camera"), 3);
        // The configuration asks for removal: the command line removes only
        // with --remove.
        app_cfg cfg;
        // An import lands below this root in a folder named after its data set: "Site B" goes to
        // export/Site B.
        cfg.export_root = path(L"export");
        cfg.export_remove_device_data = true;
        // The program runs in its own process, so a setting reaches it through this file and not
        // through `cfg`; it must be written before the first run.
        ASSERT_EQ(write_config_file(home.data_path().toStdWString() + L"/config/config.json", cfg), 0);
    }
    void start(fake_camera& camera, const std::string& plan = "{}", std::vector<std::string> extra = {})
    {
        fake_camera_options options;
        options.root = utf8_from_wide(path(L"camera"));
        options.plan_json = plan;
        options.extra_args = std::move(extra);
        ASSERT_TRUE(camera.start(options)) << camera.error();
    }
    static cli_run taqs(const QStringList& args) { return run_cli(TAQS_CLI, args); }
    // Collects the folder named in each /rd request. It shows what was asked of the camera,
    // whatever was answered, and a repeated request counts once. A body that is not a JSON object
    // with a data_dir text adds an empty string, so the checks for an empty set still notice it.
    static std::set<std::string> removed(const fake_camera& camera)
    {
        std::set<std::string> out;
        for (const QJsonObject& e : camera.events("http"))
            if (e.value("route").toString() == "/rd")
                out.insert(QJsonDocument::fromJson(e.value("body").toString().toUtf8())
                               .object()
                               .value("data_dir")
                               .toString()
                               .toStdString());
        return out;
    }
};

TEST_F(camera_import_cli_test, imports_the_chosen_folders_and_list_shows_them)
{
    fake_camera camera;
    start(camera);
    const QString ip = QString::fromStdString(camera.address());
    // rec_01 is left out, so an import that ignored the selection would show in the counts and in
    // the list below.
    cli_run r = taqs({"camera", "import", ip, "Site B", "--select", "rec_00,rec_02"});
    ASSERT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_EQ(r.json.value("success").toBool(), true);
    EXPECT_EQ(r.json.value("text").toString(), "");
    EXPECT_EQ(r.json.value("imported").toInt(), 2);
    EXPECT_EQ(r.json.value("failed").toInt(), 0);
    EXPECT_EQ(r.json.value("removed").toInt(), 0);
    // One step for each folder stored, as a share of the two chosen: 1/2, then 2/2.
    EXPECT_EQ(r.progress, (QStringList{"0.5", "1"}));
    EXPECT_TRUE(removed(camera).empty());
    const QString id = r.json.value("data_set_id").toString();

    r = taqs({"list"});
    ASSERT_EQ(r.exit_code, 0);
    const QJsonArray sets = r.document.array();
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].toObject().value("id").toString(), id);
    EXPECT_EQ(sets[0].toObject().value("name").toString(), "Site B");
    EXPECT_EQ(sets[0].toObject().value("local_root").toString(), QString::fromStdWString(path(L"export/Site B")));

    r = taqs({"list", id});
    ASSERT_EQ(r.exit_code, 0);
    const QJsonArray records = r.document.array();
    std::set<QString> dirs;
    // Gathered into a set because the order of the records is no part of this check.
    for (const QJsonValue& v : records)
        dirs.insert(v.toObject().value("dir_name").toString());
    EXPECT_EQ(dirs, (std::set<QString>{"rec_00", "rec_02"}));

    // With --remove every folder leaves the camera once it is stored here.
    r = taqs({"camera", "import", ip, "Site C", "--remove"});
    ASSERT_EQ(r.exit_code, 0) << r.error.toStdString();
    // rec_00 and rec_02 are already stored under "Site B" and still count: a folder held by one
    // data set is imported again into another.
    EXPECT_EQ(r.json.value("imported").toInt(), 3);
    EXPECT_EQ(r.json.value("removed").toInt(), 3);
    EXPECT_EQ(removed(camera), (std::set<std::string>{"rec_00", "rec_01", "rec_02"}));
}

TEST_F(camera_import_cli_test, refused_arguments_and_an_unreachable_camera)
{
    fake_camera camera;
    start(camera);
    fake_camera quiet;  // an address held, with nothing listening on the web port
    start(quiet, "{}", {"--no-http"});
    const QString ip = QString::fromStdString(camera.address());
    // Creates the name that the "name in use" case runs into; it is also the one data set counted
    // at the end.
    ASSERT_EQ(taqs({"camera", "import", ip, "Taken", "--select", "rec_01"}).exit_code, 0);

    struct arg_case {
        const char* name;
        QStringList args;
        int exit_code;
    };
    // Status 2 stands for a refused request, 1 for a camera that could not be reached. One unknown
    // folder refuses the whole selection, though rec_00 exists. The control character is written
    // as two literals because "\x01b" would be read as the single character 0x1b.
    const arg_case cases[] = {
        {"no name", {ip}, 2},
        {"not an address", {"camera-1", "A"}, 2},
        {"empty name", {ip, ""}, 2},
        {"blank name", {ip, "  "}, 2},
        {"dot dot", {ip, ".."}, 2},
        {"separator", {ip, "a/b"}, 2},
        {"backslash", {ip, "a\\b"}, 2},
        {"control character", {ip, "a\x01" "b"}, 2},
        {"over 255 bytes", {ip, QString(256, 'n')}, 2},
        {"name in use", {ip, "Taken"}, 2},
        {"folder not on the camera", {ip, "A", "--select", "rec_00,rec_99"}, 2},
        {"unknown option", {ip, "A", "--force"}, 2},
        {"camera unreachable", {QString::fromStdString(quiet.address()), "A"}, 1},
    };
    for (const arg_case& c : cases) {
        SCOPED_TRACE(c.name);
        const cli_run r = taqs(QStringList{"camera", "import"} + c.args);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_FALSE(r.error.isEmpty());
    }
    EXPECT_EQ(data_sets().size(), 1u);
    // "A" is the name used by several refused cases, so a folder of that name would mean that a
    // refused run had already begun to store.
    EXPECT_FALSE(QDir(QString::fromStdWString(path(L"export/A"))).exists());
    EXPECT_TRUE(removed(camera).empty());
}

TEST_F(camera_import_cli_test, a_process_killed_mid_import_leaves_a_consistent_catalogue)
{
    // The camera's list comes last folder first: rec_00's data file, the
    // last one asked for, arrives slowly, and the process dies while it does.
    fake_camera camera;
    start(camera, R"({"http":{"files":{"rec_00/Data.dat":{"trickle":0.2,"trickle_from":-40}}}})");
    // Started directly, because the test has to act while the import is still running.
    QProcess process;
    process.start(TAQS_CLI, {"camera", "import", QString::fromStdString(camera.address()), "Killed", "--remove"});
    ASSERT_TRUE(process.waitForStarted());
    QDeadlineTimer deadline(60000);
    bool reached = false;
    while (!reached && !deadline.hasExpired()) {
        // The log is read afresh in each round; the request for the slow file is the sign that the
        // other two folders are done.
        for (const QJsonObject& e : camera.events("http"))
            reached = reached || e.value("file").toString() == "rec_00/Data.dat";
        QThread::msleep(20);
    }
    // SIGKILL cannot be caught, so the program gets no chance to tidy up: the checks see just what
    // it had written by then.
    ASSERT_TRUE(reached);
    ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    // The child must be gone before the catalogue is read, or it could still be changing it.
    process.waitForFinished();

    EXPECT_EQ(raw_column("pragma integrity_check"), (std::vector<std::string>{"ok"}));
    const std::optional<import_data_info> set = data_set_named(L"Killed");
    ASSERT_TRUE(set);  // stored before the first download
    std::set<std::string> stored;
    for (const data_info& r : recordings_of(set->id)) {
        stored.insert(utf8_from_wide(r.dir_name));
        // A row in the catalogue promises its file on disk, so a recording may be entered only
        // after its data file has arrived.
        EXPECT_TRUE(QFile::exists(QString::fromStdWString(set->local_root + L"/" + r.dir_name + L"/Data.dat")))
            << utf8_from_wide(r.dir_name);
    }
    EXPECT_EQ(stored, (std::set<std::string>{"rec_01", "rec_02"}));
    // Asks that whatever was removed is stored here, not that both stored folders were already
    // removed: the kill may fall between the two steps.
    for (const std::string& f : removed(camera))
        EXPECT_EQ(stored.count(f), 1u) << f;
    EXPECT_EQ(removed(camera).count("rec_00"), 0u);
}

TEST_F(camera_import_cli_test, a_refused_folder_name_is_listed_counted_and_stays_on_the_camera)
{
    // rec_01 is listed a second time under a name with a blank, which no
    // request may carry.
    fake_camera camera;
    // The camera now lists four names for three folders.
    start(camera, R"({"http":{"folder_aliases":{"20240303 with blank":"rec_01"}}})");
    const QString ip = QString::fromStdString(camera.address());

    cli_run r = taqs({"camera", "list", ip, "--names"});
    ASSERT_EQ(r.exit_code, 0) << r.error.toStdString();
    const QJsonArray list = r.document.array();
    ASSERT_EQ(list.size(), 4);
    // A refused folder is shown with the reason rather than left out, and its name is null.
    EXPECT_EQ(list[3].toObject(),
              (QJsonObject{{"dir", "20240303 with blank"}, {"refused", "a blank"}, {"name", QJsonValue::Null}}));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(list[i].toObject().contains("refused"));

    r = taqs({"camera", "import", ip, "Site R", "--remove"});
    EXPECT_EQ(r.exit_code, 1);
    // The default is the wrong answer on purpose: a missing key reads as true and fails. The -1
    // defaults below do the same for counts whose right value is 0.
    EXPECT_EQ(r.json.value("success").toBool(true), false);
    EXPECT_EQ(r.json.value("text").toString(),
              "1 of 4 recordings could not be imported. They are still on the camera.");
    EXPECT_EQ(r.error, "taqs: 1 of 4 recordings could not be imported. They are still on the camera.");
    EXPECT_EQ(r.json.value("imported").toInt(), 3);
    EXPECT_EQ(r.json.value("failed").toInt(), 1);
    // One refused folder does not hold back the removal of the three that were stored.
    EXPECT_EQ(r.json.value("removed").toInt(), 3);
    EXPECT_EQ(r.json.value("without_video").toInt(-1), 0);
    EXPECT_EQ(r.json.value("kept_on_camera").toInt(-1), 0);
    EXPECT_EQ(r.json.value("skipped").toArray(),
              (QJsonArray{QJsonObject{{"dir_name", "20240303 with blank"},
                                      {"reason", "the name is refused: a blank"}}}));
    EXPECT_EQ(removed(camera), (std::set<std::string>{"rec_00", "rec_01", "rec_02"}));
    // The refused name must not appear in the target of any request, not even one that the camera
    // would turn down.
    for (const QJsonObject& e : camera.events("http"))
        EXPECT_FALSE(e.value("target").toString().contains("blank")) << e.value("target").toString().toStdString();

    // Chosen by name, it is counted the same.
    r = taqs({"camera", "import", ip, "Only R", "--select", "20240303 with blank"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.json.value("text").toString(),
              "1 of 1 recordings could not be imported. They are still on the camera.");
    // With nothing to store, no empty data set stays behind in the catalogue.
    EXPECT_FALSE(data_set_named(L"Only R").has_value());
}

TEST_F(camera_import_cli_test, a_catalogue_that_cannot_be_written_is_told_as_such)
{
    // The catalogue's journal cannot take the pages the data set's row
    // changes, as on a full disk (SIGXFSZ ignored, so the write fails).
    fake_camera camera;
    start(camera);
    // A run without the limit comes first, so that what a first start writes is on disk before the
    // limit applies.
    ASSERT_EQ(taqs({"list"}).exit_code, 0);
    // The shell takes the program as $0 and its arguments as "$@". An ignored signal stays ignored
    // across exec, so a write past 8192 bytes returns an error to the program instead of killing
    // it.
    const cli_run r = run_cli("/bin/sh", QStringList{"-c", "trap '' XFSZ; exec prlimit --fsize=8192 \"$0\" \"$@\"",
                                                     TAQS_CLI, "camera", "import",
                                                     QString::fromStdString(camera.address()), "Full"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(r.json.value("text").toString().startsWith("The catalogue could not be written: "))
        << r.json.value("text").toString().toStdString();
    EXPECT_EQ(r.error, "taqs: " + r.json.value("text").toString());
    EXPECT_FALSE(data_set_named(L"Full").has_value());
    EXPECT_FALSE(QDir(QString::fromStdWString(path(L"export/Full"))).exists());
    const std::vector<QJsonObject> events = camera.events("http");
    ASSERT_FALSE(events.empty());
    // The run ends before any /file request: the data set's row is written ahead of the downloads,
    // so this failure costs no transfer.
    EXPECT_EQ(events.back().value("route").toString(), "/ef");
    for (const QJsonObject& e : events)
        EXPECT_NE(e.value("route").toString(), "/file");
}
