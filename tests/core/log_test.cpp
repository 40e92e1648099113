/*
 * Checks the process-wide log through the file it writes: moving a full file to a .bak beside it,
 * the time prefix, the cut of long lines, writing from several threads and the counting of
 * repeated lines. log_open, log_line, log_printf and log_close share one log that belongs to no
 * object, so a test that opens it also closes it before the next open. Lines sent while no log is
 * open are dropped without an error.
 */
#include "core/log.h"
#include "tests/support/test_home.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

// The line feed that ends the file makes split return one empty string too many, which is removed
// so that the size of the list is the number of lines. An empty file gives an empty list.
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
    // A file of exactly the limit is kept; rotation starts one byte above it.
    const rotate_case cases[] = {{limit - 1, false}, {limit, false}, {limit + 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.existing);
        test_home home;
        const QString path = home.path() + "/log/TAqsViewer.txt";
        const QByteArray old(static_cast<int>(c.existing), 'x');
        ASSERT_TRUE(write_test_file(path, old));
        // Checked before any line: a line would take the file past the
        // limit, which rolls it over too.
        ASSERT_EQ(log_open(path.toStdWString(), limit), 0);
        const QByteArray now = read_test_file(path);
        if (c.rotates) {
            EXPECT_EQ(read_test_file(path + ".bak"), old);
            EXPECT_TRUE(now.isEmpty());
            // The log must stay usable after a rotation, with new lines going to the fresh file
            // and not to the one that was moved away.
            log_line("after");
            EXPECT_TRUE(read_test_file(path).endsWith("after\n"));
        } else {
            EXPECT_EQ(now, old);
            EXPECT_FALSE(QFile::exists(path + ".bak"));
        }
        log_close();
    }
}

TEST(log, rotation_replaces_an_older_backup)
{
    test_home home;
    const QString path = home.path() + "/TAqsViewer.txt";
    ASSERT_TRUE(write_test_file(path + ".bak", "older backup"));
    ASSERT_TRUE(write_test_file(path, QByteArray(200, 'y')));
    // 200 bytes against a limit of 100 force a rotation at open. Only one backup is kept, so the
    // older one is overwritten.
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
    // The text is far longer than a line may be; 1023 bytes of it remain, as checked below without
    // the prefix.
    log_printf("%s", std::string(3000, 'a').c_str());
    log_close();
    log_line("after close is dropped");

    const QStringList lines = log_lines(path);
    ASSERT_EQ(lines.size(), 2);
    // The prefix is a date and a time with milliseconds in brackets and a space, always 20
    // characters.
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
    // Kept bytes follow from whole characters below 1023: 2 + 510 * 2 = 1022, 1 + 340 * 3 = 1021
    // and 1 + 255 * 4 = 1021. In each case one more character would pass 1023. Single bytes fill
    // the line completely.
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
        // Decoding a split character would have produced a replacement character in the line read
        // back.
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
    // All threads must have finished before log_close, since lines sent after it are dropped and
    // the count below would fall short.
    for (auto& th : threads)
        th.join();
    log_close();
    const QStringList lines = log_lines(path);
    ASSERT_EQ(lines.size(), 1600);
    // The back reference demands the same letter 100 times in a row, so a line with a piece of
    // another thread's text in it does not match.
    const QRegularExpression whole(R"(^\[\d{6} \d{6}\.\d{3}\] thread (\d) line \d+ ([a-h])\2{99}$)");
    for (const QString& line : lines)
        ASSERT_TRUE(whole.match(line).hasMatch()) << line.toStdString();
}

TEST(log, open_failure_returns_the_error)
{
    EXPECT_NE(log_open(L"/nonexistent-folder/x/TAqsViewer.txt", k_log_size_limit), 0);
    // After a failed open the log counts as closed, and writing to it must do no harm.
    log_line("dropped");
}

// A log that grows past its limit while open is moved to ".bak" as soon as
// a line takes it there: the file never holds more than the limit and one
// line, and nothing written is lost between the two generations.
TEST(log, rolls_over_while_running)
{
    test_home home;
    const QString path = home.path() + "/TAqsViewer.txt";
    const std::int64_t limit = 4096;
    ASSERT_EQ(log_open(path.toStdWString(), limit), 0);
    const std::string text(100, 'r');
    std::int64_t largest = 0;
    for (int i = 0; i < 100; ++i) {
        log_printf("%03d %s", i, text.c_str());
        // Measured after each line, when a rollover caused by that line has already happened.
        largest = std::max<std::int64_t>(largest, QFileInfo(path).size());
    }
    log_close();
    const std::int64_t line = 20 + 4 + 100 + 1;  // prefix, number, text, line end
    EXPECT_LE(largest, limit + line);
    QStringList both = log_lines(path + ".bak") + log_lines(path);
    ASSERT_FALSE(both.isEmpty());
    EXPECT_TRUE(both.last().endsWith("099 " + QString::fromStdString(text)));
    // The backup ends where the current file starts.
    const QStringList current = log_lines(path);
    ASSERT_FALSE(current.isEmpty());
    // Skips the 20 characters of the prefix to read the three-digit number. The last number in the
    // backup must be one less, which shows that no line was lost or doubled at the move.
    const int first = current.first().mid(20, 3).toInt();
    EXPECT_TRUE(log_lines(path + ".bak").last().mid(20, 3).toInt() == first - 1);
}

TEST(log, repeated_lines_of_one_kind_are_counted_after_sixteen)
{
    struct repeat_case { int lines; int logged; const char* last; };
    // The first 16 lines are written as they are; the rest are only counted and summed up in one
    // closing line, so 1000000 calls leave 17 lines and the last one names 1000000 - 16 = 999984.
    const repeat_case cases[] = {
        {0, 0, nullptr},
        {16, 16, "element 15 skipped"},
        {17, 17, "element skipped: 1 more lines like these not logged"},
        {1000000, 17, "element skipped: 999984 more lines like these not logged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        test_home home;
        const QString path = home.path() + "/TAqsViewer.txt";
        ASSERT_EQ(log_open(path.toStdWString(), k_log_size_limit), 0);
        {
            // The inner block ends the object's life before log_close. The closing line with the
            // count can be written only when no more calls will follow, and the log must still be
            // open then.
            log_repeats skipped("element skipped");
            for (int i = 0; i < c.lines; ++i)
                skipped.printf("element %d skipped", i);
            EXPECT_EQ(skipped.count(), static_cast<unsigned long long>(c.lines));
        }
        log_close();
        const QStringList lines = log_lines(path);
        ASSERT_EQ(lines.size(), c.logged);
        if (c.last) {
            EXPECT_TRUE(lines.last().endsWith(c.last)) << lines.last().toStdString();
        }
    }
}
