/*
 * Keeps a run's journal as one JSON value per line, and reads back the journals of runs that ended
 * without removing theirs. On the writing side run_journal creates, locks and heads the file, then
 * appends steps until close removes it. On the reading side a path from list_journals goes through
 * orphan_journal's claim and read, its text through parse_run_journal, and discard ends it. The
 * two sides meet only in the file: its name, its flock and the members that the *_json and read_*
 * functions agree on.
 */
#include "core/run_journal.h"

#include "core/app_context.h"
#include "core/descriptor_io.h"
#include "core/file_ops.h"
#include "core/json_reader.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "core/time_text.h"

#include <json/value.h>
#include <json/writer.h>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// These texts are stored in the header and begin the names of the files. Changing one makes
// known_run refuse journals already on disk.
const char* const k_journal_camera_import = "camera_import";
const char* const k_journal_local_import = "local_import";
const char* const k_journal_delete = "delete";
const char* const k_journal_remove = "remove";

namespace {

// The first line's version: a journal of another one is not read.
constexpr int k_journal_version = 1;
constexpr int k_max_name_tries = 100;
const char k_suffix[] = ".jsonl";

struct kind_name {
    journal_step_kind kind;
    const char* name;
};
// Used in both directions, by name_of for writing and kind_of for reading. A new step kind needs a
// row here: without it name_of writes an empty name, which read_step refuses.
const kind_name k_kind_names[] = {
    {journal_step_kind::folder, "folder"},   {journal_step_kind::part, "part"},
    {journal_step_kind::data_set, "data_set"}, {journal_step_kind::remove, "remove"},
    {journal_step_kind::gone, "gone"},
};

const char* name_of(journal_step_kind kind)
{
    for (const kind_name& k : k_kind_names)
        if (k.kind == kind)
            return k.name;
    return "";
}

bool kind_of(const std::string& name, journal_step_kind& kind)
{
    for (const kind_name& k : k_kind_names) {
        if (name == k.name) {
            kind = k.kind;
            return true;
        }
    }
    return false;
}

bool known_run(const std::string& run)
{
    return run == k_journal_camera_import || run == k_journal_local_import || run == k_journal_delete ||
           run == k_journal_remove;
}

std::string line_of(const Json::Value& value)
{
    // An empty indentation keeps the value on one line, and JSON escapes line feeds inside
    // strings. So a raw line feed in the file always ends an entry, which is what
    // parse_run_journal splits on.
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value) + "\n";
}

// Must stay in step with read_item: `file` is written for parts and the parent's identity for
// removals, the same kinds for which the reader demands them. Empty optional members are left out.
Json::Value item_json(const journal_item& item, journal_step_kind kind)
{
    Json::Value v(Json::objectValue);
    v["data_set"] = item.data_set;
    if (!item.dir_name.empty())
        v["dir_name"] = utf8_from_wide(item.dir_name);
    if (!item.path.empty())
        v["path"] = utf8_from_wide(item.path);
    if (kind == journal_step_kind::part)
        v["file"] = utf8_from_wide(item.file);
    if (kind == journal_step_kind::remove) {
        v["parent_device"] = Json::UInt64(item.parent_device);
        v["parent_inode"] = Json::UInt64(item.parent_inode);
    }
    return v;
}

Json::Value step_json(const journal_step& step)
{
    Json::Value v(Json::objectValue);
    v["step"] = name_of(step.kind);
    Json::Value items(Json::arrayValue);
    for (const journal_item& item : step.items)
        items.append(item_json(item, step.kind));
    v["items"] = items;
    return v;
}

// A member that must be text when present; `required` when it must be there.
bool text_member(const Json::Value& object, const char* name, bool required, std::string& out)
{
    const Json::Value& v = object[name];
    // A missing member reads as null, just like one written as null. `out` is then left as it was,
    // so callers pass in an empty string.
    if (v.isNull())
        return !required;
    if (!v.isString())
        return false;
    out = v.asString();
    return true;
}

bool number_member(const Json::Value& object, const char* name, std::uint64_t& out)
{
    const Json::Value& v = object[name];
    // A missing, negative or textual value fails here. Zero passes, and it must: removal_item
    // writes it when the folder above could not be read.
    if (!v.isUInt64())
        return false;
    out = v.asUInt64();
    return true;
}

// An item as its step kind needs it: every step names its data set and,
// but for "gone", a path; a part names the file it becomes; a removal the
// folder above.
bool read_item(const Json::Value& v, journal_step_kind kind, journal_item& item, std::string& error)
{
    // Checked before any member is looked up, since jsoncpp allows a lookup by name only on an
    // object or null.
    if (!v.isObject()) {
        error = "an item is not an object";
        return false;
    }
    std::string dir_name, path, file;
    if (!text_member(v, "data_set", true, item.data_set) || item.data_set.empty()) {
        error = "an item names no data set";
        return false;
    }
    if (!text_member(v, "dir_name", false, dir_name) || !text_member(v, "path", kind != journal_step_kind::gone, path) ||
        !text_member(v, "file", kind == journal_step_kind::part, file)) {
        error = "an item lacks its path or file, or one is not text";
        return false;
    }
    // text_member accepts an empty string as present, so the members that a kind needs are checked
    // for content as well.
    if ((kind != journal_step_kind::gone && path.empty()) || (kind == journal_step_kind::part && file.empty())) {
        error = "an item has an empty path";
        return false;
    }
    if (kind == journal_step_kind::remove &&
        (!number_member(v, "parent_device", item.parent_device) || !number_member(v, "parent_inode", item.parent_inode))) {
        error = "a removal item lacks the identity of its folder";
        return false;
    }
    item.dir_name = wide_from_utf8(dir_name);
    item.path = wide_from_utf8(path);
    item.file = wide_from_utf8(file);
    return true;
}

bool read_step(const Json::Value& v, journal_step& step, std::string& error)
{
    std::string name;
    // The order matters: the type is checked before the lookup, and the name is read before it is
    // turned into a kind.
    if (!v.isObject() || !text_member(v, "step", true, name) || !kind_of(name, step.kind)) {
        error = "not a known step";
        return false;
    }
    const Json::Value& items = v["items"];
    if (!items.isArray() || items.empty()) {
        error = "a step without items";
        return false;
    }
    // Only removals come in batches: a remove step with three items is read, a folder step with
    // two is refused.
    const bool single = step.kind == journal_step_kind::folder || step.kind == journal_step_kind::part ||
                        step.kind == journal_step_kind::data_set;
    if (single && items.size() != 1) {
        error = "a creation step names more than one item";
        return false;
    }
    for (const Json::Value& item : items) {
        journal_item read;
        if (!read_item(item, step.kind, read, error))
            return false;
        step.items.push_back(std::move(read));
    }
    return true;
}

bool read_header(const Json::Value& v, journal_contents& out, std::string& error)
{
    // The version is checked before anything else is read, so a journal with another layout is
    // refused for its version and not for some member it lacks.
    if (!v.isObject() || !v["journal"].isInt() || v["journal"].asInt() != k_journal_version) {
        error = "not a journal of this version";
        return false;
    }
    if (!text_member(v, "run", true, out.run) || !known_run(out.run)) {
        error = "not a known run";
        return false;
    }
    // The list may be empty, but each id in it must be text that is not empty. The pid and start
    // time that open writes are not read back; the lock decides whether a run is alive.
    const Json::Value& sets = v["data_sets"];
    if (!sets.isArray()) {
        error = "no list of data sets";
        return false;
    }
    for (const Json::Value& s : sets) {
        if (!s.isString() || s.asString().empty()) {
            error = "a data set id is not text";
            return false;
        }
        out.data_sets.push_back(s.asString());
    }
    return true;
}

// Tells whether `path` still leads to the file open as `fd`. A file can be unlinked, and its name
// taken by a new one, while a descriptor stays open, so both device and inode are compared. A
// failed stat counts as no.
bool same_file(int fd, const std::string& path)
{
    struct stat by_fd{};
    struct stat by_path{};
    return ::fstat(fd, &by_fd) == 0 && by_fd.st_nlink > 0 && ::stat(path.c_str(), &by_path) == 0 &&
           by_fd.st_dev == by_path.st_dev && by_fd.st_ino == by_path.st_ino;
}

} // namespace

journal_step journal_step::folder(const std::string& data_set, const std::wstring& dir_name, const std::wstring& path)
{
    journal_item item;
    item.data_set = data_set;
    item.dir_name = dir_name;
    item.path = path;
    return journal_step{journal_step_kind::folder, {item}};
}

journal_step journal_step::part(const std::string& data_set, const std::wstring& dir_name,
                                const std::wstring& part_path, const std::wstring& file)
{
    journal_item item;
    item.data_set = data_set;
    item.dir_name = dir_name;
    item.path = part_path;
    item.file = file;
    return journal_step{journal_step_kind::part, {item}};
}

journal_step journal_step::data_set_row(const std::string& data_set, const std::wstring& folder)
{
    // dir_name stays empty, which marks the item as the data set's own folder.
    journal_item item;
    item.data_set = data_set;
    item.path = folder;
    return journal_step{journal_step_kind::data_set, {item}};
}

journal_step journal_step::removal(journal_step_kind kind, std::vector<journal_item> items)
{
    return journal_step{kind, std::move(items)};
}

bool folder_identity(const std::wstring& path, std::uint64_t& device, std::uint64_t& inode)
{
    struct stat st{};
    if (::stat(utf8_from_wide(path).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    device = static_cast<std::uint64_t>(st.st_dev);
    inode = static_cast<std::uint64_t>(st.st_ino);
    return true;
}

journal_item removal_item(const std::string& data_set, const std::wstring& dir_name, const std::wstring& path)
{
    journal_item item;
    item.data_set = data_set;
    item.dir_name = dir_name;
    item.path = without_trailing_separator(path);
    std::wstring parent;
    std::wstring name;
    split_path(item.path, parent, name);
    // An empty parent is looked up as the root. If the lookup fails, both numbers become 0, so the
    // item holds either a full identity or none.
    if (!folder_identity(parent.empty() ? std::wstring(L"/") : parent, item.parent_device, item.parent_inode))
        item.parent_device = item.parent_inode = 0;
    return item;
}

std::wstring journal_folder()
{
    // Joined without a separator, so data_dir must already end with one.
    return app_ctx().data_dir + L"config/journal";
}

// Takes the first line as the header and each later one as a step. A text of header, step one and
// an unfinished step two gives begun and one step; an empty text succeeds with begun still false.
// On failure `out` may hold the lines read before the bad one, so use it only when the result is
// true.
bool parse_run_journal(const std::string& text, journal_contents& out, std::string& error)
{
    out = journal_contents();
    error.clear();
    std::size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            break;  // cut short while it was written: that step had not begun
        ++number;
        Json::Value value;
        std::string why;
        if (!parse_json_bounded(text.data() + start, text.data() + end, value, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        if (number == 1) {
            if (!read_header(value, out, why)) {
                error = "line 1: " + why;
                return false;
            }
            out.begun = true;
        } else {
            journal_step step;
            if (!read_step(value, step, why)) {
                error = "line " + std::to_string(number) + ": " + why;
                return false;
            }
            out.steps.push_back(std::move(step));
        }
        start = end + 1;
    }
    return true;
}

run_journal::~run_journal()
{
    close();
}

// The order is create, lock, check the name, write the header. A journal still open from an
// earlier run is closed first, which removes its file.
int run_journal::open(const std::string& run, const std::vector<std::string>& data_sets)
{
    close();
    const std::wstring folder = journal_folder();
    if (const int rc = make_directories(folder)) {
        log_printf("run_journal mkdir err:%d %s", rc, utf8_from_wide(folder).c_str());
        return rc;
    }
    // The process id keeps apart two programs that start the same run at the same time stamp.
    // Within one process the attempt number does it: for process 4711 the name ends in
    // "_4711.jsonl", then "_4711_1.jsonl", up to "_4711_99.jsonl".
    const std::string stem = utf8_from_wide(folder) + "/" + run + "_" + time_stamp_text() + "_" +
                             std::to_string(static_cast<long long>(::getpid()));
    int err = EEXIST;
    for (int attempt = 0; attempt < k_max_name_tries; ++attempt) {
        const std::string path = stem + (attempt == 0 ? std::string() : "_" + std::to_string(attempt)) + k_suffix;
        // O_EXCL makes a taken name fail instead of opening another run's journal. O_APPEND puts
        // each write at the current end, also after append has cut the file back. O_CLOEXEC
        // matters for the lock: a started program that inherited the descriptor would keep the
        // flock held after this process ends.
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            err = errno;
            if (err == EEXIST)
                continue;
            log_printf("run_journal create err:%d %s", err, path.c_str());
            return err;
        }
        // Between the creation and the lock a starting program may take the
        // empty journal for a killed run's and remove it: only a journal
        // that is still this file under this name is the run's own.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !same_file(fd, path)) {
            ::close(fd);
            // Treated like a taken name, so the next attempt uses a new one. This is also the
            // error returned when the tries run out.
            err = EEXIST;
            continue;
        }
        // Set before the header is written: append needs fd_ and size_, and close needs path_ to
        // remove the file if that write fails.
        fd_ = fd;
        size_ = 0;
        path_ = wide_from_utf8(path);
        Json::Value header(Json::objectValue);
        header["journal"] = k_journal_version;
        header["run"] = run;
        Json::Value sets(Json::arrayValue);
        for (const std::string& id : data_sets)
            sets.append(id);
        header["data_sets"] = sets;
        header["pid"] = static_cast<Json::Int64>(::getpid());
        header["started"] = time_text_ms();
        if (const int rc = append(line_of(header))) {
            close();
            return rc;
        }
        // Mirrors what parse_run_journal would make of the file so far, hence begun is true once
        // the header is written.
        contents_ = journal_contents();
        contents_.begun = true;
        contents_.run = run;
        contents_.data_sets = data_sets;
        return 0;
    }
    log_printf("run_journal no free name err:%d %s", err, stem.c_str());
    return err;
}

// size_ counts the bytes of whole lines and moves only after a full write. With size_ 300 and a
// line of 120 bytes that fails after 50, the file stands at 350 and is cut back to 300.
int run_journal::append(const std::string& line)
{
    if (fd_ < 0)
        return EBADF;
    const int rc = write_whole(fd_, line);
    if (rc != 0) {
        // A part of a line would make every later one unreadable.
        if (::ftruncate(fd_, static_cast<off_t>(size_)) != 0)
            log_printf("run_journal cut back err:%d %s", errno, utf8_from_wide(path_).c_str());
        log_printf("run_journal write err:%d %s", rc, utf8_from_wide(path_).c_str());
        return rc;
    }
    size_ += static_cast<long long>(line.size());
    return 0;
}

int run_journal::note(const journal_step& step)
{
    // The file comes first, so contents_ does not list a step that the journal lacks.
    const int rc = append(line_of(step_json(step)));
    if (rc == 0)
        contents_.steps.push_back(step);
    return rc;
}

void run_journal::close()
{
    // open and the destructor both call this, so closing again must do nothing.
    if (fd_ < 0)
        return;
    // Removed while the lock is held: a program starting now either finds
    // the lock taken or the journal gone.
    const std::string path = utf8_from_wide(path_);
    if (::unlink(path.c_str()) != 0)
        log_printf("run_journal remove err:%d %s", errno, path.c_str());
    ::close(fd_);
    // contents() is empty from here on, and a reference taken from it earlier sees that too. Copy
    // the steps before closing if they are still needed.
    fd_ = -1;
    size_ = 0;
    path_.clear();
    contents_ = journal_contents();
}

orphan_journal::~orphan_journal()
{
    release();
}

// Closing the descriptor drops the flock. The file itself stays, and so does path_.
void orphan_journal::release()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

// Works like the check in run_journal::open: first the lock, then a look whether the name still
// leads to the locked file. Looking before locking would leave a gap in which the file could be
// removed.
int orphan_journal::claim(const std::wstring& path)
{
    release();
    path_ = path;
    const std::string where = utf8_from_wide(path);
    // O_NOFOLLOW refuses a symbolic link in the last part of the path, and O_NONBLOCK keeps a FIFO
    // from holding up the open before its type is checked. Reading access is enough for flock.
    const int fd = ::open(where.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return errno;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return EINVAL;
    }
    // LOCK_NB returns at once; a living run keeps its lock until it ends, so waiting here could
    // take as long as that run.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        return err == EWOULDBLOCK ? EWOULDBLOCK : err;
    }
    // Its run, or another repair, may have removed it before the lock came.
    if (!same_file(fd, where)) {
        ::close(fd);
        return ENOENT;
    }
    // Set only at the end, so after a failed claim read and discard return EBADF, although path()
    // already gives the new path.
    fd_ = fd;
    return 0;
}

int orphan_journal::read(std::string& text) const
{
    text.clear();
    if (fd_ < 0)
        return EBADF;
    struct stat st{};
    if (::fstat(fd_, &st) != 0)
        return errno;
    // A journal of exactly the limit is still read; one byte more gives EFBIG with `text` empty.
    if (static_cast<unsigned long long>(st.st_size) > k_journal_max_bytes)
        return EFBIG;
    return read_from_start(fd_, static_cast<std::size_t>(st.st_size), text);
}

int orphan_journal::discard()
{
    if (fd_ < 0)
        return EBADF;
    const std::string where = utf8_from_wide(path_);
    int rc = 0;
    // Removed while the lock is still held, as in run_journal::close, so no other repair can claim
    // it in between. The lock is released even if the removal fails; the journal then stays in the
    // folder and can be claimed again.
    if (::unlink(where.c_str()) != 0) {
        rc = errno;
        log_printf("run_journal remove err:%d %s", rc, where.c_str());
    }
    release();
    return rc;
}

std::vector<std::wstring> list_journals()
{
    std::vector<std::string> names;
    const std::string folder = utf8_from_wide(journal_folder());
    // A folder that cannot be opened, for instance because no run has created it yet, gives an
    // empty list.
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            // sizeof counts the closing zero too: 7 - 1 = 6 characters. A name must be longer than
            // that, which also keeps the subtraction below from wrapping around.
            const std::size_t suffix = sizeof(k_suffix) - 1;
            if (name.size() > suffix && name[0] != '.' && name.compare(name.size() - suffix, suffix, k_suffix) == 0)
                names.push_back(name);
        }
        ::closedir(dir);
    }
    // readdir gives no fixed order. File names begin with the run's name, so journals are grouped
    // by kind of run first and not purely by age.
    std::sort(names.begin(), names.end());
    std::vector<std::wstring> out;
    for (const std::string& name : names)
        out.push_back(wide_from_utf8(folder + "/" + name));
    return out;
}
