#!/usr/bin/env python3
"""Serves the page folder for development (scripts/play --web --no-worker), at / and at /play/
(where the analytics collector serves it, so a worker installed there is reached). Every answer
says `Cache-Control: no-cache`. With --no-worker the worker script answers 404, and the page
then removes an offline copy installed before (platform/web/shell/loader.js): every start is
the build on disk.

    serve_page.py DIR --host ADDRESS --port N [--no-worker]
"""
import argparse
import functools
import http.server
import sys

WORKER = "sw.js"
PREFIX = "/play"


class PageHandler(http.server.SimpleHTTPRequestHandler):
    no_worker = False
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
    }

    def translate_path(self, path):
        if path == PREFIX or path.startswith(PREFIX + "/"):
            path = path[len(PREFIX):] or "/"
        return super().translate_path(path)

    def send_head(self):
        name = self.path.split("?", 1)[0]
        if name.startswith(PREFIX + "/"):
            name = name[len(PREFIX):]
        if self.no_worker and name == "/" + WORKER:
            self.send_error(404, "no worker while developing (scripts/play --web --no-worker)")
            return None
        return super().send_head()

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


def main():
    parser = argparse.ArgumentParser(description="Serves the game's page folder.")
    parser.add_argument("dir")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--no-worker", action="store_true")
    args = parser.parse_args()
    PageHandler.no_worker = args.no_worker
    handler = functools.partial(PageHandler, directory=args.dir)
    try:
        server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    except OSError as e:
        sys.exit(f"serve_page: cannot listen on {args.host}:{args.port} ({e.strerror})")
    with server:
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
