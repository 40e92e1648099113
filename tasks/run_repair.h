// Finishing what a run left half-done, from its journal (core/run_journal.h):
// at start for every run that was killed, and at the end of a camera import
// for what it created and could not catalogue. Only what a journal names is
// touched: its part files; the recording folders it created that have no
// row (the files its downloads named, then the folder when nothing else is
// in it); the data sets it created that hold no recording (the row, and the
// folder it created when nothing else is in it); the rows of recordings and
// data sets whose folders it records as gone. A folder that is merely absent
// is never a reason to drop a row: an unplugged drive or an unmounted share
// must not empty the catalogue. Each repair is one log line. Runs in the
// caller's thread; the catalogue on connections of its own or the caller's.
#pragma once

#include <string>

struct journal_contents;
struct sqlite3;

struct run_repair_summary {
    int finished = 0;    // journals of killed runs finished and removed
    int running = 0;     // journals whose run still holds them: left alone
    int unreadable = 0;  // journals kept because they cannot be read
    int failed = 0;      // journals kept because the catalogue could not be read or written
};

// Finishes the run of every journal whose lock is free. An unreadable
// journal is kept and logged, never guessed at; one whose repair could not
// reach the catalogue is kept for the next start.
run_repair_summary finish_killed_runs();

// What every start does before it reads the catalogue (the window and each
// taqs command that opens it): creates or upgrades the tables
// (catalogue_prepare), then finishes the killed runs. Returns
// catalogue_prepare's result.
int prepare_catalogue_at_start();

// Takes back what the run of `journal` created and did not catalogue (see
// above), on the caller's connection; `who` heads each log line. Returns 0
// or the catalogue error that stopped it (the rest stays for a later try).
int take_back_uncatalogued(sqlite3* db, const journal_contents& journal, const std::string& who);
