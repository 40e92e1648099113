// The report form: the header fields every generated report carries
// (purpose, location, temperature, conditions, humidity, person, weather,
// results of at most three paragraphs, recommendation) and the company
// logo of the reports' page header (a PNG, JPEG or SVG file, shown as it
// will print; a file that cannot be used is refused with a warning when it
// is chosen). Confirm stores them in app_config(), writes config.json,
// closes the form and then emits start_gen_report(); Cancel and the close
// button store nothing. The texts are not validated. Deleted on close; GUI
// thread only.
#pragma once

#include "ui/t_aqs_widget.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

class report_info_widget : public t_aqs_widget {
    Q_OBJECT
public:
    explicit report_info_widget(QWidget* parent = nullptr);

signals:
    void start_gen_report();

public slots:
    void on_ok_clicked();
    void on_cancle_clicked();
    void on_close_clicked();
    // The file chooser for the logo; a usable file replaces the one shown.
    void on_logo_btn_clicked();
    void on_logo_remove_clicked();

private:
    // Shows `path` (empty: no logo) in the preview and the path field.
    void show_logo(const QString& path);

    QCheckBox* pdf_;
    QComboBox* purpose_;
    QLineEdit* location_;
    QDoubleSpinBox* temperature_;
    QLineEdit* work_condition_;
    QDoubleSpinBox* humidity_;
    QLineEdit* worker_;
    QLineEdit* weather_;
    QTextEdit* test_result_;
    QLineEdit* test_advice_;
    QLabel* logo_preview_;
    QLineEdit* logo_path_;
    QPushButton* logo_remove_;
    QString logo_;  // the logo Confirm stores
};
