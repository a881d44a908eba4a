#!/usr/bin/env python3
"""Copies assets/ for the page's download, made compact where a phone cannot tell:

- fonts keep only the characters the game's text renderer draws (engine/ui/font.cpp bakes these
  ranges and nothing else), without hinting (the renderer ignores it), kerning kept;
- sound clips (WAV) become Ogg Vorbis (the clip decoder reads both; a clip keeps its name
  without the extension, which is how the game asks for it), except where the Ogg file would not
  be smaller (the shortest clicks), which stay WAV.

Everything else is copied unchanged. Only files whose output would differ are written, so the
page build relinks only when the assets changed.

    pack_assets.py SOURCE_DIR OUT_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import wave

# The code points engine/ui/font.cpp bakes into its atlas.
FONT_UNICODES = "U+0020-007E,U+00A0-017F,U+0400-04FF,U+2010-2027,U+20AC,U+20BA,U+FFFD"
# oggenc's quality scale (-1..10): 2 is about 40 kbit/s for the game's 22 kHz mono clips, where
# a phone's speaker hears no difference.
OGG_QUALITY = 2


def fail(message):
    sys.exit(f"pack_assets: {message}")


def run(args):
    result = subprocess.run(args, capture_output=True, text=True)
    if result.returncode != 0:
        fail(f"{' '.join(args)} failed: {result.stderr.strip()}")


def subset_font(src, dst):
    run(["pyftsubset", src, f"--unicodes={FONT_UNICODES}", "--layout-features=kern",
         "--legacy-kern", "--no-hinting", "--desubroutinize", "--drop-tables+=FFTM",
         f"--output-file={dst}"])


def check_wav(path):
    try:
        with wave.open(path, "rb") as w:
            w.getnframes()
    except (wave.Error, EOFError) as e:
        fail(f"{path} is not a readable WAV file ({e})")


def wav_to_ogg(src, dst):
    # A fixed stream serial number keeps the output the same from build to build.
    run(["oggenc", "--quiet", "-q", str(OGG_QUALITY), "--serial", "1", "-o", dst, src])


def write_if_changed(made, dst):
    if os.path.exists(dst):
        with open(made, "rb") as a, open(dst, "rb") as b:
            if a.read() == b.read():
                return
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    shutil.copyfile(made, dst)


def main():
    if len(sys.argv) != 3:
        fail("usage: pack_assets.py SOURCE_DIR OUT_DIR")
    src_root, out_root = sys.argv[1], sys.argv[2]
    if not os.path.isdir(src_root):
        fail(f"the assets folder '{src_root}' does not exist")
    wanted = set()
    with tempfile.TemporaryDirectory() as tmp:
        for folder, _, files in os.walk(src_root):
            for name in sorted(files):
                src = os.path.join(folder, name)
                rel = os.path.relpath(src, src_root)
                dst = os.path.join(out_root, rel)
                made = src
                if name.lower().endswith(".ttf"):
                    made = os.path.join(tmp, "font.ttf")
                    subset_font(src, made)
                elif name.lower().endswith(".wav"):
                    check_wav(src)
                    ogg = os.path.join(tmp, "clip.ogg")
                    wav_to_ogg(src, ogg)
                    if os.path.getsize(ogg) < os.path.getsize(src):
                        made, dst = ogg, os.path.splitext(dst)[0] + ".ogg"
                wanted.add(os.path.normpath(dst))
                write_if_changed(made, dst)
    # Files removed from assets/ leave the package too.
    for folder, _, files in os.walk(out_root):
        for name in files:
            path = os.path.normpath(os.path.join(folder, name))
            if path not in wanted:
                os.remove(path)


if __name__ == "__main__":
    main()
