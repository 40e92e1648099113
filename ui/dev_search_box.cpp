/*
 * Shows the cameras as a list of rows that is thrown away and rebuilt on every update. The
 * constructor sets up the window and then fills the list through update_text, the same path later
 * refreshes take. Cameras and statuses arrive as two separate lists that are joined by address
 * while the rows are built. Each button keeps its camera's position in dev_vec_, and
 * on_update_btn_clicked turns that position back into the camera to emit, so the rows and dev_vec_
 * have to change together.
 */
#include "ui/dev_search_box.h"

#include "ui/frame_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int k_row_height = 40;
const char k_style_row_label[] = "QLabel{font:18px;}";

QLabel* row_label(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(parent);
    // Addresses and versions come from the network: never rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setStyleSheet(QString::fromLatin1(k_style_row_label));
    return label;
}

} // namespace

dev_search_box::dev_search_box(const QString& title, const std::vector<search_device_info>& dev_vec,
                               const std::vector<device_status_info>& status_vec, QWidget* parent)
    : t_aqs_widget(parent)
{
    setFixedWidth(450);
    setMinimumHeight(160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setStyleSheet(QString::fromLatin1(k_style_window));

    const title_bar_parts bar = make_title_bar(this, title, k_style_title_bar, k_style_title_label);
    connect(bar.close, &QPushButton::clicked, this, &dev_search_box::on_close_clicked);
    setWindowTitle(title);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("device_list"));
    list_->setViewMode(QListView::ListMode);
    list_->setResizeMode(QListView::Adjust);
    list_->setMovement(QListView::Static);
    list_->setSpacing(8);
    list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    list_->setStyleSheet(QStringLiteral(".QListWidget{border:none;background: white;}"));
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->verticalScrollBar()->setStyleSheet(QString::fromLatin1(k_style_preview_scroll_bar));

    auto* page = new QVBoxLayout(this);
    page->setSpacing(0);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(bar.bar);
    page->addWidget(list_);
    update_text(dev_vec, status_vec);
}

void dev_search_box::update_text(std::vector<search_device_info> dev_vec,
                                 std::vector<device_status_info> status_vec)
{
    // Later, not at once: the click of a row's own button may have led here.
    while (list_->count() > 0) {
        if (QWidget* row = list_->itemWidget(list_->item(0)))
            row->deleteLater();
        // takeItem removes the item from the list and hands it over, so it is deleted here; the
        // shrinking count ends the loop.
        delete list_->takeItem(0);
    }
    dev_vec_ = std::move(dev_vec);
    status_vec_ = std::move(status_vec);

    const QSize row_size(list_->width(), k_row_height);
    auto add_row = [&](QWidget* row) {
        // Constructing the item with the list appends it, which has to happen before a widget can
        // be set on it. The widget does not size the item, so the hint gives the row its height.
        auto* item = new QListWidgetItem(list_);
        item->setSizeHint(row_size);
        list_->setItemWidget(item, row);
    };
    // With no camera this one row without a button is the whole list, as the loop below has
    // nothing to run over.
    if (dev_vec_.empty()) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(row_label(row, tr("Searching for devices...")));
        layout->addStretch();
        add_row(row);
    }
    for (std::size_t i = 0; i < dev_vec_.size(); ++i) {
        const search_device_info& device = dev_vec_[i];
        QString text = tr("Device %1: ").arg(i + 1)
                       + QString::fromStdString(device.ip);
        // The first status with the same address supplies the version; without one the row shows
        // the address alone.
        for (const device_status_info& status : status_vec_) {
            if (status.ip == device.ip) {
                text += QLatin1Char(' ') + QString::fromStdString(status.version);
                break;
            }
        }
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addSpacing(6);
        QLabel* label = row_label(row, text);
        label->setObjectName(QStringLiteral("device_label"));
        layout->addWidget(label);
        layout->addStretch();
        auto* upgrade = make_push_button(row, tr("Upgrade"), k_dialog_button_size, k_style_push_button);
        upgrade->setObjectName(QStringLiteral("update_btn"));
        // Counted from 0, unlike the label: the row "Device 1: " carries index 0.
        upgrade->setProperty("index", static_cast<int>(i));
        connect(upgrade, &QPushButton::clicked, this, &dev_search_box::on_update_btn_clicked);
        layout->addWidget(upgrade);
        add_row(row);
    }
    list_->update();
}

void dev_search_box::on_close_clicked()
{
    close();
}

void dev_search_box::on_update_btn_clicked()
{
    const QObject* button = sender();
    // The slot is public, so it can be called directly, and then there is no sender.
    if (!button)
        return;
    bool ok = false;
    const int index = button->property("index").toInt(&ok);
    // An index past the end is dropped rather than read: with two cameras, 0 and 1 pass and 2
    // returns.
    if (!ok || index < 0 || static_cast<std::size_t>(index) >= dev_vec_.size())
        return;
    emit update_device(dev_vec_[static_cast<std::size_t>(index)]);
}
