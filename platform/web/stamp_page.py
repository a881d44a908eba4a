#!/usr/bin/env python3
"""Writes the page's offline worker (sw.js) from platform/web/worker.js: its cache is named by a
hash of every other file in the page folder, and those files are the ones it keeps. A new build
is a new sw.js, which browsers take as an update. sw.js is written only when it would change.

The hash: SHA-256 over one line "NAME SHA256(FILE)" per file (names sorted, "\\n" after each),
its first 16 hex digits; the worker recomputes it over what it downloaded.

    stamp_page.py WORKER_TEMPLATE PAGE_DIR
"""
import hashlib
import json
import os
import sys

WORKER = "sw.js"
PREFIX = "riderduel-"


def fail(message):
    sys.exit(f"stamp_page: {message}")


def page_files(page_dir):
    names = sorted(n for n in os.listdir(page_dir)
                   if n != WORKER and not n.startswith(".") and os.path.isfile(os.path.join(page_dir, n)))
    for needed in ("index.html", "game.js", "game.wasm", "game.data"):
        if needed not in names:
            fail(f"{needed} is missing in {page_dir}: the page is not built")
    return names


def build_hash(page_dir, names):
    lines = ""
    for name in names:
        with open(os.path.join(page_dir, name), "rb") as f:
            lines += f"{name} {hashlib.sha256(f.read()).hexdigest()}\n"
    return hashlib.sha256(lines.encode()).hexdigest()[:16]


def main():
    if len(sys.argv) != 3:
        fail("usage: stamp_page.py WORKER_TEMPLATE PAGE_DIR")
    template_path, page_dir = sys.argv[1], sys.argv[2]
    if not os.path.isdir(page_dir):
        fail(f"the page folder '{page_dir}' does not exist")
    with open(template_path, encoding="utf-8") as f:
        template = f.read()
    for mark in ("'@CACHE@'", "@FILES@"):
        if mark not in template:
            fail(f"{template_path} has no {mark} to fill in")
    names = page_files(page_dir)
    worker = (template.replace("'@CACHE@'", json.dumps(PREFIX + build_hash(page_dir, names)))
              .replace("@FILES@", json.dumps(names)))
    out = os.path.join(page_dir, WORKER)
    if os.path.exists(out):
        with open(out, encoding="utf-8") as f:
            if f.read() == worker:
                return
    with open(out, "w", encoding="utf-8") as f:
        f.write(worker)


if __name__ == "__main__":
    main()
