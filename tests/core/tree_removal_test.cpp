// Removal without following links: a link inside the tree, a link as the
// removed name and a link on the way there, with canary files in the folder
// the links point to; a tree with one folder that cannot be written stays
// whole, through the seam as root and through the real file modes as an
// unprivileged user.
#include "core/tree_removal.h"
#include "tests/support/test_home.h"
#include "tests/support/unprivileged.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

namespace {

// home/base/tree/{a.txt, sub/b.txt, out -> ../../outside}
// home/base/{file.txt, link_dir -> ../outside}
// home/outside/{canary.txt, inner/canary.txt}
void write_fixture(const QString& home)
{
    ASSERT_TRUE(write_test_file(home + "/base/tree/a.txt", "a"));
    ASSERT_TRUE(write_test_file(home + "/base/tree/sub/b.txt", "b"));
    ASSERT_TRUE(write_test_file(home + "/base/file.txt", "f"));
    ASSERT_TRUE(write_test_file(home + "/outside/canary.txt", "canary"));
    ASSERT_TRUE(write_test_file(home + "/outside/inner/canary.txt", "inner canary"));
    ASSERT_TRUE(QFile::link("../../outside", home + "/base/tree/out"));
    ASSERT_TRUE(QFile::link("../outside", home + "/base/link_dir"));
}

void expect_outside_whole(const QString& home)
{
    EXPECT_EQ(read_test_file(home + "/outside/canary.txt"), "canary");
    EXPECT_EQ(read_test_file(home + "/outside/inner/canary.txt"), "inner canary");
}

bool exists_here(const QString& path)
{
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

} // namespace

TEST(tree_removal, links_are_removed_themselves_never_followed)
{
    struct removal_case {
        const wchar_t* relative;
        int result;
        const char* gone;  // relative to home/base, null when nothing goes
    };
    const removal_case cases[] = {
        {L"tree", 0, "tree"},                 // the link inside goes as a link
        {L"link_dir", 0, "link_dir"},         // the link only, not the folder it names
        {L"link_dir/inner", ELOOP, nullptr},  // the way passes through a link
        {L"file.txt", 0, "file.txt"},
        {L"file.txt/x", ENOTDIR, nullptr},
        {L"missing", ENOENT, nullptr},
        {L"", EINVAL, nullptr},
        {L"..", EINVAL, nullptr},
        {L"tree/../file.txt", EINVAL, nullptr},
        {L"tree//sub", EINVAL, nullptr},
    };
    for (const removal_case& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.relative).toStdString());
        test_home home;
        write_fixture(home.path());
        const QString base = home.path() + "/base";
        EXPECT_EQ(remove_tree_below(base.toStdWString(), c.relative), c.result);
        for (const char* name : {"tree", "tree/a.txt", "tree/sub/b.txt", "tree/out", "link_dir", "file.txt"}) {
            const QString entry = name;
            const bool gone = c.gone && (entry == c.gone || entry.startsWith(QString(c.gone) + "/"));
            EXPECT_EQ(exists_here(base + "/" + entry), !gone) << name;
        }
        expect_outside_whole(home.path());
    }
}

TEST(tree_removal, a_tree_with_a_folder_that_cannot_be_written_stays_whole)
{
    // The seam, as root writes through file modes: the folder deep inside
    // refuses, and the files removed before it would have been are kept.
    {
        test_home home;
        write_fixture(home.path());
        const std::string refusing = (home.path() + "/base/tree/sub").toStdString();
        set_removal_refusal([&](const std::string& folder) { return folder == refusing ? EACCES : 0; });
        EXPECT_EQ(remove_tree_below(home.wpath() + L"/base", L"tree"), EACCES);
        set_removal_refusal(nullptr);
        EXPECT_EQ(read_test_file(home.path() + "/base/tree/a.txt"), "a");
        EXPECT_EQ(read_test_file(home.path() + "/base/tree/sub/b.txt"), "b");
        EXPECT_TRUE(QFileInfo(home.path() + "/base/tree/out").isSymLink());
        EXPECT_EQ(remove_tree_below(home.wpath() + L"/base", L"tree"), 0);
    }

    // The real file modes, without root's rights: a folder without write
    // permission, and a parent without it.
    for (const char* locked : {"base/tree/sub", "base"}) {
        SCOPED_TRACE(locked);
        test_home home;
        write_fixture(home.path());
        ASSERT_TRUE(hand_tree_to_unprivileged(home.path()));
        ASSERT_EQ(chmod((home.path() + "/" + locked).toLocal8Bit().constData(), 0555), 0);
        const std::wstring base = home.wpath() + L"/base";
        EXPECT_EQ(run_unprivileged([&] { return remove_tree_below(base, L"tree"); }), EACCES);
        EXPECT_EQ(read_test_file(home.path() + "/base/tree/a.txt"), "a");
        EXPECT_EQ(read_test_file(home.path() + "/base/tree/sub/b.txt"), "b");
        expect_outside_whole(home.path());
        ASSERT_EQ(chmod((home.path() + "/" + locked).toLocal8Bit().constData(), 0755), 0);
        EXPECT_EQ(run_unprivileged([&] { return remove_tree_below(base, L"tree"); }), 0);
        EXPECT_FALSE(exists_here(home.path() + "/base/tree"));
        expect_outside_whole(home.path());
    }
}

TEST(tree_removal, a_folder_goes_alone_only_when_nothing_is_in_it)
{
    test_home home;
    write_fixture(home.path());
    ASSERT_TRUE(QDir().mkpath(home.path() + "/base/empty"));
    ASSERT_TRUE(QDir().mkpath(home.path() + "/base/hidden"));
    ASSERT_TRUE(write_test_file(home.path() + "/base/hidden/.cache", "c"));
    struct folder_case {
        const char* relative;
        int count_rc;
        int entries;
        int remove_rc;
        bool gone;
    };
    const folder_case cases[] = {
        {"empty", 0, 0, 0, true},
        {"hidden", 0, 1, ENOTEMPTY, false},  // a hidden file counts
        {"tree", 0, 3, ENOTEMPTY, false},
        {"link_dir", ELOOP, 0, ENOTDIR, false},  // a link is no folder of its own
        {"link_dir/inner", ELOOP, 0, ELOOP, false},  // nothing is reached through one
        {"file.txt", ENOTDIR, 0, ENOTDIR, false},
        {"missing", ENOENT, 0, ENOENT, false},
    };
    const std::wstring base = home.wpath() + L"/base";
    for (const folder_case& c : cases) {
        SCOPED_TRACE(c.relative);
        const std::wstring relative = QString::fromLatin1(c.relative).toStdWString();
        int entries = -1;
        EXPECT_EQ(count_entries_below(base, relative, entries), c.count_rc);
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(remove_empty_folder_below(base, relative), c.remove_rc);
        const QString where = home.path() + "/base/" + c.relative;
        EXPECT_EQ(!exists_here(where), c.gone || std::string(c.relative) == "missing");
    }
    EXPECT_EQ(read_test_file(home.path() + "/base/hidden/.cache"), "c");
    EXPECT_EQ(read_test_file(home.path() + "/base/tree/a.txt"), "a");
    expect_outside_whole(home.path());
}
