#!/usr/bin/env python3
"""Runs clang-tidy (the checks of the repository's .clang-tidy) over the C++ sources of src/
that a configured build compiles, a few at a time, and prints each finding once as
`file:line:column: warning: text [check]`, the file relative to the repository. Fails (status 1)
on any finding, and on any source clang-tidy could not analyse.

usage: tools/clang_tidy.py -p <build dir> [-j <jobs>] [--root <repository>] [file ...]
(the files, when given, narrow the run to those sources)"""

from __future__ import annotations

import argparse
import json
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

# clang-tidy's diagnostics: "/abs/file.cpp:12:5: warning: text [check-name]".
DIAGNOSTIC = re.compile(r"^(?P<file>[^:\s][^:]*):(?P<line>\d+):(?P<column>\d+): "
                        r"(?P<kind>warning|error): (?P<text>.*)$")


def sources(build: Path, root: Path, wanted: list[Path]) -> dict[Path, Path]:
    """The files under root/src that the build's compilation database names, each once, with
    the directory it is compiled in (which clang-tidy's relative paths are relative to)."""
    database = build / "compile_commands.json"
    entries = json.loads(database.read_text())
    src = root / "src"
    found: dict[Path, Path] = {}
    for entry in entries:
        file = Path(entry["directory"], entry["file"]).resolve()
        if file.is_relative_to(src):
            found.setdefault(file, Path(entry["directory"]))
    if wanted:
        chosen = {w.resolve() for w in wanted}
        found = {f: d for f, d in found.items() if f in chosen}
    return dict(sorted(found.items()))


def tidy(clang_tidy: str, build: Path, file: Path) -> tuple[int, str]:
    result = subprocess.run([clang_tidy, "-p", str(build), "--quiet", str(file)],
                            capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def shown(file: str, directory: Path, root: Path) -> str:
    path = (directory / file).resolve()
    return str(path.relative_to(root)) if path.is_relative_to(root) else str(path)


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-p", dest="build", type=Path, required=True,
                        help="a configured build directory with compile_commands.json")
    parser.add_argument("-j", dest="jobs", type=int, default=2)
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parents[1])
    parser.add_argument("files", nargs="*", type=Path)
    args = parser.parse_args(argv)
    root = args.root.resolve()
    build = args.build.resolve()
    try:
        files = sources(build, root, args.files)
    except (OSError, ValueError, KeyError) as e:
        print(f"clang_tidy: cannot read the compilation database of {build}: {e}",
              file=sys.stderr)
        return 2
    if not files:
        # An empty run would pass and check nothing.
        print(f"clang_tidy: {build}/compile_commands.json names no source in {root}/src",
              file=sys.stderr)
        return 2
    clang_tidy = "clang-tidy"

    findings: set[tuple[str, int, int, str, str]] = set()
    failed: list[str] = []
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for (file, directory), (status, output) in zip(
                files.items(), pool.map(lambda f: tidy(clang_tidy, build, f), files)):
            seen = False
            for line in output.splitlines():
                m = DIAGNOSTIC.match(line)
                if m:
                    seen = True
                    findings.add((shown(m["file"], directory, root), int(m["line"]),
                                  int(m["column"]), m["kind"], m["text"]))
            if status != 0 and not seen:
                # A crash or a source it could not parse: nothing was checked there.
                failed.append(f"{shown(str(file), directory, root)}: clang-tidy ended with "
                              f"status {status}:\n{output.rstrip()}")

    # A header's finding comes once from every source that includes it: shown once, in order.
    for file, line, column, kind, text in sorted(findings):
        print(f"{file}:{line}:{column}: {kind}: {text}")
    for failure in failed:
        print(failure)
    print(f"clang_tidy: {len(files)} sources, {len(findings)} findings"
          + (f", {len(failed)} not analysed" if failed else ""),
          file=sys.stderr if findings or failed else sys.stdout)
    return 1 if findings or failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
