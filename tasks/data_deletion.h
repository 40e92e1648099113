// Deletion and removal of recordings and data sets, for the task worker
// (Delete and Remove of the selected recordings) and the data-set panel
// (Delete and Remove of a whole data set). Remove takes rows out of the
// catalogue; Delete takes the folders too, as the deletion policy allows.
// Each recording is one unit that ends with catalogue and disk agreeing;
// a data set left without recordings is dropped. Runs in the caller's
// thread on a connection of its own; every failure is logged.
#pragma once

#include "recording/data_info.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

struct deletion_outcome {
    bool success = true;
    // Translated, UTF-8: the cause and the count of what could not go;
    // empty on success.
    std::string text;
    // At least one data set was dropped.
    bool dropped = false;
};

// Takes `records` out of the catalogue, with their folders when
// `with_folders`, then drops each of their data sets left empty (with its
// folder, for Delete). `progress` (may be empty) gets the fraction done
// after each recording; `abort` (may be null) is polled between them.
deletion_outcome delete_recordings(const std::vector<data_info>& records, bool with_folders,
                                   const std::function<void(double)>& progress,
                                   const std::atomic<bool>* abort);

// Every recording of the data set, then the data set itself, even one
// that holds no recording. When the policy lets its folder go as a whole,
// all its rows go in one transaction committed once the folder is gone;
// otherwise recording by recording, as above.
deletion_outcome delete_data_set(const import_data_info& data_set, bool with_folders);
