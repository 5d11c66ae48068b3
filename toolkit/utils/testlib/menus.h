// Menus of the test collection: actions that close the current menu, buttons
// highlighted and activated by a flag, a menu built and run from a table of
// button descriptors, a menu choosing one of a list, and a multiple choice
// with its companion menu of selection commands.
#pragma once

#include "toolkit/api/ozm_types.h"

extern "C" {

// Button flags: 1 closes the menu, 2 holds it, neither closes it with the button's value as status;
// 0x40 removes the button once bound; 4 or 0x10 activate it, 8 or 0x20 deactivate it.
enum {
    TK_MENU_DELETE = 0x1,
    TK_MENU_HOLD = 0x2,
    TK_MENU_ACTIVATE = 0x4,
    TK_MENU_DEACTIVATE = 0x8,
    TK_MENU_ACTIVATE_LATE = 0x10,
    TK_MENU_DEACTIVATE_LATE = 0x20,
    TK_MENU_REMOVE = 0x40
};
// One button of a menu table; the first names the menu, an empty name ends the table.
typedef struct {
    char name[32];
    int value;
    int flags;
} OzmUtilMenuButton;

// Stores the value in the int `variable` points to and closes the current menu; 0.
int OzmUtilAssign(void* variable, int value);
// Closes the current menu `count` times; 0.
int OzmUtilMenuKill(void* ignored, int count);
int OzmUtilMenubuttonHighlight(const char* menu, const char* button, int flag);
int OzmUtilMenubuttonActivate(const char* menu, const char* button, int flag);
// Closes the current menu with the value as its status; 0.
int OzmUtilMenubuttonDeleteWithStatus(void* ignored, int value);
// Registers, binds, creates and runs the menu; the run's status, or 0 for a table without buttons.
int OzmUtilMenuFromTable(const OzmUtilMenuButton* buttons, int* status);
// The status is the index of the chosen entry of the list (ended by an empty text).
int OzmUtilMenuChoose(const char* menu, const char16_t* const* choices, int* status);
// 0 with a new int array of the chosen entries' indices when the user marked some and ended with
// "Done Sel"; -3 otherwise.
int TkMenuUtilSelect(const char* menu, const char16_t* const* choices, OzmArray* indices, int* count);
}
