// Recordings whose side files are nested too deep, are folders or FIFOs:
// `taqs inspect`, `taqs analyze` and `taqs import` run as separate
// processes finish, refuse the bad file with its log line, and the import
// still stores the good recordings of the same data set.
#include "tests/tasks/task_fixture.h"

#include "core/file_ops.h"
#include "core/text_convert.h"
#include "tests/support/cli_process.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

cli_run taqs(const QStringList& args)
{
    return run_cli(TAQS_CLI, args);
}

// A JSON array nested `depth` levels deep.
std::string nested(int depth)
{
    // Depth 3 gives "[[[]]]", which is valid JSON, so a refusal can only come from the depth.
    return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']');
}

QString q(const std::wstring& path)
{
    return QString::fromStdWString(path);
}

class hostile_files_test : public task_test {
protected:
    // Filled through a reference, because a function that uses ASSERT_ macros must return void.
    struct runs {
        cli_run inspected, analysed, imported;
        std::vector<data_info> stored;  // the imported data set's recordings
    };

    // Inspects and analyses `rec`, then imports the data set `site`; fails
    // the test when a run hangs or crashes or the import stores no set.
    void run_on(const std::wstring& site, const std::wstring& rec, runs& r)
    {
        r.inspected = taqs({"inspect", q(rec)});
        // Checked before any exit code is looked at, since the code of a killed or crashed process
        // says nothing about how the file was handled.
        ASSERT_FALSE(r.inspected.timed_out || r.inspected.crashed);
        r.analysed = taqs({"analyze", q(rec)});
        ASSERT_FALSE(r.analysed.timed_out || r.analysed.crashed);
        r.imported = taqs({"import", q(site)});
        ASSERT_FALSE(r.imported.timed_out || r.imported.crashed);
        // The import has to succeed even when it refuses one recording of the set.
        EXPECT_EQ(r.imported.exit_code, 0) << r.imported.error.toStdString();
        // The set is looked up by the last part of the path, so ".../deep_0" is found as "deep_0".
        const auto set = data_set_named(site.substr(site.rfind(L'/') + 1));
        // Has to stop here on nullopt, as the next line dereferences the result.
        ASSERT_NE(set, std::nullopt);
        r.stored = recordings_of(set->id);
    }
};

} // namespace

TEST_F(hostile_files_test, json_nested_past_the_limit_is_a_read_failure_of_that_file_only)
{
    // `depth` counts every level of the document, the outer object too.
    struct deep_case { const char* label; bool header; int depth; bool accepted; };
    // 64 and 65 pin the limit from both sides, once for the note and once for the recording's
    // header.
    const deep_case cases[] = {
        {"note at the limit", false, 64, true},
        {"note one past it", false, 65, false},
        {"note 1,000 deep", false, 1000, false},
        {"header at the limit", true, 64, true},
        {"header one past it", true, 65, false},
        {"header 1,000 deep", true, 1000, false},
    };
    int n = 0;
    for (const deep_case& c : cases) {
        SCOPED_TRACE(c.label);
        // A folder of its own for each case gives each data set its own name, and keeps log lines
        // of earlier cases from matching this one's path.
        const std::wstring site = path(L"deep_" + std::to_wstring(n++));
        std::vector<recording_plan> plans = small_recording_plans(1, 3);
        // The outer object is one level itself, so a depth of 64 needs 63 arrays inside it. Only
        // the middle recording is changed; its neighbours show that the others survive.
        if (c.header)
            plans[1].header_extras.push_back({"deep", nested(c.depth - 1)});
        ASSERT_EQ(write_sample_data_set(site, plans), 0);
        const std::wstring rec = site + L"/rec_01";
        const std::string note_text = "{\"name\":\"Deep\",\"x\":" + nested(c.depth - 1) + "}";
        if (!c.header) {
            // Written after the sample set, so that the sample writer cannot replace it.
            ASSERT_TRUE(write_test_file(q(rec + L"/note.json"), QByteArray::fromStdString(note_text)));
        }

        runs r;
        // A fatal failure inside run_on only returns from run_on. This macro also ends the test,
        // before half-filled results are read.
        ASSERT_NO_FATAL_FAILURE(run_on(site, rec, r));
        const cli_run& inspected = r.inspected;
        const cli_run& analysed = r.analysed;
        const std::vector<data_info>& stored = r.stored;

        const std::string log = log_text();
        const std::string refusal = "nested deeper than 64 levels";
        // A refused header makes the whole recording unreadable, while a refused note costs only
        // the note. This case therefore ends early, and the checks after it expect three stored
        // recordings.
        if (c.header && !c.accepted) {
            EXPECT_EQ(inspected.exit_code, 1);
            EXPECT_EQ(inspected.json, (QJsonObject{{"error", -1}}));
            EXPECT_NE(analysed.exit_code, 0);
            EXPECT_TRUE(analysed.error.contains("cannot read the recording")) << analysed.error.toStdString();
            ASSERT_EQ(stored.size(), 2u) << "the good recordings of the set are stored";
            // Joining the names checks both the order and that rec_01 is the one left out.
            EXPECT_EQ(stored[0].dir_name + stored[1].dir_name, L"rec_00rec_02");
            EXPECT_NE(log.find(utf8_from_wide(rec) + "/Data.dat," + refusal), std::string::npos);
            continue;
        }
        EXPECT_EQ(inspected.exit_code, 0);
        EXPECT_EQ(analysed.exit_code, 0) << analysed.error.toStdString();
        ASSERT_EQ(stored.size(), 3u);
        // An accepted note names the recording "Deep", a refused one leaves it the folder name,
        // and the header cases keep the sample's own note.
        const std::wstring name = c.header ? L"Recording 1" : (c.accepted ? L"Deep" : L"rec_01");
        EXPECT_EQ(stored[1].data_name, name);
        // A null or missing note passes through toObject() and toString() as an empty string,
        // which is what a refused note must give.
        EXPECT_EQ(inspected.json["note"].toObject()["data_name"].toString().toStdWString(),
                  c.accepted ? name : L"");
        // Checked both ways: the line must be in the log for a refused note and absent in the
        // other cases that get here.
        EXPECT_EQ(log.find("read_data_note " + refusal + " " + utf8_from_wide(rec)) != std::string::npos,
                  !c.header && !c.accepted);
    }
}

TEST_F(hostile_files_test, side_files_that_are_folders_or_fifos_are_skipped)
{
    struct side_case {
        const char* label;
        const wchar_t* file;  // in rec_01; "rec_01_" in front for the older layout
        int family;
        bool prefixed;
        const char* who;      // the reader that logs the refusal
        bool data_file;       // the recording itself is then unreadable
    };
    // Each row needs a sample layout that really has the file: the notes text exists only with
    // prefixed names, the video only from family 3 up.
    const side_case cases[] = {
        {"Data.dat", L"Data.dat", 1, false, "read_data_frames", true},
        {"note.json", L"note.json", 1, false, "read_data_note", false},
        {"data_edit.json", L"data_edit.json", 1, false, "read_data_edit", false},
        {"Notes.txt", L"rec_01_Notes.txt", 1, true, "read_notes_text", false},
        {"Data.mp4", L"Data.mp4", 3, false, "videoDemuxOpen", false},
    };
    int n = 0;
    for (const side_case& c : cases) {
        for (const bool fifo : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (fifo ? " as a FIFO" : " as a folder"));
            const std::wstring site = path(L"side_" + std::to_wstring(n++));
            std::vector<recording_plan> plans;
            for (int i = 0; i < 3; ++i) {
                plans.push_back(small_recording_plan(c.family, i));
                plans.back().prefixed = c.prefixed;
                plans.back().notes_txt = c.prefixed;
                plans.back().edit.write = true;
                plans.back().video = c.family >= 3;
            }
            ASSERT_EQ(write_sample_data_set(site, plans), 0);
            const std::wstring rec = site + L"/rec_01";
            const std::wstring file = join_path(rec, c.file);
            const std::string file_u8 = utf8_from_wide(file);
            // The regular file must go first, as neither mkfifo nor mkpath can take over its name.
            // The assertion also proves that the sample set had a file there.
            ASSERT_TRUE(QFile::remove(q(file)));
            // Nothing ever opens the FIFO for writing, so a reader that opened it in the ordinary
            // blocking way would wait forever and show up as timed_out. Mode 0600 lets the owner
            // read it, so permissions are not the reason for the refusal.
            ASSERT_TRUE(fifo ? ::mkfifo(file_u8.c_str(), 0600) == 0 : QDir().mkpath(q(file)));

            runs r;
            ASSERT_NO_FATAL_FAILURE(run_on(site, rec, r));
            const cli_run& inspected = r.inspected;
            const cli_run& analysed = r.analysed;
            const std::vector<data_info>& stored = r.stored;
            const std::string kind = fifo ? "FIFO" : "folder";
            // The reader's name is part of the match, so a refusal by some other reader of the
            // same path does not count.
            EXPECT_NE(log_text().find(std::string(c.who) + " not a regular file (" + kind + ") " + file_u8),
                      std::string::npos);

            if (c.data_file) {
                EXPECT_EQ(inspected.exit_code, 1);
                // Inspect passes on the system error code: EISDIR for the folder, EINVAL for the
                // FIFO.
                EXPECT_EQ(inspected.json, (QJsonObject{{"error", fifo ? EINVAL : EISDIR}}));
                EXPECT_NE(analysed.exit_code, 0);
                ASSERT_EQ(stored.size(), 2u);
                EXPECT_EQ(stored[0].dir_name + stored[1].dir_name, L"rec_00rec_02");
                continue;
            }
            EXPECT_EQ(inspected.exit_code, 0);
            EXPECT_EQ(analysed.exit_code, 0) << analysed.error.toStdString();
            // Losing a side file, even the video, must not cost the recording its place in the
            // set.
            ASSERT_EQ(stored.size(), 3u);
            const QJsonValue note = inspected.json["note"];
            const QJsonValue edit = inspected.json["edit"];
            // Wrapped in std::wstring to compare the text; two plain wchar_t pointers would
            // compare addresses.
            if (std::wstring(c.file) == L"note.json") {
                EXPECT_TRUE(note.isNull());
            }
            if (std::wstring(c.file) == L"data_edit.json") {
                EXPECT_TRUE(edit.isNull());
            }
            if (c.prefixed) {
                // Only the notes text has to be missing here; the check leaves open what else the
                // note holds.
                EXPECT_FALSE(note.toObject().contains("notes_text"));
            }
        }
    }
}
