#!/usr/bin/env bash
# Makes the Debian package of a finished build (its binaries, stripped for
# the package), checks it with lintian, desktop-file-validate and
# appstreamcli, installs it with apt, runs both programs from /usr/bin in a
# fresh home as a user would, then purges it and checks that nothing it
# installed is left. The package is always purged before this script ends,
# also when a step fails or the run is interrupted.
#
# usage: package_test.sh BUILD_DIR VERSION TAQS_SAMPLE
# Exit 0 on success, 1 on a failure (named on standard error), 77 when it
# cannot run here (not root and no sudo without a password).
set -euo pipefail

build=$1 version=$2 sample=$3
readonly app_id=org.taqsviewer.TAqsViewer
readonly deb_name=taqsviewer_${version}_amd64.deb

fail() {
    echo "package test: $*" >&2
    exit 1
}

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null || { echo "package test: needs root or sudo without a password; skipped"; exit 77; }
    as_root=(sudo -n)
fi
apt_get() {
    timeout 900 "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -qq -o DPkg::Lock::Timeout=300 "$@"
}
installed() {
    dpkg-query -W -f='${db:Status-Status}' taqsviewer 2>/dev/null | grep -qv '^not-installed$'
}

# The package is installed system-wide: one such test at a time here.
exec 9>/tmp/taqsviewer-package-test.lock
flock -w 1800 9 || fail "another package test holds the lock"
if installed; then
    fail "taqsviewer is installed on this machine already; this test would replace and purge it" \
         "(apt-get purge taqsviewer first)"
fi

work=$(mktemp -d)
chmod 755 "$work"  # apt reads the package as its own user
ours=
window=
cleanup() {
    if [ -n "$window" ]; then
        kill -KILL "$window" 2>/dev/null || true
    fi
    if [ -n "$ours" ] && installed; then
        apt_get purge -y taqsviewer >/dev/null || echo "package test: could not purge taqsviewer" >&2
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# --- The package --------------------------------------------------------
timeout 900 cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/pkg/*.deb)
[ ${#debs[@]} -eq 1 ] && [ "$(basename "${debs[0]}")" = "$deb_name" ] \
    || fail "cpack wrote ${debs[*]##*/}, expected one $deb_name"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = science ] || fail "Section: $(field Section)"
[ "$(field Recommends)" = "libreoffice-writer-nogui | libreoffice-writer, gnome-keyring | kwalletmanager" ] \
    || fail "Recommends: $(field Recommends)"
# Found by dpkg-shlibdeps, and added for what the programs load at run time.
depended=$(field Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g')
for d in libqt5core5a libqt5gui5 libavcodec59 libqt5svg5 libqt5multimedia5-plugins libsecret-1-0 \
         fonts-dejavu-core fonts-noto-cjk; do
    grep -qxF "$d" <<<"$depended" || fail "Depends lacks $d: $(field Depends)"
done
dpkg-deb --ctrl-tarfile "$deb" | tar -tvf - | awk '$1 !~ /^(-rw-r--r--|drwxr-xr-x)$/ { bad = 1; print }
    END { exit bad }' >&2 || fail "control files without strict permissions"
dpkg-deb -c "$deb" | awk '{ print $NF }' >"$work/contents"
grep -Ev '^\./usr/' "$work/contents" >&2 && fail "files outside /usr"
grep -E '^\./usr/local/' "$work/contents" >&2 && fail "files under /usr/local"
for f in usr/bin/TAqsViewer usr/bin/taqs usr/share/applications/$app_id.desktop \
         usr/share/metainfo/$app_id.metainfo.xml usr/share/man/man1/taqs.1.gz usr/share/man/man1/TAqsViewer.1.gz \
         usr/share/bash-completion/completions/taqs usr/share/doc/taqsviewer/copyright \
         usr/share/doc/taqsviewer/changelog.gz usr/share/icons/hicolor/48x48/apps/$app_id.png \
         usr/share/icons/hicolor/scalable/apps/$app_id.svg; do
    grep -qxF "./$f" "$work/contents" || fail "the package lacks /$f"
done

timeout 900 lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 \
    || { cat "$work/lintian.log" >&2; fail "lintian found errors or warnings"; }

dpkg-deb -x "$deb" "$work/root"
for program in TAqsViewer taqs; do
    file -b "$work/root/usr/bin/$program" | grep -q ', stripped' || fail "/usr/bin/$program is not stripped"
done
desktop-file-validate "$work/root/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/$app_id.metainfo.xml" >"$work/appstream.log" 2>&1 \
    || { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
grep -q "<release version=\"$version\"" "$work/root/usr/share/metainfo/$app_id.metainfo.xml" \
    || fail "the AppStream data has no release $version"
zcat "$work/root/usr/share/doc/taqsviewer/changelog.gz" | head -1 | grep -q "^taqsviewer ($version) " \
    || fail "the changelog's newest entry is not $version"

# --- Installed ----------------------------------------------------------
ours=1
apt_get install -y --no-install-recommends "$deb" >"$work/apt.log" 2>&1 \
    || { cat "$work/apt.log" >&2; fail "apt-get install"; }
installed || fail "taqsviewer is not installed after apt-get install"

# A user who never ran the program; the source tree and the build play no
# part from here on (the programs are named by their full path: an older
# copy under /usr/local may come first on PATH).
home=$work/home
mkdir -p "$home/run"
chmod 700 "$home/run"
# The lock's descriptor stays with this script: a program left running must
# not hold it.
user_env=(env -i -C "$home" PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/.local/share"
          XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run" LANG=C.UTF-8)
as_user() {
    "${user_env[@]}" "$@" 9>&-
}
[ "$(as_user /usr/bin/taqs --version)" = "taqs $version" ] || fail "taqs --version: $(as_user /usr/bin/taqs --version)"
[ "$(as_user /usr/bin/taqs list)" = "[]" ] || fail "taqs list in a fresh home"
[ -d "$home/.local/share/TAqsViewer/config" ] || fail "taqs made no application data folder"

# Templates and the Chinese translation are compiled in: a report of two
# sample recordings, in Chinese, with its charts.
"$sample" dataset "$home/samples/Site A" --count 2 --family 0 >/dev/null
as_user /usr/bin/taqs import "$home/samples/Site A" >/dev/null 2>&1 || fail "taqs import"
id=$(as_user /usr/bin/taqs list | grep -o '"id":"[^"]*"' | head -1 | cut -d'"' -f4)
as_user /usr/bin/taqs report "$id" --out "$home/reports" --lang zh >"$work/report.json" 2>/dev/null \
    || fail "taqs report: $(cat "$work/report.json")"
reports=("$home"/reports/*/*.docx)
[ ${#reports[@]} -eq 3 ] || fail "taqs report wrote ${#reports[@]} documents, expected 2 reports and the summary"
unzip -p "${reports[0]}" word/document.xml | grep -q '正常' || fail "the report is not in Chinese"
[ "$(unzip -l "${reports[0]}" 'word/media/*' | grep -c 'word/media/')" -ge 2 ] || fail "the report has no charts"

# The window, offscreen: up, with its templates, translation and a font
# that fontconfig has, then a clean end on a quit signal.
log=$home/.local/share/TAqsViewer/log/TAqsViewer.txt
"${user_env[@]}" QT_QPA_PLATFORM=offscreen TAQS_TEST_DISCOVERY= /usr/bin/TAqsViewer >"$work/window.out" 2>&1 9>&- &
window=$!
for _ in $(seq 600); do
    grep -q 'lptop:' "$log" 2>/dev/null && break
    kill -0 "$window" 2>/dev/null || break
    sleep 0.1
done
grep -q 'lptop:' "$log" || fail "the window did not start: $(cat "$work/window.out")"
grep -q '^\[[0-9 .]*\] app_root /usr/bin$' "$log" || fail "the window did not run from /usr/bin"
grep -q 'msword:1' "$log" || fail "the window cannot open its report templates"
grep -q 'install_translation load err' "$log" && fail "the window's translation did not load"
family=$(grep -o 'font:[^,]*' "$log" | head -1 | cut -d: -f2)
[ -f "$(fc-match -f '%{file}' "$family")" ] || fail "no font file for the window's font '$family'"
[ -n "$(fc-list :lang=zh file)" ] || fail "no font for Chinese"
kill -TERM "$window"
wait "$window" || fail "the window ended with status $? on SIGTERM"
window=
tail -1 "$log" | grep -q 'exit$' || fail "the window did not end cleanly"

# The manual pages and the completion, where man and bash-completion look.
man -aw taqs | grep -qx /usr/share/man/man1/taqs.1.gz || fail "man -w taqs: $(man -aw taqs 2>&1)"
man -aw TAqsViewer | grep -qx /usr/share/man/man1/TAqsViewer.1.gz || fail "man -w TAqsViewer"
complete_words() {
    bash -c 'source /usr/share/bash-completion/bash_completion
        source /usr/share/bash-completion/completions/taqs
        COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMP_LINE="$*" COMP_POINT=${#COMP_LINE}
        _taqs taqs "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"' complete "$@"
}
[ "$(complete_words taqs cam)" = camera ] || fail "taqs cam<TAB>: $(complete_words taqs cam)"
offered=$(complete_words taqs camera '')
for sub in $(as_user /usr/bin/taqs camera --help | sed -n 's/^usage: taqs camera \([^ ]*\).*/\1/p'); do
    grep -qxF "$sub" <<<"$offered" || fail "taqs camera <TAB> lacks $sub: $offered"
done

# --- Purged -------------------------------------------------------------
apt_get purge -y taqsviewer >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get purge"; }
ours=
installed && fail "taqsviewer is still installed after the purge"
left=()
while read -r path; do
    path=${path#.}
    if [[ $path != */ ]] && { [ -e "$path" ] || [ -L "$path" ]; }; then
        left+=("$path")
    fi
done <"$work/contents"
if [ -e /usr/share/doc/taqsviewer ]; then
    left+=(/usr/share/doc/taqsviewer)
fi
[ ${#left[@]} -eq 0 ] || fail "left after the purge: ${left[*]}"
echo "package test: $deb_name built, checked, installed, run and purged"
