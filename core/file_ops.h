// File-system queries and whole-file operations on '/'-separated wide paths.
// Free functions without state, safe from any thread. Results are 0 or an
// errno value unless a function says otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The one place where paths are composed: folder + "/" + name, without
// doubling a separator that `folder` already ends with.
std::wstring join_path(const std::wstring& folder, const std::wstring& name);

bool path_exists(const std::wstring& path);
bool is_directory(const std::wstring& path);

// Creates every missing prefix of `path`, walking its '/' separators.
// Returns the error of the first creation that fails.
int make_directories(const std::wstring& path);

// Cuts at the last '/': folder before it, name after it. Without a separator
// the folder is empty and the name is the whole path.
void split_path(const std::wstring& path, std::wstring& folder, std::wstring& name);

// Turns every run of '/' into a single '/'. A '\' is part of a name and
// stays as it is.
std::wstring normalise_separators(const std::wstring& path);

// `path` without the '/' characters it ends with; "/" stays as it is.
std::wstring without_trailing_separator(std::wstring path);

// Size by stat(), or the negative errno when stat fails.
std::int64_t stat_file_size(const std::string& path_utf8);

// Last modification time as seconds since 1970 plus milliseconds / 1000.
// A file that cannot be opened returns 0 and leaves `seconds` unchanged.
int file_write_time(const std::wstring& path, double& seconds);

// One entry of a folder as lstat() sees it, without following a symbolic
// link. `name` holds the file system's bytes, which need not be UTF-8.
struct folder_entry {
    enum kind_t { folder, link, other };
    std::string name;
    kind_t kind = other;
};
// Appends every entry of `folder` whose name does not begin with '.',
// sorted by name (byte order). An entry that vanishes while it is listed is
// left out.
int list_folder_entries(const std::wstring& folder, std::vector<folder_entry>& out);

// Appends folder + "/" + name for every sub-folder whose name does not begin
// with '.', sorted by name (byte order). A symbolic link is not a sub-folder,
// even when it leads to one.
int list_subfolders(const std::wstring& folder, std::vector<std::wstring>& out);
// `pattern` is folder + "/" + a shell wildcard. Appends the bare names of the
// regular files that match and do not begin with '.', sorted by name.
int list_files(const std::wstring& pattern, std::vector<std::wstring>& out);

int delete_file(const std::wstring& path);

// Copy a file or a whole folder tree, overwriting. When `target` is an
// existing folder the source is copied into it under its own name.
int shell_copy(const std::wstring& source, const std::wstring& target);
// Rename; fails with EEXIST when `new_path` exists. Logs
// "rename_file err:%d %s,%s" on failure.
int shell_rename(const std::wstring& old_path, const std::wstring& new_path);
// Deletes a file or a whole folder tree without following a symbolic link
// below the path's folder (remove_tree_below); a link is removed itself.
// Refuses an empty path and "/".
int shell_delete(const std::wstring& path);

// The system's text for an errno value; empty when there is none.
std::string system_error_text(int code);
