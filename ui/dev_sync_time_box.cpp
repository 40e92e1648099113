/*
 * Shows clocks by polling its own state: update_device_status only stores the newest statuses, and
 * the timer writes them and the computer's time into the fields. Setting the clocks is left to
 * whoever receives sync_time; each outcome comes back through sync_time_finish, which keeps it per
 * camera and rebuilds the result text from all of them. device_edits_ and results_ have one entry
 * per camera in the order of dev_vec_, so one index serves all three, which holds because dev_vec_
 * is not changed after construction.
 */
#include "ui/dev_sync_time_box.h"

#include "core/time_text.h"
#include "ui/frame_parts.h"
#include "ui/settings_form_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char k_style_sync_box[] =
    "QWidget{background:white;}QLineEdit{font-size: 16px;border-radius:4px;border: 2px solid #999999;"
    "height:30px;padding-left:12px;}QLabel{font:16px;}";

// A clock text up to its first "." (the milliseconds cut off).
QString whole_seconds(const std::string& time)
{
    // Without a "." find returns npos and substr keeps the whole text. "12:30:45.678" becomes
    // "12:30:45".
    return QString::fromStdString(time.substr(0, time.find('.')));
}

} // namespace

dev_sync_time_box::dev_sync_time_box(const std::vector<search_device_info>& dev_vec, QWidget* parent)
    : t_aqs_widget(parent), dev_vec_(dev_vec)
{
    setFixedWidth(550);
    setMinimumHeight(160);
    setStyleSheet(QString::fromLatin1(k_style_sync_box));

    const title_bar_parts bar = make_title_bar(this, tr("Synchronize the computer system time to the device"),
                                               k_style_title_bar, k_style_title_label);
    connect(bar.close, &QPushButton::clicked, this, &dev_sync_time_box::on_close_clicked);
    setWindowTitle(bar.label->text());

    auto* labels = new QVBoxLayout;
    auto* edits = new QVBoxLayout;
    // Labels and fields stand in two separate columns, so both get the same spacing here and in
    // add_line to keep each label beside its field.
    for (QVBoxLayout* column : {labels, edits}) {
        column->setSpacing(6);
        column->addSpacing(12);
    }
    auto add_line = [&](const QString& label_text, const char* name) {
        auto* label = new QLabel(this);
        // The address comes from the network: never rich text.
        label->setTextFormat(Qt::PlainText);
        label->setText(label_text);
        labels->addWidget(label);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        edits->addWidget(edit);
        labels->addSpacing(12);
        edits->addSpacing(12);
        return edit;
    };
    for (const search_device_info& device : dev_vec_) {
        QString text = tr("Device time");
        if (dev_vec_.size() > 1)
            text += QLatin1Char(' ') + QString::fromStdString(device.ip);
        text += tr(":");
        device_edits_.push_back(add_line(text, "device_time_edit"));
    }
    computer_edit_ = add_line(tr("Computer time") + tr(":"), "computer_time_edit");

    auto* columns = new QHBoxLayout;
    columns->setSpacing(6);
    columns->addSpacing(32);
    columns->addLayout(labels);
    columns->addLayout(edits);
    columns->addSpacing(32);

    result_label_ = new QLabel(this);
    result_label_->setObjectName(QStringLiteral("sync_result_label"));
    result_label_->setTextFormat(Qt::PlainText);
    result_label_->setWordWrap(true);
    result_label_->setStyleSheet(QStringLiteral("QLabel{font:14px;color:#2E7D32;}"));
    result_label_->hide();
    // Sized up front, since sync_time_finish assigns by index and never appends.
    results_.resize(dev_vec_.size());

    auto* ok = make_push_button(this, tr("Synchronize"), k_form_button_size);
    // The form button's 96 px do not hold this word in every language.
    ok->setFixedWidth(std::max(k_form_button_size.width(), ok->fontMetrics().horizontalAdvance(ok->text()) + 20));
    connect(ok, &QPushButton::clicked, this, &dev_sync_time_box::on_ok_clicked);
    QHBoxLayout* buttons = make_form_button_row(ok, nullptr);

    auto* page = new QVBoxLayout(this);
    page->setSpacing(0);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(bar.bar);
    page->addStretch();
    page->addLayout(columns);
    auto* result_row = new QHBoxLayout;
    result_row->setContentsMargins(32, 0, 32, 12);
    result_row->addWidget(result_label_);
    page->addLayout(result_row);
    page->addStretch();
    page->addLayout(buttons);
    page->addSpacing(18);

    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &dev_sync_time_box::timer_timout);
    // The first tick comes after 500 ms; until then the fields are empty.
    timer_->start(500);
}

void dev_sync_time_box::timer_timout()
{
    // A camera without a matching status keeps the text its field already has.
    for (std::size_t i = 0; i < dev_vec_.size(); ++i) {
        for (const device_status_info& status : status_vec_) {
            if (status.ip == dev_vec_[i].ip) {
                device_edits_[i]->setText(whole_seconds(status.time));
                break;
            }
        }
    }
    // Read anew on each tick, whereas a camera's field changes only once a newer status has been
    // stored.
    computer_edit_->setText(whole_seconds(time_text_ms()));
}

void dev_sync_time_box::update_device_status(std::vector<device_status_info> dev_status_vec)
{
    status_vec_ = std::move(dev_status_vec);
}

void dev_sync_time_box::sync_time_finish(std::string ip, bool ok, std::string time, int rtn, int status_code)
{
    const auto at = std::find_if(dev_vec_.begin(), dev_vec_.end(),
                                 [&ip](const search_device_info& d) { return d.ip == ip; });
    // A result for a camera this dialog does not list is dropped, which also keeps the index below
    // in range.
    if (at == dev_vec_.end())
        return;
    QString text = ok ? tr("Camera clock set to %1.").arg(whole_seconds(time))
                      : tr("The camera did not set its clock (error %1, status %2).").arg(rtn).arg(status_code);
    if (dev_vec_.size() > 1)
        text = QString::fromStdString(ip) + tr(":") + QLatin1Char(' ') + text;
    // A repeated attempt overwrites the camera's earlier result, so the label never holds more
    // than one entry per camera.
    results_[std::size_t(at - dev_vec_.begin())] = {text, ok};
    QStringList lines;
    bool all_ok = true;
    // Cameras that have not answered are left out of both the text and the colour: with three
    // cameras, two set and one silent, two green lines show. A single failure turns the whole
    // label red.
    for (const auto& [line, set] : results_) {
        if (line.isEmpty())
            continue;
        lines << line;
        all_ok = all_ok && set;
    }
    result_label_->setStyleSheet(all_ok ? QStringLiteral("QLabel{font:14px;color:#2E7D32;}")
                                        : QStringLiteral("QLabel{font:14px;color:#C62828;}"));
    result_label_->setText(lines.join(QLatin1Char('\n')));
    result_label_->show();
}

void dev_sync_time_box::on_ok_clicked()
{
    emit sync_time(dev_vec_);
}

void dev_sync_time_box::on_close_clicked()
{
    timer_->stop();
    // Emitted before close(), as closing leads to the dialog's deletion.
    emit sync_time_stop();
    close();
}
