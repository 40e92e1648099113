/*
 * Decides whether a chosen folder may become a data set. check_local_import_dir runs its tests in
 * turn and returns at the first refusal: the URL, the file-system type, the name, then the overlap
 * with catalogued folders. The overlap test stands on its own, so other callers can use it with
 * their own log label. Both paths go through comparable_path there, because path_is_within
 * compares text only.
 */
#include "tasks/local_dir_check.h"

#include "catalogue/data_set_ops.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "recording/data_info.h"
#include "tasks/folder_guard.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

#include <cerrno>
#include <sys/vfs.h>
#include <vector>

namespace {

// f_type values of statfs(2); kept here because <linux/magic.h> lacks
// several of them (FUSE, CIFS, SMB2, Ceph).
constexpr unsigned long k_network_fs_types[] = {
    0x6969,      // NFS
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x65735546,  // FUSE: SSHFS, rclone, GlusterFS and other FUSE mounts
    0x73757245,  // Coda
    0x5346414F,  // AFS
    0x6B414653,  // kAFS
    0x00C36400,  // Ceph
    0x01021997,  // 9P
    0x564C,      // NCP
};

} // namespace

int statfs_type(const std::string& path_utf8, long long& type)
{
    struct statfs info {};
    if (statfs(path_utf8.c_str(), &info) != 0)
        return errno;
    // Written only on success; after a failure the caller's value stays as it was.
    type = static_cast<long long>(info.f_type);
    return 0;
}

// Only the low 32 bits count: a sign-extended 0xFFFFFFFFFF534D42 is cut to 0xFF534D42 and matches
// the CIFS entry.
bool is_network_fs_type(long long type)
{
    // f_type is a signed word; CIFS's value would be negative on 32 bits.
    const unsigned long value = static_cast<unsigned long>(type) & 0xFFFFFFFFul;
    for (unsigned long t : k_network_fs_types)
        if (value == t)
            return true;
    return false;
}

QString check_local_import_dir(const QUrl& url, std::wstring& root, fs_type_reader read_type)
{
    root.clear();
    const QString not_local =
        QCoreApplication::translate("data_list_widget", "Only local directories are supported for data import!");
    if (!url.isLocalFile() || url.toLocalFile().isEmpty())
        return not_local;

    // A relative path is taken from the process's current directory, so the result depends on
    // where the program runs.
    const QString absolute = QDir::current().absoluteFilePath(url.toLocalFile());
    const std::wstring path = without_trailing_separator(normalise_separators(absolute.toStdWString()));
    const std::string path_utf8 = utf8_from_wide(path);

    long long type = 0;
    // A null reader falls back to statfs_type; a reader passed in can stand in for the real file
    // system.
    const int rc = read_type ? read_type(path_utf8, type) : statfs_type(path_utf8, type);
    if (rc == 0 && is_network_fs_type(type)) {
        log_printf("check_local_dir network fs:0x%llx %s", static_cast<unsigned long long>(type),
                   escaped_bytes(path_utf8).c_str());
        return not_local;
    }

    std::wstring parent;
    std::wstring name;
    split_path(path, parent, name);
    if (!name.empty() && data_set_name_exists(local_from_utf8(utf8_from_wide(name))))
        return QCoreApplication::translate(
            "data_list_widget", "The local dataset directory name is the same as the existing dataset name!");

    // Two data sets over one folder tree would each delete the other's
    // recordings with their own folder.
    import_data_info other;
    if (overlaps_catalogued_data_set(path, "check_local_dir", &other))
        return QCoreApplication::translate("data_list_widget",
                                           "The directory overlaps the directory of the existing dataset \"%1\"!")
            .arg(QString::fromStdWString(other.name));

    // Set only after every test has passed. This is the path as chosen, with its links unresolved,
    // not the comparable form.
    root = path;
    return {};
}

bool overlaps_catalogued_data_set(const std::wstring& folder, const char* who, import_data_info* other)
{
    const std::string mine = comparable_path(folder);
    std::vector<import_data_info> data_sets;
    list_data_sets(data_sets);
    for (const import_data_info& s : data_sets) {
        const std::string theirs = comparable_path(s.local_root);
        // Both directions count: with "/data/a" catalogued, "/data/a/b" lies inside it and "/data"
        // holds it. Equal paths match too.
        if (path_is_within(mine, theirs) || path_is_within(theirs, mine)) {
            log_printf("%s overlap:%s %s", who, escaped_bytes(folder).c_str(), escaped_bytes(s.local_root).c_str());
            if (other)
                *other = s;
            return true;
        }
    }
    return false;
}
