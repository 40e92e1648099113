/*
 * Starts the built program as a child process and judges it from outside, by its log file, its
 * standard output and its exit status. A test makes a home, starts a program_run on it, waits for
 * the line that marks the window as up, and then sends a signal or starts a second copy. The home
 * has to outlive the runs that use it, and copies started on one home share one log, which is why
 * some checks count lines.
 */
#include "tests/support/test_home.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// Generous: a loaded CI machine starts a Qt program slowly.
constexpr int k_wait_ms = 30000;
// Chosen when the test is compiled, so a build checks one pair of titles; a TAQS_BRANDING other
// than 1 gives the titles without AQS.
constexpr const char* k_title_en =
    TAQS_BRANDING == 1 ? "AQS Data Export and Management" : "Data Export and Management";
constexpr const char* k_title_zh = TAQS_BRANDING == 1 ? "AQS 数据导出与管理" : "数据导出与管理";

class program_run {
public:
    // An empty answer leaves TAQS_TEST_MSG_ANSWER as inherited. A failed start is not reported
    // here: the process is then not running and the log stays empty, so the first wait_for_log
    // returns false.
    explicit program_run(const test_home& home, const QString& answer = QString())
        : log_path_(home.data_path() + "/log/TAqsViewer.txt")
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // The camera build's discovery sends no probe.
        env.insert("TAQS_TEST_DISCOVERY", "");
        if (!answer.isEmpty())
            env.insert("TAQS_TEST_MSG_ANSWER", answer);
        // QProcess hands the environment over at start, so it must be complete before that call.
        process_.setProcessEnvironment(env);
        process_.start(TAQS_APP_PATH, QStringList());
        process_.waitForStarted(k_wait_ms);
    }
    // Covers tests that return early from a failed ASSERT. The wait after kill makes sure the
    // child is gone before the home, declared earlier in the test and so destroyed later, goes
    // away.
    ~program_run()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(k_wait_ms);
        }
    }

    QProcess& process() { return process_; }
    QByteArray log() const { return read_test_file(log_path_); }

    // Waits until the log holds `count` lines containing `text`; false when
    // the program ended first or the wait ran out.
    bool wait_for_log(const QByteArray& text, int count = 1)
    {
        // The whole log is read again every 20 ms, so text written before the call counts too.
        // With a shared log, pass a count that allows for the lines of the other copy.
        QDeadlineTimer deadline(k_wait_ms);
        while (!deadline.hasExpired()) {
            if (log().count(text) >= count)
                return true;
            if (process_.state() == QProcess::NotRunning)
                return false;
            QThread::msleep(20);
        }
        return false;
    }

    // Call it only while the child runs: processId() is 0 otherwise, and kill with 0 signals the
    // test's own process group.
    void signal(int signo) { ::kill(static_cast<pid_t>(process_.processId()), signo); }

    // A process killed by a signal it does not handle ends as CrashExit, so true means that the
    // program itself handled the signal and returned 0. Ask once per run, as waitForFinished
    // returns false for a process already seen to finish.
    bool ended_cleanly()
    {
        return process_.waitForFinished(k_wait_ms) && process_.exitStatus() == QProcess::NormalExit
            && process_.exitCode() == 0;
    }

private:
    QString log_path_;
    QProcess process_;
};

// Each matching line appears once, however often it holds the text, and without its line break, so
// callers can test its end with endsWith.
QList<QByteArray> lines_with(const QByteArray& log, const QByteArray& text)
{
    QList<QByteArray> found;
    for (const QByteArray& line : log.split('\n'))
        if (line.contains(text))
            found << line;
    return found;
}

// The window is up once the crash handler is in place.
const QByteArray k_ready = "lptop:";

} // namespace

TEST(app, starts_logs_and_exits_cleanly_on_a_quit_signal)
{
    for (int signo : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signo);
        test_home home;
        program_run run(home);
        ASSERT_TRUE(run.wait_for_log(k_ready)) << run.log().toStdString();

        const QString data = home.data_path();
        EXPECT_TRUE(QFileInfo(data + "/log").isDir());
        EXPECT_TRUE(QFileInfo(data + "/config").isDir());
        const QByteArray log = run.log();
        EXPECT_TRUE(log.left(log.indexOf('\n')).contains("###start###")) << log.toStdString();
        EXPECT_EQ(lines_with(log, "font:").size(), 1);

        run.signal(signo);
        EXPECT_TRUE(run.ended_cleanly()) << run.process().readAllStandardError().toStdString();
        // Read again after the process has ended, so that the lines written on the way out are
        // included.
        const QByteArray end = run.log();
        EXPECT_TRUE(end.contains("quit signal:" + QByteArray::number(signo)));
        EXPECT_TRUE(end.contains("user exit"));
        EXPECT_TRUE(end.endsWith("exit\n")) << end.toStdString();
    }
}

TEST(app, second_instance_says_so_and_leaves_the_first_running)
{
    test_home home;
    program_run first(home);
    ASSERT_TRUE(first.wait_for_log(k_ready));

    // The preset answer takes the place of a click, so the second copy can end by itself and print
    // the title and message it would have shown.
    program_run second(home, "ok");
    ASSERT_TRUE(second.ended_cleanly()) << second.process().readAllStandardError().toStdString();
    const QByteArray out = second.process().readAllStandardOutput();
    EXPECT_TRUE(out.contains("t_aqs_msg_box answered: ok\t0\t" + QByteArray(k_title_en) + "\tSoftware is running!\n"))
        << out.toStdString();
    // The second copy built no window: only one crash handler was installed.
    EXPECT_EQ(lines_with(first.log(), "###start###").size(), 2);
    EXPECT_EQ(lines_with(first.log(), k_ready).size(), 1);

    EXPECT_EQ(first.process().state(), QProcess::Running);
    first.signal(SIGTERM);
    EXPECT_TRUE(first.ended_cleanly());
}

TEST(app, language_comes_from_the_configuration)
{
    struct lang_case { const char* lang_id; const char* logged; const char* title; const char* text; };
    // The first field is written to the configuration, the second is how the line with the
    // language in force must end. Values 2 and -1 fall back to 0, English.
    const lang_case cases[] = {
        {"0", " 0", k_title_en, "Software is running!"},
        {"1", " 1", k_title_zh, "软件已在运行！"},
        {"2", " 0", k_title_en, "Software is running!"},
        {"-1", " 0", k_title_en, "Software is running!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang_id);
        test_home home;
        ASSERT_TRUE(write_test_file(home.data_path() + "/config/config.json",
                                    QByteArray("{\"lang_id\":") + c.lang_id + "}\n"));
        program_run first(home);
        ASSERT_TRUE(first.wait_for_log(k_ready));
        // Taken before the second copy starts, since both write to this log. For lang_id 2 the
        // first line must end in " 2", as configured, and the second in " 0", as used.
        const QList<QByteArray> long_id = lines_with(first.log(), "long_id:");
        ASSERT_EQ(long_id.size(), 2);
        EXPECT_TRUE(long_id[0].endsWith(QByteArray(" ") + c.lang_id)) << long_id[0].toStdString();
        EXPECT_TRUE(long_id[1].endsWith(c.logged)) << long_id[1].toStdString();

        // The second start shows the running copy's title and message in the
        // language in force.
        program_run second(home, "close");
        ASSERT_TRUE(second.ended_cleanly());
        const QByteArray expected = QByteArray("t_aqs_msg_box answered: close\t0\t") + c.title + "\t" + c.text;
        EXPECT_TRUE(second.process().readAllStandardOutput().contains(expected));

        first.signal(SIGTERM);
        EXPECT_TRUE(first.ended_cleanly());
    }
}
