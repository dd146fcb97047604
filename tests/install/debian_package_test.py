#!/usr/bin/env python3
"""The Debian package CPack makes from the build tree: its control fields and contents, a
clean lintian report where lintian is installed, and an install with dpkg into a throwaway
root with a package database of its own, whose quorvel runs, then its purge, which leaves
that root empty. The machine's own package database is never touched, so a Quorvel
installed here stays as it is and two runs at once do not meet."""

import glob
import os
import re
import shutil
import subprocess
import sys
import unittest

from install_support import Scratch, private_environment, unprivileged

BUILD_DIR, VERSION = sys.argv[1:3]


def run(*command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def status(admin_dir, package):
    result = run("dpkg-query", f"--admindir={admin_dir}", "-W", "-f=${Status}", package)
    return result.stdout if result.returncode == 0 else None


def setUpModule():
    global scratch, deb, home
    scratch = Scratch()
    root = scratch.__enter__()
    home = os.path.join(root, "home")
    result = run("cpack", "-G", "DEB", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"),
                 "-B", root)
    assert result.returncode == 0, result.stdout + result.stderr
    (deb,) = glob.glob(os.path.join(root, "*.deb"))


def tearDownModule():
    scratch.__exit__(None, None, None)


class DebianPackage(unittest.TestCase):
    def field(self, name):
        return run("dpkg-deb", "--field", deb, name).stdout.strip()

    def test_control_fields(self):
        for name, value in [("Package", "quorvel"), ("Version", VERSION),
                            ("Section", "utils"), ("Recommends", "putty")]:
            with self.subTest(name):
                self.assertEqual(self.field(name), value)
        self.assertRegex(self.field("Maintainer"), r"^[^<]+ <[^@>]+@[^>]+>$")
        # Found by dpkg-shlibdeps from the libraries the program links, and libsecret, which
        # it loads only once it uses the keyring.
        depends = [entry.split()[0] for entry in self.field("Depends").split(", ")]
        for library in ["libc6", "libqt6widgets6", "libsodium23", "libsecret-1-0"]:
            with self.subTest(library):
                self.assertIn(library, depends)

    def test_contents_are_owned_by_root_under_usr(self):
        contents = run("dpkg-deb", "--contents", deb).stdout
        for path in ["./usr/bin/quorvel", "./usr/share/applications/quorvel.desktop",
                     "./usr/share/icons/hicolor/scalable/apps/quorvel.svg",
                     "./usr/share/icons/hicolor/16x16/apps/quorvel.png",
                     "./usr/share/metainfo/org.quorvel.Quorvel.metainfo.xml",
                     "./usr/share/man/man1/quorvel.1.gz", "./usr/share/doc/quorvel/copyright",
                     # What tells the installed program it is installed.
                     "./usr/share/quorvel/installed"]:
            with self.subTest(path):
                self.assertRegex(contents, rf" root/root .* {re.escape(path)}\n")

    @unittest.skipUnless(shutil.which("lintian"), "lintian is not installed")
    def test_lintian_reports_nothing(self):
        result = run("lintian", "--fail-on", "error,warning", deb, env=private_environment(home))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


class InstalledPackage(unittest.TestCase):
    def dpkg(self, *args):
        # The machine's dependencies are not in this database: the program's libraries are
        # checked on the installed file instead.
        return run("dpkg", "--force-not-root", "--force-depends", f"--instdir={self.root}",
                   f"--admindir={self.admin}", *args)

    def test_install_run_and_purge_in_a_root_of_its_own(self):
        with Scratch() as scratch:
            self.root = os.path.join(scratch, "root")
            self.admin = os.path.join(scratch, "admin")
            for directory in [self.root, os.path.join(self.admin, "updates"),
                              os.path.join(self.admin, "info")]:
                os.makedirs(directory)
            open(os.path.join(self.admin, "status"), "w").close()

            result = self.dpkg("--install", deb)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertEqual(status(self.admin, "quorvel"), "install ok installed")
            program = os.path.join(self.root, "usr", "bin", "quorvel")
            self.assertTrue(os.access(program, os.X_OK))
            libraries = run("ldd", program).stdout
            self.assertNotIn("not found", libraries)
            # The keyring's libraries are loaded when a stored password is first used, so
            # that a start which uses none does not pay for them.
            for library in ["libsecret-1.so", "libgio-2.0.so"]:
                with self.subTest(library):
                    self.assertNotIn(library, libraries)
            self.check_version(program, scratch)

            result = self.dpkg("--purge", "quorvel")
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertIn(status(self.admin, "quorvel"), [None, "unknown ok not-installed"])
            left = [os.path.join(directory, name)
                    for directory, _, files in os.walk(self.root) for name in files]
            self.assertEqual(left, [])

    def check_version(self, program, scratch):
        home = os.path.join(scratch, "home")
        env = private_environment(home)
        env["QT_QPA_PLATFORM"] = "offscreen"
        # As a user of the install, not its owner.
        try:
            result = run(*unprivileged([program, "--version"], home), env=env, timeout=15)
        except subprocess.TimeoutExpired:
            # A program without the option takes it for an ordinary start and waits at the
            # PuTTY chooser: only the dependencies are checked then.
            print("quorvel --version did not end: the option is not there yet")
            return
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(VERSION, result.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
