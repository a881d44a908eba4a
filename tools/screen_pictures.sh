#!/bin/sh
# Regenerates the README pictures of the screens from scripted offscreen runs of the plain start
# (loading cover, start-up, main menu):
#   docs/menu.png       the main menu
#   docs/settings.png   the settings popup over the menu
#   docs/gameplay.png   the gameplay screen while posing
#   docs/success.png    the level-completed screen after a won duel
#   docs/fail.png       the level-failed screen with its countdown after a lost duel
#
#   tools/screen_pictures.sh [BUILD_DIR] [WxH] [OUT_DIR]
#       (defaults: build/release, 720x1280, docs; needs riderduel built there)
# Coordinates in the scripts are for 720x1280; other sizes scale them.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
size=${2:-720x1280}
out=${3:-$here/docs}
game=$build/riderduel
[ -x "$game" ] || { echo "screen_pictures: no riderduel in $build (build it first)" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "screen_pictures: needs the sqlite3 client" >&2; exit 2; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
w=${size%x*}
h=${size#*x}
# Scales a point of the 720x1280 design to this window.
pt() { echo "$(( $1 * w / 720 )) $(( $2 * h / 1280 ))"; }
S=UIManager/SafeArea/UIPrefabCreateTransform
P=UIManager/SafeArea/UIPopupPrefabCreateTransform

cat > "$work/win.rdscript" <<EOS
expect-log main menu within 10
# The loading cover lifts a second after the menu is asked for.
wait 1.8
screenshot $out/menu.png
tap $S/UIMainMenu/TopBar/SettingButton
wait 0.8
screenshot $out/settings.png
tap $P/UIPopupSettings/Panel/OkayButton
wait 0.3
tap $S/UIMainMenu/PlayButton
expect-log screen shown: UIGamePlay within 10
wait 4
drag $(pt 256 661) $(pt 150 600) 0.5
wait 0.6
screenshot $out/gameplay.png
tap $S/UIGamePlay/FightButton
expect-log screen shown: UILevelSuccess within 20
wait 3.4
screenshot $out/success.png
quit
EOS

cat > "$work/lose.rdscript" <<EOS
expect-log main menu within 10
wait 1.8
tap $S/UIMainMenu/PlayButton
expect-log screen shown: UIGamePlay within 10
wait 4
drag $(pt 256 661) $(pt 450 600) 0.5
wait 0.3
tap $S/UIGamePlay/FightButton
expect-log screen shown: UILevelFail within 20
wait 3.4
screenshot $out/fail.png
quit
EOS

run() {
  SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy \
    "$game" --size "$size" --dt 0.0166667 --seed 3 "$@"
}
run --store :memory: --script "$work/win.rdscript"
sqlite3 "$work/last.sqlite3" < "$here/tests/e2e/duel_lose.prefs.sql"
run --store "$work/last.sqlite3" --script "$work/lose.rdscript"
echo "wrote $out/menu.png $out/settings.png $out/gameplay.png $out/success.png $out/fail.png"
