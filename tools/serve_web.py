#!/usr/bin/env python3
"""Serves the web build's site on 127.0.0.1, as a static host would, with the precompressed
copies the build writes: a file asked for by a browser that takes brotli or gzip is sent from its
.br or .gz copy beside it, with Content-Encoding, the original's type and Vary: Accept-Encoding.
Every answer asks the browser to check back (no-cache), so a rebuilt site is seen at once.

Usage: tools/serve_web.py FOLDER [PORT]   (port 8000 unless given; 0 picks a free one)
Prints "Serving FOLDER on http://127.0.0.1:PORT/ (Ctrl+C stops the server)" once it listens.
"""

import email.utils
import http.server
import os
import sys

# The types the site's files need; wasm must be application/wasm for streaming compilation.
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
}
# The copies the build writes, best first, by the Accept-Encoding token that takes them.
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


def AcceptedEncodings(header):
    """The encodings an Accept-Encoding header takes (those not refused with q=0)."""
    accepted = set()
    for item in header.split(","):
        token, _, parameters = item.strip().partition(";")
        quality = parameters.strip()
        try:
            if quality.startswith("q=") and float(quality[2:]) == 0:
                continue
        except ValueError:
            continue  # a weight that is no number: not taken
        accepted.add(token.strip().lower())
    return accepted


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    """SimpleHTTPRequestHandler with the site's types and its precompressed copies."""

    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        # A file with compressed copies is sent as the browser asks: caches must tell them apart.
        if getattr(self, "hasCopies", False):
            self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?")[0].endswith("/"):
                return super().send_head()  # sent on to the folder's address with its slash
            path = os.path.join(path, "index.html")
        copies = [(encoding, path + suffix) for encoding, suffix in ENCODINGS
                  if os.path.isfile(path) and os.path.isfile(path + suffix)]
        self.hasCopies = bool(copies)
        accepted = AcceptedEncodings(self.headers.get("Accept-Encoding", ""))
        for encoding, copy in copies:
            if encoding in accepted:
                return self.SendCopy(path, copy, encoding)
        return super().send_head()

    def SendCopy(self, path, copy, encoding):
        """Answers with the compressed copy of the file at path."""
        encoded = open(copy, "rb")
        stat = os.fstat(encoded.fileno())
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.end_headers()
        return encoded

    def log_message(self, format, *args):
        """Quiet: a page load is a dozen requests."""


def Main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8000

    def Handler(*args, **kwargs):
        return SiteHandler(*args, directory=folder, **kwargs)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    print(f"Serving {folder} on http://127.0.0.1:{server.server_address[1]}/ "
          "(Ctrl+C stops the server)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    Main()
