#include "core/log.h"
#include "tests/support/test_home.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <string>
#include <thread>
#include <vector>

namespace {

QStringList log_lines(const QString& path)
{
    QStringList lines = QString::fromUtf8(read_test_file(path)).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TEST(log, rotates_only_above_the_limit)
{
    struct rotate_case { std::int64_t existing; bool rotates; };
    const std::int64_t limit = 4096;
    const rotate_case cases[] = {{limit - 1, false}, {limit, false}, {limit + 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.existing);
        test_home home;
        const QString path = home.path() + "/log/TAqsViewer.txt";
        const QByteArray old(static_cast<int>(c.existing), 'x');
        ASSERT_TRUE(write_test_file(path, old));
        ASSERT_EQ(log_open(path.toStdWString(), limit), 0);
        log_line("after");
        log_close();
        const QByteArray now = read_test_file(path);
        if (c.rotates) {
            EXPECT_EQ(read_test_file(path + ".bak"), old);
            EXPECT_FALSE(now.startsWith('x'));
            EXPECT_TRUE(now.endsWith("after\n"));
        } else {
            EXPECT_TRUE(now.startsWith(old));
            EXPECT_FALSE(QFile::exists(path + ".bak"));
        }
    }
}

TEST(log, rotation_replaces_an_older_backup)
{
    test_home home;
    const QString path = home.path() + "/TAqsViewer.txt";
    ASSERT_TRUE(write_test_file(path + ".bak", "older backup"));
    ASSERT_TRUE(write_test_file(path, QByteArray(200, 'y')));
    ASSERT_EQ(log_open(path.toStdWString(), 100), 0);
    log_close();
    EXPECT_EQ(read_test_file(path + ".bak"), QByteArray(200, 'y'));
    EXPECT_TRUE(read_test_file(path).isEmpty());
}

TEST(log, prefix_cut_and_closed_state)
{
    test_home home;
    const QString path = home.path() + "/TAqsViewer.txt";
    log_line("before open is dropped");
    ASSERT_EQ(log_open(path.toStdWString(), k_log_size_limit), 0);
    log_printf("value:%d %s", 42, "text");
    log_printf("%s", std::string(3000, 'a').c_str());
    log_close();
    log_line("after close is dropped");

    const QStringList lines = log_lines(path);
    ASSERT_EQ(lines.size(), 2);
    const QRegularExpression prefix(R"(^\[\d{6} \d{6}\.\d{3}\] )");
    EXPECT_TRUE(prefix.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("value:42 text"));
    const QString cut = lines[1].mid(prefix.match(lines[1]).capturedLength());
    EXPECT_EQ(cut.size(), 1023);
}

TEST(log, lines_from_many_threads_stay_whole)
{
    test_home home;
    const QString path = home.path() + "/TAqsViewer.txt";
    ASSERT_EQ(log_open(path.toStdWString(), k_log_size_limit), 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                log_printf("thread %d line %d %s", t, i, std::string(100, 'a' + t).c_str());
        });
    for (auto& th : threads)
        th.join();
    log_close();
    const QStringList lines = log_lines(path);
    ASSERT_EQ(lines.size(), 1600);
    const QRegularExpression whole(R"(^\[\d{6} \d{6}\.\d{3}\] thread (\d) line \d+ ([a-h])\2{99}$)");
    for (const QString& line : lines)
        ASSERT_TRUE(whole.match(line).hasMatch()) << line.toStdString();
}

TEST(log, open_failure_returns_the_error)
{
    EXPECT_NE(log_open(L"/nonexistent-folder/x/TAqsViewer.txt", k_log_size_limit), 0);
    log_line("dropped");
}
