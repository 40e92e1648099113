// The language form: English or Chinese for the next start. Confirm with a
// new language stores lang_id, writes config.json and prompts the user;
// confirming the prompt emits lang_change(), on which the main window
// closes and the program starts again in the new language. Deleted on
// close; GUI thread only.
#pragma once

#include "ui/t_aqs_widget.h"

class QComboBox;

class lang_setting_widget : public t_aqs_widget {
    Q_OBJECT
public:
    explicit lang_setting_widget(QWidget* parent = nullptr);

signals:
    void lang_change();

public slots:
    void on_ok_clicked();
    void on_cancle_clicked();
    void on_close_clicked();
    void prompt_ok_clicked();

private:
    QComboBox* combo_;
};
