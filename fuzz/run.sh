#!/usr/bin/env bash
# Fuzzes one target for a while, starting from its kept inputs
# (corpus/<target>/) and, for the readers of JSON, with the tokens of
# corpus/json.dict. New inputs go to a scratch folder, not to the kept ones;
# a crash is written as crash-* into the current folder, to be kept in
# corpus/<target>/ once mended.
# usage: bash fuzz/run.sh <folder holding the built targets> <target> [seconds]
set -euo pipefail
bin_root=${1:?usage: run.sh <build folder of fuzz> <target> [seconds]}
name=${2:?usage: run.sh <build folder of fuzz> <target> [seconds]}
seconds=${3:-180}
corpus_root="$(cd "$(dirname "$0")" && pwd)/corpus"
target=$(find "$bin_root" -type f -name "$name" -perm -u+x | head -n 1)
if [ -z "$target" ]; then
    echo "fuzz run: no target built for $name" >&2
    exit 1
fi
options=(-max_total_time="$seconds" -print_final_stats=1)
case "$name" in
    data_header|data_frames|data_note|data_edit|index_json|config_reader|run_journal)
        options+=(-dict="$corpus_root/json.dict") ;;
esac
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$target" "${options[@]}" "$scratch" "$corpus_root/$name"
