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

TEST(log, a_cut_never_splits_a_character)
{
    // ASCII first, then characters of 2, 3 and 4 bytes, placed so that
    // byte 1023 falls inside a character for each width.
    struct cut_case {
        const char* lead;
        const char* character;
        std::size_t kept;  // bytes of the line after the prefix
    };
    const cut_case cases[] = {
        {"ab", "\xc3\xa9", 1022}, {"a", "\xe4\xb8\xad", 1021}, {"a", "\xf0\x9f\x94\x8a", 1021}, {"", "x", 1023}};
    for (const cut_case& c : cases) {
        SCOPED_TRACE(c.character);
        test_home home;
        const QString path = home.path() + "/TAqsViewer.txt";
        ASSERT_EQ(log_open(path.toStdWString(), k_log_size_limit), 0);
        std::string text = c.lead;
        while (text.size() < 1100)
            text += c.character;
        log_printf("%s", text.c_str());
        log_close();

        const QStringList lines = log_lines(path);
        ASSERT_EQ(lines.size(), 1);
        const QRegularExpression prefix(R"(^\[\d{6} \d{6}\.\d{3}\] )");
        const QByteArray body = lines[0].mid(prefix.match(lines[0]).capturedLength()).toUtf8();
        EXPECT_FALSE(lines[0].contains(QChar::ReplacementCharacter));
        EXPECT_EQ(std::size_t(body.size()), c.kept);
        EXPECT_EQ(body.toStdString(), text.substr(0, c.kept));
    }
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
