// The Tab's item operations: inserting and deleting items, modifying, inquiring and retrieving one
// item, and adding, deleting and moving page components. Every per-item array stays parallel to
// Names; a change that fails part-way leaves all of them as they were.
#include "ui/containers/detail/tab.h"

#include "ui/containers/detail/component_values.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "msgcat/msg.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/class.h"
#include "ui/kernel/instances.h"
#include "ui/kernel//args.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"

#include <algorithm>
#include <optional>
#include <set>

namespace tab {
namespace {

// Every per-item array of a Tab, read and written as one.
struct Items {
    // Names and labels have one entry per item. Visible, images, help and colours are either
    // empty, meaning not in use, or just as long. Selectables and selected hold item names instead
    // of entries by position, so they are edited by name. With an empty visible list each item's
    // name is also the name of its page.
    std::vector<std::string> names, visible, images, selectables, selected;
    std::vector<std::u16string> labels, help;
    std::vector<int32_t> colours;

    // Reads copies: changes to the result do not touch the Tab until Store.
    static Items Of(DBHandle tab) {
        Items items;
        items.names = Strs(tab, uiattr::kNames);
        items.visible = Strs(tab, uiattr::kVisibleNames);
        items.images = Strs(tab, uiattr::kItemImage);
        items.selectables = Strs(tab, uiattr::kSelectableNames);
        items.selected = Strs(tab, uiattr::k_SelectedNames);
        items.labels = WStrs(tab, uiattr::kLabels);
        items.help = WStrs(tab, uiattr::kItemHelpText);
        items.colours = Ints(tab, uiattr::kItemForegroundColors);
        return items;
    }

    // Writes the whole set, including arrays that are empty. Names go first and the two lists that
    // refer to them last; the images go through their own setter.
    void Store(DBHandle tab) const {
        PutStrs(tab, uiattr::kNames, names);
        PutStrs(tab, uiattr::kVisibleNames, visible);
        PutWStrs(tab, uiattr::kLabels, labels);
        PutItemImages(tab, images);
        PutWStrs(tab, uiattr::kItemHelpText, help);
        PutInts(tab, uiattr::kItemForegroundColors, colours);
        PutStrs(tab, uiattr::kSelectableNames, selectables);
        PutStrs(tab, uiattr::k_SelectedNames, selected);
    }

    // Applies a change to every array that has one entry per item.
    template <typename F>
    void EachArray(F&& f) {
        // Empty optional arrays are skipped, because erasing at an index in them would be invalid.
        // The function must accept vectors of different element types, and selectables and
        // selected are left to the caller.
        f(names);
        f(labels);
        if (!visible.empty()) {
            f(visible);
        }
        if (!images.empty()) {
            f(images);
        }
        if (!help.empty()) {
            f(help);
        }
        if (!colours.empty()) {
            f(colours);
        }
    }
};

std::u16string FromCatalogue(int32_t id, bool* found) {
    // The found flag tells a missing message from one whose text is empty; id 0 counts as missing
    // without asking the catalogue.
    char16_t* text = nullptr;
    *found = id != 0 && msg_translate(id, &text) == 1 && text != nullptr;
    return *found ? std::u16string(text) : std::u16string();
}

// An item text given as such or as a message id (by_message); false after the report of a message id
// the catalogue lacks.
bool GivenText(DBHandle tab, bool by_message, ui_krn_args* list, std::u16string* text) {
    // Takes one argument from the list in either form, so the list is at the next attribute
    // afterwards, even when the message is missing. A null text is accepted and means an empty
    // one.
    if (!by_message) {
        const char16_t* given = static_cast<const char16_t*>(list->next_pointer());
        *text = given != nullptr ? given : u"";
        return true;
    }
    const int32_t message = list->next_int();
    bool found = false;
    *text = FromCatalogue(message, &found);
    if (!found) {
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot find message id %08x found modifying component: %s", message,
                      Path(tab));
    }
    return found;
}

// Works from the stored arrays, so it belongs after Store. The button sizes are measured before
// the children are laid out around them. With redrawing off or the Tab unmanaged nothing is done.
void AfterChange(DBHandle tab) {
    if (Int(tab, uiattr::k_Redraw) != 0 && Managed(tab)) {
        tab_calc_btn_sizes(tab);
        tab_child_resized(tab, DB_NULL_HANDLE);
    }
}

template <typename T>
void MoveEntry(std::vector<T>& values, int from, int to) {
    // `to` is the index the entry has afterwards, once it has been taken out: moving 0 to 2 in A,
    // B, C, D leaves B, C, D and then gives B, C, A, D. An index out of range leaves the array as
    // it was.
    if (from < 0 || from >= int(values.size()) || to < 0 || to >= int(values.size())) {
        return;
    }
    T value = values[from];
    values.erase(values.begin() + from);
    values.insert(values.begin() + to, value);
}

} // namespace

// Checks the names, reads the attributes, fixes the position and builds the new arrays in copies;
// the Tab's arrays change at Store. The error returns all lie before that point. Afterwards the
// new item's state is set and the strip is laid out.
int tab_insert_items(DBHandle tab, const char* at, int count, const char* const* names, ui_krn_args* list) {
    Items items = Items::Of(tab);
    int result = 0;
    // The loop runs on after a bad name, so that one call reports each of them.
    for (int i = 0; i < count; ++i) {
        if (names[i] == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s #%d is NULL modifying Tab: %s", "Names", i, Path(tab));
            result = -1;
        } else if (IndexOf(items.names, names[i]) >= 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s already contains \"%s\" modifying Tab: %s", "Names", names[i],
                          Path(tab));
            result = -1;
        }
    }
    if (result != 0) {
        return -1;
    }
    // The attribute list, read whole before anything changes.
    const bool one = count == 1;
    // The optionals tell "not given" from "given but empty". These single values apply when one
    // item is inserted; with several, they are still read from the list but dropped, and the array
    // attributes are used.
    std::optional<std::string> image;
    std::optional<std::u16string> label;
    std::optional<std::u16string> help;
    std::optional<int32_t> colour;
    std::optional<int32_t> sensitive;
    std::optional<int32_t> selected;
    // Nonzero places the new items after the reference item, zero before it.
    int placement = 1;
    std::vector<std::u16string> labels;
    std::vector<std::string> images;
    std::vector<std::u16string> helps;
    std::vector<int32_t> colours;
    std::vector<std::string> visible;
    bool visible_given = false;
    auto mismatch = [&](int attribute) {
        _ui_msg_error(UI_MSG_APPLICATION, "Number of: %s, does not match number of: %s, for Tab: %s",
                      _ui_attr_name_text(tab, attribute), "Names", Path(tab));
        return -1;
    };
    int status = 0;
    for (int id = _ui_krn_next_attr("InsertItems", tab, list, &status); id != 0;
         id = _ui_krn_next_attr("InsertItems", tab, list, &status)) {
        switch (id) {
        case uiattr::kBitmap: {
            const char* value = static_cast<const char*>(list->next_pointer());
            // The argument has been taken from the list before this test. Skipping it would make
            // the next read take it for an attribute id.
            if (one) {
                image = value != nullptr ? value : "";
            }
            break;
        }
        case uiattr::kLabel:
        case uiattr::kHelpText: {
            const char16_t* value = static_cast<const char16_t*>(list->next_pointer());
            if (one) {
                (id == uiattr::kLabel ? label : help) = value != nullptr ? value : u"";
            }
            break;
        }
        case uiattr::k_LabelMsgID:
        case uiattr::k_HelpTextMsgID: {
            const int32_t message = list->next_int();
            bool found = false;
            const std::u16string text = FromCatalogue(message, &found);
            // A missing message is not an error here: the text stays as it was, and if none was
            // given the page's own text is used below.
            if (one && found) {
                (id == uiattr::k_LabelMsgID ? label : help) = text;
            }
            break;
        }
        case uiattr::kForegroundColor: {
            const int32_t value = list->next_int();
            if (one) {
                colour = value;
            }
            break;
        }
        case uiattr::kSensitive:
        case uiattr::k_Selected: {
            const int32_t value = list->next_int();
            if (one) {
                (id == uiattr::kSensitive ? sensitive : selected) = value;
            }
            break;
        }
        case uiattr::k_RelativePlacement:
            placement = list->next_int();
            break;
        case uiattr::kLabels:
        case uiattr::kItemHelpText: {
            const int n = list->next_int();
            const auto* values = static_cast<const char16_t* const*>(list->next_pointer());
            // An array must have one value per new item. A count of 0 is accepted and means that
            // the attribute was not given.
            if (n != 0 && n != count) {
                return mismatch(id);
            }
            auto& into = id == uiattr::kLabels ? labels : helps;
            // A null array adds nothing and so counts as not given; a null entry in an array
            // becomes an empty text.
            for (int i = 0; i < n && values != nullptr; ++i) {
                into.emplace_back(values[i] != nullptr ? values[i] : u"");
            }
            break;
        }
        case uiattr::kItemImage:
        case uiattr::kVisibleNames: {
            const int n = list->next_int();
            const auto* values = static_cast<const char* const*>(list->next_pointer());
            if (n != 0 && n != count) {
                return mismatch(id);
            }
            if (id == uiattr::kVisibleNames) {
                // Visible names are checked more strictly than images: neither the array nor an
                // entry may be null, and each name must already be a child of the Tab, since an
                // item cannot show a page that does not exist.
                if (n != 0 && values == nullptr) {
                    _ui_msg_error(UI_MSG_APPLICATION, "%s is NULL, for Tab: %s", "VisibleNames", Path(tab));
                    return -1;
                }
                for (int i = 0; i < n; ++i) {
                    if (values[i] == nullptr) {
                        _ui_msg_error(UI_MSG_APPLICATION, "Page #%d is NULL modifying Tab: %s", i, Path(tab));
                        return -1;
                    }
                    if (db_subkey_by_name(tab, values[i]) == DB_NULL_HANDLE) {
                        _ui_msg_error(UI_MSG_APPLICATION, "Tab %s does not contain a child named %s", Path(tab),
                                      values[i]);
                        return -1;
                    }
                    visible.emplace_back(values[i]);
                }
                visible_given = n != 0;
            } else {
                for (int i = 0; i < n && values != nullptr; ++i) {
                    images.emplace_back(values[i] != nullptr ? values[i] : "");
                }
            }
            break;
        }
        case uiattr::kItemForegroundColors: {
            const int n = list->next_int();
            const auto* values = static_cast<const int32_t*>(list->next_pointer());
            if (n != 0 && n != count) {
                return mismatch(id);
            }
            for (int i = 0; i < n && values != nullptr; ++i) {
                colours.push_back(values[i]);
            }
            break;
        }
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "Tab InsertItems: Cannot modify %s", _ui_attr_name_text(tab, id));
            return -1;
        }
    }
    // The loop also ends when reading the list fails; the status tells that from its proper end.
    if (status != 0) {
        return -1;
    }
    const int reference = at != nullptr ? IndexOf(items.names, at) : -1;
    // With items A, B, C and B as reference, after gives 2 and before gives 1. Without a
    // reference, or with an unknown one, reference is -1: after then gives 0, the front, and
    // before gives 3, the end.
    const int p = placement != 0 ? reference + 1 : (reference < 0 ? int(items.names.size()) : reference);
    // This Tab already uses visible names, so the new items need them as well. Their own names
    // serve, provided children of those names exist.
    if (!items.visible.empty() && !visible_given) {
        for (int i = 0; i < count; ++i) {
            if (db_subkey_by_name(tab, names[i]) == DB_NULL_HANDLE) {
                _ui_msg_error(UI_MSG_APPLICATION, "Tab %s does not contain a child named %s", Path(tab), names[i]);
                return -1;
            }
            visible.emplace_back(names[i]);
        }
    }
    // Visible names come into use with this call. Until now each item was its own page, so a copy
    // of the names gives the existing items their entries and keeps the array parallel.
    if (items.visible.empty() && visible_given) {
        items.visible = items.names;
    }
    // The pages of the new items, for what the caller did not give.
    auto page_of = [&](int i) {
        const std::string& page = !visible.empty() ? visible[i] : std::string(names[i]);
        return db_subkey_by_name(tab, page.c_str());
    };
    const bool had_images = !items.images.empty();
    const bool had_help = !items.help.empty();
    const bool had_colours = !items.colours.empty();
    // An empty single image or a single colour of -1 is no reason to start an array the Tab does
    // not have yet. A single help text is one, even if empty.
    const bool images_given = !images.empty() || (image.has_value() && !image->empty());
    const bool help_given = !helps.empty() || help.has_value();
    const bool colours_given = !colours.empty() || (colour.has_value() && *colour != -1);
    // Arrays that did not exist yet are built for the existing items from their pages.
    const int existing = int(items.names.size());
    // PageOf reads the Tab itself, which still holds the old arrays at this point, so i counts the
    // existing items.
    auto existing_page = [&](int i) { return PageOf(tab, i); };
    // Once the array exists it speaks for the existing items as well, so each of them gets its
    // page's image and keeps its look. Help texts and colours below follow the same rule.
    if (!had_images && images_given) {
        for (int i = 0; i < existing; ++i) {
            const DBHandle page = existing_page(i);
            items.images.push_back(page != DB_NULL_HANDLE ? Text(page, uiattr::kBitmap) : "");
        }
    }
    if (!had_help && help_given) {
        for (int i = 0; i < existing; ++i) {
            const DBHandle page = existing_page(i);
            items.help.push_back(page != DB_NULL_HANDLE ? Wide(page, uiattr::kHelpText) : u"");
        }
    }
    if (!had_colours && colours_given) {
        for (int i = 0; i < existing; ++i) {
            const DBHandle page = existing_page(i);
            items.colours.push_back(page != DB_NULL_HANDLE && _ui_krn_has_attr(page, uiattr::kForegroundColor) == 1
                                        ? Int(page, uiattr::kForegroundColor)
                                        : -1);
        }
    }
    // Inserting from the last to the first at the same place keeps the given order: X and Y at 1
    // in A, B give A, Y, B and then A, X, Y, B.
    for (int i = count - 1; i >= 0; --i) {
        const DBHandle page = page_of(i);
        items.names.insert(items.names.begin() + p, names[i]);
        if (!visible.empty()) {
            items.visible.insert(items.visible.begin() + p, visible[i]);
        }
        // The order of preference is the array's entry, the single label, the label of the page,
        // then nothing.
        std::u16string text = !labels.empty() ? labels[i]
                              : label.has_value() ? *label
                              : page != DB_NULL_HANDLE ? Wide(page, uiattr::kLabel)
                                                       : u"";
        items.labels.insert(items.labels.begin() + p, text);
        if (!items.images.empty()) {
            // As for the label, except that an empty single image counts as not given and the
            // page's image is taken.
            std::string name = !images.empty() ? images[i]
                               : image.has_value() && !image->empty() ? *image
                               : page != DB_NULL_HANDLE ? Text(page, uiattr::kBitmap)
                                                        : "";
            // Nothing is loaded here when the call gave no image, that is, when the name comes
            // from the page alone.
            if ((!images.empty() || image.has_value()) && !name.empty()) {
                _ui_image_load(name.c_str(), _ui_krn_get_search_id(tab));
            }
            items.images.insert(items.images.begin() + p, name);
        }
        if (!items.help.empty()) {
            std::u16string value = !helps.empty() ? helps[i]
                                   : help.has_value() ? *help
                                   : page != DB_NULL_HANDLE ? Wide(page, uiattr::kHelpText)
                                                            : u"";
            items.help.insert(items.help.begin() + p, value);
        }
        if (!items.colours.empty()) {
            // -1 stands for no colour of its own, whether it was given or is the default; the
            // page's foreground colour is then used if it has that attribute.
            int32_t value = !colours.empty() ? colours[i] : colour.has_value() ? *colour : -1;
            if (value == -1 && page != DB_NULL_HANDLE && _ui_krn_has_attr(page, uiattr::kForegroundColor) == 1) {
                value = Int(page, uiattr::kForegroundColor);
            }
            items.colours.insert(items.colours.begin() + p, value);
        }
    }
    const bool decorated = Decorated(tab);
    // tab_set_mnemonics is told just the Tab, so the old letters must be removed while the old
    // labels are still stored.
    if (decorated) {
        tab_set_mnemonics(tab, false);
    }
    items.Store(tab);
    // New labels are reached by their mnemonics as the others are.
    if (decorated) {
        tab_set_mnemonics(tab, true);
    }
    // These are set for a single new item only, which is at p. They go through tab_item_modify
    // because they change the name lists and the selection, not a per-item array. The list ends
    // with 0, and sensitivity comes before selection.
    if (sensitive.has_value() || selected.has_value()) {
        std::vector<intptr_t> pairs;
        if (sensitive.has_value()) {
            pairs.push_back(uiattr::kSensitive);
            pairs.push_back(*sensitive);
        }
        if (selected.has_value()) {
            pairs.push_back(uiattr::k_Selected);
            pairs.push_back(*selected);
        }
        pairs.push_back(0);
        ui_krn_args cursor(pairs.data());
        tab_item_modify(tab, p, &cursor);
    }
    AfterChange(tab);
    return 0;
}

// A null or unknown name fails the whole call before anything is changed. The indexes go into a
// set, so a name given twice is deleted once and the indexes are in ascending order.
int tab_delete_items(DBHandle tab, int count, const char* const* names) {
    Items items = Items::Of(tab);
    std::set<int> indexes;
    for (int i = 0; i < count; ++i) {
        const int index = names[i] != nullptr ? IndexOf(items.names, names[i]) : -1;
        if (index < 0) {
            return -1;
        }
        indexes.insert(index);
    }
    // The names are kept aside because the erasing below shifts the indexes, while selectables and
    // selected must be cleared by name.
    std::vector<std::string> gone;
    for (const int index : indexes) {
        gone.push_back(items.names[index]);
    }
    auto drop = [&](std::vector<std::string>& list) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const std::string& name) { return IndexOf(gone, name) >= 0; }),
                   list.end());
    };
    drop(items.selectables);
    drop(items.selected);
    // Highest index first, so the lower ones stay valid: from A, B, C, D with 1 and 3, erasing D
    // and then B leaves A, C. Erasing B first would move D to 2.
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        const int index = *it;
        items.EachArray([index](auto& values) { values.erase(values.begin() + index); });
    }
    // If the selected item was deleted, the first selectable item takes over, or the first item
    // when there is no list of selectables. With no items left the selection stays empty.
    if (items.selected.empty()) {
        if (!items.selectables.empty()) {
            items.selected = {items.selectables[0]};
        } else if (!items.names.empty()) {
            items.selected = {items.names[0]};
        }
    }
    // The removed labels give up their mnemonics.
    const bool decorated = Decorated(tab);
    if (decorated) {
        tab_set_mnemonics(tab, false);
    }
    items.Store(tab);
    if (decorated) {
        tab_set_mnemonics(tab, true);
    }
    _ui_attr_modify(tab, uiattr::kHelpText, intptr_t(u""), 0);
    AfterChange(tab);
    return 0;
}

// Takes the attributes one after another and stores each at once, so those before a failing one
// stay in effect. `item` must be a valid index into Names, as the arrays are indexed with it
// directly.
int tab_item_modify(DBHandle tab, int item, ui_krn_args* list) {
    int status = 0;
    for (int id = _ui_krn_next_attr("ItemModify", tab, list, &status); id != 0;
         id = _ui_krn_next_attr("ItemModify", tab, list, &status)) {
        // Read anew for each attribute, because the one before it may have changed the arrays or
        // the selection.
        Items items = Items::Of(tab);
        switch (id) {
        case uiattr::kBitmap: {
            const char* given = static_cast<const char*>(list->next_pointer());
            const std::string image = given != nullptr ? given : "";
            // An empty name clears the item's entry but keeps the array. If the Tab has no images,
            // an empty name changes nothing, and a real one starts an array with empty entries for
            // the other items.
            if (!items.images.empty()) {
                if (!image.empty()) {
                    _ui_image_load(image.c_str(), _ui_krn_get_search_id(tab));
                }
                items.images[item] = image;
            } else {
                if (image.empty()) {
                    break;
                }
                _ui_image_load(image.c_str(), _ui_krn_get_search_id(tab));
                items.images.assign(items.names.size(), "");
                items.images[item] = image;
            }
            PutItemImages(tab, items.images);
            if (Decorated(tab)) {
                tab_relayout(tab);
            }
            break;
        }
        case uiattr::kLabel:
        case uiattr::k_LabelMsgID: {
            std::u16string text;
            if (!GivenText(tab, id == uiattr::k_LabelMsgID, list, &text)) {
                return -1;
            }
            // The old letters are removed while the old label is still stored, and set again from
            // the new one. The layout follows because the width of the button depends on its text.
            if (Decorated(tab)) {
                tab_set_mnemonics(tab, false);
            }
            items.labels[item] = text;
            PutWStrs(tab, uiattr::kLabels, items.labels);
            if (Decorated(tab)) {
                tab_set_mnemonics(tab, true);
                tab_relayout(tab);
            }
            break;
        }
        case uiattr::kHelpText:
        case uiattr::k_HelpTextMsgID: {
            std::u16string text;
            if (!GivenText(tab, id == uiattr::k_HelpTextMsgID, list, &text)) {
                return -1;
            }
            // The first item help starts the array, and the other items keep the Tab's own text:
            // with three items, "Pages" as the Tab's text and "Second" for item 1, the array is
            // "Pages", "Second", "Pages".
            if (items.help.empty()) {
                const std::u16string own = Wide(tab, uiattr::kHelpText);
                items.help.assign(items.names.size(), own.empty() ? text : own);
            }
            items.help[item] = text;
            PutWStrs(tab, uiattr::kItemHelpText, items.help);
            break;
        }
        case uiattr::kForegroundColor: {
            const int32_t value = list->next_int();
            // Setting -1 without an array, or the colour the item already has, ends here without a
            // store or a repaint.
            if (items.colours.empty()) {
                if (value == -1) {
                    break;
                }
                items.colours.assign(items.names.size(), -1);
            } else if (items.colours[item] == value) {
                break;
            }
            items.colours[item] = value;
            PutInts(tab, uiattr::kItemForegroundColors, items.colours);
            if (Decorated(tab) && Managed(tab)) {
                tab_redraw(tab);
            }
            break;
        }
        case uiattr::kSensitive: {
            const bool on = list->next_int() != 0;
            const std::string& name = items.names[item];
            // An empty list of selectables means that no item is barred. Switching off B of A, B,
            // C therefore has to write out the others, A and C; with a list in place the name is
            // just added or removed.
            if (!items.selectables.empty()) {
                const int at = IndexOf(items.selectables, name);
                if (on && at < 0) {
                    items.selectables.push_back(name);
                } else if (!on && at >= 0) {
                    items.selectables.erase(items.selectables.begin() + at);
                }
            } else if (!on) {
                for (const std::string& other : items.names) {
                    if (other != name) {
                        items.selectables.push_back(other);
                    }
                }
            }
            // An item switched on was appended at the end; the sorting brings the stored list back
            // into the order of Names, which the arrow keys follow.
            PutStrs(tab, uiattr::kSelectableNames, items.selectables);
            tab_sort_selectables(tab);
            // If the selected item has just become unselectable, the first selectable one is
            // selected instead. The list is read again from the Tab because the sorting changed
            // the stored one, not the copy in items.
            if (!items.selectables.empty() && Selected(tab) >= 0 &&
                !tab_item_is_selectable(tab, Selected(tab), false)) {
                tab_select_page(tab, IndexOf(items.names, Strs(tab, uiattr::kSelectableNames)[0]), false,
                                false, false);
            }
            if (Decorated(tab) && Managed(tab)) {
                tab_redraw(tab);
            }
            break;
        }
        case uiattr::k_Selected: {
            const bool on = list->next_int() != 0;
            if (on) {
                // Selecting goes through the SelectedItem attribute, and its refusal ends the
                // call. The selected item cannot be deselected this way, which gives -1; for
                // another item there is nothing to do.
                if (Modify(tab, uiattr::k_SelectedItem, item, 0) != 0) {
                    return -1;
                }
            } else if (Selected(tab) == item) {
                return -1;
            }
            break;
        }
        case uiattr::k_Name: {
            const char* name = static_cast<const char*>(list->next_pointer());
            // A refused name is reported, but the remaining attributes are still processed.
            // Renaming needs visible names, as otherwise the item's name is that of its page
            // component, and a name may not occur twice.
            if (name == nullptr || name[0] == '\0') {
                _ui_msg_error(UI_MSG_APPLICATION, "Tab: item name is NULL for %s", Path(tab));
            } else if (items.visible.empty()) {
                _ui_msg_error(UI_MSG_APPLICATION, "Tab: Cannot rename an item which is itself a component %s",
                              Path(tab));
            } else if (items.names[item] != name) {
                if (IndexOf(items.names, name) >= 0) {
                    _ui_msg_error(UI_MSG_APPLICATION, "Tab: %s already contains an item named %s", Path(tab), name);
                } else {
                    // The selection is kept by name, so it has to be renamed along with the item
                    // or it would refer to an item that is gone.
                    if (Selected(tab) == item) {
                        PutStrs(tab, uiattr::k_SelectedNames, {name});
                    }
                    items.names[item] = name;
                    PutStrs(tab, uiattr::kNames, items.names);
                }
            }
            break;
        }
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "Tab ItemModify: Cannot modify %s", _ui_attr_name_text(tab, id));
            return -1;
        }
    }
    return status;
}

// Each attribute in the list is followed by a pointer to where its value goes. A null pointer
// skips that attribute; an unknown one ends the call with -1, with the values before it already
// written.
int tab_item_inquire(DBHandle tab, int item, ui_krn_args* list) {
    const Items items = Items::Of(tab);
    int status = 0;
    for (int id = _ui_krn_next_attr("ItemInquire", tab, list, &status); id != 0;
         id = _ui_krn_next_attr("ItemInquire", tab, list, &status)) {
        void* out = list->next_pointer();
        if (out == nullptr) {
            continue;
        }
        switch (id) {
        case uiattr::kBitmap:
            *static_cast<char**>(out) =
                _ui_attr_copy_text(item < int(items.images.size()) ? items.images[item].c_str() : "");
            break;
        case uiattr::k_Name:
            *static_cast<char**>(out) = _ui_attr_copy_text(items.names[item].c_str());
            break;
        case uiattr::kLabel:
        case uiattr::kHelpText: {
            const std::vector<std::u16string>& from = id == uiattr::kLabel ? items.labels : items.help;
            const std::u16string text = item < int(from.size()) ? from[item] : u"";
            // The caller gets a new block with room for the closing zero: a text of 4 characters
            // takes 5 units of 2 bytes, 10 bytes in all. If there is no memory, a null pointer is
            // handed back.
            auto* copy = static_cast<char16_t*>(getmem((text.size() + 1) * sizeof(char16_t)));
            if (copy != nullptr) {
                std::copy(text.begin(), text.end(), copy);
                copy[text.size()] = 0;
            }
            *static_cast<char16_t**>(out) = copy;
            break;
        }
        case uiattr::kSensitive:
            *static_cast<int32_t*>(out) = tab_item_is_selectable(tab, item, false) ? 1 : 0;
            break;
        case uiattr::k_Rectangle: {
            // Without being managed the Tab has no laid-out buttons, so the rectangle is all zero.
            const ui_krn_rect rect = Managed(tab) ? tab_item_rect(tab, item) : ui_krn_rect{};
            *static_cast<ui_krn_rect*>(out) = rect;
            break;
        }
        case uiattr::kForegroundColor:
            *static_cast<int32_t*>(out) = item < int(items.colours.size()) ? items.colours[item] : -1;
            break;
        case uiattr::k_Selected:
            *static_cast<int32_t*>(out) = Selected(tab) == item ? 1 : 0;
            break;
        case uiattr::k_Index:
            *static_cast<int32_t*>(out) = item;
            break;
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "Tab ItemInquire: Cannot inquire %s", _ui_attr_name_text(tab, id));
            return -1;
        }
    }
    return status;
}

// The list starts with the name and the class; what follows are the attributes for the new child.
// The child is created first, and its values then become the new item's entries.
int AddComponent(DBHandle tab, ui_krn_args* list) {
    static const char* const kName = "tab_do_operation";
    const char* name = static_cast<const char*>(list->next_pointer());
    const uintptr_t class_arg = uintptr_t(list->next_word());
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tab AddComponent: New component name is NULL");
        return -1;
    }
    if (class_arg == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tab AddComponent: New component class is NULL");
        return -1;
    }
    const DBHandle child = containers_detail::CreateChildWithAttributes(tab, name, class_arg, list);
    if (child == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to create new component in Tab '%s'", kName, Path(tab));
        return -1;
    }
    // Everything is appended to copies and stored only when all of it worked, so that no array names
    // a page that was deleted again.
    Items items = Items::Of(tab);
    const bool first = items.names.empty();
    // Read from the finished child, so they include what the attributes in the list set as well as
    // its defaults.
    const std::u16string label = Wide(child, uiattr::kLabel);
    const std::string image = Text(child, uiattr::kBitmap);
    const std::u16string help = Wide(child, uiattr::kHelpText);
    const int32_t colour = _ui_krn_has_attr(child, uiattr::kForegroundColor) == 1 ? Int(child, uiattr::kForegroundColor) : -1;
    if (!items.visible.empty()) {
        items.visible.push_back(name);
    }
    items.names.push_back(name);
    items.labels.push_back(label);
    // An array in use must grow with each item. One not in use is started by the first item alone,
    // because a later page would need entries for the items before it: an image on the second page
    // does not start an array.
    if (!items.images.empty() || (first && !image.empty())) {
        items.images.push_back(image);
    }
    if (!items.help.empty() || (first && !help.empty())) {
        items.help.push_back(help);
    }
    if (!items.colours.empty() || (first && colour != -1)) {
        items.colours.push_back(colour);
    }
    // An empty list leaves the items selectable. Adding the new name to it would make that the one
    // selectable item.
    if (!items.selectables.empty()) {
        items.selectables.push_back(name);
    }
    if (first) {
        items.selected = {name};
    }
    const bool decorated = Decorated(tab);
    // The instance is made before Store. If that fails the child is deleted again, and the Tab's
    // arrays have not heard of it.
    if (Managed(tab) && _ui_krn_manage_sub_tree(child) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error creating instance of component <%s>", kName, Path(child));
        _ui_krn_delete_component_handle(tab, child);
        return -1;
    }
    items.Store(tab);
    if (first && Int(tab, uiattr::kCollapsable) != 0) {
        tab_set_sizeability(tab, child);
    }
    if (!Managed(tab)) {
        return 0;
    }
    if (decorated) {
        // The other labels are unchanged, so the new letter is added alone instead of setting the
        // whole strip's mnemonics anew.
        if (const char16_t letter = MnemonicOf(label); letter != 0) {
            _ui_krn_add_mnemonic(tab, letter);
        }
    }
    if (_ui_krn_is_private_class(child) == 0) {
        tab_relayout(tab);
    }
    return 0;
}

// Takes the component out of the arrays and the selection first and deletes it afterwards, so the
// stored lists no longer name it while it is being destroyed.
int DeleteComponent(DBHandle tab, const char* name) {
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tab DeleteComponent: New component name is NULL");
        return -1;
    }
    const DBHandle child = db_subkey_by_name(tab, name);
    if (child == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tab DeleteComponent: Could not find component named <%s>", name);
        return -1;
    }
    Items items = Items::Of(tab);
    if (const int at = IndexOf(items.selectables, name); at >= 0) {
        items.selectables.erase(items.selectables.begin() + at);
    }
    const bool decorated = Decorated(tab);
    if (decorated) {
        tab_set_mnemonics(tab, false);
    }
    // A copy, because the erasing changes the names and visible names it is compared with. Several
    // items can show the same page: with P, Q, P as pages, deleting P removes item 2 and then item
    // 0, the later one first so the index stays valid.
    const std::vector<std::string> pages = items.visible.empty() ? items.names : items.visible;
    for (int i = int(pages.size()) - 1; i >= 0; --i) {
        if (pages[i] == name) {
            items.EachArray([i](auto& values) { values.erase(values.begin() + i); });
        }
    }
    if (items.selected.size() == 1 && items.selected[0] == name) {
        items.selected = !items.selectables.empty() ? std::vector<std::string>{items.selectables[0]}
                         : !items.names.empty()     ? std::vector<std::string>{items.names[0]}
                                                    : std::vector<std::string>{};
    }
    items.Store(tab);
    if (decorated) {
        tab_set_mnemonics(tab, true);
    }
    // Has to be asked while the child still exists; the answer is needed again after the deletion.
    const bool shown = _ui_krn_is_private_class(child) == 0;
    if (shown && Int(tab, uiattr::k_Redraw) != 0 && Managed(tab)) {
        tab_calc_btn_sizes(tab);
    }
    if (_ui_krn_delete_component(tab, name) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to destroy component instance of %s under %s", "tab_do_operation",
                      name, Path(tab));
        return -1;
    }
    // The second layout gives the space to the remaining pages now that the child is gone. A child
    // of a private class does not call for one.
    if (shown) {
        tab_relayout(tab);
    }
    return 0;
}

// Moves an item before (0) or after (1) another one, both given by name. The arguments are checked
// before the arrays are read as a set, so an error leaves the Tab unchanged.
int tab_move_item(DBHandle tab, const char* name, int position, const char* reference) {
    const std::vector<std::string> names = Strs(tab, uiattr::kNames);
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tab MoveComponent: Component name is NULL");
        return -1;
    }
    const int a = IndexOf(names, name);
    if (a < 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tab MoveComponent: Could not find component named <%s>", name);
        return -1;
    }
    if (position != 0 && position != 1) {
        _ui_msg_error(UI_MSG_APPLICATION,
                      "Tab MoveComponent: Component must be moved before (%d) or after (%d) an existing component", 0,
                      1);
        return -1;
    }
    if (reference == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tab MoveComponent: Existing component name is NULL");
        return -1;
    }
    if (std::string(reference) == name) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tab MoveComponent: Cannot move component <%s> onto itself", name);
        return -1;
    }
    const int b = IndexOf(names, reference);
    if (b < 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tab MoveComponent: Could not find component named <%s>", reference);
        return -1;
    }
    // Taking out an item that stands before the reference shifts the reference down by one. In A,
    // B, C, D, A after C gives 2 and B, C, A, D; A before C gives 1 and B, A, C, D. D before B
    // gives 1 and A, D, B, C; D after B gives 2 and A, B, D, C.
    const int target = a < b ? (position == 0 ? b - 1 : b) : (position == 0 ? b : b + 1);
    // The item is already in place: this is a success without a store or a layout.
    if (target == a) {
        return 0;
    }
    Items items = Items::Of(tab);
    // Selected is a list of names and needs no change, so the same item stays selected.
    // Selectables are brought into the new order below, after Store, since the sorting gets
    // nothing but the Tab.
    items.EachArray([a, target](auto& values) { MoveEntry(values, a, target); });
    items.Store(tab);
    tab_sort_selectables(tab);
    if (Decorated(tab)) {
        tab_relayout(tab);
    }
    return 0;
}

} // namespace tab
