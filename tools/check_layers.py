#!/usr/bin/env python3
"""Holds the source folders to their include order.

The order is written once, in README.md's Layout section, as the line that starts with
"Include order:": folders lowest first, separated by "<"; folders at one level are separated by
"," and may not include each other. A file may include its own folder and the folders at lower
levels; everything else is an include against the order. Two folders that reach each other
(directly or around a loop) form a cycle. engine/ is one folder here, whatever its inner layout.

  tools/check_layers.py [--root DIR]   # exit 1 on an include against the order or a cycle
  tools/check_layers.py --self-test    # plants faults in a scratch tree and checks each is found
"""
import os
import re
import shutil
import sys
import tempfile

SOURCE_ENDINGS = (".cpp", ".h")
CHECKED_ROOTS = ("engine", "game", "platform")
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"', re.M)


def read_order(root):
    """The levels of the README's "Include order:" line: a list of sets of folder names."""
    readme = os.path.join(root, "README.md")
    with open(readme, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for i, line in enumerate(lines):
        text = line.strip()
        if not text.startswith("Include order:"):
            continue
        # The order may run on over indented lines that continue with "<".
        text = text[len("Include order:"):]
        for more in lines[i + 1:]:
            if not more.strip().startswith("<"):
                break
            text += " " + more.strip()
        levels = []
        for level in text.split("<"):
            names = {n.strip().rstrip("/") for n in level.split(",") if n.strip()}
            if not names:
                raise SystemExit("README.md: the include order has an empty level")
            levels.append(names)
        return levels
    raise SystemExit("README.md: no line starting with 'Include order:' in the Layout section")


def folder_of(path, folders):
    """The folder of the order that holds `path` (a path relative to the root), or None. A folder
    holds its subfolders too unless the order names some of them (game/ holds only its own files:
    each of its subfolders stands in the order by itself)."""
    best = None
    for name in folders:
        if path.startswith(name + "/") and (best is None or len(name) > len(best)):
            best = name
    if best is None:
        return None
    rest = path[len(best) + 1:]
    if "/" in rest and any(f.startswith(best + "/") for f in folders):
        return None
    return best


def source_files(root):
    for top in CHECKED_ROOTS:
        for base, dirs, names in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(names):
                if name.endswith(SOURCE_ENDINGS):
                    full = os.path.join(base, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/"), full


def cycles(edges):
    """The strongly connected groups of more than one folder (Tarjan), each sorted."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    nodes = sorted(set(edges) | {b for bs in edges.values() for b in bs})

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for v in nodes:
        if v not in index:
            visit(v)
    return groups


def check(root, out=sys.stdout):
    """Prints every fault and the totals; returns the exit code (0 clean, 1 faults)."""
    levels = read_order(root)
    rank = {name: i for i, level in enumerate(levels) for name in level}
    against, unplaced, edges = [], set(), {}
    for rel, full in source_files(root):
        here = folder_of(rel, rank)
        if here is None:
            unplaced.add(os.path.dirname(rel))
            continue
        with open(full, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for m in INCLUDE.finditer(text):
            target = m.group(1)
            if not target.startswith(tuple(t + "/" for t in CHECKED_ROOTS)):
                continue  # a neighbour include ("x.h") or a library header
            there = folder_of(target, rank)
            if there is None:
                unplaced.add(os.path.dirname(target))
                continue
            if there == here:
                continue
            edges.setdefault(here, set()).add(there)
            if rank[there] >= rank[here]:
                line = text.count("\n", 0, m.start()) + 1
                against.append('%s:%d: includes "%s" (%s may not include %s)' %
                               (rel, line, target, here + "/", there + "/"))
    for a in against:
        print(a, file=out)
    for folder in sorted(unplaced):
        print("%s/: a folder that the include order in README.md does not name" % folder, file=out)
    loops = cycles(edges)
    for group in loops:
        print("cycle between folders: %s" % " ".join(g + "/" for g in group), file=out)
    both_ways = sorted((a, b) for a in edges for b in edges[a] if a < b and a in edges.get(b, ()))
    for a, b in both_ways:
        print("%s/ and %s/ include each other" % (a, b), file=out)
    print("%d includes against the order, %d cycles between folders (%d pairs of folders that "
          "include each other), %d folders not in the order" %
          (len(against), len(loops), len(both_ways), len(unplaced)), file=out)
    return 1 if against or loops or unplaced else 0


def self_test():
    """A clean scratch tree passes; each planted fault alone fails and is named."""
    readme = ("## Layout\n\nInclude order: engine < game/low < game/high, game/side < game\n"
              "  < platform/native\n")
    clean = {
        "engine/core/a.h": '#include <string>\n#include "engine/core/b.h"\n',
        "engine/core/b.h": "",
        "game/low/v.h": '#include "engine/core/a.h"\n',
        "game/high/h.cpp": '#include "game/high/h.h"\n#include "game/low/v.h"\n',
        "game/high/h.h": "",
        "game/side/s.cpp": '#include "game/low/v.h"\n',
        "game/entry.cpp": '#include "game/high/h.h"\n#include "game/side/s.h"\n',
        "platform/native/m.cpp": '#include "game/entry.h"\n#include "engine/core/a.h"\n',
    }
    planted = [
        ("upward include", {"game/low/v.h": '#include "game/high/h.h"\n'},
         'game/low/v.h:1: includes "game/high/h.h" (game/low/ may not include game/high/)'),
        ("include between peers", {"game/side/s.cpp": '#include "game/high/h.h"\n'},
         "game/side/ may not include game/high/"),
        ("engine including the game", {"engine/core/b.h": '\n#include "game/low/v.h"\n'},
         'engine/core/b.h:2: includes "game/low/v.h"'),
        ("engine including a platform", {"engine/core/b.h": '#include "platform/native/m.h"\n'},
         "engine/ may not include platform/native/"),
        ("cycle", {"game/low/v.h": '#include "game/high/h.h"\n',
                   "game/high/h.h": '#include "game/low/v.h"\n'},
         "cycle between folders: game/high/ game/low/"),
        ("folder not in the order", {"game/new/n.cpp": '#include "game/low/v.h"\n'},
         "game/new/: a folder that the include order in README.md does not name"),
    ]
    failures = 0
    for name, change, expected in [("clean tree", {}, None)] + planted:
        scratch = tempfile.mkdtemp(prefix="check_layers.")
        try:
            files = dict(clean)
            files.update(change)
            files["README.md"] = readme
            for rel, text in files.items():
                full = os.path.join(scratch, rel)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as f:
                    f.write(text)

            class Lines:
                text = ""

                def write(self, s):
                    Lines.text += s

            code = check(scratch, out=Lines())
            found = Lines.text
        finally:
            shutil.rmtree(scratch)
        ok = code == 0 if expected is None else (code == 1 and expected in found)
        print("%s: %s" % ("ok" if ok else "FAILED", name))
        if not ok:
            failures += 1
            print("  exit %d, report:\n%s" % (code, found))
    return 1 if failures else 0


def main(argv):
    if "--self-test" in argv:
        return self_test()
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    if "--root" in argv:
        root = argv[argv.index("--root") + 1]
    return check(root)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
