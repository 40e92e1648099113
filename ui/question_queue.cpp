/*
 * Keeps questions as stored calls, first in, first out: ask() and the timer both lead to
 * try_next(), which runs them while nothing else is open. No signal tells that a box has closed,
 * hence the polling, which lasts only while calls wait.
 */
#include "ui/question_queue.h"

#include "ui/t_aqs_msg_box.h"

#include <QApplication>
#include <QTimer>

namespace {

// How often a waiting question looks whether its turn has come.
constexpr int k_turn_check_ms = 250;

} // namespace

question_queue::question_queue(QObject* parent)
    : QObject(parent)
{
    timer_ = new QTimer(this);
    timer_->setInterval(k_turn_check_ms);
    connect(timer_, &QTimer::timeout, this, &question_queue::try_next);
}

void question_queue::ask(std::function<void()> show)
{
    pending_.push_back(std::move(show));
    try_next();
}

bool question_queue::question_open()
{
    if (QApplication::activeModalWidget())
        return true;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<t_aqs_msg_box*>(w))
            return true;
    return false;
}

void question_queue::try_next()
{
    while (!pending_.empty() && !question_open()) {
        // Taken off the queue before it runs, so a call that itself uses ask() cannot be started
        // twice.
        std::function<void()> show = std::move(pending_.front());
        pending_.pop_front();
        show();
    }
    if (pending_.empty())
        timer_->stop();
    else if (!timer_->isActive())
        timer_->start();
}
