#!/usr/bin/env python3
"""Builds an update package the way a deployer's tool writes it.

    zip_packages.py CASE DIR

writes DIR/tree (the files the package holds, as a reader unpacks them) and DIR/package.zip. Exits 77 with a
line naming the tool when the tool of the case is missing; `zip_packages.py --list` names the cases.
"""
import os
import random
import shutil
import struct
import subprocess
import sys
import zipfile
import zlib

SKIP = 77


def common_tree():
    noise = random.Random(7)
    return {
        # Packs to nothing: 7-Zip stores it, so it comes first in every archive that some method refuses.
        "noise.bin": bytes(noise.getrandbits(8) for _ in range(40000)),
        "lua/main.lua": b"print('main')\n" * 200,
        "lua/ui/menu.lua": b"return { title = 'menu' }\n" * 50,
        "res/empty.txt": b"",
        "res/deep/er/map.dat": bytes(range(256)) * 64,
    }


TREES = {
    "common": common_tree,
    "utf8": lambda: {
        "lua/h\u00e9llo.lua": b"-- caf\xc3\xa9\n",
        "res/\u65e5\u672c/\u5730\u56f3.txt": "\u5730\u56f3".encode("utf-8"),
    },
    "zeros": lambda: {"res/blank.map": bytes(5 * 1000 * 1000), "lua/main.lua": b"print('map')\n"},
    "none": dict,
    "noisy": lambda: {"noise.bin": random.Random(11).randbytes(200000)},
    "many": lambda: {"e/%d/%d" % (number // 1000, number): b"" for number in range(MANY)},
    "jar": lambda: dict(common_tree(), **{"META-INF/MANIFEST.MF": b"Manifest-Version: 1.0\r\n\r\n"}),
}

# Entries of the packages whose end record counts them in 16 bits: more than it can hold.
MANY = 100000

# The first names of the tree each command is given, in this order.
TOP = ["noise.bin", "lua", "res"]


def tool(*names):
    for name in names:
        path = shutil.which(name)
        if path:
            return path
    print("zip_packages: %s is not installed" % " or ".join(names))
    sys.exit(SKIP)


def run(args, cwd, stdout=None):
    subprocess.run(args, cwd=cwd, check=True, stdout=stdout or subprocess.DEVNULL)


def info_zip(*options):
    def build(tree, archive):
        run([tool("zip"), "-q", "-r", *options, archive] + TOP, tree)
    return build


def info_zip_partial(tree, archive):
    # Folder entries for lua/ and its folders only: res/ comes without any.
    run([tool("zip"), "-q", "-r", archive, "noise.bin", "lua"], tree)
    run([tool("zip"), "-q", "-r", "-D", archive, "res"], tree)


def info_zip_streamed(tree, archive):
    # Written to a pipe, zip cannot seek back: every entry gets a data descriptor.
    with open(archive, "wb") as out:
        zip_run = subprocess.Popen([tool("zip"), "-q", "-r", "-"] + TOP, cwd=tree, stdout=subprocess.PIPE)
        shutil.copyfileobj(zip_run.stdout, out)
        if zip_run.wait() != 0:
            sys.exit("zip_packages: zip failed")


def seven_zip(*options):
    def build(tree, archive):
        # One thread: starting its threads costs more than packing these few files.
        run([tool("7z", "7za", "7zz"), "a", "-bd", "-tzip", "-mmt=1", *options, archive] + TOP, tree)
    return build


def bsdtar(tree, archive):
    run([tool("bsdtar"), "--format", "zip", "-cf", archive] + TOP, tree)


def walk(tree):
    for folder, folders, files in os.walk(tree):
        folders.sort()
        relative = os.path.relpath(folder, tree)
        prefix = "" if relative == "." else relative + "/"
        yield prefix, sorted(files)


def python_zip(method, jar_form=False):
    def build(tree, archive):
        with zipfile.ZipFile(archive, "w", method) as package:
            for prefix, files in walk(tree):
                if jar_form and prefix:
                    # As the JDK's jar writes folders: an MS-DOS host, attributes 0, the name ending in "/".
                    entry = zipfile.ZipInfo(prefix)
                    entry.create_system = 0
                    entry.external_attr = 0
                    package.writestr(entry, b"")
                for name in files:
                    with open(os.path.join(tree, prefix, name), "rb") as source:
                        entry = zipfile.ZipInfo(prefix + name)
                        entry.compress_type = method
                        if jar_form:
                            entry.create_system = 0
                            entry.external_attr = 0
                        package.writestr(entry, source.read())
    return build


def written_directly(entries, archive, end_count=None, zip64_end=True):
    """Writes the entries (name, bytes, sizes_in_zip64, deflated) directly: zipfile takes seconds for many
    entries and writes zip64 sizes only for large ones. An entry with its sizes in the zip64 field has both
    there, in its local and its central header. The end record counts end_count (default: every
    entry); a zip64 end record follows the directory when zip64_end is set."""
    local, central = [], []
    offset = 0
    for name, data, in_zip64, deflated in entries:
        name = name.encode()
        crc = zlib.crc32(data)
        method = 8 if deflated else 0
        if deflated:
            packer = zlib.compressobj(6, zlib.DEFLATED, -15)
            packed = packer.compress(data) + packer.flush()
        else:
            packed = data
        sizes = (0xFFFFFFFF, 0xFFFFFFFF) if in_zip64 else (len(packed), len(data))
        extra = struct.pack("<2H2Q", 1, 16, len(data), len(packed)) if in_zip64 else b""
        version = 45 if in_zip64 else 20
        header = struct.pack("<4s5H3L2H", b"PK\3\4", version, 0, method, 0, 0, crc, *sizes, len(name),
                             len(extra))
        central.append(struct.pack("<4s6H3L5H2L", b"PK\1\2", 0x300 | version, version, 0, method, 0, 0, crc,
                                   *sizes, len(name), len(extra), 0, 0, 0, 0o100644 << 16, offset)
                       + name + extra)
        local.append(header + name + extra + packed)
        offset += len(local[-1])
    count = len(entries)
    directory = b"".join(central)
    tail = b""
    if zip64_end:
        tail = struct.pack("<4sQ2H2L4Q", b"PK\6\6", 44, 45, 45, 0, 0, count, count, len(directory), offset)
        tail += struct.pack("<4sLQL", b"PK\6\7", 0, offset + len(directory), 1)
    counted = count if end_count is None else end_count
    tail += struct.pack("<4s4H2LH", b"PK\5\6", 0, 0, counted, counted, len(directory), offset, 0)
    with open(archive, "wb") as out:
        out.write(b"".join(local) + directory + tail)


def many_entries(tree, archive):
    # One more empty entry than the reader takes, with the zip64 end record that the count needs.
    written_directly([("e/%d" % number, b"", False, False) for number in range(100001)], archive, 0xFFFF)


def tree_entries(tree, in_zip64=False):
    # Every other file deflated.
    names = [prefix + name for prefix, files in walk(tree) for name in files]
    return [(name, open(os.path.join(tree, name), "rb").read(), in_zip64, number % 2 == 1)
            for number, name in enumerate(names)]


def counted_in_16_bits(end_count):
    # As a writer without zip64 counts more entries than the end record holds.
    def build(tree, archive):
        written_directly(tree_entries(tree), archive, end_count, zip64_end=False)
    return build


def zip64_sizes(tree, archive):
    written_directly(tree_entries(tree, in_zip64=True), archive)
    with zipfile.ZipFile(archive) as package:
        if package.testzip() is not None or len(package.namelist()) != len(tree_entries(tree)):
            sys.exit("zip_packages: zipfile does not read the zip64 sizes")


def infozip_count_short(tree, archive):
    # The end record counts 5 entries of the 10 its directory holds.
    info_zip()(tree, archive)
    with open(archive, "r+b") as package:
        data = package.read()
        package.seek(data.rfind(b"PK\5\6") + 8)
        package.write(struct.pack("<2H", 5, 5))


def infozip_broken_directory(tree, archive):
    # The third central header loses its signature.
    info_zip()(tree, archive)
    with open(archive, "r+b") as package:
        data = package.read()
        at = -1
        for _ in range(3):
            at = data.index(b"PK\1\2", at + 1)
        package.seek(at + 2)
        package.write(b"X")


def infozip_end_record_over(left_out):
    # The end record keeps its count of 10 while its directory's offset and size leave out the first
    # central header, or (None) its size is 0.
    def build(tree, archive):
        info_zip()(tree, archive)
        with open(archive, "r+b") as package:
            data = package.read()
            end = data.rfind(b"PK\5\6")
            size, offset = struct.unpack("<2L", data[end + 12:end + 20])
            kept = offset
            for _ in range(left_out or 0):
                kept = data.index(b"PK\1\2", kept + 4)
            package.seek(end + 12)
            package.write(struct.pack("<2L", 0 if left_out is None else offset + size - kept, kept))
    return build


def infozip_local_name_differs(tree, archive):
    # The local header of lua/main.lua names another file of the same length; its central header is kept.
    info_zip()(tree, archive)
    with open(archive, "r+b") as package:
        data = package.read()
        package.seek(data.index(b"lua/main.lua"))
        package.write(b"lua/evil.lua")


def infozip_split(tree, archive):
    # Parts of 64 KiB: package.z01, package.z02, ... and package.zip, whose end record is on the last disk.
    run([tool("zip"), "-q", "-s", "64k", archive, "noise.bin"], tree)


# case -> (tree, builder)
CASES = {
    "infozip": ("common", info_zip()),
    "infozip-no-folders": ("common", info_zip("-D")),
    "infozip-partial-folders": ("common", info_zip_partial),
    "infozip-stored": ("common", info_zip("-0")),
    "infozip-zip64": ("common", info_zip("-fz")),
    "infozip-streamed": ("common", info_zip_streamed),
    "infozip-descriptors": ("common", info_zip("-fd")),
    "7zip-deflate": ("common", seven_zip("-mm=Deflate")),
    "7zip-deflate64": ("common", seven_zip("-mm=Deflate64")),
    "7zip-bzip2": ("common", seven_zip("-mm=BZip2")),
    "7zip-lzma": ("common", seven_zip("-mm=LZMA")),
    "7zip-zipcrypto": ("common", seven_zip("-pSecret", "-mem=ZipCrypto")),
    "7zip-aes": ("common", seven_zip("-pSecret", "-mem=AES256")),
    "bsdtar": ("common", bsdtar),
    "python-stored": ("common", python_zip(zipfile.ZIP_STORED)),
    "python-deflated": ("common", python_zip(zipfile.ZIP_DEFLATED)),
    "python-utf8-names": ("utf8", python_zip(zipfile.ZIP_DEFLATED)),
    "python-5mb-zeros": ("zeros", python_zip(zipfile.ZIP_DEFLATED)),
    "python-jar-folders": ("jar", python_zip(zipfile.ZIP_DEFLATED, jar_form=True)),
    "100001-entries": ("none", many_entries),
    "100000-entries-count-wrapped": ("many", counted_in_16_bits(MANY % 0x10000)),
    "100000-entries-count-ffff": ("many", counted_in_16_bits(0xFFFF)),
    "infozip-count-short": ("common", infozip_count_short),
    "zip64-sizes": ("common", zip64_sizes),
    "infozip-count-over-empty-directory": ("common", infozip_end_record_over(None)),
    "infozip-count-over-directory": ("common", infozip_end_record_over(1)),
    "infozip-local-name-differs": ("common", infozip_local_name_differs),
    "infozip-split": ("noisy", infozip_split),
    "infozip-broken-directory": ("common", infozip_broken_directory),
}


def write_tree(files, root):
    for name, data in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)


def main():
    if sys.argv[1:] == ["--list"]:
        print("\n".join(CASES))
        return
    if len(sys.argv) != 3 or sys.argv[1] not in CASES:
        sys.exit("usage: zip_packages.py CASE DIR (cases: %s)" % ", ".join(CASES))
    tree_name, build = CASES[sys.argv[1]]
    tree = os.path.join(sys.argv[2], "tree")
    archive = os.path.join(os.path.abspath(sys.argv[2]), "package.zip")
    shutil.rmtree(tree, ignore_errors=True)
    os.makedirs(tree)
    if os.path.exists(archive):
        os.remove(archive)
    files = TREES[tree_name]()
    write_tree(files, tree)
    build(tree, archive)


if __name__ == "__main__":
    main()
