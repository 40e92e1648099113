// Questions that come unasked (the firmware offer, the unexported-data
// prompt) wait in turn: one is shown only while no other box or modal form
// of the program is open, so a question never opens on top of another.
// GUI thread only.
#pragma once

#include <QObject>

#include <deque>
#include <functional>

class QTimer;

class question_queue : public QObject {
    Q_OBJECT
public:
    explicit question_queue(QObject* parent);

    // Runs `show` (which opens the question) now when nothing else is
    // open, else once everything before it has been answered.
    void ask(std::function<void()> show);
    int waiting() const { return static_cast<int>(pending_.size()); }

    // Whether a message box or a modal form of the program is open.
    static bool question_open();

private:
    void try_next();

    std::deque<std::function<void()>> pending_;
    QTimer* timer_ = nullptr;
};
