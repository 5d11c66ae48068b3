#!/usr/bin/env python3
"""The generator's reading of the declaration list and the host mode's output."""

import os
import subprocess
import sys
import tempfile
import unittest

GENERATOR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gen_api.py")


def run(list_text, mode="check"):
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "api.list")
        with open(path, "w", encoding="utf-8") as f:
            f.write(list_text)
        header, source = os.path.join(d, "api.h"), os.path.join(d, "api.cpp")
        args = [sys.executable, GENERATOR, "--list", path, "--mode", mode]
        if mode == "host":
            args += ["--include", "gen/api.h", header, source]
        p = subprocess.run(args, capture_output=True, text=True)
        out = ""
        if p.returncode == 0 and mode == "host":
            with open(header, encoding="utf-8") as h, open(source, encoding="utf-8") as s:
                out = h.read() + s.read()
        return p.returncode, p.stderr, out


class RejectsFaultyLines(unittest.TestCase):
    def test_each_fault_names_its_line(self):
        cases = [
            ("standard - yes int OzmA(void);\nmystery - yes int OzmB(void);\n", "api.list:2: unknown kind 'mystery'"),
            ("standard,colour=red - yes int OzmA(void);\n", "unknown option 'colour=red'"),
            ("standard x1 yes int OzmA(void);\n", "function number must be digits or -"),
            ("standard - maybe int OzmA(void);\n", "host must be yes or -"),
            ("fixed,says=unsupported - yes int OzmA(void);\n", "kind fixed has no host function"),
            ("fixed - - int OzmA(void);\n", "a fixed body says one of unsupported"),
            ("fixed,says=unsupported,result=x - - int OzmA(void);\n", "result takes a number"),
            ("plus - yes int ozm_term(int app_id);\n", 'a plus function ends in "_plus"'),
            ("standard - yes int OzmA(void);\nvoid - - void OzmA(void);\n", "OzmA is declared before"),
            ("remote 7 - int OzmA(void);\nremote 8 - int OzmA(int n);\n", "OzmA is declared before"),
            ("standard - yes int OzmA(..., int n);\n", '"..." must be the last parameter'),
            ("standard - yes int OzmA(int n)\n", "cannot read the signature"),
            ("text_dir,dir_at=9 - yes int OzmA(int n);\n", "dir_at=9 is outside the argument list"),
            ("standard,dir_at=2 - yes int OzmA(int n);\n", "dir_at without a directory"),
            ("standard -\n", "expected <kind> <number> <host> <signature>"),
            ("standard,program=no - yes int OzmA(void);\n", "program takes yes"),
        ]
        for text, message in cases:
            status, err, _ = run(text)
            self.assertEqual(status, 1, text)
            self.assertIn(message, err, text)

    def test_a_module_row_and_a_remote_row_may_share_a_name(self):
        status, err, _ = run("fixed,says=unsupported - - int OzmA(void);\nremote 7 - int OzmA(int n);\n")
        self.assertEqual(status, 0, err)


class ModuleStubs(unittest.TestCase):
    """A call a program answers itself (program=yes, or a number) keeps its name for that answer: its
    module stub goes to the route files as tk_host_<name>, apart from the other stubs."""

    LIST = """standard - yes int OzmPlain(int n);
standard,program=yes - yes int OzmArrayFree(OzmArray* a);
standard 12 yes int OzmRemote(int* n);
remote,client=hand 13 - int ozm_term(void);
"""

    def test_routed_stubs_are_apart_and_renamed(self):
        stubs = os.path.join(os.path.dirname(GENERATOR), "gen_plugin_stubs.py")
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "api.list")
            with open(path, "w", encoding="utf-8") as f:
                f.write(self.LIST)
            files = {k: os.path.join(d, k) for k in ("calls.h", "stubs.cpp", "routed.h", "routed.cpp")}
            p = subprocess.run([sys.executable, stubs, "--list", path, "--header", files["calls.h"],
                                "--source", files["stubs.cpp"], "--header-include", "calls.h",
                                "--route-header", files["routed.h"], "--route-source", files["routed.cpp"],
                                "--route-include", "routed.h"], capture_output=True, text=True)
            self.assertEqual(p.returncode, 0, p.stderr)
            text = {k: open(v, encoding="utf-8").read() for k, v in files.items()}
        for name in ("OzmPlain", "OzmArrayFree", "OzmRemote"):
            self.assertIn(" %s(" % name, text["calls.h"])
        self.assertIn('extern "C" int OzmPlain(int n) {', text["stubs.cpp"])
        self.assertNotIn("OzmArrayFree", text["stubs.cpp"])
        self.assertNotIn("OzmRemote", text["stubs.cpp"])
        self.assertIn("tk_host_routed_forget();", text["stubs.cpp"])
        for name in ("tk_host_OzmArrayFree", "tk_host_OzmRemote"):
            self.assertIn('extern "C" int %s(' % name, text["routed.cpp"])
            self.assertIn("int %s(" % name, text["routed.h"])
        self.assertNotIn("OzmPlain", text["routed.cpp"])
        self.assertNotIn("ozm_term", text["routed.cpp"] + text["stubs.cpp"])


class HostMode(unittest.TestCase):
    LIST = """# a comment
standard      -    yes  int Ozmb(int n);
standard      12   yes  int OzmB(OzmArray* a);
plus          -    yes  int ozm_term_plus(int app_id, int status);
older         -    yes  int ozmbundle_create(int n);
text_dir      -    yes  int OzmMessageDisplay(const char16_t* file, const char* key, ...);
plus,dir=menus,dir_at=3 - yes int ozmmenu_create_plus(int app_id, const char* name);
optional      -    yes  int OzmRibbonDefinitionfileLoad(const char16_t* file);
standard      -    -    int OzmNotOffered(void);
fixed,says=unsupported,result=-8 - - int OzmEngineerStart(void);
"""

    def setUp(self):
        status, err, self.out = run(self.LIST, "host")
        self.assertEqual(status, 0, err)

    def test_table_is_sorted_by_strcmp(self):
        names = [l.split('"')[1] for l in self.out.splitlines() if l.startswith("    {reinterpret_cast")]
        self.assertEqual(names, ["OzmB_v", "OzmMessageDisplay_v", "OzmRibbonDefinitionfileLoad_v", "Ozmb_v",
                                 "ozm_term_plus", "ozmbundle_create_v", "ozmmenu_create_plus"])

    def test_host_signatures_add_what_the_stub_adds(self):
        expected = [
            "int OzmB_v(int app_id, OzmArray* a);",
            "int ozm_term_plus(int app_id, int status);",
            "int ozmbundle_create_v(int n);",
            "int OzmMessageDisplay_v(int app_id, const char16_t* file, const char* key, const void* arg0, "
            "const void* arg1, const void* arg2, const void* arg3, const void* arg4, const void* arg5, "
            "const void* arg6, const void* arg7, const void* arg8, const void* arg9, const char* text_dir);",
            "int ozmmenu_create_plus(int app_id, const char* name, const char* menus_dir);",
            "int OzmRibbonDefinitionfileLoad_v(int app_id, const char16_t* file);",
        ]
        for line in expected:
            self.assertIn(line, self.out)

    def test_functions_the_host_lacks_are_absent(self):
        self.assertNotIn("OzmNotOffered", self.out)
        self.assertNotIn("OzmEngineerStart", self.out)
        self.assertIn('#include "gen/api.h"', self.out)


if __name__ == "__main__":
    unittest.main()
