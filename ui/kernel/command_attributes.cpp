// The attributes of commands kept in the DB store (a key for every palette and DEFAULT_CMD_ATTR for
// those that hold in all of them), their way onto the components linked to the command, and the value
// that a component holds for its command.
#include "ui/kernel/commands.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/events/ghost.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/detail/attr_items.h"
#include "ui/kernel/detail/command_keys.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"

#include <cstdarg>
#include <cstring>
#include <string>

namespace {

// Sits beside the palette keys under the command's attribute key and is looked up in the same way,
// by name, through CommandSubkey.
constexpr const char* kDefaultAttrKey = "DEFAULT_CMD_ATTR";
// The operation that ToggleState runs to read the set state of a single item.
constexpr int kCmdItemInquireOp = 2202;

// A stored value read without copying: its storage kind (1 Int32 ... 0x101 IntArray ...), its count
// (-1 when the key has none) and its word.
struct StoredWord {
    int kind = 0;
    int element_size = 0;
    // SameStored relies on a negative count to recognise a value that is not there.
    int count = -1;
    // The kind tells which member holds the value: integer for kinds 1, 6, 7 and 8, number for
    // kind 2, pointer for texts, plain pointers and arrays.
    union {
        int32_t integer;
        double number;
        void* pointer;
    } data{};
};

StoredWord ReadStored(DBHandle key, int attribute) {
    StoredWord stored;
    if (db_value_by_name_and_get_tsc(key, attribute, &stored.kind, &stored.element_size, &stored.count) ==
        DB_NULL_HANDLE) {
        // Put back to -1 because the lookup was handed the address of this field.
        stored.count = -1;
        return stored;
    }
    // The word is not copied, so a text or an array still belongs to the store. Do not free it,
    // and do not use the result after that attribute has been changed or removed.
    stored.count = _ui_attr_retrieve(key, attribute, &stored.data);
    return stored;
}

// Array kinds are an element kind with the array bit added: 0x101 is an array of kind 1.
bool IsArrayKind(int kind) {
    return (kind & DB_KIND_ARRAY) != 0;
}

// The kinds that are kept in the integer member and passed on as an int.
bool IsWholeNumberKind(int kind) {
    return kind == 1 || kind == 6 || kind == 7 || kind == 8;
}

bool SameText(const char* a, const char* b) {
    // The first test also makes two null texts equal. A null and an empty text stay different.
    return a == b || (a != nullptr && b != nullptr && std::strcmp(a, b) == 0);
}

bool SameWide(const char16_t* a, const char16_t* b) {
    return a == b || (a != nullptr && b != nullptr && ct_wcscmp(a, b) == 0);
}

// Whether the component already holds the command's value; kinds that do not compare never do.
bool SameStored(const StoredWord& a, const StoredWord& b) {
    // A value that is missing on either side equals nothing, not even another missing one, so
    // WriteWhenDifferent goes on to write.
    if (a.kind != b.kind || a.count != b.count || a.count < 0) {
        return false;
    }
    // Leaves the element kind: 0x103 becomes 3, so that arrays and single values share the same
    // kind numbers below.
    const int element = a.kind & ~DB_KIND_ARRAY;
    if (!IsArrayKind(a.kind)) {
        switch (element) {
        case 2:
            return a.data.number == b.data.number;
        case 3:
            return SameText(static_cast<const char*>(a.data.pointer),
                            static_cast<const char*>(b.data.pointer));
        case 4:
            return SameWide(static_cast<const char16_t*>(a.data.pointer),
                            static_cast<const char16_t*>(b.data.pointer));
        // Kind 5 is compared by address only; what it points to is not looked at.
        case 5:
            return a.data.pointer == b.data.pointer;
        default:
            return IsWholeNumberKind(element) && a.data.integer == b.data.integer;
        }
    }
    // Comes before the null test, since two empty arrays are equal even if neither has an element
    // block.
    if (a.count == 0) {
        return true;
    }
    if (a.data.pointer == nullptr || b.data.pointer == nullptr) {
        return false;
    }
    // Arrays of texts hold pointers, so comparing their bytes would call equal texts at different
    // addresses different. They are compared text by text up to the first mismatch.
    if (element == 3 || element == 4) {
        auto* first = static_cast<void* const*>(a.data.pointer);
        auto* second = static_cast<void* const*>(b.data.pointer);
        for (int i = 0; i < a.count; ++i) {
            const bool same = element == 3 ? SameText(static_cast<const char*>(first[i]),
                                                      static_cast<const char*>(second[i]))
                                           : SameWide(static_cast<const char16_t*>(first[i]),
                                                      static_cast<const char16_t*>(second[i]));
            if (!same) {
                return false;
            }
        }
        return true;
    }
    if (IsWholeNumberKind(element) || element == 2) {
        // Compares raw bytes, count times element size: 3 elements of 4 bytes make 12. For doubles
        // this is stricter than the == used for single values: 0.0 and -0.0 are equal there but
        // differ here.
        return std::memcmp(a.data.pointer, b.data.pointer, size_t(a.count) * size_t(a.element_size)) == 0;
    }
    // Arrays of other kinds count as different, which costs one more write and loses nothing.
    return false;
}

// Hands a stored value to the component's class as a modify list item.
int ModifyThroughClass(DBHandle component, int attribute, const StoredWord& stored) {
    // The modify list has no type checks, so the form of the argument must follow the kind: an
    // array goes as its count and then its elements, and the 0 ends the list.
    if (IsArrayKind(stored.kind)) {
        return _ui_krn_class_modify(component, attribute, stored.count, stored.data.pointer, 0);
    }
    // A double goes by address, not by value.
    if (stored.kind == 2) {
        return _ui_krn_class_modify(component, attribute, &stored.data.number, 0);
    }
    if (IsWholeNumberKind(stored.kind)) {
        return _ui_krn_class_modify(component, attribute, int(stored.data.integer), 0);
    }
    return _ui_krn_class_modify(component, attribute, stored.data.pointer, 0);
}

// A given command wins and the name is then ignored; an empty name is not looked up. The report is
// made here, so callers just return when they get null.
uiCmdCommand* NamedCommand(uiCmdCommand* command, const char* name, const char* caller) {
    if (command == nullptr && name != nullptr && name[0] != '\0') {
        command = _uicmd_command_find(name);
    }
    if (command == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: NULL uiCmdCommand", caller);
    }
    return command;
}

// The command's key of that name (a palette's or the default one), made when asked.
DBHandle CommandSubkey(uiCmdCommand* command, const char* name, bool make) {
    const DBHandle attributes = _uicmd_command_key(command);
    if (attributes == DB_NULL_HANDLE || name == nullptr) {
        return DB_NULL_HANDLE;
    }
    // Without make, a missing key gives the null handle with no report, and the caller decides
    // whether that is an error.
    const DBHandle key = db_subkey_by_name(attributes, name);
    return key != DB_NULL_HANDLE || !make ? key : db_add_key_by_handle(attributes, name, DB_DIRECT_KEY);
}

// The palette id is stored as a pointer attribute and goes through an integer on its way back.
uiCmdPaletteId ComponentPalette(DBHandle component) {
    return uiCmdPaletteId(reinterpret_cast<uintptr_t>(_ui_attr_retrieve_ptr(component, uiattr::k_PaletteID)));
}

// The command's key for the palette of the component, the null handle after a report.
DBHandle ComponentPaletteKey(uiCmdCommand* command, DBHandle component, const char* caller) {
    // Tested first, so that a component that cannot have a palette gets its own report and not one
    // about a palette name.
    if (_ui_krn_has_attr(component, uiattr::k_PaletteID) != 1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error inquiring palette of component <%s>", caller,
                      _ui_msg_component_path(component));
        return DB_NULL_HANDLE;
    }
    const char* palette_name = _uicmd_palette_name(ComponentPalette(component));
    if (palette_name == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error getting name of palette for command <%s>", caller,
                      command->name);
        return DB_NULL_HANDLE;
    }
    // Looks up only. The key must have been made before, as _uicmd_command_vinquire does before it
    // pulls values from components.
    const DBHandle key = CommandSubkey(command, palette_name, false);
    if (key == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error finding attributes of command <%s> for palette <%s>",
                      caller, command->name, palette_name);
    }
    return key;
}

bool IsSelectionCommand(const uiCmdCommand* command) {
    return command->type == UI_CMD_TYPE_BROWSE_SELECT || command->type == UI_CMD_TYPE_MULTI_SELECT;
}

// Writes one stored attribute onto the component when it differs; false after a report.
bool WriteWhenDifferent(DBHandle component, DBHandle key, int attribute, const char* caller) {
    // The comparison reads the component's stored value directly, but the write goes through the
    // class. Skipping equal values spares the component a modify that would change nothing.
    const StoredWord wanted = ReadStored(key, attribute);
    if (SameStored(wanted, ReadStored(component, attribute))) {
        return true;
    }
    if (ModifyThroughClass(component, attribute, wanted) != 0) {
        const std::string path = _ui_msg_component_path(component);
        _ui_msg_error(UI_MSG_INTERNAL, "%s: error modifying attribute <%s> for component <%s>", caller,
                      _ui_attr_name_text(component, attribute), path.c_str());
        return false;
    }
    return true;
}

// Attributes a command never hands to its components.
bool KeptFromComponent(int attribute) {
    switch (attribute) {
    case uiattr::kAttachLeft:
    case uiattr::kAttachRight:
    case uiattr::kAttachTop:
    case uiattr::kAttachBottom:
    case uiattr::kAccelerator:
    case uiattr::kCascadeSensitive:
    case uiattr::kMacAccelerator:
    // These last entries do reach components: _uicmd_attribute_to_comp copies kNames and
    // kInputType ahead of its loop, and the list only keeps that loop from copying them again.
    // _uicmd_command_set_component_values does not use this filter.
    case uiattr::kNames:
    case uiattr::kInputType:
        return true;
    default:
        return false;
    }
}

// Geometry that a command only sets before the component is first managed.
bool GeometryAttribute(int attribute) {
    // Asked only for a managed component; one that is not managed yet gets these attributes like
    // any other.
    switch (attribute) {
    case uiattr::kColumns:
    case uiattr::kVisibleRows:
    case uiattr::kButtonStyle:
    case uiattr::kMinColumns:
    case uiattr::kTopOffset:
    case uiattr::kBottomOffset:
    case uiattr::kLeftOffset:
    case uiattr::kRightOffset:
        return true;
    default:
        return false;
    }
}

// A ghost session replays the copied attribute as a change of the component.
void RecordCopied(DBHandle component, int attribute, const StoredWord& stored) {
    constexpr int kGhostModify = 9;
    // The argument forms match those of ModifyThroughClass. Arrays alone carry a count; the other
    // kinds pass 0.
    if (IsArrayKind(stored.kind)) {
        _ui_ghost_event(kGhostModify, component, attribute, intptr_t(stored.data.pointer), int(stored.count));
    } else if (stored.kind == 2) {
        // This is the address of the caller's local value, so it holds only for the length of the
        // call.
        _ui_ghost_event(kGhostModify, component, attribute, intptr_t(&stored.data.number), 0);
    } else if (IsWholeNumberKind(stored.kind)) {
        _ui_ghost_event(kGhostModify, component, attribute, intptr_t(stored.data.integer), 0);
    } else {
        _ui_ghost_event(kGhostModify, component, attribute, intptr_t(stored.data.pointer), 0);
    }
}

// Copies without comparing first, unlike WriteWhenDifferent; a caller that wants to leave equal
// values alone has to test for that itself.
int CopyToComponent(DBHandle component, DBHandle key, int attribute) {
    const StoredWord stored = ReadStored(key, attribute);
    if (ModifyThroughClass(component, attribute, stored) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Can't modify '%s' from command attribute",
                      "_uicmd_attribute_to_comp", _ui_attr_name_text(component, attribute));
        return -1;
    }
    // Recorded only after the class has taken the value, so a refused change does not enter the
    // session.
    RecordCopied(component, attribute, stored);
    return 0;
}

// The selected names of a component, a copy the caller frees; -1 when they cannot be read.
int SelectedNames(DBHandle component, char*** names, int* count, const char* caller) {
    *names = nullptr;
    *count = 0;
    // An array is inquired with two out-arguments, the count before the elements. Both were
    // cleared above, so they hold nothing stale if the inquiry fails.
    if (_ui_krn_class_inquire(component, uiattr::k_SelectedNames, count, names, 0) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: error inquiring UI_sel_names_Attr of component <%s>", caller,
                      _ui_msg_component_path(component));
        return -1;
    }
    return 0;
}

// A growable array of copies of the texts.
char** CopySelectedNames(char* const* texts, int count) {
    auto** copy = static_cast<char**>(xar_alloc(count, int32_t(sizeof(char*)), 3));
    // Returns null when no array could be allocated. A null entry stays null, so the copy has the
    // same indexes as the source.
    for (int i = 0; copy != nullptr && i < count; ++i) {
        copy[i] = texts[i] != nullptr ? ct_strdup(texts[i]) : nullptr;
    }
    return copy;
}

// The set state of the component, or of its last entered item when it has one.
int ToggleState(DBHandle component, int32_t* state) {
    *state = 0;
    // A component with items answers for one of them: the last entered index picks a name, and the
    // operation then inquires that item's state.
    if (_ui_krn_has_attr(component, uiattr::k_LastEnteredItemId) == 1) {
        const int index = _ui_attr_retrieve_int(component, uiattr::k_LastEnteredItemId);
        char** names = nullptr;
        const int count = _ui_attr_retrieve(component, uiattr::kNames, &names);
        // An index outside the names falls through to the component's own state: -1, or 5 with
        // only 3 names, picks no item.
        if (index >= 0 && index < count && names != nullptr) {
            // The argument list of the operation as plain words: item name, attribute, address for
            // the answer, and the 0 that ends it.
            const intptr_t words[] = {reinterpret_cast<intptr_t>(names[index]), uiattr::kSet,
                                      reinterpret_cast<intptr_t>(state), 0};
            ui_krn_args arguments(words);
            // Only -1 counts as failure; other results of the operation become 0, so that both
            // ways out of this method use the same codes.
            return _ui_krn_do_operation_args(component, kCmdItemInquireOp, &arguments) == -1 ? -1 : 0;
        }
    }
    return _ui_krn_class_inquire(component, uiattr::kSet, state, 0);
}

// The component attribute that holds a command's value of that type, 0 for none.
int ValueAttribute(const uiCmdCommand* command, DBHandle component) {
    switch (command->type) {
    case UI_CMD_TYPE_INTEGER_VALUE:
        return uiattr::kInteger;
    case UI_CMD_TYPE_DOUBLE_VALUE:
        return uiattr::kDouble;
    case UI_CMD_TYPE_STRING_VALUE:
        return uiattr::kString;
    case UI_CMD_TYPE_WIDE_STRING_VALUE:
        // Components differ in where they keep wide text: kWideString is preferred when the
        // component has it, and kValue is the fallback.
        return _ui_krn_has_attr(component, uiattr::kWideString) == 1 ? uiattr::kWideString : uiattr::kValue;
    default:
        // No attribute is not an error: _uicmd_command_get_component_value then returns 0 with an
        // empty value.
        return 0;
    }
}

int ReadValueAttribute(DBHandle component, int attribute, uiCmdValue* value) {
    static const char* const kName = "_uicmd_command_get_component_value";
    int status = 0;
    switch (attribute) {
    case uiattr::kInteger:
        // The value gets its type before the inquiry, which writes straight into the matching data
        // member. Each case has to keep this order and pair the type with its own member.
        uicmd_init_value(value, UI_CMD_VAL_INT);
        status = _ui_krn_class_inquire(component, attribute, &value->data.integer, 0);
        break;
    case uiattr::kDouble:
        uicmd_init_value(value, UI_CMD_VAL_DOUBLE);
        status = _ui_krn_class_inquire(component, attribute, &value->data.number, 0);
        break;
    case uiattr::kString:
        uicmd_init_value(value, UI_CMD_VAL_STRING);
        // The inquired text is kept in the value and not freed here, so it passes to whoever holds
        // the value.
        status = _ui_krn_class_inquire(component, attribute, &value->data.text, 0);
        break;
    // Takes both attributes that ValueAttribute gives for wide text, kWideString and kValue.
    default:
        uicmd_init_value(value, UI_CMD_VAL_WSTRING);
        status = _ui_krn_class_inquire(component, attribute, &value->data.wide, 0);
        break;
    }
    if (status != 0) {
        const std::string path = _ui_msg_component_path(component);
        _ui_msg_error(UI_MSG_INTERNAL, "%s: error inquiring %s of component <%s>", kName,
                      _ui_attr_name_text(component, attribute), path.c_str());
        // Takes the type back, so that the caller does not read a member that was never filled.
        uicmd_init_value(value, UI_CMD_VAL_NONE);
        return -1;
    }
    return 0;
}

// The data type of an inquired attribute, 0 after a report when it has none.
int InquiredType(int attribute, const char* caller, const uiCmdCommand* command) {
    const int data_type = _ui_attr_data_type(attribute);
    // Without a type nobody can tell how many arguments belong to the attribute, so the list
    // cannot be read any further and the callers stop.
    if (data_type == 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - could not get data type of attribute: %s, for command: %s", caller,
                      _ui_attr_name_text(DB_NULL_HANDLE, attribute), command->name);
    }
    return data_type;
}

} // namespace

int uicmd_default_attr_stored(uiCmdCommand* command, const char* name, int attribute) {
    command = NamedCommand(command, name, "uicmd_default_attr_stored");
    // Palette 0 stands for the default key.
    return command != nullptr ? _uicmd_attr_stored_in_palette(command, 0, attribute) : 0;
}

// Takes a list of attributes, each followed by its value, ended by 0. The values are written to
// the command's default key only; _uicmd_modify_comp_from_palette is what carries them to a
// component.
int uicmd_default_modify(uiCmdCommand* command, const char* name, ...) {
    static const char* const kName = "uicmd_default_modify";
    command = NamedCommand(command, name, kName);
    if (command == nullptr) {
        return -1;
    }
    // Made when missing, since this may be the first default value the command gets.
    const DBHandle key = CommandSubkey(command, kDefaultAttrKey, true);
    if (key == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: error creating node %s for command <%s>", kName, kDefaultAttrKey,
                      command->name);
        return -1;
    }
    va_list list;
    va_start(list, name);
    ui_krn_args args(&list);
    int status = 0;
    for (int attribute = args.next_int(); attribute != 0; attribute = args.next_int()) {
        const int data_type = _ui_attr_data_type(attribute);
        if (data_type == 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - could not get data type of attribute: %d, for command: %s",
                          kName, attribute, command->name);
            status = -1;
            // The size of the value that follows is unknown, so going on would read it as an
            // attribute id. Values stored before this point stay stored.
            break;
        }
        int count = 0;
        // Takes as many arguments as the type needs, so the list is in step for the next attribute
        // even if the write below fails.
        const intptr_t value = ui_krn_take_value(data_type, &args, &count);
        // A failed write is reported and makes the result -1, but the attributes after it are
        // still written.
        if (_ui_attr_modify(key, attribute, value, count) != 0) {
            for (const char* caller : {"modify_default_attr", "_uicmd_attribute_vmodify"}) {
                _ui_msg_error(UI_MSG_INTERNAL, "%s - error modifying attribute <%s> for command <%s>", caller,
                              _ui_attr_name_text(DB_NULL_HANDLE, attribute), command->name);
            }
            status = -1;
        }
    }
    va_end(list);
    return status;
}

int uicmd_default_inquire(uiCmdCommand* command, const char* name, ...) {
    static const char* const kName = "uicmd_default_inquire";
    command = NamedCommand(command, name, kName);
    if (command == nullptr) {
        return -1;
    }
    // An inquiry does not create the key. That it is missing is reported only once an attribute is
    // asked for, so an empty list still returns 0.
    const DBHandle key = CommandSubkey(command, kDefaultAttrKey, false);
    va_list list;
    va_start(list, name);
    ui_krn_args args(&list);
    int status = 0;
    for (int attribute = args.next_int(); attribute != 0; attribute = args.next_int()) {
        const char* attribute_name = _ui_attr_name_text(DB_NULL_HANDLE, attribute);
        const int data_type = InquiredType(attribute, kName, command);
        if (data_type == 0) {
            status = -1;
            break;
        }
        const bool array = IsArrayKind(data_type);
        // For an array the list holds the address for the count first and then the one for the
        // elements; other kinds have just the second.
        int* count = array ? static_cast<int*>(args.next_pointer()) : nullptr;
        void* out = args.next_pointer();
        // Both arguments have been taken by now, so skipping this attribute leaves the list in
        // step.
        if ((array && count == nullptr) || out == nullptr) {
            const char* format =
                array && count == nullptr
                    ? "%s - NULL count argument found inquiring attribute: %s, for command: %s"
                    : (array ? "%s - NULL array argument found inquiring attribute: %s, for command: %s"
                             : "%s - NULL argument found inquiring attribute: %s, for command: %s");
            _ui_msg_error(UI_MSG_INTERNAL, format, kName, attribute_name, command->name);
            status = -1;
            continue;
        }
        if (key == DB_NULL_HANDLE) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error finding attributes of command <%s> for palette <%s>",
                          kName, command->name, kDefaultAttrKey);
            status = -1;
            // The missing key would fail every further attribute in the same way, so one report is
            // enough.
            break;
        }
        // Only a value stored in this very key counts. When there is none, the caller's variable
        // is not written.
        const int found =
            db_value_by_name(key, attribute) != DB_NULL_HANDLE ? _ui_attr_inquire(key, attribute, out) : -1;
        if (found < 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error inquire attribute <%s> for command <%s>",
                          "inquire_default_attr", attribute_name, command->name);
            _ui_msg_error(UI_MSG_INTERNAL,
                          "%s - error inquire attribute <%s> for command <%s> in palette <%s>", kName,
                          attribute_name, command->name, kDefaultAttrKey);
            status = -1;
            continue;
        }
        // For an array the result of the inquiry is its number of elements.
        if (count != nullptr) {
            *count = found;
        }
    }
    va_end(list);
    return status;
}

namespace {

// Copies one component's value of the attribute into the command's key of the component's palette
// (adding the value when the key holds none yet); 0, or -1 after a report.
int command_get_component_Attr(uiCmdCommand* command, DBHandle component, int attribute) {
    static const char* const kName = "command_get_component_Attr";
    const DBHandle key = ComponentPaletteKey(command, component, kName);
    if (key == DB_NULL_HANDLE) {
        return -1;
    }
    const int data_type = _ui_attr_data_type(attribute);
    // Stays -1 when the inquiry fails, so that a failed read and a failed write end in the same
    // report.
    int status = -1;
    if (IsArrayKind(data_type)) {
        int count = 0;
        void* elements = nullptr;
        if (_ui_krn_class_inquire(component, attribute, &count, &elements, 0) == 0) {
            status = _ui_attr_modify(key, attribute, reinterpret_cast<intptr_t>(elements), count);
            // The inquired elements are ours to free, whether or not they could be stored.
            _ui_attr_free(attribute, &elements, count);
        }
    } else if (data_type == 2) {
        double number = 0;
        if (_ui_krn_class_inquire(component, attribute, &number, 0) == 0) {
            // Doubles are handed over by address, as the value parameter is a single integer word.
            status = _ui_attr_modify(key, attribute, reinterpret_cast<intptr_t>(&number), 0);
        }
    } else if (data_type == 3 || data_type == 4 || data_type == 5) {
        void* pointer = nullptr;
        if (_ui_krn_class_inquire(component, attribute, &pointer, 0) == 0) {
            status = _ui_attr_modify(key, attribute, reinterpret_cast<intptr_t>(pointer), 0);
            // Texts (3 and 4) are freed after use; kind 5 is a plain pointer whose target does not
            // belong to this method.
            if (data_type != 5) {
                _ui_attr_free(attribute, &pointer, 1);
            }
        }
    } else {
        int32_t integer = 0;
        if (_ui_krn_class_inquire(component, attribute, &integer, 0) == 0) {
            status = _ui_attr_modify(key, attribute, integer, 0);
        }
    }
    if (status != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: error modifying attribute <%s> for component <%s>", kName,
                      _ui_attr_name_text(DB_NULL_HANDLE, attribute), _ui_msg_component_path(component));
        return -1;
    }
    return 0;
}

// Copies the attribute's value from the components linked to the command in the palette into the
// command's key of the palette; false when no such component gave it.
bool PullFromComponents(uiCmdCommand* command, uiCmdPaletteId palette, int attribute) {
    bool pulled = false;
    // The links form a ring whose head is the components member of the command itself. The walk
    // ends when it is back at the head, or at a null link.
    for (_uiCmdComponent* link = command->components.next; link != nullptr && link != &command->components;
         link = link->next) {
        const DBHandle component = link->component;
        // The key is tested first, because a link may still name a component that is gone. After
        // that the component must have the attribute and belong to the palette asked for.
        if (!db_key_is_valid(component) || _ui_krn_has_attr(component, attribute) != 1 ||
            _ui_krn_has_attr(component, uiattr::k_PaletteID) != 1 || ComponentPalette(component) != palette) {
            continue;
        }
        // The copy stands on the left of || so that it runs for each matching component. With
        // several of them the last successful copy is the value that stays in the key; turning the
        // operands round would stop at the first.
        pulled = command_get_component_Attr(command, component, attribute) == 0 || pulled;
    }
    return pulled;
}

} // namespace

// Answers from the command's key of the palette and turns to the components only for an attribute
// the key does not hold yet. The list has the form used by uicmd_default_inquire.
int _uicmd_command_vinquire(uiCmdCommand* command, uiCmdPaletteId palette, va_list* list) {
    static const char* const kName = "uicmd_cmd_inquire";
    ui_krn_args args(list);
    int status = 0;
    for (int attribute = args.next_int(); attribute != 0; attribute = args.next_int()) {
        const char* attribute_name = _ui_attr_name_text(DB_NULL_HANDLE, attribute);
        const int data_type = InquiredType(attribute, kName, command);
        if (data_type == 0) {
            return -1;
        }
        const bool array = IsArrayKind(data_type);
        int* count = array ? static_cast<int*>(args.next_pointer()) : nullptr;
        void* out = args.next_pointer();
        // Tested inside the loop, so a list without attributes returns 0 whatever the palette is.
        if (palette == 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - Invalid NULL palette ID", kName);
            return -1;
        }
        const char* palette_name = _uicmd_palette_name(palette);
        if (palette_name == nullptr) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error getting name of palette for command <%s>", kName,
                          command->name);
            return -1;
        }
        // Made when missing, because PullFromComponents ends up in ComponentPaletteKey, which
        // finds the key but does not create it.
        const DBHandle key = CommandSubkey(command, palette_name, true);
        if (key == DB_NULL_HANDLE) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error finding attributes of command <%s> for palette <%s>",
                          kName, command->name, palette_name);
            return -1;
        }
        // A value that is already stored wins and the components are not asked, even if one of
        // them has changed since. Otherwise a successful pull has put the value into the key,
        // where the read below finds it.
        if (db_value_by_name(key, attribute) == DB_NULL_HANDLE &&
            !PullFromComponents(command, palette, attribute)) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error getting value of attribute <%s> on component in palette <%s>",
                          kName, attribute_name, palette_name);
            if (count != nullptr) {
                *count = 0;
            }
            status = -1;
            continue;
        }
        // A null result pointer is allowed here, unlike in uicmd_default_inquire: for an array it
        // asks for the count alone, and for other kinds it only makes sure that the value is
        // stored.
        if (out == nullptr) {
            if (count != nullptr) {
                *count = _ui_attr_count(key, attribute);
            }
            continue;
        }
        const int found = _ui_attr_inquire(key, attribute, out);
        if (found < 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error modifying attribute <%s> for command <%s> in palette <%s>",
                          kName, attribute_name, command->name, palette_name);
            status = -1;
            continue;
        }
        if (count != nullptr) {
            *count = found;
        }
    }
    return status;
}

int uicmd_cmd_inquire(uiCmdCommand* command, uiCmdPaletteId palette, ...) {
    va_list list;
    va_start(list, palette);
    // A null command gives -1 with no report. The result is kept in a variable so that va_end runs
    // on this path too.
    const int result = command != nullptr ? _uicmd_command_vinquire(command, palette, &list) : -1;
    va_end(list);
    return result;
}

// Answers 1 or 0 and creates nothing. A null command, a missing key and a missing value all give
// 0; only a palette without a name is reported.
int _uicmd_attr_stored_in_palette(uiCmdCommand* command, uiCmdPaletteId palette, int attribute) {
    const char* key_name = kDefaultAttrKey;
    if (palette != 0) {
        key_name = _uicmd_palette_name(palette);
        if (key_name == nullptr) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: NULL palette id", "_uicmd_attr_stored_in_palette");
            return 0;
        }
    }
    const DBHandle key = command != nullptr ? CommandSubkey(command, key_name, false) : DB_NULL_HANDLE;
    return key != DB_NULL_HANDLE && db_value_by_name(key, attribute) != DB_NULL_HANDLE ? 1 : 0;
}

int _uicmd_command_set_component_values(uiCmdCommand* command, DBHandle component) {
    static const char* const kName = "_uicmd_command_set_component_values";
    // These cases count as success: the component is left as it is and the result is 0.
    if (command == nullptr || (command->flags & UI_CMD_PLACEHOLDER) != 0 ||
        _ui_krn_has_attr(component, uiattr::k_NoOpCommandID) == 1) {
        return 0;
    }
    const DBHandle key = ComponentPaletteKey(command, component, kName);
    if (key == DB_NULL_HANDLE) {
        return -1;
    }
    // The loop below follows the order of the store, in which the names could come after
    // attributes that refer to them. A selection command therefore writes its names first, except
    // on a label or on a component that has none.
    const bool names_first = IsSelectionCommand(command) &&
                             _ui_krn_get_class_id(component) != UI_CLASS_LABEL &&
                             db_value_by_name(key, uiattr::kNames) != DB_NULL_HANDLE &&
                             _ui_krn_has_attr(component, uiattr::kNames) == 1;
    if (names_first && !WriteWhenDifferent(component, key, uiattr::kNames, kName)) {
        // Without its names the component gets none of the other values.
        return -1;
    }
    int status = 0;
    for (int i = 0; i < db_num_values(key); ++i) {
        int attribute = -1;
        if (!db_value_info_name(db_value_by_index(key, i), &attribute)) {
            _ui_msg_error(UI_MSG_INTERNAL,
                          "%s - error, attr '%s' not stored on command <%s> for palette '%s'", kName, "",
                          command->name, db_key_name(key));
            status = -1;
            continue;
        }
        // Already written above.
        if (names_first && attribute == uiattr::kNames) {
            continue;
        }
        // An attribute the component lacks means that it does not fit the command, so the whole
        // transfer ends here. Values written earlier in the loop stay on the component.
        if (_ui_krn_has_attr(component, attribute) != 1) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: component '%s' is wrong type for command '%s'", kName,
                          _ui_msg_component_path(component), command->name);
            return -1;
        }
        if (!WriteWhenDifferent(component, key, attribute, kName)) {
            // A failed write does not stop the loop; the remaining attributes are still tried and
            // the result is -1.
            status = -1;
        }
    }
    return status;
}

// A null attributes handle is success, not failure. _uicmd_modify_comp_from_palette counts on this
// when the command has no default key or no key for the palette.
int _uicmd_attribute_to_comp(uiCmdCommand* command, DBHandle attributes, DBHandle component) {
    if (command == nullptr || attributes == DB_NULL_HANDLE ||
        _ui_krn_has_attr(component, uiattr::k_NoOpCommandID) == 1) {
        return 0;
    }
    // Names go first and only when they differ, so equal names are neither set again nor recorded
    // in a ghost session.
    if (db_value_by_name(attributes, uiattr::kNames) != DB_NULL_HANDLE &&
        !SameStored(ReadStored(attributes, uiattr::kNames), ReadStored(component, uiattr::kNames)) &&
        CopyToComponent(component, attributes, uiattr::kNames) != 0) {
        return -1;
    }
    // Copied ahead of the loop, which skips it, so that the other attributes meet the input type
    // already in place. Unlike the names it is written even when equal.
    if (db_value_by_name(attributes, uiattr::kInputType) != DB_NULL_HANDLE &&
        CopyToComponent(component, attributes, uiattr::kInputType) != 0) {
        return -1;
    }
    // Read once, so the same rule holds for all attributes of this call.
    const bool managed = _ui_krn_is_managed(component) == 1;
    for (int i = 0; i < db_num_values(attributes); ++i) {
        int attribute = -1;
        // The name lookup fills attribute, so it must stay the first of these tests. An attribute
        // that is held back is passed over in silence.
        if (!db_value_info_name(db_value_by_index(attributes, i), &attribute) ||
            KeptFromComponent(attribute) || (managed && GeometryAttribute(attribute))) {
            continue;
        }
        // The first failure ends the copy; the attributes copied before it keep their new values.
        if (CopyToComponent(component, attributes, attribute) != 0) {
            return -1;
        }
    }
    return 0;
}

int _uicmd_modify_comp_from_palette(uiCmdCommand* command, uiCmdPaletteId palette, DBHandle component) {
    // Both calls below look their keys up without making them, so a command with neither key
    // returns 0 and changes nothing. If the default values fail, the palette's own are not tried.
    const char* palette_name = _uicmd_palette_name(palette);
    if (command == nullptr || palette_name == nullptr) {
        return -1;
    }
    // The palette's own values come last, so that they win over those of every palette.
    return _uicmd_attribute_to_comp(command, CommandSubkey(command, kDefaultAttrKey, false), component) !=
                       0 ||
                   _uicmd_attribute_to_comp(command, CommandSubkey(command, palette_name, false),
                                            component) != 0
               ? -1
               : 0;
}

int _uicmd_command_get_component_value(uiCmdCommand* command, DBHandle component, uiCmdValue* value) {
    static const char* const kName = "_uicmd_command_get_component_value";
    // Set before any test, so every return leaves a defined value. A result of 0 with this empty
    // type means that the component holds no value for such a command.
    uicmd_init_value(value, UI_CMD_VAL_NONE);
    if (command == nullptr) {
        return -1;
    }
    switch (command->type) {
    case UI_CMD_TYPE_TOGGLE: {
        // A component that cannot be set is no error; the value stays empty.
        if (_ui_krn_has_attr(component, uiattr::kSet) != 1) {
            return 0;
        }
        int32_t state = 0;
        if (ToggleState(component, &state) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: error inquring UI_set_Attr of component <%s>", kName,
                          _ui_msg_component_path(component));
            return -1;
        }
        // The type changes only after the state was read, so a failure leaves the value empty.
        uicmd_init_value(value, UI_CMD_VAL_BOOL);
        value->data.integer = state;
        return 0;
    }
    case UI_CMD_TYPE_BROWSE_SELECT:
    case UI_CMD_TYPE_MULTI_SELECT: {
        // A label linked to a selection command has no selection of its own to give.
        if (_ui_krn_get_class_id(component) == UI_CLASS_LABEL ||
            _ui_krn_has_attr(component, uiattr::k_SelectedNames) != 1) {
            return 0;
        }
        char** names = nullptr;
        int count = 0;
        if (SelectedNames(component, &names, &count, kName) != 0) {
            return -1;
        }
        int status = 0;
        if (command->type == UI_CMD_TYPE_MULTI_SELECT) {
            // Nothing selected is a valid answer for a multiple selection; the count alone does
            // not make it an error.
            uicmd_init_value(value, UI_CMD_VAL_STRING_ARRAY);
            // The value gets copies of its own, because the inquired names are freed below.
            value->data.texts = CopySelectedNames(names, count);
        } else if (count < 1 || names == nullptr) {
            _ui_msg_error(UI_MSG_INTERNAL,
                          "%s: no selection found for BrowseSelect command on component <%s>", kName,
                          _ui_msg_component_path(component));
            status = -1;
        } else {
            uicmd_init_value(value, UI_CMD_VAL_STRING);
            // Only the first name counts for a single selection. A null name becomes an empty
            // text, so the copy is made from a real string.
            value->data.text = ct_strdup(names[0] != nullptr ? names[0] : "");
        }
        // Reached with and without a selection, so the inquired names are freed after the report
        // as well.
        _ui_attr_free(uiattr::k_SelectedNames, &names, count);
        return status;
    }
    default: {
        const int attribute = ValueAttribute(command, component);
        // A type without a value attribute, or a component that lacks it, leaves the value empty
        // and is no error.
        if (attribute == 0 || _ui_krn_has_attr(component, attribute) != 1) {
            return 0;
        }
        return ReadValueAttribute(component, attribute, value);
    }
    }
}
