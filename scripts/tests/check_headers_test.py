#!/usr/bin/env python3
"""Runs scripts/check-headers on a small tree made in a scratch folder and checks what it reports."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "check-headers")
COMPILER = os.environ.get("CXX", "c++")

TREE = {
    "lib/name.h": "#pragma once\n#include <string>\nstd::string name();\n",
    "lib/user.h": '#pragma once\n#include "lib/name.h"\ninline std::size_t name_size() { return name().size(); }\n',
    "lib/name.cpp": '#include "lib/name.h"\nstd::string name() { return "x"; }\n',
    # Not a library's headers: a test's, a fuzz target's.
    "lib/tests/helper.h": "#pragma once\nstd::string helper();\n",
    "fuzz/harness.h": "#pragma once\nstd::vector<int> inputs();\n",
}


@unittest.skipUnless(shutil.which(COMPILER), "needs a C++ compiler")
class CheckHeadersTest(unittest.TestCase):
    def run_check(self, changes=None):
        with tempfile.TemporaryDirectory() as root:
            files = dict(TREE)
            files.update(changes or {})
            for rel, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(rel)), exist_ok=True)
                with open(os.path.join(root, rel), "w", encoding="utf-8") as f:
                    f.write(text)
            commands = os.path.join(root, "compile_commands.json")
            with open(commands, "w", encoding="utf-8") as f:
                json.dump([{"directory": root, "file": os.path.join(root, "lib/name.cpp"),
                            "command": f"{COMPILER} -I{root} -std=c++20 -c lib/name.cpp"}], f)
            done = subprocess.run([sys.executable, CHECK, "--root", root, "--compile-commands", commands,
                                   "--compiler", COMPILER], capture_output=True, text=True)
            return done.returncode, done.stdout

    def test_accepts_headers_that_compile_alone(self):
        code, out = self.run_check()
        self.assertEqual(out.splitlines(), ["check-headers: 2 headers compile on their own"])
        self.assertEqual(code, 0, out)

    def test_reports_a_header_that_leans_on_its_includer(self):
        # Compiles where its includer brought <string> in first, as in a unity batch; not on its own.
        lean = {"lib/lean.h": "#pragma once\nstd::string lean();\n",
                "lib/name.cpp": '#include <string>\n#include "lib/lean.h"\n'}
        code, out = self.run_check(lean)
        self.assertEqual(code, 1, out)
        lines = out.splitlines()
        self.assertEqual(len(lines), 1, out)
        self.assertTrue(lines[0].startswith("lib/lean.h: does not compile on its own: "), out)
        # The compiler's first error, at the header's own line (its wording is the compiler's).
        self.assertIn("lib/lean.h:2:", lines[0])
        self.assertIn("error", lines[0])


if __name__ == "__main__":
    unittest.main()
