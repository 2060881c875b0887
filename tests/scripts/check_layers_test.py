"""The layer checker on small trees: what it must report and what it must let pass."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECKER = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check_layers.py")

# A tree shaped like the game's: the engine core, one engine service, two game layers.
BASE = {
    "engine/core/CMakeLists.txt": "game_library(engine_core ${CMAKE_CURRENT_SOURCE_DIR})",
    "engine/core/Log.h": "#pragma once",
    "engine/render/CMakeLists.txt": "game_library(engine_render ${CMAKE_CURRENT_SOURCE_DIR} engine_core\n  PkgConfig::SDL2)",
    "engine/render/Sprite.h": '#pragma once\n#include "engine/core/Log.h"',
    "core/CMakeLists.txt": "game_library(game_core ${CMAKE_CURRENT_SOURCE_DIR} engine_core)",
    "core/Data.h": '#pragma once\n#include "engine/core/Log.h"\n#include "core/Other.h"',
    "core/Other.h": "#pragma once",
    "ui/CMakeLists.txt": "# the menus\ngame_library(game_ui ${CMAKE_CURRENT_SOURCE_DIR} engine_render\n  game_core)",
    "ui/Menu.cpp": '#include "core/Data.h"\n#include "engine/core/Log.h"\n#include <vector>',
    "app/main.cpp": '#include "ui/Menu.h"',
}


def run(changes):
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**BASE, **changes}.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(textwrap.dedent(text) + "\n")
        done = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class LayerRule(unittest.TestCase):
    def test_a_tree_that_keeps_to_the_layers_passes(self):
        code, out = run({})
        self.assertEqual(code, 0, out)
        self.assertIn("keep to the layers", out)

    def test_faults_are_named_with_file_and_line(self):
        cases = [
            ("an include up a layer", {"core/Data.h": '#pragma once\n\n#include "ui/Menu.h"'},
             'core/Data.h:3: game_core includes "ui/Menu.h" of game_ui'),
            ("the engine including the game", {"engine/render/Sprite.h": '#include "core/Data.h"'},
             'engine/render/Sprite.h:1: engine_render includes "core/Data.h" of game_core'),
            ("an engine service it does not link",
             {"core/Other.h": '#include "engine/render/Sprite.h"'},
             'core/Other.h:1: game_core includes "engine/render/Sprite.h" of engine_render'),
            ("a library linking one above it",
             {"core/CMakeLists.txt": "game_library(game_core ${CMAKE_CURRENT_SOURCE_DIR} engine_core game_ui)"},
             "core/CMakeLists.txt: game_core links game_ui, which is not below it"),
            ("the engine linking the game",
             {"engine/render/CMakeLists.txt": "game_library(engine_render ${CMAKE_CURRENT_SOURCE_DIR} engine_core game_core)"},
             "engine/render/CMakeLists.txt: the engine library engine_render links the game's game_core"),
            ("a library's code including the start-up", {"ui/Menu.cpp": '#include "app/Main.h"'},
             'ui/Menu.cpp:1: includes "app/Main.h", which no library of the layers holds'),
        ]
        for what, change, expected in cases:
            with self.subTest(what):
                code, out = run(change)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_a_link_through_another_library_allows_its_headers(self):
        # game_ui links engine_render, which links engine_core: engine/core headers are fine.
        code, out = run({"ui/Menu.cpp": '#include "engine/render/Sprite.h"\n#include "engine/core/Log.h"'})
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
