#!/usr/bin/env python3
"""`make run` captured: scripts/run-client.sh with the development update server, under an X server of this
test's own whose screen is read back from its frame-buffer file. Passes when the update screen, its progress
bar and then the sample game's scene are seen in that order, and when SIGTERM to the script then ends it, the
client and the server in time and leaves nothing in the temporary folder; the three screens are kept as PNG
files in the build folder.

usage: run_capture.py SOURCE_DIR BUILD_DIR
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xvfb_screen import near, print_x_log, read_screen, screen_file, start_x_server, window_pixel  # noqa: E402


# What each stage shows, in window coordinates (y down).
def update_background(screen):
    return near(window_pixel(screen, 10, 10), (18, 31, 71), 8)


def progress_fill(screen):
    r, g, b = window_pixel(screen, 310, 600)
    return update_background(screen) and g > 120 and g > r + 50 and g > b + 50


def sample_scene(screen):
    return near(window_pixel(screen, 5, 638), (79, 31, 72), 8)


STAGES = [("update-screen", update_background), ("progress-bar", progress_fill), ("sample-scene", sample_scene)]


def save_png(screen, path):
    sys.path.insert(0, os.path.join(SOURCE, "scripts"))
    from sample_images import png_bytes
    with open(path, "wb") as out:
        out.write(png_bytes(960, 640, lambda x, y: window_pixel(screen, x, y) + (255,)))


TERM_SECONDS = 15


def stop_on_term(client):
    """SIGTERM to run-client.sh alone, as `kill` sends it: whether it and everything it started end in time."""
    if client.poll() is None:
        client.send_signal(signal.SIGTERM)
    try:
        client.wait(TERM_SECONDS)
        os.killpg(client.pid, 0)
    except subprocess.TimeoutExpired:
        os.killpg(client.pid, signal.SIGKILL)
        client.wait()
        return False
    except ProcessLookupError:
        return True
    # run-client.sh ended but left a process of its group running.
    os.killpg(client.pid, signal.SIGKILL)
    return False


def main():
    global SOURCE
    SOURCE, build = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="make-run-capture-")
    xvfb, display = start_x_server(work)
    env = dict(os.environ, DISPLAY=":" + display, XDG_DATA_HOME=os.path.join(work, "home"),
               SDL_AUDIODRIVER="dummy", ENGINE_NO_MESSAGE_BOX="1", SDL_VIDEODRIVER="x11",
               UPDATE_SERVER_ARGS="--seconds 10",  # the bar stays long enough under a loaded machine
               TMPDIR=os.path.join(work, "tmp"))  # run-client.sh's state folder, removed on every way out
    os.makedirs(env["XDG_DATA_HOME"])
    os.makedirs(env["TMPDIR"])
    client = subprocess.Popen(["bash", os.path.join(SOURCE, "scripts", "run-client.sh"), build], env=env,
                              start_new_session=True)
    seen = []
    try:
        deadline = time.monotonic() + 90
        while len(seen) < len(STAGES) and time.monotonic() < deadline and client.poll() is None:
            time.sleep(0.05)
            frame_buffer = screen_file(work)
            if not os.path.exists(frame_buffer):  # a loaded X server may write it after taking connections
                continue
            screen = read_screen(frame_buffer)
            name, shows = STAGES[len(seen)]
            if shows(screen):
                seen.append(name)
                save_png(screen, os.path.join(build, "tests", "MacApp", "make-run-%s.png" % name))
                print("seen:", name, flush=True)
    finally:
        if not seen:
            print("X server :%s, its log:" % display)
            print_x_log(work)
        ended_on_term = stop_on_term(client)
        left_behind = os.listdir(env["TMPDIR"])
        xvfb.terminate()
        xvfb.wait()
        subprocess.run(["rm", "-rf", work])
    missing = [name for name, _ in STAGES[len(seen):]]
    if missing:
        print("not seen:", ", ".join(missing))
    if not ended_on_term:
        print("run-client.sh and the client did not end within %d s of SIGTERM" % TERM_SECONDS)
    if left_behind:
        print("left behind in the temporary folder:", ", ".join(left_behind))
    return 1 if missing or not ended_on_term or left_behind else 0


if __name__ == "__main__":
    sys.exit(main())
