#!/usr/bin/env python3
"""scripts/fuzz and scripts/crashtest run on a fresh clone, where build/ does not exist yet.

Each runs in a copy of the scripts folder with no build folder, with cmake, dpkg-query and the
programs they build stood in by stubs on PATH, so only what the scripts themselves do is tried."""

import os
import shutil
import stat
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))

# cmake: configuring does nothing; building makes each target a program that succeeds.
FAKE_CMAKE = """#!/bin/sh
if [ "$1" = "--build" ]; then
  build="$2"; shift 2
  while [ $# -gt 0 ]; do
    if [ "$1" = "--target" ]; then
      shift
      while [ $# -gt 0 ]; do printf '#!/bin/sh\\nexit 0\\n' > "$build/$1"; chmod +x "$build/$1"; shift; done
    else
      shift
    fi
  done
fi
exit 0
"""
# dpkg-query: every package is installed, so nothing is ever installed.
FAKE_DPKG_QUERY = """#!/bin/sh
printf 'install ok installed'
"""


def write_program(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)


class FreshClone(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="fresh-clone-")
        shutil.copytree(os.path.join(REPO, "scripts"), os.path.join(self.root, "scripts"))
        os.makedirs(os.path.join(self.root, "tests", "fuzz", "seeds"))
        self.bin = os.path.join(self.root, "stubs")
        os.makedirs(self.bin)
        write_program(os.path.join(self.bin, "cmake"), FAKE_CMAKE)
        write_program(os.path.join(self.bin, "dpkg-query"), FAKE_DPKG_QUERY)
        self.env = dict(os.environ, PATH=self.bin + os.pathsep + os.environ.get("PATH", ""))

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def run_script(self, *args):
        self.assertFalse(os.path.exists(os.path.join(self.root, "build")))
        return subprocess.run([os.path.join(self.root, "scripts", args[0])] + list(args[1:]), env=self.env,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120)

    def test_crashtest_runs_without_a_build_folder(self):
        r = self.run_script("crashtest", "1")
        self.assertEqual(r.returncode, 0, r.stdout)

    def test_fuzz_runs_without_a_build_folder(self):
        r = self.run_script("fuzz", "1")
        self.assertEqual(r.returncode, 0, r.stdout)
        self.assertIn("fuzz json:", r.stdout)


if __name__ == "__main__":
    unittest.main()
