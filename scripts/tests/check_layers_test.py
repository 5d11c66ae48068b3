#!/usr/bin/env python3
"""Runs scripts/check-layers on small trees made in a scratch folder and checks what it reports."""

import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECK = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "check-layers")

TABLE = """\
# Architecture

### Library targets

| target | folders | may use | tests may also use |
|---|---|---|---|
| `low` | `low` | - | - |
| `mid` | `mid`, `mid/extra` | `low`, `mid_core` | - |
| `mid_core` | `mid/core` | `low` | - |
| `top` | `top` | `mid` | `host_lib` |
| `host_lib` | `host` | `low` | - |
| `ulmar_testing` | `testing` | - | - |
| `not_built_yet` | `later` | `top` | - |

### Operating-system seam

| folder | why |
|---|---|
| `low` | the seam |
| `host` | the stand-in host |

### Operating-system headers outside the seam

| header | where | reason |
|---|---|---|
| `<sys/stat.h>` | `mid/record.h` | `struct stat` is in the public record |
"""

# A tree that keeps to the table: includes and links only downwards, OS headers only in the seam or
# where the table lists them, tests using their target, the test library and the host.
GOOD_TREE = {
    "CMakeLists.txt": "add_subdirectory(low)\n# target_link_libraries(low PRIVATE top) is only a comment\n",
    "low/CMakeLists.txt": "add_library(low low.cpp)\n",
    "low/low.h": "#pragma once\n#include <unistd.h>\n",
    "low/low.cpp": '#include "low/low.h"\n#include <sys/types.h>\n',
    "mid/CMakeLists.txt": ("ulmar_folder_library(NAME mid SUBDIRS extra LIBS low ${CMAKE_DL_LIBS} ICU::uc)\n"
                           "add_library(mid_objects OBJECT gen.cpp)\n"
                           "ulmar_test(NAME mid_test SOURCES tests/mid_test.cpp LIBS mid ulmar_testing)\n"),
    "mid/record.h": '#pragma once\n#include <sys/stat.h>\n#include "low/low.h"\n',
    "mid/extra/x.cpp": '#include "mid/record.h"\n#include "mid/core/core.h"\n',
    "mid/core/core.h": '#pragma once\n#include "low/low.h"\n',
    "mid/tests/mid_test.cpp": '#include <fcntl.h>\n#include "mid/record.h"\n#include "testing/files.h"\n',
    "top/CMakeLists.txt": ("add_library(top STATIC top.cpp)\ntarget_link_libraries(top\n  PUBLIC mid\n"
                           "  PRIVATE $<BUILD_INTERFACE:low> Threads::Threads)\n"
                           "ulmar_test(NAME top_test SOURCES tests/top_test.cpp LIBS top host_lib)\n"),
    "top/top.cpp": ('#include "mid/extra/x.h"\n#include "top/generated/stubs.h"\n#include <vector>\n'
                    '/*\n#include "later/above.h"\n*/\n'),
    "top/tests/top_test.cpp": '#include "host/session.h"\n#include "top/top.h"\n',
    "host/CMakeLists.txt": "add_library(host_lib session.cpp)\ntarget_link_libraries(host_lib PRIVATE low)\n",
    "host/session.cpp": "#include <dlfcn.h>\n",
    "testing/files.h": "#pragma once\n#include <string>\n",
}


def make_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


class CheckLayersTest(unittest.TestCase):
    def run_check(self, changes=None, table=TABLE):
        with tempfile.TemporaryDirectory() as root:
            files = dict(GOOD_TREE)
            files.update(changes or {})
            files["docs/ARCHITECTURE.md"] = table
            make_tree(root, files)
            done = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
            return done.returncode, done.stdout

    def test_accepts_a_tree_that_keeps_to_the_table(self):
        code, out = self.run_check()
        self.assertEqual(out.splitlines()[-1:], ["check-layers: 7 targets, includes and links as the table allows"])
        self.assertEqual(code, 0, out)

    def test_reports_each_break_with_its_place_and_rule(self):
        class Case:
            def __init__(self, name, changes, expected):
                self.name, self.changes, self.expected = name, changes, expected

        cases = [
            Case("an include upwards names the file, the line and the rule",
                 {"low/low.cpp": '#include "low/low.h"\n\n#include "top/top.h"\n'},
                 ['low/low.cpp:3: low may not include "top/top.h" of top: low may use nothing']),
            Case("a sub-folder target is its own target: the longest folder wins",
                 {"mid/core/core.cpp": '#include "mid/record.h"\n'},
                 ['mid/core/core.cpp:1: mid_core may not include "mid/record.h" of mid: mid_core may use low']),
            Case("an include sideways from a test",
                 {"mid/tests/mid_test.cpp": '#include "host/session.h"\n'},
                 ['mid/tests/mid_test.cpp:1: tests of mid may not include "host/session.h" of host_lib: '
                  "mid may use low, mid_core"]),
            Case("a link upwards, in a folder library",
                 {"low/CMakeLists.txt": "add_library(low low.cpp)\n\ntarget_link_libraries(low PRIVATE mid)\n"},
                 ["low/CMakeLists.txt:3: low may not link mid (mid): low may use nothing",
                  "circle in the link graph: low -> mid -> low"]),
            Case("a link of a helper target counts for the target owning its folder",
                 {"low/CMakeLists.txt": "add_library(low_helper OBJECT h.cpp)\ntarget_link_libraries(low_helper PUBLIC mid_objects)\n"},
                 ["low/CMakeLists.txt:2: low_helper may not link mid_objects (mid): low may use nothing",
                  "circle in the link graph: low -> mid -> low"]),
            Case("a test's LIBS",
                 {"mid/CMakeLists.txt": "ulmar_test(NAME mid_test SOURCES tests/mid_test.cpp LIBS mid top)\n"},
                 ["mid/CMakeLists.txt:1: test mid_test of mid may not link top (top): mid may use low, mid_core"]),
            Case("an operating-system header outside the seam",
                 {"mid/extra/x.cpp": '#include "mid/record.h"\n#include <sys/mman.h>\n#include <dlfcn.h>\n'},
                 ["mid/extra/x.cpp:2: <sys/mman.h> is an operating-system header outside the seam (low/, host/) "
                  "and not a listed exception",
                  "mid/extra/x.cpp:3: <dlfcn.h> is an operating-system header outside the seam (low/, host/) "
                  "and not a listed exception"]),
            Case("an exception holds only where the table lists it",
                 {"top/top.cpp": "#include <sys/stat.h>\n"},
                 ["top/top.cpp:1: <sys/stat.h> is an operating-system header outside the seam (low/, host/) "
                  "and not a listed exception"]),
            Case("a file in no target's folder",
                 {"stray/x.cpp": "int x;\n"},
                 ["stray/x.cpp: no target of the table owns this file's folder"]),
        ]
        for case in cases:
            with self.subTest(case.name):
                code, out = self.run_check(case.changes)
                self.assertEqual(code, 1, out)
                for line in case.expected:
                    self.assertIn(line, out.splitlines())
                self.assertEqual(len(out.splitlines()), len(case.expected), out)

    def test_reports_a_circle_in_the_table(self):
        table = TABLE.replace("| `low` | `low` | - | - |", "| `low` | `low` | `top` | - |")
        code, out = self.run_check(table=table)
        self.assertEqual(code, 1, out)
        self.assertIn("docs/ARCHITECTURE.md: circle in the table: low -> top -> mid -> low "
                      "(these reach each other: low, mid, mid_core, top)", out.splitlines())

    def test_reports_a_circle_of_three_in_the_link_graph_with_every_member(self):
        changes = {
            "low/CMakeLists.txt": "add_library(low low.cpp)\ntarget_link_libraries(low PUBLIC host_lib)\n",
            "host/CMakeLists.txt": "add_library(host_lib session.cpp)\ntarget_link_libraries(host_lib PRIVATE top)\n",
        }
        code, out = self.run_check(changes)
        self.assertEqual(code, 1, out)
        self.assertIn("circle in the link graph: host_lib -> top -> mid -> low -> host_lib", out.splitlines())

    def test_reports_table_mistakes(self):
        table = TABLE.replace("| `mid_core` | `mid/core` | `low` | - |",
                              "| `mid_core` | `mid/core` | `lower` | - |\n| `mid_too` | `mid` | - | - |")
        table = table.replace("`struct stat` is in the public record", "")
        code, out = self.run_check(table=table)
        self.assertEqual(code, 1, out)
        for line in ["docs/ARCHITECTURE.md: mid_core may use lower, which is not in the table",
                     "docs/ARCHITECTURE.md:10: folder mid belongs to mid already",
                     "docs/ARCHITECTURE.md:27: an operating-system header exception gives no reason"]:
            self.assertIn(line, out.splitlines())


# The archives of a tree, as C sources: each calls the one below it; the test library of top calls top;
# an inline definition (weak) may stand in two archives.
ARCHIVES = {
    "low": "int low_value(void) { return 1; }\n"
           "__attribute__((weak)) int shared_inline(void) { return 0; }\n",
    "mid": "int low_value(void);\nint mid_value(void) { return low_value() + 1; }\n"
           "__attribute__((weak)) int shared_inline(void) { return 0; }\n",
    "top": "int mid_value(void);\nint top_value(void) { return mid_value() + 1; }\n"
           "int puts(const char*);\nint say(void) { return puts(\"from libc\"); }\n",
    "top_fake": "int top_value(void);\nint fake_value(void) { return top_value(); }\n",
}


@unittest.skipUnless(shutil.which("cc") and shutil.which("ar") and shutil.which("nm"), "needs cc, ar and nm")
class SymbolCheckTest(unittest.TestCase):
    def run_check(self, sources=None):
        with tempfile.TemporaryDirectory() as root:
            files = dict(GOOD_TREE)
            files["top/tests/fake.cmake"] = "add_library(top_fake STATIC fake.c)\n"
            files["mid/tests/fake.cmake"] = "add_library(mid_fake STATIC fake.c)\n"
            files["docs/ARCHITECTURE.md"] = TABLE
            make_tree(root, files)
            archive_dir = os.path.join(root, "build", "archive")
            os.makedirs(archive_dir)
            for name, text in dict(ARCHIVES, **(sources or {})).items():
                source = os.path.join(archive_dir, name + ".c")
                with open(source, "w", encoding="utf-8") as f:
                    f.write(text)
                subprocess.run(["cc", "-c", "-o", source + ".o", source], check=True)
                subprocess.run(["ar", "rc", os.path.join(archive_dir, "lib%s.a" % name), source + ".o"], check=True)
            done = subprocess.run([sys.executable, CHECK, "--root", root, "--archives", archive_dir,
                                   "--symbols-only"], capture_output=True, text=True)
            return done.returncode, done.stdout

    def test_accepts_archives_that_keep_to_the_table(self):
        code, out = self.run_check()
        self.assertEqual(out.splitlines(), ["check-layers: 7 targets, symbols as the table allows"])
        self.assertEqual(code, 0, out)

    def test_reports_each_fault(self):
        cases = [
            ("a definition in two archives",
             {"top": ARCHIVES["top"] + "int low_value(void) { return 2; }\n"},
             ["low_value is defined in more than one archive: low, top"]),
            ("a call upwards",
             {"low": ARCHIVES["low"] + "int top_value(void);\nint up(void) { return top_value(); }\n"},
             ["low needs top_value, defined only in top: low may use nothing"]),
            ("a test library may use what its target's tests may use, and no more",
             {"top_fake": "int host_value(void);\nint fake_value(void) { return host_value(); }\n",
              "host_lib": "int host_value(void) { return 3; }\n",
              "mid_fake": "int host_value(void);\nint mid_fake_value(void) { return host_value(); }\n"},
             ["test library mid_fake of mid needs host_value, defined only in host_lib: mid may use low, mid_core"]),
        ]
        for name, sources, expected in cases:
            with self.subTest(name):
                code, out = self.run_check(sources)
                self.assertEqual(code, 1, out)
                self.assertEqual(out.splitlines(), expected)


if __name__ == "__main__":
    unittest.main()
