// CKRZ_UIItem: the common base of the list, option menu and radio group wrappers. The host keeps each
// item property in its own parallel array (names, labels, help texts, images); the wrapper puts them
// together into one record, inserts, removes and replaces items by name or index, and selects items
// by name, label, help text, image or index, also from ";"-lists.
#pragma once

#include "plugin/ui/component.h"

class CKRZ_UIItem : public CKRZ_TKUIComponent {
public:
    struct SItem {
        char name[81];
        char16_t label[256];
        char16_t helpText[256];
        char image[260];
        void Init();
    };

    // What an item operation compares or reads: 1 names, 2 labels, 3 help texts, 4 images, 5 indexes.
    enum : int { BY_NAME = 1, BY_LABEL = 2, BY_HELP_TEXT = 3, BY_IMAGE = 4, BY_INDEX = 5 };

    using CKRZ_TKUIComponent::GetSelectedNames;

    // The host's arrays of one property; the caller frees them (OzmStringarrayFree for names and
    // images, OzmWstringarrayFree for labels and help texts). -9 for a wrapper of another type.
    int GetNames(int* count, char*** names);
    int SetNames(int count, char** names);
    int GetLabels(int* count, char16_t*** labels);
    int SetLabels(int count, char16_t** labels);
    int GetHelpTexts(int* count, char16_t*** help_texts);
    int SetHelpTexts(int count, char16_t** help_texts);
    int GetImages(int* count, char*** images);
    int SetImages(int count, char** images);
    int GetSelectedNames(int* count, char*** names);
    int SetSelectedNames(int count, char** names);

    // Sets names, labels, help texts and images in this order, stopping at the first failure.
    int PutItems(int count, char** names, char16_t** labels, char16_t** help_texts, char** images);
    // The names call's status; another array is null when its call fails or reports another count.
    int GetItems(int* count, char*** names, char16_t*** labels, char16_t*** help_texts, char*** images);

    // 0, or -4 when no item has that name (compared exactly).
    int GetItem(const char* name, SItem* item, int* index = nullptr);
    // -1 without items, -2 for an index outside them.
    int GetItemAt(int index, SItem* item);
    // -4 no such item, -12 nothing differs; only the properties that differ are set.
    int SetItem(const char* name, const SItem& item);
    // Before the item at position; -1 or a position past the end appends, a negative one puts it first.
    int InsertItem(const SItem& item, int position);
    int RemoveItem(const char* name);
    int RemoveItemAt(int index);
    // Leaves the component without items.
    int Reset();
    int GetCount();
    int GetCount(int* count);

    // The property's ";"-list after reading it from the host; null for another what.
    const char16_t* GetItemsAsList(int what);
    const char16_t* GetNamesAsList();
    // The index of the first item whose property equals the text in any ASCII letter case, -1 when
    // none; for BY_INDEX the text's leading integer.
    int IndexOfItem(const char16_t* text, int what);
    int IndexOfItemUtf8(const char* text, int what);

    // Selects the items the list names by the property; by names the list replaces the selection
    // list, otherwise the found names join it.
    int SelectFromList(const char16_t* list, int by);
    int SelectFromListUtf8(const char* names);
    int SelectName(const char* name);
    int SelectIndex(int index);
    // New records for the selected items, appended to the array; the caller deletes them.
    int GetSelectedItems(CKRZ_Array<SItem*>& items, int* count = nullptr);
    // -9 unless exactly one item is selected.
    int GetSelectedItem(SItem* item);
    int GetSelectedIndex(int* index);

    CKRZ_Value m_NamesList;
    CKRZ_Value m_LabelsList;
    CKRZ_Value m_HelpTextsList;
    CKRZ_Value m_ImagesList;
    CKRZ_Value m_SelectionList;
    CKRZ_Value m_SelectionByLabels;
    CKRZ_Value m_SelectionByHelpTexts;
    CKRZ_Value m_SelectionByImages;
    CKRZ_Value m_SelectedIndex; // an option menu's, written when an entry is selected
};

class CKRZ_UIOptionmenu : public CKRZ_UIItem {
public:
    // A selection leaves the selected entry's index in m_SelectedIndex before the dialog hears of it.
    void OnAction(CKRZ_TKUIComponent* source, int kind) override;
    int SetEditable();
    int SetReadOnly();
    // At most m_iMaxVisibleRows.
    int SetVisibleRows(int rows);

    int m_iMaxVisibleRows = 10;
};

class CKRZ_UIRadiogroup : public CKRZ_UIItem {};

class CKRZ_UIList : public CKRZ_UIItem, public CKRZ_UITempComponent {
public:
    CKRZ_UIList() { m_ListItems.Create(); }
    ~CKRZ_UIList() override;
    void DeleteChildren() override;

    CKRZ_Array<CKRZ_TKUIComponent*> m_ListItems; // owned
};

// The selected names of a list, option menu or radio group; -9 for another type.
int KRZ_SetSelectedNames(int type, const char* dialog, const char* component, int count, char** names);
int KRZ_SelectOneName(int type, const char* dialog, const char* component, const char* name);
int KRZ_SelectListName(const char* dialog, const char* component, const char16_t* name);
