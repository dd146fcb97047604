"""The boxes, the prompts, the chooser and the login dialog: each belongs to the window
that asked for it, the tray menu and its "&Sessions" stay live while one is open, and a
login dialog minimised by the window manager comes back when the window is asked for."""

from wine_desktop import FIRST_ENTRY, LOGIN_TITLE, QuorvelCase, TITLE, wait_for

AUTO_LOGIN = "[PROGRAM]\nPUTTY={putty}\n[S-OPTION]\nAutoLogin=1\n"

# A key on the list's selected entry, the window it opens and the key that closes it
# without changing anything.
MODALS = [
    ("Delete", "Confirm", "n"),
    ("F2", "ReName", "Escape"),
]


class Modals(QuorvelCase):
    def test_boxes_belong_to_the_window_and_the_tray_menu_stays_live(self):
        self.desktop.add_session("web", HostName="10.0.0.5", UserName="root",
                                 UserPW=self.protect("s3cret"))
        quorvel = self.quorvel(AUTO_LOGIN).start()
        window = quorvel.shown_main_window()
        for number, (key, title, close) in enumerate(MODALS, 1):
            with self.subTest(title=title):
                self.desktop.click(window, *FIRST_ENTRY)
                self.desktop.key(key)
                box = self.desktop.window(title)
                self.assertEqual(self.desktop.probe("owner", title), TITLE.encode())

                # The only entry of "&Sessions" opens its session with the stored login.
                quorvel.tray_menu("s", "Return")
                self.assertEqual(quorvel.wait_launches(number)[-1][1],
                                 ["-load", "web", "-l", "root", "-pw", "s3cret"])

                self.desktop.activate(box)
                self.desktop.key(close)
                self.desktop.wait_gone(title)
        self.assertEqual(self.desktop.session_names(), ["web"])

    def test_the_tray_menu_stays_live_while_the_chooser_asks_for_putty(self):
        quorvel = self.quorvel(settings=None).start()
        chooser = self.desktop.window("Input PuTTY.exe")
        quorvel.tray_menu("Up", "Up", "Return")  # "About", above "&Close"
        about = self.desktop.window("Quorvel")
        self.assertIn("OK", self.box_texts("Quorvel"))
        self.desktop.activate(about)
        self.desktop.key("Return")
        self.desktop.wait_gone("Quorvel")

        # Cancelled, the chooser leaves no PuTTY, and the program ends.
        self.desktop.activate(chooser)
        self.desktop.key("Escape")
        self.assertEqual(quorvel.wait_exit(), 0)


class LoginDialog(QuorvelCase):
    def test_a_minimised_login_dialog_comes_back_with_the_window(self):
        self.desktop.add_session("web", HostName="10.0.0.5")
        quorvel = self.quorvel().start()
        window = quorvel.shown_main_window()
        self.desktop.double_click_until(window, *FIRST_ENTRY, f'a window titled "{LOGIN_TITLE}"',
                                        lambda: self.desktop.windows(LOGIN_TITLE))
        dialog = self.desktop.window(LOGIN_TITLE)

        # The window manager minimises it; the main window stays disabled behind it.
        self.desktop.x(["xdotool", "windowminimize", "--sync", dialog])
        self.desktop.wait_gone(LOGIN_TITLE)

        # Asking for the window brings the dialog back, restored and in front.
        self.assertEqual(self.quorvel(name="later").run("--show")[0], 0)
        self.assertEqual(self.desktop.window(LOGIN_TITLE), dialog)
        wait_for("the dialog in the foreground",
                 lambda: self.desktop.foreground() == LOGIN_TITLE)
        self.desktop.activate(dialog)
        self.desktop.key("Escape")
        self.desktop.wait_gone(LOGIN_TITLE)
        self.assertEqual(quorvel.launches(), [])
