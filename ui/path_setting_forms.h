// The two folder forms of the settings: the default save path of device
// data (set_default_export_path_widget, export_root) and the folder that
// receives reports (set_report_path_widget, report_root). Each edits its
// field of app_config() and writes config.json itself on Confirm; a form
// whose line edit is empty cannot be left (a warning says why). The report
// folder form is shown and waited for: the caller continues on closed(),
// which comes once the form has closed, and asks confirmed() whether it
// closed by Confirm (Cancel and the window manager leave the folder as it
// was and confirmed() false).
// Created by the main window when needed, deleted on close; GUI thread.
#pragma once

#include "ui/t_aqs_widget.h"

#include <string>

class QBoxLayout;
class QLineEdit;

// What the two forms share: the path row, the folder button and Confirm.
class path_setting_form : public t_aqs_widget {
    Q_OBJECT
public:
    bool confirmed() const { return confirmed_; }

public slots:
    void on_ok_clicked();
    void on_explorer_btn_clicked();
    // Leaves without storing anything.
    void on_cancle_clicked();

protected:
    // `field` is the configuration member the form edits, `field_name` its
    // name in the log lines; the texts are translated by the subclass.
    path_setting_form(QWidget* parent, std::wstring& field, const char* field_name);

    // The path row (spacing 20, label, line edit, folder button, spacing 20).
    void build_path_row(QBoxLayout* page, const QString& label, const char* label_style);
    void set_texts(const QString& caption, const QString& empty_warning);
    bool edit_empty() const;

    void closeEvent(QCloseEvent* event) override;

private:
    std::wstring& field_;
    const char* field_name_;
    QLineEdit* edit_ = nullptr;
    QString caption_;
    QString empty_warning_;
    bool confirmed_ = false;
};

class set_default_export_path_widget : public path_setting_form {
    Q_OBJECT
public:
    explicit set_default_export_path_widget(QWidget* parent = nullptr);
};

class set_report_path_widget : public path_setting_form {
    Q_OBJECT
public:
    explicit set_report_path_widget(QWidget* parent = nullptr);
};
