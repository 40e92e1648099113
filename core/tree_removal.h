// Removal of a file or a folder tree that never follows a symbolic link.
// The base folder is opened as given (links above it are the user's own
// arrangement); every name below it is opened without following, so a link
// met anywhere below is at most removed itself, never what it points to.
// Free functions, safe from any thread; every failure is logged.
#pragma once

#include <functional>
#include <string>

// Removes `base` + "/" + `relative`, where `relative` is one or more
// '/'-separated names below `base`. Every name before the last must be a
// real folder (a link there gives ELOOP and nothing is removed). The last
// name is unlinked when it is a link or a file; a folder is emptied depth
// first, then removed. Before anything goes, every folder whose entries
// would be removed (the last name's parent included) is checked for write
// and search permission, so a tree that cannot go as a whole is left
// untouched. Returns 0, ENOENT when the last name does not exist, EINVAL
// for an empty or climbing name, or the first error of the check or of
// the removal (which stops there).
int remove_tree_below(const std::wstring& base, const std::wstring& relative);

// How many entries the folder `base` + "/" + `relative` holds, hidden ones
// included, reached as above (a link as the last name gives ELOOP).
// Returns 0, ENOENT when it does not exist, or the error.
int count_entries_below(const std::wstring& base, const std::wstring& relative, int& entries);

// Removes the folder `base` + "/" + `relative` only when it holds nothing,
// reached as above. Returns 0, ENOENT when it does not exist, ENOTEMPTY
// when something is in it (logged by nobody: keeping it is the rule),
// ENOTDIR for a link or a file there, or the error of the permission check
// or of the removal.
int remove_empty_folder_below(const std::wstring& base, const std::wstring& relative);

// Test seam: consulted in the permission check with the UTF-8 path of each
// folder; a non-zero errno makes that folder count as not writable. An
// empty function restores the plain check.
using removal_refusal_fn = std::function<int(const std::string& folder_utf8)>;
void set_removal_refusal(removal_refusal_fn refusal);
