#!/usr/bin/env python3
"""The web page helper ends with the process that started it even while its socket stays open: a stand-in
client starts rkwebhelper with the socket's end on descriptor 3, the test keeps the other end, the helper
opens a page (so the web engine's processes run), and the stand-in is killed. Passes when the helper and every
process under it have ended 2 s later.

usage: webhelper_ends_with_client.py RKWEBHELPER
"""
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from processes import descendants, still_alive  # noqa: E402
from xvfb_screen import start_x_server  # noqa: E402

LEFT_SECONDS = 2
# Puts its inherited socket on descriptor 3, starts the helper on it and stays until it is killed.
STAND_IN = """
import os, subprocess, sys, time
os.dup2(int(sys.argv[1]), 3)
subprocess.Popen(sys.argv[2:], pass_fds=[3])
time.sleep(600)
"""


def root_window(env):
    info = subprocess.run(["xwininfo", "-root"], env=env, capture_output=True, text=True, check=True).stdout
    return next(line.split()[3] for line in info.splitlines() if "Window id:" in line)


def read_line(sock, seconds):
    sock.settimeout(seconds)
    line = b""
    while not line.endswith(b"\n"):
        part = sock.recv(1)
        if not part:
            break
        line += part
    return line.decode()


def wait_for_web_process(stand_in, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        started = descendants(stand_in.pid)
        if any("WebKitWebProcess" in command for _, command in started.values()):
            return started
        time.sleep(0.1)
    return None


def main():
    helper = sys.argv[1]
    work = tempfile.mkdtemp(prefix="webhelper-ends-")
    xvfb, display = start_x_server(work, 320, 240)
    env = dict(os.environ, DISPLAY=":" + display)
    ours, theirs = socket.socketpair()
    stand_in = subprocess.Popen([sys.executable, "-c", STAND_IN, str(theirs.fileno()), helper, "--parent",
                                 root_window(env)], env=env, pass_fds=[theirs.fileno()])
    theirs.close()
    started = None
    try:
        if read_line(ours, 60) != "ready\n":
            print("the helper did not get ready")
            return 1
        ours.sendall(b"open\t1\t0\t0\t100\t100\npage\t1\t0\t0\t100\t100\nload\t1\tabout:blank\n")
        started = wait_for_web_process(stand_in, 60)
        if not started:
            print("no web engine process was started")
            return 1
        stand_in.send_signal(signal.SIGKILL)
        stand_in.wait()
        time.sleep(LEFT_SECONDS)
        left = still_alive(started)
        if left:
            print("alive %d s after the client was killed: %s" % (LEFT_SECONDS, ", ".join(left)))
            return 1
        print("ended with the client:", ", ".join(sorted(command for _, command in started.values())))
        return 0
    finally:
        if stand_in.poll() is None:
            stand_in.kill()
            stand_in.wait()
        for pid in started or {}:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        ours.close()
        xvfb.terminate()
        xvfb.wait()
        subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    sys.exit(main())
