"""What the install tests share: a private home, an install into a prefix of the test's own,
and an X server of the test's own."""

import os
import pwd
import shutil
import signal
import subprocess
import tempfile
import time


def private_environment(home):
    """A minimal environment whose home and XDG directories all lie under `home`, so no
    tool the tests run reads or writes the real user's files."""
    env = {
        "PATH": "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin",
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "XDG_RUNTIME_DIR": os.path.join(home, "runtime"),
        "PUTTYDIR": os.path.join(home, ".putty"),
        "LANG": "C.UTF-8",
    }
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    return env


def unprivileged(command, home):
    """`command` run as nobody with `home` made nobody's, when the test runs as root;
    otherwise as it is, by the user running the test."""
    if os.geteuid() != 0:
        return command
    nobody = pwd.getpwnam("nobody")
    subprocess.run(["chown", "-R", f"{nobody.pw_uid}:{nobody.pw_gid}", home], check=True)
    return ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", *command]


class Scratch:
    """A temporary directory that every user can pass through (tests hand parts of it to
    another user), removed with everything in it, read-only parts included."""

    def __enter__(self):
        self.root = tempfile.mkdtemp(prefix="quorvel-install-")
        os.chmod(self.root, 0o755)
        return self.root

    def __exit__(self, *exc):
        subprocess.run(["chmod", "-R", "u+w", self.root], check=False)
        shutil.rmtree(self.root, ignore_errors=True)


def install(build_dir, prefix, env=None, destdir=None):
    environment = dict(env or os.environ)
    if destdir:
        environment["DESTDIR"] = destdir
    subprocess.run(["cmake", "--install", build_dir, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL, env=environment)


class Xvfb:
    """An Xvfb on a display number the server picks itself (-displayfd)."""

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0",
             "1280x1024x24"], pass_fds=[write_end], stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as display_number:
            number = display_number.readline().strip()
        if not number:
            self.process.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait()


def end(process, seconds=10):
    """Ends `process` with SIGTERM, or with SIGKILL when it has not ended within `seconds`."""
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def wait_for(check, seconds=30):
    """Polls `check` until it returns something true, for up to `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        result = check()
        if result or time.monotonic() > deadline:
            return result
        time.sleep(0.1)
