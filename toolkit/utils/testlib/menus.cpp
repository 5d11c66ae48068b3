#include "toolkit/utils/testlib/menus.h"

#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/testlib/string_utils.h"
#include "toolkit/utils/testlib/test_log.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kSelectMenu[] = "TkMenuUtilSelect";
constexpr const char16_t* kSelectCommands[] = {u"Select All", u"Unsel All", u"Done Sel", u"Quit Sel"};
enum { kSelectAll = 0, kUnselectAll = 1, kDoneSelect = 2, kQuitSelect = 3 };
// Menu types of OzmMenuCreate.
enum { kMainMenu = 0, kSubMenu = 1 };
constexpr int kNameChars = sizeof(OzmUtilMenuButton::name);

int report(const char* call, const char* caller, int status) {
    tk_test_call_report(call, caller, status, status != 0);
    return status;
}

// The host's close and hold as button actions.
int close_menu(void*, int) {
    return OzmMenuDelete();
}
int hold_menu(void*, int) {
    return OzmMenuHold();
}

// Registers a menu from wide names: a toolkit array of the names ending with one shared empty name,
// as the host reads it; the names live until the host has copied them.
int register_from_names(const char* menu, std::vector<std::u16string> names, const char* caller) {
    static char16_t empty[] = u"";
    OzmArray array = nullptr;
    int status = report("OzmArrayAlloc", caller, OzmArrayAlloc(0, sizeof(char16_t*), 1, &array));
    if (status != 0) {
        return status;
    }
    char16_t* end = empty;
    OzmArrayObjectAdd(&array, -1, 1, &end);
    for (std::u16string& name : names) {
        int size = 0;
        OzmArraySizeGet(array, &size);
        char16_t* text = name.data();
        OzmArrayObjectAdd(&array, size - 1, 1, &text);
    }
    int menu_id = 0;
    status =
        report("OzmMenuFromStringsRegister", caller,
               OzmMenuFromStringsRegister(menu, nullptr, static_cast<char16_t**>(array), nullptr, &menu_id));
    OzmArrayFree(&array);
    return status;
}

std::string button_name(const char16_t* choice) {
    std::string name = testlib::narrow(choice);
    name.resize(std::min(name.size(), static_cast<size_t>(kNameChars - 1)));
    return name;
}

struct SelectState {
    const char* menu;
    std::vector<std::string> names;
    std::vector<int> marked;
};

int toggle_choice(void* data, int index) {
    auto* state = static_cast<SelectState*>(data);
    state->marked[static_cast<size_t>(index)] ^= 1;
    return OZM_TK_NO_ERROR;
}

int select_command(void* data, int command) {
    const char* self = "TkMenuUtilSelect";
    auto* state = static_cast<SelectState*>(data);
    if (command == kSelectAll || command == kUnselectAll) {
        const int mark = command == kSelectAll ? 1 : 0;
        for (size_t i = 0; i < state->names.size(); ++i) {
            if (state->marked[i] != mark) {
                state->marked[i] = mark;
                OzmUtilMenubuttonHighlight(state->menu, state->names[i].c_str(), mark);
            }
        }
        return OZM_TK_NO_ERROR;
    }
    // Done and quit close the command menu and the choice menu below it.
    report("OzmMenuDeleteWithStatus", self, OzmMenuDeleteWithStatus(command));
    report("OzmMenuDeleteWithStatus", self, OzmMenuDeleteWithStatus(command));
    return OZM_TK_NO_ERROR;
}

std::vector<std::u16string> choice_list(const char16_t* const* choices) {
    std::vector<std::u16string> list;
    for (const char16_t* const* choice = choices; (*choice)[0] != 0; ++choice) {
        list.emplace_back(*choice);
    }
    return list;
}

} // namespace

extern "C" {

int OzmUtilAssign(void* variable, int value) {
    *static_cast<int*>(variable) = value;
    report("OzmMenuDelete", "OzmUtilAssign", OzmMenuDelete());
    return OZM_TK_NO_ERROR;
}

int OzmUtilMenuKill(void*, int count) {
    for (int i = 0; i < count; ++i) {
        report("OzmMenuDelete", "OzmUtilMenuKill", OzmMenuDelete());
    }
    return OZM_TK_NO_ERROR;
}

int OzmUtilMenubuttonHighlight(const char* menu, const char* button, int flag) {
    const char* self = "OzmUtilMenubuttonHighlight";
    return flag ? report("OzmMenubuttonHighlight", self, OzmMenubuttonHighlight(menu, button))
                : report("OzmMenubuttonUnhighlight", self, OzmMenubuttonUnhighlight(menu, button));
}

int OzmUtilMenubuttonActivate(const char* menu, const char* button, int flag) {
    const char* self = "OzmUtilMenubuttonActivate";
    return flag ? report("OzmMenubuttonActivate", self, OzmMenubuttonActivate(menu, button))
                : report("OzmMenubuttonDeactivate", self, OzmMenubuttonDeactivate(menu, button));
}

int OzmUtilMenubuttonDeleteWithStatus(void*, int value) {
    report("OzmMenuDeleteWithStatus", "OzmUtilMenubuttonDeleteWithStatus", OzmMenuDeleteWithStatus(value));
    return OZM_TK_NO_ERROR;
}

int OzmUtilMenuFromTable(const OzmUtilMenuButton* buttons, int* status) {
    const char* self = "OzmUtilMenuFromTable";
    int count = 0;
    while (buttons[count].name[0] != 0) {
        ++count;
    }
    if (count <= 1) {
        return OZM_TK_NO_ERROR;
    }
    const char* menu = buttons[0].name;
    std::vector<std::u16string> names;
    for (int i = 1; i < count; ++i) {
        names.push_back(testlib::widen(buttons[i].name));
    }
    register_from_names(menu, names, self);
    for (int i = 0; i < count; ++i) {
        const OzmUtilMenuButton& b = buttons[i];
        const OzmMenubuttonAction action = (b.flags & TK_MENU_DELETE) ? close_menu
                                           : (b.flags & TK_MENU_HOLD) ? hold_menu
                                                                      : OzmUtilMenubuttonDeleteWithStatus;
        report("OzmMenubuttonActionSet", self,
               OzmMenubuttonActionSet(menu, b.name, action, nullptr, b.value));
    }
    for (int i = 1; i < count; ++i) {
        if (buttons[i].flags & TK_MENU_REMOVE) {
            report("OzmMenubuttonDelete", self, OzmMenubuttonDelete(menu, buttons[i].name));
        }
    }
    int menu_id = 0;
    report("OzmMenuCreate", self, OzmMenuCreate(kMainMenu, menu, &menu_id));
    for (int i = 1; i < count; ++i) {
        const int flags = buttons[i].flags;
        if (flags & (TK_MENU_ACTIVATE | TK_MENU_DEACTIVATE)) {
            OzmUtilMenubuttonActivate(menu, buttons[i].name, flags & TK_MENU_ACTIVATE);
        }
        if (flags & (TK_MENU_ACTIVATE_LATE | TK_MENU_DEACTIVATE_LATE)) {
            OzmUtilMenubuttonActivate(menu, buttons[i].name, flags & TK_MENU_ACTIVATE_LATE);
        }
    }
    return report("OzmMenuProcess", self, OzmMenuProcess(menu, status));
}

int OzmUtilMenuChoose(const char* menu, const char16_t* const* choices, int* status) {
    std::vector<OzmUtilMenuButton> buttons(1, OzmUtilMenuButton{{}, 0, TK_MENU_DELETE});
    std::strncpy(buttons[0].name, menu, kNameChars - 1);
    const std::vector<std::u16string> list = choice_list(choices);
    for (size_t i = 0; i < list.size(); ++i) {
        OzmUtilMenuButton b{{}, static_cast<int>(i), 0};
        const std::string name = button_name(list[i].c_str());
        std::memcpy(b.name, name.c_str(), name.size() + 1);
        buttons.push_back(b);
    }
    buttons.push_back(OzmUtilMenuButton{});
    return OzmUtilMenuFromTable(buttons.data(), status);
}

int TkMenuUtilSelect(const char* menu, const char16_t* const* choices, OzmArray* indices, int* count) {
    const char* self = "TkMenuUtilSelect";
    const std::vector<std::u16string> list = choice_list(choices);
    SelectState state{menu, {}, std::vector<int>(list.size(), 0)};
    for (const std::u16string& choice : list) {
        state.names.push_back(button_name(choice.c_str()));
    }
    register_from_names(menu, list, self);
    for (size_t i = 0; i < state.names.size(); ++i) {
        report(
            "OzmMenubuttonActionSet", self,
            OzmMenubuttonActionSet(menu, state.names[i].c_str(), toggle_choice, &state, static_cast<int>(i)));
    }
    report("OzmMenubuttonActionSet", self, OzmMenubuttonActionSet(menu, menu, close_menu, nullptr, 0));
    report("OzmMenuModeSet", self, OzmMenuModeSet(menu, 1));
    report("OzmMenuDatamodeSet", self, OzmMenuDatamodeSet(menu, 1));
    int menu_id = 0;
    report("OzmMenuCreate", self, OzmMenuCreate(kMainMenu, menu, &menu_id));

    register_from_names(kSelectMenu,
                        std::vector<std::u16string>(std::begin(kSelectCommands), std::end(kSelectCommands)),
                        self);
    for (int command = kSelectAll; command <= kQuitSelect; ++command) {
        const std::string name = testlib::narrow(kSelectCommands[command]);
        report("OzmMenubuttonActionSet", self,
               OzmMenubuttonActionSet(kSelectMenu, name.c_str(), select_command, &state, command));
    }
    report("OzmMenubuttonActionSet", self,
           OzmMenubuttonActionSet(kSelectMenu, kSelectMenu, select_command, &state, kQuitSelect));
    report("OzmMenuCreate", self, OzmMenuCreate(kSubMenu, kSelectMenu, &menu_id));
    int status = 0;
    const int run = report("OzmMenuProcess", self, OzmMenuProcess(kSelectMenu, &status));
    if (run != 0 || status != kDoneSelect ||
        std::find(state.marked.begin(), state.marked.end(), 1) == state.marked.end()) {
        return OZM_TK_USER_ABORT;
    }
    report("OzmArrayAlloc", self, OzmArrayAlloc(0, sizeof(int), 1, indices));
    for (int i = 0; i < static_cast<int>(state.marked.size()); ++i) {
        if (state.marked[static_cast<size_t>(i)]) {
            OzmArrayObjectAdd(indices, -1, 1, &i);
        }
    }
    OzmArraySizeGet(*indices, count);
    return OZM_TK_NO_ERROR;
}
}
