/*
 * Lets the user pick one of two languages in a combo box whose row index is the language id
 * itself. The constructor lays out the form from shared title bar, combo and button helpers and
 * preselects the id held in app_config(). Confirm compares the chosen row with that id and, on a
 * change, stores it, calls write_config() and opens a message box. The box's msg_ok leads on to
 * prompt_ok_clicked(), while Cancel and the title bar's close button simply close the form.
 */
#include "ui/lang_setting_widget.h"

#include "core/app_config.h"
#include "core/log.h"
#include "ui/frame_parts.h"
#include "ui/settings_form_parts.h"
#include "ui/t_aqs_msg_box.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

lang_setting_widget::lang_setting_widget(QWidget* parent)
    : t_aqs_widget(parent)
{
    setFixedSize(470, 170);
    setStyleSheet(QString::fromLatin1(k_style_window));

    const title_bar_parts bar =
        make_title_bar(this, tr("Language setting"), k_style_title_bar, k_style_title_label);
    connect(bar.close, &QPushButton::clicked, this, &lang_setting_widget::on_close_clicked);
    setWindowTitle(bar.label->text());

    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addSpacing(24);
    auto* label = new QLabel(tr("Language:"), this);
    label->setStyleSheet(QStringLiteral("QLabel{font:16px;padding-left:0px;}"));
    row->addWidget(label);
    combo_ = make_form_combo(this);
    combo_->setObjectName(QStringLiteral("lang_combo"));
    combo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The order of these items is the stored value: English is row 0 and lang_id 0, Chinese row 1
    // and lang_id 1. A further language belongs after them, or ids already saved would change
    // meaning.
    combo_->addItem(tr("English"));
    combo_->addItem(tr("Chinese"));
    combo_->setCurrentIndex(app_config().lang_id);
    row->addWidget(combo_);
    row->addSpacing(24);

    auto* ok = make_push_button(this, tr("Confirm"));
    connect(ok, &QPushButton::clicked, this, &lang_setting_widget::on_ok_clicked);
    auto* cancel = make_push_button(this, tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &lang_setting_widget::on_cancle_clicked);
    QHBoxLayout* buttons = make_form_button_row(ok, cancel);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(bar.bar);
    page->addStretch();
    page->addLayout(row);
    page->addStretch();
    page->addLayout(buttons);
    page->addSpacing(18);
}

void lang_setting_widget::on_ok_clicked()
{
    const int lang = combo_->currentIndex();
    // With the language in use chosen again there is nothing to write and no restart to ask for,
    // so the form just stays open.
    if (lang == app_config().lang_id)
        return;
    app_config().lang_id = lang;
    log_printf("app_cfg.lang:%d", lang);
    const int rc = write_config();
    log_printf("write_config_rtn:%d", rc);

    auto* box = new t_aqs_msg_box(
        this, tr("Prompt"),
        tr("The language has been set. Click \"Confirm\" to restart the software in the new language."),
        msg_icon_warning, 1);
    // show() returns at once, so the answer arrives later through msg_ok; until then the modal box
    // blocks this form and its parent windows.
    box->setWindowModality(Qt::WindowModal);
    connect(box, &t_aqs_msg_box::msg_ok, this, &lang_setting_widget::prompt_ok_clicked);
    box->show();
}

void lang_setting_widget::on_cancle_clicked()
{
    close();
}

void lang_setting_widget::on_close_clicked()
{
    close();
}

void lang_setting_widget::prompt_ok_clicked()
{
    emit lang_change();
    close();
}
