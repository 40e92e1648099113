// The sound of the grid's checked recordings from a preview item's context
// menu: the folder asked for, one WAV per recording written off the GUI
// thread, the finish box, names that never overwrite, and the warnings.
#include "tests/ui/window_fixture.h"
#include "tests/ui/window_helpers.h"
#include "ui/data_tool_bar.h"
#include "ui/main_window.h"
#include "ui/preview_item_widget.h"
#include "ui/t_aqs_msg_box.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QMenu>

namespace {

class main_window_sound_test : public main_window_fixture {
protected:
    // Triggers the context-menu entry of the item in `row` and waits for
    // the box that ends the export, answered Confirm.
    msg_box_record export_from(TAqsViewer* w, int row)
    {
        t_aqs_msg_box::set_next_answer(msg_answer::ok);
        w->preview_item(row)->findChild<QAction*>("export_sound_action")->trigger();
        EXPECT_TRUE(wait_until([] { return t_aqs_msg_box::next_answer() == msg_answer::none; }));
        return t_aqs_msg_box::last_answered();
    }
};

QStringList wav_files(const QString& folder)
{
    return QDir(folder).entryList({"*.wav"}, QDir::Files, QDir::Name);
}

} // namespace

TEST_F(main_window_sound_test, checked_recordings_are_written_as_wav_files)
{
    add_data_set(L"site", 3);
    TAqsViewer* w = open();
    ASSERT_TRUE(open_data_set(w, L"site"));
    const QString out = home.path() + "/sound";
    ASSERT_TRUE(QDir().mkpath(out));

    // Nothing checked: a warning, and no folder asked for.
    answer_chooser(out);
    msg_box_record box = export_from(w, 0);
    EXPECT_EQ(box.text, "No recording is checked.");
    EXPECT_EQ(chooser_calls, 0);

    check_item(w, 0);  // rec_0002
    check_item(w, 2);  // rec_0000
    box = export_from(w, 1);
    EXPECT_EQ(chooser_calls, 1);
    EXPECT_EQ(box.icon, msg_icon_info);
    EXPECT_EQ(box.text, "2 recording(s) written to " + out + ".");
    EXPECT_EQ(wav_files(out), QStringList({"rec_0000.wav", "rec_0002.wav"}));

    // Again with every record: the files there stay, the new ones get a number.
    w->tool_bar()->select_all_box()->setChecked(true);
    box = export_from(w, 1);
    EXPECT_EQ(box.text, "3 recording(s) written to " + out + ".");
    EXPECT_EQ(wav_files(out), QStringList({"rec_0000.wav", "rec_0000_2.wav", "rec_0001.wav", "rec_0002.wav",
                                           "rec_0002_2.wav"}));

    // A folder that cannot be written: the warning names the first file.
    answer_chooser(home.path() + "/no/such");
    box = export_from(w, 1);
    EXPECT_EQ(box.icon, msg_icon_warning);
    EXPECT_EQ(box.text, "3 recording(s) could not be written; the first was " + home.path() + "/no/such/rec_0002.wav.");
}
