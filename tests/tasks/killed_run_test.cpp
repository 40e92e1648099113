// `taqs` killed with SIGKILL at seeded moments of a camera import (against
// the fake camera, slowed by its plan), a local import (a large enough
// tree) and a delete, then started again: after each start nothing
// half-done is visible — every row has its folder, no folder the program
// made lacks its row, no part file is left, every committed row whose
// folder the run never touched is there with its folder, and the files the
// inspector put beside the recordings are untouched. A second program's
// start while an import runs leaves that import alone.
#include "tests/tasks/task_fixture.h"

#include "catalogue/data_set_ops.h"
#include "catalogue/recording_ops.h"
#include "core/app_config.h"
#include "core/file_ops.h"
#include "core/run_journal.h"
#include "core/text_convert.h"
#include "tests/support/cli_process.h"
#include "tests/support/fake_camera.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QThread>

#include <random>
#include <set>
#include <sys/stat.h>

namespace {

// Kills per test: three seeded moments, each followed by a start.
constexpr int k_runs_per_seed = 3;

cli_run taqs(const QStringList& args)
{
    return run_cli(TAQS_CLI, args);
}

bool real_folder(const QString& path)
{
    struct stat st{};
    return ::lstat(path.toLocal8Bit().constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

class killed_run_test : public import_test, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        import_test::SetUp();
        // A data set committed before any run: never touched by one.
        write_data_set(path(L"earlier"), 2);
        ASSERT_GT(import({path(L"earlier")}).summary.imported, 0);
        earlier = *data_set_named(L"earlier");
        app_cfg cfg;
        cfg.export_root = path(L"export");
        ASSERT_EQ(write_config_file(home.data_path().toStdWString() + L"/config/config.json", cfg), 0);
        app_config().export_root = cfg.export_root;
    }

    // A moment of a run: once its journal holds `lines` lines (the first
    // line and `lines` - 1 steps), `extra_ms` later. Counted in steps, the
    // moments fall inside the run however fast the machine is.
    struct moment {
        int lines = 0;
        int extra_ms = 0;
    };
    // The moments of this seed, up to `max_lines` and `max_extra_ms`.
    std::vector<moment> moments(int max_lines, int max_extra_ms) const
    {
        std::mt19937 random(static_cast<unsigned>(GetParam()) * 7919u + 17u);
        std::uniform_int_distribution<int> line(1, max_lines);
        std::uniform_int_distribution<int> extra(0, max_extra_ms);
        std::vector<moment> out;
        for (int i = 0; i < k_runs_per_seed; ++i) {
            const int l = line(random);
            out.push_back({l, extra(random)});
        }
        return out;
    }

    // Starts taqs with `args`, waits for the moment `at` of its run (calling
    // `meanwhile` on the way) and kills it with SIGKILL (QProcess::kill),
    // unless it ended first.
    void kill_during(const QStringList& args, const moment& at, const std::function<void()>& meanwhile = {})
    {
        QProcess process;
        process.start(TAQS_CLI, args);
        ASSERT_TRUE(process.waitForStarted());
        const QDir journals(QString::fromStdWString(journal_folder()));
        QString journal;
        QDeadlineTimer deadline(8000);
        bool ended = false;
        while (!ended && !deadline.hasExpired()) {
            if (meanwhile)
                meanwhile();
            if (journal.isEmpty()) {
                const QStringList found = journals.entryList({"*.jsonl"}, QDir::Files);
                if (!found.isEmpty())
                    journal = journals.filePath(found.front());
            }
            if (!journal.isEmpty() && read_test_file(journal).count('\n') >= at.lines)
                break;
            ended = process.waitForFinished(1);
        }
        QDeadlineTimer extra(at.extra_ms);
        while (!ended && !extra.hasExpired()) {
            if (meanwhile)
                meanwhile();
            ended = process.waitForFinished(1);
        }
        if (!ended) {
            process.kill();
            ++killed_;
        }
        process.waitForFinished();
    }

    // The next start: any command that opens the catalogue.
    void start_again()
    {
        const cli_run r = taqs({"list"});
        ASSERT_EQ(r.exit_code, 0) << r.error.toStdString();
    }

    // What every start must leave, whatever moment the run was killed at.
    void expect_nothing_half_done()
    {
        EXPECT_EQ(catalogue_against_disk(), "");
        EXPECT_TRUE(QDir(QString::fromStdWString(journal_folder())).entryList(QDir::Files).isEmpty());
        QDirIterator files(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext())
            EXPECT_FALSE(files.next().endsWith(".part")) << files.filePath().toStdString();
        // The folders a camera import made: each one is a data set's, each
        // one in it a recording's (files in them are the inspector's).
        QDir exports(home.path() + "/export");
        for (const QString& name : exports.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            const std::optional<import_data_info> set = data_set_named(name.toStdWString());
            ASSERT_TRUE(set) << "no data set for " << name.toStdString();
            std::set<std::wstring> rows;
            for (const data_info& r : recordings_of(set->id))
                rows.insert(r.dir_name);
            for (const QString& dir : QDir(exports.filePath(name)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                EXPECT_EQ(rows.count(dir.toStdWString()), 1u) << "no row for " << dir.toStdString();
        }
        const std::vector<data_info> kept = recordings_of(earlier.id);
        EXPECT_EQ(kept.size(), 2u);
        for (const data_info& r : kept)
            EXPECT_TRUE(path_exists(join_path(r.data_path, L"Data.dat"))) << utf8_from_wide(r.data_path);
    }

    void TearDown() override
    {
        // The moments are steps of the runs, so nearly all fall inside
        // them; a run that ended first shows nothing.
        EXPECT_GE(killed_, 1);
        import_test::TearDown();
    }

    import_data_info earlier;
    int killed_ = 0;
};

using killed_camera_import = killed_run_test;
using killed_local_import = killed_run_test;
using killed_delete = killed_run_test;

TEST_P(killed_camera_import, leaves_only_whole_catalogued_recordings)
{
    // Each file waits 30 ms at the camera, so that a moment falls between
    // the requests as often as during one.
    write_data_set(path(L"camera"), 5);
    fake_camera camera;
    fake_camera_options options;
    options.root = utf8_from_wide(path(L"camera"));
    options.plan_json = R"({"http":{"routes":{"/file":{"stall":0.03}}}})";
    ASSERT_TRUE(camera.start(options)) << camera.error();
    const QString ip = QString::fromStdString(camera.address());
    int run = 0;
    // Three lines for the data set, then five a recording (its folder and
    // four files).
    for (const moment& at : moments(25, 40)) {
        SCOPED_TRACE("after line " + std::to_string(at.lines) + " and " + std::to_string(at.extra_ms) + " ms");
        const QString name = QString("Run_%1").arg(run++);
        const QString folder = home.path() + "/export/" + name;
        const QString mine = folder + "/inspector.txt";
        bool written = false;
        const std::size_t events_before = camera.events("http").size();
        QStringList args{"camera", "import", ip, name};
        // The camera forgets what it let go of: only an odd seed's last
        // run asks for removal.
        if (GetParam() % 2 == 1 && run == k_runs_per_seed)
            args << "--remove";
        // The inspector drops a file into the new data set's folder once
        // the data set is there.
        kill_during(args, at, [&] {
            if (!written && real_folder(folder) && data_set_named(name.toStdWString()))
                written = write_test_file(mine, "mine");
        });
        start_again();
        expect_nothing_half_done();
        if (written) {
            EXPECT_EQ(read_test_file(mine), "mine");
        }
        // A folder the camera let go of is catalogued here.
        if (const std::optional<import_data_info> set = data_set_named(name.toStdWString())) {
            std::set<std::string> rows;
            for (const data_info& r : recordings_of(set->id)) {
                rows.insert(utf8_from_wide(r.dir_name));
                EXPECT_TRUE(path_exists(join_path(r.data_path, L"Data.dat"))) << utf8_from_wide(r.data_path);
            }
            const std::vector<QJsonObject> events = camera.events("http");
            for (std::size_t i = events_before; i < events.size(); ++i)
                if (const QJsonObject& e = events[i]; e.value("route").toString() == "/rd") {
                    const std::string dir = QJsonDocument::fromJson(e.value("body").toString().toUtf8())
                                                .object()
                                                .value("data_dir")
                                                .toString()
                                                .toStdString();
                    EXPECT_EQ(rows.count(dir), 1u) << dir;
                }
        }
    }
}

TEST_P(killed_local_import, leaves_whole_data_sets_and_touches_no_file)
{
    // Eight data sets of twenty recordings below one chosen folder, with
    // the inspector's notes and photos beside them.
    std::vector<std::wstring> sets;
    for (int i = 0; i < 8; ++i) {
        sets.push_back(L"site_" + std::to_wstring(i));
        write_data_set(path(L"survey/" + sets.back()), 20);
    }
    ASSERT_TRUE(write_test_file(home.path() + "/survey/notes.txt", "notes"));
    ASSERT_TRUE(write_test_file(home.path() + "/survey/site_0/photos/p1.jpg", "jpeg"));

    // One line for each data set, written inside its transaction.
    for (const moment& at : moments(8, 5)) {
        SCOPED_TRACE("after line " + std::to_string(at.lines) + " and " + std::to_string(at.extra_ms) + " ms");
        kill_during({"import", QString::fromStdWString(path(L"survey"))}, at);
        start_again();
        expect_nothing_half_done();
        for (const std::wstring& name : sets) {
            const std::optional<import_data_info> set = data_set_named(name + L"_survey");
            if (set) {
                EXPECT_EQ(recordings_of(set->id).size(), 20u) << utf8_from_wide(name);
            }
            for (int r = 0; r < 20; ++r)
                EXPECT_TRUE(path_exists(path(L"survey/" + name + L"/rec_" + (r < 10 ? L"0" : L"") +
                                             std::to_wstring(r) + L"/Data.dat")));
        }
        EXPECT_EQ(read_test_file(home.path() + "/survey/notes.txt"), "notes");
        EXPECT_EQ(read_test_file(home.path() + "/survey/site_0/photos/p1.jpg"), "jpeg");
        // The next run starts from a catalogue without this tree.
        for (const import_data_info& s : data_sets()) {
            if (s.id == earlier.id)
                continue;
            ASSERT_EQ(delete_recordings_of_data_set(s.id), 0);
            ASSERT_EQ(delete_data_set_row(s.id), 0);
        }
    }
}

TEST_P(killed_delete, takes_rows_only_with_their_folders)
{
    int run = 0;
    // Two lines a recording: before its folder goes and once it is gone.
    for (const moment& at : moments(72, 3)) {
        SCOPED_TRACE("after line " + std::to_string(at.lines) + " and " + std::to_string(at.extra_ms) + " ms");
        const std::wstring name = L"Site_" + std::to_wstring(run++);
        write_data_set(path(name), 40);
        ASSERT_TRUE(write_test_file(QString::fromStdWString(path(name)) + "/notes.txt", "notes"));
        ASSERT_TRUE(write_test_file(QString::fromStdWString(path(name)) + "/photos/p1.jpg", "jpeg"));
        ASSERT_GT(import({path(name)}).summary.imported, 0);
        const import_data_info set = *data_set_named(name);
        const std::vector<data_info> before = recordings_of(set.id);

        kill_during({"delete", QString::fromStdString(set.id)}, at);
        start_again();
        expect_nothing_half_done();
        std::set<std::wstring> rows;
        for (const data_info& r : recordings_of(set.id))
            rows.insert(r.dir_name);
        for (const data_info& r : before) {
            // A row stays with its folder (whole, or what a begun removal
            // left); a folder whose row went is gone.
            const bool row = rows.count(r.dir_name) == 1;
            if (!row) {
                EXPECT_FALSE(QFileInfo::exists(QString::fromStdWString(r.data_path))) << utf8_from_wide(r.data_path);
            }
        }
        // Left empty, the data set is dropped; its folder stays for the
        // inspector's files.
        EXPECT_EQ(data_set_named(name).has_value(), !rows.empty());
        EXPECT_EQ(read_test_file(QString::fromStdWString(path(name)) + "/notes.txt"), "notes");
        EXPECT_EQ(read_test_file(QString::fromStdWString(path(name)) + "/photos/p1.jpg"), "jpeg");
    }
}

INSTANTIATE_TEST_SUITE_P(seeds, killed_camera_import, ::testing::Range(0, 6));
INSTANTIATE_TEST_SUITE_P(seeds, killed_local_import, ::testing::Range(0, 6));
INSTANTIATE_TEST_SUITE_P(seeds, killed_delete, ::testing::Range(0, 6));

TEST_F(import_test, a_second_start_leaves_a_running_import_alone)
{
    write_data_set(path(L"camera"), 4);
    fake_camera camera;
    fake_camera_options options;
    options.root = utf8_from_wide(path(L"camera"));
    options.plan_json = R"({"http":{"routes":{"/file":{"stall":0.05}}}})";
    ASSERT_TRUE(camera.start(options)) << camera.error();
    app_cfg cfg;
    cfg.export_root = path(L"export");
    ASSERT_EQ(write_config_file(home.data_path().toStdWString() + L"/config/config.json", cfg), 0);

    QProcess import;
    start_cli(import, TAQS_CLI, {"camera", "import", QString::fromStdString(camera.address()), "Live"});
    // Once its first recording folder exists, the run is well under way.
    QDeadlineTimer deadline(8000);
    while (!real_folder(home.path() + "/export/Live/rec_00") && !deadline.hasExpired())
        QThread::msleep(5);
    ASSERT_TRUE(real_folder(home.path() + "/export/Live/rec_00"));
    const std::size_t log_before = log_text().size();

    const cli_run list = taqs({"list"});
    ASSERT_EQ(list.exit_code, 0) << list.error.toStdString();
    bool listed = false;
    for (const QJsonValue& s : list.document.array())
        listed = listed || s.toObject().value("name").toString() == "Live";
    EXPECT_TRUE(listed);
    EXPECT_EQ(log_text().find("run_repair", log_before), std::string::npos);

    const cli_run r = finish_cli(import);
    ASSERT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_EQ(r.json.value("imported").toInt(), 4);
    std::set<std::wstring> rows;
    for (const data_info& rec : recordings_of(data_set_named(L"Live")->id))
        rows.insert(rec.dir_name);
    EXPECT_EQ(rows, (std::set<std::wstring>{L"rec_00", L"rec_01", L"rec_02", L"rec_03"}));
    EXPECT_TRUE(QDir(QString::fromStdWString(journal_folder())).entryList(QDir::Files).isEmpty());
}
