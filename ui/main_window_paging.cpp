// TAqsViewer: which records fill the preview grid (a data set under the
// toolbar's filters and its sort order, or a search result), the page of
// 100 built one queued signal at a time, the page row and the paging
// gestures at the edges of the list, the selection boxes and the edits that
// come back from the detail window.
#include "ui/main_window.h"

#include "catalogue/data_set_ops.h"
#include "catalogue/recording_filter.h"
#include "core/app_config.h"
#include "core/log.h"
#include "recording/device_family.h"
#include "ui/data_list_widget.h"
#include "ui/data_tool_bar.h"
#include "ui/preview_item_widget.h"
#include "ui/preview_picture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int k_item_width = 120;
// The name and time rows under the picture.
constexpr int k_item_extra_height = 36;

int last_page_index(int total, int page_size)
{
    return total > 0 ? (total - 1) / page_size : 0;
}

// The grid cell of an item: its picture at the item's width in the
// picture's own proportions, with the rows under it.
QSize item_size(const preview_item_widget* widget)
{
    const double aspect = widget->aspect_ratio() > 0 ? widget->aspect_ratio() : 1.0;
    return QSize(k_item_width, static_cast<int>(k_item_width / aspect) + k_item_extra_height);
}

} // namespace

recording_order TAqsViewer::sort_order_of(const std::string& data_set_id) const
{
    const std::map<std::string, int>& orders = app_config().sort_orders;
    const auto it = orders.find(data_set_id);
    return it == orders.end() ? recording_order::time : recording_order_of(it->second);
}

void TAqsViewer::update_page_row()
{
    // Grouped the English way in both languages: "1,000".
    const QString count = QLocale(QLocale::English).toString(total_num_);
    QString text;
    if (current_data_set_.id.empty() && !search_mode_)
        text.clear();
    else if (total_num_ == 0)
        text = tr("No recordings");
    else if (total_num_ == 1)
        text = tr("Page 1 of 1 · 1 recording");
    else
        text = tr("Page %1 of %2 · %3 recordings").arg(page_num_ + 1).arg(page_num_max_ + 1).arg(count);
    page_label_->setText(text);
    previous_page_btn_->setEnabled(page_num_ > 0);
    next_page_btn_->setEnabled(page_num_ < page_num_max_);
}

preview_item_widget* TAqsViewer::preview_item(int row) const
{
    QListWidgetItem* item = preview_list_->item(row);
    return item ? qobject_cast<preview_item_widget*>(preview_list_->itemWidget(item)) : nullptr;
}

void TAqsViewer::clear_preview_list()
{
    // Pictures still on their way belong to the page that goes.
    picture_loader_->start_generation(++picture_generation_);
    pictures_pending_ = 0;
    // The widgets first, then every item in one model reset: taking the
    // items out one at a time shifts the rows behind each.
    for (int row = 0; row < preview_list_->count(); ++row)
        delete preview_list_->itemWidget(preview_list_->item(row));
    preview_list_->clear();
}

void TAqsViewer::set_records_loaded()
{
    total_num_ = static_cast<int>(records_.size());
    // The empty list's picture is painted by the window's filter on the
    // viewport (a style sheet on the list would send every widget of the
    // page through the style-sheet engine).
    preview_list_->viewport()->update();
    page_num_max_ = last_page_index(total_num_, k_page_size);
    update_page_row();
}

void TAqsViewer::request_page()
{
    ++pages_pending_;
    pager_.reset();
    update_page_row();
    emit read_local_data(total_num_, page_num_);
}

void TAqsViewer::data_list_widget_clicked(import_data_info data_set)
{
    log_printf("TAqsViewer::data_list_widget_clicked %d", page_ready_ ? 1 : 0);
    if (!page_ready_)
        return;
    page_ready_ = false;
    if (search_mode_) {
        tool_bar_->clear_search_results();
        search_result_ = nullptr;
        search_mode_ = false;
    }
    clear_preview_list();
    // A search is over once a data set is opened: its text goes too.
    tool_bar_->search_edit()->clear();

    // A data set deleted meanwhile (the panel sends the click of its row
    // once more) leaves the grid and the toolbar empty.
    import_data_info now;
    if (get_data_set(data_set.id, now) == 0 && now.id.empty()) {
        log_printf("data_list_widget_clicked gone %s", data_set.id.c_str());
        show_no_data_set();
        page_ready_ = true;
        return;
    }

    current_data_set_ = data_set;
    remember_open_data_set(data_set.id);
    const int family = device_family_of(data_set.app_name);
    // A change of family unchecks the five class boxes (Favorite stays)
    // without the box signals, so the data set is not reopened per box.
    device_family_ = family;
    tool_bar_->set_device_family(family);

    records_.clear();
    page_num_ = 0;
    show_sort_order(sort_order_of(current_data_set_.id));

    const class_filter filter = tool_bar_->filter_state();
    list_recordings_for_family(current_data_set_, family, filter, records_, sort_order_of(current_data_set_.id));
    for (data_info& d : records_)
        d.device_family = family;
    set_records_loaded();
    log_printf("data_list_widget_clicked:%d page_num_max:%d", total_num_, page_num_max_);
    request_page();
}

void TAqsViewer::data_tool_bar_search_result_change(std::vector<data_info>* result)
{
    search_mode_ = true;
    search_result_ = result;
    data_list_->clear_current_item();
    clear_preview_list();
    current_data_set_.id.clear();
    page_num_ = 0;
    records_ = result ? *result : std::vector<data_info>();
    // A search spans data sets of several families; each recording takes
    // the family of its own data set, as it would when its data set is open.
    store_data_set_families(records_);
    set_records_loaded();
    log_printf("data_tool_bar_search_result_change:%d page_num_max:%d", total_num_, page_num_max_);
    request_page();
}

void TAqsViewer::select_filter_state_changed()
{
    if (search_mode_)
        tool_bar_->search_again();
    else
        reopen_current_data_set();
}

void TAqsViewer::reopen_current_data_set()
{
    if (!current_data_set_.id.empty())
        data_list_widget_clicked(current_data_set_);
}

void TAqsViewer::show_sort_order(recording_order order)
{
    const QSignalBlocker quiet(sort_combo_);
    sort_combo_->setCurrentIndex(std::max(0, sort_combo_->findData(static_cast<int>(order))));
    tool_bar_->set_sort_order(order);
}

void TAqsViewer::sort_order_changed()
{
    const auto order = static_cast<recording_order>(sort_combo_->currentData().toInt());
    tool_bar_->set_sort_order(order);
    if (search_mode_) {
        tool_bar_->search_again();
        return;
    }
    if (current_data_set_.id.empty())
        return;
    // Kept for the next start too; data sets gone from the panel are
    // forgotten on the way.
    std::map<std::string, int>& orders = app_config().sort_orders;
    for (auto it = orders.begin(); it != orders.end();) {
        const auto& sets = data_list_->data_sets();
        const bool listed = std::any_of(sets.begin(), sets.end(),
                                        [&it](const import_data_info& s) { return s.id == it->first; });
        it = listed ? std::next(it) : orders.erase(it);
    }
    orders[current_data_set_.id] = static_cast<int>(order);
    if (const int rc = write_config())
        log_printf("write_config sort_orders err:%d", rc);
    reopen_current_data_set();
}

void TAqsViewer::remember_open_data_set(const std::string& id)
{
    if (app_config().last_data_set == id)
        return;
    app_config().last_data_set = id;
    if (const int rc = write_config())
        log_printf("write_config last_data_set err:%d", rc);
}

void TAqsViewer::show_no_data_set()
{
    current_data_set_ = import_data_info();
    records_.clear();
    page_num_ = 0;
    device_family_ = k_no_family;
    tool_bar_->show_no_data_set();
    set_records_loaded();
}

void TAqsViewer::open_last_data_set()
{
    if (data_list_->open_data_set(app_config().last_data_set))
        log_printf("open_last_data_set %s", app_config().last_data_set.c_str());
}

void TAqsViewer::select_all_state_changed(bool on)
{
    for (int row = 0; row < preview_list_->count(); ++row)
        if (preview_item_widget* item = preview_item(row))
            item->name_check_box()->setChecked(on);
}

void TAqsViewer::select_reverse_state_changed(bool)
{
    for (int row = 0; row < preview_list_->count(); ++row)
        if (preview_item_widget* item = preview_item(row))
            item->name_check_box()->setChecked(!item->name_check_box()->isChecked());
}

void TAqsViewer::read_one_data_finish(int idx)
{
    // Announcements of a page that was left (a newer request emptied the
    // list) or of records that were replaced meanwhile are dropped: only the
    // next index of the visible page is built.
    const int expected = page_num_ * k_page_size + preview_list_->count();
    if (idx != expected || idx >= total_num_ || preview_list_->count() >= k_page_size)
        return;

    auto* item = new QListWidgetItem;
    auto* widget = new preview_item_widget(nullptr, &records_, idx, detail_, true);
    connect(widget, &preview_item_widget::data_name_change, this, &TAqsViewer::data_detail_data_name_change);
    connect(widget, &preview_item_widget::data_time_change, this, &TAqsViewer::data_detail_data_time_change);
    connect(widget, &preview_item_widget::select_filter_state_changed, this,
            &TAqsViewer::select_filter_state_changed);
    connect(widget, &preview_item_widget::export_sound_requested, this, &TAqsViewer::on_export_sound_requested);

    const QSize size = item_size(widget);
    widget->setMaximumSize(size);
    item->setSizeHint(size);
    preview_list_->addItem(item);
    preview_list_->setItemWidget(item, widget);
    if (tool_bar_->select_all_checked())
        widget->name_check_box()->setChecked(true);
}

void TAqsViewer::preview_picture_loaded(int generation, int index, preview_picture picture)
{
    if (generation != picture_generation_)
        return;
    const int row = index - page_num_ * k_page_size;
    preview_item_widget* widget = preview_item(row);
    if (!widget || !widget->picture_pending())
        return;
    --pictures_pending_;
    widget->set_picture(picture);
    const QSize size = item_size(widget);
    QListWidgetItem* item = preview_list_->item(row);
    if (item->sizeHint() != size) {
        widget->setMaximumSize(size);
        item->setSizeHint(size);
    }
}

void TAqsViewer::read_one_page_finish()
{
    preview_list_->repaint();
    if (pages_pending_ > 0)
        --pages_pending_;
    page_ready_ = pages_pending_ == 0;
    log_line("read_one_page_finish");
    // Names, times and placeholders are drawn first; once the last page
    // asked for is built, its pictures follow, decoded in the loader's
    // thread, first item first.
    if (!page_ready_)
        return;
    const int width = preview_picture_decode_width();
    for (int row = 0; row < preview_list_->count(); ++row) {
        preview_item_widget* item = preview_item(row);
        if (!item || !item->picture_pending())
            continue;
        ++pictures_pending_;
        picture_loader_->request(picture_generation_, item->index(),
                                 records_[static_cast<std::size_t>(item->index())], width);
    }
}

void TAqsViewer::preview_list_scroll_value_change(int value)
{
    const QScrollBar* bar = preview_list_->verticalScrollBar();
    scroll_value_ = value;
    scroll_min_ = bar->minimum();
    scroll_max_ = bar->maximum();
}

void TAqsViewer::preview_list_scroll_range_change(int min, int max)
{
    scroll_min_ = min;
    scroll_max_ = max;
}

void TAqsViewer::preview_list_scroll_action(int action)
{
    int turn = 0;
    if (action == QAbstractSlider::SliderSingleStepAdd)
        turn = pager_.step(false, scroll_place());
    else if (action == QAbstractSlider::SliderSingleStepSub)
        turn = pager_.step(true, scroll_place());
    if (turn != 0)
        go_to_page(page_num_ + turn);
}

edge_pager::place TAqsViewer::scroll_place() const
{
    const bool top = scroll_value_ <= 0;
    const bool bottom = scroll_value_ >= scroll_max_;
    if (top && bottom)
        return edge_pager::place::both;
    if (top)
        return edge_pager::place::top;
    return bottom ? edge_pager::place::bottom : edge_pager::place::middle;
}

void TAqsViewer::wheel_on_preview(QWheelEvent* event)
{
    if (page_num_max_ <= 0)
        return;
    const int turn = pager_.wheel(event->angleDelta().y(), event->timestamp(), scroll_place());
    if (turn != 0)
        go_to_page(page_num_ + turn);
}

void TAqsViewer::go_to_page(int page)
{
    const int target = std::max(0, std::min(page, page_num_max_));
    if (target == page_num_)
        return;
    page_num_ = target;
    clear_preview_list();
    request_page();
}

void TAqsViewer::open_current_recording()
{
    const int row = preview_list_->currentRow();
    if (preview_item_widget* item = row >= 0 ? preview_item(row) : nullptr)
        item->open_detail();
}

void TAqsViewer::data_detail_data_name_change(int idx, std::wstring name)
{
    if (preview_item_widget* item = preview_item(idx - page_num_ * k_page_size))
        item->name_check_box()->setText(QString::fromStdWString(name));
}

void TAqsViewer::data_detail_data_time_change(int idx, std::string time)
{
    preview_item_widget* item = preview_item(idx - page_num_ * k_page_size);
    if (!item)
        return;
    if (time.size() >= 20)
        time.resize(time.size() - 4);
    item->time_label()->setText(QString::fromStdString(time));
}
