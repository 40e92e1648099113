/*
 * Turns each device status into one line of text and a battery picture. update() first reduces the
 * status with summarize_status(), then rewrites both labels from that summary alone, so nothing of
 * an earlier camera stays on view.
 */
#include "ui/status_bar_widget.h"

#include "device/device_records.h"
#include "device/status_summary.h"

#include <QHBoxLayout>
#include <QLabel>

status_bar_widget::status_bar_widget(QWidget* parent)
    : QWidget(parent)
{
    setStyleSheet(QStringLiteral("QWidget{border:none;}"));
    setFixedHeight(26);
    text_label_ = new QLabel(tr("Not connected"), this);
    text_label_->setObjectName(QStringLiteral("status_text_label"));
    // The version comes from the camera: never rich text.
    text_label_->setTextFormat(Qt::PlainText);
    text_label_->setStyleSheet(QStringLiteral("QLabel{font:14px;}"));
    battery_label_ = new QLabel(this);
    battery_label_->setObjectName(QStringLiteral("battery_label"));
    battery_label_->setFixedSize(48, 24);
    text_label_->hide();
    battery_label_->hide();

    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->addSpacing(20);
    row->addWidget(text_label_);
    row->addStretch();
    row->addWidget(battery_label_);
    row->addSpacing(20);
}

void status_bar_widget::update(const device_status_info& status)
{
    // The labels start hidden and show from the first status on.
    const status_summary s = summarize_status(status);
    QString text;
    if (!s.answered) {
        text = tr("Not connected");
    } else {
        // Each part is optional: version 1.2 with 3.5 GB free gives "Version: 1.2 Free disk space
        // (3.50 GB)", and a camera that answers with neither part is shown as "Connected".
        if (!s.version.empty())
            text = tr("Version: ") + QString::fromStdString(s.version) + QLatin1Char(' ');
        // The translated text is itself the format string, so a translation has to keep exactly
        // one %.2f.
        if (s.has_disk)
            text += QString::asprintf(qPrintable(tr("Free disk space (%.2f GB)")), s.disk_free_gb);
        if (text.isEmpty())
            text = tr("Connected");
    }
    text_label_->setText(text);
    text_label_->show();

    battery_level_ = s.battery_level;
    // A negative level means there is no battery to show; the text set above stays.
    if (battery_level_ < 0) {
        battery_label_->setStyleSheet(QString());
        battery_label_->hide();
        return;
    }
    // The level is part of the picture's file name: level 3 loads battery3.png.
    battery_label_->setStyleSheet(
        QStringLiteral("QLabel{border-image:url(:/TAqsViewer/Resources/battery%1.png) 0 0 0 0 stretch stretch;}")
            .arg(battery_level_));
    battery_label_->show();
}
