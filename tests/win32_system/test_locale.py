"""The session list in the user's locale: quorvel.exe lists the sessions as a sorted list
box orders their key names in that locale, and its filter folds the capitals of the ANSI
code page. Wine takes the locale from LC_ALL (from LANG only where the system has that
locale itself); "C" is its en-US."""

import os

from wine_desktop import FIRST_ENTRY, QuorvelCase, SESSIONS_KEY, TITLE, wait_for
from windows_system import key_name_decoded, probe

# Key names as PuTTY writes them: "Élan" (Windows-1252) is escaped, so it sorts with the
# names that start with "%", before the letters; a hyphen weighs less than a letter.
KEY_NAMES = ["alpha", "%C9lan", "Zeta", "a-c", "ab"]
LISTED = [b"\xC9lan", b"ab", b"a-c", b"alpha", b"Zeta"]
LOCALES = ["de_DE.UTF-8", "C"]


class ListInTheUsersLocale(QuorvelCase):
    def setUp(self):
        super().setUp()
        # All five sessions in one run of reg.exe.
        self.desktop.reg_import("".join(f'[{SESSIONS_KEY}\\{key_name}]\n"HostName"="10.0.0.1"\n\n'
                                        for key_name in KEY_NAMES))

    def start(self, locale):
        quorvel = self.quorvel(name="locale")
        quorvel.process = self.desktop.wine([quorvel.exe], cwd=quorvel.dir,
                                             env={"LC_ALL": locale},
                                             log=os.path.join(quorvel.dir, "wine.log"))
        return quorvel

    def listed(self, locale):
        return probe("list", TITLE, locale=locale).splitlines()

    def list_box_order(self, locale):
        """The sessions as a sorted list box in that locale orders their key names, each
        then decoded in place."""
        path = os.path.join(self.desktop.root, "key-names.txt")
        with open(path, "w") as out:
            out.write("\n".join(KEY_NAMES) + "\n")
        return [key_name_decoded(name.decode("ascii"))
                for name in probe("sorted", path, locale=locale).splitlines()]

    def test_sessions_come_in_a_sorted_list_boxs_order(self):
        for locale in LOCALES:
            with self.subTest(locale=locale):
                quorvel = self.start(locale)
                quorvel.main_window()
                self.assertEqual(self.listed(locale), LISTED)
                self.assertEqual(self.list_box_order(locale), LISTED)
                quorvel.tray_menu("c")
                quorvel.wait_exit()
                self.desktop.clear_tray()

    def test_filter_folds_the_code_pages_capitals(self):
        # A French keyboard has a key for "é", which a program reads from the keyboard
        # layout as it starts; xdotool would otherwise map a spare key for it just for the
        # moment, too briefly for Wine.
        self.desktop.x(["setxkbmap", "fr"])
        self.addCleanup(self.desktop.x, ["setxkbmap", "us"])
        quorvel = self.start("de_DE.UTF-8")
        window = quorvel.shown_main_window()

        def filtered():
            return self.listed("de_DE.UTF-8") == [b"\xC9lan"]

        for _ in range(3):
            self.desktop.click(window, *FIRST_ENTRY)
            self.desktop.type("\u00e9")
            # A key that never reached the list (seen once in several runs) leaves it whole;
            # it is typed again then.
            if (wait_for('"\u00e9" finding "\u00c9lan"', filtered, patience=10, fail=False)
                    or self.listed("de_DE.UTF-8") != LISTED):
                break
        self.assertEqual(self.listed("de_DE.UTF-8"), [b"\xC9lan"])
