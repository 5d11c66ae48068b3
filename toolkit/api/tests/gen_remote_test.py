#!/usr/bin/env python3
"""The remote generator's records, tables and stubs, and the lines it refuses."""

import os
import subprocess
import sys
import tempfile
import unittest

GENERATOR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gen_remote.py")


def run(list_text):
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "api.list")
        with open(path, "w", encoding="utf-8") as f:
            f.write(list_text)
        header, source, stubs, serve = (os.path.join(d, n) for n in ("r.h", "r.cpp", "s.cpp", "v.cpp"))
        p = subprocess.run([sys.executable, GENERATOR, "--list", path, "--records", header, source, "--stubs", stubs,
                            "--serve", serve, "--host-include", "gen/api.h"],
                           capture_output=True, text=True)
        out = {}
        if p.returncode == 0:
            for name, file in (("header", header), ("source", source), ("stubs", stubs), ("serve", serve)):
                with open(file, encoding="utf-8") as f:
                    out[name] = f.read()
        return p.returncode, p.stderr, out


class RefusesWhatCannotTravel(unittest.TestCase):
    def test_each_fault_names_its_function(self):
        cases = [
            ("standard 12 yes int OzmA(OzmArray* a);\n", "OzmA travels by number but its argument 'OzmArray* a'"),
            ("standard 12 yes int OzmA(void);\nstandard 12 yes int OzmB(void);\n", "function number 12 is taken by OzmA"),
            ("remote - - int ozm_a(void);\n", "a remote function needs a number"),
            ("void 12 yes void OzmA(void);\n", "OzmA travels by number and must answer int"),
            ("text_dir 12 yes int OzmA(const char* key, ...);\n", "cannot take message arguments"),
            ("standard 7974 yes int OzmA(void);\n", "function number 7974 is above 7973"),
            ("remote 12 yes int ozm_a(void);\n", "kind remote has no host function"),
            ("standard 12 yes int OzmA(const char* d, OzmUIPoint* points, int* count);\n", "is no int"),
            ("standard 12 yes int OzmA(const char* d, char*** names);\n", "has no count before it"),
            ("standard 12 yes int OzmA(OzmMdl m, OzmFeatureVisitAction action, void* data);\n",
             "its data pointer belongs to no visit written by hand"),
            ("standard,client=hand 12 yes int OzmA(OzmMdl m, OzmFeatureVisitAction action);\n",
             "its visit has no data"),
            ("standard 12 yes int OzmA(int* status);\n", "an output named status would clash"),
            ("standard 12 yes int OzmA(const char* d, OzmUIAction action, OzmAppData data);\n",
             "belong to no dialog action written by hand"),
        ]
        for text, message in cases:
            status, err, _ = run(text)
            self.assertEqual(status, 1, text)
            self.assertIn(message, err, text)


class RecordsAndStubs(unittest.TestCase):
    LIST = """standard 2285 - int OzmMdlLoad(const char16_t* path, OzmMdlType type, OzmBoolean ask, OzmMdl* model);
standard 2270 yes int OzmMdlNameGet(OzmMdl model, OzmName name);
standard -    yes int OzmUnnumbered(int n);
remote   3    -   int ozm_term(void);
remote,client=hand 249 - int ozm_get_value_disp_mode(void);
remote,client=hand 808 - int ozmdb_get_simplfd_rep_info(OzmMdl model, OzmSimprepHead head, OzmSimprepBody body);
remote,client=hand 1820 - int OzmAnalysisTypeRegister(const OzmAnalysisTypeHead head, const OzmAnalysisCallbackIndexes indexes);
"""

    def setUp(self):
        status, err, self.out = run(self.LIST)
        self.assertEqual(status, 0, err)

    def test_records_hold_inputs_then_status_and_outputs(self):
        h = self.out["header"]
        self.assertIn("struct rpc_args_OzmMdlLoad {\n    char16_t* path;\n    int32_t type;\n    int32_t ask;\n};", h)
        self.assertIn("struct rpc_result_OzmMdlLoad {\n    int32_t status;\n    uint64_t model;\n};", h)
        self.assertIn("struct rpc_result_OzmMdlNameGet {\n    int32_t status;\n    char16_t name[32];\n};", h)
        self.assertIn("constexpr int32_t kRpcFn_OzmMdlLoad = 2285;", h)
        self.assertNotIn("OzmUnnumbered", h)
        # Only the protocol's own functions are declared here; the others are the toolkit API's.
        self.assertIn("int ozm_term(void);", h)
        self.assertNotIn("int OzmMdlLoad(const", h)
        # Byte blocks travel as opaque bytes.
        self.assertIn("unsigned char head[68];\n    unsigned char body[908];", h)
        self.assertIn("xdr_opaque(xdrs, reinterpret_cast<char*>(r->body), 908)", self.out["source"])
        # A request's blocks: the head as bytes, the callback indexes as XDR words.
        self.assertIn("struct rpc_args_OzmAnalysisTypeRegister {\n    unsigned char head[64];\n    int32_t indexes[13];\n};", h)
        self.assertIn("xdr_vector(xdrs, reinterpret_cast<char*>(r->indexes), 13, sizeof(int32_t), "
                      "reinterpret_cast<xdrproc_t>(xdr_int))", self.out["source"])

    def test_tables_are_indexed_by_number(self):
        rows = self.out["source"].split("rpc_request_dispatch_table[kRpcFunctionCount] = {\n")[1].split("};")[0]
        lines = rows.strip().split("\n")
        self.assertEqual(len(lines), 7974)
        self.assertIn("xdr_rpc_args_OzmMdlLoad", lines[2285])
        self.assertIn("xdr_rpc_args_ozm_term", lines[3])
        self.assertEqual(lines[4].strip(), "{nullptr, nullptr, nullptr},")

    def test_stubs_refuse_null_pointers_and_answer_comm_error(self):
        s = self.out["stubs"]
        self.assertIn("if (path == nullptr || model == nullptr) {\n        return OZM_TK_BAD_INPUTS;", s)
        self.assertIn("if (!rpc_stub_call(kRpcFn_OzmMdlLoad, &args, &result)) {", s)
        self.assertIn("return OZM_TK_COMM_ERROR;", s)
        self.assertNotIn("OzmUnnumbered", s)
        # A hand-written client call gets its records, but neither a stub nor a declaration.
        self.assertIn("struct rpc_result_ozm_get_value_disp_mode {", self.out["header"])
        self.assertNotIn("int ozm_get_value_disp_mode(void);", self.out["header"])
        self.assertNotIn("ozm_get_value_disp_mode(void) {", s)

    def test_the_host_serves_what_it_offers_and_checks_handles(self):
        v = self.out["serve"]
        self.assertIn("kormo::api::OzmMdlNameGet_v(rpc_serve_application_id(), model, result.name)", v)
        self.assertIn("const OzmMdl model = rpc_serve_model(a->model);\n    if (model == nullptr) {", v)
        self.assertIn("rows[kRpcFn_OzmMdlNameGet].routine = serve_OzmMdlNameGet;", v)
        # Not offered by the host: no routine.
        self.assertNotIn("serve_OzmMdlLoad", v)


class ListsRecordsAndVisits(unittest.TestCase):
    LIST = """standard 20 yes int OzmUIListNamesGet(const char* dialog, const char* list, int* count, char*** names);
standard 21 yes int OzmUIAreaRectDraw(const char* dialog, const char* area, OzmUIRectangle* rectangle);
standard 25 yes int OzmGeomitemFeatureGet(const OzmModelitem* geometry, OzmModelitem* feature);
standard 26 yes int OzmCsysToGeomitem(OzmMdl solid, OzmCsys csys, OzmModelitem* item);
standard 24 yes int OzmUIAreaPolygonDraw(const char* dialog, const char* area, OzmUIPoint* points, int count);
standard,client=hand 23 yes int OzmUIPushbuttonActivateActionSet(const char* dialog, const char* component, OzmUIAction action, OzmAppData data);
standard,client=hand 22 yes int OzmSolidFeatVisit(OzmMdl solid, OzmFeatureVisitAction action, OzmFeatureFilterAction filter, void* data);
"""

    def setUp(self):
        status, err, self.out = run(self.LIST)
        self.assertEqual(status, 0, err)

    def test_a_list_travels_with_its_count_into_the_runtimes_memory(self):
        h = self.out["header"]
        self.assertIn("struct rpc_result_OzmUIListNamesGet {\n    int32_t status;\n    int32_t count;\n    char** names;\n};", h)
        self.assertIn("code_list(xdrs, &r->count, &r->names, code_list_text)", self.out["source"])
        self.assertIn("*names = result.names;\n    result.names = nullptr;", self.out["stubs"])
        # The session's list of the last call goes back the way the session made it.
        self.assertIn("kormo::api::OzmStringarrayFree_v(0, result.names, result.count);", self.out["serve"])

    def test_a_record_of_words_travels_as_its_words(self):
        self.assertIn("int32_t rectangle[4];", self.out["header"])
        self.assertIn("std::memcpy(args.rectangle, rectangle, sizeof args.rectangle);", self.out["stubs"])

    def test_an_array_of_records_travels_as_its_count_then_the_words(self):
        self.assertIn("int32_t* points;\n    int32_t count;", self.out["header"])
        self.assertIn("code_word_records(xdrs, &r->count, &r->points, 2)", self.out["source"])
        self.assertIn("if (count < 0) {\n        return OZM_TK_BAD_INPUTS;", self.out["stubs"])
        self.assertIn("reinterpret_cast<OzmUIPoint*>(const_cast<int32_t*>(a->points)), a->count)", self.out["serve"])

    def test_a_model_item_travels_as_type_id_and_owner_handle(self):
        h = self.out["header"]
        self.assertIn("struct rpc_args_OzmGeomitemFeatureGet {\n    int32_t geometry_type;\n    int32_t geometry_id;\n"
                      "    uint64_t geometry_owner;\n};", h)
        self.assertIn("args.geometry_owner = reinterpret_cast<uintptr_t>(geometry->owner);", self.out["stubs"])
        self.assertIn("feature->owner = reinterpret_cast<OzmMdl>(static_cast<uintptr_t>(result.feature_owner));",
                      self.out["stubs"])
        v = self.out["serve"]
        self.assertIn("OzmModelitem geometry = {a->geometry_type, a->geometry_id, rpc_serve_model(a->geometry_owner)};", v)
        self.assertIn("result.feature_owner = rpc_serve_model_handle(feature.owner);", v)

    def test_a_model_item_taken_by_value_travels_the_same_way(self):
        self.assertIn("struct rpc_args_OzmCsysToGeomitem {\n    uint64_t solid;\n    int32_t csys_type;\n"
                      "    int32_t csys_id;\n    uint64_t csys_owner;\n};", self.out["header"])
        s = self.out["stubs"]
        self.assertIn("args.csys_owner = reinterpret_cast<uintptr_t>(csys.owner);", s)
        self.assertIn("if (item == nullptr) {", s)  # only the output is a pointer to check
        self.assertIn("kormo::api::OzmCsysToGeomitem_v(rpc_serve_application_id(), solid, csys, &item)",
                      self.out["serve"])

    def test_a_visit_sends_callback_indexes_and_the_host_calls_back(self):
        h = self.out["header"]
        self.assertIn("struct rpc_args_OzmSolidFeatVisit {\n    uint64_t solid;\n    int32_t action;\n    int32_t filter;\n};", h)
        self.assertNotIn("OzmSolidFeatVisit(OzmMdl", self.out["stubs"])
        v = self.out["serve"]
        self.assertIn("const OzmFeatureVisitAction action = a->action >= 0 ? rpc_serve_visit_action : nullptr;", v)
        self.assertIn("const OzmFeatureFilterAction filter = a->filter >= 0 ? rpc_serve_visit_filter : nullptr;", v)
        self.assertIn("rpc_visit_indexes data = {a->action, a->filter};", v)
        self.assertIn("OzmSolidFeatVisit_v(rpc_serve_application_id(), solid, action, filter, &data)", v)

    def test_a_dialog_action_sends_its_index_which_the_host_keeps_as_the_data(self):
        self.assertIn("struct rpc_args_OzmUIPushbuttonActivateActionSet {\n    char* dialog;\n    char* component;\n"
                      "    int32_t action;\n};", self.out["header"])
        v = self.out["serve"]
        self.assertIn("const OzmUIAction action = a->action >= 0 ? rpc_serve_dialog_action : nullptr;", v)
        self.assertIn("a->dialog, a->component, action, reinterpret_cast<OzmAppData>(static_cast<intptr_t>(a->action)))", v)


if __name__ == "__main__":
    unittest.main()
