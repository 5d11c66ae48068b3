// CKRZ_TKUIComponent: the wrapper of one component of a host dialog. It keeps the component's
// names, type, text and value, turns its operations into the host's dialog call for its type, and
// turns the host's action callbacks into OnAction(source, event kind) on the dialog object that
// receives its events. CKRZ_TKWnd is the root of all wrappers.
#pragma once

#include "plugin/ui/host_array.h"
#include "plugin/ui/value.h"

#include <string>
#include <vector>

class CKRZ_TKUIComponent;

class CKRZ_TKWnd {
public:
    virtual ~CKRZ_TKWnd() = default;
    virtual void OnAction(CKRZ_TKUIComponent* source, int kind) = 0;
};

// Component type ids; 16 is a table cell, 20 is unused.
enum : int {
    KRZ_TYPE_TAB = 0,
    KRZ_TYPE_LAYOUT = 1,
    KRZ_TYPE_CASCADEBUTTON = 2,
    KRZ_TYPE_CHECKBUTTON = 3,
    KRZ_TYPE_DRAWINGAREA = 4,
    KRZ_TYPE_INPUTPANEL = 5,
    KRZ_TYPE_LABEL = 6,
    KRZ_TYPE_LIST = 7,
    KRZ_TYPE_OPTIONMENU = 8,
    KRZ_TYPE_PROGRESSBAR = 9,
    KRZ_TYPE_PUSHBUTTON = 10,
    KRZ_TYPE_RADIOGROUP = 11,
    KRZ_TYPE_SEPARATOR = 12,
    KRZ_TYPE_SLIDER = 13,
    KRZ_TYPE_SPINBOX = 14,
    KRZ_TYPE_TABLE = 15,
    KRZ_TYPE_TABLECELL = 16,
    KRZ_TYPE_TEXTAREA = 17,
    KRZ_TYPE_THUMBWHEEL = 18,
    KRZ_TYPE_TREE = 19,
    KRZ_TYPE_DIALOG = 21,
    KRZ_TYPE_MENUBAR = 22,
    KRZ_TYPE_MENUPANE = 23
};

// Event kinds of OnAction.
enum : int {
    KRZ_EVENT_ACTIVATE = 0,
    KRZ_EVENT_FOCUS_IN = 1,
    KRZ_EVENT_FOCUS_OUT = 2,
    KRZ_EVENT_SELECT = 3,
    KRZ_EVENT_TRIGGER_HIGHLIGHT = 4,
    KRZ_EVENT_INPUT = 5,
    KRZ_EVENT_UPDATE = 6,
    KRZ_EVENT_MOVE = 7,
    KRZ_EVENT_RESIZE = 8,
    KRZ_EVENT_COLUMN_SELECT = 16,
    KRZ_EVENT_ENTER = 17,
    KRZ_EVENT_EXIT = 18,
    KRZ_EVENT_LBUTTON_ACTIVATE = 19,
    KRZ_EVENT_LBUTTON_ARM = 20,
    KRZ_EVENT_LBUTTON_DBLCLK = 21,
    KRZ_EVENT_LBUTTON_DISARM = 22,
    KRZ_EVENT_MBUTTON_ACTIVATE = 23,
    KRZ_EVENT_MBUTTON_ARM = 24,
    KRZ_EVENT_MBUTTON_DBLCLK = 25,
    KRZ_EVENT_MBUTTON_DISARM = 26,
    KRZ_EVENT_POSTMANAGE_NOTIFY = 27,
    KRZ_EVENT_RBUTTON_ACTIVATE = 28,
    KRZ_EVENT_RBUTTON_ARM = 29,
    KRZ_EVENT_RBUTTON_DBLCLK = 30,
    KRZ_EVENT_RBUTTON_DISARM = 31
};

// List modes of a table's elements; a wrapper that is no element has KRZ_LIST_NONE.
enum : int {
    KRZ_LIST_ROW = 0,
    KRZ_LIST_COLUMN = 1,
    KRZ_LIST_CELL = 2,
    KRZ_LIST_ROW_CELL = 3,
    KRZ_LIST_NONE = -1
};

// Row, column, item and selected names are held in buffers of this size, terminator included.
constexpr int KRZ_NAME_SIZE = 32;

// SetState's requests.
enum : int { KRZ_STATE_ENABLE = 0, KRZ_STATE_DISABLE = 1, KRZ_STATE_HIDE = 2, KRZ_STATE_SHOW = 3 };

// The placement of a component added at run time: fourteen numbers in the host's order.
struct SKRZ_Placement {
    int values[14] = {-1, -1, 1, 1, 1, 1, 1, 0, 1, 0, -1, -1, -1, -1};
};

class CKRZ_TKUIComponent : public CKRZ_TKWnd {
public:
    CKRZ_TKUIComponent();
    ~CKRZ_TKUIComponent() override;

    void OnAction(CKRZ_TKUIComponent* source, int kind) override;
    virtual void DeleteChildren();

    // The host action of the event kind for this type (nothing for a pair without one).
    int SetAction(OzmUIAction callback, OzmAppData data, int kind);
    // The library's callbacks, with this wrapper as data, for kinds 0 to 8 and 16.
    void RegisterActions();

    bool IsVisible();
    int SetState(int state);
    int SetValue(const char16_t* text);
    int SetValueUtf8(const char* text);
    int SetValueInt(int value);
    int SetValueText(const char16_t* text);
    // The value read from the host for its type; a failed read keeps the stored one.
    const char16_t* GetValue();
    // The stored value, without asking the host.
    std::u16string GetValue() const { return m_Value.GetWide(); }
    int SetText(const char16_t* text);
    const char16_t* GetText();
    // A table element's label from the host by its list mode; otherwise the stored text.
    const char16_t* GetLabel();
    // Only for components the plug-in added: the dialog's remove call; -4 for the others.
    int RemoveFromDialog();
    // Width and height from the host as decimal texts; 0 for a type without a size.
    int GetSize();
    // A colour word (bit 24 set, then red, green and blue bytes).
    int SetBackgroundColor(int color);
    // The one selected name of a component of that type (the row of a table's one cell) into a
    // buffer of KRZ_NAME_SIZE bytes; -26 unless exactly one is selected, -9 for a type without selection.
    int GetSelectedNames(char* name, int type);

    // A table's columns and rows as elements of this wrapper, each with its label.
    void ReadTableColumns();
    void ReadTableRows();
    // The cells of this row (or column) element across the columns (or rows) of its table.
    void BuildRowCells();
    void BuildColumnCells();

    CKRZ_Value m_ParentName;
    CKRZ_TKUIComponent* m_pParent = nullptr;
    CKRZ_Value m_DialogName;
    CKRZ_TKWnd* m_pReceiver = nullptr;
    CKRZ_Value m_Name;
    CKRZ_Value m_Text;
    CKRZ_Value m_Width, m_Height;
    CKRZ_Value m_CreatedHere;
    CKRZ_Value m_Value;
    CKRZ_Value m_RowName, m_ColumnName;
    SKRZ_Placement m_Placement;
    int m_iType = -1; // no type: values and texts stay in the object
    int m_iContainer = 0;
    int m_iListMode = KRZ_LIST_NONE;
    CKRZ_Array<CKRZ_TKUIComponent*> m_Elements;

private:
    // The cells of this row (KRZ_LIST_ROW_CELL) or column (KRZ_LIST_CELL) element.
    void BuildCells(int list_mode);
    // A new element of this wrapper with its names, label read from the host.
    void AddElement(CKRZ_TKUIComponent* element, int list_mode, const char* name, const char* parent_name);
};

// The second base several wrapper classes carry; a class with both bases gives one DeleteChildren for both.
class CKRZ_UITempComponent {
public:
    virtual ~CKRZ_UITempComponent() = default;
    virtual void DeleteChildren() {}
};

// One cell of a dialog table among a row's or column's elements.
class CKRZ_UITableCell : public CKRZ_TKUIComponent, public CKRZ_UITempComponent {
public:
    CKRZ_UITableCell() { m_iType = KRZ_TYPE_TABLECELL; }
    ~CKRZ_UITableCell() override;
    // Takes the component out of the cell in the host; a failure is ignored.
    void DeleteChildren() override;
};

// The names a host call of a component hands out, each cut to KRZ_NAME_SIZE - 1 bytes, and freed;
// the call's status (no names when it fails).
using KRZ_NamesGetCall = int (*)(const char* dialog, const char* component, int* count, char*** names);
int KRZ_ReadHostNames(KRZ_NamesGetCall call, const char* dialog, const char* component,
                      std::vector<std::string>& names);

// The library's host callbacks: (dialog name, component name, the wrapper).
void KRZ_ActivateCallback(char* dialog, char* component, OzmAppData data);
void KRZ_FocusInCallback(char* dialog, char* component, OzmAppData data);
void KRZ_FocusOutCallback(char* dialog, char* component, OzmAppData data);
void KRZ_SelectCallback(char* dialog, char* component, OzmAppData data);
void KRZ_TriggerHighlightCallback(char* dialog, char* component, OzmAppData data);
void KRZ_InputCallback(char* dialog, char* component, OzmAppData data);
void KRZ_UpdateCallback(char* dialog, char* component, OzmAppData data);
void KRZ_MoveCallback(char* dialog, char* component, OzmAppData data);
void KRZ_ResizeCallback(char* dialog, char* component, OzmAppData data);
void KRZ_ColumnSelectCallback(char* dialog, char* component, OzmAppData data);
void KRZ_LeftButtonActivateCallback(char* dialog, char* component, OzmAppData data);
