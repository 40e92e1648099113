#!/usr/bin/env bash
# Renders report documents to PNG pages for a look: each .docx goes to PDF
# with LibreOffice headless, then every page to PNG with pdftoppm.
#   bash tools/report_preview/preview.sh <build folder> [<out folder>]
#       the built-in templates, and one filled report of each kind with
#       the survey summary of their run
#       (written by `taqs report` from sample recordings)
#   bash tools/report_preview/preview.sh --files <out folder> <file.docx> ...
# Needs libreoffice-writer (or -nogui) and poppler-utils (installed by
# setup.sh test). Not part of .ci/run.
set -euo pipefail

for tool in soffice pdftoppm; do
    command -v "$tool" >/dev/null || { echo "report_preview: $tool is missing (apt-get install libreoffice-writer poppler-utils)" >&2; exit 2; }
done

failed=0
render() {  # render <out folder> <docx> ...
    local out=$1; shift
    mkdir -p "$out"
    # A private profile, so that a running office or the user's settings
    # never take part.
    local profile
    profile=$(mktemp -d)
    soffice -env:UserInstallation=file://"$profile" --headless --convert-to pdf --outdir "$out" "$@" >/dev/null 2>&1
    rm -rf "$profile"
    for docx in "$@"; do
        local base
        base=$(basename "${docx%.docx}")
        if [ ! -f "$out/$base.pdf" ]; then
            echo "report_preview: $docx did not convert" >&2
            failed=1
            continue
        fi
        pdftoppm -r 80 -png "$out/$base.pdf" "$out/$base"
        ls "$out/$base"*.png
    done
}

if [ "${1:-}" = "--files" ]; then
    shift
    out=${1:?usage: preview.sh --files <out folder> <file.docx> ...}
    shift
    render "$out" "$@"
    exit $failed
fi

build=$(cd "${1:?usage: preview.sh <build folder> [<out folder>]}" && pwd)
out=$(mkdir -p "${2:-$build/report_preview}" && cd "${2:-$build/report_preview}" && pwd)
taqs="$build/cli/taqs"
sample="$build/tools/taqs-sample"
for f in "$taqs" "$sample"; do
    [ -x "$f" ] || { echo "report_preview: build $f first" >&2; exit 2; }
done

# The templates as built into the resources.
render "$out/templates" "$build"/resources/templates/*.docx

# One filled report of each kind: a discharge and a leak recording in a
# data set of their own, under a private home so that the user's catalogue
# stays untouched.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$sample" recording "$home/set/discharge_1" --family 3 --frames 50 --signal narrow --amplitude 2 >/dev/null
"$sample" recording "$home/set/leak_1" --family 3 --frames 50 --leak --signal noise >/dev/null
# The sample tool's leak header gives the pressure and the gas temperature
# as a display would; the estimate wants Pa and K, as a camera writes them.
/usr/bin/python3 - "$home/set/leak_1/Data.dat" <<'PY'
import json, struct, sys
path = sys.argv[1]
data = open(path, "rb").read()
size = struct.unpack("<I", data[:4])[0]
header = json.loads(data[4:4 + size])
header.update(leak_pressure=701325, leak_temperature=296.75, leak_cost_gas=0.02)
text = json.dumps(header, separators=(",", ":")).encode()
open(path, "wb").write(struct.pack("<I", len(text)) + text + data[4 + size:])
PY
# Report settings, so that every value cell of the templates is filled.
mkdir -p "$XDG_DATA_HOME/TAqsViewer/config"
cat >"$XDG_DATA_HOME/TAqsViewer/config/config.json" <<'JSON'
{"report_location":"Substation 4, bay 2","report_temperature":18.5,"report_worker":"J. Doe","report_test_result":"Discharge confirmed at the east bushing; recheck within one month"}
JSON
"$taqs" import "$home/set" >/dev/null 2>&1
id=$("$taqs" list | /usr/bin/python3 -c 'import json,sys; print(json.load(sys.stdin)[0]["id"])')
for lang in en zh; do
    folder=$("$taqs" report "$id" --out "$home/reports_$lang" --lang "$lang" 2>/dev/null |
             /usr/bin/python3 -c 'import json,sys; print(json.load(sys.stdin)["folder"])')
    mkdir -p "$out/reports_$lang"
    for docx in "$folder"/*.docx; do
        cp "$docx" "$out/reports_$lang/"
    done
    render "$out/reports_$lang" "$out/reports_$lang"/*.docx
done
exit $failed
