#!/bin/sh
# Draws every screen of the plain start on three phone shapes, offscreen, for looking at whether
# each fits: docs/fit/<shape>/{menu,settings,store,gameplay,success,chest,fail}.png for
#   9x16     720x1280
#   19.5x9   780x1688, with a notch (the top 84 px) and a gesture bar (the bottom 40 px)
#   21x9     720x1680, with a notch (the top 92 px) and a gesture bar (the bottom 40 px)
# The page's pictures (360x640, 390x844, 412x915 and 360x840 CSS pixels at 2x) are taken by the
# browser suite (tests/web/fit.test.mjs, into build/web-test); --page copies them to
# docs/fit/page.
#
#   tools/fit_pictures.sh [BUILD_DIR] [OUT_DIR]   (defaults: build/release, docs/fit; needs
#                                                  riderduel built there and sqlite3)
#   tools/fit_pictures.sh --page [WEB_TEST_DIR]   (default build/web-test)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = "--page" ]; then
  from=${2:-$here/build/web-test}
  ls "$from"/fit-*.png >/dev/null 2>&1 || { echo "fit_pictures: no fit-*.png in $from (run the browser suite)" >&2; exit 2; }
  mkdir -p "$here/docs/fit/page"
  cp "$from"/fit-*.png "$here/docs/fit/page/"
  echo "copied $(ls "$from"/fit-*.png | wc -l) pictures to docs/fit/page"
  exit 0
fi
build=${1:-$here/build/release}
out=${2:-$here/docs/fit}
game=$build/riderduel
[ -x "$game" ] || { echo "fit_pictures: no riderduel in $build (build it first)" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "fit_pictures: needs the sqlite3 client" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
S=UIManager/SafeArea/UIPrefabCreateTransform
P=UIManager/SafeArea/UIPopupPrefabCreateTransform

run() {
  SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy \
    "$game" --dt 0.0166667 --seed 3 "$@"
}

shape() {  # name size safe-area(or "")
  name=$1 size=$2 safe=$3
  dir=$out/$name
  mkdir -p "$dir"
  w=${size%x*}
  h=${size#*x}
  # A point of the 720x1280 design, scaled to this window (the drags of the pose).
  pt() { echo "$(( $1 * w / 720 )) $(( $2 * h / 1280 ))"; }
  set -- --size "$size"
  [ -n "$safe" ] && set -- "$@" --safe-area "$safe"
  cat > "$work/win.rdscript" <<EOS
expect-log main menu within 10
wait 1.8
screenshot $dir/menu.png
tap $S/UIMainMenu/TopBar/SettingButton
wait 0.8
screenshot $dir/settings.png
tap $P/UIPopupSettings/Panel/OkayButton
wait 0.3
tap $S/UIMainMenu/StoreButton
expect-screen UIStore within 3
wait 1.5
tap $S/UIStore/Tabs/Tab2
wait 0.6
screenshot $dir/store.png
tap $S/UIStore/TopBar/BackButton
expect-screen UIMainMenu within 3
wait 0.5
tap $S/UIMainMenu/PlayButton
expect-log screen shown: UIGamePlay within 10
wait 4
drag $(pt 341 714) $(pt 341 560) 0.5
wait 0.6
screenshot $dir/gameplay.png
tap $S/UIGamePlay/FightButton
expect-log screen shown: UILevelSuccess within 20
wait 3.4
screenshot $dir/success.png
tap $S/UILevelSuccess/NoThanksButton
expect-screen UIChestReward within 5
wait 0.8
tap $S/UIChestReward/Grid/Chest1
wait 1.6
screenshot $dir/chest.png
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
screenshot $dir/fail.png
quit
EOS
  run "$@" --store :memory: --script "$work/win.rdscript"
  rm -f "$work/last.sqlite3"
  sqlite3 "$work/last.sqlite3" < "$here/tests/e2e/duel_lose.prefs.sql"
  run "$@" --store "$work/last.sqlite3" --script "$work/lose.rdscript"
  echo "wrote $dir"
}

shape 9x16 720x1280 ""
shape 19.5x9 780x1688 0,40,780,1564
shape 21x9 720x1680 0,40,720,1548
