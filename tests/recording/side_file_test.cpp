// Side files and Data.dat that are folders, FIFOs, or larger than a side file
// may be: each reader refuses them with its log line and keeps the record.
#include "recording/data_frame.h"
#include "recording/data_info.h"
#include "recording/data_note.h"
#include "recording/data_reader.h"
#include "recording/recording_files.h"
#include "tests/recording/sample_folder.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <vector>

namespace {

// `object` padded with spaces to exactly `size` bytes: still valid JSON.
QByteArray padded_json(const QByteArray& object, std::size_t size)
{
    // `size` must not be below the object's own length, or nothing is added and the result is
    // longer than asked. `{"name":"padded"}` has 17 bytes, so at the 1048576 limit 1048559 spaces
    // follow it.
    return object + QByteArray(int(size) - object.size(), ' ');
}

// One row per reader under test. `read` takes the folder rather than a file path because
// read_data_edit finds its file through the record; `who` is the name that must open the reader's
// log line.
struct side_reader {
    const char* label;
    const wchar_t* file;
    const char* who;
    QByteArray content;  // valid, padded to the limit or past it
    std::function<int(const std::wstring& folder, data_info& record)> read;
    // Kept per row because the readers do not share a code for this: -2, 2 and EFBIG.
    int too_large;       // the reader's result for one byte past the limit
    // The field a successful read fills, and the one that must still hold its old value after a
    // refusal.
    std::wstring data_info::*field;
};

// One sample recording without pictures, and the log open beside it.
class side_files : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_EQ(f.written, 0);
        ASSERT_EQ(log_open(log_path.toStdWString(), k_log_size_limit), 0);
    }
    void TearDown() override { log_close(); }

    // Declared before log_path, whose initialiser uses f.home: members are initialised in
    // declaration order. Each test gets its own fixture object, so changes made to one folder do
    // not reach the other test.
    const sample_folder f{[] { recording_plan s; s.pictures = false; return s; }()};
    const QString log_path = f.home.path() + "/log.txt";
};

} // namespace

TEST_F(side_files, folders_fifos_and_oversized_files_are_refused)
{
    const std::size_t limit = k_side_file_max_bytes;
    // The expected log text below spells out 1048576 and 1048577, so a changed limit stops here
    // first.
    ASSERT_EQ(limit, 1024u * 1024u);

    const side_reader readers[] = {
        {"note.json", k_note_json_name, "read_data_note", R"({"name":"padded"})",
         [](const std::wstring& folder, data_info& r) {
             return read_data_note(join_path(folder, k_note_json_name).c_str(), r);
         },
         -2, &data_info::data_name},
        {"data_edit.json", k_data_edit_name, "read_data_edit", R"({"data_name":"padded"})",
         [](const std::wstring& folder, data_info& r) {
             // read_data_edit is given no path, so the record must name the folder before the
             // call.
             r.data_path = folder;
             return read_data_edit(r);
         },
         2, &data_info::data_name},
        {"Notes.txt", k_notes_text_name, "read_notes_text", "padded",
         [](const std::wstring& folder, data_info& r) {
             return read_notes_text(join_path(folder, k_notes_text_name), r);
         },
         EFBIG, &data_info::data_note},
    };
    for (const side_reader& c : readers) {
        SCOPED_TRACE(c.label);
        const std::wstring path = join_path(f.folder, c.file);
        const QString qpath = QString::fromStdWString(path);
        const std::string u8 = utf8_from_wide(path);
        // Frees the name for the first kind. The result is ignored because the file may not exist.
        QFile::remove(qpath);

        struct kind_case { const char* label; std::function<bool()> make; int result; std::string log; };
        // The FIFO has no writer, so a reader that opened it in blocking mode would hang the test
        // instead of failing it.
        const kind_case kinds[] = {
            {"folder", [&] { return QDir().mkpath(qpath); }, EISDIR,
             std::string(c.who) + " not a regular file (folder) " + u8},
            {"FIFO", [&] { return ::mkfifo(u8.c_str(), 0600) == 0; }, EINVAL,
             std::string(c.who) + " not a regular file (FIFO) " + u8},
            {"at the limit", [&] { return write_test_file(qpath, padded_json(c.content, limit)); }, 0, ""},
            {"past the limit", [&] { return write_test_file(qpath, padded_json(c.content, limit + 1)); },
             c.too_large, std::string(c.who) + " larger than 1048576 bytes: 1048577 " + u8},
        };
        for (const kind_case& k : kinds) {
            SCOPED_TRACE(k.label);
            ASSERT_TRUE(k.make());
            // A new record for each kind, so a value read in one round cannot pass for a result of
            // the next.
            data_info record;
            record.data_name = L"kept";
            record.data_note = L"kept";
            EXPECT_EQ(c.read(f.folder, record), k.result);
            if (k.result == 0) {
                // A file at the limit is read whole: the note text with its padding.
                const QByteArray whole = padded_json(c.content, limit);
                EXPECT_EQ(utf8_from_wide(record.*c.field), c.field == &data_info::data_note ? whole.toStdString()
                                                                                           : "padded");
            } else {
                EXPECT_EQ(record.*c.field, L"kept");
                // The log grows over all rounds, but reader name, kind and path together differ
                // each time, so an earlier line cannot satisfy a later check. It is read while
                // still open, so the line must have reached the file by now.
                EXPECT_NE(read_test_file(log_path).toStdString().find(k.log), std::string::npos) << k.log;
            }
            // The first call clears a folder, the second a FIFO or plain file. Without both, the
            // next mkfifo would find the name taken.
            QDir(qpath).removeRecursively();
            QFile::remove(qpath);
        }
    }

    // The classification update neither reads nor replaces what it refuses.
    const std::wstring note = join_path(f.folder, k_note_json_name);
    const QString qnote = QString::fromStdWString(note);
    data_info record;
    ASSERT_TRUE(QDir().mkpath(qnote));
    EXPECT_EQ(save_data_note_change(note, record), EISDIR);
    // rmdir takes only an empty folder, so this also shows that nothing was written inside it.
    ASSERT_TRUE(QDir().rmdir(qnote));
    ASSERT_EQ(::mkfifo(utf8_from_wide(note).c_str(), 0600), 0);
    EXPECT_EQ(save_data_note_change(note, record), EINVAL);
    ASSERT_TRUE(QFile::remove(qnote));
    // Valid JSON, so size is the only ground for refusal.
    const QByteArray oversized = padded_json(R"({"favorite":0})", limit + 1);
    ASSERT_TRUE(write_test_file(qnote, oversized));
    EXPECT_EQ(save_data_note_change(note, record), -2);
    // Compares every byte, so a truncated or rewritten file would show.
    EXPECT_EQ(read_test_file(qnote), oversized);
}

TEST_F(side_files, data_file_that_is_a_folder_or_a_fifo)
{
    const std::wstring data = join_path(f.folder, k_data_file_name);
    const QString qdata = QString::fromStdWString(data);
    const std::string u8 = utf8_from_wide(data);
    // The sample's own data file must go before a folder or FIFO can take its name.
    ASSERT_TRUE(QFile::remove(qdata));

    struct kind_case { const char* label; std::function<bool()> make; int result; const char* kind; };
    const kind_case kinds[] = {
        {"folder", [&] { return QDir().mkpath(qdata); }, EISDIR, "folder"},
        {"FIFO", [&] { return ::mkfifo(u8.c_str(), 0600) == 0; }, EINVAL, "FIFO"},
    };
    for (const kind_case& k : kinds) {
        SCOPED_TRACE(k.label);
        ASSERT_TRUE(k.make());
        data_info info;
        EXPECT_EQ(read_data_config(data, info), k.result);
        std::vector<data_frame> frames;
        // Goes in as the number of frames wanted and must come back as 0 after the refusal.
        int count = 3;
        bool end_of_file = false;
        EXPECT_EQ(read_data_frames(data, 0, count, frames, info, end_of_file), k.result);
        EXPECT_EQ(count, 0);
        // Starts at -1 so that the 0 expected below proves the function set it.
        int counted = -1;
        EXPECT_EQ(count_data_frames(data, counted), k.result);
        EXPECT_EQ(counted, 0);
        // Read once after all three calls, since each must have logged its own line for this kind.
        const std::string log = read_test_file(log_path).toStdString();
        for (const char* who : {"read_data_config", "read_data_frames", "count_data_frames"})
            EXPECT_NE(log.find(std::string(who) + " not a regular file (" + k.kind + ") " + u8), std::string::npos)
                << who;
        QDir(qdata).removeRecursively();
        QFile::remove(qdata);
    }
}
