// What several benchmarks share: the folder for their files, a large file of a fixed byte pattern, the
// median of the measured times, a program run to its end (its wall time is
// the caller's to take), and a private home for the program's folders. Benchmark main threads only.
#pragma once

#include <QString>
#include <string>
#include <vector>

// Where a benchmark keeps its files: TAQS_BENCH_DIR when set, else /dev/shm
// when there is one (memory-backed, so the disk does not drown the
// comparison), else the temporary folder.
QString bench_folder();

// Writes `bytes` bytes of a fixed pseudo-random pattern to `path`.
bool write_pattern_file(const QString& path, qint64 bytes);

// The median of `v` (the upper one of an even count); 0 when empty.
double median(std::vector<double> v);

// Runs args[0] (a full path) with the other arguments and waits for it.
// Returns its exit status, or -1 when it could not start or did not exit.
int run_program(const std::vector<std::string>& args);

// Points HOME and the XDG folders at `base` and the application data folder
// below it (its config folder created), as the tests' private home does.
void use_private_home(const QString& base);
