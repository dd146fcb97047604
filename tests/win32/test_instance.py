"""A second copy gives way to the first and hands its command line over; the options that
need no window answer on the console; Super+Q brings the hidden window back."""

from wine_desktop import QuorvelCase, TITLE, wait_for

HIDDEN_AUTO_LOGIN = "[PROGRAM]\nPUTTY={putty}\n[S-OPTION]\nHideOnStartup=1\nAutoLogin=1\n"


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


class CommandLine(QuorvelCase):
    def test_list_version_and_errors_answer_without_a_window(self):
        self.desktop.add_session("Bob's%20box", HostName="10.0.0.7")
        self.desktop.add_session("alpha", HostName="10.0.0.8")
        quorvel = self.quorvel()
        self.assertEqual(quorvel.run("--list"), (0, b"alpha\r\nBob's box\r\n", b""))
        self.assertEqual(quorvel.run("--version"), (0, b"Quorvel 0.1.8\r\n", b""))
        self.assertEqual(quorvel.run("--frobnicate"),
                         (2, b"", b"quorvel: unknown option --frobnicate\r\n"
                                  b"Try 'quorvel --help' for more.\r\n"))
        self.assertEqual(self.desktop.windows(TITLE), [])

    def test_open_and_show_are_carried_out_by_the_running_copy(self):
        self.desktop.add_session("web", HostName="10.0.0.5", UserName="root",
                                 UserPW=self.protect("s3cret"))
        first = self.quorvel(HIDDEN_AUTO_LOGIN, name="first").start()
        self.desktop.tray_icon()
        later = self.quorvel(name="later")

        self.assertEqual(later.run("--open", "web"), (0, b"", b""))
        _, argv = first.wait_launches()[0]
        self.assertEqual(argv, ["-load", "web", "-l", "root", "-pw", "s3cret"])
        self.assertEqual(self.desktop.windows(TITLE), [], "the window stays in the tray")

        self.assertEqual(later.run("--open", "nowhere"),
                         (1, b"", b'quorvel: the running copy refused: no saved session is '
                                  b'named "nowhere"\r\n'))
        self.assertEqual(later.run("--show"), (0, b"", b""))
        first.main_window()
        self.assertEqual(later.launches(), [])
        self.assertIsNone(first.process.poll())

    def test_an_open_while_a_box_waits_is_refused_as_busy(self):
        self.desktop.add_session("web", HostName="10.0.0.5", UserName="root",
                                 UserPW=self.protect("s3cret"))
        first = self.quorvel(HIDDEN_AUTO_LOGIN, name="first").start()
        self.desktop.tray_icon()
        first.tray_menu("e")  # "Sessions &export", whose box waits for its OK
        self.desktop.window("Quorvel")
        later = self.quorvel(name="later")

        # Its own box would open inside the waiting one.
        self.assertEqual(later.run("--open", "web"),
                         (1, b"", b"quorvel: the running copy refused: busy with a box or "
                                  b"another request\r\n"))
        self.assertEqual(later.run("--show"), (0, b"", b""))
        first.main_window()
        # The box, which keeps the window disabled, comes up in front of it.
        wait_for("the box in the foreground", lambda: self.desktop.foreground() == "Quorvel")
        self.desktop.activate(self.desktop.window("Quorvel"))
        self.desktop.key("Return")
        self.desktop.wait_gone("Quorvel")
        self.assertEqual(later.run("--open", "web"), (0, b"", b""))
        self.assertEqual(first.wait_launches()[0][1], ["-load", "web", "-l", "root", "-pw", "s3cret"])
        self.assertEqual(len(first.launches()), 1)


    def test_a_link_starts_putty_through_the_running_copy(self):
        first = self.quorvel(HIDDEN_AUTO_LOGIN, name="first").start()
        self.desktop.tray_icon()
        later = self.quorvel(name="later")

        self.assertEqual(later.run("ssh://alice@host.example:2222/ignored"), (0, b"", b""))
        _, argv = first.wait_launches()[0]
        self.assertEqual(argv, ["-ssh", "-P", "2222", "-l", "alice", "host.example"])
        self.assertEqual(self.desktop.windows(TITLE), [], "the window stays in the tray")
        # Refused before any window: the running copy is not asked.
        self.assertEqual(later.run("ssh://bob@-oProxyCommand=x"),
                         (2, b"", b'quorvel: "-oProxyCommand=x" is not a host name.\r\n'))
        self.assertIsNone(first.process.poll())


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
