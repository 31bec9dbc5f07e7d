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

    def test_the_lint_asks_for_no_compiler_and_no_qt(self):
        # A dpkg-query that says every package is installed and notes which were asked for.
        with tempfile.TemporaryDirectory() as tmp:
            log = Path(tmp) / "asked"
            fake = Path(tmp) / "dpkg-query"
            fake.write_text('#!/bin/sh\necho "$@" >> "%s"\nprintf "install ok installed"\n' % log)
            fake.chmod(0o755)
            # The formatter itself need not be here: the test is about what is asked for.
            formatter = Path(tmp) / "clang-format"
            formatter.write_text("#!/bin/sh\nexit 0\n")
            formatter.chmod(0o755)
            env = dict(os.environ, PATH=f"{tmp}:{os.environ['PATH']}")
            result = run_dev("lint", env=env)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            asked = set(log.read_text().split())
            self.assertIn("clang-format", asked)
            self.assertTrue(asked.isdisjoint({"qt6-base-dev", "g++", "cmake", "xvfb", "clang"}),
                            asked)


if __name__ == "__main__":
    unittest.main()
