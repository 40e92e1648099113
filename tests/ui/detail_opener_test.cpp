// Opening the detail window: a double click on a preview item of the real
// main window (its catalogue, its detail processor), and the toolbar's
// opener on a search result.
#include "core/text_convert.h"
#include "tests/ui/detail_fixture.h"
#include "tests/ui/window_fixture.h"
#include "tests/ui/window_helpers.h"
#include "ui/data_detail_widget.h"
#include "ui/data_tool_bar.h"
#include "ui/main_window.h"
#include "ui/mywidget.h"
#include "ui/preview_item_widget.h"
#include "ui/screen_fit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Leaves out hidden windows, because a closed one can still be among the top-level widgets until
// its deferred deletion has run.
std::vector<data_detail_widget*> detail_windows()
{
    std::vector<data_detail_widget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<data_detail_widget*>(w); d && d->isVisible())
            out.push_back(d);
    return out;
}

// Owns the main window and clears up after a test that stopped early with a detail window still
// open.
class detail_opener_test : public window_test {
protected:
    void TearDown() override
    {
        // The loop runs over a list collected beforehand, so closing a window cannot disturb it.
        for (data_detail_widget* d : detail_windows())
            d->close();
        // Detail windows are deleted through the event queue. Running that now, before the main
        // window goes, keeps them from outliving it.
        run_deferred_deletes();
        window.reset();
        window_test::TearDown();
    }

    std::unique_ptr<TAqsViewer> window;
};

} // namespace

// Follows one detail window from the double click to its deletion: which record it shows, where it
// is placed, what it blocks, and how applied edits come back to the preview item and the main
// window's records.
TEST_F(detail_opener_test, double_click_opens_the_item_record_modal_and_centred_and_edits_reach_the_item)
{
    add_data_set(L"site", 3);
    window.reset(open_window());
    TAqsViewer* w = window.get();
    ASSERT_TRUE(open_data_set(w, L"site"));
    // The second item, so that a window which simply opened at index 0 would be noticed.
    preview_item_widget* item = w->preview_item(1);
    ASSERT_NE(item, nullptr);

    // On the picture: the item handles what its picture leaves alone.
    QTest::mouseDClick(item->picture(), Qt::LeftButton);
    // The window is already open when the click returns, so opening it does not block in an event
    // loop of its own.
    ASSERT_EQ(detail_windows().size(), 1u);
    data_detail_widget* detail = detail_windows().front();
    EXPECT_EQ(detail->current_index(), 1);
    EXPECT_EQ(child<QLineEdit>(detail, "input_data_name")->text(), item->name_check_box()->text());
    // Without a parent it is not destroyed along with the main window, which is why TearDown
    // closes it separately.
    EXPECT_EQ(detail->parentWidget(), nullptr);
    // The processing finishes after the window has opened; its log lines can be checked once this
    // one is there.
    ASSERT_TRUE(wait_until([this] { return log_count("update_data finish") == 1; }));
    EXPECT_NE(log_text().find("update_data b:" + utf8_from_wide(w->current_records()[1].data_path)), std::string::npos);

    // Placed within the screen's free area (the test screen is smaller than
    // the window: at its top left, never beyond it).
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Worked out from the actual screen with the same helper functions, so the expected place
    // holds for a test screen of another size.
    const QRect placed = fit_on_screen(screen, k_detail_least_size, detail_window_size(screen.size()));
    EXPECT_EQ(detail->geometry(), placed);
    EXPECT_GE(detail->x(), screen.x());
    EXPECT_GE(detail->y(), screen.y());
    const QPoint centred = placed.topLeft();
    char line[96];
    std::snprintf(line, sizeof line, "data_detail_widget current_screen:0 %d,%d,%d,%d pos:%d*%d", screen.x(),
                  screen.y(), screen.width(), screen.height(), centred.x(), centred.y());
    EXPECT_NE(log_text().find(line), std::string::npos) << line;

    // Window-modal: a double click that reaches the main window as a real
    // input event opens nothing more.
    EXPECT_EQ(QApplication::activeModalWidget(), detail);
    preview_item_widget* other = w->preview_item(0);
    // Sent to the native window, where Qt applies the modal block. The position is therefore given
    // in the main window's coordinates, not the item's.
    QTest::mouseDClick(w->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                       other->mapTo(w, other->rect().center()));
    EXPECT_EQ(detail_windows().size(), 1u);

    child<QLineEdit>(detail, "input_data_name")->setText(QStringLiteral("Pump 4"));
    child<QDateTimeEdit>(detail, "input_data_time")
        ->setDateTime(QDateTime::fromString("2025-01-02 03:04:05", "yyyy-MM-dd HH:mm:ss"));
    click(detail, "apply_btn");
    // One Apply has to reach the item's two labels and the main window's own record, without the
    // data set being listed again.
    EXPECT_EQ(item->name_check_box()->text(), QStringLiteral("Pump 4"));
    EXPECT_EQ(item->time_label()->text(), QStringLiteral("2025-01-02 03:04:05"));
    EXPECT_EQ(w->current_records()[1].data_name, L"Pump 4");

    // A new favourite lists the data set again.
    const int listings = log_count("data_list_widget_clicked:");
    child<QCheckBox>(detail, "favorite_box")->setChecked(true);
    click(detail, "apply_btn");
    EXPECT_EQ(log_count("data_list_widget_clicked:"), listings + 1);

    click(detail, "close_btn");
    // Closing only schedules the deletion; the destructor's log line appears after this.
    run_deferred_deletes();
    EXPECT_TRUE(detail_windows().empty());
    EXPECT_EQ(log_count("data_detail_widget::~data_detail_widget"), 1);
    // The new favourite set off another listing, so the page has to be loaded before the test
    // ends.
    ASSERT_TRUE(wait_for_page(w));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Uses the toolbar alone, without a main window. The box counts from 1 and the results from 0.
TEST_F(detail_test, toolbar_opens_search_result_n_minus_1_without_reporting_renames)
{
    add_data_set("set_a", {detail_plan(0, 0), detail_plan(0, 1)});
    recording_plan discharge = detail_plan(2, 5);
    // A value unrelated to the name, checked at the end to show that a rename leaves it as it was.
    discharge.note.discharge = 3;
    add_data_set("set_b", {discharge});
    data_tool_bar bar(nullptr, processor);
    // Connected before the search, whose signal comes during the click and would otherwise be
    // missed.
    QSignalSpy results(&bar, &data_tool_bar::search_result_change);
    bar.search_button()->click();
    ASSERT_EQ(results.count(), 1);
    // A reference, not a copy: the rename made in the detail window is later read through it.
    std::vector<data_info>& found = bar.search_results();
    ASSERT_EQ(found.size(), 3u);

    // With three results 1 to 3 are valid. These lie below, at and above the limits, and none may
    // even construct a window.
    for (int n : {0, -1, 4})
        bar.data_box_change(n);
    EXPECT_EQ(log_count("data_detail_widget::data_detail_widget"), 0);

    // Newest first: the family-2 recording is the first result.
    ASSERT_EQ(found[0].dir_name, L"rec_05");
    bar.data_box_change(1);
    ASSERT_TRUE(wait_runs(1));
    data_detail_widget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<data_detail_widget*>(w); d && d->isVisible())
            window = d;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->current_index(), 0);
    EXPECT_EQ(window->windowModality(), Qt::WindowModal);
    // The record's own data set decides what is shown: family 2.
    EXPECT_TRUE(child<QLineEdit>(window, "input_discharge_type")->isVisible());
    EXPECT_FALSE(child<QCheckBox>(window, "favorite_box")->isVisible());

    QSignalSpy names(window, &data_detail_widget::data_name_change);
    child<QLineEdit>(window, "input_data_name")->setText(QStringLiteral("Bushing B"));
    click(window, "apply_btn");
    // In the main window a rename must reach the preview item; for a search result it is written
    // to the record and the database without this signal.
    EXPECT_EQ(names.count(), 0);
    EXPECT_EQ(found[0].data_name, L"Bushing B");
    // Read afresh by its import id, so this shows what was stored and not just what the list in
    // memory holds.
    const data_info row = list_again(found[0].data_import_id, 2)[0];
    EXPECT_EQ(row.data_name, L"Bushing B");
    EXPECT_EQ(row.discharge, 3);
    close(window);
}
