#include "core/tree_removal.h"

#include "core/log.h"
#include "core/text_convert.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::mutex g_refusal_mutex;
removal_refusal_fn g_refusal;

int refused(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_refusal_mutex);
    return g_refusal ? g_refusal(folder) : 0;
}

int logged(int code, const std::string& where)
{
    log_printf("remove_tree err:%d %s", code, where.c_str());
    return code;
}

// Closes the descriptor at the end of its scope.
class folder_fd {
public:
    explicit folder_fd(int fd) : fd_(fd) {}
    ~folder_fd()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    folder_fd(const folder_fd&) = delete;
    folder_fd& operator=(const folder_fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// O_NOFOLLOW and O_DIRECTORY together open exactly a real folder. The
// kernel answers a link with ENOTDIR then; it is told as ELOOP, so the log
// says that a link was in the way.
int open_below(int folder, const std::string& name)
{
    const int fd = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOTDIR) {
        struct stat st{};
        if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            errno = ELOOP;
        else
            errno = ENOTDIR;
    }
    return fd;
}

// The names in an open folder, "." and ".." left out. Read through a
// duplicate, rewound first, so the caller's descriptor stays usable.
int entry_names(int folder, std::vector<std::string>& names)
{
    const int copy = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return errno;
    DIR* dir = fdopendir(copy);
    if (!dir) {
        const int e = errno;
        close(copy);
        return e;
    }
    rewinddir(dir);
    errno = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    const int e = errno;
    closedir(dir);
    return e;
}

bool is_folder_entry(int folder, const std::string& name, int& error)
{
    struct stat st{};
    if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        error = errno;
        return false;
    }
    error = 0;
    return S_ISDIR(st.st_mode);
}

// Whether entries of `folder` may be removed: write and search permission
// by the effective ids (EROFS on a read-only mount), then the seam.
int check_writable(int folder, const std::string& where)
{
    if (faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0)
        return logged(errno, where);
    if (const int e = refused(where))
        return logged(e, where);
    return 0;
}

// Whether the entries of `folder` may be removed, and those of every folder
// below it.
int check_tree(int folder, const std::string& where)
{
    if (const int e = check_writable(folder, where))
        return e;
    std::vector<std::string> names;
    if (const int e = entry_names(folder, names))
        return logged(e, where);
    for (const std::string& name : names) {
        int e = 0;
        if (!is_folder_entry(folder, name, e)) {
            if (e != 0 && e != ENOENT)
                return logged(e, where + "/" + name);
            continue;
        }
        const folder_fd sub(open_below(folder, name));
        if (sub.get() < 0)
            return logged(errno, where + "/" + name);
        if (const int rc = check_tree(sub.get(), where + "/" + name))
            return rc;
    }
    return 0;
}

// Removes every entry of `folder`, depth first. An entry that vanished
// meanwhile is no failure.
int empty_tree(int folder, const std::string& where)
{
    std::vector<std::string> names;
    if (const int e = entry_names(folder, names))
        return logged(e, where);
    for (const std::string& name : names) {
        const std::string path = where + "/" + name;
        int e = 0;
        const bool sub_folder = is_folder_entry(folder, name, e);
        if (e == ENOENT)
            continue;
        if (e != 0)
            return logged(e, path);
        if (sub_folder) {
            const folder_fd sub(open_below(folder, name));
            if (sub.get() < 0)
                return logged(errno, path);
            if (const int rc = empty_tree(sub.get(), path))
                return rc;
        }
        if (unlinkat(folder, name.c_str(), sub_folder ? AT_REMOVEDIR : 0) != 0 && errno != ENOENT)
            return logged(errno, path);
    }
    return 0;
}

std::vector<std::string> split_names(const std::string& relative)
{
    std::vector<std::string> names;
    std::string::size_type start = 0;
    while (start <= relative.size()) {
        const std::string::size_type end = relative.find('/', start);
        names.push_back(relative.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return names;
}

// The names of `relative`, refused when one is empty, "." or "..".
bool plain_names(const std::string& base_text, const std::string& relative_text, std::vector<std::string>& names)
{
    names = split_names(relative_text);
    for (const std::string& name : names) {
        if (name.empty() || name == "." || name == "..") {
            log_printf("remove_tree refused:%s below %s", relative_text.c_str(), base_text.c_str());
            return false;
        }
    }
    if (base_text.empty()) {
        log_printf("remove_tree refused:%s below no folder", relative_text.c_str());
        return false;
    }
    return true;
}

// The folder that holds the last name of `relative`, opened through `base`
// as given and every name after it without following a link. The
// descriptors stay open until the object goes; `where` names the parent.
class parent_walk {
public:
    ~parent_walk()
    {
        for (int fd : opened_)
            close(fd);
    }
    // 0 with parent() open, EINVAL for a refused name, or the errno.
    int open(const std::wstring& base, const std::wstring& relative)
    {
        const std::string base_text = utf8_from_wide(base);
        const std::string relative_text = utf8_from_wide(relative);
        if (!plain_names(base_text, relative_text, names_))
            return EINVAL;
        const int base_fd = ::open(base_text.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (base_fd < 0)
            return logged(errno, base_text);
        opened_.push_back(base_fd);
        where_ = base_text;
        for (std::size_t i = 0; i + 1 < names_.size(); ++i) {
            where_ += "/" + names_[i];
            const int fd = open_below(opened_.back(), names_[i]);
            if (fd < 0)
                return logged(errno, where_);
            opened_.push_back(fd);
        }
        return 0;
    }
    int parent() const { return opened_.back(); }
    const std::string& last() const { return names_.back(); }
    const std::string& where() const { return where_; }
    std::string target() const { return where_ + "/" + names_.back(); }

private:
    std::vector<std::string> names_;
    std::vector<int> opened_;
    std::string where_;
};

} // namespace

int remove_tree_below(const std::wstring& base, const std::wstring& relative)
{
    parent_walk walk;
    if (const int rc = walk.open(base, relative))
        return rc;
    const int parent = walk.parent();
    const std::string& last = walk.last();
    const std::string target = walk.target();
    int e = 0;
    const bool folder = is_folder_entry(parent, last, e);
    if (e != 0)
        return logged(e, target);

    if (const int rc = check_writable(parent, walk.where()))
        return rc;
    if (folder) {
        const folder_fd tree(open_below(parent, last));
        if (tree.get() < 0)
            return logged(errno, target);
        if (const int rc = check_tree(tree.get(), target))
            return rc;
        if (const int rc = empty_tree(tree.get(), target))
            return rc;
    }
    if (unlinkat(parent, last.c_str(), folder ? AT_REMOVEDIR : 0) != 0)
        return logged(errno, target);
    return 0;
}

int count_entries_below(const std::wstring& base, const std::wstring& relative, int& entries)
{
    entries = 0;
    parent_walk walk;
    if (const int rc = walk.open(base, relative))
        return rc;
    const folder_fd folder(open_below(walk.parent(), walk.last()));
    if (folder.get() < 0)
        return errno == ENOENT ? ENOENT : logged(errno, walk.target());
    std::vector<std::string> names;
    if (const int e = entry_names(folder.get(), names))
        return logged(e, walk.target());
    entries = static_cast<int>(names.size());
    return 0;
}

int remove_empty_folder_below(const std::wstring& base, const std::wstring& relative)
{
    parent_walk walk;
    if (const int rc = walk.open(base, relative))
        return rc;
    int e = 0;
    if (!is_folder_entry(walk.parent(), walk.last(), e))
        return e == ENOENT ? ENOENT : logged(e != 0 ? e : ENOTDIR, walk.target());
    if (const int rc = check_writable(walk.parent(), walk.where()))
        return rc;
    // rmdir itself refuses a folder that is not empty, so nothing that
    // arrived after a look is taken.
    if (unlinkat(walk.parent(), walk.last().c_str(), AT_REMOVEDIR) != 0) {
        const int err = errno == EEXIST ? ENOTEMPTY : errno;
        return err == ENOTEMPTY || err == ENOENT ? err : logged(err, walk.target());
    }
    return 0;
}

void set_removal_refusal(removal_refusal_fn refusal)
{
    std::lock_guard<std::mutex> lock(g_refusal_mutex);
    g_refusal = std::move(refusal);
}
