/*
 * Builds a small form that asks for a camera's root password and reports the answer by signal.
 * Confirm ends in password_given; Cancel and the title bar's close button share one slot that ends
 * in password_cancelled. Both slots check and set answered_, so at most one of the two signals is
 * sent, and only once. Each empties the field before it emits, and closes the box last.
 */
#include "ui/password_box.h"

#include "ui/frame_parts.h"
#include "ui/settings_form_parts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

namespace {

const char k_style_password_box[] =
    "QWidget{background:white;}QLineEdit{font-size: 16px;border-radius:4px;border: 2px solid #999999;"
    "height:30px;padding-left:12px;}QLabel{font:16px;}QCheckBox{font:16px;}";

} // namespace

camera_password_box::camera_password_box(const std::string& camera, QWidget* parent)
    : t_aqs_widget(parent)
{
    // Only the width is fixed: a long camera text wraps within the 386 pixels left by the 32-pixel
    // side margins (450 - 64), and the box can grow taller for it.
    setFixedWidth(450);
    setMinimumHeight(200);
    setStyleSheet(QString::fromLatin1(k_style_password_box));
    const title_bar_parts bar = make_title_bar(this, tr("Camera password"), k_style_title_bar, k_style_title_label);
    connect(bar.close, &QPushButton::clicked, this, &camera_password_box::on_cancle_clicked);
    setWindowTitle(bar.label->text());

    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("password_label"));
    // The address comes from the network: never rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(tr("Root password of the camera %1:").arg(QString::fromStdString(camera)));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("password_edit"));
    edit_->setEchoMode(QLineEdit::Password);
    remember_ = new QCheckBox(tr("Remember"), this);
    remember_->setObjectName(QStringLiteral("remember_box"));

    auto* fields = new QVBoxLayout;
    fields->setContentsMargins(32, 0, 32, 0);
    fields->setSpacing(8);
    fields->addWidget(label);
    fields->addWidget(edit_);
    fields->addWidget(remember_);

    auto* ok = make_push_button(this, tr("Confirm"));
    connect(ok, &QPushButton::clicked, this, &camera_password_box::on_ok_clicked);
    auto* cancel = make_push_button(this, tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &camera_password_box::on_cancle_clicked);
    QHBoxLayout* buttons = make_form_button_row(ok, cancel);

    auto* page = new QVBoxLayout(this);
    page->setSpacing(0);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(bar.bar);
    page->addSpacing(16);
    page->addLayout(fields);
    page->addStretch();
    page->addLayout(buttons);
    page->addSpacing(18);
    // Typing goes straight into the password field when the box opens.
    edit_->setFocus();
}

void camera_password_box::on_ok_clicked()
{
    if (answered_)
        return;
    // Set before the signal and close(), so a second click, or a slot that comes back here while
    // the signal is being handled, finds the question already answered.
    answered_ = true;
    QByteArray bytes = edit_->text().toUtf8();
    // Has to be built before the memset, which zeroes the bytes it is read from. An empty field is
    // handed on as a password of length 0.
    const secret_text password(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::memset(bytes.data(), 0, static_cast<std::size_t>(bytes.size()));
    edit_->clear();
    emit password_given(password, remember_->isChecked());
    close();
}

void camera_password_box::on_cancle_clicked()
{
    if (answered_)
        return;
    // The same flag as in on_ok_clicked, so a cancel arriving after Confirm sends nothing more.
    answered_ = true;
    edit_->clear();
    emit password_cancelled();
    close();
}
