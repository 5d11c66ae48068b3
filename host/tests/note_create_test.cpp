// New detail notes: data made from nothing, attachments in a view, leaders, justification, elbow and
// texts with heights, the note made on its view's sheet and dumped; and the refusals of data that
// cannot make a note.
#include "host/api/note_data.h"
#include "host/dump.h"
#include "host/generated/api_functions.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using namespace kormo;

// Builds note data handle by handle, makes detail notes from it and checks them in the dump, in
// data read back from a note and on a layer. Attachments from attach() and lines from add_text()
// go into an OzmDtlnotedata, which OzmDtlnoteCreate turns into a note of the drawing. SetUp gives
// every test a new drawing, but the session is shared, so the drawings' names are numbered to keep
// their dump lines apart. The tests free the attachments and data they allocated at their end.
class NoteCreate : public ::testing::Test {
protected:
    void SetUp() override {
        auto made = std::make_unique<Model>();
        made->kind = ModelKind::drawing;
        made->name = "NOTE_MAKE_DRW_" + std::to_string(++runs);
        // Two sheets with the view on the second: "sheet=2" in the dump then shows that the note
        // went to its view's sheet and not simply to the first one.
        made->sheets = {{1, 1}, {2, 1}};
        made->views.resize(1);
        made->views[0].id = 6;
        made->views[0].sheet = 2;
        drawing = &session().models.add(std::move(made));
        // The handle is the address of the vector's element, so no view may be added to this
        // drawing afterwards: a reallocation would leave it dangling.
        view = reinterpret_cast<OzmView>(&drawing->views[0]);
    }

    // The caller has to free the handle. The check is an EXPECT because gtest's ASSERT macros
    // return without a value and do not compile in a function that returns one.
    OzmDtlattach attach(double x, double y) {
        const double point[3] = {x, y, 0};
        OzmDtlattach a = nullptr;
        EXPECT_EQ(api::OzmDtlattachAlloc_v(1, 1, view, point, nullptr, &a), 0);
        return a;
    }

    // Adds one line made of a single piece of text. A failed ASSERT leaves only this helper; the
    // calling test goes on.
    void add_text(OzmDtlnotedata data, const char16_t* text, double height) {
        OzmDtlnoteline line = nullptr;
        OzmDtlnotetext piece = nullptr;
        ASSERT_EQ(api::OzmDtlnotelineAlloc_v(1, &line), 0);
        ASSERT_EQ(api::OzmDtlnotetextAlloc_v(1, &piece), 0);
        ASSERT_EQ(api::OzmDtlnotetextStringSet_v(1, piece, text), 0);
        ASSERT_EQ(api::OzmDtlnotetextHeightSet_v(1, piece, height), 0);
        ASSERT_EQ(api::OzmDtlnotelineTextAdd_v(1, line, piece), 0);
        EXPECT_EQ(api::OzmDtlnotelineTextAdd_v(1, line, piece), OZM_TK_BAD_INPUTS); // added once only
        ASSERT_EQ(api::OzmDtlnotedataLineAdd_v(1, data, line), 0);
    }

    Model* drawing = nullptr;
    OzmView view = nullptr;
    // Static, because gtest creates a new fixture object for each test; a plain member would give
    // every drawing the same number.
    static int runs;
};

int NoteCreate::runs = 0;

TEST_F(NoteCreate, MadeOnTheSheetOfItsView) {
    OzmDtlnotedata data = nullptr;
    ASSERT_EQ(api::OzmDtlnotedataAlloc_v(1, handle_of(drawing), &data), 0);
    OzmDtlattach at = attach(10, 20);
    ASSERT_EQ(api::OzmDtlnotedataAttachmentSet_v(1, data, at), 0);
    OzmArray leaders = nullptr;
    // The elements are attachment handles, not attachments, hence the size of the handle type.
    ASSERT_EQ(api::OzmArrayAlloc_v(1, 0, sizeof(OzmDtlattach), 1, &leaders), 0);
    OzmDtlattach end = attach(4, 5);
    ASSERT_EQ(api::OzmArrayObjectAdd_v(1, &leaders, -1, 1, &end), 0);
    ASSERT_EQ(api::OzmDtlnotedataLeadersSet_v(1, data, leaders), 0);
    ASSERT_EQ(api::OzmDtlnotedataJustifSet_v(1, data, 2, 0), 0);
    ASSERT_EQ(api::OzmDtlnotedataElbowlengthSet_v(1, data, 0, 2.5), 0);
    add_text(data, u"A7", 1.75);
    OzmModelitem note{};
    ASSERT_EQ(api::OzmDtlnoteCreate_v(1, handle_of(drawing), nullptr, data, &note), 0);
    EXPECT_EQ(note.type, OZM_TYPE_DETAIL_NOTE);
    // Ids start at 1 in each new drawing, which lets the expected dump lines name note 1 here and
    // note 2 in the next test.
    EXPECT_EQ(note.id, 1);

    std::vector<std::string> lines = dump_lines(session());
    std::string p = "model " + drawing->name + " note 1 ";
    for (const std::string& expected :
         {p + "sheet=2 attach type=1 view=6 point=(10 20 0)", p + "justify=2,0 elbow=2.5 height=1.75",
          p + "line 0001 \"A7\"", p + "leader 0001 type=1 view=6 point=(4 5 0)"}) {
        // Whole lines are compared, so text added to a line would fail the test too.
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    }

    // Read back into a second data object, so the values checked from here on have passed through
    // the note itself.
    OzmDtlnotedata back = nullptr;
    ASSERT_EQ(api::OzmDtlnoteDataGet_v(1, &note, nullptr, 1, &back), 0);
    OzmDtlattach where = nullptr;
    ASSERT_EQ(api::OzmDtlnotedataAttachmentGet_v(1, back, &where), 0);
    double point[3] = {};
    OzmView in = nullptr;
    ASSERT_EQ(api::OzmDtlattachGet_v(1, where, nullptr, &in, point), 0);
    EXPECT_EQ(in, view);
    EXPECT_EQ(point[1], 20);
    OzmArray collected = nullptr;
    ASSERT_EQ(api::OzmDtlnotedataLeadersCollect_v(1, back, &collected), 0);
    int count = 0;
    ASSERT_EQ(api::OzmArraySizeGet_v(1, collected, &count), 0);
    EXPECT_EQ(count, 1);
    // Two handles were made by this test and two came with the data read back. Each can be freed
    // once without an error, so the note's data hands out attachments of its own and not those put
    // in.
    for (OzmDtlattach a : {at, end, where, static_cast<OzmDtlattach*>(collected)[0]}) {
        EXPECT_EQ(api::OzmDtlattachFree_v(1, a), 0);
    }
    // A second free of the same handle gives an error code.
    EXPECT_EQ(api::OzmDtlattachFree_v(1, at), OZM_TK_BAD_INPUTS);
    // The arrays go after the loop above, which still reads an attachment out of collected.
    api::OzmArrayFree_v(1, &collected);
    api::OzmArrayFree_v(1, &leaders);
    api::OzmDtlnotedataFree_v(1, back);
    api::OzmDtlnotedataFree_v(1, data);
}

// The update reads a note's data and makes the note again from it: the copy keeps the height.
TEST_F(NoteCreate, NoteMadeAgainFromItsDataKeepsItsHeight) {
    OzmDtlnotedata data = nullptr;
    ASSERT_EQ(api::OzmDtlnotedataAlloc_v(1, handle_of(drawing), &data), 0);
    OzmDtlattach at = attach(10, 20);
    ASSERT_EQ(api::OzmDtlnotedataAttachmentSet_v(1, data, at), 0);
    add_text(data, u"001", 3.5);
    OzmModelitem note{};
    ASSERT_EQ(api::OzmDtlnoteCreate_v(1, handle_of(drawing), nullptr, data, &note), 0);
    OzmDtlnotedata back = nullptr;
    ASSERT_EQ(api::OzmDtlnoteDataGet_v(1, &note, nullptr, 1, &back), 0);
    OzmModelitem again{};
    // The data read from the note goes in unchanged: it has to carry the attachment and the text,
    // without which a note is refused.
    ASSERT_EQ(api::OzmDtlnoteCreate_v(1, handle_of(drawing), nullptr, back, &again), 0);
    std::vector<std::string> lines = dump_lines(session());
    // Justification and elbow were never set, so the line also fixes their defaults: 0,0 and -1.
    std::string expected = "model " + drawing->name + " note 2 justify=0,0 elbow=-1 height=3.5";
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    api::OzmDtlattachFree_v(1, at);
    api::OzmDtlnotedataFree_v(1, back);
    api::OzmDtlnotedataFree_v(1, data);
}

TEST_F(NoteCreate, DeletedNoteLeavesItsLayer) {
    OzmDtlnotedata data = nullptr;
    ASSERT_EQ(api::OzmDtlnotedataAlloc_v(1, handle_of(drawing), &data), 0);
    OzmDtlattach at = attach(10, 20);
    ASSERT_EQ(api::OzmDtlnotedataAttachmentSet_v(1, data, at), 0);
    add_text(data, u"001", 3.5);
    OzmModelitem kept{}, deleted{};
    ASSERT_EQ(api::OzmDtlnoteCreate_v(1, handle_of(drawing), nullptr, data, &kept), 0);
    // One data object serves for two notes; making the first does not use it up.
    ASSERT_EQ(api::OzmDtlnoteCreate_v(1, handle_of(drawing), nullptr, data, &deleted), 0);
    OzmLayer layer{};
    ASSERT_EQ(api::OzmLayerCreate_v(1, handle_of(drawing), u"NOTES", &layer), 0);
    ASSERT_EQ(api::OzmLayerItemAdd_v(1, &layer, &kept), 0);
    // With both notes on the layer, items=1 below shows that the deletion took exactly one off; an
    // entry left behind would give items=2.
    ASSERT_EQ(api::OzmLayerItemAdd_v(1, &layer, &deleted), 0);
    ASSERT_EQ(api::OzmDtlnoteDelete_v(1, &deleted), 0);
    std::vector<std::string> lines = dump_lines(session());
    std::string expected = "model " + drawing->name + " layer NOTES display=shown items=1";
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    api::OzmDtlattachFree_v(1, at);
    api::OzmDtlnotedataFree_v(1, data);
}

TEST_F(NoteCreate, RefusesDataThatMakesNoNote) {
    OzmDtlnotedata empty = nullptr;
    ASSERT_EQ(api::OzmDtlnotedataAlloc_v(1, handle_of(drawing), &empty), 0);
    OzmModelitem note{};
    // The data first lacks both attachment and text, then only the text, so the second refusal
    // must come from the missing text.
    EXPECT_EQ(api::OzmDtlnoteCreate_v(1, handle_of(drawing), nullptr, empty, &note), OZM_TK_BAD_INPUTS);
    OzmDtlattach at = attach(1, 1);
    ASSERT_EQ(api::OzmDtlnotedataAttachmentSet_v(1, empty, at), 0);
    EXPECT_EQ(api::OzmDtlnoteCreate_v(1, handle_of(drawing), nullptr, empty, &note),
              OZM_TK_BAD_INPUTS); // no text
    // The first test sets 2 here with success, so 3 lies just past the accepted values.
    EXPECT_EQ(api::OzmDtlnotedataJustifSet_v(1, empty, 3, 0), OZM_TK_BAD_INPUTS);
    const double point[3] = {0, 0, 0};
    OzmDtlattach none = nullptr;
    // One argument is wrong at a time: the type 0 with a valid view, then the valid type 1 without
    // a view.
    EXPECT_EQ(api::OzmDtlattachAlloc_v(1, 0, view, point, nullptr, &none), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(api::OzmDtlattachAlloc_v(1, 1, nullptr, point, nullptr, &none), OZM_TK_BAD_INPUTS);
    OzmDtlnotedata other = nullptr;
    // This model is not made a drawing, and the data is already refused at its allocation. The
    // name takes the number of the current run with another prefix, so it does not clash.
    auto part = std::make_unique<Model>();
    part->name = "NOTE_MAKE_PRT_" + std::to_string(runs);
    Model& solid = session().models.add(std::move(part));
    EXPECT_EQ(api::OzmDtlnotedataAlloc_v(1, handle_of(&solid), &other), OZM_TK_BAD_INPUTS);
    // None of the refused calls left a note behind in the drawing.
    EXPECT_TRUE(drawing->notes.empty());
    api::OzmDtlattachFree_v(1, at);
    api::OzmDtlnotedataFree_v(1, empty);
}

} // namespace
