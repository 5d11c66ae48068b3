// CKRZ_OzmExtdata: named classes and slots of data kept in a model: thin
// wrappers to register a class, create a slot and write a text, and a cache
// of every class and text slot of one model, read by class and slot name.
#pragma once

#include "platform/mfc/carray.h"
#include "toolkit/api/ozm_types_data.h"

class CKRZ_OzmExtdata {
public:
    struct SSlot {
        OzmExtdataSlot Slot;
        char16_t tSlotName[32];
        char16_t tValue[512];
    };
    struct SClass {
        OzmExtdataClass Class;
        char16_t tClassName[32];
        int nSlots = 0;
        CArray<SSlot> Slots;
    };

    struct COzmE {
        static int ClassRegister(OzmMdl model, const char16_t* name, OzmExtdataClass* extdata_class);
        static int SlotCreate(OzmExtdataClass* extdata_class, const char16_t* name, OzmExtdataSlot* slot);
        static int SlotWrite(OzmExtdataSlot* slot, const char16_t* value);
    };

    CKRZ_OzmExtdata() = default;
    virtual ~CKRZ_OzmExtdata() = default;

    int Init(OzmMdl model);
    // value holds 512 characters.
    int GetValue(const char16_t* class_name, const char16_t* slot_name, char16_t* value) const;
    int ClassUnregister(const char16_t* class_name);

    int mClassSize = 0;
    CArray<SClass> mClasses;
    int mLastStatus = 0;
};
