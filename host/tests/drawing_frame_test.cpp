// The drawing frame: a view's sheet, and the refusals for what is no drawing or no view of it.
#include "host/generated/api_functions.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace kormo;

TEST(DrawingFrame, ViewSheets) {
    auto made = std::make_unique<Model>();
    made->kind = ModelKind::drawing;
    made->name = "FRAME_DRW";
    made->sheets = {{1, 1}, {2, 1}};
    made->views.resize(2);
    made->views[0].id = 3;
    made->views[1].id = 4;
    made->views[1].sheet = 2;
    Model& drawing = session().models.add(std::move(made));
    auto part = std::make_unique<Model>();
    part->name = "FRAME_PRT";
    Model& solid = session().models.add(std::move(part));

    struct Case {
        OzmMdl model;
        OzmView view;
        int status;
        int sheet;
    };
    auto view = [&](int i) { return reinterpret_cast<OzmView>(&drawing.views[i]); };
    const Case cases[] = {
        {handle_of(&drawing), view(0), OZM_TK_NO_ERROR, 1},
        {handle_of(&drawing), view(1), OZM_TK_NO_ERROR, 2},
        {handle_of(&drawing), nullptr, OZM_TK_E_NOT_FOUND, -1},
        {handle_of(&solid), view(0), OZM_TK_BAD_INPUTS, -1},
    };
    for (const Case& c : cases) {
        int sheet = -1;
        EXPECT_EQ(api::OzmDrawingViewSheetGet_v(1, c.model, c.view, &sheet), c.status);
        EXPECT_EQ(sheet, c.sheet);
    }
    EXPECT_EQ(api::OzmDrawingViewSheetGet_v(1, handle_of(&drawing), view(0), nullptr), OZM_TK_BAD_INPUTS);
}

} // namespace
