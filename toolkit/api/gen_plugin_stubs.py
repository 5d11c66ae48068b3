#!/usr/bin/env python3
"""Generates the plug-in's host stubs from the declaration list (ozm_api.list).

  gen_plugin_stubs.py --list ozm_api.list [--list more.list ...] [--header <file>]
                      [--source <file> --header-include <header as included>]
                      [--route-header <file> --route-source <file> --route-include <header as included>]

The header declares the toolkit API as a module calls it; the source holds the stubs that answer it.
One stub per function that the plug-in reaches through a stub: it looks its host function up by name
on first use, keeps the address, and calls it with the application id first (the plus and older kinds
without it) and the directory its kind adds; a missing function is reported and gives the kind's
missing-function result. A fixed function gets the body that answers it without the host: it prints
that the call is not supported (or not meaningful) and returns its result, or the count printed.
Optional and older_form functions get no generated stub.

A call that a program answers itself or over the remote protocol (answered_by_program) keeps its
name for the program's own answer (toolkit/utils, toolkit/async/calls); its module stub is written to
the route files as tk_host_<name>, which that answer calls while a module's host binding is there.
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_api  # noqa: E402

STUB_KINDS = ("standard", "standard_comm", "value", "void", "text_dir", "menus_dir", "resource_dir",
              "plus", "older", "obsolete", "fixed")
MISSING = {"standard_comm": "-11"}
DIR_GETTER = {"text": "tk_text_dir_get()", "menus": "tk_menus_dir_get()", "resource": "tk_resource_dir_get()"}
FIXED_TEXTS = {"unsupported": "function %s is not supported\\n",
               "unsupported_in": "function %s is not supported in %%s\\n",
               "meaningless_in": "function %s is not meaningful in %%s\\n"}
MODE_NAME = "OzmDevelop Plus"
IDENT = re.compile(r"([A-Za-z_]\w*)\s*(\[[^\]]*\])*\s*$")


def param_name(decl):
    m = IDENT.search(decl)
    if not m:
        raise gen_api.ListError("cannot find the parameter name in %r" % decl)
    return m.group(1)


def missing_result(fn):
    if fn.ret == "void":
        return None
    if "missing" in fn.options:
        value = fn.options["missing"]
        return "nullptr" if value == "null" else value
    if fn.kind == "value":
        return "nullptr" if fn.ret.endswith("*") else "0"
    return MISSING.get(fn.kind, "-1")


def signature_of(fn):
    fixed = [p for p in fn.params if p != "..."]
    return ", ".join(fixed + (["..."] if fn.params[-1:] == ["..."] else [])) or "void"


def stub_name(fn):
    return "tk_host_" + fn.name if fn.answered_by_program else fn.name


def write_stub(s, fn, index):
    variadic = fn.params[-1:] == ["..."]
    fixed = [p for p in fn.params if p != "..."]
    s.write('extern "C" %s %s(%s) {\n' % (fn.ret, stub_name(fn), signature_of(fn)))
    if fn.kind == "obsolete":
        s.write("    return OZM_TK_OBSOLETE_FUNC;\n}\n\n")
        return
    if fn.kind == "fixed":
        write_fixed_body(s, fn, fixed)
        return
    args = []
    if gen_api.KINDS[fn.kind][1]:
        args.append("tk_application_id()")
    args += [param_name(p) for p in fixed]
    if variadic:
        s.write("    const void* message_args[OZM_MESSAGE_ARG_MAX] = {};\n")
        s.write("    va_list list;\n    va_start(list, %s);\n" % param_name(fixed[-1]))
        s.write("    for (int i = 0; i < OZM_MESSAGE_ARG_MAX; ++i) {\n")
        s.write("        message_args[i] = va_arg(list, const void*);\n")
        s.write("        if (!message_args[i]) {\n            break;\n        }\n    }\n    va_end(list);\n")
        args += ["message_args[%d]" % i for i in range(10)]
    if fn.directory:
        at = int(fn.options.get("dir_at", len(args) + 1))
        args.insert(at - 1, DIR_GETTER[fn.directory])
    host_types = ", ".join(fn.host_params()) or "void"
    s.write("    using HostFunction = %s (*)(%s);\n" % (fn.ret, host_types))
    s.write("    void*& stub_slot = stub_slots[%d];\n" % index)
    s.write("    if (!stub_slot) {\n")
    s.write('        stub_slot = tk_host_function_lookup("%s");\n' % fn.host_name)
    s.write("    }\n    if (!stub_slot) {\n")
    s.write('        tk_host_function_missing("%s");\n' % fn.host_name)
    miss = missing_result(fn)
    s.write("        return%s;\n    }\n" % ("" if miss is None else " " + miss))
    call = "reinterpret_cast<HostFunction>(stub_slot)(%s)" % ", ".join(args)
    s.write("    %s\n}\n\n" % ("%s;" % call if fn.ret == "void" else "return %s;" % call))


def write_fixed_body(s, fn, params):
    for p in params:
        s.write("    (void)%s;\n" % param_name(p))
    says = fn.options["says"]
    text = FIXED_TEXTS[says] % fn.name
    printing = 'ct_printf("%s"%s)' % (text, "" if says == "unsupported" else ', "%s"' % MODE_NAME)
    if fn.ret == "void":
        s.write("    %s;\n}\n\n" % printing)
    elif "result" in fn.options:
        s.write("    %s;\n    return %s;\n}\n\n" % (printing, fn.options["result"]))
    else:
        s.write("    return %s;\n}\n\n" % printing)


def write_header(stubs, header):
    with open(header, "w", encoding="utf-8") as h:
        h.write(gen_api.BANNER.replace("gen_api.py", "gen_plugin_stubs.py"))
        h.write("// The host toolkit API as a toolkit module calls it. A module answers these calls with its\n"
                "// stubs (tvq100: plugin_base), which reach the host through the table it hands over.\n")
        h.write("#pragma once\n\n#include \"toolkit/api/ozm_types.h\"\n#include \"toolkit/api/ozm_types_data.h\"\n\nextern \"C\" {\n\n")
        for f in stubs:
            h.write("%s %s(%s);\n" % (f.ret, f.name, signature_of(f)))
        h.write("\n} // extern \"C\"\n")


def write_route_header(routed, header):
    with open(header, "w", encoding="utf-8") as h:
        h.write(gen_api.BANNER.replace("gen_api.py", "gen_plugin_stubs.py"))
        h.write("// The module stubs of the calls a program answers itself or over the remote protocol: the\n"
                "// program's own call hands over to them while a module's host binding is there.\n")
        h.write("#pragma once\n\n#include \"toolkit/api/ozm_types.h\"\n#include \"toolkit/api/ozm_types_data.h\"\n\nextern \"C\" {\n\n")
        for f in routed:
            h.write("%s %s(%s);\n" % (f.ret, stub_name(f), signature_of(f)))
        h.write("\n// Empties the cached host addresses of these stubs.\nvoid tk_host_routed_forget();\n")
        h.write("\n} // extern \"C\"\n")


def write_source(stubs, source, header_include, forget, also_forget=None, also_include=None):
    with open(source, "w", encoding="utf-8") as s:
        s.write(gen_api.BANNER.replace("gen_api.py", "gen_plugin_stubs.py"))
        s.write('#include "%s"\n' % header_include)
        if also_include:
            s.write('#include "%s"\n' % also_include)
        s.write("\n")
        s.write('#include "coretools/ctwcfun/ct_format.h"\n#include "toolkit/host/host_route.h"\n\n')
        s.write("#include <cstdarg>\n\n")
        s.write("namespace {\n\n// One cached host address per stub, filled on its first successful look-up.\n")
        s.write("void* stub_slots[%d];\n\n} // namespace\n\n" % max(1, len(stubs)))
        s.write("void %s() {\n    for (void*& stub_slot : stub_slots) {\n"
                "        stub_slot = nullptr;\n    }\n" % forget)
        if also_forget:
            s.write("    %s();\n" % also_forget)
        s.write("}\n\n")
        for i, f in enumerate(stubs):
            write_stub(s, f, i)


def write_plugin(functions, args):
    if not args.header and not args.source and not args.route_source:
        raise gen_api.ListError("writes --header <file>, --source <file>, --route-source <file> or some")
    if args.source and not args.header_include:
        raise gen_api.ListError("--source needs --header-include")
    if args.route_source and not (args.route_header and args.route_include):
        raise gen_api.ListError("--route-source needs --route-header and --route-include")
    stubs = [f for f in functions if f.kind in STUB_KINDS]
    if args.header:
        write_header(stubs, args.header)
    if args.source:
        write_source([f for f in stubs if not f.answered_by_program], args.source, args.header_include,
                     "tk_host_stubs_forget", "tk_host_routed_forget" if args.route_source else None,
                     args.route_include if args.route_source else None)
    if args.route_source:
        routed = [f for f in stubs if f.answered_by_program]
        write_route_header(routed, args.route_header)
        write_source(routed, args.route_source, args.route_include, "tk_host_routed_forget")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--list", required=True, action="append", help="a declaration list")
    parser.add_argument("--header", help="the declarations to write")
    parser.add_argument("--source", help="the stubs to write")
    parser.add_argument("--header-include", help="the declarations' header as the stubs include it")
    parser.add_argument("--route-header", help="the declarations of the routed stubs to write")
    parser.add_argument("--route-source", help="the routed stubs to write")
    parser.add_argument("--route-include", help="the routed stubs' header as they include it")
    args = parser.parse_args()
    try:
        functions = []
        for path in args.list:
            functions += gen_api.parse(path)
        # The session client's remote rows are not the module's to declare.
        names = [f.name for f in functions if f.kind != "remote"]
        twice = sorted({n for n in names if names.count(n) > 1})
        if twice:
            raise gen_api.ListError("declared in more than one list: %s" % ", ".join(twice))
        write_plugin(functions, args)
    except (gen_api.ListError, OSError) as e:
        print("gen_plugin_stubs: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
