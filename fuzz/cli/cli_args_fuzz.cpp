// Feeds arbitrary command lines to the argument reader: the bytes split at
// NUL into arguments, read against positional values and options of every
// kind. A refusal must name its cause; an accepted line fills only what
// was declared.
#include "cli/cli_args.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QStringList args;
    QByteArray current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args << QString::fromUtf8(current);
            current.clear();
        } else {
            current.append(static_cast<char>(data[i]));
        }
    }
    if (!current.isEmpty())
        args << QString::fromUtf8(current);

    set_command_name("fuzz");
    QString folder, name, lang, bind;
    QStringList rest, selection, addresses;
    bool flag = false;
    int number = 0, start = -1, count = -1;
    cli_args reader;
    reader.positional("a folder", &folder)
        .optional_positional("a name", &name)
        .positionals("more", &rest)
        .flag("--flag", &flag)
        .number("--number", -5, 5, &number)
        .choice("--lang", {"en", "zh"}, &lang)
        .list("--select", "a list", &selection)
        .address("--bind", &bind)
        .addresses("--to", &addresses)
        .option("--frames", 2, "a start and a count", [&](const QStringList& v) {
            start = v[0].toInt();
            count = v[1].toInt();
            return QString();
        });
    if (!reader.read(args)) {
        if (reader.cause().isEmpty())
            std::abort();
        return 0;
    }
    if (number < -5 || number > 5 || (!lang.isEmpty() && lang != "en" && lang != "zh"))
        std::abort();
    if (!bind.isEmpty() && !is_ipv4_address(bind))
        std::abort();
    return 0;
}
