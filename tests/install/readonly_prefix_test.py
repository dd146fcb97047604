#!/usr/bin/env python3
"""The installed program as a user of a system-wide install meets it: the prefix read-only,
the program run by an unprivileged user (nobody, when the test runs as root) with a home of
its own on an X server of the test's own. On the first start it asks for PuTTY; once given
/usr/bin/putty it keeps its settings in that user's $XDG_CONFIG_HOME and shows its window."""

import os
import subprocess
import sys
import unittest

from install_support import (Scratch, Xvfb, end, install, private_environment, unprivileged,
                             wait_for)

BUILD_DIR = sys.argv[1]
PUTTY = "/usr/bin/putty"


def xdotool(display, *args):
    return subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": display},
                          capture_output=True, text=True)


def windows_named(display, pattern):
    return xdotool(display, "search", "--onlyvisible", "--name", pattern).stdout.split()


class ReadOnlyPrefix(unittest.TestCase):
    def test_first_start_asks_for_putty_and_keeps_settings_in_the_users_config(self):
        with Scratch() as root, Xvfb() as x:
            prefix = os.path.join(root, "prefix")
            install(BUILD_DIR, prefix)
            subprocess.run(["chmod", "-R", "a-w", prefix], check=True)

            home = os.path.join(root, "home")
            env = private_environment(home)
            # A separate directory, so a program that only knew ~/.config would miss it.
            env["XDG_CONFIG_HOME"] = os.path.join(home, "config")
            env.update(DISPLAY=x.display, QT_QPA_PLATFORM="xcb")
            command = unprivileged([os.path.join(prefix, "bin", "quorvel")], home)
            program = subprocess.Popen(command, env=env, cwd=home, stdout=subprocess.PIPE,
                                       stderr=subprocess.STDOUT, text=True)
            try:
                self.choose_putty_and_see_the_window(x.display, program)
                settings = os.path.join(env["XDG_CONFIG_HOME"], "quorvel", "Quorvel.ini")
                with open(settings) as file:
                    self.assertIn(f"PUTTY={PUTTY}", file.read().splitlines())
                self.assertFalse(os.path.exists(os.path.join(prefix, "bin", "Quorvel.ini")))
            finally:
                end(program)
                program.stdout.close()

    def choose_putty_and_see_the_window(self, display, program):
        def ended():
            if program.poll() is not None:
                self.fail(f"quorvel ended with {program.returncode}: {program.stdout.read()}")

        def chooser():
            ended()
            return windows_named(display, "^Input PuTTY.exe$")

        dialogs = wait_for(chooser)
        self.assertTrue(dialogs, "no file chooser asked for PuTTY")
        # No window manager gives focus here, so the test gives it to the chooser.
        self.assertEqual(xdotool(display, "windowfocus", "--sync", dialogs[0]).returncode, 0)
        xdotool(display, "key", "--clearmodifiers", "ctrl+a")
        xdotool(display, "type", "--delay", "20", PUTTY)
        xdotool(display, "key", "Return")

        def main_window():
            ended()
            return windows_named(display, "^Quorvel")

        self.assertTrue(wait_for(main_window), "the window did not show")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
