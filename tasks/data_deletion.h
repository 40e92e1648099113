// Deletion and removal of recordings and data sets, for the task worker
// (Delete and Remove of the selected recordings) and the data-set panel
// (Delete and Remove of a whole data set). Remove takes rows out of the
// catalogue; Delete takes each catalogued recording's folder too, as the
// deletion policy allows, and a data set's own folder only when nothing is
// left in it: what the inspector keeps beside the recordings stays. Each
// recording is one unit that ends with catalogue and disk agreeing; a data
// set left without recordings is dropped. Every run keeps a journal
// (core/run_journal.h), so a killed one is finished at the next start.
// Runs in the caller's thread on a connection of its own; every failure is
// logged.
#pragma once

#include "recording/data_info.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

class run_journal;
struct sqlite3;

struct deletion_outcome {
    // False when something the user asked for could not go.
    bool success = true;
    // Translated, UTF-8: the cause and the count of what could not go, and
    // the data-set folders kept because other things are in them; empty
    // when there is nothing to tell.
    std::string text;
    // At least one data set was dropped.
    bool dropped = false;
};

// Takes `records` out of the catalogue, with their folders when
// `with_folders`, then drops each of their data sets left empty (with its
// folder, for Delete, when nothing else is in it). `progress` (may be
// empty) gets the fraction done after each recording; `abort` (may be
// null) is polled between them.
deletion_outcome delete_recordings(const std::vector<data_info>& records, bool with_folders,
                                   const std::function<void(double)>& progress,
                                   const std::atomic<bool>* abort);

// Every recording of the data set, then the data set itself, even one
// that holds no recording, the same way.
deletion_outcome delete_data_set(const import_data_info& data_set, bool with_folders);

// How the drop of one data set ended.
struct data_set_drop {
    enum result_t { not_empty, dropped, folder_failed, catalogue_failed } result = not_empty;
    // Dropped, but its folder stays because it holds this many entries.
    int kept_entries = 0;
    int error = 0;  // folder_failed: the errno of the removal
};

// Drops the data set `data_set` when it holds no recording: its row in a
// transaction that commits only once its folder is gone, or, when the folder
// holds anything (or the policy keeps it), once it is known to stay. With
// `with_folders` false the folder is never touched. `journal` (may be
// null) is told before the folder goes and once it is gone. Runs on the
// caller's connection.
data_set_drop drop_data_set_if_empty(sqlite3* db, const import_data_info& data_set, bool with_folders,
                                     run_journal* journal);

// The folder's own name, as the finish text names a kept folder.
std::wstring folder_name_of(const std::wstring& folder);
