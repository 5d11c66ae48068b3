// The commands that work on finished charts through their links: change_id gives the hole of a picked
// row a new id, show_note highlights the note of a picked row, delete removes charts with their notes,
// links and parameters and then what no view needs any more.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/entry/hc_main.h"
#include "plugin/holes/utilities.h"
#include "plugin/tables/extdata_link.h"
#include "plugin/tables/tabelle.h"
#include "plugin/toolkit/dwgtable.h"
#include "plugin/toolkit/ozme_tables.h"
#include "plugin/toolkit/parameter.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr int kFoundColor = 19;
constexpr int kIdLength = 31;

void log_text(const std::u16string& text) {
    FileData::LogWrite(text.c_str());
}

// Fits formats with one %i as well as two: printf functions ignore surplus arguments, so the
// default b does no harm. snprintf cuts a line at 127 characters.
void log_numbers(const char* format, int a, int b = 0) {
    char line[128];
    std::snprintf(line, sizeof line, format, a, b);
    log_text(btk::u16::widen(line));
}

void show(const char16_t* key) {
    CKRZ_Text::MessageDisplay(key, g_szMsgFile);
}

// The message's arguments go to the host as multibyte text.
void show_with(const char16_t* key, const char16_t* first, const char16_t* second = nullptr) {
    char narrow_first[256];
    char narrow_second[256];
    CKRZ_Text::MessageDisplayKey(g_szMsgFile, g_szMsgPrefix, key,
                                 CKRZ_Text::ToNarrowMessage(narrow_first, first),
                                 second ? CKRZ_Text::ToNarrowMessage(narrow_second, second) : nullptr);
}

// Compares without regard to case, so "a1" equals "A1". The length check comes first and keeps
// b[i] in range.
bool same_text(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (btk::u16::lower(a[i]) != btk::u16::lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The current model when it is a drawing; -18 for another model, or the lookup's status.
int current_drawing(OzmMdl* drawing) {
    int type = 0;
    // The later steps run only while the status is 0, so type is looked at only after
    // OzmMdlTypeGet has succeeded.
    int status = OzmMdlCurrentGet(drawing);
    if (status == 0) {
        status = OzmMdlTypeGet(*drawing, &type);
    }
    if (status == 0 && type != OZM_MDL_DRAWING) {
        status = OZM_TK_INVALID_TYPE;
    }
    return status;
}

// A slot of a kind: the prefix stands anywhere in the name and what follows it parses as the numbers,
// each 0 or more. "tab_" slots have their own reader.
bool kind_numbers(const std::u16string& name, const char* prefix, int count, int* a, int* b) {
    std::string text = btk::u16::narrow(name);
    std::size_t at = text.find(prefix);
    if (at == std::string::npos) {
        return false;
    }
    // The trailing %c detects leftovers: "symbol_5_12" reads 2 values, giving a = 5 and b = 12,
    // while "symbol_5_12x" reads 3 and is refused because the count has to match exactly.
    std::string format = std::string(prefix) + (count == 2 ? "%i_%i%c" : "%i%c");
    char rest = 0;
    int read = count == 2 ? std::sscanf(text.c_str() + at, format.c_str(), a, b, &rest)
                          : std::sscanf(text.c_str() + at, format.c_str(), a, &rest);
    return read == count && *a >= 0 && (count == 1 || *b >= 0);
}

// Takes a chart's slot apart into view and table id. The reader gets the name from "tab_" onwards,
// so whatever stands before it is skipped.
bool table_slot(const std::u16string& name, int* view_id, int* table_id) {
    std::size_t at = name.find(u"tab_");
    return at != std::u16string::npos &&
           CExtdata::TableSlotNumbers(std::u16string_view(name).substr(at), view_id, table_id);
}

// The picked row of a chart: its table and row, the chart's view, the hole-id column, the id and the
// note slot that carries it.
struct ChartRow {
    OzmMdl drawing = nullptr;
    OzmModelitem table{};
    int row = 0;
    int view_id = -1;
    int column = 0;
    char16_t id[256] = {};
    SNoteSlot note;
};

// Looks for the column titled as the options say and, failing that, for one titled "NR". Returns 0
// when either is found, with row.column set.
int find_id_column(ChartRow& row) {
    int columns = 0;
    int header_row = 0;
    OzmDwgtableColumnsCount(&row.table, &columns);
    if (CTabelle::FindColumn(&row.table, g_Options.szColumnTitles[0], &row.column, &header_row, columns) ==
        0) {
        return 0;
    }
    OzmDwgtableColumnsCount(&row.table, &columns);
    return CTabelle::FindColumn(&row.table, u"NR", &row.column, &header_row, columns);
}

// The note slot of the row's hole id in the row's table (by_view false) or in the chart's view.
bool find_note_slot(CExtdata* link, const ChartRow& row, const char16_t* id, bool by_view, SNoteSlot* found) {
    // Used in two widths: look_up_row searches the picked table for the row's own id, while
    // change_row_id searches the whole view for an id already taken and passes null for found, as
    // the answer alone matters.
    for (const std::u16string& name : link->m_SlotNames) {
        SNoteSlot note;
        if (name.find(u"not_") != std::u16string::npos &&
            CExtdata::ReadNoteSlot(name.c_str(), &link->m_Class, &note, id) == 0 &&
            (by_view ? note.iViewId == row.view_id : note.iTableId == row.table.id)) {
            if (found) {
                *found = note;
            }
            return true;
        }
    }
    return false;
}

// Highlights the note and the table row. A note that cannot be set up or selected is passed over,
// and the row is still marked. The marks last until the repaint in row_loop.
void highlight(const ChartRow& row) {
    OzmModelitem note{};
    OzmSelection selection = nullptr;
    if (OzmModelitemInit(row.drawing, row.note.iNoteId, OZM_TYPE_DETAIL_NOTE, &note) == 0 &&
        OzmSelectionAlloc(nullptr, &note, &selection) == 0) {
        OzmSelectionHighlight(selection, kFoundColor);
        OzmSelectionFree(&selection);
    }
    CKRZ_Tools::CDwgTable::HighlightRow(&row.table, row.row);
}

enum class RowLookup { found, again, no_column };

// Steps from a picked row to its note: each lookup that fails for this row sends the user back to the
// prompt; a table without a hole-id column ends the command.
RowLookup look_up_row(CExtdata* link, OzmSelection pick, ChartRow& row) {
    if (CKRZ_Dwgtable::CSelection::TableRowGetModelitemAndRow(pick, &row.table, &row.row) != 0) {
        log_text(u"  TABLE NOT FOUND\n");
        show(u"no_tvq_tab");
        return RowLookup::again;
    }
    log_numbers("  USER SELECT TABLE %i: ROW %i", row.table.id, row.row);
    bool charted = false;
    for (const std::u16string& name : link->m_SlotNames) {
        int view_id = -1;
        int table_id = -1;
        if (table_slot(name, &view_id, &table_id) && table_id == row.table.id) {
            row.view_id = view_id;
            charted = true;
            break;
        }
    }
    if (!charted) {
        log_text(u"  TABLE NOT FOUND\n");
        show(u"no_tvq_tab");
        return RowLookup::again;
    }
    if (find_id_column(row) != 0) {
        return RowLookup::no_column;
    }
    if (CTabelle::ReadCell(&row.table, row.column, row.row, row.id, 2) != 0) {
        return RowLookup::again;
    }
    log_text(u"  SEARCH NOTESLOT: " + std::u16string(btk::u16::view(row.id)));
    if (!find_note_slot(link, row, row.id, false, &row.note)) {
        log_text(u"  SLOT NOT FOUND\n");
        return RowLookup::again;
    }
    log_text(u"  SLOT FOUND: HIGHLIGHT NOTE AND ROW\n");
    highlight(row);
    return RowLookup::found;
}

// The row prompt of change_id and show_note, until the user ends the pick. on_row returns a status
// to end the command with, or nothing to prompt again.
template <typename OnRow>
int row_loop(OzmMdl drawing, const char16_t* prompt, const char16_t* column_message, OnRow on_row) {
    // Init has to have filled the shared instance before: the lookups below walk its slot names.
    CExtdata* link = CExtdata::Instance();
    for (;;) {
        show(prompt);
        OzmSelection* picks = nullptr;
        int count = 0;
        int status = OzmSelect("table_row", 1, nullptr, nullptr, &picks, &count);
        // Repainting takes away the last row's highlights, so both ways go through it.
        OzmWindowRepaint(-1);
        if (status != 0 || count != 1) {
            return status;
        }
        OzmSelection pick = nullptr;
        status = OzmSelectionCopy(picks[0], &pick);
        if (status != 0) {
            log_text(u"  COPY SELECTION FAILED");
            return status;
        }
        // A fresh row for each pick, so that view id, hole id and note of the last one cannot
        // linger. Its highlights are drawn by look_up_row after the repaint above and so stay
        // visible during the next prompt.
        ChartRow row;
        row.drawing = drawing;
        RowLookup found = look_up_row(link, pick, row);
        // ChartRow holds table and row by value, so the copied selection can go before on_row
        // runs; freeing it here covers each outcome of the lookup.
        OzmSelectionFree(&pick);
        if (found == RowLookup::no_column) {
            show_with(column_message, g_Options.szColumnTitles[0]);
            return OZM_TK_GENERAL_ERROR;
        }
        if (found == RowLookup::found) {
            if (std::optional<int> end = on_row(link, row)) {
                return *end;
            }
        }
    }
}

// The new id the user types for the row; nothing when the command ends.
std::optional<int> change_row_id(CExtdata* link, const ChartRow& row) {
    show_with(u"30newid|||%0s", row.id);
    char16_t typed[kIdLength + 1] = {};
    int status = CKRZ_Text::MessageStringRead(typed, kIdLength);
    if (status == OZM_TK_MSG_USER_QUIT) {
        return OZM_TK_USER_ABORT;
    }
    // A status other than 0 or the quit leaves the old id in place; it equals itself below, so the
    // user gets the message and is prompted again with nothing changed.
    const char16_t* new_id = status == 0 ? typed : row.id;
    // An id has to be unique in the view, not just in the table. Because case is ignored, changing
    // "a1" to "A1" counts as no change and is refused too.
    if (same_text(btk::u16::view(new_id), btk::u16::view(row.id)) ||
        find_note_slot(link, row, new_id, true, nullptr)) {
        show_with(u"30idexist %0s", new_id);
        return std::nullopt;
    }
    show_with(u"30changeid %0s %1s", row.id, new_id);
    // The id lives in three places that have to agree: the note slot, by which later lookups find
    // the row, the table cell, and the text of the note in the drawing.
    CExtdata::WriteNoteSlot(row.drawing, row.note, new_id);
    int cell = CTabelle::WriteCell(&row.table, row.column, row.row, new_id);
    std::u16string text(btk::u16::view(new_id));
    if (g_Options.ADD_NOTE_FRAME == 1) {
        // An id "A1" becomes "@[A1@]". With at most 31 characters typed and 4 added the text
        // reaches 35, well below the cut at 80.
        text = (u"@[" + text + u"@]").substr(0, 80);
    }
    OzmModelitem note{};
    int note_status = OzmModelitemInit(row.drawing, row.note.iNoteId, OZM_TYPE_DETAIL_NOTE, &note);
    if (note_status == 0) {
        note_status = CKRZ_OzmE::Dtlnotetext::StringSet(&note, text.c_str());
    }
    // OZM_TK_NO_CHANGE counts as written. Cell and note are tried independently, so both failures
    // can be reported together.
    const bool cell_written = cell == 0 || cell == OZM_TK_NO_CHANGE;
    if (cell_written && note_status == 0) {
        return std::nullopt;
    }
    show(u"30idchangefail");
    if (!cell_written) {
        show(u"30idfailtab");
        log_text(u"  CHANGE ID FAILED FOR -> TABLE\n");
    }
    if (note_status != 0) {
        show(u"30idfailnot");
        log_text(u"  CHANGE ID FAILED FOR -> NOTETEXT\n");
    }
    return std::nullopt;
}

// The pick of delete: a drawing table's id or a view's id, the other left at -1.
struct DeletePick {
    int table_id = -1;
    int view_id = -1;
};

bool matches(const DeletePick& pick, int view_id, int table_id) {
    // The kind not picked stays at -1 and matches nothing. A table pick names one table; a view
    // pick takes in all tables whose slot carries the view.
    return (pick.table_id >= 0 && table_id == pick.table_id) || (pick.view_id > 0 && view_id == pick.view_id);
}

// Removes the charts that fit the pick, table first, then the notes whose slot names the same view
// and table. Coordinate systems, symbols and parameters stay for clean_up_views. The caller runs
// Init right before, since the loops walk the slot names as last read and earlier picks may have
// deleted some.
void delete_charts(OzmMdl drawing, CExtdata* link, const DeletePick& pick) {
    for (const std::u16string& name : link->m_SlotNames) {
        int view_id = -1;
        int table_id = -1;
        if (!table_slot(name, &view_id, &table_id) || !matches(pick, view_id, table_id)) {
            continue;
        }
        CTabelle::DeleteTable(drawing, table_id, &link->m_Class, name.c_str());
        for (const std::u16string& slot : link->m_SlotNames) {
            SNoteSlot note;
            if (slot.find(u"not_") != std::u16string::npos &&
                CExtdata::ReadNoteSlot(slot.c_str(), &link->m_Class, &note, nullptr) == 0 &&
                note.iViewId == view_id && note.iTableId == table_id) {
                CUtilities::DeleteDetail(drawing, OZM_TYPE_DETAIL_NOTE, note.iNoteId);
                CExtdata::DeleteNoteSlots(drawing, note);
            }
        }
    }
}

bool view_has_chart(const CExtdata* link, int view) {
    for (const std::u16string& name : link->m_SlotNames) {
        int view_id = -1;
        int table_id = -1;
        if (table_slot(name, &view_id, &table_id) && view_id == view) {
            return true;
        }
    }
    return false;
}

// The coordinate system lies in the model the view shows, or in its generic when that model is an
// instance of a family table.
void delete_csys(int view_id, int feature_id) {
    OzmMdl model = ozmdrw_get_view_model(view_id);
    int status = model ? OZM_TK_NO_ERROR : OZM_TK_E_NOT_FOUND;
    OzmMdl generic = nullptr;
    // A lookup that finds no generic is no error here: the feature is then sought in the model
    // itself.
    if (status == 0 && OzmFaminstanceGenericGet(model, &generic) == 0 && generic) {
        model = generic;
    }
    OzmModelitem feature{};
    if (status == 0) {
        status = OzmModelitemInit(model, feature_id, OZM_TYPE_FEATURE, &feature);
    }
    if (status == 0) {
        const int options[1] = {0};
        status = OzmFeatureDelete(model, &feature_id, 1, options, 1);
    }
    // Nothing is returned: a coordinate system that cannot be resolved or deleted leaves a log
    // line, and the clean-up goes on.
    log_numbers(status == 0 ? "    Delete CSYS with ID: %i" : "    Cannot delete CSYS with ID: %i",
                feature_id);
}

void delete_parameter(OzmMdl drawing, const std::u16string& name) {
    OzmModelitem item{};
    if (OzmMdlToModelitem(drawing, &item) == 0) {
        CKRZ_Parameter::Loesche(&item, name.c_str());
    }
}

// What a view without charts no longer needs: its symbols, further notes, notes and coordinate
// systems, and its highest-id parameter.
void clean_up_view(OzmMdl drawing, CExtdata* link, int view_id) {
    for (const std::u16string& name : link->m_SlotNames) {
        int a = -1;
        int b = -1;
        SNoteSlot note;
        // For view 5 the slot "symbol_5_12" deletes symbol 12 and then the slot itself; a slot of
        // another view falls through the branches untouched.
        if (kind_numbers(name, "symbol_", 2, &a, &b) && a == view_id) {
            CUtilities::DeleteDetail(drawing, OZM_TYPE_SYMBOL_INSTANCE, b);
            CExtdata::SlotDelete(&link->m_Class, name.c_str());
        } else if (kind_numbers(name, "notiz_", 2, &a, &b) && a == view_id) {
            CUtilities::DeleteDetail(drawing, OZM_TYPE_DETAIL_NOTE, b);
            // "notiz_" does not contain "not_", so the two kinds of note slot do not get mixed up.
            CExtdata::SlotDelete(&link->m_Class, name.c_str());
        } else if (name.find(u"not_") != std::u16string::npos &&
                   CExtdata::ReadNoteSlot(name.c_str(), &link->m_Class, &note, nullptr) == 0 &&
                   note.iViewId == view_id) {
            CUtilities::DeleteDetail(drawing, OZM_TYPE_DETAIL_NOTE, note.iNoteId);
            CExtdata::SlotDelete(&link->m_Class, name.c_str());
        } else if (kind_numbers(name, "csys_", 2, &a, &b) && a == view_id) {
            CExtdata::SlotDelete(&link->m_Class, name.c_str());
            delete_csys(view_id, b);
        }
    }
    // This parameter belongs to one view, "KRZ_HOLECHART_MAXID_5" for view 5; the one without a
    // number goes when the drawing has no chart left.
    if (g_Options.START_WITH_ZERO) {
        delete_parameter(drawing, u"KRZ_HOLECHART_MAXID_" + btk::u16::number(view_id));
    }
}

// Goes through all views of the drawing, not just those picked, so leftovers of views whose charts
// disappeared earlier are removed as well. Needs the slot names read anew after the deletions, or
// view_has_chart would still see the deleted charts.
void clean_up_views(OzmMdl drawing, CExtdata* link) {
    OzmArray views = nullptr;
    int count = 0;
    if (OzmDrawingViewsCollect(drawing, &views) != 0 || OzmArraySizeGet(views, &count) != 0) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        OzmView view = static_cast<OzmView*>(views)[i];
        int view_id = -1;
        if (OzmDrawingViewIdGet(drawing, view, &view_id) == 0 && !view_has_chart(link, view_id)) {
            clean_up_view(drawing, link, view_id);
        }
    }
    OzmArrayFree(&views);
}

// The pick's kind and id; false when the pick is to be made again.
bool read_delete_pick(OzmMdl drawing, OzmSelection pick, DeletePick* out) {
    OzmModelitem item{};
    if (OzmSelectionModelitemGet(pick, &item) == 0 && item.type == OZM_TYPE_DRAWING_TABLE) {
        // With STAVOLEN set a chart can be deleted through its view alone; a table pick gets a
        // message and a new prompt.
        if (g_Options.STAVOLEN) {
            show(u"viewonly");
            return false;
        }
        out->table_id = item.id;
        log_numbers("USER SELECT TABEL - ID: %i", item.id);
        return true;
    }
    OzmView view = nullptr;
    if (OzmSelectionViewGet(pick, &view) != 0 || !view ||
        OzmDrawingViewIdGet(drawing, view, &out->view_id) != 0) {
        return false;
    }
    log_numbers("USER SELECT VIEW - ID: %i", out->view_id);
    return true;
}

} // namespace

// Checks the drawing, reads its slots into the shared link and then loops over rows. The options
// come before the loop because they give the id column's title and the note frame.
int HCMain::BohrtabellenIDAendern() {
    OzmMdl drawing = nullptr;
    if (int status = current_drawing(&drawing)) {
        log_text(u"  GET CURRENT DRAWING FAILED");
        return status;
    }
    if (int status = CExtdata::Init(CExtdata::Instance(), drawing)) {
        log_text(u"  GET EXTERNAL DATA CLASS FAILED");
        return status;
    }
    FileData::ReadDefOptions(g_Options);
    return row_loop(drawing, u"30sel_id_in_tab", u"30idcol_notfound %0s", change_row_id);
}

int HCMain::BohrtabellenNotizZeigen() {
    FileData::ReadDefOptions(g_Options);
    OzmMdl drawing = nullptr;
    if (int status = current_drawing(&drawing)) {
        return status;
    }
    if (int status = CExtdata::Init(CExtdata::Instance(), drawing)) {
        return status;
    }
    // The highlighting is done by look_up_row already, so there is nothing to add: the empty
    // optional keeps the prompt going until the pick ends.
    return row_loop(drawing, u"sel_tabline", u"not_found",
                    [](CExtdata*, const ChartRow&) { return std::optional<int>(); });
}

// Works in two phases: while the user picks, charts and their notes go at once; when the picking
// ends, the views left without charts are cleaned and, if the drawing has no chart left, the
// shared parameters and the data class are removed. Ending the prompt is thus the normal way to
// the clean-up and undoes nothing.
int HCMain::BohrtabellenLoeschen() {
    FileData::ReadDefOptions(g_Options);
    OzmMdl drawing = nullptr;
    if (int status = current_drawing(&drawing)) {
        return status;
    }
    int window = -1;
    OzmMdlWindowGet(drawing, &window);
    CExtdata* link = CExtdata::Instance();
    for (;;) {
        show(u"bohrtab_loesch");
        OzmSelection* picks = nullptr;
        int count = 0;
        if (OzmSelect("dwg_table,dwg_view", 1, nullptr, nullptr, &picks, &count) != 0 || count != 1) {
            break;
        }
        OzmSelection pick = nullptr;
        if (OzmSelectionCopy(picks[0], &pick) != 0) {
            break;
        }
        DeletePick chosen;
        const bool taken = read_delete_pick(drawing, pick, &chosen);
        OzmSelectionFree(&pick);
        if (!taken) {
            continue;
        }
        if (int status = CExtdata::Init(link, drawing)) {
            return status;
        }
        delete_charts(drawing, link, chosen);
    }
    log_text(u"USER CANCEL");
    // Needed even without a pick, when no Init has run yet in this command; after picks it drops
    // the deleted slots, so emptied views are recognised.
    if (int status = CExtdata::Init(link, drawing)) {
        return status;
    }
    clean_up_views(drawing, link);
    if (int status = CExtdata::Init(link, drawing)) {
        return status;
    }
    bool charts_left = false;
    for (const std::u16string& name : link->m_SlotNames) {
        int view_id = -1;
        int table_id = -1;
        charts_left = charts_left || table_slot(name, &view_id, &table_id);
    }
    // The class holds the slots of all charts, so it may be unregistered once no "tab_" slot is
    // left; with one chart still there, these parameters and the class stay.
    if (!charts_left) {
        delete_parameter(drawing, u"KRZ_HOLECHART_MAXID");
        delete_parameter(drawing, u"KRZ_HOLECHART_MAXCHAR");
        OzmExtdataClassUnregister(&link->m_Class);
    }
    OzmWindowRepaint(window);
    show(u"fertig");
    return 0;
}
