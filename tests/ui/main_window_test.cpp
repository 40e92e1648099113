// The main window on a real catalogue with sample recordings: which records
// fill the grid, the pages of 100 and the edge gestures that turn them, the
// selection handed to the task worker, the task flows with their boxes and
// progress dialogs, the report checks and forms, and the teardown.
#include "catalogue/recording_ops.h"
#include "core/app_config.h"
#include "core/app_context.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "core/tree_removal.h"
#include "tasks/aqs_func_obj.h"
#include "tests/ui/window_fixture.h"
#include "tests/ui/window_helpers.h"
#include "ui/data_list_widget.h"
#include "ui/data_tool_bar.h"
#include "ui/folder_chooser.h"
#include "ui/import_operate_widget.h"
#include "ui/lang_setting_widget.h"
#include "ui/main_window.h"
#include "ui/path_setting_forms.h"
#include "ui/preview_item_widget.h"
#include "ui/report_info_widget.h"
#include "ui/report_progress_widget.h"
#include "ui/task_progress_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSemaphore>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <memory>

namespace {

using main_window_test = main_window_fixture;

// Names newest first, from index `first` down to `last`.
std::vector<std::wstring> names_down(int first, int last)
{
    // Both ends are included, so names_down(2, 0) gives rec(2), rec(1), rec(0). A `first` below
    // `last` gives an empty list.
    std::vector<std::wstring> out;
    for (int i = first; i >= last; --i)
        out.push_back(rec(i));
    return out;
}

// ASSERT_NE needs a void function and leaves only this helper: with a null button the failure is
// recorded, nothing is clicked, and the calling test runs on.
void click_button(QPushButton* button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Finds the button by the text it shows, so the lookup depends on the language the window runs in.
// No match gives nullptr, which click_button reports as a failure.
QPushButton* toolbar_button(TAqsViewer* w, const char* text)
{
    for (QPushButton* b : w->tool_bar()->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}


} // namespace

TEST_F(main_window_test, a_data_set_is_shown_in_pages_of_100)
{
    // page_num_max is the index of the last page counted from 0, that is (count - 1) / 100: 99 and
    // 100 recordings fit on page 0, 101 need page 1, 201 need page 2.
    struct page_case { int count; int page_num_max; };
    const page_case cases[] = {{99, 0}, {100, 0}, {101, 1}, {201, 2}};
    for (const page_case& c : cases)
        add_data_set(L"set_" + std::to_wstring(c.count), c.count);
    TAqsViewer* w = open();
    for (const page_case& c : cases) {
        SCOPED_TRACE(c.count);
        ASSERT_TRUE(open_data_set(w, L"set_" + std::to_wstring(c.count)));
        EXPECT_EQ(w->total_num(), c.count);
        EXPECT_EQ(w->page_num(), 0);
        EXPECT_EQ(w->page_num_max(), c.page_num_max);
        // The first page holds the newest 100 at most. With 201 recordings that is rec(200) down
        // to rec(101); with 99 the lower end is held at 0, giving rec(98) down to rec(0).
        EXPECT_EQ(visible_names(w), names_down(c.count - 1, std::max(c.count - 100, 0)));
        // Every item is sized from its picture: 96x72 shown 120 wide.
        EXPECT_EQ(w->preview_list()->item(0)->sizeHint(), QSize(120, 90 + 36));
    }
    const std::string log = log_text();
    EXPECT_NE(log.find("data_list_widget_clicked:101 page_num_max:1"), std::string::npos);
    EXPECT_NE(log.find("read_one_page_finish"), std::string::npos);
}

TEST_F(main_window_test, the_sixth_notch_at_an_edge_turns_the_page)
{
    add_data_set(L"site", 101);
    TAqsViewer* w = open();
    ASSERT_TRUE(open_data_set(w, L"site"));
    // The reset below needs a position away from both edges. A list without a scroll range is at
    // its top and bottom at once and has no middle to test.
    ASSERT_GT(w->preview_list()->verticalScrollBar()->maximum(), 0) << "the page must scroll at 1600x900";

    // Notches in the middle of the list reset the count.
    scroll_to_edge(w, true);
    // Five notches at the bottom are one short of a page turn.
    for (int i = 0; i < 5; ++i)
        wheel_notch(w, false);
    // Setting the bar to half its range leaves the edge, and the single notch made there has to
    // clear the five already counted. The next five at the bottom then start from zero; had the
    // old ones been kept, the first of them would have turned the page.
    w->preview_list()->verticalScrollBar()->setValue(w->preview_list()->verticalScrollBar()->maximum() / 2);
    wheel_notch(w, false);
    scroll_to_edge(w, true);
    for (int i = 0; i < 5; ++i)
        wheel_notch(w, false);
    EXPECT_EQ(w->page_num(), 0);
    EXPECT_EQ(w->preview_list()->count(), 100);

    // The sixth notch in a row. The page number changes within the call, while the items are built
    // later, which is why the names are compared only after wait_for_page.
    wheel_notch(w, false);
    EXPECT_EQ(w->page_num(), 1);
    ASSERT_TRUE(wait_for_page(w));
    // Records run newest first, so of 101 the one left for page 1 is the oldest, rec(0).
    EXPECT_EQ(visible_names(w), std::vector<std::wstring>{rec(0)});

    // The last page goes no further; six arrow clicks at the top go back.
    for (int i = 0; i < 6; ++i)
        wheel_notch(w, false);
    EXPECT_EQ(w->page_num(), 1);
    QScrollBar* bar = w->preview_list()->verticalScrollBar();
    // A single step of the scroll bar is what a click on its arrow does. It reaches the list
    // without a wheel event, so this covers the other way to turn a page, in the other direction.
    for (int i = 0; i < 6; ++i)
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(w->page_num(), 0);
    ASSERT_TRUE(wait_for_page(w));
    EXPECT_EQ(w->preview_list()->count(), 100);
}

TEST_F(main_window_test, an_empty_data_set_shows_the_background_and_ignores_gestures)
{
    // A folder with a catalogue entry but no recordings, so the data set can be opened from the
    // panel and yields zero records.
    make_directories(path(L"empty"));
    catalogue_folder(path(L"empty"), "TavroAqsApp");
    add_data_set(L"full", 3);
    TAqsViewer* w = open();
    ASSERT_TRUE(open_data_set(w, L"full"));
    // The centre of the grid: white over items, the picture when empty.
    auto centre = [w] {
        QWidget* viewport = w->preview_list()->viewport();
        // The pixel is always taken from the top of the list, so the two samples differ by what is
        // painted and not by the scroll position.
        w->preview_list()->verticalScrollBar()->setValue(0);
        const QImage image = viewport->grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    };
    EXPECT_EQ(centre(), QColor(Qt::white));

    ASSERT_TRUE(open_data_set(w, L"empty"));
    EXPECT_EQ(w->total_num(), 0);
    EXPECT_EQ(w->page_num_max(), 0);
    EXPECT_EQ(w->preview_list()->count(), 0);
    EXPECT_NE(centre(), QColor(Qt::white));
    // The wheel turns up and down by turns while the arrow steps go one way only. That makes 12
    // steps in one direction, twice what turns a page elsewhere, and still no load may start.
    for (int i = 0; i < 12; ++i) {
        wheel_notch(w, i % 2 == 0);
        w->preview_list()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    EXPECT_FALSE(w->page_loading());
    EXPECT_EQ(w->page_num(), 0);
}

TEST_F(main_window_test, a_click_on_another_data_set_while_a_page_loads_is_ignored)
{
    add_data_set(L"first", 30);
    add_data_set(L"second", 4);
    TAqsViewer* w = open();
    QListWidget* panel = w->data_list()->list_widget();
    // A real mouse click on the entry with no wait after it, so a second click can arrive while
    // the page of the first is still loading. The ASSERT inside ends the lambda, not the test.
    auto click = [&](const std::wstring& name) {
        const QList<QListWidgetItem*> found = panel->findItems(QString::fromStdWString(name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(panel->viewport(), Qt::LeftButton, Qt::NoModifier,
                          panel->visualItemRect(found.first()).center());
    };
    click(L"first");
    // Shows that the first page is still being built. If it were ready here, the next click would
    // be an ordinary change of data set and the test would prove nothing.
    EXPECT_FALSE(w->page_ready());
    click(L"second");
    ASSERT_TRUE(wait_for_page(w));
    // The window stays on the first data set, and its 30 items show that the ignored click did not
    // cut the running load short either.
    EXPECT_TRUE(w->current_data_set().name == L"first");
    EXPECT_EQ(w->preview_list()->count(), 30);
    EXPECT_NE(log_text().find("TAqsViewer::data_list_widget_clicked 0"), std::string::npos);

    // Once the page is built the click goes through.
    click(L"second");
    ASSERT_TRUE(wait_for_page(w));
    EXPECT_TRUE(w->current_data_set().name == L"second");
    EXPECT_EQ(w->preview_list()->count(), 4);
}

TEST_F(main_window_test, a_family_change_unchecks_the_class_boxes_and_keeps_favorite)
{
    // rec_0000 and rec_0002 are valid type 0 ("Normal"); in the discharge
    // set only rec_0001 is a favourite.
    add_data_set(L"camera", 4, 0);
    // Plans of family 2 with the favourite mark set by hand, on index 1 only, so that the
    // favourite and the Normal recordings of this set do not overlap.
    std::vector<recording_plan> plans;
    for (int i = 0; i < 3; ++i) {
        plans.push_back(recording_plan_for(2, i));
        plans.back().note.favorite = i == 1;
    }
    ASSERT_EQ(write_sample_data_set(path(L"grid"), plans), 0);
    catalogue_folder(path(L"grid"), resolved_recording_plan(plans[0]).app_name);
    TAqsViewer* w = open();
    data_tool_bar* bar = w->tool_bar();

    ASSERT_TRUE(open_data_set(w, L"camera"));
    // Checking a box loads the grid again by itself; the test only waits for the new page.
    bar->normal_box()->setChecked(true);
    ASSERT_TRUE(wait_for_page(w));
    EXPECT_EQ(visible_names(w), (std::vector<std::wstring>{rec(2), rec(0)}));
    bar->favorite_box()->setChecked(true);
    ASSERT_TRUE(wait_for_page(w));
    EXPECT_EQ(w->total_num(), 2);

    // From family 3 or whichever the first set has to family 2 is not the point; the change itself
    // clears the class boxes, while the favourite box stays checked and filters the new set at
    // once.
    ASSERT_TRUE(open_data_set(w, L"grid"));
    EXPECT_EQ(w->device_family(), 2);
    EXPECT_FALSE(bar->normal_box()->isChecked());
    EXPECT_TRUE(bar->favorite_box()->isChecked());
    EXPECT_TRUE(bar->general_defect_box()->isVisible());
    EXPECT_EQ(visible_names(w), std::vector<std::wstring>{rec(1)});

    // The same family again keeps the boxes as they are.
    bar->normal_box()->setChecked(true);
    ASSERT_TRUE(wait_for_page(w));
    ASSERT_TRUE(open_data_set(w, L"grid"));
    EXPECT_TRUE(bar->normal_box()->isChecked());
    // Checked boxes add up and do not narrow each other: Normal brings rec_0000 and rec_0002, the
    // favourite box brings rec_0001, 3 in all.
    EXPECT_EQ(w->total_num(), 3);
}

TEST_F(main_window_test, deleting_the_checked_item_on_page_1_deletes_that_recording_only)
{
    const import_data_info set = add_data_set(L"site", 101);
    TAqsViewer* w = open();
    ASSERT_TRUE(open_data_set(w, L"site"));
    scroll_to_edge(w, true);
    // Six notches at the bottom edge turn to page 1, whose single item is rec_0000.
    for (int i = 0; i < 6; ++i)
        wheel_notch(w, false);
    ASSERT_TRUE(wait_for_page(w));
    ASSERT_EQ(w->page_num(), 1);
    check_item(w, 0);

    // The answer has to be set before the click, because the question opens and is answered inside
    // the click handler.
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    click_button(toolbar_button(w, "Delete"));
    const msg_box_record box = t_aqs_msg_box::last_answered();
    EXPECT_EQ(box.title, "Deleting recordings");
    EXPECT_EQ(box.text, QString("Delete 1 recording of \"site\" with its files? Other files in the folder %1 are "
                                "kept. This cannot be undone.")
                            .arg(QString::fromStdWString(path(L"site"))));
    EXPECT_EQ(box.buttons, 2);
    // Page 1 starts at record 100 of the current records.
    EXPECT_EQ(w->delete_selection(), std::vector<int>{100});
    // Two things must have happened: the worker has taken the row out of the catalogue, and the
    // grid has been filled again. The row count alone could be right while the page is still
    // loading.
    ASSERT_TRUE(wait_until([&] { return dir_names_of(set.id).size() == 100 && w->page_ready(); }));
    ASSERT_TRUE(wait_until([&] { return shown_form<delete_data_progress_widget>(w) == nullptr; }));

    // What should remain is rec_0100 down to rec_0001. The list is sorted because the catalogue
    // names are compared in ascending order.
    std::vector<std::wstring> expected = names_down(100, 1);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir_names_of(set.id), expected);
    // rec_0100 sits in row 0 of page 0. If the checked row were used without adding the 100
    // records of the page before, that folder would be gone and rec_0000 would remain.
    EXPECT_FALSE(path_exists(path(L"site/rec_0000")));
    EXPECT_TRUE(path_exists(path(L"site/rec_0100")));
    // The data set is open again from its first page.
    ASSERT_TRUE(wait_for_page(w));
    EXPECT_EQ(w->page_num(), 0);
    EXPECT_EQ(w->total_num(), 100);
}

TEST_F(main_window_test, delete_and_remove_ask_first_and_end_with_the_right_catalogue_and_folders)
{
    const char* const k_delete_two = "Delete 2 recordings of \"%1\" with their files? Other files in the folder %2 "
                                     "are kept. This cannot be undone.";
    // One pass through a button: what is checked, how the question is answered, and what is left
    // afterwards in the catalogue, on disk and in the panel. Remove touches the catalogue only;
    // Delete takes the recording folders as well.
    struct flow_case {
        const char* button;
        bool select_all;
        msg_answer answer;
        const char* question;
        int left_in_set;       // recordings left in the catalogue
        bool folders_kept;     // the checked recording folders
        // A data set leaves the panel together with its last recording, so this is false just
        // where left_in_set is 0.
        bool set_in_panel;
    };
    const flow_case cases[] = {
        {"Delete", false, msg_answer::cancel, k_delete_two, 5, true, true},
        {"Remove", false, msg_answer::ok, "Remove 2 recordings of \"%1\" from the list? Their files stay on disk.", 3,
         true, true},
        {"Delete", false, msg_answer::ok, k_delete_two, 3, false, true},
        {"Remove", true, msg_answer::ok, "Remove 5 recordings of \"%1\" from the list? Their files stay on disk.", 0,
         true, false},
        {"Delete", true, msg_answer::ok,
         "Delete 5 recordings of \"%1\" with their files? Other files in the folder %2 are kept. This cannot be "
         "undone.",
         0, false, false},
    };
    int n = 0;
    for (const flow_case& c : cases) {
        SCOPED_TRACE(n);
        // Each case gets a data set of its own, since what earlier cases left behind stays in the
        // catalogue. The increment comes after SCOPED_TRACE, so the trace and the name carry the
        // same number.
        const std::wstring name = L"set" + std::to_wstring(n++);
        const import_data_info set = add_data_set(name, 5);
        TAqsViewer* w = open();
        ASSERT_TRUE(open_data_set(w, name));

        // Nothing checked: a warning and no question.
        t_aqs_msg_box::set_next_answer(msg_answer::ok);
        // With nothing checked the same button gives only the warning. This answer is used up by
        // it, so a new one is set before the real click.
        click_button(toolbar_button(w, c.button));
        EXPECT_EQ(t_aqs_msg_box::last_answered().text, "Please select the data you want to delete/remove!");

        if (c.select_all) {
            w->tool_bar()->select_all_box()->setChecked(true);
            for (int row = 0; row < 5; ++row)
                EXPECT_TRUE(w->preview_item(row)->name_check_box()->isChecked());
        } else {
            check_item(w, 0);  // rec_0004
            check_item(w, 2);  // rec_0002
        }
        t_aqs_msg_box::set_next_answer(c.answer);
        click_button(toolbar_button(w, c.button));
        // The Remove questions have no %2. QString::arg complains about an argument that has no
        // place marker, so the folder is passed only where the text asks for it.
        const QString question = QString(c.question).contains("%2")
                                     ? QString(c.question).arg(QString::fromStdWString(name),
                                                               QString::fromStdWString(path(name)))
                                     : QString(c.question).arg(QString::fromStdWString(name));
        EXPECT_EQ(t_aqs_msg_box::last_answered().text, question);
        EXPECT_EQ(t_aqs_msg_box::last_answered().icon, msg_icon_warning);
        if (c.answer == msg_answer::ok) {
            // The selection holds indices into the current records: rows 0 and 2 of page 0 are
            // records 0 and 2. After "Select all" it is empty, which stands for the whole data
            // set.
            EXPECT_EQ(w->delete_selection(), c.select_all ? std::vector<int>{} : std::vector<int>({0, 2}));
            // Only a confirmed question starts the worker. After Cancel there is no progress form
            // and no reload, so the checks below run at once.
            ASSERT_TRUE(wait_until([&] { return shown_form<delete_data_progress_widget>(w) == nullptr; }));
            ASSERT_TRUE(wait_for_page(w));
        }
        EXPECT_EQ(dir_names_of(set.id).size(), static_cast<size_t>(c.left_in_set));
        EXPECT_EQ(path_exists(path(name + L"/rec_0004")), c.folders_kept);
        EXPECT_EQ(path_exists(path(name + L"/rec_0002")), c.folders_kept);
        // rec_0003 is never checked by itself, so it must survive whenever two items were picked.
        // With everything selected its fate depends on the button, and the check is waived.
        EXPECT_TRUE(path_exists(path(name + L"/rec_0003")) || c.select_all);
        EXPECT_EQ(w->total_num(), c.left_in_set);
        const QList<QListWidgetItem*> in_panel =
            w->data_list()->list_widget()->findItems(QString::fromStdWString(name), Qt::MatchExactly);
        EXPECT_EQ(!in_panel.isEmpty(), c.set_in_panel);
        // The window of this case must be gone, with its pending deletions carried out, before the
        // next case opens another one.
        window.reset();
        run_deferred_deletes();
    }
}

TEST_F(main_window_test, a_delete_that_fails_ends_with_a_warning_naming_what_stayed)
{
    // The folder of rec_0004 cannot be written (the removal's seam: the
    // tests run as root); rec_0002 goes, rec_0004 stays with its row.
    const import_data_info set = add_data_set(L"site", 5);
    TAqsViewer* w = open();
    ASSERT_TRUE(open_data_set(w, L"site"));
    check_item(w, 0);  // rec_0004
    check_item(w, 2);  // rec_0002
    // The refusal gets folder names as UTF-8, while the tests build wide paths, so the name is
    // converted once to be compared.
    const std::string refused = utf8_from_wide(path(L"site/rec_0004"));
    // The function returns an errno value, and 0 lets the removal go ahead. The name is captured
    // by value, so the stored function does not depend on the lifetime of a local string.
    set_removal_refusal([refused](const std::string& folder) { return folder == refused ? EACCES : 0; });
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    // This click uses up the first answer for the question. The second box, the warning at the
    // end, needs an answer of its own.
    click_button(toolbar_button(w, "Delete"));
    // The finish arrives through the event loop, after this answer is set.
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    // The next answer falls back to none once a box has taken it, so this waits until the closing
    // box has been shown and answered.
    ASSERT_TRUE(wait_until([&] { return t_aqs_msg_box::next_answer() == msg_answer::none; }));
    set_removal_refusal(nullptr);

    const msg_box_record box = t_aqs_msg_box::last_answered();
    EXPECT_EQ(box.title, "Warning");
    EXPECT_EQ(box.icon, msg_icon_warning);
    // The count is failed of selected: rec_0004 of the two checked. The reason is the system's
    // text for the EACCES returned above.
    EXPECT_EQ(box.text, "1 of 2 recordings could not be deleted. A recording folder could not be deleted: "
                        "Permission denied.");
    ASSERT_TRUE(wait_for_page(w));
    // Of 5 rows only rec_0002 is gone. A recording whose folder stays keeps its row, so catalogue
    // and disk still agree.
    EXPECT_EQ(dir_names_of(set.id).size(), 4u);
    EXPECT_TRUE(path_exists(path(L"site/rec_0004/Data.dat")));
    EXPECT_FALSE(path_exists(path(L"site/rec_0002")));
    EXPECT_EQ(w->total_num(), 4);
}

TEST_F(main_window_test, deleting_every_recording_keeps_the_inspectors_files_and_says_so)
{
    const import_data_info set = add_data_set(L"site", 3);
    // Files that belong to no recording, one in a folder of its own and one directly beside the
    // recordings.
    ASSERT_TRUE(write_test_file(QString::fromStdWString(path(L"site/photos/site_01.jpg")), "jpeg"));
    ASSERT_TRUE(write_test_file(QString::fromStdWString(path(L"site/notes.txt")), "notes"));
    TAqsViewer* w = open();
    ASSERT_TRUE(open_data_set(w, L"site"));
    w->tool_bar()->select_all_box()->setChecked(true);
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    click_button(toolbar_button(w, "Delete"));
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    ASSERT_TRUE(wait_until([&] { return t_aqs_msg_box::next_answer() == msg_answer::none; }));

    const msg_box_record box = t_aqs_msg_box::last_answered();
    EXPECT_EQ(box.title, "Deleting recordings");
    EXPECT_EQ(box.icon, msg_icon_info);
    EXPECT_EQ(box.buttons, 1);
    // The 2 are the photos folder with its single picture, and notes.txt. Counting entries or
    // counting files comes to the same number here.
    EXPECT_EQ(box.text, "The folder site was kept: it holds 2 other items.");
    EXPECT_TRUE(dir_names_of(set.id).empty());
    EXPECT_EQ(read_test_file(QString::fromStdWString(path(L"site/photos/site_01.jpg"))), "jpeg");
    EXPECT_EQ(read_test_file(QString::fromStdWString(path(L"site/notes.txt"))), "notes");
    EXPECT_FALSE(path_exists(path(L"site/rec_0000")));
    ASSERT_TRUE(wait_until([&] { return w->data_list()->list_widget()->findItems("site", Qt::MatchExactly).isEmpty(); }));
}

TEST_F(main_window_test, local_import_runs_from_the_import_button_to_the_finish_box)
{
    // Two data sets below one chosen folder.
    std::vector<recording_plan> plans;
    // Three readable recordings go into hall_a. hall_b gets the same three and a fourth with a
    // broken header; the fourth is then taken off again, so yard is whole.
    for (int i = 0; i < 3; ++i)
        plans.push_back(recording_plan_for(0, i));
    ASSERT_EQ(write_sample_data_set(path(L"survey/hall_a"), plans), 0);
    recording_plan broken = recording_plan_for(0, 3);
    broken.broken = sample_broken::header_not_json;
    plans.push_back(broken);
    ASSERT_EQ(write_sample_data_set(path(L"survey/hall_b"), plans), 0);
    plans.pop_back();
    ASSERT_EQ(write_sample_data_set(path(L"yard"), plans), 0);
    TAqsViewer* w = open();
    ASSERT_EQ(w->data_list()->list_widget()->count(), 0);

    answer_chooser(home.path() + "/survey");
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    click_button(w->data_list()->findChild<QPushButton*>());
    // The camera build opens the import wizard first; its "Local Data"
    // leads to the same folder dialog.
    if (k_branding != 0) {
        // The wizard alone must not ask for a folder; the chooser opens only after its "Local
        // Data" button.
        ASSERT_NE(w->import_wizard(), nullptr);
        EXPECT_EQ(chooser_calls, 0);
        click_button(w->import_wizard()->local_data_button());
    }
    EXPECT_EQ(chooser_calls, 1);
    EXPECT_EQ(chooser_caption, "Select the data root directory");
    ASSERT_TRUE(wait_until([] { return t_aqs_msg_box::next_answer() == msg_answer::none; }));
    msg_box_record box = t_aqs_msg_box::last_answered();
    // What was skipped is said, with the names behind Details.
    EXPECT_EQ(box.title, "Local data import");
    EXPECT_EQ(box.icon, msg_icon_warning);
    // 3 from hall_a and 3 of the 4 in hall_b. A skipped recording turns the box into a warning but
    // does not stop the others from being imported.
    EXPECT_EQ(box.text, "6 recordings imported, 1 skipped: not readable");
    EXPECT_EQ(box.details, "hall_b_survey/rec_0003: not readable");
    EXPECT_EQ(shown_form<import_local_data_progress_widget>(w), nullptr);
    // One chosen folder gives one data set for each folder below it that holds recordings, here
    // hall_a and hall_b.
    EXPECT_EQ(data_sets().size(), 2u);
    EXPECT_EQ(w->data_list()->list_widget()->count(), 2);
    EXPECT_NE(log_text().find("TAqsViewer::on_import_operate_local_data"), std::string::npos);

    // A whole import: the count alone, no Details.
    answer_chooser(home.path() + "/yard");
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    click_button(w->data_list()->findChild<QPushButton*>());
    if (k_branding != 0) {
        ASSERT_NE(w->import_wizard(), nullptr);
        click_button(w->import_wizard()->local_data_button());
    }
    ASSERT_TRUE(wait_until([] { return t_aqs_msg_box::next_answer() == msg_answer::none; }));
    box = t_aqs_msg_box::last_answered();
    EXPECT_EQ(box.icon, msg_icon_info);
    EXPECT_EQ(box.text, "3 recordings imported");
    EXPECT_TRUE(box.details.isEmpty());
    // The 2 data sets of the survey and the one for yard.
    EXPECT_EQ(w->data_list()->list_widget()->count(), 3);
}

TEST_F(main_window_test, an_import_refused_by_its_own_overlap_check_warns)
{
    // Started past the folder check, as when another import catalogued the
    // folder meanwhile: the import's own check refuses it.
    const import_data_info site = add_data_set(L"site", 2);
    TAqsViewer* w = open();
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    // Called directly with a root that is already catalogued, so neither the chooser nor its check
    // comes into play.
    w->start_import_local_data({site.local_root});
    ASSERT_TRUE(wait_until([] { return t_aqs_msg_box::next_answer() == msg_answer::none; }));
    const msg_box_record box = t_aqs_msg_box::last_answered();
    EXPECT_EQ(box.title, "Local data import");
    EXPECT_EQ(box.icon, msg_icon_warning);
    EXPECT_EQ(box.text, "The directory overlaps the directory of the existing dataset \"site\"!");
    EXPECT_EQ(data_sets().size(), 1u);
}

TEST_F(main_window_test, the_progress_close_button_asks_before_aborting_an_import)
{
    // Four folders of 3 recordings make 12 in all, enough to leave work undone when the import is
    // stopped early.
    for (int s = 0; s < 4; ++s) {
        std::vector<recording_plan> plans;
        for (int i = 0; i < 3; ++i)
            plans.push_back(recording_plan_for(1, i, false));
        ASSERT_EQ(write_sample_data_set(path(L"survey/area_" + std::to_wstring(s)), plans), 0);
    }
    TAqsViewer* w = open();
    // The worker holds after its first unit until the user has answered.
    QSemaphore answered;
    std::atomic<bool> held{false};
    // A direct connection runs the lambda in the thread that emits the signal, so acquire() blocks
    // the worker and leaves the GUI free to answer. A queued call would not hold the emitting code
    // at that point.
    QObject::connect(
        w->task_worker(), &aqs_func_obj::update_import_local_progress, w->task_worker(),
        [&](double) {
            // Only the first progress signal blocks; later ones pass. The flag is atomic because
            // the GUI thread polls it while the worker sets it.
            if (!held) {
                held = true;
                answered.acquire();
            }
        },
        Qt::DirectConnection);

    w->start_import_local_data({path(L"survey")});
    auto* progress = shown_form<import_local_data_progress_widget>(w);
    ASSERT_NE(progress, nullptr);
    // The task clears its abort flag when it begins: answer once it runs.
    ASSERT_TRUE(wait_until([&] { return held.load(); }));
    EXPECT_TRUE(progress->windowModality() == Qt::WindowModal);
    auto* close_btn = progress->findChild<QPushButton*>("close_btn");

    t_aqs_msg_box::set_next_answer(msg_answer::cancel);
    click_button(close_btn);
    EXPECT_EQ(t_aqs_msg_box::last_answered().text, "Confirm to terminate the import?");
    // Cancel leaves both the abort flag and the progress form as they were, and the import goes
    // on.
    EXPECT_FALSE(w->task_worker()->import_local_abort_flag);
    EXPECT_TRUE(progress->isVisible());

    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    click_button(close_btn);
    EXPECT_TRUE(w->task_worker()->import_local_abort_flag);
    EXPECT_TRUE(progress->isVisible()) << "open until the task reports its end";

    // The answer for the finish box must be in place before the worker is let go, as the import
    // may end soon after the release.
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    answered.release();
    ASSERT_TRUE(wait_until([&] { return shown_form<import_local_data_progress_widget>(w) == nullptr; }));
    ASSERT_TRUE(wait_until([] { return t_aqs_msg_box::last_answered().title == "Local data import"; }));
    int imported = 0;
    for (const import_data_info& set : data_sets())
        imported += static_cast<int>(dir_names_of(set.id).size());
    // Fewer than all 12 proves that the abort took effect. No exact number is checked, only that
    // the import ended early.
    EXPECT_LT(imported, 12);
}

TEST_F(main_window_test, the_report_flow_checks_the_selection_then_opens_its_forms)
{
    add_data_set(L"site", 101);
    make_directories(path(L"empty"));
    catalogue_folder(path(L"empty"), "TavroAqsApp");
    TAqsViewer* w = open();
    // Clicks Report and returns the box it led to. It suits only clicks that do show a box:
    // otherwise last_answered() would still be an earlier one. The answer is cleared at the end so
    // that none is left over for a later box.
    auto report = [&] {
        t_aqs_msg_box::set_next_answer(msg_answer::ok);
        click_button(w->tool_bar()->report_button());
        const msg_box_record box = t_aqs_msg_box::last_answered();
        t_aqs_msg_box::set_next_answer(msg_answer::none);
        return box;
    };

    ASSERT_TRUE(open_data_set(w, L"empty"));
    EXPECT_EQ(report().text, "Data selection is required for report generation!");

    ASSERT_TRUE(open_data_set(w, L"site"));
    const msg_box_record none_checked = report();
    EXPECT_EQ(none_checked.title, "Warning");
    EXPECT_EQ(none_checked.text, "Please select the data you want to generate a report for!");
    EXPECT_EQ(shown_form<report_info_widget>(w), nullptr);

    // A search puts the grid in search mode: no report from there.
    w->tool_bar()->search_edit()->setText("rec_000");
    click_button(w->tool_bar()->search_button());
    ASSERT_TRUE(w->search_mode());
    ASSERT_TRUE(wait_for_page(w));
    const msg_box_record searched = report();
    EXPECT_EQ(searched.title, "Prompt");
    EXPECT_EQ(searched.text, "Data search cannot be used for report generation!");
    EXPECT_EQ(searched.icon, msg_icon_info);

    // Back in the data set, on page 1: the checked item is record 100.
    ASSERT_TRUE(open_data_set(w, L"site"));
    EXPECT_FALSE(w->search_mode());
    scroll_to_edge(w, true);
    for (int i = 0; i < 6; ++i)
        wheel_notch(w, false);
    ASSERT_TRUE(wait_for_page(w));
    check_item(w, 0);
    t_aqs_msg_box::set_next_answer(msg_answer::none);
    click_button(w->tool_bar()->report_button());
    // Row 0 of page 1 is handed over as record 100, the same page offset as for deleting.
    EXPECT_EQ(w->report_selection(), std::vector<int>{100});
    auto* form = shown_form<report_info_widget>(w);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->windowModality() == Qt::WindowModal);

    // Confirming the report form opens the report folder form.
    click_button(form->findChild<QPushButton*>("ok_btn"));
    auto* folder_form = shown_form<set_report_path_widget>(w);
    ASSERT_NE(folder_form, nullptr);
    EXPECT_TRUE(folder_form->windowModality() == Qt::WindowModal);
    EXPECT_NE(log_text().find("TAqsViewer::start_gen_report"), std::string::npos);
    folder_form->findChild<QLineEdit*>("path_edit")->setText(home.path() + "/reports");
    // The run that starts behind the form ends with the finish box.
    t_aqs_msg_box::set_next_answer(msg_answer::cancel);
    click_button(folder_form->findChild<QPushButton*>("ok_btn"));
    // Confirming the folder form stores the folder in the configuration.
    EXPECT_TRUE(app_config().report_root == home.wpath() + L"/reports");
    ASSERT_TRUE(wait_until([] { return t_aqs_msg_box::next_answer() == msg_answer::none; }));
    EXPECT_EQ(t_aqs_msg_box::last_answered().title, "Report generation");

    // "Select all" hands over every record: an empty selection.
    w->tool_bar()->select_all_box()->setChecked(true);
    // An empty selection cannot be mistaken for nothing checked, because that case ends in the
    // warning seen above and opens no form.
    click_button(w->tool_bar()->report_button());
    EXPECT_TRUE(w->report_selection().empty());
    form = shown_form<report_info_widget>(w);
    ASSERT_NE(form, nullptr);

    // Cancel on the report folder form: no run.
    click_button(form->findChild<QPushButton*>("ok_btn"));
    folder_form = shown_form<set_report_path_widget>(w);
    ASSERT_NE(folder_form, nullptr);
    click_button(folder_form->findChild<QPushButton*>("cancel_btn"));
    // Forms waiting for their deferred deletion are destroyed here, so the lookups below find only
    // what is really still open.
    run_deferred_deletes();
    EXPECT_EQ(shown_form<set_report_path_widget>(w), nullptr);
    EXPECT_EQ(shown_form<report_progress_widget>(w), nullptr);
    EXPECT_NE(log_text().find("report folder form cancelled"), std::string::npos);
}

TEST_F(main_window_test, search_results_replace_the_data_set_until_one_is_opened)
{
    // north holds rec_0000 to rec_0002 and south, of family 3, holds rec_0000 and rec_0001, so
    // names repeat across the two sets.
    add_data_set(L"north", 3);
    add_data_set(L"south", 2, 3);
    TAqsViewer* w = open();
    ASSERT_TRUE(open_data_set(w, L"north"));
    w->tool_bar()->search_edit()->setText("rec_000");
    click_button(w->tool_bar()->search_button());
    ASSERT_TRUE(wait_for_page(w));
    EXPECT_TRUE(w->search_mode());
    // Results come from several data sets, so none is current: the id is empty and no row of the
    // panel is selected.
    EXPECT_TRUE(w->current_data_set().id.empty());
    EXPECT_EQ(w->data_list()->list_widget()->currentRow(), -1);
    EXPECT_EQ(w->total_num(), 5);
    EXPECT_EQ(w->preview_list()->count(), 5);
    // Each found recording keeps the family of its own data set.
    int camera_family = 0;
    // The comparison counts as 1 or 0, so the sum is the number of records of family 3: the two
    // from south.
    for (const data_info& d : w->current_records())
        camera_family += d.device_family == 3;
    EXPECT_EQ(camera_family, 2);

    // A filter change in search mode searches again.
    w->tool_bar()->search_edit()->setText("rec_0001");
    w->select_filter_state_changed();
    ASSERT_TRUE(wait_for_page(w));
    // Both data sets have a rec_0001. Finding 2 shows that the new search again covers all sets
    // and not only the one opened before.
    EXPECT_EQ(w->total_num(), 2);

    ASSERT_TRUE(open_data_set(w, L"south"));
    EXPECT_FALSE(w->search_mode());
    EXPECT_EQ(w->total_num(), 2);
}

TEST_F(main_window_test, edits_from_the_detail_window_reach_the_item_on_the_visible_page)
{
    add_data_set(L"site", 101);
    TAqsViewer* w = open();
    ASSERT_TRUE(open_data_set(w, L"site"));
    preview_item_widget* first = w->preview_item(0);
    // Emits the item's own signals with the record index, so the connections made by the window
    // are tested along with its handlers.
    emit first->data_name_change(0, L"Valve 3 (renamed)");
    // The label shows whole seconds, so ".123" is dropped. The shorter time below, without
    // seconds, is shown as it is.
    emit first->data_time_change(0, "2024-05-06 07:08:09.123");
    EXPECT_EQ(first->name_check_box()->text(), "Valve 3 (renamed)");
    EXPECT_EQ(first->time_label()->text(), "2024-05-06 07:08:09");
    emit first->data_time_change(0, "2024-05-06 07:08");
    EXPECT_EQ(first->time_label()->text(), "2024-05-06 07:08");

    // On page 1 record 100 is row 0; an index off the page changes nothing.
    scroll_to_edge(w, true);
    for (int i = 0; i < 6; ++i)
        wheel_notch(w, false);
    ASSERT_TRUE(wait_for_page(w));
    // The index counts all current records: 100 is row 0 of page 1, 7 lies on page 0, and 250 is
    // beyond the 101 records. Only the first may change an item.
    w->data_detail_data_name_change(100, L"last one");
    w->data_detail_data_name_change(7, L"not shown");
    w->data_detail_data_name_change(250, L"nowhere");
    EXPECT_EQ(visible_names(w), std::vector<std::wstring>{L"last one"});
}

TEST_F(main_window_test, a_new_language_prompts_and_closes_the_window_to_start_again)
{
    TAqsViewer* w = open();
    QMenu* menu = nullptr;
    // The menu is recognised by the text of its first action; menus without actions are passed
    // over, since first() needs a list that is not empty.
    for (QMenu* m : w->findChildren<QMenu*>())
        if (!m->actions().isEmpty() && m->actions().first()->text() == "Language setting")
            menu = m;
    ASSERT_NE(menu, nullptr);
    menu->actions().first()->trigger();
    auto* form = shown_form<lang_setting_widget>(w);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->windowModality() == Qt::WindowModal);
    form->findChild<QComboBox*>("lang_combo")->setCurrentIndex(1);
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    // One click does it all in turn: the choice is stored, the prompt is answered with the value
    // set above, and the window closes with a restart requested.
    click_button(form->findChild<QPushButton*>("ok_btn"));
    EXPECT_EQ(app_config().lang_id, 1);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->restart_requested());
    EXPECT_NE(log_text().find("user exit"), std::string::npos);
}

TEST_F(main_window_test, teardown_quits_and_waits_for_the_workers_then_closes_the_log)
{
    add_data_set(L"site", 2);
    TAqsViewer* w = open();
    ASSERT_TRUE(open_data_set(w, L"site"));
    // The path is copied while the window is still open, because the log is read after the
    // teardown.
    const std::wstring log_path = app_ctx().log_path;
    window.reset();
    const std::string log = read_test_file(QString::fromStdWString(log_path)).toStdString();
    const size_t ready = log.find("ready exit");
    ASSERT_NE(ready, std::string::npos);
    // Both searches start at "ready exit", so an exit line of a worker counts only if it was
    // written after the window began to shut down.
    const size_t task = log.find("aqs_func_obj exit", ready);
    const size_t detail = log.find("data_detail_func_obj exit", ready);
    EXPECT_NE(task, std::string::npos);
    EXPECT_NE(detail, std::string::npos);
    // The closing bracket in the pattern keeps the workers' own exit lines from matching, as
    // theirs have a name before "exit". The last match must come after both of them.
    const size_t last = log.rfind("] exit\n");
    EXPECT_GT(last, std::max(task, detail));
    // "] exit" with its line break is 7 characters, so the match ends exactly where the file ends
    // and nothing was logged after it.
    EXPECT_EQ(last + 7, log.size());
    // The log is closed: nothing more reaches it.
    log_line("after");
    EXPECT_EQ(read_test_file(QString::fromStdWString(log_path)).size(), static_cast<int>(log.size()));
}
