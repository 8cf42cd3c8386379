#!/usr/bin/env python3
"""Local HTTP(S) server for the network tests; listens on 127.0.0.1 only.

Prints "PORT <n>" once it listens, then serves until it is killed.
Endpoints (GET and POST):
  /echo...          body: the request path exactly as received
  /headers          body: the request headers
  /post             body: "<method> <length>\\n" then the request body
  /status/N         status N, body "status N"
  /bytes/N          N pattern bytes (i % 251); honours "Range: bytes=S-" with 206
                    (?norange: ignores Range; ?close: no length, ends with the connection;
                    ?badrange: answers a Range with 206 and the whole body from byte 0;
                    ?gzip: as nginx with gzip on, the whole body gzip-encoded with 200 to a
                    client that accepts gzip, Range or not;
                    ?stall=MS: sends 10 bytes of the body, waits MS milliseconds, closes;
                    ?trickle=MS: sends 64 bytes every MS milliseconds)
  /slow/MS          waits MS milliseconds, then answers "slow"
  /stall/MS         status 200 with a 1000-byte length, sends 10 bytes, waits MS milliseconds
  /gzip/N           N pattern bytes, gzip-encoded; /gzip2/N encodes them twice
  /gzipbomb/MB      MB mebibytes of zeros, gzip-encoded twice (?once: once)
  /endless          a body without length that runs until the client stops reading (at most 256 MiB
                    or 30 seconds)
  /redirect?to=URL  302 to URL
  /hex/HEX          body: the bytes HEX stands for
  /drop             closes the connection without an answer
  CONNECT 127.0.0.1:PORT  a proxy's tunnel to that port (other hosts: 403)
With --root DIR every request is logged as "METHOD PATH" lines in DIR/requests.log, and
  /file/NAME        body: the file DIR/NAME, with Range as for /bytes (404 when missing);
                    a POST body is first stored in DIR/NAME.posted
"""
import argparse
import gzip
import os
import http.server
import select
import socket
import ssl
import sys
import time
import urllib.parse


def pattern(n):
    return bytes(i % 251 for i in range(n))


def relay(client, upstream):
    """Copies bytes both ways until either side closes."""
    sockets = [client, upstream]
    try:
        while True:
            readable, _, _ = select.select(sockets, [], [], 30)
            if not readable:
                return
            for source in readable:
                data = source.recv(65536)
                if not data:
                    return
                (upstream if source is client else client).sendall(data)
    except OSError:
        pass
    finally:
        upstream.close()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.route(b"")

    def do_CONNECT(self):
        self.log_request_line()
        host, _, port = self.path.rpartition(":")
        if host != "127.0.0.1":
            self.answer(403, b"loopback only")
            return
        upstream = socket.create_connection((host, int(port)))
        self.send_response(200)
        self.end_headers()
        self.close_connection = True
        relay(self.connection, upstream)

    def log_request_line(self):
        if self.server.root:
            with open(os.path.join(self.server.root, "requests.log"), "a") as log:
                log.write("%s %s\n" % (self.command, self.path))

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.route(self.rfile.read(length))

    def answer(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def route(self, posted):
        root = self.server.root
        self.log_request_line()
        url = urllib.parse.urlsplit(self.path)
        parts = url.path.strip("/").split("/")
        name, arg = parts[0], (parts[1] if len(parts) > 1 else "")
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        if name == "echo":
            self.answer(200, self.path.encode("latin-1"), [("Content-Type", "text/plain")])
        elif name == "headers":
            self.answer(200, str(self.headers).encode("latin-1"))
        elif name == "post":
            head = "%s %d\n" % (self.command, len(posted))
            self.answer(200, head.encode() + posted)
        elif name == "status":
            self.answer(int(arg), ("status " + arg).encode())
        elif name == "bytes":
            self.send_body(pattern(int(arg)), query)
        elif name == "file" and root and len(parts) == 2 and arg not in ("", ".", ".."):
            self.send_file(os.path.join(root, arg), posted, query)
        elif name == "slow":
            time.sleep(int(arg) / 1000.0)
            self.answer(200, b"slow")
        elif name == "stall":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(pattern(10))
            self.wfile.flush()
            time.sleep(int(arg) / 1000.0)
            self.close_connection = True
        elif name in ("gzip", "gzip2"):
            body = gzip.compress(pattern(int(arg)))
            if name == "gzip2":
                body = gzip.compress(body)
            self.answer(200, body, [("Content-Encoding", "gzip")])
        elif name == "gzipbomb":
            body = gzip.compress(bytes(int(arg) << 20))
            if "once" not in query:
                body = gzip.compress(body)
            self.answer(200, body, [("Content-Encoding", "gzip")])
        elif name == "endless":
            self.send_endless()
        elif name == "redirect":
            self.answer(302, b"moved", [("Location", query["to"][0])])
        elif name == "hex":
            self.answer(200, bytes.fromhex(arg), [("Content-Type", "application/octet-stream")])
        elif name == "drop":
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
        else:
            self.answer(404, b"no such page")

    def send_endless(self):
        self.send_response(200)
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        chunk = bytes(1 << 16)
        deadline = time.monotonic() + 30
        try:
            for _ in range(4096):
                if time.monotonic() > deadline:
                    break
                self.wfile.write(chunk)
        except OSError:
            pass

    def send_file(self, path, posted, query):
        if self.command == "POST":
            with open(path + ".posted", "wb") as out:
                out.write(posted)
        if not os.path.isfile(path):
            self.answer(404, b"no such file")
            return
        with open(path, "rb") as source:
            self.send_body(source.read(), query)

    def send_body(self, body, query):
        total = len(body)
        first = 0
        wanted = self.headers.get("Range", "")
        if "gzip" in query and "gzip" in self.headers.get("Accept-Encoding", ""):
            self.answer(200, gzip.compress(body), [("Content-Encoding", "gzip")])
            return
        if wanted.startswith("bytes=") and "badrange" in query:
            self.answer(206, body, [("Content-Range", "bytes 0-%d/%d" % (total - 1, total))])
            return
        if wanted.startswith("bytes=") and "norange" not in query:
            first = int(wanted[6:].split("-")[0])
            if first >= total:
                self.answer(416, b"range not satisfiable")
                return
        status = 206 if first else 200
        self.send_response(status)
        if status == 206:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (first, total - 1, total))
        if "close" in query:
            self.close_connection = True
            self.send_header("Connection", "close")
        else:
            self.send_header("Content-Length", str(total - first))
        self.end_headers()
        self.send_paced(body[first:], query)

    def send_paced(self, body, query):
        if "stall" in query:
            self.wfile.write(body[:10])
            self.wfile.flush()
            time.sleep(int(query["stall"][0]) / 1000.0)
            self.close_connection = True
            return
        pause = int(query["trickle"][0]) / 1000.0 if "trickle" in query else 0
        step = 64 if pause else max(len(body), 1)
        for start in range(0, len(body), step):
            self.wfile.write(body[start:start + step])
            self.wfile.flush()
            if pause and start + step < len(body):
                time.sleep(pause)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--root")
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.root = args.root
    server.daemon_threads = True
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
