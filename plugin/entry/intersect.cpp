// The intersect command: the holes of one view's chart, recognised again in the chart's coordinate
// system, are intersected with the surfaces of every other hole, and the collisions listed in a table.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/dialogs/select_config.h"
#include "plugin/entry/hc_main.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/utilities.h"
#include "plugin/tables/extdata_link.h"
#include "plugin/tables/tabelle.h"
#include "plugin/toolkit/extdata.h"
#include "plugin/toolkit/ozme.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// The caller name on the trail lines that this command writes, both through failed_step and
// directly.
constexpr const char16_t* kIntersectLog = u"HCMain::BohrtabellenIntersectionTabelleErzeugen";

using SurfaceMap = std::map<std::u16string, std::vector<OzmSelection>>;

// Writes a trail line for success as well as failure, then answers whether to stop. Callers put
// the assignment in the argument, `status = ...`, so the value traced is also the one they return.
bool failed_step(const char16_t* callee, int status) {
    CKRZ_Text::TrailResult(callee, kIntersectLog, status, status != 0);
    return status != 0;
}

// The directions of the view's first "tab_" slot that reads and parses; false without one.
bool view_directions(OzmMdl drawing, int view_id, int directions[7]) {
    // The conditions run from cheap to costly: the name must contain "tab_" and yield numbers, the
    // view must match, and just then is the slot read and parsed. A slot that fails to read or
    // parse doesn't end the search; the next slot of the same view gets its turn.
    CExtdata* link = CExtdata::Instance();
    if (CExtdata::Init(link, drawing) != 0) {
        return false;
    }
    for (const std::u16string& name : link->m_SlotNames) {
        std::size_t at = name.find(u"tab_");
        int view = -1;
        int table = -1;
        char16_t value[81] = {};
        if (at != std::u16string::npos &&
            CExtdata::TableSlotNumbers(std::u16string_view(name).substr(at), &view, &table) &&
            view == view_id && CExtdata::SlotRead(&link->m_Class, name.c_str(), value, 81) == 0 &&
            CUtilities::ParseDirections(value, directions) == 0) {
            return true;
        }
    }
    return false;
}

// Reads the view number straight after "tab_" in the hole's table name. With view_id 7, "tab_7_2"
// gives 7 and matches, while "tab_12_1" gives 12 and doesn't. A name that is empty or has no
// number there makes sscanf return something other than 1, so the hole belongs to no view.
bool in_view(const SHoleData* hole, int view_id) {
    int view = -1;
    std::string table = btk::u16::narrow(btk::u16::view(hole->szTableName));
    return std::sscanf(table.c_str(), "tab_%i", &view) == 1 && view == view_id;
}

// The array stores pointers to records, not records, hence the cast. The index isn't checked:
// callers keep it from 0 to below the size they got from the array.
SHoleData* hole_at(OzmArray holes, int i) {
    return static_cast<SHoleData**>(holes)[i];
}

// H's intersections with the surfaces of every other hole; the number found.
int intersect_hole(SHoleData* hole, OzmArray holes, int count, const SurfaceMap& surfaces,
                   OzmMatrix to_chart) {
    std::vector<OzmSelection> own;
    // The lookup answers the number of surfaces, -1 for a hole not in the map.
    if (CUtilities::LookupHoleSurfaces(surfaces, hole->szName, own) <= 0) {
        return 0;
    }
    // Counts the other holes that are hit, not the single surface hits: however many surface pairs
    // meet, one partner adds one record and one to the result.
    int found = 0;
    for (int k = 0; k < count; ++k) {
        const SHoleData* other = hole_at(holes, k);
        std::vector<OzmSelection> theirs;
        // Holes are told apart by name, so a record never meets itself, nor a second record with
        // the same name. A partner without surfaces in the map is passed over too.
        if (btk::u16::view(other->szName) == btk::u16::view(hole->szName) ||
            CUtilities::LookupHoleSurfaces(surfaces, other->szName, theirs) <= 0) {
            continue;
        }
        SIntersection record;
        // The range starts inside out, nearest above farthest, so the first depth found can take
        // both places. The one record goes through all surface pairs of the two holes and gathers
        // their common extremes.
        record.dNearestDepth = 9999999.0;
        record.dFarthestDepth = 0;
        bool widened = false;
        for (OzmSelection s : own) {
            OzmModelitem item{};
            // A surface whose model item can't be had is left out; the hole's remaining surfaces
            // are still tested.
            if (OzmSelectionModelitemGet(s, &item) != 0) {
                continue;
            }
            for (OzmSelection t : theirs) {
                // The call must stay on the left of `||`. With `widened` first, the first hit
                // would short-circuit the remaining calls and the record would miss their depths.
                widened = hole->IntersectionExtremes(to_chart, t, &record, &item) == 1 || widened;
            }
        }
        if (widened) {
            // The partner is listed under its note text, whereas the search matches holes by
            // szName.
            record.Name = btk::u16::view(other->szNoteText);
            hole->Intersections.Add(record);
            ++found;
        }
    }
    return found;
}

// Whether the selection is one the hole holds itself (a surface among its feature selections or the
// selection of one of its surface records), which the hole's records release.
bool held_by_hole(const SHoleData* hole, OzmSelection selection) {
    // Compares the handles themselves, not the surfaces they stand for: two selections of one
    // surface count as different, and each needs its own release.
    for (INT_PTR i = 0; i < hole->FeatureSelections.GetSize(); ++i) {
        if (hole->FeatureSelections[i] == selection) {
            return true;
        }
    }
    for (INT_PTR e = 0; e < hole->Elements.GetSize(); ++e) {
        for (INT_PTR k = 0; k < hole->Elements[e].Surfaces.GetSize(); ++k) {
            if (hole->Elements[e].Surfaces[k].pSelection == selection) {
                return true;
            }
        }
    }
    return false;
}

// The hole's surface selections; those made for the map alone go into `made`.
std::vector<OzmSelection> map_surfaces(const SHoleData* hole, std::vector<OzmSelection>& made) {
    std::vector<OzmSelection> list = CUtilities::GetHoleSurfaceSelections(hole);
    for (OzmSelection selection : list) {
        if (!held_by_hole(hole, selection)) {
            made.push_back(selection);
        }
    }
    return list;
}

// Ends a run by releasing what it owns. The map just borrows its handles, from `made` or from the
// holes, so it is emptied without freeing any. The records must be deleted before the array, which
// holds nothing but their pointers. A null list, as after a failed allocation, is passed over.
void free_run(SurfaceMap& surfaces, std::vector<OzmSelection>& made, OzmArray* holes) {
    for (OzmSelection& s : made) {
        OzmSelectionFree(&s);
    }
    made.clear();
    surfaces.clear();
    int count = 0;
    if (*holes && OzmArraySizeGet(*holes, &count) == 0) {
        for (int i = 0; i < count; ++i) {
            // The list's owner frees the member selections; a record leaves them to it.
            SHoleData* hole = hole_at(*holes, i);
            for (INT_PTR s = 0; s < hole->FeatureSelections.GetSize(); ++s) {
                OzmSelectionFree(&hole->FeatureSelections[s]);
            }
            delete hole;
        }
    }
    if (*holes) {
        OzmArrayFree(holes);
    }
}

} // namespace

// Runs in stages: check the drawing, read the hole types, pick a view, recognise the holes in that
// view's coordinate system, map their surfaces, intersect, and write the table. Finding too few
// holes or no collision is reported to the user and still returns 0.
int HCMain::BohrtabellenIntersectionTabelleErzeugen() {
    const CKRZ_TrailScope trail(kIntersectLog);
    int status = CDlg_Select_Config_OzmUi::SelectConfig();
    int window = 0;
    if (failed_step(u"CDlg_Select_Config_OzmUi::SelectConfig()", status) ||
        failed_step(u"OzmWindowCurrentGet()", status = OzmWindowCurrentGet(&window))) {
        return status;
    }
    OzmMdl drawing = nullptr;
    int type = 0;
    status = OzmMdlCurrentGet(&drawing);
    if (status == 0) {
        status = OzmMdlTypeGet(drawing, &type);
    }
    // Another model type is turned into an error status here, so the one check below handles it
    // together with the failed calls.
    if (status == 0 && type != OZM_MDL_DRAWING) {
        status = OZM_TK_INVALID_TYPE;
    }
    if (failed_step(u"CKRZ_OzmE::Mdl::CurrentGet()", status)) {
        return status;
    }
    CTabelle::CheckTables(drawing);
    g_Options.iTolPlaceholder = 0;
    int type_count = 0;
    status = FileData::ReadDefTypes(&type_count);
    // The geometry object gets a pointer to this copy. It is declared before `geo` and therefore
    // outlives it.
    CArray<SDefTypes> types;
    types.Copy(FileData::DefTypes());
    if (failed_step(u"FileData::ReadDefTypes()", status)) {
        return status;
    }
    // A read can succeed and still deliver no types. Recognition would have nothing to go by, so
    // this case gets a status of its own.
    if (type_count < 1) {
        CKRZ_Text::TrailFixedResult(u"FileData::ReadDefTypes(<1)", kIntersectLog, u"OZM_TK_E_NOT_FOUND");
        return OZM_TK_E_NOT_FOUND;
    }
    CKRZ_Text::MessageDisplay(u"sel_intersect_view", g_szMsgFile);
    OzmSelection* picks = nullptr;
    int count = 0;
    // The selection is limited to one view. A failed call and a count other than 1 are both
    // answered as a user abort.
    if (OzmSelect("dwg_view", 1, nullptr, nullptr, &picks, &count) != 0 || count != 1) {
        FileData::LogWrite(u"  USER ABORT VIEW SELECTION");
        CKRZ_Text::TrailFixedResult(u"OzmSelect(dwg_view)", kIntersectLog, u"OZM_TK_USER_ABORT");
        return OZM_TK_USER_ABORT;
    }
    int view_id = -1;
    OzmSelection csys = nullptr;
    if (failed_step(u"CUtilities::GetViewIDFromSelection()",
                    status = CUtilities::GetViewIDFromSelection(drawing, picks[0], &view_id))) {
        return status;
    }
    // A cache that cannot be read leaves the search below without a chart, which it reports.
    ViewExtdataCache().Init(drawing);
    if (failed_step(u"CUtilities::GetViewIDFromSelection()",
                    status = CUtilities::GetViewCsysSelection(view_id, &csys))) {
        return status;
    }
    // Without a chart slot for the view, `directed` is false and Init gets a null pointer instead
    // of these zeros.
    int directions[7] = {};
    const bool directed = view_directions(drawing, view_id, directions);

    OzmArray holes = nullptr;
    if (OzmArrayAlloc(0, sizeof(SHoleData*), 1, &holes) != 0) {
        FileData::LogWrite(u"  FAILED (Alloc m_OzmEHolesList)");
    }
    // From here on each exit calls geo.Clear() before free_run: `geo` was given the address of the
    // hole list, and free_run deletes the records and the list.
    CGeometrie geo;
    SurfaceMap surfaces;
    std::vector<OzmSelection> made;
    if (failed_step(u"Geo.Init()",
                    status = geo.Init(csys, &holes, &types, directed ? directions : nullptr, drawing))) {
        geo.Clear();
        free_run(surfaces, made, &holes);
        return status;
    }
    // What recognition leaves out is missing from the table; the command goes on.
    geo.AlleUDFsErmittlen();
    geo.AddHoleFeatures();
    if (!g_Options.STAVOLEN) {
        geo.CollectAllHoles();
    }
    geo.CheckAllHoles();
    int hole_count = 0;
    // If the size can't be read, hole_count stays 0 and the run ends as if nothing had been found.
    OzmArraySizeGet(holes, &hole_count);
    // A collision takes two holes, so a single one ends the run as well.
    if (hole_count <= 1) {
        FileData::LogWrite(u"  NOTHING FOUND - CANCEL");
        CKRZ_Text::MessageDisplay(u"no_holes_found", g_szMsgFile);
        geo.Clear();
        free_run(surfaces, made, &holes);
        return 0;
    }
    if (g_Options.TVQ_DEBUG_INFO) {
        FileData::LogWrite(u"  HOLES FOR INTERSECTION TABLE:");
        for (int i = 0; i < hole_count; ++i) {
            const SHoleData* hole = hole_at(holes, i);
            if (hole->iNew == 0) {
                std::u16string extra = std::u16string(btk::u16::view(hole->szTableName)) + u" " +
                                       std::u16string(btk::u16::view(hole->szNoteText));
                CUtilities::LogHoleLine(hole, i, extra.c_str());
            }
        }
    }
    // The map has to be complete before the search starts, because each hole is tested against all
    // the others, including those charted in other views. Holes without charted output get no
    // entry and so never appear as partners. Of several records with one name, the first supplies
    // the surfaces.
    for (int i = 0; i < hole_count; ++i) {
        const SHoleData* hole = hole_at(holes, i);
        if (hole->IsChartedOutput() && surfaces.find(hole->szName) == surfaces.end()) {
            surfaces[hole->szName] = map_surfaces(hole, made);
        }
    }
    int found = 0;
    for (int i = 0; i < hole_count; ++i) {
        // Only charted holes of the picked view collect records; the others serve as partners.
        // With A and B in the view, C charted elsewhere and all three crossing, A lists B and C, B
        // lists A and C, and C lists nothing, so `found` is 4. A pair inside the view thus counts
        // from both sides.
        SHoleData* hole = hole_at(holes, i);
        if (!hole->IsChartedOutput() || !in_view(hole, view_id)) {
            continue;
        }
        // The records take their chart points through the model-to-chart matrix.
        found += intersect_hole(hole, holes, hole_count, surfaces, geo.m_CsysMatrixInv);
        CUtilities::LogCollision(hole);
        CUtilities::WriteIntersectionPoints(hole, csys);
    }
    // The table is made from the hole list, so it must come before free_run deletes the records
    // with their intersections.
    if (found > 0) {
        CTabelle::CreateIntersectionTable(drawing, holes);
        OzmWindowRepaint(window);
    } else {
        char16_t text[256] = {};
        CKRZ_Text::MessageToBuffer(u"no_intersect_found", g_szMsgFile, g_szMsgPrefix, text, 256);
        CKRZ_OzmE::UI::MessageDialogDisplay(2, u"Tavolix", text, nullptr, 6, 6, -1);
    }
    geo.Clear();
    free_run(surfaces, made, &holes);
    return 0;
}
