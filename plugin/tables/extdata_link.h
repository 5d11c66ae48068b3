// CExtdata: the one link object between a drawing and the hole chart's external data (class
// "krz_hc"): its slot names, slot reads, the note slots that tie holes to chart rows, and keys.
#pragma once

#include "toolkit/api/ozm_types.h"

struct SOutputTable;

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
    // Registers "krz_hc" on the model (an existing class is fine) and lists its slots when asked;
    // 0, or -1 after showing "extdata_fehler".
    static int ClassInit(OzmMdl model, OzmExtdataClass* extdata_class, int* count = nullptr,
                         std::vector<std::u16string>* names = nullptr);
    // The handle of a class the model has, without registering it; -4 when it has none.
    static int ClassFind(OzmMdl model, const char16_t* name, OzmExtdataClass* extdata_class);
    // 0 and the slot's text cut to size; -1 when it cannot be read or holds no text. Logs each read.
    static int SlotRead(OzmExtdataClass* extdata_class, const char16_t* slot, char16_t* text, int size);
    // Creates the slot or overwrites it; the name is cut to 31 and the value to 255 characters.
    // 0 or -1; logs the old value of an overwritten slot.
    static int SlotWrite(OzmExtdataClass* extdata_class, const char16_t* slot, const char16_t* value);
    // Deletes the slot of that name and logs it; 0 or -1.
    static int SlotDelete(OzmExtdataClass* extdata_class, const char16_t* slot);
    // Deletes every note slot of the link in both forms; 0, or the failure to find the class.
    static int DeleteNoteSlots(OzmMdl drawing, const SNoteSlot& link);
    // 0, -1 for a name or slot that is not a note slot, -26 when the hole id text differs.
    static int ReadNoteSlot(const char16_t* slot, OzmExtdataClass* extdata_class, SNoteSlot* record,
                            const char16_t* hole_id);
    // Writers: each registers the class on the drawing first and writes nothing when that fails.
    // "tab_%i_%i" with the chart key of the coordinate system's selection and the directions.
    static void WriteTabSlot(OzmMdl drawing, int view_id, int table_id, OzmSelection csys,
                             const int directions[7]);
    // "tab50_%i_%i": format, hole type, diameter and change index of the table.
    static void WriteTab50Slot(OzmMdl drawing, int view_id, int table_id, const SOutputTable& table);
    // "not_%i_%i_%i" with the reference number and note text; after it, "..._id" with the reference text.
    static void WriteNoteSlot(OzmMdl drawing, const SNoteSlot& link, const char16_t* note_text);
    // "not50_%i_%i_%i": reversed flag and change index.
    static void WriteNote50Slot(OzmMdl drawing, const SNoteSlot& link, int reversed, int change_index);
    // "csys_%i_%i": the coordinate system's name.
    static void WriteCsysSlot(OzmMdl drawing, int view_id, int feature_id, const char16_t* name);
    // The chart key "count_ids..._model_csys_view|directions" (256 characters); 0 or the failing status.
    static int SelectionKey(OzmMdl drawing, OzmSelection csys, const int directions[7], char16_t* key);
    // The chart coordinate systems of the "tab_" slots, each chart once, on the current sheet
    // unless all sheets are asked for; the size of the list.
    static int CollectChartSelections(OzmMdl drawing, bool all_sheets, std::vector<OzmSelection>& list);
    static bool ContainsSelection(OzmSelection selection, const std::vector<OzmSelection>& list);

    // The drawing's note slots whose table slot shows the model.
    static int FindTableForHole(OzmMdl drawing, OzmMdl model, std::vector<std::u16string>& names);
    // "tab_%i_%i" as a whole name, both numbers 0 or more.
    static bool TableSlotNumbers(std::u16string_view name, int* view_id, int* table_id);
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
