/*
 * Moves the process's home and XDG folders under a temporary folder and puts the old environment
 * back at the end. The two file helpers serve other test support code too.
 */
#include "tests/support/test_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdlib>

namespace {
const char* const k_vars[4] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"};
}

test_home::test_home()
{
    // In test mode QStandardPaths answers with test folders of its own and ignores the XDG
    // variables set below.
    QStandardPaths::setTestModeEnabled(false);
    const QString base = dir_.path();
    const QString values[4] = {base, base + "/.local/share", base + "/.config", base + "/run"};
    for (int i = 0; i < 4; ++i) {
        // qgetenv gives an empty value both for an unset and for an empty variable; had_ tells
        // them apart, so the destructor unsets only what was unset.
        had_[i] = qEnvironmentVariableIsSet(k_vars[i]);
        saved_[i] = qgetenv(k_vars[i]);
        QDir().mkpath(values[i]);
        qputenv(k_vars[i], values[i].toUtf8());
    }
    // values[3] is the runtime folder, which Qt expects to be open to its owner alone.
    QFile::setPermissions(values[3], QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

test_home::~test_home()
{
    for (int i = 0; i < 4; ++i) {
        if (had_[i])
            qputenv(k_vars[i], saved_[i]);
        else
            qunsetenv(k_vars[i]);
    }
}

bool write_test_file(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

QByteArray read_test_file(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString test_home::data_path() const
{
    return path() + (TAQS_BRANDING == 1 ? "/.local/share/tavrotech/TAqsViewer" : "/.local/share/TAqsViewer");
}
