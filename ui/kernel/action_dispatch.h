// Component actions: how a class raises an action, how it is queued as a dialog action on the action
// queue, and how a queued one runs its callbacks between the pre- and post-callback steps. The stack
// of actions being processed tells the toolkit which device, component and action are running.
// Main thread only.
#pragma once

#include "ui/kernel/commands.h"
#include "ui/resources/db/db.h"

#include <cstdint>

// What `_ui_krn_action_priority` answers for an action that runs before all others.
inline constexpr int kUiActionPriorityHigh = 3;

// A command queued for a component's action, or for no component (read from a trail). The entry owns
// its copy of the value; discard, when set, hears of an entry dropped before it ran.
struct ui_krn_command_entry {
    uiCmdCommand* command;
    uiCmdPaletteId palette;
    void* context;
    uiCmdValue value;
    intptr_t discard_data;
    void (*discard)(uiCmdCommand* command, intptr_t data);
    DBHandle component;
    int32_t action;
    int32_t call_data;
    int32_t write;
    int32_t flush_deferred;
    // What the command's execution answered (-1 when it was not run or refused).
    int32_t result;
};

extern "C" {

// Raises the action for the component (or no component); queued, or run at once when immediate. 0, or
// -1 on error.
int _ui_krn_callback(DBHandle component, int action);
int _ui_krn_callback_with_data(DBHandle component, int action, int immediate);
// With a command (a uiCmdCommand and its uiCmdValue): for no component, the command runs in the context
// (none: the default one); a real component runs the command it holds for the action instead, in its
// own context.
int _ui_krn_callback_regardless(DBHandle component, int action, void* context, void* command, void* value,
                                int immediate);
// The palette a command runs in for a context: the finder the application binds under the name
// "_dui_find_palette" when it binds one, else the command layer's lookup over the context and its
// super contexts; 0 for none. The name is looked up once.
using ui_find_palette_fn = uiCmdPaletteId (*)(void* context, uiCmdCommand* command);
uiCmdPaletteId _dui_find_palette_hook(void* context, uiCmdCommand* command);
// The finder that call uses.
ui_find_palette_fn _dui_find_palette_func();
// 1 when the component's class moves the focus to it for the action (a failure, reported under the
// caller's name, counts as yes), else 0.
int _ui_krn_take_focus_on_action(DBHandle component, int action, const char* caller);
// A line read from a trail: the action of its component, or its command (a uiCmdCommand with its
// uiCmdValue) in the context when it names no component.
int _ui_trail_execute_action(DBHandle component, int action, void* context, void* command, void* value);
// Queues a dialog action; 0 (errors are reported).
int _ui_krn_push_action(DBHandle component, int action, int write, int traced);
int _ui_krn_push_action_simple(DBHandle component, int action);
// Puts a dialog action at the head of the queue.
int _ui_krn_insert_action(DBHandle component, int action, int write);
// Runs the action at once without the steps.
int _ui_krn_process_action(DBHandle component, int action);
// 1 when the pre-callback step allowed the action (or ran without steps), 0 when it refused.
int _ui_krn_process_act_prepost(DBHandle component, int action, int call_data, int with_steps, int traced,
                                int written);
// Takes the head of the queue off and runs it; 0 when the queue is empty.
int _ui_krn_process_queued_action(void);
int _ui_krn_actions_pending(void);
int _ui_krn_action_priority(DBHandle component, int action);
// The component's trail flag of the action (its bit of _TrailActionList), 0 for an action without one.
int _ui_krn_get_trail_flag(DBHandle component, int action);
// Sets or clears that bit; -1 for an action without one in the component's class.
int _ui_krn_set_trail_flag(DBHandle component, int action, int on);
// Clears a keyboard macro being entered unless the action leaves it alone (it is of high priority,
// has no callback and is not recorded, or is one of the focus, help, pointer and trail events).
void _ui_krn_keyboard_macro_rule(DBHandle component, int action);
// Tells the focus component (unless it is the acting one) that another component acts.
void _ui_krn_notify_focus_of_action(DBHandle component);
// The class's pre- and post-callback methods around an action.
int _ui_krn_pre_action(DBHandle component, int action);
int _ui_krn_post_action(DBHandle component, int action, int result);

// The action being processed: 0 with the top record, -1 with none values when none runs.
int _ui_krn_current_action(DBHandle* device, DBHandle* component, void** command, void** palette,
                           void** context, int* action);
DBHandle _ui_krn_current_action_device(void);
const char* _ui_krn_current_action_device_name(void);
const char* _ui_krn_current_action_component_name(void);
// Writes the action now running for the component to the trail, once (the superclass asks for it
// before the action's effect); 0, or -1 when the top record is not that component's unwritten action.
int _ui_krn_write_current_action(DBHandle component);
// The top record's written flag, -1 when none runs.
int _ui_krn_current_action_written(void);
// The device new top-level devices are parented to while the top record runs.
void _ui_krn_set_current_action_parent(DBHandle device);
DBHandle _ui_krn_current_action_parent(void);
// A record for work done on behalf of a component outside an action; the pusher pops.
void _ui_krn_push_action_record(DBHandle device, DBHandle component, int action);
// The same for a command run on behalf of a palette in a context (the command's hover).
void _ui_krn_push_command_record(DBHandle device, DBHandle component, void* command, void* palette,
                                 void* context, int action);
void _ui_krn_pop_action_record(void);
int _ui_krn_action_record_depth(void);

// 1 and the head dialog action when it is for a live component, else 0.
int _ui_krn_queued_dialog_action(DBHandle* component, int* action);
// The head entry's write-to-trail flag, -1 when it is no dialog or command action.
int _ui_krn_queued_action_write_flag(void);
// Queued dialog actions of the component (none: any) and action (0: any).
int _ui_krn_count_queued_actions(DBHandle component, int action);
// Discards the queued dialog actions of the device and of components no longer live.
void _ui_krn_discard_device_actions(DBHandle device);
// 1 when a command action for the command (and context, when given) is queued.
int _ui_krn_command_is_queued(void* command, void* context);
// 1 and the head command entry's command, palette and context when it is a command action (below the
// hover action), else 0.
int _ui_krn_queued_command_action(uiCmdCommand** command, uiCmdPaletteId* palette, void** context);
// The process function of a queued command entry (which it frees): writes its trail line, then runs
// the command through the command layer; 1.
int _ui_krn_process_cmd_action(int type, void* entry);
// Runs a command between the pre- and post-command steps, with the linked components' class steps
// around it: 1, or 0 when the pre-command step refused.
int _ui_krn_process_command(ui_krn_command_entry* entry);
}
