// The journal of one run that changes the disk and the catalogue together
// (a camera import, a local import, a delete): config/journal/<run>.jsonl.
// Its first line says what the run is and which data sets it works on; each
// step is one line after it, appended and flushed before the step is taken
// (a folder or a part file before it is created, a data set before its row,
// recordings before their folders go) and, for removals, again once they are
// gone, so a step costs the same however long the run. The run holds an
// exclusive flock on its journal while it lives and removes the journal when
// it ends; the kernel drops the lock of a killed process, so a journal whose
// lock is free belongs to a run that was killed, and the next start finishes
// it (tasks/run_repair.h). A run_journal is used by its run's one thread;
// the reader is a free function safe from any thread. Results are 0 or an
// errno value; failures are logged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The runs that keep a journal, as their first line names them.
extern const char* const k_journal_camera_import;
extern const char* const k_journal_local_import;
extern const char* const k_journal_delete;  // recordings with their folders
extern const char* const k_journal_remove;  // catalogue rows only

// What one step names. Recordings carry their data set's id and their
// folder's name; an item without `dir_name` is the data set's own folder.
struct journal_item {
    std::string data_set;
    std::wstring dir_name;
    // The folder, the part file, or the data set's folder.
    std::wstring path;
    // Part steps: the file the part file becomes once it is whole.
    std::wstring file;
    // Removal steps: the folder holding `path` when its removal was
    // announced (stat's device and inode), so that a later look can tell
    // "gone from that folder" from "that folder is not mounted".
    std::uint64_t parent_device = 0;
    std::uint64_t parent_inode = 0;
};

enum class journal_step_kind {
    folder,    // a folder is about to be created (the run's own)
    part,      // a download is about to write `path` and rename it to `file`
    data_set,  // a data set row is about to be stored
    remove,    // the folders of these items are about to be removed
    gone,      // the folders of these items are gone
};

struct journal_step {
    journal_step_kind kind = journal_step_kind::folder;
    // One item for folder, part and data-set steps; a batch for removals.
    std::vector<journal_item> items;

    static journal_step folder(const std::string& data_set, const std::wstring& dir_name, const std::wstring& path);
    static journal_step part(const std::string& data_set, const std::wstring& dir_name, const std::wstring& part_path,
                             const std::wstring& file);
    static journal_step data_set_row(const std::string& data_set, const std::wstring& folder);
    static journal_step removal(journal_step_kind kind, std::vector<journal_item> items);
};

struct journal_contents {
    // False when not even the first line was written: nothing was begun.
    bool begun = false;
    std::string run;
    std::vector<std::string> data_sets;
    std::vector<journal_step> steps;
};

// The removal item of a recording's folder (or, with an empty `dir_name`,
// a data set's folder) at `path`, with the identity of the folder above it
// as it is now (zero when it cannot be read).
journal_item removal_item(const std::string& data_set, const std::wstring& dir_name, const std::wstring& path);
// Device and inode of the folder at `path` (links followed); false when it
// cannot be read.
bool folder_identity(const std::wstring& path, std::uint64_t& device, std::uint64_t& inode);

// The folder the journals live in: <data folder>config/journal.
std::wstring journal_folder();

// Largest journal read back (a delete of a hundred thousand recordings
// stays far below it).
constexpr std::size_t k_journal_max_bytes = 256u * 1024u * 1024u;

// Reads a journal's text. A last line without its line feed was being
// written when the run died; its step had not begun, and it is left out.
// False, with `error` saying which line and why, for anything else that is
// not a journal of this program: such a journal is kept, never guessed at.
bool parse_run_journal(const std::string& text, journal_contents& out, std::string& error);

class run_journal {
public:
    run_journal() = default;
    ~run_journal();
    run_journal(const run_journal&) = delete;
    run_journal& operator=(const run_journal&) = delete;

    // Creates a journal of its own in journal_folder(), takes its lock and
    // writes the first line. Fails with the errno of the folder, the file,
    // the lock or the write (a half-made journal is removed again).
    int open(const std::string& run, const std::vector<std::string>& data_sets);
    bool is_open() const { return fd_ >= 0; }
    const std::wstring& path() const { return path_; }

    // Appends the step's line and hands it to the kernel before returning,
    // so that it survives the process. A step whose line could not be
    // written must not be taken: the journal is cut back to its last whole
    // line and the errno returned (EBADF when it is not open).
    int note(const journal_step& step);
    // What was written so far, as a reader would find it.
    const journal_contents& contents() const { return contents_; }

    // Ends the run: removes the journal, then releases its lock. Nothing to
    // do when it is not open.
    void close();

private:
    int append(const std::string& line);

    int fd_ = -1;
    long long size_ = 0;
    std::wstring path_;
    journal_contents contents_;
};

// A journal left behind by a run that no longer runs, taken over for its
// repair: its lock is held until the object goes.
class orphan_journal {
public:
    orphan_journal() = default;
    ~orphan_journal();
    orphan_journal(const orphan_journal&) = delete;
    orphan_journal& operator=(const orphan_journal&) = delete;

    // Takes the journal at `path` when no run holds its lock. EWOULDBLOCK
    // when one does (the run is alive), ENOENT when it is gone (its run or
    // another repair removed it meanwhile).
    int claim(const std::wstring& path);
    // The text as it stands (at most k_journal_max_bytes, EFBIG beyond).
    int read(std::string& text) const;
    // The repair is done: removes the journal and releases it.
    int discard();
    const std::wstring& path() const { return path_; }

private:
    void release();

    int fd_ = -1;
    std::wstring path_;
};

// The journals in journal_folder(), by name.
std::vector<std::wstring> list_journals();
