// Apply: compares the editors with the recording's stored values, refuses a
// duplicate name, and saves a change as one unit: the side files first,
// each replaced atomically, then the catalogue. When any step fails the
// steps already done are undone, a warning names what could not be
// written, and the preview grid hears of nothing.
#include "ui/data_detail_widget.h"

#include "catalogue/recording_ops.h"
#include "core/atomic_file.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "recording/data_frame.h"
#include "recording/data_note.h"
#include "recording/data_reader.h"
#include "recording/recording_files.h"
#include "ui/data_detail_widget_record.h"
#include "ui/previw_label.h"
#include "ui/settings_form_parts.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTextEdit>

#include <cerrno>
#include <cmath>
#include <functional>

namespace {

constexpr double k_change_threshold = 0.001;

// One side file written by Apply, with what it held before so that a later
// failure can put it back.
struct file_step {
    std::wstring path;
    std::function<int()> write;
    bool existed = false;
    std::string old_bytes;
    bool written = false;
};

void remember_old(file_step& step)
{
    step.existed = path_exists(step.path) && !is_directory(step.path);
    if (!step.existed)
        return;
    QFile file(QString::fromStdWString(step.path));
    if (file.open(QIODevice::ReadOnly))
        step.old_bytes = file.readAll().toStdString();
    else
        step.existed = false;
}

void undo(std::vector<file_step>& steps)
{
    for (file_step& step : steps) {
        if (!step.written)
            continue;
        const int err = step.existed ? write_file_atomically(step.path, step.old_bytes) : delete_file(step.path);
        if (err)
            log_printf("data_detail_widget::on_apply_clicked undo errno:%d %s", err,
                       utf8_from_wide(step.path).c_str());
    }
}

std::wstring file_name_of(const std::wstring& path)
{
    std::wstring folder, name;
    split_path(path, folder, name);
    return name;
}

} // namespace

struct data_detail_widget::edit_state {
    bool distance = false, level = false, time = false, name = false, notes = false, frame = false;
    bool klass = false, favorite = false;
    std::wstring new_name, new_notes;
    std::string new_time;
    int new_distance = 0;
    double new_spl = 0;
    int new_valid_type = 0, new_discharge = 0, new_favorite = 0;

    bool any() const { return distance || level || time || name || notes || frame || klass || favorite; }
};

data_detail_widget::edit_state data_detail_widget::compare_editors(const data_info& stored) const
{
    edit_state e;
    // An editor holds the stored value as it can show it: one decimal of
    // level, whole metres, whole seconds, the note with "\n" line ends. Only
    // a difference from that is an edit; the rounding alone must never
    // overwrite the stored value.
    e.new_distance = distance_box_->value();
    e.distance = std::fabs(shown_distance(stored_distance(stored)) - e.new_distance) > k_change_threshold;
    e.new_spl = spl_box_->value();
    e.level = std::fabs(shown_spl(stored.spl) - e.new_spl) > k_change_threshold;

    const QString time_text = time_edit_->text();
    const QDateTime stored_time = parse_stored_time(stored.time);
    const QString stored_text = stored_time.isValid()
                                    ? stored_time.toString(QString::fromLatin1(k_shown_time_format))
                                    : time_text_at_show_;
    e.time = time_text != stored_text;
    e.new_time = time_text.toStdString() + ".000";

    e.new_name = name_edit_->text().toStdWString();
    e.name = e.new_name != stored.data_name;
    const QString notes_text = notes_edit_->toPlainText();
    e.new_notes = notes_text.toStdWString();
    e.notes = notes_text != shown_note(stored.data_note);
    e.frame = frame_index_ != stored.dd_start_frame_idx;

    e.new_valid_type = stored.valid_type;
    e.new_discharge = stored.discharge;
    if (box_family_ == 0) {
        // With neither box checked (a stored type other than 0 and 1) the
        // stored type stands.
        if (class_boxes_[0]->isChecked())
            e.new_valid_type = 0;
        else if (class_boxes_[1]->isChecked())
            e.new_valid_type = 1;
        e.klass = e.new_valid_type != stored.valid_type;
    } else if (box_family_ == 2) {
        for (int i = 0; i < 5; ++i)
            if (class_boxes_[i]->isChecked())
                e.new_discharge = i;
        e.klass = e.new_discharge != stored.discharge;
    }
    e.new_favorite = favorite_box_->isChecked() ? 1 : 0;
    e.favorite = e.new_favorite != (stored.favorite == 1 ? 1 : 0);
    return e;
}

bool data_detail_widget::frame_picture_jpeg(const data_info& stored, std::string& jpeg) const
{
    // Only a frame the data file really holds gets its picture saved.
    std::vector<data_frame> frames;
    data_info header = stored;
    int count = 1;
    bool end_of_file = false;
    if (read_data_frames(data_file_path(stored), frame_index_, count, frames, header, end_of_file) != 0 ||
        frames.empty())
        return false;
    const QImage& image = picture_->image();
    if (image.isNull())
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG"))
        return false;
    jpeg.assign(bytes.constData(), std::size_t(bytes.size()));
    return true;
}

data_info* data_detail_widget::list_entry() const
{
    // The list is the opener's; a refresh may have replaced its contents.
    if (index_ < 0 || index_ >= int(records_->size()))
        return nullptr;
    data_info& entry = (*records_)[std::size_t(index_)];
    if (entry.dir_name != record_.dir_name || entry.data_import_id != record_.data_import_id)
        return nullptr;
    return &entry;
}

void data_detail_widget::on_apply_clicked()
{
    log_printf("data_detail_widget::on_apply_clicked %d %d", index_, int(records_->size()));
    data_info stored = record_;
    load_record_files(stored);
    const edit_state e = compare_editors(stored);

    if (e.name && recording_name_exists(stored.data_import_id, local_from_utf8(utf8_from_wide(e.new_name)))) {
        show_form_warning(this, tr("Warning"), tr("Data name already exists! Please modify the data name."));
        return;
    }

    std::string jpeg;
    const bool save_picture = e.frame && frame_picture_jpeg(stored, jpeg);
    if (!e.any())
        return;

    data_info saved = stored;
    saved.dd_start_frame_idx = frame_index_;
    // An untouched note keeps its own line ends.
    if (e.name)
        saved.data_name = e.new_name;
    if (e.notes)
        saved.data_note = e.new_notes;
    if (e.distance)
        (is_leak_recording(saved) ? saved.leak_distance : saved.distance) = e.new_distance;
    if (e.level)
        saved.spl = e.new_spl;
    if (e.time)
        saved.time = e.new_time;
    saved.valid_type = e.new_valid_type;
    saved.discharge = e.new_discharge;
    saved.favorite = e.new_favorite;

    std::vector<file_step> steps;
    const auto add_step = [&steps](const std::wstring& path, std::function<int()> write) {
        file_step step;
        step.path = path;
        step.write = std::move(write);
        steps.push_back(std::move(step));
    };
    add_step(join_path(saved.data_path, k_data_edit_name), [&saved] { return write_data_edit(saved); });
    const std::wstring notes_text = prefixed_file_path(saved.data_path, saved.dir_name, k_notes_text_name);
    add_step(notes_text, [&saved, &notes_text] { return save_data_notetxt(notes_text, saved); });
    const std::wstring note_json = join_path(saved.data_path, k_note_json_name);
    if (path_exists(note_json)) {
        add_step(note_json, [&saved, &note_json] {
            // A damaged note.json is left alone (-2): the classification
            // then lives in the catalogue only.
            const int err = save_data_note_change(note_json, saved);
            return err == -2 ? 0 : err;
        });
    }
    if (save_picture) {
        const std::wstring picture = picture_file_path(saved);
        add_step(picture, [&jpeg, picture] { return write_file_atomically(picture, jpeg); });
    }

    QString failed;
    for (file_step& step : steps) {
        remember_old(step);
        if (step.write() != 0) {
            failed = QString::fromStdWString(file_name_of(step.path));
            break;
        }
        step.written = true;
    }

    data_info* entry = list_entry();
    if (failed.isEmpty() && update_recording(saved) != 0)
        failed = tr("the catalogue");
    else if (failed.isEmpty() && e.time &&
             update_recording_time(saved.data_import_id, saved.dir_name, saved.time) != 0) {
        failed = tr("the catalogue");
        // Put the row back as it was listed (or as the files said).
        update_recording(entry ? *entry : stored);
    }
    if (!failed.isEmpty()) {
        undo(steps);
        log_printf("data_detail_widget::on_apply_clicked failed %s", failed.toUtf8().constData());
        show_form_warning(this, tr("Warning"), tr("Failed to write %1. The changes were not saved.").arg(failed));
        return;
    }

    if (entry) {
        entry->dd_start_frame_idx = saved.dd_start_frame_idx;
        entry->data_name = saved.data_name;
        entry->data_note = saved.data_note;
        entry->distance = saved.distance;
        entry->spl = saved.spl;
        entry->time = saved.time;
        entry->valid_type = saved.valid_type;
        entry->discharge = saved.discharge;
        entry->favorite = saved.favorite;
    }
    record_ = saved;
    time_text_at_show_ = time_edit_->text();
    shown_spl_ = saved.spl;

    if (e.name && !opened_from_search_)
        emit data_name_change(index_, saved.data_name);
    if (e.time)
        emit data_time_change(index_, saved.time);
    if (e.klass || e.favorite)
        emit select_filter_state_changed();
    if (is_leak_recording(saved) && (e.level || e.distance))
        update_leak(&record_);
    log_printf("data_detail_widget::on_apply_clicked %d %d db", index_, int(records_->size()));
}
