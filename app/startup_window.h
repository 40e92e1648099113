// The application's top-level window for as long as the main window is not
// built: titled with the application title, it installs the crash handler
// and, when it goes, closes the log. GUI thread.
#pragma once

#include <QMainWindow>

class startup_window : public QMainWindow {
public:
    startup_window();
    ~startup_window() override;

protected:
    void closeEvent(QCloseEvent* event) override;
};
