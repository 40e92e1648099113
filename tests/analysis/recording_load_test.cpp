// Filling a record from a recording folder as the local import does.
#include "analysis/recording_load.h"
#include "recording/data_info.h"
#include "tests/analysis/analysis_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>

// Each case writes a recording folder to match its plan, loads it into a fresh data_info and
// compares the record with the row. SCOPED_TRACE names the failing case, and a failed ASSERT ends
// the test, so later cases do not run then.
TEST(recording_load, header_first_frame_count_and_side_files)
{
    analysis_home home;
    // The flags shape the folder and the last three fields are what the record must hold.
    // valid_type is 0 in just one row, the one with both prefixed and notes_txt set, where the
    // note comes from the text file.
    struct load_case {
        const char* name;
        int family;
        bool prefixed, notes_txt, edit;
        const wchar_t* data_name;
        const wchar_t* data_note;
        int valid_type;
    };
    const load_case cases[] = {
        {"plain", 0, false, false, false, L"Compressor hall east", L"Hiss near flange, checked twice", 1},
        // A plain Notes.txt is not the importer's: note.json wins.
        {"plain_notes", 0, false, true, false, L"Compressor hall east", L"Hiss near flange, checked twice", 1},
        // The older layout takes its note from <dir>_Notes.txt instead of
        // note.json, and its name from the folder.
        {"older", 0, true, true, false, L"older", L"Leak at the lower flange, \u6cc4\u6f0f 2.3 l/min", 0},
        {"older_no_notes", 0, true, false, false, L"Compressor hall east", L"Hiss near flange, checked twice", 1},
        {"edited", 0, false, false, true, L"Flange 7 (edited)", L"Re-measured after tightening", 1},
        {"quorel", 1, false, false, false, L"Compressor hall east", L"Hiss near flange, checked twice", 1},
        {"camera", 3, false, false, false, L"Compressor hall east", L"Hiss near flange, checked twice", 1},
    };
    for (const load_case& c : cases) {
        SCOPED_TRACE(c.name);
        recording_plan plan;
        plan.family = c.family;
        plan.frame_count = 17;
        plan.prefixed = c.prefixed;
        plan.notes_txt = c.notes_txt;
        plan.edit.write = c.edit;
        plan.video = false;
        const std::wstring folder = home.recording(c.name, plan);
        data_info r;
        ASSERT_EQ(load_recording_record(folder, r), 0);
        EXPECT_EQ(r.data_path, folder);
        EXPECT_EQ(r.dir_name, QString(c.name).toStdWString());
        EXPECT_EQ(r.device_family, c.family);
        EXPECT_EQ(r.fs, 192000);
        EXPECT_EQ(r.frame_num, 17);  // from the index, or counted (family 1)
        EXPECT_EQ(r.data_name, c.data_name);
        EXPECT_EQ(r.data_note, c.data_note);
        EXPECT_EQ(r.valid_type, c.valid_type);
        // The edited case must give 68.914 almost exactly, whatever the samples say. The others
        // are compared with the level worked out from frame 0 of the plan, so they get the wider
        // tolerance of 1e-3.
        if (c.edit)
            EXPECT_NEAR(r.spl, 68.914, 1e-9);
        else
            EXPECT_NEAR(r.spl, sample_frame_spl(plan, 0), 1e-3);
    }

    data_info none;
    EXPECT_EQ(load_recording_record((home.path() + "/empty").toStdWString(), none), ENOENT);
}
