#include "cli/commands.h"
#include "cli/cmd_inspect.h"
#include "cli/cmd_analyze.h"
#include "cli/cmd_tasks.h"
#include "cli/cmd_catalogue.h"
#include "cli/cmd_report.h"
#include "cli/cmd_camera.h"
#include "cli/cmd_devices.h"
#include "cli/cmd_export.h"

const cli_command k_cli_commands[] = {
    {"inspect", "<recording folder> [--frames START COUNT]", "header, frames and side files of one recording", false, false, run_inspect},
    {"analyze", "<recording folder> [--start N] [--frames N] [--height H] [--func 0|1] [--mains 50|60|auto] [--png DIR]", "runs the detail processor on one recording and prints its results", true, false, run_analyze},
    {"export", "wav <recording folder> <file> [--audible heterodyne|expand] [--lo HZ] [--width HZ] [--factor N] | csv <recording folder> <folder> [--start N] [--frames N]", "writes one recording's sound as WAV or its spectrum, waveform, discharge points and results as CSV", true, false, run_export},
    {"list", "[<data set id> [--normal] [--check] [--class N ...] [--favorite]]", "the data sets, or the recordings of one under the class filters", true, false, run_list},
    {"search", "<word> [--normal] [--check] [--class N ...] [--favorite] [--discharge]", "recordings of every data set whose name or note contains the word", true, false, run_search},
    {"import", "<folder> [<folder> ...]", "imports local recording folders into the catalogue (progress on stderr)", true, false, run_import},
    {"remove", "<data set id> [--select <dir_name>,...]", "takes recordings of a data set out of the catalogue, keeping their folders", true, false, run_remove},
    {"delete", "<data set id> [--select <dir_name>,...]", "deletes recordings of a data set with their folders", true, false, run_delete},
    {"report", "<data set id> --out <report root> [--select <dir_name>,...] [--lang en|zh] [--pdf] [--summary-only]",
     "writes the reports of a data set's recordings and their survey summary, with --pdf PDF copies "
     "(progress on stderr)", true, true, run_report},
    {"camera", "<subcommand> ... (taqs camera lists them)", "talks to one camera: status, data list, clock, import, firmware upgrade, host keys", true, false, run_camera},
    {"devices", "[--probe-to <address> ...] [--host-addr <address> ...] [--bind <address>] [--seconds N]", "runs camera discovery for N seconds (default 6) and prints the cameras found", true, false, run_devices},
    {nullptr, nullptr, nullptr, false, false, nullptr},
};
