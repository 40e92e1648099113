// TAqsViewer: catching up with the catalogue when another program (taqs)
// or another window wrote it: the data-set panel is read again, the open
// data set follows a rename and is closed when it went. F5 and the panel's
// "Refresh" also list the open data set (or the search) again.
#include "ui/main_window.h"

#include "catalogue/data_set_ops.h"
#include "core/log.h"
#include "ui/data_list_widget.h"
#include "ui/data_tool_bar.h"

namespace {

enum class data_set_state { same, renamed, gone, unknown };

// The open data set as the catalogue has it now.
data_set_state read_again(const import_data_info& open, import_data_info& now)
{
    if (get_data_set(open.id, now) != 0)
        return data_set_state::unknown;
    if (now.id.empty())
        return data_set_state::gone;
    return now.name == open.name && now.local_root == open.local_root ? data_set_state::same
                                                                      : data_set_state::renamed;
}

} // namespace

void TAqsViewer::catalogue_changed()
{
    data_list_->reload();
    if (search_mode_ || current_data_set_.id.empty())
        return;
    import_data_info now;
    switch (read_again(current_data_set_, now)) {
    case data_set_state::gone:
        log_printf("catalogue_changed data set gone %s", current_data_set_.id.c_str());
        clear_preview_list();
        show_no_data_set();
        break;
    case data_set_state::renamed:
        log_printf("catalogue_changed data set renamed %s", current_data_set_.id.c_str());
        data_list_widget_clicked(now);
        break;
    case data_set_state::same:
    case data_set_state::unknown:
        break;
    }
}

void TAqsViewer::refresh()
{
    log_line("TAqsViewer::refresh");
    if (search_mode_) {
        data_list_->reload();
        tool_bar_->search_again();
        return;
    }
    catalogue_changed();
    reopen_current_data_set();
}
