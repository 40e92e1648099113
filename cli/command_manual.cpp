// The two manual pages in man(7) form. Every text from the command table
// passes through roff(), so that a backslash, a leading dot or a letter
// outside ASCII never becomes a request.
#include "cli/command_docs.h"

#include "cli/commands.h"

#include <QStringList>

namespace {

// Text for a roff line: '\' and '-' escaped (a typed option keeps its
// ASCII minus), every letter outside ASCII by its code point.
QString roff(const QString& text)
{
    // The text is walked by code point, not by UTF-16 unit, so a letter held as a surrogate pair
    // gives one escape instead of two halves. 'é' (U+00E9) gives "e9", upper-cased and padded to
    // "00E9", so it comes out as \[u00E9]. Control characters, newline and tab among them, become
    // spaces, which keeps a text on the one line its caller gives it.
    QString out;
    for (const uint c : text.toUcs4()) {
        // \e prints a backslash, so a text that holds \fB shows those three characters rather than
        // switching the font.
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else if (c < 0x20)
            out += ' ';
        else if (c > 0x7e)
            out += QString("\\[u%1]").arg(QString::number(c, 16).toUpper().rightJustified(4, '0'));
        else
            out += QChar(c);
    }
    // A dot or apostrophe starts a request only at the beginning of a line. The zero-width \&
    // moves it off that place and prints nothing, so it does no harm when the text lands in the
    // middle of a line.
    if (out.startsWith('.') || out.startsWith('\''))
        out.prepend("\\&");
    return out;
}

// Works on the plain text: command_entry calls it before roff(), while the first character is
// still a letter and not the start of an escape. "drops the key" becomes "Drops the key."; a text
// that already ends with a dot gets no second one.
QString sentence(const QString& text)
{
    // An empty text has no first character for s[0] to reach.
    if (text.isEmpty())
        return text;
    QString s = text;
    s[0] = s[0].toUpper();
    return s.endsWith('.') ? s : s + '.';
}

// "a, b and c".
QString joined(const QStringList& items)
{
    // Below two items there is nothing to link with "and"; for an empty list this also keeps
    // last() from being called. With two items mid(0, 1) holds just the first, which gives "a and
    // b" without a comma.
    if (items.size() < 2)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(", ") + " and " + items.last();
}

// One command's entry under COMMANDS: synopsis, summary, the values it
// takes and its options, one to a line.
QString command_entry(const command_doc& c)
{
    // .TP takes the next line as the tag and what follows as its indented body, so name and usage
    // must stay on one line. Passing the three texts to one arg() call fills the places in a
    // single pass; a "%2" inside a usage text is therefore not taken for a place.
    QString out = QString(".TP\n\\fBtaqs %1\\fR %2\n%3\n").arg(roff(c.name), roff(c.entry->usage),
                                                               roff(sentence(c.entry->summary)));
    // A command with a subcommand table ends here with their names; its own values and options are
    // not looked at. In the command table that is "camera", whose subcommand names are taken up to
    // the row with the null name.
    if (c.entry->subcommands) {
        QStringList names;
        for (const cli_command* s = c.entry->subcommands; s->name; ++s)
            names << QString("\\fB%1\\fR").arg(roff(s->name));
        return out + QString("Its subcommands, below: %1.\n").arg(joined(names));
    }
    QStringList values;
    // "many" is tested first, so a value that is both repeatable and optional reads "(one or
    // more)". The note is added after roff() because it needs no escaping.
    for (const cli_value_doc& v : c.arguments.positionals)
        values << roff(v.what) + (v.many ? " (one or more)" : v.optional ? " (may be left out)" : "");
    if (!values.isEmpty())
        out += QString("It takes %1.\n").arg(joined(values));
    // Leaving before .RS keeps the indent paired with the .RE at the end; an unpaired one would
    // shift the entries that follow.
    if (c.arguments.options.empty())
        return out;
    out += ".RS\n";
    for (const cli_option_doc& o : c.arguments.options) {
        QStringList notes;
        if (o.required)
            notes << "required";
        if (o.repeatable)
            notes << "may be given more than once";
        // Without .br the formatter would fill the options into one paragraph. The leading dashes
        // leave roff() as \-\-, so they can be copied from the page and typed.
        out += QString(".br\n\\fB%1\\fR").arg(roff(o.name));
        // A count of 0 marks a plain switch, shown by its name alone; otherwise what it takes
        // follows in italics.
        if (o.count > 0)
            out += QString(" \\fI%1\\fR").arg(roff(o.what));
        if (!notes.isEmpty())
            out += QString(" (%1)").arg(notes.join(", "));
        out += "\n";
    }
    return out + ".RE\n";
}

// .TH expects title, section, date, source and manual name, so the date goes in before the version
// although the parameters come the other way round. The date stands unquoted and has to be a
// single word, such as 2024-01-31.
QString heading(const QString& name, const QString& version, const QString& date)
{
    return QString(".TH %1 1 %2 \"TAqsViewer %3\" \"User Commands\"\n").arg(name, date, version);
}

// The folders and files both programs share, under the data folder.
QString files_section()
{
    // With a branding of 1 the data folder has a parent folder of its own. The one arg() below
    // fills both places where the path appears.
    const QString data = TAQS_BRANDING == 1 ? "tavrotech/TAqsViewer" : "TAqsViewer";
    return QString(
               ".SH FILES\n"
               ".TP\n\\fI~/.local/share/%1/\\fR\n"
               "The application data folder (\\fI$XDG_DATA_HOME/%1/\\fR), shared by both programs.\n"
               ".TP\n\\fIlog/TAqsViewer.txt\\fR\n"
               "The log, in the data folder; a log over 20 MiB is moved to \\fITAqsViewer.txt.bak\\fR at start.\n"
               ".TP\n\\fIconfig/config.json\\fR\n"
               "The configuration.\n"
               ".TP\n\\fIconfig/config.db\\fR\n"
               "The catalogue of data sets and recordings (SQLite).\n"
               ".TP\n\\fIconfig/known_hosts\\fR\n"
               "The cameras' SSH host keys (OpenSSH format). The cameras' root passwords are kept in the "
               "desktop keyring, never in a file.\n"
               ".TP\n\\fI~/Desktop/data_export/\\fR\n"
               "Where recordings imported from a camera are stored, unless the configuration says otherwise.\n")
        .arg(roff(data));
}

} // namespace

// Sections are appended in the order they appear on the page. The NAME line keeps the form "name
// \- description", which the indexers behind whatis and apropos read.
QString taqs_manual_page(const std::vector<command_doc>& commands, const QString& version, const QString& date)
{
    QString page = heading("TAQS", version, date);
    page += ".SH NAME\n"
            "taqs \\- catalogue, analyse and report acoustic camera recordings from the command line\n"
            ".SH SYNOPSIS\n"
            ".B taqs\n.I command\n.RI [ arguments ]\n.br\n"
            ".B taqs\n.BR \\-\\-version \" | \" \\-\\-help\n"
            ".SH DESCRIPTION\n"
            ".B taqs\nis the command line of\n.BR TAqsViewer (1).\n"
            "It runs the same libraries and workers as the window, on the same application data folder and "
            "catalogue, so that what one writes the other shows.\n"
            ".PP\n"
            "Each command prints one JSON document on standard output (UTF\\-8); long tasks print their "
            "progress on standard error. Options may come before or after the values, and \\fB\\-\\-\\fR "
            "ends the options. "
            "\\fBtaqs \\-\\-help\\fR and \\fBtaqs camera \\-\\-help\\fR list the commands.\n"
            ".SH COMMANDS\n";
    for (const command_doc& c : commands)
        page += command_entry(c);
    // 130 and 143 are 128 plus SIGINT's 2 and SIGTERM's 15, the sum task_interrupt::exit_status
    // returns. A change to the statuses there or in main() has to be repeated in this text.
    page += ".SH EXIT STATUS\n"
            ".TP\n.B 0\nThe command succeeded.\n"
            ".TP\n.B 1\nIt failed: one line \\fBtaqs:\\fR \\fIcause\\fR on standard error, for example when a "
            "camera cannot be reached or refuses.\n"
            ".TP\n.B 2\nAn argument is missing or bad (\\(lq\\-\\-out needs a folder\\(rq); standard output "
            "stays empty.\n"
            ".TP\n.B 130, 143\nA long task (an import, a delete, a report, an upgrade) was interrupted by "
            "SIGINT or SIGTERM: it was aborted and took back what it had begun (the camera unlocked, no part "
            "file, no data set without recordings), then \\fBtaqs: interrupted\\fR was printed. A second such "
            "signal ends the command at once.\n"
            ".SH ENVIRONMENT\n"
            ".TP\n.B XDG_DATA_HOME\nWhere the application data folder lies (default \\fI~/.local/share\\fR).\n"
            ".TP\n.B QT_QPA_PLATFORM\nThe commands that draw charts (\\fBreport\\fR) run on the offscreen "
            "platform unless it names another.\n";
    page += files_section();
    page += ".SH SEE ALSO\n.BR TAqsViewer (1)\n";
    return page;
}

QString window_manual_page(const std::vector<command_doc>& commands, const QString& version, const QString& date)
{
    QStringList names;
    // Entries with a parent are subcommands and are left out: "camera" is named here, "camera
    // status" is not.
    for (const command_doc& c : commands)
        if (!c.parent)
            names << QString("\\fB%1\\fR").arg(roff(c.name));
    QString page = heading("TAQSVIEWER", version, date);
    page += ".SH NAME\n"
            "TAqsViewer \\- catalogue, study and report acoustic camera recordings\n"
            ".SH SYNOPSIS\n"
            ".B TAqsViewer\n"
            ".SH DESCRIPTION\n"
            ".B TAqsViewer\n"
            "(Data Export and Management) is the desktop companion of a family of handheld acoustic imaging "
            "cameras. It keeps a catalogue of the recordings a camera made (sound, acoustic level maps, photos "
            "and video) in data sets, shows each one (waveform, spectrum, spectrogram, phase\\-resolved "
            "partial\\-discharge pattern, leak rate and its yearly energy cost), lets inspectors classify and "
            "annotate them, and writes Word inspection reports with a survey summary, and PDF copies of them "
            "when LibreOffice is installed.\n"
            ".PP\n"
            "A folder of recordings is imported by dropping it on the data set panel. One copy runs at a "
            "time for each user; a second start says so and ends. The program takes no options of its own; "
            "Qt's, such as \\fB\\-platform\\fR, apply.\n"
            ".PP\n"
            "The same work without the window is done by\n.BR taqs (1),\n";
    // The names already carry their escapes and font changes, so the joined list goes in as it is.
    page += QString("whose commands are %1.\n").arg(joined(names));
    page += ".SH ENVIRONMENT\n"
            ".TP\n.B XDG_DATA_HOME\nWhere the application data folder lies (default \\fI~/.local/share\\fR).\n"
            ".TP\n.B XDG_RUNTIME_DIR\nHolds \\fITAqsViewer.lock\\fR, which keeps a second copy from "
            "starting.\n";
    page += files_section();
    page += ".SH SEE ALSO\n.BR taqs (1)\n";
    return page;
}
