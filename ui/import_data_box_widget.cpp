/*
 * Shows one camera as a row and fetches the names of its folders on request. A click on the button
 * starts a detached job that works on a copy of the address and a shared abort flag; the result
 * comes back through connect_finished, which ends in a warning box or in a signal with the names.
 * Pointer and request events leave as signals that carry the row number. Destroying a row raises
 * the abort flag and leaves the job to run out by itself.
 */
#include "ui/import_data_box_widget.h"

#include "core/log.h"
#include "core/worker_thread.h"
#include "device/device_web.h"
#include "ui/frame_parts.h"
#include "ui/t_aqs_msg_box.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Goes up before a job starts and down after its result was handed over or dropped, so zero means
// that no row has a request open.
std::atomic<int> g_requests_running{0};

const char k_style_row[] = "background:#FFFFFF";
const char k_style_row_hovered[] = "background:#EDEDED";
const char k_style_marker[] = "background:#FFFFFF;height:1px;border:none";
const char k_style_marker_hovered[] = "background:#4778C7;height:1px;border:none";

} // namespace

import_data_box_widget::import_data_box_widget(int row, const QString& address, QWidget* parent)
    : QWidget(parent), row_(row), address_(address)
{
    setObjectName(QStringLiteral("import_data_box_%1").arg(row));
    setAttribute(Qt::WA_DeleteOnClose);
    // A subclass of QWidget paints its style sheet background only with this attribute; without it
    // the row and hover colours would not show.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(k_style_row));

    // Texts from the network: never rich text.
    name_label_ = new QLabel(this);
    name_label_->setObjectName(QStringLiteral("name_label"));
    name_label_->setTextFormat(Qt::PlainText);
    name_label_->setStyleSheet(QStringLiteral("QLabel{font-size:14px;border:none;background:transparent;}"));
    address_label_ = new QLabel(address, this);
    address_label_->setObjectName(QStringLiteral("address_label"));
    address_label_->setTextFormat(Qt::PlainText);
    address_label_->setStyleSheet(
        QStringLiteral("QLabel{font-size:12px;color:#666666;border:none;background:transparent;}"));
    set_camera_name(QString());
    connect_btn_ = make_push_button(this, tr("Connect"));
    connect_btn_->setObjectName(QStringLiteral("connect_btn"));
    connect(connect_btn_, &QPushButton::clicked, this, &import_data_box_widget::on_connect_btn_clicked);
    marker_ = new QFrame(this);
    marker_->setFrameShape(QFrame::HLine);
    marker_->setFixedHeight(1);
    marker_->setStyleSheet(QString::fromLatin1(k_style_marker));

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(name_label_);
    texts->addWidget(address_label_);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(16, 0, 8, 0);
    line->addLayout(texts, 1);
    line->addSpacing(8);
    line->addWidget(connect_btn_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    layout->addLayout(line);
    layout->addStretch();
    layout->addWidget(marker_);
}

// Only raises the flag and does not wait: the job holds its own reference to it, so the flag stays
// valid after the row is gone.
import_data_box_widget::~import_data_box_widget()
{
    abort_->store(true);
}

int import_data_box_widget::requests_running()
{
    return g_requests_running.load();
}

void import_data_box_widget::set_camera_name(const QString& name)
{
    name_label_->setText(name.isEmpty() ? tr("Camera at %1").arg(address_) : name);
}

// Gives the text on show, so for an unnamed camera this is the address wording and not an empty
// string.
QString import_data_box_widget::camera_name() const
{
    return name_label_->text();
}

void import_data_box_widget::enterEvent(QEvent* event)
{
    setStyleSheet(QString::fromLatin1(k_style_row_hovered));
    marker_->setStyleSheet(QString::fromLatin1(k_style_marker_hovered));
    emit mouse_enter(row_);
    QWidget::enterEvent(event);
}

void import_data_box_widget::leaveEvent(QEvent* event)
{
    setStyleSheet(QString::fromLatin1(k_style_row));
    marker_->setStyleSheet(QString::fromLatin1(k_style_marker));
    emit mouse_leave(row_);
    QWidget::leaveEvent(event);
}

void import_data_box_widget::mousePressEvent(QMouseEvent* event)
{
    emit mouse_down(row_);
    QWidget::mousePressEvent(event);
}

void import_data_box_widget::on_connect_btn_clicked()
{
    // Cleared only in connect_finished, so further clicks during a request start no second one.
    if (connecting_)
        return;
    connecting_ = true;
    emit connect_running(row_, true);

    // The request runs in a thread the application owns: closing the
    // wizard does not wait for a silent camera's time-out (the abort flag
    // ends the request at its next receive), the program's end does. Its
    // result is dropped when the row has gone by then.
    struct data_list {
        int rc = 0;
        std::vector<std::wstring> names;
    };
    // Copies for the worker: it captures no pointer to the row, whose members may be destroyed
    // while it still reads from the camera.
    const std::string ip = address_.toStdString();
    std::shared_ptr<std::atomic<bool>> abort = abort_;
    // Turns null by itself when the row is destroyed, which is how the result callback tells
    // whether anyone is left to take the names.
    QPointer<import_data_box_widget> row(this);
    ++g_requests_running;
    detached_job::start(
        QCoreApplication::instance(), "camera_connect",
        [ip, abort] {
            data_list r;
            r.rc = aqs_read_every_folder(ip, r.names, abort.get());
            return r;
        },
        [row](data_list r) {
            if (row)
                row->connect_finished(r.rc, r.names);
            --g_requests_running;
        });
}

// The end of the request is announced before its outcome, so listeners have their controls back
// when the warning box opens or the names arrive. Any rc other than 0 counts as a failure, and the
// names are then dropped.
void import_data_box_widget::connect_finished(int rc, const std::vector<std::wstring>& names)
{
    connecting_ = false;
    emit connect_running(row_, false);
    if (rc != 0) {
        log_printf("import_data_box_widget connect %s rtn:%d", address_.toUtf8().constData(), rc);
        // The row sits in the camera list's popup; the box belongs to the
        // window the popup drops down from.
        QWidget* owner = window();
        if (owner->windowType() == Qt::Popup && owner->parentWidget())
            owner = owner->parentWidget()->window();
        show_msg_box(owner, tr("Warning"), tr("Failed to connect to the device. Please try again!"), msg_icon_warning);
        return;
    }
    emit connect_device_index(row_, names);
}
