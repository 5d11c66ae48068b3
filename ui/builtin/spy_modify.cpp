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

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace a = uiattr;
constexpr const char* kDevice = spy_modify::kDevice;
enum : int { kStringInput = 0, kWideInput = 1, kIntegerInput = 2, kDoubleInput = 3 };

const char* const kResourceText =
    "(Dialog uispy_attr_mod_dlg (Components (Tab value_tab scalar_page array_page) (SubLayout button_layout))"
    " (Resources (.Label \"Modify Attribute\") (.AcceleratorCode 65536) (.DefaultButton \"cancel_button\")"
    " (.DialogStyle 3) (value_tab.AttachLeft True) (value_tab.AttachRight True) (value_tab.Collapsable True)"
    ""
    " (.Layout (Grid (Rows 1 0) (Cols 1) value_tab button_layout))))"
    "(Layout scalar_page (Components (Label scalar_label) (InputPanel scalar_input))"
    " (Resources (scalar_label.Label \"Value:\") (scalar_label.AttachRight True) (scalar_input.AttachLeft "
    "True)"
    " (scalar_input.AttachRight True) (scalar_input.MaxLen 65535) (scalar_input.Columns 32)"
    " (.Layout (Grid (Rows 0) (Cols 0 1) scalar_label scalar_input))))"
    "(Layout array_page (Components (List array_list) (InputPanel array_input) (PushButton array_add)"
    " (PushButton array_sub))"
    " (Resources (array_list.AttachLeft True) (array_list.AttachRight True) (array_list.VisibleRows 8)"
    " (array_list.SelectionPolicy 2) (array_input.AttachLeft True) (array_input.AttachRight True)"
    " (array_add.Label \"+\") (array_add.Sensitive False) (array_add.AttachRight True)"
    " (array_sub.Label \"-\") (array_sub.Sensitive False) (array_sub.AttachRight True)"
    " (.Layout (Grid (Rows 1 0 0) (Cols 1 0 0) (Size 1 3) array_list (Pos 2 1) (Size 1 3) array_input"
    " (Pos 3 2) array_add array_sub))))"
    "(Layout button_layout (Components (PushButton ok_button) (PushButton apply_button) (PushButton "
    "cancel_button))"
    " (Resources (ok_button.Label \"OK\") (apply_button.Label \"&Apply\") (cancel_button.Label \"Cancel\")"
    " (ok_button.TopOffset 2) (apply_button.TopOffset 2) (cancel_button.TopOffset 2)"
    " (.Layout (Grid (Rows 0) (Cols 1 0 0 0) (Pos 1 2) ok_button apply_button cancel_button))))";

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
        ui_modify(kDevice, field, a::kInputType, kDoubleInput, a::kDouble, slot.number, 0);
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
    if (ui_create_device_from_string(kDevice, kDevice, kResourceText) != 0) {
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
            (void)_ui_krn_class_modify(key, attribute, value, 0);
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
