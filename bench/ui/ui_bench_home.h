// The application folders of a UI benchmark, as the program has them at
// start: HOME and the XDG folders in a fresh temporary folder, the log open
// and the catalogue prepared. A benchmark that cannot set itself up ends
// the process with a message instead of measuring something else.
#pragma once

#include <QTemporaryDir>
#include <string>

// Writes "<program>: <what>" to stderr and ends the process.
[[noreturn]] void bench_fail(const char* what);

class ui_bench_home {
public:
    ui_bench_home();
    ui_bench_home(const ui_bench_home&) = delete;
    ui_bench_home& operator=(const ui_bench_home&) = delete;

    QString path() const { return dir_.path(); }
    std::wstring wpath() const { return dir_.path().toStdWString(); }

private:
    QTemporaryDir dir_;
};
