"""End-to-end tests of orvano-manager: a virtual display (Xvfb) with a notification area
(trayer), the program started as a user starts it, driven with xdotool.

ORVANO_MANAGER names the program; its simulated driver takes ORVANO_SIM_* from the environment.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = os.environ.get("ORVANO_MANAGER", "")
SIM_TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "orvano-sim")
TOOLS = ("Xvfb", "trayer", "openbox", "xdotool", "xwininfo", "xprop", "import")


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

    def tray_icons(self):
        """The program's icons embedded in the notification area."""
        tree = self.run("xwininfo", "-root", "-tree").stdout.splitlines()
        for i, line in enumerate(tree):
            if '("panel" "trayer")' in line:
                return [child for child in tree[i + 1:i + 8] if '"orvano-manager")' in child]
        return []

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

    def start(self, prefix=(), **sim):
        env = dict(self.desktop.env,
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_STATE_HOME=os.path.join(self.home, "state"),
                   XDG_RUNTIME_DIR=self.home,
                   ASAN_OPTIONS="detect_leaks=1",
                   LSAN_OPTIONS="suppressions=" + os.environ.get("ORVANO_LSAN_SUPPRESSIONS", "") + ":print_suppressions=0")
        env.update(sim)
        p = subprocess.Popen([*prefix, PROGRAM], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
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

    def registry_path(self):
        return os.path.join(self.home, "config", "orvano", "registry.reg")

    def registry(self):
        """The registry file's text, in either of its forms (a Version 5 file is UTF-16LE with
        a byte order mark and CR LF line ends), with plain line ends."""
        path = self.registry_path()
        if not os.path.exists(path):
            return ""
        with open(path, "rb") as f:
            data = f.read()
        if data.startswith(b"\xff\xfe"):
            return data[2:].decode("utf-16-le").replace("\r\n", "\n")
        return data.decode("utf-8")

    def test_driver_errors_show_their_messages_and_end_without_a_window(self):
        program = self.start(ORVANO_SIM_STATES="-31,-25,0,0,0")
        for number in (1, 2):
            box = wait_for(lambda: self.desktop.visible_windows("^Orvano initialization error$"))
            self.assertTrue(box, f"message {number} did not appear")
            self.desktop.run("xdotool", "windowfocus", "--sync", box[0], "key", "Return")
            wait_for(lambda: box[0] not in self.desktop.visible_windows("^Orvano initialization error$"), 5)
        output, _ = program.communicate(timeout=20)
        self.assertEqual(program.returncode, 1, "a start that ends on a driver error fails: " + output)
        self.assertFalse(self.desktop.visible_windows("^Orvano$"))
        self.assertFalse(self.desktop.tray_icon())

    def test_sigterm_ends_the_program_while_a_driver_message_waits(self):
        # Ready, with a card error: a message waits for the user before any window is made.
        program = self.start(ORVANO_SIM_STATES="1,-30,-25,0,0")
        self.assertTrue(wait_for(lambda: self.desktop.visible_windows("^Orvano initialization error$")),
                        "the driver's message did not appear")
        code, output = self.end(program)
        self.assertEqual(code, 0, output)
        self.assertFalse(self.desktop.visible_windows("^Orvano initialization error$"))
        self.assertFalse(self.desktop.tray_icon())

    def test_ready_driver_shows_its_icon_and_ends_cleanly_on_sigterm(self):
        program = self.start()
        self.assertTrue(wait_for(self.desktop.tray_icon, 40), "no icon in the notification area")
        self.assertFalse(self.desktop.visible_windows("^Orvano$"), "the control window waits for a double-click")
        code, output = self.end(program)
        self.assertEqual(code, 0, output)
        self.assertNotIn("ERROR: AddressSanitizer", output)
        self.assertNotIn("LeakSanitizer", output)

    def test_control_window_remembers_its_state(self):
        program = self.start()
        icon = wait_for(self.desktop.tray_icon, 40)
        self.assertTrue(icon)
        self.desktop.click(*icon, repeat=2)
        window = wait_for(lambda: self.desktop.visible_windows("^Orvano$"))
        self.assertTrue(window, "a double-click shows the control window")
        x, y, width, height = self.desktop.geometry(window[0])
        # The window is held at 151 pixels by its frame plus 96 (123 with this frame): a client
        # area of 143 x 96.
        self.assertEqual((width, height), (143, 96), "the fixed client size of the 151 x 123 window")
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
            r'"Height"=dword:0000007b\n'
            r'"Hints"=dword:0000000[01]\n\n?\Z')
        code, output = self.end(program)
        self.assertEqual(code, 0, output)

        program = self.start()
        icon = wait_for(self.desktop.tray_icon, 40)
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

    def active_window(self):
        return self.desktop.run("xdotool", "getactivewindow").stdout.strip()

    def allowed_actions(self, window):
        return self.desktop.run("xprop", "-id", window, "_NET_WM_ALLOWED_ACTIONS").stdout

    def test_control_window_keeps_its_window_and_focus_on_top_moves_by_keyboard_and_cannot_be_sized(self):
        program = self.start()
        x, y, _, _ = self.open_control_window()
        window = self.desktop.visible_windows("^Orvano$")[0]
        # The window manager offers neither Resize nor Maximize for a window of one size.
        actions = wait_for(lambda: self.allowed_actions(window) if "_NET_WM_ACTION_MOVE" in self.allowed_actions(window) else None, 5)
        self.assertTrue(actions, "no allowed actions")
        for action in ("_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"):
            self.assertNotIn(action, actions)

        # Always On Top: the same window, still active, and the next key reaches it (Space
        # unticks the box that has the focus).
        self.desktop.click(x + 14, y + 69 + 14)
        self.assertTrue(wait_for(self._topmost, 5), "Always On Top")
        self.assertEqual(self.desktop.visible_windows("^Orvano$"), [window], "the window was made anew")
        self.assertEqual(self.active_window(), window, "the window lost the focus")
        self.desktop.run("xdotool", "key", "space")
        self.assertTrue(wait_for(lambda: not self._topmost(), 5), "the key went nowhere")
        self.assertEqual(self.desktop.visible_windows("^Orvano$"), [window])

        # Move from the window's own menu (right button): the arrow keys move it, Enter keeps it.
        before = self.desktop.geometry(window)
        self.desktop.click(x + 120, y + 58, button=3)
        time.sleep(0.5)
        self.desktop.run("xdotool", "key", "m")
        time.sleep(0.5)
        for key in ("Right", "Right", "Right", "Down", "Down"):
            self.desktop.run("xdotool", "key", key)
            time.sleep(0.1)
        self.desktop.run("xdotool", "key", "Return")
        moved = wait_for(lambda: (lambda g: g if g[0] > before[0] and g[1] > before[1] else None)(self.desktop.geometry(window)), 5)
        self.assertTrue(moved, f"the window did not move by the keyboard: {before} -> {self.desktop.geometry(window)}")
        self.assertEqual(moved[2:], before[2:], "moving keeps the size")
        code, output = self.end(program)
        self.assertEqual(code, 0, output)

    def test_a_second_start_shows_the_first_copys_window_and_quit_saves_and_ends(self):
        first = self.start()
        icon = wait_for(self.desktop.tray_icon, 40)
        self.assertTrue(icon, "no icon in the notification area")
        self.assertFalse(self.desktop.visible_windows("^Orvano$"))
        second = self.start()
        try:
            output, _ = second.communicate(timeout=20)
        except subprocess.TimeoutExpired:
            second.kill()
            self.fail("the second start did not end")
        self.assertEqual(second.returncode, 0, output)
        self.assertTrue(wait_for(lambda: self.desktop.visible_windows("^Orvano$"), 10),
                        "the first copy shows its control window")
        self.assertIsNone(first.poll(), "the first copy runs on")
        self.assertEqual(len(self.desktop.tray_icons()), 1, "one icon")

        # Quit in the icon's menu (right button) ends the program the way the end of the session
        # does: the control window's state is saved.
        self.assertFalse(os.path.exists(os.path.join(self.home, "config", "orvano", "registry.reg")))
        self.desktop.click(*icon, button=3)
        time.sleep(0.5)
        self.desktop.run("xdotool", "key", "q")
        try:
            output, _ = first.communicate(timeout=20)
        except subprocess.TimeoutExpired:
            first.kill()
            self.fail("Quit did not end the program")
        self.assertEqual(first.returncode, 0, output)
        self.assertNotIn("ERROR: AddressSanitizer", output)
        self.assertIn('[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano]', self.registry())

    def open_control_window(self):
        icon = wait_for(self.desktop.tray_icon, 40)
        self.assertTrue(icon, "no icon in the notification area")
        # The icon can show a moment before the program takes clicks (longer on a loaded
        # machine, under the sanitizers): a user double-clicks again, where the icon is then (an
        # icon of a copy that just ended can linger a moment and move the new one along).
        window = None
        for _ in range(6):
            icon = self.desktop.tray_icon() or icon
            self.desktop.click(*icon, repeat=2)
            window = wait_for(lambda: self.desktop.visible_windows("^Orvano$"), 5)
            if window:
                break
        self.assertTrue(window, "a double-click shows the control window")
        return self.desktop.geometry(window[0])

    def inputs_window(self):
        window = wait_for(lambda: self.desktop.visible_windows("^Orvano Analog Inputs$"), 10)
        self.assertTrue(window, "the Analog Inputs window did not open")
        return window[0]

    def picture(self, window, x, y, width, height):
        """The raw pixels of a part of a window's client area."""
        return subprocess.run(["import", "-window", window, "-crop", f"{width}x{height}+{x}+{y}", "-depth", "8", "rgb:-"],
                              env=self.desktop.env, capture_output=True).stdout

    @staticmethod
    def log_lines(path, pattern):
        with open(path, encoding="utf-8") as f:
            return [m for m in (re.search(pattern, line) for line in f) if m]

    def test_analog_inputs_window_sends_gains_shows_levels_and_keeps_its_state(self):
        for cards in (2, 4):
            with self.subTest(cards=cards):
                self._inputs_window_round(cards)

    def _inputs_window_round(self, cards):
        log = os.path.join(self.home, f"traffic-{cards}.log")
        shutil.rmtree(os.path.join(self.home, "config"), ignore_errors=True)
        program = self.start(ORVANO_SIM_CARDS=str(cards), ORVANO_SIM_LOG=log)
        try:
            self._drive_inputs_window(program, cards, log)
        finally:
            if program.poll() is None:
                program.kill()
                program.wait()

    def _drive_inputs_window(self, program, cards, log):
        cx, cy, _, _ = self.open_control_window()
        self.desktop.click(cx + 16, cy + 12)  # " Analog Inputs"
        window = self.inputs_window()
        # The window's first wave-in control handle is channel 1's.
        opens = self.log_lines(log, r"waveInOpen device \d+ \(card 0, pair 0\) control format .* handle (0x[0-9A-F]+)")
        self.assertTrue(opens, "no control handle opened")
        handle = opens[0].group(1)
        self.assertEqual(len(self.log_lines(log, r"waveInOpen device .* control format .* -> 0, handle")), 8 * cards)

        # Fader 1 sits in the scroll box (7, 0) > fader section (6, 194) > strip (0, 0) > (12, 12); it
        # shows the driver's gain 100, its knob's centre 52 pixels above its lowest place.
        x, y, _, _ = self.desktop.geometry(window)
        knob_x, knob_y = x + 7 + 6 + 12 + 2, y + 194 + 12 + 112 - 6 - 52
        self.desktop.run("xdotool", "mousemove", str(knob_x), str(knob_y), "mousedown", "1")
        for step in range(1, 7):
            self.desktop.run("xdotool", "mousemove", str(knob_x), str(knob_y - 5 * step))
            time.sleep(0.05)
        self.desktop.run("xdotool", "mouseup", "1")
        sent = wait_for(lambda: self.log_lines(
            log, r"waveInMessage handle " + handle + r" \(card 0, pair 0\) MIX_IN_SET_GAIN dwParam1=0x([0-9A-F]{8}) .* -> 0\b"), 5)
        self.assertTrue(sent, "dragging the fader sent no gain on channel 1's handle")
        value = int(sent[-1].group(1), 16)
        # Linked: both channels of the pair get the gain of the knob 30 pixels higher: 140.
        self.assertEqual(value >> 16, value & 0xFFFF, hex(value))
        self.assertEqual(value & 0xFF, 0)
        self.assertTrue(abs((value >> 8 & 0xFF) - 140) <= 1, hex(value))

        # The meters move: two pictures of the meter section a second apart differ.
        first = self.picture(window, 13, 9, 315, 185)
        time.sleep(1)
        second = self.picture(window, 13, 9, 315, 185)
        self.assertTrue(first and second)
        self.assertNotEqual(first, second, "the meters stood still")

        # Hide the meter section, unlink channels 1-2, move the window; close it from the control window.
        _, _, _, full_height = self.desktop.geometry(window)
        self.desktop.click(x + 16, y + 414 + 16)  # "Level Meter" in the control area
        self.assertTrue(wait_for(lambda: self.desktop.geometry(window)[3] == full_height - 185, 5),
                        "hiding the meters shrinks the window by their height")
        self.desktop.click(x + 7 + 6 + 19 + 7, y + 194 - 185 + 157 + 8)  # chkLink12, moved up with the faders
        self.desktop.run("xdotool", "windowmove", window, "640", "40")  # clear of the control window
        time.sleep(0.5)
        moved = self.desktop.geometry(window)
        self.desktop.click(cx + 16, cy + 12)  # untick " Analog Inputs": the window closes
        self.assertTrue(wait_for(lambda: not self.desktop.visible_windows("^Orvano Analog Inputs$"), 5))
        stored = self.registry()
        self.assertIn('"chkPeakMeter"="0"', stored)
        self.assertIn('"chkLink12"="0"', stored)
        if cards > 1:
            self.assertIn('"chkLink910"="1"', stored)

        self.desktop.click(cx + 16, cy + 12)  # and opens again as it was
        window = self.inputs_window()
        again = wait_for(lambda: (lambda g: g if g[3] == full_height - 185 else None)(self.desktop.geometry(window)), 5)
        self.assertTrue(again, "the hidden meter section stays hidden")
        self.assertTrue(abs(again[0] - moved[0]) <= 2 and abs(again[1] - moved[1]) <= 2, (again, moved))
        code, output = self.end(program)
        self.assertEqual(code, 0, output)
        self.assertNotIn("ERROR: AddressSanitizer", output)

    def sim(self, *command):
        """Changes the simulated card elsewhere, as another program would."""
        # The program's configuration directory names its pipe: the tool runs with the same one.
        env = dict(self.desktop.env, XDG_RUNTIME_DIR=self.home, XDG_CONFIG_HOME=os.path.join(self.home, "config"))
        result = subprocess.run([SIM_TOOL, *command], env=env, capture_output=True, text=True, timeout=10)
        self.assertEqual(result.returncode, 0, result.stderr)

    @staticmethod
    def colours(picture):
        return {picture[i:i + 3] for i in range(0, len(picture) - 2, 3)}

    def test_analog_outputs_window_follows_the_card_and_monitors_inputs(self):
        log = os.path.join(self.home, "traffic.log")
        program = self.start(ORVANO_SIM_CARDS="2", ORVANO_SIM_LOG=log)
        cx, cy, _, _ = self.open_control_window()
        self.desktop.click(cx + 16, cy + 31)  # " Analog Outputs"
        window = wait_for(lambda: self.desktop.visible_windows("^Orvano Analog Outputs$"), 10)
        self.assertTrue(window, "the Analog Outputs window did not open")
        window = window[0]
        self.desktop.run("xdotool", "windowmove", window, "600", "0")  # clear of the control window
        time.sleep(0.5)
        x, y, _, _ = self.desktop.geometry(window)

        # A volume changed elsewhere moves fader 1 on screen; nothing is sent back.
        strip = (7 + 6, 27 + 272, 53, 179)
        before = self.picture(window, *strip)
        with open(log, encoding="utf-8") as f:
            seen = len(f.readlines())
        self.sim("volume", "0", "0", "0x2000")
        self.assertTrue(wait_for(lambda: self.picture(window, *strip) != before, 5), "the fader did not move")
        time.sleep(0.3)
        with open(log, encoding="utf-8") as f:
            after = f.readlines()[seen:]
        self.assertTrue(any("WODM_GETVOLUME" in line for line in after), "the window read the volumes")
        self.assertFalse([line for line in after if "WODM_SETVOLUME" in line], "a value read was sent back")

        # "IN 5-6" on output pair 1-2: the route goes to the driver and the meters read the input.
        in56 = (x + 7 + 6 + 7 + 26, y + 27 + 32 + 8)
        self.desktop.click(*in56)
        self.assertTrue(wait_for(lambda: self.log_lines(
            log, r"waveOutMessage handle \S+ \(card 0, pair 0\) MIX_OUT_SET_MONITOR dwParam1=0x00020000 .* -> 0\b"), 5),
            "no route 0x00020000 for output pair 1-2")
        self.assertTrue(wait_for(lambda: self.log_lines(
            log, r"waveInMessage handle \S+ \(card 0, pair 2\) MIX_IN_GET_LEVELS"), 5),
            "the pair's meters do not read input pair 5-6")

        # OnRec arms it (red); a recording on the card turns it dark red.
        button = (7 + 6 + 7, 27 + 32, 53, 17)
        self.desktop.click(x + 7 + 6 + 7 + 26, y + 27 + 67 + 8)  # OnRec
        red, dark_red = b"\xff\x00\x00", b"\xa8\x00\x00"
        self.assertTrue(wait_for(lambda: red in self.colours(self.picture(window, *button)), 5),
                        "armed on record: red")
        self.sim("record", "0", "2", "on")
        self.assertTrue(wait_for(lambda: dark_red in self.colours(self.picture(window, *button)), 5),
                        "recording: dark red")
        self.sim("record", "0", "2", "off")
        self.assertTrue(wait_for(lambda: red in self.colours(self.picture(window, *button)), 5))
        code, output = self.end(program)
        self.assertEqual(code, 0, output)
        self.assertNotIn("ERROR: AddressSanitizer", output)

    SET_MESSAGES = re.compile(r"MIX_IN_SET_GAIN|MIX_IN_SET_MUTE|WODM_SETVOLUME|MIX_OUT_SET_MUTE|MIX_OUT_SET_MONITOR")

    def scroll_right(self, window, arrow, clicks):
        """Clicks the right arrow of a window's horizontal scroll bar, as a user looks along."""
        x, y, _, _ = self.desktop.geometry(window)
        for _ in range(clicks):
            self.desktop.click(x + arrow[0], y + arrow[1])
            time.sleep(0.15)

    def last_block(self, log, handle_kind, message, card, pair):
        lines = self.log_lines(log, handle_kind + r"Message handle \S+ \(card " + str(card) + ", pair " + str(pair) +
                               r"\) " + message + r" .* -> 0, block = (0x[0-9A-F]{8})")
        return int(lines[-1].group(1), 16) if lines else None

    def test_looking_at_every_card_changes_none(self):
        """Both mixer windows over four cards: shown, scrolled along, widened and opened again,
        they send nothing, and the card keeps what was set elsewhere."""
        log = os.path.join(self.home, "traffic.log")
        program = self.start(ORVANO_SIM_CARDS="4", ORVANO_SIM_LOG=log)
        cx, cy, _, _ = self.open_control_window()
        self.desktop.click(cx + 16, cy + 12)  # " Analog Inputs"
        inputs = self.inputs_window()
        self.desktop.run("xdotool", "windowmove", inputs, "0", "0")
        # Set elsewhere while the inputs window is open: it shows what it read when it opened.
        for command in (("gain", "0", "0", "0x3000"), ("gain", "0", "1", "0x6400"), ("gain", "1", "2", "0x30FF"),
                        ("gain", "3", "7", "0xA400")):
            self.sim(*command)
        self.desktop.click(cx + 16, cy + 31)  # " Analog Outputs"
        outputs = wait_for(lambda: self.desktop.visible_windows("^Orvano Analog Outputs$"), 10)
        self.assertTrue(outputs, "the Analog Outputs window did not open")
        outputs = outputs[0]
        self.desktop.run("xdotool", "windowmove", outputs, "360", "0")
        # The outputs window follows these as they come.
        for command in (("volume", "0", "0", "0xFFFF"), ("volume", "1", "1", "0x0800"), ("volume", "3", "5", "0x1234"),
                        ("route", "2", "3", "0x00010001")):
            self.sim(*command)
        time.sleep(1)
        with open(log, encoding="utf-8") as f:
            seen = len(f.readlines())

        # Along every card and as wide as the windows go; then both closed and opened again, as
        # wide as they were left.
        self.scroll_right(inputs, (7 + 326 - 8, 414 - 8), 14)
        self.scroll_right(outputs, (7 + 325 - 8, 520 - 8), 14)
        for window in (inputs, outputs):
            self.desktop.run("xdotool", "windowsize", window, "1000", str(self.desktop.geometry(window)[3]))
        time.sleep(1)
        control = self.desktop.visible_windows("^Orvano$")[0]

        def click_boxes():
            for box_y in (cy + 12, cy + 31):
                self.desktop.run("xdotool", "windowactivate", "--sync", control)  # the wide windows cover it
                time.sleep(0.3)
                self.desktop.click(cx + 16, box_y)
                time.sleep(1)
        click_boxes()  # closed
        self.assertTrue(wait_for(lambda: not self.desktop.visible_windows("^Orvano Analog"), 5))
        click_boxes()  # and opened again
        self.assertTrue(wait_for(lambda: len(self.desktop.visible_windows("^Orvano Analog")) == 2, 10))
        time.sleep(1)

        with open(log, encoding="utf-8") as f:
            after = f.readlines()[seen:]
        self.assertTrue(any("MIX_IN_GET_GAIN" in line for line in after), "the inputs window read the gains again")
        self.assertEqual([line for line in after if self.SET_MESSAGES.search(line)], [],
                         "looking sent a set message")
        # Read back at the last opening: what was set elsewhere, to the bit.
        self.assertEqual(self.last_block(log, "waveIn", "MIX_IN_GET_GAIN", 0, 0), 0x64003000)
        self.assertEqual(self.last_block(log, "waveIn", "MIX_IN_GET_GAIN", 1, 1) & 0xFFFF, 0x30FF)
        self.assertEqual(self.last_block(log, "waveIn", "MIX_IN_GET_GAIN", 3, 3) >> 16, 0xA400)
        self.assertEqual(self.last_block(log, "waveOut", "WODM_GETVOLUME", 0, 0) & 0xFFFF, 0xFFFF)
        self.assertEqual(self.last_block(log, "waveOut", "WODM_GETVOLUME", 1, 0) >> 16, 0x0800)
        self.assertEqual(self.last_block(log, "waveOut", "WODM_GETVOLUME", 3, 2) >> 16, 0x1234)
        self.assertEqual(self.last_block(log, "waveOut", "MIX_OUT_GET_MONITOR", 2, 3), 0x00010001)
        code, output = self.end(program)
        self.assertEqual(code, 0, output)
        self.assertNotIn("ERROR: AddressSanitizer", output)

    def open_about_box(self):
        """The about box, modal, through the control window's system menu (its last item)."""
        x, y, _, _ = self.desktop.geometry(self.desktop.visible_windows("^Orvano$")[0])
        self.desktop.click(x + 120, y + 58, button=3)
        time.sleep(0.5)
        self.desktop.run("xdotool", "key", "Up", "Return")
        self.assertTrue(wait_for(lambda: self.desktop.visible_windows("^Info$"), 5), "the about box did not open")

    def stacking(self):
        """The program's client windows from the bottom up, as the window manager stacks them."""
        out = self.desktop.run("xprop", "-root", "_NET_CLIENT_LIST_STACKING").stdout
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]

    def test_about_box_over_an_always_on_top_window_is_on_top_and_closes(self):
        program = self.start()
        cx, cy, _, _ = self.open_control_window()
        self.desktop.click(cx + 14, cy + 70 + 14)  # Always On Top
        self.assertTrue(wait_for(self._topmost, 5), "Always On Top")
        self.desktop.click(cx + 16, cy + 31)  # " Analog Outputs"
        window = wait_for(lambda: self.desktop.visible_windows("^Orvano Analog Outputs$"), 10)
        self.assertTrue(window, "the Analog Outputs window did not open")
        window = window[0]
        self.desktop.run("xdotool", "windowmove", window, "338", "85")  # over the screen's centre
        time.sleep(0.5)
        x, y, _, _ = self.desktop.geometry(window)
        for close in ("Escape", "click"):
            with self.subTest(close):
                # The window's own menu: a right click inside it, then its last item, " About...".
                self.desktop.click(x + 3, y + 3, button=3)
                time.sleep(0.5)
                self.desktop.run("xdotool", "key", "Up", "Return")
                about = wait_for(lambda: self.desktop.visible_windows("^Info$"), 5)
                self.assertTrue(about, "the about box did not open")
                about = about[0]
                time.sleep(0.5)
                order = self.stacking()
                self.assertIn(int(about), order)
                self.assertGreater(order.index(int(about)), order.index(int(window)),
                                   "the about box is below the window it was opened from")
                for control in self.desktop.visible_windows("^Orvano$"):
                    self.assertGreater(order.index(int(about)), order.index(int(control)),
                                       "the about box is below the control window")
                if close == "Escape":
                    self.desktop.run("xdotool", "key", "Escape")
                else:
                    ax, ay, _, _ = self.desktop.geometry(about)
                    self.desktop.click(ax + 110 + 37, ay + 266 + 12)  # OK
                self.assertTrue(wait_for(lambda: not self.desktop.visible_windows("^Info$"), 5),
                                f"{close} did not close the about box")
        code, output = self.end(program)
        self.assertEqual(code, 0, output)
        self.assertNotIn("ERROR: AddressSanitizer", output)

    def test_session_end_ends_at_once_with_a_modal_box_open_and_nothing_saved(self):
        # Without the privilege to write anyway: a root test run gives it up for the program.
        unprivileged = () if os.geteuid() != 0 else (
            "setpriv", "--inh-caps=-dac_override,-dac_read_search,-fowner",
            "--bounding-set=-dac_override,-dac_read_search,-fowner")
        config = os.path.join(self.home, "config")
        cases = {
            "configuration directory not writable": lambda: (os.makedirs(config), os.chmod(config, 0o500)),
            "registry.reg a directory": lambda: os.makedirs(os.path.join(config, "orvano", "registry.reg")),
        }
        for name, block in cases.items():
            with self.subTest(name):
                if os.path.exists(config):
                    os.chmod(config, 0o700)
                    shutil.rmtree(config)
                block()
                program = self.start(prefix=unprivileged)
                try:
                    self.open_control_window()
                    self.open_about_box()
                    ended = time.monotonic()
                    program.send_signal(signal.SIGTERM)
                    output, _ = program.communicate(timeout=5)
                    ended = time.monotonic() - ended
                    lines = output.splitlines()
                    self.assertEqual(program.returncode, 0, output)
                    self.assertEqual(len(lines), 1, output)
                    self.assertIn("registry file", lines[0])
                    print(f"\n  {name}: ended {ended:.2f} s after SIGTERM", file=sys.stderr)
                finally:
                    if program.poll() is None:
                        program.kill()
                        program.wait()
                os.chmod(config, 0o700)

    @staticmethod
    def utf16_export(text):
        return b"\xff\xfe" + text.replace("\n", "\r\n").encode("utf-16-le")

    def test_values_of_others_survive_sessions_and_saves(self):
        os.makedirs(os.path.dirname(self.registry_path()))
        with open(self.registry_path(), "wb") as f:
            f.write(self.utf16_export(
                "Windows Registry Editor Version 5.00\n\n"
                "[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano]\n"
                '"Blob"=hex:de,ad,be,ef\n'
                '"Path"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00\n'
                '"List"=hex(7):61,00,00,00,62,00,00,00,00,00\n\n'
                "[HKEY_CURRENT_USER\\software\\Ger\u00e4te]\n"
                '"Name"="Stra\u00dfe"\n'))
        kept = ['"Blob"=hex:de,ad,be,ef',
                '"Path"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00',
                '"List"=hex(7):61,00,00,00,62,00,00,00,00,00',
                "[HKEY_CURRENT_USER\\software\\Ger\u00e4te]", '"Name"="Stra\u00dfe"']
        for session in range(1, 4):
            with self.subTest(session=session):
                program = self.start()
                try:
                    x, y, _, _ = self.open_control_window()
                    self.desktop.click(x + 14, y + 70 + 14)  # Always On Top, on and off by turns
                    time.sleep(0.3)
                    if session == 2:
                        # Another program writes the file while this one runs, in the file's
                        # own form.
                        with open(self.registry_path(), "ab") as f:
                            f.write('[HKEY_CURRENT_USER\\software\\editor]\r\n'
                                    '"note"="written meanwhile"\r\n'.encode("utf-16-le"))
                        kept.append('"note"="written meanwhile"')
                    code, output = self.end(program)
                    self.assertEqual(code, 0, output)
                    self.assertNotIn("damaged", output)
                finally:
                    if program.poll() is None:
                        program.kill()
                        program.wait()
                text = self.registry()
                # Read as a Version 5 file, it stays one: regedit would read its texts and the
                # bytes of its text values wrongly under a REGEDIT4 header.
                self.assertTrue(text.startswith("Windows Registry Editor Version 5.00\n"), text)
                for line in kept:
                    self.assertIn(line + "\n", text)
                self.assertIn(f'"chkStayOnTop"="{session % 2}"\n', text, "this program's own value")
        leftovers = [n for n in os.listdir(os.path.dirname(self.registry_path())) if n != "registry.reg"]
        self.assertEqual(leftovers, [])

    def test_window_stored_off_every_screen_opens_on_screen(self):
        os.makedirs(os.path.dirname(self.registry_path()))
        for top, left in ((-10000, -10000), (4000, 4000), (200, 300)):
            with self.subTest(top=top, left=left):
                with open(self.registry_path(), "w", encoding="utf-8") as f:
                    f.write("REGEDIT4\n\n[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano]\n"
                            f'"Top"=dword:{top & 0xFFFFFFFF:08x}\n"Left"=dword:{left & 0xFFFFFFFF:08x}\n')
                program = self.start()
                try:
                    x, y, width, height = self.open_control_window()
                    self.assertTrue(0 <= x and x + width <= 1024 and 0 <= y and y + height <= 768, (x, y))
                    code, output = self.end(program)
                    self.assertEqual(code, 0, output)
                finally:
                    if program.poll() is None:
                        program.kill()
                        program.wait()
                stored = dict(re.findall(r'"(Top|Left)"=dword:([0-9a-f]{8})', self.registry()))
                if (top, left) == (200, 300):
                    self.assertEqual((int(stored["Top"], 16), int(stored["Left"], 16)), (200, 300),
                                     "a place on the screen is kept to the pixel")
                else:
                    self.assertLess(int(stored["Top"], 16), 768)
                    self.assertLess(int(stored["Left"], 16), 1024)

    def settings_dialog(self):
        window = wait_for(lambda: self.desktop.visible_windows("^Orvano Settings Card #1$"), 10)
        self.assertTrue(window, "the settings dialog did not open")
        return window[0]

    def open_settings_dialog(self):
        """The control window, then its " Settings" box: the box, card 1's dialog and the record."""
        cx, cy, _, _ = self.open_control_window()
        settings_box = (cx + 16, cy + 48 + 7)  # " Settings"
        self.desktop.click(*settings_box)
        dialog = self.settings_dialog()
        before = self.sim_record()
        self.assertEqual(len(before), 880)
        return settings_box, dialog, before

    def sim_record(self):
        """The 880 bytes of the configuration record the simulated driver keeps, after its header."""
        with open(os.path.join(self.home, "state", "orvano-sim", "driver-config.bin"), "rb") as f:
            return f.read()[16:]

    def ticked(self, window, box):
        """Whether the check box at `box` (its client position) shows a tick: black inside its white square."""
        return b"\x00\x00\x00" in self.colours(self.picture(window, box[0] + 3, box[1] + 5, 7, 7))

    def stored_view(self):
        """The dialog's stored page, port, command, channel and filter view, as numbers."""
        section = self.registry().split("[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano Settings Card #1]")
        self.assertEqual(len(section), 2, "the dialog stored no state")
        values = dict(re.findall(r'^"(\w+)"=dword:([0-9a-f]{8})$', section[1].split("\n\n")[0], re.M))
        return {name: int(values[name], 16) for name in ("pgMain", "pgFilterView", "lstDevice", "lstCommand", "lstChannel")}

    def test_settings_dialog_switches_a_filter_in_the_matrix_and_keeps_its_view(self):
        program = self.start(ORVANO_SIM_CARDS="1")
        settings_box, dialog, before = self.open_settings_dialog()
        x, y, _, _ = self.desktop.geometry(dialog)

        def choose(list_x, list_y, item):
            """Opens a drop-down list and takes its item `item` (counted from the first) by keys."""
            self.desktop.click(x + list_x, y + list_y)
            time.sleep(0.4)
            self.desktop.run("xdotool", "key", "Home", *(["Down"] * item), "Return")
            time.sleep(0.4)

        # The page "Midi" (its tab after "Audio"), the port "Orvix-M Midi In 1", whose filters
        # the driver delivers switched on; the command "Program Change", then Channel 10.
        self.desktop.click(x + 65, y + 18)
        time.sleep(0.3)
        choose(82 + 80, 54 + 10, 2)
        choose(46 + 90, 162 + 10, 5)
        self.desktop.click(x + 185, y + 141)  # "View by Channel"
        time.sleep(0.3)
        choose(46 + 60, 162 + 10, 9)
        # "View by Matrix", then the box of row " Program change", column 10: the matrix panel
        # lies at (38, 154); row 5 at 22 + 5 * 24, its box 10 at 116 + 9 * 15.
        self.desktop.click(x + 275, y + 141)
        time.sleep(0.3)
        box = (38 + 116 + 9 * 15, 154 + 22 + 5 * 24 + 2)
        self.desktop.click(x + box[0] + 6, y + box[1] + 8)
        time.sleep(0.3)
        self.assertTrue(self.ticked(dialog, box), "the box shows its tick")
        self.assertFalse(self.ticked(dialog, (box[0] - 15, box[1])), "the box beside it does not")
        self.desktop.click(x + 366 + 37, y + 480 + 12)  # Ok
        self.assertTrue(wait_for(lambda: not self.desktop.visible_windows("^Orvano Settings Card #1$"), 5),
                        "Ok closes the dialog")

        # Exactly one bit: bit 9 (channel 10) of word 4 (Program Change) of port 2 (In 1) of card 0.
        after = wait_for(lambda: (lambda r: r if r != before else None)(self.sim_record()), 5)
        self.assertTrue(after, "nothing reached the driver")
        changed = [i for i in range(880) if before[i] != after[i]]
        at = 120 + 2 * 24 + 8 + 2 * 4 + 1
        self.assertEqual(changed, [at], "only the byte of that bit")
        self.assertEqual(after[at] ^ before[at], 0x02)
        stored = self.stored_view()
        self.assertEqual(stored, {"pgMain": 1, "pgFilterView": 2, "lstDevice": 2, "lstCommand": 5, "lstChannel": 9})

        # Opened again: the same page, port and view, the box ticked; closing stores the same
        # selections again, which it could only do if they were restored.
        self.assertTrue(wait_for(lambda: self.desktop.run("xdotool", "search", "--onlyvisible", "--name",
                                                          "^Orvano$").stdout, 5))
        time.sleep(0.5)
        self.desktop.click(*settings_box)
        dialog = self.settings_dialog()
        time.sleep(0.5)
        self.assertTrue(self.ticked(dialog, box), "the matrix of In 1 shows again, with its box ticked")
        self.assertFalse(self.ticked(dialog, (box[0] - 15, box[1])))
        self.desktop.run("xdotool", "windowfocus", "--sync", dialog, "key", "Escape")
        self.assertTrue(wait_for(lambda: not self.desktop.visible_windows("^Orvano Settings Card #1$"), 5))
        self.assertEqual(self.stored_view(), stored)
        self.assertEqual(self.sim_record(), after, "Cancel sends nothing")
        code, output = self.end(program)
        self.assertEqual(code, 0, output)
        self.assertNotIn("ERROR: AddressSanitizer", output)

    # The page "Audio" lies at (12, 32) in the dialog's client area, its group " Direct Sound " at
    # (6, 108) in the page.
    CURSOR_BOX = (12 + 6 + 12, 32 + 108 + 108)  # " Optimized Cursor Handling"
    DEVICES_BOX = (12 + 6 + 12, 32 + 108 + 160)  # " Available Playback Devices limited to:"

    def press(self, window, key):
        """A key pressed in `window` as the user presses it: the window has the focus first."""
        self.desktop.run("xdotool", "windowfocus", "--sync", window, "key", key)

    def test_settings_dialog_sends_an_audio_change_on_enter_and_opens_the_next_card_beside_it(self):
        program = self.start(ORVANO_SIM_CARDS="2")
        settings_box, dialog, before = self.open_settings_dialog()
        x, y, _, _ = self.desktop.geometry(dialog)
        box = self.CURSOR_BOX
        was = self.ticked(dialog, box)
        self.desktop.click(x + box[0] + 6, y + box[1] + 8)
        time.sleep(0.3)
        self.assertNotEqual(self.ticked(dialog, box), was, "the click switched the box")
        self.press(dialog, "Return")
        self.assertTrue(wait_for(lambda: not self.desktop.visible_windows("^Orvano Settings Card #1$"), 5),
                        "Enter is Ok: the dialog closes")
        # Byte for byte: the flag at offset 76 of card 0's slice, written as -1 or 0, and
        # nothing else.
        after = wait_for(lambda: (lambda r: r if r != before else None)(self.sim_record()), 5)
        self.assertTrue(after, "nothing reached the driver")
        expected = bytearray(before)
        expected[76:80] = b"\x00" * 4 if was else b"\xff" * 4
        self.assertEqual(after, bytes(expected))

        # ">>" opens the second card's dialog 24 pixels right of and below the first; Escape
        # closes it, then the first, and nothing is sent.
        self.assertTrue(wait_for(lambda: self.desktop.visible_windows("^Orvano$"), 5))
        time.sleep(0.5)
        self.desktop.click(*settings_box)
        dialog = self.settings_dialog()
        time.sleep(0.5)
        x, y, _, _ = self.desktop.geometry(dialog)
        self.desktop.click(x + 8 + 20, y + 480 + 12)  # ">>"
        second = wait_for(lambda: self.desktop.visible_windows("^Orvano Settings Card #2$"), 10)
        self.assertTrue(second, ">> opens the second card's dialog")
        time.sleep(0.5)
        x2, y2, _, _ = self.desktop.geometry(second[0])
        self.assertEqual((x2 - x, y2 - y), (24, 24))
        self.press(second[0], "Escape")
        self.assertTrue(wait_for(lambda: not self.desktop.visible_windows("^Orvano Settings Card #2$"), 5),
                        "Escape closes the second card's dialog")
        self.assertTrue(self.desktop.visible_windows("^Orvano Settings Card #1$"), "the first stays")
        self.press(dialog, "Escape")
        self.assertTrue(wait_for(lambda: not self.desktop.visible_windows("^Orvano Settings Card #1$"), 5))
        self.assertEqual(self.sim_record(), after, "Escape sends nothing")
        code, output = self.end(program)
        self.assertEqual(code, 0, output)
        self.assertNotIn("ERROR: AddressSanitizer", output)

    def test_a_refused_ok_shows_the_restart_notice_then_the_error_and_keeps_the_dialog_open(self):
        program = self.start(ORVANO_SIM_CARDS="1", ORVANO_SIM_REFUSE_RECONFIG="1")
        cx, cy, _, _ = self.open_control_window()
        self.desktop.click(cx + 16, cy + 48 + 7)  # " Settings"
        dialog = self.settings_dialog()
        before = self.sim_record()
        x, y, _, _ = self.desktop.geometry(dialog)
        box = self.DEVICES_BOX
        self.desktop.click(x + box[0] + 6, y + box[1] + 8)
        time.sleep(0.3)
        self.press(dialog, "Return")
        # The notice first, alone; the driver's refusal after it.
        notice = wait_for(lambda: self.desktop.visible_windows("^Orvano Info$"), 10)
        self.assertTrue(notice, "the restart notice")
        self.assertFalse(self.desktop.visible_windows("^Error$"), "the error waits for the notice")
        self.press(notice[0], "Return")
        error = wait_for(lambda: self.desktop.visible_windows("^Error$"), 10)
        self.assertTrue(error, "the driver's refusal")
        self.assertFalse(self.desktop.visible_windows("^Orvano Info$"))
        self.press(error[0], "Return")
        self.assertTrue(wait_for(lambda: not self.desktop.visible_windows("^Error$"), 5))
        time.sleep(0.5)
        self.assertTrue(self.desktop.visible_windows("^Orvano Settings Card #1$"), "the dialog stays open")
        self.assertEqual(self.sim_record(), before, "nothing reached the driver")
        # Cancel then closes it without another attempt.
        self.press(dialog, "Escape")
        self.assertTrue(wait_for(lambda: not self.desktop.visible_windows("^Orvano Settings Card #1$"), 5))
        time.sleep(0.5)
        self.assertFalse(self.desktop.visible_windows("^Orvano Info$") or self.desktop.visible_windows("^Error$"))
        self.assertEqual(self.sim_record(), before)
        code, output = self.end(program)
        self.assertEqual(code, 0, output)
        self.assertNotIn("ERROR: AddressSanitizer", output)

    def keys(self, *keys):
        """Keys typed as the user types them, to the window that has the keyboard."""
        for key in keys:
            self.desktop.run("xdotool", "key", "--delay", "60", key)
            time.sleep(0.25)

    def wait_active(self, window, what):
        self.assertTrue(wait_for(lambda: self.active_window() == window, 10), what + " does not have the keyboard")

    def test_keyboard_alone_opens_the_mixer_moves_a_fader_mutes_and_changes_a_midi_filter(self):
        # The icon's menu takes no keys (a notification area's icons never have the keyboard), so
        # the control window comes by a double-click on the icon, as in the other tests; from
        # there on only keys.
        log = os.path.join(self.home, "traffic.log")
        program = self.start(ORVANO_SIM_CARDS="1", ORVANO_SIM_LOG=log)
        self.open_control_window()
        control = self.desktop.visible_windows("^Orvano$")[0]
        self.wait_active(control, "the control window")
        # The first box, " Analog &Inputs", has the focus; Tab goes round the four boxes back to
        # it, and Space ticks it.
        self.keys("Tab", "Tab", "Tab", "Tab", "space")
        window = self.inputs_window()
        self.wait_active(window, "the Analog Inputs window")
        opens = self.log_lines(log, r"waveInOpen device \d+ \(card 0, pair 0\) control format .* handle (0x[0-9A-F]+)")
        self.assertTrue(opens, "no control handle opened")
        handle = opens[0].group(1)

        # The first fader has the focus: Up moves it a step above the driver's gain 100, and the
        # linked pair sends 101 for both channels on channel 1's handle.
        self.keys("Up")
        gains = wait_for(lambda: self.log_lines(
            log, r"waveInMessage handle " + handle + r" \(card 0, pair 0\) MIX_IN_SET_GAIN dwParam1=0x([0-9A-F]{8}) .* -> 0\b"), 5)
        self.assertTrue(gains, "Up sent no gain")
        self.assertEqual(gains[-1].group(1), "65006500")
        # Tab past the right fader to channel 1's mute button; Space mutes channel 1 alone.
        self.keys("Tab", "Tab", "space")
        mutes = wait_for(lambda: self.log_lines(
            log, r"waveInMessage handle " + handle + r" \(card 0, pair 0\) MIX_IN_SET_MUTE dwParam1=0x([0-9A-F]{8}) .* -> 0\b"), 5)
        self.assertTrue(mutes, "Space sent no mute")
        self.assertEqual(mutes[-1].group(1), "0000FFFF")

        # Back to the control window (the window manager's Alt+Tab); its focus is where it was, on
        # " Analog Inputs": two Tabs reach " &Settings", Space opens the first card's dialog.
        self.keys("alt+Tab")
        self.wait_active(control, "the control window, after Alt+Tab,")
        self.keys("Tab", "Tab", "space")
        dialog = self.settings_dialog()
        self.wait_active(dialog, "the settings dialog")
        before = self.sim_record()
        # The page tabs have the focus: Right shows the page "Midi". The driver delivers Out 1's
        # filters switched off: Alt+V (its only owner there, " Filters acti&ve") switches them on,
        # Alt+X (" System E&xclusive") then ticks that filter, and Enter is Ok.
        self.keys("Right", "alt+v", "alt+x", "Return")
        self.assertTrue(wait_for(lambda: not self.desktop.visible_windows("^Orvano Settings Card #1$"), 5),
                        "Enter is Ok: the dialog closes")
        after = wait_for(lambda: (lambda r: r if r != before else None)(self.sim_record()), 5)
        self.assertTrue(after, "nothing reached the driver")
        # Card 0's port 0 (Out 1) lies at 120: filtersOn at +4 (-1 now), the system filters' low
        # byte at +22 (bit 0: System Exclusive); nothing else changed.
        expected = bytearray(before)
        expected[124:128] = b"\xff" * 4
        expected[142] ^= 0x01
        self.assertEqual([i for i in range(880) if after[i] != expected[i]], [])
        self.assertTrue(after[142] & 0x01, "System Exclusive is filtered")
        code, output = self.end(program)
        self.assertEqual(code, 0, output)
        self.assertNotIn("ERROR: AddressSanitizer", output)

    def _topmost(self):
        for w in self.desktop.visible_windows("^Orvano$"):
            if "_NET_WM_STATE_ABOVE" in self.desktop.run("xprop", "-id", w, "_NET_WM_STATE").stdout:
                return True
        return False


if __name__ == "__main__":
    unittest.main()
