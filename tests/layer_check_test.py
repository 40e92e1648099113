#!/usr/bin/env python3
"""The layer check run on a copy of the tree, with probe files written into
the copy: each probe that breaks the rule fails the check by its line, each
one the rule allows leaves it passing."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else ".").resolve()
CHECK = SOURCE / "cmake" / "check_layers.py"


def copy_ignore(folder, names):
    if pathlib.Path(folder) == SOURCE:
        return [n for n in names if n.startswith("build") or n.startswith(".")]
    return []


class LayerCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        cls.root = pathlib.Path(cls.temp.name) / "tree"
        shutil.copytree(SOURCE, cls.root, ignore=copy_ignore, symlinks=True)

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def run_check(self):
        done = subprocess.run([sys.executable, str(CHECK), str(self.root)],
                              capture_output=True, text=True)
        return done.returncode, done.stdout

    def with_probe(self, relative, text):
        """The check's answer with one probe file in the copy, then gone."""
        path = self.root / relative
        self.assertFalse(path.exists(), relative)
        made = [p for p in reversed(path.parents) if not p.exists()]
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
        try:
            return self.run_check()
        finally:
            path.unlink()
            for folder in reversed(made):
                folder.rmdir()

    def assert_refused(self, cases):
        """Each (file, text, fault) probe fails the check on its last line."""
        for relative, text, fault in cases:
            with self.subTest(relative=relative, text=text):
                code, out = self.with_probe(relative, text)
                self.assertEqual(code, 1, out)
                self.assertEqual(out, f"{relative}:{text.count(chr(10))}: {fault}\n")

    def assert_allowed(self, cases):
        for relative, text in cases:
            with self.subTest(relative=relative, text=text):
                code, out = self.with_probe(relative, text)
                self.assertEqual((code, out), (0, ""))

    def test_tree_passes(self):
        # The report chart renderer is the one file below ui that uses charts.
        self.assertIn("#include <QtCharts/", (self.root / "report/report_plot_obj.cpp").read_text())
        code, out = self.run_check()
        self.assertEqual((code, out), (0, ""))

    def test_rejected_includes(self):
        widget = "{} may not include the widget header <{}>"
        cases = [
            ("tasks/probe.cpp", "#include <QtWidgets/QWidget>\n", widget.format("tasks", "QtWidgets/QWidget")),
            ("tasks/probe.h", "#pragma once\n#include <QWidget>\n", widget.format("tasks", "QWidget")),
            ("core/probe.cpp", "#  include <qwidget.h>\n", widget.format("core", "qwidget.h")),
            ("analysis/probe.cpp", "#include <QtCharts/QChartView>\n", widget.format("analysis", "QtCharts/QChartView")),
            ("device/probe.cpp", "#include <QChartView>\n", widget.format("device", "QChartView")),
            ("report/probe.cpp", "#include <QtCharts>\n", widget.format("report", "QtCharts")),
            ("catalogue/probe.cpp", "#include \"QPushButton\"\n", widget.format("catalogue", "QPushButton")),
            ("cli/probe.cpp", "#include <QMessageBox>\n", widget.format("cli", "QMessageBox")),
            ("catalogue/probe.cpp", "#include \"tools/sample_writer.h\"\n", "production code may not include from tools/"),
            ("ui/probe.cpp", "#include \"tests/support/test_home.h\"\n", "production code may not include from tests/"),
            ("app/sub/probe.cpp", "#include \"bench/bench_util.h\"\n", "production code may not include from bench/"),
            ("recording/probe.cpp", "#include \"catalogue/catalogue.h\"\n", "recording may not include catalogue/"),
        ]
        self.assert_refused(cases)

    def test_allowed_includes(self):
        cases = [
            ("ui/probe.cpp", "#include <QWidget>\n#include <QtCharts/QChart>\n"),
            ("app/probe.cpp", "#include <QMessageBox>\n"),
            ("cli/probe.cpp", "#include <QApplication>\n#include <QtWidgets/QApplication>\n"),
            ("tasks/probe.cpp", "#include <QtCore/QString>\n#include <QImage>\n#include <QPainter>\n"),
        ]
        self.assert_allowed(cases)

    def test_event_loops_only_in_app_and_cli(self):
        fault = "{} may not use QEventLoop; continue on a signal"
        self.assert_refused([
            ("platform/probe.cpp", "#include <QEventLoop>\n", fault.format("platform")),
            ("ui/probe.cpp", "void wait()\n{\n    QEventLoop loop;\n", fault.format("ui")),
            ("core/probe.h", "#pragma once\n#include <QtCore/qeventloop.h>\n", fault.format("core")),
            ("tasks/probe.cpp", "QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);\n", fault.format("tasks")),
            ("device/probe.cpp", "#include <QtCore/QEventLoop> // for the keyring\n", fault.format("device")),
        ])
        self.assert_allowed([
            ("cli/probe.cpp", "#include <QEventLoop>\nQEventLoop loop;\n"),
            ("app/probe.cpp", "#include <QEventLoop>\n"),
            ("ui/probe.cpp", "// Continues on the job's finish, without a QEventLoop.\n"),
        ])

    def test_table_matches_folders(self):
        code, out = self.with_probe("viewer/CMakeLists.txt", "add_library(viewer STATIC)\n")
        self.assertEqual(code, 1)
        self.assertIn("viewer/: a folder with a CMakeLists.txt that the layer table does not name", out)

        moved = self.root / "device" / "CMakeLists.txt"
        moved.rename(moved.with_suffix(".moved"))
        self.addCleanup(moved.with_suffix(".moved").rename, moved)
        code, out = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn("device/: a layer in the table with no folder and CMakeLists.txt", out)

    def test_missing_qt_headers_fail(self):
        done = subprocess.run([sys.executable, str(CHECK), str(self.root), str(self.root / "no-qt")],
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 1)
        self.assertIn("Qt Widgets and Qt Charts headers not found", done.stdout)


if __name__ == "__main__":
    unittest.main()
