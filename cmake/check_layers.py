#!/usr/bin/env python3
"""Checks the layer rule on every #include of the production folders.

- An #include "<subsystem>/..." points down the layer table.
- Below ui, no Qt Widgets or Qt Charts header in any form (<QWidget>,
  <QtWidgets/QWidget>, <qwidget.h>, <QtCharts/QChartView>, <QtCharts>, ...),
  except in the report chart renderer's files; the class headers are read
  from the installed Qt folders at check time.
- No production file includes from tools/, tests/, bench/ or fuzz/.
- No QEventLoop below app/ and cli/: a library continues on a signal (a
  job's finish, a form's close) instead of nesting an event loop.
- The table names exactly the folders that hold a CMakeLists.txt, apart
  from the ones that are not a layer (OUTSIDE).

Usage: check_layers.py ROOT [QT_INCLUDE_ROOT]. Prints one line per fault and
exits 1 when there is any.
"""
import pathlib
import re
import sys

ALLOWED = {
    "core": set(),
    "platform": {"core"},
    "recording": {"core"},
    "catalogue": {"recording", "core"},
    "device": {"recording", "core"},
    "analysis": {"recording", "core"},
    "report": {"analysis", "recording", "core"},
    "tasks": {"report", "analysis", "catalogue", "device", "platform", "recording", "core"},
    "ui": {"tasks", "report", "analysis", "catalogue", "device", "platform", "recording", "core"},
    "app": {"ui", "tasks", "report", "analysis", "catalogue", "device", "platform", "recording", "core"},
    "cli": {"tasks", "report", "analysis", "catalogue", "device", "platform", "recording", "core"},
}
# Folders with a CMakeLists.txt that are not layers; production never
# includes from them.
OUTSIDE = {"tests", "tools", "bench", "fuzz", "resources", "packaging"}
NOT_INCLUDED = {"tests", "tools", "bench", "fuzz"}

# Layers that may use Qt Widgets and Qt Charts freely.
WIDGET_LAYERS = {"ui", "app"}
# Built at ui level although they live lower: the report charts are widgets.
WIDGET_FILES = {
    "report/report_chart_handshake.cpp", "report/report_chart_handshake.h",
    "report/report_plot_obj.cpp", "report/report_plot_obj.h",
}
# The command line hosts the chart renderer under an offscreen application:
# that one class, nothing else of Qt Widgets.
WIDGET_HEADERS_ALLOWED = {"cli": {"QApplication", "qapplication.h", "QtWidgets/QApplication"}}

# The only layers that may wait in an event loop of their own.
EVENT_LOOP_LAYERS = {"app", "cli"}
EVENT_LOOP = re.compile(r"\bQEventLoop\b|\bqeventloop\.h\b")

WIDGET_MODULES = ("QtWidgets", "QtCharts")
QT_INCLUDE_ROOT = "/usr/include/x86_64-linux-gnu/qt5"
SOURCE_SUFFIXES = {".h", ".cpp", ".hpp", ".cc"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def widget_headers(qt_root):
    """Every header name Qt Widgets and Qt Charts install, with the modules."""
    names = set(WIDGET_MODULES)
    for module in WIDGET_MODULES:
        folder = pathlib.Path(qt_root) / module
        if not folder.is_dir():
            return None
        names.update(p.name for p in folder.iterdir())
    return names


def table_faults(root):
    faults = []
    folders = {p.parent.name for p in root.glob("*/CMakeLists.txt")}
    for folder in sorted(folders - set(ALLOWED) - OUTSIDE):
        faults.append(f"{folder}/: a folder with a CMakeLists.txt that the layer table does not name")
    for layer in sorted(set(ALLOWED) - folders):
        faults.append(f"{layer}/: a layer in the table with no folder and CMakeLists.txt")
    return faults


def include_fault(layer, relative, target, widgets):
    """Why this #include breaks the rule, or None."""
    parts = target.split("/")
    first = parts[0]
    if len(parts) > 1 and first in NOT_INCLUDED:
        return f"production code may not include from {first}/"
    if len(parts) > 1 and first in ALLOWED:
        if first != layer and first not in ALLOWED[layer]:
            return f"{layer} may not include {first}/"
        return None
    if layer in WIDGET_LAYERS or relative in WIDGET_FILES:
        return None
    is_widget = first in WIDGET_MODULES if len(parts) > 1 else target in widgets
    if is_widget and target not in WIDGET_HEADERS_ALLOWED.get(layer, set()):
        return f"{layer} may not include the widget header <{target}>"
    return None


def main(root, qt_root=QT_INCLUDE_ROOT):
    root = pathlib.Path(root)
    widgets = widget_headers(qt_root)
    if widgets is None:
        print(f"{qt_root}: Qt Widgets and Qt Charts headers not found")
        return 1
    faults = table_faults(root)
    for layer in ALLOWED:
        folder = root / layer
        if not folder.is_dir():
            continue
        for path in sorted(folder.rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            relative = path.relative_to(root).as_posix()
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                if layer not in EVENT_LOOP_LAYERS and EVENT_LOOP.search(line.split("//", 1)[0]):
                    faults.append(f"{relative}:{number}: {layer} may not use QEventLoop; continue on a signal")
                    continue
                m = INCLUDE.match(line)
                if not m:
                    continue
                fault = include_fault(layer, relative, m.group(2).strip(), widgets)
                if fault:
                    faults.append(f"{relative}:{number}: {fault}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]) if len(sys.argv) > 1 else main("."))
