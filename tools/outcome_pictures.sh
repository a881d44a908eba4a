#!/bin/sh
# Pictures of what a duel tells the player, from scripted offscreen runs of the plain start:
#   docs/posing-guides.png   posing: the posed weapon's reach and swing arc (white) and the
#                            opponent's weapon as it will come across at the pass (red)
#   docs/outcome-<name>.png  the level-failed screen's outcome line after each kind of loss
#
#   tools/outcome_pictures.sh [BUILD_DIR]   (default build/release; needs riderduel built there)
# Each case is a level, drags in the posing view (comma-separated) (pixels of the 720x1280 window, y up) and the
# words the outcome line must show; the run fails when the duel ends otherwise.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
game=$build/riderduel
[ -x "$game" ] || { echo "outcome_pictures: no riderduel in $build (build it first)" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "outcome_pictures: needs the sqlite3 client" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
S=UIManager/SafeArea/UIPrefabCreateTransform

# shoot NAME LEVEL DRAG WORDS: plays LEVEL (1-based) with DRAG ("x0 y0 x1 y1", several separated by commas) and pictures the
# posing (posing-guides only) or the failed screen.
shoot() {
    name=$1 level=$2 drag=$3 words=$4
    store=$work/$name.sqlite3
    sqlite3 "$store" "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;
PRAGMA user_version = 1;
INSERT INTO prefs VALUES ('LevelCurrentIndex', $((level - 1))), ('LevelCounterIndex', $((level - 1))), ('PoseHintShown', 1);"
    {
        echo "expect-screen UIMainMenu within 60"
        echo "wait 1.1"
        echo "tap $S/UIMainMenu/PlayButton"
        echo "expect-text $S/UIGamePlay/FightButton/Label FIGHT within 60"
        echo "wait 1.5"
        echo "$drag" | tr ',' '\n' | while read -r d; do echo "drag $d 0.5"; echo "wait 0.2"; done
        echo "wait 0.5"
        if [ "$name" = posing-guides ]; then
            echo "screenshot $here/docs/$name.png"
        else
            echo "tap $S/UIGamePlay/FightButton"
            echo "expect-screen UILevelFail within 60"
            echo "expect-text $S/UILevelFail/Outcome $words within 2"
            echo "wait 0.8"
            echo "screenshot $here/docs/$name.png"
        fi
        echo "quit"
    } > "$work/$name.rdscript"
    SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy \
        "$game" --dt 0.0166667 --seed 1 --store "$store" --script "$work/$name.rdscript" >/dev/null
    echo "wrote docs/$name.png"
}

shoot posing-guides 1 "514 790 620 900" ""
shoot outcome-struck 24 "514 790 150 800" "Their shield reached you first"
shoot outcome-met 4 "283 805 170 626,514 790 580 863,266 728 286 905,340 712 185 855,414 730 647 717,285 652 259 797,335 592 550 476,320 516 136 463" \
    "Your cutlass met their toilet pump and broke"
