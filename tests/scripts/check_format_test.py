#!/usr/bin/env python3
"""The formatting check refuses a file planted out of format in a small tree, names it, lets a
formatted tree through, and passes on this repository."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
CHECK = os.path.join(REPO, "scripts", "check-format")

FORMATTED = "namespace game {\n\nint Twice(int x) { return 2 * x; }\n\n}  // namespace game\n"

# Each planted file breaks the repository's format in one way.
PLANTED = {
    "spacing": "int  Twice(int x) { return 2*x; }\n",
    "indent": "namespace game {\nint Twice(int x) {\n      return 2 * x;\n}\n}  // namespace game\n",
    "tabs": "int Twice(int x) {\n\treturn 2 * x;\n}\n",
    "long line": "int Twice(int x) { return x + x + x + x + x + x + x + x + x + x + x + x + x + x + x + x + x + x + x - 17 * x; }\n",
}


def run(root):
    return subprocess.run([CHECK, root], capture_output=True, text=True, timeout=60)


class CheckFormatTest(unittest.TestCase):
    def tree(self, files):
        root = tempfile.mkdtemp(prefix="check-format-")
        self.addCleanup(shutil.rmtree, root)
        shutil.copy(os.path.join(REPO, ".clang-format"), root)
        for name, text in files.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        return root

    def test_a_formatted_tree_passes(self):
        result = run(self.tree({"game/track/Twice.cpp": FORMATTED, "engine/core/Twice.h": FORMATTED}))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_each_planted_file_is_refused_and_named(self):
        for label, text in PLANTED.items():
            with self.subTest(label):
                root = self.tree({"game/track/Good.cpp": FORMATTED, "app/Bad.cpp": text})
                result = run(root)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn("app/Bad.cpp: not formatted", result.stdout)
                self.assertNotIn("Good.cpp", result.stdout)

    def test_this_repository_passes(self):
        result = run(REPO)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
