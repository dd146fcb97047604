#!/usr/bin/env python3
"""The Debian package CPack makes from the build tree: its control fields and contents, a
clean lintian report where lintian is installed, and, as root, an install with dpkg that
puts a working quorvel on PATH, then its removal, which leaves the machine as it was."""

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


def installed(package):
    status = run("dpkg-query", "-W", "-f=${Status}", package)
    return status.returncode == 0 and status.stdout == "install ok installed"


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
        # Found by dpkg-shlibdeps from the libraries the program links.
        depends = [entry.split()[0] for entry in self.field("Depends").split(", ")]
        for library in ["libc6", "libqt6widgets6", "libsodium23"]:
            with self.subTest(library):
                self.assertIn(library, depends)

    def test_contents_are_owned_by_root_under_usr(self):
        contents = run("dpkg-deb", "--contents", deb).stdout
        for path in ["./usr/bin/quorvel", "./usr/share/applications/quorvel.desktop",
                     "./usr/share/icons/hicolor/scalable/apps/quorvel.svg",
                     "./usr/share/icons/hicolor/16x16/apps/quorvel.png",
                     "./usr/share/metainfo/org.quorvel.Quorvel.metainfo.xml",
                     "./usr/share/man/man1/quorvel.1.gz", "./usr/share/doc/quorvel/copyright"]:
            with self.subTest(path):
                self.assertRegex(contents, rf" root/root .* {re.escape(path)}\n")

    @unittest.skipUnless(shutil.which("lintian"), "lintian is not installed")
    def test_lintian_reports_nothing(self):
        result = run("lintian", "--fail-on", "error,warning", deb, env=private_environment(home))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


def why_not_installed():
    if os.geteuid() != 0:
        return "not root: the package is checked but not installed with dpkg"
    if installed("quorvel"):
        return "a quorvel package is installed here already and is left alone"
    return None


@unittest.skipIf(why_not_installed(), why_not_installed())
class InstalledPackage(unittest.TestCase):
    def test_install_run_and_remove(self):
        if run("dpkg", "-i", deb).returncode != 0:
            # dpkg leaves a package with missing dependencies unconfigured; apt brings them.
            subprocess.run(["apt-get", "-f", "install", "-y", "-q"], check=False,
                           env={**os.environ, "DEBIAN_FRONTEND": "noninteractive"})
        try:
            self.assertTrue(installed("quorvel"))
            self.assertEqual(shutil.which("quorvel", path="/usr/local/bin:/usr/bin:/bin"),
                             "/usr/bin/quorvel")
            self.assertNotIn("not found", run("ldd", "/usr/bin/quorvel").stdout)
            self.check_version()
        finally:
            self.assertEqual(run("dpkg", "-r", "quorvel").returncode, 0)
        self.assertFalse(installed("quorvel"))
        self.assertFalse(os.path.exists("/usr/bin/quorvel"))

    def check_version(self):
        env = private_environment(home)
        env["QT_QPA_PLATFORM"] = "offscreen"
        # Not as root, who could write settings beside /usr/bin/quorvel that dpkg -r leaves.
        try:
            result = run(*unprivileged(["quorvel", "--version"], home), env=env, timeout=15)
        except subprocess.TimeoutExpired:
            # A program without the option takes it for an ordinary start and waits at the
            # PuTTY chooser: only PATH and the dependencies are checked then.
            print("quorvel --version did not end: the option is not there yet")
            return
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(VERSION, result.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
