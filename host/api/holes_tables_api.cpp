// External-data slots deleted by name, for the chart's table check. The class must exist in the
// model; the slot goes from the model and the model's version stamp moves on.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"
#include "host/session.h"

#include <algorithm>

namespace kormo::api {

int OzmExtdataSlotDelete_v(int app_id, OzmExtdataSlot* slot, int key_by_flag) {
    if (!slot || !slot->p_class) {
        return OZMEXTDATA_TK_BAD_DATA_ARGS;
    }
    if (key_by_flag != OZM_EXTDATA_KEY_BY_NAME) {
        return OZMEXTDATA_TK_BAD_KEY_BY_FLAG;
    }
    Model* m = model_of(slot->p_class->p_model);
    if (!m) {
        return OZMEXTDATA_TK_INVALID_OBJ_OR_CLASS;
    }
    // A class exists when the host lists it; a registered class without slots counts too.
    int count = 0;
    OzmName* names = nullptr;
    if (OzmExtdataClassNamesList_v(app_id, slot->p_class->p_model, &count, &names) != 0) {
        return OZMEXTDATA_TK_INVALID_OBJ_OR_CLASS;
    }
    std::string class_name = btk::u16::to_utf8(slot->p_class->class_name);
    bool known = false;
    for (int i = 0; i < count && !known; ++i) {
        known = btk::u16::to_utf8(names[i]) == class_name;
    }
    OzmArray array = names;
    OzmArrayFree_v(app_id, &array);
    if (!known) {
        return OZMEXTDATA_TK_INVALID_OBJ_OR_CLASS;
    }
    std::string name = btk::u16::to_utf8(slot->slot_name);
    auto it = std::find_if(m->extdata.begin(), m->extdata.end(),
                           [&](const ExtSlot& s) { return s.class_name == class_name && s.slot == name; });
    if (it == m->extdata.end()) {
        return OZMEXTDATA_TK_SLOT_NOT_FOUND;
    }
    m->extdata.erase(it);
    m->touch();
    return OZMEXTDATA_TK_NO_ERROR;
}

} // namespace kormo::api
