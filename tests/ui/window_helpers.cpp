/*
 * Drives the main window the way a user would, with mouse clicks and wheel events sent to its
 * widgets, and reads back what it shows. Actions that load a page end in wait_for_page, so the
 * caller finds the items and pictures in place. The fixture owns the window and destroys it before
 * the base class closes the log and resets the configuration.
 */
#include "tests/ui/window_helpers.h"

#include "core/app_context.h"
#include "core/log.h"
#include "tests/ui/window_fixture.h"
#include "ui/data_list_widget.h"
#include "ui/main_window.h"
#include "ui/preview_item_widget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

// Defined here because the header only declares TAqsViewer, and unique_ptr needs the complete type
// to delete it.
main_window_fixture::~main_window_fixture() = default;

void main_window_fixture::TearDown()
{
    window.reset();
    window_test::TearDown();
}

TAqsViewer* main_window_fixture::open()
{
    log_open(app_ctx().log_path, k_log_size_limit);
    window.reset(open_window());
    return window.get();
}

TAqsViewer* open_window()
{
    auto* w = new TAqsViewer;
    w->showNormal();
    w->resize(1600, 900);
    QCoreApplication::processEvents();
    // The data set left open at the last exit opens again: its page first.
    wait_for_page(w);
    return w;
}

bool open_data_set(TAqsViewer* w, const std::wstring& name)
{
    QListWidget* list = w->data_list()->list_widget();
    if (!list)
        return false;
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        if (item->text() != QString::fromStdWString(name))
            continue;
        // The click goes to a position in the viewport, so the row must be scrolled into view
        // before its rectangle is taken.
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
        // A built page alone proves little, since the earlier set's page may still stand; the name
        // shows that the click switched sets.
        return wait_for_page(w) &&
               w->current_data_set().name == name;
    }
    return false;
}

std::vector<std::wstring> visible_names(TAqsViewer* w)
{
    std::vector<std::wstring> names;
    for (int row = 0; row < w->preview_list()->count(); ++row)
        if (preview_item_widget* item = w->preview_item(row))
            names.push_back(item->name_check_box()->text().toStdWString());
    return names;
}

void check_item(TAqsViewer* w, int row)
{
    preview_item_widget* item = w->preview_item(row);
    ASSERT_NE(item, nullptr);
    w->preview_list()->scrollToItem(w->preview_list()->item(row));
    QCoreApplication::processEvents();
    // A check box reacts only on its box and text, so the click goes near the left edge; the
    // centre of a stretched widget could miss. The click toggles, so a row already checked would
    // end unchecked and fail the assertion below.
    QTest::mouseClick(item->name_check_box(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(6, item->name_check_box()->height() / 2));
    ASSERT_TRUE(item->name_check_box()->isChecked());
}

std::wstring rec(int i)
{
    wchar_t name[16];
    std::swprintf(name, 16, L"rec_%04d", i);
    return name;
}

void wheel_notch(TAqsViewer* w, bool up, unsigned long after_ms, int delta)
{
    // The clock is shared by all calls in the process, so time stamps never depend on real time. A
    // first notch with the default is stamped 1000, and one 50 ms later 1050.
    static unsigned long clock_ms = 0;
    clock_ms += after_ms;
    QWidget* viewport = w->preview_list()->viewport();
    const QPoint at = viewport->rect().center();
    QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, up ? delta : -delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    event.setTimestamp(clock_ms);
    QCoreApplication::sendEvent(viewport, &event);
    QCoreApplication::processEvents();
}

void scroll_to_edge(TAqsViewer* w, bool bottom)
{
    QScrollBar* bar = w->preview_list()->verticalScrollBar();
    bar->setValue(bottom ? bar->maximum() : bar->minimum());
    QCoreApplication::processEvents();
}

bool wait_for_page(TAqsViewer* w)
{
    // Both conditions are needed, because pictures can still be pending when the page itself has
    // finished loading.
    return wait_until([w] { return !w->page_loading() && w->pictures_pending() == 0; });
}

void choose_sort(TAqsViewer* w, const char* text)
{
    QComboBox* combo = w->sort_combo();
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text;
    combo->setCurrentIndex(index);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so it is sent
    // by hand.
    emit combo->activated(index);
    ASSERT_TRUE(wait_for_page(w));
}
