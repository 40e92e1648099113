// Reads one command's arguments, the same way for every command. A command
// declares what it takes — positional values in order, then options by
// name — and calls read(); a refusal names the missing or bad value
// ("--out needs a folder", "--lang must be en or zh"), and refuse() prints
// it as the one line "taqs: <cause>" on standard error and returns 2, the
// status of bad arguments; standard output stays empty. Main thread only.
//
//     QString folder;
//     int start = 0;
//     cli_args reader;
//     reader.positional("a recording folder", &folder).number("--start", 0, 1 << 30, &start);
//     if (!reader.read(args))
//         return reader.refuse();
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// What a command's reader declares, as its manual page and its shell
// completion present it.
struct cli_value_doc {
    QString what;          // "a recording folder", "wav or csv"
    bool optional = false;
    bool many = false;     // every value from here on
};
struct cli_option_doc {
    QString name;          // "--lang"
    int count = 0;         // values after the name; 0 for a flag
    QString what;          // "en or zh"; empty for a flag
    QStringList choices;   // the only values it takes, when it has such a list
    bool repeatable = false;
    bool required = false;
};
struct cli_arguments_doc {
    bool declared = false;  // the command reached cli_args::read()
    std::vector<cli_value_doc> positionals;
    std::vector<cli_option_doc> options;
};

// Runs a command's `run` so that its reader records what it declares
// instead of reading: read() refuses, silently, and the command returns
// before doing anything (every command reads its arguments first).
// `declared` stays false for a command that never reaches read(). Main
// thread only; for the build's documentation, never while a command runs.
cli_arguments_doc describe_arguments(int (*run)(const QStringList& args));

// The command being run ("report", "camera status"), which a missing
// positional value names: "report needs a data set id". main() sets it from
// the command table; a command with subcommands sets its subcommand's.
void set_command_name(const QString& name);

class cli_args {
public:
    // Checks and keeps an option's values; returns what is wrong with them,
    // or an empty text.
    using value_handler = std::function<QString(const QStringList& values)>;

    // The next positional value; `what` names it: "a recording folder".
    cli_args& positional(const char* what, QString* out);
    // As positional(), but it may be left out.
    cli_args& optional_positional(const char* what, QString* out);
    // Every positional value from here on, at least one of them.
    cli_args& positionals(const char* what, QStringList* out);
    // As positional(), a dotted IPv4 address: "a camera address".
    cli_args& address_positional(const char* what, QString* out);

    // An option without a value.
    cli_args& flag(const char* name, bool* out);
    // An option with one value, described by `what` ("a folder"); `required`
    // refuses its absence.
    cli_args& text(const char* name, const char* what, QString* out, bool required = false);
    // A whole number from `low` to `high`.
    cli_args& number(const char* name, int low, int high, int* out);
    // A finite decimal number, described by `what` ("a frequency in Hz").
    cli_args& real(const char* name, const char* what, double* out);
    // One of `choices`.
    cli_args& choice(const char* name, const QStringList& choices, QString* out);
    // A comma-separated list of at least one item, described by `what`.
    cli_args& list(const char* name, const char* what, QStringList* out);
    // A dotted IPv4 address; addresses() collects every occurrence.
    cli_args& address(const char* name, QString* out);
    cli_args& addresses(const char* name, QStringList* out);
    // An option with `count` values described by `what` ("a start frame and
    // a count"); `take` checks and keeps them. `repeatable` lets it occur
    // more than once.
    cli_args& option(const char* name, int count, const char* what, value_handler take, bool repeatable = false);

    // Reads `args` (those after the command's name) into the declared
    // places. False on the first refusal, which cause() then names.
    bool read(const QStringList& args);
    bool given(const char* name) const;  // whether read() met the option
    const QString& cause() const { return cause_; }

    // Prints the refusal read() found and returns 2.
    int refuse() const;

private:
    struct option_entry {
        QString name;
        int count = 0;  // values after the name
        QString what;
        value_handler take;
        bool repeatable = false;
        bool required = false;
        QStringList choices;
        int seen = 0;
    };
    struct slot {
        QString what;
        QString* one = nullptr;
        QStringList* many = nullptr;
        bool optional = false;
        bool ipv4 = false;
    };

    QString read_option(option_entry& s, const QStringList& args, int& i);

    std::vector<option_entry> options_;
    std::vector<slot> slots_;
    QString cause_;
};

// Prints "taqs: <cause>" on standard error and returns 2: for a value found
// wrong after read(), such as a start beyond the recording's last frame.
int refuse_arguments(const QString& cause);

// "--start 9 is beyond the last frame: the recording has 5 frames".
QString beyond_last_frame(const char* name, int start, int frame_count);

// Whether `text` is a dotted IPv4 address (four decimal parts, ASCII only).
bool is_ipv4_address(const QString& text);
