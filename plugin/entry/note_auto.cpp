// notes_auto: the notes of the current sheet whose single leader lies in a picked view are offered as
// preselected; the view's outline is cut into four regions, one per side, each note goes to the side
// whose region holds its leader point, and each side's notes are spaced evenly along a line parallel
// to it, NOTE_DISTANCE_FROM_VIEW outside the outline.
#include "plugin/config/options.h"
#include "plugin/entry/hc_main.h"
#include "plugin/entry/note_records.h"
#include "plugin/toolkit/compute.h"
#include "plugin/toolkit/selection.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr const char16_t* kAutoLog = u"HCMain::BohrtabellenNotizenAutomatischAnordnen()";
constexpr int kSides = 4;

// One side of the view: its region, its notes and the line they are placed on.
struct SSide {
    OzmArray pRegion = nullptr;
    int iNoteCount = 0;
    double dStartX = 0, dStartY = 0, dEndX = 0, dEndY = 0;
};

// What the command holds while it runs, freed on every way out.
struct AutoRun {
    CNoteDataList records;
    OzmSelection view_pick = nullptr;
    OzmArray preselection = nullptr;
    OzmArray notes = nullptr;
    SSide sides[kSides];

    ~AutoRun() {
        for (SSide& side : sides) {
            if (side.pRegion) {
                OzmArrayFree(&side.pRegion);
            }
        }
        if (notes) {
            OzmArrayFree(&notes);
        }
        if (preselection) {
            OzmArrayFree(&preselection);
        }
        if (view_pick) {
            OzmSelectionFree(&view_pick);
        }
    }
};

bool traced(const char16_t* callee, int status) {
    CKRZ_Text::TrailResult(callee, kAutoLog, status, status != 0);
    return status != 0;
}

// The region as a host array of 2D points; a region that cannot be made stays without points.
void make_region(SSide& side, const std::vector<std::array<double, 2>>& points) {
    if (OzmArrayAlloc(0, sizeof(double[2]), 1, &side.pRegion) != 0) {
        side.pRegion = nullptr;
        return;
    }
    for (std::array<double, 2> p : points) {
        OzmArrayObjectAdd(&side.pRegion, -1, 1, p.data());
    }
}

// The four regions meet at the two ridge points of the outline; the placement lines run clockwise,
// the distance outside the outline.
void make_sides(AutoRun& run, double x0, double y0, double x1, double y1, double distance) {
    const double w = x1 - x0;
    const double h = y1 - y0;
    const double d = std::min(w, h) / 2;
    const std::array<double, 2> a{x0 + d, y1 - d};
    const std::array<double, 2> b{x1 - d, y0 + d};
    std::vector<std::array<double, 2>> top{{x0, y1}, {x1, y1}};
    std::vector<std::array<double, 2>> right{{x1, y1}, {x1, y0}, b};
    std::vector<std::array<double, 2>> bottom{{x1, y0}, {x0, y0}};
    std::vector<std::array<double, 2>> left{{x0, y0}, {x0, y1}, a};
    if (w > h) {
        top.push_back(b);
        bottom.push_back(a);
    }
    top.push_back(a);
    if (w < h) {
        right.push_back(a);
        left.push_back(b);
    }
    bottom.push_back(b);
    make_region(run.sides[0], top);
    make_region(run.sides[1], right);
    make_region(run.sides[2], bottom);
    make_region(run.sides[3], left);
    const double lines[kSides][4] = {{x0, y1 + distance, x1, y1 + distance},
                                     {x1 + distance, y1, x1 + distance, y0},
                                     {x1, y0 - distance, x0, y0 - distance},
                                     {x0 - distance, y0, x0 - distance, y1}};
    for (int s = 0; s < kSides; ++s) {
        run.sides[s].dStartX = lines[s][0];
        run.sides[s].dStartY = lines[s][1];
        run.sides[s].dEndX = lines[s][2];
        run.sides[s].dEndY = lines[s][3];
    }
}

// The first side, in the order top, right, bottom, left, whose region holds the point; -1 for none.
int side_of(const AutoRun& run, double x, double y) {
    const double point[2] = {x, y};
    for (int s = 0; s < kSides; ++s) {
        int count = 0;
        if (!run.sides[s].pRegion || OzmArraySizeGet(run.sides[s].pRegion, &count) != 0) {
            continue;
        }
        int inside = 0;
        const auto* vertices = static_cast<const double(*)[2]>(run.sides[s].pRegion);
        if (CKRZ_Tools::CCompute::PointInsidePolygon(point, vertices, &inside, count) == 0 && inside) {
            return s;
        }
    }
    return -1;
}

// Steps 3 to 5: the records of the sheet's notes whose single leader lies in the view, each with its
// selection in the preselection. The first failing status.
int collect_records(AutoRun& run, OzmMdl drawing, OzmView view) {
    int sheet = 0;
    int status = OzmDrawingCurrentSheetGet(drawing, &sheet);
    if (traced(u"OzmDrawingCurrentSheetGet()", status)) {
        return status;
    }
    status = OzmDrawingDtlnotesCollect(drawing, nullptr, sheet, &run.notes);
    if (traced(u"OzmDrawingDtlnotesCollect()", status)) {
        return status;
    }
    status = OzmArrayAlloc(0, sizeof(OzmSelection), 1, &run.preselection);
    if (traced(u"OzmArrayAlloc()", status)) {
        return status;
    }
    int count = 0;
    OzmArraySizeGet(run.notes, &count);
    for (int i = 0; i < count; ++i) {
        SNoteData record;
        OzmView leader_view = nullptr;
        if (!note_arrangement::ReadNote(static_cast<OzmModelitem*>(run.notes)[i], record, &leader_view) ||
            leader_view != view) {
            continue;
        }
        // The array names the list's own selection, which lives as long as its record.
        INT_PTR last = run.records.Add(record);
        if (OzmArrayObjectAdd(&run.preselection, -1, 1, &run.records[last].pSelection) != 0) {
            run.records.RemoveAt(last);
        }
    }
    OzmArrayFree(&run.notes);
    return 0;
}

// Step 7: with a pick count other than the records', the records no pick names leave.
void keep_picked(CNoteDataList& records, OzmSelection* picks, int count) {
    if (count == records.GetSize()) {
        return;
    }
    for (INT_PTR i = records.GetSize() - 1; i >= 0; --i) {
        bool picked = false;
        for (int k = 0; k < count && !picked; ++k) {
            picked = CKRZ_Selection::CompareOzmSelection(records[i].pSelection, picks[k]) == 0;
        }
        if (!picked) {
            records.RemoveAt(i);
        }
    }
}

// Step 11: each side's notes in the middles of n equal parts of its line, by the angle rule.
void place_on_sides(AutoRun& run) {
    for (int s = 0; s < kSides; ++s) {
        const SSide& side = run.sides[s];
        const int n = side.iNoteCount;
        if (n <= 0) {
            continue;
        }
        const double step[2] = {(side.dEndX - side.dStartX) / n, (side.dEndY - side.dStartY) / n};
        double slot[2] = {side.dStartX + 0.5 * step[0], side.dStartY + 0.5 * step[1]};
        for (int k = 0; k < n; ++k) {
            if (note_arrangement::PlaceOnSlot(run.records, slot, step, s) >= 0) {
                slot[0] += step[0];
                slot[1] += step[1];
            }
        }
    }
}

int arrange_around_view() {
    OzmMdl drawing = nullptr;
    int type = 0;
    int status = OzmMdlCurrentGet(&drawing);
    if (traced(u"OzmMdlCurrentGet()", status)) {
        return status;
    }
    status = OzmMdlTypeGet(drawing, &type);
    if (traced(u"OzmMdlTypeGet()", status)) {
        return status;
    }
    if (type != OZM_MDL_DRAWING) {
        return OZM_TK_INVALID_TYPE;
    }
    note_arrangement::Message(u"60sel_view_autonote");
    OzmSelection* picks = nullptr;
    int count = 0;
    if (OzmSelect("dwg_view", 1, nullptr, nullptr, &picks, &count) != 0 || count != 1) {
        return OZM_TK_USER_ABORT;
    }
    AutoRun run;
    OzmView view = nullptr;
    status = OzmSelectionCopy(picks[0], &run.view_pick);
    if (!traced(u"OzmSelectionCopy()", status)) {
        status = OzmSelectionViewGet(run.view_pick, &view);
        traced(u"OzmSelectionViewGet()", status);
    }
    if (status == 0) {
        status = collect_records(run, drawing, view);
    }
    if (status != 0) {
        return status;
    }
    if (run.records.GetSize() == 0) {
        return OZM_TK_E_NOT_FOUND;
    }
    OzmSelbufferClear();
    note_arrangement::Message(u"60show_sel_notes");
    note_arrangement::Message(u"60unsel_notes");
    status = OzmSelect("any_note,note_3d", static_cast<int>(run.records.GetSize()), run.preselection, nullptr,
                       &picks, &count);
    if (traced(u"OzmSelect()", status)) {
        return status;
    }
    if (count == 0) {
        return 0;
    }
    keep_picked(run.records, picks, count);
    if (run.records.GetSize() == 0) {
        return OZM_TK_E_NOT_FOUND;
    }
    OzmPoint3d outline[2];
    status = OzmDrawingViewOutlineGet(drawing, view, outline);
    if (traced(u"OzmDrawingViewOutlineGet()", status)) {
        return status;
    }
    int view_id = 0;
    status = OzmDrawingViewIdGet(drawing, view, &view_id);
    if (traced(u"CUtilities::GetViewIDFromOzmView()", status)) {
        return OZM_TK_GENERAL_ERROR;
    }
    make_sides(run, outline[0][0], outline[0][1], outline[1][0], outline[1][1],
               g_Options.NOTE_DISTANCE_FROM_VIEW);
    for (INT_PTR i = 0; i < run.records.GetSize(); ++i) {
        SNoteData& r = run.records[i];
        r.iSide = side_of(run, r.dAttachX, r.dAttachY);
        if (r.iSide >= 0) {
            ++run.sides[r.iSide].iNoteCount;
        }
    }
    place_on_sides(run);
    for (INT_PTR i = 0; i < run.records.GetSize(); ++i) {
        // A note that cannot be written keeps its place; the others still move.
        if (run.records[i].iSide >= 0) {
            note_arrangement::MoveNote(run.records[i], false, false);
        }
    }
    traced(u"OzmDrawingViewRegenerate()", OzmDrawingViewRegenerate(drawing, view));
    OzmWindowRefresh(-1);
    OzmWindowRepaint(-1);
    return 0;
}

} // namespace

int HCMain::BohrtabellenNotizenAutomatischAnordnen() {
    const CKRZ_TrailScope trail(kAutoLog);
    int status = arrange_around_view();
    return status;
}
