#!/usr/bin/env python3
"""Derives the password-cipher vectors of DesTest.cpp, independently of the C++ code.

Works on 64-bit integers (bit 1 = most significant) and expresses the password cipher's
least-significant-bit-first byte order by reversing the bits of every byte around the rounds.
Checked first against published standard DES vectors. Checked by hand: with a zero key and a zero
block the first round's f is 0x4C6FFE52 (S-box row 0 column 0 values 14 15 10 7 2 12 4 13, each
reversed, then P), which f(0, 0, True) reproduces.
"""

PC1 = [57, 49, 41, 33, 25, 17, 9, 1, 58, 50, 42, 34, 26, 18, 10, 2, 59, 51, 43, 35, 27, 19, 11, 3, 60, 52, 44, 36,
       63, 55, 47, 39, 31, 23, 15, 7, 62, 54, 46, 38, 30, 22, 14, 6, 61, 53, 45, 37, 29, 21, 13, 5, 28, 20, 12, 4]
PC2 = [14, 17, 11, 24, 1, 5, 3, 28, 15, 6, 21, 10, 23, 19, 12, 4, 26, 8, 16, 7, 27, 20, 13, 2,
       41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32]
SHIFTS = [1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1]
IP = [58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4, 62, 54, 46, 38, 30, 22, 14, 6,
      64, 56, 48, 40, 32, 24, 16, 8, 57, 49, 41, 33, 25, 17, 9, 1, 59, 51, 43, 35, 27, 19, 11, 3,
      61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7]
FP = [IP.index(i) + 1 for i in range(1, 65)]  # IP^-1 computed, not copied
E = [32, 1, 2, 3, 4, 5, 4, 5, 6, 7, 8, 9, 8, 9, 10, 11, 12, 13, 12, 13, 14, 15, 16, 17,
     16, 17, 18, 19, 20, 21, 20, 21, 22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1]
P = [16, 7, 20, 21, 29, 12, 28, 17, 1, 15, 23, 26, 5, 18, 31, 10, 2, 8, 24, 14, 32, 27, 3, 9, 19, 13, 30, 6, 22, 11, 4, 25]
S = [
    "14 4 13 1 2 15 11 8 3 10 6 12 5 9 0 7 0 15 7 4 14 2 13 1 10 6 12 11 9 5 3 8 4 1 14 8 13 6 2 11 15 12 9 7 3 10 5 0 15 12 8 2 4 9 1 7 5 11 3 14 10 0 6 13",
    "15 1 8 14 6 11 3 4 9 7 2 13 12 0 5 10 3 13 4 7 15 2 8 14 12 0 1 10 6 9 11 5 0 14 7 11 10 4 13 1 5 8 12 6 9 3 2 15 13 8 10 1 3 15 4 2 11 6 7 12 0 5 14 9",
    "10 0 9 14 6 3 15 5 1 13 12 7 11 4 2 8 13 7 0 9 3 4 6 10 2 8 5 14 12 11 15 1 13 6 4 9 8 15 3 0 11 1 2 12 5 10 14 7 1 10 13 0 6 9 8 7 4 15 14 3 11 5 2 12",
    "7 13 14 3 0 6 9 10 1 2 8 5 11 12 4 15 13 8 11 5 6 15 0 3 4 7 2 12 1 10 14 9 10 6 9 0 12 11 7 13 15 1 3 14 5 2 8 4 3 15 0 6 10 1 13 8 9 4 5 11 12 7 2 14",
    "2 12 4 1 7 10 11 6 8 5 3 15 13 0 14 9 14 11 2 12 4 7 13 1 5 0 15 10 3 9 8 6 4 2 1 11 10 13 7 8 15 9 12 5 6 3 0 14 11 8 12 7 1 14 2 13 6 15 0 9 10 4 5 3",
    "12 1 10 15 9 2 6 8 0 13 3 4 14 7 5 11 10 15 4 2 7 12 9 5 6 1 13 14 0 11 3 8 9 14 15 5 2 8 12 3 7 0 4 10 1 13 11 6 4 3 2 12 9 5 15 10 11 14 1 7 6 0 8 13",
    "4 11 2 14 15 0 8 13 3 12 9 7 5 10 6 1 13 0 11 7 4 9 1 10 14 3 5 12 2 15 8 6 1 4 11 13 12 3 7 14 10 15 6 8 0 5 9 2 6 11 13 8 1 4 10 7 9 5 0 15 14 2 3 12",
    "13 2 8 4 6 15 11 1 10 9 3 14 5 0 12 7 1 15 13 8 10 3 7 4 12 5 6 11 0 14 9 2 7 11 4 1 9 12 14 2 0 6 10 13 15 3 5 8 2 1 14 7 4 10 8 13 15 12 9 0 3 5 6 11",
]
S = [[int(v) for v in box.split()] for box in S]


def permute(value, width, table):
    out = 0
    for position in table:
        out = (out << 1) | ((value >> (width - position)) & 1)
    return out


def reverse4(v):
    return int(f"{v:04b}"[::-1], 2)


def f(r, k, sbox_reversed):
    x = permute(r, 32, E) ^ k
    out = 0
    for box in range(8):
        six = (x >> (42 - 6 * box)) & 0x3F
        row = ((six >> 5) << 1) | (six & 1)
        column = (six >> 1) & 0xF
        v = S[box][row * 16 + column]
        out = (out << 4) | (reverse4(v) if sbox_reversed else v)
    return permute(out, 32, P)


def round_keys(key):
    cd = permute(key, 64, PC1)
    c, d = cd >> 28, cd & 0xFFFFFFF
    keys = []
    for s in SHIFTS:
        c = ((c << s) | (c >> (28 - s))) & 0xFFFFFFF
        d = ((d << s) | (d >> (28 - s))) & 0xFFFFFFF
        keys.append(permute((c << 28) | d, 56, PC2))
    return keys


def standard(key, block, decrypt=False):
    keys = round_keys(key)
    if decrypt:
        keys = keys[::-1]
    x = permute(block, 64, IP)
    l, r = x >> 32, x & 0xFFFFFFFF
    for k in keys:
        l, r = r, f(r, k, False) ^ l
    return permute((r << 32) | l, 64, FP)


def reverse_bytes_bits(data):
    return bytes(int(f"{b:08b}"[::-1], 2) for b in data)


def password_cipher(key, block):
    """Encipher: bytes bit-reversed in and out, S-box values reversed, no final exchange."""
    keys = round_keys(int.from_bytes(reverse_bytes_bits(key), "big"))
    x = permute(int.from_bytes(reverse_bytes_bits(block), "big"), 64, IP)
    l, r = x >> 32, x & 0xFFFFFFFF
    for k in keys:
        l, r = r, f(r, k, True) ^ l
    out = permute((l << 32) | r, 64, FP)
    return reverse_bytes_bits(out.to_bytes(8, "big"))


def percent_encode(data):
    return "".join(chr(b) if chr(b).isascii() and chr(b).isalnum() else "%%%02X" % b for b in data)


def encrypt_password(password, key=b"k2=5=8pr"):
    wide = b"".join(bytes([c, 0]) for c in password.encode("latin-1"))
    wide += bytes((len(wide) // 8 + 1) * 8 - len(wide))
    return percent_encode(b"".join(password_cipher(key, wide[i:i + 8]) for i in range(0, len(wide), 8)))


if __name__ == "__main__":
    for key, plain, cipher in [(0x133457799BBCDFF1, 0x0123456789ABCDEF, 0x85E813540F0AB405),
                               (0x0E329232EA6D0D73, 0x8787878787878787, 0x0000000000000000),
                               (0x0123456789ABCDEF, 0x4E6F772069732074, 0x3FA40E8A984D4815)]:
        assert standard(key, plain) == cipher and standard(key, cipher, True) == plain
    print("standard DES vectors hold")
    for key, block in [(b"k2=5=8pr", bytes(8)), (b"k2=5=8pr", b"abcdefgh"), (bytes.fromhex("133457799BBCDFF1"),
                       bytes.fromhex("0123456789ABCDEF"))]:
        print("block", key.hex().upper(), block.hex().upper(), "->", password_cipher(key, block).hex().upper())
    for password in ["", "abcd", "pass1234"]:
        print("password", repr(password), "->", encrypt_password(password))
