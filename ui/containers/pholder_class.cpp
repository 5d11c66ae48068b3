// The PHolder class: a stand-in for a component of another resource file. Once both its FileName
// and ResName are known the resource manager puts that component in its place; until then the
// values given to it are kept in its ".values" key for the component that replaces it.
#include "ui/containers/container_classes.h"
#include "ui/containers/detail/class_setup.h"

#include "ui/kernel/action_list.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/msg/msg.h"

#include <iterator>
#include <string>

namespace {

// The UI_ATTR_NONE entry ends the list, so new defaults go above it. UseOffsets and UseVisible
// start at 0, which means pholder_init_instance hands none of the placeholder's own offsets or
// visibility on unless they are switched on.
const ui_attr_default kPHolderDefaults[] = {
    {uiattr::kAttachLeft, 0},
    {uiattr::kAttachTop, 0},
    {uiattr::kAttachRight, 0},
    {uiattr::kAttachBottom, 0},
    {uiattr::kHorzOffset, -1},
    {uiattr::kVertOffset, -1},
    {uiattr::kLeftOffset, -1},
    {uiattr::kTopOffset, -1},
    {uiattr::kRightOffset, -1},
    {uiattr::kBottomOffset, -1},
    {uiattr::k_Width, -1},
    {uiattr::k_Height, -1},
    {uiattr::k_ClassParts, 0},
    {uiattr::kVisible, 0},
    {uiattr::kMapped, 0},
    {uiattr::kFileName, ui_default_empty_text},
    {uiattr::kResName, ui_default_empty_text},
    {uiattr::kAutoCopy, 0},
    {uiattr::kUseOffsets, 0},
    {uiattr::kUseVisible, 0},
    {UI_ATTR_NONE, 0},
};

// Registered together with its std::size, so this list has no end marker, unlike the defaults
// above.
const int32_t kPHolderApplicationAttrs[] = {
    uiattr::kAutoCopy,   uiattr::kUseOffsets, uiattr::kUseVisible,   uiattr::kFileName,
    uiattr::kResName,    uiattr::kLeftOffset, uiattr::kTopOffset,    uiattr::kRightOffset,
    uiattr::kBottomOffset, uiattr::kVisible,  uiattr::kMapped,
};

constexpr char kValuesKey[] = ".values";

// A missing value reads as empty text, so callers can test the first character without a null
// check.
const char* Text(DBHandle key, int attribute) {
    const auto* text = static_cast<const char*>(_ui_attr_retrieve_ptr(key, attribute));
    return text != nullptr ? text : "";
}

// The key of values held for the replacing component, made on first use with _ClassId -1 (a
// placeholder has no children, so it is its first subkey).
DBHandle ValuesKey(DBHandle pholder, bool make) {
    DBHandle values = db_subkey_by_name(pholder, kValuesKey);
    if (values != DB_NULL_HANDLE || !make) {
        return values;
    }
    values = db_add_key_by_handle(pholder, kValuesKey, DB_DIRECT_KEY);
    if (values == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    if (_ui_attr_modify(values, uiattr::k_ClassId, -1, 0) != 0) {
        return DB_NULL_HANDLE;
    }
    return values;
}

// A failure to make the key and a failure to store the value both come back as -1; the caller
// reports them.
int pholder_keep_value(DBHandle pholder, int attribute, intptr_t value, int count) {
    const DBHandle values = ValuesKey(pholder, true);
    return values != DB_NULL_HANDLE && _ui_attr_modify(values, attribute, value, count) == 0 ? 0 : -1;
}

// Values take one of three routes: the three flags stay on the placeholder, FileName and ResName
// are stored there and may start the replacement, and the rest goes to ".values".
int pholder_modify(DBHandle pholder, int attribute, intptr_t value, int count) {
    switch (attribute) {
    case uiattr::kAutoCopy:
    case uiattr::kUseOffsets:
    case uiattr::kUseVisible:
        return _ui_attr_modify(pholder, attribute, value, count);
    case uiattr::kFileName:
    case uiattr::kResName: {
        // Stored before the test below, so the two names may arrive in either order. Setting
        // FileName first finds ResName empty and returns 0; setting ResName then finds both and
        // starts the fix-up.
        if (_ui_attr_modify(pholder, attribute, value, count) != 0) {
            return -1;
        }
        const char* file_name = Text(pholder, uiattr::kFileName);
        const char* res_name = Text(pholder, uiattr::kResName);
        // One name without the other is a normal halfway state, not an error.
        if (*file_name == 0 || *res_name == 0) {
            return 0;
        }
        // The fix-up renames and may delete the placeholder: keep what the message needs first.
        const std::string file(file_name);
        const std::string path(_ui_krn_component_name(pholder) ? _ui_krn_component_name(pholder) : "?");
        const DBHandle component = _ui_krn_fixup_pholder(pholder, file.c_str(), res_name,
                                                         _ui_attr_retrieve_int(pholder, uiattr::kAutoCopy));
        if (component == DB_NULL_HANDLE) {
            _ui_msg_error(UI_MSG_APPLICATION, "Failed to fix up placeholder resource '%s' on component '%s'",
                          file.c_str(), path.c_str());
            return -1;
        }
        // When the dialog is already managed, the component arrives late and has to be managed and
        // announced to its parent here. Menu panes are left out of this step.
        const DBHandle dialog = _ui_krn_get_device_value(component);
        if (dialog != DB_NULL_HANDLE && _ui_krn_is_managed(dialog) == 1 &&
            (_ui_krn_get_class_id(component) & UI_CLASS_ID_MASK) != UI_CLASS_MENU_PANE) {
            _ui_krn_manage_sub_tree(component);
            _ui_krn_child_update(component);
        }
        return 0;
    }
    default:
        if (pholder_keep_value(pholder, attribute, value, count) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to add value to attr key", "pholder_modify");
            return -1;
        }
        return 0;
    }
}

// Answers 1 whatever the attribute. Most values end up in ".values", so the placeholder's own
// value says nothing about what it was given before.
int ForceModify(DBHandle, int, intptr_t, int) {
    return 1;
}

int Resize(DBHandle, int, int, int, int) {
    return 0;
}

// Both sizes are zero, so the placeholder asks its parent for no room.
int GetSize(DBHandle, ui_krn_size* size, ui_krn_size* minimum) {
    *size = {0, 0};
    *minimum = {0, 0};
    return 0;
}

// Hands the placeholder's own value to the replacing component unless one was given already.
void KeepOwn(DBHandle pholder, int attribute) {
    const DBHandle values = ValuesKey(pholder, true);
    // This tests whether a value is present, not what it is: a 0 or -1 that was given explicitly
    // counts and is left alone.
    if (values != DB_NULL_HANDLE && db_value_by_name(values, attribute) == DB_NULL_HANDLE) {
        // The value is read as an integer, which suits the offsets and the two visibility flags
        // that the callers pass.
        _ui_attr_modify(values, attribute, _ui_attr_retrieve_int(pholder, attribute), 0);
    }
}

int pholder_init_instance(DBHandle, DBHandle pholder, const char*) {
    if (_ui_attr_retrieve_int(pholder, uiattr::kUseOffsets) != 0) {
        for (const int attribute :
             {uiattr::kBottomOffset, uiattr::kRightOffset, uiattr::kTopOffset, uiattr::kLeftOffset}) {
            KeepOwn(pholder, attribute);
        }
    }
    if (_ui_attr_retrieve_int(pholder, uiattr::kUseVisible) != 0) {
        KeepOwn(pholder, uiattr::kMapped);
        KeepOwn(pholder, uiattr::kVisible);
    }
    return 0;
}

// The resource's values reach ".values" (and the special ones the placeholder) when an instance is
// made from it; FileName and ResName wait for the fix-up that follows the creation.
int pholder_init_resource(DBHandle instance, DBHandle resource) {
    // Having no resource, or an instance outside the instance database, means there is nothing to
    // copy and counts as success.
    if (resource == DB_NULL_HANDLE || db_key_is_valid(resource) == 0 || _ui_krn_in_instance_db(instance) != 1) {
        return 0;
    }
    // The walk ends below 600, where the ids that belong to a class begin.
    constexpr int kLastPlainAttribute = 598;
    for (int attribute = 1; attribute <= kLastPlainAttribute; ++attribute) {
        // Setting both names here would start the fix-up in the middle of the loop, before the
        // remaining values were kept for the new component.
        if (attribute == uiattr::kFileName || attribute == uiattr::kResName ||
            db_value_by_name(resource, attribute) == DB_NULL_HANDLE) {
            continue;
        }
        const int type = _ui_attr_data_type(attribute);
        constexpr int kFloat = 2;
        int status = 0;
        // A double travels as the address of a local variable, not in the word itself.
        if (type == kFloat) {
            double value = _ui_attr_retrieve_double(resource, attribute);
            status = pholder_modify(instance, attribute, reinterpret_cast<intptr_t>(&value), 0);
        } else if ((type & 0x100) != 0) {
            // For types with this bit the retrieved count has to go along with the word.
            intptr_t word = 0;
            const int count = _ui_attr_retrieve(resource, attribute, &word);
            status = pholder_modify(instance, attribute, word, count);
        } else if (type == 3 || type == 4 || type == 5) {
            status = pholder_modify(instance, attribute, intptr_t(_ui_attr_retrieve_ptr(resource, attribute)), 0);
        } else {
            status = pholder_modify(instance, attribute, _ui_attr_retrieve_int(resource, attribute), 0);
        }
        // The first failure ends the copy; values already handed over stay where they are.
        if (status != 0) {
            return -1;
        }
    }
    return 0;
}

} // namespace

int _ui_pholder_get_methods(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
                            ui_inst_methods* methods) {
    if (_ui_container_class_setup(class_key, nullptr, kPHolderDefaults, kPHolderApplicationAttrs, int(std::size(kPHolderApplicationAttrs)), "_ui_pholder_get_methods") != 0) {
        return -1;
    }
    // Nothing is written to the method tables until the class setup has succeeded. The earlier
    // entries are not saved, so the placeholder's methods chain to no others.
    class_methods->init_resource = pholder_init_resource;
    creation->init_instance = pholder_init_instance;
    methods->force_modify = ForceModify;
    methods->modify = pholder_modify;
    methods->resize = Resize;
    methods->get_size = GetSize;
    methods->destroy = nullptr;
    methods->refresh_colors = nullptr;
    return 0;
}
