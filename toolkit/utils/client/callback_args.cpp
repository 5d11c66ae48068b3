#include "toolkit/utils/client/callback_args.h"

#include "toolkit/api/ozm_types.h"
#include "toolkit/async/callbacks.h"
#include "toolkit/async/rpc_records.h"
#include "toolkit/async/rpc_table.h"
#include "toolkit/utils/client/reply.h"

#include <cstring>

extern "C" void rpc_callback_arg_index(tk_callback_fn function, int32_t* index, void* application_data) {
    if (function == nullptr) {
        *index = -1;
        return;
    }
    rpc_local_callback_row row = {};
    row.use_count = 1;
    row.record.function = function;
    row.record.argument_decoder = reinterpret_cast<void*>(rpc_noop_decoder);
    row.record.result_encoder = reinterpret_cast<void*>(rpc_noop_decoder);
    row.record.application_data = application_data;
    *index = rpc_register_local_callback(&row);
}

extern "C" void tk_analysis_type_request_fill(const tk_analysis_type_record* record,
                                              tk_analysis_type_request* request) {
    std::memcpy(request->head, record->head, sizeof request->head);
    for (int i = 0; i < kAnalysisCallbacks; ++i) {
        rpc_callback_arg_index(record->callbacks[i], &request->indexes[i], nullptr);
    }
}

extern "C" int OzmAnalysisTypeRegister(const tk_analysis_type_record* record) {
    if (record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    tk_analysis_type_request request = {};
    tk_analysis_type_request_fill(record, &request);
    rpc_args_OzmAnalysisTypeRegister args = {};
    std::memcpy(args.head, request.head, sizeof args.head);
    std::memcpy(args.indexes, request.indexes, sizeof args.indexes);
    tk_client::Reply<rpc_result_OzmAnalysisTypeRegister> reply(kRpcFn_OzmAnalysisTypeRegister);
    return reply.send(&args) ? reply.result.status : OZM_TK_COMM_ERROR;
}
