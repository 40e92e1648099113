// The check a folder passes before the local import takes it: the data-set
// panel applies it to a dropped or chosen folder, the command line to each
// folder it is given. Runs in the caller's thread and reads the catalogue
// through its own connection; it refuses, it never fails.
#pragma once

#include <QString>
#include <string>

class QUrl;
struct import_data_info;

// The file-system type of the file system holding `path_utf8`, as statfs
// gives it in f_type. Returns 0 or the errno.
using fs_type_reader = int (*)(const std::string& path_utf8, long long& type);
int statfs_type(const std::string& path_utf8, long long& type);

// NFS, SMB/CIFS, every FUSE mount (SSHFS among them) and the other network
// and cluster file systems: recordings there are not "local".
bool is_network_fs_type(long long type);

// Checks the folder that `url` names. Refused: a URL that is not a local
// file, a folder on a network file system (by `read_type`; a folder whose
// type cannot be read is not refused for it), a folder whose last name is
// the name of a catalogued data set, and a folder that is, lies inside or
// holds the local_root of a catalogued data set. Returns an empty text and
// sets `root` to the folder ('/'-separated, without a trailing '/') when it
// may be imported; otherwise the translated reason, with `root` empty.
QString check_local_import_dir(const QUrl& url, std::wstring& root,
                               fs_type_reader read_type = statfs_type);

// Whether `folder` is, lies inside or holds the local_root of a catalogued
// data set: deleting either data set would take the other's files. The
// first such data set goes to `other` (logged under `who`).
bool overlaps_catalogued_data_set(const std::wstring& folder, const char* who, import_data_info* other = nullptr);
