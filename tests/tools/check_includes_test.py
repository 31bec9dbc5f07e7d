"""The layering checker: a small tree that keeps the rules passes; each misplaced include fails
with the file, the line and the rule it breaks; and the repository's own src/ passes."""

from __future__ import annotations

import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
CHECKER = REPO / "tools" / "check_includes.py"

# A tree that keeps every rule: the platform below the system, Qt only in platform/qt, the
# simulated driver on the platform alone, the program on top of everything.
CLEAN_TREE = {
    "platform/win/types.h": ["#pragma once", "#include <cstdint>"],
    "platform/forms/forms.h": ["#pragma once", '#include "platform/win/types.h"'],
    "platform/headless/headless.h": ["#pragma once", '#include "platform/forms/forms.h"'],
    "platform/qt/peers.cpp": ["#include <QWidget>", "#include <QtWidgets/QSlider>",
                              '#include "platform/forms/forms.h"'],
    "driver/DriverCall.h": ["#pragma once", '#include "platform/win/types.h"'],
    "controls/audioctl32.h": ["#pragma once", '#include "platform/forms/forms.h"'],
    "app/Mixctrl.h": ["#pragma once", '#include "controls/audioctl32.h"',
                      '#include "driver/DriverCall.h"'],
    "app/Mixctrl.cpp": ['#include "app/Mixctrl.h"', '#include "Mixctrl.h"'],
    "sim/driver.h": ["#pragma once", '#include "platform/win/types.h"'],
    "program/main.cpp": ['#include "app/Mixctrl.h"', '#include "sim/driver.h"',
                         '#include "platform/qt/peers.cpp"'],
}


def run_checker(root: Path) -> subprocess.CompletedProcess:
    return subprocess.run([sys.executable, str(CHECKER), str(root)], capture_output=True,
                          text=True, check=False)


class CheckIncludesTest(unittest.TestCase):
    def make_tree(self, extra_file: str | None = None, extra_line: str | None = None) -> Path:
        """The clean tree, with one include line appended to one file (made if missing); the
        appended line's number is left in self.line."""
        root = Path(tempfile.mkdtemp(prefix="check_includes_"))
        self.addCleanup(shutil.rmtree, root, ignore_errors=True)
        files = {name: list(lines) for name, lines in CLEAN_TREE.items()}
        if extra_file:
            files.setdefault(extra_file, ["// added"]).append(extra_line)
            self.line = len(files[extra_file])
        for name, lines in files.items():
            path = root / "src" / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text("\n".join(lines) + "\n", encoding="utf-8")
        return root

    def test_a_tree_that_keeps_the_rules_passes(self):
        result = run_checker(self.make_tree())
        self.assertEqual(result.stdout, "")
        self.assertEqual(result.returncode, 0)

    def test_each_misplaced_include_is_named_with_its_rule(self):
        cases = [
            ("app/Mixctrl.cpp", "#include <QWidget>", "system code never includes Qt"),
            ("controls/audioctl32.h", "#include <QtWidgets/QSlider>",
             "system code never includes Qt"),
            ("settings/DriverConfig.cpp", "#include <QSettings>", "system code never includes Qt"),
            ("driver/DriverCall.h", '#include "sim/driver.h"', "system code never includes sim/"),
            ("mixer/Ainp.cpp", '#include <sim/driver.h>', "system code never includes sim/"),
            ("platform/forms/forms.h", '#include "app/Mixctrl.h"',
             "the platform never includes the system"),
            ("platform/forms/forms.cpp", '#include "../../appbase/about.h"',
             "the platform never includes the system"),
            ("platform/win/types.h", '#include "sim/driver.h"', "the platform never includes sim/"),
            ("platform/headless/headless.h", "#include <QObject>", "only platform/qt includes Qt"),
            ("sim/driver.h", '#include "driver/DriverCall.h"', "sim/ includes no system unit"),
            ("program/main.cpp", "#include <QApplication>",
             "only platform/qt includes Qt within src/"),
        ]
        for file, include, rule in cases:
            with self.subTest(file=file, include=include):
                result = run_checker(self.make_tree(file, include))
                self.assertEqual(result.returncode, 1, result.stdout)
                # Named first; an include against the layers may close a folder cycle as well.
                self.assertTrue(result.stdout.startswith(f"src/{file}:{self.line}: {rule}: "),
                                result.stdout)

    def test_a_folder_cycle_is_named_at_each_of_its_includes(self):
        cases = [
            ("driver/DriverCall.h", '#include "app/Mixctrl.h"', "app -> driver -> app",
             ["src/app/Mixctrl.h:3:", "src/driver/DriverCall.h:3:"]),
            ("platform/win/types.h", '#include "platform/forms/forms.h"',
             "platform/forms -> platform/win -> platform/forms",
             ["src/platform/forms/forms.h:2:", "src/platform/win/types.h:3:"]),
            ("controls/audioctl32.h", '#include "app/Mixctrl.h"', "app -> controls -> app",
             ["src/app/Mixctrl.h:2:", "src/controls/audioctl32.h:3:"]),
        ]
        for file, include, cycle, places in cases:
            with self.subTest(cycle=cycle):
                result = run_checker(self.make_tree(file, include))
                self.assertEqual(result.returncode, 1, result.stdout)
                lines = result.stdout.splitlines()
                self.assertEqual(len(lines), len(places), result.stdout)
                for line, place in zip(lines, places):
                    self.assertTrue(line.startswith(place), line)
                    self.assertIn(f"folder cycle {cycle}", line)

    def test_a_tree_without_src_is_a_usage_error(self):
        with tempfile.TemporaryDirectory() as empty:
            self.assertEqual(run_checker(Path(empty)).returncode, 2)

    def test_the_repository_keeps_its_layering(self):
        result = run_checker(REPO)
        self.assertEqual(result.stdout, "")
        self.assertEqual(result.returncode, 0)


if __name__ == "__main__":
    unittest.main()
