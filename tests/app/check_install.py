#!/usr/bin/python3
"""Installs a build into a scratch prefix and checks what a desktop needs:
the programs, the .desktop entry naming a program and an icon that were
installed, the icon at every size with the pixel size its folder says, the
AppStream data, the manual pages and the completion."""
import configparser
import os
import struct
import subprocess
import sys
import tempfile

build = sys.argv[1]
APP_ID = "org.taqsviewer.TAqsViewer"
with tempfile.TemporaryDirectory() as prefix:
    subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL)
    failures = []
    for program in ("TAqsViewer", "taqs"):
        path = os.path.join(prefix, "bin", program)
        if not os.access(path, os.X_OK):
            failures.append(f"{path}: not an installed program")

    entry_path = os.path.join(prefix, "share", "applications", APP_ID + ".desktop")
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(entry_path, encoding="utf-8")
    desktop = entry["Desktop Entry"] if entry.has_section("Desktop Entry") else {}
    for key, value in (("Type", "Application"), ("Exec", "TAqsViewer"), ("Icon", APP_ID)):
        if desktop.get(key) != value:
            failures.append(f"{entry_path}: {key}={desktop.get(key)!r}, expected {value!r}")

    icons = os.path.join(prefix, "share", "icons", "hicolor")
    sizes = [d for d in os.listdir(icons) if d != "scalable"] if os.path.isdir(icons) else []
    if not {"16x16", "48x48", "256x256"} <= set(sizes):
        failures.append(f"{icons}: icon sizes {sorted(sizes)}")
    for size in sizes:
        png = os.path.join(icons, size, "apps", APP_ID + ".png")
        with open(png, "rb") as f:
            head = f.read(24)
        width, height = struct.unpack(">II", head[16:24])
        if head[:8] != b"\x89PNG\r\n\x1a\n" or f"{width}x{height}" != size:
            failures.append(f"{png}: {width}x{height}")
    if not os.path.isfile(os.path.join(icons, "scalable", "apps", APP_ID + ".svg")):
        failures.append("scalable icon missing")
    for part in ("share/metainfo/" + APP_ID + ".metainfo.xml", "share/man/man1/taqs.1.gz",
                 "share/man/man1/TAqsViewer.1.gz", "share/bash-completion/completions/taqs",
                 "share/doc/taqsviewer/copyright", "share/doc/taqsviewer/changelog.gz"):
        if not os.path.isfile(os.path.join(prefix, part)):
            failures.append(f"{part} missing")

    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)
