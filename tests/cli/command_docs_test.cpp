// What the manual pages and the completion are made of: the declarations a
// command's reader makes, collected without running the command, and the
// kind of completion each value gets from its description.
#include "cli/cli_args.h"
#include "cli/command_docs.h"
#include "cli/commands.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Set only by code behind a successful read(). Nothing sets it back to false, so the check that it
// is still false has to come before the direct call of run_declaring().
bool g_went_on = false;

// Declares one argument of each kind the documentation has to show. The order counts: the test
// finds --lang, --pdf, --start, --frames and --out at options 0 to 4. The values themselves are
// not looked at, so the positional and --out can share one variable.
int run_declaring(const QStringList& args)
{
    QString folder, lang;
    QStringList more;
    bool pdf = false;
    int start = 0;
    cli_args reader;
    reader.positional("a recording folder", &folder)
        .positionals("a folder", &more)
        .choice("--lang", {"en", "zh"}, &lang)
        .flag("--pdf", &pdf)
        .number("--start", 0, 9, &start)
        .option("--frames", 2, "a start frame and a count", [](const QStringList&) { return QString(); }, true)
        .text("--out", "a folder", &folder, true);
    // When the function is only being described, control must leave here, before the flag is set;
    // otherwise describing a command would also carry it out.
    if (!reader.read(args))
        return reader.refuse();
    g_went_on = true;
    return 0;
}

// It never builds a cli_args, so there is nothing to collect and its description must say declared
// == false.
int run_without_reader(const QStringList&)
{
    return 0;
}

// The row of null pointers ends the table and must stay last; it does not count as a command.
const cli_command k_sub[] = {
    {"one", "", "first", false, false, run_declaring},
    {"two", "", "second", false, false, run_without_reader},
    {nullptr, nullptr, nullptr, false, false, nullptr},
};
// "group" has no function of its own, only a table of subcommands.
const cli_command k_table[] = {
    {"plain", "", "plain", false, false, run_declaring},
    {"group", "", "group", false, false, nullptr, k_sub},
    {nullptr, nullptr, nullptr, false, false, nullptr},
};

} // namespace

TEST(command_docs, a_reader_is_described_without_running_the_command)
{
    // No arguments are passed, so an ordinary read would complain about the missing folder. The
    // capture shows that describing stays silent.
    testing::internal::CaptureStderr();
    const cli_arguments_doc doc = describe_arguments(run_declaring);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(g_went_on);
    ASSERT_TRUE(doc.declared);
    // The sizes are asserted because the entries are indexed right after; going on with fewer
    // would read past the end.
    ASSERT_EQ(doc.positionals.size(), 2u);
    EXPECT_EQ(doc.positionals[0].what, "a recording folder");
    EXPECT_FALSE(doc.positionals[0].many);
    EXPECT_TRUE(doc.positionals[1].many);
    ASSERT_EQ(doc.options.size(), 5u);
    EXPECT_EQ(doc.options[0].name, "--lang");
    EXPECT_EQ(doc.options[0].choices, QStringList({"en", "zh"}));
    // count is the number of values an option takes: 0 for a flag, 2 for --frames.
    EXPECT_EQ(doc.options[1].count, 0);
    EXPECT_EQ(doc.options[2].what, "a whole number from 0 to 9");
    EXPECT_EQ(doc.options[3].count, 2);
    EXPECT_TRUE(doc.options[3].repeatable);
    EXPECT_TRUE(doc.options[4].required);

    // Described or not, the reader reads again as before.
    EXPECT_EQ(run_declaring({"a", "b", "--out", "c"}), 0);
    EXPECT_TRUE(g_went_on);
    EXPECT_FALSE(describe_arguments(run_without_reader).declared);
}

TEST(command_docs, subcommands_follow_their_command)
{
    const std::vector<command_doc> docs = collect_command_docs(k_table);
    ASSERT_EQ(docs.size(), 4u);
    // A group comes before its subcommands, whose names carry the group's name in front.
    const char* names[] = {"plain", "group", "group one", "group two"};
    for (std::size_t i = 0; i < docs.size(); ++i)
        EXPECT_EQ(docs[i].name, names[i]);
    // parent points to the row in the table itself and not to a copy, so the table has to outlive
    // the collected docs.
    EXPECT_EQ(docs[2].parent, &k_table[1]);
    EXPECT_TRUE(docs[2].arguments.declared);
    EXPECT_FALSE(docs[3].arguments.declared);

    const QString script = taqs_bash_completion(docs);
    EXPECT_TRUE(script.contains("'one two --help'")) << script.toStdString();
    // Each option is written as name, number of values and kind of completion: --lang takes 1
    // value out of the words en and zh, --pdf takes 0 and has nothing to complete.
    EXPECT_TRUE(script.contains("'group one') options=('--lang=1=w:en,zh' '--pdf=0=-'"));
    // Version and date are passed in, which keeps the page the same on every run.
    const QString page = taqs_manual_page(docs, "1.2.3.4", "2027-01-05");
    EXPECT_TRUE(page.startsWith(".TH TAQS 1 2027-01-05 \"TAqsViewer 1.2.3.4\""));
    EXPECT_TRUE(page.contains("\\fBtaqs group one\\fR"));
    // Hyphens of an option appear as \- in the page, the roff form that keeps them plain minus
    // signs to copy and search for.
    EXPECT_TRUE(page.contains("\\fB\\-\\-frames\\fR \\fIa start frame and a count\\fR (may be given more than once)"));
}

TEST(command_docs, a_value_completes_by_what_it_is)
{
    using k = value_completion;
    struct value_case {
        const char* what;
        QStringList choices;
        k::kind_t kind;
        QStringList words;
    };
    // With no choices given, the description alone decides. Looking for the word "folder" is not
    // enough: the comma-separated lists contain it and complete to nothing. Nor is looking for
    // "or": "a file or folder to write" is a file, while "5, 10, 16 or 20" splits at the commas
    // and the "or" into four words.
    const value_case cases[] = {
        {"a recording folder", {}, k::folder, {}},
        {"a folder", {}, k::folder, {}},
        {"a firmware file", {}, k::file, {}},
        {"a file or folder to write", {}, k::file, {}},
        {"a comma-separated list of recording folder names", {}, k::none, {}},
        {"a comma-separated list of camera folder names", {}, k::none, {}},
        {"wav or csv", {}, k::words, {"wav", "csv"}},
        {"5, 10, 16 or 20", {}, k::words, {"5", "10", "16", "20"}},
        {"en or zh", {"en", "zh"}, k::words, {"en", "zh"}},
        {"a camera address", {}, k::none, {}},
        {"a word (\"\" matches every recording)", {}, k::none, {}},
        {"a data set name", {}, k::none, {}},
        {"profile", {}, k::none, {}},
    };
    for (const value_case& c : cases) {
        SCOPED_TRACE(c.what);
        const value_completion got = completion_of_value(c.what, c.choices);
        EXPECT_EQ(got.kind, c.kind);
        EXPECT_EQ(got.choices, c.words);
    }
}
