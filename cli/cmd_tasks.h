// `taqs import`, `taqs remove` and `taqs delete`: the local import and the
// deletion run on a real aqs_func_obj in its own thread, reached by queued
// calls as the window reaches it. Each prints the task's finish as JSON and
// its progress fractions on standard error. They need the application
// context (catalogue and log of the program).
#pragma once

class QStringList;

int run_import(const QStringList& args);
int run_remove(const QStringList& args);
int run_delete(const QStringList& args);
