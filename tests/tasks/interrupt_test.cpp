// `taqs` interrupted by SIGINT or SIGTERM in the middle of a task: the task
// is aborted and takes back what it began (the camera unlocked, no part
// file, no data set without recordings, no journal left), and the command
// exits 128 + the signal with "taqs: interrupted".
#include "tests/tasks/task_fixture.h"

#include "core/app_config.h"
#include "core/run_journal.h"
#include "core/text_convert.h"
#include "tests/support/cli_process.h"
#include "tests/support/fake_camera.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <functional>

namespace {

struct signal_case {
    const char* name;
    int signal;
    int exit_code;
};
const signal_case k_signals[] = {{"SIGINT", SIGINT, 130}, {"SIGTERM", SIGTERM, 143}};

// Waits (at most 8 s) until `reached` holds, then sends `signal` to the
// running `process` and reads what it printed.
cli_run interrupt_when(QProcess& process, const std::function<bool()>& reached, int signal)
{
    EXPECT_TRUE(process.waitForStarted());
    QDeadlineTimer deadline(8000);
    while (!reached() && !deadline.hasExpired() && process.state() == QProcess::Running)
        QThread::msleep(2);
    EXPECT_TRUE(reached());
    ::kill(static_cast<pid_t>(process.processId()), signal);
    return finish_cli(process, 8000);
}

std::vector<std::string> files_ending(const QString& folder, const char* suffix)
{
    std::vector<std::string> out;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        if (files.next().endsWith(suffix))
            out.push_back(files.filePath().toStdString());
    return out;
}

} // namespace

class interrupt_test : public import_test {
protected:
    void SetUp() override
    {
        import_test::SetUp();
        app_cfg cfg;
        cfg.export_root = path(L"export");
        ASSERT_EQ(write_config_file(home.data_path().toStdWString() + L"/config/config.json", cfg), 0);
    }
    bool no_journal() const { return QDir(QString::fromStdWString(journal_folder())).entryList(QDir::Files).isEmpty(); }
};

TEST_F(interrupt_test, a_camera_import_unlocks_the_camera_and_leaves_nothing_behind)
{
    // The first recording's data file comes a byte every 50 ms: the signal
    // arrives while its part file is being written, before any recording
    // is catalogued.
    write_data_set(path(L"camera"), 2);
    fake_camera camera;
    fake_camera_options options;
    options.root = utf8_from_wide(path(L"camera"));
    options.plan_json = R"({"http":{"files":{"rec_00/Data.dat":{"trickle":0.05,"trickle_from":"body"}}}})";
    ASSERT_TRUE(camera.start(options)) << camera.error();
    for (const signal_case& c : k_signals) {
        SCOPED_TRACE(c.name);
        const QString name = QString("Interrupted %1").arg(c.name);
        const QString part = home.path() + "/export/" + name + "/rec_00/Data.dat.part";
        const std::size_t events_before = camera.events("http").size();
        QProcess process;
        start_cli(process, TAQS_CLI,
                  {"camera", "import", QString::fromStdString(camera.address()), name, "--select", "rec_00,rec_01",
                   "--remove"});
        const cli_run r = interrupt_when(process, [&] { return QFile::exists(part); }, c.signal);
        ASSERT_FALSE(r.timed_out);
        EXPECT_FALSE(r.crashed);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_EQ(r.error, "taqs: interrupted");
        EXPECT_EQ(r.json.value("success").toBool(true), false);
        EXPECT_EQ(r.json.value("text").toString(), "Data import aborted");
        EXPECT_EQ(r.json.value("imported").toInt(-1), 0);
        EXPECT_EQ(r.json.value("data_set_id").toString("?"), "");

        // The camera was unlocked last and asked to drop nothing.
        const std::vector<QJsonObject> events = camera.events("http");
        ASSERT_GT(events.size(), events_before);
        EXPECT_EQ(events.back().value("route").toString(), "/ef");
        for (std::size_t i = events_before; i < events.size(); ++i)
            EXPECT_NE(events[i].value("route").toString(), "/rd");
        // Neither the data set without recordings nor its folder, no part
        // file, no journal.
        EXPECT_FALSE(data_set_named(name.toStdWString()).has_value());
        EXPECT_FALSE(QDir(home.path() + "/export/" + name).exists());
        EXPECT_EQ(files_ending(home.path(), ".part"), std::vector<std::string>{});
        EXPECT_TRUE(no_journal());
        EXPECT_EQ(catalogue_against_disk(), "");
    }
}

TEST_F(interrupt_test, a_local_import_stops_with_a_consistent_catalogue)
{
    // Eight data sets of twenty recordings: the signal comes once the run
    // has begun its journal, with most of them still to read.
    for (int i = 0; i < 8; ++i)
        write_data_set(path(L"survey/site_" + std::to_wstring(i)), 20);
    const QDir journals(QString::fromStdWString(journal_folder()));
    QProcess process;
    start_cli(process, TAQS_CLI, {"import", QString::fromStdWString(path(L"survey"))});
    const cli_run r = interrupt_when(
        process, [&] { return !journals.entryList({"*.jsonl"}, QDir::Files).isEmpty(); }, SIGTERM);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 143);
    EXPECT_EQ(r.error, "taqs: interrupted");
    EXPECT_EQ(r.json.value("success").toBool(true), false);
    EXPECT_TRUE(no_journal());
    // What was read before the abort is catalogued with its data set (an
    // abort inside a data set stores the recordings read so far).
    EXPECT_EQ(catalogue_against_disk(), "");
    EXPECT_EQ(orphan_recordings(), 0);
}
