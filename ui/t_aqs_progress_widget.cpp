#include "ui/t_aqs_progress_widget.h"

#include "ui/frame_parts.h"
#include "ui/t_aqs_msg_box.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString progress_text(const QString& format, double percent)
{
    return QString::asprintf(format.toUtf8().constData(), percent);
}

} // namespace

t_aqs_progress_widget::t_aqs_progress_widget(QWidget* parent, const char* window_style)
    : t_aqs_widget(parent)
{
    setFixedSize(500, 120);
    setStyleSheet(QString::fromLatin1(window_style));

    const title_bar_parts bar = make_title_bar(this, QString(), k_style_title_bar, k_style_title_label);
    title_label_ = bar.label;
    connect(bar.close, &QPushButton::clicked, this, &t_aqs_progress_widget::on_close_clicked);

    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("progress_bar"));
    bar_->setOrientation(Qt::Horizontal);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setStyleSheet(QString::fromLatin1(k_style_progress_bar));

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(bar.bar);
    page->addStretch();
    page->addWidget(bar_);
    page->addStretch();
}

void t_aqs_progress_widget::set_texts(const QString& title, const QString& format,
                                      const QString& abort_question)
{
    title_label_->setText(title);
    setWindowTitle(title);
    format_ = format;
    abort_question_ = abort_question;
    finished_ = false;
    bar_->setFormat(progress_text(format_, 0.0));
}

void t_aqs_progress_widget::update_progress_value(double x)
{
    bar_->setValue(static_cast<int>(x * 100));
    bar_->setFormat(progress_text(format_, x * 100));
}

void t_aqs_progress_widget::on_close_clicked()
{
    if (finished_ || abort_question_.isEmpty())
        return;
    // Parented to the dialog, so a task that ends while the question is open
    // takes the question with it.
    auto* box = new t_aqs_msg_box(this, tr("Prompt"), abort_question_, msg_icon_question, 2);
    box->setWindowModality(Qt::WindowModal);
    connect(box, &t_aqs_msg_box::msg_ok, this, &t_aqs_progress_widget::on_msg_box_cancle_clicked);
    box->show();
}

void t_aqs_progress_widget::on_msg_box_cancle_clicked()
{
    emit_abort();
}

void t_aqs_progress_widget::finish()
{
    finished_ = true;
    close();
}

void t_aqs_progress_widget::closeEvent(QCloseEvent* event)
{
    // The dialog keeps the user away from the task's data until the task
    // has ended; a window-manager close only asks to abort.
    if (!finished_ && !abort_question_.isEmpty()) {
        event->ignore();
        on_close_clicked();
        return;
    }
    t_aqs_widget::closeEvent(event);
}
