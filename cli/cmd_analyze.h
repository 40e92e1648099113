// `taqs analyze`: runs the detail processor on one recording folder in its
// own thread, as the detail window does, and prints what its signals
// delivered. Needs the application context (it logs to the program's log).
#pragma once

class QStringList;

int run_analyze(const QStringList& args);
