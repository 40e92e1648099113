/*
 * Frees the lock, starts the successor through the given starter or QProcess, and logs and returns
 * the outcome; a failed start leaves the lock released.
 */
#include "platform/program_restart.h"

#include "core/log.h"
#include "platform/instance_lock.h"

#include <QProcess>

bool restart_program(instance_lock& lock, const QString& program, const QStringList& arguments,
                     detached_starter start)
{
    lock.release();
    const bool started = start ? start(program, arguments) : QProcess::startDetached(program, arguments);
    log_printf("restart_program %s %d", program.toUtf8().constData(), started ? 1 : 0);
    return started;
}
