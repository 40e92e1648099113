#!/usr/bin/env bash
# Sets up a Debian 12 machine for TAqsViewer and builds it.
#   bash setup.sh run      install what is missing, build, start the program
#   bash setup.sh test     install what is missing, build, run every test
#   bash setup.sh package  install what is missing, build Release and write
#                          build-package/taqsviewer_<version>_amd64.deb
# TAQS_JOBS=N limits the parallel build and test jobs (default: nproc).
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-}
case "$mode" in
    run|test|package) ;;
    *) echo "usage: bash setup.sh run|test|package" >&2; exit 2 ;;
esac

packages=(
    cmake ninja-build g++ pkg-config
    qtbase5-dev qtbase5-dev-tools libqt5charts5-dev libqt5svg5-dev libqt5opengl5-dev
    qttools5-dev qttools5-dev-tools
    libsqlite3-dev sqlite3 libjsoncpp-dev libssh2-1-dev libzip-dev libpugixml-dev zip
    qtkeychain-qt5-dev libsecret-1-0
    libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libfftw3-dev libsoxr-dev
    qtmultimedia5-dev libqt5multimedia5-plugins
    fonts-dejavu-core fonts-noto-cjk
)
if [ "$mode" = test ]; then
    packages+=(
        libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev libomp-dev
        ffmpeg python3 python3-numpy python3-scipy python3-docx dbus-daemon curl util-linux sox
        python3-paramiko openssh-client gnome-keyring dbus
        libreoffice-writer-nogui poppler-utils
        lintian appstream desktop-file-utils bash-completion man-db dpkg-dev file unzip fontconfig
    )
fi
if [ "$mode" = package ]; then
    # dpkg-shlibdeps (dpkg-dev) and file find the libraries the programs need.
    packages+=(dpkg-dev file)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=${TAQS_JOBS:-$(nproc)}

if [ "$mode" = package ]; then
    cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAQS_TESTS=OFF
    cmake --build build-package -j "$jobs"
    rm -f build-package/*.deb
    cpack --config build-package/CPackConfig.cmake -B build-package
    debs=(build-package/*.deb)
    if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
        echo "setup.sh: cpack wrote ${#debs[@]} packages, expected one" >&2
        exit 1
    fi
    realpath "${debs[0]}"
    exit 0
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAQS_TESTS=$([ "$mode" = test ] && echo ON || echo OFF)
cmake --build build -j "$jobs"

if [ "$mode" = run ]; then
    exec ./build/app/TAqsViewer
fi

ctest --test-dir build --output-on-failure -j "$jobs"

# The camera build (branding 1): the programs and the tests of the window,
# the entry and the platform layer, which are what the switch changes.
cmake -S . -B build-branding -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAQS_TESTS=ON -DTAQS_BRANDING=1
cmake --build build-branding -j "$jobs" --target TAqsViewer taqs taqs_app_icons taqs_docs taqs_changelog tests_ui tests_ui_devices tests_app tests_platform
ctest --test-dir build-branding --output-on-failure -j "$jobs" -L 'ui|app|platform'

# The fuzz targets, built with clang and the sanitizers, replay the kept
# inputs once each (no fuzzing here).
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAQS_FUZZ=ON -DTAQS_TESTS=OFF
cmake --build build-fuzz -j "$jobs" --target fuzz_targets
bash fuzz/replay.sh build-fuzz/fuzz
