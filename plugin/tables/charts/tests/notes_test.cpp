// Hole notes in kormo's session: the place of a note by the position option, simple notes with a
// leader, numbers centred on large holes and beside small ones, the note and its slots made, and an
// update that follows the hole, keeps a note the user dragged away, and replaces a lost note.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/session.h"
#include "plugin/base/tests/kormo_attach.h"
#include "plugin/config/options.h"
#include "plugin/holes/geometrie.h"
#include "plugin/tables/output_table.h"
#include "plugin/tables/tabelle.h"
#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using kormo::handle_of;
using kormo::Model;
using kormo::session;

constexpr int app_id = 7;

// A part with the chart system 17 at its origin, shown in view 3 at sheet point (100, 50) in the
// view's scale; one hole of diameter 3 at chart point (10, 5).
class Notes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tvq::testing::register_with_kormo(app_id); }
    // The plug-in's options are global, so they are copied before a test changes them and put back
    // in TearDown. The run counter is raised for the part's name and used again for the drawing's,
    // which keeps the two paired and distinct from those of earlier tests.
    void SetUp() override {
        ASSERT_EQ(tvq::testing::attach_to_kormo(app_id), 0);
        saved = g_Options;
        auto p = std::make_unique<Model>();
        p->name = "NOTE_PRT_" + std::to_string(++runs);
        kormo::Feature datum;
        datum.id = 16;
        datum.type = 979;
        datum.name = "CHART_CS";
        p->features = {datum};
        kormo::Csys chart;
        chart.id = 17;
        // The coordinate system refers to feature 16, which carries the name CHART_CS; the system
        // itself is left without a name here.
        chart.feature = 16;
        p->csys.push_back(chart);
        part = &session().models.add(std::move(p));
        auto d = std::make_unique<Model>();
        d->kind = kormo::ModelKind::drawing;
        d->name = "NOTE_DRW_" + std::to_string(runs);
        d->sheets = {{1, 1}};
        d->views.resize(1);
        d->views[0].id = 3;
        d->views[0].model = part->name;
        d->drawing_models = {part->name};
        drawing = &session().models.add(std::move(d));
        view_scale(1);

        // A path without component ids stands for the part itself, as the view shows the part
        // directly and not through an assembly.
        OzmAsmcomppath path;
        ASSERT_EQ(OzmAsmcomppathInit(handle_of(part), nullptr, 0, &path), 0);
        OzmModelitem item;
        ASSERT_EQ(OzmModelitemInit(handle_of(part), 17, OZM_TYPE_CSYS, &item), 0);
        ASSERT_EQ(OzmSelectionAlloc(&path, &item, &chart_csys), 0);
        chart_ctx.pDrawing = handle_of(drawing);
        chart_ctx.pView = reinterpret_cast<OzmView>(&drawing->views[0]);
        chart_ctx.Csys = chart_csys;
        chart_ctx.iViewId = 3;
        chart_ctx.dDrawingScale = 1;
        chart_ctx.dTextHeight = 3.5;
        // With view 3 this id forms the slot names the tests look up, not_3_7_ followed by the
        // note's id.
        table_rec.iTableId = 7;
        chart_ctx.pTable = &table_rec;

        // The table and the context hold plain pointers to the hole and to fixture members. The
        // hole is owned by the fixture and deleted in TearDown. iMainElement 0 picks the single
        // element, whose value 3 is the diameter.
        hole = new SHoleData;
        hole->CsysPosition[0] = 10;
        hole->CsysPosition[1] = 5;
        SElement e;
        e.dValue = 3;
        hole->Elements.Add(e);
        hole->iMainElement = 0;
        hole->iRefId = 4711;
        btk::u16::copy(hole->szRefText, 81, u"SRF_4711");
        btk::u16::copy(hole->szNoteText, 256, u"A1");
        table.m_Holes.Add(hole);
        table.m_pChart = &chart_ctx;
        g_Options.NOTE_TEXT_HEIGHT = -1;
        // The expected places depend on this distance: a simple note stands 5 sheet units from its
        // hole unless the position has no direction.
        g_Options.ELBOW_DIST = 5;
        g_Options.ELBOW_LENGTH = -1;
        g_Options.ADD_NOTE_FRAME = 0;
        g_Options.NOTE_LAYER[0] = 0;
    }
    void TearDown() override {
        delete hole;
        OzmSelectionFree(&chart_csys);
        g_Options = saved;
        tvq::detach_from_host();
    }

    // Sheet point = scale x chart point + (100, 50), with the shift in the matrix's fourth row.
    // The hole at (10, 5) lands at (110, 55) for scale 1 and at (105, 52.5) for scale 0.5.
    void view_scale(double s) {
        kormo::Transform t;
        for (int i = 0; i < 3; ++i) {
            t.m[i][i] = s;
        }
        t.m[3][0] = 100;
        t.m[3][1] = 50;
        drawing->views[0].transform = t;
    }

    struct Placed {
        double note[3], leader[3];
        int h, v;
    };
    // Mode 1 asks for a simple note with a leader, mode 0 for a number in or beside the hole. The
    // view's matrix is fetched on each call, so an earlier view_scale takes effect.
    Placed place(int mode) {
        OzmMatrix m;
        EXPECT_EQ(OzmDrawingViewTransformGet(handle_of(drawing), chart_ctx.pView, 1, m), 0);
        Placed p{};
        EXPECT_EQ(table.NotePosition(0, mode, p.note, p.leader, &p.h, &p.v, m), 0);
        return p;
    }

    // Reads the drawing's stored data directly instead of going through CExtdata, so the check
    // does not depend on the code under test. The value must be text, as std::get throws for
    // another type.
    std::string slot(const std::string& name) const {
        for (const kormo::ExtSlot& s : drawing->extdata) {
            if (s.class_name == "krz_hc" && s.slot == name) {
                return btk::u16::to_utf8(std::get<std::u16string>(s.value));
            }
        }
        return "<missing>";
    }

    SOptions saved;
    Model* part = nullptr;
    Model* drawing = nullptr;
    OzmSelection chart_csys = nullptr;
    SChartContext chart_ctx;
    SOutputTable table_rec;
    SHoleData* hole = nullptr;
    CTabelle table;
    static int runs;
};

int Notes::runs = 0;

TEST_F(Notes, PositionTable) {
    struct Case {
        int position;
        double x, y;
        int h, v;
    };
    // For positions 1 to 9 the alignment follows from the direction: h = 1 - x and v = 1 + y.
    // Position 1 has direction (-1, 1) and so h 2, v 2. The values 0 and 12 lie outside that range
    // and get the direction of position 3 with the alignment of position 6.
    const Case cases[] = {{1, -1, 1, 2, 2}, {2, 0, 1, 1, 2}, {3, 1, 1, 0, 2},   {4, -1, 0, 2, 1},
                          {5, 0, 0, 1, 1},  {6, 1, 0, 0, 1}, {7, -1, -1, 2, 0}, {8, 0, -1, 1, 0},
                          {9, 1, -1, 0, 0}, {0, 1, 1, 0, 1}, {12, 1, 1, 0, 1}};
    for (const Case& c : cases) {
        g_Options.NOTE_POSITION = c.position;
        double direction[2];
        // Starting at -1, which is no expected value, shows an output that was not written.
        int h = -1, v = -1;
        CTabelle::NoteAlignment(direction, &h, &v);
        EXPECT_EQ(direction[0], c.x) << c.position;
        EXPECT_EQ(direction[1], c.y) << c.position;
        EXPECT_EQ(h, c.h) << c.position;
        EXPECT_EQ(v, c.v) << c.position;
    }
}

TEST_F(Notes, SimpleNotesSitTheElbowDistanceAway) {
    // The hole is at sheet point (110, 55); the note 5 further along the position's direction.
    struct Case {
        int position;
        double x, y;
    };
    // Along a diagonal each coordinate gets 5 / sqrt 2, about 3.54, so the distance itself stays 5
    // as for the straight directions.
    const double d = 5 / std::sqrt(2.0);
    const Case cases[] = {{3, 110 + d, 55 + d}, {8, 110, 50}, {4, 105, 55}, {5, 110, 55}};
    for (const Case& c : cases) {
        g_Options.NOTE_POSITION = c.position;
        Placed p = place(1);
        EXPECT_NEAR(p.leader[0], 110, 1e-9);
        EXPECT_NEAR(p.leader[1], 55, 1e-9);
        EXPECT_NEAR(p.note[0], c.x, 1e-9) << c.position;
        EXPECT_NEAR(p.note[1], c.y, 1e-9) << c.position;
        // The alignment of a simple note stays 0 and 1 for each position tried, unlike the pairs
        // NoteAlignment gives.
        EXPECT_EQ(p.h, 0);
        EXPECT_EQ(p.v, 1);
    }
}

TEST_F(Notes, LargeHolesCarryTheirNumberSmallOnesBesideTheirEdge) {
    g_Options.ADVANCED_NOTES = 2;
    // Position 6 points to the right, yet it counts only for the small hole: 3 x 1 is above the
    // limit of 2, so the first number sits in the middle of the hole.
    g_Options.NOTE_POSITION = 6;
    Placed centred = place(0); // diameter 3 x view scale 1 exceeds 2
    EXPECT_NEAR(centred.note[0], 110, 1e-9);
    EXPECT_NEAR(centred.note[1], 55, 1e-9);
    EXPECT_EQ(centred.h, 1);
    EXPECT_EQ(centred.v, 1);
    hole->Elements[0].dValue = 1.5;
    Placed beside = place(0); // at the radius, then a fifth of the note's 3.5 further right
    EXPECT_NEAR(beside.note[0], 110 + 0.75 + 0.7, 1e-9);
    EXPECT_NEAR(beside.note[1], 55, 1e-9);
    EXPECT_EQ(beside.h, 0);
    EXPECT_EQ(beside.v, 1);
    // Position 9 goes right and down by 0.75 each. On a diagonal the extra shift by the text
    // height is not added.
    g_Options.NOTE_POSITION = 9;
    Placed diagonal = place(0);
    EXPECT_NEAR(diagonal.note[0], 110 + 0.75, 1e-9);
    EXPECT_NEAR(diagonal.note[1], 55 - 0.75, 1e-9);
    // The diameter is still 1.5, below the limit, so only the kind can bring the number back to
    // the centre.
    hole->iKind = HOLE_FEATURE; // a feature's note is always centred
    EXPECT_EQ(place(0).h, 1);
}

TEST_F(Notes, TheEdgeOffsetIsTheDiameterAndTheShiftTheTextHeightOverTheViewScale) {
    g_Options.ADVANCED_NOTES = 2;
    view_scale(0.5); // diameter 1.5 x 0.5 stays below 2: beside the edge
    chart_ctx.dDrawingScale = 4; // only the note's own height uses the drawing scale
    hole->Elements[0].dValue = 1.5;
    // The hole's sheet point is (105, 52.5). The offsets in the cases are added to it without the
    // view scale: half the diameter stays 0.75, and the text shift is 3.5 / 0.5 = 7, or 7 / 5 =
    // 1.4 sideways. A use of the drawing scale 4 would change these numbers.
    const double x = 10 * 0.5 + 100, y = 5 * 0.5 + 50;
    struct Case {
        int position;
        double dx, dy;
    } cases[] = {
        {2, 0, 0.75 + 7},      // half the diameter up, then 3.5 / 0.5
        {8, 0, -0.75 - 7},     // and down
        {6, 0.75 + 1.4, 0},    // a fifth of the shift to the right
        {4, -0.75 - 1.4, 0},   // and to the left
        {3, 0.75, 0.75},       // diameter / sqrt 2 along the diagonal
    };
    for (const Case& c : cases) {
        g_Options.NOTE_POSITION = c.position;
        Placed p = place(0);
        EXPECT_NEAR(p.note[0], x + c.dx, 1e-9) << "position " << c.position;
        EXPECT_NEAR(p.note[1], y + c.dy, 1e-9) << "position " << c.position;
    }
}

TEST_F(Notes, CreatedNotesAreShownAndLinked) {
    g_Options.ADVANCED_NOTES = 0;
    g_Options.NOTE_POSITION = 5;
    g_Options.ADD_NOTE_FRAME = 1;
    // These two values are the pair in the not50 slot, read back below as "1 2".
    hole->iReversed = 1;
    hole->iNoteInt = 2;
    ASSERT_EQ(table.CreateNote(0), 0);
    ASSERT_EQ(drawing->notes.size(), 1u);
    const kormo::Note& n = drawing->notes[0];
    // CreateNote hands the new note's id back in two places, the hole and the chart context; the
    // slot names are built from the same id.
    EXPECT_EQ(hole->iNoteId, n.id);
    EXPECT_EQ(chart_ctx.Note.id, n.id);
    EXPECT_EQ(n.attachment.view, 3);
    EXPECT_NEAR(n.attachment.point[0], 110, 1e-9);
    ASSERT_EQ(n.leaders.size(), 1u);
    EXPECT_NEAR(n.leaders[0].point[1], 55, 1e-9);
    // The frame option wraps the text only in the note shown. The slot keeps the bare "A1", so a
    // later comparison of texts does not depend on the option.
    EXPECT_EQ(n.lines, (std::vector<std::vector<std::u16string>>{{u"@[A1@]"}}));
    EXPECT_NEAR(n.text_height, 3.5, 1e-9);
    std::string id = std::to_string(n.id);
    EXPECT_EQ(slot("not_3_7_" + id), "4711 A1");
    EXPECT_EQ(slot("not_3_7_" + id + "_id"), "SRF_4711");
    EXPECT_EQ(slot("not50_3_7_" + id), "1 2");
}

TEST_F(Notes, TheNoteLayerNamesItsView) {
    g_Options.ADVANCED_NOTES = 0;
    // View FRONT with id 3 fills the three placeholders with FRONT, F and 3. The finished layer
    // must hold just the new note.
    btk::u16::copy(g_Options.NOTE_LAYER, 256, u"HC_<VIEWNAME>_<1STCHARVIEW><VIEWID>");
    btk::u16::copy(chart_ctx.szViewName, 81, u"FRONT");
    ASSERT_EQ(table.CreateNote(0), 0);
    ASSERT_FALSE(drawing->layers.empty());
    const kormo::Layer& layer = drawing->layers.back();
    EXPECT_EQ(layer.name, "HC_FRONT_F3");
    ASSERT_EQ(layer.items.size(), 1u);
    EXPECT_EQ(layer.items[0].second, drawing->notes[0].id);
}

TEST_F(Notes, UpdatesFollowTheHoleUnlessTheNoteWasMoved) {
    g_Options.ADVANCED_NOTES = 0;
    g_Options.NOTE_POSITION = 6;
    ASSERT_EQ(table.CreateNote(0), 0);
    // Chart x 20 is sheet x 120, so the leader ends there and the note, 5 to the right for
    // position 6, moves from 115 to 125.
    hole->CsysPosition[0] = 20; // the hole moved 10 to the right
    ASSERT_EQ(table.UpdateNote(0), 0);
    ASSERT_EQ(drawing->notes.size(), 1u);
    EXPECT_NEAR(drawing->notes[0].attachment.point[0], 125, 1e-9);
    EXPECT_NEAR(drawing->notes[0].leaders[0].point[0], 120, 1e-9);

    // The drag takes the note to (125, 85), away from the place the option gives. The next update
    // leaves it there and moves only the leader, to 30 + 100 = 130.
    drawing->notes[0].attachment.point[1] += 30; // the user drags the note away
    hole->CsysPosition[0] = 30;
    ASSERT_EQ(table.UpdateNote(0), 0);
    ASSERT_EQ(drawing->notes.size(), 1u);
    EXPECT_NEAR(drawing->notes[0].attachment.point[0], 125, 1e-9);
    EXPECT_NEAR(drawing->notes[0].attachment.point[1], 85, 1e-9);
    EXPECT_NEAR(drawing->notes[0].leaders[0].point[0], 130, 1e-9); // the leader follows the hole
    // The old id is kept as text because the notes are replaced below, and the old slot must then
    // be looked up by it.
    std::string id = std::to_string(drawing->notes[0].id);
    EXPECT_EQ(slot("not_3_7_" + id), "4711 A1");

    kormo::Note other; // the note is deleted by hand; another note stands in the drawing
    other.id = 50;
    drawing->notes = {other};
    ASSERT_EQ(table.UpdateNote(0), 0);
    ASSERT_EQ(drawing->notes.size(), 2u);
    // The replacement gets the id after the remaining note's 50. The slots move with it: those of
    // the lost id are deleted and new ones are written under 51.
    EXPECT_EQ(hole->iNoteId, 51);
    EXPECT_EQ(slot("not_3_7_" + id), "<missing>");
    EXPECT_EQ(slot("not_3_7_51"), "4711 A1");
}

} // namespace
