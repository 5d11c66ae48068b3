// The copy operation of the tool bar classes: the checks of its arguments, in the order the classes
// report them, and the copy of the source under the owner moved beside its neighbour.
#pragma once

#include "ui/resources/db/db.h"

struct ui_menus_copy_request {
    const char* device_name;
    const char* source_name;
    int where;
    const char* neighbour;
    const char* name;
};

// The texts that differ between the classes: the reporter ("ToolBar CopyComponent") and the reports
// of a source without a class and of a class the owner does not take (with the class name).
struct ui_menus_copy_texts {
    const char* who;
    const char* no_class;
    const char* not_accepted;
};

// Checks the request (level-2 reports, -1) and makes the copy under the owner, moved before (0) or
// after (1) the neighbour when one is named (level-4 reports from "<caller>", -1). The copy in *copy
// (also after a failed move, as it stays).
int ui_menus_copy_component(DBHandle owner, int owner_class, const ui_menus_copy_request& request,
                            const ui_menus_copy_texts& texts, const char* caller, DBHandle* copy);
