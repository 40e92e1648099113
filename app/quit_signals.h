// SIGTERM and SIGINT end the program the way closing its window does, so a
// session manager, a terminal's Ctrl+C or a test can stop it cleanly. The
// handler only writes the signal number into a pipe (async-signal-safe);
// the GUI thread reads it through a QSocketNotifier and runs the quit
// action there. One instance, created and destroyed in the GUI thread.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

class quit_signals : public QObject {
    Q_OBJECT
public:
    explicit quit_signals(std::function<void()> quit_action, QObject* parent = nullptr);
    // Restores the default actions and closes the pipe.
    ~quit_signals() override;

    // False when the pipe could not be made (logged); the signals then keep
    // their default action.
    bool active() const { return notifier_ != nullptr; }

private slots:
    void read_signal();

private:
    std::function<void()> quit_action_;
    QSocketNotifier* notifier_ = nullptr;
};
