#!/bin/sh
# Regenerates the README pictures of the rewards screens, drawn offscreen:
#   docs/store.png   the store with a roulette under way (coins leaving for the unlock)
#   docs/chest.png   the chest screen: two chests opened, coins flying to the counter
#   docs/worn.png    a duel whose rider wears store items (violet colours, white coat, gold plume)
#
#   tools/rewards_shots/pictures.sh [BUILD_DIR]   (default build/release; needs riderduel and
#                                                   rewards_shots built there, and sqlite3)
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build/release}
for exe in riderduel rewards_shots; do
    [ -x "$build/$exe" ] || { echo "pictures: no $exe in $build (build it first)" >&2; exit 2; }
done
mkdir -p "$here/docs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() {
    SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy "$@"
}

cat > "$work/store.rdscript" <<EOS
wait 4.5
key f5
wait 1.5
tap UIStore/Tabs/Tab2
wait 0.5
tap UIStore/Bottom/UnlockButton
wait 1.4
screenshot $here/docs/store.png
quit
EOS
run "$build/rewards_shots" --dt 0.0166667 --seed 3 --store :memory: --script "$work/store.rdscript"

cat > "$work/chest.rdscript" <<EOS
wait 4.5
key f6
wait 1
tap UIChestReward/Grid/Chest1
wait 0.3
tap UIChestReward/Grid/Chest5
wait 1.25
screenshot $here/docs/chest.png
quit
EOS
run "$build/rewards_shots" --dt 0.0166667 --seed 3 --store :memory: --script "$work/chest.rdscript"

# A store whose selection is violet colours, a white coat and a gold plume.
python3 - "$here" > "$work/worn.sql" <<'EOS'
import json, sys
sys.path.insert(0, sys.argv[1] + "/tools")
from content import store
d = store.dataset()
wear = {"Colours_Violet", "Coat_White", "Plume_Gold"}
for c in d["categories"]:
    names = [i["ItemName"] for i in c["items"]]
    for i in c["items"]:
        i["isSelected"] = i["ItemName"] in wear
        i["isBuyed"] = i["isBuyed"] or i["isSelected"]
text = json.dumps(d, separators=(",", ":")).replace("'", "''")
print("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL "
      "CHECK (typeof(value) IN ('integer', 'text'))) WITHOUT ROWID;")
print("PRAGMA user_version = 1;")
print("INSERT INTO prefs (key, value) VALUES ('UIStoreItems', '%s');" % text)
EOS
sqlite3 "$work/worn.sqlite3" < "$work/worn.sql"
cat > "$work/worn.rdscript" <<EOS
wait 4.5
drag 516 790 534 716 0.4
wait 0.6
screenshot $here/docs/worn.png
quit
EOS
run "$build/riderduel" --duel --dt 0.0166667 --seed 3 --store "$work/worn.sqlite3" --script "$work/worn.rdscript"
