#!/usr/bin/env python3
"""Checks that every #include "<subsystem>/..." points down the layer table."""
import pathlib
import re
import sys

ALLOWED = {
    "core": set(),
    "platform": {"core"},
    "recording": {"core"},
    "catalogue": {"recording", "core"},
    "device": {"recording", "platform", "core"},
    "analysis": {"recording", "core"},
    "report": {"analysis", "recording", "core"},
    "tasks": {"report", "analysis", "catalogue", "device", "platform", "recording", "core"},
    "ui": {"tasks", "report", "analysis", "catalogue", "device", "platform", "recording", "core"},
    "app": {"ui", "tasks", "report", "analysis", "catalogue", "device", "platform", "recording", "core"},
    "cli": {"tasks", "report", "analysis", "catalogue", "device", "platform", "recording", "core"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')

def main(root):
    root = pathlib.Path(root)
    faults = []
    for layer, allowed in ALLOWED.items():
        folder = root / layer
        if not folder.is_dir():
            continue
        for path in sorted(folder.rglob("*")):
            if path.suffix not in {".h", ".cpp", ".hpp", ".cc"}:
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                if target == layer or target not in ALLOWED:
                    continue
                if target not in allowed:
                    faults.append(f"{path.relative_to(root)}:{number}: {layer} may not include {target}/")
    for fault in faults:
        print(fault)
    return 1 if faults else 0

if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
