#include "tests/ui/ui_test_support.h"

#include <QCoreApplication>
#include <QEvent>

void run_deferred_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
