/*
 * Two settings forms, for the import folder and the report folder, share one base that shows a
 * path, lets the user browse for another and stores it on Confirm. Each derived constructor hands
 * the base a string of app_config(), sets its texts and calls build_path_row, which creates edit_.
 * Until Confirm the chosen path lives only in edit_; on_ok_clicked then copies it to field_ and
 * writes the configuration. Each close passes through closeEvent, which refuses while the edit
 * line is empty.
 */
#include "ui/path_setting_forms.h"

#include "core/app_config.h"
#include "core/log.h"
#include "platform/app_folders.h"
#include "ui/folder_chooser.h"
#include "ui/frame_parts.h"
#include "ui/settings_form_parts.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// field is taken by non-const reference because Confirm assigns the new folder to it. field_name
// goes only into log lines; the derived forms pass literals, which outlive the form.
path_setting_form::path_setting_form(QWidget* parent, std::wstring& field, const char* field_name)
    : t_aqs_widget(parent), field_(field), field_name_(field_name)
{
}

// Must run in the derived constructor, since edit_empty, and with it closeEvent, uses the edit_
// made here. The label takes its style from the caller: the report form adds border:none to it,
// the export form does not.
void path_setting_form::build_path_row(QBoxLayout* page, const QString& label, const char* label_style)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addSpacing(20);
    auto* text = new QLabel(label, this);
    text->setStyleSheet(QString::fromLatin1(label_style));
    row->addWidget(text);

    edit_ = new QLineEdit(QString::fromStdWString(field_), this);
    edit_->setObjectName(QStringLiteral("path_edit"));
    edit_->setMinimumHeight(32);
    edit_->setStyleSheet(QStringLiteral(
        "QLineEdit{font-size:14px;border-radius:4px; border: 2px solid #999999; height:36px }"));
    row->addWidget(edit_);

    auto* explorer = new QPushButton(this);
    explorer->setObjectName(QStringLiteral("explorer_btn"));
    explorer->setMinimumSize(32, 32);
    explorer->setCursor(Qt::PointingHandCursor);
    explorer->setStyleSheet(QStringLiteral(
        "QPushButton{border-image:url(:/TAqsViewer/Resources/path_explorer.png) 0 0 0 0 stretch stretch;}"));
    connect(explorer, &QPushButton::clicked, this, &path_setting_form::on_explorer_btn_clicked);
    row->addWidget(explorer);
    row->addSpacing(20);
    page->addLayout(row);
}

// The caption heads the folder chooser; the warning is used both when Confirm and when a close
// finds the line empty.
void path_setting_form::set_texts(const QString& caption, const QString& empty_warning)
{
    caption_ = caption;
    empty_warning_ = empty_warning;
}

bool path_setting_form::edit_empty() const
{
    return edit_->text().isEmpty();
}

void path_setting_form::on_explorer_btn_clicked()
{
    // Browsing starts at the stored folder, not at what has been typed since, and at the desktop
    // when none is stored.
    const QString start =
        QString::fromStdWString(field_.empty() ? desktop_folder() : field_);
    const QString chosen = choose_folder(nullptr, caption_, start);
    // Shown only; nothing is stored before Confirm.
    if (!chosen.isEmpty())
        edit_->setText(chosen);
}

void path_setting_form::on_ok_clicked()
{
    // Checked here although closeEvent checks as well: by the time close() refused, an empty path
    // would already be in field_ and written to the configuration.
    if (edit_empty()) {
        show_form_warning(this, tr("Warning"), empty_warning_);
        return;
    }
    const std::wstring text = edit_->text().toStdWString();
    // An unchanged path skips the write but still counts as confirmed.
    if (text != field_) {
        field_ = text;
        // field_ must be assigned first, as write_config gets no argument. A failed write is
        // logged and the form goes on to close as confirmed, with the new folder in field_.
        const int rc = write_config();
        if (rc != 0)
            log_printf("write_config err:%d", rc);
        log_printf("save config %s", field_name_);
    } else {
        log_printf("app_cfg.%s no change", field_name_);
    }
    // Set before close(), because the report flow reads confirmed() in its handler for the closed
    // signal to decide whether the run starts.
    confirmed_ = true;
    close();
}

void path_setting_form::on_cancle_clicked()
{
    // The close itself refuses a field left empty.
    close();
}

void path_setting_form::closeEvent(QCloseEvent* event)
{
    // A form whose folder was cleared is not left without one.
    if (edit_empty()) {
        // The test is on the edit line, not on field_: with a folder stored but the line cleared,
        // Cancel is refused too. Returning here also skips the base class's close handling. Once
        // the line holds text, Cancel closes and drops the edit.
        event->ignore();
        show_form_warning(this, tr("Warning"), empty_warning_);
        return;
    }
    t_aqs_widget::closeEvent(event);
}

set_default_export_path_widget::set_default_export_path_widget(QWidget* parent)
    : path_setting_form(parent, app_config().export_root, "export_root")
{
    setFixedSize(670, 200);
    setStyleSheet(QString::fromLatin1(k_style_window));
    set_texts(tr("Import data save path"), tr("The data save directory cannot be empty!"));

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    const title_bar_parts bar = make_title_bar(this, tr("Setting"), k_style_title_bar, k_style_title_label);
    connect(bar.close, &QPushButton::clicked, this, &path_setting_form::on_cancle_clicked);
    setWindowTitle(bar.label->text());
    page->addWidget(bar.bar);
    // This stretch and the one after the row keep the path row midway between title bar and
    // buttons.
    page->addStretch();
    build_path_row(page, tr("Import data save path"), "QLabel{font:16px;}");
    page->addStretch();

    auto* ok = make_push_button(this, tr("Confirm"), k_form_button_size);
    connect(ok, &QPushButton::clicked, this, &path_setting_form::on_ok_clicked);
    auto* cancel = make_push_button(this, tr("Cancel"), k_form_button_size);
    connect(cancel, &QPushButton::clicked, this, &path_setting_form::on_cancle_clicked);
    QHBoxLayout* buttons = make_form_button_row(ok, cancel);
    page->addLayout(buttons);
    page->addSpacing(18);
}

set_report_path_widget::set_report_path_widget(QWidget* parent)
    : path_setting_form(parent, app_config().report_root, "report_root")
{
    setFixedSize(660, 200);
    setStyleSheet(QString::fromLatin1(k_style_window_bordered));
    set_texts(tr("Report generation directory"), tr("The report generation directory cannot be empty!"));

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    // Unlike the export form, this one passes false as the last argument and connects nothing to
    // bar.close; its own buttons lead to the slots of the base.
    const title_bar_parts bar = make_title_bar(this, tr("Setting"), k_style_title_bar_borderless,
                                               k_style_title_label_borderless, false);
    setWindowTitle(bar.label->text());
    page->addWidget(bar.bar);
    page->addStretch();
    build_path_row(page, tr("Report generation directory"), "QLabel{font:16px;border:none;}");
    page->addStretch();

    auto* ok = make_push_button(this, tr("Confirm"), k_form_button_size);
    connect(ok, &QPushButton::clicked, this, &path_setting_form::on_ok_clicked);
    auto* cancel = make_push_button(this, tr("Cancel"), k_form_button_size);
    connect(cancel, &QPushButton::clicked, this, &path_setting_form::on_cancle_clicked);
    QHBoxLayout* buttons = make_form_button_row(ok, cancel);
    page->addLayout(buttons);
    page->addSpacing(18);
}
