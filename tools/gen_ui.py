#!/usr/bin/env python3
"""Writes the game's screens under assets/: the screen layouts (assets/UIPrefabs, all but the
loading cover), the screen manager's template (assets/Managers/UIManager) and the UI pictures
(assets/Sprites/UI: icons, the rounded nine-slice button and panel). One palette and one set of
sizes serve every screen (tools/ui/widgets.py). The output is committed; the game never runs
this.

  tools/gen_ui.py            # rewrite the files
  tools/gen_ui.py --check    # exit 1 when a committed file differs from what this writes
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from ui import icons, layouts  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


def files():
    out = {}
    for path, doc in layouts.documents().items():
        out[path + ".json"] = (json.dumps(doc, indent=1, ensure_ascii=False) + "\n").encode()
    for path, data in icons.pictures().items():
        out[path + ".png"] = data
    return out


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for path, data in sorted(files().items()):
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
        print("out of date (run tools/gen_ui.py): " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
