// The bash completion of taqs. The table becomes data (one case arm per
// command: its options with their value counts and kinds, its positional
// values' kinds); the one function below walks the words typed so far with
// the same rules as cli_args: "--" ends the options, an option takes its
// values whatever they look like, a negative number is a value.
#include "cli/command_docs.h"

#include "cli/commands.h"

#include <QRegularExpression>

namespace {

// A word in single quotes for bash.
QString quoted(const QString& word)
{
    // Bash allows no escape inside single quotes, so each quote closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'. The copy is needed because replace()
    // changes the string in place.
    QString w = word;
    return "'" + w.replace("'", "'\\''") + "'";
}

// A value's kind as the script's _taqs_complete_value reads it: "-" (none),
// "d" (folders), "f" (files) or "w:one,two" (those words; a choice that a
// shell word cannot hold is left out).
QString kind_code(const QString& what, const QStringList& choices)
{
    const value_completion c = completion_of_value(what, choices);
    switch (c.kind) {
    case value_completion::folder:
        return "d";
    case value_completion::file:
        return "f";
    case value_completion::words: {
        // The script turns the commas into spaces and lets compgen split the result, so a choice
        // with a space or comma would fall apart into several words. Excluding "=" matters too, as
        // the script takes the kind from after the last "=" of an option's entry.
        static const QRegularExpression plain("^[A-Za-z0-9_.+-]+$");
        return "w:" + c.choices.filter(plain).join(',');
    }
    case value_completion::none:
        break;
    }
    return "-";
}

// Quotes each word by itself, so that each becomes one element of a bash array whatever characters
// it holds. An empty list gives an empty string and thus an empty array.
QString word_list(const QStringList& words)
{
    QStringList q;
    for (const QString& w : words)
        q << quoted(w);
    return q.join(' ');
}

const char* const k_script_head = R"(# bash completion for taqs(1): its commands, subcommands, options and their
# values. Made at build time from the program's command table.

# Completes $cur as a value of the kind $1: - (nothing), d (folders),
# f (files) or w:one,two (those words).
_taqs_complete_value()
{
    case $1 in
        d) _filedir -d ;;
        f) _filedir ;;
        w:*)
            local choices=${1#w:}
            COMPREPLY=($(compgen -W "${choices//,/ }" -- "$cur"))
            ;;
    esac
}

_taqs()
{
    local cur prev words cword
    _init_completion || return

)";

// Starts inside the "case $command in" that taqs_bash_completion leaves open, so the parts fit
// together in one order only. Option entries read name=count=kind: "--frames=2=-" takes two values
// with nothing to offer. In "taqs inspect --frames 0", with the cursor on word 3, the option is
// word 2, and 2 + 2 >= 3 means the cursor is on one of its values. Otherwise the values are
// skipped, and index counts the positional words before the cursor. When a command's values
// repeat, the last kind serves for all further words.
const char* const k_script_walk = R"(        *) return ;;
    esac

    local i=$first index=0 ended= option name count word
    while ((i < cword)); do
        word=${words[i]}
        if [[ ! $ended && $word == -- ]]; then
            ended=1
        elif [[ ! $ended && $word == -?* && ! $word =~ ^-[0-9.]+$ ]]; then
            for option in "${options[@]}"; do
                name=${option%%=*} count=${option#*=} count=${count%%=*}
                if [[ $name == "$word" ]]; then
                    if ((i + count >= cword)); then
                        _taqs_complete_value "${option##*=}"
                        return
                    fi
                    ((i += count))
                    break
                fi
            done
        else
            ((index++))
        fi
        ((i++))
    done

    if [[ ! $ended && $cur == -* ]]; then
        local names=()
        for option in "${options[@]}"; do
            names+=("${option%%=*}")
        done
        COMPREPLY=($(compgen -W "${names[*]}" -- "$cur"))
    elif ((index < ${#values[@]})); then
        _taqs_complete_value "${values[index]}"
    elif [[ $many ]] && ((${#values[@]})); then
        _taqs_complete_value "${values[-1]}"
    fi
} &&
    complete -F _taqs taqs
)";

} // namespace

QString taqs_bash_completion(const std::vector<command_doc>& commands)
{
    QStringList top;
    QString subcommand_arms;
    QString command_arms;
    for (const command_doc& c : commands) {
        // Subcommands appear in the list under their full name, such as "camera import", which is
        // no single first word; they are offered by their parent's arm instead.
        if (!c.parent)
            top << c.name;
        // A command of subcommands gets an arm in the script's first case only. It completes the
        // second word, or joins that word to the command and moves the start of the walk to word
        // 3. The joined name then matches the subcommand's own arm in the second case.
        if (c.entry->subcommands) {
            QStringList names;
            // The table ends with an entry whose name is null.
            for (const cli_command* s = c.entry->subcommands; s->name; ++s)
                names << s->name;
            names << "--help";
            subcommand_arms += QString("        %1)\n"
                                       "            if ((cword == 2)); then\n"
                                       "                COMPREPLY=($(compgen -W %2 -- \"$cur\"))\n"
                                       "                return\n"
                                       "            fi\n"
                                       "            command+=\" ${words[2]}\" first=3\n"
                                       "            ;;\n")
                                   .arg(quoted(c.name), quoted(names.join(' ')));
            continue;
        }
        QStringList options;
        for (const cli_option_doc& o : c.arguments.options)
            options << QString("%1=%2=%3").arg(o.name).arg(o.count).arg(kind_code(o.what, o.choices));
        QStringList values;
        bool many = false;
        for (const cli_value_doc& v : c.arguments.positionals) {
            values << kind_code(v.what, {});
            many = many || v.many;
        }
        // The quotes around the name are needed for subcommands, since a bash case pattern cannot
        // hold a bare space. An empty many= tests false in the script. The four texts go to one
        // arg() call, which fills them in together, so a percent sign in one is not taken for a
        // place marker.
        command_arms += QString("        %1) options=(%2) values=(%3) many=%4 ;;\n")
                            .arg(quoted(c.name), word_list(options), word_list(values), many ? "1" : "");
    }
    top << "--help" << "--version";

    QString script = k_script_head;
    script += QString("    if ((cword == 1)); then\n"
                      "        COMPREPLY=($(compgen -W %1 -- \"$cur\"))\n"
                      "        return\n"
                      "    fi\n"
                      "    local command=${words[1]} first=2\n"
                      "    case $command in\n%2"
                      "    esac\n\n"
                      "    local options=() values=() many=\n"
                      "    case $command in\n%3")
                  .arg(quoted(top.join(' ')), subcommand_arms, command_arms);
    script += k_script_walk;
    return script;
}
