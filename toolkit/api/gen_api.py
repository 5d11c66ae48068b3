#!/usr/bin/env python3
"""Generates code from the declaration list of the host toolkit API (ozm_api.list).

Modes:
  host  <header> <source>   the host's implementation declarations and its sorted function table

Each mode is one function in MODES; the list is parsed and checked once for all of them.
"""

import argparse
import re
import sys

KINDS = {
    # kind: (looked up under a host name, application id added by the stub)
    "standard": (True, True),
    "standard_comm": (True, True),
    "value": (True, True),
    "void": (True, True),
    "text_dir": (True, True),
    "menus_dir": (True, True),
    "resource_dir": (True, True),
    "plus": (True, False),
    "older": (True, False),
    "optional": (True, True),
    "older_form": (False, False),
    "fixed": (False, False),
    "obsolete": (False, False),
    # a function of the remote protocol only: no host table entry, no plug-in stub
    "remote": (False, False),
}
DIR_OF_KIND = {"text_dir": "text", "menus_dir": "menus", "resource_dir": "resource"}
DIRS = ("text", "menus", "resource")
# Message arguments a "..." stands for; OZM_MESSAGE_ARG_MAX in ozm_types.h.
MESSAGE_ARGS = 10
OPTIONS = ("missing", "dir", "dir_at", "client", "says", "result", "program")
# What a fixed body prints: its name, and for the modes that name it, the mode.
SAYS = ("unsupported", "unsupported_in", "meaningless_in")
SIGNATURE = re.compile(r"^(?P<ret>[A-Za-z_][\w\s\*]*?)\s*\b(?P<name>[A-Za-z_]\w*)\s*\((?P<params>.*)\)\s*;$")


class ListError(Exception):
    pass


class Function:
    def __init__(self, where, kind, options, number, host, ret, name, params):
        self.where = where
        self.kind = kind
        self.options = options
        self.number = number
        self.host = host
        self.ret = ret
        self.name = name
        self.params = params  # list of declarations; "..." for message arguments

    @property
    def host_name(self):
        if self.kind == "plus":
            return self.name
        return self.name + "_v"

    @property
    def answered_by_program(self):
        """A program answers the call itself (toolkit/utils) or over the remote protocol (a row with a
        number); a module's stub of it reaches the host only while a module's host binding is there."""
        return self.kind != "remote" and (self.number is not None or self.options.get("program") == "yes")

    @property
    def directory(self):
        return self.options.get("dir", DIR_OF_KIND.get(self.kind))

    def host_params(self):
        params = []
        if KINDS[self.kind][1]:
            params.append("int app_id")
        for p in self.params:
            if p == "...":
                params.extend("const void* arg%d" % i for i in range(MESSAGE_ARGS))
            else:
                params.append(p)
        if self.directory:
            dir_param = "const char* %s_dir" % self.directory
            at = int(self.options.get("dir_at", len(params) + 1))
            if at < 1 or at > len(params) + 1:
                raise ListError("%s: dir_at=%d is outside the argument list" % (self.where, at))
            params.insert(at - 1, dir_param)
        return params


def split_params(text):
    text = text.strip()
    if text in ("", "void"):
        return []
    params = [p.strip() for p in text.split(",")]
    for i, p in enumerate(params):
        if not p:
            raise ListError("empty parameter")
        if p == "..." and i != len(params) - 1:
            raise ListError('"..." must be the last parameter')
    return params


def parse(path):
    functions = []
    seen = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            where = "%s:%d" % (path, number)
            fields = line.split(None, 3)
            if len(fields) != 4:
                raise ListError("%s: expected <kind> <number> <host> <signature>" % where)
            kind_field, num_field, host_field, signature = fields
            kind, *option_fields = kind_field.split(",")
            if kind not in KINDS:
                raise ListError("%s: unknown kind %r" % (where, kind))
            options = {}
            for o in option_fields:
                key, sep, value = o.partition("=")
                if not sep or key not in OPTIONS:
                    raise ListError("%s: unknown option %r" % (where, o))
                options[key] = value
            if "dir_at" in options and not options["dir_at"].isdigit():
                raise ListError("%s: dir_at takes a number" % where)
            if "client" in options and options["client"] != "hand":
                raise ListError("%s: client takes hand" % where)
            if "program" in options and options["program"] != "yes":
                raise ListError("%s: program takes yes" % where)
            if "dir" in options and options["dir"] not in DIRS:
                raise ListError("%s: unknown directory %r" % (where, options["dir"]))
            if num_field != "-" and not num_field.isdigit():
                raise ListError("%s: function number must be digits or -" % where)
            if host_field not in ("yes", "-"):
                raise ListError("%s: host must be yes or -" % where)
            host = host_field == "yes"
            if host and not KINDS[kind][0]:
                raise ListError("%s: kind %s has no host function" % (where, kind))
            if kind == "fixed" and options.get("says") not in SAYS:
                raise ListError("%s: a fixed body says one of %s" % (where, ", ".join(SAYS)))
            if "result" in options and not re.fullmatch(r"-?\d+", options["result"]):
                raise ListError("%s: result takes a number" % where)
            m = SIGNATURE.match(signature)
            if not m:
                raise ListError("%s: cannot read the signature %r" % (where, signature))
            try:
                params = split_params(m.group("params"))
            except ListError as e:
                raise ListError("%s: %s" % (where, e))
            name = m.group("name")
            if kind == "plus" and not name.endswith("_plus"):
                raise ListError('%s: a plus function ends in "_plus"' % where)
            # A remote row is the session client's call and every other row the module's, so one
            # name may have one of each (a call the module answers itself in DLL mode).
            side = (name, kind == "remote")
            if side in seen:
                raise ListError("%s: %s is declared before, at %s" % (where, name, seen[side]))
            seen[side] = where
            fn = Function(where, kind, options, None if num_field == "-" else int(num_field), host,
                          " ".join(m.group("ret").split()), name, params)
            if "dir_at" in options and not fn.directory:
                raise ListError("%s: dir_at without a directory" % where)
            fn.host_params()  # checks dir_at
            functions.append(fn)
    return functions


BANNER = "// Generated from toolkit/api/ozm_api.list by toolkit/api/gen_api.py; do not edit.\n"


def write_host(functions, outputs, include):
    if len(outputs) != 2:
        raise ListError("mode host writes <header> <source>")
    if not include:
        raise ListError("mode host needs --include, the header's name as the source includes it")
    header, source = outputs
    offered = sorted((f for f in functions if f.host), key=lambda f: f.host_name.encode())
    with open(header, "w", encoding="utf-8") as h:
        h.write(BANNER)
        h.write("// The host session's implementations of the toolkit API and the table it hands a plug-in.\n")
        h.write("#pragma once\n\n")
        h.write('#include "toolkit/api/host_table.h"\n#include "toolkit/api/ozm_types.h"\n\n')
        h.write("static_assert(OZM_MESSAGE_ARG_MAX == %d, \"ozm_types.h and gen_api.py agree\");\n\n" % MESSAGE_ARGS)
        h.write("namespace kormo::api {\n\n")
        for f in offered:
            h.write("%s %s(%s);\n" % (f.ret, f.host_name, ", ".join(f.host_params())))
        h.write("\n// The entries sorted by name (strcmp); count() of them.\n")
        h.write("const OzmHostFunctionEntry* host_function_table();\n")
        h.write("int host_function_count();\n\n")
        h.write("} // namespace kormo::api\n")
    with open(source, "w", encoding="utf-8") as s:
        s.write(BANNER)
        s.write('#include "%s"\n\n' % include)
        s.write("namespace kormo::api {\n\nnamespace {\n\n")
        s.write("const OzmHostFunctionEntry host_entries[] = {\n")
        for f in offered:
            s.write('    {reinterpret_cast<void*>(&%s), "%s"},\n' % (f.host_name, f.host_name))
        s.write("};\n\n} // namespace\n\n")
        s.write("const OzmHostFunctionEntry* host_function_table() { return host_entries; }\n\n")
        s.write("int host_function_count() { return static_cast<int>(sizeof(host_entries) / sizeof(host_entries[0])); }\n\n")
        s.write("} // namespace kormo::api\n")


MODES = {"host": write_host}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--list", required=True, help="the declaration list")
    parser.add_argument("--mode", required=True, choices=sorted(MODES) + ["check"])
    parser.add_argument("--include", help="the generated header as sources include it")
    parser.add_argument("outputs", nargs="*")
    args = parser.parse_args()
    try:
        functions = parse(args.list)
        if args.mode != "check":
            MODES[args.mode](functions, args.outputs, args.include)
    except (ListError, OSError) as e:
        print("gen_api: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
