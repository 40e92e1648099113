// Points HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR at one
// fresh temporary folder for the life of the object, so that tests never
// meet each other or a running copy of the program.
#pragma once

#include <QTemporaryDir>
#include <string>

class test_home {
public:
    test_home();
    ~test_home();
    test_home(const test_home&) = delete;
    test_home& operator=(const test_home&) = delete;

    QString path() const { return dir_.path(); }
    std::wstring wpath() const { return dir_.path().toStdWString(); }
    std::string u8path() const { return dir_.path().toStdString(); }
    // The program's application data folder under this home, no trailing
    // '/' (the camera build keeps it under the organisation folder).
    QString data_path() const;

private:
    QTemporaryDir dir_;
    QByteArray saved_[4];
    bool had_[4] = {};
};

// Writes `bytes` to `path` (creating parent folders); returns false on failure.
bool write_test_file(const QString& path, const QByteArray& bytes);
QByteArray read_test_file(const QString& path);
