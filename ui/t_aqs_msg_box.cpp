/*
 * Builds the program's message box and reports the user's choice by signal. Buttons, keys and the
 * title bar all end in one of four slots, each of which emits its own signal and then closes the
 * box. An answer set beforehand takes the same slots: setVisible() uses it up instead of showing
 * the box, and leaves a record of what the box would have said. That answer and the record are
 * shared by all boxes of the process.
 */
#include "ui/t_aqs_msg_box.h"

#include "ui/frame_parts.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QSize k_least_size(450, 200);
// Good for one box only: the next one to be shown uses it and sets it back to none.
msg_answer g_next_answer = msg_answer::none;
// Filled only for boxes answered through g_next_answer; a user's own answer leaves it as it was.
msg_box_record g_last_answered;

const char* icon_style(int icon)
{
    switch (icon) {
    case msg_icon_info:
        return "border-image:url(:/TAqsViewer/Resources/msg_info.svg) 0 0 0 0 stretch stretch;";
    case msg_icon_warning:
        return "border-image:url(:/TAqsViewer/Resources/msg_warn.svg) 0 0 0 0 stretch stretch;";
    case msg_icon_question:
        return "border-image:url(:/TAqsViewer/Resources/msg_question.svg) 0 0 0 0 stretch stretch;";
    case msg_icon_critical:
        return "border-image:url(:/TAqsViewer/Resources/msg_critical.svg) 0 0 0 0 stretch stretch;";
    default:
        // Any other icon number gives no style, and the constructor then leaves the icon label
        // out.
        return nullptr;
    }
}

} // namespace

t_aqs_msg_box::t_aqs_msg_box(QWidget* parent, const QString& title, const QString& text, int icon,
                             int buttons)
    : t_aqs_widget(parent)
    , title_(title)
    , text_(text)
    , icon_(icon)
    , buttons_(buttons)
{
    setMinimumSize(k_least_size);
    setStyleSheet(QString::fromLatin1(k_style_window_bordered));
    // Lets the box itself take the keyboard focus, which keyPressEvent() depends on.
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(title);
    setWindowIcon(QIcon(QStringLiteral(":/TAqsViewer/Resources/app_logo.png")));

    const title_bar_parts bar = make_title_bar(this, title, k_style_title_bar, k_style_title_label_borderless);
    connect(bar.close, &QPushButton::clicked, this, &t_aqs_msg_box::on_close_clicked);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    body->addSpacing(16);
    if (const char* style = icon_style(icon)) {
        auto* icon_label = new QLabel(this);
        icon_label->setObjectName(QStringLiteral("icon_label"));
        icon_label->setFixedSize(48, 48);
        icon_label->setStyleSheet(QString::fromLatin1(style));
        body->addWidget(icon_label);
    }
    body->addSpacing(2);
    auto* text_label = new QLabel(text, this);
    text_label->setObjectName(QStringLiteral("text_label"));
    // Texts carry paths and worker reports; they are never markup.
    text_label->setTextFormat(Qt::PlainText);
    // Long texts (paths, worker reports) wrap instead of running off screen.
    text_label->setWordWrap(true);
    text_label->setStyleSheet(QStringLiteral("QLabel{font:16px;padding-left:32px;border:none;}"));
    body->addWidget(text_label);
    body->addSpacing(8);

    details_ = new QPlainTextEdit(this);
    details_->setObjectName(QStringLiteral("details_text"));
    details_->setReadOnly(true);
    details_->setMinimumHeight(120);
    details_->setStyleSheet(QStringLiteral("QPlainTextEdit{font:14px;border:1px solid #999999;}"));
    details_->hide();

    auto* button_row = new QHBoxLayout;
    button_row->setSpacing(0);
    button_row->addSpacing(36);
    details_btn_ = make_push_button(this, tr("Details"));
    details_btn_->setObjectName(QStringLiteral("details_btn"));
    // Being checkable, the button emits toggled() with its new state, which show_details() takes
    // as its argument.
    details_btn_->setCheckable(true);
    details_btn_->hide();
    connect(details_btn_, &QPushButton::toggled, this, &t_aqs_msg_box::show_details);
    button_row->addWidget(details_btn_);
    button_row->addStretch();
    // `buttons` is partly a count and partly a code: 1 gives Confirm alone,
    // k_msg_save_discard_cancel gives Save, Discard and Cancel, and any other value gives Confirm
    // and Cancel.
    const bool save_form = buttons == k_msg_save_discard_cancel;
    auto* ok = make_push_button(this, save_form ? tr("Save") : tr("Confirm"));
    ok->setObjectName(QStringLiteral("ok_btn"));
    connect(ok, &QPushButton::clicked, this, &t_aqs_msg_box::on_ok_clicked);
    button_row->addWidget(ok);
    if (save_form) {
        button_row->addSpacing(12);
        auto* discard = make_push_button(this, tr("Discard"));
        discard->setObjectName(QStringLiteral("discard_btn"));
        connect(discard, &QPushButton::clicked, this, &t_aqs_msg_box::on_discard_clicked);
        button_row->addWidget(discard);
    }
    if (buttons != 1) {
        button_row->addSpacing(12);
        auto* cancel = make_push_button(this, tr("Cancel"));
        cancel->setObjectName(QStringLiteral("cancel_btn"));
        connect(cancel, &QPushButton::clicked, this, &t_aqs_msg_box::on_cancle_clicked);
        button_row->addWidget(cancel);
    }
    button_row->addSpacing(36);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(bar.bar);
    page->addSpacing(4);
    page->addLayout(body);
    page->addSpacing(4);
    auto* details_row = new QHBoxLayout;
    details_row->setContentsMargins(16, 0, 16, 0);
    details_row->addWidget(details_);
    page->addLayout(details_row);
    page->addSpacing(4);
    page->addLayout(button_row);
    page->addSpacing(18);
}

void t_aqs_msg_box::show_details(bool on)
{
    // A window does not grow by itself for what it shows later (its least
    // size is its own): it takes the room the details need, below the text
    // and above the buttons, and gives it back when they close.
    if (on)
        height_without_details_ = height();
    details_->setVisible(on);
    // Recomputes the layout at once, so that the sizes read next already count the details just
    // shown or hidden.
    layout()->activate();
    const QSize least = layout()->minimumSize().expandedTo(k_least_size);
    // Has to come before the resize: when the details close, the larger minimum set for them would
    // otherwise hold the box at its old height.
    setMinimumSize(least);
    // Opening never shrinks the box: at 450 x 200 with a size hint of 450 x 330 it grows to 450 x
    // 330. Closing returns to the remembered 200 and keeps the present width.
    if (on)
        resize(size().expandedTo(layout()->sizeHint().expandedTo(least)));
    else
        resize(width(), std::max(least.height(), height_without_details_));
}

void t_aqs_msg_box::set_details(const QString& details)
{
    // A copy for the record that setVisible() makes; the view and the button work from the text
    // passed in.
    details_text_ = details;
    details_->setPlainText(details);
    details_btn_->setVisible(!details.isEmpty());
}

void t_aqs_msg_box::set_next_answer(msg_answer answer)
{
    g_next_answer = answer;
}

msg_answer t_aqs_msg_box::next_answer()
{
    return g_next_answer;
}

msg_box_record t_aqs_msg_box::last_answered()
{
    return g_last_answered;
}

void t_aqs_msg_box::setVisible(bool visible)
{
    // show() arrives here as well, so a box with an answer waiting never appears on screen. Hiding
    // always goes through and does not use up the answer.
    if (!visible || g_next_answer == msg_answer::none) {
        t_aqs_widget::setVisible(visible);
        return;
    }
    const msg_answer answer = g_next_answer;
    // Cleared before the slot runs, so a box opened by a handler of its signal does not take the
    // same answer, and an answer set by that handler is kept for the next box.
    g_next_answer = msg_answer::none;
    // Stored before the signal goes out, so that its handlers can already read the record.
    g_last_answered = {title_, text_, icon_, buttons_, details_text_, answer};
    switch (answer) {
    case msg_answer::ok:
        on_ok_clicked();
        break;
    case msg_answer::discard:
        on_discard_clicked();
        break;
    case msg_answer::cancel:
        on_cancle_clicked();
        break;
    // Values without a case of their own act like the title bar's close button.
    default:
        on_close_clicked();
        break;
    }
}

void t_aqs_msg_box::on_ok_clicked()
{
    // The signal goes out first, so handlers connected directly run before the box closes; the
    // other three slots keep the same order.
    emit msg_ok();
    close();
}

void t_aqs_msg_box::on_discard_clicked()
{
    emit msg_discard();
    close();
}

void t_aqs_msg_box::on_cancle_clicked()
{
    emit msg_cancle();
    close();
}

void t_aqs_msg_box::on_close_clicked()
{
    // A signal apart from msg_cancle(), so a caller can tell a dismissed box from a pressed
    // Cancel.
    emit msg_close();
    close();
}

void t_aqs_msg_box::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        on_ok_clicked();
        break;
    case Qt::Key_Escape:
        // Escape counts as closing and not as Cancel, even in a box that has a Cancel button.
        on_close_clicked();
        break;
    default:
        t_aqs_widget::keyPressEvent(event);
        break;
    }
}

void show_msg_box(QWidget* parent, const QString& title, const QString& text, int icon)
{
    // Only Confirm is offered and no signal is connected, so the answer goes nowhere. The call
    // returns without waiting for the user; code after it runs while the box is still open.
    auto* box = new t_aqs_msg_box(parent, title, text, icon, 1);
    box->setWindowModality(Qt::WindowModal);
    box->show();
}
