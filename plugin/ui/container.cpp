#include "plugin/ui/container.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/ui/drawingarea.h"
#include "plugin/ui/item.h"
#include "plugin/ui/lists.h"
#include "plugin/ui/simple.h"
#include "plugin/ui/table.h"
#include "plugin/ui/tree.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using PlacedAdd = int (*)(const char*, const char*, OzmUIPlacement*);
using LayoutAdd = int (*)(const char*, const char*, const char*, OzmUIPlacement*);
using ChildAdd = int (*)(const char*, const char*, const char*);
using ChildNames = int (*)(const char*, const char*, int*, char***);

struct AddCalls {
    PlacedAdd dialog;
    LayoutAdd layout;
    ChildAdd drawingarea, table, tree;
};

#define KRZ_ADD_CALLS(Word)                                                                                  \
    AddCalls {                                                                                               \
        OzmUIDialog##Word##Add, OzmUILayout##Word##Add, OzmUIDrawingarea##Word##Add, OzmUITable##Word##Add,  \
            OzmUITree##Word##Add                                                                             \
    }

// The add calls of a component type; null where the pair cannot be.
AddCalls add_calls(int type) {
    switch (type) {
    case KRZ_TYPE_TAB:
        return KRZ_ADD_CALLS(Tab);
    case KRZ_TYPE_LAYOUT:
        return KRZ_ADD_CALLS(Layout);
    case KRZ_TYPE_CHECKBUTTON:
        return KRZ_ADD_CALLS(Checkbutton);
    case KRZ_TYPE_DRAWINGAREA:
        return KRZ_ADD_CALLS(Drawingarea);
    case KRZ_TYPE_INPUTPANEL:
        return KRZ_ADD_CALLS(Inputpanel);
    case KRZ_TYPE_LABEL:
        return KRZ_ADD_CALLS(Label);
    case KRZ_TYPE_LIST:
        return KRZ_ADD_CALLS(List);
    case KRZ_TYPE_OPTIONMENU:
        return KRZ_ADD_CALLS(Optionmenu);
    case KRZ_TYPE_PUSHBUTTON:
        return KRZ_ADD_CALLS(Pushbutton);
    case KRZ_TYPE_RADIOGROUP:
        return KRZ_ADD_CALLS(Radiogroup);
    case KRZ_TYPE_SLIDER:
        return KRZ_ADD_CALLS(Slider);
    case KRZ_TYPE_TABLE:
        return KRZ_ADD_CALLS(Table);
    case KRZ_TYPE_TEXTAREA:
        return KRZ_ADD_CALLS(Textarea);
    case KRZ_TYPE_TREE:
        return KRZ_ADD_CALLS(Tree);
    case KRZ_TYPE_SEPARATOR:
        return AddCalls{OzmUIDialogSeparatorAdd, OzmUILayoutSeparatorAdd, nullptr, nullptr, nullptr};
    default:
        return AddCalls{};
    }
}

#undef KRZ_ADD_CALLS

// The host's class names in the order they are tested, with their types.
struct ClassType {
    const char* name;
    int type;
};
constexpr ClassType kClasses[] = {
    {"CascadeButton", KRZ_TYPE_CASCADEBUTTON},
    {"CheckButton", KRZ_TYPE_CHECKBUTTON},
    {"Dialog", KRZ_TYPE_DIALOG},
    {"DrawingArea", KRZ_TYPE_DRAWINGAREA},
    {"InputPanel", KRZ_TYPE_INPUTPANEL},
    {"Label", KRZ_TYPE_LABEL},
    {"Layout", KRZ_TYPE_LAYOUT},
    {"List", KRZ_TYPE_LIST},
    {"MenuBar", KRZ_TYPE_MENUBAR},
    {"MenuPane", KRZ_TYPE_MENUPANE},
    {"OptionMenu", KRZ_TYPE_OPTIONMENU},
    {"ProgressBar", KRZ_TYPE_PROGRESSBAR},
    {"PushButton", KRZ_TYPE_PUSHBUTTON},
    {"RadioGroup", KRZ_TYPE_RADIOGROUP},
    {"Separator", KRZ_TYPE_SEPARATOR},
    {"Slider", KRZ_TYPE_SLIDER},
    {"SpinBox", KRZ_TYPE_SPINBOX},
    {"Tab", KRZ_TYPE_TAB},
    {"Table", KRZ_TYPE_TABLE},
    {"TextArea", KRZ_TYPE_TEXTAREA},
    {"ThumbWheel", KRZ_TYPE_THUMBWHEEL},
    {"Tree", KRZ_TYPE_TREE},
    {"Sash", KRZ_TYPE_LAYOUT},
};

bool same_ascii(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = *a >= 'a' && *a <= 'z' ? char(*a - 'a' + 'A') : *a;
        char y = *b >= 'a' && *b <= 'z' ? char(*b - 'a' + 'A') : *b;
        if (x != y) {
            return false;
        }
    }
    return *a == *b;
}

// The wrapper class of a component type; null for a type without one.
CKRZ_TKUIComponent* make_wrapper(int type) {
    switch (type) {
    case KRZ_TYPE_TAB:
        return new CKRZ_UITab;
    case KRZ_TYPE_LAYOUT:
        return new CKRZ_UILayout;
    case KRZ_TYPE_CHECKBUTTON:
        return new CKRZ_UICheckbutton;
    case KRZ_TYPE_DRAWINGAREA:
        return new CKRZ_UIDrawingarea;
    case KRZ_TYPE_INPUTPANEL:
        return new CKRZ_UIInputpanel;
    case KRZ_TYPE_LABEL:
        return new CKRZ_UILabel;
    case KRZ_TYPE_LIST:
        return new CKRZ_UIList;
    case KRZ_TYPE_OPTIONMENU:
        return new CKRZ_UIOptionmenu;
    case KRZ_TYPE_PROGRESSBAR:
        return new CKRZ_UIProgressbar;
    case KRZ_TYPE_PUSHBUTTON:
        return new CKRZ_UIPushbutton;
    case KRZ_TYPE_RADIOGROUP:
        return new CKRZ_UIRadiogroup;
    case KRZ_TYPE_SEPARATOR:
        return new CKRZ_UISeparator;
    case KRZ_TYPE_SLIDER:
        return new CKRZ_UISlider;
    case KRZ_TYPE_SPINBOX:
        return new CKRZ_UISpinbox;
    case KRZ_TYPE_TABLE:
        return new CKRZ_UITable;
    case KRZ_TYPE_TEXTAREA:
        return new CKRZ_UITextarea;
    case KRZ_TYPE_THUMBWHEEL:
        return new CKRZ_UIThumbwheel;
    case KRZ_TYPE_TREE:
        return new CKRZ_UITree;
    case KRZ_TYPE_DIALOG:
        return new CKRZ_TKUIComponent;
    default:
        return nullptr;
    }
}

bool is_cell(const CKRZ_TKUIComponent* e) {
    return e->m_iListMode == KRZ_LIST_CELL || e->m_iListMode == KRZ_LIST_ROW_CELL;
}

// The first cell element of the column and row in the list, then in the cell elements' own lists;
// the lists of rows and columns are not searched.
CKRZ_TKUIComponent* find_cell(const CKRZ_Array<CKRZ_TKUIComponent*>& elements, const char* column,
                              const char* row) {
    for (int i = 0; i < elements.GetCount(); ++i) {
        CKRZ_TKUIComponent* e = elements.GetAt(i);
        if (is_cell(e) && e->m_ColumnName.CompareUtf8(column) == 0 && e->m_RowName.CompareUtf8(row) == 0) {
            return e;
        }
    }
    for (int i = 0; i < elements.GetCount(); ++i) {
        CKRZ_TKUIComponent* e = elements.GetAt(i);
        if (CKRZ_TKUIComponent* found = is_cell(e) ? find_cell(e->m_Elements, column, row) : nullptr) {
            return found;
        }
    }
    return nullptr;
}

// A tab's pages: for each label, the first layout of the dialog whose parent is the tab and whose
// text is the label. The names are the plug-in's (new[]).
int tab_pages(const char* dialog, const char* tab, int* count, char*** names) {
    int labels_count = 0;
    char16_t** labels = nullptr;
    if (int status = OzmUITabLabelsGet(dialog, tab, &labels_count, &labels)) {
        return status;
    }
    int layouts_count = 0;
    char** layouts = nullptr;
    OzmUIDialogComponentsCollect(dialog, "Layout", &layouts_count, &layouts); // none: no pages
    std::vector<std::string> parents(layouts_count), texts_utf8(layouts_count);
    std::vector<std::u16string> texts(layouts_count);
    for (int k = 0; k < layouts_count; ++k) {
        char* parent = nullptr;
        if (OzmUILayoutParentnameGet(dialog, layouts[k], &parent) == 0 && parent) {
            parents[k] = parent;
        }
        if (parent) {
            OzmStringFree(parent);
        }
        char16_t* text = nullptr;
        if (OzmUILayoutTextGet(dialog, layouts[k], &text) == 0 && text) {
            texts[k] = text;
        }
        if (text) {
            OzmWstringFree(text);
        }
    }
    *count = labels_count;
    *names = labels_count > 0 ? new char*[labels_count] : nullptr;
    for (int i = 0; i < labels_count; ++i) {
        (*names)[i] = nullptr;
        for (int k = 0; k < layouts_count; ++k) {
            if (same_ascii(parents[k].c_str(), tab) && KRZ_CompareNoCase(texts[k].c_str(), labels[i]) == 0) {
                (*names)[i] = new char[std::strlen(layouts[k]) + 1];
                std::strcpy((*names)[i], layouts[k]);
                break;
            }
        }
    }
    if (layouts) {
        OzmStringarrayFree(layouts, layouts_count);
    }
    OzmWstringarrayFree(labels, labels_count);
    return 0;
}

} // namespace

int KRZ_ComponentTypeOfClass(const char* class_name) {
    for (const ClassType& c : kClasses) {
        if (class_name && same_ascii(class_name, c.name)) {
            return c.type;
        }
    }
    return KRZ_TYPE_TAB;
}

CKRZ_UIComponentContainer::CKRZ_UIComponentContainer() {
    m_Children.Create();
}

CKRZ_UIComponentContainer::~CKRZ_UIComponentContainer() {
    m_Children.DeleteAll();
    CKRZ_TKUIComponent::DeleteChildren();
}

CKRZ_TKUIComponent* CKRZ_UIComponentContainer::AddComponent(const char16_t* name, int type,
                                                            const SKRZ_Placement* placement, bool create) {
    if (m_iContainer == 0) {
        return nullptr;
    }
    SKRZ_Placement where = placement ? *placement : SKRZ_Placement();
    CKRZ_Value utf8_name;
    utf8_name.SetWide(name);
    CKRZ_TKUIComponent* made = make_wrapper(type);
    if (!made) {
        return nullptr;
    }
    int status = 0;
    if (type != KRZ_TYPE_DIALOG && create) {
        status = CreateComponent(utf8_name.GetUtf8(), type, where);
    }
    made->m_iType = type;
    if (create && status == 0 && type != KRZ_TYPE_DIALOG) {
        made->m_CreatedHere.SetWide(u"YES");
    }
    made->m_pParent = this;
    made->m_pReceiver = m_pReceiver;
    made->m_DialogName.SetWide(m_DialogName.GetWide());
    made->m_Name.SetWide(name);
    made->m_Placement = where;
    made->GetText();
    made->GetValue();
    if (type == KRZ_TYPE_TABLE) {
        made->ReadTableColumns();
        made->ReadTableRows();
        if (made->m_iListMode == KRZ_LIST_ROW) {
            made->BuildRowCells();
        } else if (made->m_iListMode == KRZ_LIST_COLUMN) {
            made->BuildColumnCells();
        }
    }
    if (status != 0) {
        made->m_CreatedHere.SetWide(u"NO");
        delete made;
        return nullptr;
    }
    made->RegisterActions();
    m_Children.Append(made);
    return made;
}

int CKRZ_UIComponentContainer::CreateComponent(const char* name, int type, const SKRZ_Placement& placement) {
    std::string dialog = m_DialogName.GetUtf8();
    std::string own = m_Name.GetUtf8();
    AddCalls calls = add_calls(type);
    OzmUIPlacement record;
    std::memcpy(record.values, placement.values, sizeof record.values);
    switch (m_iContainer) {
    case KRZ_CONTAINER_DIALOG:
        return calls.dialog ? calls.dialog(dialog.c_str(), name, &record) : -1;
    case KRZ_CONTAINER_LAYOUT:
        return calls.layout ? calls.layout(dialog.c_str(), own.c_str(), name, &record) : -1;
    case KRZ_CONTAINER_DRAWINGAREA:
        return calls.drawingarea ? calls.drawingarea(dialog.c_str(), own.c_str(), name) : -1;
    case KRZ_CONTAINER_TABLE:
        return calls.table ? calls.table(dialog.c_str(), own.c_str(), name) : -1;
    case KRZ_CONTAINER_TREE:
        return calls.tree ? calls.tree(dialog.c_str(), own.c_str(), name) : -1;
    case KRZ_CONTAINER_MENUPANE:
        return -1; // the host offers no menu-pane components
    case KRZ_CONTAINER_TAB:
        return type == KRZ_TYPE_LAYOUT ? OzmUITabLayoutAdd(dialog.c_str(), own.c_str(), name) : 0;
    default:
        return 0;
    }
}

int CKRZ_UIComponentContainer::GetChildNames(int* count, char*** names) {
    *count = 0;
    *names = nullptr;
    std::string dialog = m_DialogName.GetUtf8();
    std::string own = m_Name.GetUtf8();
    ChildNames call = nullptr;
    switch (m_iContainer) {
    case KRZ_CONTAINER_DIALOG:
        return OzmUIDialogChildnamesGet(dialog.c_str(), count, names);
    case KRZ_CONTAINER_TAB:
        return tab_pages(dialog.c_str(), own.c_str(), count, names);
    case KRZ_CONTAINER_DRAWINGAREA:
        call = OzmUIDrawingareaChildnamesGet;
        break;
    case KRZ_CONTAINER_LAYOUT:
        call = OzmUILayoutChildnamesGet;
        break;
    case KRZ_CONTAINER_TABLE:
        call = OzmUITableChildnamesGet;
        break;
    case KRZ_CONTAINER_TREE:
        call = OzmUITreeChildnamesGet;
        break;
    default:
        return 0;
    }
    int status = call(dialog.c_str(), own.c_str(), count, names);
    if (status != 0) {
        *count = 0;
        *names = nullptr;
    }
    return status;
}

void CKRZ_UIComponentContainer::FreeChildNames(int count, char** names) const {
    if (!names) {
        return;
    }
    if (m_iContainer == KRZ_CONTAINER_TAB) {
        for (int i = 0; i < count; ++i) {
            delete[] names[i];
        }
        delete[] names;
        return;
    }
    OzmStringarrayFree(names, count);
}

void CKRZ_UIComponentContainer::ReadComponents() {
    if (m_iContainer == 0) {
        return;
    }
    int count = 0;
    char** names = nullptr;
    if (GetChildNames(&count, &names) != 0) {
        return;
    }
    std::string dialog = m_DialogName.GetUtf8();
    for (int i = 0; i < count; ++i) {
        if (!names[i] || !names[i][0]) {
            continue;
        }
        char* class_name = nullptr;
        int type = OzmUIComponentClassnameGet(dialog.c_str(), names[i], &class_name) == 0
                       ? KRZ_ComponentTypeOfClass(class_name)
                       : KRZ_TYPE_TAB;
        if (class_name) {
            OzmStringFree(class_name);
        }
        CKRZ_Value name(names[i]);
        CKRZ_TKUIComponent* child = AddComponent(name.GetWide(), type, nullptr, false);
        if (auto* container = dynamic_cast<CKRZ_UIComponentContainer*>(child)) {
            container->ReadComponents();
        }
    }
    FreeChildNames(count, names);
}

void CKRZ_UIComponentContainer::ClearChildren() {
    m_Children.DeleteAll();
    m_Children.Create();
}

CKRZ_TKUIComponent* CKRZ_UIComponentContainer::FindComponent(const char* column, const char* row) {
    return find_cell(m_Elements, column, row);
}

CKRZ_TKUIComponent* CKRZ_UIComponentContainer::FindChild(const char16_t* name) {
    if (m_iContainer == 0) {
        return nullptr;
    }
    for (int i = 0; i < m_Children.GetCount(); ++i) {
        CKRZ_TKUIComponent* child = m_Children.GetAt(i);
        if (child->m_Name.Compare(name) == 0) {
            return child;
        }
        if (auto* container = dynamic_cast<CKRZ_UIComponentContainer*>(child)) {
            if (CKRZ_TKUIComponent* found = container->FindChild(name)) {
                return found;
            }
        }
    }
    return nullptr;
}
