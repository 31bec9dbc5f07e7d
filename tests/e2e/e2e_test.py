"""End-to-end tests of orvano-manager: a virtual display (Xvfb) with a notification area
(trayer), the program started as a user starts it, driven with xdotool.

ORVANO_MANAGER names the program; its simulated driver takes ORVANO_SIM_* from the environment.
"""
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

PROGRAM = os.environ.get("ORVANO_MANAGER", "")
TOOLS = ("Xvfb", "trayer", "openbox", "xdotool", "xwininfo", "xprop")


def wait_for(predicate, timeout=20.0, step=0.1):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return None


class Desktop:
    """A virtual display with a window manager and a notification area at the bottom right."""

    def __init__(self):
        self.display = None
        for n in range(120, 200):
            if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
                self.display = f":{n}"
                break
        # The real display, whatever the test run asked of Qt for its other tests.
        self.env = dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb")
        self.xvfb = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_for(lambda: self.run("xdpyinfo").returncode == 0 if shutil.which("xdpyinfo") else
                        os.path.exists(f"/tmp/.X11-unix/X{self.display[1:]}"), 10):
            raise RuntimeError("Xvfb did not start")
        # A window manager keeps the windows' states (the topmost band) as a desktop does.
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.trayer = subprocess.Popen(["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
                                        "--height", "32", "--transparent", "false", "--tint", "0xd4d0c8"],
                                       env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)

    def run(self, *args):
        return subprocess.run(list(args), env=self.env, capture_output=True, text=True)

    def close(self):
        for p in (self.trayer, self.wm, self.xvfb):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()

    def visible_windows(self, name):
        out = self.run("xdotool", "search", "--onlyvisible", "--name", name).stdout
        return [w for w in out.split() if w]

    def geometry(self, window):
        """Absolute position and size of a window's own area (its client area)."""
        out = self.run("xwininfo", "-id", window).stdout
        values = {}
        for line in out.splitlines():
            if ":" in line:
                key, _, value = line.partition(":")
                values[key.strip()] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def tray_icon(self):
        """The absolute centre of the program's icon embedded in the notification area."""
        tree = self.run("xwininfo", "-root", "-tree").stdout.splitlines()
        for i, line in enumerate(tree):
            if '("panel" "trayer")' in line:
                for child in tree[i + 1:i + 8]:
                    if '"orvano-manager")' in child:
                        # ... 22x30+0+0  +1001+737
                        parts = child.split()
                        size = next(p for p in parts if "x" in p and "+" in p)
                        width, rest = size.split("x")
                        height = rest.split("+")[0]
                        absolute = parts[-1].lstrip("+").split("+")
                        return int(absolute[0]) + int(width) // 2, int(absolute[1]) + int(height) // 2
        return None

    def click(self, x, y, button=1, repeat=1):
        self.run("xdotool", "mousemove", str(x), str(y), "click", "--repeat", str(repeat), "--delay", "120",
                 str(button))


@unittest.skipUnless(PROGRAM and all(shutil.which(t) for t in TOOLS), "needs the program, Xvfb, trayer, xdotool")
class ProgramTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.home = tempfile.mkdtemp(prefix="orvano-e2e-")
        self.programs = []

    def tearDown(self):
        for p in self.programs:
            if p.poll() is None:
                p.kill()
                p.wait()
        self.desktop.close()
        shutil.rmtree(self.home, ignore_errors=True)

    def start(self, **sim):
        env = dict(self.desktop.env,
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_STATE_HOME=os.path.join(self.home, "state"),
                   XDG_RUNTIME_DIR=self.home,
                   ASAN_OPTIONS="detect_leaks=1",
                   LSAN_OPTIONS="suppressions=" + os.environ.get("ORVANO_LSAN_SUPPRESSIONS", "") + ":print_suppressions=0")
        env.update(sim)
        p = subprocess.Popen([PROGRAM], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.programs.append(p)
        return p

    def end(self, program, sig=signal.SIGTERM):
        program.send_signal(sig)
        try:
            output, _ = program.communicate(timeout=20)
        except subprocess.TimeoutExpired:
            program.kill()
            self.fail("the program did not end on " + sig.name)
        return program.returncode, output

    def registry(self):
        path = os.path.join(self.home, "config", "orvano", "registry.reg")
        if not os.path.exists(path):
            return ""
        with open(path, encoding="utf-8") as f:
            return f.read()

    def test_driver_errors_show_their_messages_and_end_without_a_window(self):
        program = self.start(ORVANO_SIM_STATES="-31,-25,0,0,0")
        for number in (1, 2):
            box = wait_for(lambda: self.desktop.visible_windows("^Orvano initialization error$"))
            self.assertTrue(box, f"message {number} did not appear")
            self.desktop.run("xdotool", "windowfocus", "--sync", box[0], "key", "Return")
            wait_for(lambda: box[0] not in self.desktop.visible_windows("^Orvano initialization error$"), 5)
        output, _ = program.communicate(timeout=20)
        self.assertEqual(program.returncode, 0, output)
        self.assertFalse(self.desktop.visible_windows("^Orvano$"))
        self.assertFalse(self.desktop.tray_icon())

    def test_ready_driver_shows_its_icon_and_ends_cleanly_on_sigterm(self):
        program = self.start()
        self.assertTrue(wait_for(self.desktop.tray_icon), "no icon in the notification area")
        self.assertFalse(self.desktop.visible_windows("^Orvano$"), "the control window waits for a double-click")
        code, output = self.end(program)
        self.assertEqual(code, 0, output)
        self.assertNotIn("ERROR: AddressSanitizer", output)
        self.assertNotIn("LeakSanitizer", output)

    def test_control_window_remembers_its_state(self):
        program = self.start()
        icon = wait_for(self.desktop.tray_icon)
        self.assertTrue(icon)
        self.desktop.click(*icon, repeat=2)
        window = wait_for(lambda: self.desktop.visible_windows("^Orvano$"))
        self.assertTrue(window, "a double-click shows the control window")
        x, y, width, height = self.desktop.geometry(window[0])
        self.assertEqual((width, height), (143, 97), "the fixed client size of the 151 x 124 window")
        # Always On Top sits on the lower panel, 6 pixels down and 8 in.
        self.desktop.click(x + 14, y + 70 + 14)
        self.assertTrue(wait_for(lambda: '"chkStayOnTop"' in self.registry() or self._topmost(), 5))
        # Closed through the window's own menu (a right-click on the window, then Close).
        window = self.desktop.visible_windows("^Orvano$")
        x, y, _, _ = self.desktop.geometry(window[0])
        self.desktop.click(x + 120, y + 58, button=3)
        time.sleep(0.5)
        self.desktop.run("xdotool", "key", "c")
        self.assertTrue(wait_for(lambda: not self.desktop.visible_windows("^Orvano$"), 5), "closing hides it")
        # Exactly the control window's section: its three boxes as strings, in ownership order,
        # then the placement as numbers (where the window manager put it may vary).
        self.assertRegex(
            self.registry(),
            r'\AREGEDIT4\n\n'
            r'\[HKEY_CURRENT_USER\\software\]\n\n'
            r'\[HKEY_CURRENT_USER\\software\\quenlo\]\n\n'
            r'\[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\]\n\n'
            r'\[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano\]\n'
            r'"chkAnalogInputs"="0"\n'
            r'"chkAnalogOutputs"="0"\n'
            r'"chkStayOnTop"="1"\n'
            r'"Top"=dword:[0-9a-f]{8}\n'
            r'"Left"=dword:[0-9a-f]{8}\n'
            r'"Width"=dword:00000097\n'
            r'"Height"=dword:0000007c\n'
            r'"Hints"=dword:0000000[01]\n\n?\Z')
        code, output = self.end(program)
        self.assertEqual(code, 0, output)

        program = self.start()
        icon = wait_for(self.desktop.tray_icon)
        self.desktop.click(*icon, repeat=2)
        window = wait_for(lambda: self.desktop.visible_windows("^Orvano$"))
        self.assertTrue(window)
        self.assertTrue(wait_for(self._topmost, 5), "Always On Top comes back")
        # SIGTERM with the window open saves its state again and ends cleanly.
        with open(os.path.join(self.home, "config", "orvano", "registry.reg"), "w", encoding="utf-8") as f:
            f.write("REGEDIT4\n")
        code, output = self.end(program)
        self.assertEqual(code, 0, output)
        self.assertIn('"chkStayOnTop"="1"', self.registry())

    def _topmost(self):
        for w in self.desktop.visible_windows("^Orvano$"):
            if "_NET_WM_STATE_ABOVE" in self.desktop.run("xprop", "-id", w, "_NET_WM_STATE").stdout:
                return True
        return False


if __name__ == "__main__":
    unittest.main()
