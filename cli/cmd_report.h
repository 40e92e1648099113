// `taqs report`: the task worker's report generation, run as in the
// window: the worker and the detail processor in threads of their own, the
// chart renderer and its hand-shake on this (offscreen GUI) thread. Prints
// the finish as JSON and the progress fractions on standard error. Needs
// the application context and a QApplication.
#pragma once

class QStringList;

int run_report(const QStringList& args);
