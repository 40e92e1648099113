/*
 * Gives benchmarks their surroundings: a place for files, input data, child processes, a median
 * and a home folder apart from the user's. The functions don't call each other, but
 * use_private_home changes the environment and app_ctx() for the whole process, so it belongs
 * before code that looks up those paths.
 */
#include "bench/bench_support.h"

#include "core/app_context.h"
#include "core/file_ops.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

QString bench_folder()
{
    const QString chosen = qEnvironmentVariable("TAQS_BENCH_DIR");
    if (!chosen.isEmpty())
        return chosen;
    return QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

bool write_pattern_file(const QString& path, qint64 bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray block(1 << 20, '\0');
    // The unsigned product wraps at 32 bits and its top byte is kept: i = 1 gives 158, i = 2 gives
    // 60.
    for (int i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>((i * 2654435761u) >> 24);
    // The last block is cut to what is left: 1.5 MiB is written as 1 MiB and 0.5 MiB.
    for (qint64 left = bytes; left > 0; left -= block.size()) {
        const qint64 n = std::min<qint64>(left, block.size());
        if (f.write(block.constData(), n) != n)
            return false;
    }
    return true;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int run_program(const std::vector<std::string>& args)
{
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int status = -1;
    // An empty `args` leaves only the closing null, hence the size check before argv[0] is used.
    if (argv.size() < 2 || posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

void use_private_home(const QString& base)
{
    qputenv("HOME", base.toUtf8());
    qputenv("XDG_DATA_HOME", (base + "/.local/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", (base + "/.config").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (base + "/run").toUtf8());
    app_ctx().data_dir = base.toStdWString() + L"/.local/share/TAqsViewer/";
    make_directories(app_ctx().data_dir + L"config");
}
