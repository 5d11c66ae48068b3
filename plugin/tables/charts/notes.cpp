// The hole notes of a chart: where a note goes beside its hole, the note made with its leader and
// text, linked to its table by the note slots, and moved or made anew when the chart is updated.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/utilities.h"
#include "plugin/tables/extdata_link.h"
#include "plugin/tables/output_table.h"
#include "plugin/tables/tabelle.h"
#include "plugin/toolkit/ozme_tables.h"
#include "plugin/toolkit/tools.h"
#include "plugin/toolkit/visit.h"
#include "toolkit/api/ozm_calls.h"

#include <cmath>
#include <string>

namespace {

// Stands in for a diameter that can't be read. It is so large that the size test in NotePosition
// normally puts the note on the hole itself instead of beside it.
constexpr double kNoDiameter = 9999999.0;

void normalise(double* v) {
    double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector stays zero, which avoids a division by zero.
    if (length > 0) {
        for (int i = 0; i < 3; ++i) {
            v[i] /= length;
        }
    }
}

// The scale of a view transform: the length of its first row.
double scale_of(OzmMatrix m) {
    return std::sqrt(m[0][0] * m[0][0] + m[0][1] * m[0][1] + m[0][2] * m[0][2]);
}

// NOTE_TEXT_HEIGHT; a negative value is a multiple of the tables' text height.
double note_height_option(const SChartContext& chart) {
    double height = g_Options.NOTE_TEXT_HEIGHT;
    // For example, -1.5 with a table text height of 4 gives 6.
    return height < 0 ? -height * chart.dTextHeight : height;
}

// The note's text height on the sheet.
double note_text_height(const SChartContext& chart) {
    // The option is meant as the height seen on the sheet, so the drawing scale is divided out:
    // 3.5 at scale 0.5 gives 7. A scale of zero or less counts as 1.
    return note_height_option(chart) / (chart.dDrawingScale > 0 ? chart.dDrawingScale : 1.0);
}

// Returns null when the attachment can't be made. Otherwise the caller owns it and has to free it
// with OzmDtlattachFree.
OzmDtlattach free_attachment(OzmView view, const double* point) {
    OzmDtlattach attach = nullptr;
    return OzmDtlattachAlloc(1, view, point, nullptr, &attach) == 0 ? attach : nullptr;
}

// The hole's number text, framed when asked, at most 80 characters.
std::u16string note_text(const SHoleData& hole) {
    std::u16string text(btk::u16::view(hole.szNoteText));
    if (g_Options.ADD_NOTE_FRAME == 1) {
        text = u"@[" + text + u"@]";
    }
    return std::u16string(btk::u16::cut(text, 80));
}

// The note's text with its height, as the one line of the data.
void set_text(OzmDtlnotedata data, const SHoleData& hole, const SChartContext& chart) {
    std::u16string text = note_text(hole);
    OzmDtlnoteline line = nullptr;
    OzmDtlnotetext piece = nullptr;
    // A failed step leaves the note without that part; the creation itself reports what is missing.
    if (OzmDtlnotelineAlloc(&line) != 0 || OzmDtlnotetextAlloc(&piece) != 0) {
        return;
    }
    OzmDtlnotetextStringSet(piece, text.c_str());
    OzmDtlnotetextHeightSet(piece, note_text_height(chart));
    OzmDtlnotetextThicknessSet(piece, -1);
    OzmDtlnotelineTextAdd(line, piece);
    OzmDtlnotedataLineAdd(data, line);
}

// Gives the note data a single leader that ends at point. The array and the attachment are needed
// just for the call that sets them and are freed here. If either can't be made, the data keeps the
// leaders it had.
void set_leader(OzmDtlnotedata data, OzmView view, const double* point) {
    OzmDtlattach leader = free_attachment(view, point);
    OzmArray leaders = nullptr;
    if (leader && OzmArrayAlloc(0, sizeof(OzmDtlattach), 1, &leaders) == 0) {
        OzmArrayObjectAdd(&leaders, -1, 1, &leader);
        OzmDtlnotedataLeadersSet(data, leaders);
        OzmArrayFree(&leaders);
    }
    if (leader) {
        OzmDtlattachFree(leader);
    }
}

void set_elbow(OzmDtlnotedata data, const SChartContext& chart) {
    // -1 is a special value of the option and not a length, so it is handled before the scaling
    // and the change of sign.
    if (g_Options.ELBOW_LENGTH == -1) {
        OzmDtlnotedataElbowlengthSet(data, 1, 0);
        return;
    }
    double length = g_Options.ELBOW_LENGTH / (chart.dDrawingScale > 0 ? chart.dDrawingScale : 1.0);
    int position = g_Options.NOTE_POSITION;
    // These three positions lie to the left of the hole, so the elbow has to run the other way. A
    // length of 5 at scale 0.5 and position 4 gives -10.
    if (position == 1 || position == 4 || position == 7) {
        length = -length;
    }
    OzmDtlnotedataElbowlengthSet(data, 0, length);
}

std::u16string number(int value) {
    return btk::u16::number(value);
}

// A made note becomes the hole's: its slots, its layer and the hole's parameter.
void link_note(CTabelle* table, int index, const OzmModelitem& note) {
    SHoleData* hole = table->m_Holes[index];
    SChartContext& chart = *table->m_pChart;
    chart.Note = note;
    hole->iNoteId = note.id;
    SNoteSlot link;
    link.iViewId = hole->iViewId;
    link.iTableId = hole->iTableId;
    link.iNoteId = hole->iNoteId;
    link.iRefId = hole->iRefId;
    btk::u16::copy(link.szKey, 81, btk::u16::view(hole->szRefText));
    CExtdata::WriteNoteSlot(chart.pDrawing, link, hole->szNoteText);
    CExtdata::WriteNote50Slot(chart.pDrawing, link, hole->iReversed, hole->iNoteInt);
    if (g_Options.NOTE_LAYER[0]) {
        char16_t layer[256];
        // The placeholders are filled in a copy, so the option keeps them for the next note, which
        // may belong to another view.
        btk::u16::copy(layer, 256, btk::u16::view(g_Options.NOTE_LAYER));
        CTabelle::ReplaceViewPlaceholders(chart.iViewId, chart.szViewName, layer);
        CKRZ_Tools::CLayer::PutItemOnLayer(chart.pDrawing, note.id, layer);
    }
    CUtilities::WriteHoleParameter(table, index);
}

} // namespace

void CTabelle::NoteAlignment(double direction[2], int* horizontal, int* vertical) {
    struct Row {
        double x, y;
        int h, v;
    };
    // Positions 1 to 9 lie around the hole like the keys of a telephone: 1 is top left, 5 the hole
    // itself, 9 bottom right. Row 0 serves any other value: top right like 3, but with vertical
    // alignment 1 instead of 2.
    static const Row rows[10] = {{1, 1, 0, 1}, {-1, 1, 2, 2}, {0, 1, 1, 2},   {1, 1, 0, 2},  {-1, 0, 2, 1},
                                 {0, 0, 1, 1}, {1, 0, 0, 1},  {-1, -1, 2, 0}, {0, -1, 1, 0}, {1, -1, 0, 0}};
    int position = g_Options.NOTE_POSITION;
    const Row& r = rows[position >= 1 && position <= 9 ? position : 0];
    direction[0] = r.x;
    direction[1] = r.y;
    *horizontal = r.h;
    *vertical = r.v;
}

// Works out where the note and its leader's end belong. Mode 1 is a note with a leader at a fixed
// distance; otherwise the note stands on the hole or close beside it, depending on the hole's size
// in the view.
int CTabelle::NotePosition(int index, int mode, double* note_point, double* leader_point, int* horizontal,
                           int* vertical, OzmMatrix view_transform) const {
    const SHoleData* hole = m_Holes[index];
    const SChartContext& chart = *m_pChart;
    OzmMatrix to_model, to_chart;
    if (int status = CUtilities::GetTransMatrixFromSelCsys(chart.Csys, to_model, to_chart)) {
        return status;
    }
    double model[3], sheet[3];
    // The hole's position is given in the chart's coordinate system, so it goes to the model first
    // and from there through the view transform.
    OzmPntTrfEval(hole->CsysPosition, to_model, model);
    OzmPntTrfEval(model, view_transform, sheet);
    double plane[2];
    NoteAlignment(plane, horizontal, vertical);
    int position = g_Options.NOTE_POSITION;
    double direction[3] = {plane[0], plane[1], 0};
    // The direction is carried through the view transform like the point. That changes its length
    // by the view's scale, so it is brought back to length 1 before distances are multiplied onto
    // it. Position 5 has no direction to carry.
    if (position != 5) {
        double carried[3];
        normalise(direction);
        OzmVectorTrfEval(direction, view_transform, carried);
        normalise(carried);
        std::copy(carried, carried + 3, direction);
    }
    // Both points start on the hole. The centred case below relies on this and returns without
    // setting them again.
    for (int i = 0; i < 3; ++i) {
        leader_point[i] = note_point[i] = sheet[i];
    }
    if (mode == 1) {
        // ELBOW_DIST is divided by the drawing scale: 10 at scale 0.5 gives 20 along the
        // direction. The leader's end stays on the hole, and the alignment is fixed whatever
        // NoteAlignment chose.
        double distance = g_Options.ELBOW_DIST / (chart.dDrawingScale > 0 ? chart.dDrawingScale : 1.0);
        for (int i = 0; i < 3; ++i) {
            note_point[i] = sheet[i] + direction[i] * distance;
        }
        *horizontal = 0;
        *vertical = 1;
        return 0;
    }
    double diameter = kNoDiameter;
    if (hole->GetDiameter(&diameter) != 0) {
        diameter = kNoDiameter;
    }
    double view_scale = scale_of(view_transform);
    // A hole that appears larger than ADVANCED_NOTES has room for its number, so the note is
    // centred on it. Holes of the kind HOLE_FEATURE are treated in the same way at any size.
    if (view_scale * diameter > g_Options.ADVANCED_NOTES || hole->iKind == HOLE_FEATURE) {
        *horizontal = 1;
        *vertical = 1;
        return 0;
    }
    bool straight = position == 2 || position == 4 || position == 6 || position == 8;
    // The direction has length 1, so a diagonal needs a longer way to reach the corner of the
    // square around the hole. Diameter 10 gives 5 for a straight position and 7.07 for a diagonal
    // one, which is 5 in each axis.
    double offset = diameter / (straight ? 2.0 : std::sqrt(2.0));
    for (int i = 0; i < 3; ++i) {
        note_point[i] = sheet[i] + direction[i] * offset;
    }
    // The straight positions get extra clearance from the text height: a whole height above or
    // below, a fifth of it at the sides. Height 3.5 at view scale 0.5 gives 7, so position 6 moves
    // by 1.4. Diagonal positions need none.
    double shift = note_height_option(chart) / (view_scale > 0 ? view_scale : 1.0);
    switch (position) {
    case 2:
        note_point[1] += shift;
        break;
    case 8:
        note_point[1] -= shift;
        break;
    case 4:
        note_point[0] -= shift / 5;
        break;
    case 6:
        note_point[0] += shift / 5;
        break;
    default:
        break;
    }
    return 0;
}

// The hole's ids and the slots change only after the note exists, so a failure before that leaves
// the hole as it was.
int CTabelle::CreateNote(int index) {
    SHoleData* hole = m_Holes[index];
    SChartContext& chart = *m_pChart;
    OzmMatrix view_transform;
    if (int status = OzmDrawingViewTransformGet(chart.pDrawing, chart.pView, 1, view_transform)) {
        return status;
    }
    // ADVANCED_NOTES does two jobs: practically zero asks for notes with leaders, and a larger
    // value is the size limit that NotePosition tests.
    int mode = g_Options.ADVANCED_NOTES < 0.005 ? 1 : 0;
    double note_point[3], leader_point[3];
    int horizontal = 0, vertical = 0;
    if (int status =
            NotePosition(index, mode, note_point, leader_point, &horizontal, &vertical, view_transform)) {
        return status;
    }
    OzmDtlnotedata data = nullptr;
    if (int status = OzmDtlnotedataAlloc(chart.pDrawing, &data)) {
        return status;
    }
    // Each step that fails leaves its part out; the creation below decides whether a note comes.
    if (OzmDtlattach at = free_attachment(chart.pView, note_point)) {
        OzmDtlnotedataAttachmentSet(data, at);
        OzmDtlattachFree(at);
    }
    OzmDtlnotedataColorSet(data, 1);
    set_elbow(data, chart);
    OzmDtlnotedataJustifSet(data, horizontal, vertical);
    if (mode == 1) {
        set_leader(data, chart.pView, leader_point);
    }
    set_text(data, *hole, chart);
    OzmModelitem note{};
    int status = OzmDtlnoteCreate(chart.pDrawing, nullptr, data, &note);
    OzmDtlnotedataFree(data);
    if (status != 0) {
        return status;
    }
    OzmDtlnoteShow(&note);
    // These ids have to be set before link_note, which writes them into the slots. A chart without
    // a table leaves the hole's table id as it is.
    hole->iViewId = chart.iViewId;
    hole->iTableId = chart.pTable ? chart.pTable->iTableId : hole->iTableId;
    link_note(this, index, note);
    return 0;
}

// Replaces the note by a new one made from the old note's data, so what isn't set here carries
// over. A note that the user moved by hand keeps its place.
int CTabelle::UpdateNote(int index) {
    SHoleData* hole = m_Holes[index];
    SChartContext& chart = *m_pChart;
    FileData::LogWrite((u"  UPDATE NOTE: ID " + number(hole->iNoteId)).c_str());
    // Records the old ids now, since link_note later overwrites the hole's note id and the old
    // slots could then no longer be found for deletion.
    SNoteSlot link;
    link.iViewId = hole->iViewId;
    link.iTableId = hole->iTableId;
    link.iNoteId = hole->iNoteId;
    link.iRefId = hole->iRefId;
    OzmModelitem note{};
    // The note may have been deleted in the drawing. Its slots then point to nothing, so they are
    // removed and the note is made from scratch.
    if (OzmModelitemInit(chart.pDrawing, hole->iNoteId, OZM_TYPE_DETAIL_NOTE, &note) != 0) {
        FileData::LogWrite(u"  UPDATE FAILED (ModelitemInit)");
        CExtdata::DeleteNoteSlots(chart.pDrawing, link);
        return CreateNote(index);
    }
    OzmDtlnotedata data = nullptr;
    if (int status = OzmDtlnoteDataGet(&note, nullptr, 1, &data)) {
        FileData::LogWrite(u"  UPDATE FAILED (DtlnoteDataGet)");
        return status;
    }
    OzmMatrix view_transform;
    if (int status = OzmDrawingViewTransformGet(chart.pDrawing, chart.pView, 1, view_transform)) {
        OzmDtlnotedataFree(data);
        return status;
    }
    OzmArray leaders = nullptr;
    int leader_count = 0;
    if (OzmDtlnotedataLeadersCollect(data, &leaders) == 0) {
        OzmArraySizeGet(leaders, &leader_count);
    }
    double note_point[3], leader_point[3];
    int horizontal = 0, vertical = 0;
    double stands[3] = {0, 0, 0};
    OzmDtlattach current = nullptr;
    if (OzmDtlnotedataAttachmentGet(data, &current) == 0) {
        OzmDtlattachGet(current, nullptr, nullptr, stands);
        OzmDtlattachFree(current);
    }
    // Without a reason to move, the note stays where it stands.
    double target[3] = {stands[0], stands[1], stands[2]};
    if (leader_count == 1) {
        double old_end[3] = {0, 0, 0};
        OzmDtlattachGet(static_cast<OzmDtlattach*>(leaders)[0], nullptr, nullptr, old_end);
        // The note follows the hole only while it stands where the chart put it beside its leader.
        NotePosition(index, 1, note_point, leader_point, &horizontal, &vertical, view_transform);
        double offset[3];
        for (int i = 0; i < 3; ++i) {
            offset[i] = note_point[i] - leader_point[i];
        }
        bool untouched = true;
        for (int i = 0; i < 2; ++i) {
            // The old leader end shows where the hole was. With that end at (100, 50) and an
            // offset of (20, 20), a note at (120, 70) is untouched and follows the hole; one at
            // (140, 70) was moved and stays, with just its leader brought to the new point.
            untouched = untouched && std::fabs(stands[i] - old_end[i] - offset[i]) <= 0.005;
        }
        if (untouched) {
            std::copy(note_point, note_point + 3, target);
        }
        set_leader(data, chart.pView, leader_point);
    } else if (hole->iState & HOLE_STATE_VALUE_CHANGED) {
        int mode = g_Options.ADVANCED_NOTES < 0.005 ? 1 : 0;
        NotePosition(index, mode, note_point, leader_point, &horizontal, &vertical, view_transform);
        std::copy(note_point, note_point + 3, target);
    }
    // The leaders are freed one by one before their array, and not earlier, because the first
    // one's end is read above.
    for (int i = 0; leaders && i < leader_count; ++i) {
        OzmDtlattachFree(static_cast<OzmDtlattach*>(leaders)[i]);
    }
    if (leaders) {
        OzmArrayFree(&leaders);
    }
    if (OzmDtlattach at = free_attachment(chart.pView, target)) {
        OzmDtlnotedataAttachmentSet(data, at);
        OzmDtlattachFree(at);
    }
    OzmDtlnoteErase(&note);
    OzmDtlnoteDelete(&note);
    // The new note gets its own id, so the slots under the old id have to go before link_note
    // writes the new ones.
    CExtdata::DeleteNoteSlots(chart.pDrawing, link);
    OzmModelitem made{};
    int status = OzmDtlnoteCreate(chart.pDrawing, nullptr, data, &made);
    OzmDtlnotedataFree(data);
    if (status != 0) {
        return status;
    }
    OzmDtlnoteShow(&made);
    if (g_Options.ADD_NOTE_FRAME == 1) {
        CKRZ_OzmE::Dtlnotetext::StringSet(&made, note_text(*hole).c_str());
    }
    link_note(this, index, made);
    return 0;
}
