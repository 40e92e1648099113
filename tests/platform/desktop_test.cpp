/*
 * Checks the display scale, the locale ids, the keep-awake inhibitor and the folder opener.
 * Environment variables are changed through scoped_env, which puts them back, or passed to a
 * helper process. The keep-awake tests build objects on a worker thread while this thread's event
 * loop runs, first without a system bus and then against a private daemon with a fake login1
 * service. Log checks call log_close before they count text in the file.
 */
#include "tests/platform/helper_process.h"
#include "tests/platform/private_bus.h"
#include "tests/support/test_home.h"

#include "platform/display_scale.h"
#include "platform/folder_opener.h"
#include "platform/keep_awake.h"
#include "platform/locale_ids.h"

#include "core/log.h"

#include <QDBusConnection>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <unistd.h>

namespace {

// Sets an environment variable for the life of the object.
class scoped_env {
public:
    // A null value removes the variable, while an empty one that is not null sets it to empty
    // text. The old state is read in the initialisers, before the body changes anything.
    scoped_env(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), saved_(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~scoped_env()
    {
        if (had_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    // Tells a variable that was unset from one that was set but empty, so the destructor restores
    // the right one.
    bool had_;
    QByteArray saved_;
};

int count_lines_with(const QString& log_path, const QString& text)
{
    // This counts occurrences, so passing "\n" gives the number of finished lines.
    return QString::fromUtf8(read_test_file(log_path)).count(text);
}

// Runs `work` on a QThread while this thread's event loop serves the bus.
void run_on_worker(const std::function<void()>& work)
{
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create(work));
    // The signal comes from the worker and the loop lives on this thread, so the quit is queued
    // and still arrives if the work ends before exec starts.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    // The timer ends only the loop; this wait lasts until the work has returned, so its captured
    // references stay valid.
    thread->wait();
}

} // namespace

TEST(display_scale, factor_text_and_environment)
{
    EXPECT_EQ(display_scale_ratio(), 1.0);
    // Ratios up to 1 give empty text, and larger ones always have two decimals.
    const struct {
        double ratio;
        const char* text;
    } cases[] = {{0.75, ""}, {1.0, ""}, {1.25, "1.25"}, {1.5, "1.50"}, {2.0, "2.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(scale_factor_text(c.ratio), c.text);
    }

    // Clears any inherited value, so the first check shows that a ratio of 1.0 sets nothing, and
    // undoes the later "1.50" when the test ends.
    scoped_env unset("QT_SCALE_FACTOR", QByteArray());
    apply_display_scale(1.0);
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"));
    apply_display_scale(1.5);
    EXPECT_EQ(qgetenv("QT_SCALE_FACTOR"), "1.50");
}

TEST(locale_ids, follow_the_environment_locale)
{
    // In these rows the first number is 65001 for UTF-8 locales and 0 for the rest, while the
    // second follows the language alone: both zh_CN rows give 2052.
    const struct {
        const char* locale;
        const char* expected;  // "oemcp ui-language" in decimal
    } cases[] = {
        {"C", "0 1033"},
        {"C.UTF-8", "65001 1033"},
        {"en_US.UTF-8", "65001 1033"},
        {"zh_CN.UTF-8", "65001 2052"},
        {"zh_CN.GB18030", "0 2052"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // LC_ALL overrides the other locale variables, and setting it for a child leaves this
        // process's locale alone.
        helper_process helper = start_helper({"--helper-locale"}, {std::string("LC_ALL=") + c.locale});
        ASSERT_GT(helper.pid, 0);
        EXPECT_EQ(read_helper_line(helper), c.expected);
        wait_helper(helper);
    }
}

TEST(keep_awake, without_system_bus_does_nothing_and_says_so_once)
{
    test_home home;
    const QString log_path = home.path() + "/log.txt";
    ASSERT_EQ(log_open(log_path.toStdWString(), k_log_size_limit), 0);
    // Nothing creates this socket, so connecting to the system bus fails.
    scoped_env bus("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + home.path() + "/no_bus").toUtf8());
    {
        keep_awake first;
        EXPECT_FALSE(first.active());
    }
    // Starts as true, so the check also fails if the worker never stores a result.
    bool second_active = true;
    run_on_worker([&] {
        keep_awake second("Importing");
        second_active = second.active();
    });
    EXPECT_FALSE(second_active);
    log_close();
    EXPECT_EQ(count_lines_with(log_path, "keep_awake no system bus"), 1);
    // Both objects failed, one on each thread, yet the whole log holds a single line.
    EXPECT_EQ(count_lines_with(log_path, "\n"), 1);
}

TEST(keep_awake, holds_the_inhibitor_from_a_worker_thread)
{
#ifndef TAQS_DBUS_DAEMON
    GTEST_SKIP() << "dbus-daemon is not installed";
#else
    test_home home;
    const QString log_path = home.path() + "/log.txt";
    ASSERT_EQ(log_open(log_path.toStdWString(), k_log_size_limit), 0);

    private_bus daemon;
    ASSERT_TRUE(daemon.start(TAQS_DBUS_DAEMON, home.path()));
    const QString address = daemon.address();

    {
        fake_login1 login1;
        QDBusConnection service = QDBusConnection::connectToBus(address, "fake_login1");
        ASSERT_TRUE(service.isConnected());
        // The object is registered before the service name, so a caller that finds the name also
        // finds the object.
        ASSERT_TRUE(service.registerObject("/org/freedesktop/login1", &login1, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService("org.freedesktop.login1"));

        scoped_env bus("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());
        std::unique_ptr<keep_awake> held;
        // The fake service answers on this thread, so the loop must run during the call. The
        // object then outlives the worker that made it.
        run_on_worker([&] { held = std::make_unique<keep_awake>("Importing data"); });
        ASSERT_TRUE(held);
        EXPECT_TRUE(held->active());
        EXPECT_EQ(login1.arguments, QStringList({"sleep:idle", "TAqsViewer", "Importing data", "block"}));
        ASSERT_GE(login1.read_end, 0);

        pollfd watch{login1.read_end, POLLIN, 0};
        // Nothing to read and no hang-up means the other end is still open.
        EXPECT_EQ(::poll(&watch, 1, 0), 0) << "the inhibitor was let go too early";
        held.reset();
        ASSERT_EQ(::poll(&watch, 1, 10000), 1) << "the inhibitor is still held";
        char byte = 0;
        // A read of 0 bytes is end of file: no holder of the write end is left.
        EXPECT_EQ(::read(login1.read_end, &byte, 1), 0);

        // With the bus up but nobody answering, the call fails and says why.
        service.unregisterService("org.freedesktop.login1");
        run_on_worker([&] {
            keep_awake refused;
            EXPECT_FALSE(refused.active());
        });
        service.unregisterObject("/org/freedesktop/login1");
    }
    // The name is dropped only after the block has destroyed the QDBusConnection that used it.
    QDBusConnection::disconnectFromBus("fake_login1");
    log_close();
    EXPECT_EQ(count_lines_with(log_path, "keep_awake Inhibit err:org.freedesktop.DBus.Error.ServiceUnknown"), 1);
    EXPECT_EQ(count_lines_with(log_path, "no system bus"), 0);
#endif
}

TEST(folder_opener, seam_takes_the_path_as_is)
{
    test_home home;
    const QString log_path = home.path() + "/log.txt";
    ASSERT_EQ(log_open(log_path.toStdWString(), k_log_size_limit), 0);

    std::vector<std::wstring> opened;
    bool answer = true;
    // The lambda captures by reference, so changing answer later changes what open_folder returns.
    // It must be replaced before these locals go away.
    set_folder_opener([&](const std::wstring& folder) {
        opened.push_back(folder);
        return answer;
    });
    // Spaces, quotes, shell characters and non-ASCII text must all arrive unchanged.
    const std::wstring awkward = L"/tmp/data set; $(touch x) 'a\"b' 数据";
    EXPECT_TRUE(open_folder(awkward));
    answer = false;
    EXPECT_FALSE(open_folder(L"/srv/exports"));
    EXPECT_EQ(opened, (std::vector<std::wstring>{awkward, L"/srv/exports"}));

    // The desktop's opener again: without a GUI application it declines.
    set_folder_opener({});
    EXPECT_FALSE(open_folder(L"/srv/exports"));
    // Still two entries: the third call no longer reached the lambda.
    EXPECT_EQ(opened.size(), 2u);
    log_close();
    EXPECT_EQ(count_lines_with(log_path, "open_folder no desktop:/srv/exports"), 1);
}
