#!/usr/bin/env python3
"""Mutation testing: plants one small fault at a time in a copy of the sources, builds the named
test binary there and runs it, to see whether the tests notice.

usage:
  tools/mutate.py TABLE [TABLE...] [options]      the mutants a table lists
  tools/mutate.py --rules FOLDER --test "TARGET [FILTER]" [options]
                                                  operator mutants made over a folder's sources
  add --list to see the numbered mutants (and check a table) without building anything

Every mutant is reported as
  caught         the tests failed, crashed or timed out with the fault in place
  NOT CAUGHT     the tests passed with the fault in place: a gap in the tests
  did not build  the fault does not compile (counted apart, never as caught)
  table error    the row's original text is missing from its file or occurs more than once,
                 or its test fails (or selects no test) even without a fault

The real tree is never written. The tool keeps a copy of the files git knows (tracked, and
untracked ones that are not ignored, as they are in the working tree) in WORK/tree and a build of
that copy in WORK/build (WORK: build/mutate unless --work says otherwise). The copy is brought up
to date at every start and each mutant's file is restored after its run, also when the run is
interrupted (Ctrl+C, SIGTERM) or fails.

Before the mutants, each test they use runs once on the unchanged copy (the baseline): it must
pass, and its filter must select at least one test; otherwise its mutants are table errors.

The table: blocks separated by blank lines, one mutant a block; lines starting with # are
comments. Each line of a block is "key: value"; a line starting with a space or tab continues the
value above it on a new line.
  file:      the source file, relative to the repository's root
  original:  the text to change; it must occur exactly once in the file. Any run of spaces and
             line breaks in it matches any run of spaces and line breaks in the file, so a table
             survives reformatting and may join lines
  changed:   what replaces it (may be empty: the text is deleted)
  test:      the test binary's CMake target, then optionally a GoogleTest filter
             ("test_mixer AoutTest.*:MixerWindowTest/1.*"); --test gives it to rows without one
  why:       what a user would notice of the fault, in a sentence
Example:
  file: src/mixer/MixerWindow.cpp
  original: if (meter) meter->UMMeterTick(Message);
  changed: if (meter && false) meter->UMMeterTick(Message);
  test: test_mixer MixerWindowTest/*.MetersFallAndReleaseTheirPeakOnTheWindowsTicks
  why: the meters stay up after a signal stops and the peak is never released

The rules (--rules FOLDER: every .cpp, .cc and .h file git knows below FOLDER), each applied at
every place it fits, one mutant a place; comments, strings and preprocessor lines are left alone:
  == and != swapped; && and || swapped; the comparisons < > <= >= moved by one (< to <=, ...);
  true and false swapped; + 1 and - 1 swapped; a ! dropped; a statement on a line of its own
  (a call, an assignment, an increment) replaced by {}.
Operators count only with spaces on both sides, as clang-format writes them, so template
brackets and -> are left alone.

Exit status: 0 every mutant caught (or did not build); 1 a mutant NOT CAUGHT; 2 the table or the
set-up is wrong (a table error, a failing baseline, a build of the unchanged copy that fails), over
1; 128+n when stopped by signal n (130 for Ctrl+C).
"""

from __future__ import annotations

import argparse
import json
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import time
from dataclasses import dataclass, field
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
TABLE_KEYS = ("file", "original", "changed", "test", "why")
RULE_SUFFIXES = (".cpp", ".cc", ".h")
# GoogleTest's opening line when a filter selects nothing.
NO_TESTS = re.compile(r"^\[=+\] Running 0 tests", re.MULTILINE)

DEFAULT_CONFIGURE = "cmake --preset {preset} -B {build} {cmake_args}"
DEFAULT_BUILD = "ninja -C {build} -j{jobs} {target}"


class UsageError(Exception):
    """Bad input: the table cannot be read, the options do not fit. Nothing is built."""


class SetupError(Exception):
    """The unchanged copy cannot be configured or built, or a command is missing."""


class Stopped(BaseException):
    """SIGTERM or SIGHUP, raised like Ctrl+C's KeyboardInterrupt so that restoring runs."""

    def __init__(self, signum: int):
        super().__init__(signum)
        self.signum = signum


# ================================================================ mutants


@dataclass
class Mutant:
    file: str  # relative to the root
    original: str
    changed: str
    target: str
    gtest_filter: str | None
    why: str
    source: str  # where it was written: "table.txt:12", or "rule <name>"
    line: int | None = None  # rules: the whole line number `line` is `original`
    number: int = 0
    error: str | None = None  # a table error found before anything runs

    def test_label(self) -> str:
        return self.target + (f" --gtest_filter={self.gtest_filter}" if self.gtest_filter else "")


def text_pattern(original: str) -> re.Pattern[str]:
    """The original text as a pattern: each run of whitespace matches any run of whitespace."""
    return re.compile(r"\s+".join(re.escape(part) for part in original.split()))


def locate(text: str, mutant: Mutant) -> tuple[int, int]:
    """The span the mutant replaces in `text`; raises ValueError saying why there is none."""
    if mutant.line is not None:
        lines = text.splitlines(keepends=True)
        if mutant.line > len(lines) or lines[mutant.line - 1].rstrip("\r\n") != mutant.original:
            raise ValueError(f"line {mutant.line} is no longer the line the rule was made from")
        start = sum(len(each) for each in lines[: mutant.line - 1])
        return start, start + len(mutant.original)
    if not mutant.original.split():
        raise ValueError("the original text is empty")
    matches = list(text_pattern(mutant.original).finditer(text))
    if not matches:
        raise ValueError("the original text does not occur in the file")
    if len(matches) > 1:
        lines = ", ".join(str(text.count("\n", 0, m.start()) + 1) for m in matches)
        raise ValueError(f"the original text occurs {len(matches)} times (lines {lines}); "
                         "give more of it")
    return matches[0].span()


def line_of(text: str, position: int) -> int:
    return text.count("\n", 0, position) + 1


def split_test(value: str, where: str) -> tuple[str, str | None]:
    parts = value.split()
    if not parts:
        raise UsageError(f"{where}: the test names no target")
    if len(parts) > 2:
        raise UsageError(f"{where}: the test is a target and one filter, with no space inside "
                         f"the filter (patterns are joined with ':'), not {value!r}")
    return parts[0], (parts[1] if len(parts) > 1 else None)


def parse_table(path: Path, default_test: str | None) -> list[Mutant]:
    """The mutants of a table file; UsageError (with the line) for anything it cannot read."""
    try:
        lines = path.read_text(encoding="utf-8").splitlines()
    except OSError as error:
        raise UsageError(f"{path}: cannot read the table ({error.strerror})") from error
    mutants: list[Mutant] = []
    block: dict[str, str] = {}
    block_start = 0
    last_key: str | None = None

    def finish() -> None:
        if not block:
            return
        where = f"{path}:{block_start}"
        missing = [key for key in ("file", "original", "changed", "why") if key not in block]
        if "test" not in block and default_test is None:
            missing.append("test")
        if missing:
            raise UsageError(f"{where}: the block lacks {', '.join(k + ':' for k in missing)}")
        target, gtest_filter = split_test(block.get("test", default_test or ""), where)
        mutants.append(Mutant(file=block["file"].strip(), original=block["original"].strip(),
                              changed=block["changed"].strip(), target=target,
                              gtest_filter=gtest_filter, why=" ".join(block["why"].split()),
                              source=where))

    for number, raw in enumerate(lines, start=1):
        if not raw.strip():
            finish()
            block, last_key = {}, None
            continue
        if raw.startswith("#"):
            continue
        if raw[0] in " \t":
            if last_key is None:
                raise UsageError(f"{path}:{number}: an indented line continues no key")
            block[last_key] += "\n" + raw.strip()
            continue
        key, colon, value = raw.partition(":")
        key = key.strip()
        if not colon or key not in TABLE_KEYS:
            raise UsageError(f"{path}:{number}: expected one of "
                             f"{', '.join(k + ':' for k in TABLE_KEYS)} at the start of the line")
        if key in block:
            raise UsageError(f"{path}:{number}: {key}: given twice in one block")
        if not block:
            block_start = number
        block[key] = value.strip()
        last_key = key
    finish()
    return mutants


# ---------------------------------------------------------------- rules

# (name, pattern on the code of one line, replacement)
OPERATOR_RULES: list[tuple[str, re.Pattern[str], str]] = [
    ("== to !=", re.compile(r"(?<= )==(?= )"), "!="),
    ("!= to ==", re.compile(r"(?<= )!=(?= )"), "=="),
    ("&& to ||", re.compile(r"(?<= )&&(?= )"), "||"),
    ("|| to &&", re.compile(r"(?<= )\|\|(?= )"), "&&"),
    ("< to <=", re.compile(r"(?<= )<(?= )"), "<="),
    ("> to >=", re.compile(r"(?<= )>(?= )"), ">="),
    ("<= to <", re.compile(r"(?<= )<=(?= )"), "<"),
    (">= to >", re.compile(r"(?<= )>=(?= )"), ">"),
    ("true to false", re.compile(r"\btrue\b"), "false"),
    ("false to true", re.compile(r"\bfalse\b"), "true"),
    ("+ 1 to - 1", re.compile(r"(?<= )\+ 1\b(?!\.)"), "- 1"),
    ("- 1 to + 1", re.compile(r"(?<= )- 1\b(?!\.)"), "+ 1"),
    ("! dropped", re.compile(r"!(?=[A-Za-z_(])"), ""),
]
# A statement alone on its line that does something: a call, an assignment or an increment
# (declarations have a space before their name and are left, as deleting them cannot build).
STATEMENT = re.compile(
    r"^(?:[A-Za-z_][\w:]*(?:(?:\.|->)[A-Za-z_]\w*)*(?:<[^ ;]*>)?\(.*\)"  # a call
    r"|[A-Za-z_][\w:.\->\[\]]*\s*(?:[-+*/|&^%]|<<|>>)?=\s*[^=].*"  # an assignment
    r"|(?:\+\+|--)[A-Za-z_][\w.\->]*|[A-Za-z_][\w.\->]*(?:\+\+|--));$")
STATEMENT_KEYWORDS = ("return", "break", "continue", "goto", "case", "default", "using", "typedef",
                      "template", "static_assert", "delete", "throw", "co_return", "co_yield")


def code_only(line: str, in_comment: bool) -> tuple[str, bool]:
    """The line with comments, string and character literals blanked to spaces (same length, so
    positions carry over), and whether a /* comment is still open at its end."""
    out = []
    i = 0
    quote: str | None = None
    while i < len(line):
        c = line[i]
        if in_comment:
            if line.startswith("*/", i):
                in_comment = False
                out.append("  ")
                i += 2
            else:
                out.append(" ")
                i += 1
        elif quote:
            if c == "\\":
                out.append("  "[: len(line[i:i + 2])])
                i += 2
                continue
            out.append(" " if c != quote else c)
            if c == quote:
                quote = None
            i += 1
        elif line.startswith("//", i):
            out.append(" " * (len(line) - i))
            break
        elif line.startswith("/*", i):
            in_comment = True
            out.append("  ")
            i += 2
        elif c in "\"'" and not (c == "'" and i > 0 and line[i - 1].isalnum()):  # 1'000 separators
            quote = c
            out.append(c)
            i += 1
        else:
            out.append(c)
            i += 1
    return "".join(out), in_comment


def line_mutations(line: str, code: str) -> list[tuple[str, str]]:
    """(rule, changed line) for every rule that fits one source line, given its code_only form."""
    if code.lstrip().startswith("#"):
        return []
    found: list[tuple[str, str]] = []
    for name, pattern, replacement in OPERATOR_RULES:
        for match in pattern.finditer(code):
            found.append((name, line[: match.start()] + replacement + line[match.end():]))
    stripped = code.strip()
    first_word = re.match(r"[A-Za-z_]\w*", stripped)
    if (STATEMENT.match(stripped) and not (first_word and first_word.group() in STATEMENT_KEYWORDS)
            and balanced(stripped)):
        indent = line[: len(line) - len(line.lstrip())]
        found.append(("statement deleted", indent + "{}"))
    return found


def balanced(code: str) -> bool:
    depth = 0
    for c in code:
        depth += {"(": 1, ")": -1, "[": 1, "]": -1, "{": 1, "}": -1}.get(c, 0)
        if depth < 0:
            return False
    return depth == 0


def rule_mutants(root: Path, folder: str, target: str, gtest_filter: str | None) -> list[Mutant]:
    files = [name for name in git_files(root)
             if name.endswith(RULE_SUFFIXES) and is_below(name, folder)]
    if not files:
        raise UsageError(f"--rules {folder}: git knows no .cpp, .cc or .h file there")
    mutants = []
    for name in sorted(files):
        text = (root / name).read_text(encoding="utf-8", errors="replace")
        for number, line, rule, changed in text_mutations(text):
            mutants.append(Mutant(file=name, original=line, changed=changed, target=target,
                                  gtest_filter=gtest_filter, why=rule, source=f"rule {rule}",
                                  line=number))
    return mutants


def text_mutations(text: str) -> list[tuple[int, str, str, str]]:
    """(line number, line, rule, changed line) for every rule that fits a source file's text."""
    found = []
    in_comment = False
    for number, line in enumerate(text.splitlines(), start=1):
        code, in_comment = code_only(line, in_comment)
        found += [(number, line, rule, changed) for rule, changed in line_mutations(line, code)]
    return found


def is_below(name: str, folder: str) -> bool:
    folder = folder.strip("/")
    return folder in ("", ".") or name == folder or name.startswith(folder + "/")


# ================================================================ the copy and its build


def git_files(root: Path) -> list[str]:
    """The files git knows in the working tree: tracked, and untracked ones not ignored."""
    try:
        listing = subprocess.run(["git", "ls-files", "-z", "--cached", "--others",
                                  "--exclude-standard"], cwd=root, capture_output=True,
                                 check=True).stdout
    except (OSError, subprocess.CalledProcessError) as error:
        raise UsageError(f"{root}: not a git working tree (git ls-files failed)") from error
    names = sorted(set(name for name in listing.decode().split("\0") if name))
    return [name for name in names if os.path.lexists(root / name)]


def same_file(a: Path, b: Path) -> bool:
    if a.is_symlink() or b.is_symlink():
        return a.is_symlink() and b.is_symlink() and os.readlink(a) == os.readlink(b)
    try:
        if a.stat().st_size != b.stat().st_size:
            return False
        return a.read_bytes() == b.read_bytes()
    except OSError:
        return False


def sync_tree(root: Path, tree: Path) -> int:
    """Makes `tree` hold exactly the files git knows in `root`, as they are there. A file is
    written only when it differs, and then gets a fresh time stamp, so that the build of the copy
    redoes what changed and nothing else. Returns how many files were written or removed."""
    names = git_files(root)
    wanted = set(names)
    changes = 0
    for name in names:
        source, copy = root / name, tree / name
        if same_file(source, copy):
            continue
        copy.parent.mkdir(parents=True, exist_ok=True)
        if copy.is_symlink() or copy.is_file():
            copy.unlink()
        elif copy.is_dir():
            shutil.rmtree(copy)
        if source.is_symlink():
            os.symlink(os.readlink(source), copy)
        else:
            shutil.copyfile(source, copy)
            shutil.copymode(source, copy)
        changes += 1
    for directory, subdirs, files in os.walk(tree, topdown=True):
        here = Path(directory)
        if here == tree:
            subdirs[:] = [d for d in subdirs if d not in ("build", ".git")]
        for name in files + [d for d in subdirs if (here / d).is_symlink()]:
            relative = (here / name).relative_to(tree).as_posix()
            if relative not in wanted:
                (here / name).unlink()
                changes += 1
    return changes


def format_command(template: str, values: dict[str, str]) -> list[str]:
    words = []
    for word in shlex.split(template):
        if word == "{cmake_args}":
            words.extend(shlex.split(values["cmake_args"]))
        else:
            words.append(word.format(**values))
    return words


def kill_group(process: subprocess.Popen) -> None:
    """Ends the process group the tool started for one command (its own session)."""
    for sig, grace in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            pass
        try:
            process.wait(grace)
            return
        except subprocess.TimeoutExpired:
            continue


@dataclass
class Outcome:
    status: int | None  # None: timed out
    seconds: float
    output: str


def run_command(command: list[str], cwd: Path, log: Path, timeout: float | None = None,
                env: dict[str, str] | None = None) -> Outcome:
    """Runs one command in a session of its own, its output into `log`; on a time-out, Ctrl+C
    or any error its whole process group is ended before this returns or raises."""
    log.parent.mkdir(parents=True, exist_ok=True)
    started = time.monotonic()
    with open(log, "w", encoding="utf-8", errors="replace") as out:
        out.write("$ " + shlex.join(command) + "\n")
        out.flush()
        try:
            process = subprocess.Popen(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT,
                                       env=env, start_new_session=True)
        except OSError as error:
            raise SetupError(f"cannot run {command[0]}: {error.strerror}") from error
        try:
            status: int | None = process.wait(timeout)
        except subprocess.TimeoutExpired:
            kill_group(process)
            status = None
        except BaseException:
            kill_group(process)
            raise
    return Outcome(status, time.monotonic() - started, log.read_text(errors="replace"))


class Workspace:
    def __init__(self, args: argparse.Namespace, root: Path):
        self.root = root
        self.work = args.work
        self.tree = self.work / "tree"
        self.build = self.work / "build"
        self.logs = self.work / "logs"
        self.jobs = args.jobs
        self.timeout = args.timeout
        self.values = {"tree": str(self.tree), "build": str(self.build), "preset": args.preset,
                       "jobs": str(args.jobs), "cmake_args": shlex.join(args.cmake_arg)}
        self.configure_cmd = format_command(args.configure_cmd, self.values)
        self.build_template = args.build_cmd
        self.binaries: dict[str, Path] = {}

    def prepare(self) -> None:
        self.tree.mkdir(parents=True, exist_ok=True)
        changes = sync_tree(self.root, self.tree)
        print(f"copy of the sources: {self.tree} ({changes} files brought up to date)",
              flush=True)
        stamp = self.build / ".mutate-configure.json"
        recorded = stamp.read_text() if stamp.exists() else None
        wanted = json.dumps(self.configure_cmd)
        if recorded == wanted:
            return
        if self.build.exists():
            print(f"configuring afresh: {self.build} was made by another configure command",
                  flush=True)
            shutil.rmtree(self.build)
        print("configuring: " + shlex.join(self.configure_cmd), flush=True)
        outcome = run_command(["nice"] + self.configure_cmd, self.tree, self.logs / "configure.log")
        if outcome.status != 0:
            raise SetupError(f"configuring the copy failed; see {self.logs / 'configure.log'}")
        self.build.mkdir(parents=True, exist_ok=True)
        stamp.write_text(wanted)

    def build_target(self, target: str, log: Path) -> Outcome:
        command = format_command(self.build_template, {**self.values, "target": target})
        return run_command(["nice"] + command, self.tree, log)

    def binary(self, target: str) -> Path:
        if target not in self.binaries:
            found = sorted((p for p in self.build.rglob(target)
                            if p.is_file() and os.access(p, os.X_OK) and "CMakeFiles" not in
                            p.parts), key=lambda p: len(p.parts))
            if not found:
                raise SetupError(f"the build made no executable named {target} in {self.build}")
            self.binaries[target] = found[0]
        return self.binaries[target]

    def run_test(self, mutant: Mutant, use_filter: bool, log: Path) -> Outcome:
        binary = self.binary(mutant.target)
        command = ["nice", str(binary)]
        if use_filter and mutant.gtest_filter:
            command.append(f"--gtest_filter={mutant.gtest_filter}")
        env = dict(os.environ)
        env.setdefault("QT_QPA_PLATFORM", "offscreen")
        env.setdefault("ASAN_OPTIONS", "detect_leaks=1")
        env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
        suppressions = self.tree / "tests" / "lsan.supp"
        if suppressions.exists():
            env.setdefault("LSAN_OPTIONS", f"suppressions={suppressions}:print_suppressions=0")
        return run_command(command, binary.parent, log, timeout=self.timeout, env=env)


# ================================================================ running


@dataclass
class Tally:
    caught: int = 0
    not_caught: int = 0
    not_built: int = 0
    errors: int = 0
    setup_failed: bool = False
    lines: list[str] = field(default_factory=list)


def describe(mutant: Mutant, root_text: str | None) -> str:
    where = mutant.file
    if mutant.line is not None:
        where += f":{mutant.line}"
    elif root_text is not None and mutant.error is None:
        where += f":{line_of(root_text, locate(root_text, mutant)[0])}"
    origin = "" if mutant.line is not None else f"  ({mutant.source})"
    return f"[{mutant.number}] {where}{origin}"


def check_against(root: Path, mutant: Mutant) -> str | None:
    """Reads the mutant's file in the real tree and records a table error in the mutant."""
    path = root / mutant.file
    try:
        text = path.read_text(encoding="utf-8")
    except (OSError, UnicodeDecodeError):
        mutant.error = f"{mutant.file}: no such file to change"
        return None
    try:
        locate(text, mutant)
    except ValueError as why:
        mutant.error = f"{mutant.file}: {why}"
    return text


def list_mutants(mutants: list[Mutant], root: Path) -> None:
    for mutant in mutants:
        text = check_against(root, mutant)
        print(describe(mutant, text))
        if mutant.error:
            print(f"    table error: {mutant.error}")
            continue
        print(f"    - {mutant.original.strip()}")
        print(f"    + {mutant.changed.strip()}")
        print(f"    test: {mutant.test_label()}   why: {mutant.why}")


def run_mutants(mutants: list[Mutant], args: argparse.Namespace, root: Path) -> Tally:
    tally = Tally()
    texts = {m.number: check_against(root, m) for m in mutants}
    space = Workspace(args, root)
    space.prepare()

    # The baseline: every test the mutants use, once, on the unchanged copy.
    bad_tests: dict[tuple[str, str | None], str] = {}
    built: set[str] = set()
    tests = []
    for mutant in mutants:
        key = (mutant.target, mutant.gtest_filter if args.use_filter else None)
        if mutant.error is None and key not in tests:
            tests.append(key)
    for index, (target, gtest_filter) in enumerate(tests, start=1):
        if target not in built:
            outcome = space.build_target(target, space.logs / f"build-{target}.log")
            if outcome.status != 0:
                raise SetupError(f"the unchanged copy does not build {target}; see "
                                 f"{space.logs / f'build-{target}.log'}")
            print(f"built {target} unchanged in {outcome.seconds:.1f} s", flush=True)
            built.add(target)
        if args.no_baseline:
            continue
        probe = Mutant("", "", "", target, gtest_filter, "", "baseline")
        label = probe.test_label()
        outcome = space.run_test(probe, True, space.logs / f"baseline-{index}-{target}.log")
        if outcome.status is None:
            bad_tests[(target, gtest_filter)] = f"{label} times out without a mutant"
        elif outcome.status != 0:
            bad_tests[(target, gtest_filter)] = f"{label} fails without a mutant"
        elif NO_TESTS.search(outcome.output):
            bad_tests[(target, gtest_filter)] = f"{label} selects no test"
        else:
            print(f"baseline: {label} passes in {outcome.seconds:.1f} s", flush=True)

    for mutant in mutants:
        print(describe(mutant, texts.get(mutant.number)), flush=True)
        print(f"    why: {mutant.why}", flush=True)
        key = (mutant.target, mutant.gtest_filter if args.use_filter else None)
        if mutant.error is None and key in bad_tests:
            mutant.error = bad_tests[key]
        if mutant.error:
            tally.errors += 1
            print(f"    table error: {mutant.error}", flush=True)
            continue
        verdict = run_one(space, mutant, args)
        print(f"    {verdict[0]}{verdict[1]}", flush=True)
        if verdict[0] == "caught":
            tally.caught += 1
        elif verdict[0] == "NOT CAUGHT":
            tally.not_caught += 1
            if args.fail_fast:
                print("stopping at the first mutant not caught (--fail-fast)")
                break
        elif verdict[0] == "did not build":
            tally.not_built += 1
        else:
            tally.errors += 1
    return tally


def run_one(space: Workspace, mutant: Mutant, args: argparse.Namespace) -> tuple[str, str]:
    """Plants the mutant in the copy, builds and runs its test, and puts the file back whatever
    happens meanwhile."""
    path = space.tree / mutant.file
    try:
        original = path.read_bytes()
        text = original.decode("utf-8")
        start, end = locate(text, mutant)
    except OSError:
        return "table error", f": {mutant.file} is not in the copy (git does not know it)"
    except (UnicodeDecodeError, ValueError) as why:
        return "table error", f": in the copy, {why}"
    log = space.logs / f"mutant-{mutant.number}.log"
    try:
        path.write_text(text[:start] + mutant.changed + text[end:], encoding="utf-8")
        built = space.build_target(mutant.target, log.with_suffix(".build.log"))
        if built.status != 0:
            return "did not build", f"   (build {built.seconds:.1f} s; {log.with_suffix('.build.log')})"
        ran = space.run_test(mutant, args.use_filter, log)
    finally:
        path.write_bytes(original)
    timing = f"   (build {built.seconds:.1f} s, test {ran.seconds:.1f} s)"
    if ran.status is None:
        return "caught", f": timed out after {space.timeout:g} s{timing}"
    if ran.status == 0:
        return "NOT CAUGHT", f": the tests pass with the fault in place{timing}; {log}"
    if ran.status < 0:
        return "caught", f": the test crashed (signal {-ran.status}){timing}"
    return "caught", f": the tests failed (exit {ran.status}){timing}"


# ================================================================ command line


def parse_numbers(values: list[str]) -> set[int]:
    numbers: set[int] = set()
    for value in values:
        for part in value.split(","):
            part = part.strip()
            match = re.fullmatch(r"(\d+)(?:-(\d+))?", part)
            if not match:
                raise UsageError(f"--only {value}: expected numbers and ranges such as 3,5-7")
            first = int(match.group(1))
            last = int(match.group(2) or first)
            if last < first:
                raise UsageError(f"--only {value}: the range {part} runs backwards")
            numbers.update(range(first, last + 1))
    return numbers


def parser() -> argparse.ArgumentParser:
    p = argparse.ArgumentParser(prog="tools/mutate.py", description=__doc__.split("\n\n")[0],
                                epilog="\n\n".join(__doc__.split("\n\n")[1:]),
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("tables", nargs="*", metavar="TABLE", type=Path,
                   help="table files of mutants (e.g. tools/mutants/mixer.txt)")
    p.add_argument("--rules", metavar="FOLDER", action="append", default=[],
                   help="make operator mutants over the sources below FOLDER (repeatable)")
    p.add_argument("--test", metavar='"TARGET [FILTER]"',
                   help="the test for --rules mutants and for table rows without test:")
    p.add_argument("--list", action="store_true",
                   help="list the numbered mutants and check the tables; build nothing")
    p.add_argument("--only", metavar="N[,M-K]", action="append", default=[],
                   help="run only these mutants, by the numbers --list shows (repeatable)")
    p.add_argument("--limit", metavar="N", type=int,
                   help="run at most N mutants (the first N after --only)")
    p.add_argument("--ignore-filter", dest="use_filter", action="store_false",
                   help="run each test binary whole, without its row's GoogleTest filter")
    p.add_argument("--root", type=Path, default=REPO,
                   help="the repository whose sources are mutated (default: this one)")
    p.add_argument("--work", type=Path,
                   help="where the copy and its build live (default: ROOT/build/mutate)")
    p.add_argument("--preset", default="test", help="the CMake preset of the copy's build "
                   "(default: test)")
    p.add_argument("--cmake-arg", action="append", default=[], metavar="ARG",
                   help="an argument for configuring the copy, e.g. --cmake-arg=-DORV_WITH_QT=OFF "
                   "(repeatable; a change configures the copy's build afresh)")
    p.add_argument("--jobs", type=int, default=2, help="build jobs (default: 2)")
    p.add_argument("--timeout", type=float, default=300,
                   help="seconds a test run may take; a run that takes longer counts as caught "
                   "(default: 300)")
    p.add_argument("--fail-fast", action="store_true",
                   help="stop at the first mutant not caught")
    p.add_argument("--keep-going", dest="fail_fast", action="store_false",
                   help="run every mutant whatever the ones before gave (the default)")
    p.add_argument("--no-baseline", action="store_true",
                   help="skip running each test once on the unchanged copy first")
    p.add_argument("--configure-cmd", default=DEFAULT_CONFIGURE,
                   help="how the copy's build is configured, run in the copy; {tree}, {build}, "
                   "{preset}, {jobs} and {cmake_args} are filled in (default: %(default)s)")
    p.add_argument("--build-cmd", default=DEFAULT_BUILD,
                   help="how one test target is built, run in the copy; as --configure-cmd, "
                   "and {target} (default: %(default)s)")
    return p


def select(mutants: list[Mutant], args: argparse.Namespace) -> list[Mutant]:
    for number, mutant in enumerate(mutants, start=1):
        mutant.number = number
    if args.only:
        wanted = parse_numbers(args.only)
        unknown = sorted(n for n in wanted if n < 1 or n > len(mutants))
        if unknown:
            raise UsageError(f"--only: there is no mutant {', '.join(map(str, unknown))} "
                             f"(there are {len(mutants)})")
        mutants = [m for m in mutants if m.number in wanted]
    if args.limit is not None:
        if args.limit < 0:
            raise UsageError("--limit must not be negative")
        mutants = mutants[: args.limit]
    return mutants


def stop_on_signal(signum: int, _frame) -> None:
    if signum == signal.SIGINT:
        raise KeyboardInterrupt
    raise Stopped(signum)


def main(argv: list[str] | None = None) -> int:
    args = parser().parse_args(argv)
    # Installed whatever the parent left (a SIGINT ignored by a shell's background job would
    # otherwise leave no way to stop the tool with its copy restored).
    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, stop_on_signal)
    try:
        root = args.root.resolve()
        if not args.tables and not args.rules:
            raise UsageError("name a table file or give --rules FOLDER (see --help)")
        if args.rules and not args.test:
            raise UsageError("--rules needs --test \"TARGET [FILTER]\"")
        args.work = (args.work or root / "build" / "mutate").resolve()
        check_work_dir(root, args.work)
        mutants: list[Mutant] = []
        for table in args.tables:
            mutants += parse_table(table, args.test)
        for folder in args.rules:
            target, gtest_filter = split_test(args.test, "--test")
            mutants += rule_mutants(root, folder, target, gtest_filter)
        mutants = select(mutants, args)
        if args.list:
            list_mutants(mutants, root)
            return 2 if any(m.error for m in mutants) else 0
        if not mutants:
            print("no mutant to run")
            return 0
        started = time.monotonic()
        tally = run_mutants(mutants, args, root)
    except UsageError as error:
        print(f"mutate: {error}", file=sys.stderr)
        return 2
    except SetupError as error:
        print(f"mutate: {error}", file=sys.stderr)
        return 2
    except BrokenPipeError:  # the output went to a pager or head that has had enough
        sys.stdout = open(os.devnull, "w", encoding="utf-8")
        return 128 + signal.SIGPIPE
    except KeyboardInterrupt:
        print("\nmutate: interrupted; the copy is restored", file=sys.stderr)
        return 130
    except Stopped as stop:
        print(f"\nmutate: stopped by signal {stop.signum}; the copy is restored", file=sys.stderr)
        return 128 + stop.signum
    ran = tally.caught + tally.not_caught + tally.not_built + tally.errors
    print(f"{ran} mutants: {tally.caught} caught, {tally.not_caught} NOT CAUGHT, "
          f"{tally.not_built} did not build, {tally.errors} table errors "
          f"in {time.monotonic() - started:.0f} s (logs in {args.work / 'logs'})")
    if tally.errors:
        return 2
    return 1 if tally.not_caught else 0


def check_work_dir(root: Path, work: Path) -> None:
    """The copy must not lie where git would list it, or it would copy itself."""
    try:
        relative = work.relative_to(root)
    except ValueError:
        return
    ignored = subprocess.run(["git", "check-ignore", "-q", "--no-index", relative.as_posix() + "/"],
                             cwd=root, capture_output=True, check=False).returncode == 0
    if not ignored:
        raise UsageError(f"--work {work}: lies in the repository and git does not ignore it")


if __name__ == "__main__":
    sys.exit(main())
