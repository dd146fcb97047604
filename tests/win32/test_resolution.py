"""The windows at the screen's resolution: with LogPixels at 144 in the prefix (150 %), the
main window takes the design's place and size scaled by 1.5, and the layout test program
(tests/win32_face/layout_test.cpp) finds every control of both windows scaled and whole, at
96 and at 144 dots per inch and on a monitor said to change to twice that."""

import subprocess

from wine_desktop import PATIENCE, QuorvelCase, Suite, TITLE

DESKTOP_KEY = r"HKEY_CURRENT_USER\Control Panel\Desktop"


class Resolution(QuorvelCase):
    def set_resolution(self, dpi):
        """The prefix's resolution for the programs started from now on."""
        self.desktop.wine_output(["reg", "add", DESKTOP_KEY, "/v", "LogPixels", "/t",
                                  "REG_DWORD", "/d", str(dpi), "/f"])

    def setUp(self):
        super().setUp()
        self.addCleanup(self.desktop.wine_output,
                        ["reg", "delete", DESKTOP_KEY, "/v", "LogPixels", "/f"])

    def test_both_windows_are_laid_out_at_the_resolution(self):
        for dpi in (96, 144):
            with self.subTest(dpi=dpi):
                self.set_resolution(dpi)
                done = subprocess.run(["wine", Suite.layout_test], cwd=self.desktop.root,
                                      env=self.desktop.env, capture_output=True,
                                      timeout=PATIENCE)
                self.assertEqual(done.returncode, 0, done.stdout.decode("latin-1"))

    def test_the_main_window_takes_the_design_scaled(self):
        self.set_resolution(144)
        quorvel = self.quorvel().start()
        # Wine draws this window's title bar itself, so its X window is the whole window:
        # 162x270 at 192,107 as designed, times 1.5.
        self.assertEqual(self.desktop.geometry(quorvel.main_window()), (288, 161, 243, 405))
