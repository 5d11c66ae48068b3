// The host side of the note arrangement: the notes of a sheet and a view's outline, a note's placement
// written back, the window's pan-zoom matrix and size, preview colours by type, selections that start
// from preselected items, the selection buffer filled by "preselect" steps, and the left mouse button
// held in the script.
#include "host/dump.h"
#include "host/generated/api_functions.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kormo;

// Two notes on sheet 1 with a leader each in the view, one on sheet 2.
struct NotePlace : ::testing::Test {
    static void SetUpTestSuite() {
        auto made = std::make_unique<Model>();
        made->kind = ModelKind::drawing;
        made->name = "PLACE_DRW";
        made->sheets = {{1, 1}, {2, 1}};
        View view;
        view.id = 4;
        view.sheet = 1;
        const double corners[4] = {120, 80, 20, 10};
        std::copy(corners, corners + 4, view.outline);
        made->views.push_back(view);
        for (int id : {1, 2, 3}) {
            Note n;
            n.id = id;
            n.sheet = id == 3 ? 2 : 1;
            n.lines = {{u"N" + std::u16string(1, char16_t(u'0' + id))}};
            n.attachment = Attachment{1, 4, {10.0 * id, 5, 0}};
            n.leaders = {Attachment{1, 4, {30, 30, 0}}};
            made->notes.push_back(n);
        }
        drawing = &session().models.add(std::move(made));
        session().current = drawing;
    }
    void script(const std::string& text) { session().script = Script::parse(text, "t.script"); }
    OzmView view() { return reinterpret_cast<OzmView>(&drawing->views[0]); }
    OzmModelitem note(int id) { return OzmModelitem{OZM_TYPE_DETAIL_NOTE, id, handle_of(drawing)}; }
    bool dumped(const std::string& line) {
        std::vector<std::string> lines = dump_lines(session());
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    bool recorded(const std::string& what) {
        const auto& events = session().events();
        return std::any_of(events.begin(), events.end(),
                           [&](const std::string& e) { return e.find(what) != std::string::npos; });
    }
    static Model* drawing;
};

Model* NotePlace::drawing = nullptr;

TEST_F(NotePlace, SheetNotesAndTheViewsOutline) {
    OzmArray notes = nullptr;
    ASSERT_EQ(api::OzmDrawingDtlnotesCollect_v(1, handle_of(drawing), nullptr, 1, &notes), 0);
    int count = 0;
    ASSERT_EQ(api::OzmArraySizeGet_v(1, notes, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(static_cast<OzmModelitem*>(notes)[1].id, 2);
    api::OzmArrayFree_v(1, &notes);
    EXPECT_EQ(api::OzmDrawingDtlnotesCollect_v(1, handle_of(drawing), nullptr, 5, &notes),
              OZM_TK_E_NOT_FOUND);

    // The outline is written with its corners in any order; the lower left comes first.
    OzmPoint3d outline[2];
    ASSERT_EQ(api::OzmDrawingViewOutlineGet_v(1, handle_of(drawing), view(), outline), 0);
    EXPECT_EQ(outline[0][0], 20);
    EXPECT_EQ(outline[0][1], 10);
    EXPECT_EQ(outline[1][0], 120);
    EXPECT_EQ(outline[1][1], 80);
    EXPECT_EQ(api::OzmDrawingViewOutlineGet_v(1, handle_of(drawing), nullptr, outline), OZM_TK_BAD_INPUTS);

    ASSERT_EQ(api::OzmDrawingViewRegenerate_v(1, handle_of(drawing), view()), 0);
    EXPECT_TRUE(recorded("regenerate PLACE_DRW view 4"));
    OzmModelitem gone = note(9);
    EXPECT_EQ(api::OzmDtlnoteDraw_v(1, &gone), OZM_TK_E_NOT_FOUND);
}

// The attachment and elbow of the data go back into the note with its lines; the stamp moves.
TEST_F(NotePlace, ModifyWritesThePlacementBack) {
    OzmModelitem n = note(2);
    OzmDtlnotedata data = nullptr;
    ASSERT_EQ(api::OzmDtlnoteDataGet_v(1, &n, nullptr, 1, &data), 0);
    const double point[3] = {55, 66, 0};
    OzmDtlattach at = nullptr;
    ASSERT_EQ(api::OzmDtlattachAlloc_v(1, 1, view(), point, nullptr, &at), 0);
    ASSERT_EQ(api::OzmDtlnotedataAttachmentSet_v(1, data, at), 0);
    ASSERT_EQ(api::OzmDtlnotedataElbowlengthSet_v(1, data, 0, 4), 0);
    long version = drawing->version;
    ASSERT_EQ(api::OzmDtlnoteModify_v(1, &n, nullptr, data), 0);
    EXPECT_GT(drawing->version, version);
    EXPECT_TRUE(dumped("model PLACE_DRW note 2 sheet=1 attach type=1 view=4 point=(55 66 0)"));
    EXPECT_EQ(drawing->notes[1].elbow, 4);

    version = drawing->version;
    ASSERT_EQ(api::OzmDtlnoteModify_v(1, &n, nullptr, data), 0);
    EXPECT_EQ(drawing->version, version) << "an unchanged note keeps its stamp";
    api::OzmDtlattachFree_v(1, at);
    api::OzmDtlnotedataFree_v(1, data);
}

TEST_F(NotePlace, WindowMatrixSizeAndColourTypes) {
    OzmMatrix zoom = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {-10, 5, 0, 1}};
    ASSERT_EQ(api::OzmWindowPanZoomMatrixSet_v(1, 1, zoom), 0);
    OzmMatrix read{};
    ASSERT_EQ(api::OzmWindowCurrentMatrixGet_v(1, read), 0);
    EXPECT_EQ(read[0][0], 2);
    EXPECT_EQ(read[3][0], -10);
    EXPECT_TRUE(recorded("pan-zoom 1 (2 0 0) (0 2 0) (0 0 2) (-10 5 0)"));
    OzmMatrix flat = {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    EXPECT_EQ(api::OzmWindowPanZoomMatrixSet_v(1, 1, flat), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(api::OzmWindowPanZoomMatrixSet_v(1, 2, zoom), OZM_TK_BAD_INPUTS);
    OzmMatrix identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    ASSERT_EQ(api::OzmWindowPanZoomMatrixSet_v(1, 1, identity), 0);

    double width = 0, height = 0;
    ASSERT_EQ(api::OzmWindowSizeGet_v(1, 1, &width, &height), 0);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);

    const OzmColor by_type{OZM_COLOR_METHOD_TYPE, 0, 0, 0, 1};
    OzmColor old{};
    ASSERT_EQ(api::OzmGraphicsColorModify_v(1, &by_type, &old), 0);
    EXPECT_TRUE(recorded("colortype 1"));
    const OzmColor unknown{3, 0, 0, 0, 0};
    EXPECT_EQ(api::OzmGraphicsColorModify_v(1, &unknown, nullptr), OZM_TK_BAD_INPUTS);
    api::OzmGraphicsColorModify_v(1, &old, nullptr);
}

// A selection from preselected notes waits for "done"; a pick of a chosen note deselects it, and a
// pick of another takes the free place.
TEST_F(NotePlace, SelectionStartsFromThePreselection) {
    OzmArray preselection = nullptr;
    ASSERT_EQ(api::OzmArrayAlloc_v(1, 0, sizeof(OzmSelection), 1, &preselection), 0);
    for (int id : {1, 2}) {
        OzmModelitem n = note(id);
        OzmSelection s = nullptr;
        ASSERT_EQ(api::OzmSelectionAlloc_v(1, nullptr, &n, &s), 0);
        ASSERT_EQ(api::OzmArrayObjectAdd_v(1, &preselection, -1, 1, &s), 0);
    }
    struct Case {
        const char* steps;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"done\n", {1, 2}},
        {"pick note 1\ndone\n", {2}},
        {"pick note 2\npick note 3\ndone\n", {1, 3}},
        {"", {1, 2}},
    };
    for (const Case& c : cases) {
        script(c.steps);
        OzmSelection* picks = nullptr;
        int count = 0;
        ASSERT_EQ(api::OzmSelect_v(1, "any_note", 2, preselection, nullptr, &picks, &count), 0) << c.steps;
        std::vector<int> ids;
        for (int i = 0; i < count; ++i) {
            OzmModelitem item{};
            api::OzmSelectionModelitemGet_v(1, picks[i], &item);
            ids.push_back(item.id);
        }
        EXPECT_EQ(ids, c.ids) << c.steps;
        EXPECT_TRUE(session().script.at_end()) << c.steps;
    }
    api::OzmArrayFree_v(1, &preselection);
}

// The buffer holds the "preselect" steps that follow until it is cleared; without them it is empty.
TEST_F(NotePlace, SelectionBufferTakesThePreselectSteps) {
    script("preselect note 1\npreselect note 3\ncommand next\n");
    OzmSelection* buffer = nullptr;
    ASSERT_EQ(api::OzmSelbufferSelectionsGet_v(1, &buffer), 0);
    int count = 0;
    ASSERT_EQ(api::OzmArraySizeGet_v(1, buffer, &count), 0);
    EXPECT_EQ(count, 2);
    OzmModelitem second{};
    api::OzmSelectionModelitemGet_v(1, buffer[1], &second);
    EXPECT_EQ(second.id, 3);
    OzmArray array = buffer;
    api::OzmArrayFree_v(1, &array);
    EXPECT_EQ(session().script.peek()->kind, StepKind::command);

    ASSERT_EQ(api::OzmSelbufferClear_v(1), 0);
    EXPECT_EQ(api::OzmSelbufferSelectionsGet_v(1, &buffer), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(buffer, nullptr);
}

// The left button reads as down after a mouse step played as held, and up after one that is not.
TEST_F(NotePlace, LeftButtonFollowsTheHeldMouseSteps) {
    script("mouse 1 5 5 held\nmouse 0 6 6\n");
    int button = 0;
    double position[3];
    int state = -1;
    ASSERT_EQ(api::OzmMouseTrack_v(1, 2, &button, position), 0);
    ASSERT_EQ(api::OzmAsyncKeyStateGet_v(1, 0x01, &state), 0);
    EXPECT_NE(state & 0x8000, 0);
    ASSERT_EQ(api::OzmMouseTrack_v(1, 2, &button, position), 0);
    ASSERT_EQ(api::OzmAsyncKeyStateGet_v(1, 0x01, &state), 0);
    EXPECT_EQ(state, 0);
    EXPECT_THROW(Script::parse("mouse 1 5 5 down\n", "t.script"), ScriptError);
}

} // namespace
