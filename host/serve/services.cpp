#include "host/serve/services.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"
#include "host/session.h"
#include "toolkit/async/callbacks.h"
#include "toolkit/async/rpc_call.h"
#include "toolkit/async/rpc_records.h"
#include "toolkit/async/rpc_trace.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace kormo {
namespace {

using btk::u16::narrow;

// Remote callers get no application id of their own; the session's functions take 0.
constexpr int kRemoteApp = 0;
// The session's one window, which shows the current model.
constexpr int kWindow = 1;
constexpr int32_t kOwnWordSize = 32;

std::string remote_text_root;
std::string remote_resource_dir;

// The model a handle names, when the session holds it; a caller's handle is never trusted as
// an address.
Model* model_of_remote(uint64_t handle) {
    for (const auto& model : session().models.models()) {
        if (reinterpret_cast<uintptr_t>(model.get()) == handle) {
            return model.get();
        }
    }
    return nullptr;
}

uint64_t remote_handle(Model* model) {
    return reinterpret_cast<uintptr_t>(model);
}

void record(const std::string& what) {
    session().record("remote", what);
}

void copy_wide(char16_t* out, size_t capacity, const std::string& text) {
    btk::u16::copy(out, capacity, btk::u16::widen(text));
}

// One service routine per function: decodes nothing itself (the record coders did), answers the
// result record of the function's reply.
template <typename Args, typename Result, int (*Serve)(const Args&, Result&)>
rpc_reply_record* routine(void* request) {
    static Result result;
    static rpc_reply_record reply;
    result = {};
    const auto* header = static_cast<const rpc_call_header*>(request);
    const auto* args = header != nullptr ? static_cast<const Args*>(header->data) : nullptr;
    result.status = args != nullptr ? Serve(*args, result) : OZM_TK_BAD_INPUTS;
    reply = {0, header != nullptr ? header->function_code : 0, &result};
    return &reply;
}

int pass_version_info(const rpc_args_ozmdev_pass_version_info& a, rpc_result_ozmdev_pass_version_info&) {
    record("ozmdev_pass_version_info " + std::to_string(a.version));
    return 1;
}

int unicode_encoding_set(const rpc_args_OzmTK_AppUnicodeencoding_Set& a,
                         rpc_result_OzmTK_AppUnicodeencoding_Set& r) {
    r.session_unicode = session().settings.unicode ? 1 : 0;
    // An application in the other text mode takes its start words from here rather than from the
    // start call. Replies are the routines' own and are not freed after sending.
    static std::vector<std::string> words;
    static std::vector<char*> list;
    words.clear();
    list.clear();
    if ((a.unicode != 0) != session().settings.unicode) {
        words = session().argv;
        for (std::string& word : words) {
            list.push_back(word.data());
        }
    }
    r.argument_count = static_cast<int32_t>(list.size());
    r.arguments = list.empty() ? nullptr : list.data();
    record("OzmTK_AppUnicodeencoding_Set " + std::to_string(a.unicode) +
           " arguments=" + std::to_string(list.size()));
    return OZM_TK_NO_ERROR;
}

int unicode_enabled(const rpc_args_OzmToolkitUnicodeencodingIsEnabled&,
                    rpc_result_OzmToolkitUnicodeencodingIsEnabled& r) {
    OzmBoolean enabled = 0;
    const int status = api::OzmToolkitUnicodeencodingIsEnabled_v(kRemoteApp, &enabled);
    r.enabled = enabled;
    return status;
}

int pass_registration(const rpc_args_ozmdev_pass_ozmdevdat_info&, rpc_result_ozmdev_pass_ozmdevdat_info& r) {
    copy_wide(r.text_root, std::size(r.text_root), remote_text_root);
    copy_wide(r.application_dir, std::size(r.application_dir), remote_text_root);
    record("ozmdev_pass_ozmdevdat_info");
    return OZM_TK_NO_ERROR;
}

int word_size_swap(const rpc_args_OzmWordsizeSwap&, rpc_result_OzmWordsizeSwap& r) {
    r.session_word_size = kOwnWordSize;
    return OZM_TK_NO_ERROR;
}

// This session speaks the current protocol: no port to prod and compatibility word 0.
int prod_port_info(const rpc_args_get_prod_port_info&, rpc_result_get_prod_port_info& r) {
    static char none[] = "";
    r.port_text = none;
    r.number = 0;
    return OZM_TK_NO_ERROR;
}

// The answer's status word is the language.
int language(const rpc_args_ozm_get_language&, rpc_result_ozm_get_language&) {
    return session().settings.language_key;
}

int resource_path_store(const rpc_args_OzmUIResourcepathStore& a, rpc_result_OzmUIResourcepathStore&) {
    if (a.path == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    remote_resource_dir = narrow(a.path);
    record("OzmUIResourcepathStore \"" + remote_resource_dir + "\"");
    return OZM_TK_NO_ERROR;
}

int run_mode(const rpc_args_OzmRunmodeGet&, rpc_result_OzmRunmodeGet& r) {
    int mode = 0;
    const int status = api::OzmRunmodeGet_v(kRemoteApp, &mode);
    r.run_mode = mode;
    record("OzmRunmodeGet " + std::to_string(mode));
    return status;
}

int display_version(const rpc_args_OzmEngineerDisplayversionGet&,
                    rpc_result_OzmEngineerDisplayversionGet& r) {
    // Replies are the routines' own and are not freed after sending.
    static std::string version;
    version = session().settings.display_version;
    r.version = version.data();
    return OZM_TK_NO_ERROR;
}

int model_load(const rpc_args_OzmMdlLoad& a, rpc_result_OzmMdlLoad& r) {
    if (a.path == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    const std::string path = narrow(a.path);
    int status = OZM_TK_NO_ERROR;
    try {
        r.model = remote_handle(&session().models.load(path));
    } catch (const LoadError& e) {
        status = OZM_TK_CANT_OPEN;
        record(std::string("OzmMdlLoad failed: ") + e.what());
    }
    record("OzmMdlLoad \"" + path + "\" status=" + std::to_string(status));
    return status;
}

int model_window(const rpc_args_OzmMdlWindowGet& a, rpc_result_OzmMdlWindowGet& r) {
    Model* model = model_of_remote(a.model);
    const int status = model == nullptr             ? OZM_TK_BAD_INPUTS
                       : model == session().current ? OZM_TK_NO_ERROR
                                                    : OZM_TK_E_NOT_FOUND;
    if (status == OZM_TK_NO_ERROR) {
        r.window = kWindow;
    }
    record("OzmMdlWindowGet " + (model != nullptr ? model->name : std::string("?")) +
           " status=" + std::to_string(status));
    return status;
}

int model_name(const rpc_args_OzmMdlNameGet& a, rpc_result_OzmMdlNameGet& r) {
    Model* model = model_of_remote(a.model);
    if (model == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    copy_wide(r.name, std::size(r.name), model->name);
    return OZM_TK_NO_ERROR;
}

int model_type(const rpc_args_OzmMdlTypeGet& a, rpc_result_OzmMdlTypeGet& r) {
    Model* model = model_of_remote(a.model);
    if (model == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    int type = 0;
    const int status = api::OzmMdlTypeGet_v(kRemoteApp, handle_of(model), &type);
    r.type = type;
    return status;
}

int current_model(const rpc_args_OzmMdlCurrentGet&, rpc_result_OzmMdlCurrentGet& r) {
    const int status = session().current != nullptr ? OZM_TK_NO_ERROR : OZM_TK_E_NOT_FOUND;
    if (status == OZM_TK_NO_ERROR) {
        r.model = remote_handle(session().current);
    }
    record("OzmMdlCurrentGet status=" + std::to_string(status));
    return status;
}

int model_file_name(const rpc_args_OzmMdlMdlnameGet& a, rpc_result_OzmMdlMdlnameGet& r) {
    Model* model = model_of_remote(a.model);
    return model != nullptr ? api::OzmMdlMdlnameGet_v(kRemoteApp, handle_of(model), r.name)
                            : OZM_TK_BAD_INPUTS;
}

int model_extension(const rpc_args_OzmMdlExtensionGet& a, rpc_result_OzmMdlExtensionGet& r) {
    Model* model = model_of_remote(a.model);
    return model != nullptr ? api::OzmMdlExtensionGet_v(kRemoteApp, handle_of(model), r.extension)
                            : OZM_TK_BAD_INPUTS;
}

int model_folder(const rpc_args_OzmMdlDirectoryPathGet& a, rpc_result_OzmMdlDirectoryPathGet& r) {
    Model* model = model_of_remote(a.model);
    return model != nullptr ? api::OzmMdlDirectoryPathGet_v(kRemoteApp, handle_of(model), r.path)
                            : OZM_TK_BAD_INPUTS;
}

int model_file_type(const rpc_args_OzmMdlFiletypeGet& a, rpc_result_OzmMdlFiletypeGet& r) {
    Model* model = model_of_remote(a.model);
    int file_type = 0;
    const int status = model != nullptr ? api::OzmMdlFiletypeGet_v(kRemoteApp, handle_of(model), &file_type)
                                        : OZM_TK_BAD_INPUTS;
    r.file_type = file_type;
    return status;
}

int model_copy(const rpc_args_OzmMdlnameCopy& a, rpc_result_OzmMdlnameCopy&) {
    Model* model = model_of_remote(a.model);
    const int status = model != nullptr ? api::OzmMdlnameCopy_v(kRemoteApp, handle_of(model), a.new_name)
                                        : OZM_TK_BAD_INPUTS;
    record("OzmMdlnameCopy status=" + std::to_string(status));
    return status;
}

int window_create(const rpc_args_OzmObjectwindowCreate& a, rpc_result_OzmObjectwindowCreate& r) {
    if (a.name == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    // The session has one window; an object window is that window.
    r.window = kWindow;
    record("OzmObjectwindowCreate " + narrow(a.name) + " type=" + std::to_string(a.type));
    return OZM_TK_NO_ERROR;
}

int window_current_set(const rpc_args_OzmWindowCurrentSet& a, rpc_result_OzmWindowCurrentSet&) {
    record("OzmWindowCurrentSet " + std::to_string(a.window));
    return a.window == kWindow ? OZM_TK_NO_ERROR : OZM_TK_BAD_INPUTS;
}

int model_display(const rpc_args_OzmMdlDisplay& a, rpc_result_OzmMdlDisplay&) {
    Model* model = model_of_remote(a.model);
    if (model == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    session().current = model;
    record("OzmMdlDisplay " + model->name);
    return OZM_TK_NO_ERROR;
}

int window_activate(const rpc_args_OzmWindowActivate& a, rpc_result_OzmWindowActivate&) {
    record("OzmWindowActivate " + std::to_string(a.window));
    return api::OzmWindowActivate_v(kRemoteApp, a.window);
}

// A serving session always has its main window, with a model in it or empty (a page can be shown
// in it before any model is open).
int window_current(const rpc_args_OzmWindowCurrentGet&, rpc_result_OzmWindowCurrentGet& r) {
    int window = 0;
    if (api::OzmWindowCurrentGet_v(kRemoteApp, &window) != OZM_TK_NO_ERROR) {
        window = kWindow;
    }
    r.window = window;
    record("OzmWindowCurrentGet " + std::to_string(window));
    return OZM_TK_NO_ERROR;
}

int browser_size(const rpc_args_OzmWindowBrowserSizeSet& a, rpc_result_OzmWindowBrowserSizeSet&) {
    record("OzmWindowBrowserSizeSet " + std::to_string(a.window) + " " + std::to_string(a.size));
    return a.window == kWindow ? OZM_TK_NO_ERROR : OZM_TK_BAD_INPUTS;
}

int url_show(const rpc_args_OzmWindowURLShow& a, rpc_result_OzmWindowURLShow&) {
    if (a.url == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    record("OzmWindowURLShow " + std::to_string(a.window) + " \"" + narrow(a.url) + "\"");
    return a.window == kWindow ? OZM_TK_NO_ERROR : OZM_TK_BAD_INPUTS;
}

// KORMO_VALUE_DISP_MODE_DELAY_MS holds the answer back, so that a client's short wait for it runs out.
int value_display_mode(const rpc_args_ozm_get_value_disp_mode&, rpc_result_ozm_get_value_disp_mode&) {
    const char* delay = std::getenv("KORMO_VALUE_DISP_MODE_DELAY_MS");
    const int milliseconds = delay != nullptr ? std::atoi(delay) : 0;
    record("ozm_get_value_disp_mode delay=" + std::to_string(std::max(milliseconds, 0)));
    if (milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    return 0;
}

// Sessions up to version code 179,999 (release times 10,000,000 plus build) know a solid by the
// pair (reference type, id) instead of a handle.
constexpr long kOldestHandleVersion = 179999;
constexpr int kPartReference = 2;
constexpr int kAssemblyReference = 1;

bool speaks_handles() {
    const Settings& s = session().settings;
    return std::atol(s.version.c_str()) * 10000000L + std::atol(s.build.c_str()) > kOldestHandleVersion;
}

// A solid's identifier: even for a part, odd for an assembly, from its place in the session, so
// that the pair's id is the identifier halved.
int solid_id(const Model& model) {
    const auto& models = session().models.models();
    for (size_t i = 0; i < models.size(); ++i) {
        if (models[i].get() == &model) {
            const int base = 2 * static_cast<int>(i + 1);
            return model.kind == ModelKind::part       ? base
                   : model.kind == ModelKind::assembly ? base + 1
                                                       : OZM_TK_GENERAL_ERROR;
        }
    }
    return OZM_TK_GENERAL_ERROR;
}

Model* model_of_reference(int type, int id) {
    const auto& models = session().models.models();
    if (id < 1 || static_cast<size_t>(id) > models.size()) {
        return nullptr;
    }
    Model* model = models[id - 1].get();
    const bool matches = (type == kPartReference && model->kind == ModelKind::part) ||
                         (type == kAssemblyReference && model->kind == ModelKind::assembly);
    return matches ? model : nullptr;
}

const char* type_text(const Model& model) {
    return model.kind == ModelKind::part ? "PRT" : model.kind == ModelKind::assembly ? "ASM" : "DRW";
}

std::string reference_text(int type, int id) {
    return " reference=(" + std::to_string(type) + ", " + std::to_string(id) + ")";
}

// The model handed back in the form this session speaks.
template <typename Result> std::string hand_back(Model& model, Result& r) {
    if (speaks_handles()) {
        r.model = remote_handle(&model);
        return model.name;
    }
    r.reference_type = model.kind == ModelKind::part ? kPartReference : kAssemblyReference;
    r.reference_id = solid_id(model) / 2;
    return model.name + reference_text(r.reference_type, r.reference_id);
}

int object_type(const rpc_args_ozmdb_get_object_type& a, rpc_result_ozmdb_get_object_type& r) {
    Model* model = model_of_remote(a.model);
    if (model == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    copy_wide(r.type, std::size(r.type), type_text(*model));
    return OZM_TK_NO_ERROR;
}

int object_ptr(const rpc_args_ozmdb_get_object_ptr& a, rpc_result_ozmdb_get_object_ptr& r) {
    if (a.name == nullptr || a.type == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    Model* model = session().models.find(narrow(a.name));
    if (model == nullptr || narrow(a.type) != type_text(*model)) {
        return OZM_TK_E_NOT_FOUND;
    }
    r.model = remote_handle(model);
    return OZM_TK_NO_ERROR;
}

// The answer's status word is the identifier.
int solid_id_of(const rpc_args_ozm_solid_id_from_ptr& a, rpc_result_ozm_solid_id_from_ptr&) {
    Model* model = model_of_remote(a.model);
    return model != nullptr ? solid_id(*model) : OZM_TK_BAD_INPUTS;
}

// A solid held by the session, of that name and kind, recorded as `what`, the name or the pair it
// goes out as, and `detail`.
template <typename Result>
int find_solid(const char16_t* name, ModelKind kind, const std::string& what, const std::string& detail,
               Result& r) {
    if (name == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    Model* model = session().models.find(narrow(name));
    if (model == nullptr || model->kind != kind || kind == ModelKind::drawing) {
        record(what + " " + narrow(name) + detail + " status=" + std::to_string(OZM_TK_E_NOT_FOUND));
        return OZM_TK_E_NOT_FOUND;
    }
    record(what + " " + hand_back(*model, r) + detail);
    return OZM_TK_NO_ERROR;
}

int solid_init(const rpc_args_OzmSolidInit& a, rpc_result_OzmSolidInit& r) {
    return find_solid(a.name, static_cast<ModelKind>(a.type), "OzmSolidInit", "", r);
}

// The session keeps no simplified representations: the representation's name is only recorded.
int simprep_retrieve(const rpc_args_OzmAssemblySimprepRetrieve& a, rpc_result_OzmAssemblySimprepRetrieve& r) {
    if (a.simprep_name == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    return find_solid(a.name, ModelKind::assembly, "OzmAssemblySimprepRetrieve",
                      " rep=\"" + narrow(a.simprep_name) + "\"", r);
}

int solid_display(const rpc_args_OzmSolidDisplay& a, rpc_result_OzmSolidDisplay&) {
    const bool handles = speaks_handles();
    Model* model = handles ? model_of_remote(a.model) : model_of_reference(a.reference_type, a.reference_id);
    const std::string sent = handles ? std::string() : reference_text(a.reference_type, a.reference_id);
    if (model == nullptr) {
        record("OzmSolidDisplay" + sent + " status=" + std::to_string(OZM_TK_BAD_INPUTS));
        return OZM_TK_BAD_INPUTS;
    }
    session().current = model;
    record("OzmSolidDisplay " + model->name + sent);
    return OZM_TK_NO_ERROR;
}

// The buttons arrive as codes; the session's dialog takes them as a host array, as from a module.
int message_dialog(const rpc_args_OzmUIMessageDialogDisplay& a, rpc_result_OzmUIMessageDialogDisplay& r) {
    if (a.count < 0 || (a.count > 0 && a.buttons == nullptr)) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmArray buttons = nullptr;
    if (const int status = api::OzmArrayAlloc_v(kRemoteApp, 0, sizeof(int32_t), 1, &buttons)) {
        return status;
    }
    int status = OZM_TK_NO_ERROR;
    for (int32_t i = 0; i < a.count && status == OZM_TK_NO_ERROR; ++i) {
        int32_t code = a.buttons[i];
        status = api::OzmArrayObjectAdd_v(kRemoteApp, &buttons, -1, 1, &code);
    }
    if (status == OZM_TK_NO_ERROR) {
        status = api::OzmUIMessageDialogDisplay_v(kRemoteApp, a.type, a.title, a.message, buttons,
                                                  a.default_button, &r.pressed);
    }
    api::OzmArrayFree_v(kRemoteApp, &buttons);
    return status;
}

int term(const rpc_args_ozm_term&, rpc_result_ozm_term&) {
    record("ozm_term");
    return OZM_TK_NO_ERROR;
}

template <typename Args, typename Result, int (*Serve)(const Args&, Result&)>
void add(rpc_service_entry* table, int32_t number) {
    table[number].routine = routine<Args, Result, Serve>;
    table[number].request_size = sizeof(Args);
    table[number].reply_size = sizeof(Result);
}

#define KORMO_REMOTE(name, serve) add<rpc_args_##name, rpc_result_##name, serve>(table, kRpcFn_##name)

rpc_service_entry* build_table() {
    static rpc_service_entry table[kRpcFunctionCount] = {};
    // Every numbered function the session offers, straight to its implementation; the rows below
    // replace those whose remote form the session answers itself.
    const rpc_service_entry* generated = rpc_serve_table();
    for (int32_t number = 0; number < kRpcFunctionCount; ++number) {
        if (generated[number].routine != nullptr) {
            table[number].routine = generated[number].routine;
            table[number].request_size = generated[number].request_size;
            table[number].reply_size = generated[number].reply_size;
        }
    }
    KORMO_REMOTE(ozmdev_pass_version_info, pass_version_info);
    KORMO_REMOTE(OzmTK_AppUnicodeencoding_Set, unicode_encoding_set);
    KORMO_REMOTE(OzmToolkitUnicodeencodingIsEnabled, unicode_enabled);
    KORMO_REMOTE(ozmdev_pass_ozmdevdat_info, pass_registration);
    KORMO_REMOTE(OzmWordsizeSwap, word_size_swap);
    KORMO_REMOTE(get_prod_port_info, prod_port_info);
    KORMO_REMOTE(ozm_get_language, language);
    KORMO_REMOTE(OzmUIResourcepathStore, resource_path_store);
    KORMO_REMOTE(OzmRunmodeGet, run_mode);
    KORMO_REMOTE(OzmEngineerDisplayversionGet, display_version);
    KORMO_REMOTE(OzmMdlLoad, model_load);
    KORMO_REMOTE(OzmMdlWindowGet, model_window);
    KORMO_REMOTE(OzmMdlNameGet, model_name);
    KORMO_REMOTE(OzmMdlTypeGet, model_type);
    KORMO_REMOTE(OzmMdlCurrentGet, current_model);
    KORMO_REMOTE(OzmMdlMdlnameGet, model_file_name);
    KORMO_REMOTE(OzmMdlExtensionGet, model_extension);
    KORMO_REMOTE(OzmMdlDirectoryPathGet, model_folder);
    KORMO_REMOTE(OzmMdlFiletypeGet, model_file_type);
    KORMO_REMOTE(OzmMdlnameCopy, model_copy);
    KORMO_REMOTE(OzmObjectwindowCreate, window_create);
    KORMO_REMOTE(OzmWindowCurrentSet, window_current_set);
    KORMO_REMOTE(OzmMdlDisplay, model_display);
    KORMO_REMOTE(OzmWindowActivate, window_activate);
    KORMO_REMOTE(OzmWindowCurrentGet, window_current);
    KORMO_REMOTE(OzmWindowBrowserSizeSet, browser_size);
    KORMO_REMOTE(OzmWindowURLShow, url_show);
    KORMO_REMOTE(ozm_get_value_disp_mode, value_display_mode);
    KORMO_REMOTE(ozm_term, term);
    KORMO_REMOTE(OzmUIMessageDialogDisplay, message_dialog);
    KORMO_REMOTE(ozmdb_get_object_type, object_type);
    KORMO_REMOTE(ozmdb_get_object_ptr, object_ptr);
    KORMO_REMOTE(ozm_solid_id_from_ptr, solid_id_of);
    KORMO_REMOTE(OzmSolidInit, solid_init);
    KORMO_REMOTE(OzmAssemblySimprepRetrieve, simprep_retrieve);
    KORMO_REMOTE(OzmSolidDisplay, solid_display);
    return table;
}

#undef KORMO_REMOTE

} // namespace

// What the generated service routines ask of the session.
extern "C" int rpc_serve_application_id() {
    return kRemoteApp;
}

extern "C" OzmMdl rpc_serve_model(uint64_t handle) {
    return reinterpret_cast<OzmMdl>(model_of_remote(handle));
}

extern "C" uint64_t rpc_serve_model_handle(OzmMdl model) {
    return reinterpret_cast<uintptr_t>(model);
}

namespace {

// One call back into the application whose call is being served: the callback's status, or a
// communication error that ends the visit.
int call_application_back(int32_t number, int32_t index, const OzmModelitem* item, int status) {
    rpc_visit_item_args args = {index, item->type, item->id, rpc_serve_model_handle(item->owner), status};
    rpc_call_header_cs request = {};
    request.function_code = number; // the application's reply goes out under it
    request.data = &args;
    rpc_reply_record reply = {};
    const bool called = call_server(0, rpc_current_server_marker, number, &request, &reply, 1) != 0;
    const int answer = called && reply.data != nullptr
                           ? static_cast<const rpc_visit_item_result*>(reply.data)->status
                           : OZM_TK_COMM_ERROR;
    if (reply.data != nullptr) {
        freemem(reply.data);
    }
    session().record("remote", "callback " + std::to_string(number) + " index=" + std::to_string(index) +
                                   " item=" + std::to_string(item->type) + ":" + std::to_string(item->id) +
                                   " status=" + std::to_string(answer));
    return answer;
}

} // namespace

extern "C" int rpc_serve_visit_action(OzmModelitem* item, int status, void* data) {
    return call_application_back(kCallbackVisitAction, static_cast<const rpc_visit_indexes*>(data)->action,
                                 item, status);
}

extern "C" int rpc_serve_visit_filter(OzmModelitem* item, void* data) {
    return call_application_back(kCallbackVisitFilter, static_cast<const rpc_visit_indexes*>(data)->filter,
                                 item, 0);
}

extern "C" void rpc_serve_dialog_action(char* dialog, char* component, void* data) {
    const auto index = static_cast<int32_t>(reinterpret_cast<intptr_t>(data));
    char none[1] = "";
    rpc_dialog_action_args args = {index, dialog != nullptr ? dialog : none,
                                   component != nullptr ? component : none};
    rpc_call_header_cs request = {};
    request.function_code = kCallbackDialogAction;
    request.data = &args;
    rpc_reply_record reply = {};
    const bool called =
        call_server(0, rpc_current_server_marker, kCallbackDialogAction, &request, &reply, 1) != 0;
    if (reply.data != nullptr) {
        freemem(reply.data);
    }
    session().record("remote", "callback " + std::to_string(kCallbackDialogAction) +
                                   " index=" + std::to_string(index) + " " + args.dialog + " " +
                                   args.component + (called ? "" : " failed"));
}

extern "C" void rpc_serve_text_release(char* text) {
    std::free(text);
}

extern "C" const char* rpc_serve_directory(const char* kind) {
    return std::strcmp(kind, "resource") == 0 ? remote_resource_dir.c_str() : remote_text_root.c_str();
}

const rpc_service_entry* remote_service_table() {
    static const rpc_service_entry* table = build_table();
    return table;
}

void set_remote_text_root(const std::string& root) {
    remote_text_root = root;
}

} // namespace kormo
