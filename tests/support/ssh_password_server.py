#!/usr/bin/python3
"""An SSH server on 127.0.0.1 for tests: it shows which password a client sent.

Usage: ssh_password_server.py LOG PASSWORD

Prints the port (picked by the system) on its first line and the host key's
fingerprint ("SHA256:" and unpadded base64, as PuTTY and OpenSSH print it) on its
second. Only password authentication is offered; each attempt is appended to LOG as
"user<TAB>password" before it is answered, and PASSWORD is the one accepted. After a
login, "session" is appended once the client asks for a shell or a command; the
server then sends a line and holds the session open until a line arrives on its
stdin, so the client is sure to be running while a test looks at it. The host key
lives in memory only. Ends when stdin closes or when killed.
"""

import base64
import hashlib
import os
import socket
import sys
import threading

import paramiko

log_path, good_password = sys.argv[1], sys.argv[2]
log_lock = threading.Lock()
released = threading.Event()
host_key = paramiko.RSAKey.generate(2048)


def log(line):
    # Written and closed before the client gets its answer, so a test that sees the
    # client's reaction also sees the line.
    with log_lock, open(log_path, "a", encoding="utf-8") as out:
        out.write(line + "\n")


class PasswordOnly(paramiko.ServerInterface):
    def __init__(self):
        self.session_started = threading.Event()

    def get_allowed_auths(self, username):
        return "password"

    def check_auth_password(self, username, password):
        log(f"{username}\t{password}")
        if password == good_password:
            return paramiko.AUTH_SUCCESSFUL
        return paramiko.AUTH_FAILED

    def check_channel_request(self, kind, chanid):
        if kind == "session":
            return paramiko.OPEN_SUCCEEDED
        return paramiko.OPEN_FAILED_ADMINISTRATIVELY_PROHIBITED

    def check_channel_pty_request(self, *args):
        return True

    def check_channel_shell_request(self, channel):
        self.session_started.set()
        return True

    def check_channel_exec_request(self, channel, command):
        self.session_started.set()
        return True


def serve(connection):
    transport = paramiko.Transport(connection)
    try:
        transport.add_server_key(host_key)
        server = PasswordOnly()
        transport.start_server(server=server)
        channel = transport.accept(30)
        if channel is None or not server.session_started.wait(30):
            return
        log("session")
        channel.sendall(b"logged in\r\n")
        released.wait()
        channel.send_exit_status(0)
        channel.close()
    except (paramiko.SSHException, EOFError, OSError):
        pass  # The client left or failed; its attempts are already in the log.
    finally:
        transport.close()


def accept_forever(listener):
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=serve, args=(connection,), daemon=True).start()


listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.bind(("127.0.0.1", 0))
listener.listen(8)
blob = host_key.asbytes()
fingerprint = base64.b64encode(hashlib.sha256(blob).digest()).decode().rstrip("=")
print(listener.getsockname()[1])
print(f"SHA256:{fingerprint}", flush=True)
threading.Thread(target=accept_forever, args=(listener,), daemon=True).start()

for _ in sys.stdin:
    released.set()
# Daemon threads may be blocked in paramiko; nothing of theirs needs finishing.
os._exit(0)
