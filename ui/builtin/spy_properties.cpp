// The component page of UI Spy: the simple and the advanced view and the actions of their fields.
#include "ui/builtin/spy_properties.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/thread_frames.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "ui/builtin/chooser_common.h"
#include "ui/builtin/spy_browser.h"
#include "ui/builtin/spy_values.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/images.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/operations.h"
#include "ui/resources/manager/resource_manager.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace a = uiattr;

// Operation numbers for the ui_do_operation, ui_global_do_operation and _ui_krn_do_operation_v
// calls, except kActingComponent, which is an attribute read with ui_global_inquire. kItemRetrieve
// is also passed as an argument, to ask which attributes that operation answers.
enum : int {
    kClearArea = 2055,
    kDrawImage = 2069,
    kGetOperationAttrs = 2393,
    kGetAttrHint = 2395,
    kItemRetrieve = 2203,
    kCompScreenRect = 2348,
    kImageInfo = 6030,
    kActingComponent = 4004,
};
constexpr int kClipboardText = 0;
// An item attribute whose hint has this value is left out of the item list.
constexpr int kHiddenHint = 9;
// Background of the attribute rows whose value differs from the default; the other rows carry -1.
constexpr int32_t kModifiedBackground = 0x01C8FFE3;
// Action numbers outside 0 to this limit are skipped before their short name is looked up.
constexpr int kLastListedAction = 91;
constexpr const char* kUnavailable = "<Unavailable, double-click here to show>";
constexpr const char* kNotApplicable = "- n/a -";

std::u16string Wide(const std::string& text) {
    return btk::u16::from_utf8(text);
}

std::string NameOf(DBHandle key) {
    return _dui_spy_key_name(key);
}

// The validity test comes first, so a null or stale key simply answers false. The retrievals below
// rely on this check to guard them.
bool Has(DBHandle key, int attribute) {
    return db_key_is_valid(key) && _ui_krn_has_attr(key, attribute) == 1;
}

// An invalid key, an absent attribute and a null pointer all come back as the empty string, so
// callers cannot tell them apart.
std::string TextOf(DBHandle key, int attribute) {
    const char* text =
        Has(key, attribute) ? static_cast<const char*>(_ui_attr_retrieve_ptr(key, attribute)) : nullptr;
    return text != nullptr ? text : "";
}

void SetWide(const char* spy, const char* field, int attribute, const std::u16string& text) {
    ui_modify(spy, field, attribute, text.c_str(), 0);
}

dui_spy_selection* Record(void* data) {
    return static_cast<dui_spy_selection*>(data);
}

// The style name of an index: 0 and missing ones give the default style's (the list's first).
std::string StyleName(int index) {
    // With three names, 1 and 2 give their own entry, while -1, 0 and 3 give names[0]. An empty
    // list gives an empty name.
    const std::vector<std::string> names = _dui_spy_style_names();
    if (index > 0 && index < int(names.size())) {
        return names[size_t(index)];
    }
    return names.empty() ? "" : names[0];
}

// Keeps a button's label and its target in step. The key itself is stored in the user data
// pointer, so nothing is allocated, and _dui_spy_link_action reads it back. An invalid target gets
// an empty label and the null handle, which makes a press do nothing.
void Link(const char* spy, const char* button, DBHandle target) {
    const bool valid = target != DB_NULL_HANDLE && db_key_is_valid(target);
    const std::u16string label = valid ? Wide(NameOf(target)) : u"";
    ui_modify(spy, button, a::kLabel, label.c_str(), a::k_UserData,
              reinterpret_cast<void*>(uintptr_t(valid ? target : DB_NULL_HANDLE)), 0);
}

// Clears the area before anything else, so the previous component's image does not stay behind
// when the new one has no image or its size cannot be read.
void ShowImage(const char* spy, const char* area, const std::string& image) {
    (void)ui_do_operation(spy, area, kClearArea);
    if (image.empty()) {
        ui_modify(spy, area, a::kCursor, "", a::kHelpText, u"", 0);
        return;
    }
    uiImageFrame frame{};
    frame.flags = UI_FRAME_WIDTH | UI_FRAME_HEIGHT;
    if (ui_global_do_operation(kImageInfo, image.c_str(), &frame, nullptr) == 0) {
        int32_t width = 0;
        int32_t height = 0;
        // The image is centred: a 32 pixel wide image in a 100 pixel wide area starts at x = 34.
        // One larger than the area gets a negative start, -6 for 32 in 20, and is cut on both
        // sides.
        ui_inquire(spy, area, a::kDrawingWidth, &width, a::kDrawingHeight, &height, 0);
        (void)ui_do_operation(spy, area, kDrawImage, image.c_str(), (width - frame.width) / 2,
                              (height - frame.height) / 2, 0);
    }
    // Set even when the image information failed and nothing was drawn, so the name still shows as
    // help text and the area still looks like a link.
    ui_modify(spy, area, a::kCursor, "UI link cursor image", a::kHelpText, Wide(image).c_str(), 0);
}

// Names a key by device and component; the cached component and its copy by the cache's names.
void Identity(DBHandle key, std::string* device, std::string* component) {
    // The null test on the copy must come first: without a cached copy, a null key would otherwise
    // compare equal to it and be named by the cache.
    if (_dui_spy_cache_copy() != DB_NULL_HANDLE &&
        (key == _dui_spy_cache_copy() || key == _dui_spy_cache_component())) {
        _dui_spy_cache_names(device, component);
        if (device->empty()) {
            *device = kNotApplicable;
        }
        return;
    }
    // An invalid key has no device to ask for, so it falls through to the "- n/a -" text.
    const DBHandle dialog = db_key_is_valid(key) ? _ui_krn_get_device_value(key) : DB_NULL_HANDLE;
    *device = dialog != DB_NULL_HANDLE ? NameOf(dialog) : kNotApplicable;
    *component = NameOf(key);
}

// The three texts start empty and are filled independently; one that stays empty blanks its label
// on the page.
struct Geometry {
    std::string screen;
    std::string rect;
    std::string size;
};

// Takes two keys: live answers whether the component is managed and where it is on the screen,
// read supplies the stored position and size. Position (10, 20) with size 80 by 25 gives "(10,
// 20)-(90, 45)" and "80x25". An unmanaged component or a missing width or height leaves everything
// empty.
Geometry GeometryOf(DBHandle live, DBHandle read) {
    Geometry g;
    if (!db_key_is_valid(live) || _ui_krn_is_managed(live) != 1 || !Has(read, a::k_Width) ||
        !Has(read, a::k_Height)) {
        return g;
    }
    const int32_t w = _ui_attr_retrieve_int(read, a::k_Width);
    const int32_t h = _ui_attr_retrieve_int(read, a::k_Height);
    bool placed = false;
    int32_t x = 0;
    int32_t y = 0;
    // The coordinates are taken as a pair, never one from each source: if either kX_Pos or kY_Pos
    // is absent, both come from k_X and k_Y.
    if (Has(read, a::kX_Pos) && Has(read, a::kY_Pos)) {
        x = _ui_attr_retrieve_int(read, a::kX_Pos);
        y = _ui_attr_retrieve_int(read, a::kY_Pos);
        placed = true;
    } else if (Has(read, a::k_X) && Has(read, a::k_Y)) {
        x = _ui_attr_retrieve_int(read, a::k_X);
        y = _ui_attr_retrieve_int(read, a::k_Y);
        placed = true;
    }
    // One unplaced coordinate is enough to count as no position. The test also keeps the
    // UI_UNPLACED marker from being added to the width or height. The size is reported in either
    // case.
    if (!placed || x == UI_UNPLACED || y == UI_UNPLACED) {
        g.rect = "No position set";
    } else {
        g.rect = _dui_spy_printf("(%d, %d)-(%d, %d)", x, y, x + w, y + h);
        ui_krn_rect screen{};
        // The screen rectangle is asked of the live component, not computed from the position
        // above; on failure the text stays empty while the other two are still given.
        if (_ui_krn_do_operation_v(live, kCompScreenRect, &screen) == 0) {
            g.screen = _dui_spy_printf("(%d, %d)-(%d, %d) (Screen)", screen.x, screen.y,
                                       screen.x + screen.width, screen.y + screen.height);
        }
    }
    g.size = _dui_spy_printf("%dx%d", w, h);
    return g;
}

// A key without the attribute shows a greyed, unchecked box, which distinguishes it from a flag
// that exists and is off. Only the value 1 counts as on.
void Flag(const char* spy, const char* label, DBHandle key, int attribute) {
    const bool has = Has(key, attribute);
    const bool on = has && _ui_attr_retrieve_int(key, attribute) == 1;
    ui_modify(spy, label, a::kSensitive, has ? 1 : 0, a::kBitmap,
              on ? "UI CheckButton sel image" : "UI CheckButton unsel image", 0);
}

// One list item: its name, its label and its background.
struct Item {
    // The attribute number, or the position of an action's record, as decimal text. It identifies
    // the row in the list, while the label is what the user sees.
    std::string name;
    // Two columns separated by a tab: attribute and value, or action and function.
    // _dui_spy_action_copy_action splits the label at that tab again.
    std::u16string label;
    int32_t background = -1;
};

// The sort is stable, so rows whose labels compare equal keep the order in which they were
// collected.
void SortItems(std::vector<Item>& items) {
    std::stable_sort(items.begin(), items.end(), [](const Item& x, const Item& y) {
        return _dui_spy_compare_labels(x.label, y.label) < 0;
    });
}

// Turns the items into the parallel arrays that ui_modify takes, each preceded by its count. The
// name and label arrays hold pointers into the items' own strings, so the items must stay alive
// and unchanged until the call returns. An empty vector sends counts of 0 and so empties the list.
void SetItems(const char* spy, const char* list, const std::vector<Item>& items, bool colours) {
    std::vector<const char*> names;
    std::vector<const char16_t*> labels;
    std::vector<int32_t> backgrounds;
    for (const Item& i : items) {
        names.push_back(i.name.c_str());
        labels.push_back(i.label.c_str());
        backgrounds.push_back(i.background);
    }
    const int n = int(items.size());
    if (colours) {
        ui_modify(spy, list, a::kNames, n, names.data(), a::kLabels, n, labels.data(),
                  a::kItemBackgroundColors, n, backgrounds.data(), 0);
    } else {
        ui_modify(spy, list, a::kNames, n, names.data(), a::kLabels, n, labels.data(), 0);
    }
}

// The attribute items with their two group starts, drawn once: new names drop the groups' names,
// labels and states, so they are set again as they were.
void SetAttributeItems(const char* spy, const std::vector<Item>& items, const std::string& first,
                       const std::string& first_private) {
    int name_count = 0;
    char** names = nullptr;
    int label_count = 0;
    char16_t** labels = nullptr;
    int state_count = 0;
    int32_t* states = nullptr;
    // The groups have to be read before SetItems replaces the names, since that call drops them. A
    // failed inquiry is turned into a zero count and null pointer, so the restore and the frees
    // below need no separate error path.
    if (ui_inquire(spy, "attributes", a::kGroupNames, &name_count, &names, 0) != 0) {
        name_count = 0;
        names = nullptr;
    }
    if (ui_inquire(spy, "attributes", a::kGroupLabels, &label_count, &labels, 0) != 0) {
        label_count = 0;
        labels = nullptr;
    }
    if (ui_inquire(spy, "attributes", a::kGroupStates, &state_count, &states, 0) != 0) {
        state_count = 0;
        states = nullptr;
    }
    // Drawing stays off until both the items and the groups are in place, so the list is never
    // drawn without its groups.
    ui_modify(spy, "attributes", a::k_Redraw, 0, 0);
    SetItems(spy, "attributes", items, true);
    // A group is located by the name of the item it starts with: the first row overall, then the
    // first private row.
    const char* groups[] = {first.c_str(), first_private.c_str()};
    ui_modify(spy, "attributes", a::kGroupNames, name_count, names, a::kGroupLabels, label_count, labels,
              a::kGroupStates, state_count, states, a::kGroupItems, 2, groups, 0);
    ui_modify(spy, "attributes", a::k_Redraw, 1, 0);
    // The inquired arrays belong to this function and may be freed only now, after the ui_modify
    // above has used them to restore the groups.
    if (names != nullptr) {
        ui_free(a::kGroupNames, name_count, &names, 0);
    }
    if (labels != nullptr) {
        ui_free(a::kGroupLabels, label_count, &labels, 0);
    }
    if (states != nullptr) {
        ui_free(a::kGroupStates, state_count, &states, 0);
    }
}

// The attributes of the picked item that the component answers for it.
std::vector<Item> ItemAttributes(DBHandle key, const char* item) {
    std::vector<Item> items;
    int32_t count = 0;
    int32_t* attributes = nullptr;
    // Asks the component which attributes its kItemRetrieve operation answers. The returned array
    // is released with freemem after the loop.
    if (_ui_krn_do_operation_v(key, kGetOperationAttrs, kItemRetrieve, &count, &attributes) != 0 ||
        attributes == nullptr) {
        return items;
    }
    for (int i = 0; i < count; ++i) {
        const int attribute = attributes[i];
        int32_t hint = 0;
        int kind = -1;
        // The hint hides an attribute only if the query succeeds; a component that does not answer
        // it still gets the attribute listed. An unknown kind does skip it, as the value could not
        // be interpreted.
        if ((_ui_krn_do_operation_v(key, kGetAttrHint, attribute, &hint) == 0 && hint == kHiddenHint) ||
            _ui_krn_attr_kind(attribute, &kind) != 0) {
            continue;
        }
        // Kind and count are filled in by hand because the operation writes straight into the
        // slot, without going through _dui_spy_read_value.
        dui_spy_value v;
        v.kind = kind;
        v.count = 1;
        if (_ui_krn_do_operation_v(key, kItemRetrieve, item, attribute, &v.slot, 0) != 0) {
            continue;
        }
        const void* value = v.value();
        const char* name = _dui_spy_display_name(key, attribute);
        items.push_back({std::to_string(attribute),
                         Wide(name != nullptr ? name : "") + u'\t' +
                             _dui_spy_value_text(key, attribute, value, 1, dui_spy_list::items),
                         -1});
    }
    freemem(attributes);
    SortItems(items);
    return items;
}

std::vector<Item> Actions(const char* spy, DBHandle key) {
    std::vector<Item> items;
    if (!Has(key, a::k_ActionList)) {
        return items;
    }
    // Resolving names reads the process's symbols: it waits for the double click that asks for it.
    const bool resolve =
        _ui_krn_action_is_set(_ui_mgr_find_component(spy, "actions"), UI_ACTIVATE_ACTION) != 1;
    // Each record of the list in its order, named by its position there.
    void** words = nullptr;
    // The count is in pointer-sized words, not in records.
    const int count = _ui_attr_retrieve(key, a::k_ActionList, &words);
    constexpr int kRecordWords = 5;
    // Only complete records are read: 12 words give positions 0 and 1, and the last two words are
    // ignored. Testing the end of the record keeps words[position * kRecordWords + 1] within the
    // array.
    for (int position = 0; words != nullptr && (position + 1) * kRecordWords <= count; ++position) {
        // The first word of a record is the action number stored as a pointer, the second the
        // function's address.
        const int action = int(reinterpret_cast<intptr_t>(words[position * kRecordWords]));
        if (action < 0 || action > kLastListedAction) {
            continue;
        }
        const char* short_name = _ui_action_short_name(action);
        std::string function = kUnavailable;
        if (resolve) {
            function = _dui_spy_function_name(words[position * kRecordWords + 1]);
            if (function.empty()) {
                function = "<unknown>";
            }
        }
        // The row is named by position rather than by action number, so two functions set for the
        // same action still get distinct names. Skipped records leave gaps in the numbering.
        items.push_back({std::to_string(position),
                         Wide(_dui_spy_printf("UI_%s_ACTION", short_name != nullptr ? short_name : "")) + u'\t' +
                             Wide(function),
                         -1});
    }
    SortItems(items);
    return items;
}

} // namespace

std::string _dui_spy_function_name(const void* function) {
    if (function == nullptr) {
        return "";
    }
    btk_frame_symbol symbol{};
    btk_frame_symbolize(function, true, &symbol);
    std::string name = symbol.name;
    // A declaration names the function between its first blank and its parameter list.
    const size_t open = name.find('(');
    // Cutting the parameters first matters, because they may contain blanks: "static int
    // Foo::Run(void*, int)" becomes "static int Foo::Run", and the last blank then leaves
    // "Foo::Run". A plain symbol without bracket or blank passes unchanged.
    if (open != std::string::npos) {
        name.resize(open);
    }
    const size_t blank = name.rfind(' ');
    if (blank != std::string::npos) {
        name.erase(0, blank + 1);
    }
    return name;
}

void _dui_spy_simple_view(const char* spy, DBHandle component) {
    const DBHandle read = _dui_spy_resolve(component);
    // read supplies the attribute values, while live is the component to ask about its managed
    // state, focus neighbours and device. For the cache's copy, or an invalid key, live is the
    // cached component.
    const DBHandle live = db_key_is_valid(component) && component != _dui_spy_cache_copy()
                              ? component
                              : _dui_spy_cache_component();
    std::string device;
    std::string name;
    Identity(component, &device, &name);
    ui_modify(spy, "component_container", a::kLabel, u"Properties", 0);
    SetWide(spy, "device", a::kValue, Wide(device));
    SetWide(spy, "component", a::kValue, Wide(name));
    // Shows the handle that was passed in, not the resolved one that the values are read from.
    SetWide(spy, "handle", a::kValue, Wide(_dui_spy_printf("%08X", component)));

    const DBHandle resource =
        Has(read, a::k_ResourceId) ? DBHandle(_ui_attr_retrieve_int(read, a::k_ResourceId)) : DB_NULL_HANDLE;
    Link(spy, "resource", resource);
    // The neighbours in the focus order are looked up only for a managed component; otherwise both
    // links are emptied.
    const bool managed = db_key_is_valid(live) && _ui_krn_is_managed(live) == 1;
    Link(spy, "prev", managed ? _ui_krn_previous_focusable(live) : DB_NULL_HANDLE);
    Link(spy, "next", managed ? _ui_krn_get_focus_target_in_parent(live) : DB_NULL_HANDLE);
    const DBHandle dialog = db_key_is_valid(live) ? _ui_krn_get_device_value(live) : DB_NULL_HANDLE;
    const std::string dialog_name = dialog != DB_NULL_HANDLE ? NameOf(dialog) : "";
    // Finds a menu by its stored key first and by name within the component's device second. A key
    // that is no longer valid falls through to the name, and without a name or a device the link
    // is empty.
    auto menu = [&](int id_attribute, int name_attribute) {
        if (Has(read, id_attribute)) {
            const DBHandle menu = DBHandle(_ui_attr_retrieve_int(read, id_attribute));
            if (db_key_is_valid(menu)) {
                return menu;
            }
        }
        const std::string menu_name = TextOf(read, name_attribute);
        return menu_name.empty() || dialog_name.empty()
                   ? DB_NULL_HANDLE
                   : _ui_mgr_find_component(dialog_name.c_str(), menu_name.c_str());
    };
    Link(spy, "child_menu", menu(a::k_ChildMenuID, a::k_ChildMenu));
    Link(spy, "popup_menu", menu(a::k_PopupMenuID, a::kPopupMenu));

    const char16_t* caption =
        Has(read, a::kLabel) ? static_cast<const char16_t*>(_ui_attr_retrieve_ptr(read, a::kLabel)) : nullptr;
    SetWide(spy, "caption", a::kValue, _dui_spy_escape_text(caption != nullptr ? caption : u""));
    // Falls back from the read key to the managed live component, and finally to 0, which
    // StyleName turns into the default style.
    int32_t style = 0;
    if (Has(read, a::k_StyleID)) {
        style = _ui_attr_retrieve_int(read, a::k_StyleID);
    } else if (managed && Has(live, a::k_StyleID)) {
        style = _ui_attr_retrieve_int(live, a::k_StyleID);
    }
    // _dui_spy_style_link_action reads this label back and builds the browser path from it, so it
    // must remain the bare style name.
    SetWide(spy, "style", a::kLabel, Wide(StyleName(style)));
    const char* class_name = db_key_is_valid(read) ? _ui_krn_get_type_name(read) : nullptr;
    const Geometry g = GeometryOf(live, read);
    SetWide(spy, "class", a::kLabel, Wide(class_name != nullptr ? class_name : ""));
    SetWide(spy, "screen_rect", a::kLabel, Wide(g.screen));
    SetWide(spy, "rect", a::kLabel, Wide(g.rect));
    SetWide(spy, "size", a::kLabel, Wide(g.size));

    ShowImage(spy, "icon", TextOf(read, a::kBitmap));
    ShowImage(spy, "cursor", TextOf(read, a::kCursor));
    Flag(spy, "visible", read, a::kVisible);
    Flag(spy, "mapped", read, a::kMapped);
    Flag(spy, "resizable", read, a::kResizeable);
    Flag(spy, "sensitive", read, a::kSensitive);
}

void _dui_spy_properties(const char* spy, DBHandle component, const char* item) {
    const DBHandle read = _dui_spy_resolve(component);
    const bool valid = db_key_is_valid(read);
    const char* class_name = valid ? _ui_krn_get_type_name(read) : nullptr;
    const std::string title =
        class_name != nullptr ? _dui_spy_printf("%s Properties", class_name) : "Properties";
    SetWide(spy, "component_container", a::kLabel, Wide(title));

    int32_t show_all = 0;
    ui_inquire(spy, "show_all", a::kSet, &show_all, 0);
    std::vector<Item> public_items;
    std::vector<Item> private_items;
    // If the component does not resolve to a valid key, its own value list is walked instead; if
    // that is invalid too, the count is 0 and the lists end up empty.
    const DBHandle values = valid ? read : component;
    const int count = db_key_is_valid(values) ? db_num_values(values) : 0;
    for (int position = 0; position < count; ++position) {
        int attribute = 0;
        if (_ui_krn_attr_by_index(values, position, &attribute) == DB_NULL_HANDLE) {
            break;
        }
        const char* kernel_name = _ui_krn_attr_name(values, attribute);
        int kind = -1;
        if (kernel_name == nullptr || *kernel_name == 0 || _ui_krn_attr_kind(attribute, &kind) != 0) {
            continue;
        }
        // Chosen per attribute: the resolved key where it has the attribute, otherwise the
        // component as passed. The value, the default test and the display name all use the same
        // source.
        const DBHandle from = Has(read, attribute) ? read : component;
        dui_spy_value v;
        if (!_dui_spy_read_value(from, attribute, &v)) {
            continue;
        }
        const void* value = v.value();
        const int elements = v.count;
        // A result of 0 means that the value differs from the default. Such rows are coloured, and
        // they are the only ones listed while show_all is off.
        const bool modified = _dui_spy_attr_is_default(from, attribute, value, elements) == 0;
        if (!show_all && !modified) {
            continue;
        }
        // A leading underscore marks an attribute as private, unless the kernel allows
        // applications to use it on this key.
        const bool is_public = kernel_name[0] != '_' || _ui_krn_appl_attr_allowed(from, attribute);
        const char* name = _dui_spy_display_name(from, attribute);
        Item entry{std::to_string(attribute),
                   Wide(name != nullptr ? name : "") + u'\t' +
                       _dui_spy_value_text(from, attribute, value, elements, dui_spy_list::attributes),
                   modified ? kModifiedBackground : -1};
        (is_public ? public_items : private_items).push_back(std::move(entry));
    }
    SortItems(public_items);
    SortItems(private_items);
    // The groups are contiguous ranges of one list, so each part is sorted on its own and the
    // private rows follow the public ones.
    std::vector<Item> items = public_items;
    items.insert(items.end(), private_items.begin(), private_items.end());
    const std::string first = items.empty() ? "" : items[0].name;
    // With public rows "12", "40" and private row "7" the groups start at "12" and "7". With only
    // private rows both start at the first row, and without private rows the second start is
    // empty.
    const std::string first_private = private_items.empty()  ? ""
                                      : public_items.empty() ? first
                                                             : private_items[0].name;
    SetAttributeItems(spy, items, first, first_private);

    const bool picked = valid && item != nullptr;
    if (picked) {
        SetItems(spy, "item_attributes", ItemAttributes(read, item), false);
    }
    // Without a picked item the list is hidden, not emptied; it is refilled before it is shown
    // again.
    ui_modify(spy, "item_attributes", a::kVisible, picked ? 1 : 0, 0);
    SetItems(spy, "actions", valid ? Actions(spy, read) : std::vector<Item>{}, false);
}

void _dui_spy_refresh_view(const char* spy, DBHandle component, const char* item) {
    int32_t visible = 0;
    char* shown = nullptr;
    ui_inquire(spy, "component_view", a::k_SelectedName, &shown, 0);
    // Here visible means that the simple view is showing. It is also the choice when the selected
    // name cannot be read.
    visible = shown == nullptr || std::strcmp(shown, "advanced_view") != 0;
    if (shown != nullptr) {
        ui_free(a::k_SelectedName, &shown, 0);
    }
    if (visible) {
        _dui_spy_simple_view(spy, component);
    } else {
        _dui_spy_properties(spy, component, item);
    }
}

int _dui_spy_switch_view_action(void* data, void* advanced) {
    dui_spy_selection* record = Record(data);
    // The selection has to change before the refresh, because _dui_spy_refresh_view asks
    // component_view which page to fill.
    ui_modify(record->device, "component_view", a::k_SelectedName,
              advanced != nullptr ? "advanced_view" : "simple_view", 0);
    _dui_spy_refresh_view(record->device, record->key, record->item_name);
    return 0;
}

int _dui_spy_show_all_action(void* data, void*) {
    dui_spy_selection* record = Record(data);
    // The new state of the toggle is not passed on; _dui_spy_properties reads it from show_all
    // itself.
    _dui_spy_refresh_view(record->device, record->key, record->item_name);
    return 0;
}

int _dui_spy_link_action(void* data, void*) {
    dui_spy_selection* record = Record(data);
    int32_t button = 0;
    // The acting component (its key): the link button pressed.
    if (ui_global_inquire(kActingComponent, &button, 0) != 0 || !db_key_is_valid(DBHandle(button))) {
        return 0;
    }
    const auto key =
        DBHandle(reinterpret_cast<uintptr_t>(_ui_attr_retrieve_ptr(DBHandle(button), a::k_UserData)));
    // The key was stored when the page was filled and its component may have gone since, so it is
    // checked again before the browser moves.
    if (key != DB_NULL_HANDLE && db_key_is_valid(key)) {
        _dui_spy_db_goto(record, record->device, spy_window::kTree, key, nullptr, nullptr);
    }
    return 0;
}

int _dui_spy_image_link_action(void* data, void* attribute) {
    dui_spy_selection* record = Record(data);
    // The image name is read again from the component, using the attribute number carried in the
    // data pointer, rather than taken from what the page shows.
    const std::string image =
        TextOf(_dui_spy_resolve(record->key), int(reinterpret_cast<intptr_t>(attribute)));
    const DBHandle key = image.empty() ? DB_NULL_HANDLE : _ui_krn_image_handle(image.c_str());
    if (key != DB_NULL_HANDLE && db_key_is_valid(key)) {
        _dui_spy_db_goto(record, record->device, spy_window::kTree, key, nullptr, nullptr);
    }
    return 0;
}

int _dui_spy_style_link_action(void* data, void*) {
    dui_spy_selection* record = Record(data);
    char16_t* label = nullptr;
    ui_inquire(record->device, "style", a::kLabel, &label, 0);
    // narrow makes a copy of its own, so the inquired label can be freed before the name is used.
    const std::string name = label != nullptr ? btk::u16::narrow(label) : "";
    if (label != nullptr) {
        ui_free(a::kLabel, &label, 0);
    }
    const std::string path = _dui_spy_level_path(8) + "/" + name;
    _dui_spy_db_goto(record, record->device, spy_window::kTree, DB_NULL_HANDLE, nullptr, path.c_str());
    return 0;
}

int _dui_spy_actions_action(void* data, void*) {
    dui_spy_selection* record = Record(data);
    // Removing this action is what turns name resolution on: Actions tests whether it is set. It
    // must therefore happen before the page is refilled, and later refreshes resolve the names too
    // for as long as the action stays removed.
    ui_remove_action(record->device, "actions", UI_ACTIVATE_ACTION, _dui_spy_actions_action);
    // Without the image the pointer keeps its shape.
    (void)ui_set_cursor("UI busy cursor image");
    _dui_spy_properties(record->device, record->key, record->item_name);
    return 0;
}

int _dui_spy_action_copy_action(void* data, void*) {
    dui_spy_selection* record = Record(data);
    const std::vector<std::string> selected =
        ui_builtin::names_of(record->device, "actions", a::k_SelectedNames);
    // Copies only a single selected row; with none or several the clipboard is left alone.
    if (selected.size() != 1) {
        return 0;
    }
    const std::vector<std::string> names = ui_builtin::names_of(record->device, "actions", a::kNames);
    int count = 0;
    char16_t** labels = nullptr;
    if (ui_inquire(record->device, "actions", a::kLabels, &count, &labels, 0) != 0 || labels == nullptr) {
        return 0;
    }
    // Names and labels come from two separate inquiries and are matched by index, so the loop is
    // bounded by the shorter of the two.
    for (size_t i = 0; i < names.size() && int(i) < count; ++i) {
        if (names[i] == selected[0] && labels[i] != nullptr) {
            const std::u16string label = labels[i];
            const size_t tab = label.find(u'\t');
            // Only the text behind the tab is copied, without the action's name; a label without a
            // tab gives an empty text.
            const std::u16string function = tab == std::u16string::npos ? u"" : label.substr(tab + 1);
            ui_set_clipboard(kClipboardText, function.c_str());
            break;
        }
    }
    ui_free(a::kLabels, count, &labels, 0);
    return 0;
}
