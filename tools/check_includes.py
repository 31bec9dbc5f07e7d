#!/usr/bin/env python3
"""Checks the layering of src/ from its #include lines.

  system code (app, appbase, driver, controls, mixer, settings) includes neither Qt nor sim/;
  the platform (platform/*) includes neither the system nor sim/;
  only platform/qt includes Qt;
  sim/ includes no system unit;
  the folders' include graph has no cycle (a folder is platform/<name> in the platform, else the
  first directory below src/).

Every finding is printed as "file:line: rule"; the exit status is 1 when there is any, 0 when
there is none and 2 when the tree has no src/ folder.

usage: check_includes.py [ROOT]   (ROOT holds src/; default: this repository)
"""

from __future__ import annotations

import os
import re
import sys
from collections import defaultdict
from dataclasses import dataclass
from pathlib import Path, PurePosixPath

SYSTEM = ("app", "appbase", "driver", "controls", "mixer", "settings")
SOURCE_SUFFIXES = (".cpp", ".h")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# Qt's headers: <QWidget>, <QtWidgets/QWidget>, <QtCore>, ...
QT_HEADER = re.compile(r"^(Q[A-Za-z0-9_]*|Qt[A-Za-z0-9_]*/.*)$")


@dataclass(frozen=True)
class Include:
    file: str  # as reported, relative to ROOT
    line: int
    text: str  # the include as written, with its delimiters
    target: str | None  # the included file's folder, when it lies in src/
    is_qt: bool


def folder_of(path: PurePosixPath) -> str | None:
    """The folder a path below src/ belongs to, or None for a file directly in src/."""
    parts = path.parts
    if len(parts) < 2:
        return None
    if parts[0] == "platform":
        return "/".join(parts[:2]) if len(parts) > 2 else None
    return parts[0]


def resolve(src: Path, including: Path, name: str) -> PurePosixPath | None:
    """The included file relative to src/ (beside the including file first, as the compiler
    looks for quoted includes), or None when it lies outside src/."""
    src = src.resolve()
    for base in (including.parent.resolve(), src):
        candidate = base / name
        if candidate.is_file():
            return below(src, candidate)
    # Not on disk (a generated header, or a file still to come): a name that starts with a
    # relative step is read from the including file's folder, any other from src/.
    relative = PurePosixPath(name).parts[:1] in ((".",), ("..",))
    if relative:
        return below(src, including.parent.resolve() / name)
    # Searched for on the include path: only a name in one of src/'s folders (or one of the
    # layers' names) is ours; <gtest/gtest.h> or <sys/types.h> are not.
    parts = PurePosixPath(name).parts
    if not parts:
        return None
    first = parts[0]
    known = first in SYSTEM or first in ("platform", "sim") or (src / first).is_dir()
    return below(src, src / name) if known else None


def below(src: Path, path: Path) -> PurePosixPath | None:
    """path relative to src/ once its "." and ".." steps are taken, or None outside src/."""
    normal = Path(os.path.normpath(path))
    try:
        return PurePosixPath(normal.relative_to(src).as_posix())
    except ValueError:
        return None


def read_includes(root: Path) -> dict[str, list[Include]]:
    """Every include of every source file below src/, by the including file's folder."""
    src = root / "src"
    by_folder: dict[str, list[Include]] = defaultdict(list)
    files = sorted(p for p in src.rglob("*") if p.is_file() and p.suffix in SOURCE_SUFFIXES)
    for path in files:
        rel = PurePosixPath(path.relative_to(src).as_posix())
        folder = folder_of(rel)
        if folder is None:
            continue
        shown = f"src/{rel}"
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, start=1):
            m = INCLUDE.match(line)
            if not m:
                continue
            opening, name = m.group(1), m.group(2).strip()
            text = f"<{name}>" if opening == "<" else f'"{name}"'
            target_path = resolve(src, path, name)
            target = folder_of(target_path) if target_path else None
            by_folder[folder].append(
                Include(shown, number, text, target, bool(QT_HEADER.match(name))))
    return by_folder


def is_system(folder: str | None) -> bool:
    return folder in SYSTEM


def is_platform(folder: str | None) -> bool:
    return folder is not None and folder.startswith("platform/")


def rule_findings(by_folder: dict[str, list[Include]]) -> list[str]:
    findings = []
    for folder, includes in sorted(by_folder.items()):
        for inc in includes:
            where = f"{inc.file}:{inc.line}"
            if inc.is_qt and folder != "platform/qt":
                if is_system(folder):
                    rule = "system code never includes Qt"
                elif is_platform(folder):
                    rule = "only platform/qt includes Qt"
                else:
                    rule = "only platform/qt includes Qt within src/"
                findings.append(f"{where}: {rule}: {inc.text}")
            if is_system(folder) and inc.target == "sim":
                findings.append(f"{where}: system code never includes sim/: {inc.text}")
            if is_platform(folder) and (is_system(inc.target) or inc.target == "sim"):
                what = "sim/" if inc.target == "sim" else "the system"
                findings.append(f"{where}: the platform never includes {what}: {inc.text}")
            if folder == "sim" and is_system(inc.target):
                findings.append(f"{where}: sim/ includes no system unit: {inc.text}")
    return findings


def strongly_connected(graph: dict[str, set[str]]) -> list[list[str]]:
    """Tarjan's components, each sorted; only those that hold a cycle."""
    index: dict[str, int] = {}
    low: dict[str, int] = {}
    stack: list[str] = []
    on_stack: set[str] = set()
    found: list[list[str]] = []

    def visit(node: str) -> None:
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def shortest_cycle(graph: dict[str, set[str]], start: str, within: set[str]) -> list[str]:
    """The shortest path start -> ... -> start inside one component (breadth first)."""
    previous: dict[str, str] = {}
    queue = [start]
    while queue:
        node = queue.pop(0)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in within:
                continue
            if nxt == start:
                path = [node]
                while path[-1] != start:
                    path.append(previous[path[-1]])
                return list(reversed(path)) + [start]
            if nxt not in previous:
                previous[nxt] = node
                queue.append(nxt)
    return [start]


def cycle_findings(by_folder: dict[str, list[Include]]) -> list[str]:
    graph: dict[str, set[str]] = defaultdict(set)
    first_edge: dict[tuple[str, str], Include] = {}
    for folder, includes in by_folder.items():
        for inc in includes:
            if inc.target is None or inc.target == folder:
                continue
            graph[folder].add(inc.target)
            first_edge.setdefault((folder, inc.target), inc)
    findings = []
    for component in strongly_connected(graph):
        cycle = shortest_cycle(graph, component[0], set(component))
        name = " -> ".join(cycle)
        for a, b in zip(cycle, cycle[1:]):
            inc = first_edge[(a, b)]
            findings.append(f"{inc.file}:{inc.line}: folder cycle {name}: {a} includes {b} "
                            f"({inc.text})")
    return findings


def main(argv: list[str]) -> int:
    if len(argv) > 2 or (len(argv) == 2 and argv[1] in ("-h", "--help")):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = Path(argv[1]) if len(argv) == 2 else Path(__file__).resolve().parent.parent
    if not (root / "src").is_dir():
        print(f"check_includes: no src/ folder in {root}", file=sys.stderr)
        return 2
    by_folder = read_includes(root)
    findings = rule_findings(by_folder) + cycle_findings(by_folder)
    for finding in findings:
        print(finding)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
