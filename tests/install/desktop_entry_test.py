#!/usr/bin/env python3
"""The installed desktop entries as a desktop runs them: the menu entry, through GLib's own
reader (`gio launch`), brings up the window of a copy that sits hidden in the tray; the link
entry takes ssh:// and telnet:// links from xdg-open and `gio open` to PuTTY, through a copy
it starts or the one running."""

import ctypes
import os
import signal
import subprocess
import sys
import unittest

from install_support import Scratch, Xvfb, end, install, private_environment, wait_for

BUILD_DIR = sys.argv[1]
MENU_ENTRY = "share/applications/quorvel.desktop"
# A stand-in for PuTTY: each start appends its arguments as one line, separated by tabs.
RECORDING_PUTTY = """#!/bin/sh
line=""
for argument in "$@"; do line="$line$argument\t"; done
printf '%s\\n' "$line" >> "$0.starts"
"""


def tray_selection_owned(display):
    """Whether an XEmbed tray holds the tray selection of `display`'s first screen."""
    xcb = ctypes.CDLL("libxcb.so.1")
    xcb.xcb_connect.restype = ctypes.c_void_p
    xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
    xcb.xcb_intern_atom.restype = ctypes.c_uint
    xcb.xcb_intern_atom.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint16,
                                    ctypes.c_char_p]
    xcb.xcb_intern_atom_reply.restype = ctypes.POINTER(ctypes.c_uint32 * 3)
    xcb.xcb_intern_atom_reply.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_void_p]
    xcb.xcb_get_selection_owner.restype = ctypes.c_uint
    xcb.xcb_get_selection_owner.argtypes = [ctypes.c_void_p, ctypes.c_uint32]
    xcb.xcb_get_selection_owner_reply.restype = ctypes.POINTER(ctypes.c_uint32 * 3)
    xcb.xcb_get_selection_owner_reply.argtypes = [ctypes.c_void_p, ctypes.c_uint,
                                                  ctypes.c_void_p]
    xcb.xcb_disconnect.argtypes = [ctypes.c_void_p]
    libc = ctypes.CDLL(None)
    libc.free.argtypes = [ctypes.c_void_p]
    connection = xcb.xcb_connect(display.encode(), None)
    try:
        name = b"_NET_SYSTEM_TRAY_S0"
        atom = xcb.xcb_intern_atom_reply(
            connection, xcb.xcb_intern_atom(connection, 0, len(name), name), None)
        # Both replies: response type, pad, sequence (one word), length, then the value.
        selection = atom.contents[2]
        libc.free(ctypes.cast(atom, ctypes.c_void_p))
        owner = xcb.xcb_get_selection_owner_reply(
            connection, xcb.xcb_get_selection_owner(connection, selection), None)
        owned = owner.contents[2] != 0
        libc.free(ctypes.cast(owner, ctypes.c_void_p))
        return owned
    finally:
        xcb.xcb_disconnect(connection)


def xdotool(env, *args):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True).stdout


def geometry(env, window):
    shell = xdotool(env, "getwindowgeometry", "--shell", window)
    return {key: int(value) for key, value in (line.split("=", 1) for line in shell.split())}


def icon_in_tray(env, pid):
    """Whether a window of `pid` sits in trayer's strip along the top right."""
    for window in xdotool(env, "search", "--onlyvisible", "--pid", str(pid)).split():
        where = geometry(env, window)
        if (0 < where["WIDTH"] <= 32 and where["HEIGHT"] <= 32 and where["Y"] < 24
                and where["X"] > 1100):
            return True
    return False


def shown_windows(env, pid):
    """The main window when mapped: titled with the version, as the tray icon's window is
    too, but larger."""
    return [window for window in xdotool(env, "search", "--onlyvisible", "--pid", str(pid),
                                         "--name", r"^Quorvel V\.").split()
            if geometry(env, window)["WIDTH"] > 32]


class DesktopEntries(unittest.TestCase):
    def setUp(self):
        # Each part is undone even when a later one fails.
        self.scratch = Scratch()
        root = self.scratch.__enter__()
        self.addCleanup(self.scratch.__exit__, None, None, None)
        self.x = Xvfb().__enter__()
        self.addCleanup(self.x.__exit__, None, None, None)
        self.processes = []
        self.addCleanup(self.end_processes)
        self.prefix = os.path.join(root, "prefix")
        install(BUILD_DIR, self.prefix)
        home = os.path.join(root, "home")
        self.env = private_environment(home)
        self.env.update(DISPLAY=self.x.display, QT_QPA_PLATFORM="xcb",
                        PATH=os.path.join(self.prefix, "bin") + ":" + self.env["PATH"])
        self.settings("[PROGRAM]\nPUTTY=/usr/bin/putty\n[S-OPTION]\nHideOnStartup=1\n")

    def end_processes(self):
        for process in reversed(self.processes):
            end(process)

    def start(self, command):
        process = subprocess.Popen(command, env=self.env, cwd=self.env["HOME"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(process)
        return process

    def settings(self, text):
        # Beside the program as well, where a copy whose directory its user may write
        # keeps its settings.
        for directory in [os.path.join(self.env["XDG_CONFIG_HOME"], "quorvel"),
                          os.path.join(self.prefix, "bin")]:
            os.makedirs(directory, exist_ok=True)
            with open(os.path.join(directory, "Quorvel.ini"), "w") as file:
                file.write(text)

    def launch(self, relative):
        return subprocess.run(["gio", "launch", os.path.join(self.prefix, relative)],
                              env=self.env, capture_output=True, text=True, timeout=30)

    def test_the_menu_entry_shows_the_window_of_a_copy_hidden_in_the_tray(self):
        self.start(["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel",
                    "--width", "100", "--height", "24"])
        self.assertTrue(wait_for(lambda: tray_selection_owned(self.x.display)))
        first = self.start([os.path.join(self.prefix, "bin", "quorvel")])
        self.assertTrue(wait_for(lambda: icon_in_tray(self.env, first.pid)),
                        "the icon did not dock")
        self.assertEqual(shown_windows(self.env, first.pid), [])

        launched = self.launch(MENU_ENTRY)
        self.assertEqual(launched.returncode, 0, launched.stderr)
        self.assertTrue(wait_for(lambda: shown_windows(self.env, first.pid)),
                        "the hidden copy did not show its window")

    def test_links_reach_putty_through_xdg_open_and_gio(self):
        putty = os.path.join(self.env["HOME"], "putty")
        with open(putty, "w") as file:
            file.write(RECORDING_PUTTY)
        os.chmod(putty, 0o755)
        self.settings(f"[PROGRAM]\nPUTTY={putty}\n")

        def starts(count):
            try:
                with open(putty + ".starts") as file:
                    lines = [line.rstrip("\n").split("\t")[:-1] for line in file]
            except FileNotFoundError:
                return None
            return lines if len(lines) >= count else None

        # The desktop finds the handler from the installed entry alone, as a package's
        # trigger or update-desktop-database leaves it; a user may also pick it.
        applications = os.path.join(self.prefix, "share", "applications")
        subprocess.run(["update-desktop-database", applications], check=True, env=self.env)
        self.env.update(XDG_DATA_DIRS=os.path.join(self.prefix, "share"),
                        XDG_CONFIG_DIRS=os.path.join(self.env["HOME"], "no-system-config"))
        for scheme in ["ssh", "telnet"]:
            query = subprocess.run(["xdg-mime", "query", "default", "x-scheme-handler/" + scheme],
                                   env=self.env, capture_output=True, text=True)
            self.assertEqual(query.stdout.strip(), "quorvel-link.desktop", scheme)
        subprocess.run(["xdg-mime", "default", "quorvel-link.desktop", "x-scheme-handler/ssh"],
                       check=True, env=self.env)

        # No copy runs: the one xdg-open starts runs on and starts PuTTY. It and all it
        # starts share a process group of their own, ended with the test.
        opener = subprocess.Popen(["xdg-open", "ssh://alice@host.example:2222/ignored"],
                                  env=self.env, cwd=self.env["HOME"], start_new_session=True,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(self.end_group, opener)
        self.assertEqual(wait_for(lambda: starts(1)),
                         [["-ssh", "-P", "2222", "-l", "alice", "host.example"]])

        # A copy runs: the link goes to it, and the copy started for it ends. The link with
        # a password comes last, since the running copy then says in a box that it was
        # left out.
        opened = subprocess.run(["gio", "open", "ssh://carol@[fe80::1]"], env=self.env,
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(opened.returncode, 0, opened.stderr)
        handed = subprocess.run(["xdg-open", "telnet://bob:secret@10.0.0.1:23"], env=self.env,
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(handed.returncode, 0, handed.stderr)
        self.assertIn("password in the link was not passed on", handed.stderr)
        self.assertEqual(wait_for(lambda: starts(3))[1:],
                         [["-ssh", "-l", "carol", "fe80::1"],
                          ["-telnet", "-P", "23", "-l", "bob", "10.0.0.1"]])
        self.assertIsNone(opener.poll(), "the first copy runs on")

    def end_group(self, process):
        try:
            os.killpg(process.pid, signal.SIGTERM)
        except ProcessLookupError:
            return
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
