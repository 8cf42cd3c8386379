#!/usr/bin/env python3
"""The web page helper lives with the client that started it.

ends_with_client: a stand-in client starts rkwebhelper with the socket's end on descriptor 3, the test keeps
the other end, the helper opens a page (so the web engine's processes run), and the stand-in is killed. Passes
when the helper and every process under it end within 30 s (the time taken is printed), though the socket
stays open.

refuses_without_its_client: the helper is started without the client's process id, with the id of a process
that is not its parent, and by a client that ends before the helper runs. Passes when each time it ends
without saying it is ready, with a line on standard error that says why.

usage: webhelper_ends_with_client.py RKWEBHELPER ends_with_client|refuses_without_its_client
"""
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from processes import descendants, wait_until_ended  # noqa: E402
from xvfb_screen import start_x_server  # noqa: E402

# How long the helper and the web engine's processes are given to end after the client.
END_SECONDS = 30
# Puts its inherited socket on descriptor 3, starts the helper on it with its own process id and stays until
# it is killed.
STAND_IN = """
import os, subprocess, sys, time
os.dup2(int(sys.argv[1]), 3)
subprocess.Popen(sys.argv[2:] + ["--client-pid", str(os.getpid())], pass_fds=[3])
time.sleep(600)
"""
# Becomes the helper on its inherited socket, with the arguments given.
RUNS_HELPER = """
import os, sys
os.dup2(int(sys.argv[1]), 3)
os.close(int(sys.argv[1]))
os.execv(sys.argv[2], sys.argv[2:])
"""
# Starts the helper with its own process id and ends at once: the helper runs only once this process has
# ended and another has become its parent.
LEAVES = """
import os, subprocess, sys
os.dup2(int(sys.argv[1]), 3)
after_me = ('while [ "$(cut -d " " -f 4 /proc/$$/stat)" = %d ]; do sleep 0.05; done; exec "$0" "$@"'
            % os.getpid())
subprocess.Popen(["sh", "-c", after_me] + sys.argv[2:] + ["--client-pid", str(os.getpid())], pass_fds=[3])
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


def ends_with_client(helper, env):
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
        left, seconds = wait_until_ended(started, END_SECONDS)
        if left:
            print("alive %d s after the client was killed: %s" % (END_SECONDS, ", ".join(left)))
            return 1
        print("ended with the client in %.1f s:" % seconds,
              ", ".join(sorted(command for _, command in started.values())))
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


def refuses_without_its_client(helper, env, x_server):
    """Each start: the launcher, the helper's arguments after the program, and the line it writes."""
    window = ["--parent", root_window(env)]
    starts = [
        ("no client process id", RUNS_HELPER, window, "rkwebhelper: started by the client only"),
        ("the X server's id", RUNS_HELPER, window + ["--client-pid", str(x_server.pid)],
         "rkwebhelper: its parent is not the client, process %d" % x_server.pid),
        ("a client gone before the helper runs", LEAVES, window, "rkwebhelper: its parent is not the client, process "),
    ]
    failed = 0
    for name, launcher, arguments, line in starts:
        ours, theirs = socket.socketpair()
        started = subprocess.Popen([sys.executable, "-c", launcher, str(theirs.fileno()), helper] + arguments,
                                   env=env, pass_fds=[theirs.fileno()], stderr=subprocess.PIPE, text=True)
        theirs.close()
        said = read_line(ours, 60)
        # Closing the socket ends a helper that ran on.
        ours.close()
        errors = started.communicate(timeout=60)[1]
        if said or line not in errors:
            print("%s: the helper said %r and wrote:\n%s" % (name, said, errors))
            failed = 1
        else:
            print("%s: refused: %s" % (name, errors.strip()))
    return failed


def main():
    helper, case = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="webhelper-client-")
    xvfb, display = start_x_server(work, 320, 240)
    env = dict(os.environ, DISPLAY=":" + display)
    try:
        if case == "ends_with_client":
            return ends_with_client(helper, env)
        return refuses_without_its_client(helper, env, xvfb)
    finally:
        xvfb.terminate()
        xvfb.wait()
        subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    sys.exit(main())
