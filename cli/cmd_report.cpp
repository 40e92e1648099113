// `taqs report <data set id> --out <report root> [--select <dir_name>,…]
// [--lang en|zh] [--mains 50|60|auto] [--pdf] [--summary-only]`: writes one
// report per recording of the data set (the selected ones, or all) and the
// survey summary into a new folder under the report root, with
// --summary-only the summary alone, and with --pdf a PDF beside each
// document. --mains sets the mains frequency the discharge patterns are
// folded on (without it, what each recording carries: 50 until its data
// set says otherwise). The report root, the language, the mains and the
// two flags apply to this run only; the other
// report settings come from the configuration. The JSON names the folder
// and, in `reports`, every file written (dir_name, file, kind, severity).
#include "cli/cmd_report.h"

#include "analysis/data_detail_func_obj.h"
#include "analysis/mains.h"
#include "cli/cli_args.h"
#include "cli/cli_output.h"
#include "cli/data_set_selection.h"
#include "cli/task_interrupt.h"
#include "cli/task_thread.h"
#include "core/app_config.h"
#include "core/worker_thread.h"
#include "recording/data_info.h"
#include "report/report_chart_handshake.h"
#include "report/report_plot_obj.h"
#include "report/word_automation.h"
#include "tasks/aqs_func_obj.h"
#include "tasks/meta_types.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTranslator>


int run_report(const QStringList& args)
{
    QString id, out, lang, mains;
    QStringList selection;
    bool pdf = false;
    bool summary_only = false;
    cli_args reader;
    reader.positional("a data set id", &id)
        .text("--out", "a folder", &out, true)
        .list("--select", k_selection_what, &selection)
        .choice("--lang", {"en", "zh"}, &lang)
        .choice("--mains", {"50", "60", "auto"}, &mains)
        .flag("--pdf", &pdf)
        .flag("--summary-only", &summary_only);
    if (!reader.read(args))
        return reader.refuse();
    if (out.isEmpty())
        return refuse_arguments("--out needs a folder");

    data_set_selection chosen;
    const QString refusal = select_data_set_recordings(id, selection, chosen);
    if (!refusal.isEmpty())
        return fail(refusal);
    int mains_setting = 0;
    if (parse_mains_setting(mains.toStdString(), &mains_setting))
        for (data_info& record : chosen.records)
            record.mains_hz = mains_setting;
    if (word_probe() != 0)
        return fail("the report templates cannot be opened; reports cannot be written");

    app_cfg& cfg = app_config();
    cfg.report_root = out.toStdWString();
    cfg.report_pdf = pdf;
    if (!lang.isEmpty())
        cfg.lang_id = lang == "zh" ? 1 : 0;
    QTranslator translator;
    if (translator.load(cfg.lang_id == 1 ? ":/TAqsViewer/taqsviewer_zh.qm" : ":/TAqsViewer/taqsviewer_en.qm"))
        QCoreApplication::installTranslator(&translator);

    register_task_meta_types();
    worker_thread<data_detail_func_obj> detail(new data_detail_func_obj);
    worker_thread<aqs_func_obj> task(new aqs_func_obj(k_cli_page_size, detail.get()));
    task.get()->gen_report_summary_only = summary_only;
    report_plot_obj plot;
    report_chart_handshake handshake(&plot, &task.get()->report_charts);
    QEventLoop loop;
    task_interrupt interrupt(task.get());

    QObject::connect(task.get(), &aqs_func_obj::update_plot, detail.get(), &data_detail_func_obj::update_data);
    connect_report_charts(detail.get(), &plot);
    QObject::connect(task.get(), &aqs_func_obj::report_one_new_data, &handshake,
                     &report_chart_handshake::report_one_new_data);
    QObject::connect(task.get(), &aqs_func_obj::gen_report_progress, &loop, print_progress);
    QJsonArray reports;
    QObject::connect(task.get(), &aqs_func_obj::gen_report_files, &loop,
                     [&reports](const std::vector<written_report>& files) {
                         for (const written_report& f : files)
                             reports.append(QJsonObject{{"dir_name", QString::fromStdWString(f.dir_name)},
                                                        {"file", QString::fromStdWString(f.file)},
                                                        {"kind", QString::fromStdString(f.kind)},
                                                        {"severity", QString::fromStdWString(f.severity)}});
                     });
    QObject::connect(task.get(), &aqs_func_obj::gen_report_finish, &loop,
                     [&loop, &reports, &interrupt](const std::wstring& folder, bool success, const std::wstring& text) {
                         print_json(QJsonDocument(QJsonObject{{"success", success},
                                                              {"folder", QString::fromStdWString(folder)},
                                                              {"reports", reports},
                                                              {"text", QString::fromStdWString(text)}}));
                         if (!success && interrupt.signal_number() == 0)
                             fail(QString::fromStdWString(text));
                         loop.exit(success ? 0 : 1);
                     });
    QMetaObject::invokeMethod(task.get(), "gen_report", Qt::QueuedConnection,
                              Q_ARG(std::vector<data_info>*, &chosen.records), Q_ARG(std::vector<int>*, &chosen.indexes),
                              Q_ARG(import_data_info, chosen.data_set));
    return interrupt.exit_status(loop.exec());
}
