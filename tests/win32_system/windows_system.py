"""Steps for the tests of quorvel.exe's place in the system, on the suite's desktop
(wine_desktop.py): Windows paths of the prefix, msiexec, the programs Wine lists as
installed, and tests/win32_system/system_probe.cpp, each run in a locale of the test's
choice."""

import os
import re
import subprocess

from wine_desktop import Suite, windows_path

PROBE = os.environ.get("QUORVEL_SYSTEM_PROBE")


def wine(args, locale=None):
    """Runs a Windows program in the suite's prefix, in `locale` (LC_ALL, which Wine
    reads) if given; (exit code, output bytes without CRs)."""
    env = dict(Suite.desktop.env)
    if locale:
        env["LC_ALL"] = locale
    done = subprocess.run(["wine", *args], cwd=Suite.desktop.root, env=env, capture_output=True)
    return done.returncode, done.stdout.replace(b"\r", b"")


def probe(*args, locale=None):
    """system_probe's output; fails the test when the probe fails."""
    code, out = wine([PROBE, *args], locale=locale)
    if code != 0:
        raise AssertionError(f"system_probe {' '.join(args)} failed ({code})")
    return out


def unix_path(path):
    """Where a Windows path of the prefix lies on this side."""
    code, out = wine(["winepath", "-u", path])
    if code != 0:
        raise AssertionError(f"winepath cannot place {path}")
    return out.decode().strip()


def shell_folder(variable):
    """The Windows path in an environment variable of Wine's, such as LOCALAPPDATA."""
    return wine(["cmd", "/c", "echo", f"%{variable}%"])[1].decode().strip()


def msiexec(*args):
    """Runs msiexec without its user interface; its exit code."""
    return wine(["msiexec", *args, "/qn"])[0]


def installed_programs():
    """What the prefix lists under installed programs: {name: product code}."""
    programs = {}
    for line in wine(["uninstaller", "--list"])[1].decode("latin-1").splitlines():
        code, _, name = line.partition("|||")
        if name:
            programs.setdefault(name, []).append(code)
    return programs


def uninstall_entry(product_code):
    """The values of a product's entry under installed programs: {name: data}."""
    key = rf"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\{product_code}"
    found = Suite.desktop.reg_query(key)
    return {} if found is None else {name: data for name, (_, data) in found[0].items()}


def package_path(variable):
    """A package that the build made for the tests, as msiexec is given it."""
    return windows_path(os.environ[variable])


def key_name_decoded(key_name):
    """A session's display name from its key name (%XX escapes; bytes of the code page)."""
    return re.sub(rb"%([0-9A-Fa-f]{2})", lambda m: bytes([int(m.group(1), 16)]),
                  key_name.encode("ascii"))
