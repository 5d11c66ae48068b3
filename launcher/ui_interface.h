// The launcher's one entry to the dialog toolkit: a replaceable object whose
// operations forward to the toolkit's public calls, and the UI start.
#pragma once

#include "ui/kernel/api/ui_api.h"

#include <string>

// Attribute, operation and action ids of the toolkit that the launcher uses.
enum {
    UI_ATTR_LABEL = 2,
    UI_ATTR_VISIBLE = 3,
    UI_ATTR_SENSITIVE = 5,
    UI_ATTR_SET = 31,
    UI_ATTR_NAMES = 67,
    UI_ATTR_LABELS = 68,
    UI_ATTR_SELECTED_NAMES = 72,
    UI_ATTR_SELECTABLE_NAMES = 73,
    UI_ATTR_LIST_TYPE = 88,
    UI_ATTR_INTEGER = 115,
    UI_ATTR_MIN_INTEGER = 116,
    UI_ATTR_MAX_INTEGER = 117,
    UI_ATTR_DEFAULT_BUTTON = 234,
    UI_ATTR_LAST_ENTERED_ITEM = 346,
    UI_ATTR_ITEM_STATES = 403,
    UI_ATTR_VALID_DROP_SITE = 405,
    UI_ATTR_CHECK_SENSITIVE = 544,
    UI_GLOBAL_UI_LOG = 4005,
    UI_GLOBAL_DRAG_KIND = 4031,
    UI_GLOBAL_STYLE_FILE = 4045,
    UI_OP_ITEM_RETRIEVE = 2203,
    UI_OP_ITEM_INDEX_RETRIEVE = 2281,
    UI_GLOBAL_OP_DRAG_DATA = 6040,
    UI_ACTION_SELECT = 3,
    UI_ACTION_ACTIVATE = 4,
    UI_ACTION_CLOSE = 5,
    UI_ACTION_UPDATE = 7,
    UI_ACTION_MOVE = 12,
    UI_ACTION_MINIMIZE = 25,
    UI_ACTION_RESTORE = 26,
    UI_ACTION_DROP = 28,
    UI_ACTION_HELP = 45,
    UI_ACTION_DRAG_OVER = 50,
    UI_ACTION_DRAG_ENTER = 59,
    UI_ACTION_DRAG_LEAVE = 60,
    UI_ACTION_POST_MANAGE_NOTIFY = 64,
};

// Message dialog: the error kind and the ok button (the box's button bit 32; bit 1 is "abort").
enum { UI_MSG_KIND_ERROR = 8, UI_MSG_BUTTON_OK = 32 };

// Value conventions of the pairs: Label a wide text (const char16_t*);
// Visible, Sensitive, ListType, the integers and ValidDropSite an int (an int*
// when inquired or retrieved); DefaultButton a narrow text; Names,
// _SelectedNames and SelectableNames a count and an array of narrow texts
// (int*, char*** when inquired); Labels a count and an array of wide texts;
// _ItemStates a count and an int array; _LastEnteredItem a char** when inquired.
// Free takes what was inquired as it was inquired into: a count where the
// attribute has one, then the address of the variable (char***, char**).
class UiInterface {
public:
    virtual ~UiInterface() = default;
    virtual int Initialize(int* argc, char** argv, const char* class_name, const char* application_name);
    virtual int CreateSearchPath(int count, const char** directories);
    virtual int PreloadImage(const char* name);
    virtual int CreateDevice(const char* device, const char* resource);
    virtual int CreateDeviceFromString(const char* device, const char* resource, const char* text);
    virtual int DestroyDevice(const char* device);
    virtual int ActivateDevice(const char* device);
    virtual int ExitDevice(const char* device, int status);
    virtual int ManageDevice(const char* device);
    virtual int UnmanageDevice(const char* device);
    virtual int Inquire(const char* device, const char* component, ...);
    virtual int Free(void* ignored, ...);
    virtual int Retrieve(const char* device, const char* component, ...);
    virtual int Modify(const char* device, const char* component, ...);
    virtual int DoOperation(const char* device, const char* component, int operation, ...);
    virtual int SetAction(const char* device, const char* component, int action, ui_action_fn callback,
                          void* data1, void* data2);
    virtual int RemoveAction(const char* device, const char* component, int action, ui_action_fn callback);
    virtual int PushAction(const char* device, const char* component, int action);
    virtual int GlobalInquire(void* ignored, ...);
    virtual int GlobalModify(void* ignored, ...);
    virtual int GlobalDoOperation(int operation, ...);
    virtual int GlobalSetAction(int action, ui_action_fn callback, void* data1, void* data2);
    virtual int GlobalRemoveAction(int action, ui_action_fn callback);
    virtual void* SetTimer(int milliseconds, ui_action_fn callback, void* data, void* value);
    virtual int KillTimer(void* timer);
    virtual int GetClipboard(int kind, void* destination);
    virtual int SetClipboard(int kind, const void* value);
    virtual int SetCursor(const char* image);
    virtual int Beep();
    virtual int SetTrailAction(ui_action_fn callback, void* data1, void* data2);
    virtual int WriteTrail(const char* text);
    virtual int ReadTrail(char** line);
    virtual int BeginPointHelp(const char* device, ui_action_fn help, void* data1, void* data2);
    virtual int SubLoop();
    virtual int Update();
    virtual int MessageDialog(int flags, const char16_t* title, const char16_t* message, void* unused,
                              int buttons, int default_button);
    virtual char* FileSelectDialog(const char16_t* title, int type_count, const char** patterns,
                                   const char16_t** labels, const char* filter, const char* file_name,
                                   const char* search_list, int flags);
    virtual char* DirSelectDialog(const char16_t* title, const char* initial_path, int flags);
    virtual int RgbSelectDialog(const char16_t* title, int initial_colour);
    virtual int FontSelectDialog(const char16_t* title, char** family, int* code, double* size);
    virtual int AppearanceDialog(const char16_t* title);
};

// The process-wide interface object.
UiInterface* uiInterface();
// Puts another implementation in place (the program's own, or a test's);
// the caller keeps ownership. Null restores the toolkit's.
void uiInterfaceInstall(UiInterface* ui);

// Called before the default interface object shows a dialog (activates a device, shows a message
// box): the program presents the screen on a display there. Null for none.
void uiSetBeforeShowHook(void (*hook)());

// Starts the toolkit with the launcher's options ("-uilog", "-uitrail",
// "-uitrailout", "-nographics"); removes "-uilog" words from the vector.
bool uiInitialize(int* argc, char** argv, const char* class_name, const char* application_name);
int uiShowMessage(int flags, const char16_t* title, const char16_t* message, void* unused, int buttons,
                  int default_button);
// A copy made with the memory manager; an empty text for null.
char16_t* rvnWideDup(const char16_t* text);
