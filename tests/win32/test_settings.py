"""Start-up from the settings file, hiding with Esc and closing from the tray menu: the
window's place and the exact bytes that Quorvel.ini holds after each step."""

from wine_desktop import PUTTY_ONLY_AFTER_CLOSE, PUTTY_ONLY_AFTER_HIDE, QuorvelCase, TITLE

# A value is read as Windows' own rules allow (hexadecimal with 0x or $, any non-zero
# integer as true, anything else as the default) and written back plainly at close.
STORED = """[PROGRAM]
PUTTY={putty}
[LOCATION]
Width=0xF0
Height=360
Left=400
Top=$C8
[S-OPTION]
AutoLogin=2
HideOnStartup=yes
"""

STORED_AFTER_HIDE = """[PROGRAM]
PUTTY={putty}
[LOCATION]
Width=240
Height=360
Left=400
Top=200
[S-OPTION]
AutoLogin=2
HideOnStartup=yes
"""

STORED_AFTER_CLOSE = """[PROGRAM]
PUTTY={putty}
[LOCATION]
Width=240
Height=360
Left=400
Top=200
[S-OPTION]
AutoLogin=1
HideOnStartup=0
"""


class Settings(QuorvelCase):
    def assertWithinFrame(self, window, left, top, width, height):
        """The X window of a framed Wine window is its client area: inside the stored
        outer rectangle, short of it by no more than a border and a caption."""
        x, y, w, h = self.desktop.geometry(window)
        self.assertTrue(left <= x <= left + 16 and top <= y <= top + 48, (x, y, w, h))
        self.assertTrue(width - 32 <= w <= width and height - 64 <= h <= height, (x, y, w, h))

    def test_stored_window_is_hidden_by_esc_and_every_key_written_at_close(self):
        quorvel = self.quorvel(STORED).start()
        window = quorvel.shown_main_window()
        self.assertWithinFrame(window, 400, 200, 240, 360)
        self.assertWritesAtHideAndClose(quorvel, STORED_AFTER_HIDE, STORED_AFTER_CLOSE)

    def test_keys_are_written_in_order_with_the_design_geometry(self):
        quorvel = self.quorvel().start()
        quorvel.shown_main_window()
        self.assertWritesAtHideAndClose(quorvel, PUTTY_ONLY_AFTER_HIDE, PUTTY_ONLY_AFTER_CLOSE)

    def test_hide_on_startup_starts_in_the_tray_and_beep_shows_the_window(self):
        hidden = "[PROGRAM]\nPUTTY={putty}\n[S-OPTION]\nHideOnStartup=1\n"
        quorvel = self.quorvel(hidden, "tray-only").start()
        # The menu is served by the message loop, which shows the window before it runs.
        quorvel.open_tray_menu()
        self.assertEqual(self.desktop.windows(TITLE), [])
        self.desktop.key("c")
        quorvel.wait_exit()

        self.quorvel(hidden, "beep").start("BEEP").main_window()
