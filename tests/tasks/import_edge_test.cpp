// The local import over folder trees a real disk can hold but the scan must
// not take at face value: '\' and "." / ".." in names, symbolic links out of
// the chosen folder or back to it, names that are not UTF-8. Each case
// checks the finish, the progress units, the log line, the data sets and
// recordings catalogued, and that catalogue and disk still agree.
#include "tests/tasks/task_fixture.h"

#include "core/app_context.h"
#include "core/file_ops.h"
#include "core/text_convert.h"
#include "tests/support/cli_process.h"
#include "tests/support/unprivileged.h"

#include <QDir>
#include <QJsonArray>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One data set a case expects to find added to the catalogue. The recordings are compared as an
// ordered list, so they are written in the order the lookup returns them.
struct expected_set {
    std::string name;  // UTF-8
    std::string root;  // below the case folder
    std::vector<std::string> recordings;
};

// Runs the command line as a process of its own, whereas import() of the fixture goes through the
// worker inside the test. Both work on the same catalogue, so data_sets() shows what either one
// stored.
cli_run taqs(const QStringList& args, bool unprivileged = false)
{
    return run_cli(TAQS_CLI, args, unprivileged);
}

// Text with every "@" replaced by `base`.
std::string at(const std::string& text, const std::string& base)
{
    // With the base "/t/case4", "skip link @/chosen/link" becomes "skip link
    // /t/case4/chosen/link". The inserted base is not scanned again, but a literal "@" cannot be
    // written in an expectation.
    std::string out;
    for (char c : text)
        out += c == '@' ? base : std::string(1, c);
    return out;
}

} // namespace

// Builds the trees that the ordinary sample writers cannot: links, names of arbitrary bytes, and
// files that must survive. It remembers the raw names and the canaries, because both are needed
// again after the step that made them.
class import_edge_test : public import_test {
protected:
    std::wstring w(const std::string& utf8) const { return wide_from_utf8(utf8); }

    // The target is stored as written and resolved from the folder holding the link, not from the
    // working directory: "../outside/set" placed at b/chosen/link leads to b/outside/set. A failed
    // assertion here leaves only this helper; the test itself goes on.
    void link(const std::string& target, const std::string& at_path)
    {
        ASSERT_EQ(symlink(target.c_str(), at_path.c_str()), 0) << at_path;
    }

    // One recording written under a plain name, then renamed to `raw`
    // bytes that the sample tool could not spell.
    void recording_named(const std::string& folder, const std::string& raw, const std::string& note_name)
    {
        // The rename at the end frees "plain_name", so a case can call this twice on one folder.
        // The note name stays in the recording and tells two folders apart when their names would
        // decode to the same text.
        recording_plan plan = small_recording_plan(1, 0);
        plan.dir_name = "plain_name";
        plan.note.name = note_name;
        ASSERT_EQ(write_sample_data_set(w(folder), {plan}), 0);
        rename_raw(folder + "/plain_name", folder + "/" + raw);
    }

    // Works on bytes all the way, since a detour through QString or wide text could alter the very
    // name under test. The path is noted only after the rename succeeded.
    void rename_raw(const std::string& from, const std::string& to)
    {
        ASSERT_EQ(std::rename(from.c_str(), to.c_str()), 0) << to;
        raw_named.push_back(to);
    }

    // Qt's removal of the temporary home skips names it cannot decode.
    void TearDown() override
    {
        // This has to come before the fixture's own TearDown, while the folders are still there to
        // be removed by their exact bytes.
        for (const std::string& path : raw_named) {
            // With an error code remove_all does not throw, so one stubborn path keeps neither the
            // others nor the base class from being cleaned up.
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
        import_test::TearDown();
    }

    // Plants a file beside the folders a test imports or deletes. If an operation strays into that
    // place, the loss of the file or a change to it gives it away.
    void canary(const std::string& folder)
    {
        ASSERT_TRUE(write_test_file(QString::fromStdString(folder + "/canary.txt"), "keep"));
        canaries.push_back(folder + "/canary.txt");
    }

    // Collected over all cases and read after the last one, so damage done by a later case to an
    // earlier tree is noticed too.
    std::vector<std::string> canaries;
    // Full paths after the rename, emptied from disk by TearDown.
    std::vector<std::string> raw_named;
};

// All cases share one catalogue, one worker and one home, and each gets a folder of its own. A
// case builds its tree, takes stock of the data sets and events so far, imports, and then checks
// only what was added.
TEST_F(import_edge_test, names_links_and_bytes_the_scan_refuses_or_takes_literally)
{
    // One tree and everything its import should leave behind. An empty list is an expectation as
    // well: no data set added, or no folder skipped.
    struct scan_case {
        const char* what;
        std::function<void(const std::string& base)> make;
        // Appended to the case folder as it stands, without tidying, so that endings such as
        // "site/.." reach the import unchanged.
        const char* chosen;  // below the case folder
        bool success;
        const char* text;
        // Only the data sets this case adds; those of earlier cases stay in the catalogue.
        std::vector<expected_set> sets;
        std::vector<std::string> log_lines;  // "@" stands for the case folder
        // Recordings taken plus folders refused. Two recordings beside one link make 3; a refused
        // folder counts once, whatever lies inside it.
        int units;                           // progress signals
        std::vector<std::string> skipped;    // "<dir_name>: <reason>", "@" as above
    };
    // Serves as a marker, not as the expected text: the check below compares the pointer. A case
    // that expects a completed import must name this variable, since an equal literal may have
    // another address.
    const char* const completed = "Local data import completed!";
    // The two cases ending in ".." and "." hold two readable recordings below "site", yet they
    // expect a single unit: the chosen name is refused before anything under it is counted.
    const scan_case cases[] = {
        {"a folder named x\\.. is its own folder",
         [this](const std::string& b) {
             // The parent has one recording and the chosen folder two. If '\' were taken as a
             // separator, "plant/x\.." would lead back to plant and give one recording under
             // another name.
             write_data_set(w(b + "/plant"), 1);
             write_data_set(w(b + "/plant/x\\.."), 2);
             canary(b + "/plant");
         },
         "plant/x\\..", true, completed,
         {{"x\\..", "plant/x\\..", {"rec_00", "rec_01"}}}, {}, 2, {}},
        {"x\\.. below a chosen folder is a second-level data set",
         [this](const std::string& b) {
             write_data_set(w(b + "/plant"), 1);
             // A data set on the second level is named after its own folder and then the chosen
             // one, here "x\.." and "plant" joined by an underscore. The backslash has to come
             // through that joining unchanged.
             write_data_set(w(b + "/plant/x\\.."), 2);
         },
         "plant", true, completed,
         {{"plant", "plant", {"rec_00"}}, {"x\\.._plant", "plant/x\\..", {"rec_00", "rec_01"}}}, {}, 3, {}},
        {"a chosen folder named ..",
         [this](const std::string& b) { write_data_set(w(b + "/site"), 2); },
         "site/..", true, "0 recordings imported, 1 skipped: the name is . or ..", {},
         {"import_local_data refused name @/site/.."}, 1, {"@/site/..: the name is . or .."}},
        {"a chosen folder named .",
         [this](const std::string& b) { write_data_set(w(b + "/site"), 2); },
         "site/.", true, "0 recordings imported, 1 skipped: the name is . or ..", {},
         {"import_local_data refused name @/site/."}, 1, {"@/site/.: the name is . or .."}},
        {"a link out of the chosen folder",
         [this](const std::string& b) {
             write_data_set(w(b + "/outside/set"), 2);
             canary(b + "/outside");
             write_data_set(w(b + "/chosen"), 2);
             // Following the link would add the two recordings of outside/set, making four units
             // and a second data set. Refused, it adds one unit to the two recordings of chosen.
             link("../outside/set", b + "/chosen/link");
         },
         "chosen", true, completed, {{"chosen", "chosen", {"rec_00", "rec_01"}}},
         {"import_local_data skip link @/chosen/link"}, 3, {"chosen/link: a symbolic link"}},
        {"a link back to the chosen folder",
         [this](const std::string& b) {
             write_data_set(w(b + "/chosen"), 2);
             // The link resolves to chosen itself. A scan that followed it would meet the same
             // recordings again under chosen/self, then under chosen/self/self, and so on.
             link(".", b + "/chosen/self");
         },
         "chosen", true, completed, {{"chosen", "chosen", {"rec_00", "rec_01"}}},
         {"import_local_data skip link @/chosen/self"}, 3, {"chosen/self: a symbolic link"}},
        {"nothing but a link",
         [this](const std::string& b) {
             write_data_set(w(b + "/outside"), 2);
             // No sample data is written here, and symlink does not create missing folders, so
             // chosen has to be made first.
             QDir().mkpath(QString::fromStdString(b + "/chosen"));
             link("../outside", b + "/chosen/link");
         },
         "chosen", true, "0 recordings imported, 1 skipped: a symbolic link", {},
         {"import_local_data skip link @/chosen/link"}, 1, {"chosen/link: a symbolic link"}},
        {"a link inside a recording folder",
         [this](const std::string& b) {
             write_data_set(w(b + "/outside"), 2);
             write_data_set(w(b + "/chosen"), 2);
             // Two levels up, because the link sits in chosen/rec_00. The recording around it is
             // still imported; only the link is reported, as a third unit.
             link("../../outside", b + "/chosen/rec_00/deeper");
         },
         "chosen", true, completed, {{"chosen", "chosen", {"rec_00", "rec_01"}}},
         {"import_local_data skip link @/chosen/rec_00/deeper"}, 3, {"chosen/rec_00/deeper: a symbolic link"}},
        {"a recording name that is not UTF-8 beside the one it would become",
         [this](const std::string& b) {
             write_data_set(w(b + "/chosen"), 1);
             // The byte ff cannot occur in UTF-8, and a lenient decoder puts U+FFFD in its place.
             // The bytes ef bf bd are the proper encoding of that same character, so both folders
             // would decode to one name. Only the second may be catalogued.
             recording_named(b + "/chosen", "r\xff", "Latin-1");
             recording_named(b + "/chosen", "r\xef\xbf\xbd", "Replacement");
         },
         "chosen", true, completed, {{"chosen", "chosen", {"rec_00", "r\xef\xbf\xbd"}}},
         {"import_local_data skip name not UTF-8 @/chosen/r\\xff"}, 3, {"chosen/r\\xff: the name is not UTF-8"}},
        {"a data-set folder named in Latin-1",
         [this](const std::string& b) {
             write_data_set(w(b + "/chosen"), 1);
             write_data_set(w(b + "/chosen/cafe"), 2);
             // In Latin-1 the byte e9 is an accented e, but in UTF-8 it opens a longer sequence
             // that never follows here. The two recordings inside are not counted: one recording
             // of chosen and one refused folder make 2 units.
             rename_raw(b + "/chosen/cafe", b + "/chosen/caf\xe9");
         },
         "chosen", true, completed, {{"chosen", "chosen", {"rec_00"}}},
         {"import_local_data skip name not UTF-8 @/chosen/caf\\xe9"}, 2,
         {"chosen/caf\\xe9: the name is not UTF-8"}},
    };

    int index = 0;
    for (const scan_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string base = home.u8path() + "/case" + std::to_string(index++);
        c.make(base);
        // Taken after the tree is built and before the import, so that the difference by id is
        // this import's work alone.
        const std::vector<import_data_info> before = data_sets();
        // The worker's event list keeps growing over the cases; progress is counted from this
        // position on.
        const std::size_t first_event = worker.events.size();

        const task_event finish = import({w(base + "/" + c.chosen)});
        EXPECT_EQ(finish.success, c.success);
        // A completed import says how many it took.
        if (c.text == completed) {
            EXPECT_GT(finish.summary.imported, 0);
            // Rebuilds the text from the summary of the same finish, so this line only shows that
            // the two agree. Which recordings were really taken is checked against the catalogue
            // further down.
            EXPECT_EQ(finish.text, summary_text(finish.summary).toStdString());
        } else {
            EXPECT_EQ(finish.text, c.text);
        }
        std::vector<double> progress;
        for (std::size_t i = first_event; i < worker.events.size(); ++i)
            if (worker.events[i].kind == task_event::import_progress)
                progress.push_back(worker.events[i].value);
        EXPECT_EQ(static_cast<int>(progress.size()), c.units);
        // The count above does not stop the test when it fails, and back() on an empty vector is
        // undefined.
        if (!progress.empty()) {
            // Reaching exactly 1 shows that refused folders are in the total as well as in the
            // steps; in only one of them, the bar would stop short or overshoot.
            EXPECT_EQ(progress.back(), 1.0);
        }

        // Every expected line carries the case folder, so a similar line logged for another case
        // cannot satisfy it.
        const std::string log = log_text();
        for (const std::string& line : c.log_lines)
            EXPECT_NE(log.find(at(line, base)), std::string::npos) << at(line, base);
        QStringList skipped;
        for (const std::string& line : c.skipped)
            skipped << QString::fromStdString(at(line, base));
        // One joined text compares names, reasons, order and number at once, and shows a folder
        // skipped without being expected.
        EXPECT_EQ(skipped_names_text(finish.summary), skipped.join('\n'));

        std::vector<import_data_info> added;
        for (const import_data_info& s : data_sets())
            if (std::none_of(before.begin(), before.end(), [&](const import_data_info& b) { return b.id == s.id; }))
                added.push_back(s);
        // Catches data sets too many; the loop below looks for the expected ones by name and
        // catches those missing.
        EXPECT_EQ(added.size(), c.sets.size());
        for (const expected_set& e : c.sets) {
            SCOPED_TRACE(e.name);
            const auto s = std::find_if(added.begin(), added.end(),
                                        [&](const import_data_info& a) { return a.name == w(e.name); });
            // Stepping on to the next set, where an ASSERT would end the test and leave the
            // remaining cases unrun.
            if (s == added.end()) {
                ADD_FAILURE() << "not catalogued";
                continue;
            }
            // The stored root must be the untidied folder on disk, '\' included, since later
            // operations find the files through it.
            EXPECT_EQ(utf8_from_wide(s->local_root), base + "/" + e.root);
            EXPECT_EQ(dir_names(recordings_of(s->id)), e.recordings);
        }
        EXPECT_EQ(catalogue_against_disk(), "");
    }

    // The one row under the replacement character is the folder of that
    // name, not the Latin-1 one beside it.
    EXPECT_EQ(raw_column("select data_name from data_list where dir_name = 'r\xef\xbf\xbd'"),
              std::vector<std::string>{"Replacement"});
    for (const std::string& file : canaries)
        EXPECT_EQ(read_test_file(QString::fromStdString(file)), "keep") << file;
}

// Follows three imports through the command line on one catalogue: refusals beside good
// recordings, refusals alone, and a path ending in "..". The later counts build on what the
// earlier imports stored.
TEST_F(import_edge_test, taqs_import_counts_refused_folders_as_finished_units)
{
    const std::string chosen = home.u8path() + "/chosen";
    write_data_set(w(chosen), 2);
    write_data_set(w(home.u8path() + "/outside"), 1);
    link("../outside", chosen + "/link");
    recording_named(chosen, "r\xff", "Latin-1");

    cli_run r = taqs({"import", QString::fromStdString(chosen)});
    // Refused folders do not make the import fail as long as something was taken.
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_EQ(r.json["success"], true);
    // Each refused folder is listed with why.
    EXPECT_EQ(r.json["skipped"], (QJsonArray{QJsonObject{{"dir_name", "chosen/link"}, {"reason", "a symbolic link"}},
                                             QJsonObject{{"dir_name", "chosen/r\\xff"},
                                                         {"reason", "the name is not UTF-8"}}}));
    EXPECT_EQ(r.json["imported"], 2);
    // The two refusals have different reasons, so the text gives only their number; a single
    // shared reason would be spelled out after it.
    EXPECT_EQ(r.json["text"], "2 recordings imported, 2 skipped");
    // Two recordings, one link and one undecodable name are four units, hence steps of a quarter.
    EXPECT_EQ(r.progress, (QStringList{"0.25", "0.5", "0.75", "1"}));
    ASSERT_EQ(data_sets().size(), 1u);
    EXPECT_EQ(dir_names(recordings_of(data_sets()[0].id)), (std::vector<std::string>{"rec_00", "rec_01"}));

    // A folder holding refused names only: nothing imported, which the
    // document says as the exit status does.
    const std::string only_links = home.u8path() + "/only_links";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(only_links)));
    link("../outside", only_links + "/link");
    r = taqs({"import", QString::fromStdString(only_links)});
    // The worker calls the same outcome a success with nothing imported; the command line turns it
    // into a failure, so that a script notices.
    EXPECT_EQ(r.exit_code, 1);
    // Comparing the whole object also fails on a key that is added, renamed or dropped.
    EXPECT_EQ(r.json, (QJsonObject{{"success", false},
                                   {"text", "0 recordings imported, 1 skipped: a symbolic link"},
                                   {"imported", 0},
                                   {"skipped", QJsonArray{QJsonObject{{"dir_name", "only_links/link"},
                                                                      {"reason", "a symbolic link"}}}}}));
    EXPECT_EQ(r.error, "taqs: 0 recordings imported, 1 skipped: a symbolic link");

    // The command line takes "spare/site/.." as the folder it names, spare,
    // whose data set is site: no data set is named "..".
    write_data_set(w(home.u8path() + "/spare/site"), 1);
    // The worker, given such an ending directly, refuses it. Here the path is resolved first, and
    // since spare has no recordings of its own only its sub-folder becomes a data set.
    r = taqs({"import", QString::fromStdString(home.u8path() + "/spare/site/..")});
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    ASSERT_TRUE(data_set_named(L"site_spare").has_value());
    EXPECT_EQ(utf8_from_wide(data_set_named(L"site_spare")->local_root), home.u8path() + "/spare/site");
    // The set of the first import and site_spare; the import of links alone left none behind.
    EXPECT_EQ(data_sets().size(), 2u);
    EXPECT_EQ(catalogue_against_disk(), "");
}

// Deleting removes folders from disk, so a name misread as a path would reach the parent. The
// parent therefore holds a recording and a canary that must both outlive the deletion.
TEST_F(import_edge_test, deleting_a_data_set_named_x_dot_dot_leaves_its_parent)
{
    const std::string plant = home.u8path() + "/plant";
    write_data_set(w(plant), 1);
    write_data_set(w(plant + "/x\\.."), 2);
    canary(plant);
    // Only the inner folder is imported: rec_00 of plant lies on disk but is unknown to the
    // catalogue.
    ASSERT_EQ(import({w(plant + "/x\\..")}).text, "2 recordings imported");
    const std::optional<import_data_info> set = data_set_named(L"x\\..");
    ASSERT_TRUE(set.has_value());

    // The command takes the id, so the odd name matters only when the stored root is turned back
    // into a folder to remove.
    const cli_run r = taqs({"delete", QString::fromStdString(set->id)});
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_EQ(r.json["data_set_dropped"], true);
    EXPECT_FALSE(path_exists(w(plant + "/x\\..")));
    EXPECT_TRUE(is_directory(w(plant + "/rec_00")));
    EXPECT_EQ(read_test_file(QString::fromStdString(plant + "/canary.txt")), "keep");
    EXPECT_TRUE(data_sets().empty());
    EXPECT_EQ(catalogue_against_disk(), "");
}

// Two processes import at the same time into one catalogue. Which one wins is left open: the test
// accepts any result that some order of the two could give, then checks that no id and no
// recording folder was stored twice.
TEST_F(import_edge_test, two_imports_started_together_share_no_id_and_no_folder)
{
    using outcome = std::vector<std::pair<std::string, int>>;  // data sets: name, recordings
    struct race_case {
        const char* what;
        const char* first;  // folders below the case folder
        const char* second;
        // Each outcome is listed sorted by name, as the stored one is. With plant first, both
        // plant and east_plant are stored and the inner import is refused; with plant/east first,
        // only east remains and the outer import is refused whole.
        std::vector<outcome> allowed;  // the catalogue afterwards, by which import came first
    };
    const race_case cases[] = {
        {"two folders", "a", "b", {{{"a", 3}, {"b", 3}}}},
        {"one folder twice", "same", "same", {{{"same", 3}}}},
        {"a folder and a data set inside it", "plant", "plant/east",
         {{{"east_plant", 3}, {"plant", 3}}, {{"east", 3}}}},
    };
    // Each case twice on an empty catalogue: the processes meet at another
    // point each time.
    int round = 0;
    for (const race_case& c : cases) {
        for (int repeat = 0; repeat < 2; ++repeat) {
            SCOPED_TRACE(std::string(c.what) + " #" + std::to_string(repeat));
            // Recordings go first, as their rows refer to data sets by id. Only the catalogue is
            // emptied; the folders stay on disk, which is why each round has a new base.
            raw_column("delete from data_list");
            raw_column("delete from data_import");
            const std::string base = home.u8path() + "/race" + std::to_string(round++);
            for (const char* folder : {c.first, c.second})
                if (!path_exists(w(base + "/" + folder)))
                    write_data_set(w(base + "/" + folder), 3);

            QProcess one;
            QProcess two;
            // Both processes must be running before either is waited for; finishing one before
            // starting two would leave no race.
            start_cli(one, TAQS_CLI, {"import", QString::fromStdString(base + "/" + c.first)});
            start_cli(two, TAQS_CLI, {"import", QString::fromStdString(base + "/" + c.second)});
            const cli_run runs[] = {finish_cli(one), finish_cli(two)};
            int succeeded = 0;
            for (const cli_run& r : runs) {
                if (r.exit_code == 0) {
                    ++succeeded;
                    EXPECT_GT(r.json["imported"].toInt(), 0);
                } else {
                    // Refused by the check before the import or by the one
                    // inside its transaction; either names the reason.
                    EXPECT_EQ(r.exit_code, 1);
                    // The early refusal and the one inside the transaction may report in different
                    // places, so both are searched as one text.
                    const QString said = r.error + r.json["text"].toString();
                    EXPECT_TRUE(said.contains("existing dataset")) << said.toStdString();
                }
            }
            EXPECT_GE(succeeded, 1);

            outcome stored;
            for (const import_data_info& s : data_sets())
                stored.emplace_back(utf8_from_wide(s.name), static_cast<int>(recordings_of(s.id).size()));
            // The order of the list depends on who came first, so it is sorted before being
            // compared.
            std::sort(stored.begin(), stored.end());
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), stored), c.allowed.end())
                << testing::PrintToString(stored);
            // The comparison in SQL yields 1 when every id is different.
            EXPECT_EQ(raw_column("select count(distinct id) = count(*) from data_import"),
                      std::vector<std::string>{"1"});
            // Groups by root folder and recording folder, the first two columns, and counts the
            // groups with more than one row: each would be one folder on disk catalogued twice.
            EXPECT_EQ(raw_column("select count(*) from (select i.local_root, l.dir_name from data_list l "
                                 "join data_import i on i.id = l.data_import_id group by 1, 2 having count(*) > 1)"),
                      std::vector<std::string>{"0"});
            EXPECT_EQ(catalogue_against_disk(), "");
        }
    }
}

// Both cases make writing fail in a different way and expect the same answer: exit status 1, the
// cause in the text, an unchanged catalogue and untouched recordings. A last import without
// hindrance shows that nothing was left locked or half stored.
TEST_F(import_edge_test, a_catalogue_that_cannot_be_written_fails_the_import_with_its_cause)
{
    const std::string data_dir = utf8_from_wide(app_ctx().data_dir);
    // Joined without a separator, so data_dir has to end in one.
    const std::string config = data_dir + "config";
    const std::string db = config + "/config.db";
    const std::string site = home.u8path() + "/site";
    const QStringList import_site{"import", QString::fromStdString(site)};
    struct write_case {
        const char* what;
        // Runs taqs import with the catalogue refusing its writes.
        std::function<cli_run()> run;
    };
    const write_case cases[] = {
        // A file of 12 KiB and a limit of 8 KiB: the journal cannot take
        // the pages the import changes, as on a full disk. SIGXFSZ is
        // ignored so the write fails instead of ending the process.
        {"full disk",
         [&] {
             // In sh -c the word after the script becomes $0 and the rest "$@", so prlimit starts
             // TAQS_CLI with import and the folder. An ignored signal stays ignored across exec,
             // which is why the trap in the shell still holds in the import.
             return run_cli("/bin/sh", QStringList{"-c", "trap '' XFSZ; exec prlimit --fsize=8192 \"$0\" \"$@\"",
                                                    TAQS_CLI} + import_site);
         }},
        // Root writes through file modes, so the import runs as nobody,
        // who owns the tree but may not write the catalogue or its folder.
        {"read-only file",
         [&] {
             // Must run after the catalogue and the site folder exist, as it changes who owns
             // them. The change is not undone, so this case comes last. EXPECT is used because an
             // ASSERT cannot return from a lambda with a result.
             EXPECT_TRUE(hand_tree_to_unprivileged(home.path()));
             EXPECT_EQ(chmod(db.c_str(), 0444), 0);
             // The folder is closed too, because SQLite creates its journal beside the database
             // file.
             EXPECT_EQ(chmod(config.c_str(), 0555), 0);
             const cli_run r = taqs(import_site, true);
             // The modes are put back before returning, so that the checks and the final import
             // find the catalogue usable again.
             chmod(config.c_str(), 0755);
             chmod(db.c_str(), 0644);
             return r;
         }},
    };
    write_data_set(w(site), 2);
    for (const write_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases import the same folder and log the same line; searching from here keeps the
        // first case's line from passing for the second's.
        const std::size_t log_before = log_text().size();
        const cli_run r = c.run();
        EXPECT_EQ(r.exit_code, 1) << r.error.toStdString();
        // The skipped list is empty because no recording was at fault: a catalogue error is not
        // reported folder by folder.
        EXPECT_EQ(r.json, (QJsonObject{{"success", false},
                                       {"text", "The catalogue could not be written"},
                                       {"imported", 0},
                                       {"skipped", QJsonArray{}}}));
        EXPECT_NE(log_text().find("import_local_data data set not stored " + site, log_before), std::string::npos);
        EXPECT_TRUE(data_sets().empty());
        EXPECT_EQ(catalogue_against_disk(), "");
        // A failed import must leave the user's recordings where they were.
        EXPECT_TRUE(is_directory(w(site + "/rec_00")));
        EXPECT_TRUE(is_directory(w(site + "/rec_01")));
    }
    // Nothing half-done stands in the way once the catalogue can be written.
    const cli_run r = taqs(import_site);
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    ASSERT_TRUE(data_set_named(L"site").has_value());
    EXPECT_EQ(recordings_of(data_set_named(L"site")->id).size(), 2u);
}
