#!/usr/bin/env python3
"""Generates the remote form of the toolkit API from the declaration list (ozm_api.list).

  gen_remote.py --list ozm_api.list --records <header> <source>
  gen_remote.py --list ozm_api.list --stubs <source>
  gen_remote.py --list ozm_api.list --serve <source> --host-include <header as included>

Every function with a number travels by that number. --records writes its argument and result
records, their XDR routines and display routines, and the tables indexed by function number (request
and reply dispatch, names, the largest records); --stubs writes the client stubs that send a call and
hand its result back; --serve writes the host's service table: one routine per numbered function the
host offers, calling its implementation (mode host of gen_api.py). The argument record holds the input arguments in order; the result record starts
with the status word, then the outputs in order.
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_api  # noqa: E402

FUNCTION_COUNT = 7974
BANNER = gen_api.BANNER.replace("gen_api.py", "gen_remote.py")
SCALARS = ("int", "OzmBoolean", "OzmMdlType", "OzmItemType", "OzmCmdAccess")
WIDE_BUFFERS = {"OzmName": 32, "OzmFileName": 32, "OzmLine": 81, "OzmComment": 256, "OzmPath": 260,
                "OzmObjectText": 80}
# Byte blocks that only the remote records know: the simplified-representation head and body.
BYTE_BUFFERS = {"OzmSimprepHead": 68, "OzmSimprepBody": 908}
# Blocks a request carries: the head of an analysis type and the indexes of its 13 callbacks.
BYTE_INPUTS = {"OzmAnalysisTypeHead": 64}
INT_INPUTS = {"OzmAnalysisCallbackIndexes": 13}
HANDLES = ("OzmMdl",)
# Model items a call takes by value (a visited coordinate system or axis).
ITEM_VALUES = ("OzmModelitem", "OzmCsys", "OzmAxis")
# Records of 32-bit words a call reads (a component's placement, a drawing area's point or rectangle)
# or fills (a drawing area's size), by their count of words.
WORD_RECORD_INPUTS = {"OzmUIPlacement": 14, "OzmUIPoint": 2, "OzmUIRectangle": 4, "OzmUIMessageButton": 1}
WORD_RECORD_OUTPUTS = {"OzmUISize": 2}
# The visit actions and filters whose item is a model item: a function pointer travels as the index
# of its row in the application's callback table, and the session calls back by that index.
VISIT_ACTIONS = ("OzmFeatureVisitAction", "OzmGeomitemVisitAction", "OzmCsysVisitAction",
                 "OzmModelitemVisitAction")
VISIT_FILTERS = ("OzmFeatureFilterAction", "OzmGeomitemFilterAction", "OzmCsysFilterAction",
                 "OzmModelitemFilterAction")
DECL = re.compile(r"^(?P<type>.*?)\s*(?P<name>[A-Za-z_]\w*)$")


class Param:
    """One argument: its C declaration, where it goes (in or out) and how it is coded."""

    def __init__(self, fn, decl):
        m = DECL.match(decl)
        if not m:
            raise gen_api.ListError("%s: cannot read the parameter %r" % (fn.where, decl))
        self.decl = decl
        self.name = m.group("name")
        t = " ".join(m.group("type").replace("*", " * ").split())
        self.size = 0
        self.by_value = False
        if t in SCALARS:
            self.form, self.out = "int", False
        elif t == "double":
            self.form, self.out = "double", False
        elif t in HANDLES:
            self.form, self.out = "handle", False
        elif t == "const char16_t *":
            self.form, self.out = "wide", False
        elif t == "const char *":
            self.form, self.out = "text", False
        elif t.endswith(" *") and t[:-2] in SCALARS:
            self.form, self.out = "int", True
        elif t == "double *":
            self.form, self.out = "double", True
        elif t.endswith(" *") and t[:-2] in HANDLES:
            self.form, self.out = "handle", True
        elif t in WIDE_BUFFERS:
            self.form, self.out, self.size = "wide_buffer", True, WIDE_BUFFERS[t]
        elif t in BYTE_BUFFERS:
            self.form, self.out, self.size = "byte_buffer", True, BYTE_BUFFERS[t]
        elif t.startswith("const ") and t[6:] in BYTE_INPUTS:
            self.form, self.out, self.size = "byte_buffer", False, BYTE_INPUTS[t[6:]]
        elif t.startswith("const ") and t[6:] in INT_INPUTS:
            self.form, self.out, self.size = "int_vector", False, INT_INPUTS[t[6:]]
        elif t == "char * *":
            self.form, self.out = "text", True
        elif t == "char16_t * *":
            self.form, self.out = "wide", True
        elif t == "char * * *":
            self.form, self.out = "text_list", True
        elif t == "char16_t * * *":
            self.form, self.out = "wide_list", True
        elif t == "const OzmModelitem *":
            self.form, self.out = "item", False
        elif t in ITEM_VALUES:
            self.form, self.out, self.by_value = "item", False, True
        elif t in ("OzmModelitem *", "OzmCsys *"):
            self.form, self.out = "item", True
        elif t in VISIT_ACTIONS:
            self.form, self.out = "visit_action", False
        elif t in VISIT_FILTERS:
            self.form, self.out = "visit_filter", False
        elif t == "OzmUIAction":
            self.form, self.out = "ui_action", False
        elif t == "OzmAppData" and self.name == "data":
            # The session keeps the action's callback index as the action's data.
            self.form, self.out = "ui_data", False
        elif t == "void *" and self.name == "data":
            # The application data of a visit stays with the application's callback rows.
            self.form, self.out = "visit_data", False
        elif t.endswith(" *") and t[:-2] in WORD_RECORD_INPUTS:
            self.form, self.out, self.size = "word_record", False, WORD_RECORD_INPUTS[t[:-2]]
            self.record = t[:-2]
        elif t.endswith(" *") and t[:-2] in WORD_RECORD_OUTPUTS:
            self.form, self.out, self.size = "word_record", True, WORD_RECORD_OUTPUTS[t[:-2]]
            self.record = t[:-2]
        else:
            raise gen_api.ListError("%s: %s travels by number but its argument %r has no remote form"
                                    % (fn.where, fn.name, decl))

    def field(self):
        return {"int": "int32_t %s;", "double": "double %s;", "handle": "uint64_t %s;",
                "wide": "char16_t* %s;", "text": "char* %s;",
                "wide_buffer": "char16_t %%s[%d];" % self.size,
                "byte_buffer": "unsigned char %%s[%d];" % self.size,
                "int_vector": "int32_t %%s[%d];" % self.size,
                "word_record": "int32_t %%s[%d];" % self.size,
                "word_records": "int32_t* %s;", "array_count": "int32_t %s;",
                # A model item: its type, its id and its owner as the session's model handle.
                "item": "int32_t %s_type;\n    int32_t {0}_id;\n    uint64_t {0}_owner;".replace("{0}", self.name),
                "list_count": "int32_t %s;", "text_list": "char** %s;",
                "visit_action": "int32_t %s;", "visit_filter": "int32_t %s;", "ui_action": "int32_t %s;",
                "wide_list": "char16_t** %s;"}[self.form] % self.name

    def coder(self):
        f = "r->%s" % self.name
        if self.form in ("list_count", "array_count"):
            return None  # the list or array it counts codes it
        if self.form == "item":
            return ("xdr_int(xdrs, &%s_type) && xdr_int(xdrs, &%s_id) && xdr_u_int64_t(xdrs, &%s_owner)"
                    % (f, f, f))
        if self.form == "word_records":
            return "code_word_records(xdrs, &r->%s, &%s, %d)" % (self.count, f, self.size)
        if self.form in ("text_list", "wide_list"):
            return "code_list(xdrs, &r->%s, &%s, %s)" % (self.count, f,
                                                         "code_list_text" if self.form == "text_list" else "xdr_ozm_wstring2")
        return {"int": "xdr_int(xdrs, &%s)" % f,
                "visit_action": "xdr_int(xdrs, &%s)" % f,
                "visit_filter": "xdr_int(xdrs, &%s)" % f,
                "ui_action": "xdr_int(xdrs, &%s)" % f,
                "double": "xdr_double(xdrs, &%s)" % f,
                "handle": "xdr_u_int64_t(xdrs, &%s)" % f,
                "wide": "xdr_ozm_wstring2(xdrs, &%s)" % f,
                "text": "code_text(xdrs, &%s)" % f,
                "wide_buffer": "xdr_vector(xdrs, reinterpret_cast<char*>(%s), %d, sizeof(char16_t), "
                               "reinterpret_cast<xdrproc_t>(xdr_u_short))" % (f, self.size),
                "byte_buffer": "xdr_opaque(xdrs, reinterpret_cast<char*>(%s), %d)" % (f, self.size),
                "int_vector": "xdr_vector(xdrs, reinterpret_cast<char*>(%s), %d, sizeof(int32_t), "
                              "reinterpret_cast<xdrproc_t>(xdr_int))" % (f, self.size),
                "word_record": "xdr_vector(xdrs, reinterpret_cast<char*>(%s), %d, sizeof(int32_t), "
                               "reinterpret_cast<xdrproc_t>(xdr_int))" % (f, self.size)}[self.form]

    def display(self):
        f = "r->%s" % self.name
        if self.form == "byte_buffer":
            return "// %s: %d bytes, not shown" % (self.name, self.size)
        if self.form in ("text_list", "wide_list"):
            return "// %s: %s texts, not shown" % (self.name, self.count)
        if self.form == "word_records":
            return "// %s: %s records, not shown" % (self.name, self.count)
        if self.form == "item":
            return ('{\n        const int32_t item[2] = {%s_type, %s_id};\n        rpc_display_item(item, "%s");\n    }'
                    % (f, f, self.name))
        if self.form in ("list_count", "array_count", "visit_action", "visit_filter", "ui_action"):
            return 'rpc_display_int(&%s, "%s");' % (f, self.name)
        if self.form in ("int_vector", "word_record"):
            return 'for (const int32_t& word : %s) {\n        rpc_display_int(&word, "%s");\n    }' % (f, self.name)
        routine = {"int": "rpc_display_int", "double": "rpc_display_double", "handle": "rpc_display_unsigned",
                   "wide": "rpc_display_wide_text", "text": "rpc_display_text",
                   "wide_buffer": "rpc_display_wide_text"}[self.form]
        value = "&%s" % f if self.form in ("int", "double", "handle") else "%s" % f
        return '%s(%s, "%s");' % (routine, value, self.name)


class Remote:
    def __init__(self, fn):
        if fn.ret != "int":
            raise gen_api.ListError("%s: %s travels by number and must answer int" % (fn.where, fn.name))
        if fn.params[-1:] == ["..."]:
            raise gen_api.ListError("%s: %s travels by number and cannot take message arguments"
                                    % (fn.where, fn.name))
        if fn.number >= FUNCTION_COUNT:
            raise gen_api.ListError("%s: function number %d is above %d" % (fn.where, fn.number, FUNCTION_COUNT - 1))
        self.fn = fn
        self.params = [Param(fn, p) for p in fn.params]
        for p, after in zip(self.params, self.params[1:]):
            if p.form == "word_record" and not p.out and after.decl.split()[-1] == "count":
                # An array of records: the count that follows it travels first, then every record's words.
                if after.form != "int" or after.out:
                    raise gen_api.ListError("%s: %s travels by number but the count of %r is no int"
                                            % (fn.where, fn.name, p.decl))
                p.form, p.count = "word_records", after.name
                after.form = "array_count"
        for i, p in enumerate(self.params):
            if p.form in ("text_list", "wide_list"):
                # The list's length is the int output just before it.
                count = self.params[i - 1] if i > 0 else None
                if count is None or count.form != "int" or not count.out:
                    raise gen_api.ListError("%s: %s travels by number but its list %r has no count before it"
                                            % (fn.where, fn.name, p.decl))
                count.form = "list_count"
                p.count = count.name
        if any(p.out and p.name == "status" for p in self.params):
            raise gen_api.ListError("%s: %s travels by number but an output named status would clash with "
                                    "the reply's status word" % (fn.where, fn.name))
        forms = [p.form for p in self.params]
        if "visit_data" in forms and ("visit_action" not in forms or not self.hand_written):
            raise gen_api.ListError("%s: %s travels by number but its data pointer belongs to no visit "
                                    "written by hand" % (fn.where, fn.name))
        if "visit_action" in forms and "visit_data" not in forms:
            raise gen_api.ListError("%s: %s travels by number but its visit has no data" % (fn.where, fn.name))
        if ("ui_data" in forms or "ui_action" in forms) and (
                "ui_action" not in forms or "ui_data" not in forms or not self.hand_written):
            raise gen_api.ListError("%s: %s travels by number but its action and data belong to no dialog "
                                    "action written by hand" % (fn.where, fn.name))
        self.inputs = [p for p in self.params if not p.out and p.form not in ("visit_data", "ui_data")]
        self.outputs = [p for p in self.params if p.out]

    @property
    def name(self):
        return self.fn.name

    @property
    def number(self):
        return self.fn.number

    @property
    def hand_written(self):
        """The client call is written by hand; the list gives its records."""
        return self.fn.options.get("client") == "hand"


def remotes_of(functions):
    remotes = []
    by_number = {}
    for fn in functions:
        if fn.number is None:
            if fn.kind == "remote":
                raise gen_api.ListError("%s: a remote function needs a number" % fn.where)
            continue
        if fn.number in by_number:
            raise gen_api.ListError("%s: function number %d is taken by %s" % (fn.where, fn.number, by_number[fn.number]))
        by_number[fn.number] = fn.name
        remotes.append(Remote(fn))
    return sorted(remotes, key=lambda r: r.number)


def write_records(remotes, header, source, header_include):
    with open(header, "w", encoding="utf-8") as h:
        h.write(BANNER)
        h.write("// The argument and result records of the toolkit functions that travel by number, their\n"
                "// numbers, and the client calls of the functions only the remote protocol knows.\n")
        h.write("#pragma once\n\n#include <rpc/xdr.h>\n\n#include <cstdint>\n\n#include \"toolkit/api/ozm_types.h\"\n\n")
        h.write('extern "C" {\n\n')
        for r in remotes:
            h.write("constexpr int32_t kRpcFn_%s = %d;\n" % (r.name, r.number))
            h.write("struct rpc_args_%s {\n" % r.name)
            for p in r.inputs:
                h.write("    %s\n" % p.field())
            if not r.inputs:
                h.write("    int32_t unused;\n")
            h.write("};\nstruct rpc_result_%s {\n    int32_t status;\n" % r.name)
            for p in r.outputs:
                h.write("    %s\n" % p.field())
            h.write("};\n")
            h.write("bool_t xdr_rpc_args_%s(XDR* xdrs, void* record);\n" % r.name)
            h.write("bool_t xdr_rpc_result_%s(XDR* xdrs, void* record);\n" % r.name)
            if r.fn.kind == "remote" and not r.hand_written:
                h.write("%s %s(%s);\n" % (r.fn.ret, r.name, ", ".join(r.fn.params) or "void"))
            h.write("\n")
        h.write("} // extern \"C\"\n")
    with open(source, "w", encoding="utf-8") as s:
        s.write(BANNER)
        s.write('#include "%s"\n\n#include "basictk/rtlcore/srcwrappers/memory.h"\n#include "toolkit/async/rpc_trace.h"\n\n#include <algorithm>\n#include <cstdlib>\n#include <cstring>\n#include <iterator>\n\n' % header_include)
        s.write("namespace {\n\n")
        s.write("// A copy of a decoded text in the runtime's memory.\n"
                "char* runtime_text(const char* text) {\n"
                "    const size_t bytes = std::strlen(text) + 1;\n"
                "    auto* copy = static_cast<char*>(getmem(static_cast<int32_t>(bytes)));\n"
                "    if (copy != nullptr) {\n        std::memcpy(copy, text, bytes);\n    }\n"
                "    return copy;\n}\n\n")
        s.write("// A text that is not there travels as the empty text.\n"
                "bool_t code_text(XDR* xdrs, char** text) {\n"
                "    char empty[1] = \"\";\n"
                "    if (xdrs->x_op == XDR_ENCODE && *text == nullptr) {\n"
                "        char* none = empty;\n"
                "        return xdr_ozm_wrapstring(xdrs, &none);\n"
                "    }\n"
                "    return xdr_ozm_wrapstring(xdrs, text);\n}\n\n")
        s.write("// A text of a list is decoded into the runtime's memory, as the list itself, so that the\n"
                "// application frees both the same way.\n"
                "bool_t code_list_text(XDR* xdrs, char** text) {\n"
                "    if (xdrs->x_op == XDR_FREE) {\n"
                "        freemem_and_clear(text);\n"
                "        return 1;\n"
                "    }\n"
                "    if (xdrs->x_op == XDR_ENCODE) {\n"
                "        return code_text(xdrs, text);\n"
                "    }\n"
                "    char* decoded = nullptr;\n"
                "    const bool_t ok = code_text(xdrs, &decoded);\n"
                "    if (ok) {\n"
                "        *text = runtime_text(decoded);\n"
                "    }\n"
                "    std::free(decoded);\n"
                "    return ok && *text != nullptr;\n}\n\n")
        s.write("// A list of texts: its count, then each text. A decoded list is a block of the runtime's memory\n"
                "// with one more entry than texts, each text a block of its own.\n"
                "constexpr int32_t kListMax = 1 << 20;\n"
                "template <class T> bool_t code_list(XDR* xdrs, int32_t* count, T*** items, bool_t (*code)(XDR*, T**)) {\n"
                "    if (xdrs->x_op == XDR_FREE) {\n"
                "        for (int32_t i = 0; *items != nullptr && i < *count; ++i) {\n"
                "            code(xdrs, &(*items)[i]);\n"
                "        }\n"
                "        freemem_and_clear(items);\n"
                "        return 1;\n"
                "    }\n"
                "    if (xdrs->x_op == XDR_ENCODE && *items == nullptr) {\n"
                "        int32_t none = 0;\n"
                "        return xdr_int(xdrs, &none);\n"
                "    }\n"
                "    if (!xdr_int(xdrs, count) || *count < 0 || *count > kListMax) {\n"
                "        return 0;\n"
                "    }\n"
                "    if (xdrs->x_op == XDR_DECODE) {\n"
                "        *items = static_cast<T**>(getmem(static_cast<int32_t>((*count + 1) * sizeof(T*))));\n"
                "        if (*items == nullptr) {\n"
                "            return 0;\n"
                "        }\n"
                "    }\n"
                "    for (int32_t i = 0; i < *count; ++i) {\n"
                "        if (!code(xdrs, &(*items)[i])) {\n"
                "            return 0;\n"
                "        }\n"
                "    }\n"
                "    return 1;\n}\n\n")
        s.write("// An array of records of `per` words: its count, then the words. A decoded array is a block of the\n"
                "// runtime's memory.\n"
                "bool_t code_word_records(XDR* xdrs, int32_t* count, int32_t** words, int32_t per) {\n"
                "    if (xdrs->x_op == XDR_FREE) {\n"
                "        freemem_and_clear(words);\n"
                "        return 1;\n"
                "    }\n"
                "    if (!xdr_int(xdrs, count) || *count < 0 || *count > kListMax) {\n"
                "        return 0;\n"
                "    }\n"
                "    const int32_t total = *count * per;\n"
                "    if (xdrs->x_op == XDR_DECODE) {\n"
                "        *words = static_cast<int32_t*>(getmem(static_cast<int32_t>(std::max(total, 1) * sizeof(int32_t))));\n"
                "        if (*words == nullptr) {\n"
                "            return 0;\n"
                "        }\n"
                "    }\n"
                "    for (int32_t i = 0; i < total; ++i) {\n"
                "        if (!xdr_int(xdrs, &(*words)[i])) {\n"
                "            return 0;\n"
                "        }\n"
                "    }\n"
                "    return 1;\n}\n\n")
        for r in remotes:
            for kind, params in (("args", r.inputs), ("result", r.outputs)):
                s.write("void display_%s_%s(const void* data, const char* /*label*/) {\n" % (kind, r.name))
                s.write("    const auto* r = static_cast<const rpc_%s_%s*>(data);\n" % (kind, r.name))
                if kind == "result":
                    s.write('    rpc_display_int(&r->status, "status");\n')
                for p in params:
                    s.write("    %s\n" % p.display())
                if kind == "args" and not params:
                    s.write("    (void)r;\n")
                s.write("}\n\n")
        s.write("} // namespace\n\n")
        for r in remotes:
            for kind, params in (("args", r.inputs), ("result", r.outputs)):
                s.write('extern "C" bool_t xdr_rpc_%s_%s(XDR* xdrs, void* record) {\n' % (kind, r.name))
                s.write("    auto* r = static_cast<rpc_%s_%s*>(record);\n" % (kind, r.name))
                codes = (["xdr_int(xdrs, &r->status)"] if kind == "result" else []) + [
                    c for c in (p.coder() for p in params) if c is not None]
                if not codes:
                    s.write("    (void)xdrs;\n    (void)r;\n    return 1;\n}\n\n")
                else:
                    s.write("    return %s;\n}\n\n" % ("\n        && ".join(codes)))
        rows = {r.number: r for r in remotes}
        for table, kind in (("rpc_request_dispatch_table", "args"), ("rpc_reply_dispatch_table", "result")):
            s.write('extern "C" const rpc_dispatch_row %s[kRpcFunctionCount] = {\n' % table)
            for n in range(FUNCTION_COUNT):
                r = rows.get(n)
                if r:
                    s.write('    {xdr_rpc_%s_%s, display_%s_%s, "%s"},\n' % (kind, r.name, kind, r.name, r.name))
                else:
                    s.write("    {nullptr, nullptr, nullptr},\n")
            s.write("};\n\n")
        s.write('extern "C" const char* const rpc_function_name_table[kRpcFunctionCount] = {\n')
        for n in range(FUNCTION_COUNT):
            s.write('    "%s",\n' % rows[n].name if n in rows else "    nullptr,\n")
        s.write("};\n\n")
        for kind, table, const in (("args", "rpc_request_size_table", "rpc_max_request_size"),
                                   ("result", "rpc_reply_size_table", "rpc_max_reply_size")):
            sizes = ", ".join("static_cast<int32_t>(sizeof(rpc_%s_%s))" % (kind, r.name) for r in remotes) or "0"
            s.write('extern "C" const int32_t %s[] = {%s};\n' % (table, sizes))
            s.write('extern "C" const int32_t %s_count = static_cast<int32_t>(std::size(%s));\n' % (table, table))
            s.write('extern "C" const int32_t %s = max_record_size(%s, %s_count);\n' % (const, table, table))


def write_stub(s, r):
    fixed = r.fn.params
    s.write('extern "C" %s %s(%s) {\n' % (r.fn.ret, r.name, ", ".join(fixed) or "void"))
    if r.fn.answered_by_program:
        # Inside a module the host answers the call (its stub, toolkit/host).
        s.write("    if (tk_host_bound()) {\n        return tk_host_%s(%s);\n    }\n"
                % (r.name, ", ".join(p.name for p in r.params)))
    pointers = [p.name for p in r.params
                if p.out or (p.form in ("wide", "text", "word_record", "word_records", "item") and not p.by_value)]
    if pointers:
        s.write("    if (%s) {\n        return OZM_TK_BAD_INPUTS;\n    }\n"
                % " || ".join("%s == nullptr" % n for n in pointers))
    s.write("    rpc_args_%s args = {};\n" % r.name)
    for p in r.inputs:
        if p.form == "wide":
            s.write("    args.%s = const_cast<char16_t*>(%s);\n" % (p.name, p.name))
        elif p.form == "text":
            s.write("    args.%s = const_cast<char*>(%s);\n" % (p.name, p.name))
        elif p.form == "handle":
            s.write("    args.%s = reinterpret_cast<uintptr_t>(%s);\n" % (p.name, p.name))
        elif p.form == "word_record":
            s.write("    static_assert(sizeof(%s) == sizeof args.%s);\n" % (p.record, p.name))
            s.write("    std::memcpy(args.%s, %s, sizeof args.%s);\n" % (p.name, p.name, p.name))
        elif p.form == "item":
            member = "." if p.by_value else "->"
            s.write("    args.{0}_type = {0}{1}type;\n    args.{0}_id = {0}{1}id;\n"
                    "    args.{0}_owner = reinterpret_cast<uintptr_t>({0}{1}owner);\n".format(p.name, member))
        elif p.form == "word_records":
            s.write("    static_assert(sizeof(%s) == %d * sizeof(int32_t));\n" % (p.record, p.size))
            s.write("    if (%s < 0) {\n        return OZM_TK_BAD_INPUTS;\n    }\n" % p.count)
            s.write("    args.%s = reinterpret_cast<int32_t*>(%s);\n" % (p.name, p.name))
        else:
            s.write("    args.%s = %s;\n" % (p.name, p.name))
    s.write("    rpc_result_%s result = {};\n" % r.name)
    s.write("    if (!rpc_stub_call(kRpcFn_%s, &args, &result)) {\n"
            "        rpc_stub_release(kRpcFn_%s, &result);\n        return OZM_TK_COMM_ERROR;\n    }\n" % (r.name, r.name))
    for p in r.outputs:
        if p.form in ("wide_buffer", "byte_buffer"):
            s.write("    std::copy(std::begin(result.%s), std::end(result.%s), %s);\n" % (p.name, p.name, p.name))
        elif p.form in ("text", "wide"):
            # The decoder's text is released with the record; the application gets its own copy.
            s.write("    *%s = runtime_copy(result.%s);\n" % (p.name, p.name))
        elif p.form in ("text_list", "wide_list"):
            s.write("    *%s = result.%s;\n    result.%s = nullptr;\n" % (p.name, p.name, p.name))
        elif p.form == "list_count":
            s.write("    *%s = result.%s;\n" % (p.name, p.name))
        elif p.form == "item":
            s.write("    {0}->type = result.{0}_type;\n    {0}->id = result.{0}_id;\n"
                    "    {0}->owner = reinterpret_cast<OzmMdl>(static_cast<uintptr_t>(result.{0}_owner));\n"
                    .format(p.name))
        elif p.form == "word_record":
            s.write("    static_assert(sizeof(%s) == sizeof result.%s);\n" % (p.record, p.name))
            s.write("    std::memcpy(%s, result.%s, sizeof result.%s);\n" % (p.name, p.name, p.name))
        elif p.form == "handle":
            s.write("    *%s = reinterpret_cast<%s>(static_cast<uintptr_t>(result.%s));\n"
                    % (p.name, p.decl.split("*")[0].strip(), p.name))
        elif p.form == "int":
            s.write("    *%s = static_cast<%s>(result.%s);\n" % (p.name, p.decl.split("*")[0].strip(), p.name))
        else:
            s.write("    *%s = result.%s;\n" % (p.name, p.name))
    s.write("    rpc_stub_release(kRpcFn_%s, &result);\n    return result.status;\n}\n\n" % r.name)


def write_stubs(remotes, source, records_include):
    with open(source, "w", encoding="utf-8") as s:
        s.write(BANNER)
        s.write('#include "%s"\n#include "toolkit/api/ozm_calls.h"\n#include "toolkit/async/rpc_call.h"\n'
                '#include "toolkit/host/host_route.h"\n#include "toolkit/host/host_routed.h"\n\n'
                '#include "basictk/rtlcore/srcwrappers/memory.h"\n\n'
                "#include <algorithm>\n#include <cstring>\n#include <iterator>\n\n" % records_include)
        s.write("namespace {\n\n"
                "// A text handed to the application is in the runtime's memory, which OzmStringFree and\n"
                "// OzmWstringFree give back.\n"
                "template <class C> C* runtime_copy(const C* text) {\n"
                "    if (text == nullptr) {\n        return nullptr;\n    }\n"
                "    size_t length = 0;\n"
                "    while (text[length] != 0) {\n        ++length;\n    }\n"
                "    const size_t bytes = (length + 1) * sizeof(C);\n"
                "    auto* copy = static_cast<C*>(getmem(static_cast<int32_t>(bytes)));\n"
                "    if (copy != nullptr) {\n        std::memcpy(copy, text, bytes);\n    }\n"
                "    return copy;\n}\n\n"
                "} // namespace\n\n")
        for r in remotes:
            if not r.hand_written:
                write_stub(s, r)


def serve_local(p):
    """The local a routine hands the host function for an output, and how the result takes it."""
    pointee = p.decl.split("*")[0].replace("const", "").strip()
    return pointee


# The local a serving routine hands the host function for an output of these forms.
OUTPUT_LOCALS = {"text": "char* %s = nullptr;", "wide": "char16_t* %s = nullptr;",
                 "text_list": "char** %s = nullptr;", "wide_list": "char16_t** %s = nullptr;",
                 "list_count": "int %s = 0;", "item": "OzmModelitem %s = {};"}


def write_serve_routine(s, r):
    fn = r.fn
    s.write("rpc_reply_record* serve_%s(void* request) {\n" % r.name)
    s.write("    static rpc_result_%s result;\n    static rpc_reply_record reply;\n" % r.name)
    for p in r.outputs:
        if p.form == "text":
            s.write("    rpc_serve_text_release(result.%s);\n" % p.name)
        elif p.form == "wide":
            # The session's text of the last call goes back the way the session made it.
            s.write("    kormo::api::OzmWstringFree_v(0, result.%s);\n" % p.name)
        elif p.form in ("text_list", "wide_list"):
            s.write("    if (result.%s != nullptr) {\n        kormo::api::%s(0, result.%s, result.%s);\n    }\n"
                    % (p.name, "OzmStringarrayFree_v" if p.form == "text_list" else "OzmWstringarrayFree_v",
                       p.name, p.count))
    s.write("    result = {};\n    reply = {0, 0, &result};\n")
    s.write("    const auto* a = static_cast<const rpc_args_%s*>(static_cast<rpc_call_header*>(request)->data);\n"
            % r.name)
    checks = ["a == nullptr"] + ["a->%s == nullptr" % p.name for p in r.inputs if p.form in ("wide", "text")]
    s.write("    if (%s) {\n        result.status = OZM_TK_BAD_INPUTS;\n        return &reply;\n    }\n"
            % " || ".join(checks))
    args = ["rpc_serve_application_id()"] if gen_api.KINDS[fn.kind][1] else []
    for p in r.params:
        if not p.out:
            if p.form == "handle":
                s.write("    const OzmMdl %s = rpc_serve_model(a->%s);\n" % (p.name, p.name))
                s.write("    if (%s == nullptr) {\n        result.status = OZM_TK_BAD_INPUTS;\n"
                        "        return &reply;\n    }\n" % p.name)
                args.append(p.name)
            elif p.form == "int":
                args.append("static_cast<%s>(a->%s)" % (p.decl.rsplit(None, 1)[0].replace("const", "").strip(), p.name))
            elif p.form == "item":
                s.write("    OzmModelitem {0} = {{a->{0}_type, a->{0}_id, rpc_serve_model(a->{0}_owner)}};\n"
                        "    if ({0}.owner == nullptr) {{\n        result.status = OZM_TK_BAD_INPUTS;\n"
                        "        return &reply;\n    }}\n".format(p.name))
                args.append(p.name if p.by_value else "&%s" % p.name)
            elif p.form in ("word_record", "word_records"):
                args.append("reinterpret_cast<%s*>(const_cast<int32_t*>(a->%s))" % (p.record, p.name))
            elif p.form in ("visit_action", "visit_filter"):
                # The session calls the application back by the index; none for no function.
                s.write("    const %s %s = a->%s >= 0 ? rpc_serve_%s : nullptr;\n"
                        % (p.decl.rsplit(None, 1)[0], p.name, p.name, p.form))
                args.append(p.name)
            elif p.form == "ui_action":
                s.write("    const OzmUIAction %s = a->%s >= 0 ? rpc_serve_dialog_action : nullptr;\n" % (p.name, p.name))
                args.append(p.name)
            elif p.form == "ui_data":
                action = next(q for q in r.params if q.form == "ui_action")
                args.append("reinterpret_cast<OzmAppData>(static_cast<intptr_t>(a->%s))" % action.name)
            elif p.form == "visit_data":
                action = next(q for q in r.params if q.form == "visit_action")
                filter_ = next((q for q in r.params if q.form == "visit_filter"), None)
                s.write("    rpc_visit_indexes %s = {a->%s, %s};\n"
                        % (p.name, action.name, "a->%s" % filter_.name if filter_ else "-1"))
                args.append("&%s" % p.name)
            else:
                args.append("a->%s" % p.name)
        elif p.form in ("wide_buffer", "byte_buffer"):
            args.append("result.%s" % p.name)
        elif p.form == "word_record":
            args.append("reinterpret_cast<%s*>(result.%s)" % (p.record, p.name))
        elif p.form in OUTPUT_LOCALS:
            s.write("    %s\n" % OUTPUT_LOCALS[p.form] % p.name)
            args.append("&%s" % p.name)
        else:
            s.write("    %s %s = {};\n" % (serve_local(p), p.name))
            args.append("&%s" % p.name)
    if fn.directory:
        # The session's own directory of that kind stands where a module's stub adds its own.
        at = int(fn.options.get("dir_at", len(args) + 1))
        args.insert(at - 1, 'rpc_serve_directory("%s")' % fn.directory)
    s.write("    result.status = kormo::api::%s(%s);\n" % (fn.host_name, ", ".join(args)))
    for p in r.outputs:
        if p.form == "handle":
            s.write("    result.%s = rpc_serve_model_handle(%s);\n" % (p.name, p.name))
        elif p.form in ("int", "double", "text", "wide", "text_list", "wide_list", "list_count"):
            s.write("    result.%s = %s;\n" % (p.name, p.name))
        elif p.form == "item":
            s.write("    result.{0}_type = {0}.type;\n    result.{0}_id = {0}.id;\n"
                    "    result.{0}_owner = rpc_serve_model_handle({0}.owner);\n".format(p.name))
    s.write("    return &reply;\n}\n\n")


def write_serve(remotes, source, host_include, records_include):
    served = [r for r in remotes if r.fn.host]
    with open(source, "w", encoding="utf-8") as s:
        s.write(BANNER)
        s.write('#include "%s"\n#include "%s"\n#include "toolkit/async/callbacks.h"\n#include "toolkit/async/rpc_table.h"\n'
                '#include "toolkit/async/rpc_trace.h"\n\n' % (host_include, records_include))
        s.write("namespace {\n\n")
        for r in served:
            write_serve_routine(s, r)
        s.write("} // namespace\n\n")
        s.write("// The service table by function number, with the per-function coders and the largest records.\n")
        s.write("extern \"C\" const rpc_service_entry* rpc_serve_table() {\n")
        s.write("    static const rpc_service_entry* table = [] {\n")
        s.write("        static rpc_service_entry rows[kRpcFunctionCount] = {};\n")
        for r in served:
            s.write("        rows[kRpcFn_%s].routine = serve_%s;\n" % (r.name, r.name))
        s.write("        for (rpc_service_entry& row : rows) {\n"
                "            row.request_coder = rpc_request_coder;\n"
                "            row.request_size = rpc_max_request_size;\n"
                "            row.reply_coder = rpc_reply_coder;\n"
                "            row.reply_size = rpc_max_reply_size;\n        }\n")
        s.write("        return rows;\n    }();\n    return table;\n}\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--list", required=True)
    parser.add_argument("--records", nargs=2, metavar=("HEADER", "SOURCE"))
    parser.add_argument("--records-include", default="toolkit/async/rpc_records.h",
                        help="the records header as sources include it")
    parser.add_argument("--stubs", metavar="SOURCE")
    parser.add_argument("--serve", metavar="SOURCE")
    parser.add_argument("--host-include", help="the host's generated declarations as --serve's source includes them")
    args = parser.parse_args()
    try:
        remotes = remotes_of(gen_api.parse(args.list))
        if args.records:
            write_records(remotes, args.records[0], args.records[1], args.records_include)
        if args.stubs:
            write_stubs(remotes, args.stubs, args.records_include)
        if args.serve:
            if not args.host_include:
                raise gen_api.ListError("--serve needs --host-include")
            write_serve(remotes, args.serve, args.host_include, args.records_include)
    except (gen_api.ListError, OSError) as e:
        print("gen_remote: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
