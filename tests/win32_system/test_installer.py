"""The Windows Installer package under Wine's msiexec: installed per user, the installed
program started from where the package put it and reached through the ssh:// and telnet://
links it registers, upgraded in place by a later version, removed again; installed for
every user under Program Files; and the zip's contents."""

import os
import re
import shutil
import zipfile

from wine_desktop import (PUTTY_ONLY, PUTTY_ONLY_AFTER_CLOSE, PUTTY_ONLY_AFTER_HIDE,
                          QuorvelCase, Suite, TITLE)
from windows_system import (installed_programs, msiexec, package_path, probe, shell_folder,
                            uninstall_entry, unix_path)

MSI = "QUORVEL_MSI"
NEXT_MSI = "QUORVEL_NEXT_MSI"
PROGRAM_FILES = {"quorvel.exe", "README.txt", "LICENSE.txt"}
LINK_SCHEMES = ["ssh", "telnet"]


def split_windows_command_line(command):
    """A command line of quoted or bare words, as the registry holds it, split into the
    program and its arguments (no quote inside a word)."""
    return [quoted or bare for quoted, bare in re.findall(r'"([^"]*)"|(\S+)', command)]


def source_bytes(name):
    """A file of the repository that the packages carry, or the program built."""
    if name == "quorvel.exe":
        path = Suite.quorvel_exe
    else:
        path = os.path.join(os.path.dirname(__file__), "..", "..",
                            {"README.txt": "README.md", "LICENSE.txt": "LICENSE"}[name])
    with open(path, "rb") as file:
        return file.read()


class Installer(QuorvelCase):
    def setUp(self):
        super().setUp()
        self.assertEqual(installed_programs().get("Quorvel"), None,
                         "a Quorvel is installed before the test")
        self.addCleanup(self.remove_every_quorvel)

    def remove_every_quorvel(self):
        for product_code in installed_programs().get("Quorvel", []):
            msiexec("/x", product_code)

    def install(self, variable, *properties):
        self.assertEqual(msiexec("/i", package_path(variable), *properties), 0)

    def the_one_entry(self):
        """The values of Quorvel's one entry under installed programs."""
        codes = installed_programs().get("Quorvel", [])
        self.assertEqual(len(codes), 1, f"entries under installed programs: {codes}")
        return uninstall_entry(codes[0])

    def folder(self, *windows_parts):
        return unix_path("\\".join(windows_parts))

    def assertHoldsTheProgram(self, folder):
        self.assertEqual(set(os.listdir(folder)), PROGRAM_FILES)
        for name in PROGRAM_FILES:
            with open(os.path.join(folder, name), "rb") as file:
                self.assertEqual(file.read(), source_bytes(name), name)

    def start_installed(self, folder, settings_folder=None):
        """quorvel.exe started where the package put it, the recorder as its PuTTY in the
        settings file it reads from `settings_folder` (its own folder by default)."""
        copy = self.quorvel(settings=None, name="installed")
        copy.exe = os.path.join(folder, "quorvel.exe")
        copy.settings_path = os.path.join(settings_folder or folder, "Quorvel.ini")
        with open(copy.settings_path, "wb") as out:
            out.write(copy.settings_text(PUTTY_ONLY))
        return copy.start()

    def test_per_user_install_runs_upgrades_in_place_and_is_removed(self):
        # Windows asks for no administrator for a package that says it needs none.
        self.assertTrue(int(probe("wordcount", package_path(MSI))) & 8)
        self.install(MSI)
        local = shell_folder("LOCALAPPDATA")
        folder = self.folder(local, "Programs", "Quorvel")
        self.assertHoldsTheProgram(folder)
        entry = self.the_one_entry()
        self.assertEqual(entry["DisplayVersion"], os.environ["QUORVEL_VERSION"])
        self.assertEqual(entry["Publisher"], "The Quorvel developers")
        shortcut = os.path.join(self.folder(shell_folder("APPDATA"), "Microsoft", "Windows",
                                            "Start Menu", "Programs"), "Quorvel.lnk")
        with open(shortcut, "rb") as file:
            self.assertIn(f"{local}\\Programs\\Quorvel\\quorvel.exe".encode(), file.read())

        # Links open through the program, for this user.
        program = f"{local}\\Programs\\Quorvel\\quorvel.exe"
        registered = {}
        for scheme in LINK_SCHEMES:
            key = rf"HKCU\Software\Classes\{scheme}"
            values, _ = self.desktop.reg_query(key)
            self.assertIn("URL Protocol", values)
            (registered[scheme],) = [
                data for _, data in self.desktop.reg_query(key + r"\shell\open\command")[0].values()]
            self.assertEqual(registered[scheme], f'"{program}" "%1"')

        # Run from there, the program keeps its settings beside itself.
        installed = self.start_installed(folder)
        installed.shown_main_window()
        self.desktop.key("Escape")
        self.desktop.wait_gone(TITLE)
        self.assertEqual(installed.settings(), installed.settings_text(PUTTY_ONLY_AFTER_HIDE))
        # A link opened as the shell opens it, with the registered command: its copy hands
        # the link to the running one. (Wine's shell looks for the command among the
        # machine's classes only, so the test runs it itself.)
        command = registered["ssh"].replace("%1", "ssh://alice@host.example:2222")
        self.assertEqual(self.desktop.wine_output(split_windows_command_line(command))[0], 0)
        _, argv = installed.wait_launches()[0]
        self.assertEqual(argv, ["-ssh", "-P", "2222", "-l", "alice", "host.example"])
        installed.tray_menu("c")
        self.assertEqual(installed.wait_exit(), 0)
        settings = installed.settings()

        # The next version takes the place of this one, and the settings stay.
        self.install(NEXT_MSI)
        next_version = os.environ["QUORVEL_NEXT_VERSION"]
        self.assertEqual(self.the_one_entry()["DisplayVersion"], next_version)
        self.assertEqual(probe("version", os.path.join(folder, "quorvel.exe")).decode(),
                         next_version + ".0")
        self.assertEqual(installed.settings(), settings)

        # Removing it takes everything it brought; only the settings the program wrote stay.
        self.assertEqual(msiexec("/x", package_path(NEXT_MSI)), 0)
        self.assertEqual(installed_programs().get("Quorvel"), None)
        self.assertEqual(os.listdir(folder), ["Quorvel.ini"])
        self.assertFalse(os.path.exists(shortcut))
        for scheme in LINK_SCHEMES:
            self.assertIsNone(self.desktop.reg_query(rf"HKCU\Software\Classes\{scheme}"))

    def test_every_user_install_goes_under_program_files(self):
        self.install(MSI, "ALLUSERS=1")
        folder = self.folder(shell_folder("ProgramFiles"), "Quorvel")
        self.assertHoldsTheProgram(folder)
        self.the_one_entry()
        self.assertFalse(os.path.exists(self.folder(shell_folder("LOCALAPPDATA"), "Programs",
                                                    "Quorvel")))

        # Run from there, the program keeps its settings in the user's application data,
        # never beside itself, where other users' copies would read them.
        settings_folder = self.folder(shell_folder("APPDATA"), "Quorvel")
        os.makedirs(settings_folder, exist_ok=True)
        self.addCleanup(shutil.rmtree, settings_folder, ignore_errors=True)
        installed = self.start_installed(folder, settings_folder)
        installed.shown_main_window()
        self.assertWritesAtHideAndClose(installed, PUTTY_ONLY_AFTER_HIDE, PUTTY_ONLY_AFTER_CLOSE)
        self.assertEqual(set(os.listdir(folder)), PROGRAM_FILES)

        # The package finds the product where it was installed.
        self.assertEqual(msiexec("/x", package_path(MSI)), 0)
        self.assertEqual(installed_programs().get("Quorvel"), None)
        self.assertFalse(os.path.exists(folder))


class Zip(QuorvelCase):
    def test_zip_unpacks_the_program_into_one_folder(self):
        with zipfile.ZipFile(os.environ["QUORVEL_ZIP"]) as archive:
            files = {name for name in archive.namelist() if not name.endswith("/")}
            self.assertEqual(files, {"Quorvel/" + name for name in PROGRAM_FILES})
            for name in PROGRAM_FILES:
                self.assertEqual(archive.read("Quorvel/" + name), source_bytes(name), name)
