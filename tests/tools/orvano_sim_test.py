"""tools/orvano-sim: a command it can use reaches the simulated card's pipe as one line; a command
it cannot use is named on its own standard error with status 2, and nothing is sent. Without
ORVANO_SIM_CONTROL it finds the pipe of the program's configuration directory."""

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


def fnv1a64(data: bytes) -> str:
    """The 64-bit FNV-1a hash, as 16 hex digits: the key that names a configuration's pipe."""
    value = 0xCBF29CE484222325
    for byte in data:
        value = ((value ^ byte) * 0x100000001B3) % 2**64
    return f"{value:016x}"


class PipeLocationTest(unittest.TestCase):
    """Copies of the program with configuration directories of their own each have a pipe,
    control-<key> in the runtime directory's orvano-sim; the tool writes to the one of the
    configuration it runs with."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = os.path.realpath(self.tmp.name)
        self.runtime = os.path.join(self.root, "runtime")
        os.makedirs(os.path.join(self.runtime, "orvano-sim"))

    def tearDown(self):
        self.tmp.cleanup()

    def pipe_of(self, config_home: str) -> str:
        directory = os.path.realpath(os.path.join(config_home, "orvano")).encode()
        return os.path.join(self.runtime, "orvano-sim", "control-" + fnv1a64(directory))

    def send(self, command: tuple[str, ...], **env: str) -> tuple[subprocess.CompletedProcess, dict]:
        """Runs the tool while every pipe of the runtime directory is read; what each received."""
        received: dict[str, str] = {}
        pipes = [os.path.join(self.runtime, "orvano-sim", name)
                 for name in os.listdir(os.path.join(self.runtime, "orvano-sim"))]

        def read(pipe):
            with open(pipe, encoding="utf-8") as f:
                received[pipe] = f.read()

        readers = [threading.Thread(target=read, args=(pipe,), daemon=True) for pipe in pipes]
        for reader in readers:
            reader.start()
        full = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, **env)
        full.pop("ORVANO_SIM_CONTROL", None)
        result = subprocess.run([str(TOOL), *command], env=full, capture_output=True, text=True,
                                timeout=20)
        for pipe in pipes:  # an end-of-file for every reader still waiting
            try:
                os.close(os.open(pipe, os.O_WRONLY | os.O_NONBLOCK))
            except OSError:  # nobody reads it any more
                pass
        for reader in readers:
            reader.join(5)
        return result, received

    def test_each_configuration_directory_has_its_pipe(self):
        homes = {name: os.path.join(self.root, name) for name in ("config-a", "config-b")}
        for home in homes.values():
            os.makedirs(os.path.join(home, "orvano"))
        os.symlink(homes["config-a"], os.path.join(self.root, "link-to-a"))
        pipes = {name: self.pipe_of(home) for name, home in homes.items()}
        self.assertNotEqual(pipes["config-a"], pipes["config-b"])
        self.assertEqual(os.path.basename(self.pipe_of("/nonexistent-orvano/a")),
                         "control-86f4a5eab5098473", "the key of a known directory")
        for pipe in pipes.values():
            os.mkfifo(pipe, 0o600)
        cases = [
            (homes["config-b"], pipes["config-b"]),
            (homes["config-a"], pipes["config-a"]),
            (os.path.join(self.root, "link-to-a"), pipes["config-a"]),  # the same directory
        ]
        for config_home, pipe in cases:
            with self.subTest(config_home=config_home):
                result, received = self.send(("stop", "1"), XDG_CONFIG_HOME=config_home)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(received, {pipes["config-a"]: "", pipes["config-b"]: "",
                                            pipe: "stop 1\n"})

    def test_a_configuration_without_a_running_copy_is_named(self):
        result, _ = self.send(("stop", "0"), XDG_CONFIG_HOME=os.path.join(self.root, "none"))
        self.assertEqual(result.returncode, 1)
        self.assertIn("no simulated card listens at " + self.pipe_of(os.path.join(self.root, "none")),
                      result.stderr)

    def test_help_says_where_the_pipe_is(self):
        result = subprocess.run([str(TOOL), "--help"], capture_output=True, text=True, timeout=20)
        self.assertEqual(result.returncode, 0)
        self.assertIn("control-<key>", result.stdout)
        self.assertIn("FNV-1a", result.stdout)
        self.assertNotIn("set -e", result.stdout)


if __name__ == "__main__":
    unittest.main()
