// The task worker: runs the long data tasks (local import, deletion,
// reports) and paces the loading of a preview page, one request at a time
// in arrival order. Its owner moves it to a QThread of its own and reaches it only by
// queued signals; results leave by signals emitted from that thread.
// Progress signals carry a fraction from 0 to 1 after each finished unit;
// every task emits its finish exactly once per request, on every path. An
// abort flag is written to true by the owner's thread while the task runs;
// the task clears it when it starts and polls it between units.
#pragma once

#include "core/secret_text.h"
#include "device/device_records.h"
#include "recording/data_info.h"
#include "report/report_chart_exchange.h"
#include "report/report_record.h"
#include "tasks/local_import_summary.h"
#include "tasks/device_import.h"

#include <QObject>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class data_detail_func_obj;
struct report_staging;
struct summary_row;

class aqs_func_obj : public QObject {
    Q_OBJECT
public:
    // `page_size` records per preview page (the window passes 100);
    // `detail` may be null and stays owned by the caller.
    aqs_func_obj(int page_size, data_detail_func_obj* detail);
    ~aqs_func_obj() override;

    int page_size() const { return page_size_; }
    data_detail_func_obj* detail_processor() const { return detail_; }

    // Written to true from the owner's thread to stop a running task.
    std::atomic<bool> delete_abort_flag{false};
    std::atomic<bool> import_local_abort_flag{false};
    std::atomic<bool> gen_report_abort_flag{false};
    std::atomic<bool> import_abort_flag{false};
    std::atomic<bool> update_device_abort_flag{false};
    // Set before gen_report is invoked: the run writes the survey summary
    // only, no report per recording.
    std::atomic<bool> gen_report_summary_only{false};
    // SSH port of the firmware upgrade; cameras listen on 22, tests move it.
    std::uint16_t ssh_port = 22;
    // Written by the GUI thread's chart hand-shake while a report runs.
    report_chart_exchange report_charts;
    // How long a report waits for a recording's charts (the chart renderer
    // answers within a second; a recording without frames never does).
    std::atomic<int> report_chart_wait_ms{60000};

signals:
    // Report finished: the report folder, success, and the text to show: on
    // failure the count and the first failed recordings; on success empty,
    // or the note that PDF copies were asked for and LibreOffice is missing.
    void gen_report_finish(std::wstring, bool, std::wstring);
    void gen_report_progress(double);
    // Report: every file the run wrote, just before its finish.
    void gen_report_files(std::vector<written_report> files);
    // Report: asks the detail processor (its update_data) for the charts of
    // the recording just queued with it.
    void update_plot(int);
    // Report: the recording whose charts are to be saved next.
    void report_one_new_data(data_info d);
    // Index into the window's current records: one preview item may be built.
    void read_one_data_finish(int);
    // Deletion finished: success, the translated text of what could not
    // go (empty on success), whether at least one data set was dropped.
    void delete_data_finish(bool, std::string, bool);
    void delete_data_progress(double);
    // All records of the requested page have been announced.
    void read_one_page_finish();
    void update_import_local_progress(double v);
    // Local import finished: success (false when the catalogue could not
    // be opened), the translated outcome (UTF-8) and what was imported and
    // skipped.
    void import_local_data_finish(bool, std::string, local_import_summary);
    // Camera import: after each chosen folder, then the finish (the text is
    // translated, UTF-8, empty on success), preceded by the whole result.
    void update_import_progress(double v);
    void import_data_finish(bool, std::string);
    void import_device_data_result(device_import_result);
    // Firmware upgrade: progress fraction, and the finish with the
    // translated text (UTF-8) shown on failure.
    void update_device_progress(double);
    void update_device_finish(bool, std::string);
    // Firmware upgrade, before its finish: the camera's host key is not in
    // known_hosts (`known_fingerprint` empty) or differs from the recorded
    // one. The caller may ask and request the upgrade again, naming the
    // fingerprint it accepted.
    void update_device_host_key(std::string ip, std::string fingerprint, std::string known_fingerprint);
    // Firmware upgrade: the password login succeeded (the caller may now
    // keep the password it gave).
    void update_device_logged_in(std::string ip);
    // Firmware upgrade, before its finish: bytes the camera confirmed and
    // whether it accepted the reboot.
    void update_device_sent(qint64 bytes_sent, bool rebooted);
    // A camera's clock setting ended: whether the camera took it (200), the
    // time sent ("yyyy-mm-dd hh:mm:ss.mmm"), the error code and the status.
    void sync_time_finish(std::string ip, bool ok, std::string time, int rtn, int status_code);

public slots:
    // Sets the clock of each camera in order to this computer's local time,
    // emitting sync_time_finish for each; failures are logged.
    void sync_time(std::vector<search_device_info> dev_vec);
    // Catalogues the recording folders below the chosen folders, without
    // copying anything: each data-set folder found becomes a data set whose
    // local_root it is. Each data set is committed in one transaction with
    // its recordings, so an interrupted import leaves whole data sets only.
    // Symbolic links and names that are not UTF-8 are skipped with a log
    // line and listed among the summary's skipped folders with the reason;
    // a folder that overlaps a catalogued data set is skipped with a log
    // line. The finish is false
    // when the catalogue could not be opened or written, or when every data
    // set found overlapped one already catalogued.
    void import_local_data(std::vector<std::wstring> root_vec);
    // Exports the chosen folders `data_list` of the camera at `hostname`
    // into a new data set `data_name` under the configured export root,
    // with the camera's export locked meanwhile. With `remove`, a folder is
    // removed from the camera once all its files and its row are stored
    // here. Fails (finishes false) when any chosen folder was not
    // catalogued, was catalogued without its video or stayed on the camera
    // although removal was asked for, on abort, and at once when the data
    // set cannot be stored. A folder under a name that may not be a path or
    // URL, one that cannot be made here, or a file that does not arrive (too
    // slowly, refused) fails that recording alone; a camera that no longer
    // answers, a full disk or a journal that cannot be written ends the run.
    void import_device_data(std::string hostname, std::wstring data_name, std::vector<std::wstring> data_list,
                            bool remove);
    // Takes the records at the indexes of `delete_list` (all records when
    // it is empty) out of the catalogue, with their folders when `rm` is
    // true, and drops every data set left empty (delete_recordings). The
    // vectors belong to the caller, who keeps them unchanged until the
    // finish arrives.
    void delete_data(std::vector<data_info>* data_info_vector, std::vector<int>* delete_list, bool rm);
    // Announces indexes page_num × page size … while below total_num, at
    // most one page, then the page end. Reads nothing.
    void read_local_data(int total_num, int page_num);
    // Writes one report per listed record (the indexes of `gen_list`, all
    // records when it is empty) into a new folder under the configured
    // report root named after the data set, then the survey summary
    // (Summary.docx and Summary.csv), with a PDF beside each document when
    // report_pdf is set. The vectors belong to the caller, who keeps
    // them unchanged until the finish arrives.
    void gen_report(std::vector<data_info>* data_info_vector, std::vector<int>* gen_list,
                    import_data_info import_data);
    // Copies the firmware file at `path` to camera `d` over SFTP and
    // restarts the camera. `password` is the camera's root password
    // (empty: no password login); it is wiped when the task ends.
    // `new_host_key` is the fingerprint the user accepted for a camera whose
    // key known_hosts does not hold yet ("*": any; empty: none).
    void update_device(search_device_info d, std::wstring path, secret_text password, std::string new_host_key);

private:
    device_import_result run_device_import(const std::string& hostname, const std::wstring& data_name,
                                           const std::vector<std::wstring>& data_list, bool remove);
    // One report of a run: charts, reload, template copy and filling (the
    // last two only with `write_docx`); `record` receives the reloaded
    // record with its results. False when the file could not be written or
    // filled (logged); such a file is removed.
    bool write_one_report(const data_info& listed, const std::wstring& folder, const report_staging& staging,
                          bool write_docx, data_info& record);
    // Summary.docx and Summary.csv of the run's rows in the report folder
    // (Summary_1 … when a report took the name); both join `files`. Returns 0 or the first error; a
    // summary that could not be filled is removed.
    int write_summary(const std::wstring& folder, const std::wstring& data_set_name, const report_staging& staging,
                      const std::vector<summary_row>& rows, std::vector<written_report>& files);

    const int page_size_;
    data_detail_func_obj* const detail_;
};
