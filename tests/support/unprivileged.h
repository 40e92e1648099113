// Runs code or a program without the rights of root, so a test can show
// the real permission path: CI runs as root, which writes through file
// modes. As root the work runs as the user "nobody"; as anyone else it runs
// as that user unchanged. Test thread only.
#pragma once

#include <QProcess>
#include <functional>

class QString;

// True when this process runs as root, so that the unprivileged runs below
// switch to "nobody".
bool running_as_root();

// Gives `path` and everything below it (links themselves, not their
// targets) to "nobody" when running as root, so that an unprivileged run
// may work there; nothing otherwise. False when a change failed.
bool hand_tree_to_unprivileged(const QString& path);

// Runs `work` in a forked child without root's rights and returns its
// result (0 … 255), or -1 when the child could not be started or ended
// abnormally. The child shares nothing with the caller after the fork.
int run_unprivileged(const std::function<int()>& work);

// A process that starts its program without root's rights.
class unprivileged_process : public QProcess {
public:
    unprivileged_process();

protected:
    void setupChildProcess() override;
};
