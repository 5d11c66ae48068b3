// Detail-note data of the host: a copy of the note's lines and texts that changes the note only when
// written back, texts of at most 80 characters, and lines set back only from the data's own handles.
#include "host/generated/api_functions.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace kormo;

TEST(Notes, DataChangesTheNoteOnlyWhenWrittenBack) {
    auto drawing = std::make_unique<Model>();
    drawing->kind = ModelKind::drawing;
    drawing->name = "NOTES_DRW";
    Note note;
    note.id = 7;
    note.lines = {{u"A1"}, {u"2x", u"M8"}};
    drawing->notes.push_back(note);
    Model& d = session().models.add(std::move(drawing));
    OzmModelitem item{OZM_TYPE_DETAIL_NOTE, 7, handle_of(&d)};

    OzmDtlnotedata data = nullptr;
    ASSERT_EQ(api::OzmDtlnoteDataGet_v(1, &item, nullptr, 0, &data), 0);
    OzmArray lines = nullptr, texts = nullptr;
    ASSERT_EQ(api::OzmDtlnotedataLinesCollect_v(1, data, &lines), 0);
    auto line = static_cast<OzmDtlnoteline*>(lines)[1];
    ASSERT_EQ(api::OzmDtlnotelineTextsCollect_v(1, line, &texts), 0);
    auto text = static_cast<OzmDtlnotetext*>(texts)[1];
    EXPECT_EQ(api::OzmDtlnotetextStringSet_v(1, text, std::u16string(81, u'x').c_str()),
              OZM_TK_LINE_TOO_LONG);
    ASSERT_EQ(api::OzmDtlnotetextStringSet_v(1, text, u"M10"), 0);
    EXPECT_EQ(d.notes[0].lines[1][1], u"M8") << "the note itself is untouched";

    long version = d.version;
    ASSERT_EQ(api::OzmDtlnoteModify_v(1, &item, nullptr, data), 0);
    EXPECT_EQ(d.notes[0].lines[1][1], u"M10");
    EXPECT_EQ(d.notes[0].lines[0][0], u"A1");
    EXPECT_GT(d.version, version);
    EXPECT_EQ(api::OzmDtlnoteldataLinesSet_v(1, data, texts), OZM_TK_BAD_INPUTS) << "texts are no lines";
    EXPECT_EQ(api::OzmDtlnoteldataLinesSet_v(1, data, lines), 0);

    api::OzmArrayFree_v(1, &texts);
    api::OzmArrayFree_v(1, &lines);
    ASSERT_EQ(api::OzmDtlnotedataFree_v(1, data), 0);
    EXPECT_EQ(api::OzmDtlnotedataFree_v(1, data), OZM_TK_BAD_INPUTS);
    OzmModelitem missing{OZM_TYPE_DETAIL_NOTE, 8, handle_of(&d)};
    EXPECT_EQ(api::OzmDtlnoteDataGet_v(1, &missing, nullptr, 0, &data), OZM_TK_E_NOT_FOUND);
}

} // namespace
