/*
 * Tests the instance lock, the program restart, the crash handler and the signal-safe time
 * formatting. Where a second process or a death by signal is needed, a helper process provides it:
 * lock holders print the result of their attempt as one line, and crashing children leave a log
 * and a dump to inspect. The calendar test stays in this process and compares against the C
 * library.
 */
#include "tests/platform/helper_process.h"
#include "tests/support/test_home.h"

#include "platform/app_folders.h"
#include "platform/instance_lock.h"
#include "platform/program_restart.h"
#include "platform/signal_safe_text.h"

#include <QDir>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <gtest/gtest.h>
#include <memory>
#include <sys/time.h>
#include <sys/wait.h>

namespace {

// The local time now, as "yymmdd hhmmss.mmm" like the log prefix.
std::string local_time_text()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    tm local{};
    const time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    char text[32];
    // Fixed-width, zero-padded fields from year down to millisecond make string order equal time
    // order within a century, which the crash test relies on. Microseconds are cut, not rounded:
    // 7999 becomes 007.
    std::snprintf(text, sizeof text, "%02d%02d%02d %02d%02d%02d.%03d", local.tm_year % 100,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(now.tv_usec / 1000));
    return text;
}

// A lock holder never exits by itself, so wait_helper would block without the kill. The pid check
// matters because kill with -1 signals every process the user may signal.
void kill_helper(helper_process& helper)
{
    if (helper.pid > 0)
        kill(helper.pid, SIGKILL);
    wait_helper(helper);
}

} // namespace

TEST(instance_lock, path_follows_runtime_folder)
{
    test_home home;
    EXPECT_EQ(QString::fromStdWString(instance_lock_path()), home.path() + "/run/TAqsViewer.lock");
    // Without the runtime folder variable the lock is expected in the data folder.
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(instance_lock_path(), app_data_folder() + L"/TAqsViewer.lock");
}

TEST(instance_lock, one_holder_across_processes_and_freed_by_kill)
{
    test_home home;
    const std::wstring path = instance_lock_path();
    const std::string path_u8 = home.u8path() + "/run/TAqsViewer.lock";

    helper_process first = start_helper({"--helper-hold-lock", path_u8});
    ASSERT_GT(first.pid, 0);
    // Waiting for this line makes sure the helper holds the lock before this process tries for it.
    ASSERT_EQ(read_helper_line(first), "0");

    // Kept behind a pointer so that reset can release the lock in the middle of the test.
    auto mine = std::make_unique<instance_lock>();
    EXPECT_EQ(mine->acquire(path), EWOULDBLOCK);
    EXPECT_FALSE(mine->held());

    // No clean-up runs on SIGKILL; the kernel alone frees the lock.
    kill(first.pid, SIGKILL);
    // Reaping the helper first means the kernel has already closed its descriptors when the lock
    // is tried again.
    const int status = wait_helper(first);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(mine->acquire(path), 0);
    EXPECT_TRUE(mine->held());

    // A process started while we hold the lock is refused and, living on,
    // must not have inherited our descriptor: once we let go, a third one
    // gets the lock.
    helper_process second = start_helper({"--helper-hold-lock", path_u8});
    ASSERT_GT(second.pid, 0);
    // Reading the answer before the reset proves that the attempt ran against a held lock.
    EXPECT_EQ(read_helper_line(second), std::to_string(EWOULDBLOCK));
    mine.reset();
    helper_process third = start_helper({"--helper-hold-lock", path_u8});
    ASSERT_GT(third.pid, 0);
    EXPECT_EQ(read_helper_line(third), "0");
    kill_helper(second);
    kill_helper(third);
}

namespace {

// The restart's starter for the test: the "new instance" is a helper that
// tries the lock the moment it is started.
helper_process g_restarted;
// The test sets this path before the restart; the starter uses it and leaves its arguments and the
// helper in the other two globals for the checks.
std::string g_restart_lock;
QStringList g_restart_arguments;

// Ignores the program path and reports success by the helper's pid, so restart_program sees an
// ordinary start result.
bool start_lock_holder(const QString&, const QStringList& arguments)
{
    g_restart_arguments = arguments;
    g_restarted = start_helper({"--helper-hold-lock", g_restart_lock});
    return g_restarted.pid > 0;
}

} // namespace

TEST(instance_lock, restart_lets_go_of_the_lock_before_the_new_instance_starts)
{
    test_home home;
    instance_lock mine;
    ASSERT_EQ(mine.acquire(instance_lock_path()), 0);
    g_restart_lock = home.u8path() + "/run/TAqsViewer.lock";

    // The helper tries the lock just once, so a lock still held at that moment would make it print
    // the number of EWOULDBLOCK instead of 0.
    EXPECT_TRUE(restart_program(mine, "/usr/bin/TAqsViewer", {"--flag"}, start_lock_holder));
    EXPECT_FALSE(mine.held());
    EXPECT_EQ(g_restart_arguments, QStringList{"--flag"});
    EXPECT_EQ(read_helper_line(g_restarted), "0");
    kill_helper(g_restarted);

    // The real start: a program that cannot be started is said so.
    instance_lock again;
    ASSERT_EQ(again.acquire(instance_lock_path()), 0);
    EXPECT_FALSE(restart_program(again, home.path() + "/no such program", {}));
    // The lock is gone even though the start failed, so the next call restarts with an object that
    // holds nothing.
    EXPECT_FALSE(again.held());
    EXPECT_TRUE(restart_program(again, "/bin/true", {}));
}

TEST(crash_handler, log_line_dump_and_death_by_signal)
{
    // The code is the signal number in hexadecimal: SIGSEGV is 11 and so logged as "b", while 6
    // and 8 look the same in both bases.
    const struct {
        const char* how;
        int signal;
        const char* code;
        const char* name;
    } cases[] = {
        {"segv", SIGSEGV, "b", "SIGSEGV"},
        {"abort", SIGABRT, "6", "SIGABRT"},
        {"fpe", SIGFPE, "8", "SIGFPE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        test_home home;
        const QString log_path = home.path() + "/log/TAqsViewer.txt";
        const QString dump_folder = home.path() + "/log";
        ASSERT_TRUE(QDir().mkpath(dump_folder));

        // Taken on both sides of the child's life, these two times must enclose the time in the
        // handler's log line.
        const std::string before = local_time_text();
        helper_process child = start_helper(
            {"--helper-crash", c.how, log_path.toStdString(), dump_folder.toStdString()});
        ASSERT_GT(child.pid, 0);
        const int status = wait_helper(child);
        const std::string after = local_time_text();
        // The child has to die by the signal itself; a handler that logged and then called exit
        // would fail here.
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);

        const QStringList lines = QString::fromUtf8(read_test_file(log_path)).split('\n', Qt::SkipEmptyParts);
        // One line comes from the child before the crash and one from the handler; the assertion
        // also guards the indexing below.
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines[0].endsWith("] before crash"));
        const QRegularExpressionMatch line =
            QRegularExpression(R"(^\[(\d{6} \d{6}\.\d{3})\] UnhandledExcepFilter code:(\w+)$)").match(lines[1]);
        ASSERT_TRUE(line.hasMatch()) << lines[1].toStdString();
        EXPECT_EQ(line.captured(2).toStdString(), c.code);
        const std::string when = line.captured(1).toStdString();
        EXPECT_LE(before, when);
        EXPECT_LE(when, after);

        const QStringList dumps = QDir(dump_folder).entryList({"*.dmp"}, QDir::Files);
        ASSERT_EQ(dumps.size(), 1);
        // The dump is named after the same instant as the log line.
        const QString stamp = QString::fromStdString("20" + when.substr(0, 6) + "_" + when.substr(7, 6) +
                                                     "_" + when.substr(14, 3) + ".dmp");
        // A log time of "240229 123456.789" is cut at 0, 7 and 14 and gives
        // "20240229_123456_789.dmp".
        EXPECT_EQ(dumps[0], stamp);

        const QString dump = QString::fromUtf8(read_test_file(dump_folder + "/" + dumps[0]));
        EXPECT_TRUE(dump.startsWith(QString("signal:%1 %2\n").arg(c.signal).arg(c.name))) << dump.left(200).toStdString();
        // Only this case has a known address, since the child writes through a null pointer.
        if (c.signal == SIGSEGV) {
            EXPECT_TRUE(dump.contains("\naddress:0x0\n"));
        }
        const int backtrace_at = dump.indexOf("\nbacktrace:\n");
        const int maps_at = dump.indexOf("\nmaps:\n");
        ASSERT_GT(backtrace_at, 0);
        ASSERT_GT(maps_at, backtrace_at);
        // The search is limited to the backtrace section, because the maps section names the test
        // binary as well and would satisfy it.
        EXPECT_TRUE(dump.mid(backtrace_at, maps_at - backtrace_at).contains("tests_platform"));
        EXPECT_TRUE(dump.mid(maps_at).contains("[stack]"));
    }
}

TEST(signal_safe_text, matches_the_c_library_calendar)
{
    // The listed instants sit at day and leap-year edges: 2000 is a leap year by the 400-year
    // rule, 2100 is not by the 100-year rule.
    std::vector<std::int64_t> instants = {
        0,          59,         86399,      951782400,  951868799,  // 2000-02-29
        1709164800, 1709251199,                                       // 2024-02-29
        4107542399, 4107542400,                                       // 2100-02-28 / 03-01
        253402300799,                                                 // 9999-12-31 23:59:59
    };
    // Steps of 13 days, one hour and seven seconds vary the time of day along with the date, and
    // run past 2100 into 2103.
    for (std::int64_t t = 0; t < 4200000000LL; t += 86400LL * 13 + 3607)
        instants.push_back(t);
    for (std::int64_t seconds : instants) {
        SCOPED_TRACE(seconds);
        const time_t value = static_cast<time_t>(seconds);
        tm utc{};
        ASSERT_NE(gmtime_r(&value, &utc), nullptr);
        // The fixed 42 milliseconds also check the padding, as both texts must show "042".
        const civil_time t = civil_from_seconds(seconds, 42);

        char expected[64];
        std::snprintf(expected, sizeof expected, "[%02d%02d%02d %02d%02d%02d.%03u] ", (utc.tm_year + 1900) % 100,
                      utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, 42u);
        // The zeroed extra byte ends the string whether or not the formatter writes a terminator.
        char prefix[k_log_prefix_length + 1] = {};
        format_log_prefix(t, prefix);
        EXPECT_STREQ(prefix, expected);

        std::snprintf(expected, sizeof expected, "%04d%02d%02d_%02d%02d%02d_%03u", utc.tm_year + 1900,
                      utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, 42u);
        char stamp[k_time_stamp_length + 1] = {};
        format_time_stamp(t, stamp);
        EXPECT_STREQ(stamp, expected);
    }
}
