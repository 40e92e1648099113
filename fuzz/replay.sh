#!/usr/bin/env bash
# Runs every fuzz target once over its kept inputs (corpus/<target>/).
# usage: bash fuzz/replay.sh <folder holding the built targets>
set -euo pipefail
bin_root=${1:?usage: replay.sh <build folder of fuzz>}
corpus_root="$(cd "$(dirname "$0")" && pwd)/corpus"
status=0
for corpus in "$corpus_root"/*/; do
    name=$(basename "$corpus")
    target=$(find "$bin_root" -type f -name "$name" -perm -u+x | head -n 1)
    if [ -z "$target" ]; then
        echo "fuzz replay: no target built for $name" >&2
        status=1
        continue
    fi
    inputs=("$corpus"*)
    [ -e "${inputs[0]}" ] || continue
    echo "fuzz replay: $name (${#inputs[@]} inputs)"
    if ! "$target" "${inputs[@]}" >/tmp/fuzz_replay_$name.log 2>&1; then
        cat /tmp/fuzz_replay_$name.log >&2
        status=1
    fi
done
exit $status
