// The folder check before a local import: URLs, network file systems (by
// an injected file-system type), names of catalogued data sets, and
// folders that overlap a catalogued data set.
#include "tests/tasks/task_fixture.h"

#include "catalogue/catalogue_db.h"
#include "catalogue/data_set_ops.h"
#include "core/text_convert.h"
#include "tasks/local_dir_check.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace {

long long g_fs_type = 0;
int g_fs_error = 0;

int injected_fs_type(const std::string&, long long& type)
{
    type = g_fs_type;
    return g_fs_error;
}

const char k_not_local[] = "Only local directories are supported for data import!";
const char k_name_taken[] = "The local dataset directory name is the same as the existing dataset name!";

} // namespace

class local_dir_check_test : public task_test {
protected:
    void SetUp() override
    {
        task_test::SetUp();
        sqlite3* db = open_catalogue();
        ASSERT_NE(db, nullptr);
        ASSERT_EQ(insert_data_set(db, utf8_from_wide(path(L"sets/plant/east")), "east_plant", "1", "1_5_5_1", ""), 0);
        close_catalogue(db);
        for (const char* f : {"sets/plant/east/rec", "sets/hall", "sets/east_plant", "sets/plant/west"})
            QDir().mkpath(home.path() + "/" + f);
        g_fs_type = 0xEF53;  // ext4
        g_fs_error = 0;
    }

    QString check(const QUrl& url, std::wstring& root) { return check_local_import_dir(url, root, injected_fs_type); }
    QUrl folder(const char* relative) { return QUrl::fromLocalFile(home.path() + "/" + relative); }
};

TEST_F(local_dir_check_test, local_folders_pass_with_their_path)
{
    std::wstring root = L"stale";
    EXPECT_EQ(check(folder("sets/hall/"), root), QString());
    EXPECT_EQ(root, path(L"sets/hall"));

    // A type that cannot be read (the folder is gone) is no reason to refuse.
    g_fs_error = ENOENT;
    g_fs_type = 0x6969;
    EXPECT_EQ(check(folder("sets/gone"), root), QString());
    // The real statfs on the test folder's own (local) file system.
    EXPECT_EQ(check_local_import_dir(folder("sets/hall"), root), QString());
}

TEST_F(local_dir_check_test, network_and_remote_folders_are_refused)
{
    struct fs_case {
        long long type;
        bool refused;
    };
    const fs_case types[] = {
        {0x6969, true},                         // NFS
        {0x517B, true},                         // SMB
        {static_cast<int>(0xFF534D42), true},   // CIFS, as a signed 32-bit word
        {0xFF534D42, true},
        {0xFE534D42, true},                     // SMB2
        {0x65735546, true},                     // FUSE (SSHFS)
        {0xEF53, false},                        // ext4
        {0x58465342, false},                    // XFS
        {0x01021994, false},                    // tmpfs
    };
    for (const fs_case& c : types) {
        SCOPED_TRACE(c.type);
        g_fs_type = c.type;
        std::wstring root = L"stale";
        EXPECT_EQ(check(folder("sets/hall"), root), c.refused ? QString(k_not_local) : QString());
        EXPECT_EQ(root.empty(), c.refused);
    }

    g_fs_type = 0xEF53;
    for (const char* url : {"smb://server/share/sets", "sftp://camera/data", "http://127.0.0.1/x", ""}) {
        SCOPED_TRACE(url);
        std::wstring root = L"stale";
        EXPECT_EQ(check(QUrl(url), root), QString(k_not_local));
        EXPECT_TRUE(root.empty());
    }
}

TEST_F(local_dir_check_test, names_and_folders_of_catalogued_data_sets_are_refused)
{
    struct overlap_case {
        const char* folder;
        QString reason;
    };
    const QString overlap = "The directory overlaps the directory of the existing dataset \"east_plant\"!";
    const overlap_case cases[] = {
        {"sets/east_plant", k_name_taken},   // a folder named like a data set
        {"sets/plant/east", overlap},        // the data set's own folder
        {"sets/plant/east/rec", overlap},    // inside it
        {"sets/plant", overlap},             // holding it
        {"sets", overlap},
        {"sets/plant/west", QString()},      // beside it
        {"sets/plant/eastern", QString()},   // a longer name is no overlap
    };
    QDir().mkpath(home.path() + "/sets/plant/eastern");
    for (const overlap_case& c : cases) {
        SCOPED_TRACE(c.folder);
        std::wstring root;
        EXPECT_EQ(check(folder(c.folder), root), c.reason);
        EXPECT_EQ(root.empty(), !c.reason.isEmpty());
    }
    // Through a symbolic link the same folder is still recognised: a link
    // on the way, a chosen folder that is itself a link, and a data set
    // catalogued through a link while its real folder is chosen.
    ASSERT_TRUE(QFile::link(home.path() + "/sets/plant", home.path() + "/link"));
    ASSERT_TRUE(QFile::link(home.path() + "/sets/plant/east", home.path() + "/east_alias"));
    ASSERT_TRUE(QFile::link(home.path() + "/sets", home.path() + "/sets_alias"));
    sqlite3* db = open_catalogue();
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(insert_data_set(db, utf8_from_wide(path(L"sets_alias/hall")), "hall_sets", "1", "1_5_5_2", ""), 0);
    close_catalogue(db);
    const QString hall_overlap = "The directory overlaps the directory of the existing dataset \"hall_sets\"!";
    const overlap_case linked[] = {
        {"link/east", overlap},
        {"east_alias", overlap},
        {"east_alias/rec", overlap},
        {"sets/hall", hall_overlap},
        {"link/west", QString()},
    };
    for (const overlap_case& c : linked) {
        SCOPED_TRACE(c.folder);
        std::wstring root;
        EXPECT_EQ(check(folder(c.folder), root), c.reason);
        EXPECT_EQ(root.empty(), !c.reason.isEmpty());
    }
}
