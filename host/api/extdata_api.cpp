// External data: classes of a model and their slots, found by name. A class exists while it holds
// slots or was registered in the session; slots hold an integer, a real or a wide text. Name lists
// are host arrays of OzmName (freed with OzmArrayFree); read data comes from malloc and goes back
// through OzmExtdataFree. Answers are the external-data family's codes.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"
#include "host/host_array.h"
#include "host/session.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kormo::api {

namespace {

constexpr std::size_t max_extdata_name = 31;

std::vector<std::string> class_list(const Model& m) {
    std::vector<std::string> names;
    auto add = [&](const std::string& n) {
        if (std::find(names.begin(), names.end(), n) == names.end()) {
            names.push_back(n);
        }
    };
    for (const ExtSlot& s : m.extdata) {
        add(s.class_name);
    }
    for (const std::string& c : m.extdata_classes) {
        add(c);
    }
    return names;
}

bool has_class(const Model& m, const std::string& name) {
    std::vector<std::string> all = class_list(m);
    return std::find(all.begin(), all.end(), name) != all.end();
}

// Checks a name the caller hands over: 0, or the code that refuses it.
int check_name(const char16_t* name, int empty_code) {
    if (!name || !*name) {
        return empty_code;
    }
    return std::char_traits<char16_t>::length(name) > max_extdata_name ? OZMEXTDATA_TK_NAMES_TOO_LONG
                                                                       : OZMEXTDATA_TK_NO_ERROR;
}

// The model of a class handle when the class exists in it.
Model* class_model(const OzmExtdataClass* c) {
    Model* m = c ? model_of(c->p_model) : nullptr;
    return m && has_class(*m, btk::u16::to_utf8(c->class_name)) ? m : nullptr;
}

ExtSlot* find_slot(Model& m, const std::string& class_name, const std::string& slot) {
    auto it = std::find_if(m.extdata.begin(), m.extdata.end(),
                           [&](const ExtSlot& s) { return s.class_name == class_name && s.slot == slot; });
    return it == m.extdata.end() ? nullptr : &*it;
}

int names_array(const std::vector<std::string>& names, int* count, OzmName** out) {
    void* array = nullptr;
    int status = arrays::alloc(0, sizeof(OzmName), 1, &array);
    for (std::size_t i = 0; status == OZM_TK_NO_ERROR && i < names.size(); ++i) {
        OzmName name{};
        btk::u16::copy(name, 32, btk::u16::from_utf8(names[i]));
        status = arrays::add(&array, -1, 1, &name);
    }
    if (status != OZM_TK_NO_ERROR) {
        arrays::free_array(&array);
        return OZMEXTDATA_TK_ERROR;
    }
    *count = static_cast<int>(names.size());
    *out = static_cast<OzmName*>(array);
    return OZMEXTDATA_TK_NO_ERROR;
}

// The slot a handle names, found by name: the only key the session keeps.
int slot_of(OzmExtdataSlot* slot, int key_by_flag, ExtSlot** found, Model** model) {
    if (!slot) {
        return OZMEXTDATA_TK_BAD_DATA_ARGS;
    }
    if (key_by_flag != OZM_EXTDATA_KEY_BY_NAME) {
        return OZMEXTDATA_TK_BAD_KEY_BY_FLAG;
    }
    Model* m = class_model(slot->p_class);
    if (!m) {
        return OZMEXTDATA_TK_INVALID_OBJ_OR_CLASS;
    }
    *found = find_slot(*m, btk::u16::to_utf8(slot->p_class->class_name), btk::u16::to_utf8(slot->slot_name));
    *model = m;
    return *found ? OZMEXTDATA_TK_NO_ERROR : OZMEXTDATA_TK_SLOT_NOT_FOUND;
}

template <typename T> void* copy_out(const T* data, std::size_t bytes) {
    void* block = std::malloc(bytes);
    if (block) {
        std::memcpy(block, data, bytes);
    }
    return block;
}

} // namespace

int OzmExtdataClassRegister_v(int, OzmMdl model, const char16_t* name, OzmExtdataClass* extdata_class) {
    Model* m = model_of(model);
    if (!m || !extdata_class) {
        return m ? OZMEXTDATA_TK_BAD_DATA_ARGS : OZMEXTDATA_TK_INVALID_OBJ_OR_CLASS;
    }
    if (int refused = check_name(name, OZMEXTDATA_TK_BAD_DATA_ARGS)) {
        return refused;
    }
    std::string key = btk::u16::to_utf8(name);
    if (has_class(*m, key)) {
        return OZMEXTDATA_TK_CLASS_OR_SLOT_EXISTS;
    }
    m->extdata_classes.push_back(key);
    m->touch();
    extdata_class->p_model = model;
    btk::u16::copy(extdata_class->class_name, 32, name);
    return OZMEXTDATA_TK_NO_ERROR;
}

int OzmExtdataClassUnregister_v(int, OzmExtdataClass* extdata_class) {
    Model* m = class_model(extdata_class);
    if (!m) {
        return OZMEXTDATA_TK_INVALID_OBJ_OR_CLASS;
    }
    std::string key = btk::u16::to_utf8(extdata_class->class_name);
    std::erase_if(m->extdata, [&](const ExtSlot& s) { return s.class_name == key; });
    std::erase(m->extdata_classes, key);
    m->touch();
    return OZMEXTDATA_TK_NO_ERROR;
}

int OzmExtdataClassNamesList_v(int, OzmMdl model, int* count, OzmName** names) {
    Model* m = model_of(model);
    if (!m) {
        return OZMEXTDATA_TK_INVALID_OBJ_OR_CLASS;
    }
    if (!count || !names) {
        return OZMEXTDATA_TK_BAD_DATA_ARGS;
    }
    return names_array(class_list(*m), count, names);
}

int OzmExtdataSlotCreate_v(int, OzmExtdataClass* extdata_class, const char16_t* name, OzmExtdataSlot* slot) {
    Model* m = class_model(extdata_class);
    if (!m) {
        return OZMEXTDATA_TK_INVALID_OBJ_OR_CLASS;
    }
    if (!slot) {
        return OZMEXTDATA_TK_BAD_DATA_ARGS;
    }
    if (int refused = check_name(name, OZMEXTDATA_TK_INVALID_SLOT_NAME)) {
        return refused;
    }
    std::string class_name = btk::u16::to_utf8(extdata_class->class_name);
    std::string key = btk::u16::to_utf8(name);
    if (find_slot(*m, class_name, key)) {
        return OZMEXTDATA_TK_CLASS_OR_SLOT_EXISTS;
    }
    ExtSlot created;
    created.class_name = class_name;
    created.slot = key;
    created.empty = true;
    m->extdata.push_back(created);
    m->touch();
    slot->p_class = extdata_class;
    btk::u16::copy(slot->slot_name, 32, name);
    slot->slot_id = -1; // slots are kept by name only
    return OZMEXTDATA_TK_NO_ERROR;
}

int OzmExtdataSlotNamesList_v(int, OzmExtdataClass* extdata_class, int* count, OzmName** names) {
    Model* m = class_model(extdata_class);
    if (!m) {
        return OZMEXTDATA_TK_INVALID_OBJ_OR_CLASS;
    }
    if (!count || !names) {
        return OZMEXTDATA_TK_BAD_DATA_ARGS;
    }
    std::string class_name = btk::u16::to_utf8(extdata_class->class_name);
    std::vector<std::string> list;
    for (const ExtSlot& s : m->extdata) {
        if (s.class_name == class_name) {
            list.push_back(s.slot);
        }
    }
    return names_array(list, count, names);
}

int OzmExtdataSlotWrite_v(int, OzmExtdataSlot* slot, int key_by_flag, int data_type, int, const void* data) {
    ExtSlot* found = nullptr;
    Model* m = nullptr;
    if (int status = slot_of(slot, key_by_flag, &found, &m)) {
        return status;
    }
    if (!data) {
        return OZMEXTDATA_TK_BAD_DATA_ARGS;
    }
    switch (data_type) {
    case OZM_EXTDATA_INTEGER:
        found->value = static_cast<long>(*static_cast<const int*>(data));
        break;
    case OZM_EXTDATA_DOUBLE:
        found->value = *static_cast<const double*>(data);
        break;
    case OZM_EXTDATA_WIDE_STRING:
        found->value = std::u16string(static_cast<const char16_t*>(data));
        break;
    default:
        return OZMEXTDATA_TK_INVALID_OBJ_TYPE;
    }
    found->empty = false;
    m->touch();
    return OZMEXTDATA_TK_NO_ERROR;
}

int OzmExtdataSlotRead_v(int, OzmExtdataSlot* slot, int key_by_flag, int* data_type, int* size, void** data) {
    ExtSlot* found = nullptr;
    Model* m = nullptr;
    if (int status = slot_of(slot, key_by_flag, &found, &m)) {
        return status;
    }
    if (!data_type || !size || !data) {
        return OZMEXTDATA_TK_BAD_DATA_ARGS;
    }
    if (found->empty) {
        return OZMEXTDATA_TK_EMPTY_SLOT;
    }
    // Sizes are in bytes; a text's counts its terminator.
    void* block = nullptr;
    std::size_t bytes = 0;
    if (const long* i = std::get_if<long>(&found->value)) {
        int v = static_cast<int>(*i);
        bytes = sizeof v;
        block = copy_out(&v, bytes);
        *data_type = OZM_EXTDATA_INTEGER;
    } else if (const double* d = std::get_if<double>(&found->value)) {
        bytes = sizeof *d;
        block = copy_out(d, bytes);
        *data_type = OZM_EXTDATA_DOUBLE;
    } else {
        const std::u16string& text = std::get<std::u16string>(found->value);
        bytes = (text.size() + 1) * sizeof(char16_t);
        block = copy_out(text.c_str(), bytes);
        *data_type = OZM_EXTDATA_WIDE_STRING;
    }
    if (!block) {
        return OZMEXTDATA_TK_ERROR;
    }
    *size = static_cast<int>(bytes);
    *data = block;
    return OZMEXTDATA_TK_NO_ERROR;
}

int OzmExtdataFree_v(int, void** data) {
    if (!data) {
        return OZMEXTDATA_TK_BAD_DATA_ARGS;
    }
    std::free(*data);
    *data = nullptr;
    return OZMEXTDATA_TK_NO_ERROR;
}

} // namespace kormo::api
