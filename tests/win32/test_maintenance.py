"""Copy, rename and delete through the session list's context menu, its items and the
prompts driven from the keyboard, checked in Wine's registry; the export through Wine's
regedit, and with a registry editor that takes its time, during which the window is
served."""

import os
import shutil

from wine_desktop import (ENTRY_HEIGHT, FIRST_ENTRY, QuorvelCase, SESSIONS_KEY, Suite, TITLE,
                          wait_for)

PORT_22 = ("REG_DWORD", "0x16")


class Maintenance(QuorvelCase):
    def context_menu(self, quorvel, window, index, item, menu_key="shift+F10"):
        """Selects the list's entry `index` (0 is the first, in sorted order) with a click,
        opens its context menu with `menu_key` and picks `item` by its underlined letter."""
        self.desktop.click(window, FIRST_ENTRY[0], FIRST_ENTRY[1] + ENTRY_HEIGHT * index)
        self.desktop.key(menu_key)
        # The active main window's thread tracks the menu, so keys reach it as they are.
        wait_for("the context menu", quorvel.open_menu)
        self.desktop.key(item)

    def answer(self, title, *keys):
        """Types into the modal window `title` once it is there ("+Name" is a key), and
        waits for that window to go; the next one may have the same title."""
        window = self.desktop.window(title)
        self.desktop.activate(window)
        for key in keys:
            if key.startswith("+"):
                self.desktop.key(key[1:])
            else:
                self.desktop.type(key)
        wait_for(f'"{title}" closed', lambda: window not in self.desktop.windows(title))

    def keys_now(self):
        return sorted(self.desktop.session_names())

    def test_copy_rename_and_delete(self):
        self.desktop.add_session("web", HostName="10.0.0.5", UserName="alice")
        quorvel = self.quorvel().start()
        window = quorvel.shown_main_window()

        # Copy "web" as "web copy" with another host: every value goes along.
        self.context_menu(quorvel, window, 0, "c")
        self.answer("Copy", "web copy", "+Return")
        self.answer("Copy", "10.0.0.9", "+Return")
        wait_for("the copy", lambda: self.keys_now() == ["web", "web%20copy"])
        copy = self.desktop.reg_query(SESSIONS_KEY + "\\web%20copy")[0]
        self.assertEqual(copy["HostName"], ("REG_SZ", "10.0.0.9"))
        self.assertEqual(copy["UserName"], ("REG_SZ", "alice"))
        self.assertEqual(copy["PortNumber"], PORT_22)
        self.assertEqual(self.desktop.session_values("web")["HostName"], "10.0.0.5")

        # Rename "web copy" (second in the list) to "it's": its key name keeps the quote.
        self.context_menu(quorvel, window, 1, "r", menu_key="Menu")
        self.answer("ReName", "it's", "+Return")
        wait_for("the rename", lambda: self.keys_now() == ["it's", "web"])
        self.assertEqual(self.desktop.reg_query(SESSIONS_KEY + "\\it's")[0], copy)

        # Delete asks first: "&No" keeps it, "&Yes" (the default) deletes it.
        self.context_menu(quorvel, window, 0, "d")
        self.answer("Confirm", "+n")
        self.context_menu(quorvel, window, 1, "d")
        self.answer("Confirm", "+Return")
        wait_for("the delete", lambda: self.keys_now() == ["it's"])

    def test_cancelled_prompts_change_nothing(self):
        self.desktop.add_session("web", HostName="10.0.0.5")
        quorvel = self.quorvel().start()
        window = quorvel.shown_main_window()
        for item, caption in (("c", "Copy"), ("r", "ReName")):
            with self.subTest(caption=caption):
                self.context_menu(quorvel, window, 0, item)
                self.answer(caption, "other", "+Escape")
                self.assertEqual(self.desktop.windows(caption), [], "a second prompt opened")
        self.assertEqual(self.keys_now(), ["web"])
        self.assertEqual(self.desktop.session_values("web"),
                         {"HostName": "10.0.0.5", "PortNumber": "0x16"})

    def test_export_writes_putty_reg_through_regedit(self):
        self.desktop.add_session("web", HostName="10.0.0.5")
        self.desktop.add_session("Bob's%20box", HostName="bob.example")
        quorvel = self.quorvel().start()
        quorvel.main_window()
        quorvel.tray_menu("e")  # "Sessions &export"
        self.desktop.window("Quorvel")  # the message box
        exported = os.path.join(quorvel.dir, "putty.reg")
        with open(exported, "rb") as file:
            data = file.read()
        self.assertTrue(data.startswith(b"\xff\xfe"), "not UTF-16LE with a byte-order mark")
        text = data[2:].decode("utf-16-le")
        self.assertTrue(text.startswith("Windows Registry Editor Version 5.00\r\n"))
        for block in (f"[{SESSIONS_KEY}\\web]\r\n"
                      '"HostName"="10.0.0.5"\r\n"PortNumber"=dword:00000016\r\n',
                      f"[{SESSIONS_KEY}\\Bob's%20box]\r\n"
                      '"HostName"="bob.example"\r\n"PortNumber"=dword:00000016\r\n'):
            self.assertIn(block, text)
        self.assertIn("Saved", self.box_texts("Quorvel"))
        self.desktop.key("Return")
        self.desktop.wait_gone("Quorvel")
        self.assertTrue(self.desktop.windows(TITLE))

    def start_slow_export(self):
        """Quorvel with its window shown, exporting through the slow stand-in, which has
        taken the editor's place in the Windows directory and has started: the program,
        its window and the path of the export, which FILE.go lets the stand-in write."""
        editor = os.path.join(self.desktop.env["WINEPREFIX"], "drive_c", "windows",
                              "regedit.exe")
        shutil.copyfile(editor, editor + ".wine")
        self.addCleanup(shutil.move, editor + ".wine", editor)
        shutil.copyfile(Suite.regedit, editor)

        quorvel = self.quorvel().start()
        exported = os.path.join(quorvel.dir, "putty.reg")
        # However the test ends, the stand-in does too.
        self.addCleanup(lambda: open(exported + ".go", "ab").close())
        window = quorvel.shown_main_window()
        quorvel.tray_menu("e")  # "Sessions &export"
        wait_for("the registry editor started", lambda: os.path.exists(exported + ".started"))
        return quorvel, window, exported

    def test_the_window_is_served_while_the_registry_editor_runs(self):
        quorvel, window, exported = self.start_slow_export()

        # Esc reaches the window's own keys while the editor runs.
        self.desktop.activate(window)
        self.desktop.key("Escape")
        self.desktop.wait_gone(TITLE)

        open(exported + ".go", "ab").close()
        self.desktop.window("Quorvel")
        self.assertIn("Saved", self.box_texts("Quorvel"))

    def test_an_export_asked_for_while_one_runs_starts_no_second_editor(self):
        quorvel, _, exported = self.start_slow_export()
        os.remove(exported + ".started")
        quorvel.tray_menu("e")
        # About, picked after it, shows once the second export's pick has been handled.
        quorvel.tray_menu("Up", "Up", "Return")
        self.desktop.window("Quorvel")
        self.assertNotIn("Saved", self.box_texts("Quorvel"))
        self.desktop.activate(self.desktop.window("Quorvel"))
        self.desktop.key("Return")
        self.desktop.wait_gone("Quorvel")

        # A second editor would have had to end before the first one's box could show.
        open(exported + ".go", "ab").close()
        self.desktop.window("Quorvel")
        self.assertIn("Saved", self.box_texts("Quorvel"))
        self.assertFalse(os.path.exists(exported + ".started"), "a second editor ran")
