// Every taqs command reads its arguments the same way: a refusal is one line
// "taqs: <cause>" on standard error naming the missing or bad value, exit
// status 2 and nothing on standard output; other failures exit 1 with their
// cause on standard error beside the command's JSON where it has one.
#include "tests/support/cli_process.h"
#include "tests/support/test_home.h"
#include "tools/sample_writer.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// A family-1 recording of `frames` frames under the test's home.
QString write_recording(const test_home& home, const char* name, int frames)
{
    // The plan is sound (nothing broken), so rows that use this folder test the arguments and not
    // the recording.
    recording_plan plan;
    plan.family = 1;
    plan.frame_count = frames;
    plan.broken = sample_broken::none;
    const QString folder = home.path() + "/set/" + name;
    // EXPECT and not ASSERT, because a fatal check can only stand in a function that returns void.
    // After a failed write the path is still returned and the test goes on with it, so look at
    // this failure first when later rows fail too.
    EXPECT_EQ(write_sample_recording(folder.toStdWString(), plan, nullptr), 0);
    return folder;
}

} // namespace

// Each row is run as a process of its own and must end with status 2 and exactly the one expected
// line. Rewording a message in any command therefore means changing its row here.
TEST(cli_arguments, every_command_refuses_a_bad_argument_by_name)
{
    test_home home;
    const QString rec = write_recording(home, "five", 5);
    // Only the path is built here, and the folder must not be created. Many report and export rows
    // name it as their target, and the check after the loop takes its absence as proof that none
    // of them began to write.
    const QString out = home.path() + "/reports";
    // args is what follows the program name on the command line. cause is the complete text after
    // "taqs: ", compared for equality, so it cannot be shortened to a prefix.
    struct refusal {
        QStringList args;
        QString cause;
    };
    // The recording has 5 frames, numbered 0 to 4, so 5 is the first start refused; that bound
    // comes from the recording, yet it still counts as a bad argument with status 2. After
    // --start, "--func" is not taken as the value and the value counts as missing, while "-1" is
    // taken and refused for its range. --frames takes two values in inspect but one in analyze.
    // The rows with "id" name a data set this test never makes and still expect status 2, so the
    // arguments are judged before the data set is looked up.
    const refusal cases[] = {
        {{}, "needs a command (see taqs --help)"},
        {{"frobnicate"}, "unknown command 'frobnicate' (see taqs --help)"},

        {{"inspect"}, "inspect needs a recording folder"},
        {{"inspect", rec, "--frames", "1"}, "--frames needs a start frame and a count"},
        {{"inspect", rec, "--frames", "1", "x"},
         "--frames must be a start frame and a count, both whole numbers from 0"},
        {{"inspect", rec, "--frames", "5", "1"}, "--frames 5 is beyond the last frame: the recording has 5 frames"},
        {{"inspect", rec, rec}, QString("unexpected argument '%1'").arg(rec)},

        {{"analyze"}, "analyze needs a recording folder"},
        {{"analyze", rec, "--start"}, "--start needs a whole number from 0 to 1073741824"},
        {{"analyze", rec, "--start", "--func", "1"}, "--start needs a whole number from 0 to 1073741824"},
        {{"analyze", rec, "--start", "x"}, "--start must be a whole number from 0 to 1073741824, not 'x'"},
        {{"analyze", rec, "--start", "-1"}, "--start must be a whole number from 0 to 1073741824, not '-1'"},
        {{"analyze", rec, "--start", "5"}, "--start 5 is beyond the last frame: the recording has 5 frames"},
        {{"analyze", rec, "--frames", "0"}, "--frames must be a whole number from 1 to 100000, not '0'"},
        {{"analyze", rec, "--func", "2"}, "--func must be a whole number from 0 to 1, not '2'"},
        {{"analyze", rec, "--png"}, "--png needs a folder"},
        {{"analyze", rec, "--func", "0", "--func", "1"}, "--func is given twice"},
        {{"analyze", rec, "--bogus"}, "unknown option '--bogus'"},

        {{"list", "--normal"}, "the class filters need a data set id"},
        {{"list", "id", "--class"}, "--class needs a discharge class from 0 to 4"},
        {{"list", "id", "--class", "5"}, "--class must be a discharge class from 0 to 4, not '5'"},
        {{"list", "id", "other"}, "unexpected argument 'other'"},
        {{"search"}, "search needs a word (\"\" matches every recording)"},
        {{"search", "pump", "--class", "2"}, "--class 2 to 4 need --discharge"},

        {{"import"}, "import needs a folder"},
        {{"remove"}, "remove needs a data set id"},
        {{"remove", "id", "--select"}, "--select needs a comma-separated list of recording folder names"},
        {{"delete", "id", "--select", ","}, "--select must be a comma-separated list of recording folder names"},
        {{"delete", "id", "--keep"}, "unknown option '--keep'"},

        {{"report"}, "report needs a data set id"},
        {{"report", "id"}, "--out needs a folder"},
        {{"report", "id", "--out"}, "--out needs a folder"},
        {{"report", "id", "--out", ""}, "--out needs a folder"},
        {{"report", "id", "--out", out, "--lang"}, "--lang needs en or zh"},
        {{"report", "id", "--out", out, "--lang", "fr"}, "--lang must be en or zh"},
        {{"report", "id", "--out", out, "--out", out}, "--out is given twice"},

        {{"camera"},
         "camera needs a subcommand: status, list, set-time, import, upgrade, forget-host, forget-password "
         "(see taqs camera --help)"},
        {{"camera", "reboot"}, "unknown camera subcommand 'reboot' (see taqs camera --help)"},
        {{"camera", "status"}, "camera status needs a camera address"},
        {{"camera", "set-time", "127.0.0.1", "now"}, "unexpected argument 'now'"},
        {{"camera", "list", "300.1.1.1"}, "'300.1.1.1' is not a dotted IPv4 address"},
        {{"camera", "list", "127.0.0.1", "--all"}, "unknown option '--all'"},
        {{"camera", "import", "127.0.0.1"}, "camera import needs a data set name"},
        {{"camera", "import", "host", "Site"}, "'host' is not a dotted IPv4 address"},
        {{"camera", "import", "127.0.0.1", "Site", "--select", ","},
         "--select must be a comma-separated list of camera folder names"},
        {{"camera", "import", "127.0.0.1", ""}, "the data set name cannot be empty"},
        {{"camera", "import", "127.0.0.1", "a/b"}, "a/b: illegal characters in the data set name"},
        {{"camera", "upgrade", "127.0.0.1"}, "camera upgrade needs a firmware file"},
        {{"camera", "upgrade", "camera.local", rec}, "'camera.local' is not a dotted IPv4 address"},
        {{"camera", "upgrade", "127.0.0.1", rec, "--port", "0"},
         "--port must be a whole number from 1 to 65535, not '0'"},
        {{"camera", "upgrade", "127.0.0.1", rec, "--password", "secret"}, "unknown option '--password'"},
        {{"camera", "upgrade", "127.0.0.1", rec, "--remember"},
         "--remember keeps the password given with --password-stdin"},
        {{"camera", "forget-host"}, "camera forget-host needs a camera address"},
        {{"camera", "forget-password", "host"}, "'host' is not a dotted IPv4 address"},

        {{"export"}, "export needs wav or csv"},
        {{"export", "tsv", rec, out}, "export writes wav or csv, not 'tsv'"},
        {{"export", "csv", rec, out, "--audible", "expand"}, "--audible is for wav"},
        {{"export", "wav", rec, out, "--audible", "loud"}, "--audible must be heterodyne or expand"},
        {{"export", "wav", rec, out, "--factor", "7"}, "--factor must be 5, 10, 16 or 20"},
        {{"export", "wav", rec, out, "--lo", "x"}, "--lo must be a frequency in Hz, not 'x'"},
        {{"export", "wav", rec, out, "--lo", "inf"}, "--lo must be a frequency in Hz, not 'inf'"},
        {{"export", "csv", rec, out, "--start", "5"}, "--start 5 is beyond the last frame: the recording has 5 frames"},

        {{"devices", "--seconds", "0"}, "--seconds must be a whole number from 1 to 86400, not '0'"},
        {{"devices", "--bind", "localhost"}, "--bind must be a dotted IPv4 address, not 'localhost'"},
        {{"devices", "--probe-to"}, "--probe-to needs a dotted IPv4 address"},
    };
    for (const refusal& c : cases) {
        // The joined arguments are printed with any failure below, which is the only way to tell
        // which row failed.
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const cli_run r = run_cli(TAQS_CLI, c.args);
        // A run that hung or crashed has no exit status worth comparing. ASSERT leaves the whole
        // test here, so the rows after it are not tried.
        ASSERT_FALSE(r.timed_out || r.crashed);
        EXPECT_EQ(r.exit_code, 2);
        // Equality also catches extra lines, such as a library warning, after the cause. Both
        // sides become std::string so that a mismatch is printed as readable text.
        EXPECT_EQ(r.error.toStdString(), ("taqs: " + c.cause).toStdString());
        // A refusal may bring neither a JSON document nor progress lines, or a script reading the
        // output could take it for a result.
        EXPECT_TRUE(r.document.isNull());
        EXPECT_TRUE(r.progress.isEmpty()) << r.progress.join('\n').toStdString();
    }
    // Nothing refused was written.
    EXPECT_FALSE(QFileInfo::exists(out));
}

// The accepted side of the limits refused above. Without it, a reader that turned everything away
// would still pass the table.
TEST(cli_arguments, values_within_their_bounds_are_taken)
{
    test_home home;
    const QString rec = write_recording(home, "five", 5);
    // The last frame is a valid start for both readers.
    cli_run r = run_cli(TAQS_CLI, {"analyze", rec, "--start", "4", "--frames", "1"});
    // Start 4 with a count of 1 ends exactly at the last of 5 frames. One step further, --start 5,
    // is a refusal in the table above.
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_TRUE(r.json.contains("spectrum"));
    // Only one frame is left from frame 4, but a count of 9 is no error: just the start is held
    // against the length. frame_count is still 5, the length of the recording, and not the number
    // of frames asked for.
    r = run_cli(TAQS_CLI, {"inspect", rec, "--frames", "4", "9"});
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_EQ(r.json["frame_count"].toInt(), 5);
    // Options may come before the positional value, and "--" ends them.
    r = run_cli(TAQS_CLI, {"inspect", "--frames", "0", "1", "--", rec});
    // --frames has to take exactly two values here. If it took one, the 1 would become the folder
    // and rec an unexpected argument.
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();

    // Asking for the help of a command group succeeds, while "camera" with nothing after it is
    // refused with status 2.
    r = run_cli(TAQS_CLI, {"camera", "--help"});
    EXPECT_EQ(r.exit_code, 0);
}

// The arguments here are well formed, so the status must be 1 and not 2. Scripts can tell a wrong
// command line from a failed operation by that difference.
TEST(cli_arguments, failures_beyond_the_arguments_name_their_cause)
{
    test_home home;
    recording_plan plan;
    plan.family = 0;
    plan.frame_count = 4;
    plan.broken = sample_broken::header_not_json;
    const QString broken = home.path() + "/set/broken";
    // The writer returns 0 although the header is not JSON, because the damage is what the plan
    // asks for. ASSERT is possible in a test body, and nothing below makes sense without this
    // folder.
    ASSERT_EQ(write_sample_recording(broken.toStdWString(), plan, nullptr), 0);

    // inspect has an error document: it is printed, and the cause beside it.
    cli_run r = run_cli(TAQS_CLI, {"inspect", broken});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(r.json.contains("error"));
    EXPECT_TRUE(r.error.startsWith("taqs: cannot read " + broken)) << r.error.toStdString();

    // Unlike in the refusal table, cause is only the beginning of the message; the rest may carry
    // details that this test leaves open.
    struct failure {
        QStringList args;
        QString cause;
    };
    // Each row has to pass the argument reader first. That is why report gets an --out folder:
    // without it the run would end with status 2 before the id is looked up. The folder "none" is
    // never created. The import row stops after the colon, so it fixes that the path is named but
    // not the reason that follows.
    const failure cases[] = {
        {{"analyze", home.path() + "/none"}, "cannot read the recording in"},
        {{"report", "no_such_id", "--out", home.path() + "/reports"}, "no data set with the id no_such_id"},
        {{"remove", "no_such_id"}, "no data set with the id no_such_id"},
        {{"list", "no_such_id"}, "no data set with the id no_such_id"},
        {{"import", home.path() + "/none"}, home.path() + "/none: "},
    };
    for (const failure& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        r = run_cli(TAQS_CLI, c.args);
        ASSERT_FALSE(r.timed_out || r.crashed);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_TRUE(r.error.startsWith("taqs: " + c.cause)) << r.error.toStdString();
    }
}
