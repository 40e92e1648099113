// The data toolbar: the filter boxes of each family, what a family change
// keeps, the signals of its boxes and buttons, and the catalogue search
// started by Return or the button (never by leaving the field).
#include "tests/ui/panel_fixture.h"

#include "catalogue/data_set_ops.h"
#include "ui/data_tool_bar.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

// Drives the toolbar through its own boxes, buttons and search field, then checks which of them
// are hidden, what its signals carry and what a search leaves in its result vector. box_state
// holds one flag per optional box or button, so a table row can be compared with the live toolbar
// through shown and expect_shown. The search test first imports two small data sets built with
// noted, then compares results by sorted name. Within each test the steps build on one toolbar, so
// signal counts and box states carry over from one step to the next.
struct box_state {
    bool normal, check, general, severe, critical, favorite, report;
};

// Asks isHidden rather than isVisible: children of a toolbar that was never shown are not visible,
// whatever the family chose for them. The order of the initialisers must follow the fields of
// box_state.
box_state shown(const data_tool_bar& bar)
{
    return {!bar.normal_box()->isHidden(),           !bar.check_box()->isHidden(),
            !bar.general_defect_box()->isHidden(),   !bar.severe_defect_box()->isHidden(),
            !bar.critical_defects_box()->isHidden(), !bar.favorite_box()->isHidden(),
            !bar.report_button()->isHidden()};
}

// Compares field by field with EXPECT, so one failure names its box and the rest are still
// checked.
void expect_shown(const data_tool_bar& bar, const box_state& want)
{
    const box_state got = shown(bar);
    EXPECT_EQ(got.normal, want.normal);
    EXPECT_EQ(got.check, want.check);
    EXPECT_EQ(got.general, want.general);
    EXPECT_EQ(got.severe, want.severe);
    EXPECT_EQ(got.critical, want.critical);
    EXPECT_EQ(got.favorite, want.favorite);
    EXPECT_EQ(got.report, want.report);
}

// Sorts the names so that the tests do not depend on the order in which a search returns its
// records. Duplicates are kept and would fail a comparison.
std::vector<std::wstring> names(const std::vector<data_info>& records)
{
    std::vector<std::wstring> out;
    for (const data_info& r : records)
        out.push_back(r.data_name);
    std::sort(out.begin(), out.end());
    return out;
}

// Takes the index first and the family second, the reverse of small_recording_plan. The last three
// arguments are plain ints, so a swap among them compiles unnoticed.
recording_plan noted(int index, int family, const char* name, const char* note, int valid_type, int discharge,
                  int favorite)
{
    recording_plan s = small_recording_plan(family, index);
    s.note.name = name;
    s.note.note = note;
    s.note.valid_type = valid_type;
    s.note.discharge = discharge;
    s.note.favorite = favorite;
    return s;
}

} // namespace

class data_tool_bar_test : public panel_test {};

TEST_F(data_tool_bar_test, shows_the_boxes_of_each_family)
{
    data_tool_bar bar(nullptr, nullptr);
    EXPECT_FALSE(bar.select_all_box()->isHidden());
    EXPECT_FALSE(bar.findChild<QPushButton*>("delete_btn")->isHidden());
    EXPECT_FALSE(bar.findChild<QPushButton*>("remove_btn")->isHidden());
    EXPECT_FALSE(bar.search_edit()->isHidden());
    // Before a family is set, all seven optional widgets are hidden.
    expect_shown(bar, {false, false, false, false, false, false, false});
    EXPECT_EQ(bar.findChild<QPushButton*>("delete_btn")->size(), QSize(118, 33));
    EXPECT_EQ(bar.search_edit()->placeholderText(), "Search data");

    struct family_case {
        int family;
        box_state boxes;
        // The label expected on the check box, which reads differently for family 2.
        const char* second;
    };
    // The order of the rows matters because one toolbar goes through them all. Family 2 comes
    // again after 9 to show that the boxes and the label return, and the rows for 10 and -1 expect
    // what that second 2 left behind.
    const family_case cases[] = {
        {0, {true, true, false, false, false, true, true}, "Check"},
        {1, {false, false, false, false, false, false, false}, "Check"},
        {2, {true, true, true, true, true, true, true}, "Attention"},
        {3, {false, false, false, false, false, true, true}, "Check"},
        {9, {false, false, false, false, false, true, true}, "Check"},
        {2, {true, true, true, true, true, true, true}, "Attention"},
        // Outside 0 to 9 nothing changes.
        {10, {true, true, true, true, true, true, true}, "Attention"},
        {-1, {true, true, true, true, true, true, true}, "Attention"},
    };
    for (const family_case& c : cases) {
        SCOPED_TRACE(c.family);
        bar.set_device_family(c.family);
        expect_shown(bar, c.boxes);
        EXPECT_EQ(bar.check_box()->text(), c.second);
        // In this table the general defect box is shown just where filtering goes by discharge, so
        // its flag serves as the expected value.
        EXPECT_EQ(bar.filters_by_discharge(), c.boxes.general);
    }
    // The refused 10 and -1 did not replace the stored family either.
    EXPECT_EQ(bar.device_family(), 2);
}

TEST_F(data_tool_bar_test, a_family_change_unchecks_the_class_boxes_and_keeps_favorite)
{
    data_tool_bar bar(nullptr, nullptr);
    bar.set_device_family(2);
    QSignalSpy filter(&bar, &data_tool_bar::select_filter_state_changed);
    for (QCheckBox* box : {bar.normal_box(), bar.check_box(), bar.general_defect_box(), bar.severe_defect_box(),
                           bar.critical_defects_box(), bar.favorite_box()})
        box->setChecked(true);
    // One signal for each of the six boxes checked.
    EXPECT_EQ(filter.count(), 6);

    bar.set_device_family(2);  // the same family keeps every box
    EXPECT_TRUE(bar.filter_state().general_defect);

    bar.set_device_family(0);
    const class_filter f = bar.filter_state();
    EXPECT_FALSE(f.normal || f.check || f.general_defect || f.severe_defect || f.critical_defects);
    EXPECT_TRUE(f.favorite);
    EXPECT_EQ(filter.count(), 6);  // the window refreshes once, itself

    // Checking the box by hand sends the seventh signal; uncheck_filters then clears it without an
    // eighth.
    bar.normal_box()->setChecked(true);
    bar.uncheck_filters();
    EXPECT_FALSE(bar.filter_state().normal);
    EXPECT_TRUE(bar.filter_state().favorite);
    EXPECT_EQ(filter.count(), 7);
}

TEST_F(data_tool_bar_test, boxes_and_buttons_send_their_signals)
{
    data_tool_bar bar(nullptr, nullptr);
    bar.set_device_family(2);
    bar.show();

    QSignalSpy all(&bar, &data_tool_bar::select_all_state_changed);
    QTest::mouseClick(bar.select_all_box(), Qt::LeftButton);
    QTest::mouseClick(bar.select_all_box(), Qt::LeftButton);
    ASSERT_EQ(all.count(), 2);
    // The signal carries the new state: true for the first click, false for the second.
    EXPECT_TRUE(all.at(0).at(0).toBool());
    EXPECT_FALSE(all.at(1).at(0).toBool());
    EXPECT_TRUE(!bar.select_all_checked());

    // The window reads the boxes when the signal arrives.
    std::vector<class_filter> seen;
    QObject::connect(&bar, &data_tool_bar::select_filter_state_changed, &bar,
            [&]() { seen.push_back(bar.filter_state()); });
    QTest::mouseClick(bar.favorite_box(), Qt::LeftButton);
    QTest::mouseClick(bar.severe_defect_box(), Qt::LeftButton);
    QTest::mouseClick(bar.favorite_box(), Qt::LeftButton);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].favorite && !seen[0].severe_defect);
    EXPECT_TRUE(seen[1].favorite && seen[1].severe_defect);
    // The third click takes favorite off again and leaves severe_defect as the second click set
    // it.
    EXPECT_TRUE(!seen[2].favorite && seen[2].severe_defect && !seen[2].normal);

    QSignalSpy remove(&bar, &data_tool_bar::delete_btn_clicked);
    QSignalSpy report(&bar, &data_tool_bar::gen_report_btn_clicked);
    QTest::mouseClick(bar.findChild<QPushButton*>("delete_btn"), Qt::LeftButton);
    QTest::mouseClick(bar.findChild<QPushButton*>("remove_btn"), Qt::LeftButton);
    QTest::mouseClick(bar.report_button(), Qt::LeftButton);
    // Both buttons send the same signal, and only its flag tells them apart: true from delete_btn,
    // false from remove_btn.
    ASSERT_EQ(remove.count(), 2);
    EXPECT_TRUE(remove.at(0).at(0).toBool());
    EXPECT_FALSE(remove.at(1).at(0).toBool());
    EXPECT_EQ(report.count(), 1);

    QSignalSpy reverse(&bar, &data_tool_bar::select_reverse_state_changed);
    bar.on_select_reverse_state_changed(Qt::Checked);
    ASSERT_EQ(reverse.count(), 1);
    EXPECT_TRUE(reverse.at(0).at(0).toBool());
}

TEST_F(data_tool_bar_test, search_runs_on_return_or_the_button_not_on_leaving_the_field)
{
    const import_data_info plant = import_data_set(
        path(L"sets/plant"), {noted(0, 0, "Valve north", "hiss", 0, 0, 0), noted(1, 0, "Pump", "VALVE leak", 1, 0, 1),
                              noted(2, 0, "Fan", "quiet", 1, 0, 0)});
    const import_data_info yard = import_data_set(
        path(L"sets/yard"), {noted(0, 2, "Cable valve", "corona", 0, 2, 0), noted(1, 2, "Bushing", "arc", 0, 4, 1)});
    // Stops here if an import failed, since the expected results count on all five recordings and
    // the ids are needed for deletion at the end.
    ASSERT_FALSE(plant.id.empty());
    ASSERT_FALSE(yard.id.empty());

    QWidget window;
    auto* bar = new data_tool_bar(&window, nullptr);
    auto* elsewhere = new QLineEdit(&window);
    elsewhere->move(0, 80);
    bar->set_device_family(0);
    window.show();
    QApplication::setActiveWindow(&window);
    // Keyboard focus moves between the two fields only in an active window, so the focus steps
    // below depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QSignalSpy result(bar, &data_tool_bar::search_result_change);
    QSignalSpy finished(bar->search_edit(), &QLineEdit::editingFinished);
    bar->search_edit()->setFocus();
    QTest::keyClicks(bar->search_edit(), "valve");
    QTest::keyClick(bar->search_edit(), Qt::Key_Return);
    ASSERT_EQ(result.count(), 1);
    // The signal carries the address of the toolbar's own results, not a copy.
    EXPECT_EQ(spied<std::vector<data_info>*>(result, 0, "std::vector<data_info>*"), &bar->search_results());
    // Pump matches through its note "VALVE leak", so the search covers notes and ignores case.
    // Cable valve belongs to family 2 while the toolbar is at 0, so the family does not limit the
    // search.
    EXPECT_EQ(names(bar->search_results()), (std::vector<std::wstring>{L"Cable valve", L"Pump", L"Valve north"}));

    // Leaving the field ends the edit but does not search.
    elsewhere->setFocus();
    // The first editingFinished came from Return, the second from losing focus. Without the
    // second, the unchanged result count below would prove nothing.
    ASSERT_EQ(finished.count(), 2);
    EXPECT_EQ(result.count(), 1);

    // The button searches with the boxes: valid type 1 or favourite here.
    bar->check_box()->setChecked(true);
    bar->favorite_box()->setChecked(true);
    QTest::mouseClick(bar->search_button(), Qt::LeftButton);
    ASSERT_EQ(result.count(), 2);
    // Fan has valid type 1 and Bushing is a favourite, but neither contains "valve".
    EXPECT_EQ(names(bar->search_results()), (std::vector<std::wstring>{L"Pump"}));

    // With the discharge boxes shown the search goes by discharge class.
    bar->set_device_family(2);
    bar->general_defect_box()->setChecked(true);
    // Favorite survived the family change and would let Pump in, so it is taken off. Changing the
    // boxes starts no search: the count rises by one, from search_again.
    bar->favorite_box()->setChecked(false);
    bar->search_again();
    ASSERT_EQ(result.count(), 3);
    EXPECT_EQ(names(bar->search_results()), (std::vector<std::wstring>{L"Cable valve"}));

    // An empty text lists every recording that passes the boxes.
    bar->general_defect_box()->setChecked(false);
    bar->search_edit()->clear();
    bar->search_again();
    ASSERT_EQ(result.count(), 4);
    // Three recordings from plant and two from yard.
    EXPECT_EQ(bar->search_results().size(), 5u);
    // The text is a value, never part of the statement.
    bar->search_edit()->setText("' OR 1=1 --");
    bar->search_again();
    ASSERT_EQ(result.count(), 5);
    EXPECT_TRUE(bar->search_results().empty());

    bar->clear_search_results();
    EXPECT_TRUE(bar->search_results().empty());

    // Without any data set nothing is sent and the last result stays.
    bar->search_edit()->clear();
    bar->search_again();
    // The count goes from 5 to 6 for this search alone, so clear_search_results sent nothing.
    ASSERT_EQ(result.count(), 6);
    ASSERT_EQ(delete_data_set_row(plant.id), 0);
    ASSERT_EQ(delete_data_set_row(yard.id), 0);
    bar->search_again();
    EXPECT_EQ(result.count(), 6);
    EXPECT_EQ(bar->search_results().size(), 5u);
}
