#!/usr/bin/env python3
"""The client's own sample images, drawn here: the update screen, the message box, buttons and the sample
game's sprites. Run it to (re)write them under Resources/resource/; the development update server draws the
image of its package with the same functions."""
import math
import os
import struct
import sys
import zlib


def png_bytes(width, height, pixel):
    """A PNG (8-bit RGBA) whose pixel (x, y), y downwards, is pixel(x, y) -> (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
            chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))


def panel(width, height, fill, border, border_width=3, radius=10):
    """A rounded rectangle with a border; transparent outside the corners."""
    def pixel(x, y):
        cx = min(max(x, radius), width - 1 - radius)
        cy = min(max(y, radius), height - 1 - radius)
        d = math.hypot(x - cx, y - cy)
        if d > radius:
            return (0, 0, 0, 0)
        edge = min(x, y, width - 1 - x, height - 1 - y)
        return border if edge < border_width or d > radius - border_width else fill
    return pixel


def background(x, y):
    # A night sky over hills: the first thing the player sees.
    t = y / 319.0
    sky = mix((18, 30, 70, 255), (60, 120, 170, 255), t)
    hill = 250 + 25 * math.sin(x / 40.0) + 12 * math.sin(x / 13.0)
    if y > hill:
        return mix((30, 90, 50, 255), (15, 50, 30, 255), (y - hill) / 80.0)
    if (x * 7 + y * 13) % 397 == 0 and y < 200:
        return (255, 255, 220, 255)
    return sky


def ball(x, y):
    d = math.hypot(x - 31.5, y - 31.5)
    if d > 30:
        return (0, 0, 0, 0)
    light = max(0.0, 1 - math.hypot(x - 22, y - 20) / 40.0)
    return mix((200, 60, 40, 255), (255, 220, 180, 255), light)


def star(x, y):
    dx, dy = x - 31.5, y - 31.5
    angle = math.atan2(dy, dx)
    reach = 14 + 16 * abs(math.cos(2.5 * angle))
    return (255, 210, 40, 255) if math.hypot(dx, dy) < reach else (0, 0, 0, 0)


def badge(x, y):
    # The image that the development server's package brings.
    d = math.hypot(x - 47.5, y - 47.5)
    if d > 46:
        return (0, 0, 0, 0)
    if d > 40:
        return (240, 240, 240, 255)
    return (40, 160, 90, 255) if (x // 12 + y // 12) % 2 else (30, 120, 70, 255)


# Named in the "@2x" form, which the client looks for first on a window of 960 x 640.
IMAGES = {
    "imageupdate/default@2x.png": (480, 320, background),
    "imageupdate/backprogress@2x.png": (500, 28, panel(500, 28, (40, 40, 48, 255), (200, 200, 210, 255), 2, 12)),
    "imageupdate/forprogress@2x.png": (350, 16, lambda x, y: mix((90, 220, 90, 255), (30, 150, 40, 255), y / 15.0)),
    "common/transparentBg@2x.png": (8, 8, lambda x, y: (0, 0, 0, 160)),
    "common/messagebox_bg3@2x.png": (600, 360, panel(600, 360, (70, 50, 30, 255), (230, 190, 110, 255), 4, 18)),
    # The text panel inside the box: the update screen's message is white, so the panel is dark.
    "common/messagebox_bg2@2x.png": (500, 200, panel(500, 200, (26, 34, 58, 255), (150, 110, 60, 255), 2, 10)),
    "button/button3_normal@2x.png": (160, 56, panel(160, 56, (60, 130, 200, 255), (20, 50, 100, 255), 3, 14)),
    "button/button3_click@2x.png": (160, 56, panel(160, 56, (40, 90, 150, 255), (230, 230, 240, 255), 3, 14)),
    "button/closebtn@2x.png": (48, 48, panel(48, 48, (190, 50, 50, 255), (250, 250, 250, 255), 3, 24)),
    "sample/ball@2x.png": (64, 64, ball),
    "sample/star@2x.png": (64, 64, star),
}


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "resource")
    for name, (width, height, pixel) in sorted(IMAGES.items()):
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(png_bytes(width, height, pixel))
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    sys.exit(main())
