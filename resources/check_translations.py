#!/usr/bin/env python3
"""Fails while a visible text of the code is missing from the committed
translation files, a translation is unfinished, or a translation changes
the placeholders of its source text (a printf format filled with a number
must keep its %.1f, an .arg() text its %1)."""
import argparse
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

HERE = pathlib.Path(__file__).resolve().parent
TS_FILES = ("taqsviewer_zh.ts", "taqsviewer_en.ts")
# printf conversions first (so "%.1f" and "%d" are one token each), then
# Qt's numbered arguments and %n.
PLACEHOLDER = re.compile(r"%(?:%|[-+ #0]*[0-9]*(?:\.[0-9]+)?[a-zA-Z]|L?[0-9]{1,2})")
QT_ARG = re.compile(r"^%L?[0-9]{1,2}$")


def messages(path):
    """{(context, source, comment): message element} of one .ts file."""
    found = {}
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name", "")
        for message in context.iter("message"):
            key = (name, message.findtext("source", ""), message.findtext("comment", ""))
            found[key] = message
    return found


def translations(message):
    """The translated texts of a message (one, or one per plural form)."""
    translation = message.find("translation")
    if translation is None:
        return None, []
    forms = translation.findall("numerusform")
    texts = [f.text or "" for f in forms] if forms else [translation.text or ""]
    return translation.get("type"), texts


def placeholders(text):
    tokens = [t for t in PLACEHOLDER.findall(text) if t != "%%"]
    qt_args = sorted(t for t in tokens if QT_ARG.match(t) or t == "%n")
    printf = [t for t in tokens if not (QT_ARG.match(t) or t == "%n")]
    return qt_args, printf


def describe(key):
    context, source, comment = key
    return f"  [{context}] \"{source}\"" + (f" ({comment})" if comment else "")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--lupdate", default="lupdate")
    args = parser.parse_args()

    faults = []
    with tempfile.TemporaryDirectory() as tmp:
        env = dict(os.environ, LUPDATE=args.lupdate)
        run = subprocess.run(["bash", str(HERE / "update_translations.sh"), tmp],
                             env=env, capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout + run.stderr)
            print("lupdate failed")
            return 1
        for name in TS_FILES:
            committed = messages(HERE / name)
            updated = messages(pathlib.Path(tmp) / name)
            missing = [k for k in updated if k not in committed]
            if missing:
                faults.append(f"{name}: texts of the code that the file lacks:")
                faults.extend(describe(k) for k in missing)
            for key, message in updated.items():
                if key not in committed:
                    continue
                kind, texts = translations(message)
                if kind in ("obsolete", "vanished"):
                    continue
                if kind == "unfinished" or not texts or any(t == "" for t in texts):
                    faults.append(f"{name}: unfinished translation:\n{describe(key)}")
                    continue
                expected = placeholders(key[1])
                for text in texts:
                    if placeholders(text) != expected:
                        faults.append(f"{name}: placeholders differ from the source:\n"
                                      f"{describe(key)} -> \"{text}\"")

    if faults:
        print("\n".join(faults))
        print("\nRun resources/update_translations.sh, translate the new entries "
              "(Chinese in taqsviewer_zh.ts, plural forms in taqsviewer_en.ts) and commit both files.")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
