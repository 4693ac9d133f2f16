#!/usr/bin/env python3
"""The layer check passes on a copy of the tree and fails on each kind of fault planted in a copy."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ.get("KORVEL_SOURCE_DIR") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
CHECK = os.path.join(SOURCE, "scripts", "check-layers")


class CheckLayers(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="layers-")
        listed = subprocess.run(["git", "-C", SOURCE, "ls-files"], check=True, capture_output=True,
                                text=True).stdout.split("\n")
        for path in listed:
            if path.endswith((".h", ".cpp", "CMakeLists.txt")) or path == "docs/architecture.md":
                if os.path.isfile(os.path.join(SOURCE, path)):
                    os.makedirs(os.path.join(self.tree, os.path.dirname(path)), exist_ok=True)
                    shutil.copy(os.path.join(SOURCE, path), os.path.join(self.tree, path))

    def tearDown(self):
        shutil.rmtree(self.tree)

    def run_check(self):
        return subprocess.run([sys.executable, CHECK, "--root", self.tree], capture_output=True, text=True)

    def append(self, path, text):
        with open(os.path.join(self.tree, path), "a", encoding="utf-8") as f:
            f.write(text)

    def test_the_tree_as_it_stands_passes(self):
        result = self.run_check()
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_each_planted_fault_fails_with_its_line(self):
        cases = [
            # an upward include: the engine reaching into the app
            ("engine/core/Object.h", '#include "app/ui/AudioManager.h"\n',
             "engine/core/Object.h:", "from a higher layer (app/ui is above engine/core)"),
            # a peer on the same line
            ("engine/audio/AudioSource.h", '#include "engine/input/Input.h"\n',
             "engine/audio/AudioSource.h:", "from a peer of the same layer"),
            # downward but the CMake list does not name the target
            ("sdk/session/VerdoCache.cpp", '#include "platform/net/HttpClient.h"\n',
             "sdk/session/VerdoCache.cpp:", "does not name korvel_platform_net"),
            # a CMake link to a higher layer without any include
            ("cardgame/kit/CMakeLists.txt", "target_link_libraries(korvel_cardgame_kit PUBLIC korvel_app_ui)\n",
             "cardgame/kit/CMakeLists.txt:", "links korvel_app_ui, which is not below cardgame/kit"),
            # a folder the table does not place
            ("engine/core/Object.h", '#include "newfolder/Thing.h"\n', "", "newfolder is not in the layer table"),
        ]
        for path, text, where, why in cases:
            with self.subTest(path=path, why=why):
                original = open(os.path.join(self.tree, path), encoding="utf-8").read()
                if "newfolder" in text:
                    os.makedirs(os.path.join(self.tree, "newfolder"), exist_ok=True)
                self.append(path, text)
                result = self.run_check()
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertTrue(any(line.startswith(where) and why in line for line in result.stdout.splitlines()),
                                result.stdout)
                with open(os.path.join(self.tree, path), "w", encoding="utf-8") as f:
                    f.write(original)
                self.assertEqual(self.run_check().returncode, 0)

    def test_trees_kept_apart_do_not_include_each_other(self):
        # A folder of the online table: the probe's file and CMake list stand in the copy's own.
        os.makedirs(os.path.join(self.tree, "online", "ui"), exist_ok=True)
        with open(os.path.join(self.tree, "online", "ui", "Hud.cpp"), "w", encoding="utf-8") as f:
            f.write('#include "offline/KorvelGame.h"\n')
        with open(os.path.join(self.tree, "online", "ui", "CMakeLists.txt"), "w", encoding="utf-8") as f:
            f.write("korvel_library(korvel_online_ui DEPS korvel_offline)\n")
        result = self.run_check()
        self.assertEqual(result.returncode, 1)
        self.assertIn("online/ui and offline are kept apart", result.stdout)


if __name__ == "__main__":
    unittest.main()
