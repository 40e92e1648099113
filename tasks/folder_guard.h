// Path comparisons that keep data sets apart: the import refuses folders
// that overlap a catalogued data set, and the deletion never removes a
// folder that holds another data set, the root or the home folder. Free
// functions, safe from any thread; they only look at the disk.
#pragma once

#include <string>

// The form two paths are compared in: absolute, "." and ".." resolved,
// symbolic links of the existing part resolved, no trailing '/'. Empty for
// an empty path.
std::string comparable_path(const std::wstring& path);

// True when `inner` is `outer` or lies below it; both in comparable form.
// Empty paths are within nothing.
bool path_is_within(const std::string& inner, const std::string& outer);

// True for a folder that must never be deleted as a whole: the empty path,
// the file-system root, the home folder and every folder that holds it.
bool is_protected_folder(const std::string& comparable);
