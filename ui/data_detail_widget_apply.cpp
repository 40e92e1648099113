// Apply: compares the editors with the recording's stored values, refuses
// an empty, blank or illegal name and a duplicate one, and has the change
// saved as one unit (save_record_edits). When the save fails a warning
// names what could not be written and the preview grid hears of nothing.
#include "ui/data_detail_widget.h"

#include "core/log.h"
#include "recording/data_frame.h"
#include "recording/data_reader.h"
#include "recording/device_family.h"
#include "tasks/data_set_rename.h"
#include "tasks/record_save.h"
#include "ui/data_detail_widget_record.h"
#include "ui/previw_label.h"
#include "ui/settings_form_parts.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTextEdit>

#include <cmath>

namespace {

constexpr double k_change_threshold = 0.001;

} // namespace

struct data_detail_widget::edit_state {
    bool distance = false, level = false, time = false, name = false, notes = false, frame = false;
    bool klass = false, favorite = false;
    std::wstring new_name, new_notes;
    std::string new_time;
    double new_distance = 0;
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
    if (is_aqs_family(box_family_)) {
        // With neither box checked (a stored type other than 0 and 1) the
        // stored type stands.
        if (class_boxes_[0]->isChecked())
            e.new_valid_type = 0;
        else if (class_boxes_[1]->isChecked())
            e.new_valid_type = 1;
        e.klass = e.new_valid_type != stored.valid_type;
    } else if (is_discharge_family(box_family_)) {
        for (int i = 0; i < 5; ++i)
            if (class_boxes_[i]->isChecked())
                e.new_discharge = i;
        e.klass = e.new_discharge != stored.discharge;
    }
    e.new_favorite = favorite_box_->isChecked() ? 1 : 0;
    e.favorite = e.new_favorite != (stored.favorite == 1 ? 1 : 0);
    return e;
}

bool data_detail_widget::has_unsaved_edits() const
{
    return compare_editors(record_).any();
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
    save_edits();
}

bool data_detail_widget::save_edits()
{
    log_printf("data_detail_widget::on_apply_clicked %d %d", index_, int(records_->size()));
    data_info stored = record_;
    load_record_files(stored);
    const edit_state e = compare_editors(stored);

    if (e.name) {
        const QString refusal = recording_name_refusal(stored.data_import_id, name_edit_->text());
        if (!refusal.isEmpty()) {
            show_form_warning(this, tr("Warning"), refusal);
            return false;
        }
    }

    std::string jpeg;
    const bool save_picture = e.frame && frame_picture_jpeg(stored, jpeg);
    if (!e.any()) {
        status_label_->setText(tr("No changes to save."));
        return true;
    }

    data_info edited = stored;
    edited.dd_start_frame_idx = frame_index_;
    // An untouched note keeps its own line ends.
    if (e.name)
        edited.data_name = e.new_name;
    if (e.notes)
        edited.data_note = e.new_notes;
    if (e.distance)
        (is_leak_recording(edited) ? edited.leak_distance : edited.distance) = e.new_distance;
    if (e.level)
        edited.spl = e.new_spl;
    if (e.time)
        edited.time = e.new_time;
    edited.valid_type = e.new_valid_type;
    edited.discharge = e.new_discharge;
    edited.favorite = e.new_favorite;

    const record_save_result result = save_record_edits(stored, edited, save_picture ? jpeg : std::string());
    if (result.error != 0) {
        const QString failed =
            result.catalogue_failed ? tr("the catalogue") : QString::fromStdWString(result.failed_file);
        log_printf("data_detail_widget::on_apply_clicked failed %s", failed.toUtf8().constData());
        show_form_warning(this, tr("Warning"), tr("Failed to write %1. The changes were not saved.").arg(failed));
        status_label_->clear();
        return false;
    }

    const data_info& saved = result.saved;
    if (data_info* entry = list_entry())
        *entry = saved;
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
    status_label_->setText(tr("Changes saved."));
    log_printf("data_detail_widget::on_apply_clicked %d %d db", index_, int(records_->size()));
    return true;
}
