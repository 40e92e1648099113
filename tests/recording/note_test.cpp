// note.json, data_edit.json and Notes.txt, the device family table and the
// prefixed file names.
#include "recording/data_info.h"
#include "recording/data_note.h"
#include "recording/device_family.h"
#include "recording/recording_files.h"
#include "tests/recording/sample_folder.h"
#include "core/file_ops.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {

// Folder of the fixed sample files, set by the build.
const QString k_data = TAQS_RECORDING_DATA;

// A file that does not parse comes back as an empty object, so a comparison of its members fails
// instead of crashing.
QJsonObject json_file(const QString& path)
{
    return QJsonDocument::fromJson(read_test_file(path)).object();
}

// read_data_note works on a record that already holds values. A text that is refused with -2 must
// leave those values alone, while an accepted one follows a separate rule for each missing member:
// the name and data_valid_type stay, favorite and discharge become 0, sound_abs_max becomes 0.01.
TEST(data_note, members_and_defaults)
{
    struct note_case {
        const char* label; const char* text; int result;
        int valid_type; int favorite; int discharge; double sound_abs_max; const wchar_t* name;
    };
    const note_case cases[] = {
        {"all members", R"({"name":"Pump 4","note":"n","data_valid_type":1,"favorite":1,"discharge":3,"sound_abs_max":0.5})",
         0, 1, 1, 3, 0.5, L"Pump 4"},
        // Missing favourite and discharge reset to 0; a missing class stays.
        {"no classes", R"({"name":"Pump \u00e9"})", 0, 7, 0, 0, 0.01, L"Pump \u00e9"},
        {"comments allowed", "{/* camera 2 */ \"favorite\":1}", 0, 7, 1, 0, 0.01, L"kept"},
        {"integral real", R"({"favorite":1.0,"sound_abs_max":3})", 0, 7, 1, 0, 3.0, L"kept"},
        {"text for an integer", R"({"favorite":"yes"})", -2, 7, 5, 4, 9.0, L"kept"},
        {"number for a text", R"({"name":12})", -2, 7, 5, 4, 9.0, L"kept"},
        {"array", "[1,2]", -2, 7, 5, 4, 9.0, L"kept"},
        {"empty text", "", -2, 7, 5, 4, 9.0, L"kept"},
    };
    for (const note_case& c : cases) {
        SCOPED_TRACE(c.label);
        data_info record;
        // 7, 5, 4 and 9.0 differ from the defaults, so a value that was kept can be told from one
        // that was reset.
        record.valid_type = 7;
        record.favorite = 5;
        record.discharge = 4;
        record.sound_abs_max = 9.0;
        record.data_name = L"kept";
        // The third argument is the JSON text itself and the path is null, so these cases need no
        // file.
        EXPECT_EQ(read_data_note(nullptr, record, c.text), c.result);
        EXPECT_EQ(record.valid_type, c.valid_type);
        EXPECT_EQ(record.favorite, c.favorite);
        EXPECT_EQ(record.discharge, c.discharge);
        EXPECT_EQ(record.sound_abs_max, c.sound_abs_max);
        EXPECT_EQ(record.data_name, c.name);
    }
}

TEST(data_note, from_files)
{
    recording_plan plan;
    // The two escaped bytes are the UTF-8 form of U+00F6, which has to arrive as a single wide
    // character.
    plan.note.name = "Kessel \xc3\xb6stlich";
    plan.note.favorite = 1;
    plan.note.discharge = 2;
    plan.note.valid_type = 1;
    plan.note.sound_abs_max = 0.0734;
    plan.pictures = false;
    const sample_folder f(plan);
    ASSERT_EQ(f.written, 0);
    data_info record;
    const std::wstring path = join_path(f.folder, k_note_json_name);
    ASSERT_EQ(read_data_note(path.c_str(), record), 0);
    EXPECT_EQ(record.data_name, L"Kessel \u00f6stlich");
    EXPECT_EQ(record.data_note, L"Hiss near flange, checked twice");
    EXPECT_EQ(record.favorite, 1);
    EXPECT_EQ(record.discharge, 2);
    EXPECT_EQ(record.valid_type, 1);
    EXPECT_EQ(record.sound_abs_max, 0.0734);

    const std::wstring broken = (k_data + "/broken_note.json").toStdWString();
    // Codes for a file: -1 if it cannot be read or is empty, -2 if its content is refused. An
    // empty text handed over directly gave -2 in the test above.
    EXPECT_EQ(read_data_note(broken.c_str(), record), -2);
    const std::wstring missing = f.folder + L"/none.json";
    EXPECT_EQ(read_data_note(missing.c_str(), record), -1);
    const QString empty = f.home.path() + "/empty.json";
    ASSERT_TRUE(write_test_file(empty, QByteArray()));
    EXPECT_EQ(read_data_note(empty.toStdWString().c_str(), record), -1);
}

TEST(data_note, classification_update_keeps_other_members)
{
    // The lambda lets the plan be changed and passed on in one expression, so that the folder can
    // be const.
    const sample_folder f([] { recording_plan s; s.pictures = false; return s; }());
    ASSERT_EQ(f.written, 0);
    const std::wstring path = join_path(f.folder, k_note_json_name);
    const QString qpath = QString::fromStdWString(path);
    // 0640 differs from the 0644 a new file gets under the common umask 022. If the update writes
    // a new file and puts it in place of the old one, the mode has to be carried over.
    ASSERT_EQ(::chmod(qpath.toUtf8().constData(), 0640), 0);
    // Read before the update, because the old content is gone afterwards.
    const QJsonObject before = json_file(qpath);

    data_info record;
    record.discharge = 3;
    record.favorite = 1;
    record.valid_type = 0;
    // The record holds a new name, but the call may change just the three classification members;
    // name has to stay what the file had.
    record.data_name = L"not written";
    ASSERT_EQ(save_data_note_change(path, record), 0);

    const QJsonObject after = json_file(qpath);
    EXPECT_EQ(after["discharge"].toInt(), 3);
    EXPECT_EQ(after["favorite"].toInt(), 1);
    EXPECT_EQ(after["data_valid_type"].toInt(), 0);
    for (const char* key : {"name", "note", "sound_abs_max", "device_sn", "gps"})
        EXPECT_EQ(after[key], before[key]) << key;
    // The same number of members means that nothing was added beside the three updated ones.
    EXPECT_EQ(after.size(), before.size());
    EXPECT_FALSE(read_test_file(qpath).contains('\n'));  // compact, one line
    struct stat st;
    ASSERT_EQ(::stat(qpath.toUtf8().constData(), &st), 0);
    // st_mode also holds the file type, and the mask leaves the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Nothing but the replaced file is left beside it.
    EXPECT_EQ(QDir(QString::fromStdWString(f.folder)).entryList({"*.tmp"}, QDir::Files).size(), 0);
}

// The file on disk is the only source of the members that the record does not pass on. Where it
// cannot be read, writing would lose them, so the update has to stop and leave the disk as it was.
TEST(data_note, update_never_creates_or_overwrites_what_it_cannot_read)
{
    test_home home;
    data_info record;
    record.favorite = 1;
    const QString missing = home.path() + "/note.json";
    EXPECT_EQ(save_data_note_change(missing.toStdWString(), record), ENOENT);
    EXPECT_FALSE(QFile::exists(missing));

    ASSERT_TRUE(write_test_file(missing, QByteArray()));
    // An empty file has its own code, ENODATA. System errors are positive here, and refused
    // content gives the negative -2 of the reader.
    EXPECT_EQ(save_data_note_change(missing.toStdWString(), record), ENODATA);
    EXPECT_TRUE(read_test_file(missing).isEmpty());

    const QByteArray broken = read_test_file(k_data + "/broken_note.json");
    const QString copy = home.path() + "/broken.json";
    // The update is tried on a copy, so the shared sample file cannot be damaged by a failing
    // test.
    ASSERT_TRUE(write_test_file(copy, broken));
    EXPECT_EQ(save_data_note_change(copy.toStdWString(), record), -2);
    // Byte for byte the same: a refused update may not even reformat the file.
    EXPECT_EQ(read_test_file(copy), broken);
}

// freq_select decides which of the two distances makes the trip: leak_distance for 1, distance
// otherwise. The other one is not touched when reading.
TEST(data_edit, round_trip)
{
    struct edit_case { const char* label; int freq_select; };
    const edit_case cases[] = {{"general", 0}, {"leak", 1}};
    for (const edit_case& c : cases) {
        SCOPED_TRACE(c.label);
        test_home home;
        data_info out;
        // data_path is the folder; the functions add data_edit.json themselves.
        out.data_path = home.wpath();
        out.freq_select = c.freq_select;
        out.data_name = L"Flange \u00e4 7";
        out.data_note = L"two lines\nsecond";
        out.distance = 2.56;
        out.leak_distance = 1.37;
        out.spl = 72.347;
        out.time = "2024-03-18 09:47:02.000";
        ASSERT_EQ(write_data_edit(out), 0);
        const QByteArray text = read_test_file(home.path() + "/data_edit.json");
        EXPECT_FALSE(text.contains('\n'));  // the newline of the note is escaped
        EXPECT_LT(text.indexOf("data_name"), text.indexOf("data_note"));
        EXPECT_LT(text.indexOf("spl"), text.indexOf("time"));

        data_info in;
        in.data_path = home.wpath();
        // The reader also goes by freq_select, so the caller has to set it together with data_path
        // before the call.
        in.freq_select = c.freq_select;
        // -1 is neither of the written distances, so a field that still holds it was not read.
        in.distance = -1;
        in.leak_distance = -1;
        ASSERT_EQ(read_data_edit(in), 0);
        EXPECT_EQ(in.data_name, out.data_name);
        EXPECT_EQ(in.data_note, out.data_note);
        EXPECT_EQ(in.spl, out.spl);
        EXPECT_EQ(in.time, out.time);
        if (c.freq_select == 1) {
            EXPECT_EQ(in.leak_distance, 1.37);
            EXPECT_EQ(in.distance, -1);
        } else {
            EXPECT_EQ(in.distance, 2.56);
            EXPECT_EQ(in.leak_distance, -1);
        }
    }
}

TEST(data_edit, missing_broken_and_unwritable)
{
    test_home home;
    data_info record;
    record.data_path = home.wpath();
    // The reader answers 1 if there is nothing to read, whether the file is missing or empty, and
    // 2 if the content is broken or a member has the wrong type, such as a text for spl.
    EXPECT_EQ(read_data_edit(record), 1);
    ASSERT_TRUE(write_test_file(home.path() + "/data_edit.json", QByteArray()));
    EXPECT_EQ(read_data_edit(record), 1);
    ASSERT_TRUE(write_test_file(home.path() + "/data_edit.json", read_test_file(k_data + "/broken_note.json")));
    EXPECT_EQ(read_data_edit(record), 2);
    ASSERT_TRUE(write_test_file(home.path() + "/data_edit.json", R"({"spl":"loud"})"));
    EXPECT_EQ(read_data_edit(record), 2);

    record.data_path = home.wpath() + L"/no/such/folder";
    // The folder is not created on the way; the error of the system comes back.
    EXPECT_EQ(write_data_edit(record), ENOENT);
}

TEST(notes_text, round_trip_and_failures)
{
    test_home home;
    const std::wstring path = home.wpath() + L"/rec_1_Notes.txt";
    data_info out;
    // The text mixes a Windows line end with characters outside Latin-1. Changing the line ends or
    // writing in a one-byte encoding would show in the byte comparison below.
    out.data_note = L"Leak at the lower flange,\r\n\u6cc4\u6f0f 2.3 l/min";
    ASSERT_EQ(save_data_notetxt(path, out), 0);
    // UTF-8 without byte-order mark, line ends as they were.
    EXPECT_EQ(read_test_file(QString::fromStdWString(path)),
              QByteArray("Leak at the lower flange,\r\n\xe6\xb3\x84\xe6\xbc\x8f 2.3 l/min"));
    // A second record is used, so the note cannot simply be left over from the first.
    data_info in;
    ASSERT_EQ(read_notes_text(path, in), 0);
    EXPECT_EQ(in.data_note, out.data_note);

    EXPECT_EQ(read_notes_text(home.wpath() + L"/none.txt", in), ENOENT);
    EXPECT_EQ(save_data_notetxt(home.wpath() + L"/no/such/Notes.txt", out), ENOENT);
}

// The name has to match exactly, with its case and without blanks around it: "R705" is family 9,
// while "r705" and "R705 " fall to 3. Family 3 is also the answer for unknown and empty names, so
// it does not prove that a model is known.
TEST(device_family, table)
{
    struct family_case { const char* name; int family; };
    const family_case cases[] = {
        {"TavroAqsApp", 0}, {"TavroQuorelApp", 1}, {"audiomap", 2},
        {"R701", 3}, {"R702", 3}, {"R703", 3}, {"R704", 3}, {"R701X", 3},
        {"R705", 9}, {"r705", 3}, {"R705 ", 3}, {"tavroaqsapp", 3}, {"Audiomap", 3},
        {"X900", 3}, {"", 3},
    };
    for (const family_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(device_family_of(c.name), c.family);
    }
}

TEST(device_family, what_each_family_has)
{
    // Readers branch on these traits, so a change in one row changes how recordings of that family
    // are read. The rows of 3 and 9 are equal: in these traits the two families do not differ.
    struct trait_case {
        int family;
        bool aqs, discharge, camera, quorel_frames, second_channel, big_endian;
    };
    const trait_case cases[] = {
        {0, true, false, false, false, true, true},
        {1, false, false, false, true, false, true},
        {2, false, true, false, true, false, true},
        {3, false, false, true, false, true, false},
        {9, false, false, true, false, true, false},
    };
    for (const trait_case& c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(is_aqs_family(c.family), c.aqs);
        EXPECT_EQ(is_discharge_family(c.family), c.discharge);
        EXPECT_EQ(is_camera_family(c.family), c.camera);
        EXPECT_EQ(has_quorel_frames(c.family), c.quorel_frames);
        EXPECT_EQ(has_second_channel(c.family), c.second_channel);
        EXPECT_EQ(has_big_endian_frames(c.family), c.big_endian);
    }
}

TEST(recording_files, prefixed_name_when_it_exists)
{
    // Just some of the files get the prefix in this plan: the tests below find data, notes and the
    // camera grab under it, and the plain name for the rest.
    recording_plan plan;
    plan.family = 0;
    plan.app_version = "V1.0.0.54";
    plan.prefixed = true;
    plan.notes_txt = true;
    plan.grab_cam = true;
    plan.pictures = false;
    plan.frame_count = 2;
    const sample_folder f(plan, L"20231107_143205");
    ASSERT_EQ(f.written, 0);
    // The slash at the end must not lead to an empty name.
    EXPECT_EQ(recording_dir_name(f.folder + L"/"), L"20231107_143205");
    const std::wstring d = f.dir_name;
    // recording_file_path looks at the disk and gives the prefixed name if such a file is there.
    EXPECT_EQ(recording_file_path(f.folder, d, k_data_file_name), f.folder + L"/20231107_143205_Data.dat");
    EXPECT_EQ(recording_file_path(f.folder, d, k_notes_text_name), f.folder + L"/20231107_143205_Notes.txt");
    EXPECT_EQ(recording_file_path(f.folder, d, k_grab_cam_file_name), f.folder + L"/20231107_143205_grab_cam.jpg");
    // No prefixed grab exists, so the plain name is returned. That is no promise that the plain
    // file exists; the plan wrote no pictures.
    EXPECT_EQ(recording_file_path(f.folder, d, k_grab_file_name), f.folder + L"/grab.jpg");
    EXPECT_EQ(recording_file_path(f.folder, d, k_video_file_name), f.folder + L"/Data.mp4");
    // With an empty folder name the plain path is given, even though the data file on disk has the
    // prefix.
    EXPECT_EQ(recording_file_path(f.folder, L"", k_data_file_name), f.folder + L"/Data.dat");
    // This function only builds the name. It gives the prefixed video although the lookup two
    // lines above settled on Data.mp4.
    EXPECT_EQ(prefixed_file_path(f.folder, d, k_video_file_name), f.folder + L"/20231107_143205_Data.mp4");
}

} // namespace
