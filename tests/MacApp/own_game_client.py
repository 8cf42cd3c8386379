#!/usr/bin/env python3
"""The real GameClient on a game of the test's own: a resource folder made by the test (its lua/mainapp.lua,
the update screen's images, an update address nothing answers), under an X server of the test's own whose
screen is read back.

  message-box        a box with a short title: the title drawn below the message matches the same text drawn
                     by a label of the script's own
  client-keys        client.ini holds a SignKey; the script's request reaches a local server that holds that
                     key and checks the signature; the log says where each key came from, never the key
  no-update-server   port 18443 held by the test: run-client.sh starts the client without --ca-file, and the
                     client's failed-check line does not blame a CA file
  box-word-wrap      a box whose message is longer than a line: its lines, read back, are those of a label of
                     the script's own with the break at the last space that fits
  missing-resources  --resources names a folder that does not exist: the client ends with a line naming it
  output-in-file     standard output in a file: a line of a client module is in the file when the client is
                     killed (SIGKILL) right after printing it
  sample-no-update   the shipped resources with port 18443 held: the sample starts without its update and
                     shows no box
  typing             engine text fields and the client's entries typed into with xdotool and read back: a
                     paste into a one-line entry, a password entry and the engine's fields takes the first
                     line; a click on an entry takes the keys from the engine field; the engine's password
                     field shows one star per character

usage: own_game_client.py CASE SOURCE_DIR BUILD_DIR   (exit 77: port 18443 is taken by someone else)
"""
import contextlib
import hashlib
import http.server
import os
import secrets
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xvfb_screen import WIN_X, WIN_Y, near, read_screen, screen_file, start_x_server, window_pixel  # noqa: E402

SKIPPED = 77
WAIT_SECONDS = 60
TERM_SECONDS = 15

# The scene behind the box, in the script and read back: a red field the panel and the texts stand out on.
# It takes the update screen's place, as the shipped script's does: that scene may already be running.
GAME_SCENE = """
local e = engine2d
local scene = e.CCScene:node()
scene:addChild(e.CCLayerColor:layerWithColor(e.ccc4(200, 0, 0, 255)))
e.CCDirector:sharedDirector():replaceScene(scene)
"""
RED = (200, 0, 0)


class Run:
    """A work folder with the X server, the client's data home and the resource folder."""

    def __init__(self, source, build):
        self.source, self.build = source, build
        self.work = tempfile.mkdtemp(prefix="own-game-client-")
        self.resources = os.path.join(self.work, "resources")
        self.log_path = os.path.join(self.work, "client.log")
        self.xvfb, display = start_x_server(self.work)
        self.env = dict(os.environ, DISPLAY=":" + display, XDG_DATA_HOME=os.path.join(self.work, "home"),
                        SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="x11", TMPDIR=os.path.join(self.work, "tmp"))
        self.env.pop("ENGINE_NO_MESSAGE_BOX", None)  # the boxes are what these runs look at
        for folder in (self.env["XDG_DATA_HOME"], self.env["TMPDIR"]):
            os.makedirs(folder)
        self.client = None
        self.held_ports = []

    def refusing_port(self):
        """A port of 127.0.0.1 that refuses connections: bound for the run's life and never listening, so that
        no other program takes it meanwhile."""
        holder = socket.socket()
        holder.bind(("127.0.0.1", 0))
        self.held_ports.append(holder)
        return holder.getsockname()[1]

    def write(self, name, text):
        path = os.path.join(self.resources, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as out:
            out.write(text)

    def make_resources(self, mainapp, update_port):
        """The game's folder: the update screen as the shipped one, its check sent to a port of 127.0.0.1."""
        shipped = os.path.join(self.source, "Resources")
        shutil.copytree(os.path.join(shipped, "sys"), os.path.join(self.resources, "sys"))
        shutil.copytree(os.path.join(shipped, "resource", "imageupdate"),
                        os.path.join(self.resources, "resource", "imageupdate"))
        self.write("update/update.ini", "[UpdateInfo]\nProgramVer=1\nResVer=1\nProductID=1\nMobileType=0\n"
                   "TryCount=1\nurl=https://127.0.0.1:%d/check\nChannelID=dev\n" % update_port)
        self.write("lua/mainapp.lua", GAME_SCENE + mainapp)

    def start(self, command):
        with open(self.log_path, "wb") as log:
            self.client = subprocess.Popen(command, env=self.env, stdout=log, stderr=subprocess.STDOUT,
                                           start_new_session=True)

    def start_client(self):
        self.start([os.path.join(self.build, "MacApp", "GameClient"), "--resources", self.resources])

    def log(self):
        with open(self.log_path, "rb") as log:
            return log.read().decode(errors="replace")

    def wait_for(self, shown):
        """Polls shown() until it holds, the client ends or the time is up; whether it held."""
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline and self.client.poll() is None:
            if shown():
                return True
            time.sleep(0.1)
        return shown()

    def stop(self):
        """SIGTERM, as `kill` sends it; whatever of the group is left after the grace time is killed."""
        if self.client and self.client.poll() is None:
            self.client.send_signal(signal.SIGTERM)
            try:
                self.client.wait(TERM_SECONDS)
            except subprocess.TimeoutExpired:
                print("the client did not end within %d s of SIGTERM" % TERM_SECONDS)
        if self.client:
            try:
                os.killpg(self.client.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.client.wait()
        self.xvfb.terminate()
        self.xvfb.wait()

    def finish(self, problems):
        self.stop()
        for problem in problems:
            print("FAIL:", problem)
        if problems:
            print("the client's log:\n" + self.log())
        shutil.rmtree(self.work, ignore_errors=True)
        return 1 if problems else 0


def hold_port(port, delay=0.0):
    """A listening socket on the port (0: any free one) that closes every connection it takes after the delay
    in seconds; None when the port is taken. The connections of a server that just held it (in TIME_WAIT) do
    not count: only a socket listening on it does."""
    holder = socket.socket()
    holder.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        holder.bind(("127.0.0.1", port))
    except OSError:
        holder.close()
        return None
    holder.listen(8)

    def refuse():
        while True:
            try:
                connection, _ = holder.accept()
            except OSError:
                return
            threading.Timer(delay, connection.close).start()
    threading.Thread(target=refuse, daemon=True).start()
    return holder


# --- message-box ---------------------------------------------------------------------------------------------

BOX_SCRIPT = """
local title = e.CCLabelTTF:labelWithString("Notice", "Arial", 12)
title:setColor(e.ccc3(70, 70, 70))
title:setAnchorPoint(e.CCPointMake(0, 0))
title:setPosition(e.CCPointMake(10, 300))
scene:addChild(title)
e.CCMessageBox("The castle gate is open.", "Notice")
print("mainapp: box posted")
"""
PANEL = (236, 236, 236)
BUTTON = (0, 110, 230)
PANEL_LEFT, PANEL_WIDTH = 480 - 220, 440


def ink(screen, left, top, width, height):
    """The dark pixels (the text) of a window rectangle as a set of (x, y) from its ink's top left corner, and
    that corner; an empty set when there are none."""
    dots = {(x, y) for y in range(top, top + height) for x in range(left, left + width)
            if max(window_pixel(screen, x, y)) < 100}
    if not dots:
        return set(), None
    corner = (min(x for x, _ in dots), min(y for _, y in dots))
    return {(x - corner[0], y - corner[1]) for x, y in dots}, corner


def button_top(screen):
    """The window row where OK's blue begins, in the column of the button's middle; None while there is none."""
    column = PANEL_LEFT + PANEL_WIDTH - 20 - 42
    for y in range(0, 640):
        if near(window_pixel(screen, column, y), BUTTON, 12):
            return y
    return None


@contextlib.contextmanager
def slow_failing_update_check():
    """The port of an update server that takes the check and fails it a second later, long after the update
    screen's first frame: the game script finds that scene running, as a slow machine's does."""
    update_server = hold_port(0, delay=1.0)
    try:
        yield update_server.getsockname()[1]
    finally:
        update_server.close()


def check_message_box(run):
    with slow_failing_update_check() as port:
        run.make_resources(BOX_SCRIPT, port)
        run.start_client()
        return look_at_message_box(run)


def box_on_screen(screen):
    """The window row where OK's blue begins, when the box's panel is on the screen; else None."""
    top = button_top(screen)
    return top if top is not None and near(window_pixel(screen, PANEL_LEFT + 5, 5), PANEL, 12) else None


def wait_for_box(run):
    """The screen a frame after the box the script posted showed, and the row where OK begins; None when no
    box was seen."""
    def box_shown():
        if not os.path.exists(screen_file(run.work)) or "mainapp: box posted" not in run.log():
            return False
        return box_on_screen(read_screen(screen_file(run.work))) is not None

    if not run.wait_for(box_shown):
        return None
    time.sleep(0.5)  # a frame after the first one that showed the box, written whole
    screen = read_screen(screen_file(run.work))
    return screen, box_on_screen(screen)


def alike(drawn, expected):
    return len(expected & drawn) / float(len(expected | drawn))


def look_at_message_box(run):
    shown = wait_for_box(run)
    if shown is None:
        return ["no box was seen on the screen"]
    screen, button = shown
    expected, _ = ink(screen, 0, 640 - 300 - 30, 200, 30)
    # The title's column ends 10 points above the button; the message ends 10 points above the title.
    drawn, corner = ink(screen, PANEL_LEFT, button - 10 - 16, PANEL_WIDTH, 16 + 6)
    problems = []
    if not near(window_pixel(screen, 5, 5), RED, 12):
        problems.append("the game's scene is not behind the box: %s" % (window_pixel(screen, 5, 5),))
    elif not expected:
        problems.append("the script's own label of the title was not drawn")
    elif corner is None or corner[0] > PANEL_LEFT + 22:
        problems.append("no title at the panel's text column: %s" % (corner,))
    else:
        share = alike(drawn, expected)
        print("title drawn: %d ink pixels, the label's: %d, alike: %.2f" % (len(drawn), len(expected), share))
        if share < 0.9:
            problems.append("the drawn title differs from the text 'Notice' (alike %.2f)" % share)
    return problems


# --- box-word-wrap -------------------------------------------------------------------------------------------

# The message fills the 400-point column up to "the" and one word more does not fit: a break anywhere splits
# "drawbridge". The script's own label shows the two lines the box should draw.
WRAP_FIRST_LINE = "The castle gate is open and the knights wait for the"
WRAP_NEXT_WORD = "drawbridge."
WRAP_SCRIPT = """
local first, word = "%s", "%s"
local function width(text)
  return e.CCLabelTTF:labelWithString(text, "Arial", 15):getContentSize().width
end
print(string.format("mainapp: widths %%d %%d", width(first), width(first .. " " .. word)))
local lines = e.CCLabelTTF:labelWithString(first .. "\\n" .. word, e.CCSizeMake(400, 0), e.CCTextAlignmentLeft,
  "Arial", 15)
lines:setColor(e.ccc3(20, 20, 20))
lines:setAnchorPoint(e.CCPointMake(0, 1))
lines:setPosition(e.CCPointMake(10, 300))
scene:addChild(lines)
e.CCMessageBox(first .. " " .. word, nil)
print("mainapp: box posted")
""" % (WRAP_FIRST_LINE, WRAP_NEXT_WORD)


def check_box_word_wrap(run):
    with slow_failing_update_check() as port:
        run.make_resources(WRAP_SCRIPT, port)
        run.start_client()
        shown = wait_for_box(run)
    if shown is None:
        return ["no box was seen on the screen"]
    widths = run.log().split("mainapp: widths ", 1)[1].split("\n", 1)[0].split()
    if not (int(widths[0]) <= 400 < int(widths[1])):
        return ["the message does not end a line at the last space (widths %s); change the test's text" % widths]
    screen, button = shown
    expected, _ = ink(screen, 0, 640 - 300 - 5, 450, 50)
    # Without a title the message ends 20 points above the button.
    drawn, _ = ink(screen, PANEL_LEFT, 0, PANEL_WIDTH, button - 20)
    share = alike(drawn, expected) if expected else 0
    print("message drawn: %d ink pixels, the two lines': %d, alike: %.2f" % (len(drawn), len(expected), share))
    if share < 0.9:
        return ["the box's lines differ from '%s' / '%s' (alike %.2f)" % (WRAP_FIRST_LINE, WRAP_NEXT_WORD, share)]
    return []


# --- missing-resources ---------------------------------------------------------------------------------------

def check_missing_resources(run):
    missing = os.path.join(run.work, "no-such-folder")
    run.start([os.path.join(run.build, "MacApp", "GameClient"), "--resources", missing])
    run.wait_for(lambda: False)
    problems = []
    if run.client.poll() is None:
        problems.append("the client still runs %d s after its start" % WAIT_SECONDS)
    elif run.client.returncode == 0:
        problems.append("the client ended with status 0")
    lines = [line for line in run.log().splitlines() if missing in line]
    if len(lines) != 1 or "resource folder" not in lines[0] or "does not exist" not in lines[0]:
        problems.append("no one line says that the resource folder %s does not exist" % missing)
    return problems


# --- output-in-file ------------------------------------------------------------------------------------------

# A client module's line (the ini reader's), then a file that tells the test it was printed, then the script
# keeps the main thread so that no engine line follows.
OUTPUT_SCRIPT = """
RkDataLogic.CLuaIni:new():Load("absent.ini")
local told = io.open("%s", "w")
told:close()
while true do end
"""


def check_output_in_file(run):
    printed = os.path.join(run.work, "printed")
    run.make_resources(OUTPUT_SCRIPT % printed, run.refusing_port())
    run.start_client()
    told = run.wait_for(lambda: os.path.exists(printed))
    if told:
        run.client.send_signal(signal.SIGKILL)
        run.client.wait()
    if not told:
        return ["the script did not reach its line"]
    if not any(line.startswith("Load Ini file Error /") and line.endswith("/absent.ini\r")
               for line in run.log().split("\n")):
        return ["the ini reader's line printed before SIGKILL is not in the file"]
    return []


# --- client-keys ---------------------------------------------------------------------------------------------

KEYS_SCRIPT = """
local writer = RkDataLogic.CNetWriter:getInstance()
RkDataLogic.CNetWriter:setUrl("%s")
RkDataLogic.CNetWriter:setSessionID("session-1")
writer:writeString("nick", "a knight")
RkDataLogic.CDataRequest:Instance():AsyncExecRequest(scene, writer:generatePostData(), 7, scene)
print("mainapp: request sent")
"""


def signed_with(query, key):
    """Whether the query is "d=" and the percent-encoded message, and the message ends in "&sign=" and the MD5
    digest (lower-case hexadecimal) of what comes before it followed by the key. The message's own values stay
    encoded: the digest is taken over them so."""
    message = urllib.parse.unquote(query[len("d="):]) if query.startswith("d=") else ""
    signed, _, sign = message.rpartition("&sign=")
    return bool(signed) and hashlib.md5((signed + key).encode()).hexdigest() == sign


class GameServer(http.server.ThreadingHTTPServer):
    """The deployment's game server on 127.0.0.1: answers 200 to a request signed with its key, 403 else."""

    def __init__(self, key):
        self.key, self.verdicts = key, []
        super().__init__(("127.0.0.1", 0), self.Handler)
        threading.Thread(target=self.serve_forever, daemon=True).start()

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            signed = signed_with(urllib.parse.urlsplit(self.path).query, self.server.key)
            self.server.verdicts.append(signed)
            self.send_response(200 if signed else 403)
            self.send_header("Content-Length", "0")
            self.end_headers()

        def log_message(self, *args):
            pass


def check_client_keys(run):
    key = secrets.token_hex(16).upper()
    server = GameServer(key)
    try:
        run.make_resources(KEYS_SCRIPT % ("http://127.0.0.1:%d/gate" % server.server_port), run.refusing_port())
        run.write("client.ini", "[Keys]\nSignKey=%s\n" % key)
        run.start_client()
        heard = run.wait_for(lambda: server.verdicts)
        run.stop()
    finally:
        server.shutdown()
        server.server_close()
    log = run.log()
    ini = os.path.join(run.resources, "client.ini")
    problems = []
    if not heard:
        problems.append("the game server heard no request")
    elif server.verdicts != [True]:
        problems.append("the game server refused the signature: %s" % server.verdicts)
    if "LoadClientKeys: PasswordKey from the built-in default, SignKey from %s\n" % ini not in log:
        problems.append("no line says the SignKey came from client.ini")
    if key in log or key.lower() in log:
        problems.append("the key is in the log")
    return problems


# --- no-update-server ----------------------------------------------------------------------------------------

UPDATE_PORT = 18443


def client_command_line(parent):
    """The arguments of the GameClient that the process parent started, or None."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/stat" % pid) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            with open("/proc/%s/cmdline" % pid, "rb") as cmdline:
                arguments = cmdline.read().decode().split("\0")[:-1]
        except OSError:
            continue
        if int(fields[1]) == parent and arguments and arguments[0].endswith("/GameClient"):
            return arguments
    return None


def check_no_update_server(run):
    holder = hold_port(UPDATE_PORT)
    if holder is None:
        print("port %d is taken by another program; this case needs it held by the test" % UPDATE_PORT)
        return None
    failed_check = "CUpdateEngine: the update check at "
    try:
        run.start(["bash", os.path.join(run.source, "scripts", "run-client.sh"), run.build])
        seen = {}

        def client_started():
            seen["arguments"] = client_command_line(run.client.pid)
            return seen["arguments"]
        run.wait_for(client_started)
        checked = run.wait_for(lambda: failed_check in run.log())
        run.stop()
    finally:
        holder.close()
    log = run.log()
    problems = []
    arguments = seen.get("arguments")
    if not arguments:
        problems.append("run-client.sh started no GameClient")
    elif "--ca-file" in arguments:
        problems.append("the client was given --ca-file without an update server: %s" % arguments)
    line = log[log.find(failed_check):].split("\n", 1)[0] if checked else ""
    if not line:
        problems.append("the client wrote no failed-check line")
    elif "CA cert" in line or "certificate" in line:
        problems.append("the failed-check line blames the CA file: " + line)
    else:
        print(line)
    return problems


# --- sample-no-update ----------------------------------------------------------------------------------------

def check_sample_no_update(run):
    holder = hold_port(UPDATE_PORT)
    if holder is None:
        print("port %d is taken by another program; this case needs it held by the test" % UPDATE_PORT)
        return None
    try:
        run.start([os.path.join(run.build, "MacApp", "GameClient"), "--resources",
                   os.path.join(run.source, "Resources")])
        started = run.wait_for(lambda: "mainapp: sample scene" in run.log())
        time.sleep(1.5)  # frames after the script, where a box it posted would show
        screen = read_screen(screen_file(run.work)) if os.path.exists(screen_file(run.work)) else None
    finally:
        holder.close()
    log = run.log()
    problems = []
    if not started:
        problems.append("the sample scene did not start")
    elif "with the updated badge" in log:
        problems.append("the sample found a badge without its update")
    if "Notification: " in log:
        problems.append("a box was posted: " + log[log.find("Notification: "):].split("\n", 1)[0])
    if screen is None or box_on_screen(screen) is not None:
        problems.append("a box is on the screen")
    return problems


# --- typing ----------------------------------------------------------------------------------------------------

# Two engine fields (a plain one with its box 100..300 x 80..120 of the window, a password one around
# (200, 200)) and three entries at x 600..900: one-line at y 85, password at y 185 and a text view at y 285
# holding two lines, the first with a letter beyond ASCII. Each frame, when anything changed, one line with the fields, the number of stars the
# password field shows (the width of a label of that many) and the entries.
TYPING_SCRIPT = r"""
local R = RkCxControl
local plain = e.CCTextFieldTTF:textFieldWithPlaceHolder("name", e.CCSizeMake(200, 40), e.CCTextAlignmentLeft,
  "Arial", 24)
plain:setPosition(e.CCPointMake(200, 540))
scene:addChild(plain)
local secret = e.CCTextFieldTTF:textFieldWithPlaceHolder("password", "Arial", 24)
secret:setPasswordMode(true)
secret:setPosition(e.CCPointMake(200, 440))
scene:addChild(secret)
local function entry(multiLine, password, y, text)
  local edit = R.CRkEdit:new()
  edit:init(multiLine, password)
  edit:setRect(e.CCRectMake(600, y, 300, 30))
  edit:setText(text)
  return edit
end
local line = entry(false, false, 85, "")
local hidden = entry(false, true, 185, "")
entry(true, false, 285, "sesam\195\169\nsecond line")
local function stars()
  if secret:getString() == "" then return 0 end
  local width = secret:getContentSize().width
  for n = 1, 16 do
    if e.CCLabelTTF:labelWithString(string.rep("*", n), "Arial", 24):getContentSize().width == width then
      return n
    end
  end
  return -width
end
local last
e.CCScheduler:sharedScheduler():scheduleScriptFunc(function()
  local now = table.concat({plain:getString(), secret:getString(), stars(), line:GetEditText(),
    hidden:GetEditText()}, "|")
  if now ~= last then
    print("mainapp: fields " .. now)
    last = now
  end
end, 0, false)
print("mainapp: ready")
"""


def fields_of(run):
    """The script's last report: (plain field, password field, its stars, entry, password entry)."""
    reports = [line for line in run.log().splitlines() if line.startswith("mainapp: fields ")]
    return tuple(reports[-1][len("mainapp: fields "):].split("|")) if reports else None


def xdotool(run, *steps):
    """Steps in window coordinates: ("click", x, y), ("key", name) or ("type", text)."""
    for step in steps:
        if step[0] == "click":
            command = ["mousemove", str(WIN_X + step[1]), str(WIN_Y + step[2]), "click", "1"]
        elif step[0] == "key":
            command = ["key", step[1]]
        else:
            command = ["type", step[1]]
        subprocess.run(["xdotool"] + command, env=run.env, check=True)


def check_typing(run):
    with slow_failing_update_check() as port:
        run.make_resources(TYPING_SCRIPT, port)
        run.start_client()
        if not run.wait_for(lambda: "mainapp: ready" in run.log() and fields_of(run)):
            return ["the script did not get ready"]
        problems = []

        def expect(step, shown, wanted):
            if not run.wait_for(lambda: shown(fields_of(run)) == wanted):
                problems.append("%s: %r, not %r" % (step, shown(fields_of(run)), wanted))

        # The text view's two lines to the clipboard, then pasted into each one-line control.
        first = "sesam\u00e9"
        xdotool(run, ("click", 610, 300), ("key", "ctrl+c"), ("click", 610, 100), ("key", "ctrl+v"))
        expect("a paste into the entry", lambda f: f[3], first)
        xdotool(run, ("click", 610, 200), ("key", "ctrl+v"))
        expect("a paste into the password entry", lambda f: f[4], first)
        xdotool(run, ("click", 200, 100), ("key", "ctrl+v"))
        expect("a paste into the engine field", lambda f: f[0], first)
        # The field is attached; the entry takes a click, a letter and Return; what is typed next goes
        # nowhere. Then the password field is tapped and pasted into.
        xdotool(run, ("click", 610, 100), ("type", "x"), ("key", "Return"), ("type", "yz"),
                ("click", 200, 200), ("key", "ctrl+v"))
        expect("a paste into the password field", lambda f: f[1], first)
        expect("the password field's stars", lambda f: f[2], "6")
        expect("the engine field the player left", lambda f: f[0], first)
        expect("the entry after its Return", lambda f: f[3], first + "x")
        return problems


CASES = {"message-box": check_message_box, "client-keys": check_client_keys,
         "no-update-server": check_no_update_server, "box-word-wrap": check_box_word_wrap,
         "missing-resources": check_missing_resources, "output-in-file": check_output_in_file,
         "sample-no-update": check_sample_no_update, "typing": check_typing}


def main():
    case, source, build = sys.argv[1:4]
    run = Run(source, build)
    try:
        problems = CASES[case](run)
    except BaseException:
        run.finish([])
        raise
    if problems is None:
        run.finish([])
        return SKIPPED
    return run.finish(problems)


if __name__ == "__main__":
    sys.exit(main())
