#include "app/meta_types.h"

#include "tasks/meta_types.h"

void register_meta_types()
{
    // One list for the window and the command line, kept with the workers
    // that send the records.
    register_task_meta_types();
}
