"""The developers' entry point: its help lists every command and succeeds, a wrong command is
named and fails, and each command asks only for the packages it uses."""

from __future__ import annotations

import os
import subprocess
import tempfile
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
DEV = REPO / "dev"
COMMANDS = ["setup", "build", "test", "lint", "format", "run", "shot", "package", "bench",
            "fuzz", "help"]


def run_dev(*args: str, env: dict[str, str] | None = None) -> subprocess.CompletedProcess:
    return subprocess.run([str(DEV), *args], capture_output=True, text=True, timeout=120,
                          env=env)


class DevTest(unittest.TestCase):
    def test_help_lists_every_command_with_a_line_each(self):
        for args in [(), ("help",), ("--help",)]:
            with self.subTest(args=args):
                result = run_dev(*args)
                self.assertEqual(result.returncode, 0, result.stderr)
                described = {line.split()[0] for line in result.stdout.splitlines()
                             if line.startswith("  ")}
                self.assertEqual(described, set(COMMANDS))

    def test_a_wrong_command_is_named_and_fails(self):
        result = run_dev("bulid")
        self.assertEqual(result.returncode, 2)
        self.assertIn("no such command: bulid", result.stderr)
        self.assertIn("usage:", result.stderr)

    def run_lint(self, tmp: Path, installed: bool,
                 finding: str = "") -> tuple[subprocess.CompletedProcess, set[str], list[str]]:
        """Runs ./dev lint with stand-ins: a dpkg-query that says every package is installed, or
        none; an apt-get (and sudo) that notes what it is asked to install and installs nothing;
        a formatter that passes; and a clang-tidy that notes the sources it is given and prints
        `finding` ({file} standing for the source) for each. The build's configuration is real.
        Gives the result, the packages asked for and the sources analysed."""
        status = "install ok installed" if installed else "unknown ok not-installed"
        self.stand_in(tmp, "dpkg-query", f'printf "{status}"')
        asked = tmp / "asked"
        self.stand_in(tmp, "apt-get", f'[ "$1" != install ] || echo "$@" >> "{asked}"')
        self.stand_in(tmp, "sudo", '"$@"')
        # The formatter and clang-tidy themselves need not be here: what is asked for, what is
        # analysed and what fails the lint is the point.
        self.stand_in(tmp, "clang-format", "exit 0")
        analysed = tmp / "analysed"
        said = tmp / "finding"
        said.write_text(finding)
        self.stand_in(tmp, "clang-tidy", f'for f; do :; done\necho "$f" >> "{analysed}"\n'
                                         f'sed "s|{{file}}|$f|g" "{said}"')
        env = dict(os.environ, PATH=f"{tmp}:{os.environ['PATH']}")
        result = subprocess.run([str(DEV), "lint"], capture_output=True, text=True, timeout=280,
                                env=env)
        packages = set(asked.read_text().split()) if asked.exists() else set()
        files = analysed.read_text().split() if analysed.exists() else []
        return result, packages, [str(Path(f).resolve().relative_to(REPO)) for f in files]

    @staticmethod
    def stand_in(tmp: Path, name: str, body: str) -> None:
        script = tmp / name
        script.write_text(f"#!/bin/sh\n{body}\n")
        script.chmod(0o755)

    def test_the_lint_asks_for_no_qt_and_without_it_leaves_the_qt_backend_out(self):
        with tempfile.TemporaryDirectory() as tmp:
            result, asked, files = self.run_lint(Path(tmp), installed=False)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            # cmake and a compiler configure the build clang-tidy reads; Qt, a display and the
            # fuzzing compiler are no business of the lint.
            self.assertTrue({"clang-format", "clang-tidy", "cmake", "g++"} <= asked, asked)
            self.assertTrue(asked.isdisjoint({"qt6-base-dev", "libgtest-dev", "xvfb", "clang"}),
                            asked)
            self.assertIn("qt6-base-dev is not installed", result.stdout)
            self.assertIn("src/mixer/Aout.cpp", files)
            self.assertEqual([f for f in files
                              if f.startswith(("src/platform/qt/", "src/program/"))], [])

    def test_with_qt_the_lint_analyses_every_source_of_src_once(self):
        with tempfile.TemporaryDirectory() as tmp:
            result, _, files = self.run_lint(Path(tmp), installed=True)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertTrue(all(f.startswith("src/") for f in files), files)
            self.assertEqual(len(files), len(set(files)), "a source analysed twice")
            for expected in ["src/mixer/Aout.cpp", "src/platform/win/messages.cpp",
                             "src/platform/qt/peers.cpp", "src/program/main.cpp"]:
                self.assertIn(expected, files)

    def test_a_clang_tidy_finding_fails_the_lint_and_is_shown_once_as_file_and_line(self):
        # Every source reports the same finding in a header, as clang-tidy does for a header
        # that many sources include, and one of its own.
        header = REPO / "src/platform/win/types.h"
        finding = (f"{header}:33:1: warning: a planted finding [bugprone-planted]\n"
                   "{file}:7:3: warning: another [performance-planted]\n")
        with tempfile.TemporaryDirectory() as tmp:
            result, _, _ = self.run_lint(Path(tmp), installed=True, finding=finding)
            self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
            lines = result.stdout.splitlines()
            self.assertEqual(lines.count("src/platform/win/types.h:33:1: warning: a planted "
                                         "finding [bugprone-planted]"), 1, result.stdout)
            self.assertIn("src/mixer/Aout.cpp:7:3: warning: another [performance-planted]",
                          lines)
            self.assertIn("findings above", result.stderr)

if __name__ == "__main__":
    unittest.main()
