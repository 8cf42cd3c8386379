#!/usr/bin/env python3
"""The real GameClient with two web page windows, one titled, and a message box over them, under an X server of
this test's own whose screen is read back from its frame-buffer file. For each way of ending the client in the
table: both pages show their colour, step aside for the box, show their colour again once the box is answered
(by a click on OK, which lies where the titled window's bar is, or by the Return key), also when the web
engine's page processes ended before the box or while it shows, and within 30 s of the signal every process
that the client started (the page helper, the web engine's processes) has ended (the time taken is printed).
One run of the table (counted from 0), or each in turn; --runs prints how many the table holds.

usage: page_windows_capture.py SOURCE_DIR GAME_CLIENT [RUN] | page_windows_capture.py --runs

"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from processes import descendants, wait_until_ended, wait_until_reaped  # noqa: E402
from xvfb_screen import WIN_X, WIN_Y, near, print_x_log, read_screen, screen_file, start_x_server  # noqa: E402

PAGE_COLOUR = (0, 200, 0)
# The two windows, in game window points from the top left: a plain one and one with a title bar.
PAGES = {"plain": (40, 60, 300, 250), "titled": (500, 60, 300, 250)}
# The box's OK button, in game window points, over the titled window's bar.
OK_BUTTON = (638, 85)
# How long the client's processes are given to end after the signal, and the page processes to be collected by
# the page helper (which then hears that they ended).
END_SECONDS = 30
# When a run ends the web engine's page processes.
PAGES_END_BEFORE, PAGES_END_UNDER = "before the box", "under the box"

MAIN_SCRIPT = """
local e = engine2d
local function open(rect, title, image)
  local page = RkCxControl.RkWebView:new()
  page:init(os.getenv("PAGE_URL"), e.CCRectMake(rect[1], rect[2], rect[3], rect[4]), title, image, image)
end
open({%s}, "", nil)
open({%s}, "Over a page", "button/closebtn.png")
-- The box comes when the test asks for it, once the pages show.
local shown = false
e.CCScheduler:sharedScheduler():scheduleScriptFunc(function()
  local asked = not shown and io.open(os.getenv("BOX_TRIGGER"))
  if asked then
    asked:close()
    shown = true
    e.CCMessageBox("A box over the open web pages.", "Over a page")
  end
end, 0.1, false)
""" % (",".join(map(str, PAGES["plain"])), ",".join(map(str, PAGES["titled"])))


def resource_folder(source, work):
    """The repository's resources with this test's game script and page; the update check finds no server."""
    folder = os.path.join(work, "res")
    shutil.copytree(os.path.join(source, "Resources"), folder)
    with open(os.path.join(folder, "update", "update.ini"), "w") as ini:
        ini.write("[UpdateInfo]\nProgramVer=1\nResVer=1\nProductID=1\nTryCount=1\nurl=http://127.0.0.1:9/check\n")
    with open(os.path.join(folder, "lua", "mainapp.lua"), "w") as script:
        script.write(MAIN_SCRIPT)
    with open(os.path.join(folder, "page.html"), "w") as page:
        page.write("<html><body style='margin:0;background:rgb(%d,%d,%d)'></body></html>" % PAGE_COLOUR)
    return folder


def page_shows(screen, name):
    """The middle of the page's lower half (below any title bar) has the page's colour."""
    x, y, w, h = PAGES[name]
    return near(screen[2](WIN_X + x + w // 2, WIN_Y + y + h * 3 // 4), PAGE_COLOUR, 12)


def both_show(screen):
    return all(page_shows(screen, name) for name in PAGES)


def none_shows(screen):
    return not any(page_shows(screen, name) for name in PAGES)


def wait_for(work, client, condition, seconds):
    """The screen once the condition holds on it, None when it did not in time."""
    deadline = time.monotonic() + seconds
    screen = None
    while time.monotonic() < deadline and client.poll() is None:
        frame_buffer = screen_file(work)
        if os.path.exists(frame_buffer):
            screen = read_screen(frame_buffer)
            if condition(screen):
                return screen
        time.sleep(0.1)
    return None


def answer(env, how):
    x, y = WIN_X + OK_BUTTON[0], WIN_Y + OK_BUTTON[1]
    action = ["click", "1"] if how == "click" else ["key", "Return"]
    subprocess.run(["xdotool", "mousemove", str(x), str(y)] + action, env=env, check=True)


def end_page_processes(client):
    """Ends the web engine's page processes as a crash would, and waits for the helper to collect them; the
    problems seen."""
    ended = [pid for pid, (_, program) in descendants(client.pid).items()
             if os.path.basename(program) == "WebKitWebProcess"]
    for pid in ended:
        os.kill(pid, signal.SIGKILL)
    if wait_until_reaped(ended, END_SECONDS):
        return []
    return ["the page processes were not collected within %d s of their end" % END_SECONDS]


def show_and_answer_box(work, client, env, how, pages_end):
    """The problems seen from the pages' first showing to the box's answer."""
    if not wait_for(work, client, both_show, 90):
        return ["the pages did not show their colour"]
    if pages_end == PAGES_END_BEFORE:
        problems = end_page_processes(client)
        if problems:
            return problems
    open(env["BOX_TRIGGER"], "w").close()
    if not wait_for(work, client, none_shows, 30):
        return ["the pages did not step aside for the box"]
    if pages_end == PAGES_END_UNDER:
        problems = end_page_processes(client)
        if problems:
            return problems
    if not how:
        return []
    answer(env, how)
    if wait_for(work, client, both_show, 60):
        return []
    screen = read_screen(screen_file(work))
    return ["the %s page did not show its colour again after the box" % name for name in PAGES
            if not page_shows(screen, name)]


def end_client(client, stop_signal, started):
    """The problems seen once the signal is sent: processes of the client's left 30 s later."""
    client.send_signal(stop_signal)
    left, seconds = wait_until_ended(started, END_SECONDS)
    print("%s: the client's processes ended in %.1f s" % (signal.Signals(stop_signal).name, seconds))
    problems = ["alive %d s after the signal: %s" % (END_SECONDS, ", ".join(left))] if left else []
    try:
        client.wait(END_SECONDS)
    except subprocess.TimeoutExpired:
        problems.append("the client did not end within %d s" % END_SECONDS)
    return problems


def run_client(source, client_path, work, env, stop_signal, how, pages_end):
    """The problems seen in one run of the client, the box answered as said (or left), the page processes
    ended when asked, the client ended by the signal."""
    resources = resource_folder(source, work)
    env = dict(env, PAGE_URL="file://" + os.path.join(resources, "page.html"),
               BOX_TRIGGER=os.path.join(work, "show-box"))
    with open(os.path.join(work, "client.log"), "wb") as log:
        client = subprocess.Popen([client_path, "--resources", resources], env=env, stdout=log,
                                  stderr=subprocess.STDOUT, start_new_session=True)
    started = {}
    try:
        problems = show_and_answer_box(work, client, env, how, pages_end)
        started = descendants(client.pid)
        if client.poll() is not None:
            problems.append("the client ended early with status %d" % client.returncode)
        elif not any("rkwebhelper" in program for _, program in started.values()):
            problems.append("the client started no page helper")
        else:
            problems += end_client(client, stop_signal, started)
        return problems
    finally:
        for pid in list(started) + [client.pid]:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        client.wait()


def no_page_view(printed):
    """The client's line saying that the page helper could not start here (no WebKitGTK, no sandbox for its
    processes...), None without one; a helper that ends later is a failure."""
    lines = printed.decode(errors="replace").splitlines()
    return next((line for line in lines if "RkWebView: no page view" in line), None)


# How each run answers the box (None: it still shows), when the page processes end (None: never), and the
# signal that ends the client.
RUNS = [("click", None, signal.SIGTERM), ("key", None, signal.SIGINT), ("click", PAGES_END_BEFORE, signal.SIGTERM),
        ("key", PAGES_END_UNDER, signal.SIGINT), (None, None, signal.SIGHUP), (None, None, signal.SIGKILL)]


def main():
    if sys.argv[1] == "--runs":
        print(len(RUNS))
        return 0
    source, client_path = sys.argv[1], sys.argv[2]
    runs = [RUNS[int(sys.argv[3])]] if len(sys.argv) > 3 else RUNS
    failed = False
    for how, pages_end, stop_signal in runs:
        work = tempfile.mkdtemp(prefix="page-windows-")
        xvfb, display = start_x_server(work)
        env = {k: v for k, v in os.environ.items() if k != "ENGINE_NO_MESSAGE_BOX"}
        # Ended by signals: the leak check at exit is not what this test is about.
        env.update(DISPLAY=":" + display, XDG_DATA_HOME=os.path.join(work, "home"), SDL_AUDIODRIVER="dummy",
                   SDL_VIDEODRIVER="x11", ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
        os.makedirs(env["XDG_DATA_HOME"])
        name = "%s, box %s%s" % (signal.Signals(stop_signal).name, "answered by " + how if how else "showing",
                                 ", page processes ended " + pages_end if pages_end else "")
        try:
            problems = run_client(source, client_path, work, env, stop_signal, how, pages_end)
            with open(os.path.join(work, "client.log"), "rb") as log:
                printed = log.read()
            if no_page_view(printed):
                print("skipped: the web page helper cannot run here:", no_page_view(printed))
                return 0
            for problem in problems:
                print("%s: %s" % (name, problem))
            if problems:
                failed = True
                print_x_log(work)
                sys.stdout.write(printed.decode(errors="replace")[-4000:])
            else:
                print("%s: passed" % name, flush=True)
        finally:
            xvfb.terminate()
            xvfb.wait()
            shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
