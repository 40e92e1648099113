// Opening outside files only when they are regular files, reading them whole
// under a size limit, and cutting UTF-8 text at a character boundary.
#include "core/log.h"
#include "core/regular_file.h"
#include "core/text_convert.h"
#include "tests/support/test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(regular_file, only_regular_files_are_read_and_only_up_to_the_limit)
{
    test_home home;
    const std::string root = home.u8path();
    const QString log_path = home.path() + "/log.txt";
    // Refusals are reported in the log under the caller's label, here "who", so the log is opened
    // first and read back after each case.
    ASSERT_EQ(log_open(log_path.toStdWString(), k_log_size_limit), 0);
    ASSERT_TRUE(write_test_file(home.path() + "/three", "abc"));
    ASSERT_TRUE(write_test_file(home.path() + "/empty", ""));
    ASSERT_TRUE(write_test_file(home.path() + "/at_limit", "12345678"));
    ASSERT_TRUE(write_test_file(home.path() + "/past_limit", "123456789"));
    ASSERT_TRUE(QDir().mkpath(home.path() + "/folder"));
    // Without a writer a blocking open of the FIFO would never return.
    ASSERT_EQ(::mkfifo((root + "/fifo").c_str(), 0600), 0);

    // An empty log field means that the path must not appear in the log at all: a missing file is
    // reported by its result alone.
    struct read_case { std::string name; int result; std::string bytes; std::string log; };
    const read_case cases[] = {
        {"/three", 0, "abc", ""},
        {"/empty", 0, "", ""},
        {"/at_limit", 0, "12345678", ""},
        {"/past_limit", EFBIG, "", "who larger than 8 bytes: 9 " + root + "/past_limit"},
        {"/folder", EISDIR, "", "who not a regular file (folder) " + root + "/folder"},
        {"/fifo", EINVAL, "", "who not a regular file (FIFO) " + root + "/fifo"},
        {"/missing", ENOENT, "", ""},
    };
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Old content must not survive a failed read, so the string is filled beforehand and has
        // to come back empty in the refused cases.
        std::string bytes = "old";
        EXPECT_EQ(read_regular_file(root + c.name, 8, bytes, "who"), c.result);
        EXPECT_EQ(bytes, c.bytes);
        const std::string log = read_test_file(log_path).toStdString();
        // The log grows from case to case, so each check searches for its own full path and not
        // for an exact content.
        if (!c.log.empty())
            EXPECT_NE(log.find(c.log), std::string::npos) << log;
        else
            EXPECT_EQ(log.find(root + c.name), std::string::npos) << log;
    }
    std::string bytes;
    // A device is refused by its type even though reading it would give an empty result without an
    // error.
    EXPECT_EQ(read_regular_file("/dev/null", 8, bytes, "who"), EINVAL);
    EXPECT_NE(read_test_file(log_path).indexOf("who not a regular file (character device) /dev/null"), -1);

    // The descriptor handed out reads as a blocking one; a stream or a
    // check refuses what the whole-file read refuses.
    int fd = -1;
    ASSERT_EQ(open_regular_file(root + "/three", fd, "who"), 0);
    // O_NONBLOCK has to be off again in the descriptor, so that callers can read from it in the
    // ordinary way.
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    // Close-on-exec keeps the descriptor from leaking into programs that the process starts.
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    ::close(fd);
    // A pointer that is not null and must never be used; the failed call has to replace it with
    // null, so a caller can test the pointer as well as the result.
    FILE* file = reinterpret_cast<FILE*>(1);
    EXPECT_EQ(open_regular_stream(root + "/fifo", file, "who"), EINVAL);
    EXPECT_EQ(file, nullptr);
    ASSERT_EQ(open_regular_stream(root + "/three", file, "who"), 0);
    // One zero byte more than the file holds, so the three bytes read form a terminated string for
    // the comparison.
    char text[4] = {};
    EXPECT_EQ(std::fread(text, 1, 3, file), 3u);
    EXPECT_STREQ(text, "abc");
    std::fclose(file);
    EXPECT_EQ(check_regular_file(root + "/folder", "who"), EISDIR);
    EXPECT_EQ(check_regular_file(root + "/three", "who"), 0);
    log_close();
}

TEST(text_convert, first_chars_never_split_a_character)
{
    // One character each of 1, 2, 3 and 4 bytes.
    const std::string text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";
    struct cut_case { std::size_t chars; std::size_t bytes; };
    // The byte counts add up the widths: 1, 1 + 2 = 3, 3 + 3 = 6 and 6 + 4 = 10. Asking for more
    // characters than there are returns the whole text.
    const cut_case cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 6}, {4, 10}, {5, 10}};
    for (const cut_case& c : cases) {
        SCOPED_TRACE(c.chars);
        EXPECT_EQ(utf8_first_chars(text, c.chars), text.substr(0, c.bytes));
    }
}
