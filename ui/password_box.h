// The camera password question of the firmware upgrade: the camera's
// address, a password field and a "Remember" box. Confirm hands the
// password on as a secret (the field is emptied) with the box's choice;
// Cancel or the title bar's close button gives it up. The caller keeps the
// password in the keyring only after a login with it succeeded. Deleted on
// close; GUI thread only.
#pragma once

#include "core/secret_text.h"
#include "ui/t_aqs_widget.h"

#include <string>

class QCheckBox;
class QLineEdit;

class camera_password_box : public t_aqs_widget {
    Q_OBJECT
public:
    camera_password_box(const std::string& camera, QWidget* parent = nullptr);

signals:
    void password_given(secret_text password, bool remember);
    void password_cancelled();

public slots:
    void on_ok_clicked();
    void on_cancle_clicked();


private:
    QLineEdit* edit_;
    QCheckBox* remember_;
    bool answered_ = false;
};
