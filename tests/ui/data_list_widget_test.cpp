// The data-set panel on a real catalogue: listing, clicks, the context
// menu, renaming through the form, delete and remove with their
// confirmation, and local folders by drop and by the folder dialog.
#include "tests/ui/panel_fixture.h"

#include "catalogue/data_set_ops.h"
#include "core/file_ops.h"
#include "core/text_convert.h"
#include "core/tree_removal.h"
#include "platform/folder_opener.h"
#include "ui/data_list_box.h"
#include "ui/data_list_widget.h"
#include "ui/data_rename_wodget.h"
#include "ui/folder_chooser.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

namespace {

const char k_not_local[] = "Only local directories are supported for data import!";
const char k_name_taken[] = "The local dataset directory name is the same as the existing dataset name!";
// The name and the count are those of the hall data set made in SetUp; change one and the other
// has to follow.
const char k_remove_question[] = "Remove the data set \"hall\" with its 3 recordings from the list? The files stay on disk.";

// What injected_fs_type reports. Tests change it to make a folder on the local disk look like a
// network mount.
long long g_fs_type = 0xEF53;  // ext4

// Ignores the path and returns 0, so the panel's folder check sees the type chosen by the test and
// not that of the disk the tests run on.
int injected_fs_type(const std::string&, long long& type)
{
    type = g_fs_type;
    return 0;
}

QStringList item_texts(const data_list_widget& panel)
{
    QStringList out;
    for (int i = 0; i < panel.list_widget()->count(); ++i)
        out << panel.list_widget()->item(i)->text();
    return out;
}

// Looks the action up by object name, so the lookup does not depend on the shown text or its
// language. An unknown name gives null.
QAction* menu_action(const data_list_widget& panel, const char* name)
{
    return panel.context_menu()->findChild<QAction*>(QString::fromLatin1(name));
}

// Sends the event straight to the viewport and returns once it is handled. The point is close to
// the top left corner, so it meets a row only if the list has one.
void right_click(data_list_widget& panel)
{
    QWidget* viewport = panel.list_widget()->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(viewport, &event);
}

const std::vector<std::wstring>& roots_of(const QSignalSpy& spy, int i)
{
    return spied<std::vector<std::wstring>>(spy, i, "std::vector<std::wstring>");
}

// False for a plain file as well as for a missing path.
bool is_dir(const std::wstring& path)
{
    return QFileInfo(QString::fromStdWString(path)).isDir();
}

} // namespace

// Gives each test three data sets, on disk and in the catalogue. The list shows the newest first,
// so the fixed times in SetUp put hall (May) in row 0, yard (April) in row 1 and plant (March) in
// row 2. Many tests select rows by these numbers, and a changed time would make them act on
// another data set.
class data_list_widget_test : public panel_test {
protected:
    void SetUp() override
    {
        panel_test::SetUp();
        // The variable is global and outlives a test, so a network type left by one test would
        // otherwise reach the next.
        g_fs_type = 0xEF53;
        plant = import_data_set(path(L"sets/plant"), 2);
        hall = import_data_set(path(L"sets/hall"), 3);
        yard = import_data_set(path(L"sets/yard"), 1);
        // The times differ from the import order (plant, hall, yard), so a list that merely kept
        // the order of insertion would not pass for a sorted one.
        set_data_set_time(plant.id, "2024-03-18 09:00:00.000");
        set_data_set_time(hall.id, "2024-05-01 10:00:00.000");
        set_data_set_time(yard.id, "2024-04-02 11:00:00.000");
    }

    // The panel, shown, with the rename form of `row` opened through the
    // context menu.
    data_rename_wodget* open_rename_form(data_list_widget& panel, int row)
    {
        // The rename action works on the current row, so the row has to be chosen before the
        // trigger.
        panel.list_widget()->setCurrentRow(row);
        menu_action(panel, "rename_action")->trigger();
        // Searches by type alone. A form closed earlier must already be gone, which is why tests
        // call run_deferred_deletes before they open another; otherwise the old form could be
        // found here.
        auto* form = panel.findChild<data_rename_wodget*>();
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_NE(form, nullptr);
        return form;
    }

    // The Delete question for hall, which names its folder.
    QString delete_question() const
    {
        return QStringLiteral("Delete the data set \"hall\" with its 3 recordings and their files? Other files in "
                              "the folder %1 are kept. This cannot be undone.")
            .arg(qpath("sets/hall"));
    }

    import_data_info plant, hall, yard;
};

namespace {

// The visible box of that object name among the window's, or null.
t_aqs_msg_box* shown_box(QWidget* window, const char* name)
{
    // An answered box can still be a child of the window until its deferred delete runs, so the
    // name alone is not enough and the visibility decides.
    for (t_aqs_msg_box* box : window->findChildren<t_aqs_msg_box*>(QString::fromLatin1(name)))
        if (box->isVisible())
            return box;
    return nullptr;
}

QString box_text(const t_aqs_msg_box* box)
{
    // A null box gives an empty text, so a missing box shows up as a failed comparison and not as
    // a crash.
    return box ? box->findChild<QLabel*>("text_label")->text() : QString();
}

} // namespace

TEST_F(data_list_widget_test, lists_data_sets_newest_first_and_reloads)
{
    data_list_widget panel;
    EXPECT_EQ(item_texts(panel), QStringList({"hall", "yard", "plant"}));
    // data_sets() runs parallel to the rows: index 0 belongs to list item 0, and so on. Later
    // tests read the folder of a row through it.
    ASSERT_EQ(panel.data_sets().size(), 3u);
    EXPECT_EQ(panel.data_sets()[0].id, hall.id);
    EXPECT_EQ(panel.list_widget()->item(1)->toolTip(), "yard");
    EXPECT_FALSE(panel.list_widget()->item(0)->icon().isNull());
    EXPECT_TRUE(panel.acceptDrops());
    EXPECT_EQ(panel.maximumWidth(), 260);

    // Moves plant from last place to above hall. The new data set dock gets no fixed time and is
    // expected on top, ahead of June 2024.
    set_data_set_time(plant.id, "2024-06-01 08:00:00.000");
    import_data_set(path(L"sets/dock"), 1);
    panel.reload();
    EXPECT_EQ(item_texts(panel), QStringList({"dock", "plant", "hall", "yard"}));
    EXPECT_EQ(panel.data_sets().size(), 4u);
}

TEST_F(data_list_widget_test, a_click_hands_the_row_to_the_window)
{
    data_list_widget panel;
    // The list has to be laid out before visualItemRect can give the place of a row for the click.
    panel.show();
    QSignalSpy clicked(&panel, &data_list_widget::data_list_widget_clicked);
    QListWidget* list = panel.list_widget();
    // The click goes to the viewport because visualItemRect is given in viewport coordinates; the
    // list widget itself has a frame around it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    ASSERT_EQ(clicked.count(), 1);
    const auto chosen = clicked.at(0).at(0).value<import_data_info>();
    EXPECT_EQ(chosen.id, yard.id);
    EXPECT_EQ(chosen.local_root, path(L"sets/yard"));

    // A null item is ignored: the count stays at one.
    panel.list_widget_item_clicked(nullptr);
    EXPECT_EQ(clicked.count(), 1);

    // The window reopens the current row after a deletion.
    panel.click_current_row();
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked.at(1).at(0).value<import_data_info>().id, yard.id);
    // Without a current row there is nothing to reopen, so click_current_row must stay silent and
    // the count remains two.
    panel.clear_current_item();
    panel.click_current_row();
    EXPECT_EQ(clicked.count(), 2);

    QSignalSpy import(&panel, &data_list_widget::import_data_btn_clicked);
    QTest::mouseClick(panel.findChild<QPushButton*>("import_data_btn"), Qt::LeftButton);
    EXPECT_EQ(import.count(), 1);
}

TEST_F(data_list_widget_test, context_menu_only_over_data_sets_and_open_folder_uses_the_platform)
{
    data_list_widget panel;
    panel.show();
    QStringList actions;
    for (QAction* a : panel.context_menu()->actions())
        actions << a->text();
    EXPECT_EQ(actions, QStringList({"Rename", "Remove from list", "Delete", "Open folder location", "", "Refresh"}));
    QSignalSpy refresh(&panel, &data_list_widget::refresh_requested);
    menu_action(panel, "refresh_action")->trigger();
    EXPECT_EQ(refresh.count(), 1);

    right_click(panel);
    // right_click returns only after the handler does, so this line is reached with the menu still
    // open only if the menu runs no event loop of its own.
    EXPECT_TRUE(panel.context_menu()->isVisible());
    // Hidden again so that the last check of the test, that no menu is visible, cannot be upset by
    // this one.
    panel.context_menu()->hide();

    std::vector<std::wstring> opened;
    // The replacement records the folder and reports success, so no file manager starts. It holds
    // a reference to the local vector and is therefore taken out again right after the trigger.
    set_folder_opener([&opened](const std::wstring& folder) {
        opened.push_back(folder);
        return true;
    });
    panel.list_widget()->setCurrentRow(2);
    menu_action(panel, "explorer_action")->trigger();
    set_folder_opener({});
    EXPECT_EQ(opened, std::vector<std::wstring>{path(L"sets/plant")});

    // An empty list shows no menu; the event is taken all the same.
    for (const import_data_info& s : data_sets())
        ASSERT_EQ(delete_data_set_row(s.id), 0);
    // The rows were deleted behind the panel's back, in the catalogue alone; the reload is what
    // empties the list.
    panel.reload();
    right_click(panel);
    EXPECT_FALSE(panel.context_menu()->isVisible());
}

TEST_F(data_list_widget_test, rename_form_refuses_bad_names_and_stays_open)
{
    data_list_widget panel;
    panel.show();
    struct refusal_case {
        const char* name;
        const char* text;
    };
    // Two blanks count as an empty name, and the name of another data set is refused too. The
    // form's own old name is a different matter and is tried at the end of the test.
    const refusal_case cases[] = {
        {"", "The data name cannot be empty!"},
        {"  ", "The data name cannot be empty!"},
        {"a/b", "Illegal characters found in the data name! Please modify it."},
        {"a:b", "Illegal characters found in the data name! Please modify it."},
        {"pipe|", "Illegal characters found in the data name! Please modify it."},
        {"plant", "Dataset name already exists! Please modify it."},  // another's
    };
    // A QPointer turns null when the form is deleted, which lets the test tell an open form from
    // one that has closed and been destroyed.
    QPointer<data_rename_wodget> form = open_rename_form(panel, 0);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowModality(), Qt::WindowModal);
    EXPECT_EQ(form->name_edit()->text(), "hall");
    QSignalSpy sent(form.data(), &data_rename_wodget::data_naw_name);
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(c.name);
        form->name_edit()->setText(QString::fromUtf8(c.name));
        // The stored answer is used up by the next box, which then does not wait for a user.
        // Finding none afterwards proves that a box did appear.
        t_aqs_msg_box::set_next_answer(msg_answer::ok);
        QTest::mouseClick(form->findChild<QPushButton*>("ok_btn"), Qt::LeftButton);
        const msg_box_record box = t_aqs_msg_box::last_answered();
        EXPECT_EQ(box.title, "Warning");
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.icon, msg_icon_warning);
        EXPECT_EQ(box.buttons, 1);
        EXPECT_EQ(t_aqs_msg_box::next_answer(), msg_answer::none);
        // A form that had closed itself would be destroyed here and leave the pointer null, so the
        // two checks below show that the refusal kept it open.
        run_deferred_deletes();
        ASSERT_TRUE(form);
        EXPECT_TRUE(form->isVisible());
    }
    EXPECT_EQ(sent.count(), 0);
    EXPECT_EQ(data_sets().size(), 3u);

    // Thirty characters is the longest name that can be typed.
    form->name_edit()->clear();
    // One key more than the limit: of the 31 typed, 30 stay.
    QTest::keyClicks(form->name_edit(), QString(31, QLatin1Char('n')));
    EXPECT_EQ(form->name_edit()->text(), QString(30, QLatin1Char('n')));

    QTest::mouseClick(form->findChild<QPushButton*>("cancel_btn"), Qt::LeftButton);
    run_deferred_deletes();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(sent.count(), 0);

    // Its own name again: the form closes without a box and renames nothing.
    form = open_rename_form(panel, 0);
    ASSERT_TRUE(form);
    QSignalSpy unchanged(form.data(), &data_rename_wodget::data_naw_name);
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    QTest::mouseClick(form->findChild<QPushButton*>("ok_btn"), Qt::LeftButton);
    EXPECT_EQ(t_aqs_msg_box::next_answer(), msg_answer::ok);  // no box took it
    // The unused answer has to be taken back, or it would silently answer the first box of a later
    // test.
    t_aqs_msg_box::set_next_answer(msg_answer::none);
    run_deferred_deletes();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(unchanged.count(), 0);
}

TEST_F(data_list_widget_test, rename_moves_the_folder_then_the_catalogue)
{
    data_list_widget panel;
    panel.show();
    QSignalSpy clicked(&panel, &data_list_widget::data_list_widget_clicked);

    // A data set that is not open is renamed without reopening anything.
    data_rename_wodget* form = open_rename_form(panel, 2);
    form->name_edit()->setText("plant east");
    QTest::mouseClick(form->findChild<QPushButton*>("ok_btn"), Qt::LeftButton);
    run_deferred_deletes();
    // No row has been clicked yet, so plant is not the open data set and its rename must not send
    // it to the window.
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_FALSE(is_dir(path(L"sets/plant")));
    EXPECT_TRUE(is_dir(path(L"sets/plant east")));
    auto renamed = data_set_named(L"plant east");
    ASSERT_TRUE(renamed);
    // The rename keeps the id, and with it the link to the two recordings counted below; only the
    // name and the folder change.
    EXPECT_EQ(renamed->id, plant.id);
    EXPECT_EQ(renamed->local_root, path(L"sets/plant east"));
    EXPECT_EQ(recording_count(plant.id), 2);
    EXPECT_EQ(panel.list_widget()->item(2)->text(), "plant east");
    EXPECT_EQ(panel.data_sets()[2].local_root, path(L"sets/plant east"));

    // The open data set is reopened under its new folder.
    panel.list_widget_item_clicked(panel.list_widget()->item(1));
    ASSERT_EQ(clicked.count(), 1);
    form = open_rename_form(panel, 1);
    form->name_edit()->setText("yard 2");
    QTest::mouseClick(form->findChild<QPushButton*>("ok_btn"), Qt::LeftButton);
    run_deferred_deletes();
    ASSERT_EQ(clicked.count(), 2);
    const auto reopened = clicked.at(1).at(0).value<import_data_info>();
    EXPECT_EQ(reopened.id, yard.id);
    EXPECT_EQ(reopened.name, L"yard 2");
    EXPECT_EQ(reopened.local_root, path(L"sets/yard 2"));
    // The recordings moved along with the folder; it was not just created anew under the new name.
    EXPECT_TRUE(is_dir(path(L"sets/yard 2/rec_00")));
}

TEST_F(data_list_widget_test, rename_keeps_the_catalogue_when_the_folder_cannot_move)
{
    // A folder of the new name that is no data set passes the form's
    // checks but blocks the folder rename.
    ASSERT_TRUE(QDir().mkpath(qpath("sets/hall west")));
    // The file lets the end of the test see that the blocking folder was neither replaced nor
    // emptied.
    ASSERT_TRUE(write_test_file(qpath("sets/hall west/keep.txt"), "other files"));
    data_list_widget panel;
    panel.show();
    QSignalSpy clicked(&panel, &data_list_widget::data_list_widget_clicked);
    // Hall is opened on purpose: a rename that went on after the failed move would reopen it and
    // raise the count above one.
    panel.list_widget_item_clicked(panel.list_widget()->item(0));

    data_rename_wodget* form = open_rename_form(panel, 0);
    form->name_edit()->setText("hall west");
    // The form itself has no objection to this name, so the one box to be answered is the one
    // about the failed move.
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    QTest::mouseClick(form->findChild<QPushButton*>("ok_btn"), Qt::LeftButton);
    run_deferred_deletes();

    const msg_box_record box = t_aqs_msg_box::last_answered();
    EXPECT_EQ(box.title, "Warning");
    EXPECT_TRUE(box.text.contains("hall west")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("already exists")) << box.text.toStdString();
    EXPECT_EQ(t_aqs_msg_box::next_answer(), msg_answer::none);

    const auto unchanged = data_set_named(L"hall");
    // The folder is moved before the catalogue is touched. When the move fails, the name and the
    // folder in the catalogue, the row and the panel's copy must therefore still be the old ones.
    ASSERT_TRUE(unchanged);
    EXPECT_EQ(unchanged->local_root, path(L"sets/hall"));
    EXPECT_FALSE(data_set_named(L"hall west"));
    EXPECT_EQ(panel.list_widget()->item(0)->text(), "hall");
    EXPECT_EQ(panel.data_sets()[0].local_root, path(L"sets/hall"));
    EXPECT_TRUE(is_dir(path(L"sets/hall/rec_02")));
    EXPECT_EQ(read_test_file(qpath("sets/hall west/keep.txt")), "other files");
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(data_list_widget_test, remove_and_delete_ask_first_and_end_with_the_right_catalogue)
{
    data_list_widget panel;
    panel.show();
    QSignalSpy clicked(&panel, &data_list_widget::data_list_widget_clicked);

    struct answer_case {
        const char* action;
        msg_answer answer;
        const char* title;
        QString question;
    };
    // Cancel (answered by the title-bar close as well) changes nothing.
    for (const answer_case& c :
         {answer_case{"delete_action", msg_answer::close, "Deleting a data set", delete_question()},
          answer_case{"remove_action", msg_answer::cancel, "Removing a data set", k_remove_question},
          answer_case{"delete_action", msg_answer::cancel, "Deleting a data set", delete_question()}}) {
        SCOPED_TRACE(c.action);
        panel.list_widget()->setCurrentRow(0);
        t_aqs_msg_box::set_next_answer(c.answer);
        menu_action(panel, c.action)->trigger();
        const msg_box_record box = t_aqs_msg_box::last_answered();
        EXPECT_EQ(box.title, c.title);
        EXPECT_EQ(box.text, c.question);
        EXPECT_EQ(box.icon, msg_icon_warning);
        EXPECT_EQ(box.buttons, 2);
        // dataset_delete carries out the deletion that a question has left pending. Called after a
        // refusal it must find nothing; if the refused data set were still remembered, hall would
        // disappear here.
        panel.dataset_delete();  // nothing is pending any more
        EXPECT_EQ(data_sets().size(), 3u);
        EXPECT_TRUE(is_dir(path(L"sets/hall")));
    }
    run_deferred_deletes();
    // The three refusals sent nothing to the window either.
    EXPECT_EQ(clicked.count(), 0);

    // Remove from list: out of the catalogue, the folder stays.
    panel.list_widget()->setCurrentRow(0);
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    menu_action(panel, "remove_action")->trigger();
    EXPECT_FALSE(data_set_named(L"hall"));
    EXPECT_EQ(recording_count(hall.id), 0);
    // The difference from Delete: the recordings have left the catalogue, but their folders are
    // still on disk.
    EXPECT_TRUE(is_dir(path(L"sets/hall/rec_00")));
    EXPECT_EQ(item_texts(panel), QStringList({"yard", "plant"}));
    // The window is sent the removed row again, which empties its grid.
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<import_data_info>().id, hall.id);

    // Delete: the folder goes with the rows.
    panel.list_widget()->setCurrentRow(1);
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    menu_action(panel, "delete_action")->trigger();
    EXPECT_FALSE(data_set_named(L"plant"));
    EXPECT_EQ(recording_count(plant.id), 0);
    EXPECT_FALSE(is_dir(path(L"sets/plant")));
    EXPECT_TRUE(is_dir(path(L"sets/yard/rec_00")));
    EXPECT_EQ(item_texts(panel), QStringList({"yard"}));
    // The line ends in 0 when everything went; the test with a refused recording folder expects 1
    // in the same place.
    EXPECT_NE(log_text().find("dataset_delete plant 0"), std::string::npos);
    run_deferred_deletes();
}

TEST_F(data_list_widget_test, delete_keeps_a_data_set_folder_that_holds_another_data_set)
{
    // sets/site holds two recordings of its own and the folder of a second
    // data set, which the import catalogues as "inner_site".
    ASSERT_EQ(write_sample_data_set(path(L"sets/site"), small_recording_plans(1, 2)), 0);
    // Numbered 5 and 6 so that their folders, rec_05 and rec_06, cannot be mistaken for rec_00 and
    // rec_01 of the outer data set.
    const std::vector<recording_plan> second{small_recording_plan(1, 5), small_recording_plan(1, 6)};
    ASSERT_EQ(write_sample_data_set(path(L"sets/site/inner"), second), 0);
    ASSERT_TRUE(write_test_file(qpath("sets/site/readme.txt"), "site notes"));
    import_folder(path(L"sets/site"));
    const auto site = data_set_named(L"site");
    const auto inner = data_set_named(L"inner_site");
    ASSERT_TRUE(site && inner);
    ASSERT_EQ(recording_count(site->id), 2);
    ASSERT_EQ(recording_count(inner->id), 2);

    data_list_widget panel;
    panel.show();
    // Found by name, since neither data set was given a fixed time. indexOf gives -1 for a missing
    // text, which the next line catches before it is used as a row.
    const int row = item_texts(panel).indexOf("site");
    ASSERT_GE(row, 0);
    panel.list_widget()->setCurrentRow(row);
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    menu_action(panel, "delete_action")->trigger();

    EXPECT_FALSE(data_set_named(L"site"));
    EXPECT_EQ(recording_count(site->id), 0);
    EXPECT_FALSE(is_dir(path(L"sets/site/rec_00")));
    EXPECT_FALSE(is_dir(path(L"sets/site/rec_01")));
    EXPECT_TRUE(is_dir(path(L"sets/site/inner/rec_05")));
    EXPECT_TRUE(is_dir(path(L"sets/site/inner/rec_06")));
    EXPECT_EQ(read_test_file(qpath("sets/site/readme.txt")), "site notes");
    // Deleting the outer data set leaves the inner one whole: its folders, its two catalogue rows
    // and its line in the list.
    EXPECT_EQ(recording_count(inner->id), 2);
    EXPECT_TRUE(item_texts(panel).contains("inner_site"));
    EXPECT_NE(log_text().find("holds data set " + inner->id + " (inner_site)"), std::string::npos);
    t_aqs_msg_box* finish = shown_box(panel.window(), "deletion_finish_box");
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->windowTitle(), "Deleting a data set");
    // The two items are the folder inner and readme.txt. Only what lies directly in the folder is
    // counted, so the two recordings inside inner do not raise the number.
    EXPECT_EQ(box_text(finish), "The folder site was kept: it holds 2 other items.");
    // Closed here so that the search at the end of the test, which expects no visible box, does
    // not meet this one.
    finish->on_ok_clicked();

    // Once nothing is nested any more, the inner data set's folder goes,
    // and nothing is left to tell.
    panel.list_widget()->setCurrentRow(item_texts(panel).indexOf("inner_site"));
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    menu_action(panel, "delete_action")->trigger();
    EXPECT_FALSE(is_dir(path(L"sets/site/inner")));
    // The outer folder belongs to no data set any more and still holds readme.txt; deleting the
    // inner data set must not climb up to it.
    EXPECT_TRUE(is_dir(path(L"sets/site")));
    run_deferred_deletes();
    EXPECT_EQ(shown_box(panel.window(), "deletion_finish_box"), nullptr);
}

TEST_F(data_list_widget_test, a_delete_that_fails_keeps_what_could_not_go_and_says_so)
{
    // One recording folder cannot be written (through the removal's seam:
    // the tests run as root): the others go, that one stays listed, and
    // the data set with it.
    const std::string refused = utf8_from_wide(path(L"sets/hall/rec_01"));
    // The hook is asked with the folder's path in UTF-8 and answers with an error number, or 0 to
    // let the removal go on. The comparison is exact, so only rec_01 is refused.
    set_removal_refusal([refused](const std::string& folder) { return folder == refused ? EACCES : 0; });
    data_list_widget panel;
    panel.show();
    panel.list_widget()->setCurrentRow(item_texts(panel).indexOf("hall"));
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    menu_action(panel, "delete_action")->trigger();
    // The deletion is over when trigger() returns, so the hook can go at once and later deletions
    // are not refused.
    set_removal_refusal(nullptr);

    // Failure and success use the same object name for their box; the window title is what tells
    // them apart.
    t_aqs_msg_box* warning = shown_box(panel.window(), "deletion_finish_box");
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->windowTitle(), "Warning");
    EXPECT_EQ(box_text(warning),
              "1 of 3 recordings could not be deleted. A recording folder could not be deleted: Permission denied.");
    EXPECT_TRUE(data_set_named(L"hall"));
    // The one row left is that of rec_01. The catalogue keeps just what is still on disk, so the
    // deletion can be tried again.
    EXPECT_EQ(recording_count(hall.id), 1);
    EXPECT_FALSE(QFileInfo::exists(qpath("sets/hall/rec_00")));
    // The refusal comes before anything inside the folder is touched, so the recording is still
    // complete with its data file.
    EXPECT_TRUE(QFileInfo::exists(qpath("sets/hall/rec_01/Data.dat")));
    EXPECT_FALSE(QFileInfo::exists(qpath("sets/hall/rec_02")));
    EXPECT_TRUE(item_texts(panel).contains("hall"));
    EXPECT_NE(log_text().find("dataset_delete hall 1"), std::string::npos);
    warning->on_ok_clicked();
    run_deferred_deletes();
}

TEST_F(data_list_widget_test, delete_question_and_finish_name_the_folder_in_both_languages)
{
    // The inspector's photos and notes beside hall's recordings.
    ASSERT_TRUE(write_test_file(qpath("sets/hall/photos/site_01.jpg"), "jpeg"));
    ASSERT_TRUE(write_test_file(qpath("sets/hall/notes.txt"), "notes"));
    QTemporaryDir shots;
    ASSERT_TRUE(shots.isValid());
    screenshot_font font;
    data_list_widget panel;
    panel.resize(260, 400);
    panel.show();
    const int row = item_texts(panel).indexOf("hall");
    for (const QString& suffix : k_screenshot_languages) {
        // Lives for one pass of the loop. The real deletion after the loop compares English texts,
        // so no translation may remain in place by then.
        shown_language language(suffix);
        ASSERT_TRUE(language.ready());
        deletion_subject subject;
        subject.data_set = "hall";
        subject.folder = qpath("sets/hall");
        subject.count = 3;
        subject.whole = true;
        subject.with_files = true;
        // The question is built directly and closed through its cancel slot, so no data set is
        // touched while the pictures are taken.
        t_aqs_msg_box* question = make_deletion_question(&panel, subject);
        expect_house_dialog(keep_widget_screenshot(question, shots.path(), "delete_data_set_question" + suffix),
                            "delete_data_set_question" + suffix);
        EXPECT_TRUE(box_text(question).contains(qpath("sets/hall"))) << box_text(question).toStdString();
        question->on_cancle_clicked();
        // The same subject now stands for two selected recordings and not for the whole data set,
        // which gives the other wording; the folder must be named in that one too.
        subject.whole = false;
        subject.count = 2;
        question = make_deletion_question(&panel, subject);
        keep_widget_screenshot(question, shots.path(), "delete_recordings_question" + suffix);
        EXPECT_TRUE(box_text(question).contains(qpath("sets/hall"))) << box_text(question).toStdString();
        question->on_cancle_clicked();

        subject.whole = true;
        // The last argument is a finished text, so it has to be translated here while the language
        // of this pass is in place. The two arg calls fill %1 with the name and then %2 with the
        // count.
        show_deletion_finish(&panel, subject, true,
                             QCoreApplication::translate("data_deletion",
                                                         "The folder %1 was kept: it holds %2 other items.")
                                 .arg("hall")
                                 .arg(2));
        t_aqs_msg_box* finish = shown_box(panel.window(), "deletion_finish_box");
        ASSERT_NE(finish, nullptr);
        expect_house_dialog(keep_widget_screenshot(finish, shots.path(), "delete_data_set_finish" + suffix),
                            "delete_data_set_finish" + suffix);
        // An empty suffix stands for the source language; its wording is checked on the real
        // deletion below.
        if (!suffix.isEmpty()) {
            EXPECT_EQ(box_text(finish), "文件夹 hall 已保留：其中还有 2 个其他项目。");
        }
        finish->on_ok_clicked();
        // Clears away the boxes of this language before the next pass builds its own under the
        // same object names.
        run_deferred_deletes();
    }

    // The real run: the recordings go, the photos and notes stay, and the
    // finish says so.
    panel.list_widget()->setCurrentRow(row);
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    menu_action(panel, "delete_action")->trigger();
    EXPECT_EQ(t_aqs_msg_box::last_answered().text, delete_question());
    t_aqs_msg_box* finish = shown_box(panel.window(), "deletion_finish_box");
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(box_text(finish), "The folder hall was kept: it holds 2 other items.");
    EXPECT_EQ(finish->windowTitle(), "Deleting a data set");
    EXPECT_FALSE(data_set_named(L"hall"));
    EXPECT_EQ(read_test_file(qpath("sets/hall/photos/site_01.jpg")), "jpeg");
    EXPECT_EQ(read_test_file(qpath("sets/hall/notes.txt")), "notes");
    EXPECT_FALSE(QFileInfo::exists(qpath("sets/hall/rec_00")));
    finish->on_ok_clicked();
    run_deferred_deletes();
}

TEST_F(data_list_widget_test, rename_form_says_when_the_inspectors_folder_is_renamed_too)
{
    // hall was imported from a local folder; cam is a camera import's
    // data set under the export root (its serial is the camera's).
    ASSERT_TRUE(QDir().mkpath(qpath("export/cam/rec_00")));
    ASSERT_EQ(insert_data_set(utf8_from_wide(path(L"export/cam")), "cam", "512", "512_1_1_0", "TavroAqsApp"), 0);
    // Older than the three data sets of the fixture, so cam is listed last.
    set_data_set_time("512_1_1_0", "2024-01-01 00:00:00.000");
    data_list_widget panel;
    panel.show();
    data_rename_wodget* form = open_rename_form(panel, item_texts(panel).indexOf("hall"));
    ASSERT_NE(form, nullptr);
    auto* note = form->findChild<QLabel*>("folder_note");
    ASSERT_NE(note, nullptr);
    // isVisible is true only if the form around the label is shown as well, so this also needs the
    // form to be open.
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), QString("The folder %1 on disk will be renamed too.").arg(qpath("sets/hall")));
    form->close();
    // Without this the search by type in open_rename_form could return hall's form again in place
    // of cam's.
    run_deferred_deletes();

    form = open_rename_form(panel, item_texts(panel).indexOf("cam"));
    ASSERT_NE(form, nullptr);
    // The label exists in this form as well and is merely hidden, so it can be looked up without a
    // null check.
    EXPECT_FALSE(form->findChild<QLabel*>("folder_note")->isVisible());
    form->close();
    run_deferred_deletes();
}

TEST_F(data_list_widget_test, local_folders_pass_the_shared_check)
{
    data_list_widget panel;
    panel.set_fs_type_reader(injected_fs_type);
    // The last part of other/plant equals the name of a data set in the catalogue, which is what
    // gets it refused; its different parent folder does not help.
    for (const char* f : {"new/north", "other/plant", "new/south"})
        ASSERT_TRUE(QDir().mkpath(qpath(f)));
    const QUrl north = QUrl::fromLocalFile(qpath("new/north"));
    const QUrl south = QUrl::fromLocalFile(qpath("new/south"));
    const QUrl named_like_plant = QUrl::fromLocalFile(qpath("other/plant"));

    struct folder_case {
        const char* what;
        QList<QUrl> urls;
        long long fs_type;
        const char* refusal;  // null: accepted
        std::vector<std::wstring> roots;
    };
    // Two pairs of URLs in different order show that only the first one counts: south passes
    // although a refused folder follows it, and other/plant is refused although a good one
    // follows. An empty list is neither refused nor accepted: no box and no roots.
    const folder_case cases[] = {
        {"local", {north}, 0xEF53, nullptr, {path(L"new/north")}},
        {"only the first of several", {south, named_like_plant}, 0xEF53, nullptr, {path(L"new/south")}},
        {"first refused", {named_like_plant, north}, 0xEF53, k_name_taken, {}},
        {"NFS", {north}, 0x6969, k_not_local, {}},
        {"CIFS", {north}, 0xFF534D42, k_not_local, {}},
        {"SSHFS", {north}, 0x65735546, k_not_local, {}},
        {"not a file URL", {QUrl("smb://server/share/north")}, 0xEF53, k_not_local, {}},
        {"nothing", {}, 0xEF53, nullptr, {}},
    };
    for (const folder_case& c : cases) {
        SCOPED_TRACE(c.what);
        g_fs_type = c.fs_type;
        QList<QUrl> urls = c.urls;
        // A leftover entry, so that a refusal or an empty list has to clear the result and cannot
        // pass by leaving it alone.
        std::vector<std::wstring> roots{L"stale"};
        // Set for accepted folders too: there it must still be unused afterwards, which proves
        // that no box was shown.
        t_aqs_msg_box::set_next_answer(msg_answer::ok);
        panel.check_local_dir(urls, roots);
        EXPECT_EQ(roots, c.roots);
        if (c.refusal) {
            EXPECT_EQ(t_aqs_msg_box::next_answer(), msg_answer::none);
            const msg_box_record box = t_aqs_msg_box::last_answered();
            EXPECT_EQ(box.title, "Prompt");
            EXPECT_EQ(box.text, c.refusal);
            EXPECT_EQ(box.icon, msg_icon_warning);
            EXPECT_EQ(box.buttons, 1);
        } else {
            EXPECT_EQ(t_aqs_msg_box::next_answer(), msg_answer::ok);  // no box
        }
        // Takes back the answer that an accepted case did not use, so that it cannot reach a box
        // outside this test.
        t_aqs_msg_box::set_next_answer(msg_answer::none);
        run_deferred_deletes();
    }
}

TEST_F(data_list_widget_test, dropped_folders_are_handed_on)
{
    ASSERT_TRUE(QDir().mkpath(qpath("new/north")));
    ASSERT_TRUE(QDir().mkpath(qpath("other/hall")));
    data_list_widget panel;
    panel.set_fs_type_reader(injected_fs_type);
    panel.show();
    QSignalSpy import(&panel, &data_list_widget::start_import_local_data);

    QMimeData uris;
    // The second folder has the name of a data set and would be refused by itself. As the first
    // one decides, the drop is accepted and hands on new/north alone.
    uris.setUrls({QUrl::fromLocalFile(qpath("new/north")), QUrl::fromLocalFile(qpath("other/hall"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &uris, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&panel, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QMimeData text;
    text.setText("north");
    QDragEnterEvent enter_text(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Starts out as not accepted, so the check below can fail only if the panel itself accepts
    // plain text.
    enter_text.setAccepted(false);
    QApplication::sendEvent(&panel, &enter_text);
    EXPECT_FALSE(enter_text.isAccepted());

    QDropEvent drop(QPoint(10, 10), Qt::CopyAction, &uris, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&panel, &drop);
    ASSERT_EQ(import.count(), 1);
    EXPECT_EQ(roots_of(import, 0), std::vector<std::wstring>{path(L"new/north")});

    // A folder named like a data set is refused with its reason.
    QMimeData refused;
    refused.setUrls({QUrl::fromLocalFile(qpath("other/hall"))});
    QDragEnterEvent enter_refused(QPoint(10, 10), Qt::CopyAction, &refused, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&panel, &enter_refused);
    QDropEvent refused_drop(QPoint(10, 10), Qt::CopyAction, &refused, Qt::LeftButton, Qt::NoModifier);
    // The answer has to be ready before the drop is sent, because the refusal box comes up while
    // sendEvent is still running.
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    QApplication::sendEvent(&panel, &refused_drop);
    EXPECT_EQ(t_aqs_msg_box::next_answer(), msg_answer::none);
    // Still the one signal from the first drop; the refused folder started no import.
    EXPECT_EQ(import.count(), 1);
    EXPECT_EQ(t_aqs_msg_box::last_answered().text, k_name_taken);
}

TEST_F(data_list_widget_test, folder_dialog_starts_at_the_desktop_then_at_the_last_parent)
{
    ASSERT_TRUE(QDir().mkpath(qpath("new/north")));
    ASSERT_TRUE(QDir().mkpath(qpath("new/south")));
    data_list_widget panel;
    panel.set_fs_type_reader(injected_fs_type);
    QSignalSpy import(&panel, &data_list_widget::start_import_local_data);

    QStringList starts;
    QString answer;
    // Stands in for the dialog: it notes where each call would start and returns whatever answer
    // holds at that moment, so the test steers it by changing that variable. It refers to local
    // variables and is therefore removed before they go.
    set_folder_chooser([&](QWidget*, const QString& caption, const QString& start) {
        EXPECT_EQ(caption, "Select the data root directory");
        starts << start;
        return answer;
    });
    answer = qpath("new/north");
    panel.on_import_data_btn_clicked_local_data();
    answer.clear();  // cancelled
    panel.on_import_data_btn_clicked_local_data();
    answer = qpath("new/south");
    panel.on_import_data_btn_clicked_local_data();
    set_folder_chooser({});

    ASSERT_EQ(starts.size(), 3);
    EXPECT_EQ(starts[0], QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    // The parent of new/north, which was chosen in the first call.
    EXPECT_EQ(starts[1], qpath("new"));
    // The cancelled second call left the remembered folder as it was; it did not fall back to the
    // desktop.
    EXPECT_EQ(starts[2], qpath("new"));
    // Three calls but two imports, since the cancelled one sends nothing.
    ASSERT_EQ(import.count(), 2);
    EXPECT_EQ(roots_of(import, 0), std::vector<std::wstring>{path(L"new/north")});
    EXPECT_EQ(roots_of(import, 1), std::vector<std::wstring>{path(L"new/south")});
}
