/*
 * Turns wide paths into UTF-8 and hands them to POSIX calls or std::filesystem, bringing failures
 * back as errno values. The listings read a folder with readdir() and sort the names, because
 * readdir() promises no order; list_subfolders filters what list_folder_entries found, and
 * list_files cuts its pattern with split_path first. The shell_ functions log their own failures,
 * while the listings leave that to the caller. Nothing is kept between calls.
 */
#include "core/file_ops.h"

#include "core/log.h"
#include "core/text_convert.h"
#include "core/tree_removal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string u8(const std::wstring& path)
{
    return utf8_from_wide(path);
}

int code_of(const std::error_code& ec)
{
    return ec ? (ec.value() ? ec.value() : EIO) : 0;
}

// The names of the regular files in `folder` (UTF-8), a link counting as
// what it leads to, that match the shell wildcard `pattern` and do not
// begin with '.', sorted by name in byte order.
int list_matching_files(const std::string& folder, const char* pattern, std::vector<std::string>& names)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return errno;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        if (fnmatch(pattern, entry->d_name, 0) != 0)
            continue;
        const std::string full = folder + "/" + entry->d_name;
        struct stat st{};
        // stat() follows links, so a link that leads nowhere fails here and is left out, as is a
        // file removed since readdir() named it.
        if (stat(full.c_str(), &st) != 0)
            continue;
        if (S_ISREG(st.st_mode))
            names.emplace_back(entry->d_name);
    }
    closedir(dir);
    // Sorts the whole vector, not just the new names, so `names` should come in empty; list_files
    // passes a fresh one.
    std::sort(names.begin(), names.end());
    return 0;
}

} // namespace

std::wstring join_path(const std::wstring& folder, const std::wstring& name)
{
    // Without this case an empty folder would give "/name", a path in the root instead of a
    // relative one.
    if (folder.empty())
        return name;
    if (folder.back() == L'/')
        return folder + name;
    return folder + L"/" + name;
}

bool path_exists(const std::wstring& path)
{
    struct stat st{};
    // lstat() looks at the link itself, so a link that leads nowhere still exists here, whereas
    // is_directory follows links.
    return !path.empty() && lstat(u8(path).c_str(), &st) == 0;
}

bool is_directory(const std::wstring& path)
{
    struct stat st{};
    return !path.empty() && stat(u8(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int make_directories(const std::wstring& path)
{
    const std::string text = u8(path);
    size_t cut = 0;
    while (cut < text.size()) {
        // Searching from cut + 1 steps over the separator found last, and over a leading '/':
        // "/a/b" gives the prefixes "/a" and then "/a/b".
        size_t next = text.find('/', cut + 1);
        if (next == std::string::npos)
            next = text.size();
        const std::string prefix = text.substr(0, next);
        cut = next;
        if (prefix.empty() || prefix == "/")
            continue;
        struct stat st{};
        if (stat(prefix.c_str(), &st) == 0)
            continue;
        // Another thread or process may create the folder between stat() and mkdir(), so EEXIST is
        // not a failure.
        if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            return errno;
    }
    return 0;
}

void split_path(const std::wstring& path, std::wstring& folder, std::wstring& name)
{
    const size_t cut = path.rfind(L'/');
    if (cut == std::wstring::npos) {
        folder.clear();
        name = path;
        return;
    }
    // "a/b/c" gives "a/b" and "c". Both "x" and "/x" give an empty folder, so a caller that must
    // tell them apart has to look for the '/' itself, as shell_delete does.
    folder = path.substr(0, cut);
    name = path.substr(cut + 1);
}

std::wstring normalise_separators(const std::wstring& path)
{
    std::wstring out;
    out.reserve(path.size());
    // On Linux '\' is an ordinary character of a name: a folder called
    // "x\.." is its own folder, not its parent.
    for (wchar_t c : path) {
        // Drops a '/' that follows one already copied: "a//b///c" becomes "a/b/c".
        if (c == L'/' && !out.empty() && out.back() == L'/')
            continue;
        out += c;
    }
    return out;
}

std::wstring without_trailing_separator(std::wstring path)
{
    // The length test keeps the last character, so "//" ends as "/" and not as an empty path.
    while (path.size() > 1 && path.back() == L'/')
        path.pop_back();
    return path;
}

std::int64_t stat_file_size(const std::string& path_utf8)
{
    struct stat st{};
    if (stat(path_utf8.c_str(), &st) != 0)
        return -static_cast<std::int64_t>(errno);
    return st.st_size;
}

int file_write_time(const std::wstring& path, double& seconds)
{
    const std::string file = u8(path);
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        return 0;
    struct stat st{};
    const int rc = fstat(fileno(f), &st);
    // errno is saved before fclose() and the logging, which may overwrite it.
    const int err = rc == 0 ? 0 : errno;
    std::fclose(f);
    if (rc != 0) {
        log_printf("file_write_time err:%d %s", err, file.c_str());
        return err;
    }
    // A time whose whole seconds are 0 or negative leaves `seconds` as the caller set it. The
    // fraction is cut to milliseconds, not rounded: 1999999 ns adds 0.001.
    if (st.st_mtim.tv_sec > 0)
        seconds = static_cast<double>(st.st_mtim.tv_sec) +
                  static_cast<double>(st.st_mtim.tv_nsec / 1000000) / 1000.0;
    return 0;
}

int list_folder_entries(const std::wstring& folder, std::vector<folder_entry>& out)
{
    const std::string base = u8(folder);
    DIR* dir = opendir(base.empty() ? "." : base.c_str());
    if (!dir)
        return errno;
    std::vector<folder_entry> found;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        struct stat st{};
        // lstat() reports a link as a link even when it leads to a folder; list_subfolders depends
        // on this to leave links out.
        if (lstat((base + "/" + entry->d_name).c_str(), &st) != 0)
            continue;
        folder_entry e;
        e.name = entry->d_name;
        e.kind = S_ISLNK(st.st_mode) ? folder_entry::link
                 : S_ISDIR(st.st_mode) ? folder_entry::folder
                                       : folder_entry::other;
        found.push_back(std::move(e));
    }
    closedir(dir);
    // Only the new entries are sorted; what `out` already held stays in front of them, untouched.
    std::sort(found.begin(), found.end(),
              [](const folder_entry& a, const folder_entry& b) { return a.name < b.name; });
    out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return 0;
}

int list_subfolders(const std::wstring& folder, std::vector<std::wstring>& out)
{
    std::vector<folder_entry> entries;
    const int rc = list_folder_entries(folder, entries);
    if (rc != 0)
        return rc;
    for (const folder_entry& e : entries)
        if (e.kind == folder_entry::folder)
            out.push_back(join_path(folder, wide_from_utf8(e.name)));
    return 0;
}

int list_files(const std::wstring& pattern, std::vector<std::wstring>& out)
{
    std::wstring folder;
    std::wstring wildcard;
    split_path(pattern, folder, wildcard);
    std::vector<std::string> names;
    const std::string glob = u8(wildcard);
    const int rc = list_matching_files(u8(folder), glob.c_str(), names);
    if (rc != 0)
        return rc;
    for (const auto& name : names)
        out.push_back(wide_from_utf8(name));
    return 0;
}

int delete_file(const std::wstring& path)
{
    // unlink() removes a link itself, not what it leads to, and fails on a folder; shell_delete is
    // the one for trees.
    return unlink(u8(path).c_str()) == 0 ? 0 : errno;
}

int shell_copy(const std::wstring& source, const std::wstring& target)
{
    const fs::path from(u8(source));
    fs::path to(u8(target));
    std::error_code ec;
    // With an existing folder "/out" as target, "/data/set1" is copied to "/out/set1". A target
    // that does not exist yet fails this test and is taken as the new name.
    if (fs::is_directory(to, ec))
        to /= from.filename();
    ec.clear();
    // A missing source is no folder either, so it reaches copy_file, which reports the error.
    if (fs::is_directory(from, ec))
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    else
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    const int rc = code_of(ec);
    if (rc != 0)
        log_printf("shell_copy err:%d %s,%s", rc, from.c_str(), to.c_str());
    return rc;
}

int shell_rename(const std::wstring& old_path, const std::wstring& new_path)
{
    const std::string from = u8(old_path);
    const std::string to = u8(new_path);
    struct stat st{};
    int rc = 0;
    // std::rename() would silently replace an existing file, hence the look first. lstat() makes a
    // link that leads nowhere count as taken too.
    if (lstat(to.c_str(), &st) == 0)
        rc = EEXIST;
    else if (std::rename(from.c_str(), to.c_str()) != 0)
        rc = errno;
    if (rc != 0)
        log_printf("rename_file err:%d %s,%s", rc, from.c_str(), to.c_str());
    return rc;
}

int shell_delete(const std::wstring& path)
{
    // split_path needs a path without a '/' at its end, or the name would be empty: "/a//b/"
    // becomes "/a/b" here and is then cut into "/a" and "b". It also reduces "//" to "/", so that
    // the test below refuses it.
    const std::wstring target = without_trailing_separator(normalise_separators(path));
    if (target.empty() || target == L"/") {
        log_printf("shell_delete refused:%s", u8(target).c_str());
        return EINVAL;
    }
    std::wstring folder;
    std::wstring name;
    split_path(target, folder, name);
    // split_path left the folder empty for both "x" and "/x"; the first belongs to the current
    // folder, the second to the root.
    if (target.find(L'/') == std::wstring::npos)
        folder = L".";
    else if (folder.empty())
        folder = L"/";
    const int rc = remove_tree_below(folder, name);
    if (rc != 0)
        log_printf("shell_delete err:%d %s", rc, u8(target).c_str());
    return rc;
}

std::string system_error_text(int code)
{
    char buffer[2048];
    buffer[0] = 0;
    // This is the GNU strerror_r(), which may return a fixed text and leave `buffer` unused, so
    // the returned pointer is what counts.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    return text ? std::string(text) : std::string();
}
