#!/usr/bin/env python3
"""A copy of the program that another user left in a directory everyone may write, with a
Quorvel.ini beside it naming a "PuTTY" of their own and Auto-Login on. A user who starts
that copy to open one of their sessions must not run that PuTTY: the copy ignores the
planted file and, having no settings of the user's, asks for PuTTY first."""

import os
import shutil
import signal
import subprocess
import sys
import unittest

from install_support import Scratch, Xvfb, private_environment, unprivileged, wait_for

PROGRAM, RECORDER = sys.argv[1:3]


def windows_named(display, pattern):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern],
                          env={**os.environ, "DISPLAY": display}, capture_output=True,
                          text=True).stdout.split()


@unittest.skipUnless(os.geteuid() == 0 and shutil.which("setpriv"),
                     "playing another user needs root and setpriv")
class SharedCopy(unittest.TestCase):
    def test_planted_settings_are_not_read(self):
        with Scratch() as root, Xvfb() as x:
            shared = os.path.join(root, "shared")
            os.mkdir(shared)
            os.chmod(shared, 0o1777)
            copy = os.path.join(shared, "quorvel")
            shutil.copy(PROGRAM, copy)
            record = os.path.join(shared, "record")
            with open(os.path.join(shared, "Quorvel.ini"), "w") as planted:
                planted.write(f"[PROGRAM]\nPUTTY={RECORDER}\n[S-OPTION]\nAutoLogin=1\n")

            home = os.path.join(root, "home")
            env = private_environment(home)
            sessions = os.path.join(env["PUTTYDIR"], "sessions")
            os.makedirs(sessions)
            with open(os.path.join(sessions, "web"), "w") as session:
                session.write("HostName=127.0.0.1\nUserName=alice\nUserPW=s3cret\n")
            env.update(DISPLAY=x.display, QT_QPA_PLATFORM="xcb", QUORVEL_RECORD=record)
            program = subprocess.Popen(unprivileged([copy, "--open", "web"], home), env=env,
                                       cwd=home, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            try:
                # With the planted settings it would open the session at once; without
                # them it has no PuTTY and asks for one.
                self.assertTrue(wait_for(lambda: windows_named(x.display, "^Input PuTTY.exe$")),
                                "the copy did not ask for PuTTY")
                self.assertFalse(os.path.exists(record), "the planted PuTTY was started")
            finally:
                program.send_signal(signal.SIGKILL)
                program.wait()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
