// TAqsViewer: which records fill the preview grid (a data set under the
// toolbar's filters, or a search result), the page of 100 built one queued
// signal at a time, the paging gestures at the edges of the list, the
// selection boxes and the edits that come back from the detail window.
#include "ui/main_window.h"

#include "catalogue/data_set_ops.h"
#include "catalogue/recording_filter.h"
#include "core/log.h"
#include "recording/device_family.h"
#include "ui/data_list_widget.h"
#include "ui/data_tool_bar.h"
#include "ui/preview_item_widget.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int k_item_width = 120;
// The name and time rows under the picture.
constexpr int k_item_extra_height = 36;

const char k_style_preview_empty[] =
    ".QListWidget{border:none;background: white;"
    "background-image:url(:/TAqsViewer/Resources/preview_list_background.png);"
    "background-repeat:no-repeat;background-position:center center;}";
const char k_style_preview_filled[] = ".QListWidget{border:none;background: white;}";

int last_page_index(int total, int page_size)
{
    return total > 0 ? (total - 1) / page_size : 0;
}

} // namespace

preview_item_widget* TAqsViewer::preview_item(int row) const
{
    QListWidgetItem* item = preview_list_->item(row);
    return item ? qobject_cast<preview_item_widget*>(preview_list_->itemWidget(item)) : nullptr;
}

void TAqsViewer::clear_preview_list()
{
    while (preview_list_->count() > 0) {
        QListWidgetItem* item = preview_list_->takeItem(0);
        if (QWidget* w = preview_list_->itemWidget(item))
            delete w;
        delete item;
    }
}

void TAqsViewer::set_records_loaded()
{
    total_num_ = static_cast<int>(records_.size());
    // Setting a style sheet restyles the list even when it is the same one.
    const QString style = QString::fromLatin1(records_.empty() ? k_style_preview_empty : k_style_preview_filled);
    if (preview_list_->styleSheet() != style)
        preview_list_->setStyleSheet(style);
    page_num_max_ = last_page_index(total_num_, k_page_size);
}

void TAqsViewer::request_page()
{
    ++pages_pending_;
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

    current_data_set_ = data_set;
    const int family = device_family_of(data_set.app_name);
    // A change of family unchecks the five class boxes (Favorite stays)
    // without the box signals, so the data set is not reopened per box.
    device_family_ = family;
    tool_bar_->set_device_family(family);

    records_.clear();
    page_num_ = 0;
    top_edge_count_ = 0;
    bottom_edge_count_ = 0;

    const class_filter filter = tool_bar_->filter_state();
    list_recordings_for_family(current_data_set_, family, filter, records_);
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
    top_edge_count_ = 0;
    bottom_edge_count_ = 0;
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
    else if (!current_data_set_.id.empty())
        data_list_widget_clicked(current_data_set_);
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
    auto* widget = new preview_item_widget(nullptr, &records_, idx, detail_);
    connect(widget, &preview_item_widget::data_name_change, this, &TAqsViewer::data_detail_data_name_change);
    connect(widget, &preview_item_widget::data_time_change, this, &TAqsViewer::data_detail_data_time_change);
    connect(widget, &preview_item_widget::select_filter_state_changed, this,
            &TAqsViewer::select_filter_state_changed);
    connect(widget, &preview_item_widget::export_sound_requested, this, &TAqsViewer::on_export_sound_requested);

    const double aspect = widget->aspect_ratio() > 0 ? widget->aspect_ratio() : 1.0;
    const QSize size(k_item_width, static_cast<int>(k_item_width / aspect) + k_item_extra_height);
    widget->setMaximumSize(size);
    item->setSizeHint(size);
    preview_list_->addItem(item);
    preview_list_->setItemWidget(item, widget);
    if (tool_bar_->select_all_checked())
        widget->name_check_box()->setChecked(true);
    if (idx % 5 == 0)
        preview_list_->repaint();
}

void TAqsViewer::read_one_page_finish()
{
    preview_list_->repaint();
    if (pages_pending_ > 0)
        --pages_pending_;
    page_ready_ = pages_pending_ == 0;
    log_line("read_one_page_finish");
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
    if (action == QAbstractSlider::SliderSingleStepAdd)
        page_gesture(false);
    else if (action == QAbstractSlider::SliderSingleStepSub)
        page_gesture(true);
}

void TAqsViewer::page_gesture(bool up)
{
    if (page_num_max_ <= 0)
        return;
    if (scroll_value_ > 0 && scroll_value_ < scroll_max_) {
        top_edge_count_ = 0;
        bottom_edge_count_ = 0;
        return;
    }
    int target = page_num_;
    if (up && scroll_value_ <= 0) {
        if (++top_edge_count_ > k_edge_threshold)
            target = std::max(page_num_ - 1, 0);
    } else if (!up && scroll_value_ >= scroll_max_) {
        if (++bottom_edge_count_ > k_edge_threshold)
            target = std::min(page_num_ + 1, page_num_max_);
    }
    if (target == page_num_)
        return;
    page_num_ = target;
    top_edge_count_ = 0;
    bottom_edge_count_ = 0;
    clear_preview_list();
    request_page();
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
