#!/usr/bin/env bash
# Refreshes the translation sources from the code. Every tr() and
# QCoreApplication::translate() text of the program's folders goes into
# taqsviewer_zh.ts; taqsviewer_en.ts holds only the plural forms (English is
# the source language, so only "%n item(s)" texts need an English entry).
# After adding or changing a visible text: run this, translate the new
# entries (linguist resources/taqsviewer_zh.ts, or edit the XML), commit.
#
#   resources/update_translations.sh        update the files in resources/
#   resources/update_translations.sh DIR    update copies of them in DIR
#
# LUPDATE names the lupdate program (default: lupdate on PATH).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/resources}
lupdate=${LUPDATE:-lupdate}

folders=()
for d in core platform recording catalogue device analysis report tasks ui app cli; do
    if [ -d "$root/$d" ]; then
        folders+=("$root/$d")
    fi
done

if [ "$(cd "$out" && pwd)" != "$root/resources" ]; then
    cp "$root/resources/taqsviewer_en.ts" "$root/resources/taqsviewer_zh.ts" "$out/"
fi

common=(-silent -locations none -no-obsolete -source-language en -I "$root")
"$lupdate" "${common[@]}" -target-language zh_CN "${folders[@]}" -ts "$out/taqsviewer_zh.ts"
"$lupdate" "${common[@]}" -target-language en -pluralonly "${folders[@]}" -ts "$out/taqsviewer_en.ts"
