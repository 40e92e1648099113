// The main window over a working day: a restart opens the data set open at
// the last exit in the order it was sorted in, opening a data set ends a
// search and clears its text, and deleting the open data set leaves the
// grid and the toolbar empty.
#include "catalogue/data_set_ops.h"
#include "core/app_config.h"
#include "tests/ui/window_fixture.h"
#include "tests/ui/window_helpers.h"
#include "ui/data_list_widget.h"
#include "ui/data_tool_bar.h"
#include "ui/main_window.h"
#include "ui/t_aqs_msg_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

class day_test : public main_window_fixture {
protected:
    // The window ended and started again on the configuration file alone.
    TAqsViewer* restart()
    {
        window.reset();
        app_config() = app_cfg();
        EXPECT_EQ(read_config(), 0);
        return open();
    }
};


std::wstring current_name(TAqsViewer* w)
{
    QListWidgetItem* item = w->data_list()->list_widget()->currentItem();
    return item ? item->text().toStdWString() : std::wstring();
}

} // namespace

TEST_F(day_test, a_restart_shows_the_data_set_left_open_in_its_own_order)
{
    add_data_set(L"north", 4);
    add_data_set(L"south", 3);
    TAqsViewer* w = open();
    // Nothing was open before: nothing is, and nothing is highlighted.
    EXPECT_TRUE(w->current_data_set().id.empty());
    EXPECT_EQ(w->data_list()->list_widget()->currentRow(), -1);
    ASSERT_TRUE(open_data_set(w, L"north"));
    choose_sort(w, "Name");
    ASSERT_TRUE(open_data_set(w, L"south"));

    w = restart();
    ASSERT_TRUE(wait_for_page(w));
    EXPECT_EQ(w->current_data_set().name, L"south");
    EXPECT_EQ(current_name(w), L"south");
    EXPECT_EQ(visible_names(w), (std::vector<std::wstring>{rec(2), rec(1), rec(0)}));
    EXPECT_EQ(w->sort_combo()->currentText(), "Time");

    // The order chosen for north outlives the restart.
    ASSERT_TRUE(open_data_set(w, L"north"));
    EXPECT_EQ(w->sort_combo()->currentText(), "Name");
    EXPECT_EQ(visible_names(w), (std::vector<std::wstring>{rec(0), rec(1), rec(2), rec(3)}));

    // A data set gone since is not opened.
    const import_data_info north = w->current_data_set();
    ASSERT_EQ(delete_data_set_row(north.id), 0);
    w = restart();
    EXPECT_TRUE(w->current_data_set().id.empty());
    EXPECT_EQ(w->preview_list()->count(), 0);
}

TEST_F(day_test, opening_a_data_set_clears_the_search_text)
{
    add_data_set(L"north", 3);
    TAqsViewer* w = open();
    QLineEdit* search = w->tool_bar()->search_edit();
    search->setText("rec_0001");
    w->tool_bar()->search_again();
    ASSERT_TRUE(wait_for_page(w));
    EXPECT_EQ(visible_names(w), (std::vector<std::wstring>{rec(1)}));
    ASSERT_TRUE(open_data_set(w, L"north"));
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(visible_names(w).size(), 3u);
}

TEST_F(day_test, deleting_the_open_data_set_empties_the_grid_and_the_toolbar)
{
    add_data_set(L"north", 3, 2);
    add_data_set(L"south", 2, 0);
    TAqsViewer* w = open();
    ASSERT_TRUE(open_data_set(w, L"north"));
    data_tool_bar* bar = w->tool_bar();
    auto* critical = child<QCheckBox>(bar, "critical_defects_box");
    auto* favorite = child<QCheckBox>(bar, "favorite_box");
    auto* report = child<QPushButton>(bar, "gen_report_btn");
    ASSERT_TRUE(critical->isVisible() && favorite->isVisible() && report->isVisible());
    critical->setChecked(true);
    ASSERT_TRUE(wait_for_page(w));

    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    w->data_list()->list_widget_del(false);
    ASSERT_TRUE(wait_for_page(w));
    EXPECT_TRUE(w->current_data_set().id.empty());
    EXPECT_EQ(w->preview_list()->count(), 0);
    EXPECT_EQ(w->device_family(), k_no_family);
    for (const char* name : {"normal_box", "check_box", "general_defect_box", "severe_defect_box",
                             "critical_defects_box", "favorite_box"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(child<QCheckBox>(bar, name)->isVisible());
    }
    EXPECT_FALSE(critical->isChecked());
    EXPECT_FALSE(report->isVisible());
    EXPECT_EQ(w->data_list()->data_sets().size(), 1u);
    // Another data set opens with its own boxes again.
    ASSERT_TRUE(open_data_set(w, L"south"));
    EXPECT_TRUE(child<QCheckBox>(bar, "normal_box")->isVisible());
    EXPECT_TRUE(report->isVisible());
}
