// Report generation of aqs_func_obj: one .docx per listed recording in a
// new report folder. For each recording the detail processor computes the
// spectrum and the discharge pattern, the GUI thread's chart renderer saves
// the two chart pictures (the task waits for its flag, at most 60 s), and
// the discharge or leak template is filled through the word-processor
// layer; a discharge report states the criticality and the mains frequency
// its pattern came with. A report that cannot be written or filled completely is removed
// and makes the run fail with a count and the names of the first failed
// recordings; the folder is reported either way. PDF copies, when asked
// for, are made after the last report by LibreOffice (report/pdf_export).
#include "tasks/aqs_func_obj.h"

#include "analysis/data_detail_func_obj.h"
#include "analysis/detail_defaults.h"
#include "analysis/finding_severity.h"
#include "analysis/leak.h"
#include "analysis/mains.h"
#include "analysis/prpd.h"
#include "core/app_config.h"
#include "core/atomic_file.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "core/time_text.h"
#include "platform/app_folders.h"
#include "platform/keep_awake.h"
#include "report/pdf_export.h"
#include "report/report_fill.h"
#include "report/report_logo.h"
#include "report/report_record.h"
#include "report/report_summary.h"
#include "report/report_templates.h"
#include "report/report_values.h"
#include "report/word_automation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// The chart wait polls every 10 ms (report_chart_wait_ms in all).
constexpr int k_chart_poll_ms = 10;
// Failed recordings named in the finish text; the rest are counted.
constexpr std::size_t k_failed_names_shown = 3;
// The report pass's share of the progress when PDF copies follow it.
constexpr double k_pdf_progress_from = 0.9;

// soffice processes converting at once: a few, for a machine whose other
// cores keep working meanwhile.
int pdf_processes()
{
    return std::max(1, std::min(4, QThread::idealThreadCount() / 2));
}

// "2 of 9 reports could not be written: Pump 1, Pump 2", with
// "… and 4 more" past the first few names.
QString failed_reports_text(std::size_t written, const std::vector<std::wstring>& failed)
{
    QString names;
    for (std::size_t i = 0; i < failed.size() && i < k_failed_names_shown; ++i) {
        const QString name = QString::fromStdWString(failed[i]);
        names = i == 0 ? name : aqs_func_obj::tr("%1, %2").arg(names, name);
    }
    if (failed.size() > k_failed_names_shown)
        names = aqs_func_obj::tr("%1 and %2 more").arg(names).arg(failed.size() - k_failed_names_shown);
    return aqs_func_obj::tr("%1 of %2 reports could not be written: %3")
        .arg(failed.size())
        .arg(written)
        .arg(names);
}

// What the recording's pattern came with (its criticality, the mains it
// was folded on and its cycles), read only once the charts' flag is seen;
// without charts, nothing came.
report_pattern charted_pattern(const report_chart_exchange& charts, int mains_setting)
{
    report_pattern p;
    if (!charts.charts_saved.load())
        return p;
    p.assessable = charts.criticality_assessable;
    p.score = charts.criticality_score;
    p.mains_hz = charts.mains_hz;
    p.mains_detected = mains_setting == k_mains_auto;
    p.cycles = charts.cycles;
    return p;
}

} // namespace

// What every report of a run shares: its settings, the cursor walk and
// the templates of the run's language, staged as files for the word
// layer in a folder of the run's own (so that two runs, from the window
// and from the command line, never share them); removed on every end.
struct report_staging {
    report_staging(bool chinese, report_settings settings_, bool msword_, const std::wstring& logo_path)
        : settings(std::move(settings_)), msword(msword_)
    {
        // A logo that cannot be read leaves the header empty: the reports
        // are written all the same.
        if (!logo_path.empty()) {
            std::string why;
            if (load_report_logo(logo_path, logo, why) != 0)
                log_printf("gen_report logo %s: %s", utf8_from_wide(logo_path).c_str(), why.c_str());
        }
        const QString base = QString::fromStdWString(app_data_folder());
        dir_.reset(new QTemporaryDir((QDir(base).exists() ? base : QDir::tempPath()) + "/.report_XXXXXX"));
        if (!dir_->isValid()) {
            log_printf("gen_report staging folder: %s", qPrintable(dir_->errorString()));
            return;
        }
        discharge_ = join_path(dir_->path().toStdWString(), L".t.docx");
        leak_ = join_path(dir_->path().toStdWString(), L".t_leak.docx");
        summary_ = join_path(dir_->path().toStdWString(), L".summary.docx");
        if (stage_report_templates(chinese, discharge_, leak_) != 0 || stage_summary_template(chinese, summary_) != 0)
            return;
        std::ifstream in(utf8_from_wide(discharge_), std::ios::binary);
        discharge_bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ~report_staging()
    {
        if (!discharge_.empty())
            delete_file(discharge_);
        if (!leak_.empty())
            delete_file(leak_);
        if (!summary_.empty())
            delete_file(summary_);
    }
    report_staging(const report_staging&) = delete;
    report_staging& operator=(const report_staging&) = delete;

    const std::wstring& discharge() const { return discharge_; }
    const std::wstring& leak() const { return leak_; }
    const std::wstring& summary() const { return summary_; }
    const std::string& discharge_bytes() const { return discharge_bytes_; }

    const report_settings settings;
    const bool msword;  // the cursor walk: Word's, or the compatible suite's
    report_logo logo;   // the page header's, empty without one

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::wstring discharge_, leak_, summary_;
    std::string discharge_bytes_;
};

int aqs_func_obj::write_summary(const std::wstring& folder, const std::wstring& data_set_name,
                                const report_staging& staging, const std::vector<summary_row>& rows,
                                std::vector<written_report>& files)
{
    // A recording folder named "Summary" has its report under that name
    // already: the summary then takes the next free name.
    std::wstring base = L"Summary";
    for (int n = 1; path_exists(join_path(folder, base + L".docx")); ++n)
        base = L"Summary_" + std::to_wstring(n);
    const std::wstring docx = join_path(folder, base + L".docx");
    const std::wstring csv = join_path(folder, base + L".csv");
    summary_document doc;
    doc.heading =
        data_set_name + L"  " + QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm").toStdWString();
    doc.title = QCoreApplication::translate("report_summary", "Survey summary — %1")
                    .arg(QString::fromStdWString(data_set_name))
                    .toStdWString();
    doc.creator = staging.settings.worker;
    doc.chinese = staging.settings.chinese;
    doc.logo = &staging.logo;
    int ret = write_summary_csv(csv, rows);
    if (ret == 0)
        files.push_back({std::wstring(), csv, "summary", std::wstring()});
    const int written = write_summary_docx(staging.summary(), docx, doc, rows);
    if (written == 0) {
        files.push_back({std::wstring(), docx, "summary", std::wstring()});
    } else {
        if (path_exists(docx))
            delete_file(docx);
        ret = ret != 0 ? ret : written;
    }
    return ret;
}

void aqs_func_obj::gen_report(std::vector<data_info>* data_info_vector, std::vector<int>* gen_list,
                              import_data_info import_data)
{
    gen_report_abort_flag = false;
    const app_cfg cfg = app_config();
    const std::wstring folder = report_folder_path(cfg.report_root, import_data.name, time_stamp_text());
    bool success = true;
    std::wstring text;
    {
        // The staged templates and the keep-awake request end with this
        // scope, before the finish goes out: whoever receives it finds the
        // run over.
        keep_awake awake("Writing reports");
        const report_staging staging(cfg.lang_id == 1, report_settings_of(cfg), word_msword_flag() == 1,
                                     cfg.report_logo);
        log_printf("gen_report:%s", escaped_bytes(folder).c_str());
        const int made = make_directories(folder);
        if (made != 0) {
            success = false;
            text = tr("Failed to create the report folder. Error code: %1").arg(made).toStdWString();
        } else {
            static const std::vector<data_info> no_records;
            static const std::vector<int> all;
            const std::vector<data_info>& records = data_info_vector ? *data_info_vector : no_records;
            const std::vector<int>& selection = gen_list ? *gen_list : all;
            const std::size_t count = selection.empty() ? records.size() : selection.size();
            std::size_t done = 0, written = 0;
            std::vector<std::wstring> failed;
            std::vector<written_report> files;
            std::vector<summary_row> rows;
            const bool summary_only = gen_report_summary_only.load();
            const double share = cfg.report_pdf ? k_pdf_progress_from : 1.0;

            for (std::size_t i = 0; i < count && !gen_report_abort_flag; ++i) {
                report_charts.charts_saved.exchange(false);
                report_charts.discharge_type = 0;
                report_charts.discharge_malfunction_grade = 0;
                report_charts.discharge_acceptance = 0;
                report_charts.signal = false;
                const long long index = selection.empty() ? static_cast<long long>(i) : selection[i];
                if (index < 0 || index >= static_cast<long long>(records.size())) {
                    log_printf("gen_report index %lld out of %zu records", index, records.size());
                    ++done;
                    continue;
                }
                const data_info& listed = records[std::size_t(index)];
                if (!is_directory(listed.data_path)) {
                    log_printf("gen_report %s not exist", escaped_bytes(listed.data_path).c_str());
                    ++done;
                    continue;
                }
                ++written;
                data_info record;
                if (write_one_report(listed, folder, staging, !summary_only, record)) {
                    if (!summary_only)
                        files.push_back({record.dir_name, report_file_path(folder, record.dir_name),
                                         record.freq_select == 1 ? "leak" : "discharge",
                                         severity_of(record).text.toStdWString()});
                    rows.push_back(summary_row_of(record, charted_pattern(report_charts, record.mains_hz),
                                                  staging.settings.advice));
                } else {
                    failed.push_back(listed.data_name.empty() ? listed.dir_name : listed.data_name);
                }
                ++done;
                emit gen_report_progress(share * static_cast<double>(done) / static_cast<double>(count));
            }
            if (!failed.empty()) {
                success = false;
                text = failed_reports_text(written, failed).toStdWString();
            }
            if (!gen_report_abort_flag && !rows.empty()) {
                if (write_summary(folder, import_data.name, staging, rows, files) != 0) {
                    success = false;
                    const QString summary_text = tr("The survey summary could not be written.");
                    text = text.empty() ? summary_text.toStdWString() : text + L"\n" + summary_text.toStdWString();
                }
            }
            std::vector<std::wstring> documents;
            for (const written_report& f : files)
                if (f.file.size() > 5 && f.file.compare(f.file.size() - 5, 5, L".docx") == 0)
                    documents.push_back(f.file);
            if (cfg.report_pdf && !documents.empty() && !gen_report_abort_flag) {
                const pdf_export_result pdf = export_pdfs(documents, pdf_processes(), gen_report_abort_flag);
                if (pdf.soffice_missing) {
                    if (success)
                        text = tr("LibreOffice (soffice) was not found, so no PDF copies were made; "
                                  "the Word reports are complete.")
                                   .toStdWString();
                } else if (!pdf.aborted && !pdf.failed.empty()) {
                    success = false;
                    const QString pdf_text =
                        tr("%1 of %2 PDF copies could not be made").arg(pdf.failed.size()).arg(documents.size());
                    text = text.empty() ? pdf_text.toStdWString() : text + L"\n" + pdf_text.toStdWString();
                }
                for (const std::wstring& made : pdf.written) {
                    const std::wstring docx = made.substr(0, made.size() - 4) + L".docx";
                    for (std::size_t i = 0, n = files.size(); i < n; ++i)
                        if (files[i].file == docx)
                            files.push_back({files[i].dir_name, made, files[i].kind, files[i].severity});
                }
                if (!pdf.aborted)
                    emit gen_report_progress(1.0);
            }
            emit gen_report_files(files);
        }
    }
    log_printf("gen_report_finish thread");
    emit gen_report_finish(folder, success, text);
}

bool aqs_func_obj::write_one_report(const data_info& listed, const std::wstring& folder,
                                    const report_staging& staging, bool write_docx, data_info& record)
{
    // The header is read before the charts are asked for: the processor
    // needs the recording's family, rate and frequency range, which a
    // catalogue row does not carry.
    record = data_info();
    reload_report_record(listed, record);
    emit report_one_new_data(record);
    if (detail_) {
        data_info request = record;
        request.analysis_frame_count = k_report_frame_count;
        detail_->data_detail_handle_add(request);
        emit update_plot(1);
        const int polls = std::max(1, report_chart_wait_ms.load() / k_chart_poll_ms);
        for (int poll = 0; poll < polls; ++poll) {
            if (report_charts.charts_saved.load() || gen_report_abort_flag)
                break;
            QThread::msleep(k_chart_poll_ms);
        }
    }
    const bool saved = report_charts.charts_saved.load();
    if (!saved)
        log_printf("report_plot timeout");

    record.discharge_type = report_charts.discharge_type;
    record.discharge_malfunction_grade = report_charts.discharge_malfunction_grade;
    record.discharge_acceptance = report_charts.discharge_acceptance;
    const bool leak = record.freq_select == 1;
    if (leak)
        leak_estimate(record, nullptr, nullptr, nullptr, nullptr, nullptr);
    else
        discharge_result_texts(record);
    // Charts that never came (an unreadable recording) or a silent
    // spectrum: nothing was analysed, and no severity is stated.
    if (!saved || !report_charts.signal)
        set_not_assessable(record);
    if (!write_docx)
        return true;

    const std::wstring file = report_file_path(folder, record.dir_name);
    bool ok = !staging.discharge_bytes().empty();
    if (ok) {
        const int ret = write_file_atomically(file, staging.discharge_bytes());
        if (ret != 0) {
            log_printf("gen_report %s: errno %d %s", escaped_bytes(file).c_str(), ret,
                       system_error_text(ret).c_str());
            ok = false;
        }
    }

    word_connection* connection = nullptr;
    if (ok && word_connection_open(&connection, 0, leak ? staging.leak() : staging.discharge(), file) == 0) {
        if (leak)
            fill_leak_report(connection, record, leak_values(record, staging.settings), staging.msword);
        else
            fill_discharge_report(connection, record,
                                  discharge_values(record, staging.settings,
                                                   charted_pattern(report_charts, record.mains_hz)),
                                  staging.msword);
        // The title names the recording whole, whatever its cell shows.
        const std::wstring name = record.data_name.empty() ? record.dir_name : record.data_name;
        fill_document_parts(connection, report_document_title(connection, name), staging.settings.worker,
                            &staging.logo);
        ok = word_connection_failures(connection) == 0;
        ok = word_connection_close(connection) == 0 && ok;
    } else {
        ok = false;
    }
    if (!ok) {
        // The open saved the template under the report's name at once: a
        // report left there would look whole without its pictures.
        const bool left = path_exists(file);
        const int removed = left ? delete_file(file) : 0;
        log_printf("gen_report %s could not be written or filled%s", escaped_bytes(file).c_str(),
                   !left ? "" : removed == 0 ? ", removed" : ", could not be removed");
    }
    return ok;
}
