#!/usr/bin/env python3
"""A development update server for `make run`: HTTPS on 127.0.0.1 only, with a certificate made at start.

It answers the client's update check with one package of its own (a zip with an image and a note) while the
client's ResVer is older than --res-ver, and sends the package slowly enough for the progress bar to show.
With --program it asks for a new program instead. It writes its certificate to DIR/dev-ca.pem, then prints
"READY <port>" once it listens, and serves until it is killed; when its port is taken it prints
"FAILED <why>" instead and ends.

  POST /check           the update check: "nProductID=..&nResVer=N&..\\n" then the file list
  GET  /packages/NAME   the package, honouring "Range: bytes=S-" (the client resumes a cut download)
"""
import argparse
import errno
import hashlib
import http.server
import io
import os
import re
import socketserver
import ssl
import struct
import subprocess
import sys
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sample_images import badge, png_bytes  # noqa: E402

PACKAGE_INFO = "Downloading the sample package"
PROGRAM_INFO = "A new version of the game is available. Please install it."


def make_certificate(folder):
    cert, key = os.path.join(folder, "dev-ca.pem"), os.path.join(folder, "dev-ca.key")
    # An EC key is made in a fraction of the time of an RSA one: `make run` waits for it.
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", key, "-out", cert], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    os.chmod(key, 0o600)
    return cert, key


def make_package(res_ver):
    """The zip of resource version res_ver: an image the sample shows, and enough bytes to take a while."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as archive:
        archive.writestr("resource/sample/badge@2x.png", png_bytes(96, 96, badge))
        archive.writestr("resource/sample/README.txt",
                         ("Installed by the development update server, resource version %d.\n" % res_ver) * 2000,
                         compress_type=zipfile.ZIP_STORED)
    return out.getvalue()


def be_int(value):
    return struct.pack(">i", value)


def be_text(text):
    data = text.encode("utf-8")
    return be_int(len(data)) + data


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        sys.stderr.write("dev-update-server: " + (fmt % args) + "\n")

    def answer(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if self.path != "/check":
            self.answer(404, b"no such page")
            return
        found = re.search(rb"nResVer=(-?\d+)", body)
        client_ver = int(found.group(1)) if found else 0
        self.answer(200, self.server.check_answer(client_ver), [("Content-Type", "application/octet-stream")])

    def do_GET(self):
        config = self.server
        if self.path != "/packages/" + config.package_name:
            self.answer(404, b"no such file")
            return
        data, first = config.package, 0
        wanted = self.headers.get("Range", "")
        if wanted.startswith("bytes="):
            first = min(int(wanted[6:].split("-")[0] or 0), len(data))
        part = data[first:]
        self.send_response(206 if first else 200)
        if first:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (first, len(data) - 1, len(data)))
        self.send_header("Content-Length", str(len(part)))
        self.end_headers()
        chunk = max(1, len(data) // config.chunks)
        try:
            for at in range(0, len(part), chunk):
                self.wfile.write(part[at:at + chunk])
                self.wfile.flush()
                time.sleep(config.chunk_delay)
        except OSError:
            pass


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, default=18443)
    parser.add_argument("--state", required=True, help="folder for the certificate")
    parser.add_argument("--res-ver", type=int, default=2, help="the resource version the package brings")
    parser.add_argument("--program", action="store_true", help="ask for a new program")
    parser.add_argument("--seconds", type=float, default=3.0, help="how long the package takes to send")
    args = parser.parse_args()

    try:
        server = Server(("127.0.0.1", args.port), Handler)
    except OSError as error:
        if error.errno != errno.EADDRINUSE:
            raise
        print("FAILED port %d on 127.0.0.1 is taken, most likely by another `make run` (one runs per machine at a "
              "time) or by another program listening on it" % args.port, flush=True)
        return 1
    cert, key = make_certificate(args.state)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    port = server.server_address[1]

    server.package_name = "sample-%d.zip" % args.res_ver
    server.package = make_package(args.res_ver)
    server.chunks = 40
    server.chunk_delay = args.seconds / server.chunks
    digest = hashlib.md5(server.package).hexdigest()
    url = "https://127.0.0.1:%d/packages/%s" % (port, server.package_name)

    def check_answer(client_ver):
        if args.program:
            return be_int(1) + be_int(0) + be_int(1) + be_text(url) + be_text(PROGRAM_INFO)
        if client_ver >= args.res_ver:
            return be_int(0) + be_int(0)
        record = (be_int(1) + be_text("download/" + server.package_name) + be_int(len(server.package)) +
                  be_text("") + be_text(digest) + be_text(url) + be_text(PACKAGE_INFO) + be_int(args.res_ver) +
                  be_int(0))
        return be_int(1) + be_int(1) + record + be_int(0)

    server.check_answer = check_answer
    print("READY %d" % port, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
