// The report form: the header fields every generated report carries
// (purpose, location, temperature, conditions, humidity, person, weather,
// results of at most three paragraphs, recommendation). Confirm stores them
// in app_config(), writes config.json, closes the form and then emits
// start_gen_report(); Cancel and the close button store nothing. Nothing is
// validated. Deleted on close; GUI thread only.
#pragma once

#include "ui/t_aqs_widget.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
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

private:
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
};
