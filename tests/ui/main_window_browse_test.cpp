// Browsing the main window: the page row and the paging gestures, the sort
// order kept per data set, the keys and tooltips, and catching up with a
// catalogue written by taqs while the window is open.
#include "tests/support/cli_process.h"
#include "tests/ui/window_fixture.h"
#include "tests/ui/window_helpers.h"
#include "ui/data_detail_widget.h"
#include "ui/data_list_widget.h"
#include "ui/data_tool_bar.h"
#include "ui/main_window.h"
#include "ui/preview_item_widget.h"
#include "ui/mywidget.h"
#include "ui/t_aqs_msg_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

using browse_test = main_window_fixture;

// Keeps the order of the indexes, so comparing recs({3, 2, 1, 0}) with visible_names() fails on a
// missing, an extra or a misplaced row alike.
std::vector<std::wstring> recs(std::initializer_list<int> indexes)
{
    std::vector<std::wstring> out;
    for (int i : indexes)
        out.push_back(rec(i));
    return out;
}

// Picks an order as a user would. QComboBox sends activated() for a user's choice only, not for
// setCurrentIndex(), so the signal is emitted by hand. A failed ASSERT here leaves this helper,
// not the test that called it.
void choose_sort(TAqsViewer* w, const char* text)
{
    QComboBox* combo = w->sort_combo();
    const int index = combo->findText(text);
    // findText() gives -1 for a text that is not listed, and setCurrentIndex(-1) would clear the
    // combo box instead of sorting.
    ASSERT_GE(index, 0) << text;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    ASSERT_TRUE(wait_for_page(w));
}

} // namespace

TEST_F(browse_test, the_page_row_says_where_and_a_fast_spin_turns_one_page)
{
    // 201 recordings make three pages, so there is a first, a middle and a last one for the
    // buttons; the data set of one checks the singular "1 recording".
    add_data_set(L"site", 201);
    add_data_set(L"one", 1);
    TAqsViewer* w = open();
    EXPECT_TRUE(w->page_label()->text().isEmpty());
    ASSERT_TRUE(open_data_set(w, L"one"));
    EXPECT_EQ(w->page_label()->text(), "Page 1 of 1 · 1 recording");
    ASSERT_TRUE(open_data_set(w, L"site"));
    EXPECT_EQ(w->page_label()->text(), "Page 1 of 3 · 201 recordings");
    EXPECT_FALSE(w->previous_page_button()->isEnabled());
    EXPECT_TRUE(w->next_page_button()->isEnabled());

    QTest::mouseClick(w->next_page_button(), Qt::LeftButton);
    ASSERT_TRUE(wait_for_page(w));
    // page_num() counts from 0 and the label from 1: page_num() 1 is "Page 2 of 3".
    EXPECT_EQ(w->page_num(), 1);
    EXPECT_EQ(w->page_label()->text(), "Page 2 of 3 · 201 recordings");
    QTest::mouseClick(w->previous_page_button(), Qt::LeftButton);
    ASSERT_TRUE(wait_for_page(w));
    EXPECT_EQ(w->page_num(), 0);

    // Thirty notches 10 ms apart at the bottom: one page, not five.
    scroll_to_edge(w, true);
    // At six notches to a page, thirty would turn five pages. The notches left over after the
    // first turn belong to the same spin and must not count again.
    for (int i = 0; i < 30; ++i)
        wheel_notch(w, false, 10);
    ASSERT_TRUE(wait_for_page(w));
    EXPECT_EQ(w->page_num(), 1);
    // After a pause the next spin turns the next page.
    scroll_to_edge(w, true);
    // The 1000 ms before this notch end the previous spin. The 29 that follow at 10 ms belong to
    // the new one, so the page goes from 1 to 2 and no further.
    wheel_notch(w, false, 1000);
    for (int i = 0; i < 29; ++i)
        wheel_notch(w, false, 10);
    ASSERT_TRUE(wait_for_page(w));
    EXPECT_EQ(w->page_num(), 2);
    EXPECT_EQ(w->page_label()->text(), "Page 3 of 3 · 201 recordings");
    EXPECT_FALSE(w->next_page_button()->isEnabled());

    // A high-resolution wheel sends notches in halves: eleven halves at
    // the top are five notches and a half, the twelfth makes the sixth.
    scroll_to_edge(w, false);
    // A whole notch is 120 in Qt, so 60 is a half: eleven make 660, and the twelfth reaches 720,
    // which is six times 120. The 1000 ms pauses between them must not clear the sum.
    for (int i = 0; i < 11; ++i)
        wheel_notch(w, true, 1000, 60);
    EXPECT_EQ(w->page_num(), 2);
    wheel_notch(w, true, 1000, 60);
    // The page number has changed by the time the wheel helper returns, while the rows are loaded
    // later, hence the wait after this check and not before it.
    EXPECT_EQ(w->page_num(), 1);
    ASSERT_TRUE(wait_for_page(w));
}

TEST_F(browse_test, the_sort_order_is_listed_by_the_catalogue_and_kept_per_data_set)
{
    add_data_set(L"north", 4);
    add_data_set(L"south", 3);
    TAqsViewer* w = open();
    ASSERT_TRUE(open_data_set(w, L"north"));
    EXPECT_EQ(w->sort_combo()->currentText(), "Time");
    EXPECT_EQ(visible_names(w), recs({3, 2, 1, 0}));

    // Names are the folder names; the class is valid type 1 for odd ones.
    choose_sort(w, "Name");
    EXPECT_EQ(visible_names(w), recs({0, 1, 2, 3}));
    choose_sort(w, "Class");
    // The odd recordings 3 and 1 come first as class 1, then 2 and 0; within a class the higher
    // index leads, as it does under "Time".
    EXPECT_EQ(visible_names(w), recs({3, 1, 2, 0}));

    ASSERT_TRUE(open_data_set(w, L"south"));
    EXPECT_EQ(w->sort_combo()->currentText(), "Time");
    EXPECT_EQ(visible_names(w), recs({2, 1, 0}));
    // South gets a different order from north, so the "Class" found on returning to north cannot
    // come from one setting shared by both.
    choose_sort(w, "Name");

    ASSERT_TRUE(open_data_set(w, L"north"));
    EXPECT_EQ(w->sort_combo()->currentText(), "Class");
    EXPECT_EQ(visible_names(w), recs({3, 1, 2, 0}));
    EXPECT_EQ(w->sort_order_of(w->current_data_set().id), recording_order::classification);
}

TEST_F(browse_test, keys_open_select_remove_delete_and_search_and_every_toolbar_button_has_a_tip)
{
    add_data_set(L"site", 3);
    TAqsViewer* w = open();
    ASSERT_TRUE(open_data_set(w, L"site"));
    // A widget reports hasFocus() only in the active window, so the focus checks below depend on
    // this.
    activate(w);

    for (QPushButton* button : w->tool_bar()->findChildren<QPushButton*>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_FALSE(button->toolTip().isEmpty());
    }

    QTest::keyClick(w, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(w->tool_bar()->search_edit()->hasFocus());
    // In the field Ctrl+A selects its text, not the recordings.
    w->tool_bar()->search_edit()->setText("abc");
    QTest::keyClick(w->tool_bar()->search_edit(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->tool_bar()->search_edit()->selectedText(), "abc");
    EXPECT_FALSE(w->tool_bar()->select_all_box()->isChecked());
    w->tool_bar()->search_edit()->clear();

    // The focus has to leave the search field first, or Ctrl+A would select text there again.
    w->preview_list()->setFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(w->tool_bar()->select_all_box()->isChecked());
    EXPECT_TRUE(w->preview_item(2)->name_check_box()->isChecked());

    // One modifier held with Delete, and the question it must raise. %1 stands for the data set's
    // folder, which is known only at run time.
    struct key_case {
        Qt::KeyboardModifiers modifiers;
        const char* title;
        const char* text;
    };
    const key_case keys[] = {
        {Qt::NoModifier, "Removing recordings", "Remove 3 recordings of \"site\" from the list? Their files stay on disk."},
        {Qt::ShiftModifier, "Deleting recordings",
         "Delete 3 recordings of \"site\" with their files? Other files in the folder %1 are kept. This cannot be "
         "undone."},
    };
    // Both questions are cancelled, so the second case still finds three selected recordings, and
    // the count after the loop shows that neither key removed anything.
    for (const key_case& k : keys) {
        SCOPED_TRACE(k.title);
        t_aqs_msg_box::set_next_answer(msg_answer::cancel);
        QTest::keyClick(w, Qt::Key_Delete, k.modifiers);
        // The prepared answer is used up by the box that takes it, so none left means that the key
        // did open a box.
        EXPECT_EQ(t_aqs_msg_box::next_answer(), msg_answer::none);
        const msg_box_record box = t_aqs_msg_box::last_answered();
        EXPECT_EQ(box.title, k.title);
        const QString text(k.text);
        // QString::arg() warns when the text has no place marker, so it is called only for the
        // text with %1.
        EXPECT_EQ(box.text,
                  text.contains("%1") ? text.arg(QString::fromStdWString(w->current_data_set().local_root)) : text);
        EXPECT_EQ(box.buttons, 2);
    }
    EXPECT_EQ(dir_names_of(w->current_data_set().id).size(), 3u);

    // Enter opens the selected recording.
    w->preview_list()->setCurrentRow(1);
    w->preview_list()->setFocus();
    QTest::keyClick(w->preview_list(), Qt::Key_Return);
    data_detail_widget* detail = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<data_detail_widget*>(top); d && d->isVisible())
            detail = d;
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->current_index(), 1);
    detail->close();
    run_deferred_deletes();
}

TEST_F(browse_test, data_sets_imported_and_removed_by_taqs_show_without_a_restart)
{
    std::vector<recording_plan> plans;
    for (int i = 0; i < 2; ++i)
        plans.push_back(recording_plan_for(0, i));
    // Yard is only written to disk here, while hall is added to the catalogue before the window
    // opens; the import below is what brings yard in.
    ASSERT_EQ(write_sample_data_set(path(L"yard"), plans), 0);
    add_data_set(L"hall", 2);
    TAqsViewer* w = open();
    ASSERT_TRUE(open_data_set(w, L"hall"));
    const std::string hall = w->current_data_set().id;

    cli_run r = run_cli(TAQS_CLI, {"import", QString::fromStdWString(path(L"yard"))});
    ASSERT_EQ(r.exit_code, 0) << r.error.toStdString();
    QListWidget* panel = w->data_list()->list_widget();
    ASSERT_TRUE(wait_until([&] { return panel->count() == 2; }));
    EXPECT_FALSE(panel->findItems("yard", Qt::MatchExactly).isEmpty());
    // The open data set stays open, on its page.
    EXPECT_EQ(w->current_data_set().id, hall);
    EXPECT_EQ(panel->currentItem()->text(), "hall");
    EXPECT_EQ(w->total_num(), 2);

    // The open data set removed elsewhere: the grid lets go of it.
    r = run_cli(TAQS_CLI, {"remove", QString::fromStdString(hall)});
    ASSERT_EQ(r.exit_code, 0) << r.error.toStdString();
    // The panel and the open data set are waited for together, since one may catch up before the
    // other.
    ASSERT_TRUE(wait_until([&] { return panel->count() == 1 && w->current_data_set().id.empty(); }));
    EXPECT_EQ(w->total_num(), 0);
    EXPECT_EQ(w->preview_list()->count(), 0);
    EXPECT_EQ(panel->item(0)->text(), "yard");

    // F5 lists the open data set again.
    ASSERT_TRUE(open_data_set(w, L"yard"));
    activate(w);
    QTest::keyClick(w, Qt::Key_F5);
    ASSERT_TRUE(wait_for_page(w));
    // The total is 2 before F5 as well, so only the log line shows that the key did anything.
    EXPECT_NE(log_text().find("TAqsViewer::refresh"), std::string::npos);
    EXPECT_EQ(w->total_num(), 2);
}

TEST_F(browse_test, pictures_follow_the_page_and_size_their_items_to_their_shape)
{
    // Frame pictures of 200 x 100 (no grab photo) and one recording
    // without any picture.
    std::vector<recording_plan> plans;
    for (int i = 0; i < 4; ++i) {
        recording_plan s = recording_plan_for(0, i);
        s.picture_width = 200;
        s.picture_height = 100;
        // Recording 0 alone has no pictures. Listed with the highest index first, it lands in row
        // 3, which has_picture relies on below.
        s.pictures = i != 0;
        plans.push_back(s);
    }
    ASSERT_EQ(write_sample_data_set(path(L"wide"), plans), 0);
    catalogue_folder(path(L"wide"), resolved_recording_plan(plans[0]).app_name);
    TAqsViewer* w = open();

    w->data_list_widget_clicked(data_sets()[0]);
    // This waits for the rows only, so the names are read while pictures may still be on their
    // way.
    ASSERT_TRUE(wait_until([w] { return !w->page_loading(); }));
    // The names and times are there whether or not the pictures are.
    EXPECT_EQ(visible_names(w), recs({3, 2, 1, 0}));
    ASSERT_TRUE(wait_until([w] { return w->pictures_pending() == 0; }));
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        preview_item_widget* item = w->preview_item(row);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->picture_pending());
        // The time reads grey, as with the old style rule.
        const QImage shot = item->time_label()->grab().toImage();
        bool black = false;
        // One nearly opaque pixel (alpha above 200) that is also very dark (lightness below 60)
        // counts as black text; faint edge pixels are passed over.
        for (int x = 0; x < shot.width(); ++x)
            for (int y = 0; y < shot.height(); ++y)
                black = black || (shot.pixelColor(x, y).alpha() > 200 && shot.pixelColor(x, y).lightness() < 60);
        EXPECT_FALSE(black) << item->time_label()->palette().color(QPalette::WindowText).name().toStdString();
        const bool has_picture = row != 3;
        EXPECT_EQ(item->aspect_ratio(), has_picture ? 2.0 : 1.0);
        // The picture is 120 wide and its height follows the ratio, with 36 added below: 120 / 2.0
        // + 36 = 96 for the wide frames, 120 / 1.0 + 36 = 156 for the recording without a picture.
        EXPECT_EQ(w->preview_list()->item(row)->sizeHint(), QSize(120, has_picture ? 60 + 36 : 120 + 36));
    }
}
