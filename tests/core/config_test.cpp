/*
 * Checks that a settings record survives the way into its JSON file and back, and that neither a
 * bad file nor a failed write spoils what was there before. The round-trip, broken-file and
 * failed-write tests start from one filled sample record, and the first two compare records field
 * by field. The remaining tests use a default record or hand-written JSON to fix the exact text,
 * the defaults and the number conversions. Reading and writing report success as 0, so the tests
 * check that result before they look at fields or bytes. Tests that touch the disk each make their
 * own test_home and pass no state on.
 */
#include "core/app_config.h"
#include "tests/support/test_home.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every field differs from its default, so one that is forgotten in writing or reading shows up as
// a difference. A new field needs a value here, a line in expect_same() and its place in the exact
// text below.
app_cfg sample_config()
{
    app_cfg c;
    c.export_root = L"/home/\u6D4B\u8BD5/data_export";
    c.report_root = L"/srv/reports \u00E9t\u00E9";
    c.report_test_purpose = 1;
    c.report_location = L"Substation \u5317 3";
    c.report_temperature = 23.25;
    // The quotes here and the line break in report_test_result have to be escaped in JSON.
    c.report_work_condition = L"load \"full\"";
    c.report_humidity = 61.5;
    c.report_worker = L"J. M\u00FCller";
    c.report_weather = L"\u6674";
    c.report_test_result = L"line one\nline two";
    c.report_test_advice = L"\u2014 none \u2014";
    c.report_logo = L"/home/\u6D4B\u8BD5/logo.svg";
    c.export_remove_device_data = true;
    c.report_pdf = true;
    c.lang_id = 1;
    // This value has no exact binary form. Since the comparison is exact, the file must hold
    // enough digits to give back the very same double.
    c.install_time = 1767180000.123;
    c.last_data_set = "20260105_091500_123";
    c.sort_orders = {{"20260105_091500_123", 2}, {"a\u00e9", 1}};
    return c;
}

// EXPECT lets one run list all fields that differ. The doubles are compared exactly, without a
// tolerance.
void expect_same(const app_cfg& a, const app_cfg& b)
{
    EXPECT_EQ(a.export_root, b.export_root);
    EXPECT_EQ(a.report_root, b.report_root);
    EXPECT_EQ(a.report_test_purpose, b.report_test_purpose);
    EXPECT_EQ(a.report_location, b.report_location);
    EXPECT_EQ(a.report_temperature, b.report_temperature);
    EXPECT_EQ(a.report_work_condition, b.report_work_condition);
    EXPECT_EQ(a.report_humidity, b.report_humidity);
    EXPECT_EQ(a.report_worker, b.report_worker);
    EXPECT_EQ(a.report_weather, b.report_weather);
    EXPECT_EQ(a.report_test_result, b.report_test_result);
    EXPECT_EQ(a.report_test_advice, b.report_test_advice);
    EXPECT_EQ(a.report_logo, b.report_logo);
    EXPECT_EQ(a.export_remove_device_data, b.export_remove_device_data);
    EXPECT_EQ(a.report_pdf, b.report_pdf);
    EXPECT_EQ(a.lang_id, b.lang_id);
    EXPECT_EQ(a.install_time, b.install_time);
    EXPECT_EQ(a.last_data_set, b.last_data_set);
    EXPECT_EQ(a.sort_orders, b.sort_orders);
}

} // namespace

TEST(config, round_trip_keeps_every_field)
{
    test_home home;
    const std::wstring path = home.wpath() + L"/config.json";
    const app_cfg written = sample_config();
    ASSERT_EQ(write_config_file(path, written), 0);

    const QByteArray text = read_test_file(QString::fromStdWString(path));
    // The members come in alphabetical order and without spaces between them.
    EXPECT_TRUE(text.startsWith("{\"export_remove_device_data\":true,\"export_root\":"));
    EXPECT_TRUE(text.endsWith("}\n"));
    // The only line break is the one at the end; the one inside report_test_result is written as
    // an escape.
    EXPECT_EQ(text.count('\n'), 1);
    EXPECT_TRUE(text.contains("\xE6\xB5\x8B\xE8\xAF\x95")) << "texts are UTF-8 in the file";
    EXPECT_FALSE(QFile::exists(QString::fromStdWString(path) + ".tmp"));

    // Starts from the defaults, so equality with the sample can only come from the file.
    app_cfg read;
    ASSERT_EQ(read_config_file(path, read), 0);
    expect_same(read, written);
}

TEST(config, the_file_has_exactly_the_eighteen_members)
{
    // Compared as a whole: a renamed, added or reordered member, or 0 in place of 0.0, fails here.
    const std::string text = config_json_text(app_cfg{});
    EXPECT_EQ(text,
              "{\"export_remove_device_data\":false,\"export_root\":\"\",\"install_time\":0.0,"
              "\"lang_id\":-1,\"last_data_set\":\"\",\"report_humidity\":50.0,\"report_location\":\"\",\"report_logo\":\"\","
              "\"report_pdf\":false,\"report_root\":\"\",\"report_temperature\":20.0,\"report_test_advice\":\"\","
              "\"report_test_purpose\":0,\"report_test_result\":\"\",\"report_weather\":\"\","
              "\"report_work_condition\":\"\",\"report_worker\":\"\",\"sort_orders\":{}}\n");
}

TEST(config, missing_members_keep_defaults_and_reset_language)
{
    test_home home;
    const QString path = home.path() + "/config.json";

    write_test_file(path, "{\"lang_id\":1}");
    app_cfg cfg;
    ASSERT_EQ(read_config_file(path.toStdWString(), cfg), 0);
    EXPECT_EQ(cfg.lang_id, 1);
    EXPECT_EQ(cfg.install_time, 0.0);
    EXPECT_EQ(cfg.report_temperature, 20.0);
    EXPECT_EQ(cfg.report_humidity, 50.0);
    EXPECT_TRUE(cfg.export_root.empty());

    write_test_file(path, "// comment\n{\"report_worker\":\"x\", \"report_temperature\": 3}");
    // Both fields get values other than their defaults first. Only so can the test tell a reset
    // from a field that was left alone.
    cfg.lang_id = 1;
    cfg.install_time = 99.0;
    ASSERT_EQ(read_config_file(path.toStdWString(), cfg), 0);
    EXPECT_EQ(cfg.lang_id, -1) << "a missing lang_id resets the field";
    EXPECT_EQ(cfg.install_time, 0.0);
    EXPECT_EQ(cfg.report_worker, L"x");
    EXPECT_EQ(cfg.report_temperature, 3.0);
}

// Status 2 covers text that does not parse as well as a member of the wrong type, and either way
// the caller's record must stay whole.
TEST(config, broken_files_fail_with_2_and_keep_the_record)
{
    struct broken_case { const char* name; QByteArray text; };
    // In the 65-deep case the root object is one level and the arrays add 64. Its report_worker is
    // valid and comes first, so a reader that filled the record while parsing would be caught with
    // "x" in it.
    const broken_case cases[] = {
        {"empty", ""},
        {"not json", "lang_id=1"},
        {"cut short", "{\"lang_id\":1,"},
        {"string for number", "{\"report_humidity\":\"wet\"}"},
        {"object for string", "{\"report_worker\":{}}"},
        {"number for the last data set", "{\"last_data_set\":7}"},
        {"sort orders not an object", "{\"sort_orders\":[1]}"},
        {"a sort order not a number", "{\"sort_orders\":{\"a\":\"name\"}}"},
        {"array root", "[1,2]"},
        // 64 levels are read; one more is refused, as are 1,000.
        {"nested 65 deep", "{\"report_worker\":\"x\",\"deep\":" + QByteArray(64, '[') + QByteArray(64, ']') + "}"},
        {"nested 1,000 deep", QByteArray(1000, '[') + QByteArray(1000, ']')},
    };
    test_home home;
    const QString path = home.path() + "/config.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_test_file(path, c.text);
        // A fresh sample for each case, so that a change made by one bad file cannot hide in the
        // next.
        app_cfg cfg = sample_config();
        EXPECT_EQ(read_config_file(path.toStdWString(), cfg), 2);
        expect_same(cfg, sample_config());
    }
    app_cfg cfg;
    EXPECT_NE(read_config_file((home.path() + "/absent.json").toStdWString(), cfg), 0);

    // 63 arrays and the root object make exactly 64 levels, which is still read. The unknown
    // member "deep" is ignored.
    write_test_file(path, "{\"report_worker\":\"x\",\"deep\":" + QByteArray(63, '[') + QByteArray(63, ']') + "}");
    ASSERT_EQ(read_config_file(path.toStdWString(), cfg), 0);
    EXPECT_EQ(cfg.report_worker, L"x");

    // A config.json that is a folder or a FIFO is refused without waiting.
    const QString folder = home.path() + "/folder.json";
    ASSERT_TRUE(QDir().mkpath(folder));
    cfg = sample_config();
    // Here the result is an errno value and not the 2 of a broken text.
    EXPECT_EQ(read_config_file(folder.toStdWString(), cfg), EISDIR);
    const QString fifo = home.path() + "/fifo.json";
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // Opening a FIFO for reading normally waits for a writer. None exists here, so a plain
    // blocking open would hang the test.
    EXPECT_EQ(read_config_file(fifo.toStdWString(), cfg), EINVAL);
    expect_same(cfg, sample_config());
}

// Numbers are converted between kinds: 1.0 becomes the integer 1, 21 the double 21.0, and 2 counts
// as true. Only a value of another type, such as the string "wet" above, is refused.
TEST(config, numeric_members_convert)
{
    test_home home;
    const QString path = home.path() + "/config.json";
    write_test_file(path, "{\"lang_id\":1.0,\"report_temperature\":21,\"export_remove_device_data\":2}");
    app_cfg cfg;
    ASSERT_EQ(read_config_file(path.toStdWString(), cfg), 0);
    EXPECT_EQ(cfg.lang_id, 1);
    EXPECT_EQ(cfg.report_temperature, 21.0);
    EXPECT_TRUE(cfg.export_remove_device_data);
}

TEST(config, a_write_that_cannot_complete_leaves_the_old_file)
{
    test_home home;
    const std::wstring path = home.wpath() + L"/config.json";
    ASSERT_EQ(write_config_file(path, sample_config()), 0);
    const QByteArray before = read_test_file(QString::fromStdWString(path));

    app_cfg big = sample_config();
    // 100,000 characters are far beyond the 4,096 bytes the child may write, so the write has to
    // break off part way.
    big.report_test_advice = std::wstring(100000, L'z');
    // The limit is set in a child process because it holds for the whole process, and a lowered
    // hard limit cannot be raised again without privileges.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file-size limit makes write(2) fail with EFBIG, even for root.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The child must not return into the test framework, where it would carry on as a second
        // test run. _exit also leaves the output buffers inherited from the parent unflushed.
        // Status 3 stands for the failure that is wanted.
        _exit(write_config_file(path, big) == 0 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Fails if the child was ended by a signal, as SIGXFSZ would do if it were not ignored.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the write must report its failure";
    // The old content must be there byte for byte, and the partly written .tmp file must be gone
    // as well.
    EXPECT_EQ(read_test_file(QString::fromStdWString(path)), before);
    EXPECT_FALSE(QFile::exists(QString::fromStdWString(path) + ".tmp"));
}
