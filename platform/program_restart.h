// Starting the program again (after a language change): the single-instance
// lock is released first, so the new process does not find it held and end
// as a second instance. The new process is started detached with the same
// executable and arguments; this one then ends as usual. GUI thread, at the
// end of the entry; a start that fails is logged and returns false.
#pragma once

#include <QString>
#include <QStringList>

class instance_lock;

// Test seam: how the new process is started (null: QProcess::startDetached).
using detached_starter = bool (*)(const QString& program, const QStringList& arguments);

bool restart_program(instance_lock& lock, const QString& program, const QStringList& arguments,
                     detached_starter start = nullptr);
