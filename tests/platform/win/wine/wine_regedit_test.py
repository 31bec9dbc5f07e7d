"""The registry file against a real regedit, Wine's, in a private Wine prefix:

- the program's own file (REGEDIT4, and Version 5 where its text needs it), imported by regedit,
  holds what the program meant, value for value and byte for byte, for every type;
- a file written by hand with everything regedit accepts (blanks, comments after lines and
  inside lists of bytes, removals, an unescaped path, Windows-1252 text, other roots), and a file
  that regedit itself exported, mean the same to regedit after the program rewrote them (it
  added a value, once within REGEDIT4 and once making the file a Version 5 file);
- and the program reads every one of these files as regedit reads it.

    wine_regedit_test.py <orvano-regfile>

Where Wine is not installed, it says "skipped: wine64 not installed" and exits with 77, which
ctest counts as skipped.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
BASE = "Software\\OrvanoInterop"
CURRENT_USER = "HKEY_CURRENT_USER\\" + BASE
LOCAL_MACHINE = "HKEY_LOCAL_MACHINE\\" + BASE


def find_wine():
    for name in ("wine64", "wine"):
        path = shutil.which(name)
        if path:
            return path
    # Debian's wine64 package alone puts its loader there, without a command on the path.
    for path in ("/usr/lib/wine/wine64", "/usr/lib/wine/wine"):
        if os.access(path, os.X_OK):
            return path
    return None


def find_wineserver(wine):
    here = os.path.dirname(os.path.realpath(wine))
    for path in (os.path.join(here, "wineserver64"), os.path.join(here, "wineserver")):
        if os.access(path, os.X_OK):
            return path
    return shutil.which("wineserver")


def utf16(text):
    return text.encode("utf-16-le")


def sz(text):
    """A text value as the registry holds it: UTF-16LE with its terminating zero."""
    return (1, utf16(text) + b"\0\0")


def dword(number):
    return (4, number.to_bytes(4, "little"))


class Wine:
    def __init__(self, wine, directory):
        self.wine = wine
        self.server = find_wineserver(wine)
        self.directory = directory
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": directory,
            "WINEPREFIX": os.path.join(directory, "prefix"),
            "WINEDEBUG": "-all",
            # No Mono or Gecko to install, no window to open (there is no display).
            "WINEDLLOVERRIDES": "mscoree,mshtml=",
            # A Western locale, whose ANSI code page is Windows-1252.
            "LC_ALL": "C.UTF-8",
            "LANG": "C.UTF-8",
        }
        self.calls = 0

    def run(self, *args):
        """Runs a Wine program; its output goes to a file, not a pipe, since the helper processes
        Wine starts would hold a pipe open (and the call waiting) long after it ended."""
        self.calls += 1
        log = os.path.join(self.directory, "wine.log")
        with open(log, "wb") as out:
            done = subprocess.run([self.wine, *args], cwd=self.directory, env=self.env,
                                  stdin=subprocess.DEVNULL, stdout=out, stderr=out, timeout=300)
        with open(log, "rb") as f:
            done.stderr = f.read()
        return done

    def boot(self):
        if self.server:
            # Kept running between the calls (it would linger a few seconds after each anyway).
            subprocess.run([self.server, "-p"], env=self.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        return self.run("wineboot", "-i")

    def stop(self):
        if self.server:
            for option in ("-k", "-w"):
                subprocess.run([self.server, option], env=self.env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)

    def import_file(self, name):
        done = self.run("regedit", "/S", name)
        if done.returncode != 0:
            raise AssertionError(f"regedit could not import {name}: {done.stderr!r}")

    def export(self, key):
        out = os.path.join(self.directory, "export.reg")
        if os.path.exists(out):
            os.remove(out)
        self.run("regedit", "/E", "export.reg", key)
        if not os.path.exists(out):
            return b""  # the key is not there
        with open(out, "rb") as f:
            return f.read()

    def delete(self, key):
        self.run("regedit", "/D", key)


def unquote(text, start):
    """The string at text[start] (a quote) as regedit reads it, and the position after it."""
    out = []
    i = start + 1
    while text[i] != '"':
        if text[i] == "\\":
            i += 1
            out.append({"n": "\n", "r": "\r"}.get(text[i], text[i]))
        else:
            out.append(text[i])
        i += 1
    return "".join(out), i + 1


def parse_export(data):
    """What a file that regedit exported holds: {key (folded): {name: (type, bytes)}}."""
    if data.startswith(b"\xff\xfe"):
        text, unicode = data[2:].decode("utf-16-le"), True
    else:
        text, unicode = data.decode("cp1252"), False
    lines = text.replace("\r\n", "\n").split("\n")
    assert lines[0] in ("Windows Registry Editor Version 5.00", "REGEDIT4"), lines[0]
    keys = {}
    current = None
    pending = ""
    for line in lines[1:]:
        line = pending + line
        if line.endswith("\\") and not line.startswith("["):
            pending = line[:-1].strip() if pending else line[:-1]
            continue
        pending = ""
        if not line.strip():
            continue
        if line.startswith("["):
            current = keys.setdefault(line[1:line.rindex("]")].casefold(), {})
            continue
        if line.startswith("@="):
            name, rest = "", line[2:]
        else:
            name, end = unquote(line, 0)
            rest = line[end + 1:]
        if rest.startswith('"'):
            current[name] = sz(unquote(rest, 0)[0])
        elif rest.startswith("dword:"):
            current[name] = dword(int(rest[6:], 16))
        else:
            kind, _, items = rest.partition(":")
            value_type = 3 if kind == "hex" else int(kind[4:-1], 16)
            raw = bytes(int(b, 16) for b in items.replace(" ", "").split(",") if b)
            if value_type in (1, 2, 7) and not unicode:
                raw = utf16(raw.decode("cp1252"))
            current[name] = (value_type, raw)
    return keys


def under(keys, *prefixes):
    return {k: v for k, v in keys.items() if any(k == p.casefold() or k.startswith(p.casefold() + "\\")
                                                  for p in prefixes)}


class Test:
    def __init__(self, tool, wine, directory):
        self.tool = tool
        self.wine = wine
        self.directory = directory
        self.passed = 0
        self.failures = []

    def check(self, what, condition, detail=""):
        if condition:
            self.passed += 1
        else:
            self.failures.append(f"{what}: {detail}")
            print(f"FAILED: {what}\n{detail}", flush=True)

    def check_same(self, what, got, expected):
        if got == expected:
            self.passed += 1
            return
        lines = []
        for key in sorted(set(got) | set(expected)):
            g, e = got.get(key), expected.get(key)
            if g == e:
                continue
            if g is None or e is None:
                lines.append(f"  key {key}: {'missing' if g is None else 'not expected'}")
                continue
            for name in sorted(set(g) | set(e)):
                if g.get(name) != e.get(name):
                    lines.append(f"  {key} {name!r}: got {g.get(name)!r}, expected {e.get(name)!r}")
        self.check(what, False, "\n".join(lines))

    def path(self, name):
        return os.path.join(self.directory, name)

    def edit(self, name, changes):
        """Changes the file through the program's own store; the problems it read are returned."""
        def h(text):
            return text.encode("utf-8").hex() if text else "-"
        lines = []
        for change in changes:
            if change[0] == "delvalue":
                lines.append(f"delvalue {h(change[1])} {h(change[2])}")
            elif change[0] == "delkey":
                lines.append(f"delkey {h(change[1])}")
            else:
                key, value_name, (value_type, data) = change
                if value_type == 1 and isinstance(data, str):
                    lines.append(f"set {h(key)} {h(value_name)} sz {h(data)}")
                elif value_type == 4 and isinstance(data, int):
                    lines.append(f"set {h(key)} {h(value_name)} dword {data:08x}")
                else:
                    lines.append(f"set {h(key)} {h(value_name)} {value_type} {data.hex() or '-'}")
        done = subprocess.run([self.tool, "edit", self.path(name)], input="\n".join(lines) + "\n",
                              capture_output=True, text=True, env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
        if done.returncode != 0:
            raise AssertionError(f"orvano-regfile edit failed: {done.stderr}")
        return done.stderr

    def dump(self, name):
        done = subprocess.run([self.tool, "dump", self.path(name)], capture_output=True, text=True,
                              env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
        if done.returncode != 0:
            raise AssertionError(f"orvano-regfile dump failed: {done.stderr}")
        result = json.loads(done.stdout)
        keys = {key.casefold(): {name: (value[0], bytes.fromhex(value[1])) for name, value in values.items()}
                for key, values in result["keys"].items()}
        return result, keys

    def through_regedit(self, name):
        """What regedit holds under the test's keys after importing the file (then removed)."""
        self.wine.import_file(name)
        keys = {}
        for key in (CURRENT_USER, LOCAL_MACHINE):
            exported = self.wine.export(key)
            if exported:
                keys.update(parse_export(exported))
        for key in (CURRENT_USER, LOCAL_MACHINE):
            self.wine.delete(key)
        return under(keys, CURRENT_USER, LOCAL_MACHINE)

    def program_reads(self, name):
        result, keys = self.dump(name)
        return result, under(keys, CURRENT_USER, LOCAL_MACHINE)


def values_of_every_type(key):
    """The program's own values: every type, text with what quoting and code pages must carry."""
    blob = bytes(range(100))
    return [
        (key, "plain", sz("Orvano Analog Inputs")),
        (key, "latin", sz("Ger\u00e4t \u2013 \u201cquoted\u201d \u20ac \u0153")),
        (key, "path", sz('C:\\Program Files\\Orvano\\"x" \\\\server\\')),
        (key, "lines", sz("one\ntwo\r\nthree")),
        (key, "empty", sz("")),
        (key, 'N\u00e4me "q" \\x', sz("1")),
        (key, "", sz("the default value")),
        (key, "zero", dword(0)),
        (key, "answer", dword(42)),
        (key, "all bits", dword(0xFFFFFFFF)),
        (key, "blob", (3, blob)),
        (key, "no bytes", (3, b"")),
        (key, "expand", (2, utf16("%SystemRoot%\\Ger\u00e4t\0"))),
        (key, "multi", (7, utf16("a\0\u00c4\0\0"))),
        (key, "none", (0, b"\xff\x00")),
        (key, "qword", (11, bytes(range(1, 9)))),
        (key, "text as bytes", (1, utf16("x\u00e4\0"))),
        (key + "\\Schl\u00fcssel", "inside", dword(7)),
    ]


def as_keys(values, root="HKEY_CURRENT_USER"):
    keys = {}
    for key, name, value in values:
        parts = key.split("\\")
        for n in range(2, len(parts) + 1):
            keys.setdefault((root + "\\" + "\\".join(parts[:n])).casefold(), {})
        keys[(root + "\\" + key).casefold()][name] = value
    return under(keys, CURRENT_USER, LOCAL_MACHINE)


def for_edit(values):
    """The values as changes: a text as its text, a number as its number."""
    changes = []
    for key, name, (value_type, data) in values:
        if value_type == 1 and data.endswith(b"\0\0") and len(data) % 2 == 0 and name != "text as bytes":
            changes.append((key, name, (1, data[:-2].decode("utf-16-le"))))
        elif value_type == 4:
            changes.append((key, name, (4, int.from_bytes(data, "little"))))
        else:
            changes.append((key, name, (value_type, data)))
    return changes


HAND_WRITTEN = (
    "REGEDIT4\r\n"
    "; written by hand\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\OrvanoInterop\\Hand] ; a comment after the key\r\n"
    '  "indented" = "spaces around ="\r\n'
    '"path"="C:\\Program Files\\Orvano"\r\n'
    '"escaped"="C:\\\\Program Files\\\\\\"x\\""\r\n'
    '"latin"="Ger\u00e4t \u2013 \u201cq\u201d \u20ac \u0153"\r\n'
    '"GER\u00c4T"="upper"\r\n'
    '"ger\u00e4t"="lower wins"\r\n'
    '"after"=dword:0000002a ; a comment after a value\r\n'
    '"str"="x";comment\r\n'
    '"blob"=hex:01,02,03,\\\r\n'
    "  ; a comment inside the list\r\n"
    "  04,05,\\ ; and after a backslash\r\n"
    "\r\n"
    "  06\r\n"
    '"expand"=hex(2):25,53,79,73,74,65,6d,52,6f,6f,74,25,5c,e4,00\r\n'
    '"multi"=hex(7):61,00,c4,00,00\r\n'
    '"none"=hex(0):ff,00\r\n'
    '"qword"=hex(b):01,02,03,04,05,06,07,08\r\n'
    '"textbytes"=hex(1):78,e4,00\r\n'
    '"removed"="soon gone"\r\n'
    '"removed"=-\r\n'
    '"never"=- ; was never there\r\n'
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\OrvanoInterop\\Hand\\Old]\r\n"
    '"x"="1"\r\n'
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\OrvanoInterop\\Hand\\Old\\Sub]\r\n"
    '"y"="2"\r\n'
    "\r\n"
    "[-HKEY_CURRENT_USER\\Software\\OrvanoInterop\\Hand\\Old]\r\n"
    "\r\n"
    "[hkey_current_user\\Software\\OrvanoInterop\\Hand\\Lower]\r\n"
    '@="default"\r\n'
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\OrvanoInterop\\Hand]\r\n"
    '"machine"="kept"\r\n'
    "; the end\r\n"
).encode("cp1252")

COMMENTS = ["; written by hand", "; a comment after the key", "; a comment after a value", ";comment",
            "; a comment inside the list", "; and after a backslash", "; was never there", "; the end"]


def file_text(data):
    return data[2:].decode("utf-16-le") if data.startswith(b"\xff\xfe") else data.decode("cp1252")


def run(test):
    wine = test.wine
    # The program's own values, in the REGEDIT4 file it writes.
    own = values_of_every_type(BASE + "\\Own")
    test.edit("own.reg", for_edit(own) + [
        (BASE + "\\Own", "gone", sz("soon")), ("delvalue", BASE + "\\Own", "gone"),
        (BASE + "\\Own\\Gone\\Sub", "x", dword(1)), ("delkey", BASE + "\\Own\\Gone")])
    with open(test.path("own.reg"), "rb") as f:
        test.check("the program's file of Windows-1252 text is a REGEDIT4 file", f.read().startswith(b"REGEDIT4\n"))
    test.check_same("regedit reads the program's REGEDIT4 file as the program meant it",
                    test.through_regedit("own.reg"), as_keys(own))
    test.check_same("the program reads its REGEDIT4 file as regedit does",
                    test.program_reads("own.reg")[1], as_keys(own))

    # Text beyond Windows-1252: a Version 5 file.
    wide = values_of_every_type(BASE + "\\Wide") + [
        (BASE + "\\Wide", "greek", sz("\u03a9mega \u2713 \U0001f600")),
        (BASE + "\\Wide\\\u041a\u043b\u044e\u0447", "\u0438\u043c\u044f", sz("\u0437\u043d\u0430\u0447\u0435\u043d\u0438\u0435"))]
    test.edit("wide.reg", for_edit(wide))
    with open(test.path("wide.reg"), "rb") as f:
        test.check("the program's file of text beyond Windows-1252 is a Version 5 file",
                   f.read().startswith(b"\xff\xfe" + utf16("Windows Registry Editor Version 5.00\r\n")))
    wine.import_file("wide.reg")
    exported = wine.export(CURRENT_USER + "\\Wide")
    wine.delete(CURRENT_USER)
    with open(test.path("exported.reg"), "wb") as f:
        f.write(exported)
    wide_key = CURRENT_USER + "\\Wide"
    test.check_same("regedit reads the program's Version 5 file as the program meant it",
                    under(parse_export(exported), wide_key), under(as_keys(wide), wide_key))
    test.check_same("the program reads regedit's own export as regedit wrote it",
                    under(test.program_reads("exported.reg")[1], wide_key), under(as_keys(wide), wide_key))

    # A file regedit wrote, changed by the program: regedit reads the same, and the new value.
    before = test.through_regedit("exported.reg")
    test.edit("exported.reg", [(BASE + "\\Wide", "added", sz("by the program"))])
    expected = {k: dict(v) for k, v in before.items()}
    expected[(CURRENT_USER + "\\Wide").casefold()]["added"] = sz("by the program")
    test.check_same("regedit reads its own export, rewritten by the program, as before",
                    test.through_regedit("exported.reg"), expected)

    # A file written by hand, with all regedit accepts.
    with open(test.path("hand.reg"), "wb") as f:
        f.write(HAND_WRITTEN)
    meant = test.through_regedit("hand.reg")
    result, read = test.program_reads("hand.reg")
    test.check("the program reads the hand-written file without a problem", not result["problems"],
               repr(result["problems"]))
    test.check_same("the program reads the hand-written file as regedit does", read, meant)
    hand = (CURRENT_USER + "\\Hand").casefold()
    for name, added, version in (("hand4.reg", "plain", b"REGEDIT4\r\n"),
                                 ("hand5.reg", "\u03a9mega", b"\xff\xfe" + utf16("Windows Registry"))):
        shutil.copy(test.path("hand.reg"), test.path(name))
        problems = test.edit(name, [(BASE + "\\Hand", "added", (1, added))])
        test.check(f"{name}: the program's store reads the hand-written file without a problem",
                   not problems, problems)
        with open(test.path(name), "rb") as f:
            data = f.read()
        test.check(f"{name}: written in the form it needs", data.startswith(version), repr(data[:40]))
        text = file_text(data)
        for comment in COMMENTS:
            test.check(f"{name}: the comment {comment!r} is kept", comment in text, text)
        expected = {k: dict(v) for k, v in meant.items()}
        expected[hand]["added"] = sz(added)
        test.check_same(f"{name}: regedit reads the rewritten hand-written file as the original",
                        test.through_regedit(name), expected)


def main():
    tool = sys.argv[1]
    wine_path = find_wine()
    if not wine_path:
        print("skipped: wine64 not installed")
        return SKIPPED
    directory = tempfile.mkdtemp(prefix="orvano-wine-")
    wine = Wine(wine_path, directory)
    test = Test(tool, wine, directory)
    started = time.monotonic()
    try:
        booted = wine.boot()
        boot_seconds = time.monotonic() - started
        if booted.returncode != 0:
            print(f"wineboot failed: {booted.stderr!r}")
            return 1
        run(test)
    finally:
        wine.stop()
        shutil.rmtree(directory, ignore_errors=True)
    total = time.monotonic() - started
    print(f"Wine at {wine_path}: prefix made in {boot_seconds:.1f} s, {wine.calls} calls, "
          f"{total:.1f} s in all")
    print(f"{test.passed} passed, {len(test.failures)} failed")
    return 1 if test.failures else 0


if __name__ == "__main__":
    sys.exit(main())
