"""tools/orvano-sim: a command it can use reaches the simulated card's pipe as one line; a command
it cannot use is named on its own standard error with status 2, and nothing is sent."""

from __future__ import annotations

import os
import subprocess
import tempfile
import threading
import unittest
from pathlib import Path

TOOL = Path(__file__).resolve().parents[2] / "tools" / "orvano-sim"


class OrvanoSimTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.pipe = os.path.join(self.tmp.name, "control")
        os.mkfifo(self.pipe, 0o600)
        self.received: list[str] = []
        # The card's side: reads whatever lines come until the test ends.
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def tearDown(self):
        # Unblocks the reader with an end-of-file.
        with open(self.pipe, "w", encoding="utf-8"):
            pass
        self.reader.join(5)
        self.tmp.cleanup()

    def _read(self):
        while True:
            with open(self.pipe, encoding="utf-8") as f:
                lines = f.read().splitlines()
            if not lines:
                return
            self.received.extend(lines)

    def run_tool(self, *args: str) -> subprocess.CompletedProcess:
        env = dict(os.environ, ORVANO_SIM_CONTROL=self.pipe)
        return subprocess.run([str(TOOL), *args], env=env, capture_output=True, text=True,
                              timeout=20)

    def test_commands_it_can_use_reach_the_card(self):
        commands = [
            ("volume", "0", "7", "0xFFFF"),
            ("gain", "3", "0", "0"),
            ("mute-out", "1", "2", "on"),
            ("mute-in", "2", "3", "off"),
            ("route", "0", "3", "0x00020001"),
            ("route", "0", "0", "4294967295"),
            ("record", "1", "0", "on"),
            ("punch", "1", "3", "off"),
            ("stop", "2"),
        ]
        for command in commands:
            result = self.run_tool(*command)
            self.assertEqual(result.returncode, 0, f"{command}: {result.stderr}")
            self.assertEqual(result.stderr, "")
        self.reader_settles(len(commands))
        self.assertEqual(self.received, [" ".join(c) for c in commands])

    def test_commands_it_cannot_use_are_named_and_not_sent(self):
        cases = [
            (("volum", "0", "0", "1"), "no such command: volum"),
            (("volume", "4", "0", "1"), "card 4 is out of range (0..3)"),
            (("volume", "0", "8", "1"), "channel 8 is out of range (0..7)"),
            (("gain", "0", "0", "0x10000"), "word 0x10000 is out of range (0..0xFFFF)"),
            (("gain", "0", "0", "-1"), "word '-1' is not a number"),
            (("gain", "0", "x", "1"), "channel 'x' is not a number"),
            (("mute-out", "0", "0", "yes"), "'yes' is neither on nor off"),
            (("route", "0", "4", "0"), "pair 4 is out of range (0..3)"),
            (("route", "0", "0", "0x100000000"), "route '0x100000000' is not a number"),
            (("record", "0", "0"), "record takes 3 arguments, not 2"),
            (("stop", "0", "1"), "stop takes 1 arguments, not 2"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = self.run_tool(*args)
                self.assertEqual(result.returncode, 2)
                self.assertIn(message, result.stderr)
        self.run_tool("stop", "0")  # a good one last: everything before it was refused
        self.reader_settles(1)
        self.assertEqual(self.received, ["stop 0"])

    def reader_settles(self, count: int):
        for _ in range(100):
            if len(self.received) >= count:
                return
            threading.Event().wait(0.05)


if __name__ == "__main__":
    unittest.main()
