#!/usr/bin/env python3
"""The include layering check refuses each kind of wrong include planted in a small tree, lets
the allowed ones through, and passes on this repository."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
CHECK = os.path.join(REPO, "scripts", "check-layering")

# A tree with one file in each layer, every include allowed, every allowance of the check used.
CLEAN_TREE = {
    "engine/core/Object.h": ['<string>', '<unistd.h>', '<sys/stat.h>'],
    "engine/core/Engine.h": ['"engine/core/Object.h"', '"engine/core/DebugDraw.h"', '"engine/core/FieldVisitor.h"'],
    "engine/core/FieldVisitor.h": ['"engine/core/Object.h"'],
    "engine/core/DebugDraw.h": ['<vector>'],
    "engine/debug/StateDump.cpp": ['"engine/audio/Audio.h"', '"engine/core/Engine.h"'],
    "engine/audio/Audio.h": ['"engine/core/Engine.h"', '<unordered_map>'],
    "engine/physics/Physics.cpp": ['"engine/core/Engine.h"', '"engine/physics/PhysicsWorld.h"', '"BulletMemory.h"',
                                   '<btBulletCollisionCommon.h>'],
    "engine/physics/PhysicsWorld.h": ['<btBulletCollisionCommon.h>'],
    "engine/physics/BulletMemory.h": ['<cstddef>'],
    "engine/physics/RayFan.h": ['<vector>'],
    "engine/render/Renderer.cpp": ['"engine/audio/Audio.h"', '<GLES3/gl3.h>'],
    "engine/platform/Window.cpp": ['"engine/render/Renderer.cpp"', '<SDL.h>'],
    "game/track/RoadManager.h": ['"engine/core/Engine.h"', '"game/flow/ProgressStore.h"'],
    "game/track/RoadManager.cpp": ['"RoadManager.h"', '"game/racers/RivalsManager.h"'],
    "game/racers/RivalsManager.h": ['"game/track/RoadManager.h"'],
    "game/racers/Rivals.h": ['"engine/physics/RayFan.h"'],
    "game/racers/Rivals.cpp": ['"game/objects/Rock.h"', '"game/flow/PlayerManager.h"'],
    "game/objects/Rock.h": ['"game/racers/RivalsManager.h"', '<vector>'],
    "game/objects/Rock.cpp": ['"game/track/RoadManager.h"'],
    "game/objects/ThrowShoot.h": ['"game/flow/CanvasManager.h"'],
    "game/objects/ThrowShoot.cpp": ['"game/flow/AnalyticsInit.h"'],
    "game/objects/LevelEnd.cpp": ['"game/flow/CanvasManager.h"'],
    "game/objects/Medal.cpp": ['"game/flow/CanvasManager.h"'],
    "game/flow/ProgressStore.h": ['"engine/core/Engine.h"'],
    "game/flow/PlayerManager.h": ['"engine/core/Engine.h"'],
    "game/flow/AnalyticsInit.h": ['"engine/core/Engine.h"'],
    "game/flow/CanvasManager.h": ['"game/objects/ThrowShoot.h"', '"game/racers/RivalsManager.h"'],
    "game/presentation/RunHud.cpp": ['"game/flow/CanvasManager.h"', '"game/objects/Rock.h"', '"game/racers/Rivals.h"'],
    "scene/Scenes.cpp": ['"game/flow/CanvasManager.h"', '"scene/sounds/Sounds.h"', '"engine/audio/Audio.h"'],
    "scene/sounds/Sounds.h": ['<memory>'],
    "app/Windowed.cpp": ['"engine/platform/Window.cpp"', '"scene/Scenes.cpp"', '<SDL.h>'],
    "tests/engine/audio/AudioTest.cpp": ['"engine/audio/Audio.h"', '"tests/support/Helpers.h"', '<gtest/gtest.h>'],
    "tests/engine/physics/PhysicsTest.cpp": ['"engine/physics/RayFan.h"'],
    "tests/engine/render/RenderTest.cpp": ['"engine/render/Renderer.cpp"'],
    "tests/game/track/RoadTest.cpp": ['"game/track/RoadManager.h"', '<nlohmann/json.hpp>'],
    "tests/scene/sounds/SoundsTest.cpp": ['"scene/sounds/Sounds.h"'],
    "tests/support/Helpers.h": ['"app/Windowed.cpp"'],
}

# Opening comments: the two headers that say they are internal to their folder.
OPENINGS = {
    "engine/physics/PhysicsWorld.h": "#pragma once\n// The collision world behind Physics (internal to engine/physics;\n// game code never includes this).\n",
    "engine/physics/BulletMemory.h": "#pragma once\n// The collision library's memory (internal to engine/physics).\n",
}


def write_tree(root, tree):
    for path, includes in tree.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(OPENINGS.get(path, "// test file\n") + "".join(f"#include {i}\n" for i in includes))


def run_check(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


class CheckLayering(unittest.TestCase):
    def check_with(self, extra, without=()):
        """Runs the check on the clean tree with `extra` includes appended to files and the
        includes `without` taken out."""
        tree = {path: list(includes) for path, includes in CLEAN_TREE.items()}
        for path, include in extra:
            tree.setdefault(path, []).append(include)
        for path, include in without:
            tree[path].remove(include)
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, tree)
            return run_check(root)

    def test_clean_tree_passes(self):
        result = self.check_with([])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")

    def test_planted_wrong_includes_are_refused(self):
        cases = [
            # (file, include, words of the rule it breaks)
            ("engine/core/Object.h", '"engine/audio/Audio.h"', "engine/core includes only"),
            ("engine/core/Object.h", '"engine/physics/Physics.cpp"', "engine/core includes only"),
            ("engine/core/Object.h", '<nlohmann/json.hpp>', "engine/core includes no third-party"),
            ("engine/core/FieldVisitor.h", '"engine/audio/Audio.h"', "engine/core includes only"),
            ("engine/audio/Audio.h", '"game/flow/CanvasManager.h"', "the engine includes nothing of game/"),
            ("engine/render/Renderer.cpp", '"scene/Scenes.cpp"', "the engine includes nothing of game/"),
            ("engine/audio/Audio.h", '"app/Windowed.cpp"', "the engine includes nothing of game/"),
            ("engine/audio/Audio.h", '"engine/render/Renderer.cpp"', "never include engine/platform or engine/render"),
            ("engine/physics/Physics.cpp", '"engine/platform/Window.cpp"', "never include engine/platform"),
            ("engine/audio/Audio.h", '<SDL_mixer.h>', "never include the window, GL or browser"),
            ("engine/audio/Audio.h", '<GLES3/gl3.h>', "never include the window, GL or browser"),
            ("engine/Flat.h", '<string>', "engine/ has no files at its root"),
            ("game/track/RoadManager.cpp", '"game/flow/CanvasManager.h"', "game/track may include only track"),
            ("game/track/RoadManager.cpp", '"game/objects/Rock.h"', "game/track may include only track"),
            ("game/racers/RivalsManager.h", '"game/flow/CanvasManager.h"', "game/racers may include only"),
            ("game/racers/RivalsManager.h", '"game/objects/ThrowShoot.h"', "game/racers may include only"),
            ("game/objects/Rock.h", '"game/flow/CanvasManager.h"', "game/objects may include only"),
            ("game/flow/CanvasManager.h", '"game/objects/Rock.h"', "game/flow may include only"),
            ("game/flow/CanvasManager.h", '"game/track/RoadManager.h"', "game/flow may include only"),
            ("game/presentation/RunHud.cpp", '"game/track/RoadManager.h"', "game/presentation may include only"),
            ("game/track/RoadManager.cpp", '"game/presentation/RunHud.h"', "game/track may include only"),
            # A record every subsystem may read gets no licence to include them back.
            ("game/flow/ProgressStore.h", '"game/objects/Rock.h"', "game/flow may include only"),
            ("game/track/RoadManager.h", '"scene/Scenes.cpp"', "game/ includes only engine/, game/"),
            ("game/track/RoadManager.h", '"app/Windowed.cpp"', "game/ includes only engine/, game/"),
            ("game/track/RoadManager.h", '"engine/render/Renderer.cpp"', "no engine backends"),
            ("game/track/RoadManager.h", '<nlohmann/json.hpp>', "game/ includes no third-party"),
            ("game/track/RoadManager.h", '<unistd.h>', "game/ includes no third-party"),
            ("scene/Scenes.cpp", '<sys/stat.h>', "scene/ includes no third-party"),
            ("game/newfolder/Thing.h", '"game/track/RoadManager.h"', "not in the game folder table"),
            ("game/Flat.h", '<string>', "game/ has no files at its root"),
            ("scene/Scenes.cpp", '"app/Windowed.cpp"', "scene/ includes only engine/, game/, scene/"),
            ("scene/Scenes.cpp", '"engine/platform/Window.cpp"', "no engine backends"),
            ("scene/Scenes.cpp", '<curl/curl.h>', "scene/ includes no third-party"),
            ("tests/engine/audio/AudioTest.cpp", '"game/track/RoadManager.h"', "links only its layer"),
            ("tests/engine/audio/AudioTest.cpp", '"engine/render/Renderer.cpp"', "links only its layer"),
            ("tests/game/track/RoadTest.cpp", '"scene/Scenes.cpp"', "links only its layer"),
            ("tests/scene/sounds/SoundsTest.cpp", '"app/Windowed.cpp"', "links only its layer"),
        ]
        for path, include, rule in cases:
            with self.subTest(path=path, include=include):
                result = self.check_with([(path, include)])
                self.assertEqual(result.returncode, 1, result.stderr)
                lines = [l for l in result.stderr.splitlines() if not l.startswith("check-layering:")]
                self.assertEqual(len(lines), 1, result.stderr)
                self.assertIn(f"{path}:", lines[0])
                self.assertIn(f"#include {include}", lines[0])
                self.assertIn(rule, lines[0])

    def test_an_allowance_nothing_uses_fails(self):
        cases = [
            # (the only include that needs an allowance, what the check says of the allowance)
            (("game/objects/Rock.cpp", '"game/track/RoadManager.h"'), "GAME_FOLDERS lets game/objects include game/track"),
            (("game/presentation/RunHud.cpp", '"game/objects/Rock.h"'), "GAME_FOLDERS lets game/presentation include game/objects"),
            (("game/track/RoadManager.h", '"game/flow/ProgressStore.h"'), "pairs game/* and game/flow/ProgressStore"),
            (("game/racers/Rivals.cpp", '"game/objects/Rock.h"'), "pairs game/racers/Rivals and game/objects/Rock"),
            (("game/objects/Medal.cpp", '"game/flow/CanvasManager.h"'), "pairs game/flow/CanvasManager and game/objects/Medal"),
            (("game/objects/ThrowShoot.cpp", '"game/flow/AnalyticsInit.h"'), "pairs game/flow/AnalyticsInit and game/objects/ThrowShoot"),
        ]
        for without, words in cases:
            with self.subTest(without=without):
                result = self.check_with([], without=[without])
                self.assertEqual(result.returncode, 1, result.stderr)
                lines = result.stderr.splitlines()
                self.assertEqual(len(lines), 1, result.stderr)
                self.assertIn(words, lines[0])
                self.assertIn("take it out", lines[0])

    def test_relative_includes_are_judged_by_where_they_land(self):
        # "../flow/CanvasManager.h" from game/track is game/flow in disguise.
        result = self.check_with([("game/track/RoadManager.cpp", '"../flow/CanvasManager.h"')])
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("not game/flow", result.stderr)

    def test_every_wrong_include_is_reported_with_its_line(self):
        result = self.check_with([
            ("engine/core/Object.h", '"engine/audio/Audio.h"'),
            ("game/track/RoadManager.h", '"game/flow/CanvasManager.h"'),
        ])
        self.assertEqual(result.returncode, 1)
        self.assertIn("engine/core/Object.h:5:", result.stderr)
        self.assertIn("game/track/RoadManager.h:4:", result.stderr)
        self.assertIn("2 include(s) cross the layering", result.stderr)

    def test_a_root_without_an_engine_is_an_error(self):
        with tempfile.TemporaryDirectory() as root:
            result = run_check(root)
        self.assertEqual(result.returncode, 2)

    def test_this_repository_passes(self):
        result = run_check(REPO)
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
