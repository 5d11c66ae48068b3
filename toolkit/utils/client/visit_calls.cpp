// The visits of a model's items over the remote protocol: the action and the filter stay in the local
// callback table and travel as their indexes, with the visit's data; the session calls back by index
// for every item it meets, and the callback service runs the function with that data.
#include "toolkit/api/ozm_calls.h"
#include "toolkit/async/rpc_records.h"
#include "toolkit/host/host_route.h"
#include "toolkit/host/host_routed.h"
#include "toolkit/utils/client/callback_args.h"
#include "toolkit/utils/client/reply.h"

namespace {

// Sends the visit of `model` with the indexes of its action and filter; the session's status, a
// communication error when the call is not delivered.
template <typename Result, typename Args, typename Action, typename Filter>
int send_visit(int32_t function, Args& args, Action action, Filter filter, void* data) {
    rpc_callback_arg_index(reinterpret_cast<tk_callback_fn>(action), &args.action, data);
    rpc_callback_arg_index(reinterpret_cast<tk_callback_fn>(filter), &args.filter, data);
    tk_client::Reply<Result> reply(function);
    return reply.send(&args) ? reply.result.status : OZM_TK_COMM_ERROR;
}

template <typename Args, typename Result, typename Action, typename Filter>
int visit_remote(int32_t function, OzmMdl model, Action action, Filter filter, void* data) {
    Args args = {reinterpret_cast<uintptr_t>(model), -1, -1}; // the handle, then the two indexes
    return send_visit<Result>(function, args, action, filter, data);
}

} // namespace

#define TK_REMOTE_VISIT(name, Action, Filter)                                                                \
    extern "C" int name(OzmMdl model, Action action, Filter filter, void* data) {                            \
        if (tk_host_bound()) {                                                                               \
            return tk_host_##name(model, action, filter, data);                                              \
        }                                                                                                    \
        return visit_remote<rpc_args_##name, rpc_result_##name>(kRpcFn_##name, model, action, filter, data); \
    }

TK_REMOTE_VISIT(OzmSolidFeatVisit, OzmFeatureVisitAction, OzmFeatureFilterAction)
TK_REMOTE_VISIT(OzmSolidAxisVisit, OzmGeomitemVisitAction, OzmGeomitemFilterAction)
TK_REMOTE_VISIT(OzmSolidCsysVisit, OzmCsysVisitAction, OzmCsysFilterAction)
TK_REMOTE_VISIT(OzmMdlGtolVisit, OzmGeomitemVisitAction, OzmGeomitemFilterAction)
TK_REMOTE_VISIT(OzmSolidSimprepVisit, OzmModelitemVisitAction, OzmModelitemFilterAction)
TK_REMOTE_VISIT(OzmProcstepVisit, OzmModelitemVisitAction, OzmModelitemFilterAction)
TK_REMOTE_VISIT(OzmSolidExpldstateVisit, OzmModelitemVisitAction, OzmModelitemFilterAction)
TK_REMOTE_VISIT(OzmMdlNoteVisit, OzmModelitemVisitAction, OzmModelitemFilterAction)

// The geometry of one feature: the feature goes out as its type, id and owner's handle, with the
// geometry type asked for.
extern "C" int OzmFeatureGeomitemVisit(const OzmModelitem* feature, int type, OzmGeomitemVisitAction action,
                                       OzmGeomitemFilterAction filter, void* data) {
    if (tk_host_bound()) {
        return tk_host_OzmFeatureGeomitemVisit(feature, type, action, filter, data);
    }
    if (feature == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    rpc_args_OzmFeatureGeomitemVisit args = {
        feature->type, feature->id, reinterpret_cast<uintptr_t>(feature->owner), type, -1, -1};
    return send_visit<rpc_result_OzmFeatureGeomitemVisit>(kRpcFn_OzmFeatureGeomitemVisit, args, action,
                                                          filter, data);
}
