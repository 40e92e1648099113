// Saving a recording's edits: values JSON cannot hold, what reopening
// reads back, and failures at each step leaving the side files and the
// catalogue agreeing with each other.
#include "tests/tasks/task_fixture.h"

#include "catalogue/catalogue_db.h"
#include "catalogue/sql_access.h"
#include "core/file_ops.h"
#include "core/text_convert.h"
#include "recording/data_note.h"
#include "report/report_record.h"
#include "tasks/record_save.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cmath>
#include <map>
#include <sys/stat.h>

namespace {

// Every file below `folder` with its bytes.
std::map<QString, QByteArray> snapshot(const std::wstring& folder)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(QString::fromStdWString(folder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        out[file] = read_test_file(file);
    }
    return out;
}

// The catalogue's view of one recording: the columns Apply changes.
std::string row_text(const data_info& r)
{
    return utf8_from_wide(r.data_name) + "|" + utf8_from_wide(r.data_note) + "|" + r.time + "|" +
           std::to_string(r.favorite) + "|" + std::to_string(r.valid_type);
}

} // namespace

class record_save_test : public task_test {
protected:
    // Writes the recordings into home/<set_name> and imports the set; returns
    // each recording as the detail window reads it (catalogue row, then the
    // header and side files over it).
    std::vector<data_info> import_set(const std::string& set_name, const std::vector<recording_plan>& plans)
    {
        const std::wstring folder = path(wide_from_utf8(set_name));
        EXPECT_EQ(write_sample_data_set(folder, plans), 0);
        task_worker worker;
        emit worker.requests.import_local_data({folder});
        EXPECT_TRUE(worker.wait_for(1));
        const auto set = data_set_named(wide_from_utf8(set_name));
        if (!set)
            return {};
        std::vector<data_info> out;
        for (const data_info& listed : recordings_of(set->id))
            out.push_back(reopened(listed));
        return out;
    }

    static data_info reopened(const data_info& listed)
    {
        data_info record;
        reload_report_record(listed, record);
        return record;
    }

    data_info listed_again(const data_info& r) const
    {
        for (const data_info& listed : recordings_of(r.data_import_id))
            if (listed.dir_name == r.dir_name)
                return listed;
        ADD_FAILURE() << "no row for " << utf8_from_wide(r.dir_name);
        return {};
    }

    void run_sql(const std::string& statement)
    {
        ASSERT_EQ(sql_run(catalogue_path_utf8(), statement, nullptr), 0) << statement;
    }
};

TEST_F(record_save_test, levels_and_distances_json_cannot_hold_are_left_out_and_the_edit_reopens)
{
    // A frame level past the 32-bit float range comes out of the data file
    // as an infinite level (shown as 500.0 dB).
    recording_plan loud = small_recording_plan(1, 0);
    loud.spl = 1e39;
    recording_plan leak = small_recording_plan(0, 1);
    leak.leak = true;
    std::vector<data_info> records = import_set("Line 4", {loud, leak});
    ASSERT_EQ(records.size(), 2u);
    ASSERT_TRUE(std::isinf(records[0].spl));
    ASSERT_EQ(records[1].freq_select, 1);

    struct number_case {
        int record;
        double spl, distance;
        const char* logged;  // the member left out
    };
    const number_case cases[] = {
        {0, records[0].spl, 3, "write_data_edit spl inf cannot be stored"},
        {0, -INFINITY, 4, "write_data_edit spl -inf cannot be stored"},
        {0, NAN, 5, "write_data_edit spl nan cannot be stored"},
        {1, 61.5, NAN, "write_data_edit distance nan cannot be stored"},
    };
    int n = 0;
    for (const number_case& c : cases) {
        SCOPED_TRACE(c.logged);
        const data_info stored = reopened(listed_again(records[std::size_t(c.record)]));
        data_info edited = stored;
        edited.data_name = L"Edited " + std::to_wstring(n);
        edited.data_note = L"Note " + std::to_wstring(n++);
        edited.time = "2024-03-19 10:00:0" + std::to_string(n) + ".000";
        edited.spl = c.spl;
        (edited.freq_select == 1 ? edited.leak_distance : edited.distance) = c.distance;
        edited.favorite = 1;

        const record_save_result result = save_record_edits(stored, edited);
        ASSERT_EQ(result.error, 0);
        EXPECT_TRUE(log_text().find(c.logged) != std::string::npos) << log_text();
        EXPECT_EQ(result.saved.data_name, edited.data_name);

        // Reopened, the edit is all there; a later save of another field
        // keeps it instead of writing the camera's note back.
        data_info again;
        again.data_path = stored.data_path;
        again.freq_select = stored.freq_select;
        ASSERT_EQ(read_data_edit(again), 0);
        const data_info back = reopened(listed_again(stored));
        EXPECT_EQ(back.data_name, edited.data_name);
        EXPECT_EQ(back.data_note, edited.data_note);
        EXPECT_EQ(back.time, edited.time);
        EXPECT_EQ(back.favorite, 1);
        data_info next = back;
        next.favorite = 0;
        ASSERT_EQ(save_record_edits(back, next).error, 0);
        const data_info last = reopened(listed_again(stored));
        EXPECT_EQ(last.data_note, edited.data_note);
        EXPECT_EQ(listed_again(stored).data_note, edited.data_note);
    }
}

TEST_F(record_save_test, the_whole_edit_is_saved_and_returned)
{
    recording_plan leak = small_recording_plan(0, 0);
    leak.leak = true;
    std::vector<data_info> records = import_set("Line 5", {leak});
    ASSERT_EQ(records.size(), 1u);
    const data_info stored = records[0];
    data_info edited = stored;
    edited.data_name = L"Compressor \u6D4B";
    edited.data_note = L"two lines\nof note";
    edited.leak_distance = 7;
    edited.spl = 66.25;
    edited.time = "2024-03-19 11:12:13.000";
    edited.valid_type = 1;
    edited.dd_start_frame_idx = 2;
    const std::string jpeg = "\xFF\xD8 picture bytes \xFF\xD9";

    const record_save_result result = save_record_edits(stored, edited, jpeg);
    ASSERT_EQ(result.error, 0);
    EXPECT_TRUE(result.failed_file.empty());
    EXPECT_FALSE(result.catalogue_failed);
    EXPECT_EQ(result.saved.leak_distance, 7);
    EXPECT_EQ(result.saved.dd_start_frame_idx, 2);
    EXPECT_EQ(row_text(result.saved), row_text(edited));

    const data_info listed = listed_again(stored);
    EXPECT_EQ(row_text(listed), row_text(edited));
    EXPECT_EQ(listed.dd_start_frame_idx, 2);
    EXPECT_DOUBLE_EQ(listed.spl, 66.25);
    const data_info back = reopened(listed);
    EXPECT_EQ(back.leak_distance, 7);
    EXPECT_EQ(back.data_note, edited.data_note);
    EXPECT_EQ(read_test_file(QString::fromStdWString(join_path(stored.data_path, L"grab.jpg"))),
              QByteArray::fromStdString(jpeg));
    EXPECT_EQ(read_test_file(QString::fromStdWString(join_path(stored.data_path, L"rec_00_Notes.txt"))),
              QByteArray("two lines\nof note"));
}

TEST_F(record_save_test, a_failed_step_leaves_the_files_and_the_catalogue_as_they_were)
{
    // A folder in the place of a side file makes its replacement fail for
    // every user, root included; a FIFO cannot be kept to be put back (nor
    // may it hold the save); a trigger makes the catalogue refuse.
    struct step_case {
        const char* blocked;  // side file replaced by a folder or a FIFO, or null
        bool fifo;
        const char* trigger;  // statement that makes the catalogue fail, or null
        const char* failed_file;
    };
    const step_case cases[] = {
        {"data_edit.json", false, nullptr, "data_edit.json"},
        {"rec_00_Notes.txt", false, nullptr, "rec_00_Notes.txt"},  // data_edit.json already replaced
        {"grab.jpg", false, nullptr, "grab.jpg"},                  // every other side file already replaced
        {"data_edit.json", true, nullptr, "data_edit.json"},
        {"grab.jpg", true, nullptr, "grab.jpg"},
        {nullptr, false, "create trigger refuse before update on data_list begin select raise(abort, 'full'); end",
         ""},
        {nullptr, false,
         "create trigger refuse before update of time on data_list begin select raise(abort, 'full'); end",
         ""},  // the row was updated, the time was not
    };
    int n = 0;
    for (const step_case& c : cases) {
        SCOPED_TRACE(std::string(c.blocked ? c.blocked : c.trigger) + (c.fifo ? " (FIFO)" : ""));
        std::vector<data_info> records = import_set("Set " + std::to_string(n++), {small_recording_plan(1, 0)});
        ASSERT_EQ(records.size(), 1u);
        const data_info stored = records[0];
        // A first edit, so that data_edit.json exists and has to be put back.
        data_info first = stored;
        first.data_name = L"First";
        ASSERT_EQ(save_record_edits(stored, first).error, 0);
        const data_info before = reopened(listed_again(stored));
        if (c.blocked) {
            const QString target = QString::fromStdWString(join_path(stored.data_path, wide_from_utf8(c.blocked)));
            QFile::remove(target);
            if (c.fifo) {
                ASSERT_EQ(::mkfifo(target.toLocal8Bit().constData(), 0600), 0);
            }
            else
                ASSERT_TRUE(QDir().mkpath(target));
        }
        if (c.trigger)
            run_sql(c.trigger);
        const auto files = snapshot(stored.data_path);
        const std::string row = row_text(listed_again(stored));

        data_info edited = before;
        edited.data_name = L"Second";
        edited.data_note = L"changed";
        edited.time = "2024-03-20 08:00:00.000";
        edited.favorite = 1;
        const record_save_result result = save_record_edits(before, edited, "\xFF\xD8 new picture \xFF\xD9");
        EXPECT_NE(result.error, 0);
        EXPECT_EQ(utf8_from_wide(result.failed_file), c.failed_file);
        EXPECT_EQ(result.catalogue_failed, c.trigger != nullptr);
        EXPECT_EQ(result.saved.data_name, L"First");
        EXPECT_EQ(snapshot(stored.data_path), files);
        EXPECT_EQ(row_text(listed_again(stored)), row);
        if (c.fifo) {
            EXPECT_NE(log_text().find("save_record_edits not a regular file (FIFO) "), std::string::npos);
        }
        if (c.trigger)
            run_sql("drop trigger refuse");
    }
}
