/*
 * Rows of plain data decide what taqs can run. main() compares the typed word with each name, goes
 * on into a second table when the row points to one, and calls the function of the row it ends at;
 * the help printers walk the same rows. Each table ends with a row whose name is null, which the
 * loops rely on in place of a length. Values are given by position, so a row must keep the member
 * order of cli_command.
 */
#include "cli/commands.h"
#include "cli/cmd_inspect.h"
#include "cli/cmd_analyze.h"
#include "cli/cmd_tasks.h"
#include "cli/cmd_catalogue.h"
#include "cli/cmd_report.h"
#include "cli/cmd_camera_import.h"
#include "cli/cmd_camera_ssh.h"
#include "cli/cmd_camera_web.h"
#include "cli/cmd_devices.h"
#include "cli/cmd_export.h"

namespace {

// main() reads the flags of the subcommand's row, not those of "camera", so each row here asks for
// the context itself. The two flags are needs_context and then needs_gui; swapped, they would
// still compile. A new row belongs above the null one, since nothing after that is found. The
// array stands before k_cli_commands because that table takes its address.
const cli_command k_camera_commands[] = {
    {"status", "<address>", "battery, storage, clock, serial number and firmware of the camera", true, false,
     run_camera_status},
    {"list", "<address> [--names]",
     "the recording folders on the camera, with --names also the name each is shown under; a folder under a "
     "name the program refuses carries the reason as \"refused\"",
     true, false, run_camera_list},
    {"set-time", "<address>", "sets the camera's clock to this computer's", true, false, run_camera_set_time},
    {"import", "<address> <data set name> [--select <folder>,...] [--remove]",
     "copies the camera's recording folders (all, or those --select names) into a new data set and catalogues "
     "them; with --remove each folder leaves the camera once it is stored here; fails unless every folder was "
     "imported whole (and removed), with the folders not imported and why under \"skipped\"",
     true, false, run_camera_import},
    {"upgrade", "<address> <firmware file> [--password-stdin] [--remember] [--accept-new-host-key] [--port N]",
     "sends a firmware file to the camera over SSH and restarts it; the root password comes from the keyring "
     "or, with --password-stdin, from the first line of standard input (--remember keeps it once the login "
     "succeeded)",
     true, false, run_camera_upgrade},
    {"forget-host", "<address>", "drops the camera's recorded SSH host key", true, false, run_camera_forget_host},
    {"forget-password", "<address>", "drops the camera's root password from the keyring", true, false,
     run_camera_forget_password},
    {nullptr, nullptr, nullptr, false, false, nullptr},
};

} // namespace

// A const array at namespace scope would be private to its source file; the extern declaration in
// commands.h makes it visible to main(). "report" is the one row that sets needs_gui and so gets a
// QApplication. "camera" has a null run function and a table instead, and main() must replace it
// by a subcommand's row before calling run. The other rows leave the last member out, which makes
// it null.
const cli_command k_cli_commands[] = {
    {"inspect", "<recording folder> [--frames START COUNT]", "header, frames and side files of one recording", false, false, run_inspect},
    {"analyze", "<recording folder> [--start N] [--frames N] [--height H] [--func 0|1] [--mains 50|60|auto] [--png DIR]", "runs the detail processor on one recording and prints its results", true, false, run_analyze},
    {"export", "wav <recording folder> <file> [--audible heterodyne|expand] [--lo HZ] [--width HZ] [--factor N] | csv <recording folder> <folder> [--start N] [--frames N]", "writes one recording's sound as WAV or its spectrum, waveform, discharge points and results as CSV", true, false, run_export},
    {"list", "[<data set id> [--normal] [--check] [--class N ...] [--favorite]]", "the data sets, or the recordings of one under the class filters", true, false, run_list},
    {"search", "<word> [--normal] [--check] [--class N ...] [--favorite] [--discharge]", "recordings of every data set whose name or note contains the word", true, false, run_search},
    {"import", "<folder> [<folder> ...]", "imports local recording folders into the catalogue (progress on stderr)", true, false, run_import},
    {"remove", "<data set id> [--select <dir_name>,...]", "takes recordings of a data set out of the catalogue, keeping their folders", true, false, run_remove},
    {"delete", "<data set id> [--select <dir_name>,...]", "deletes recordings of a data set with their folders", true, false, run_delete},
    {"report", "<data set id> --out <report root> [--select <dir_name>,...] [--lang en|zh] [--mains 50|60|auto] [--pdf] [--summary-only]",
     "writes the reports of a data set's recordings and their survey summary, with --pdf PDF copies "
     "(progress on stderr)", true, true, run_report},
    {"camera", "<subcommand> ... (taqs camera --help lists them)", "talks to one camera: status, data list, clock, import, firmware upgrade, host keys", false, false, nullptr, k_camera_commands},
    {"devices", "[--probe-to <address> ...] [--host-addr <address> ...] [--bind <address>] [--seconds N]", "runs camera discovery for N seconds (default 6) and prints the cameras found", true, false, run_devices},
    {nullptr, nullptr, nullptr, false, false, nullptr},
};
