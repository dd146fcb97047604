#!/usr/bin/env python3
"""The Debian package as `make package` makes it, from a Release build: the program built
with Debian's hardening flags and packaged without the sections it never reads, as
lintian sees it (relro, bindnow, the sections) and as readelf shows it (a
position-independent executable with a stack protector and fortified C library calls;
lintian's own count of those misses calls that glibc proves safe, and the package
overrides that one tag). The Release tree is configured and built in a directory of the
test's own inside the build tree, so the test's Debug build is left as it is."""

import glob
import os
import shutil
import subprocess
import sys
import unittest

from install_support import Scratch, private_environment

BUILD_DIR, SOURCE_DIR = sys.argv[1:3]
# What lintian reports of a binary built or stripped without Debian's rules.
TAGS = ["hardening-no-relro", "hardening-no-bindnow", "hardening-no-fortify-functions",
        "hardening-no-pie", "binary-has-unneeded-section"]


def run(*command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def setUpModule():
    global scratch, release, deb, program
    scratch = Scratch()
    root = scratch.__enter__()
    release = os.path.join(BUILD_DIR, "hardened-package")
    configure = ["cmake", "-S", SOURCE_DIR, "-B", release, "-DCMAKE_BUILD_TYPE=Release"]
    if shutil.which("ccache"):
        configure.append("-DCMAKE_CXX_COMPILER_LAUNCHER=ccache")
    for command in [configure, ["cmake", "--build", release, "--target", "quorvel", "-j",
                                str(os.cpu_count() or 1)]]:
        result = run(*command)
        assert result.returncode == 0, result.stdout + result.stderr
    result = run("cpack", "-G", "DEB", "--config", os.path.join(release, "CPackConfig.cmake"),
                 "-B", root)
    assert result.returncode == 0, result.stdout + result.stderr
    (deb,) = glob.glob(os.path.join(root, "*.deb"))
    unpacked = os.path.join(root, "unpacked")
    subprocess.run(["dpkg-deb", "--extract", deb, unpacked], check=True)
    program = os.path.join(unpacked, "usr", "bin", "quorvel")


def tearDownModule():
    scratch.__exit__(None, None, None)


class HardenedPackage(unittest.TestCase):
    @unittest.skipUnless(shutil.which("lintian"), "lintian is not installed")
    def test_lintian_finds_the_hardening_and_no_unneeded_section(self):
        result = run("lintian", "--display-info", "--tags", ",".join(TAGS), deb,
                     env=private_environment(os.path.join(scratch.root, "home")))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        for tag in TAGS:
            with self.subTest(tag):
                self.assertNotIn(tag, result.stdout)

    def test_the_program_is_position_independent_with_a_stack_protector_and_fortified(self):
        header = run("readelf", "--file-header", "--dynamic", program).stdout
        self.assertRegex(header, r"Type:\s+DYN")
        self.assertRegex(header, r"FLAGS_1.*\bPIE\b")
        symbols = run("readelf", "--dyn-syms", "--wide", program).stdout
        self.assertIn("__stack_chk_fail", symbols)
        # glibc's checking variant of a call, which only _FORTIFY_SOURCE brings in.
        self.assertRegex(symbols.replace("__stack_chk_fail", ""), r"\b__\w+_chk\b")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
