#include "toolkit/utils/client/object_calls.h"

#include "toolkit/async/rpc_call.h"
#include "toolkit/async/rpc_records.h"
#include "toolkit/async/version_skew.h"
#include "toolkit/host/host_route.h"
#include "toolkit/host/host_routed.h"
#include "toolkit/utils/client/reply.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

constexpr int32_t kPartType = 2;
constexpr int32_t kAssemblyType = 1;
constexpr int32_t kOldestHandleRelease = 179999;

using tk_client::copy_wide;
using tk_client::Reply;

uint64_t handle_word(OzmMdl model) {
    return reinterpret_cast<uintptr_t>(model);
}

// The object's type text or name: the number after the text, 0 when not delivered.
template <typename Args, typename Result, size_t N>
int object_text(int32_t function, OzmMdl model, char16_t* buffer, char16_t (Result::*text)[N]) {
    Args args = {handle_word(model)};
    Reply<Result> reply(function);
    if (!reply.send(&args)) {
        return 0;
    }
    copy_wide(buffer, reply.result.*text);
    return reply.result.status;
}

} // namespace

extern "C" int ozmdb_get_object_type(OzmMdl model, char16_t* buffer) {
    return object_text<rpc_args_ozmdb_get_object_type>(kRpcFn_ozmdb_get_object_type, model, buffer,
                                                       &rpc_result_ozmdb_get_object_type::type);
}

extern "C" int ozmdb_get_object_name(OzmMdl model, char16_t* buffer) {
    return object_text<rpc_args_ozmdb_get_object_name>(kRpcFn_ozmdb_get_object_name, model, buffer,
                                                       &rpc_result_ozmdb_get_object_name::name);
}

extern "C" OzmMdl ozmdb_get_object_ptr(const char16_t* name, const char16_t* type) {
    rpc_args_ozmdb_get_object_ptr args = {const_cast<char16_t*>(name), const_cast<char16_t*>(type)};
    Reply<rpc_result_ozmdb_get_object_ptr> reply(kRpcFn_ozmdb_get_object_ptr);
    if (!reply.send(&args)) {
        return nullptr;
    }
    return reinterpret_cast<OzmMdl>(static_cast<uintptr_t>(reply.result.model));
}

extern "C" int ozm_solid_id_from_ptr(OzmMdl model) {
    rpc_args_ozm_solid_id_from_ptr args = {handle_word(model)};
    Reply<rpc_result_ozm_solid_id_from_ptr> reply(kRpcFn_ozm_solid_id_from_ptr);
    return reply.send(&args) ? reply.result.status : -1;
}

extern "C" int ozmdb_get_simplfd_rep_info(OzmMdl model, unsigned char* head, unsigned char* body) {
    rpc_args_ozmdb_get_simplfd_rep_info args = {handle_word(model)};
    Reply<rpc_result_ozmdb_get_simplfd_rep_info> reply(kRpcFn_ozmdb_get_simplfd_rep_info);
    if (!reply.send(&args)) {
        return -1;
    }
    if (head != nullptr) {
        std::copy(std::begin(reply.result.head), std::end(reply.result.head), head);
    }
    if (body != nullptr) {
        std::copy(std::begin(reply.result.body), std::end(reply.result.body), body);
    }
    return reply.result.status;
}

extern "C" int ozmdb_retrieve_simplfd_rep(OzmMdl model, int value, int* out) {
    rpc_args_ozmdb_retrieve_simplfd_rep args = {handle_word(model), value};
    Reply<rpc_result_ozmdb_retrieve_simplfd_rep> reply(kRpcFn_ozmdb_retrieve_simplfd_rep);
    if (!reply.send(&args)) {
        return 0;
    }
    if (out != nullptr) {
        *out = reply.result.out;
    }
    return reply.result.status;
}

extern "C" int tk_session_takes_handles() {
    return rpc_peer_version_number() > kOldestHandleRelease;
}

extern "C" int tk_model_reference_of(OzmMdl model, tk_model_reference* out) {
    char16_t type[kObjectTextSize] = {};
    if (ozmdb_get_object_type(model, type) != 0) {
        return -1;
    }
    const std::u16string text(type);
    if (text == u"PRT") {
        *out = {kPartType, ozm_solid_id_from_ptr(model) / 2};
    } else if (text == u"ASM") {
        *out = {kAssemblyType, (ozm_solid_id_from_ptr(model) - 1) / 2};
    } else {
        *out = {-1, -1};
    }
    return 0;
}

extern "C" int tk_model_handle_of(const tk_model_reference* reference, const char16_t* name, OzmMdl* out) {
    const char16_t* type = reference->type == kPartType       ? u"PRT"
                           : reference->type == kAssemblyType ? u"ASM"
                                                              : u"";
    *out = ozmdb_get_object_ptr(name, type);
    return *out != nullptr ? 0 : OZM_TK_E_NOT_FOUND;
}

namespace {

// The model a reply hands back: the handle itself from a session that takes handles; from an older
// one, the handle its pair names together with the model name.
template <typename Result> OzmMdl model_of_reply(const Result& result, const char16_t* name) {
    if (tk_session_takes_handles()) {
        return reinterpret_cast<OzmMdl>(static_cast<uintptr_t>(result.model));
    }
    const tk_model_reference reference = {result.reference_type, result.reference_id};
    OzmMdl model = nullptr;
    // A pair the session names no model for leaves the handle null; the call answers the reply's
    // status, not this one.
    (void)tk_model_handle_of(&reference, name, &model);
    return model;
}

template <typename Result, typename Args>
int model_call(int32_t function, Args& args, const char16_t* name, OzmMdl* model) {
    Reply<Result> reply(function);
    if (!reply.send(&args)) {
        return OZM_TK_COMM_ERROR;
    }
    *model = model_of_reply(reply.result, name);
    return reply.result.status;
}

} // namespace

extern "C" int OzmSolidInit(const char16_t* name, OzmMdlType type, OzmMdl* model) {
    if (name == nullptr || model == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    rpc_args_OzmSolidInit args = {const_cast<char16_t*>(name), type};
    return model_call<rpc_result_OzmSolidInit>(kRpcFn_OzmSolidInit, args, name, model);
}

extern "C" int OzmAssemblySimprepRetrieve(const char16_t* name, const char16_t* simprep_name, OzmMdl* model) {
    if (name == nullptr || simprep_name == nullptr || model == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    rpc_args_OzmAssemblySimprepRetrieve args = {const_cast<char16_t*>(name),
                                                const_cast<char16_t*>(simprep_name)};
    return model_call<rpc_result_OzmAssemblySimprepRetrieve>(kRpcFn_OzmAssemblySimprepRetrieve, args, name,
                                                             model);
}

extern "C" int OzmSolidDisplay(OzmMdl model) {
    // Inside the session the host's own call displays it.
    if (tk_host_bound()) {
        return tk_host_OzmSolidDisplay(model);
    }
    rpc_args_OzmSolidDisplay args = {};
    if (tk_session_takes_handles()) {
        args.model = handle_word(model);
    } else {
        tk_model_reference reference = {};
        // Without the handle's type text no pair is filled in, and the request goes out all the same.
        (void)tk_model_reference_of(model, &reference);
        args.reference_type = reference.type;
        args.reference_id = reference.id;
    }
    Reply<rpc_result_OzmSolidDisplay> reply(kRpcFn_OzmSolidDisplay);
    return reply.send(&args) ? reply.result.status : OZM_TK_COMM_ERROR;
}
