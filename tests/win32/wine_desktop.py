"""Steps for driving quorvel.exe under Wine on an X server of the suite's own.

One Desktop serves the whole suite: an Xvfb display, openbox (Wine activates a window
only when a window manager sends WM_TAKE_FOCUS, and closes visible windows slowly
without one), Wine's own tray window, and one private Wine prefix. Every path the
programs see (HOME, XDG_*, PUTTYDIR, the prefix) lies in the suite's temporary
directory, so nothing of the user's own is read or written.

A Quorvel is one copy of the program in a directory of its own, with the settings file
beside it, started with the recording stand-in for PuTTY as its PuTTY path.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

TITLE = "Quorvel V.0.1.8"
LOGIN_TITLE = "Quorvel - Auto Login"
TRAY_TITLE = "Wine System Tray"
SESSIONS_KEY = r"HKEY_CURRENT_USER\Software\SimonTatham\PuTTY\Sessions"
PUTTY_TREE = r"HKEY_CURRENT_USER\Software\SimonTatham"

# Points in the main window's X window, which Wine makes the whole window, its own caption
# included: the quick-connect box, and the first entry of the session list below it.
QUICK_CONNECT_BOX = (80, 34)
FIRST_ENTRY = (40, 60)
ENTRY_HEIGHT = 13

# Bounds on waiting for something that should happen; never a measure of speed.
PATIENCE = 30


def wait_for(what, condition, patience=PATIENCE, fail=True):
    """Polls `condition` until it gives a true value, which it returns; after
    `patience` seconds fails, or with fail=False gives that false value."""
    deadline = time.monotonic() + patience
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            if fail:
                raise AssertionError(f"never happened: {what}")
            return value
        time.sleep(0.1)


def windows_path(path):
    """A Linux path as Windows programs under Wine reach it, through drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def ini(text):
    """A settings file's bytes as Windows writes them: CRLF line ends."""
    return text.replace("\n", "\r\n").encode("ascii")


class Desktop:
    def __init__(self, wine_state=None):
        self.root = tempfile.mkdtemp(prefix="quorvel-win32-")
        self._wine_state = wine_state
        self._own_prefix = wine_state is None
        self._processes = []
        self._runs = 0
        self.env = dict(os.environ)

    # The display, the window manager, the tray and the prefix.

    def start(self):
        for name in ("home", "config", "runtime", "putty"):
            os.makedirs(os.path.join(self.root, name), mode=0o700)
        self.env.update(
            HOME=os.path.join(self.root, "home"),
            XDG_CONFIG_HOME=os.path.join(self.root, "config"),
            XDG_RUNTIME_DIR=os.path.join(self.root, "runtime"),
            PUTTYDIR=os.path.join(self.root, "putty"),
            WINEDEBUG="-all",
            WINEDLLOVERRIDES="mscoree,mshtml=",
            WINEARCH="win64",
        )
        self.env.pop("WAYLAND_DISPLAY", None)
        if self._own_prefix:
            self._wine_state = os.path.join(self.root, "wine-prefix.path")
            subprocess.run([_WINE_RUN, "--up", self._wine_state], env=self.env, check=True)
        with open(self._wine_state) as state:
            self.env["WINEPREFIX"] = state.read().strip()
        # Programs that ran before us in this prefix may have left a wine server whose
        # desktop process has no display.
        self._wineserver_kill()
        self._start_xvfb()
        self._spawn(["openbox", "--sm-disable"])
        wait_for("openbox manages the screen",
                 lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.x(["xprop", "-root"]))
        # No tray host: Wine then shows the icons in a "Wine System Tray" window of its
        # own. Docked into trayer (XEmbed), an icon now and then gets no pointer events
        # for its program's whole life, which would make the tray steps fail at random.

    def stop(self):
        self._wineserver_kill()
        for process in reversed(self._processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if self._own_prefix and self._wine_state:
            subprocess.run([_WINE_RUN, "--down", self._wine_state], env=self.env)
        shutil.rmtree(self.root, ignore_errors=True)

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24",
                     "-nolisten", "tcp"], pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                raise RuntimeError("Xvfb ended before it gave its display number")
            number += chunk
        os.close(read_end)
        self.env["DISPLAY"] = ":" + number.decode().strip()

    def _spawn(self, args, **options):
        log = open(os.path.join(self.root, os.path.basename(args[0]) + ".log"), "ab")
        process = subprocess.Popen(args, env=self.env, stdout=log, stderr=log,
                                   stdin=subprocess.DEVNULL, **options)
        log.close()
        self._processes.append(process)
        return process

    def _wineserver_kill(self):
        if "WINEPREFIX" in self.env:
            subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL)
            subprocess.run(["wineserver", "-w"], env=self.env, stderr=subprocess.DEVNULL)

    # X clients.

    def x(self, args):
        """Runs an X client on the display; its output, or "" when it failed."""
        done = subprocess.run(args, env=self.env, capture_output=True, text=True)
        return done.stdout if done.returncode == 0 else ""

    def windows(self, title):
        """Mapped top-level windows titled exactly `title`."""
        return self.x(["xdotool", "search", "--onlyvisible", "--name",
                       "^" + _regex_escape(title) + "$"]).split()

    def window(self, title):
        """The one mapped window titled `title`, once it is there."""
        return wait_for(f'a window titled "{title}"', lambda: self.windows(title))[-1]

    def wait_gone(self, title):
        wait_for(f'no window titled "{title}" shown', lambda: not self.windows(title))

    def geometry(self, window):
        """(x, y, width, height) of an X window, position on the root; None when the
        window is gone."""
        values = {}
        for line in self.x(["xdotool", "getwindowgeometry", "--shell", window]).split():
            name, _, value = line.partition("=")
            values[name] = int(value)
        if "X" not in values:
            return None  # gone since it was found
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def activate(self, window):
        """Makes `window` the one that gets the keys, on both sides. openbox's
        activation is enough unless Wine took the activation back while X kept its focus
        (docking the tray icon does that); then a click on a blank corner settles it."""
        title = self.x(["xdotool", "getwindowname", window]).strip()
        self.x(["xdotool", "windowactivate", "--sync", window])
        for _ in range(5):
            if self.foreground() == title:
                return
            self.click(window, x=2, y=2)
        raise AssertionError(f'"{title}" could not be brought to the foreground')

    def foreground(self):
        """The title of the window that Wine gives the keys to."""
        return self.probe("foreground", "-").decode("latin-1")

    def probe(self, *args):
        """Runs tests/win32/probe.cpp; its output, or None when it failed."""
        code, out = self.wine_output([Suite.probe, *args])
        return out if code == 0 else None

    def type(self, text):
        # "--": a text may start with "-".
        self.x(["xdotool", "type", "--delay", "30", "--", text])

    def key(self, *keys):
        self.x(["xdotool", "key", "--delay", "60", *keys])

    def tray_icons(self):
        """Wine's own tray window, while it holds an icon (each program's icon is a
        20-pixel cell in it, the first at the left)."""
        return self.windows(TRAY_TITLE)

    def tray_icon(self):
        return wait_for("an icon in the tray", self.tray_icons)[-1]

    def click_tray_icon(self, button=1):
        """Clicks the first tray icon after the pointer has rested on it for a while."""
        tray = self.tray_icon()
        self.x(["xdotool", "mousemove", "--window", tray, "9", "9", "sleep", "1"])
        self.click(tray, x=10, y=10, button=button)

    def clear_tray(self):
        """Waits for the tray to be empty. Wine's tray drops the icon of a program that
        was killed only when the pointer passes over it, so the pointer does."""
        def empty():
            for tray in self.tray_icons():
                self.x(["xdotool", "mousemove", "--window", tray, "10", "10", "mousemove",
                        "--window", tray, "30", "10", "mousemove", "--window", tray, "50",
                        "10"])
            return not self.tray_icons()
        wait_for("an empty tray", empty)

    def click(self, window, x=10, y=10, button=1, repeat=1):
        # Wine drops a press that comes with the pointer's first entry into a window:
        # the pointer moves there, and a little within it, before it clicks.
        self.x(["xdotool", "mousemove", "--window", window, str(x + 1), str(y + 1),
                "sleep", "0.2", "mousemove", "--window", window, str(x), str(y), "sleep", "0.1",
                "click", "--repeat", str(repeat), "--delay", "80", str(button)])

    def double_click_until(self, window, x, y, what, done, tries=3):
        """Double-clicks at x, y in `window` until `done()` gives a true value, which it
        returns. Under load the X server can stamp the second click of a pair past Wine's
        double-click time (xdotool descheduled between the two), and Wine then sees two
        single clicks: the pair is made again, as a user would."""
        for _ in range(tries - 1):
            self.click(window, x, y, repeat=2)
            value = wait_for(what, done, patience=5, fail=False)
            if value:
                return value
        self.click(window, x, y, repeat=2)
        return wait_for(what, done)

    # Wine.

    def new_directory(self, name):
        self._runs += 1
        path = os.path.join(self.root, f"{self._runs:02d}-{name}")
        os.makedirs(path)
        return path

    def wine(self, args, cwd=None, env=None, log=None):
        """Starts a Windows program; its output goes to `log` (a path) or is dropped."""
        out = open(log, "ab") if log else subprocess.DEVNULL
        process = subprocess.Popen(["wine", *args], cwd=cwd or self.root,
                                   env={**self.env, **(env or {})}, stdout=out, stderr=out,
                                   stdin=subprocess.DEVNULL)
        if log:
            out.close()
        return process

    def wine_output(self, args):
        done = subprocess.run(["wine", *args], cwd=self.root, env=self.env, capture_output=True)
        return done.returncode, done.stdout

    # The registry of the prefix, through Wine's own reg.exe.

    def reg_import(self, text):
        """Imports a .reg file's text (the header line is added)."""
        path = os.path.join(self.root, "import.reg")
        with open(path, "wb") as out:
            out.write(("Windows Registry Editor Version 5.00\n\n" + text).replace(
                "\n", "\r\n").encode("ascii"))
        code, _ = self.wine_output(["reg", "import", windows_path(path)])
        if code != 0:
            raise RuntimeError(f"reg import failed:\n{text}")

    def add_session(self, key_name, **values):
        """A saved session under its key name, with string values and PuTTY's port as
        the DWORD PuTTY writes."""
        lines = [f"[{SESSIONS_KEY}\\{key_name}]"]
        lines += [f'"{name}"="{_reg_string(data)}"' for name, data in values.items()]
        lines.append('"PortNumber"=dword:00000016')
        self.reg_import("\n".join(lines) + "\n\n")

    def reg_delete(self, key):
        self.wine_output(["reg", "delete", key, "/f"])

    def reg_query(self, key):
        """The key's values as {name: (type, data)} and its subkeys' names, or None
        when the key does not exist."""
        code, out = self.wine_output(["reg", "query", key])
        if code != 0:
            return None
        values, subkeys = {}, []
        for line in out.decode("latin-1").replace("\r", "").split("\n"):
            if line.startswith("    "):
                name, kind, data = (line[4:].split("    ", 2) + ["", ""])[:3]
                values[name] = (kind, data)
            elif line.upper().startswith(key.upper() + "\\"):
                subkeys.append(line[len(key) + 1:])
        return values, subkeys

    def session_names(self):
        """The key names under the sessions key, in the registry's order."""
        found = self.reg_query(SESSIONS_KEY)
        return found[1] if found else []

    def session_values(self, key_name):
        found = self.reg_query(SESSIONS_KEY + "\\" + key_name)
        return None if found is None else {n: d for n, (_, d) in found[0].items()}


class Quorvel:
    """One copy of quorvel.exe in a directory of its own, its PuTTY the recorder."""

    def __init__(self, desktop, exe, recorder, settings, name="quorvel"):
        """`settings` is the text of Quorvel.ini ({putty} stands for the recorder's
        path), or None for no settings file."""
        self.desktop = desktop
        self.dir = desktop.new_directory(name)
        self.exe = os.path.join(self.dir, "quorvel.exe")
        shutil.copyfile(exe, self.exe)
        self.putty = windows_path(recorder)
        self.record = os.path.join(self.dir, "record")
        self.settings_path = os.path.join(self.dir, "Quorvel.ini")
        if settings is not None:
            with open(self.settings_path, "wb") as out:
                out.write(self.settings_text(settings))
        self.process = None

    def settings_text(self, text):
        """The bytes of a settings file text, with {putty} filled in."""
        return ini(text.replace("{putty}", self.putty))

    def start(self, *args):
        self.process = self.desktop.wine(
            [self.exe, *args], cwd=self.dir,
            env={"QUORVEL_RECORD": windows_path(self.record)},
            log=os.path.join(self.dir, "wine.log"))
        return self

    def run(self, *args):
        """Runs the copy to its end; its exit code, standard output and error (as the C
        runtime writes text: CRLF line ends)."""
        done = subprocess.run(["wine", self.exe, *args], cwd=self.dir,
                              env={**self.desktop.env,
                                   "QUORVEL_RECORD": windows_path(self.record)},
                              capture_output=True, stdin=subprocess.DEVNULL, timeout=PATIENCE)
        return done.returncode, done.stdout, done.stderr

    def main_window(self):
        return self.desktop.window(TITLE)

    def shown_main_window(self):
        """The main window, activated so that typed keys reach it. Docking the tray
        icon deactivates the window on Wine's side, so that comes first."""
        window = self.main_window()
        self.desktop.tray_icon()
        self.desktop.activate(window)
        return window

    def settings(self):
        with open(self.settings_path, "rb") as file:
            return file.read()

    def launches(self):
        """What the recorder saw, one (command line, [arguments]) per start."""
        if not os.path.exists(self.record):
            return []
        runs = []
        with open(self.record, "rb") as file:
            for line in file.read().decode("latin-1").split("\n"):
                if line == "run":
                    runs.append(["", []])
                elif line.startswith("cmdline:"):
                    runs[-1][0] = line[len("cmdline:"):]
                elif line.startswith("arg:"):
                    runs[-1][1].append(line[len("arg:"):])
        return [tuple(run) for run in runs]

    def wait_launches(self, count=1):
        return wait_for(f"{count} start(s) of PuTTY",
                        lambda: len(self.launches()) >= count and self.launches())

    def open_tray_menu(self):
        """Opens the tray icon's menu with a right-click. Keys reach a Wine menu only
        through a window of the thread that tracks it, so the X focus goes to the menu."""
        menu = None
        for _ in range(3):
            self.desktop.click_tray_icon(button=3)
            menu = wait_for("the tray menu", self.open_menu, patience=3, fail=False)
            if menu:
                break
        if not menu:
            raise AssertionError("the tray icon's menu did not open")
        self.desktop.x(["xdotool", "windowfocus", menu])
        return menu

    def tray_menu(self, *keys):
        """Picks from the tray icon's menu by keys (its items' underlined letters)."""
        self.open_tray_menu()
        self.desktop.key(*keys)

    def open_menu(self):
        """A popup menu of the program: an unmanaged window of quorvel.exe."""
        for window in self.desktop.x(["xdotool", "search", "--onlyvisible", "--class",
                                      "^quorvel\\.exe$"]).split():
            if "_NET_WM_WINDOW_TYPE_POPUP_MENU" in self.desktop.x(
                    ["xprop", "-id", window, "_NET_WM_WINDOW_TYPE"]) or not self.desktop.x(
                    ["xdotool", "getwindowname", window]).strip():
                return window
        return None

    def wait_exit(self):
        wait_for("quorvel.exe ends", lambda: self.process.poll() is not None)
        return self.process.returncode

    def end(self):
        """Ends the copy if it still runs (the test failed before closing it)."""
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def _reg_string(text):
    return text.replace("\\", "\\\\").replace('"', '\\"')


def _regex_escape(text):
    return "".join("\\" + c if c in ".^$*+?()[]{}|\\" else c for c in text)


_WINE_RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                         "wine-run")


class Suite:
    """What suite.py hands the tests: the one desktop and the programs under test."""

    desktop = None
    quorvel_exe = None
    recorder = None
    probe = None
    regedit = None  # the slow stand-in for the registry editor
    layout_test = None  # tests/win32_face/layout_test.cpp, which needs a display


# A settings file that starts the program straight away, with the recorder as PuTTY.
PUTTY_ONLY = "[PROGRAM]\nPUTTY={putty}\n"

# With no geometry stored, the keys are new, so the file shows the order of the writes.
PUTTY_ONLY_AFTER_HIDE = """[PROGRAM]
PUTTY={putty}
[LOCATION]
Width=162
Height=270
Left=192
Top=107
"""

PUTTY_ONLY_AFTER_CLOSE = PUTTY_ONLY_AFTER_HIDE + """[S-OPTION]
AutoLogin=0
HideOnStartup=0
"""


class QuorvelCase(unittest.TestCase):
    """A test on the suite's desktop, with no saved sessions at its start; every copy
    it starts is ended after it."""

    def setUp(self):
        self.desktop = Suite.desktop
        self.desktop.reg_delete(PUTTY_TREE)
        self._copies = []

    def tearDown(self):
        for copy in self._copies:
            copy.end()
        self.desktop.clear_tray()

    def quorvel(self, settings=PUTTY_ONLY, name=None):
        copy = Quorvel(self.desktop, Suite.quorvel_exe, Suite.recorder, settings,
                       name or self._testMethodName)
        self._copies.append(copy)
        return copy

    def assertWritesAtHideAndClose(self, quorvel, after_hide, after_close):
        """Esc hides the shown window and writes `after_hide`; "&Close" from the tray ends
        the program, which leaves `after_close`."""
        self.desktop.key("Escape")
        self.desktop.wait_gone(TITLE)
        self.assertEqual(quorvel.settings(), quorvel.settings_text(after_hide))
        quorvel.tray_menu("c")  # "&Close"
        self.assertEqual(quorvel.wait_exit(), 0)
        self.assertEqual(quorvel.settings(), quorvel.settings_text(after_close))

    def protect(self, secret):
        """The stored form of `secret` for this prefix's user."""
        out = self.desktop.probe("protect", secret)
        self.assertIsNotNone(out, "the protection of a password failed")
        return out.decode("ascii")

    def unprotect(self, stored):
        out = self.desktop.probe("unprotect", stored)
        return None if out is None else out.decode("latin-1")

    def box_texts(self, title):
        """The texts of the controls of the dialog box titled `title` (a message box:
        its text, then its buttons' captions)."""
        out = self.desktop.probe("texts", title)
        self.assertIsNotNone(out, f'no dialog box titled "{title}"')
        return out.decode("latin-1").replace("\r", "").splitlines()
