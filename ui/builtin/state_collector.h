// The state collector: a dialog of the UI Spy in which components of live dialogs are gathered, the
// attributes whose values matter ticked, and saved as a UI state file; a state file loads back the
// list of components and, when asked, the ticks.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>
#include <vector>

namespace state_collector {
constexpr const char* kDevice = "uispy_collector";
constexpr const char* kTree = "components";
// The switch that lets an application with palettes of its own open the collector.
constexpr const char* kSwitch = "UI_STATE_COLLECTOR";
// Whether the collector may open: always while a trail plays back or when the application binds no
// "_dui_find_palette", else only with the switch set to 1.
bool access_allowed();
} // namespace state_collector

// Opens the collector, with the component collected when one is given, and returns when it is
// closed. 0, -1 when access is refused (after saying so), or the error of creating the dialog.
int _dui_spy_collector(DBHandle component);
// Adds or refreshes the component in the collector (null: the current action's device). With `ids`,
// exactly those attributes are ticked (and shown); the modified ones show unticked. Without a
// component the find tool picks one.
int _dui_spy_collect_component(const char* device, DBHandle component, const std::vector<int32_t>* ids);
// The two file actions of the collector (data 1 its device name): saving the ticked attributes of the
// ticked components in a state file the user names, and loading one, with `restrict_ids` set ticking
// exactly the attributes the file lists.
int _dui_spy_save_state(void* device, void* unused);
int _dui_spy_load_state(void* device, void* restrict_ids);
