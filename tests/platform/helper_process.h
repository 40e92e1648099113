// Second processes for the platform tests: this test program started again
// in a helper role (lock holder, crashing child, fresh start-up), as a real
// separate process with its own signal handlers, locks and environment.
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

struct helper_process {
    pid_t pid = -1;
    int output = -1;  // read end of the helper's standard output
};

// Starts the helper; `env` entries ("NAME=value") replace or add to this
// process's environment. pid stays -1 when the start fails.
helper_process start_helper(const std::vector<std::string>& args,
                            const std::vector<std::string>& env = {});
// One line of the helper's output without its '\n'; empty at end of output.
std::string read_helper_line(helper_process& helper);
// Reads the rest of the output into `output` (when given), reaps the helper
// and returns its wait status.
int wait_helper(helper_process& helper, std::string* output = nullptr);

// Runs a helper role when argv[1] names one; returns -1 when it does not.
int run_helper_role(int argc, char** argv);
