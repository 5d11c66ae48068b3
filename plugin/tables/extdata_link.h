// CExtdata: the one link object between a drawing and the hole chart's external data (class
// "krz_hc"): its slot names, slot reads, the note slots that tie holes to chart rows, and keys.
#pragma once

#include "toolkit/api/ozm_types.h"

#include <string>
#include <vector>

// The numbers and key text of one note slot.
struct SNoteSlot {
    int iViewId = -1;
    int iTableId = -1;
    int iNoteId = -1;
    int iRefId = -1;
    bool bOldForm = false; // "not_%i_%i_%i", whose value begins with the reference id
    char16_t szKey[81] = {};
};

class CExtdata {
public:
    CExtdata();
    virtual ~CExtdata() = default;

    static CExtdata* Instance();

    // Loads the class and its slot names; keeps them while the model's stamp stays the same.
    // -4 when the model has no class, -1 when its slots cannot be listed.
    static int Init(CExtdata* link, OzmMdl model);
    // The handle of a class the model has, without registering it; -4 when it has none.
    static int ClassFind(OzmMdl model, const char16_t* name, OzmExtdataClass* extdata_class);
    // 0 and the slot's text cut to size; -1 when it cannot be read or holds no text. Logs each read.
    static int SlotRead(OzmExtdataClass* extdata_class, const char16_t* slot, char16_t* text, int size);
    // Deletes the slot of that name and logs it; 0 or -1.
    static int SlotDelete(OzmExtdataClass* extdata_class, const char16_t* slot);
    // Deletes every note slot of the link in both forms; 0, or the failure to find the class.
    static int DeleteNoteSlots(OzmMdl drawing, const SNoteSlot& link);
    // 0, -1 for a name or slot that is not a note slot, -26 when the hole id text differs.
    static int ReadNoteSlot(const char16_t* slot, OzmExtdataClass* extdata_class, SNoteSlot* record,
                            const char16_t* hole_id);
    // The drawing's note slots whose table slot shows the model.
    static int FindTableForHole(OzmMdl drawing, OzmMdl model, std::vector<std::u16string>& names);
    // "x#y#z" as three numbers; 0, or -2 when a "#" is missing.
    static int SplitKey(const char16_t* text, double* point);

    OzmExtdataClass m_Class;
    bool m_bClassSet;
    int m_nSlots;
    std::vector<std::u16string> m_SlotNames; // each up to 31 characters
    char16_t m_szVersion[81];
    OzmMdl m_Model;
    std::string m_Stamp;
};
