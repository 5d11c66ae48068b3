// The dialog calls of the host: a dialog's life, its title, size and actions, the components it
// holds, the state every component kind shares, components added and removed at run time, and the
// actions registered per kind and event. The engine (host/dialogs.h) keeps the state.
#include "host/api/ui_support.h"
#include "host/dialogs_toolkit.h"
#include "host/generated/api_functions.h"
#include "ui/kernel/attr.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace kormo::api {

namespace {

using ui_support::find;

ui::Engine& engine() {
    return session().dialogs;
}

int set_flag(const char* dialog, const char* component, const char* kind, bool ui::Component::*flag, bool on,
             const char* what) {
    ui::Component* c = find(dialog, component, kind);
    if (!c) {
        return OZM_TK_E_NOT_FOUND;
    }
    c->*flag = on;
    ui_support::changed(dialog, *c, what);
    // A dialog shows and hides with its modal run.
    const int attribute = flag == &ui::Component::enabled ? uiattr::kSensitive
                          : c->kind != "Dialog"             ? uiattr::kVisible
                                                            : 0;
    if (attribute != 0) {
        ui::toolkit::write_int(ui_support::shown(dialog, component), attribute, on ? 1 : 0);
    }
    return OZM_TK_NO_ERROR;
}

int is_visible(const char* dialog, const char* component, const char* kind, OzmBoolean* visible) {
    ui::Component* c = find(dialog, component, kind);
    if (!c || !visible) {
        return c ? OZM_TK_BAD_INPUTS : OZM_TK_E_NOT_FOUND;
    }
    int32_t shown = c->visible ? 1 : 0;
    if (c->kind != "Dialog") {
        ui::toolkit::read_int(ui_support::shown(dialog, component), uiattr::kVisible, &shown);
    }
    *visible = shown != 0 ? 1 : 0;
    return OZM_TK_NO_ERROR;
}

// The size the toolkit laid the component out at; -1 by -1 while it shows nowhere (a page not shown).
int size_of(const char* dialog, const char* component, const char* kind, int* width, int* height) {
    if (!find(dialog, component, kind)) {
        return OZM_TK_E_NOT_FOUND;
    }
    if (!width || !height) {
        return OZM_TK_BAD_INPUTS;
    }
    if (!ui::toolkit::size_on_screen(ui::toolkit::find(dialog, component), width, height)) {
        *width = -1;
        *height = -1;
    }
    return OZM_TK_NO_ERROR;
}

int remove_of(const char* dialog, const char* component, const char* kind) {
    if (!find(dialog, component, kind)) {
        return OZM_TK_E_NOT_FOUND;
    }
    return engine().remove(dialog, component);
}

int add_in(const char* dialog, const char* parent, const char* parent_kind, const char* component,
           const char* kind) {
    if (parent && !find(dialog, parent, parent_kind)) {
        return OZM_TK_E_NOT_FOUND;
    }
    return engine().add(dialog, parent, component, kind);
}

int set_action(const char* dialog, const char* component, const char* kind, const char* event,
               OzmUIAction action, OzmAppData data) {
    ui::Component* c = find(dialog, component, kind);
    if (!c) {
        return OZM_TK_E_NOT_FOUND;
    }
    // A function set again keeps its place and takes the new data; a null function clears the event.
    std::vector<ui::Action>& set = c->actions[event];
    if (!action) {
        set.clear();
        return OZM_TK_NO_ERROR;
    }
    auto same =
        std::find_if(set.begin(), set.end(), [&](const ui::Action& a) { return a.function == action; });
    if (same != set.end()) {
        same->data = data;
    } else {
        set.push_back(ui::Action{action, data});
    }
    return OZM_TK_NO_ERROR;
}

int child_names(const char* dialog, const char* component, const char* kind, int* count, char*** names) {
    ui::Component* c = find(dialog, component, kind);
    if (!c) {
        return OZM_TK_E_NOT_FOUND;
    }
    return ui_support::names_out(c->children, count, names);
}

} // namespace

int OzmUIDialogCreate_v(int, const char* dialog, const char* resource, const char* resource_dir) {
    if (!dialog || !resource || !resource_dir) {
        return OZM_TK_BAD_INPUTS;
    }
    int status = engine().create(dialog, resource, resource_dir);
    session().record("dialog", std::string(dialog) + " create resource=" + resource +
                                   " status=" + std::to_string(status));
    return status;
}

int OzmUIDialogDestroy_v(int, const char* dialog) {
    return dialog ? engine().destroy(dialog) : OZM_TK_BAD_INPUTS;
}

int OzmUIDialogActivate_v(int, const char* dialog, int* status) {
    return dialog ? engine().activate(dialog, status) : OZM_TK_BAD_INPUTS;
}

int OzmUIDialogExit_v(int, const char* dialog, int status) {
    return dialog ? engine().exit(dialog, status) : OZM_TK_BAD_INPUTS;
}

int OzmUIDialogShow_v(int, const char* dialog) {
    return set_flag(dialog, dialog, "Dialog", &ui::Component::visible, true, "visible");
}

int OzmUIDialogHide_v(int, const char* dialog) {
    return set_flag(dialog, dialog, "Dialog", &ui::Component::visible, false, "visible");
}

int OzmUIDialogTitleSet_v(int, const char* dialog, const char16_t* title) {
    ui::Dialog* d = dialog ? engine().dialog(dialog) : nullptr;
    if (!d || !title) {
        return d ? OZM_TK_BAD_INPUTS : OZM_TK_E_NOT_FOUND;
    }
    d->title = title;
    d->root().text = title;
    ui_support::changed(dialog, d->root(), "text");
    return OZM_TK_NO_ERROR;
}

int OzmUIDialogTitleGet_v(int, const char* dialog, char16_t** title) {
    ui::Dialog* d = dialog ? engine().dialog(dialog) : nullptr;
    return d ? ui_support::text_out(d->title, title) : OZM_TK_E_NOT_FOUND;
}

int OzmUIDialogSizeGet_v(int, const char* dialog, int* width, int* height) {
    return size_of(dialog, dialog, "Dialog", width, height);
}

int OzmUIDialogDialogstyleSet_v(int, const char* dialog, int style) {
    ui::Dialog* d = dialog ? engine().dialog(dialog) : nullptr;
    if (!d) {
        return OZM_TK_E_NOT_FOUND;
    }
    d->style = style;
    return OZM_TK_NO_ERROR;
}

int OzmUIDialogAboveactivewindowSet_v(int, const char* dialog, OzmBoolean above) {
    ui::Dialog* d = dialog ? engine().dialog(dialog) : nullptr;
    if (!d) {
        return OZM_TK_E_NOT_FOUND;
    }
    d->above = above != 0;
    return OZM_TK_NO_ERROR;
}

int OzmUIDialogActivateActionSet_v(int, const char* dialog, OzmUIAction action, OzmAppData data) {
    return set_action(dialog, dialog, "Dialog", "activate", action, data);
}

int OzmUIDialogCloseActionSet_v(int, const char* dialog, OzmUIAction action, OzmAppData data) {
    return set_action(dialog, dialog, "Dialog", "close", action, data);
}

int OzmUIDialogChildnamesGet_v(int, const char* dialog, int* count, char*** names) {
    return child_names(dialog, dialog, "Dialog", count, names);
}

int OzmUIDialogComponentsCollect_v(int, const char* dialog, const char* class_name, int* count,
                                   char*** names) {
    ui::Dialog* d = dialog ? engine().dialog(dialog) : nullptr;
    if (!d || !class_name) {
        return d ? OZM_TK_BAD_INPUTS : OZM_TK_E_NOT_FOUND;
    }
    // In the dialog's order, depth first, as a person reads the dialog.
    std::vector<std::string> found;
    std::vector<std::string> pending{d->name};
    while (!pending.empty()) {
        std::string name = pending.back();
        pending.pop_back();
        const ui::Component& c = d->components.at(name);
        if (name != d->name && strcasecmp(c.kind.c_str(), class_name) == 0) {
            found.push_back(name);
        }
        pending.insert(pending.end(), c.children.rbegin(), c.children.rend());
    }
    return ui_support::names_out(found, count, names);
}

int OzmUIComponentClassnameGet_v(int, const char* dialog, const char* component, char** class_name) {
    ui::Component* c = find(dialog, component);
    return c ? ui_support::name_out(c->kind, class_name) : OZM_TK_E_NOT_FOUND;
}

int OzmUILayoutChildnamesGet_v(int, const char* dialog, const char* component, int* count, char*** names) {
    return child_names(dialog, component, "Layout", count, names);
}

int OzmUIDrawingareaChildnamesGet_v(int, const char* dialog, const char* component, int* count,
                                    char*** names) {
    return child_names(dialog, component, "DrawingArea", count, names);
}

int OzmUITableChildnamesGet_v(int, const char* dialog, const char* component, int* count, char*** names) {
    return child_names(dialog, component, "Table", count, names);
}

int OzmUITreeChildnamesGet_v(int, const char* dialog, const char* component, int* count, char*** names) {
    return child_names(dialog, component, "Tree", count, names);
}

int OzmUILayoutParentnameGet_v(int, const char* dialog, const char* component, char** parent) {
    ui::Component* c = find(dialog, component, "Layout");
    return c ? ui_support::name_out(c->parent, parent) : OZM_TK_E_NOT_FOUND;
}

int OzmUITabLayoutAdd_v(int, const char* dialog, const char* parent, const char* component) {
    return add_in(dialog, parent, "Tab", component, "Layout");
}

// The state calls come in three groups, as the component types offer them: shown or hidden, enabled or
// disabled, and measured or removed.
#define KORMO_UI_SHOWN(Word, Class)                                                                          \
    int OzmUI##Word##Show_v(int, const char* d, const char* c) {                                             \
        return set_flag(d, c, Class, &ui::Component::visible, true, "visible");                              \
    }                                                                                                        \
    int OzmUI##Word##Hide_v(int, const char* d, const char* c) {                                             \
        return set_flag(d, c, Class, &ui::Component::visible, false, "visible");                             \
    }                                                                                                        \
    int OzmUI##Word##IsVisible_v(int, const char* d, const char* c, OzmBoolean* v) {                         \
        return is_visible(d, c, Class, v);                                                                   \
    }

#define KORMO_UI_ENABLED(Word, Class)                                                                        \
    int OzmUI##Word##Enable_v(int, const char* d, const char* c) {                                           \
        return set_flag(d, c, Class, &ui::Component::enabled, true, "enabled");                              \
    }                                                                                                        \
    int OzmUI##Word##Disable_v(int, const char* d, const char* c) {                                          \
        return set_flag(d, c, Class, &ui::Component::enabled, false, "enabled");                             \
    }

#define KORMO_UI_SIZED(Word, Class)                                                                          \
    int OzmUI##Word##SizeGet_v(int, const char* d, const char* c, int* w, int* h) {                          \
        return size_of(d, c, Class, w, h);                                                                   \
    }                                                                                                        \
    int OzmUIDialog##Word##Remove_v(int, const char* d, const char* c) {                                     \
        return remove_of(d, c, Class);                                                                       \
    }

#define KORMO_UI_STATE(Word, Class)                                                                          \
    KORMO_UI_SHOWN(Word, Class)                                                                              \
    KORMO_UI_ENABLED(Word, Class)                                                                            \
    KORMO_UI_SIZED(Word, Class)

#define KORMO_UI_ADD_PLACED(Word, Class)                                                                     \
    int OzmUIDialog##Word##Add_v(int, const char* d, const char* c, OzmUIPlacement*) {                       \
        return add_in(d, nullptr, nullptr, c, Class);                                                        \
    }                                                                                                        \
    int OzmUILayout##Word##Add_v(int, const char* d, const char* layout, const char* c, OzmUIPlacement*) {   \
        return add_in(d, layout ? layout : "", "Layout", c, Class);                                          \
    }

#define KORMO_UI_ADD_IN(ParentWord, ParentClass, Word, Class)                                                \
    int OzmUI##ParentWord##Word##Add_v(int, const char* d, const char* parent, const char* c) {              \
        return add_in(d, parent ? parent : "", ParentClass, c, Class);                                       \
    }

#define KORMO_UI_ACTION(Word, Class, Event, event)                                                           \
    int OzmUI##Word##Event##ActionSet_v(int, const char* d, const char* c, OzmUIAction a, OzmAppData data) { \
        return set_action(d, c, Class, event, a, data);                                                      \
    }

KORMO_UI_STATE(Tab, "Tab")
KORMO_UI_STATE(Layout, "Layout")
KORMO_UI_STATE(Checkbutton, "CheckButton")
KORMO_UI_STATE(Drawingarea, "DrawingArea")
KORMO_UI_STATE(Inputpanel, "InputPanel")
KORMO_UI_STATE(Label, "Label")
KORMO_UI_STATE(List, "List")
KORMO_UI_STATE(Optionmenu, "OptionMenu")
KORMO_UI_STATE(Pushbutton, "PushButton")
KORMO_UI_STATE(Radiogroup, "RadioGroup")
KORMO_UI_STATE(Slider, "Slider")
KORMO_UI_STATE(Table, "Table")
KORMO_UI_STATE(Textarea, "TextArea")
KORMO_UI_STATE(Tree, "Tree")
KORMO_UI_STATE(Spinbox, "SpinBox")
KORMO_UI_STATE(Thumbwheel, "ThumbWheel")
KORMO_UI_SHOWN(Cascadebutton, "CascadeButton")
KORMO_UI_ENABLED(Cascadebutton, "CascadeButton")
KORMO_UI_SHOWN(Progressbar, "ProgressBar")
KORMO_UI_SIZED(Progressbar, "ProgressBar")
KORMO_UI_SHOWN(Separator, "Separator")
KORMO_UI_ADD_PLACED(Tab, "Tab")
KORMO_UI_ADD_PLACED(Layout, "Layout")
KORMO_UI_ADD_PLACED(Checkbutton, "CheckButton")
KORMO_UI_ADD_PLACED(Drawingarea, "DrawingArea")
KORMO_UI_ADD_PLACED(Inputpanel, "InputPanel")
KORMO_UI_ADD_PLACED(Label, "Label")
KORMO_UI_ADD_PLACED(List, "List")
KORMO_UI_ADD_PLACED(Optionmenu, "OptionMenu")
KORMO_UI_ADD_PLACED(Pushbutton, "PushButton")
KORMO_UI_ADD_PLACED(Radiogroup, "RadioGroup")
KORMO_UI_ADD_PLACED(Slider, "Slider")
KORMO_UI_ADD_PLACED(Table, "Table")
KORMO_UI_ADD_PLACED(Textarea, "TextArea")
KORMO_UI_ADD_PLACED(Tree, "Tree")
KORMO_UI_ADD_PLACED(Separator, "Separator")
KORMO_UI_ADD_IN(Drawingarea, "DrawingArea", Tab, "Tab")
KORMO_UI_ADD_IN(Drawingarea, "DrawingArea", Layout, "Layout")
KORMO_UI_ADD_IN(Drawingarea, "DrawingArea", Checkbutton, "CheckButton")
KORMO_UI_ADD_IN(Drawingarea, "DrawingArea", Drawingarea, "DrawingArea")
KORMO_UI_ADD_IN(Drawingarea, "DrawingArea", Inputpanel, "InputPanel")
KORMO_UI_ADD_IN(Drawingarea, "DrawingArea", Label, "Label")
KORMO_UI_ADD_IN(Drawingarea, "DrawingArea", List, "List")
KORMO_UI_ADD_IN(Drawingarea, "DrawingArea", Optionmenu, "OptionMenu")
KORMO_UI_ADD_IN(Drawingarea, "DrawingArea", Pushbutton, "PushButton")
KORMO_UI_ADD_IN(Drawingarea, "DrawingArea", Radiogroup, "RadioGroup")
KORMO_UI_ADD_IN(Drawingarea, "DrawingArea", Slider, "Slider")
KORMO_UI_ADD_IN(Drawingarea, "DrawingArea", Table, "Table")
KORMO_UI_ADD_IN(Drawingarea, "DrawingArea", Textarea, "TextArea")
KORMO_UI_ADD_IN(Drawingarea, "DrawingArea", Tree, "Tree")
KORMO_UI_ADD_IN(Table, "Table", Tab, "Tab")
KORMO_UI_ADD_IN(Table, "Table", Layout, "Layout")
KORMO_UI_ADD_IN(Table, "Table", Checkbutton, "CheckButton")
KORMO_UI_ADD_IN(Table, "Table", Drawingarea, "DrawingArea")
KORMO_UI_ADD_IN(Table, "Table", Inputpanel, "InputPanel")
KORMO_UI_ADD_IN(Table, "Table", Label, "Label")
KORMO_UI_ADD_IN(Table, "Table", List, "List")
KORMO_UI_ADD_IN(Table, "Table", Optionmenu, "OptionMenu")
KORMO_UI_ADD_IN(Table, "Table", Pushbutton, "PushButton")
KORMO_UI_ADD_IN(Table, "Table", Radiogroup, "RadioGroup")
KORMO_UI_ADD_IN(Table, "Table", Slider, "Slider")
KORMO_UI_ADD_IN(Table, "Table", Table, "Table")
KORMO_UI_ADD_IN(Table, "Table", Textarea, "TextArea")
KORMO_UI_ADD_IN(Table, "Table", Tree, "Tree")
KORMO_UI_ADD_IN(Tree, "Tree", Tab, "Tab")
KORMO_UI_ADD_IN(Tree, "Tree", Layout, "Layout")
KORMO_UI_ADD_IN(Tree, "Tree", Checkbutton, "CheckButton")
KORMO_UI_ADD_IN(Tree, "Tree", Drawingarea, "DrawingArea")
KORMO_UI_ADD_IN(Tree, "Tree", Inputpanel, "InputPanel")
KORMO_UI_ADD_IN(Tree, "Tree", Label, "Label")
KORMO_UI_ADD_IN(Tree, "Tree", List, "List")
KORMO_UI_ADD_IN(Tree, "Tree", Optionmenu, "OptionMenu")
KORMO_UI_ADD_IN(Tree, "Tree", Pushbutton, "PushButton")
KORMO_UI_ADD_IN(Tree, "Tree", Radiogroup, "RadioGroup")
KORMO_UI_ADD_IN(Tree, "Tree", Slider, "Slider")
KORMO_UI_ADD_IN(Tree, "Tree", Table, "Table")
KORMO_UI_ADD_IN(Tree, "Tree", Textarea, "TextArea")
KORMO_UI_ADD_IN(Tree, "Tree", Tree, "Tree")
KORMO_UI_ACTION(Checkbutton, "CheckButton", Activate, "activate")
KORMO_UI_ACTION(Inputpanel, "InputPanel", Activate, "activate")
KORMO_UI_ACTION(List, "List", Activate, "activate")
KORMO_UI_ACTION(Optionmenu, "OptionMenu", Activate, "activate")
KORMO_UI_ACTION(Pushbutton, "PushButton", Activate, "activate")
KORMO_UI_ACTION(Table, "Table", Activate, "activate")
KORMO_UI_ACTION(Textarea, "TextArea", Activate, "activate")
KORMO_UI_ACTION(Tree, "Tree", Activate, "activate")
KORMO_UI_ACTION(Inputpanel, "InputPanel", Focusin, "focusin")
KORMO_UI_ACTION(List, "List", Focusin, "focusin")
KORMO_UI_ACTION(Optionmenu, "OptionMenu", Focusin, "focusin")
KORMO_UI_ACTION(Table, "Table", Focusin, "focusin")
KORMO_UI_ACTION(Textarea, "TextArea", Focusin, "focusin")
KORMO_UI_ACTION(Tree, "Tree", Focusin, "focusin")
KORMO_UI_ACTION(Inputpanel, "InputPanel", Focusout, "focusout")
KORMO_UI_ACTION(List, "List", Focusout, "focusout")
KORMO_UI_ACTION(Optionmenu, "OptionMenu", Focusout, "focusout")
KORMO_UI_ACTION(Table, "Table", Focusout, "focusout")
KORMO_UI_ACTION(Textarea, "TextArea", Focusout, "focusout")
KORMO_UI_ACTION(Tree, "Tree", Focusout, "focusout")
KORMO_UI_ACTION(Tab, "Tab", Select, "select")
KORMO_UI_ACTION(List, "List", Select, "select")
KORMO_UI_ACTION(Optionmenu, "OptionMenu", Select, "select")
KORMO_UI_ACTION(Radiogroup, "RadioGroup", Select, "select")
KORMO_UI_ACTION(Table, "Table", Select, "select")
KORMO_UI_ACTION(Tree, "Tree", Select, "select")
KORMO_UI_ACTION(List, "List", Triggerhighlight, "triggerhighlight")
KORMO_UI_ACTION(Optionmenu, "OptionMenu", Triggerhighlight, "triggerhighlight")
KORMO_UI_ACTION(Inputpanel, "InputPanel", Input, "input")
KORMO_UI_ACTION(Optionmenu, "OptionMenu", Input, "input")
KORMO_UI_ACTION(Textarea, "TextArea", Input, "input")
KORMO_UI_ACTION(Spinbox, "SpinBox", Activate, "activate")
KORMO_UI_ACTION(Spinbox, "SpinBox", Update, "update")
KORMO_UI_ACTION(Thumbwheel, "ThumbWheel", Update, "update")
KORMO_UI_ACTION(Drawingarea, "DrawingArea", Update, "update")
KORMO_UI_ACTION(Slider, "Slider", Update, "update")
KORMO_UI_ACTION(Drawingarea, "DrawingArea", Move, "move")
KORMO_UI_ACTION(Tree, "Tree", Move, "move")
KORMO_UI_ACTION(Drawingarea, "DrawingArea", Resize, "resize")
KORMO_UI_ACTION(Table, "Table", Columnselect, "columnselect")
KORMO_UI_ACTION(Drawingarea, "DrawingArea", Enter, "enter")
KORMO_UI_ACTION(Drawingarea, "DrawingArea", Exit, "exit")
KORMO_UI_ACTION(Drawingarea, "DrawingArea", Lbuttonactivate, "lbuttonactivate")
KORMO_UI_ACTION(Drawingarea, "DrawingArea", Lbuttonarm, "lbuttonarm")
KORMO_UI_ACTION(Drawingarea, "DrawingArea", Lbuttondblclk, "lbuttondblclk")
KORMO_UI_ACTION(Drawingarea, "DrawingArea", Lbuttondisarm, "lbuttondisarm")
KORMO_UI_ACTION(Drawingarea, "DrawingArea", Mbuttonactivate, "mbuttonactivate")
KORMO_UI_ACTION(Drawingarea, "DrawingArea", Mbuttonarm, "mbuttonarm")
KORMO_UI_ACTION(Drawingarea, "DrawingArea", Mbuttondblclk, "mbuttondblclk")
KORMO_UI_ACTION(Drawingarea, "DrawingArea", Mbuttondisarm, "mbuttondisarm")
KORMO_UI_ACTION(Drawingarea, "DrawingArea", Postmanagenotify, "postmanagenotify")
KORMO_UI_ACTION(Drawingarea, "DrawingArea", Rbuttonactivate, "rbuttonactivate")
KORMO_UI_ACTION(Drawingarea, "DrawingArea", Rbuttonarm, "rbuttonarm")
KORMO_UI_ACTION(Drawingarea, "DrawingArea", Rbuttondblclk, "rbuttondblclk")
KORMO_UI_ACTION(Drawingarea, "DrawingArea", Rbuttondisarm, "rbuttondisarm")

} // namespace kormo::api
