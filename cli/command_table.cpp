#include "cli/commands.h"
#include "cli/cmd_inspect.h"

const cli_command k_cli_commands[] = {
    {"inspect", "<recording folder> [--frames START COUNT]", "header, frames and side files of one recording", false, run_inspect},
    {nullptr, nullptr, nullptr, false, nullptr},
};
