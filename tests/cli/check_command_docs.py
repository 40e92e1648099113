#!/usr/bin/python3
"""Checks the manual pages and the bash completion made at build time
against what taqs itself says in --help: every command, subcommand and
option listed there is offered by the completion and documented in taqs.1,
both pages render without a groff warning, and the completion completes
values by their kind.

Usage: check_command_docs.py TAQS DOCS_FOLDER"""
import os
import re
import subprocess
import sys
import tempfile

taqs, docs = (os.path.abspath(a) for a in sys.argv[1:3])
completion = os.path.join(docs, "taqs.bash")
failures = []

# One bash for every case: it sources bash-completion and the script, then
# answers each line of standard input (the words typed, the last one being
# completed) with the offers, tab-separated.
DRIVER = r"""
source /usr/share/bash-completion/bash_completion
source "$1" || exit 3
while IFS= read -r line; do
    COMP_LINE=$line COMP_POINT=${#line}
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *' ' ]] && COMP_WORDS+=('')
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _taqs taqs "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    (IFS=$'\t'; printf '%s\n' "${COMPREPLY[*]}")
done
"""


def offers(lines, cwd):
    """The completion's offers for each typed line, as sets."""
    out = subprocess.run(["bash", "-c", DRIVER, "driver", completion], input="\n".join(lines) + "\n",
                         capture_output=True, text=True, cwd=cwd, check=True).stdout.split("\n")
    return [set(filter(None, o.split("\t"))) for o in out[:len(lines)]]


def helped(args):
    return subprocess.run([taqs] + args, capture_output=True, text=True, check=True).stdout


# What --help says: each command with its usage, each camera subcommand.
commands = dict(re.findall(r"^  (\S+) (.*)$", helped(["--help"]), re.M))
subcommands = dict(re.findall(r"^usage: taqs camera (\S+) ?(.*)$", helped(["camera", "--help"]), re.M))
if len(commands) < 10 or len(subcommands) < 5:
    failures.append(f"--help lists too little: {sorted(commands)} {sorted(subcommands)}")

with tempfile.TemporaryDirectory() as scratch:
    os.mkdir(os.path.join(scratch, "site_a"))
    open(os.path.join(scratch, "notes.txt"), "w").close()

    cases = [
        ("taqs ", set(commands) | {"--help", "--version"}),
        ("taqs cam", {"camera"}),
        ("taqs camera ", set(subcommands) | {"--help"}),
        ("taqs camera for", {"forget-host", "forget-password"}),
        ("taqs report 3 --lang ", {"en", "zh"}),
        ("taqs report 3 --out ", {"site_a"}),
        ("taqs report 3 --select ", set()),          # names, not paths
        ("taqs export ", {"wav", "csv"}),
        ("taqs export wav ", {"site_a"}),            # a recording folder
        ("taqs export wav site_a ", {"site_a", "notes.txt"}),
        ("taqs export wav site_a out.wav --factor 1", {"10", "16"}),
        ("taqs inspect --frames 0 ", set()),         # its second value
        ("taqs inspect --frames 0 4 ", {"site_a"}),
        ("taqs inspect -- --", set()),               # "--" ended the options
        ("taqs analyze --start -3 ", {"site_a"}),    # a negative number is a value
        ("taqs import site_a ", {"site_a"}),         # one or more folders
        ("taqs camera upgrade 127.0.0.1 ", {"site_a", "notes.txt"}),
        ("taqs no-such-command ", set()),
    ]
    # Every option a usage text names is offered after "-".
    for name, usage in list(commands.items()) + [("camera " + s, u) for s, u in subcommands.items()]:
        if name == "camera":
            continue
        for option in sorted(set(re.findall(r"--[a-z][a-z-]*", usage))):
            cases.append((f"taqs {name} {option[:3]}", None, option))

    got = offers([c[0] for c in cases], scratch)
    for case, offered in zip(cases, got):
        if case[1] is None:
            if case[2] not in offered:
                failures.append(f"completion of [{case[0]}] lacks {case[2]}: {sorted(offered)}")
        elif offered != case[1]:
            failures.append(f"completion of [{case[0]}]: {sorted(offered)}, expected {sorted(case[1])}")

# Both pages render cleanly, as lintian reads them.
for page in ("taqs.1", "TAqsViewer.1"):
    path = os.path.join(docs, page)
    r = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", path],
                       capture_output=True, text=True, env=dict(os.environ, MANWIDTH="80"))
    if r.returncode != 0 or r.stderr:
        failures.append(f"{page}: man says {r.stderr.strip()!r} (exit {r.returncode})")

rendered = subprocess.run(["man", "-l", os.path.join(docs, "taqs.1")], capture_output=True, text=True,
                          env=dict(os.environ, MANWIDTH="200", MAN_KEEP_FORMATTING="")).stdout
for name, usage in list(commands.items()) + [("camera " + s, u) for s, u in subcommands.items()]:
    if f"taqs {name} " not in rendered:
        failures.append(f"taqs.1 has no entry for taqs {name}")
    for option in set(re.findall(r"--[a-z][a-z-]*", usage)):
        if option not in rendered:
            failures.append(f"taqs.1 does not name {option} of taqs {name}")
window = subprocess.run(["man", "-l", os.path.join(docs, "TAqsViewer.1")], capture_output=True, text=True,
                        env=dict(os.environ, MANWIDTH="200")).stdout
if "taqs(1)" not in window or not window.startswith("TAQSVIEWER(1)"):
    failures.append("TAqsViewer.1 does not point at taqs(1)")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
