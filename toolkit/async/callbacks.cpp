#include "toolkit/async/callbacks.h"

#include "toolkit/api/ozm_types.h"
#include "toolkit/async/rpc_call.h"
#include "toolkit/async/xdr_ext.h"

#include <cstring>
#include <vector>

namespace {

std::vector<rpc_local_callback_row> local_rows;
std::vector<rpc_callback_entry> callback_records;

bool same_record(const rpc_callback_record& a, const rpc_callback_record& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The callbacks that the registered function answers directly: popup-menu post actions.
constexpr int32_t kPopupmenuCreatePostK01 = 215;
constexpr int32_t kPopupmenuCreatePost = 243;

} // namespace

extern "C" int rpc_register_local_callback(const rpc_local_callback_row* row) {
    int free_row = -1;
    for (size_t i = 0; i < local_rows.size(); ++i) {
        if (same_record(local_rows[i].record, row->record)) {
            ++local_rows[i].use_count;
            return static_cast<int>(i);
        }
        if (free_row < 0 && local_rows[i].use_count == 0) {
            free_row = static_cast<int>(i);
        }
    }
    rpc_local_callback_row copy = *row;
    copy.use_count = 1;
    if (free_row >= 0) {
        local_rows[static_cast<size_t>(free_row)] = copy;
        return free_row;
    }
    local_rows.push_back(copy);
    return static_cast<int>(local_rows.size() - 1);
}

extern "C" rpc_callback_fn rpc_local_callback_get(int index) {
    return index >= 0 && static_cast<size_t>(index) < local_rows.size() ? local_rows[index].record.function
                                                                        : nullptr;
}

extern "C" const rpc_callback_record* rpc_local_callback_record(int index) {
    return index >= 0 && static_cast<size_t>(index) < local_rows.size() ? &local_rows[index].record : nullptr;
}

extern "C" void rpc_local_callback_release(int index) {
    if (index >= 0 && static_cast<size_t>(index) < local_rows.size() && local_rows[index].use_count > 0) {
        --local_rows[index].use_count;
    }
}

extern "C" int rpc_register_callback_record(const rpc_callback_entry* record) {
    for (size_t i = 0; i < callback_records.size(); ++i) {
        if (std::memcmp(&callback_records[i], record, sizeof *record) == 0) {
            return static_cast<int>(i);
        }
    }
    callback_records.push_back(*record);
    return static_cast<int>(callback_records.size() - 1);
}

extern "C" int rpc_callback_record_count() {
    return static_cast<int>(callback_records.size());
}

extern "C" const rpc_callback_entry* rpc_callback_record_at(int index) {
    return index >= 0 && index < rpc_callback_record_count() ? &callback_records[static_cast<size_t>(index)]
                                                             : nullptr;
}

extern "C" int rpc_noop_decoder() {
    return 1;
}

extern "C" rpc_reply_record* rpc_call_registered_callback(void* request, int32_t callback_number) {
    static rpc_reply_record reply;
    const auto* header = static_cast<const rpc_call_header_cs*>(request);
    const auto* words = header != nullptr ? static_cast<const intptr_t*>(header->data) : nullptr;
    if (words == nullptr) {
        return nullptr;
    }
    // Word 7 of the argument record is the record index, word 8 the callback's own arguments.
    const rpc_callback_entry* record = rpc_callback_record_at(static_cast<int>(words[6]));
    if (record == nullptr) {
        return nullptr;
    }
    reply = {};
    reply.empty = 1;
    const auto* arguments = reinterpret_cast<const intptr_t*>(words[7]);
    if ((callback_number == kPopupmenuCreatePostK01 || callback_number == kPopupmenuCreatePost) &&
        record->function != nullptr && arguments != nullptr) {
        reinterpret_cast<void (*)(intptr_t)>(record->function)(arguments[0]);
    }
    return &reply;
}

extern "C" bool_t xdr_rpc_visit_item_args(XDR* xdrs, void* record) {
    auto* r = static_cast<rpc_visit_item_args*>(record);
    return xdr_int(xdrs, &r->index) && xdr_int(xdrs, &r->type) && xdr_int(xdrs, &r->id) &&
           xdr_u_int64_t(xdrs, &r->owner) && xdr_int(xdrs, &r->status);
}

extern "C" bool_t xdr_rpc_visit_item_result(XDR* xdrs, void* record) {
    return xdr_int(xdrs, &static_cast<rpc_visit_item_result*>(record)->status);
}

namespace {

// The visited item of a callback request and the row it names; null without either.
const rpc_callback_record* visited(void* request, OzmModelitem* item, int32_t* status) {
    const auto* header = static_cast<const rpc_call_header_cs*>(request);
    const auto* args = header != nullptr ? static_cast<const rpc_visit_item_args*>(header->data) : nullptr;
    const rpc_callback_record* row = args != nullptr ? rpc_local_callback_record(args->index) : nullptr;
    if (row == nullptr || row->function == nullptr) {
        return nullptr;
    }
    *item = {args->type, args->id, reinterpret_cast<OzmMdl>(static_cast<uintptr_t>(args->owner))};
    *status = args->status;
    return row;
}

rpc_reply_record* visit_reply(int32_t number, int status) {
    static rpc_visit_item_result result;
    static rpc_reply_record reply;
    result.status = status;
    reply = {0, number, &result};
    return &reply;
}

} // namespace

extern "C" rpc_reply_record* rpc_visit_action_service(void* request) {
    OzmModelitem item = {};
    int32_t status = 0;
    const rpc_callback_record* row = visited(request, &item, &status);
    if (row == nullptr) {
        return visit_reply(kCallbackVisitAction, OZM_TK_BAD_INPUTS);
    }
    const auto action = reinterpret_cast<int (*)(OzmModelitem*, int, void*)>(row->function);
    return visit_reply(kCallbackVisitAction, action(&item, status, row->application_data));
}

extern "C" rpc_reply_record* rpc_visit_filter_service(void* request) {
    OzmModelitem item = {};
    int32_t status = 0;
    const rpc_callback_record* row = visited(request, &item, &status);
    if (row == nullptr) {
        return visit_reply(kCallbackVisitFilter, OZM_TK_BAD_INPUTS);
    }
    const auto filter = reinterpret_cast<int (*)(OzmModelitem*, void*)>(row->function);
    return visit_reply(kCallbackVisitFilter, filter(&item, row->application_data));
}

extern "C" bool_t xdr_rpc_dialog_action_args(XDR* xdrs, void* record) {
    auto* r = static_cast<rpc_dialog_action_args*>(record);
    return xdr_int(xdrs, &r->index) && xdr_ozm_wrapstring(xdrs, &r->dialog) &&
           xdr_ozm_wrapstring(xdrs, &r->component);
}

extern "C" rpc_reply_record* rpc_dialog_action_service(void* request) {
    const auto* header = static_cast<const rpc_call_header_cs*>(request);
    const auto* args = header != nullptr ? static_cast<const rpc_dialog_action_args*>(header->data) : nullptr;
    const rpc_callback_record* row = args != nullptr ? rpc_local_callback_record(args->index) : nullptr;
    if (row == nullptr || row->function == nullptr) {
        return visit_reply(kCallbackDialogAction, OZM_TK_BAD_INPUTS);
    }
    const auto action = reinterpret_cast<void (*)(char*, char*, void*)>(row->function);
    action(args->dialog, args->component, row->application_data);
    return visit_reply(kCallbackDialogAction, OZM_TK_NO_ERROR);
}

extern "C" int32_t rpc_increment(int32_t n) {
    return n + 1;
}
