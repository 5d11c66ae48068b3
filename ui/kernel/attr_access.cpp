// Modify, inquire, retrieve and free lists, and the checks of each item on the way to the class.
#include "ui/kernel/attr_access.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/dbg_err.h"
#include "msgcat/msg.h"
#include "ui/events/ghost.h"
#include "ui/events/startup_services.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/callback_steps.h"
#include "ui/kernel/class.h"
#include "ui/kernel/component_set_hooks.h"
#include "ui/kernel/detail/attr_items.h"
#include "ui/kernel/detail/dispatch_common.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <vector>

namespace {

constexpr int kGhostModify = 9;

bool IsArray(int data_type) {
    return (data_type & DB_KIND_ARRAY) != 0;
}

// Arrays and texts (3 Ascii, 4 Wchar) come back to a retrieve as blocks; the variable of a number or a
// handle is no wider than its value and must not be read as a pointer.
bool ReturnsBlock(int data_type) {
    return IsArray(data_type) || data_type == 3 || data_type == 4;
}

// The storage kind of an id that the table knows (1 Int32 ... 0x101 IntArray), 0 for none.
int DataType(int id) {
    int type = 0;
    return _ui_krn_attr_data_type(id, &type) == 0 ? type : 0;
}

bool TableReady() {
    return _ui_krn_attr_data_type(0, nullptr) == 0;
}

const char* Name(DBHandle component, int id) {
    const char* name = _ui_krn_attr_name(component, id);
    return name != nullptr ? name : "";
}

const char* Path(DBHandle component) {
    return _ui_msg_component_path(component);
}

} // namespace

int ui_krn_text_target(int id) {
    switch (id) {
    case uiattr::k_LabelMsgID:
        return uiattr::kLabel;
    case uiattr::k_HelpTextMsgID:
        return uiattr::kHelpText;
    case uiattr::k_LabelsMsgIDs:
        return uiattr::kLabels;
    case uiattr::k_ItemHelpTextMsgIDs:
        return uiattr::kItemHelpText;
    default:
        return id;
    }
}

const char16_t* ui_krn_translate_text(int32_t id) {
    char16_t* text = nullptr;
    return msg_translate(id, &text) ? text : nullptr;
}

namespace {

ui_modify_fn ModifyMethod(DBHandle component) {
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(component);
    return methods != nullptr ? methods->modify : nullptr;
}

ui_inquire_fn InquireMethod(DBHandle component) {
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(component);
    return methods != nullptr ? methods->inquire : nullptr;
}

void RecordGhostModify(DBHandle component, int id, intptr_t value, int count) {
    // The ghost layer keeps the event only while a session records.
    _ui_ghost_event(kGhostModify, component, id, value, count);
}

bool IsImageAttribute(int id) {
    static const int kImages[] = {uiattr::kBitmap,
                                  uiattr::kImages,
                                  uiattr::kSelected_image,
                                  uiattr::kUnselected_image,
                                  uiattr::kDont_care_image,
                                  uiattr::kItemImage,
                                  uiattr::kGroupImages,
                                  uiattr::kCursor,
                                  uiattr::kSymbolImages,
                                  uiattr::kDragCursor,
                                  uiattr::kIllegalDragCursor,
                                  uiattr::kGifImage,
                                  uiattr::kTitleBarImage,
                                  uiattr::kUnselectedImages,
                                  uiattr::kSelectedImages};
    for (int image : kImages) {
        if (image == id) {
            return true;
        }
    }
    return false;
}

// A copy of a component's node under the root, deleted with this.
struct GhostStandIn {
    DBHandle key = DB_NULL_HANDLE;
    void Copy(DBHandle component) {
        key = db_copy_node(db_key_by_name("/"), db_key_name(component), _ui_krn_get_inst_keyclass(component),
                           component);
    }
    ~GhostStandIn() {
        if (key != DB_NULL_HANDLE) {
            db_del_key(key);
        }
    }
};

// Message ids turned into texts: a single text, or every element of an array.
int ModifyFromMessageIds(DBHandle component, int id, int target, intptr_t value, int count) {
    if (id == uiattr::k_LabelMsgID || id == uiattr::k_HelpTextMsgID) {
        const char16_t* text = ui_krn_translate_text(int32_t(value));
        if (text == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot find message id %08x found modifying component: %s",
                          unsigned(value), Path(component));
            return -1;
        }
        const int result = _ui_krn_class_modify(component, target, text, 0);
        if (result == 0) {
            RecordGhostModify(component, target, intptr_t(text), 0);
        }
        return result;
    }
    const intptr_t* ids = reinterpret_cast<const intptr_t*>(value);
    std::vector<char16_t*> texts;
    int status = 0;
    for (int i = 0; i < count && ids != nullptr; ++i) {
        const char16_t* text = ui_krn_translate_text(int32_t(ids[i]));
        if (text == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot find message id %08x found modifying component: %s",
                          unsigned(ids[i]), Path(component));
            status = -1;
            texts.push_back(nullptr);
        } else {
            texts.push_back(ct_wcsdup(text));
        }
    }
    if (status == 0) {
        status = _ui_krn_class_modify(component, target, count, texts.data(), 0);
        if (status == 0) {
            RecordGhostModify(component, target, intptr_t(texts.data()), count);
        }
    }
    for (char16_t* text : texts) {
        freemem(text);
    }
    return status;
}

} // namespace

intptr_t ui_krn_take_value(int data_type, ui_krn_args* list, int* count) {
    *count = 0;
    if (IsArray(data_type)) {
        *count = list->next_int();
        return list->next_word();
    }
    switch (data_type) {
    case 1: // Int32
    case 6: // Int1
    case 7: // Int8
    case 8: // Int16
        return list->next_int();
    case 2: // Float, by pointer
    case 3: // Ascii
    case 4: // Wchar
    case 5: // Void
        return list->next_word();
    default:
        dbg_err_crash("_ui_krn_attr_modify", "Invalid data type");
        return 0;
    }
}

int ui_krn_take_action_item(DBHandle component, ui_krn_args* list) {
    const int action = list->next_int();
    void* function = list->next_pointer();
    void* data1 = list->next_pointer();
    void* data2 = list->next_pointer();
    // An item without a function has nothing to add.
    if (function != nullptr && _ui_krn_add_action(component, action, function, data1, data2) == -1) {
        _ui_msg_error(UI_MSG_APPLICATION | UI_MSG_API,
                      "Failed to set action on component: %s:", Path(component));
        return -1;
    }
    return 0;
}

namespace {

// One frame of retrieved values: freed together when the frame is popped.
struct RetrieveEntry {
    void* value;
    int count;
    int id;
};
constexpr size_t kFrameStep = 16;
std::vector<std::vector<RetrieveEntry>> frames;
std::vector<RetrieveEntry> base_frame;

std::vector<RetrieveEntry>& TopFrame() {
    return frames.empty() ? base_frame : frames.back();
}

} // namespace

int _ui_krn_attr_test(const char* caller, DBHandle component, int id) {
    if (id > 0 && id < UI_ATTR_FIRST_INTERNAL) {
        return 1;
    }
    if (db_key_is_valid(component)) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Found unknown attribute: (%d), accessing component: %s",
                      caller, id, Path(component));
        dbg_err_crash(caller, "Found unknown attribute: (%d), accessing component: %s", id, Path(component));
    } else {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Found unknown attribute: (%d)", caller, id);
        dbg_err_crash(caller, "Found unknown attribute: (%d)", id);
    }
    return 0;
}

int _ui_krn_appl_attr_allowed(DBHandle component, int id) {
    const int32_t* attributes = nullptr;
    const int count = _ui_krn_get_appl_attrs(component, &attributes);
    // The class keeps its list sorted.
    return std::binary_search(attributes, attributes + count, ui_krn_text_target(id)) ? 1 : 0;
}

int _ui_krn_vmodify(DBHandle component, va_list list) {
    va_list copy;
    va_copy(copy, list);
    ui_krn_args args(&copy);
    const ui_modify_fn modify = ModifyMethod(component);
    int status = 0;
    while (true) {
        const int id = args.next_int();
        if (id == 0) {
            break;
        }
        if (!_ui_krn_attr_test("ui_modify", component, id)) {
            status = -1;
            break;
        }
        if (id == uiattr::k_Operation) {
            // The operation reads its own arguments from the list; an unknown one has none that could
            // be passed over, so the rest of the list cannot be read.
            const int operation = args.next_int();
            if (operation < UI_FIRST_OPERATION || operation > UI_LAST_OPERATION) {
                _ui_krn_op_test("ui_modify", component, operation);
                status = -1;
                break;
            }
            status = _ui_krn_do_operation_args(component, operation, &args);
            continue;
        }
        if (id == uiattr::k_Action) {
            const int action = args.next_int();
            void* function = args.next_pointer();
            void* data1 = args.next_pointer();
            void* data2 = args.next_pointer();
            status =
                function != nullptr && _ui_krn_add_action(component, action, function, data1, data2) == -1
                    ? -1
                    : 0;
            if (status == -1) {
                _ui_msg_error(UI_MSG_APPLICATION | UI_MSG_API,
                              "Failed to set action on component: %s:", Path(component));
            }
            continue;
        }
        if (_ui_krn_attr_vmodify(component, id, &args, modify) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to modify: %s, for component: %s", "_ui_krn_vmodify",
                          Name(component, id), Path(component));
            status = -1;
        }
    }
    va_end(copy);
    return status;
}

int _ui_krn_modify(DBHandle component, ...) {
    va_list list;
    va_start(list, component);
    const int result = _ui_krn_vmodify(component, list);
    va_end(list);
    return result;
}

int _ui_krn_attr_vmodify(DBHandle component, int id, ui_krn_args* list, ui_modify_fn modify) {
    if (id > UI_ATTR_MAX || !TableReady()) {
        _ui_msg_error(UI_MSG_APPLICATION, "Attempt to modify unknown attribute: %d, for component: %s", id,
                      Path(component));
        return -1;
    }
    int count = 0;
    const intptr_t value = ui_krn_take_value(DataType(id), list, &count);
    if (!_ui_krn_appl_attr_allowed(component, id) && _ui_krn_get_class_id(component) != UI_CLASS_PHOLDER) {
        _ui_msg_error(UI_MSG_APPLICATION,
                      "Attribute: %s, cannot be programmatically modified for component: %s",
                      Name(component, id), Path(component));
        return -1;
    }
    return _ui_krn_attr_modify(component, id, value, count, modify, 1);
}

int _ui_krn_attr_modify(DBHandle component, int id, intptr_t value, int count, ui_modify_fn modify,
                        int ghost) {
    static const char* const kName = "_ui_krn_attr_modify";
    const int target = ui_krn_text_target(id);
    if (unsigned(id) > unsigned(UI_ATTR_MAX) || !TableReady()) {
        _ui_msg_error(UI_MSG_APPLICATION, "Attempt to modify unknown attribute: %d, for component: %s", id,
                      Path(component));
        return -1;
    }
    if (IsArray(DataType(target)) && count > 0) {
        const int partner = _ui_krn_attr_count_partner(component, target);
        void* elements = nullptr;
        const int partner_count =
            partner != UI_ATTR_NONE ? _ui_attr_retrieve(component, partner, &elements) : -1;
        if (partner_count >= 0 && partner_count != count) {
            _ui_msg_error(UI_MSG_APPLICATION,
                          "Array count mismatch for attribute: %s, against attribute: %s, for component: %s",
                          Name(component, id), Name(component, partner), Path(component));
            return -1;
        }
    }
    if (_ui_krn_attr_validate(id, value, count) != 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Invalid value found modifying attribute: %s, of component: %s",
                      Name(component, id), Path(component));
        return -1;
    }
    if (target != id) {
        return ModifyFromMessageIds(component, id, target, value, count);
    }
    if (!_ui_krn_allow_modify(component, id, value, count)) {
        return 0;
    }
    const bool recording = ghost && _ui_ghost_is_recording() == 1;
    // A new file or resource name may replace the component; the copy names it in the record then.
    GhostStandIn stand_in;
    if (recording && (id == uiattr::kFileName || id == uiattr::kResName)) {
        stand_in.Copy(component);
    }
    if (const ui_krn_component_set_hooks* sets = _ui_krn_get_component_set_hooks();
        sets != nullptr && _ui_krn_is_virtual(component) != 1 &&
        sets->attr_modified(component, id, value, count) == 1) {
        return 0;
    }
    if (_ui_debug_apis_on() && _ui_krn_attr_value_text(component, id, value, count, 0) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to debug: %s, for component: %s", kName,
                      Name(component, id), Path(component));
        return -1;
    }
    if (modify != nullptr && modify(component, id, value, count) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to modify: %s, for component: %s", kName,
                      Name(component, id), Path(component));
        return -1;
    }
    if (recording) {
        const DBHandle recorded = db_key_is_valid(component) ? component : stand_in.key;
        if (recorded != DB_NULL_HANDLE) {
            RecordGhostModify(recorded, id, value, count);
        }
        return 0;
    }
    if (IsImageAttribute(id) || ((id == uiattr::kVisible || id == uiattr::kMapped) && value != 0)) {
        dbg_show_image(component);
    }
    return 0;
}

int _ui_krn_allow_modify(DBHandle component, int id, intptr_t value, int count) {
    const int type = DataType(id);
    if (IsArray(type) || type == 5) {
        return 1;
    }
    bool unchanged = false;
    if (_ui_krn_has_attr(component, id)) {
        switch (type) {
        case 1:
        case 6:
        case 7:
        case 8: {
            int32_t stored = 0;
            unchanged = _ui_attr_retrieve(component, id, &stored) >= 0 && stored == int32_t(value);
            break;
        }
        case 2: {
            double stored = 0;
            const double* given = reinterpret_cast<const double*>(value);
            unchanged =
                given != nullptr && _ui_attr_retrieve(component, id, &stored) >= 0 && stored == *given;
            break;
        }
        case 3:
        case 4: {
            // Only an empty text replacing an empty one is the same value; texts are not compared.
            const void* given = reinterpret_cast<const void*>(value);
            const bool empty = given != nullptr && (type == 3 ? *static_cast<const char*>(given) == 0
                                                              : *static_cast<const char16_t*>(given) == 0);
            const void* stored = nullptr;
            if (empty && _ui_attr_retrieve(component, id, &stored) >= 0) {
                unchanged = stored == nullptr || (type == 3 ? *static_cast<const char*>(stored) == 0
                                                            : *static_cast<const char16_t*>(stored) == 0);
            }
            break;
        }
        default:
            break;
        }
    }
    if (!unchanged) {
        return 1;
    }
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(component);
    if (methods == nullptr || methods->force_modify == nullptr) {
        return 0;
    }
    return methods->force_modify(component, id, value, count);
}

int _ui_krn_attr_validate(int id, intptr_t value, int count) {
    if (unsigned(id) > unsigned(UI_ATTR_MAX) || !TableReady()) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - attempt to modify unknown attribute: %d",
                      "_ui_krn_attr_validate", id);
        return -1;
    }
    const int type = DataType(id);
    bool valid = true;
    if (IsArray(type)) {
        valid = _ui_krn_validate_array(id, type, reinterpret_cast<const void*>(value), count) == 0;
    } else {
        switch (type) {
        case 1:
            valid = _ui_krn_validate_int(id, int(value)) == 0;
            break;
        case 6:
            valid = _ui_krn_validate_int(id, value != 0 ? 1 : 0) == 0;
            break;
        case 7:
        case 8: {
            const int low = type == 7 ? -128 : -32768;
            const int high = type == 7 ? 255 : 65535;
            if (int(value) < low || int(value) > high) {
                _ui_msg_error(UI_MSG_APPLICATION, "Value %d out of range for attribute: %s", int(value),
                              Name(DB_NULL_HANDLE, id));
                dbg_err_crash("ui_modify", "Value %d out of range for attribute: %s", int(value),
                              Name(DB_NULL_HANDLE, id));
                valid = false;
            } else {
                valid = _ui_krn_validate_int(id, int(value)) == 0;
            }
            break;
        }
        case 2: {
            const double* given = reinterpret_cast<const double*>(value);
            if (given == nullptr) {
                _ui_msg_error(UI_MSG_APPLICATION, "Float value is NULL for attribute: %s",
                              Name(DB_NULL_HANDLE, id));
                valid = false;
            } else {
                valid = _ui_krn_validate_double(id, *given) == 0;
            }
            break;
        }
        case 3:
        case 4:
            valid = _ui_krn_validate_char(id, reinterpret_cast<const void*>(value)) == 0;
            break;
        case 5:
            break;
        default:
            _ui_msg_info(UI_MSG_INTERNAL, "%s - don't know how to validate attribute: %s",
                         "_ui_krn_attr_validate", Name(DB_NULL_HANDLE, id));
            break;
        }
    }
    if (!valid) {
        _ui_msg_error(UI_MSG_APPLICATION, "Error validating attribute: %s", Name(DB_NULL_HANDLE, id));
        return -1;
    }
    return 0;
}

namespace {

int InquireList(DBHandle component, va_list list, const char* caller, const char* body, int register_values) {
    va_list copy;
    va_copy(copy, list);
    ui_krn_args args(&copy);
    const ui_inquire_fn inquire = InquireMethod(component);
    int status = 0;
    while (true) {
        const int id = args.next_int();
        if (id == 0) {
            break;
        }
        if (!_ui_krn_attr_test(caller, component, id)) {
            status = -1;
            break;
        }
        if (_ui_krn_attr_inquire(component, id, &args, inquire, register_values, 0) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire: %s, for component: %s", body,
                          Name(component, id), Path(component));
            status = -1;
        }
    }
    va_end(copy);
    return status;
}

} // namespace

int _ui_krn_vinquire(DBHandle component, va_list list) {
    return InquireList(component, list, "ui_inquire", "_ui_krn_vinquire", 0);
}

int _ui_krn_inquire(DBHandle component, ...) {
    va_list list;
    va_start(list, component);
    const int result = _ui_krn_vinquire(component, list);
    va_end(list);
    return result;
}

int _ui_krn_vretrieve(DBHandle component, va_list list) {
    return InquireList(component, list, "ui_retrieve", "_ui_krn_vretrieve", 1);
}

int _ui_krn_attr_inquire(DBHandle component, int id, ui_krn_args* list, ui_inquire_fn inquire,
                         int register_values, int no_notify) {
    static const char* const kName = "_ui_krn_attr_inquire";
    if (id > UI_ATTR_MAX || !TableReady()) {
        _ui_msg_error(UI_MSG_APPLICATION, "Attempt to modify unknown attribute: %d, for component: %s", id,
                      Path(component));
        return -1;
    }
    const int type = DataType(id);
    int* count = nullptr;
    if (IsArray(type)) {
        count = static_cast<int*>(list->next_pointer());
    }
    void* value = list->next_pointer();
    if (IsArray(type) && count == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION,
                      "NULL argument found for count inquiring attribute: %s, for component: %s",
                      Name(component, id), Path(component));
        return -1;
    }
    if (!IsArray(type) && value == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "NULL argument found inquiring attribute: %s, for component: %s",
                      Name(component, id), Path(component));
        return -1;
    }
    if (!_ui_krn_appl_attr_allowed(component, id)) {
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot programmatically inquire attribute: %s, of component: %s",
                      Name(component, id), Path(component));
        return -1;
    }
    if (!no_notify && _ui_krn_inquire_sub_components(component, id) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire: %s, for sub-components of component: %s",
                      kName, Name(component, id), Path(component));
        return -1;
    }
    if (inquire == nullptr || inquire(component, id, value, count) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire attribute: %s, of component: %s", kName,
                      Name(component, id), Path(component));
        return -1;
    }
    if (_ui_debug_apis_on() &&
        _ui_krn_attr_value_text(component, id, intptr_t(value), count != nullptr ? *count : 0, 1) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to debug: %s, for component: %s", kName,
                      Name(component, id), Path(component));
        return -1;
    }
    if (register_values && value != nullptr && ReturnsBlock(type)) {
        void* returned = *static_cast<void**>(value);
        if (IsArray(type) && *count >= 0 && returned != nullptr) {
            _ui_krn_retrieve_register(id, returned, *count);
        } else if (!IsArray(type) && returned != nullptr) {
            _ui_krn_retrieve_register(id, returned, 0);
        }
    }
    return 0;
}

int _ui_krn_vfree(int first_id, va_list list) {
    va_list copy;
    va_copy(copy, list);
    ui_krn_args args(&copy);
    int status = 0;
    int id = first_id;
    while (id != 0) {
        if (!_ui_krn_attr_test("ui_free", DB_NULL_HANDLE, id)) {
            status = -1;
            break;
        }
        int type = 0;
        if (_ui_krn_attr_data_type(id, &type) != 0 || type == 0) {
            _ui_msg_error(UI_MSG_INTERNAL | UI_MSG_API, "Failed to get type of attribute");
            status = -1;
            break;
        }
        const int count = IsArray(type) ? args.next_int() : 0;
        void* variable = args.next_pointer();
        if (_ui_attr_free(id, variable, count) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL | UI_MSG_API, "Failed to free attribute, '%s'",
                          Name(DB_NULL_HANDLE, id));
            status = -1;
            break;
        }
        id = args.next_int();
    }
    va_end(copy);
    return status;
}

int _ui_krn_free(int first_id, ...) {
    va_list list;
    va_start(list, first_id);
    const int result = _ui_krn_vfree(first_id, list);
    va_end(list);
    return result;
}

int _ui_krn_class_vmodify(DBHandle component, va_list list) {
    const ui_modify_fn modify = ModifyMethod(component);
    if (modify == nullptr) {
        ui_krn_report_no_methods("_ui_krn_class_vmodify", component);
        return -1;
    }
    va_list copy;
    va_copy(copy, list);
    ui_krn_args args(&copy);
    int status = 0;
    while (true) {
        const int id = args.next_int();
        if (id == 0) {
            break;
        }
        if (_ui_krn_attr_test("ui_modify", component, id) == 0) {
            status = -1;
            break;
        }
        if (id > UI_ATTR_MAX || DataType(id) == 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "Attempt to modify unknown attribute: %d, for component: %s", id,
                          Path(component));
            status = -1;
            break;
        }
        int count = 0;
        const intptr_t value = ui_krn_take_value(DataType(id), &args, &count);
        if (modify(component, id, value, count) == -1) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to modify: %s, for component: %s",
                          "_ui_krn_class_vmodify", Name(component, id), Path(component));
            status = -1;
        }
    }
    va_end(copy);
    return status;
}

int _ui_krn_class_modify(DBHandle component, ...) {
    va_list list;
    va_start(list, component);
    const int result = _ui_krn_class_vmodify(component, list);
    va_end(list);
    return result;
}

int _ui_krn_class_vinquire(DBHandle component, const intptr_t* list) {
    const ui_inquire_fn inquire = InquireMethod(component);
    if (inquire == nullptr) {
        ui_krn_report_no_methods("_ui_krn_class_vinquire", component);
        return -1;
    }
    ui_krn_args args(list);
    int status = 0;
    while (true) {
        const int id = args.next_int();
        if (id == 0) {
            break;
        }
        if (!_ui_krn_attr_test("ui_inquire", component, id)) {
            return -1;
        }
        if (DataType(id) == 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "Attempt to inquire unknown attribute: %d, for component: %s", id,
                          Path(component));
            return -1;
        }
        const bool array = IsArray(DataType(id));
        int* count = array ? static_cast<int*>(args.next_pointer()) : nullptr;
        void* value = args.next_pointer();
        if ((array && count == nullptr) || (!array && value == nullptr)) {
            _ui_msg_error(UI_MSG_APPLICATION,
                          array ? "NULL argument found for count inquiring attribute: %s, for component: %s"
                                : "NULL argument found inquiring attribute: %s, for component: %s",
                          Name(component, id), Path(component));
            status = -1;
            continue;
        }
        if (status == 0 && _ui_krn_inquire_sub_components(component, id) != 0) {
            status = -1;
        }
        if (inquire(component, id, value, count) == -1) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire: %s, for component: %s",
                          "_ui_krn_class_vinquire", Name(component, id), Path(component));
            status = -1;
        }
    }
    return status;
}

int _ui_krn_class_inquire(DBHandle component, ...) {
    // Inquire items are words: the id and one or two pointers; gathered into a flat list.
    va_list list;
    va_start(list, component);
    std::vector<intptr_t> words;
    while (true) {
        const int id = va_arg(list, int);
        words.push_back(id);
        if (id == 0) {
            break;
        }
        if (IsArray(DataType(id))) {
            words.push_back(reinterpret_cast<intptr_t>(va_arg(list, void*)));
        }
        words.push_back(reinterpret_cast<intptr_t>(va_arg(list, void*)));
    }
    va_end(list);
    return _ui_krn_class_vinquire(component, words.data());
}

std::vector<intptr_t> ui_krn_attr_list_words(ui_krn_args* list) {
    std::vector<intptr_t> words;
    for (int id = list->next_int(); id != 0; id = list->next_int()) {
        words.push_back(id);
        const int type = DataType(id);
        if (type == 0) {
            // An id without attribute: _ui_krn_res_vmodify reports it.
            words.push_back(list->next_word());
            continue;
        }
        int count = 0;
        const intptr_t value = ui_krn_take_value(type, list, &count);
        if (IsArray(type)) {
            words.push_back(count);
        }
        words.push_back(value);
    }
    words.push_back(0);
    return words;
}

int _ui_krn_res_vmodify(DBHandle component, const intptr_t* list) {
    ui_krn_args args(list);
    int status = 0;
    while (true) {
        const int id = args.next_int();
        if (id == 0) {
            break;
        }
        if (id > UI_ATTR_MAX || !TableReady()) {
            _ui_msg_error(UI_MSG_APPLICATION, "Attempt to modify unknown attribute: %d, for component: %s",
                          id, Path(component));
            return -1;
        }
        int count = 0;
        const intptr_t value = ui_krn_take_value(DataType(id), &args, &count);
        if (_ui_krn_attr_validate(id, value, count) != 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "Invalid value found modifying attribute: %s, of component: %s",
                          Name(component, id), Path(component));
            status = -1;
            continue;
        }
        if (_ui_attr_modify(component, id, value, count) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to modify: %s, for component: %s",
                          "_ui_krn_res_vmodify", Name(component, id), Path(component));
            status = -1;
        }
    }
    return status;
}

int _ui_krn_vinquire_arg_list(const intptr_t* list, int id, void* out) {
    if (id > UI_ATTR_MAX || !TableReady()) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Attempt to modify unknown attribute: %d",
                      "_ui_krn_vinquire_arg_list", id);
        return -1;
    }
    ui_krn_args args(list);
    while (true) {
        const int item = args.next_int();
        if (item == 0) {
            return 0;
        }
        if (!_ui_krn_attr_test("_ui_krn_inquire_arg_list", DB_NULL_HANDLE, item)) {
            return -1;
        }
        const int type = DataType(item);
        int count = 0;
        const intptr_t value = ui_krn_take_value(type, &args, &count);
        if (item != id) {
            continue;
        }
        if (IsArray(type)) {
            if (out != nullptr) {
                *static_cast<intptr_t*>(out) = value;
            }
            return count;
        }
        if (out != nullptr) {
            if (type == 2) {
                const double* given = reinterpret_cast<const double*>(value);
                *static_cast<double*>(out) = given != nullptr ? *given : 0.0;
            } else {
                *static_cast<intptr_t*>(out) = value;
            }
        }
        return 0;
    }
}

int _ui_krn_scan_arg_list(const intptr_t* list) {
    ui_krn_args args(list);
    while (true) {
        const int id = args.next_int();
        if (id == 0) {
            return 0;
        }
        const int type = DataType(id);
        if (type == 0) {
            _ui_msg_error(UI_MSG_INTERNAL | UI_MSG_API, "Failed to get type of attribute");
            return -1;
        }
        int* count = IsArray(type) ? static_cast<int*>(args.next_pointer()) : nullptr;
        void** value = static_cast<void**>(args.next_pointer());
        if (value == nullptr || !ReturnsBlock(type) || *value == nullptr) {
            continue;
        }
        if (IsArray(type)) {
            if (count != nullptr && *count >= 0) {
                _ui_krn_retrieve_register(id, *value, *count);
            }
        } else {
            _ui_krn_retrieve_register(id, *value, 0);
        }
    }
}

void _ui_krn_push_retrieve_frame() {
    if (frames.capacity() == 0) {
        frames.reserve(16);
    }
    frames.emplace_back();
}

void _ui_krn_retrieve_register(int id, void* value, int count) {
    std::vector<RetrieveEntry>& frame = TopFrame();
    if (frame.size() == frame.capacity()) {
        frame.reserve(frame.size() + kFrameStep);
    }
    frame.push_back(RetrieveEntry{value, count, id});
}

namespace {

// Frees the top frame's values, last first: the status of the last free.
int FreeTopFrame() {
    std::vector<RetrieveEntry>& frame = TopFrame();
    int status = 0;
    for (size_t i = frame.size(); i-- > 0;) {
        void* value = frame[i].value;
        // The entry's value is freed through a variable that holds it, as a free list would.
        status = _ui_attr_free(frame[i].id, &value, frame[i].count);
    }
    std::vector<RetrieveEntry>().swap(frame);
    return status;
}

} // namespace

int _ui_krn_free_retrieve_frame() {
    FreeTopFrame();
    return 0;
}

int _ui_krn_pop_retrieve_frame() {
    const int status = FreeTopFrame();
    if (!frames.empty()) {
        frames.pop_back();
    }
    return status;
}

namespace {

// The sub-components of a component, in order (_SubComponents).
std::vector<DBHandle> SubComponents(DBHandle component) {
    int32_t* handles = nullptr;
    const int count = _ui_attr_probe(component, uiattr::k_SubComponents, &handles);
    std::vector<DBHandle> out;
    for (int i = 0; handles != nullptr && i < count; ++i) {
        out.push_back(DBHandle(handles[i]));
    }
    return out;
}

// The sub-component whose notification failed first, depth first; the null handle when none did.
DBHandle FailedInquireNotify(DBHandle component, int id) {
    for (DBHandle part : SubComponents(component)) {
        if (!_ui_krn_has_attr(part, id)) {
            continue;
        }
        if (_ui_krn_inquire_notify(part, id) == -1) {
            return part;
        }
        if (const DBHandle failed = FailedInquireNotify(part, id); failed != DB_NULL_HANDLE) {
            return failed;
        }
    }
    return DB_NULL_HANDLE;
}

// The walk reports its failure once, naming the sub-component that failed.
int InquireSubTree(DBHandle component, int id) {
    const DBHandle failed = FailedInquireNotify(component, id);
    if (failed == DB_NULL_HANDLE) {
        return 0;
    }
    _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire: %s, for sub-component: %s",
                  "_ui_krn_vinquire_sub_components", Name(failed, id), Path(failed));
    return -1;
}

int ModifySubTree(DBHandle component, int id, intptr_t value, int count) {
    for (DBHandle part : SubComponents(component)) {
        if (!_ui_krn_has_attr(part, id)) {
            continue;
        }
        const ui_inst_methods* methods = _ui_krn_get_inst_methods(part);
        if (methods == nullptr) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get instance methods from sub-component: %s",
                          "modify_sub_components", Path(part));
            return -1;
        }
        int result = 0;
        if (methods->modify_notify != nullptr) {
            result = methods->modify_notify(part, id);
        } else if (methods->modify != nullptr) {
            result = methods->modify(part, id, value, count);
        }
        if (result == -1) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to modify: %s, for sub-component: %s",
                          "modify_sub_components", Name(part, id), Path(part));
            return -1;
        }
        if (result != 0) {
            return result;
        }
        result = ModifySubTree(part, id, value, count);
        if (result != 0) {
            return result;
        }
    }
    return 0;
}

} // namespace

int _ui_krn_vinquire_sub_components(DBHandle component, int id, va_list) {
    return InquireSubTree(component, id);
}

int _ui_krn_inquire_sub_components(DBHandle component, int id, ...) {
    va_list cursor;
    va_start(cursor, id);
    const int result = _ui_krn_vinquire_sub_components(component, id, cursor);
    va_end(cursor);
    return result;
}

int _ui_krn_modify_sub_components(DBHandle component, int id, intptr_t value, int count) {
    return ModifySubTree(component, id, value, count);
}
