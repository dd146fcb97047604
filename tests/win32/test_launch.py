"""Starting PuTTY (the recorder) from the quick-connect box, the tray menu, the session
list and the login dialog: the raw command line WinExec was given, and the arguments
the C runtime of the started program splits it into."""

from wine_desktop import (FIRST_ENTRY, LOGIN_TITLE, QUICK_CONNECT_BOX, QuorvelCase, TITLE,
                          wait_for)

# The quick-connect box's control id (ui/win32/resource_ids.h).
FAST_OPEN_ID = 102

# Typed into the quick-connect box, then Enter; SSH is the default protocol at start.
QUICK_CONNECT = [
    ("telnet://10.0.0.1:23", '-telnet -P 23 "10.0.0.1"', ["-telnet", "-P", "23", "10.0.0.1"]),
    ("example.org", '-ssh "example.org"', ["-ssh", "example.org"]),
    ("ssh://host:2222/x", '-ssh -P 2222 "host"', ["-ssh", "-P", "2222", "host"]),
]


class QuickConnect(QuorvelCase):
    def enter_address(self, window, address):
        """Replaces what the quick-connect box holds with `address` and presses Enter;
        a click puts the focus into the combo box's edit."""
        self.desktop.click(window, *QUICK_CONNECT_BOX)
        self.desktop.key("End", "shift+Home", "BackSpace")
        self.desktop.type(address)
        self.desktop.key("Return")

    def test_enter_starts_putty_with_the_address_in_pieces(self):
        quorvel = self.quorvel().start()
        window = quorvel.shown_main_window()
        for number, (address, tail, arguments) in enumerate(QUICK_CONNECT, 1):
            with self.subTest(address=address):
                self.enter_address(window, address)
                command_line, argv = quorvel.wait_launches(number)[-1]
                self.assertEqual(command_line, f'"{quorvel.putty}" {tail}')
                self.assertEqual(argv, arguments)

    def test_escape_in_the_open_history_closes_only_the_list(self):
        quorvel = self.quorvel().start()
        window = quorvel.shown_main_window()
        self.enter_address(window, "example.org")
        quorvel.wait_launches()

        self.desktop.activate(window)
        self.desktop.click(window, *QUICK_CONNECT_BOX)
        self.desktop.key("alt+Down")
        wait_for("the history's list", quorvel.open_menu)
        self.desktop.key("Escape")
        wait_for("the history's list closed", lambda: not quorvel.open_menu())
        self.assertEqual(self.desktop.windows(TITLE), [window])
        self.desktop.key("Escape")
        self.desktop.wait_gone(TITLE)
        self.assertEqual(len(quorvel.launches()), 1)

    def test_an_address_that_starts_nothing_stays_out_of_the_history(self):
        quorvel = self.quorvel().start()
        window = quorvel.shown_main_window()
        for address in ("example.org", "-oops"):
            # PuTTY's start may have taken the activation.
            self.desktop.activate(window)
            self.enter_address(window, address)
        quorvel.wait_launches()
        # PuTTY would take "-oops" for an option: a box says so, and nothing starts.
        box = self.desktop.window("Quorvel")
        self.desktop.activate(box)
        self.desktop.key("Return")
        self.desktop.wait_gone("Quorvel")
        self.assertEqual(len(quorvel.launches()), 1)
        self.assertEqual(self.desktop.probe("entries", TITLE, str(FAST_OPEN_ID)), b"1")

    def test_new_session_starts_putty_bare(self):
        quorvel = self.quorvel().start()
        quorvel.main_window()
        quorvel.tray_menu("n")  # "&New Session"
        self.assertEqual(quorvel.wait_launches(), [(f'"{quorvel.putty}"', [])])


AUTO_LOGIN = "[PROGRAM]\nPUTTY={putty}\n[S-OPTION]\nAutoLogin=1\n"


class OpenSession(QuorvelCase):
    def open_first_entry(self, window, quorvel=None):
        """A double-click on the first entry of the list, made again until the login
        dialog opens, or with `quorvel` until PuTTY starts. Made again after all, it only
        brings the open dialog forward, or starts PuTTY once more, which no test counts."""
        if quorvel:
            starts = len(quorvel.launches())
            self.desktop.double_click_until(window, *FIRST_ENTRY, "a start of PuTTY",
                                            lambda: len(quorvel.launches()) > starts)
        else:
            self.desktop.double_click_until(window, *FIRST_ENTRY,
                                            f'a window titled "{LOGIN_TITLE}"',
                                            lambda: self.desktop.windows(LOGIN_TITLE))

    def test_auto_login_starts_putty_with_the_stored_user_and_password(self):
        password = 'pa"ss \\w'
        self.desktop.add_session("Bob's%20box", HostName="10.0.0.7", UserName="ro ot",
                                        UserPW=self.protect(password))
        quorvel = self.quorvel(AUTO_LOGIN).start()
        self.open_first_entry(quorvel.shown_main_window(), quorvel)
        command_line, argv = quorvel.wait_launches()[0]
        self.assertEqual(command_line, f'"{quorvel.putty}" -load "Bob\'s box" -l "ro ot" '
                                       f'-pw "pa\\"ss \\w"')
        self.assertEqual(argv, ["-load", "Bob's box", "-l", "ro ot", "-pw", password])
        self.assertEqual(self.desktop.windows(LOGIN_TITLE), [])

    def test_a_sessions_submenu_entry_opens_its_session(self):
        self.desktop.add_session("-", HostName="10.0.0.9")
        self.desktop.add_session("web", HostName="10.0.0.5", UserName="root",
                                 UserPW=self.protect("s3cret"))
        quorvel = self.quorvel(AUTO_LOGIN).start()
        quorvel.main_window()
        # "&Sessions" opens with its first item selected: the entry named "-" is drawn as a
        # separator, so that item is "web".
        quorvel.tray_menu("s", "Return")
        _, argv = quorvel.wait_launches()[0]
        self.assertEqual(argv, ["-load", "web", "-l", "root", "-pw", "s3cret"])

    def test_a_session_in_a_group_opens_by_its_whole_name(self):
        self.desktop.add_session("lab", HostName="10.0.0.8")
        self.desktop.add_session("prod/web", HostName="10.0.0.5", UserName="root",
                                 UserPW=self.protect("s3cret"))
        quorvel = self.quorvel(AUTO_LOGIN + "GroupSeparator=/\n").start()
        quorvel.main_window()
        # "&Sessions" holds the group "prod" first, then "lab"; each menu opens with its
        # first item selected, and the group's is "web".
        quorvel.tray_menu("s", "Right", "Return")
        _, argv = quorvel.wait_launches()[0]
        self.assertEqual(argv, ["-load", "prod/web", "-l", "root", "-pw", "s3cret"])

    def test_login_dialog_launches_and_saves_the_password_protected(self):
        self.desktop.add_session("web", HostName="10.0.0.5", UserName="alice")
        quorvel = self.quorvel().start()
        window = quorvel.shown_main_window()
        password = 'p"q \\x'

        # Auto-Login is off: the dialog opens with the stored name, its Save box ticked
        # and the focus in the password box.
        self.open_first_entry(window)
        self.desktop.activate(self.desktop.window(LOGIN_TITLE))
        self.desktop.type(password)
        self.desktop.key("Tab", "space")  # tick the password's Save box
        self.desktop.key("Tab", "Return")  # "&OPEN"
        self.desktop.wait_gone(LOGIN_TITLE)
        self.assertEqual(quorvel.wait_launches()[0][1],
                         ["-load", "web", "-l", "alice", "-pw", password])
        stored = self.desktop.session_values("web")
        self.assertEqual(stored["UserName"], "alice")
        self.assertTrue(stored["UserPW"].startswith("QVDP1:"), stored["UserPW"])
        self.assertNotIn(password, stored["UserPW"])
        self.assertEqual(self.unprotect(stored["UserPW"]), password)

        # Next time both are filled in and the focus is on "&OPEN": Enter starts PuTTY.
        self.open_first_entry(window)
        self.desktop.activate(self.desktop.window(LOGIN_TITLE))
        self.desktop.key("Return")
        self.desktop.wait_gone(LOGIN_TITLE)
        self.assertEqual(quorvel.wait_launches(2)[1][1],
                         ["-load", "web", "-l", "alice", "-pw", password])

    def test_cancel_and_escape_start_nothing(self):
        self.desktop.add_session("web", HostName="10.0.0.5")
        quorvel = self.quorvel().start()
        window = quorvel.shown_main_window()
        for keys in (["alt+c"], ["Escape"]):
            with self.subTest(keys=keys):
                self.open_first_entry(window)
                self.desktop.activate(self.desktop.window(LOGIN_TITLE))
                self.desktop.type("bob")
                self.desktop.key(*keys)
                self.desktop.wait_gone(LOGIN_TITLE)
        # An open that starts PuTTY comes after both, so the recorder has had its chance.
        self.open_first_entry(window)
        self.desktop.activate(self.desktop.window(LOGIN_TITLE))
        self.desktop.key("alt+o")
        self.assertEqual(quorvel.wait_launches()[0][1], ["-load", "web"])
        self.assertEqual(len(quorvel.launches()), 1)
        self.assertNotIn("UserName", self.desktop.session_values("web"))
