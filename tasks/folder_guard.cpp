/*
 * Puts paths into one comparable text form and decides by prefix whether one folder lies in
 * another. path_is_within works on text alone, so both its arguments must come from
 * comparable_path. is_protected_folder puts the home folders in that form and asks whether one
 * lies within the candidate.
 */
#include "tasks/folder_guard.h"

#include "core/file_ops.h"
#include "core/text_convert.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string without_trailing_separator(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The home folder by the environment and by the password database: a
// HOME pointed elsewhere must not leave the real one unguarded.
void home_folders(std::string out[2])
{
    if (const char* home = std::getenv("HOME"); home && *home)
        out[0] = comparable_path(wide_from_utf8(home));
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir)
        out[1] = comparable_path(wide_from_utf8(pw->pw_dir));
}

} // namespace

std::string comparable_path(const std::wstring& path)
{
    const std::string text = utf8_from_wide(normalise_separators(path));
    if (text.empty())
        return {};
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(text), ec);
    if (ec)
        p = fs::path(text);
    // Resolves links in the part that exists and keeps the rest, so a folder not yet created still
    // gets a form.
    fs::path resolved = fs::weakly_canonical(p, ec);
    if (ec)
        resolved = p.lexically_normal();
    return without_trailing_separator(resolved.lexically_normal().string());
}

bool path_is_within(const std::string& inner, const std::string& outer)
{
    if (inner.empty() || outer.empty())
        return false;
    if (outer == "/")
        return inner.front() == '/';
    if (inner.compare(0, outer.size(), outer) != 0)
        return false;
    // A shared prefix must end at a component: "/data/ab" starts with "/data/a", but the next
    // character is 'b', not '/'.
    return inner.size() == outer.size() || inner[outer.size()] == '/';
}

bool is_protected_folder(const std::string& comparable)
{
    if (comparable.empty() || comparable == "/")
        return true;
    std::string homes[2];
    home_folders(homes);
    // A folder below home is not protected; a home left empty matches nothing.
    for (const std::string& home : homes)
        if (path_is_within(home, comparable))
            return true;
    return false;
}
