#include "plugin/ui/item.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/ui/lists.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using NamesGet = int (*)(const char*, const char*, int*, char***);
using NamesSet = int (*)(const char*, const char*, int, char**);
using WideGet = int (*)(const char*, const char*, int*, char16_t***);
using WideSet = int (*)(const char*, const char*, int, char16_t**);

struct ItemCalls {
    NamesGet names_get;
    NamesSet names_set;
    WideGet labels_get;
    WideSet labels_set;
    WideGet help_get;
    WideSet help_set;
    NamesGet images_get;
    NamesSet images_set;
    NamesGet selected_get;
    NamesSet selected_set;
};

#define KRZ_ITEM_CALLS(Word)                                                                                 \
    ItemCalls {                                                                                              \
        OzmUI##Word##NamesGet, OzmUI##Word##NamesSet, OzmUI##Word##LabelsGet, OzmUI##Word##LabelsSet,        \
            OzmUI##Word##ItemhelptextGet, OzmUI##Word##ItemhelptextSet, OzmUI##Word##ItemimageGet,           \
            OzmUI##Word##ItemimageSet, OzmUI##Word##SelectednamesGet, OzmUI##Word##SelectednamesSet          \
    }

// The item calls of a list, option menu or radio group; null for every other type.
const ItemCalls* item_calls(int type) {
    static const ItemCalls list = KRZ_ITEM_CALLS(List);
    static const ItemCalls option_menu = KRZ_ITEM_CALLS(Optionmenu);
    static const ItemCalls radio_group = KRZ_ITEM_CALLS(Radiogroup);
    switch (type) {
    case KRZ_TYPE_LIST:
        return &list;
    case KRZ_TYPE_OPTIONMENU:
        return &option_menu;
    case KRZ_TYPE_RADIOGROUP:
        return &radio_group;
    default:
        return nullptr;
    }
}

#undef KRZ_ITEM_CALLS

// Lists of words that stand for one another when a selection names one of them.
const char16_t* const kValueKinds[] = {u"INTEGER;DOUBLE;STRING;BOOLEAN", u"YES;NO", u"Y;N", u"PART;COMP"};

void free_names(char** names, int count) {
    if (names) {
        OzmStringarrayFree(names, count);
    }
}

void free_wide(char16_t** texts, int count) {
    if (texts) {
        OzmWstringarrayFree(texts, count);
    }
}

// The items as the wrapper works on them; a property the host could not give is marked missing.
struct Items {
    std::vector<std::string> names, images;
    std::vector<std::u16string> labels, help_texts;
    bool have_labels = false, have_help_texts = false, have_images = false;

    std::size_t size() const { return names.size(); }
    int find(const char* name) const {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name) {
                return int(i);
            }
        }
        return -1;
    }
    std::u16string label(std::size_t i) const { return have_labels ? labels[i] : u""; }
    std::u16string help_text(std::size_t i) const { return have_help_texts ? help_texts[i] : u""; }
    std::string image(std::size_t i) const { return have_images ? images[i] : ""; }
    void add(const std::string& name, const std::u16string& l, const std::u16string& h,
             const std::string& im) {
        names.push_back(name);
        labels.push_back(l);
        help_texts.push_back(h);
        images.push_back(im);
    }
};

std::vector<std::string> utf8_of(int count, char** texts) {
    std::vector<std::string> out;
    for (int i = 0; texts && i < count; ++i) {
        out.emplace_back(texts[i] ? texts[i] : "");
    }
    return out;
}

std::vector<std::u16string> wide_of(int count, char16_t** texts) {
    std::vector<std::u16string> out;
    for (int i = 0; texts && i < count; ++i) {
        out.emplace_back(texts[i] ? texts[i] : u"");
    }
    return out;
}

template <typename Char> std::vector<Char*> pointers(std::vector<std::basic_string<Char>>& texts) {
    std::vector<Char*> out;
    for (auto& text : texts) {
        out.push_back(text.data());
    }
    return out;
}

// The ";"-items of a UTF-8 list, empty ones left out.
std::vector<std::string> utf8_items(const char* list) {
    std::vector<std::string> out;
    for (const std::u16string& item : KRZ_ListItems(btk::u16::from_utf8(list ? list : "").c_str())) {
        out.push_back(btk::u16::to_utf8(item));
    }
    return out;
}

void remember(CKRZ_Value& list, int count, char** items) {
    list.SetWide(u"");
    list.SetListUtf8(count, items);
}

void remember(CKRZ_Value& list, int count, char16_t** items) {
    list.SetWide(u"");
    list.SetList(count, items);
}

void copy_wide(char16_t* destination, const std::u16string& text, std::size_t size) {
    std::size_t n = text.size() < size ? text.size() : size - 1;
    std::memcpy(destination, text.data(), n * sizeof(char16_t));
    destination[n] = 0;
}

} // namespace

void CKRZ_UIItem::SItem::Init() {
    name[0] = 0;
    label[0] = 0;
    helpText[0] = 0;
    image[0] = 0;
}

namespace {

// The item call of the wrapper's type with its dialog and component name first; -9 for another type.
template <typename Call, typename... Args>
int item_call(CKRZ_UIItem& w, Call ItemCalls::*call, Args... args) {
    const ItemCalls* calls = item_calls(w.m_iType);
    if (!calls) {
        return OZM_TK_NOT_IMPLEMENTED;
    }
    std::string dialog = w.m_DialogName.GetUtf8();
    return (calls->*call)(dialog.c_str(), w.m_Name.GetUtf8(), args...);
}

// A property read or set through the host, remembered as its list on success.
template <typename Call, typename Text>
int get_property(CKRZ_UIItem& w, Call ItemCalls::*call, CKRZ_Value& list, int* count, Text*** texts) {
    int status = item_call(w, call, count, texts);
    if (status == 0) {
        remember(list, *count, *texts);
    }
    return status;
}

template <typename Call, typename Text>
int set_property(CKRZ_UIItem& w, Call ItemCalls::*call, CKRZ_Value& list, int count, Text** texts) {
    int status = item_call(w, call, count, texts);
    if (status == 0) {
        remember(list, count, texts);
    }
    return status;
}

} // namespace

int CKRZ_UIItem::GetNames(int* count, char*** names) {
    return get_property(*this, &ItemCalls::names_get, m_NamesList, count, names);
}

int CKRZ_UIItem::SetNames(int count, char** names) {
    return set_property(*this, &ItemCalls::names_set, m_NamesList, count, names);
}

int CKRZ_UIItem::GetLabels(int* count, char16_t*** labels) {
    return get_property(*this, &ItemCalls::labels_get, m_LabelsList, count, labels);
}

int CKRZ_UIItem::SetLabels(int count, char16_t** labels) {
    return set_property(*this, &ItemCalls::labels_set, m_LabelsList, count, labels);
}

int CKRZ_UIItem::GetHelpTexts(int* count, char16_t*** help_texts) {
    return get_property(*this, &ItemCalls::help_get, m_HelpTextsList, count, help_texts);
}

int CKRZ_UIItem::SetHelpTexts(int count, char16_t** help_texts) {
    return set_property(*this, &ItemCalls::help_set, m_HelpTextsList, count, help_texts);
}

int CKRZ_UIItem::GetImages(int* count, char*** images) {
    return get_property(*this, &ItemCalls::images_get, m_ImagesList, count, images);
}

int CKRZ_UIItem::SetImages(int count, char** images) {
    return set_property(*this, &ItemCalls::images_set, m_ImagesList, count, images);
}

int CKRZ_UIItem::GetSelectedNames(int* count, char*** names) {
    return item_call(*this, &ItemCalls::selected_get, count, names);
}

int CKRZ_UIItem::SetSelectedNames(int count, char** names) {
    return item_call(*this, &ItemCalls::selected_set, count, names);
}

int CKRZ_UIItem::PutItems(int count, char** names, char16_t** labels, char16_t** help_texts, char** images) {
    int status = SetNames(count, names);
    if (status == 0) {
        status = SetLabels(count, labels);
    }
    if (status == 0) {
        status = SetHelpTexts(count, help_texts);
    }
    if (status == 0) {
        status = SetImages(count, images);
    }
    return status;
}

int CKRZ_UIItem::GetItems(int* count, char*** names, char16_t*** labels, char16_t*** help_texts,
                          char*** images) {
    *count = 0;
    *names = nullptr;
    *labels = nullptr;
    *help_texts = nullptr;
    *images = nullptr;
    int status = GetNames(count, names);
    if (status != 0) {
        return status;
    }
    int n = 0;
    if (GetLabels(&n, labels) != 0 || n != *count) {
        free_wide(*labels, n);
        *labels = nullptr;
    }
    n = 0;
    if (GetHelpTexts(&n, help_texts) != 0 || n != *count) {
        free_wide(*help_texts, n);
        *help_texts = nullptr;
    }
    n = 0;
    if (GetImages(&n, images) != 0 || n != *count) {
        free_names(*images, n);
        *images = nullptr;
    }
    return 0;
}

namespace {

int read_items(CKRZ_UIItem& item, Items& out) {
    int count = 0;
    char** names = nullptr;
    char16_t** labels = nullptr;
    char16_t** help_texts = nullptr;
    char** images = nullptr;
    int status = item.GetItems(&count, &names, &labels, &help_texts, &images);
    if (status == 0) {
        out.names = utf8_of(count, names);
        out.labels = wide_of(count, labels);
        out.help_texts = wide_of(count, help_texts);
        out.images = utf8_of(count, images);
        out.have_labels = labels != nullptr;
        out.have_help_texts = help_texts != nullptr;
        out.have_images = images != nullptr;
    }
    free_names(names, count);
    free_wide(labels, count);
    free_wide(help_texts, count);
    free_names(images, count);
    return status;
}

int put_items(CKRZ_UIItem& item, Items& items) {
    std::vector<char*> names = pointers(items.names), images = pointers(items.images);
    std::vector<char16_t*> labels = pointers(items.labels), help_texts = pointers(items.help_texts);
    return item.PutItems(int(items.size()), names.data(), labels.data(), help_texts.data(), images.data());
}

} // namespace

int CKRZ_UIItem::GetItem(const char* name, SItem* item, int* index) {
    Items items;
    if (int status = read_items(*this, items)) {
        return status;
    }
    if (index) {
        *index = -1;
    }
    int at = items.find(name);
    if (at < 0) {
        return OZM_TK_E_NOT_FOUND;
    }
    item->Init();
    KRZ_CopyName(item->name, items.names[at].c_str(), int(sizeof item->name));
    copy_wide(item->label, items.label(at), 256);
    copy_wide(item->helpText, items.help_text(at), 256);
    KRZ_CopyName(item->image, items.image(at).c_str(), int(sizeof item->image));
    if (index) {
        *index = at;
    }
    return 0;
}

int CKRZ_UIItem::GetItemAt(int index, SItem* item) {
    int count = 0;
    char** names = nullptr;
    int status = GetNames(&count, &names);
    std::vector<std::string> held = utf8_of(count, names);
    free_names(names, count);
    if (status != 0) {
        return status;
    }
    if (held.empty()) {
        return OZM_TK_GENERAL_ERROR;
    }
    if (index < 0 || index >= int(held.size())) {
        return OZM_TK_BAD_INPUTS;
    }
    return GetItem(held[index].c_str(), item);
}

int CKRZ_UIItem::SetItem(const char* name, const SItem& item) {
    Items items;
    if (int status = read_items(*this, items)) {
        return status;
    }
    int result = OZM_TK_E_NOT_FOUND;
    bool changed[4] = {false, !items.have_labels, !items.have_help_texts, !items.have_images};
    Items next;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items.names[i] != name) {
            next.add(items.names[i], items.label(i), items.help_text(i), items.image(i));
            continue;
        }
        result = OZM_TK_NO_CHANGE;
        std::string new_name = item.name;
        std::u16string label = item.label, help_text = item.helpText;
        std::string image = item.image;
        changed[0] = changed[0] || new_name != items.names[i];
        changed[1] = changed[1] || label != items.label(i);
        changed[2] = changed[2] || help_text != items.help_text(i);
        changed[3] = changed[3] || image != items.image(i);
        next.add(new_name, label, help_text, image);
    }
    if (result == OZM_TK_E_NOT_FOUND) {
        return result;
    }
    if (changed[0] || changed[1] || changed[2] || changed[3]) {
        result = 0;
    }
    std::vector<char*> names = pointers(next.names), images = pointers(next.images);
    std::vector<char16_t*> labels = pointers(next.labels), help_texts = pointers(next.help_texts);
    int n = int(next.size());
    // Only whether the item was found and differed is reported, not how each set went.
    if (changed[0]) {
        SetNames(n, names.data());
    }
    if (changed[1]) {
        SetLabels(n, labels.data());
    }
    if (changed[2]) {
        SetHelpTexts(n, help_texts.data());
    }
    if (changed[3]) {
        SetImages(n, images.data());
    }
    return result;
}

int CKRZ_UIItem::InsertItem(const SItem& item, int position) {
    Items items;
    if (int status = read_items(*this, items)) {
        return status;
    }
    int n = int(items.size());
    if (position == -1 || position > n) {
        position = n;
    }
    if (position < 0) {
        position = 0;
    }
    Items next;
    for (int i = 0; i <= n; ++i) {
        if (i == position) {
            next.add(item.name, item.label, item.helpText, item.image);
        }
        if (i < n) {
            next.add(items.names[i], items.label(i), items.help_text(i), items.image(i));
        }
    }
    return put_items(*this, next);
}

int CKRZ_UIItem::RemoveItem(const char* name) {
    Items items;
    if (int status = read_items(*this, items)) {
        return status;
    }
    if (items.find(name) < 0) {
        return OZM_TK_E_NOT_FOUND;
    }
    Items next;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items.names[i] != name) {
            next.add(items.names[i], items.label(i), items.help_text(i), items.image(i));
        }
    }
    return put_items(*this, next);
}

int CKRZ_UIItem::RemoveItemAt(int index) {
    SItem item;
    item.Init();
    if (int status = GetItemAt(index, &item)) {
        return status;
    }
    return RemoveItem(item.name);
}

int CKRZ_UIItem::Reset() {
    SetNames(0, nullptr); // the item below then writes all four arrays with one entry
    SItem reset;
    reset.Init();
    std::strcpy(reset.name, "RESET");
    InsertItem(reset, -1);
    return SetNames(0, nullptr);
}

int CKRZ_UIItem::GetCount(int* count) {
    char** names = nullptr;
    *count = 0;
    int status = GetNames(count, &names);
    free_names(names, *count);
    if (status != 0) {
        *count = 0;
    }
    return status;
}

int CKRZ_UIItem::GetCount() {
    int count = 0;
    GetCount(&count); // names that cannot be read count as none
    return count;
}

const char16_t* CKRZ_UIItem::GetItemsAsList(int what) {
    int count = 0;
    char** names = nullptr;
    char16_t** texts = nullptr;
    switch (what) {
    case BY_NAME:
        GetNames(&count, &names); // a failed read keeps the list as last read
        free_names(names, count);
        return m_NamesList.GetWide();
    case BY_LABEL:
        GetLabels(&count, &texts);
        free_wide(texts, count);
        return m_LabelsList.GetWide();
    case BY_HELP_TEXT:
        GetHelpTexts(&count, &texts);
        free_wide(texts, count);
        return m_HelpTextsList.GetWide();
    case BY_IMAGE:
        GetImages(&count, &names);
        free_names(names, count);
        return m_ImagesList.GetWide();
    default:
        return nullptr;
    }
}

const char16_t* CKRZ_UIItem::GetNamesAsList() {
    return GetItemsAsList(BY_NAME);
}

int CKRZ_UIItem::IndexOfItem(const char16_t* text, int what) {
    if (what == BY_INDEX) {
        CKRZ_Value number;
        number.SetWide(text);
        return number.GetInt();
    }
    if (what < BY_NAME || what > BY_IMAGE) {
        return -1;
    }
    // Compared item by item rather than through the joined list, so empty items keep their places.
    Items items;
    if (read_items(*this, items) != 0) {
        return -1;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::u16string property = what == BY_NAME    ? btk::u16::from_utf8(items.names[i])
                                  : what == BY_LABEL ? items.label(i)
                                  : what == BY_IMAGE ? btk::u16::from_utf8(items.image(i))
                                                     : items.help_text(i);
        if (KRZ_CompareNoCase(property.c_str(), text) == 0) {
            return int(i);
        }
    }
    return -1;
}

int CKRZ_UIItem::IndexOfItemUtf8(const char* text, int what) {
    return IndexOfItem(btk::u16::from_utf8(text ? text : "").c_str(), what);
}

int CKRZ_UIItem::SelectFromList(const char16_t* list, int by) {
    if (!item_calls(m_iType)) {
        return OZM_TK_NOT_IMPLEMENTED;
    }
    if (by == BY_NAME) {
        m_SelectionList.SetWide(list);
    } else {
        const char16_t* expanded = list;
        for (const char16_t* kinds : kValueKinds) {
            if (KRZ_IsInList(kinds, list)) {
                expanded = kinds;
                break;
            }
        }
        CKRZ_Value entries;
        entries.SetWide(expanded);
        int count = GetCount();
        for (const std::string& entry : utf8_items(entries.GetUtf8())) {
            int index = IndexOfItemUtf8(entry.c_str(), by);
            SItem item;
            if (index >= 0 && index < count && GetItemAt(index, &item) == 0) {
                m_SelectionList.AddListItemUtf8(item.name);
            }
        }
    }
    std::vector<std::string> selected = utf8_items(m_SelectionList.GetUtf8());
    std::vector<char*> names = pointers(selected);
    int status = SetSelectedNames(int(names.size()), names.data());
    if (by == BY_LABEL) {
        m_SelectionByLabels.SetWide(list);
    } else if (by == BY_HELP_TEXT) {
        m_SelectionByHelpTexts.SetWide(list);
    } else if (by == BY_IMAGE) {
        m_SelectionByImages.SetWide(list);
    }
    return status;
}

int CKRZ_UIItem::SelectFromListUtf8(const char* names) {
    CKRZ_Value list(names ? names : "");
    return SelectFromList(list.GetWide(), BY_NAME);
}

int CKRZ_UIItem::SelectName(const char* name) {
    if (!item_calls(m_iType)) {
        return OZM_TK_NOT_IMPLEMENTED;
    }
    std::string dialog = m_DialogName.GetUtf8();
    return KRZ_SelectOneName(m_iType, dialog.c_str(), m_Name.GetUtf8(), name);
}

int CKRZ_UIItem::SelectIndex(int index) {
    SItem item;
    item.Init();
    if (int status = GetItemAt(index, &item)) {
        return status;
    }
    CKRZ_Value name(item.name);
    return SelectFromList(name.GetWide(), BY_NAME);
}

int CKRZ_UIItem::GetSelectedItems(CKRZ_Array<SItem*>& items, int* count) {
    if (count) {
        *count = 0;
    }
    int n = 0;
    char** names = nullptr;
    int status = GetSelectedNames(&n, &names);
    std::vector<std::string> selected = utf8_of(n, names);
    free_names(names, n);
    if (status != 0) {
        return status;
    }
    if (selected.empty()) {
        return OZM_TK_E_NOT_FOUND;
    }
    if (!items.Data()) {
        items.Create();
    }
    for (const std::string& name : selected) {
        auto* item = new SItem;
        item->Init();
        if (GetItem(name.c_str(), item) == 0) {
            items.Append(item);
        } else {
            delete item;
        }
    }
    if (count) {
        *count = items.GetCount();
    }
    return 0;
}

int CKRZ_UIItem::GetSelectedItem(SItem* item) {
    int n = 0;
    char** names = nullptr;
    int status = GetSelectedNames(&n, &names);
    std::vector<std::string> selected = utf8_of(n, names);
    free_names(names, n);
    if (status != 0) {
        return status;
    }
    if (selected.size() != 1) {
        return OZM_TK_NOT_IMPLEMENTED;
    }
    return GetItem(selected[0].c_str(), item);
}

int CKRZ_UIItem::GetSelectedIndex(int* index) {
    *index = -1;
    int n = 0;
    char** names = nullptr;
    int status = GetSelectedNames(&n, &names);
    std::vector<std::string> selected = utf8_of(n, names);
    free_names(names, n);
    if (status != 0) {
        return status;
    }
    if (selected.size() != 1) {
        return OZM_TK_NOT_IMPLEMENTED;
    }
    SItem item;
    return GetItem(selected[0].c_str(), &item, index) == 0 ? 0 : OZM_TK_E_NOT_FOUND;
}

void CKRZ_UIOptionmenu::OnAction(CKRZ_TKUIComponent*, int kind) {
    if (kind != KRZ_EVENT_SELECT) {
        return;
    }
    int index = -1;
    GetSelectedIndex(&index); // not exactly one selected: -1
    m_SelectedIndex.SetInt(index);
}

int CKRZ_UIOptionmenu::SetEditable() {
    std::string dialog = m_DialogName.GetUtf8();
    return OzmUIOptionmenuEditable(dialog.c_str(), m_Name.GetUtf8());
}

int CKRZ_UIOptionmenu::SetReadOnly() {
    std::string dialog = m_DialogName.GetUtf8();
    return OzmUIOptionmenuReadOnly(dialog.c_str(), m_Name.GetUtf8());
}

int CKRZ_UIOptionmenu::SetVisibleRows(int rows) {
    std::string dialog = m_DialogName.GetUtf8();
    return OzmUIOptionmenuVisiblerowsSet(dialog.c_str(), m_Name.GetUtf8(),
                                         rows < m_iMaxVisibleRows ? rows : m_iMaxVisibleRows);
}

CKRZ_UIList::~CKRZ_UIList() {
    CKRZ_UIList::DeleteChildren();
}

void CKRZ_UIList::DeleteChildren() {
    CKRZ_TKUIComponent::DeleteChildren();
    m_ListItems.DeleteAll();
}

int KRZ_SetSelectedNames(int type, const char* dialog, const char* component, int count, char** names) {
    const ItemCalls* calls = item_calls(type);
    return calls ? calls->selected_set(dialog, component, count, names) : OZM_TK_NOT_IMPLEMENTED;
}

int KRZ_SelectOneName(int type, const char* dialog, const char* component, const char* name) {
    std::string copy = name ? name : "";
    char* names[] = {copy.data()};
    return KRZ_SetSelectedNames(type, dialog, component, 1, names);
}

int KRZ_SelectListName(const char* dialog, const char* component, const char16_t* name) {
    CKRZ_Value utf8;
    utf8.SetWide(name ? name : u"");
    return KRZ_SelectOneName(KRZ_TYPE_LIST, dialog, component, utf8.GetUtf8());
}
