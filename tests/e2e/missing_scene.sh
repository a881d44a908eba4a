#!/usr/bin/env bash
# The game scene missing from the assets (a damaged install), or an empty assets folder: the run
# shows the damaged-data screen naming the scene and, without a window to show it in, ends with
# exit code 1 and the error, in every way a run starts.
#   missing_scene.sh riderduel ASSETS_DIR
set -uo pipefail
exe=$1 assets=$2
dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/no-scene/Scenes" "$dir/empty"
for f in "$assets"/*; do [ "$(basename "$f")" = Scenes ] || ln -s "$f" "$dir/no-scene/"; done
fail=0
for root in no-scene empty; do
  for mode in "" --duel --menu; do
    out=$("$exe" --headless --frames 60 --dt 0.0166667 --store :memory: --assets "$dir/$root" $mode 2>&1)
    got=$?
    if [ "$got" -ne 1 ]; then echo "$root $mode: expected exit code 1, got $got" >&2; fail=1; fi
    if ! grep -qF 'the scene "Scenes/Game" cannot be built' <<<"$out"; then
      echo "$root $mode: expected the error naming the scene; got:" >&2; printf '%s\n' "$out" | tail -3 >&2; fail=1
    fi
  done
done
exit $fail
