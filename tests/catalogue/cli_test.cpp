// `taqs list` and `taqs search` run as a real process on a catalogue filled
// through the library, under the same temporary home.
#include "catalogue/catalogue_db.h"
#include "tests/catalogue/catalogue_fixture.h"
#include "tests/support/cli_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Runs in this file start here with the program path from TAQS_CLI, so a caller passes only the
// arguments that follow the program name.
cli_run run_taqs(const QStringList& args)
{
    return run_cli(TAQS_CLI, args);
}

// Keeps the order of the array, so a comparison with an expected list checks the sorting as well
// as the selection. A record without a dir_name gives an empty string, which shows as a mismatch.
QStringList dir_names_of(const QJsonArray& records)
{
    QStringList names;
    for (const QJsonValue& v : records)
        names << v.toObject()["dir_name"].toString();
    return names;
}

// Two data sets whose app names put them in different families: "gen" is filtered by valid type,
// "pd" by discharge class. The rows disagree on purpose: g_normal has valid type 0 but discharge
// 3, while p_normal has valid type 1 but discharge 0, so a filter on the wrong column returns the
// wrong rows.
class cli_catalogue : public prepared_catalogue {
protected:
    void SetUp() override
    {
        // Must come first, because the rows below need the tables it creates.
        prepared_catalogue::SetUp();
        add_data_set("gen", L"/data/\u6570\u636E general", L"General \u00E9", "2024-01-01 08:00:00.000", "1",
                     "TavroAqsApp");
        add_data_set("pd", L"/data/pd", L"Discharge", "2024-02-01 08:00:00.000", "1", "audiomap");
        data_list_row note_row = make_row("gen", "g_fav", "2024-01-03 00:00:00", 1, 0, 1, "Pump O'Brien");
        // Three Chinese characters of three UTF-8 bytes each; the first two are a search word
        // further down.
        note_row.data_note = "\xE5\x8F\x98\xE5\x8E\x8B\xE5\x99\xA8";
        note_row.distance = 2.5;
        note_row.spl = 61.25;
        // Times are a day or more apart and fix the order, newest first: p_normal, p_severe,
        // g_check, g_fav, g_normal.
        add_recordings({make_row("gen", "g_normal", "2024-01-02 00:00:00", 0, 3, 0, "pump"), note_row,
                        make_row("gen", "g_check", "2024-01-04 00:00:00", 1, 0, 0),
                        make_row("pd", "p_severe", "2024-02-02 00:00:00", 1, 3, 0, "Pump bay"),
                        make_row("pd", "p_normal", "2024-02-03 00:00:00", 1, 0, 0)});
    }
};

} // namespace

TEST_F(cli_catalogue, list_prints_the_data_sets_newest_first)
{
    const cli_run r = run_taqs({"list"});
    ASSERT_EQ(r.exit_code, 0) << r.error.toStdString();
    const QJsonArray sets = r.document.array();
    // Stops the test before the fixed indexes below are used on a shorter array.
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets[0].toObject()["id"].toString(), "pd");
    const QJsonObject general = sets[1].toObject();
    EXPECT_EQ(general["id"].toString(), "gen");
    EXPECT_EQ(general["name"].toString(), QString::fromStdWString(L"General \u00E9"));
    EXPECT_EQ(general["local_root"].toString(), QString::fromStdWString(L"/data/\u6570\u636E general"));
    EXPECT_EQ(general["sn"].toString(), "1");
    EXPECT_EQ(general["time"].toString(), "2024-01-01 08:00:00.000");
    EXPECT_EQ(general["app_name"].toString(), "TavroAqsApp");
}

TEST_F(cli_catalogue, list_of_a_data_set_follows_its_family)
{
    struct list_case {
        QStringList args;
        QStringList expected;
    };
    // Several filters widen the result: --normal --favorite on "gen" gives g_normal for its valid
    // type 0 and g_fav for its favorite flag. Classes 1 and 4 occur nowhere in "pd", and that
    // empty result still exits with 0.
    const list_case cases[] = {
        {{"gen"}, {"g_check", "g_fav", "g_normal"}},
        {{"gen", "--normal", "--favorite"}, {"g_fav", "g_normal"}},
        {{"gen", "--check"}, {"g_check", "g_fav"}},
        {{"gen", "--class", "0"}, {"g_normal"}},  // valid type 0 here
        {{"pd", "--normal"}, {"p_normal"}},       // discharge class 0 there
        {{"pd", "--class", "3"}, {"p_severe"}},
        {{"pd", "--class", "1", "--class", "4"}, {}},
    };
    for (const list_case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const cli_run r = run_taqs(QStringList{"list"} + c.args);
        ASSERT_EQ(r.exit_code, 0) << r.error.toStdString();
        EXPECT_EQ(dir_names_of(r.document.array()), c.expected);
    }

    // g_fav is the one favorite in "gen", so the first record is the row with the note, distance
    // and level chosen in SetUp.
    const QJsonObject fav = run_taqs({"list", "gen", "--favorite"}).document.array()[0].toObject();
    EXPECT_EQ(fav["data_import_id"].toString(), "gen");
    EXPECT_EQ(fav["data_name"].toString(), "Pump O'Brien");
    EXPECT_EQ(fav["data_note"].toString(), QString::fromUtf8("\xE5\x8F\x98\xE5\x8E\x8B\xE5\x99\xA8"));
    EXPECT_EQ(fav["data_path"].toString(), QString::fromStdWString(L"/data/\u6570\u636E general/g_fav"));
    EXPECT_EQ(fav["time"].toString(), "2024-01-03 00:00:00");
    EXPECT_EQ(fav["distance"].toDouble(), 2.5);
    EXPECT_EQ(fav["spl"].toDouble(), 61.25);
    EXPECT_EQ(fav["valid_type"].toInt(), 1);
    EXPECT_EQ(fav["favorite"].toInt(), 1);
    // SetUp chooses neither of these two values; they are defaults of the shared helpers.
    EXPECT_EQ(fav["fs"].toInt(), 48000);
    EXPECT_EQ(fav["frame_num"].toInt(), 10);
}

TEST_F(cli_catalogue, search_finds_names_and_notes_across_data_sets)
{
    struct search_case {
        QStringList args;
        QStringList expected;
    };
    // A search spans both families, so it reads valid types unless --discharge is given. "pump
    // --normal" leaves out p_severe, whose valid type is 1; with --discharge --class 3 both
    // p_severe and g_normal match. The empty word matches any text, which leaves the choice to
    // --favorite.
    const search_case cases[] = {
        {{"pump"}, {"p_severe", "g_fav", "g_normal"}},
        {{"O'Brien"}, {"g_fav"}},
        {{QString::fromUtf8("\xE5\x8F\x98\xE5\x8E\x8B")}, {"g_fav"}},
        {{"pump", "--normal"}, {"g_normal"}},
        {{"pump", "--discharge", "--class", "3"}, {"p_severe", "g_normal"}},
        {{"", "--favorite"}, {"g_fav"}},
    };
    for (const search_case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const cli_run r = run_taqs(QStringList{"search"} + c.args);
        ASSERT_EQ(r.exit_code, 0) << r.error.toStdString();
        EXPECT_EQ(dir_names_of(r.document.array()), c.expected);
    }
    // Only the name "Pump bay" holds this word; the path must begin with the root of that
    // recording's own data set.
    const QJsonArray found = run_taqs({"search", "bay"}).document.array();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].toObject()["data_path"].toString(), "/data/pd/p_severe");
}

TEST_F(cli_catalogue, bad_requests_fail_with_one_line)
{
    // 1 for a request that cannot be served, 2 for a bad argument.
    struct bad_request {
        QStringList args;
        int exit_code;
    };
    // A class number in a search needs --discharge, and a list filter needs a data set id before
    // it.
    const bad_request cases[] = {
        {{"list", "no_such_id"}, 1},
        {{"list", "gen", "--class", "3"}, 2},  // no defect classes outside the discharge family
        {{"list", "gen", "--class", "5"}, 2},
        {{"list", "gen", "--class"}, 2},
        {{"list", "gen", "--bogus"}, 2},
        {{"list", "--normal"}, 2},
        {{"search"}, 2},
        {{"search", "pump", "--class", "2"}, 2},
    };
    for (const bad_request& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const cli_run r = run_taqs(c.args);
        EXPECT_EQ(r.exit_code, c.exit_code);
        // A failed run prints nothing on standard output, so a caller that parses it never gets
        // part of a document.
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.error.startsWith("taqs: ")) << r.error.toStdString();
        EXPECT_TRUE(r.progress.isEmpty()) << r.progress.join('\n').toStdString();
    }
    EXPECT_EQ(run_taqs({"list", "no_such_id"}).error, "taqs: no data set with the id no_such_id");
}

TEST_F(cli_catalogue, version_help_and_unknown_commands)
{
    const cli_run version = run_taqs({"--version"});
    EXPECT_EQ(version.exit_code, 0);
    // The adjacent literals are joined at compile time, so TAQS_VERSION_TEXT has to be a string
    // literal.
    EXPECT_EQ(version.out.toStdString(), "taqs " TAQS_VERSION_TEXT "\n");

    const cli_run help = run_taqs({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    // The line break, two spaces and trailing space match a command only at the head of its own
    // help line, not a mention inside a sentence.
    for (const char* command : {"inspect", "analyze", "list", "search", "import", "remove", "delete"})
        EXPECT_TRUE(help.out.contains(QByteArray("\n  ") + command + ' ')) << command;

    const cli_run unknown = run_taqs({"frobnicate"});
    EXPECT_EQ(unknown.exit_code, 2);
    EXPECT_EQ(unknown.error, "taqs: unknown command 'frobnicate' (see taqs --help)");
    EXPECT_EQ(run_taqs({}).exit_code, 2);
}

TEST_F(catalogue_test, list_on_a_fresh_home_creates_an_empty_catalogue)
{
    // This fixture creates no tables, so the process has to do it before it can list anything.
    const cli_run r = run_taqs({"list"});
    ASSERT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_EQ(r.out, "[]\n");
    EXPECT_EQ(raw_column("select count(*) from pragma_table_info('data_list')"), std::vector<std::string>{"14"});
}

TEST_F(catalogue_test, a_damaged_catalogue_fails_the_command)
{
    // A block of one repeated byte lacks the SQLite file header, so the library refuses it as a
    // database.
    ASSERT_TRUE(write_test_file(QString::fromStdString(db_path), QByteArray(4096, '\x5A')));
    for (const QStringList& args : {QStringList{"list"}, QStringList{"list", "x"}, QStringList{"search", "x"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const cli_run r = run_taqs(args);
        // The arguments are well formed, so the code is 1 and not 2. For "list x" the message must
        // also name the catalogue, not an unknown id.
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.error.startsWith("taqs: cannot read the catalogue (error ")) << r.error.toStdString();
    }
}
