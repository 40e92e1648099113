// `taqs export wav|csv`: writes one recording's sound as a WAV file or the
// detail window's tables as CSV files, and prints what it wrote as JSON.
// Needs the application context (it logs to the program's log).
#pragma once

class QStringList;

int run_export(const QStringList& args);
