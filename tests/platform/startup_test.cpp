/*
 * Tests start-up: the installer settings and how they merge into the configuration, the folders
 * and log that init_app_context creates, the move of a legacy configuration, and the exit when the
 * data folder cannot be made. The context and configuration are global to the process, so tests
 * that call init_app_context here reset them first and read the results from them afterwards. The
 * failing start runs in a helper process, because it ends the process it runs in.
 */
#include "tests/platform/helper_process.h"
#include "tests/support/test_home.h"

#include "platform/app_startup.h"
#include "platform/locale_ids.h"

#include "core/app_config.h"
#include "core/app_context.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/version.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// Sets the modification time of `path` to `seconds` + `millis`.
bool set_write_time(const QString& path, long seconds, long millis)
{
    // Index 0 is the access time and index 1 the modification time. `millis` must stay within 0 to
    // 999, as the nanosecond field has to be below one billion; 250 becomes 250000000.
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = seconds;
    times[0].tv_nsec = times[1].tv_nsec = millis * 1000000L;
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

std::vector<std::string> log_lines(const QString& path)
{
    // The prefix is 20 characters long: 6 for the date, 10 for the time, two brackets and two
    // spaces. A shorter line becomes an empty string.
    std::vector<std::string> lines;
    // Without the time prefix "[yymmdd hhmmss.mmm] ".
    for (const QString& line : QString::fromUtf8(read_test_file(path)).split('\n', Qt::SkipEmptyParts))
        lines.push_back(line.mid(20).toStdString());
    return lines;
}

// The lines of `expected` appear in `lines` in this order (lines logged by
// the helpers in between are allowed).
bool in_order(const std::vector<std::string>& lines, const std::vector<std::string>& expected)
{
    // `at` counts the expected lines found so far and moves only on a match. For a, x, b against
    // a, b it ends at 2, which is a full match; a line expected twice needs two separate lines.
    size_t at = 0;
    for (const auto& line : lines)
        if (at < expected.size() && line == expected[at])
            ++at;
    return at == expected.size();
}

size_t count_of(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// All tests in one run share these globals, so values from an earlier start would otherwise still
// be there at the next one.
void reset_context()
{
    app_ctx() = app_context();
    app_config() = app_cfg();
}

} // namespace

TEST(install_settings, language_hand_off_rule)
{
    constexpr long k_file_seconds = 1700000000;  // + 0.250 s
    // The fraction .25 has an exact binary form, so the file time survives the conversion to
    // double.
    constexpr double k_file_time = 1700000000.25;
    struct hand_off_case {
        const char* name;
        const char* content;      // nullptr: no file at all
        int lang_before;
        double time_before;
        int read_rc;
        int ini_lang;
        int lang_after;
        double time_after;
    };
    // The rows set out the rule. The file's language is taken when the stored one is negative or
    // the stored time lags by more than a second: 1.002 s behind gives language 1, while 0.5 or
    // 1.0 s ahead changes nothing. A missing key keeps a valid language but still updates the
    // time. A language of 2 ends as 0, even when the read fails.
    const hand_off_case cases[] = {
        {"cn, newer file", "lang=cn\r\n", 0, k_file_time - 5.0, 0, 1, 1, k_file_time},
        {"cn, within a second", "lang=cn\r\n", 0, k_file_time + 0.5, 0, 1, 0, k_file_time + 0.5},
        {"cn, exactly one second", "lang=cn\r\n", 0, k_file_time + 1.0, 0, 1, 0, k_file_time + 1.0},
        {"cn, just over a second", "lang=cn\r\n", 0, k_file_time - 1.002, 0, 1, 1, k_file_time},
        {"cn, negative language", "lang=cn\r\n", -1, k_file_time, 0, 1, 1, k_file_time},
        {"other value", "lang=en\r\n", 1, 0.0, 0, 0, 0, k_file_time},
        {"cn with more after it", "lang=cnx\r\n", 1, 0.0, 0, 0, 0, k_file_time},
        {"cn among other keys", "a=1\r\nlang=cn\r\nb=2\r\n", 0, 0.0, 0, 1, 1, k_file_time},
        {"cn at end of file", "x=1\r\nlang=cn", 0, 0.0, 0, 1, 1, k_file_time},
        {"cn, bare line feed", "lang=cn\nb=2\n", 0, 0.0, 0, 1, 1, k_file_time},
        {"absent, newer file", "path=/opt\r\n", 1, 0.0, 0, -1, 1, k_file_time},
        {"absent, negative language", "path=/opt\r\n", -1, k_file_time, 0, -1, 0, k_file_time},
        {"language 2 forced to 0", "lang=cn\r\n", 2, k_file_time, 0, 1, 0, k_file_time},
        {"empty file", "", 2, 7.0, ENODATA, -1, 0, 7.0},
        {"no file", nullptr, -1, 7.0, ENOENT, -1, 0, 7.0},
    };
    test_home home;
    const QString path = home.path() + "/install_setting.ini";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's file, so that a row with null content really runs without
        // one.
        QFile::remove(path);
        if (c.content) {
            ASSERT_TRUE(write_test_file(path, QByteArray(c.content)));
            // Must follow the write, which sets the modification time itself.
            ASSERT_TRUE(set_write_time(path, k_file_seconds, 250));
        }
        install_settings ini;
        const int rc = read_install_settings(path.toStdWString(), ini);
        EXPECT_EQ(rc, c.read_rc);
        EXPECT_EQ(ini.lang, c.ini_lang);
        // A failed read leaves the time at 0 and the language at -1; an empty file counts as
        // failed, with ENODATA.
        EXPECT_DOUBLE_EQ(ini.time, c.read_rc == 0 ? k_file_time : 0.0);

        app_cfg cfg;
        cfg.lang_id = c.lang_before;
        cfg.install_time = c.time_before;
        // Called after a failed read too, because the stored language must still be brought to 0
        // or 1: the last two rows turn 2 and -1 into 0 and keep the time at 7.0.
        apply_install_settings(cfg, rc == 0, ini);
        EXPECT_EQ(cfg.lang_id, c.lang_after);
        EXPECT_DOUBLE_EQ(cfg.install_time, c.time_after);
    }
}

TEST(init_app_context, first_start_creates_folders_and_log)
{
    test_home home;
    reset_context();
    // The callback is for fatal notices, so being called at all fails the test.
    const int rc = init_app_context([](const std::wstring&) { ADD_FAILURE() << "fatal notice"; });
    log_close();

    const app_context& ctx = app_ctx();
    const QString data = home.data_path() + "/";
    EXPECT_EQ(QString::fromStdWString(ctx.data_dir), data);
    EXPECT_EQ(QString::fromStdWString(ctx.log_path), data + "log/TAqsViewer.txt");
    EXPECT_EQ(QString::fromStdWString(ctx.config_dir), data + "config");
    EXPECT_EQ(QString::fromStdWString(ctx.legacy_dir), home.path() + "/Documents/tavrotech/TAqsViewer");
    EXPECT_TRUE(QFileInfo(data + "log").isDir());
    EXPECT_TRUE(QFileInfo(data + "config").isDir());

    const QFileInfo exe(QString::fromStdWString(ctx.exe_path));
    // Ties the test to the binary's name; the crash test searches the backtrace for the same name.
    EXPECT_EQ(exe.fileName(), "tests_platform");
    EXPECT_EQ(QString::fromStdWString(ctx.app_dir), exe.absolutePath());
    EXPECT_EQ(ctx.version_text, build_version_text());
    // No installer settings beside the test program.
    EXPECT_EQ(rc, ENOENT);

    const QString export_root = home.path() + "/Desktop/data_export";
    EXPECT_EQ(QString::fromStdWString(app_config().export_root), export_root);
    EXPECT_EQ(app_config().lang_id, 0);

    // The log shows the language id in hexadecimal without a prefix, so 1033 would appear as
    // "409".
    const std::string language = QString::number(ui_language_id(), 16).toStdString();
    const std::vector<std::string> lines = log_lines(QString::fromStdWString(ctx.log_path));
    // Error 2 is ENOENT, as a fresh home has no configuration file. The two long_id lines show the
    // language going from -1 to 0.
    const std::vector<std::string> expected = {
        "###start### ",
        "oemcp:" + std::to_string(oem_code_page()),
        "read_config err:2",
        "export_root:" + export_root.toStdString(),
        "long_id:" + language + " -1",
        "long_id:" + language + " 0",
    };
    EXPECT_TRUE(in_order(lines, expected)) << ::testing::PrintToString(lines);
    // Stops the test here if the log is empty, since front() needs at least one line.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "###start### ");
    EXPECT_EQ(count_of(lines, "move config file"), 0u);
    // Reads the raw file again, because log_lines has cut off the time prefix that is checked
    // here.
    const QByteArray first = read_test_file(QString::fromStdWString(ctx.log_path)).split('\n').first();
    EXPECT_TRUE(QRegularExpression(R"(^\[\d{6} \d{6}\.\d{3}\] ###start### $)").match(first).hasMatch())
        << first.constData();
}

TEST(init_app_context, legacy_configuration_moves_once)
{
    test_home home;
    reset_context();
    const QString legacy = home.path() + "/Documents/tavrotech/TAqsViewer/config";
    // Language 2 tells file and memory apart: the moved file must keep it byte for byte, while the
    // loaded configuration ends with 0.
    const QByteArray old_config = R"({"export_root":"/srv/exports","lang_id":2})";
    ASSERT_TRUE(write_test_file(legacy + "/config.json", old_config));

    init_app_context([](const std::wstring&) { ADD_FAILURE() << "fatal notice"; });
    const QString config = QString::fromStdWString(app_ctx().config_dir);
    EXPECT_EQ(read_test_file(config + "/config.json"), old_config);
    // The legacy folder held no database, so none may appear; the one planted below must not be
    // carried over either.
    EXPECT_FALSE(QFileInfo::exists(config + "/config.db"));
    EXPECT_EQ(app_config().export_root, L"/srv/exports");
    EXPECT_EQ(app_config().lang_id, 0);

    // A later start finds the data folder and leaves the legacy files alone.
    ASSERT_TRUE(write_test_file(legacy + "/config.json", R"({"lang_id":1})"));
    ASSERT_TRUE(write_test_file(legacy + "/config.db", "database"));
    // Clears the loaded values, so the second start has to get them from the moved file.
    reset_context();
    init_app_context([](const std::wstring&) { ADD_FAILURE() << "fatal notice"; });
    log_close();
    EXPECT_EQ(read_test_file(config + "/config.json"), old_config);
    EXPECT_FALSE(QFileInfo::exists(config + "/config.db"));

    const std::vector<std::string> lines = log_lines(QString::fromStdWString(app_ctx().log_path));
    // Both starts write to the same log file, so the counts cover both: one move, but two reads of
    // language 2, each turned into 0. A second move would have brought in language 1.
    EXPECT_EQ(count_of(lines, "move config file"), 1u);
    const std::string language = QString::number(ui_language_id(), 16).toStdString();
    EXPECT_EQ(count_of(lines, "long_id:" + language + " 2"), 2u);
    EXPECT_EQ(count_of(lines, "long_id:" + language + " 0"), 2u);
    // Even the first start finds a configuration file, which shows that the move comes before the
    // read.
    EXPECT_EQ(count_of(lines, "read_config err:2"), 0u);
}

TEST(init_app_context, data_folder_that_cannot_be_created_ends_the_process)
{
    test_home home;
    // The camera build keeps the folder under the organisation folder.
    const QString tail = TAQS_BRANDING == 1 ? "/tavrotech/TAqsViewer" : "/TAqsViewer";
    ASSERT_TRUE(write_test_file(home.path() + "/blocker", "a file"));
    // Puts a plain file where the first folder of `tail` belongs. With two components left() keeps
    // the first; with one, indexOf gives -1 and left(-1) returns the whole string.
    ASSERT_TRUE(write_test_file(home.path() + "/share" + tail.left(tail.indexOf('/', 1)), "a file"));
    // The first case is blocked above the data home, the second inside it; both must report
    // ENOTDIR.
    const struct {
        QString data_home;
        QString folder;
    } cases[] = {
        {home.path() + "/blocker/share", home.path() + "/blocker/share" + tail},
        {home.path() + "/share", home.path() + "/share" + tail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        // The override goes to the helper alone, so this process keeps its own data folder.
        helper_process helper =
            start_helper({"--helper-start-up"}, {"XDG_DATA_HOME=" + c.data_home.toStdString()});
        ASSERT_GT(helper.pid, 0);
        std::string output;
        const int status = wait_helper(helper, &output);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        // The whole output is compared, so a second notice or the "rc:" line printed after a
        // normal return would fail the test.
        EXPECT_EQ(output, "notice:Create Directory errno:" + std::to_string(ENOTDIR) + " " +
                              c.folder.toStdString() + "\n");
    }
}
