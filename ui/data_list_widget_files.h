// The disk side of the data-set panel's Delete: the data set's folder goes
// as a whole unless it is protected (root, home) or holds the folder of
// another catalogued data set; then only the data set's own recording
// folders go, with the same checks. Call before the catalogue rows are
// deleted. GUI thread (it runs synchronously); failures are logged.
#pragma once

struct import_data_info;

// Returns 0, or the first error of a deletion (ENOENT when the data set's
// folder does not exist).
int delete_data_set_files(const import_data_info& data_set);
