/*
 * Builds the rename form in code and sends the name that passes its checks. Confirm compares the
 * text with the initial name, then asks data_set_name_refusal, and emits data_naw_name only when
 * neither stops it. Cancel and the title bar's button close without a signal, so the receiver
 * hears of a real change only and does the renaming itself.
 */
#include "ui/data_rename_wodget.h"

#include "tasks/data_set_rename.h"
#include "ui/data_list_box.h"
#include "ui/frame_parts.h"
#include "ui/settings_form_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Enforced by the line edit itself, so on_ok_clicked has no length test of its own.
constexpr int k_name_max_length = 30;
constexpr int k_form_width = 670;
constexpr int k_form_height = 170;
// The folder note's lines.
constexpr int k_note_height = 56;
}

data_rename_wodget::data_rename_wodget(const QString& name, QWidget* parent)
    : t_aqs_widget(parent)
    , initial_name_(name)
{
    setFixedSize(k_form_width, k_form_height);
    setStyleSheet(QString::fromLatin1(k_style_window_bordered));
    setWindowTitle(tr("Rename dataset"));

    const title_bar_parts bar =
        make_title_bar(this, tr("Rename dataset"), k_style_title_bar, k_style_title_label_borderless);
    // The form draws its own title bar, so the close button has to be wired by hand.
    connect(bar.close, &QPushButton::clicked, this, &data_rename_wodget::on_close_clicked);

    auto* input = new QHBoxLayout;
    input->setSpacing(0);
    input->addSpacing(16);
    auto* label = new QLabel(tr("Please enter the dataset name:"), this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("QLabel{font:16px;padding-left:32px;border:none;}"));
    input->addWidget(label);
    name_edit_ = new QLineEdit(name, this);
    name_edit_->setObjectName(QStringLiteral("name_edit"));
    name_edit_->setStyleSheet(QStringLiteral(
        "QLineEdit{font-size: 16px;border-radius:4px;border: 2px solid #4778c7;padding-left:2px;height:32px}"));
    name_edit_->setMaxLength(k_name_max_length);
    input->addWidget(name_edit_);
    input->addSpacing(16);

    auto* ok = make_push_button(this, tr("Confirm"));
    connect(ok, &QPushButton::clicked, this, &data_rename_wodget::on_ok_clicked);
    auto* cancel = make_push_button(this, tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &data_rename_wodget::on_cancle_clicked);
    QHBoxLayout* buttons = make_form_button_row(ok, cancel);

    folder_note_ = new QLabel(this);
    folder_note_->setObjectName(QStringLiteral("folder_note"));
    folder_note_->setWordWrap(true);
    folder_note_->setStyleSheet(QStringLiteral("QLabel{font:14px;color:#555555;padding-left:32px;border:none;}"));
    // Hidden until show_folder_note is called; a hidden label takes no height in the layout, so
    // the form fits its smaller size.
    folder_note_->hide();
    // Inset like the input row, so that the note leaves the window's border.
    auto* note_row = new QHBoxLayout;
    note_row->setSpacing(0);
    note_row->addSpacing(16);
    note_row->addWidget(folder_note_);
    note_row->addSpacing(32);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(bar.bar);
    page->addStretch();
    page->addLayout(input);
    page->addSpacing(6);
    page->addLayout(note_row);
    page->addStretch();
    page->addLayout(buttons);
    page->addSpacing(18);
}

void data_rename_wodget::show_folder_note(const QString& folder)
{
    folder_note_->setText(tr("The folder %1 on disk will be renamed too.").arg(folder));
    folder_note_->show();
    // The size is fixed, so the window would not grow for the note by itself: 170 + 56 makes it
    // 226 px high. The height is computed from the constants, so a second call does not add to it
    // again.
    setFixedSize(k_form_width, k_form_height + k_note_height);
}

void data_rename_wodget::on_ok_clicked()
{
    // Taken as typed, without trimming: "Site " with a trailing space counts as a change from
    // "Site".
    const QString text = name_edit_->text();
    // Its own name again: nothing to rename, the form just closes.
    if (text == initial_name_) {
        close();
        return;
    }
    const QString refusal = data_set_name_refusal(text);
    if (!refusal.isEmpty()) {
        // The return leaves the form open with the typed text in place for correction.
        show_data_list_warning(this, tr("Warning"), refusal);
        return;
    }
    // Sent before close(), while the form is still whole, because closing also deletes it.
    emit data_naw_name(text);
    close();
}

void data_rename_wodget::on_cancle_clicked()
{
    close();
}

void data_rename_wodget::on_close_clicked()
{
    close();
}
