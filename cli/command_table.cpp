#include "cli/commands.h"

const cli_command k_cli_commands[] = {
    {nullptr, nullptr, nullptr, false, nullptr},
};
