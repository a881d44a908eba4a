"""The generators' shared check: a file left in a generated folder that no generator writes any
more is reported; files of other generators and the hand-made ones in those folders are not."""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import assets_out  # noqa: E402


class Unclaimed(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="assets_out.")
        self.addCleanup(shutil.rmtree, self.root)
        self.built = []
        self.others = {"UIPrefabs/FromContent.json"}

        def written_by(tool):
            self.built.append(tool)
            return self.others

        real = assets_out.written_by
        assets_out.written_by = written_by
        self.addCleanup(setattr, assets_out, "written_by", real)

    def put(self, *paths):
        for path in paths:
            full = os.path.join(self.root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            open(full, "wb").close()

    def test_reports_only_what_nobody_writes(self):
        self.put("UIPrefabs/Mine.json", "UIPrefabs/FromContent.json", "UIPrefabs/Old.json",
                 "Managers/AdsManager.json", "Managers/Mine.json", "Elsewhere/Old.json")
        files = {"UIPrefabs/Mine.json": b"", "Managers/Mine.json": b""}
        self.assertEqual(assets_out.unclaimed(files, "gen_ui.py", self.root),
                         ["UIPrefabs/Old.json"])
        self.assertNotIn("gen_ui.py", self.built, "the tool itself is not built again")

    def test_builds_no_other_generator_when_nothing_is_left_over(self):
        self.put("UIPrefabs/Mine.json", "Managers/AdsManager.json")
        files = {"UIPrefabs/Mine.json": b"", "Managers/Other.json": b""}
        self.assertEqual(assets_out.unclaimed(files, "gen_ui.py", self.root), [])
        self.assertEqual(self.built, [])


if __name__ == "__main__":
    unittest.main()
