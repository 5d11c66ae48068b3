// Chart counters and drawing settings: the last hole number and table letter of a drawing, each
// table's letter and row count, the external-data counters of created datum features, their groups,
// and the drawing text height and sheet scale.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/options.h"
#include "plugin/holes/holes_log.h"
#include "plugin/holes/utilities.h"
#include "plugin/toolkit/extdata.h"
#include "plugin/toolkit/ozme.h"
#include "plugin/toolkit/parameter.h"
#include "plugin/toolkit/tools.h"
#include "toolkit/api/ozm_calls.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Keeps the numbering inside the models themselves. Hole numbers, letters and row counts are
// parameters on the drawing or on the model that owns the table, while the datum feature counters
// are decimal texts in external-data slots. A setter and its getter share nothing but the built
// name, so a change to a prefix or to the class name must reach both. Apart from GetTabChar, the
// getters put in a default (0, "@", scale 1 or height 3.5) when a read fails and do not report the
// failure. CreateAxesPointsGroup uses the slot counters to name its groups.
constexpr const char16_t* kMaxIdClass = u"KRZ_TVQ_MAX_ID";
// 64 is "@", the code just before "A", so it sorts below every capital letter.
constexpr char16_t kNoLetter = 64;
constexpr std::size_t kLongTextFrom = 80;

bool drawing_item(OzmMdl drawing, OzmModelitem* item) {
    return OzmMdlToModelitem(drawing, item) == 0;
}

// Tests the pointer and its owner before the conversion, so callers may pass a null table and
// simply get false.
bool owner_item(const OzmModelitem* table, OzmModelitem* item) {
    return table && table->owner && OzmMdlToModelitem(table->owner, item) == 0;
}

// Returns the status of the read, 0 for success. Callers start their value at 0 and use it only
// after a 0 status.
int read_int(const OzmModelitem* item, const std::u16string& name, int* value) {
    char16_t text[81] = {};
    return CKRZ_Parameter::Lese(item, OZM_PARAM_INTEGER, name.c_str(), text, nullptr, value);
}

int write_letter(const OzmModelitem* item, const std::u16string& name, char16_t letter) {
    char16_t text[2] = {letter, 0};
    if (btk::u16::length(text) >= kLongTextFrom) {
        return CKRZ_Parameter::ErzeugeLang(item, name.c_str(), text);
    }
    return CKRZ_Parameter::Erzeuge(item, OZM_PARAM_STRING, name.c_str(), text, 0, 0);
}

// Also serves view ids: prefix KRZ_HOLECHART_MAXID_ with id 7 gives KRZ_HOLECHART_MAXID_7.
std::u16string per_table(const char16_t* prefix, int id) {
    return std::u16string(prefix) + btk::u16::number(id);
}

} // namespace

// Tries the view's own counter first, but only for per_view 1 and a view id other than -1. If that
// read fails or gives 0 or less, the drawing-wide counter is used. The return value is 0 in every
// case, so a number of 0 is the only sign that no positive counter was found.
int CUtilities::GetMaxId(OzmMdl drawing, int per_view, int view_id, int* number) {
    *number = 0;
    OzmModelitem item;
    if (!drawing_item(drawing, &item)) {
        holes::log("    MAXID: %i\n", 0);
        return 0;
    }
    if (per_view == 1 && view_id != -1) {
        holes::log("\n  GET MAXID FOR VIEW: %i", view_id);
        int value = 0;
        if (read_int(&item, per_table(u"KRZ_HOLECHART_MAXID_", view_id), &value) != 0) {
            holes::log("  FAILED!");
        } else if (value > 0) {
            *number = value;
            holes::log("    MAXID: %i\n", *number);
            return 0;
        }
    }
    holes::log("\n  GET MAXID");
    int value = 0;
    if (read_int(&item, u"KRZ_HOLECHART_MAXID", &value) == 0 && value > 0) {
        *number = value;
    }
    holes::log("    MAXID: %i\n", *number);
    return 0;
}

// Chooses the name by the same test as GetMaxId; if the two differed, a number would be written
// under one name and looked up under another. The outcome shows only in the log, as the return
// value is 0 even after a failure.
int CUtilities::SetMaxId(OzmMdl drawing, int per_view, int view_id, int number) {
    bool view_name = per_view == 1 && view_id != -1;
    std::u16string name = view_name ? per_table(u"KRZ_HOLECHART_MAXID_", view_id) : u"KRZ_HOLECHART_MAXID";
    OzmModelitem item;
    int status = drawing_item(drawing, &item)
                     ? CKRZ_Parameter::Erzeuge(&item, OZM_PARAM_INTEGER, name.c_str(), nullptr, 0, number)
                     : OZM_TK_GENERAL_ERROR;
    // An unchanged value is logged as a failed write.
    if (status == 0) {
        if (view_name) {
            holes::log("SET MAXID %i FOR VIEW %i", number, view_id);
        } else {
            holes::log("SET MAXID %i", number);
        }
    } else if (per_view == 1) {
        holes::log("SET MAXID %i FOR VIEW %i FAILED!", number, view_id);
    } else {
        holes::log("SET MAXID %i FAILED!", number);
    }
    return 0;
}

int CUtilities::GetMaxChar(OzmMdl drawing, char16_t* letter) {
    holes::log("  GET MAXCHAR");
    *letter = kNoLetter;
    OzmModelitem item;
    char16_t text[256] = {};
    if (drawing_item(drawing, &item) &&
        CKRZ_Parameter::LeseLang(&item, u"KRZ_HOLECHART_MAXCHAR", text) == 0) {
        *letter = text[0];
    }
    holes::log("    MAXCHAR: %s\n", btk::u16::narrow(std::u16string(1, *letter)).c_str());
    return 0;
}

int CUtilities::SetMaxChar(OzmMdl drawing, char16_t letter) {
    OzmModelitem item;
    std::string shown = btk::u16::narrow(std::u16string(1, letter));
    if (drawing_item(drawing, &item) && write_letter(&item, u"KRZ_HOLECHART_MAXCHAR", letter) == 0) {
        holes::log("SET MAXCHAR %s\n", shown.c_str());
    } else {
        holes::log("SET MAXCHAR %s FAILED!\n", shown.c_str());
    }
    return 0;
}

// Unlike GetMaxChar, this passes the status on and leaves the letter untouched on failure, so the
// caller can tell a table without a readable letter and must set its own default.
int CUtilities::GetTabChar(const OzmModelitem* table, char16_t* letter) {
    OzmModelitem item;
    if (!table) {
        return OZM_TK_BAD_INPUTS;
    }
    if (int status = OzmMdlToModelitem(table->owner, &item)) {
        return status;
    }
    char16_t text[81] = {};
    int status = CKRZ_Parameter::Lese(
        &item, OZM_PARAM_STRING, per_table(u"KRZ_HC_TABCHAR_", table->id).c_str(), text, nullptr, nullptr);
    if (status == 0) {
        *letter = text[0];
    }
    return status;
}

// A null table or one without an owner is skipped and still returns 0.
int CUtilities::SetTabChar(const OzmModelitem* table, char16_t letter) {
    OzmModelitem item;
    if (owner_item(table, &item)) {
        // A failed write leaves the letter to the next run.
        write_letter(&item, per_table(u"KRZ_HC_TABCHAR_", table->id), letter);
    }
    return 0;
}

int CUtilities::GetMaxTabNum(const OzmModelitem* table, int* rows) {
    *rows = 0;
    OzmModelitem item;
    if (owner_item(table, &item)) {
        int value = 0;
        if (read_int(&item, per_table(u"KRZ_HC_MAX_TABNUM_", table->id), &value) == 0) {
            *rows = value;
        }
    }
    // The id -1 in the log stands for a null table.
    holes::log("  GET MAXTABNUM(%i): %i", table ? table->id : -1, *rows);
    return 0;
}

int CUtilities::SetMaxTabNum(const OzmModelitem* table, int rows) {
    OzmModelitem item;
    if (!owner_item(table, &item)) {
        return OZM_TK_BAD_INPUTS;
    }
    // The status goes straight to the caller. Since Erzeuge also reports an unchanged value as
    // nonzero, writing the same row count twice can look like a failure.
    return CKRZ_Parameter::Erzeuge(&item, OZM_PARAM_INTEGER,
                                   per_table(u"KRZ_HC_MAX_TABNUM_", table->id).c_str(), nullptr, 0, rows);
}

void CUtilities::GetMaxIdValue(OzmMdl model, const char16_t* slot, int* number) {
    char16_t text[512] = u"0";
    CKRZ_OzmExtdata data;
    // The text starts as "0", which stands if Init fails. After a failed GetValue it is set again,
    // so that nothing left in the buffer is parsed as a number.
    if (data.Init(model) == 0 && data.GetValue(kMaxIdClass, slot, text) != 0) {
        btk::u16::copy(text, 512, u"0");
    }
    *number = std::atoi(btk::u16::narrow(btk::u16::view(text)).c_str());
}

// Returns nothing: if the class cannot be registered or the slot cannot be created, the old value
// simply stays. The number is written as decimal text because GetMaxIdValue parses it with atoi.
void CUtilities::SetMaxIdValue(OzmMdl model, const char16_t* slot, int number) {
    OzmExtdataClass extdata_class;
    if (CKRZ_OzmE::Extdata::ClassRegister(model, kMaxIdClass, &extdata_class) != 0) {
        return;
    }
    OzmExtdataSlot handle;
    int created = CKRZ_OzmExtdata::COzmE::SlotCreate(&extdata_class, slot, &handle);
    // A slot that already exists is the normal case from the second write on, so this status must
    // not end the call.
    if (created != 0 && created != OZMEXTDATA_TK_CLASS_OR_SLOT_EXISTS) {
        return;
    }
    if (created != 0) {
        // SlotCreate succeeded in no new slot here, so the handle is built by hand from class and
        // name. It points to the local extdata_class and must not outlive this call.
        handle = OzmExtdataSlot{&extdata_class, {}, -1};
        btk::u16::copy(handle.slot_name, 32, btk::u16::view(slot));
    }
    CKRZ_OzmExtdata::COzmE::SlotWrite(&handle, btk::u16::number(number).c_str());
}

// Empties feature_ids on every path, including the early returns, so the caller can fill the same
// array for the next group but must copy the ids first if it still needs them.
int CUtilities::CreateAxesPointsGroup(OzmMdl model, CArray<int>& feature_ids, const char16_t* name_format,
                                      const char16_t* slot) {
    if (feature_ids.GetSize() == 0) {
        feature_ids.RemoveAll();
        return OZM_TK_BAD_INPUTS;
    }
    int counter = 0;
    GetMaxIdValue(model, slot, &counter);
    char16_t name[256];
    btk::u16::copy(name, 256, btk::u16::view(name_format));
    // With a stored counter of 4, ReplaceIdNum gets 5 and ReplaceIdChar gets 4.
    CKRZ_Tools::CText::ReplaceIdNum(name, counter + 1);
    CKRZ_Tools::CText::ReplaceIdChar(name, counter);
    // Tested after the replacements, since an inserted number can lengthen the name: 30 characters
    // pass, 31 do not. At this point no host array exists yet, so there is nothing to free.
    if (btk::u16::length(name) > 30) {
        feature_ids.RemoveAll();
        return OZM_TK_BAD_INPUTS;
    }
    OzmArray ids = nullptr;
    if (int status = OzmArrayAlloc(0, sizeof(int), 1, &ids)) {
        feature_ids.RemoveAll();
        return status;
    }
    for (INT_PTR i = 0; i < feature_ids.GetSize(); ++i) {
        int id = feature_ids[i];
        OzmArrayObjectAdd(&ids, -1, 1, &id);
    }
    OzmGroup group;
    // A failed group leaves the features ungrouped; the counter is written back either way.
    OzmLocalGroupCreate(model, ids, name, &group);
    OzmArrayFree(&ids);
    SetMaxIdValue(model, slot, counter);
    feature_ids.RemoveAll();
    return 0;
}

int CUtilities::SetDrawingTextHeightLog(OzmMdl drawing, double current, double* height) {
    double wanted = g_Options.TABLE_TEXT_HEIGHT;
    // A negative option is a factor on the current height: -1.5 with a current height of 3.5 gives
    // 5.25. Zero or a positive value is taken as the height itself.
    if (wanted < 0) {
        wanted = -wanted * current;
    }
    ozm_set_drawing_text_height(drawing, wanted);
    *height = wanted;
    holes::log("  SET TEXTHEIGHT TO %g; OLD VALUE: %g", wanted, current);
    return 0;
}

int CUtilities::SetDrawingTextHeight(OzmMdl drawing, double height) {
    // This call reports success as nonzero, the reverse of the host statuses tested elsewhere
    // here.
    if (ozm_set_drawing_text_height(drawing, height) != 0) {
        holes::log("  RESET TEXTHEIGHT TO %g", height);
        return 0;
    }
    holes::log("  RESET TEXTHEIGHT TO %g FAILED", height);
    return OZM_TK_GENERAL_ERROR;
}

int CUtilities::GetDrawingInfo(OzmMdl drawing, double* text_height, double* sheet_scale) {
    *sheet_scale = 1.0;
    int sheet = 0;
    OzmMatrix matrix;
    // The first diagonal element equals the scale as long as the sheet matrix holds no rotation.
    // Without a readable sheet the scale stays 1.
    if (OzmDrawingCurrentSheetGet(drawing, &sheet) == 0 &&
        OzmDrawingSheetTrfGet(drawing, sheet, matrix) == 0) {
        *sheet_scale = matrix[0][0];
    }
    // The getter also reports success as nonzero; otherwise 3.5 is used.
    double height = 0;
    *text_height = ozm_get_drawing_text_height(drawing, &height) != 0 ? height : 3.5;
    return 0;
}
