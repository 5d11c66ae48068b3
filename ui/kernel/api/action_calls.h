// The public calls that only the toolkit's own code makes, by the same hand-over as the others.
#pragma once

#include "ui/kernel/api/ui_api.h"

int ui_action_is_set(const char* device, const char* component, int action);
int ui_add_action_callback(const char* device, const char* component, int action, ui_action_fn function,
                           void* data1, void* data2);
int ui_remove_action_callback(const char* device, const char* component, int action, ui_action_fn function,
                              void* data1, void* data2);
void ui_message_beep(int kind);
