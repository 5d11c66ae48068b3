// The superclass's resize, refresh, focus and reposition defaults with a display: they place, show,
// repaint and focus the component's own views, as a caller of the kernel sees them.
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/superclass.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ui_testing::component;

class ViewHooks : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void SetUp() override {
        ASSERT_EQ(ui_testing::create_device("v", "(Dialog v (Components (Label lab)) (Resources"
                                                 " (.Layout (Grid (Rows 1) (Cols 1) lab))"
                                                 " (lab.Label \"Name\")))"),
                  0);
        label_ = component("v", "lab");
        void** parts = nullptr;
        ASSERT_GE(_ui_attr_retrieve(label_, uiattr::k_ClassParts, &parts), 0);
        ASSERT_NE(parts, nullptr);
        view_ = static_cast<uiView*>(parts[0]);
        ui_class_methods classes{};
        ui_creation_methods creation{};
        ASSERT_EQ(_ui_superclass_get_methods(_ui_krn_get_class_by_id(UI_CLASS_LABEL), &classes, &creation,
                                             &defaults_),
                  0);
    }
    void TearDown() override { ui_testing::destroy_device("v"); }
    DBHandle label_ = DB_NULL_HANDLE;
    uiView* view_ = nullptr;
    ui_inst_methods defaults_{};
};

TEST_F(ViewHooks, TheDefaultsPlaceShowAndRepaintTheComponentsViews) {
    ASSERT_EQ(_ui_sysdep_class_level(), UI_VIEW_LEVEL);
    // A move keeps the size: the view goes to the new place with it.
    const int width = view_->width;
    const int height = view_->height;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_krn_reposition(label_, view_->x + 7, view_->y + 5), 0);
    const int x = view_->x;
    const int y = view_->y;
    EXPECT_EQ(_ui_attr_retrieve_int(label_, uiattr::k_X), x);
    EXPECT_EQ(_ui_attr_retrieve_int(label_, uiattr::k_Y), y);
    EXPECT_EQ(view_->width, width);
    EXPECT_EQ(view_->height, height);

    // The default resize gives the view the rectangle and shows a visible component's hidden view.
    _ui_view_show(view_, 1);
    EXPECT_EQ(defaults_.resize(label_, x + 1, y + 2, 30, 40), 0);
    EXPECT_EQ(view_->x, x + 1);
    EXPECT_EQ(view_->y, y + 2);
    EXPECT_EQ(view_->width, 30);
    EXPECT_EQ(view_->height, 40);
    EXPECT_EQ(view_->hidden, 0u);
    // A component that is not visible keeps its view hidden.
    ASSERT_EQ(_ui_attr_modify(label_, uiattr::kVisible, 0, 0), 0);
    _ui_view_show(view_, 1);
    EXPECT_EQ(defaults_.resize(label_, x + 1, y + 2, 30, 40), 0);
    EXPECT_EQ(view_->hidden, 1u);

    // New colours are asked to show.
    EXPECT_EQ(_ui_krn_refresh_colors(label_, 0), 1);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.find("failed"), std::string::npos) << errors;
}

// The default set_focus gives the keyboard focus to the view in the second word of the parts; without
// one there is nothing to focus and the answer is still 0.
TEST_F(ViewHooks, TheDefaultFocusGivesTheSecondViewTheKeyboardFocus) {
    void** parts = nullptr;
    ASSERT_GE(_ui_attr_retrieve(label_, uiattr::k_ClassParts, &parts), 0);
    void* const kept = parts[1];
    uiView* const before = _ui_view_get_focus();
    ASSERT_NE(before, view_);
    parts[1] = nullptr;
    EXPECT_EQ(defaults_.set_focus(label_), 0);
    EXPECT_EQ(_ui_view_get_focus(), before);
    parts[1] = view_;
    EXPECT_EQ(defaults_.set_focus(label_), 0);
    EXPECT_EQ(_ui_view_get_focus(), view_);
    parts[1] = kept;
}

// Parts that hold some other record where the views would be are never handed to the view layer:
// the kernel is told -1, and parts without a view word have nothing to change.
TEST_F(ViewHooks, PartsWithoutViewsAreLeftToTheKernel) {
    const DBHandle other = db_add_key("/", "t_other_parts", DB_DIRECT_KEY);
    ASSERT_NE(other, DB_NULL_HANDLE);
    int record[4] = {1, 2, 3, 4};
    void* parts[3] = {record, record, nullptr};
    ASSERT_EQ(_ui_attr_modify(other, uiattr::k_ClassParts, intptr_t(parts), 0), 0);
    EXPECT_EQ(defaults_.resize(other, 1, 2, 30, 40), -1);
    EXPECT_EQ(defaults_.refresh_colors(other, 0), -1);
    EXPECT_EQ(defaults_.set_focus(other), -1);
    EXPECT_EQ(defaults_.reposition(other, 5, 6), -1);
    EXPECT_EQ(record[0] + record[1] + record[2] + record[3], 10);
    void* empty[3] = {nullptr, nullptr, nullptr};
    ASSERT_EQ(_ui_attr_modify(other, uiattr::k_ClassParts, intptr_t(empty), 0), 0);
    EXPECT_EQ(defaults_.resize(other, 1, 2, 30, 40), 0);
    EXPECT_EQ(defaults_.refresh_colors(other, 0), 0);
    EXPECT_EQ(defaults_.reposition(other, 5, 6), 0);
    ASSERT_EQ(_ui_attr_modify(other, uiattr::k_ClassParts, 0, 0), 0);
    db_del_key(other);
}

} // namespace
