// The sound of the grid's checked recordings (every record with "Select
// all") as WAV files in a chosen folder. The files are written by
// export_sound_files in a thread of the window's own; the window stays
// usable and tells the outcome in a box when it is done. Closing the window
// stops the export at its next recording and waits for it.
#include "ui/main_window.h"

#include "core/log.h"
#include "core/text_convert.h"
#include "tasks/sound_export.h"
#include "ui/data_tool_bar.h"
#include "ui/folder_chooser.h"
#include "ui/t_aqs_msg_box.h"

#include <QDir>

void TAqsViewer::on_export_sound_requested()
{
    if (sound_export_running_)
        return;
    std::vector<data_info> chosen;
    if (tool_bar_->select_all_checked()) {
        chosen = records_;
    } else {
        for (int index : checked_record_indexes())
            if (index >= 0 && std::size_t(index) < records_.size())
                chosen.push_back(records_[std::size_t(index)]);
    }
    if (chosen.empty()) {
        show_msg_box(this, tr("Warning"), tr("No recording is checked."), msg_icon_warning);
        return;
    }
    const QString folder = choose_folder(this, tr("Export sound (WAV)"), QDir::homePath());
    if (folder.isEmpty())
        return;
    log_printf("TAqsViewer::on_export_sound_requested %zu %s", chosen.size(), folder.toUtf8().constData());

    sound_export_running_ = true;
    sound_export_abort_ = false;
    if (!sound_export_thread_)
        sound_export_thread_ = std::make_unique<job_thread>(this, QThread::InheritPriority, "sound_export");
    sound_export_thread_->run(
        [this, chosen, target = folder.toStdWString()]() { return export_sound_files(chosen, target, &sound_export_abort_); },
        [this, folder](sound_export_result r) {
            sound_export_running_ = false;
            if (r.failed == 0)
                show_msg_box(this, tr("Export"),
                             tr("%n recording(s) written to %1.", nullptr, r.written).arg(QDir::toNativeSeparators(folder)),
                             msg_icon_info);
            else
                show_msg_box(this, tr("Warning"),
                             tr("%n recording(s) could not be written; the first was %1.", nullptr, r.failed)
                                 .arg(QString::fromStdWString(r.first_failed)),
                             msg_icon_warning);
        });
}

void TAqsViewer::stop_sound_export()
{
    if (!sound_export_thread_)
        return;
    sound_export_abort_ = true;
    sound_export_thread_->stop();
}
