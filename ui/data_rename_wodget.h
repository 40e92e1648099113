// The form that asks for a data set's new name. Confirm refuses an empty
// name, a name with a character the file system or the catalogue cannot
// take, and a name the catalogue already has (the unchanged one included),
// each with a warning box, and keeps the form open; otherwise it sends the
// new name and closes. For a data set whose folder the inspector chose it
// also says that the folder on disk is renamed with it. Frameless, deleted
// on close; GUI thread only.
#pragma once

#include "ui/t_aqs_widget.h"

#include <QString>

class QLabel;
class QLineEdit;

class data_rename_wodget : public t_aqs_widget {
    Q_OBJECT
public:
    explicit data_rename_wodget(const QString& name, QWidget* parent = nullptr);

    QLineEdit* name_edit() const { return name_edit_; }
    // Says under the name that the data set's folder `folder` on disk is
    // renamed too (for a folder the inspector chose), and makes room for it.
    void show_folder_note(const QString& folder);

signals:
    void data_naw_name(QString);

public slots:
    void on_ok_clicked();
    void on_cancle_clicked();
    void on_close_clicked();

private:
    QLineEdit* name_edit_ = nullptr;
    QLabel* folder_note_ = nullptr;
    QString initial_name_;
};
