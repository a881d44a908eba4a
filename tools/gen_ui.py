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

import assets_out


sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from ui import icons, layouts  # noqa: E402


def files():
    out = {}
    for path, doc in layouts.documents().items():
        out[path + ".json"] = (json.dumps(doc, indent=1, ensure_ascii=False) + "\n").encode()
    for path, data in icons.pictures().items():
        out[path + ".png"] = data
    return out


def main():
    return assets_out.sync(files(), "gen_ui.py", "--check" in sys.argv[1:])


if __name__ == "__main__":
    sys.exit(main())
