// The catalogue sub-commands: `taqs list` (data sets, or the recordings of
// one through the window's family rule) and `taqs search` (names and notes
// across every data set). They read the window's catalogue.
#pragma once

class QStringList;

int run_list(const QStringList& args);
int run_search(const QStringList& args);
