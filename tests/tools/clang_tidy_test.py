"""The lint's clang-tidy run (tools/clang_tidy.py with the repository's .clang-tidy), with the real
clang-tidy, on a tiny tree: each planted fault is found and shown as file:line with its check,
and fails the run; what the configuration turns off, and a clean source, pass."""

from __future__ import annotations

import json
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
TOOL = REPO / "tools" / "clang_tidy.py"

# Each source marks the line of its fault with "// <-".
FAULTS = [
    ("an override without the word", "modernize-use-override", """
struct Base {
  virtual ~Base() = default;
  virtual int Size() const { return 0; }
};
struct Derived : Base {
  virtual int Size() const { return 1; }  // <-
};
int Use() { return Derived().Size(); }
"""),
    ("0 for a pointer", "modernize-use-nullptr", """
int Use() {
  int* p = 0;  // <-
  return p ? 1 : 0;
}
"""),
    ("a copy per element of a loop", "performance-for-range-copy", """
#include <string>
#include <vector>
std::size_t Use(const std::vector<std::string>& names) {
  std::size_t n = 0;
  for (std::string name : names)  // <-
    n += name.size();
  return n;
}
"""),
    ("a use after a move", "bugprone-use-after-move", """
#include <string>
#include <utility>
std::size_t Use(std::string text) {
  std::string other = std::move(text);
  return other.size() + text.size();  // <-
}
"""),
    ("a source that does not compile", "clang-diagnostic-error", """
int Use() {
  return undeclared;  // <-
}
"""),
]

# What the configuration turns off (arguments of one type side by side, as the Windows API has
# them; an integer message parameter turned back into the pointer it carries), and clean code.
CLEAN = """
#include <cstdint>
struct Rect {
  int left, top, width, height;
};
Rect Bounds(int left, int top, int width, int height) { return {left, top, width, height}; }
int Width(std::intptr_t lParam) { return reinterpret_cast<const Rect*>(lParam)->width; }
"""


@unittest.skipUnless(shutil.which("clang-tidy"), "clang-tidy is missing (./dev setup lint)")
class ClangTidyTest(unittest.TestCase):
    def run_tool(self, source: str) -> subprocess.CompletedProcess:
        with tempfile.TemporaryDirectory() as tmp:
            root = Path(tmp)
            shutil.copy(REPO / ".clang-tidy", root / ".clang-tidy")
            (root / "src").mkdir()
            (root / "src" / "planted.cpp").write_text(source)
            (root / "compile_commands.json").write_text(json.dumps([{
                "directory": str(root), "file": "src/planted.cpp",
                "command": "c++ -std=c++20 -Wall -Wextra -c src/planted.cpp"}]))
            return subprocess.run([sys.executable, str(TOOL), "-p", str(root), "--root",
                                   str(root)], capture_output=True, text=True, timeout=120)

    def test_each_planted_fault_is_found_at_its_line(self):
        for name, check, source in FAULTS:
            with self.subTest(name):
                line = next(i for i, text in enumerate(source.splitlines(), 1) if "// <-" in text)
                result = self.run_tool(source)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                found = [f for f in result.stdout.splitlines()
                         if f.startswith(f"src/planted.cpp:{line}:") and f.endswith(f"[{check}]")]
                self.assertEqual(len(found), 1, result.stdout)

    def test_what_the_configuration_turns_off_and_clean_code_pass(self):
        result = self.run_tool(CLEAN)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("1 sources, 0 findings", result.stdout)


if __name__ == "__main__":
    unittest.main()
