// The Modify Attribute dialog: one attribute of the inspected component, shown in an input field
// (scalars) or a list (arrays, shown only), applied through the component's class.
#include "ui/builtin/spy_modify.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "ui/builtin/chooser_common.h"
#include "ui/builtin/spy_properties.h"
#include "ui/builtin/spy_values.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/operations.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace a = uiattr;
constexpr const char* kDevice = spy_modify::kDevice;
enum : int { kStringInput = 0, kWideInput = 1, kIntegerInput = 2, kDoubleInput = 3 };

constexpr int kAddComponentOp = 2053;

// Grid settings go with the add: the kernel places the new child with them.
struct Cell {
    int row = 0;
    int column = 0;
    int horz_cells = 1;
    int horz_resize = 1;
    int vert_resize = 1;
};

bool Add(const char* parent, const char* name, const char* class_name, Cell c) {
    return ui_do_operation(kDevice, parent, kAddComponentOp, name, class_name, a::k_GridRow, c.row, a::k_GridCol,
                           c.column, a::k_GridHorzCells, c.horz_cells, a::k_GridHorzResize, c.horz_resize,
                           a::k_GridVertResize, c.vert_resize, 0) == 0;
}

// The dialog made in code, component by component.
bool Build() {
    if (ui_global_do_operation(UI_create_dialog_component_Op, kDevice, a::kLabel, u"Modify Attribute", 0) != 0) {
        return false;
    }
    bool made =
        ui_modify(kDevice, kDevice, a::kAcceleratorCode, 65536, 0) == 0 &&
        Add(kDevice, "value_tab", "Tab", {0, 0}) &&
        ui_modify(kDevice, "value_tab", a::kAttachLeft, 1, a::kAttachRight, 1, a::kCollapsable, 1, 0) == 0 &&
        Add(kDevice, "button_layout", "Layout", {1, 0, 1, 1, 0}) &&
        ui_modify(kDevice, "button_layout", a::kAttachLeft, 1, a::kAttachRight, 1, 0) == 0 &&
        ui_do_operation(kDevice, "value_tab", kAddComponentOp, "scalar_page", "Layout", 0) == 0 &&
        ui_do_operation(kDevice, "value_tab", kAddComponentOp, "array_page", "Layout", 0) == 0 &&
        Add("scalar_page", "scalar_label", "Label", {0, 0, 1, 0}) &&
        ui_modify(kDevice, "scalar_label", a::kAttachRight, 1, a::kLabel, u"Value:", 0) == 0 &&
        Add("scalar_page", "scalar_input", "InputPanel", {0, 1}) &&
        ui_modify(kDevice, "scalar_input", a::kAttachLeft, 1, a::kAttachRight, 1, a::kMaxLen, 65535, 0) == 0 &&
        Add("array_page", "array_list", "List", {0, 0, 3}) &&
        ui_modify(kDevice, "array_list", a::kAttachLeft, 1, a::kAttachRight, 1, a::kVisibleRows, 8,
                  a::kSelectionPolicy, 2, 0) == 0 &&
        Add("array_page", "array_input", "InputPanel", {1, 0, 3}) &&
        ui_modify(kDevice, "array_input", a::kAttachLeft, 1, a::kAttachRight, 1, 0) == 0 &&
        Add("array_page", "array_add", "PushButton", {2, 1, 1, 0}) &&
        ui_modify(kDevice, "array_add", a::kAttachRight, 1, a::kLabel, u"+", a::kSensitive, 0, 0) == 0 &&
        Add("array_page", "array_sub", "PushButton", {2, 2, 1, 0}) &&
        ui_modify(kDevice, "array_sub", a::kAttachRight, 1, a::kLabel, u"-", a::kSensitive, 0, 0) == 0;
    const struct {
        const char* name;
        const char16_t* label;
        int column;
    } buttons[] = {{"ok_button", u"OK", 1}, {"apply_button", u"&Apply", 2}, {"cancel_button", u"Cancel", 3}};
    for (const auto& b : buttons) {
        made = made && Add("button_layout", b.name, "PushButton", {1, b.column, 1, 0, 0}) &&
               ui_modify(kDevice, b.name, a::kTopOffset, 2, a::kLabel, b.label, 0) == 0;
    }
    if (!made || ui_modify(kDevice, kDevice, a::kDefaultButton, "cancel_button", 0) != 0) {
        ui_destroy_device(kDevice);
        return false;
    }
    return true;
}

bool IntegerKind(int kind) {
    return _dui_spy_integer_kind(kind);
}

std::u16string ElementLabel(int kind, const void* elements, int i) {
    switch (kind) {
    case DB_FloatArray:
        return btk::u16::from_utf8(_dui_spy_printf("%g", static_cast<const double*>(elements)[i]));
    case DB_AsciiArray: {
        const char* s = static_cast<const char* const*>(elements)[i];
        return btk::u16::from_utf8(s != nullptr ? s : "");
    }
    case DB_WcharArray: {
        const char16_t* s = static_cast<const char16_t* const*>(elements)[i];
        return s != nullptr ? s : u"";
    }
    case DB_VoidArray:
        return btk::u16::from_utf8(_dui_spy_printf("%p", static_cast<void* const*>(elements)[i]));
    default:
        return btk::u16::from_utf8(_dui_spy_printf("%d", static_cast<const int32_t*>(elements)[i]));
    }
}

void ShowArray(DBHandle key, int attribute, int kind) {
    void* elements = nullptr;
    const int count = _ui_attr_retrieve(key, attribute, &elements);
    std::vector<std::string> names;
    std::vector<std::u16string> labels;
    for (int i = 0; elements != nullptr && i < count; ++i) {
        names.push_back(std::to_string(i));
        labels.push_back(ElementLabel(kind, elements, i));
    }
    std::vector<const char*> n;
    std::vector<const char16_t*> l;
    for (size_t i = 0; i < names.size(); ++i) {
        n.push_back(names[i].c_str());
        l.push_back(labels[i].c_str());
    }
    ui_modify(kDevice, "value_tab", a::k_SelectedName, "array_page", 0);
    ui_modify(kDevice, "array_list", a::kNames, int(n.size()), n.data(), a::kLabels, int(l.size()), l.data(),
              0);
}

void ShowScalar(DBHandle key, int attribute, int kind) {
    dui_spy_value v;
    // A value the key lacks shows as zero or empty.
    (void)_dui_spy_read_value(key, attribute, &v);
    const auto& slot = v.slot;
    const char* field = "scalar_input";
    if (IntegerKind(kind)) {
        ui_modify(kDevice, field, a::kInputType, kIntegerInput, a::kInteger, slot.word, 0);
    } else if (kind == DB_Float) {
        // Doubles go by address through the attribute calls.
        ui_modify(kDevice, field, a::kInputType, kDoubleInput, a::kDouble, &slot.number, 0);
    } else if (kind == DB_Ascii) {
        const char* text = static_cast<const char*>(slot.pointer);
        ui_modify(kDevice, field, a::kInputType, kStringInput, a::kString, text != nullptr ? text : "", 0);
    } else if (kind == DB_Wchar) {
        const char16_t* text = static_cast<const char16_t*>(slot.pointer);
        // A secret is edited in a field that shows it as asterisks.
        if (_dui_spy_is_secret(key, attribute)) {
            ui_modify(kDevice, field, a::kPassword, 1, 0);
        }
        ui_modify(kDevice, field, a::kInputType, kWideInput, a::kWideString, text != nullptr ? text : u"", 0);
    } else {
        ui_modify(kDevice, field, a::kInputType, kStringInput, a::kString,
                  _dui_spy_printf("%p", slot.pointer).c_str(), 0);
    }
}

int CloseAction(void*, void*) {
    return ui_exit_device(kDevice, 0);
}

int ApplyAction(void* record, void* close) {
    return _dui_spy_apply_attribute(static_cast<dui_spy_selection*>(record), close != nullptr ? 1 : 0);
}

} // namespace

int _dui_spy_modify_attribute(dui_spy_selection* record) {
    if (record == nullptr || record->device == nullptr) {
        return -1;
    }
    const std::vector<std::string> selected =
        ui_builtin::names_of(record->device, "attributes", a::k_SelectedNames);
    if (selected.empty()) {
        return -1;
    }
    const int attribute = std::atoi(selected[0].c_str());
    int kind = -1;
    if (attribute < 1 || attribute > 776 || _ui_krn_attr_kind(attribute, &kind) != 0 ||
        _ui_attr_data_type(attribute) == 0 || !db_key_is_valid(record->key)) {
        return -1;
    }
    record->attribute = attribute;
    if (!Build()) {
        return -1;
    }
    ui_add_action(kDevice, kDevice, UI_CLOSE_ACTION, CloseAction, nullptr, nullptr);
    ui_add_action(kDevice, "cancel_button", UI_ACTIVATE_ACTION, CloseAction, nullptr, nullptr);
    ui_add_action(kDevice, "ok_button", UI_ACTIVATE_ACTION, ApplyAction, record, reinterpret_cast<void*>(1));
    ui_add_action(kDevice, "apply_button", UI_ACTIVATE_ACTION, ApplyAction, record, nullptr);
    if ((db_type_kind(kind) & DB_KIND_ARRAY) != 0) {
        ShowArray(record->key, attribute, kind);
    } else {
        ShowScalar(record->key, attribute, kind);
    }
    (void)ui_builtin::manage_dialog(kDevice);
    (void)ui_activate_device(kDevice);
    ui_destroy_device(kDevice);
    return 0;
}

int _dui_spy_apply_attribute(dui_spy_selection* record, int close) {
    int kind = -1;
    const int attribute = record->attribute;
    const DBHandle key = record->key;
    if (db_key_is_valid(key) && _ui_krn_attr_kind(attribute, &kind) == 0 &&
        (db_type_kind(kind) & DB_KIND_ARRAY) == 0) {
        const char* field = "scalar_input";
        // A value the class refuses is reported by its modify method; the dialog stays for another try.
        if (IntegerKind(kind)) {
            int32_t value = 0;
            ui_inquire(kDevice, field, a::kInteger, &value, 0);
            (void)_ui_krn_class_modify(key, attribute, value, 0);
        } else if (kind == DB_Float) {
            double value = 0;
            ui_inquire(kDevice, field, a::kDouble, &value, 0);
            (void)_ui_krn_class_modify(key, attribute, &value, 0);
        } else if (kind == DB_Ascii) {
            char* value = nullptr;
            ui_inquire(kDevice, field, a::kString, &value, 0);
            (void)_ui_krn_class_modify(key, attribute, value != nullptr ? value : "", 0);
            ui_free(a::kString, &value, 0);
        } else if (kind == DB_Wchar) {
            char16_t* value = nullptr;
            ui_inquire(kDevice, field, a::kWideString, &value, 0);
            (void)_ui_krn_class_modify(key, attribute, value != nullptr ? value : u"", 0);
            ui_free(a::kWideString, &value, 0);
        }
    }
    _dui_spy_cache_set(DB_NULL_HANDLE);
    _dui_spy_cache_set(key);
    _dui_spy_refresh_view(record->device, key, record->item_name);
    if (close) {
        return ui_exit_device(kDevice, 1);
    }
    return 0;
}

int _dui_spy_modify_action(void* record, void*) {
    // Nothing to modify (no selection, an internal id) leaves the window as it is.
    (void)_dui_spy_modify_attribute(static_cast<dui_spy_selection*>(record));
    return 0;
}
