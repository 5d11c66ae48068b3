#include "plugin/ui/component.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/host_binding.h"
#include "plugin/ui/lists.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using NamedCall = int (*)(const char*, const char*);
using VisibleCall = int (*)(const char*, const char*, OzmBoolean*);
using ActionCall = int (*)(const char*, const char*, OzmUIAction, OzmAppData);
using TextGetCall = int (*)(const char*, const char*, char16_t**);
using TextSetCall = int (*)(const char*, const char*, const char16_t*);
using SizeCall = int (*)(const char*, const char*, int*, int*);
using NamesGetCall = int (*)(const char*, const char*, int*, char***);

// The state calls of a component type; null where the host has none for it.
struct StateCalls {
    NamedCall enable, disable, show, hide;
    VisibleCall is_visible;
    NamedCall remove;
    SizeCall size;
};

#define KRZ_STATE_CALLS(Word)                                                                                \
    StateCalls {                                                                                             \
        OzmUI##Word##Enable, OzmUI##Word##Disable, OzmUI##Word##Show, OzmUI##Word##Hide,                     \
            OzmUI##Word##IsVisible, OzmUIDialog##Word##Remove, OzmUI##Word##SizeGet                          \
    }

const StateCalls* state_calls(int type) {
    static const StateCalls none{};
    static const StateCalls calls[20] = {
        KRZ_STATE_CALLS(Tab),
        KRZ_STATE_CALLS(Layout),
        // A cascade button is neither measured nor removed; a progress bar is never disabled, a
        // separator only shown or hidden.
        {OzmUICascadebuttonEnable, OzmUICascadebuttonDisable, OzmUICascadebuttonShow, OzmUICascadebuttonHide,
         OzmUICascadebuttonIsVisible, nullptr, nullptr},
        KRZ_STATE_CALLS(Checkbutton),
        KRZ_STATE_CALLS(Drawingarea),
        KRZ_STATE_CALLS(Inputpanel),
        KRZ_STATE_CALLS(Label),
        KRZ_STATE_CALLS(List),
        KRZ_STATE_CALLS(Optionmenu),
        {nullptr, nullptr, OzmUIProgressbarShow, OzmUIProgressbarHide, OzmUIProgressbarIsVisible,
         OzmUIDialogProgressbarRemove, OzmUIProgressbarSizeGet},
        KRZ_STATE_CALLS(Pushbutton),
        KRZ_STATE_CALLS(Radiogroup),
        {nullptr, nullptr, OzmUISeparatorShow, OzmUISeparatorHide, OzmUISeparatorIsVisible, nullptr, nullptr},
        KRZ_STATE_CALLS(Slider),
        KRZ_STATE_CALLS(Spinbox),
        KRZ_STATE_CALLS(Table),
        none,
        KRZ_STATE_CALLS(Textarea),
        KRZ_STATE_CALLS(Thumbwheel),
        KRZ_STATE_CALLS(Tree),
    };
    return type >= 0 && type < 20 ? &calls[type] : &none;
}

#undef KRZ_STATE_CALLS

// The drawing area's pointer and notification events, kinds 17 to 31.
ActionCall drawingarea_action_call(int kind) {
    static const ActionCall calls[] = {
        OzmUIDrawingareaEnterActionSet,
        OzmUIDrawingareaExitActionSet,
        OzmUIDrawingareaLbuttonactivateActionSet,
        OzmUIDrawingareaLbuttonarmActionSet,
        OzmUIDrawingareaLbuttondblclkActionSet,
        OzmUIDrawingareaLbuttondisarmActionSet,
        OzmUIDrawingareaMbuttonactivateActionSet,
        OzmUIDrawingareaMbuttonarmActionSet,
        OzmUIDrawingareaMbuttondblclkActionSet,
        OzmUIDrawingareaMbuttondisarmActionSet,
        OzmUIDrawingareaPostmanagenotifyActionSet,
        OzmUIDrawingareaRbuttonactivateActionSet,
        OzmUIDrawingareaRbuttonarmActionSet,
        OzmUIDrawingareaRbuttondblclkActionSet,
        OzmUIDrawingareaRbuttondisarmActionSet,
    };
    return kind >= KRZ_EVENT_ENTER && kind <= KRZ_EVENT_RBUTTON_DISARM ? calls[kind - KRZ_EVENT_ENTER]
                                                                       : nullptr;
}

// The host's action call of an event kind for a component type; null for a pair without one.
ActionCall action_call(int type, int kind) {
    switch (kind) {
    case KRZ_EVENT_ACTIVATE:
        switch (type) {
        case KRZ_TYPE_CHECKBUTTON:
            return OzmUICheckbuttonActivateActionSet;
        case KRZ_TYPE_INPUTPANEL:
            return OzmUIInputpanelActivateActionSet;
        case KRZ_TYPE_LIST:
            return OzmUIListActivateActionSet;
        case KRZ_TYPE_OPTIONMENU:
            return OzmUIOptionmenuActivateActionSet;
        case KRZ_TYPE_PUSHBUTTON:
            return OzmUIPushbuttonActivateActionSet;
        case KRZ_TYPE_SPINBOX:
            return OzmUISpinboxActivateActionSet;
        case KRZ_TYPE_TABLE:
            return OzmUITableActivateActionSet;
        case KRZ_TYPE_TEXTAREA:
            return OzmUITextareaActivateActionSet;
        case KRZ_TYPE_TREE:
            return OzmUITreeActivateActionSet;
        default:
            return nullptr;
        }
    case KRZ_EVENT_FOCUS_IN:
    case KRZ_EVENT_FOCUS_OUT: {
        bool in = kind == KRZ_EVENT_FOCUS_IN;
        switch (type) {
        case KRZ_TYPE_INPUTPANEL:
            return in ? OzmUIInputpanelFocusinActionSet : OzmUIInputpanelFocusoutActionSet;
        case KRZ_TYPE_LIST:
            return in ? OzmUIListFocusinActionSet : OzmUIListFocusoutActionSet;
        case KRZ_TYPE_OPTIONMENU:
            return in ? OzmUIOptionmenuFocusinActionSet : OzmUIOptionmenuFocusoutActionSet;
        case KRZ_TYPE_TABLE:
            return in ? OzmUITableFocusinActionSet : OzmUITableFocusoutActionSet;
        case KRZ_TYPE_TEXTAREA:
            return in ? OzmUITextareaFocusinActionSet : OzmUITextareaFocusoutActionSet;
        case KRZ_TYPE_TREE:
            return in ? OzmUITreeFocusinActionSet : OzmUITreeFocusoutActionSet;
        default:
            return nullptr;
        }
    }
    case KRZ_EVENT_SELECT:
        switch (type) {
        case KRZ_TYPE_TAB:
            return OzmUITabSelectActionSet;
        case KRZ_TYPE_LIST:
            return OzmUIListSelectActionSet;
        case KRZ_TYPE_OPTIONMENU:
            return OzmUIOptionmenuSelectActionSet;
        case KRZ_TYPE_RADIOGROUP:
            return OzmUIRadiogroupSelectActionSet;
        case KRZ_TYPE_TABLE:
            return OzmUITableSelectActionSet;
        case KRZ_TYPE_TREE:
            return OzmUITreeSelectActionSet;
        default:
            return nullptr;
        }
    case KRZ_EVENT_TRIGGER_HIGHLIGHT:
        return type == KRZ_TYPE_LIST         ? OzmUIListTriggerhighlightActionSet
               : type == KRZ_TYPE_OPTIONMENU ? OzmUIOptionmenuTriggerhighlightActionSet
                                             : nullptr;
    case KRZ_EVENT_INPUT:
        switch (type) {
        case KRZ_TYPE_INPUTPANEL:
            return OzmUIInputpanelInputActionSet;
        case KRZ_TYPE_OPTIONMENU:
            return OzmUIOptionmenuInputActionSet;
        case KRZ_TYPE_TEXTAREA:
            return OzmUITextareaInputActionSet;
        default:
            return nullptr;
        }
    case KRZ_EVENT_UPDATE:
        switch (type) {
        case KRZ_TYPE_DRAWINGAREA:
            return OzmUIDrawingareaUpdateActionSet;
        case KRZ_TYPE_SLIDER:
            return OzmUISliderUpdateActionSet;
        case KRZ_TYPE_SPINBOX:
            return OzmUISpinboxUpdateActionSet;
        case KRZ_TYPE_THUMBWHEEL:
            return OzmUIThumbwheelUpdateActionSet;
        default:
            return nullptr;
        }
    case KRZ_EVENT_MOVE:
        return type == KRZ_TYPE_DRAWINGAREA ? OzmUIDrawingareaMoveActionSet
               : type == KRZ_TYPE_TREE      ? OzmUITreeMoveActionSet
                                            : nullptr;
    case KRZ_EVENT_RESIZE:
        return type == KRZ_TYPE_DRAWINGAREA ? OzmUIDrawingareaResizeActionSet : nullptr;
    case KRZ_EVENT_COLUMN_SELECT:
        return type == KRZ_TYPE_TABLE ? OzmUITableColumnselectActionSet : nullptr;
    default:
        return type == KRZ_TYPE_DRAWINGAREA ? drawingarea_action_call(kind) : nullptr;
    }
}

TextGetCall text_get_call(int type) {
    switch (type) {
    case KRZ_TYPE_LAYOUT:
        return OzmUILayoutTextGet;
    case KRZ_TYPE_CASCADEBUTTON:
        return OzmUICascadebuttonTextGet;
    case KRZ_TYPE_CHECKBUTTON:
        return OzmUICheckbuttonTextGet;
    case KRZ_TYPE_LABEL:
        return OzmUILabelTextGet;
    case KRZ_TYPE_PUSHBUTTON:
        return OzmUIPushbuttonTextGet;
    default:
        return nullptr;
    }
}

TextSetCall text_set_call(int type) {
    switch (type) {
    case KRZ_TYPE_LAYOUT:
        return OzmUILayoutTextSet;
    case KRZ_TYPE_CASCADEBUTTON:
        return OzmUICascadebuttonTextSet;
    case KRZ_TYPE_CHECKBUTTON:
        return OzmUICheckbuttonTextSet;
    case KRZ_TYPE_LABEL:
        return OzmUILabelTextSet;
    case KRZ_TYPE_PUSHBUTTON:
        return OzmUIPushbuttonTextSet;
    default:
        return nullptr;
    }
}

// Pointers the debug heaps of the platform the system came from leave behind count as none.
bool usable(const void* p) {
    auto bits = reinterpret_cast<std::uintptr_t>(p);
    auto low = static_cast<std::uint32_t>(bits);
    return p && bits != 0xCCCCCCCCCCCCCCCCull && low != 0xCDCDCDCDu && low != 0xDDDDDDDDu;
}

// A wide text the host call hands out, stored on success and freed.
template <typename Call> bool take_wide(Call call, char16_t*& text, CKRZ_Value& into) {
    int status = call();
    if (status == 0 && text) {
        into.SetWide(text);
    }
    if (text) {
        OzmWstringFree(text);
    }
    return status == 0;
}

// The first of a host name list, freed; empty when there is none.
std::string first_name(int status, int count, char** names) {
    std::string first = status == 0 && count > 0 && names[0] ? names[0] : "";
    if (names) {
        OzmStringarrayFree(names, count);
    }
    return first;
}

// A table's row or column names as its elements hold them: in wide name buffers of KRZ_NAME_SIZE
// characters, so a name is cut by characters, not by its UTF-8 bytes; empty when the host refuses.
std::vector<std::string> host_names(NamesGetCall call, const char* dialog, const char* component) {
    std::vector<std::string> out;
    int count = 0;
    char** held = nullptr;
    int status = call(dialog, component, &count, &held);
    for (int i = 0; status == 0 && i < count; ++i) {
        out.push_back(KRZ_CharacterName(btk::u16::from_utf8(held[i] ? held[i] : "")));
    }
    if (held) {
        OzmStringarrayFree(held, count);
    }
    return out;
}

bool is_item_parent(const CKRZ_TKUIComponent* parent) {
    return usable(parent) && (parent->m_iType == KRZ_TYPE_LIST || parent->m_iType == KRZ_TYPE_TABLE ||
                              parent->m_iType == KRZ_TYPE_TREE);
}

CKRZ_TKUIComponent* wrapper(OzmAppData data) {
    return usable(data) ? static_cast<CKRZ_TKUIComponent*>(data) : nullptr;
}

void tell_receiver(CKRZ_TKUIComponent* w, int kind) {
    if (usable(w->m_pReceiver)) {
        w->m_pReceiver->OnAction(w, kind);
    }
}

} // namespace

CKRZ_TKUIComponent::CKRZ_TKUIComponent() {
    m_CreatedHere.SetWide(u"NO");
    m_Elements.Create();
}

CKRZ_TKUIComponent::~CKRZ_TKUIComponent() {
    RemoveFromDialog(); // -4 for a component of the resource, which stays in the dialog
    CKRZ_TKUIComponent::DeleteChildren();
}

void CKRZ_TKUIComponent::OnAction(CKRZ_TKUIComponent*, int) {}

void CKRZ_TKUIComponent::DeleteChildren() {
    m_Elements.Refresh();
    for (int i = 0; i < m_Elements.GetCount(); ++i) {
        if (CKRZ_TKUIComponent* e = m_Elements.GetAt(i)) {
            e->DeleteChildren();
        }
    }
    m_Elements.DeleteAll();
}

int CKRZ_TKUIComponent::SetAction(OzmUIAction callback, OzmAppData data, int kind) {
    if (m_iType == KRZ_TYPE_DIALOG) {
        return kind == KRZ_EVENT_ACTIVATE
                   ? OzmUIDialogActivateActionSet(m_DialogName.GetUtf8(), callback, data)
                   : 0;
    }
    ActionCall call = action_call(m_iType, kind);
    if (!call) {
        return 0;
    }
    std::string dialog = m_DialogName.GetUtf8();
    return call(dialog.c_str(), m_Name.GetUtf8(), callback, data);
}

void CKRZ_TKUIComponent::RegisterActions() {
    struct Registration {
        int kind;
        OzmUIAction callback;
    };
    static const Registration registrations[] = {
        {KRZ_EVENT_ACTIVATE, KRZ_ActivateCallback},
        {KRZ_EVENT_FOCUS_IN, KRZ_FocusInCallback},
        {KRZ_EVENT_FOCUS_OUT, KRZ_FocusOutCallback},
        {KRZ_EVENT_SELECT, KRZ_SelectCallback},
        {KRZ_EVENT_TRIGGER_HIGHLIGHT, KRZ_TriggerHighlightCallback},
        {KRZ_EVENT_INPUT, KRZ_InputCallback},
        {KRZ_EVENT_UPDATE, KRZ_UpdateCallback},
        {KRZ_EVENT_MOVE, KRZ_MoveCallback},
        {KRZ_EVENT_RESIZE, KRZ_ResizeCallback},
        {KRZ_EVENT_COLUMN_SELECT, KRZ_ColumnSelectCallback},
    };
    for (const Registration& r : registrations) {
        SetAction(r.callback, this, r.kind); // a failed registration leaves that event unheard
    }
}

bool CKRZ_TKUIComponent::IsVisible() {
    const StateCalls* calls = state_calls(m_iType);
    OzmBoolean visible = 0;
    if (!calls->is_visible) {
        return false;
    }
    std::string dialog = m_DialogName.GetUtf8();
    return calls->is_visible(dialog.c_str(), m_Name.GetUtf8(), &visible) == 0 && visible == 1;
}

int CKRZ_TKUIComponent::SetState(int state) {
    std::string dialog = m_DialogName.GetUtf8();
    if (m_iType == KRZ_TYPE_DIALOG) {
        return state == KRZ_STATE_HIDE   ? OzmUIDialogHide(dialog.c_str())
               : state == KRZ_STATE_SHOW ? OzmUIDialogShow(dialog.c_str())
                                         : 0;
    }
    const StateCalls* calls = state_calls(m_iType);
    NamedCall call = state == KRZ_STATE_ENABLE    ? calls->enable
                     : state == KRZ_STATE_DISABLE ? calls->disable
                     : state == KRZ_STATE_HIDE    ? calls->hide
                     : state == KRZ_STATE_SHOW    ? calls->show
                                                  : nullptr;
    if (!call || (state == KRZ_STATE_SHOW && IsVisible())) {
        return 0;
    }
    return call(dialog.c_str(), m_Name.GetUtf8());
}

int CKRZ_TKUIComponent::SetValue(const char16_t* text) {
    m_Value.SetWide(text);
    std::string dialog = m_DialogName.GetUtf8();
    std::string name = m_Name.GetUtf8();
    const char16_t* value = m_Value.GetWide();
    switch (m_iType) {
    case KRZ_TYPE_CHECKBUTTON:
        return m_Value.IsYes() ? OzmUICheckbuttonSet(dialog.c_str(), name.c_str())
                               : OzmUICheckbuttonUnset(dialog.c_str(), name.c_str());
    case KRZ_TYPE_INPUTPANEL:
        return OzmUIInputpanelValueSet(dialog.c_str(), name.c_str(), value);
    case KRZ_TYPE_LABEL:
        return OzmUILabelTextSet(dialog.c_str(), name.c_str(), value);
    case KRZ_TYPE_OPTIONMENU:
        return OzmUIOptionmenuValueSet(dialog.c_str(), name.c_str(), value);
    case KRZ_TYPE_RADIOGROUP: {
        std::vector<std::u16string> items = KRZ_ListItems(value);
        std::vector<std::string> utf8;
        for (const std::u16string& item : items) {
            utf8.push_back(btk::u16::to_utf8(item));
        }
        std::vector<char*> names;
        for (std::string& item : utf8) {
            names.push_back(item.data());
        }
        if (!items.empty()) {
            m_Value.SetWide(items[0].c_str());
        }
        return OzmUIRadiogroupNamesSet(dialog.c_str(), name.c_str(), int(names.size()), names.data());
    }
    case KRZ_TYPE_SLIDER:
        return OzmUISliderIntegerSet(dialog.c_str(), name.c_str(), m_Value.GetInt());
    case KRZ_TYPE_TEXTAREA:
        return OzmUITextareaValueSet(dialog.c_str(), name.c_str(), value);
    default:
        return 0;
    }
}

int CKRZ_TKUIComponent::SetValueUtf8(const char* text) {
    CKRZ_Value converted(text ? text : "");
    return SetValue(converted.GetWide());
}

int CKRZ_TKUIComponent::SetValueInt(int value) {
    CKRZ_Value converted;
    converted.SetInt(value);
    return SetValue(converted.GetWide());
}

int CKRZ_TKUIComponent::SetValueText(const char16_t* text) {
    return SetValue(text ? text : u"");
}

const char16_t* CKRZ_TKUIComponent::GetValue() {
    std::string dialog = m_DialogName.GetUtf8();
    std::string name = m_Name.GetUtf8();
    char16_t* text = nullptr;
    int count = 0;
    char** names = nullptr;
    switch (m_iType) {
    case KRZ_TYPE_CHECKBUTTON: {
        OzmBoolean state = 0;
        if (OzmUICheckbuttonGetState(dialog.c_str(), name.c_str(), &state) == 0) {
            m_Value.SetBool(state == 1);
        }
        break;
    }
    case KRZ_TYPE_INPUTPANEL:
        take_wide([&] { return OzmUIInputpanelValueGet(dialog.c_str(), name.c_str(), &text); }, text,
                  m_Value);
        break;
    case KRZ_TYPE_OPTIONMENU:
        if (take_wide([&] { return OzmUIOptionmenuValueGet(dialog.c_str(), name.c_str(), &text); }, text,
                      m_Value) &&
            m_Value.GetLength() == 0) {
            int status = OzmUIOptionmenuSelectednamesGet(dialog.c_str(), name.c_str(), &count, &names);
            m_Value.SetUtf8(first_name(status, count, names).c_str());
        }
        break;
    case KRZ_TYPE_RADIOGROUP: {
        int status = OzmUIRadiogroupNamesGet(dialog.c_str(), name.c_str(), &count, &names);
        std::string first = first_name(status, count, names);
        if (status == 0) {
            m_Value.SetUtf8(first.c_str());
        }
        break;
    }
    case KRZ_TYPE_SLIDER: {
        int value = 0;
        if (OzmUISliderIntegerGet(dialog.c_str(), name.c_str(), &value) == 0) {
            m_Value.SetInt(value);
        }
        break;
    }
    case KRZ_TYPE_TEXTAREA:
        take_wide([&] { return OzmUITextareaValueGet(dialog.c_str(), name.c_str(), &text); }, text, m_Value);
        break;
    default:
        break;
    }
    return m_Value.GetWide();
}

int CKRZ_TKUIComponent::SetText(const char16_t* text) {
    m_Text.SetWide(text);
    std::string dialog = m_DialogName.GetUtf8();
    std::string name = m_Name.GetUtf8();
    const char16_t* shown = m_Text.GetWide();
    if (TextSetCall call = text_set_call(m_iType)) {
        return call(dialog.c_str(), name.c_str(), shown);
    }
    switch (m_iType) {
    case KRZ_TYPE_DRAWINGAREA: {
        OzmUIPoint origin{0, 0};
        return OzmUIDrawingareaStringDraw(dialog.c_str(), name.c_str(), shown, &origin);
    }
    case KRZ_TYPE_RADIOGROUP: {
        std::vector<std::u16string> items = KRZ_ListItems(shown);
        std::vector<char16_t*> labels;
        for (std::u16string& item : items) {
            labels.push_back(item.data());
        }
        int status =
            OzmUIRadiogroupLabelsSet(dialog.c_str(), name.c_str(), int(labels.size()), labels.data());
        if (!items.empty()) {
            m_Text.SetWide(items[0].c_str());
        }
        return status;
    }
    case KRZ_TYPE_TABLE:
    case KRZ_TYPE_TABLECELL: {
        std::string row = m_RowName.GetUtf8();
        return OzmUITableCellLabelSet(dialog.c_str(), m_ParentName.GetUtf8(), row.c_str(),
                                      m_ColumnName.GetUtf8(), shown);
    }
    case KRZ_TYPE_DIALOG:
        return OzmUIDialogTitleSet(dialog.c_str(), shown);
    default:
        return 0;
    }
}

const char16_t* CKRZ_TKUIComponent::GetText() {
    std::string dialog = m_DialogName.GetUtf8();
    std::string name = m_Name.GetUtf8();
    char16_t* text = nullptr;
    if (TextGetCall call = text_get_call(m_iType)) {
        take_wide([&] { return call(dialog.c_str(), name.c_str(), &text); }, text, m_Text);
    } else if (m_iType == KRZ_TYPE_RADIOGROUP) {
        int count = 0;
        char16_t** labels = nullptr;
        if (OzmUIRadiogroupLabelsGet(dialog.c_str(), name.c_str(), &count, &labels) == 0 && count > 0) {
            m_Text.SetWide(labels[0]);
        }
        if (labels) {
            OzmWstringarrayFree(labels, count);
        }
    } else if (m_iType == KRZ_TYPE_DIALOG) {
        take_wide([&] { return OzmUIDialogTitleGet(dialog.c_str(), &text); }, text, m_Text);
    }
    return m_Text.GetWide();
}

int CKRZ_TKUIComponent::RemoveFromDialog() {
    if (!m_CreatedHere.Equals(u"YES")) {
        return OZM_TK_E_NOT_FOUND;
    }
    int status = 0;
    if (NamedCall call = state_calls(m_iType)->remove) {
        std::string dialog = m_DialogName.GetUtf8();
        status = call(dialog.c_str(), m_Name.GetUtf8());
    }
    m_CreatedHere.SetWide(u"NO");
    return status;
}

int KRZ_ReadHostNames(KRZ_NamesGetCall call, const char* dialog, const char* component,
                      std::vector<std::string>& names) {
    int count = 0;
    char** held = nullptr;
    names.clear();
    int status = call(dialog, component, &count, &held);
    for (int i = 0; status == 0 && i < count; ++i) {
        char name[KRZ_NAME_SIZE];
        names.emplace_back(KRZ_CopyName(name, held[i]));
    }
    if (held) {
        OzmStringarrayFree(held, count);
    }
    return status;
}

const char16_t* CKRZ_TKUIComponent::GetLabel() {
    std::string dialog = m_DialogName.GetUtf8();
    std::string table = m_ParentName.GetUtf8();
    char16_t* label = nullptr;
    switch (m_iListMode) {
    case KRZ_LIST_ROW:
        take_wide(
            [&] { return OzmUITableRowLabelGet(dialog.c_str(), table.c_str(), m_Name.GetUtf8(), &label); },
            label, m_Text);
        break;
    case KRZ_LIST_COLUMN:
        take_wide(
            [&] { return OzmUITableColumnLabelGet(dialog.c_str(), table.c_str(), m_Name.GetUtf8(), &label); },
            label, m_Text);
        break;
    case KRZ_LIST_CELL:
    case KRZ_LIST_ROW_CELL: {
        std::string row = m_RowName.GetUtf8();
        take_wide(
            [&] {
                return OzmUITableCellLabelGet(dialog.c_str(), table.c_str(), row.c_str(),
                                              m_ColumnName.GetUtf8(), &label);
            },
            label, m_Text);
        break;
    }
    default:
        break;
    }
    return m_Text.GetWide();
}

int CKRZ_TKUIComponent::GetSize() {
    std::string dialog = m_DialogName.GetUtf8();
    std::string name = m_Name.GetUtf8();
    int width = 0, height = 0, status = 0;
    if (m_iType == KRZ_TYPE_DIALOG) {
        status = OzmUIDialogSizeGet(dialog.c_str(), &width, &height);
    } else if (SizeCall call = state_calls(m_iType)->size) {
        status = call(dialog.c_str(), name.c_str(), &width, &height);
        // A drawing area without a size of its own reports the size of its drawing.
        if (status == 0 && m_iType == KRZ_TYPE_DRAWINGAREA && width == -1) {
            status = OzmUIDrawingareaDrawingwidthGet(dialog.c_str(), name.c_str(), &width);
        }
        if (status == 0 && m_iType == KRZ_TYPE_DRAWINGAREA && height == -1) {
            status = OzmUIDrawingareaDrawingheightGet(dialog.c_str(), name.c_str(), &height);
        }
    }
    if (status == 0) {
        m_Width.SetInt(width);
        m_Height.SetInt(height);
    }
    return status;
}

int CKRZ_TKUIComponent::SetBackgroundColor(int color) {
    std::string dialog = m_DialogName.GetUtf8();
    std::string name = m_Name.GetUtf8();
    switch (m_iType) {
    case KRZ_TYPE_DRAWINGAREA: {
        int status = OzmUIDrawingareaBgcolorSet(dialog.c_str(), name.c_str(), color);
        int cleared = OzmUIDrawingareaClear(dialog.c_str(), name.c_str());
        return status != 0 ? status : cleared;
    }
    case KRZ_TYPE_INPUTPANEL: {
        // Older hosts lack the call; the panel then keeps its colour.
        using ColorCall = int (*)(int, const char*, const char*, int);
        static const auto call =
            reinterpret_cast<ColorCall>(tk_host_function_lookup("OzmUIInputpanelBackgroundcolorSet_v"));
        return call ? call(tk_application_id(), dialog.c_str(), name.c_str(), color) : 0;
    }
    case KRZ_TYPE_TREE:
        return OzmUITreeBackgroundcolorSet(dialog.c_str(), name.c_str(), color);
    default:
        return 0;
    }
}

int CKRZ_TKUIComponent::GetSelectedNames(char* selected, int type) {
    NamesGetCall call = nullptr;
    switch (type) {
    case KRZ_TYPE_TAB:
        call = OzmUITabSelectednamesGet;
        break;
    case KRZ_TYPE_LIST:
        call = OzmUIListSelectednamesGet;
        break;
    case KRZ_TYPE_OPTIONMENU:
        call = OzmUIOptionmenuSelectednamesGet;
        break;
    case KRZ_TYPE_RADIOGROUP:
        call = OzmUIRadiogroupSelectednamesGet;
        break;
    case KRZ_TYPE_TABLE:
        call = OzmUITableSelectednamesGet;
        break;
    case KRZ_TYPE_TREE:
        call = OzmUITreeSelectednamesGet;
        break;
    default:
        return OZM_TK_NOT_IMPLEMENTED;
    }
    std::string dialog = m_DialogName.GetUtf8();
    int count = 0;
    char** names = nullptr;
    int status = call(dialog.c_str(), m_Name.GetUtf8(), &count, &names);
    int wanted = type == KRZ_TYPE_TABLE ? 2 : 1; // a table's selection comes as row and column
    if (status == 0 && count != wanted) {
        status = OZM_TK_NOT_VALID;
    }
    if (status == 0) {
        KRZ_CopyName(selected, names[0]);
    }
    if (names) {
        OzmStringarrayFree(names, count);
    }
    return status;
}

void CKRZ_TKUIComponent::AddElement(CKRZ_TKUIComponent* element, int list_mode, const char* name,
                                    const char* parent_name) {
    element->m_pParent = this;
    element->m_pReceiver = m_pReceiver;
    element->m_iType = KRZ_TYPE_TABLE;
    element->m_iListMode = list_mode;
    element->m_DialogName.SetWide(m_DialogName.GetWide());
    element->m_ParentName.SetUtf8(parent_name);
    element->m_Name.SetUtf8(name);
    element->m_Placement = SKRZ_Placement();
    element->GetLabel();
    m_Elements.Append(element);
}

void CKRZ_TKUIComponent::ReadTableColumns() {
    std::string dialog = m_DialogName.GetUtf8();
    std::string table = m_Name.GetUtf8();
    for (const std::string& column : host_names(OzmUITableColumnnamesGet, dialog.c_str(), table.c_str())) {
        AddElement(new CKRZ_TKUIComponent, KRZ_LIST_COLUMN, column.c_str(), table.c_str());
    }
}

void CKRZ_TKUIComponent::ReadTableRows() {
    std::string dialog = m_DialogName.GetUtf8();
    std::string table = m_Name.GetUtf8();
    for (const std::string& row : host_names(OzmUITableRownamesGet, dialog.c_str(), table.c_str())) {
        AddElement(new CKRZ_TKUIComponent, KRZ_LIST_ROW, row.c_str(), table.c_str());
    }
}

void CKRZ_TKUIComponent::BuildRowCells() {
    BuildCells(KRZ_LIST_ROW_CELL);
}

void CKRZ_TKUIComponent::BuildColumnCells() {
    BuildCells(KRZ_LIST_CELL);
}

void CKRZ_TKUIComponent::BuildCells(int list_mode) {
    bool of_row = list_mode == KRZ_LIST_ROW_CELL; // a row's cells run across the columns
    std::string dialog = m_DialogName.GetUtf8();
    std::string table = m_ParentName.GetUtf8();
    std::string own = m_Name.GetUtf8();
    NamesGetCall across = of_row ? OzmUITableColumnnamesGet : OzmUITableRownamesGet;
    for (const std::string& other : host_names(across, dialog.c_str(), table.c_str())) {
        const std::string& row = of_row ? own : other;
        const std::string& column = of_row ? other : own;
        auto* cell = new CKRZ_UITableCell;
        cell->m_RowName.SetUtf8(row.c_str());
        cell->m_ColumnName.SetUtf8(column.c_str());
        AddElement(cell, list_mode, (column + ";" + row).c_str(), table.c_str());
    }
}

CKRZ_UITableCell::~CKRZ_UITableCell() {
    CKRZ_UITableCell::DeleteChildren();
}

void CKRZ_UITableCell::DeleteChildren() {
    std::string dialog = m_DialogName.GetUtf8();
    std::string table = m_ParentName.GetUtf8();
    std::string row = m_RowName.GetUtf8();
    // A cell without a component refuses; there is nothing to take out then.
    OzmUITableCellComponentDelete(dialog.c_str(), table.c_str(), row.c_str(), m_ColumnName.GetUtf8());
}

void KRZ_ActivateCallback(char* dialog, char* component, OzmAppData data) {
    CKRZ_TKUIComponent* w = wrapper(data);
    if (!w) {
        return;
    }
    if (w->m_iType == KRZ_TYPE_CHECKBUTTON) {
        OzmBoolean state = 0;
        if (OzmUICheckbuttonGetState(dialog, component, &state) == 0) {
            w->m_Value.SetBool(state == 1);
        }
    }
    tell_receiver(w, KRZ_EVENT_ACTIVATE);
}

void KRZ_FocusInCallback(char*, char*, OzmAppData data) {
    if (CKRZ_TKUIComponent* w = wrapper(data)) {
        tell_receiver(w, KRZ_EVENT_FOCUS_IN);
    }
}

void KRZ_FocusOutCallback(char*, char*, OzmAppData data) {
    if (CKRZ_TKUIComponent* w = wrapper(data)) {
        tell_receiver(w, KRZ_EVENT_FOCUS_OUT);
    }
}

void KRZ_TriggerHighlightCallback(char*, char*, OzmAppData data) {
    if (CKRZ_TKUIComponent* w = wrapper(data)) {
        tell_receiver(w, KRZ_EVENT_TRIGGER_HIGHLIGHT);
    }
}

void KRZ_MoveCallback(char*, char*, OzmAppData data) {
    if (CKRZ_TKUIComponent* w = wrapper(data)) {
        tell_receiver(w, KRZ_EVENT_MOVE);
    }
}

void KRZ_ResizeCallback(char*, char*, OzmAppData data) {
    if (CKRZ_TKUIComponent* w = wrapper(data)) {
        tell_receiver(w, KRZ_EVENT_RESIZE);
    }
}

void KRZ_LeftButtonActivateCallback(char*, char*, OzmAppData data) {
    auto* w = static_cast<CKRZ_TKUIComponent*>(data);
    if (w && w->m_pReceiver) {
        w->m_pReceiver->OnAction(w, KRZ_EVENT_LBUTTON_ACTIVATE);
    }
}

void KRZ_SelectCallback(char* dialog, char* component, OzmAppData data) {
    CKRZ_TKUIComponent* w = wrapper(data);
    if (!w) {
        return;
    }
    char16_t* text = nullptr;
    if (w->m_iType == KRZ_TYPE_OPTIONMENU) {
        take_wide([&] { return OzmUIOptionmenuValueGet(dialog, component, &text); }, text, w->m_Value);
    } else if (w->m_iType == KRZ_TYPE_RADIOGROUP) {
        int count = 0;
        char** names = nullptr;
        int status = OzmUIRadiogroupSelectednamesGet(dialog, component, &count, &names);
        std::string first = first_name(status, count, names);
        if (status == 0) {
            w->m_Value.SetUtf8(first.c_str());
        }
    }
    w->OnAction(w, KRZ_EVENT_SELECT);
    tell_receiver(w, KRZ_EVENT_SELECT);
    if (is_item_parent(w->m_pParent)) {
        w->m_pParent->OnAction(w, KRZ_EVENT_SELECT);
    }
}

void KRZ_InputCallback(char* dialog, char* component, OzmAppData data) {
    CKRZ_TKUIComponent* w = wrapper(data);
    if (!w) {
        return;
    }
    char16_t* text = nullptr;
    switch (w->m_iType) {
    case KRZ_TYPE_INPUTPANEL:
        take_wide([&] { return OzmUIInputpanelValueGet(dialog, component, &text); }, text, w->m_Value);
        break;
    case KRZ_TYPE_OPTIONMENU:
        take_wide([&] { return OzmUIOptionmenuValueGet(dialog, component, &text); }, text, w->m_Value);
        break;
    case KRZ_TYPE_TEXTAREA:
        take_wide([&] { return OzmUITextareaValueGet(dialog, component, &text); }, text, w->m_Value);
        break;
    default:
        break;
    }
    tell_receiver(w, KRZ_EVENT_INPUT);
    if (is_item_parent(w->m_pParent)) {
        w->m_pParent->OnAction(w, KRZ_EVENT_INPUT);
    }
}

void KRZ_UpdateCallback(char*, char*, OzmAppData data) {
    CKRZ_TKUIComponent* w = wrapper(data);
    if (!w) {
        return;
    }
    tell_receiver(w, KRZ_EVENT_UPDATE);
    // The parent hears it whatever it is, so a dialog's own child reports twice to the dialog.
    if (usable(w->m_pParent)) {
        w->m_pParent->OnAction(w, KRZ_EVENT_UPDATE);
    }
}

void KRZ_ColumnSelectCallback(char*, char*, OzmAppData data) {
    if (CKRZ_TKUIComponent* w = wrapper(data)) {
        w->OnAction(w, KRZ_EVENT_COLUMN_SELECT);
        tell_receiver(w, KRZ_EVENT_COLUMN_SELECT);
    }
}
