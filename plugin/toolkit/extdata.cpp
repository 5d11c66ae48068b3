#include "plugin/toolkit/extdata.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <string>

namespace {

std::u16string with_args(const char16_t* head, std::u16string_view a, std::u16string_view b = {},
                         bool two = false) {
    std::u16string name = std::u16string(head) + u"(" + std::u16string(a);
    if (two) {
        name += u"," + std::u16string(b);
    }
    return name + u")";
}

int fail(const char16_t* label, const std::u16string& log_name, int result) {
    CKRZ_Text::TrailFixedResult(label, log_name.c_str(), u"OZM_TK_GENERAL_ERROR");
    return result;
}

// The external-data status name as a comment, then the failed call's line.
int fail_listing(int status, const char16_t* label, const std::u16string& log_name) {
    char16_t name[256];
    CKRZ_Text::ExtdataErrorName(status, name, 256);
    CKRZ_Text::TrailComment(name);
    return fail(label, log_name, -1);
}

} // namespace

int CKRZ_OzmExtdata::COzmE::ClassRegister(OzmMdl model, const char16_t* name,
                                          OzmExtdataClass* extdata_class) {
    std::u16string log_name = with_args(u"CKRZ_OzmExtdata::COzmE::ClassRegister", btk::u16::view(name));
    const CKRZ_TrailScope trail(log_name.c_str());
    if (btk::u16::length(name) >= 32) {
        CKRZ_Text::TrailFixedResult(u"_tcslen(ptClassName)", log_name.c_str(), u"OZM_TK_LINE_TOO_LONG");
        return OZM_TK_LINE_TOO_LONG;
    }
    int status = OzmExtdataClassRegister(model, name, extdata_class);
    if (status != 0 && status != OZMEXTDATA_TK_CLASS_OR_SLOT_EXISTS) {
        return fail(u"OzmExtdataClassRegister()", log_name, -1);
    }
    extdata_class->p_model = model;
    btk::u16::copy(extdata_class->class_name, 32, btk::u16::view(name));
    return 0;
}

int CKRZ_OzmExtdata::COzmE::SlotCreate(OzmExtdataClass* extdata_class, const char16_t* name,
                                       OzmExtdataSlot* slot) {
    std::u16string log_name =
        with_args(u"CKRZ_OzmExtdata::COzmE::SlotCreate", btk::u16::view(extdata_class->class_name),
                  btk::u16::view(name), true);
    const CKRZ_TrailScope trail(log_name.c_str());
    if (btk::u16::length(name) >= 32) {
        CKRZ_Text::TrailFixedResult(u"_tcslen(ptSlotName)", log_name.c_str(), u"OZM_TK_LINE_TOO_LONG");
        return OZM_TK_LINE_TOO_LONG;
    }
    int status = OzmExtdataSlotCreate(extdata_class, name, slot);
    if (status != 0 && status != OZMEXTDATA_TK_CLASS_OR_SLOT_EXISTS) {
        return fail(u"OzmExtdataSlotCreate()", log_name, -1);
    }
    slot->p_class = extdata_class;
    btk::u16::copy(slot->slot_name, 32, btk::u16::view(name));
    slot->slot_id = -1;
    return 0;
}

int CKRZ_OzmExtdata::COzmE::SlotWrite(OzmExtdataSlot* slot, const char16_t* value) {
    std::u16string log_name(
        btk::u16::cut(with_args(u"CKRZ_OzmExtdata::COzmE::SlotWrite", btk::u16::view(slot->slot_name),
                                btk::u16::view(value), true),
                      511));
    const CKRZ_TrailScope trail(log_name.c_str());
    if (btk::u16::length(value) >= 512) {
        CKRZ_Text::TrailFixedResult(u"_tcslen(ptValue)", log_name.c_str(), u"OZM_TK_LINE_TOO_LONG");
        return OZM_TK_LINE_TOO_LONG;
    }
    if (OzmExtdataSlotWrite(slot, OZM_EXTDATA_KEY_BY_NAME, OZM_EXTDATA_WIDE_STRING, 0, value) != 0) {
        return fail(u"OzmExtdataSlotWrite()", log_name, -1);
    }
    return 0;
}

int CKRZ_OzmExtdata::Init(OzmMdl model) {
    const std::u16string log_name = u"CKRZ_OzmExtdata::Init()";
    const CKRZ_TrailScope trail(log_name.c_str());
    mClassSize = 0;
    mClasses.RemoveAll();
    int count = 0;
    OzmName* class_names = nullptr;
    int status = OzmExtdataClassNamesList(model, &count, &class_names);
    if (status != 0) {
        return fail_listing(status, u"OzmExtdataClassNamesList()", log_name);
    }
    for (int c = 0; c < count; ++c) {
        SClass cls;
        mLastStatus = COzmE::ClassRegister(model, class_names[c], &cls.Class);
        if (mLastStatus != 0) {
            continue;
        }
        btk::u16::copy(cls.tClassName, 32, btk::u16::view(class_names[c]));
        int slot_count = 0;
        OzmName* slot_names = nullptr;
        status = OzmExtdataSlotNamesList(&cls.Class, &slot_count, &slot_names);
        if (status != 0) {
            OzmArrayFree(reinterpret_cast<OzmArray*>(&class_names));
            return fail_listing(status, u"OzmExtdataSlotNamesList()", log_name);
        }
        for (int s = 0; s < slot_count; ++s) {
            SSlot slot;
            mLastStatus = COzmE::SlotCreate(&cls.Class, slot_names[s], &slot.Slot);
            if (mLastStatus != 0) {
                continue;
            }
            int type = 0;
            int size = 0;
            void* data = nullptr;
            status = OzmExtdataSlotRead(&slot.Slot, OZM_EXTDATA_KEY_BY_NAME, &type, &size, &data);
            if (status != 0) {
                OzmArrayFree(reinterpret_cast<OzmArray*>(&slot_names));
                OzmArrayFree(reinterpret_cast<OzmArray*>(&class_names));
                return fail_listing(status, u"OzmExtdataSlotRead()", log_name);
            }
            if (type == OZM_EXTDATA_WIDE_STRING) {
                btk::u16::copy(slot.tSlotName, 32, btk::u16::view(slot_names[s]));
                btk::u16::copy(slot.tValue, 512, btk::u16::view(static_cast<const char16_t*>(data)));
                cls.Slots.Add(slot);
            }
            OzmExtdataFree(&data);
        }
        cls.nSlots = static_cast<int>(cls.Slots.GetSize());
        OzmArrayFree(reinterpret_cast<OzmArray*>(&slot_names));
        mClasses.Add(cls);
    }
    OzmArrayFree(reinterpret_cast<OzmArray*>(&class_names));
    // The slots point at their class handle, which lives in the cache now.
    for (INT_PTR c = 0; c < mClasses.GetSize(); ++c) {
        for (INT_PTR s = 0; s < mClasses[c].Slots.GetSize(); ++s) {
            mClasses[c].Slots[s].Slot.p_class = &mClasses[c].Class;
        }
    }
    mClassSize = static_cast<int>(mClasses.GetSize());
    return 0;
}

int CKRZ_OzmExtdata::GetValue(const char16_t* class_name, const char16_t* slot_name, char16_t* value) const {
    std::u16string log_name =
        with_args(u"CKRZ_OzmExtdata::GetValue", btk::u16::view(class_name), btk::u16::view(slot_name), true);
    const CKRZ_TrailScope trail(log_name.c_str());
    if (mClassSize == 0) {
        return fail(u"mClassSize == 0", log_name, -1);
    }
    for (INT_PTR c = 0; c < mClasses.GetSize(); ++c) {
        if (btk::u16::view(mClasses[c].tClassName) != btk::u16::view(class_name)) {
            continue;
        }
        for (INT_PTR s = 0; s < mClasses[c].Slots.GetSize(); ++s) {
            if (btk::u16::view(mClasses[c].Slots[s].tSlotName) == btk::u16::view(slot_name)) {
                btk::u16::copy(value, 512, btk::u16::view(mClasses[c].Slots[s].tValue));
                return 0;
            }
        }
    }
    return OZM_TK_E_NOT_FOUND;
}

int CKRZ_OzmExtdata::ClassUnregister(const char16_t* class_name) {
    std::u16string log_name = with_args(u"CKRZ_OzmExtdata::ClassUnregister", btk::u16::view(class_name));
    const CKRZ_TrailScope trail(log_name.c_str());
    if (mClassSize == 0) {
        return fail(u"mClassSize == 0", log_name, -1);
    }
    for (INT_PTR c = 0; c < mClasses.GetSize(); ++c) {
        if (btk::u16::view(mClasses[c].tClassName) == btk::u16::view(class_name)) {
            OzmExtdataClass handle = mClasses[c].Class;
            if (OzmExtdataClassUnregister(&handle) != 0) {
                return fail(u"OzmExtdataClassUnregister()", log_name, -1);
            }
            break;
        }
    }
    return 0;
}
