"""The write-or-check step shared by the asset generators: each tool builds its files in memory
(path below assets/ -> bytes) and hands them here."""
import importlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "assets")

# Every generator and the function that builds its files (path below assets/ -> bytes).
GENERATORS = {"gen_ui.py": "files", "gen_content.py": "documents", "gen_sound.py": "documents"}
# Files made by hand that live in folders the generators write.
HAND_MADE = {
    "Managers/AdsManager.json",
    "Managers/FacebookManager.json",
    "Managers/GameAnalyticsManager.json",
    "Managers/VibrationsController.json",
    "Sound/alsoft.conf",
}


def written_by(tool):
    """The paths the generator `tool` writes, built in this process (nothing is written)."""
    if HERE not in sys.path:
        sys.path.insert(0, HERE)
    module = importlib.import_module(tool[:-3])
    return set(getattr(module, GENERATORS[tool])())


def unclaimed(files, tool, root=ROOT):
    """The files in the folders `tool` writes that no generator writes and nobody made by hand
    (left behind when a generator stopped writing them). The other generators are built only
    when such a candidate exists."""
    folders = {os.path.dirname(p) for p in files}
    candidates = []
    for folder in sorted(folders):
        full = os.path.join(root, folder)
        for name in sorted(os.listdir(full)) if os.path.isdir(full) else ():
            path = folder + "/" + name if folder else name
            if os.path.isfile(os.path.join(full, name)) and path not in files and path not in HAND_MADE:
                candidates.append(path)
    if not candidates:
        return []
    others = set()
    for other in sorted(GENERATORS):
        if other != tool:
            others |= written_by(other)
    return [p for p in candidates if p not in others]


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
    code = 0
    if stale:
        print("out of date (run tools/%s): %s" % (tool, ", ".join(stale)))
        code = 1
    if check:
        left = unclaimed(files, tool)
        if left:
            print("written by no generator (delete it, or list it in HAND_MADE in "
                  "tools/assets_out.py): %s" % ", ".join("assets/" + p for p in left))
            code = 1
    return code
