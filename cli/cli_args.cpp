/*
 * Implements a parser that is declared first and read afterwards. The declaring calls append to
 * slots_ and options_ and return the reader, so they chain; read() then walks the arguments once,
 * matches options by name and the rest to slots in order, and writes through the caller's
 * pointers, which must still be valid then. Option kinds are built on option() with a handler that
 * returns an error text, and a filled cause_ stops the reading. While describe_arguments() has
 * g_describing set, read() copies the declarations out instead and returns false, so the command
 * ends at once.
 */
#include "cli/cli_args.h"

#include "cli/cli_output.h"

#include <arpa/inet.h>
#include <cmath>

namespace {

QString g_command_name;
// Set while describe_arguments() runs a command.
cli_arguments_doc* g_describing = nullptr;

// "en or zh", "a, b or c".
QString one_of(const QStringList& choices)
{
    if (choices.size() < 2)
        return choices.join(QString());
    // {"50", "60", "auto"} gives "50, 60 or auto"; lists shorter than two have left above, so
    // last() has an item.
    return choices.mid(0, choices.size() - 1).join(", ") + " or " + choices.last();
}

// An option's name, or a value that is one: "-x" and "--x", but not "-"
// (a value some tools read as standard input) nor a negative number.
bool looks_like_option(const QString& arg)
{
    if (arg.size() < 2 || !arg.startsWith('-'))
        return false;
    bool number = false;
    arg.toDouble(&number);
    return !number;
}

} // namespace

void set_command_name(const QString& name)
{
    g_command_name = name;
}

QString beyond_last_frame(const char* name, int start, int frame_count)
{
    return QString("%1 %2 is beyond the last frame: the recording has %3 frame%4")
        .arg(name)
        .arg(start)
        .arg(frame_count)
        .arg(frame_count == 1 ? "" : "s");
}

bool is_ipv4_address(const QString& text)
{
    const QByteArray latin = text.toLatin1();
    in_addr parsed{};
    // Characters outside ASCII differ between the two encodings, or turn into '?', so only plain
    // ASCII gets as far as inet_pton(), which wants all four parts: "10.1" is refused.
    return latin == text.toUtf8() && inet_pton(AF_INET, latin.constData(), &parsed) == 1;
}

cli_args& cli_args::positional(const char* what, QString* out)
{
    slots_.push_back(slot{what, out, nullptr, false});
    return *this;
}

cli_args& cli_args::optional_positional(const char* what, QString* out)
{
    slots_.push_back(slot{what, out, nullptr, true});
    return *this;
}

cli_args& cli_args::positionals(const char* what, QStringList* out)
{
    // read() does not move past a slot with `many`, so declare this one last; a slot after it
    // would get no value.
    slots_.push_back(slot{what, nullptr, out, false});
    return *this;
}

cli_args& cli_args::address_positional(const char* what, QString* out)
{
    slots_.push_back(slot{what, out, nullptr, false, true});
    return *this;
}

cli_args& cli_args::option(const char* name, int count, const char* what, value_handler take, bool repeatable)
{
    option_entry s;
    s.name = name;
    s.count = count;
    s.what = what;
    s.take = std::move(take);
    s.repeatable = repeatable;
    options_.push_back(std::move(s));
    return *this;
}

cli_args& cli_args::flag(const char* name, bool* out)
{
    return option(name, 0, "", [out](const QStringList&) {
        *out = true;
        return QString();
    });
}

cli_args& cli_args::text(const char* name, const char* what, QString* out, bool required)
{
    option(name, 1, what, [out](const QStringList& v) {
        *out = v[0];
        return QString();
    });
    // option() has just appended the entry, so back() is the one declared here.
    options_.back().required = required;
    return *this;
}

cli_args& cli_args::number(const char* name, int low, int high, int* out)
{
    const QString what = QString("a whole number from %1 to %2").arg(low).arg(high);
    // The handler runs later, inside read(), so it holds its own copies of the texts and not the
    // caller's pointers to them.
    const QString option_name = name;
    return option(name, 1, what.toUtf8().constData(), [=](const QStringList& v) {
        bool ok = false;
        const int n = v[0].toInt(&ok);
        // toInt() also fails on "3.5" and on a value too large for int. *out is untouched on a
        // refusal. With 0 to 100000, "--height 200000" gives "--height must be a whole number from
        // 0 to 100000, not '200000'".
        if (!ok || n < low || n > high)
            return QString("%1 must be %2, not '%3'").arg(option_name, what, v[0]);
        *out = n;
        return QString();
    });
}

cli_args& cli_args::real(const char* name, const char* what, double* out)
{
    const QString option_name = name;
    const QString described = what;
    return option(name, 1, what, [=](const QStringList& v) {
        bool ok = false;
        const double x = v[0].toDouble(&ok);
        if (!ok || !std::isfinite(x))
            return QString("%1 must be %2, not '%3'").arg(option_name, described, v[0]);
        *out = x;
        return QString();
    });
}

cli_args& cli_args::choice(const char* name, const QStringList& choices, QString* out)
{
    const QString option_name = name;
    option(name, 1, one_of(choices).toUtf8().constData(), [=](const QStringList& v) {
        if (!choices.contains(v[0]))
            return QString("%1 must be %2").arg(option_name, one_of(choices));
        *out = v[0];
        return QString();
    });
    options_.back().choices = choices;
    return *this;
}

cli_args& cli_args::list(const char* name, const char* what, QStringList* out)
{
    const QString option_name = name;
    const QString described = what;
    return option(name, 1, what, [=](const QStringList& v) {
        // "a,,b" gives two items; "," gives none and is refused.
        const QStringList items = v[0].split(',', Qt::SkipEmptyParts);
        if (items.isEmpty())
            return QString("%1 must be %2").arg(option_name, described);
        *out = items;
        return QString();
    });
}

cli_args& cli_args::address(const char* name, QString* out)
{
    const QString option_name = name;
    return option(name, 1, "a dotted IPv4 address", [=](const QStringList& v) {
        if (!is_ipv4_address(v[0]))
            return QString("%1 must be a dotted IPv4 address, not '%2'").arg(option_name, v[0]);
        *out = v[0];
        return QString();
    });
}

cli_args& cli_args::addresses(const char* name, QStringList* out)
{
    const QString option_name = name;
    return option(
        name, 1, "a dotted IPv4 address",
        [=](const QStringList& v) {
            if (!is_ipv4_address(v[0]))
                return QString("%1 must be a dotted IPv4 address, not '%2'").arg(option_name, v[0]);
            out->append(v[0]);
            return QString();
        },
        true);
}

QString cli_args::read_option(option_entry& s, const QStringList& args, int& i)
{
    if (s.seen > 0 && !s.repeatable)
        return QString("%1 is given twice").arg(s.name);
    ++s.seen;
    QStringList values;
    for (int k = 0; k < s.count; ++k) {
        // An option in the place of a value counts as a missing value: "--png --start 5" reports
        // that --png needs a folder and does not take "--start" for its name.
        if (i + 1 >= args.size() || looks_like_option(args[i + 1]))
            return QString("%1 needs %2").arg(s.name, s.what);
        // Moves the caller's index onto the value, so the loop in read() goes on after it: for
        // "--start 5 --height 200", i goes from 0 to 1 here and the loop continues at 2.
        values << args[++i];
    }
    return s.take(values);
}

bool cli_args::read(const QStringList& args)
{
    if (g_describing) {
        g_describing->declared = true;
        for (const slot& s : slots_)
            g_describing->positionals.push_back(cli_value_doc{s.what, s.optional, s.many != nullptr});
        for (const option_entry& s : options_)
            g_describing->options.push_back(
                cli_option_doc{s.name, s.count, s.what, s.choices, s.repeatable, s.required});
        // Any text that is not empty would do; refuse_arguments() prints nothing while describing.
        cause_ = "described";
        return false;
    }
    std::size_t next_slot = 0;
    bool options_ended = false;
    for (int i = 0; i < args.size() && cause_.isEmpty(); ++i) {
        const QString& a = args[i];
        // Tested before looks_like_option(), which is true for "--" as well. After it every
        // argument is positional, even "-x" or a second "--".
        if (!options_ended && a == "--") {
            options_ended = true;
        } else if (!options_ended && looks_like_option(a)) {
            option_entry* found = nullptr;
            for (option_entry& s : options_)
                if (s.name == a)
                    found = &s;
            cause_ = found ? read_option(*found, args, i) : QString("unknown option '%1'").arg(a);
        } else if (next_slot < slots_.size()) {
            slot& s = slots_[next_slot];
            if (s.many) {
                s.many->append(a);
            } else {
                *s.one = a;
                ++next_slot;
                if (s.ipv4 && !is_ipv4_address(a))
                    cause_ = QString("'%1' is not a dotted IPv4 address").arg(a);
            }
        } else {
            cause_ = QString("unexpected argument '%1'").arg(a);
        }
    }
    // A slot with `many` keeps next_slot on itself even after taking values, so it is judged by
    // its list and not by having been reached.
    for (std::size_t k = next_slot; k < slots_.size() && cause_.isEmpty(); ++k) {
        const slot& s = slots_[k];
        if (s.many ? s.many->isEmpty() : !s.optional)
            cause_ = QString("%1 needs %2").arg(g_command_name, s.what);
    }
    for (const option_entry& s : options_)
        if (cause_.isEmpty() && s.required && s.seen == 0)
            cause_ = QString("%1 needs %2").arg(s.name, s.what);
    return cause_.isEmpty();
}

bool cli_args::given(const char* name) const
{
    for (const option_entry& s : options_)
        if (s.name == name)
            return s.seen > 0;
    return false;
}

int cli_args::refuse() const
{
    return refuse_arguments(cause_);
}

int refuse_arguments(const QString& cause)
{
    if (g_describing)
        return 2;
    return fail(cause, 2);
}

cli_arguments_doc describe_arguments(int (*run)(const QStringList& args))
{
    cli_arguments_doc doc;
    g_describing = &doc;
    run(QStringList());
    // doc is local and about to be returned; a pointer left set would also make the next real
    // read() record instead of reading.
    g_describing = nullptr;
    return doc;
}
