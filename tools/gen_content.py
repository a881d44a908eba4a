#!/usr/bin/env python3
"""Writes the game's 3D content under assets/: riders, items, shard and blast, the game scene,
the animator controllers, the level catalogue's and the stored values' templates, and the loadout
pictures. The output is committed; the game never runs this.

  tools/gen_content.py            # rewrite assets/
  tools/gen_content.py --check    # exit 1 when a committed file differs from what this writes
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import assets_out  # noqa: E402
from content import animations, app_shell, catalogue, items, pictures, riders, scene  # noqa: E402
from content import store  # noqa: E402


def documents():
    """Every file this tool owns: path below assets/ -> bytes."""
    out = {}

    def doc(path, value):
        out[path + ".json"] = (json.dumps(value, indent=1, ensure_ascii=False) + "\n").encode()

    doc("Characters/PlayerRider", riders.player_template())
    doc("Characters/EnemyRider", riders.enemy_template())
    doc("Animations/Horse", animations.horse_controller())
    doc("Animations/Rider", animations.rider_controller())
    for name, t in items.weapons().items():
        doc("WeaponPrefabs/" + name, t)
    for name, t in items.shields().items():
        doc("ShieldPrefabs/" + name, t)
    doc("Prefabs/Shard", scene.shard())
    doc("Prefabs/BlastEffect", scene.blast())
    doc("Scenes/Game", scene.game_scene())
    doc("Managers/LevelController", catalogue.level_controller())
    doc("Managers/AppValueController", catalogue.app_value_controller())
    doc("Managers/LanguageManager", app_shell.language_manager())
    doc("Managers/AutoQualityDetect", app_shell.auto_quality_detect())
    doc("UIPrefabs/UILoading", app_shell.ui_loading())
    for name, ads, w1, w2, s1, s2 in catalogue.LOADOUTS:
        W, S = catalogue.W, catalogue.S
        out[catalogue.picture_path(name) + ".png"] = pictures.loadout_picture(
            W.get(w1, 0), W.get(w2, 0), S.get(s1, 0), S.get(s2, 0), ads)
    # The item store: pictures, catalogue, the looks the rider wears, the store and chest screens.
    for path, value in store.documents().items():
        doc(path, value)
    for path, data in store.pictures().items():
        out[path + ".png"] = data
    return out


def main():
    return assets_out.sync(documents(), "gen_content.py", "--check" in sys.argv[1:])


if __name__ == "__main__":
    sys.exit(main())
