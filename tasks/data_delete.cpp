// The deletion of aqs_func_obj: the records at the requested indexes go
// through the shared deletion (tasks/data_deletion.h), which reports its
// progress here and says in its finish what could not go.
#include "tasks/aqs_func_obj.h"

#include "core/log.h"
#include "platform/keep_awake.h"
#include "tasks/data_deletion.h"

void aqs_func_obj::delete_data(std::vector<data_info>* data_info_vector, std::vector<int>* delete_list, bool rm)
{
    delete_abort_flag = false;
    keep_awake awake("Deleting recordings");

    std::vector<data_info> units;
    if (data_info_vector) {
        if (delete_list && !delete_list->empty()) {
            for (int index : *delete_list) {
                if (index >= 0 && static_cast<std::size_t>(index) < data_info_vector->size())
                    units.push_back((*data_info_vector)[static_cast<std::size_t>(index)]);
                else
                    log_printf("delete_data index:%d out of range", index);
            }
        } else {
            units = *data_info_vector;
        }
    }

    const deletion_outcome outcome =
        delete_recordings(units, rm, [this](double done) { emit delete_data_progress(done); }, &delete_abort_flag);
    emit delete_data_finish(outcome.success, outcome.text, outcome.dropped);
    log_printf("delete_data finish thread");
}
