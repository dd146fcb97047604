#!/usr/bin/env python3
"""`cmake --install` into a prefix of the test's own: every file in place, the desktop file,
the metainfo and the manual page valid for the tools that read them, and nothing that ties
the installed files to the build tree."""

import gzip
import os
import re
import struct
import subprocess
import sys
import unittest

from install_support import Scratch, install, private_environment

BUILD_DIR, SOURCE_DIR, VERSION = sys.argv[1:4]
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
APPSTREAM_ID = "org.quorvel.Quorvel"


def png_size(path):
    with open(path, "rb") as png:
        header = png.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n", path + " is not a PNG"
    return struct.unpack(">II", header[16:24])


def desktop_entry(path):
    """The keys of a desktop entry's [Desktop Entry] group."""
    with open(path) as entry:
        return dict(line.rstrip("\n").split("=", 1) for line in entry if "=" in line)


class InstalledFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = Scratch()
        root = cls.scratch.__enter__()
        cls.env = private_environment(os.path.join(root, "home"))
        cls.prefix = os.path.join(root, "prefix")
        install(BUILD_DIR, cls.prefix)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.__exit__(None, None, None)

    def path(self, relative):
        return os.path.join(self.prefix, relative)

    def run_tool(self, *command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True)

    def test_each_file_is_in_its_place(self):
        for relative in ["share/applications/quorvel.desktop",
                         "share/applications/quorvel-link.desktop",
                         "share/quorvel/autostart/quorvel.desktop",
                         f"share/metainfo/{APPSTREAM_ID}.metainfo.xml",
                         "share/icons/hicolor/scalable/apps/quorvel.svg",
                         "share/man/man1/quorvel.1.gz",
                         "share/doc/quorvel/copyright",
                         "share/doc/quorvel/changelog.gz"]:
            with self.subTest(relative):
                self.assertTrue(os.path.isfile(self.path(relative)))
        self.assertTrue(os.access(self.path("bin/quorvel"), os.X_OK))

    def test_each_png_has_the_size_of_its_directory(self):
        for size in ICON_SIZES:
            with self.subTest(size=size):
                self.assertEqual(
                    png_size(self.path(f"share/icons/hicolor/{size}x{size}/apps/quorvel.png")),
                    (size, size))

    def test_the_desktop_entries_are_valid_and_name_what_is_installed(self):
        # The menu entry shows the window, of a copy already running too; the link entry
        # hands its link on and stays out of the menu; the autostart entry starts the
        # program as its options say. TryExec lets a desktop skip an entry once the program
        # is gone (an autostart copy outlives a removed package).
        for relative, command in [("share/applications/quorvel.desktop", "quorvel --show"),
                                  ("share/applications/quorvel-link.desktop", "quorvel %u"),
                                  ("share/quorvel/autostart/quorvel.desktop", "quorvel")]:
            with self.subTest(relative):
                entry = self.path(relative)
                result = self.run_tool("desktop-file-validate", entry)
                self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
                fields = desktop_entry(entry)
                self.assertEqual(fields["Exec"], command)
                self.assertEqual(fields["TryExec"], "quorvel")
                self.assertTrue(os.access(self.path("bin/" + fields["TryExec"]), os.X_OK))
                self.assertTrue(os.path.isfile(
                    self.path(f"share/icons/hicolor/scalable/apps/{fields['Icon']}.svg")))
                links = relative.endswith("quorvel-link.desktop")
                self.assertEqual(fields.get("MimeType"),
                                 "x-scheme-handler/ssh;x-scheme-handler/telnet;" if links
                                 else None)
                self.assertEqual(fields.get("NoDisplay"), "true" if links else None)

    def test_the_metainfo_is_valid_and_names_this_release(self):
        metainfo = self.path(f"share/metainfo/{APPSTREAM_ID}.metainfo.xml")
        result = self.run_tool("appstreamcli", "validate", "--no-net", metainfo)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        with open(metainfo) as file:
            text = file.read()
        self.assertIn(f"<id>{APPSTREAM_ID}</id>", text)
        launchable = re.search(r'<launchable type="desktop-id">([^<]+)</launchable>', text)
        self.assertTrue(os.path.isfile(self.path("share/applications/" + launchable[1])))
        self.assertRegex(text, rf'<releases>\s*<release version="{re.escape(VERSION)}"')
        with gzip.open(self.path("share/doc/quorvel/changelog.gz"), "rt") as changelog:
            self.assertEqual(changelog.readline().split()[:2], ["quorvel", f"({VERSION})"])

    def test_the_manual_page_renders_without_warnings_and_names_each_option(self):
        with gzip.open(self.path("share/man/man1/quorvel.1.gz"), "rb") as page:
            source = page.read()
        groff = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z"], input=source,
                               capture_output=True, env=self.env)
        self.assertEqual((groff.returncode, groff.stderr), (0, b""))
        man = self.run_tool("man", "-l", self.path("share/man/man1/quorvel.1.gz"))
        self.assertEqual(man.returncode, 0, man.stderr)
        for word in ["--help", "--version", "--show", "--list", "--open NAME", "beep",
                     "Quorvel.ini", "PUTTYDIR", "PUTTYSESSIONS", "XDG_CONFIG_HOME",
                     "XDG_CACHE_HOME", "~/.config/autostart"]:
            with self.subTest(word):
                self.assertIn(word.lower(), man.stdout.replace("\u2010", "-").lower())
        # The copies meet under the user's own directories, never in /tmp.
        self.assertNotIn("/tmp", man.stdout)

    def test_no_text_file_names_the_build_or_source_tree(self):
        trees = [os.path.realpath(BUILD_DIR).encode(), os.path.realpath(SOURCE_DIR).encode()]
        for directory, _, files in os.walk(self.path("share")):
            for name in files:
                path = os.path.join(directory, name)
                opener = gzip.open if name.endswith(".gz") else open
                with opener(path, "rb") as file:
                    content = file.read()
                for tree in trees:
                    with self.subTest(path=path, tree=tree):
                        self.assertNotIn(tree, content)

    def test_a_staged_install_lands_under_destdir_only(self):
        stage = os.path.join(self.scratch.root, "stage")
        install(BUILD_DIR, "/opt/quorvel", destdir=stage)
        self.assertEqual(os.listdir(stage), ["opt"])
        self.assertTrue(os.access(os.path.join(stage, "opt/quorvel/bin/quorvel"), os.X_OK))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
