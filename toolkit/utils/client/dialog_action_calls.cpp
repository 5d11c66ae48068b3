// The dialog actions over the remote protocol: the action stays in the local callback table and
// travels as its index, registered with the action's data; the session keeps the index and calls
// back by it when it runs the action, and the callback service runs the function with that data.
#include "toolkit/api/ozm_calls.h"
#include "toolkit/async/rpc_records.h"
#include "toolkit/host/host_route.h"
#include "toolkit/host/host_routed.h"
#include "toolkit/utils/client/callback_args.h"
#include "toolkit/utils/client/reply.h"

namespace {

// Sends the action's index (-1 for none) with the names already in the request; the session's status,
// a communication error when the call is not delivered.
template <typename Args, typename Result>
int send_action(int32_t function, Args& args, OzmUIAction action, OzmAppData data) {
    rpc_callback_arg_index(reinterpret_cast<tk_callback_fn>(action), &args.action, data);
    tk_client::Reply<Result> reply(function);
    return reply.send(&args) ? reply.result.status : OZM_TK_COMM_ERROR;
}

} // namespace

#define TK_REMOTE_DIALOG_ACTION(name)                                                                        \
    extern "C" int name(const char* dialog, OzmUIAction action, OzmAppData data) {                           \
        if (tk_host_bound()) {                                                                               \
            return tk_host_##name(dialog, action, data);                                                     \
        }                                                                                                    \
        if (dialog == nullptr) {                                                                             \
            return OZM_TK_BAD_INPUTS;                                                                        \
        }                                                                                                    \
        rpc_args_##name args = {const_cast<char*>(dialog), -1};                                              \
        return send_action<rpc_args_##name, rpc_result_##name>(kRpcFn_##name, args, action, data);           \
    }

#define TK_REMOTE_COMPONENT_ACTION(name)                                                                     \
    extern "C" int name(const char* dialog, const char* component, OzmUIAction action, OzmAppData data) {    \
        if (tk_host_bound()) {                                                                               \
            return tk_host_##name(dialog, component, action, data);                                          \
        }                                                                                                    \
        if (dialog == nullptr || component == nullptr) {                                                     \
            return OZM_TK_BAD_INPUTS;                                                                        \
        }                                                                                                    \
        rpc_args_##name args = {const_cast<char*>(dialog), const_cast<char*>(component), -1};                \
        return send_action<rpc_args_##name, rpc_result_##name>(kRpcFn_##name, args, action, data);           \
    }

TK_REMOTE_DIALOG_ACTION(OzmUIDialogActivateActionSet)
TK_REMOTE_DIALOG_ACTION(OzmUIDialogCloseActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUISpinboxActivateActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUISpinboxUpdateActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIThumbwheelUpdateActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUICheckbuttonActivateActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIInputpanelActivateActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIListActivateActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIOptionmenuActivateActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIPushbuttonActivateActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUITableActivateActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUITextareaActivateActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUITreeActivateActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIInputpanelFocusinActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIListFocusinActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIOptionmenuFocusinActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUITableFocusinActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUITextareaFocusinActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUITreeFocusinActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIInputpanelFocusoutActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIListFocusoutActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIOptionmenuFocusoutActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUITableFocusoutActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUITextareaFocusoutActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUITreeFocusoutActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUITabSelectActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIListSelectActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIOptionmenuSelectActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIRadiogroupSelectActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUITableSelectActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUITreeSelectActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIListTriggerhighlightActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIOptionmenuTriggerhighlightActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIInputpanelInputActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIOptionmenuInputActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUITextareaInputActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIDrawingareaUpdateActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUISliderUpdateActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIDrawingareaMoveActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUITreeMoveActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIDrawingareaResizeActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUITableColumnselectActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIDrawingareaEnterActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIDrawingareaExitActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIDrawingareaLbuttonactivateActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIDrawingareaLbuttonarmActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIDrawingareaLbuttondblclkActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIDrawingareaLbuttondisarmActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIDrawingareaMbuttonactivateActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIDrawingareaMbuttonarmActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIDrawingareaMbuttondblclkActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIDrawingareaMbuttondisarmActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIDrawingareaPostmanagenotifyActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIDrawingareaRbuttonactivateActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIDrawingareaRbuttonarmActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIDrawingareaRbuttondblclkActionSet)
TK_REMOTE_COMPONENT_ACTION(OzmUIDrawingareaRbuttondisarmActionSet)

// The buttons leave the program as their codes and count; the host array stays the caller's.
extern "C" int OzmUIMessageDialogDisplay(int type, const char16_t* title, const char16_t* message, OzmArray buttons,
                                         int default_button, int* pressed) {
    if (tk_host_bound()) {
        return tk_host_OzmUIMessageDialogDisplay(type, title, message, buttons, default_button, pressed);
    }
    int count = 0;
    if (title == nullptr || message == nullptr || pressed == nullptr ||
        (buttons != nullptr && OzmArraySizeGet(buttons, &count) != OZM_TK_NO_ERROR)) {
        return OZM_TK_BAD_INPUTS;
    }
    rpc_args_OzmUIMessageDialogDisplay args = {};
    args.type = type;
    args.title = const_cast<char16_t*>(title);
    args.message = const_cast<char16_t*>(message);
    args.buttons = static_cast<int32_t*>(buttons);
    args.count = count;
    args.default_button = default_button;
    tk_client::Reply<rpc_result_OzmUIMessageDialogDisplay> reply(kRpcFn_OzmUIMessageDialogDisplay);
    if (!reply.send(&args)) {
        return OZM_TK_COMM_ERROR;
    }
    *pressed = reply.result.pressed;
    return reply.result.status;
}
