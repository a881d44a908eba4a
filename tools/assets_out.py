"""The write-or-check step shared by the asset generators: each tool builds its files in memory
(path below assets/ -> bytes) and hands them here."""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


def sync(files, tool, check):
    """Writes the files that differ from assets/, or with `check` only lists them.
    Returns the exit code: 1 when `check` found a stale file, else 0."""
    stale = []
    for path, data in sorted(files.items()):
        full = os.path.join(ROOT, path)
        old = open(full, "rb").read() if os.path.exists(full) else None
        if old == data:
            continue
        if check:
            stale.append(path)
            continue
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)
        print("wrote assets/" + path)
    if stale:
        print("out of date (run tools/%s): %s" % (tool, ", ".join(stale)))
        return 1
    return 0
