/*
 * Gives up root for part of a test, so that file permissions, which root passes over, take effect.
 * run_unprivileged() does so for a function in a forked child and unprivileged_process for a
 * program; hand_tree_to_unprivileged() first gives that user the files. For a user other than root
 * no identity or owner changes.
 */
#include "tests/support/unprivileged.h"

#include <QDirIterator>
#include <QString>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The ids of "nobody", looked up before any fork: the password database is
// not to be read between fork and exec.
struct unprivileged_ids {
    uid_t uid = 65534;
    gid_t gid = 65534;
    unprivileged_ids()
    {
        if (const passwd* pw = getpwnam("nobody")) {
            uid = pw->pw_uid;
            gid = pw->pw_gid;
        }
    }
};

const unprivileged_ids& ids()
{
    // Filled on the first call, which therefore has to happen in the parent.
    static const unprivileged_ids known;
    return known;
}

// In the child only: async-signal-safe calls.
void drop_root()
{
    if (geteuid() != 0)
        return;
    const gid_t gid = ids().gid;
    // setuid comes last: once the user id is no longer root, the groups can no longer be changed.
    if (setgroups(1, &gid) != 0 || setgid(gid) != 0 || setuid(ids().uid) != 0)
        _exit(127);
}

} // namespace

bool running_as_root()
{
    return geteuid() == 0;
}

bool hand_tree_to_unprivileged(const QString& path)
{
    if (!running_as_root())
        return true;
    bool ok = lchown(path.toLocal8Bit().constData(), ids().uid, ids().gid) == 0;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // lchown stands before `&& ok`, so the remaining entries are still handed over after one
    // fails; it changes a link itself, not its target.
    while (it.hasNext())
        ok = lchown(it.next().toLocal8Bit().constData(), ids().uid, ids().gid) == 0 && ok;
    return ok;
}

int run_unprivileged(const std::function<int()>& work)
{
    ids();
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        drop_root();
        // _exit skips the exit handlers and stream buffers copied from the parent. Only the low
        // eight bits get through: 256 arrives as 0.
        _exit(work() & 0xff);
    }
    int status = 0;
    // A child ended by a signal has no exit code and gives -1.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

unprivileged_process::unprivileged_process()
{
    ids();
}

void unprivileged_process::setupChildProcess()
{
    drop_root();
}
