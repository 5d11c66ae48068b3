// The List's name lookups are the shared ones of the menu classes (ui/menus/selectable_names.h).
#include "ui/lists/list_class.h"
#include "ui/menus/selectable_names.h"

int list_name_to_index(DBHandle component, int names_attribute, const char* name) {
    return _ui_name_to_index(component, names_attribute, name);
}

void list_forget_names(DBHandle component) {
    _ui_forget_names(component);
}
