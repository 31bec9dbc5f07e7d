"""The Debian package as lintian sees it: the package of the package preset's configuration
(made with this build's program, so that nothing is compiled again) passes
tools/check_package.sh's lintian step, and a copy of it with faults planted fails that step,
naming each fault's tag."""

from __future__ import annotations

import hashlib
import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("ORV_BUILD_DIR", REPO / "build" / "test"))
CHECK = REPO / "tools" / "check_package.sh"
DOC = "usr/share/doc/orvano-manager"
MAN = "usr/share/man/man1/orvano-manager.1.gz"


def run(*args: str | Path, **kwargs) -> subprocess.CompletedProcess:
    return subprocess.run([str(a) for a in args], capture_output=True, text=True, **kwargs)


def lintian_step(deb: Path) -> subprocess.CompletedProcess:
    return run(CHECK, "--lintian", deb, timeout=300)


def repack(tree: Path, deb: Path) -> None:
    """Builds `deb` from an unpacked tree, its md5sums made to match the files again (so that
    the fault planted is the only thing wrong)."""
    sums = []
    for file in sorted(p for p in tree.rglob("*") if p.is_file() and not p.is_symlink()):
        relative = file.relative_to(tree)
        if relative.parts[0] != "DEBIAN":
            sums.append(f"{hashlib.md5(file.read_bytes()).hexdigest()}  {relative}\n")
    (tree / "DEBIAN" / "md5sums").write_text("".join(sums))
    result = run("dpkg-deb", "--root-owner-group", "-b", tree, deb)
    if result.returncode != 0:
        raise RuntimeError(result.stdout + result.stderr)


def remove(path: str):
    def plant(tree: Path) -> None:
        (tree / path).unlink()
    return plant


def uncompress_manual_page(tree: Path) -> None:
    page = tree / MAN
    page.with_suffix("").write_bytes(
        subprocess.run(["gzip", "-dc", str(page)], capture_output=True, check=True).stdout)
    page.unlink()


def unstripped_program(tree: Path) -> None:
    # The program as the build made it, with its symbols and debugging sections.
    shutil.copy(BUILD / "src" / "program" / "orvano-manager", tree / "usr/bin/orvano-manager")


@unittest.skipUnless(shutil.which("lintian") and shutil.which("dpkg-deb")
                     and shutil.which("cpack"), "lintian, dpkg-deb or cpack is missing")
class PackageLintianTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        tmp = Path(cls.tmp.name)
        # The package preset's configuration (prefix /usr: the autostart entry in /etc), its
        # install not waiting for a build; the program copied in from this build.
        stage = tmp / "stage"
        configured = run("cmake", "--preset", "package", "-B", stage,
                         "-DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON", cwd=REPO, timeout=300)
        if configured.returncode != 0:
            raise RuntimeError(f"configuring the package failed:\n{configured.stdout}"
                               f"{configured.stderr}")
        (stage / "src" / "program").mkdir(parents=True, exist_ok=True)
        shutil.copy(BUILD / "src" / "program" / "orvano-manager", stage / "src" / "program")
        made = run("cpack", "-G", "DEB", "-B", tmp / "out", cwd=stage, timeout=600)
        debs = sorted((tmp / "out").glob("orvano-manager_*.deb"))
        if made.returncode != 0 or len(debs) != 1:
            raise RuntimeError(f"cpack made no package:\n{made.stdout}{made.stderr}")
        cls.deb = debs[0]

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_the_package_has_no_lintian_errors(self):
        result = lintian_step(self.deb)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("lintian: no errors", result.stdout)
        self.assertNotIn("\n  E: ", "\n" + result.stdout)

    def test_planted_faults_fail_the_lintian_step_each_named(self):
        # All in one copy (lintian takes a while to start): each fault has a tag of its own.
        faults = [
            (remove(f"{DOC}/copyright"), "no-copyright-file"),
            (remove(f"{DOC}/changelog.gz"), "no-changelog"),
            (uncompress_manual_page, "uncompressed-manual-page"),
            (unstripped_program, "unstripped-binary-or-object"),
        ]
        with tempfile.TemporaryDirectory() as tmp:
            tree = Path(tmp) / "tree"
            unpacked = run("dpkg-deb", "-R", self.deb, tree)
            self.assertEqual(unpacked.returncode, 0, unpacked.stderr)
            for plant, _ in faults:
                plant(tree)
            faulty = Path(tmp) / "faulty.deb"
            repack(tree, faulty)
            result = lintian_step(faulty)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("lintian found", result.stderr)
        for _, tag in faults:
            with self.subTest(tag):
                self.assertIn(f"E: orvano-manager: {tag}", result.stdout)


if __name__ == "__main__":
    unittest.main()
