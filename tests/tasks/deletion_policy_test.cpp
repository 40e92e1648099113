// The folder-deletion policy over one small tree: which recording and
// data-set folders may go, and by which base and names, for real folders,
// links, files, absent folders, folders holding another data set or the
// home folder, and rows the catalogue does not hold as the record says.
#include "tests/tasks/task_fixture.h"

#include "core/file_ops.h"
#include "core/text_convert.h"
#include "tasks/deletion_policy.h"

#include <QDir>
#include <QFile>

namespace {

// Turns a verdict into a word, so a failed comparison prints "absent" against "remove" instead of
// two enum numbers.
const char* verdict_name(folder_verdict v)
{
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when a verdict is added.
    switch (v) {
    case folder_verdict::remove: return "remove";
    case folder_verdict::absent: return "absent";
    case folder_verdict::not_a_folder: return "not_a_folder";
    case folder_verdict::not_catalogued: return "not_catalogued";
    case folder_verdict::protected_folder: return "protected_folder";
    case folder_verdict::holds_data_set: return "holds_data_set";
    case folder_verdict::through_link: return "through_link";
    }
    return "?";
}

} // namespace

// Builds the tree on disk, inserts catalogue rows that match it only in part, then asks one policy
// object about each record and compares verdict, base and relative path. The decisions are only
// read: nothing is deleted, so the cases all see the same tree.
TEST_F(task_test, deletion_policy_decides_each_folder_once)
{
    // home/chosen           data set "chosen": rec_a, rec_link -> ../outside_rec,
    //                       rec_file (a file), rec_gone (absent), nested (holds "inner")
    // home/chosen/nested/inner   data set "inner"
    // home/chosen/link -> ../outside   data set "linked" with recording rec_x
    // home                   data set "at_home"; its parent holds "above" with
    //                        the home folder as a recording
    const QString h = home.path();
    // mkpath also creates the parents, so these four entries bring chosen, chosen/nested,
    // chosen/nested/inner and outside into being as well.
    for (const char* dir : {"chosen/rec_a", "chosen/nested/inner/rec_i", "outside/rec_x", "outside_rec"})
        ASSERT_TRUE(QDir().mkpath(h + "/" + dir));
    ASSERT_TRUE(write_test_file(h + "/chosen/rec_file", "not a folder"));
    ASSERT_TRUE(write_test_file(h + "/a_file_set", "not a folder"));
    // A relative link target is resolved from the folder that holds the link: "../outside_rec"
    // inside home/chosen leads to home/outside_rec.
    ASSERT_TRUE(QFile::link("../outside_rec", h + "/chosen/rec_link"));
    ASSERT_TRUE(QFile::link("../outside", h + "/chosen/link"));
    // Splitting the home path gives its parent and its own last name, which lets the data set
    // "above" list the home folder as one of its recordings.
    std::wstring above;
    std::wstring home_name;
    split_path(home.wpath(), above, home_name);
    // Each row gives an id, a root folder, a name and recording folder names. The ids "unknown"
    // and "dots" and the recording "rec_other" have no row here on purpose, because cases below
    // ask about them.
    insert_fixture_rows({
        {"chosen", path(L"chosen"), L"chosen", {L"rec_a", L"rec_link", L"rec_file", L"rec_gone", L"nested", L".."}},
        {"inner", path(L"chosen/nested/inner"), L"inner", {L"rec_i"}},
        {"linked", path(L"chosen/link"), L"linked", {L"rec_x"}},
        {"at_home", home.wpath(), L"at_home", {L"chosen"}},
        {"above", above, L"above", {home_name}},
        {"gone", path(L"gone"), L"gone", {}},
        {"file_set", path(L"a_file_set"), L"file_set", {}},
        {"root", L"/", L"root", {}},
    });

    struct recording_case {
        const char* id;
        const wchar_t* dir_name;
        std::wstring data_path;
        folder_verdict verdict;
        const wchar_t* relative;  // below home's parent for "above", below home otherwise
    };
    // The place of the link decides. rec_link is itself a link and may go, as the last name of its
    // path; rec_x is a real folder reached through the link that is its data set's root, so it
    // stays.
    const recording_case recordings[] = {
        {"chosen", L"rec_a", path(L"chosen/rec_a"), folder_verdict::remove, L"chosen/rec_a"},
        {"chosen", L"rec_link", path(L"chosen/rec_link"), folder_verdict::remove, L"chosen/rec_link"},
        {"chosen", L"rec_file", path(L"chosen/rec_file"), folder_verdict::not_a_folder, L""},
        {"chosen", L"rec_gone", path(L"chosen/rec_gone"), folder_verdict::absent, L""},
        {"chosen", L"nested", path(L"chosen/nested"), folder_verdict::holds_data_set, L""},
        {"chosen", L"..", path(L"chosen/.."), folder_verdict::not_catalogued, L""},
        {"chosen", L"rec_a", path(L"outside_rec"), folder_verdict::not_catalogued, L""},  // not where the row says
        {"chosen", L"rec_other", path(L"chosen/rec_other"), folder_verdict::not_catalogued, L""},
        {"unknown", L"rec_a", path(L"chosen/rec_a"), folder_verdict::not_catalogued, L""},
        {"linked", L"rec_x", path(L"chosen/link/rec_x"), folder_verdict::through_link, L""},
        {"at_home", L"chosen", path(L"chosen"), folder_verdict::holds_data_set, L""},
        {"above", home_name.c_str(), home.wpath(), folder_verdict::protected_folder, L""},
    };
    deletion_policy policy;
    for (const recording_case& c : recordings) {
        SCOPED_TRACE(std::string(c.id) + " " + utf8_from_wide(c.dir_name));
        data_info record;
        record.data_import_id = c.id;
        record.dir_name = c.dir_name;
        record.data_path = c.data_path;
        const folder_decision d = policy.recording_folder(record);
        EXPECT_STREQ(verdict_name(d.verdict), verdict_name(c.verdict));
        EXPECT_EQ(d.relative, c.relative);
        // The base is the parent of the data set's folder. The recordings that may go all belong
        // to "chosen", which lies directly in home, so home plus "chosen/rec_a" names the folder.
        if (d.verdict == folder_verdict::remove) {
            EXPECT_EQ(d.base, home.wpath());
        }
    }

    // Base and relative are both expected to be empty unless the verdict is remove, so a refused
    // folder never comes with a usable path.
    struct data_set_case {
        const char* id;
        std::wstring local_root;
        folder_verdict verdict;
        std::wstring base;
        const wchar_t* relative;
    };
    // A data set folder is split into its parent and its last name: chosen/nested/inner gives base
    // chosen/nested and relative "inner". A trailing slash must not change the verdict, and
    // "chosen/.." is caught as the home folder although "dots" has no row.
    const data_set_case data_sets[] = {
        {"chosen", path(L"chosen"), folder_verdict::holds_data_set, L"", L""},
        {"chosen", path(L"chosen/"), folder_verdict::holds_data_set, L"", L""},
        {"inner", path(L"chosen/nested/inner"), folder_verdict::remove, path(L"chosen/nested"), L"inner"},
        {"linked", path(L"chosen/link"), folder_verdict::remove, path(L"chosen"), L"link"},  // the link only
        {"at_home", home.wpath(), folder_verdict::protected_folder, L"", L""},
        {"above", above, folder_verdict::protected_folder, L"", L""},
        {"gone", path(L"gone"), folder_verdict::absent, L"", L""},
        {"file_set", path(L"a_file_set"), folder_verdict::not_a_folder, L"", L""},
        {"root", L"/", folder_verdict::protected_folder, L"", L""},
        {"dots", path(L"chosen/.."), folder_verdict::protected_folder, L"", L""},
    };
    for (const data_set_case& c : data_sets) {
        SCOPED_TRACE(std::string(c.id) + " " + utf8_from_wide(c.local_root));
        import_data_info set;
        set.id = c.id;
        set.local_root = c.local_root;
        const folder_decision d = policy.data_set_folder(set);
        EXPECT_STREQ(verdict_name(d.verdict), verdict_name(c.verdict));
        EXPECT_EQ(d.base, c.base);
        EXPECT_EQ(d.relative, c.relative);
    }

    const std::string log = log_text();
    // The search is for a substring, so neither the order of the lines nor what the log writes
    // before them matters. The holds_data_set line must also name the data set that is in the way.
    for (const std::string& line :
         {"delete_data keep " + utf8_from_wide(path(L"chosen/link/rec_x")) + ": the data set folder is a symbolic link",
          "delete_data keep " + utf8_from_wide(path(L"chosen/nested")) + ": holds data set inner (inner)",
          "delete_data keep " + home.u8path() + ": protected folder",
          "delete_data keep " + utf8_from_wide(path(L"outside_rec")) + ": not a catalogued recording folder"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}
