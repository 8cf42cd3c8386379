"""What the tests of the real client share: an X server of the test's own that writes its screen into a
file, the screen read back, and where the client's 960x640 window lies on it."""
import os
import socket
import struct
import subprocess
import sys
import time

SCREEN_W, SCREEN_H = 1280, 800
# Where the client puts its 960x640 window on this screen (no window manager draws a frame).
WIN_X, WIN_Y = (SCREEN_W - 960) // 2, (SCREEN_H - 640 - 22) // 2


def read_screen(path):
    """(width, height, pixel(x, y) -> (r, g, b)) of an XWD frame-buffer file of 32-bit pixels."""
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height, byte_order, bits, line = (fields[0], fields[4], fields[5], fields[7],
                                                         fields[11], fields[12])
    start = header_size + fields[19] * 12
    if bits != 32:
        raise RuntimeError("unexpected %d bits per pixel" % bits)
    order = "<I" if byte_order == 0 else ">I"

    def pixel(x, y):
        (value,) = struct.unpack_from(order, data, start + y * line + x * 4)
        return ((value >> 16) & 255, (value >> 8) & 255, value & 255)
    return width, height, pixel


def window_pixel(screen, x, y):
    return screen[2](WIN_X + x, WIN_Y + y)


def near(colour, expected, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def accepts_clients(xvfb, display, seconds=20):
    """Whether the X server takes a connection on its local socket before it ends or the time is up."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and xvfb.poll() is None:
        with socket.socket(socket.AF_UNIX) as probe:
            try:
                probe.connect("/tmp/.X11-unix/X" + display)
                return True
            except OSError:
                time.sleep(0.1)
    return False


def read_display(read_fd):
    """The display number the X server writes as a line; the pipe stays open until the line is whole (a server
    whose newline meets a closed pipe ends)."""
    line = b""
    while not line.endswith(b"\n"):
        part = os.read(read_fd, 16)
        if not part:
            break
        line += part
    os.close(read_fd)
    return line.decode().strip()


def start_x_server(work, width=SCREEN_W, height=SCREEN_H, attempts=3):
    """An X server of this test's own, writing its screen into WORK; (process, display number)."""
    for _ in range(attempts):
        read_fd, write_fd = os.pipe()
        with open(os.path.join(work, "Xvfb.log"), "ab") as log:
            xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                                     "%dx%dx24" % (width, height), "-fbdir", work, "-nolisten", "tcp"],
                                    pass_fds=[write_fd], stderr=log)
        os.close(write_fd)
        display = read_display(read_fd)
        if display and accepts_clients(xvfb, display):
            return xvfb, display
        xvfb.kill()
        xvfb.wait()
    print_x_log(work)
    raise RuntimeError("the X server did not start")


def print_x_log(work):
    with open(os.path.join(work, "Xvfb.log"), "rb") as log:
        sys.stdout.write(log.read().decode(errors="replace"))


def screen_file(work):
    """The frame-buffer file of the X server started in WORK."""
    return os.path.join(work, "Xvfb_screen0")
