/*
 * Points HOME, the XDG folders and the application context at a fresh temporary folder, then opens
 * the log and prepares the catalogue. A failed check ends the process through bench_fail.
 */
#include "bench/ui/ui_bench_home.h"

#include "catalogue/catalogue_db.h"
#include "core/app_context.h"
#include "core/file_ops.h"
#include "core/log.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

void bench_fail(const char* what)
{
    const QString program = QCoreApplication::applicationName();
    std::fprintf(stderr, "%s: %s\n", program.toLocal8Bit().constData(), what);
    std::exit(1);
}

ui_bench_home::ui_bench_home()
{
    if (!dir_.isValid())
        bench_fail("cannot make a temporary folder");
    const QString base = dir_.path();
    qputenv("HOME", base.toUtf8());
    qputenv("XDG_DATA_HOME", (base + "/.local/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", (base + "/.config").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (base + "/run").toUtf8());
    app_context& ctx = app_ctx();
    ctx.app_dir = base.toStdWString();
    // The trailing slash is needed: the log and config paths below are made by plain
    // concatenation.
    ctx.data_dir = base.toStdWString() + L"/.local/share/TAqsViewer/";
    ctx.log_path = ctx.data_dir + L"log/TAqsViewer.txt";
    ctx.config_dir = ctx.data_dir + L"config";
    ctx.app_title = "Data Export and Management";
    make_directories(ctx.config_dir);
    make_directories(ctx.data_dir + L"log");
    // The log opens first because catalogue_prepare writes its failures to it; without a log the
    // catalogue is not touched.
    if (log_open(ctx.log_path, k_log_size_limit) != 0 || catalogue_prepare() != 0)
        bench_fail("cannot prepare the application folder");
}
