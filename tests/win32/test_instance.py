"""A second copy gives way to the first; Super+Q brings the hidden window back."""

from wine_desktop import QuorvelCase, TITLE, wait_for


class SecondCopy(QuorvelCase):
    def test_second_copy_ends_and_restores_the_minimised_first(self):
        first = self.quorvel(name="first").start()
        window = first.shown_main_window()
        self.desktop.x(["xdotool", "windowminimize", "--sync", window])
        self.desktop.wait_gone(TITLE)
        settings = first.settings()

        second = self.quorvel(name="second").start()
        self.assertEqual(second.wait_exit(), 0)
        wait_for("the first copy's window restored", lambda: self.desktop.windows(TITLE))
        self.assertEqual(self.desktop.windows(TITLE), [window])
        self.assertEqual(first.settings(), settings)
        self.assertIsNone(first.process.poll())

    def test_a_first_copy_hidden_in_the_tray_stays_hidden(self):
        first = self.quorvel(name="first").start()
        first.shown_main_window()
        self.desktop.key("Escape")
        self.desktop.wait_gone(TITLE)

        second = self.quorvel(name="second").start()
        self.assertEqual(second.wait_exit(), 0)
        self.assertEqual(self.desktop.windows(TITLE), [])
        self.assertIsNone(first.process.poll())

    def test_after_the_first_ends_a_new_copy_runs(self):
        first = self.quorvel(name="first").start()
        first.main_window()
        first.tray_menu("c")
        self.assertEqual(first.wait_exit(), 0)
        later = self.quorvel(name="later").start()
        later.main_window()
        self.assertIsNone(later.process.poll())


class ShowHotKey(QuorvelCase):
    # Wine grabs no key on the X server: a hot key fires only for a key event that X
    # delivers to some Wine window. So the pointer and the X focus go to the tray icon,
    # a window of Wine's desktop process, and Super+Q is pressed there.
    def press_super_q_on_the_tray_icon(self):
        icon = self.desktop.tray_icon()
        self.desktop.x(["xdotool", "mousemove", "--window", icon, "5", "5"])
        self.desktop.x(["xdotool", "windowfocus", icon])
        self.desktop.key("super+q")

    def test_super_q_shows_the_hidden_window_until_the_program_closes(self):
        quorvel = self.quorvel().start()
        quorvel.shown_main_window()
        self.desktop.key("Escape")
        self.desktop.wait_gone(TITLE)

        self.press_super_q_on_the_tray_icon()
        quorvel.main_window()
        wait_for("the shown window in the foreground", lambda: self.desktop.foreground() == TITLE)

        # Closing releases the key: a new copy can have it.
        quorvel.tray_menu("c")
        quorvel.wait_exit()
        later = self.quorvel(name="later").start()
        later.shown_main_window()
        self.desktop.key("Escape")
        self.desktop.wait_gone(TITLE)
        self.press_super_q_on_the_tray_icon()
        later.main_window()
