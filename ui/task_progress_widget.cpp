#include "ui/task_progress_widget.h"

#include "ui/frame_parts.h"

task_progress_widget::task_progress_widget(QWidget* parent)
    : t_aqs_progress_widget(parent, k_style_window)
{
    set_texts(tr("Progress"), tr("Processing... %.1f%%"), QString());
}

void task_progress_widget::emit_abort()
{
    emit task_abort();
}

delete_data_progress_widget::delete_data_progress_widget(bool with_files, QWidget* parent)
    : task_progress_widget(parent)
{
    if (with_files)
        set_texts(tr("Deleting recordings"), tr("Deleting recordings... %.1f%%"),
                  tr("Confirm to terminate the deletion?"));
    else
        set_texts(tr("Removing recordings"), tr("Removing recordings... %.1f%%"),
                  tr("Confirm to terminate the removal?"));
}

void delete_data_progress_widget::delete_data_finish(bool, std::string, bool)
{
    finish();
}

device_update_progress_widget::device_update_progress_widget(QWidget* parent)
    : task_progress_widget(parent)
{
    set_texts(tr("Device upgrade"), tr("Uploading firmware... %.1f%%"), tr("Abort the device upgrade?"));
}

void device_update_progress_widget::update_finish(bool, std::string)
{
    finish();
}

import_local_data_progress_widget::import_local_data_progress_widget(QWidget* parent)
    : task_progress_widget(parent)
{
    set_texts(tr("Importing local data"), tr("Importing local data... %.1f%%"),
              tr("Confirm to terminate the import?"));
}

void import_local_data_progress_widget::import_finish(bool, std::string)
{
    finish();
}
