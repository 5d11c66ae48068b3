// The resource builder.
#include "ui/resources/manager/resource_builder.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/text_origin.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/class.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/msg/msg.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/display_ids.h"
#include "ui/resources/manager/name_index.h"
#include "ui/resources/manager/resource_manager.h"
#include "ui/resources/manager/translations.h"
#include "ui/resources/parser/parse_tree.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Ids of the attributes that get special handling below. The same numbers name the values in the
// scratch key, so db_value_by_name(scratch, kLabels) finds what Put stored under 68. An attribute
// with no entry here is still stored, by the kind of its record alone.
enum : int32_t {
    kBitmap = 1,
    kLabel = 2,
    kHelpText = 25,
    kItemHelpText = 41,
    kNames = 67,
    kLabels = 68,
    kItemImage = 87,
    kPopupMenu = 207,
    kMenuNames = 208,
    kAccelerator = 209,
    kForegroundColor = 210,
    kChildMenu = 431,
    kItemForegroundColors = 451,
    kItemBackgroundColors = 452,
    kLabelMsgId = 455,
    kHelpTextMsgId = 456,
    kLabelsMsgIds = 457,
    kItemHelpTextMsgIds = 458,
    kMacAccelerator = 572,
};

// Message-id attributes are stored under their text attributes.
int32_t StoredId(int32_t id) {
    // Id 455 becomes 2, for instance, so a label and its message id compete for one value and Put
    // keeps the later. Code that must tell the two apart compares record.id, not the stored id.
    switch (id) {
    case kLabelMsgId:
        return kLabel;
    case kHelpTextMsgId:
        return kHelpText;
    case kLabelsMsgIds:
        return kLabels;
    case kItemHelpTextMsgIds:
        return kItemHelpText;
    default:
        return id;
    }
}

// A null class name matches nothing.
bool Is(const char* class_name, const char* wanted) {
    return class_name && std::strcmp(class_name, wanted) == 0;
}

// The type of the attribute's default value decides how its text is stored: an ASCII one is kept
// untranslated as a narrow string. With no default, or one whose type cannot be read, the text
// takes the translated wide path.
bool TemplateIsAscii(const ui_attr_record_t& record) {
    int kind = 0;
    return record.default_value != DB_NULL_HANDLE && db_value_info_type(record.default_value, &kind) &&
           (kind == 3 || kind == 0x103);
}

// A later value of the same attribute (a text after its message id) replaces the earlier one.
DBHandle Put(DBHandle key, int32_t id, int32_t type, const void* source, int count) {
    // The old value is deleted rather than overwritten, so the new one may have another type or
    // count. If the add then fails, the old value is not put back.
    if (db_value_by_name(key, id) != DB_NULL_HANDLE) {
        db_del_value(key, id);
    }
    return db_add_value(key, id, type, source, count);
}

// The translation of a text under a key, else the text itself.
std::u16string Translated(const char* key, const char* text, int32_t attribute) {
    // A null key skips the lookup, which is how callers ask for the text as it stands.
    const char16_t* translated = key ? _ui_trans_attr_text(key, text, attribute) : nullptr;
    return translated ? std::u16string(translated) : _ui_trans_wide(text);
}

// In display-id mode a component's help texts show where its texts come from.
bool ShowsIds(const ui_parse_node_t* node, int32_t attribute) {
    // Both tests matter: without the second, a help text would be stored for a class that does not
    // know the attribute.
    return _ui_trans_display_ids() && _ui_krn_class_has_attr(node->class_name, attribute);
}

std::u16string DisplayText(const std::string& key, const char* text) {
    std::string display;
    _ui_trans_create_display_text(&display, key.c_str(), text);
    return _ui_trans_wide(display.c_str());
}

// May be null. Callers put an empty string in its place, so a translation key then ends at its
// dot.
const char* AttrName(const char* class_name, int32_t id) {
    return _ui_krn_attr_name(_ui_krn_get_class_handle(class_name), id);
}

// Stores one attribute record in the scratch key; false when the store refuses it, true for a
// record kind not handled here. FillScratch does not look at the result, so a refused record does
// not stop the ones after it. label and labelled change only for a string record that is itself a
// Label, so a label given by message id leaves them alone.
bool AddRecord(DBHandle scratch, const ui_parse_node_t* node, const ui_attr_record_t& record,
               ui_parse_context_t* context, std::string* label, bool* labelled) {
    const int32_t id = StoredId(record.id);
    switch (record.kind) {
    case UI_AK_INTEGER:
    case UI_AK_BOOLEAN:
        // Booleans are stored as integers too; no separate type marks them in the key.
        return Put(scratch, id, DB_Int32, db_int(record.int_value), 1) != DB_NULL_HANDLE;
    case UI_AK_REAL:
        return Put(scratch, id, DB_Float, &record.real_value, 1) != DB_NULL_HANDLE;
    case UI_AK_STRING: {
        const char* text = record.string_value ? record.string_value : "";
        if (TemplateIsAscii(record)) {
            return Put(scratch, id, DB_Ascii, text, 1) != DB_NULL_HANDLE;
        }
        std::string key;
        const char* name = AttrName(node->class_name, id);
        // Accelerators and components without a name keep an empty key, and their text is then
        // stored without a translation lookup. For a component "ok" the key is "ok." followed by
        // the attribute's name.
        if (node->text && record.id != kAccelerator && record.id != kMacAccelerator) {
            key = std::string(node->text) + "." + (name ? name : "");
        }
        // In this mode the help text slot belongs to the display texts put there further down.
        // Storing the resource's own help text would replace one of them, depending on the order
        // of the records.
        if (_ui_trans_display_ids() && id == kHelpText) {
            return true;
        }
        if (record.id == kLabel) {
            *label = text;
            *labelled = true;
        }
        // The lookup gets record.id, not the stored id, so it can still tell a plain text from a
        // message id.
        const std::u16string value = Translated(key.empty() ? nullptr : key.c_str(), text, record.id);
        if (Put(scratch, id, DB_Wchar, value.c_str(), 1) == DB_NULL_HANDLE) {
            return false;
        }
        // The last translated text of the component wins.
        return !ShowsIds(node, kHelpText) ||
               Put(scratch, kHelpText, DB_Wchar, DisplayText(key, text).c_str(), 1) != DB_NULL_HANDLE;
    }
    case UI_AK_INT_ARRAY:
    case UI_AK_INT1_ARRAY:
        // Both kinds are read through int_array; just the stored type differs.
        return Put(scratch, id, record.kind == UI_AK_INT_ARRAY ? DB_IntArray : DB_Int1Array, record.int_array,
                   record.count) != DB_NULL_HANDLE;
    case UI_AK_REAL_ARRAY:
        return Put(scratch, id, DB_FloatArray, record.real_array, record.count) != DB_NULL_HANDLE;
    case UI_AK_STRING_ARRAY: {
        if (TemplateIsAscii(record)) {
            return Put(scratch, id, DB_AsciiArray, record.string_array, record.count) != DB_NULL_HANDLE;
        }
        // As with the single help text: in this mode the array is filled from the items of Labels,
        // and a record of its own would replace what was collected.
        if (_ui_trans_display_ids() && id == kItemHelpText) {
            return true;
        }
        const auto* records = static_cast<const ui_attr_record_t*>(node->payload);
        // The display texts are appended to the array that FillScratch adds before it handles the
        // first record.
        const bool collect = id == kLabels && ShowsIds(node, kItemHelpText);
        std::vector<std::u16string> items;
        for (int32_t i = 0; i < record.count; ++i) {
            char key[1024] = {};
            _ui_trans_item_key(key, node->text, node->class_name, id, records, i);
            // Without a component name the item's text is not looked up, though the key is still
            // made for the display text.
            items.push_back(Translated(node->text ? key : nullptr, record.string_array[i], record.id));
            const std::u16string display = DisplayText(key, record.string_array[i]);
            const char16_t* item = display.c_str();
            if (collect && !db_append_to_value_array(db_value_by_name(scratch, kItemHelpText), &item, 1)) {
                return false;
            }
        }
        // The pointers are taken in a second pass, once items has stopped growing. A push_back may
        // move the strings, and a short string keeps its characters inside itself, so a pointer
        // taken earlier could dangle. items has to outlive the Put call for the same reason.
        std::vector<const char16_t*> pointers;
        for (const std::u16string& item : items) {
            pointers.push_back(item.c_str());
        }
        return Put(scratch, id, DB_WcharArray, pointers.data(), record.count) != DB_NULL_HANDLE;
    }
    case UI_AK_GRID: {
        // The source given to Put is the address of this local pointer, with a count of 1: one
        // Grid pointer goes to the store, not the grid's cells.
        Grid* grid = record.grid;
        _ui_release_grid_by_address(context->clusters, grid);
        return Put(scratch, id, DB_Void, &grid, 1) != DB_NULL_HANDLE;
    }
    default:
        return true;
    }
}

// Fills the scratch key; the untranslated text of its Label, when it has one, goes to label.
void FillScratch(DBHandle scratch, const ui_parse_node_t* node, ui_parse_context_t* context,
                 std::string* label, bool* labelled) {
    // The records are handled in the order of the resource, so for one stored id the last record
    // wins. The label prefix waits until the loop is over because Label and help text can come in
    // either order, and the prefix needs both.
    const auto* records = static_cast<const ui_attr_record_t*>(node->payload);
    // Has to happen before the loop, since AddRecord appends to this value while it handles
    // Labels.
    if (ShowsIds(node, kItemHelpText)) {
        // Collects the display texts of the items of Labels.
        // Without the array the items go uncollected: their appends fail and are passed over.
        (void)Put(scratch, kItemHelpText, DB_WcharArray, nullptr, 0);
    }
    _ui_trans_note_name_arrays(records, node->count);
    for (int32_t i = 0; records && i < node->count; ++i) {
        // A refused record keeps its place in the list, so the indexes of the others hold, but it
        // stores nothing.
        if (records[i].id == UI_ATTR_REFUSED) {
            continue;
        }
        AddRecord(scratch, node, records[i], context, label, labelled);
    }
    // Help texts marked with their labels: the label as the resource gave it, before the help text.
    if (*labelled && _ui_help_label_option() != 0 && _ui_krn_class_has_attr(node->class_name, kHelpText)) {
        (void)_ui_trans_prefix_help_text(scratch, label->c_str());
    }
}

// The result is used as a format string with two arguments, the operation and the component's
// name. A new message must keep both %s in that order. Dialogs have a message of their own in
// _ui_parser_build_device.
const char* FailureMessage(const ui_parse_node_t* node) {
    const char* c = node->class_name;
    if (Is(c, "MenuBar")) {
        return "%s: cannot create MenuBar resource: %s";
    }
    if (Is(c, "CascadeButton")) {
        return "%s: cannot create CascadeButton resource: %s";
    }
    if (Is(c, "FlyOutButton")) {
        return "%s: cannot create FlyOutButton resource: %s";
    }
    if (Is(c, "Layout") || Is(c, "ScrolledLayout") || Is(c, "Tab") || Is(c, "MenuPane") || Is(c, "ToolBar") ||
        Is(c, "Sash")) {
        return "%s: cannot create sub layout resource: %s";
    }
    return "%s: cannot create component resource: %s";
}

// Whether _ui_parser_build_device goes down into node->second. MenuBar and CascadeButton are not
// among the classes listed: for them the children serve to supply names to the parent's own
// attributes. A container class missing from this list would get its own key, but its children
// would be passed over without a message.
bool BuildsChildren(const ui_parse_node_t* node) {
    const char* c = node->class_name;
    return node->type == UI_PT_LAYOUT || node->type == UI_PT_SUBLAYOUT || Is(c, "ScrolledLayout") ||
           Is(c, "Tab") || Is(c, "MenuPane") || Is(c, "ToolBar") || Is(c, "Sash") || Is(c, "FlyOutButton") ||
           Is(c, "DrawingArea") || Is(c, "NakedWindow") || Is(c, "ZGLWindow") || Is(c, "Table") ||
           Is(c, "Tree");
}

// The names of the dialog being built.
ResourceNameIndex& Names() {
    // One index shared by all levels of the recursion. _ui_mgr_create_resource searches it,
    // _ui_parser_build_device adds new keys to it and clears it when a dialog's children are done.
    static ResourceNameIndex names;
    return names;
}

// The name is fixed, so two scratch keys must not be in use at once. The device builder deletes
// its own before it goes down to the children, which need the same name.
DBHandle NewScratch() {
    return db_add_key("/", "__dummy", DB_DIRECT_KEY);
}

// Tells a missing or unreadable array (-1) from an empty one (0); _ui_parser_build_names relies on
// the difference in its final check.
int ArrayCount(DBHandle key, int32_t id) {
    int count = -1;
    const DBHandle value = db_value_by_name(key, id);
    if (value == DB_NULL_HANDLE || !db_value_info_count(value, &count)) {
        return -1;
    }
    return count;
}

} // namespace

// Leaves the four parallel item arrays present and empty, ready for one append per child. Existing
// arrays are emptied in place, missing ones are added with no elements. With keep_labels the
// Labels array is not touched at all. Returns 0, or -1 at the first failure, when the arrays
// before it have already been emptied.
int clean_arrays(DBHandle scratch, bool keep_labels) {
    // plural is used in the message about adding an array, singular in those about reading or
    // emptying one.
    struct Array {
        int32_t id;
        int32_t type;
        const char* plural;
        const char* singular;
    };
    constexpr Array kArrays[] = {{kNames, DB_AsciiArray, "names", "name"},
                                 {kLabels, DB_WcharArray, "labels", "label"},
                                 {kItemImage, DB_AsciiArray, "images", "image"},
                                 {kItemHelpText, DB_WcharArray, "help-text", "help-text"}};
    for (const Array& array : kArrays) {
        if (keep_labels && array.id == kLabels) {
            continue;
        }
        const DBHandle value = db_value_by_name(scratch, array.id);
        if (value == DB_NULL_HANDLE) {
            if (db_add_value(scratch, array.id, array.type, nullptr, 0) == DB_NULL_HANDLE) {
                _ui_msg_error(4, "%s - failed to add new %s arrays for tab group", "clean_arrays",
                              array.plural);
                return -1;
            }
            continue;
        }
        int count = 0;
        if (!db_value_info_count(value, &count)) {
            _ui_msg_error(4, "%s - failed to inquire existing %s array info from tabs", "clean_arrays",
                          array.singular);
            return -1;
        }
        if (count > 0 && !db_remove_from_value_array(value, 0, count)) {
            _ui_msg_error(4, "%s - failed to clean out existing %s array info from tabs", "clean_arrays",
                          array.singular);
            return -1;
        }
    }
    // The colour arrays are optional: they are emptied when present but not created, and a failure
    // here is not reported. _ui_parser_build_names adds the foreground one when a child first
    // needs it.
    for (int32_t id : {kItemForegroundColors, kItemBackgroundColors}) {
        const DBHandle value = db_value_by_name(scratch, id);
        int count = 0;
        if (value != DB_NULL_HANDLE && db_value_info_count(value, &count) && count > 0) {
            db_remove_from_value_array(value, 0, count);
        }
    }
    return 0;
}

// Writes the names, labels, images and help texts of the children into arrays of the container's
// scratch key, where entry i of each array belongs to child i. Every child therefore appends
// something, an empty string if need be. Returns 0, or -1 after a message, on which the caller
// does not make the container.
int _ui_parser_build_names(DBHandle scratch, ui_parse_node_t* children, int) {
    // Labels the resource gives the item container itself stand: its own resource check compares
    // their count with the items and falls back to the children's labels.
    const bool own_labels = ArrayCount(scratch, kLabels) > 0;
    if (clean_arrays(scratch, own_labels) != 0) {
        _ui_msg_error(4, "%s - unable to clean out existing name, label and image arrays for tab",
                      "_ui_parser_build_names");
        return -1;
    }
    // Looked up after clean_arrays, which may just have added them.
    const DBHandle names = db_value_by_name(scratch, kNames);
    const DBHandle labels = db_value_by_name(scratch, kLabels);
    const DBHandle images = db_value_by_name(scratch, kItemImage);
    const DBHandle helps = db_value_by_name(scratch, kItemHelpText);
    DBHandle colours = DB_NULL_HANDLE;
    int children_count = 0;
    for (ui_parse_node_t* child = children; child; child = child->next, ++children_count) {
        const char* name = child->text ? child->text : "";
        db_append_to_value_array(names, &name, 1);
        std::u16string label;
        std::u16string help;
        const char* image = "";
        bool has_colour = false;
        // -1 is the entry of a child that names no colour.
        int32_t colour = -1;
        // The payload is read as attribute records for these two kinds alone. A child of another
        // kind still takes its place in the arrays, with its name and empty texts.
        const auto* records = child->kind == UI_PN_COMPONENT || child->kind == UI_PN_DUMMY_PHOLDER
                                  ? static_cast<const ui_attr_record_t*>(child->payload)
                                  : nullptr;
        for (int32_t i = 0; records && i < child->count; ++i) {
            const ui_attr_record_t& record = records[i];
            const int32_t stored = StoredId(record.id);
            const char* text = record.string_value ? record.string_value : "";
            const char* attr_name = AttrName(child->class_name, stored);
            // The key uses the stored id, so a text and its message id share it: on a child
            // "page1", ids 2 and 455 both give "page1." and the name of attribute 2. If a child
            // has both, the later record wins, as in Put.
            const std::string key = std::string(name) + "." + (attr_name ? attr_name : "");
            if (record.id == kBitmap) {
                image = text;
            } else if (stored == kLabel && (record.id == kLabel || record.id == kLabelMsgId)) {
                label = Translated(key.c_str(), text, record.id);
            } else if (stored == kHelpText && (record.id == kHelpText || record.id == kHelpTextMsgId)) {
                help = Translated(key.c_str(), text, record.id);
            } else if (record.id == kForegroundColor) {
                has_colour = true;
                colour = record.int_value;
            }
        }
        const char16_t* label_text = label.c_str();
        const char16_t* help_text = help.c_str();
        // Labels of the container's own are left as they are; appending to them would shift the
        // children's labels out of line.
        if (!own_labels) {
            db_append_to_value_array(labels, &label_text, 1);
        }
        db_append_to_value_array(images, &image, 1);
        db_append_to_value_array(helps, &help_text, 1);
        // The colour array starts with the first child that has a colour, and earlier children are
        // padded with -1. Say the third of four children has colour 7 and the others none:
        // children_count is 2 at that point, so two -1 entries go in, then 7, then -1 for the
        // fourth, giving -1, -1, 7, -1. With no coloured child, no array is added.
        if (has_colour && colours == DB_NULL_HANDLE) {
            colours = db_value_by_name(scratch, kItemForegroundColors);
            if (colours == DB_NULL_HANDLE) {
                colours = db_add_value(scratch, kItemForegroundColors, DB_IntArray, nullptr, 0);
            }
            const int32_t none = -1;
            for (int i = 0; i < children_count && colours != DB_NULL_HANDLE; ++i) {
                db_append_to_value_array(colours, &none, 1);
            }
        }
        if (colours != DB_NULL_HANDLE) {
            db_append_to_value_array(colours, &colour, 1);
        }
    }
    // The results of the appends above are not tested one by one; reading the counts back catches
    // an append that failed.
    const int counts[4] = {ArrayCount(scratch, kNames), ArrayCount(scratch, kLabels),
                           ArrayCount(scratch, kItemImage), ArrayCount(scratch, kItemHelpText)};
    for (int count : counts) {
        if (count < 0) {
            _ui_msg_error(4, "%s - failed to inquire array info from tab group", "_ui_parser_build_names");
            return -1;
        }
    }
    for (int i = 0; i < 4; ++i) {
        // Index 1 is Labels. The container's own labels may differ in number, so three children
        // with two such labels pass. The other arrays must match the children exactly.
        if (counts[i] != children_count && !(own_labels && i == 1)) {
            _ui_msg_error(
                4, "%s - name,label,tab mismatch, %d names, %d labels, %d images, %d help-texts, %d tabs",
                "_ui_parser_build_names", counts[0], counts[1], counts[2], counts[3], children_count);
            return -1;
        }
    }
    return 0;
}

// Lists the names of the menus among the children in the parent's kMenuNames. The array is added
// at the first menu, so a parent without menus gets none from here. A failed append is reported
// and the rest still go in, but the result is -1: the caller then gives up a dialog altogether,
// while for a layout it leaves out that layout and goes on.
int _ui_parser_menu_names(DBHandle scratch, ui_parse_node_t* children) {
    int result = 0;
    DBHandle names = DB_NULL_HANDLE;
    for (ui_parse_node_t* child = children; child; child = child->next) {
        if (child->type != UI_PT_MENU) {
            continue;
        }
        if (names == DB_NULL_HANDLE) {
            names = db_add_value(scratch, kMenuNames, DB_AsciiArray, nullptr, 0);
            if (names == DB_NULL_HANDLE) {
                _ui_msg_error(4, "%s - error adding UI_menu_names_Attr to attributes",
                              "_ui_parser_menu_names");
                return -1;
            }
        }
        const char* name = child->text;
        if (!db_append_to_value_array(names, &name, 1)) {
            _ui_msg_error(4, "%s - error adding name: %s, to UI_menu_names_Attr", "_ui_parser_menu_names",
                          name);
            result = -1;
        }
    }
    return result;
}

// Checks where a resource may go; despite the name it makes no key. There are three outcomes. A
// returned key is one that already exists, which happens just while placeholders are built. Null
// with *parent_key set tells the caller to make the key under that parent. Null in both means
// refused, and the reason has been reported.
DBHandle _ui_mgr_create_resource(const char* device, const char* parent, const char* name,
                                 const char* class_name, DBHandle* parent_key) {
    constexpr const char* kOperation = "_ui_mgr_create_resource";
    *parent_key = DB_NULL_HANDLE;
    if (!name) {
        _ui_msg_error(4, "%s: NULL name", kOperation);
        return DB_NULL_HANDLE;
    }
    const DBHandle resources = _ui_mgr_resource_root();
    // No device means the resource is itself a device, such as a dialog: it takes no parent, needs
    // a device class and a name not yet used under the resource root.
    if (!device) {
        if (parent) {
            _ui_msg_error(4, "%s: Device <%s> has a parent", kOperation, name);
        } else if (!_ui_krn_is_device_class(class_name)) {
            _ui_msg_error(4, "%s: Invalid device type %s", kOperation, class_name);
        } else if (db_subkey_by_name(resources, name) != DB_NULL_HANDLE) {
            _ui_msg_error(4, "%s: Device name <%s> not unique", kOperation, name);
        } else {
            *parent_key = resources;
        }
        return DB_NULL_HANDLE;
    }
    const bool placeholders = _ui_mgr_build_target() == _ui_mgr_pholder_root();
    // A placeholder file may have top layouts without a parent; in a dialog each component needs
    // one.
    if (!placeholders && !parent) {
        _ui_msg_error(4, "%s: Parent is NULL", kOperation);
        return DB_NULL_HANDLE;
    }
    const DBHandle dialog = db_subkey_by_name(resources, device);
    // Outside placeholders the parent lookup is the dialog's name search, which the index answers.
    const DBHandle parent_resource = placeholders             ? _ui_mgr_find_parent_resource(device, parent)
                                     : dialog != DB_NULL_HANDLE ? Names().find(dialog, parent)
                                                                : DB_NULL_HANDLE;
    if (parent_resource == DB_NULL_HANDLE) {
        _ui_msg_error(4, "%s: Can't find parent <%s> resource of device <%s>", kOperation,
                      parent ? parent : "", device);
        return DB_NULL_HANDLE;
    }
    if (placeholders) {
        // A layout already built under this parent is reused.
        const DBHandle existing = db_subkey_by_name(parent_resource, name);
        if (existing != DB_NULL_HANDLE) {
            return existing;
        }
        // A layout may have been built directly under its file before the component that holds it
        // turned up. It is then moved below that parent instead of being built twice. The test
        // against parent_resource covers a child with the same name as its top layout, where the
        // key found is the parent and would be moved under itself.
        const DBHandle file = _ui_mgr_find_pholder_file(device);
        const DBHandle held = file != DB_NULL_HANDLE ? db_subkey_by_name(file, name) : DB_NULL_HANDLE;
        if (held != DB_NULL_HANDLE && held != parent_resource) {
            if (!db_reparent_key(held, parent_resource)) {
                _ui_msg_error(4, "%s: db_reparent_key FAILED", kOperation);
                return DB_NULL_HANDLE;
            }
            const DBHandle moved = db_subkey_by_name(parent_resource, name);
            if (moved != DB_NULL_HANDLE) {
                return moved;
            }
            _ui_msg_error(4, "%s: db_subkey_by_name FAILED", kOperation);
        }
        *parent_key = parent_resource;
        return DB_NULL_HANDLE;
    }
    // Names are unique within a dialog, but a placeholder may share its name with one ordinary
    // component. A PHolder "x" beside a Layout "x" passes; two Layouts "x", or two PHolders "x",
    // are refused.
    const DBHandle same = Names().find(dialog, name);
    if (same != DB_NULL_HANDLE && (_ui_mgr_is_pholder(same) != 0) == Is(class_name, "PHolder")) {
        _ui_msg_error(4, "%s: Component name <%s> in device <%s> not unique", kOperation, name, device);
        return DB_NULL_HANDLE;
    }
    // The sign is tested before masking, because -1 & UI_CLASS_ID_MASK is the mask itself and
    // would pass for a class id.
    const int parent_class = _ui_krn_get_class_id(parent_resource);
    const int child_class = _ui_krn_class_id_by_name(reinterpret_cast<uintptr_t>(class_name));
    if (parent_class < 0 || !_ui_krn_class_accepts_child(parent_class & UI_CLASS_ID_MASK, child_class)) {
        _ui_msg_error(4, "%s: Illegal child <%s> / parent <%s> relationship", kOperation, class_name,
                      parent ? parent : "");
        return DB_NULL_HANDLE;
    }
    *parent_key = parent_resource;
    return DB_NULL_HANDLE;
}

// Builds the nodes of one list under parent, then their children by calling itself. For each node
// it gets the place from _ui_mgr_create_resource, gathers the attributes in a scratch key and
// makes the real key from that. A node that is refused or cannot be made is passed over and its
// siblings go on, but failure among the children of a node ends the list at once. The result is
// that of the last node that set one, not a summary of the list.
DBHandle _ui_parser_build_device(const char* device, const char* parent, ui_parse_node_t* list,
                                 int load_translations, ui_parse_context_t* context) {
    constexpr const char* kOperation = "_ui_parser_build_device";
    if (!list) {
        _ui_msg_error(4, "%s - list is NULL", kOperation);
        return DB_NULL_HANDLE;
    }
    // Nested calls pass 0 for load_translations, so that flag loads them at the outer level alone.
    if (load_translations || _ui_trans_display_ids() || text_origin_tracking_enabled()) {
        _ui_trans_load_for_resource(context, device);
    }
    DBHandle result = DB_NULL_HANDLE;
    for (ui_parse_node_t* node = list; node; node = node->next) {
        if (!node->class_name) {
            _ui_msg_error(4, "%s: NULL type name", kOperation);
            continue;
        }
        // Menus get no key here; _ui_parser_menu_names has put their names on the dialog or layout
        // that owns them.
        if (node->type == UI_PT_MENU) {
            result = 0;
            continue;
        }
        // A dummy placeholder layout makes no key: the one of a reference stands for nothing yet.
        if (node->type == UI_PT_PHOLDER_DUMMY && node->kind != -1) {
            // A dummy of another kind leaves result as the nodes before it set it.
            if (node->kind == UI_PN_DUMMY_PHOLDER) {
                result = 0;
            }
            continue;
        }
        const int class_id = _ui_krn_class_id_by_name(reinterpret_cast<uintptr_t>(node->class_name));
        // For messages only; a missing name reaches _ui_mgr_create_resource as null and is refused
        // there.
        const char* label = node->text ? node->text : "Null";
        DBHandle parent_key = DB_NULL_HANDLE;
        DBHandle key = DB_NULL_HANDLE;
        if (node->type == UI_PT_DIALOG) {
            key = _ui_mgr_create_resource(nullptr, nullptr, node->text, "Dialog", &parent_key);
        } else {
            key = _ui_mgr_create_resource(device, parent, node->text, node->class_name, &parent_key);
        }
        // Refused, with the reason already reported.
        if (key == DB_NULL_HANDLE && parent_key == DB_NULL_HANDLE) {
            result = DB_NULL_HANDLE;
            continue;
        }
        // A key that was found rather than made keeps its attributes: the node's records are not
        // applied to it, though its children are still visited below.
        if (key == DB_NULL_HANDLE) {
            // What changes the store from here to the new key is this making alone.
            const bool indexed = node->type != UI_PT_DIALOG && Names().current();
            const DBHandle scratch = NewScratch();
            std::string given_label;
            bool labelled = false;
            FillScratch(scratch, node, context, &given_label, &labelled);
            const char* c = node->class_name;
            bool make = true;
            if (node->type == UI_PT_DIALOG) {
                if (_ui_parser_menu_names(scratch, node->second) != 0) {
                    _ui_msg_error(4, "%s: cannot get Menu names for Dialog: %s", kOperation, label);
                    return DB_NULL_HANDLE;
                }
            } else if (Is(c, "MenuBar") || Is(c, "Tab")) {
                // Names, labels and the like have to be in the scratch key before the real key is
                // made from it, so they come from the parsed children, which have no keys yet.
                if (_ui_parser_build_names(scratch, node->second, 0) != 0) {
                    _ui_msg_error(4,
                                  Is(c, "Tab") ? "%s: cannot get tab names for Tab: %s"
                                               : "%s: cannot get MenuPane names for MenuBar: %s",
                                  kOperation, label);
                    make = false;
                }
            } else if (Is(c, "CascadeButton")) {
                if (node->second && node->second->text) {
                    // The first child's name becomes the button's popup menu. If the resource
                    // already gave it a popup (207), the child goes under kChildMenu (431)
                    // instead, so neither replaces the other.
                    const int32_t id =
                        db_value_by_name(scratch, kPopupMenu) != DB_NULL_HANDLE ? kChildMenu : kPopupMenu;
                    Put(scratch, id, DB_Ascii, node->second->text, 1);
                }
            } else if (node->type == UI_PT_LAYOUT || node->type == UI_PT_SUBLAYOUT ||
                       Is(c, "ScrolledLayout")) {
                if (_ui_parser_menu_names(scratch, node->second) != 0) {
                    _ui_msg_error(4, "%s: cannot get Menu names for Layout: %s", kOperation, label);
                    make = false;
                }
            }
            if (make) {
                key = _ui_krn_create_resource_key(parent_key, node->text, class_id, scratch);
                if (key == DB_NULL_HANDLE) {
                    if (node->type == UI_PT_DIALOG) {
                        _ui_msg_error(4, "cannot create dialog resource, Name = <%s>", label);
                    } else {
                        _ui_msg_error(4, FailureMessage(node), kOperation, label);
                    }
                }
            }
            // Runs for a component that was not made as well, and before the children are built,
            // since they use a scratch key of the same name.
            db_del_key(scratch);
            if (indexed && key != DB_NULL_HANDLE) {
                Names().added(parent_key, key);
            }
        }
        result = key;
        if (key == DB_NULL_HANDLE) {
            continue;
        }
        if (node->type == UI_PT_DIALOG) {
            // The dialog is both device and parent for its top components, hence its name twice. A
            // dialog without children counts as built.
            const bool built =
                !node->second || _ui_parser_build_device(node->text, node->text, node->second, 0, context) !=
                                     DB_NULL_HANDLE;
            // Comes before the test so that the names are dropped after a failure too and do not
            // carry over to the next dialog.
            Names().clear();
            if (!built) {
                return DB_NULL_HANDLE;
            }
        } else if (BuildsChildren(node) && node->second &&
                   _ui_parser_build_device(device, node->text, node->second, 0, context) == DB_NULL_HANDLE) {
            // The failure climbs through the recursion, with one message for each container on the
            // way up to the dialog.
            _ui_msg_error(4, "%s: cannot create %s resource: %s", kOperation, node->class_name, label);
            return DB_NULL_HANDLE;
        }
    }
    return result;
}
