#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/records.h"
#include "plugin/config/file_data.h"
#include "plugin/tables/extdata_link.h"
#include "plugin/tables/tabelle.h"
#include "plugin/toolkit/parameter.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <cstdio>
#include <string>

namespace {

void log_line(const char* format, int a = 0, int b = 0) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    FileData::LogWrite(btk::u16::widen(buffer).c_str());
}

void log_text(const char* format, const std::u16string& text, int number = 0) {
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, format, btk::u16::narrow(text).c_str(), number);
    FileData::LogWrite(btk::u16::widen(buffer).c_str());
}

std::u16string slot_name(const char* format, int a, int b, int c = 0, int d = 0) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, a, b, c, d);
    return btk::u16::widen(buffer);
}

// A table left on a sheet that is gone is as lost as one deleted by hand.
bool table_exists(OzmMdl drawing, int id) {
    OzmDwgtable table;
    return OzmModelitemInit(drawing, id, OZM_TYPE_DRAWING_TABLE, &table) == 0 &&
           OzmDwgtableDisplay(&table) == 0;
}

} // namespace

int CExtdata::SlotDelete(OzmExtdataClass* extdata_class, const char16_t* slot) {
    OzmExtdataSlot handle{};
    handle.p_class = extdata_class;
    btk::u16::copy(handle.slot_name, 32, btk::u16::cut(btk::u16::view(slot), 31));
    handle.slot_id = -1;
    std::u16string name(btk::u16::view(handle.slot_name));
    std::u16string class_name(extdata_class ? btk::u16::view(extdata_class->class_name) : u"");
    int status = OzmExtdataSlotDelete(&handle, OZM_EXTDATA_KEY_BY_NAME);
    if (status != 0) {
        char16_t error[64] = {};
        CKRZ_Text::ExtdataErrorName(status, error, 64);
        FileData::LogWrite((u"  Delete slot by NAME failed (" + std::u16string(btk::u16::view(error)) +
                            u") - Class: " + class_name + u"; Name: " + name)
                               .c_str());
        return -1;
    }
    FileData::LogWrite((u"  Delete slot by NAME - CLASS: " + class_name + u"; NAME: " + name).c_str());
    return 0;
}

int CExtdata::DeleteNoteSlots(OzmMdl drawing, const SNoteSlot& link) {
    OzmExtdataClass cls{};
    // Deleting needs the class only when it is there: a drawing without one has nothing to delete.
    if (int status = ClassFind(drawing, u"krz_hc", &cls)) {
        return status;
    }
    int v = link.iViewId, t = link.iTableId, n = link.iNoteId, r = link.iRefId;
    if (SlotDelete(&cls, slot_name("not50_%i_%i_%i_%i", v, t, n, r).c_str()) != 0) {
        SlotDelete(&cls, slot_name("not50_%i_%i_%i", v, t, n).c_str());
    }
    SlotDelete(&cls, slot_name("not_%i_%i_%i_id", v, t, n).c_str());
    if (SlotDelete(&cls, slot_name("not_%i_%i_%i_%i", v, t, n, r).c_str()) != 0) {
        SlotDelete(&cls, slot_name("not_%i_%i_%i", v, t, n).c_str());
    }
    return 0;
}

void CTabelle::DeleteTable(OzmMdl drawing, int table_id, OzmExtdataClass* extdata_class,
                           const char16_t* slot) {
    OzmDwgtable table;
    if (OzmModelitemInit(drawing, table_id, OZM_TYPE_DRAWING_TABLE, &table) == 0 &&
        OzmDwgtableDelete(&table, 1) == 0) {
        log_line("  Delete table - ID: %i", table_id);
    } else {
        log_line("  Delete table failed - ID: %i.", table_id);
    }
    CExtdata::SlotDelete(extdata_class, slot);
    int view = -1, id = -1;
    if (CExtdata::TableSlotNumbers(btk::u16::view(slot), &view, &id)) {
        CExtdata::SlotDelete(extdata_class, slot_name("tab50_%i_%i", view, id).c_str());
    }
    OzmModelitem owner;
    if (OzmMdlToModelitem(drawing, &owner) == 0) {
        CKRZ_Parameter::Loesche(&owner, slot_name("KRZ_HC_TABCHAR_%i", table_id, 0).c_str());
        CKRZ_Parameter::Loesche(&owner, slot_name("KRZ_HC_MAX_TABNUM_%i", table_id, 0).c_str());
    }
}

void CTabelle::CheckTables(OzmMdl drawing) {
    FileData::LogWrite(u"\nCHECK TABLES ->");
    CExtdata* link = CExtdata::Instance();
    if (CExtdata::Init(link, drawing) != 0) {
        FileData::LogWrite(u"<- CHECK TABLES\n");
        return;
    }
    OzmExtdataClass cls = link->m_Class;
    // Deleting changes the drawing and so the cached list: work on a copy taken before.
    const std::vector<std::u16string> names = link->m_SlotNames;
    auto notes_of = [&](int view, int table) {
        std::vector<SNoteSlot> notes;
        for (const std::u16string& name : names) {
            SNoteSlot note;
            if (name.find(u"not_") != std::u16string::npos &&
                CExtdata::ReadNoteSlot(name.c_str(), &cls, &note, nullptr) == 0 && note.iViewId == view &&
                note.iTableId == table && note.iNoteId >= 0) {
                notes.push_back(note);
            }
        }
        return notes;
    };
    for (const std::u16string& name : names) {
        int view = -1, table = -1;
        if (name.find(u"tab_") == std::u16string::npos || !CExtdata::TableSlotNumbers(name, &view, &table)) {
            continue;
        }
        if (!table_exists(drawing, table)) {
            log_text("  TABLE NOT FOUND FOR SLOT: %s", name);
            FileData::LogWrite(u"  DELETE ALL SLOTS AND NOTES");
            CExtdata::SlotDelete(&cls, name.c_str());
            CExtdata::SlotDelete(&cls, slot_name("tab50_%i_%i", view, table).c_str());
            for (const SNoteSlot& note : notes_of(view, table)) {
                CExtdata::DeleteNoteSlots(drawing, note);
                OzmModelitem item;
                if (OzmModelitemInit(drawing, note.iNoteId, OZM_TYPE_DETAIL_NOTE, &item) == 0 &&
                    OzmDtlnoteDelete(&item) == 0) {
                    log_line("  DELETE NOTE: ID %i", note.iNoteId);
                }
            }
            continue;
        }
        log_text("  TABLE FOUND FOR SLOT: %s", name);
        FileData::LogWrite(u"  SEARCH NOTE ...");
        std::vector<SNoteSlot> notes = notes_of(view, table);
        if (!notes.empty()) {
            log_text("  FOUND NOTE FOR %s: ID %i", name, notes.front().iNoteId);
        } else {
            log_text("  NO NOTE FOUND FOR TAB: %s", name);
            DeleteTable(drawing, table, &cls, name.c_str());
        }
    }
    FileData::LogWrite(u"<- CHECK TABLES\n");
}
