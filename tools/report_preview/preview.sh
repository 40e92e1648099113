#!/usr/bin/env bash
# Renders report documents to PNG pages for a look: each .docx goes to PDF
# with LibreOffice headless, then every page to PNG with pdftoppm.
#   bash tools/report_preview/preview.sh <build folder> [<out folder>]
#       the built-in templates, and in English and Chinese, with a company
#       logo: a mixed survey (discharge reports of families 3 and 2, one
#       locked to 60 Hz mains, a leak report, a recording with a
#       130-character name and a long note, a silent one; its mains chosen
#       from each recording) and its summary, an all-leak and an
#       all-discharge survey's summary (one finding of each severity;
#       written by `taqs report` from sample recordings)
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

# The surveys, under a private home so that the user's catalogue stays
# untouched.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

header() {  # header <folder> <JSON object>: members merged into the recording's Data.dat header
    /usr/bin/python3 - "$1/Data.dat" "$2" <<'PY'
import json, struct, sys
path = sys.argv[1]
data = open(path, "rb").read()
size = struct.unpack("<I", data[:4])[0]
header = json.loads(data[4:4 + size])
header.update(json.loads(sys.argv[2]))
text = json.dumps(header, separators=(",", ":")).encode()
open(path, "wb").write(struct.pack("<I", len(text)) + text + data[4 + size:])
PY
}
leak() {  # leak <folder> <pressure Pa> <size scale>: a leak recording as a camera writes it
    "$sample" recording "$1" --family 3 --frames 50 --leak --signal noise >/dev/null
    # The sample tool's leak header gives the pressure and the gas
    # temperature as a display would; the estimate wants Pa and K, as a
    # camera writes them.
    header "$1" "{\"leak_pressure\":$2,\"leak_temperature\":296.75,\"leak_cost_gas\":0.0004,\"leak_size_scale\":$3,\"leak_currency\":4}"
}
thresholds() {  # thresholds <folder> <warning dB> <critical dB>: the header's discharge thresholds
    header "$1" "{\"prpd_peak_warning\":$2,\"prpd_peak_critical\":$3}"
}
note() {  # note <folder> <name> <note>
    /usr/bin/python3 - "$1/note.json" "$2" "$3" <<'PY'
import json, sys
path = sys.argv[1]
n = json.load(open(path))
n.update(name=sys.argv[2], note=sys.argv[3])
json.dump(n, open(path, "w"), ensure_ascii=False)
PY
}

long_name="Substation North 110 kV bay 4, circuit breaker CB-4712, phase L2 cable sealing end at the east wall, upper termination"
long_note=$(printf 'Tracking marks on the lower shed, %s; ' first second third fourth fifth sixth seventh eighth ninth tenth eleventh twelfth)
"$sample" recording "$home/mixed/discharge_1" --family 3 --frames 50 --signal narrow --amplitude 2 --background 0.002 >/dev/null
"$sample" recording "$home/mixed/discharge_f2" --family 2 --frames 50 --signal wide --amplitude 2 --background 0.002 >/dev/null
"$sample" recording "$home/mixed/discharge_60hz" --family 3 --frames 50 --signal narrow --mains 60 --phase 60 --bursts 1 --amplitude 0.3 --background 0.002 >/dev/null
"$sample" recording "$home/mixed/long_name" --family 3 --frames 50 --signal narrow --amplitude 0.5 --background 0.002 >/dev/null
note "$home/mixed/long_name" "$long_name" "$long_note"
"$sample" recording "$home/mixed/silent" --family 3 --frames 50 --signal silence >/dev/null
leak "$home/mixed/leak_1" 701325 1.12
leak "$home/leaks/leak_a" 701325 1.12
leak "$home/leaks/leak_b" 401325 0.4
leak "$home/leaks/leak_c" 801325 3.0
"$sample" recording "$home/discharges/pd_a" --family 3 --frames 50 --signal narrow --amplitude 2 --background 0.002 >/dev/null
"$sample" recording "$home/discharges/pd_b" --family 9 --frames 50 --signal wide --amplitude 0.05 --background 0.002 >/dev/null
"$sample" recording "$home/discharges/pd_c" --family 0 --frames 50 --signal narrow --amplitude 1 --background 0.002 >/dev/null
# Thresholds that put the three findings into the three severities, so
# that the summary shows each band with its criticality.
thresholds "$home/discharges/pd_a" 200 215
thresholds "$home/discharges/pd_b" 190 205
thresholds "$home/discharges/pd_c" 150 170

# A company logo, and report settings so that every value cell is filled.
cat >"$home/logo.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="400" height="120" viewBox="0 0 400 120">
<rect x="4" y="4" width="112" height="112" rx="18" fill="#1F6FB2"/>
<path d="M30 86 L60 30 L90 86 Z" fill="#FFFFFF"/>
<text x="132" y="72" font-family="DejaVu Sans" font-size="44" font-weight="bold" fill="#1F2A44">Northgrid</text>
<text x="134" y="104" font-family="DejaVu Sans" font-size="20" fill="#4778C7">Asset Diagnostics</text>
</svg>
SVG
mkdir -p "$XDG_DATA_HOME/TAqsViewer/config"
cat >"$XDG_DATA_HOME/TAqsViewer/config/config.json" <<JSON
{"report_location":"Substation 4, bay 2","report_temperature":18.5,"report_worker":"J. Doe","report_test_result":"Discharge confirmed at the east bushing; recheck within one month","report_work_condition":"Full load, 110 kV","report_weather":"Overcast, light wind","report_humidity":62,"report_test_advice":"Clean and re-inspect within 30 days","report_logo":"$home/logo.svg"}
JSON
for set in mixed leaks discharges; do
    "$taqs" import "$home/$set" >/dev/null 2>&1
done
ids=$("$taqs" list | /usr/bin/python3 -c 'import json,sys; print(" ".join(d["id"] + ":" + d["name"] for d in json.load(sys.stdin)))')
for entry in $ids; do
    id=${entry%%:*}
    set=${entry#*:}
    for lang in en zh; do
        # The mixed survey holds a 60 Hz recording: each is folded on the
        # mains its own signal shows.
        mains=50
        [ "$set" = mixed ] && mains=auto
        folder=$("$taqs" report "$id" --out "$home/reports_${set}_$lang" --lang "$lang" --mains "$mains" 2>/dev/null |
                 /usr/bin/python3 -c 'import json,sys; print(json.load(sys.stdin)["folder"])')
        mkdir -p "$out/${set}_$lang"
        if [ "$set" = mixed ]; then
            cp "$folder"/*.docx "$out/${set}_$lang/"
        else
            cp "$folder"/Summary.docx "$out/${set}_$lang/"
        fi
        render "$out/${set}_$lang" "$out/${set}_$lang"/*.docx
    done
done
exit $failed
