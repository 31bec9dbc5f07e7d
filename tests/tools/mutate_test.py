"""The mutation tool against a tiny CMake and Ninja project of its own: a fault the tests notice
is caught, one they miss is NOT CAUGHT, one that does not compile did not build, a row that names
no single place is a table error; the copy is put back after every mutant and after an
interruption, the real tree is never written, and the exit status says which of these happened."""

from __future__ import annotations

import hashlib
import importlib.util
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
TOOL = REPO / "tools" / "mutate.py"

SPEC = importlib.util.spec_from_file_location("mutate", TOOL)
mutate = importlib.util.module_from_spec(SPEC)
sys.modules["mutate"] = mutate  # its dataclasses look their module up there
SPEC.loader.exec_module(mutate)

PROJECT = {
    "CMakeLists.txt": """\
cmake_minimum_required(VERSION 3.20)
project(calc CXX)
add_library(calc STATIC src/calc.cpp)
add_executable(test_calc tests/calc_test.cpp)
target_link_libraries(test_calc PRIVATE calc)
""",
    "CMakePresets.json": """\
{"version": 3, "configurePresets": [{"name": "test", "generator": "Ninja",
  "binaryDir": "${sourceDir}/build/test", "cacheVariables": {"CMAKE_BUILD_TYPE": "Debug"}}]}
""",
    "src/calc.cpp": """\
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

int Add(int a, int b) {
  return a + b;
}

bool Positive(int x) {
  return x > 0;
}

int Twice(int x) {
  return x + x;
}
""",
    # Stands in for a GoogleTest binary: --gtest_filter=NAME runs only the check of that name,
    # and the first line says how many checks run, as GoogleTest's does. Positive(0) is left
    # unchecked on purpose, and Twice is not checked at all.
    "tests/calc_test.cpp": """\
#include <cstdio>
#include <cstring>

int Add(int a, int b);
bool Positive(int x);

int main(int argc, char** argv) {
  const char* only = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--gtest_filter=", 15) == 0) only = argv[i] + 15;
  }
  struct Check {
    const char* name;
    bool (*passes)();
  };
  const Check checks[] = {
      {"add", [] { return Add(2, 3) == 5 && Add(-1, 1) == 0; }},
      {"positive", [] { return Positive(5) && !Positive(-5); }},
  };
  int selected = 0;
  for (const Check& check : checks) selected += !only || std::strcmp(only, check.name) == 0;
  std::printf("[==========] Running %d tests\\n", selected);
  int failed = 0;
  for (const Check& check : checks) {
    if (!only || std::strcmp(only, check.name) == 0) failed += !check.passes();
  }
  return failed ? 1 : 0;
}
""",
}

# (file, original, changed, test, the verdict expected). The order matters: the first three
# change the same text, and the third is only NOT CAUGHT if the fault before it was taken out
# (the whole binary runs, and Add's check would fail).
ROWS = [
    ("src/calc.cpp", "return a + b;", "return a + ;", "test_calc", "did not build"),
    ("src/calc.cpp", "return a + b;", "return a - b;", "test_calc add", "caught"),
    ("src/calc.cpp", "return x > 0;", "return x >= 0;", "test_calc", "NOT CAUGHT"),
    ("src/calc.cpp", "return a * b;", "return a / b;", "test_calc", "table error"),
    ("src/calc.cpp", "return", "throw", "test_calc", "table error"),
    ("src/missing.cpp", "return a + b;", "return a - b;", "test_calc", "table error"),
    ("src/calc.cpp", "return x + x;", "return x * 3;", "test_calc nothing", "table error"),
    ("src/calc.cpp", "return x > 0;", "__builtin_trap(); return x > 0;", "test_calc positive",
     "caught"),
    # Spread over lines and spaced differently from the file: still one place.
    ("src/calc.cpp", "int Add(int a, int b) {\n   return   a + b;",
     "int Add(int a, int b) {\n std::this_thread::sleep_for(std::chrono::seconds(30));"
     " return a + b;", "test_calc add", "caught"),
]
VERDICTS = ("caught", "NOT CAUGHT", "did not build", "table error")


def table_text(rows) -> str:
    blocks = []
    for file, original, changed, test, expected in rows:
        value = lambda text: text.replace("\n", "\n  ")  # continuation lines are indented
        blocks.append(f"# expected: {expected}\nfile: {file}\noriginal: {value(original)}\n"
                      f"changed: {value(changed)}\ntest: {test}\nwhy: {expected}\n")
    return "\n".join(blocks)


def tree_digest(root: Path) -> str:
    """Every file's path and content below root, outside .git and build/."""
    digest = hashlib.sha256()
    for path in sorted(root.rglob("*")):
        relative = path.relative_to(root)
        if relative.parts[0] in (".git", "build") or not path.is_file():
            continue
        digest.update(str(relative).encode() + b"\0" + path.read_bytes() + b"\0")
    return digest.hexdigest()


def verdicts(output: str) -> dict[int, str]:
    """Mutant number → the verdict printed for it."""
    found = {}
    for block in re.split(r"^(?=\[\d+\] )", output, flags=re.MULTILINE):
        number = re.match(r"\[(\d+)\] ", block)
        if not number:
            continue
        for line in block.splitlines()[1:]:
            for verdict in VERDICTS:
                if line.startswith("    " + verdict):
                    found[int(number.group(1))] = verdict
    return found


MISSING = [tool for tool in ("git", "cmake", "ninja", "c++") if shutil.which(tool) is None]


@unittest.skipIf(MISSING, f"the tool needs {', '.join(MISSING)}")
class MutateTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = Path(tempfile.mkdtemp(prefix="mutate_test_"))
        cls.root = cls.temp / "project"
        for name, text in PROJECT.items():
            (cls.root / name).parent.mkdir(parents=True, exist_ok=True)
            (cls.root / name).write_text(text)
        subprocess.run(["git", "init", "-q", str(cls.root)], check=True)
        subprocess.run(["git", "add", "-A"], cwd=cls.root, check=True)
        cls.work = cls.temp / "work"  # shared: later runs reuse the copy and its build
        cls.table = cls.temp / "table.txt"
        cls.table.write_text(table_text(ROWS))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.temp, ignore_errors=True)

    def run_tool(self, *args, work: Path | None = None) -> subprocess.CompletedProcess:
        return subprocess.run([sys.executable, str(TOOL), "--root", str(self.root), "--work",
                               str(work or self.work), *map(str, args)], capture_output=True,
                              text=True, check=False, timeout=120)

    def assert_copy_restored(self, work: Path | None = None):
        for name in PROJECT:
            self.assertEqual(((work or self.work) / "tree" / name).read_text(),
                             (self.root / name).read_text(), name)

    def test_each_row_gets_its_verdict_and_the_copy_is_put_back_after_each(self):
        before = tree_digest(self.root)
        result = self.run_tool(self.table, "--timeout", "3")
        expected = {n: row[4] for n, row in enumerate(ROWS, start=1)}
        self.assertEqual(verdicts(result.stdout), expected, result.stdout + result.stderr)
        self.assertIn("9 mutants: 3 caught, 1 NOT CAUGHT, 1 did not build, 4 table errors",
                      result.stdout)
        self.assertEqual(result.returncode, 2, "table errors win over a mutant not caught")
        # Why each table error is one, and how the caught ones were.
        self.assertIn("does not occur in the file", result.stdout)
        self.assertIn("occurs 3 times (lines 7, 11, 15)", result.stdout)
        self.assertIn("src/missing.cpp: no such file", result.stdout)
        self.assertIn("test_calc --gtest_filter=nothing selects no test", result.stdout)
        self.assertIn("timed out after 3 s", result.stdout)
        self.assertIn("crashed (signal", result.stdout)
        self.assert_copy_restored()
        self.assertEqual(tree_digest(self.root), before, "the real tree is never written")

    def test_the_exit_status_gates_on_mutants_not_caught(self):
        cases = [("2", 0, "caught"), ("3", 1, "NOT CAUGHT"), ("2-3", 1, "one not caught"),
                 ("1", 0, "did not build is no failure of the tests"), ("4", 2, "table error")]
        for only, status, name in cases:
            with self.subTest(name):
                result = self.run_tool(self.table, "--only", only)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                self.assert_copy_restored()

    def test_an_interrupted_run_puts_the_copy_back_and_ends_the_test_it_started(self):
        for sig, status in ((signal.SIGINT, 130), (signal.SIGTERM, 128 + signal.SIGTERM)):
            with self.subTest(sig.name):
                before = tree_digest(self.root)
                marker = self.temp / f"running-{sig.name}"
                table = self.temp / f"hang-{sig.name}.txt"
                changed = (f'{{ std::FILE* f = std::fopen("{marker}", "w"); '
                           'std::fprintf(f, "%d", static_cast<int>(getpid())); std::fclose(f); '
                           "std::this_thread::sleep_for(std::chrono::seconds(60)); } "
                           "return a + b;")
                table.write_text(table_text([("src/calc.cpp", "return a + b;", changed,
                                              "test_calc add", "caught")]))
                tool = subprocess.Popen([sys.executable, str(TOOL), "--root", str(self.root),
                                         "--work", str(self.work), str(table)],
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                        text=True)
                deadline = time.monotonic() + 60
                while not (marker.exists() and marker.read_text()):
                    self.assertIsNone(tool.poll(), "the tool ended before its test ran")
                    self.assertLess(time.monotonic(), deadline, "the mutant's test never ran")
                    time.sleep(0.05)
                test_pid = int(marker.read_text())
                self.assertEqual(((self.work / "tree" / "src" / "calc.cpp").read_text()
                                  .count("sleep_for(std::chrono::seconds(60))")), 1,
                                 "the mutant is in the copy while its test runs")
                tool.send_signal(sig)
                output, _ = tool.communicate(timeout=30)
                self.assertEqual(tool.returncode, status, output)
                self.assertEqual(verdicts(output), {}, "no verdict for a mutant cut short")
                self.assert_copy_restored()
                self.assertEqual(tree_digest(self.root), before)
                with self.assertRaises(ProcessLookupError, msg="the test it started is ended"):
                    os.kill(test_pid, 0)

    def test_bad_input_is_refused_before_anything_is_built(self):
        rows = table_text(ROWS[:1])
        cases = [
            ("an unknown key", rows.replace("why:", "reason:"), [],
             "table.txt:6: expected one of file:, original:"),
            ("a missing changed:", rows.replace("changed: return a + ;\n", ""), [],
             "table.txt:2: the block lacks changed:"),
            ("a key twice", rows + "file: src/calc.cpp\n", [], "file: given twice"),
            ("a continuation of nothing", "  original: x\n", [], "continues no key"),
            ("no test", rows.replace("test: test_calc\n", ""), [], "the block lacks test:"),
            ("a filter with a space", rows.replace("test: test_calc", "test: test_calc add x"),
             [], "the test is a target and one filter"),
            ("a mutant that is not there", rows, ["--only", "5"], "there is no mutant 5"),
            ("a backward range", rows, ["--only", "3-1"], "runs backwards"),
            ("rules without a test", None, ["--rules", "src"], "--rules needs --test"),
            ("rules over a folder without sources", None, ["--rules", "docs", "--test", "t"],
             "git knows no .cpp"),
        ]
        for name, text, extra, message in cases:
            with self.subTest(name):
                work = self.temp / "never-made"
                args = list(extra)
                if text is not None:
                    table = self.temp / "bad" / "table.txt"
                    table.parent.mkdir(exist_ok=True)
                    table.write_text(text)
                    args.insert(0, table)
                result = self.run_tool(*args, work=work)
                self.assertEqual(result.returncode, 2, result.stdout)
                self.assertIn(message, result.stderr)
                self.assertFalse(work.exists(), "nothing copied or built")
        with self.subTest("a copy where git would list it"):
            result = subprocess.run([sys.executable, str(TOOL), "--root", str(self.root),
                                     str(self.table), "--list"], capture_output=True, text=True,
                                    check=False)
            self.assertEqual(result.returncode, 2)
            self.assertIn("git does not ignore it", result.stderr)

    def test_list_checks_the_table_without_building(self):
        work = self.temp / "listed"
        result = self.run_tool(self.table, "--list", work=work)
        self.assertEqual(result.returncode, 2, "the table has errors")
        self.assertEqual(verdicts(result.stdout), {4: "table error", 5: "table error",
                                                   6: "table error"},
                         "only what a look at the files shows")
        self.assertIn("[2] src/calc.cpp:7  (", result.stdout)
        self.assertIn("    + return a - b;", result.stdout)
        result = self.run_tool(self.table, "--list", "--only", "1-3,8", "--limit", "3", work=work)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(re.findall(r"^\[(\d+)\]", result.stdout, re.MULTILINE), ["1", "2", "3"])
        self.assertFalse(work.exists())

    def test_rules_make_operator_mutants_that_run_like_table_rows(self):
        listed = self.run_tool("--rules", "src", "--test", "test_calc", "--list")
        self.assertEqual(listed.returncode, 0, listed.stderr)
        numbers = re.findall(r"^\[(\d+)\] src/calc.cpp:11\n    - return x > 0;\n"
                             r"    \+ return x >= 0;", listed.stdout, re.MULTILINE)
        self.assertEqual(len(numbers), 1, listed.stdout)
        result = self.run_tool("--rules", "src", "--test", "test_calc", "--only", numbers[0])
        self.assertEqual(verdicts(result.stdout), {int(numbers[0]): "NOT CAUGHT"}, result.stdout)
        self.assertEqual(result.returncode, 1)
        self.assert_copy_restored()

    def test_the_build_commands_can_be_replaced(self):
        work = self.temp / "plain"
        result = self.run_tool(
            self.table, "--only", "2,3", "--configure-cmd", "mkdir -p {build}", "--build-cmd",
            "c++ -o {build}/{target} src/calc.cpp tests/calc_test.cpp",
            work=work)
        self.assertEqual(verdicts(result.stdout), {2: "caught", 3: "NOT CAUGHT"},
                         result.stdout + result.stderr)
        self.assertFalse((work / "build" / "build.ninja").exists(), "CMake never ran")
        self.assert_copy_restored(work)


class RulesTest(unittest.TestCase):
    def test_each_rule_fits_where_it_should_and_nowhere_else(self):
        # (source line, the changed lines expected); comments, strings, includes, template
        # brackets and declarations give nothing.
        cases = [
            ("  if (a == b && c) x = 1;", ["  if (a != b && c) x = 1;", "  if (a == b || c) x = 1;"]),
            ("  if (x >= 0 || y <= 0) return;",
             ["  if (x >= 0 && y <= 0) return;", "  if (x > 0 || y <= 0) return;",
              "  if (x >= 0 || y < 0) return;"]),
            ("  for (int i = 0; i < n; ++i) {", ["  for (int i = 0; i <= n; ++i) {"]),
            ("  return !done && n != 1;",
             ["  return !done || n != 1;", "  return !done && n == 1;", "  return done && n != 1;"]),
            ("  count = count + 1;", ["  count = count - 1;", "  {}"]),
            ("  const int last = first - 1;", ["  const int last = first + 1;"]),
            ("  p->ready = true;", ["  p->ready = false;", "  {}"]),
            ("  window->Close();", ["  {}"]),
            ("  ++count;", ["  {}"]),
            ('  Log("a == b && c");', ["  {}"]),
            ("  x = y; // a == b", ["  {}"]),
            ("  // if (a == b) Close();", []),
            ("#include <vector>", []),
            ("#if A == 1", []),
            ("  std::vector<int> values{1, 2};", []),
            ("  auto* box = dynamic_cast<Box*>(sender);", []),
            ("  const bool same = a == b;", ["  const bool same = a != b;"]),
            ("  return a + 1.5;", []),
            ("  shift = value >> 1;", ["  {}"]),
            ("  win::PostMessage(owner->Handle(), 0,", []),  # a statement across lines
        ]
        for line, expected in cases:
            with self.subTest(line):
                found = [changed for _, _, _, changed in mutate.text_mutations(line + "\n")]
                self.assertEqual(sorted(found), sorted(expected))

    def test_a_block_comment_hides_its_lines(self):
        text = "x = 1;\n/* a == b\n   c == d */ if (e == f) g();\ny = 2;\n"
        found = [(number, changed) for number, _, _, changed in mutate.text_mutations(text)]
        self.assertEqual(found, [(1, "{}"), (3, "   c == d */ if (e != f) g();"), (4, "{}")])


if __name__ == "__main__":
    unittest.main()
