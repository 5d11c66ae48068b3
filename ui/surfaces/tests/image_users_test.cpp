// Components of several classes that load the images and cursors they show themselves: two of them
// showing one image share it, so destroying one leaves the image to the other, and the last one to go
// frees it.
#include "ui/testing/fixture.h"
#include "ui/testing/image_drops.h"

#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

// The item rows in the second test pass this operation an item's name, then kBitmap and the new
// image's name. For the Tab the item goes by the name of its page, p.
constexpr int kItemModifyOp = 2201;

// One way of showing an image. Make pastes components and resources into the dialog text as they
// are, so both must be well-formed resource text, and the component must be called c because the
// layout places c.
struct Shown {
    const char* what;
    // The component "c" and what else the dialog holds, then c's resources naming the image.
    const char* components;
    const char* resources;
    // Must be the exact name used in resources, or in kPage for the Tab, since the tests compare
    // it with the names that ImageDrops reports.
    const char* image;
};

// The Tab's one page, whose picture the Tab shows as its item image.
const char* const kPage =
    "(Layout p (Components (Label l)) (Resources (.Layout (Grid (Rows 1) (Cols 1) l)) (.Bitmap \"UI close image\")))";

// The row with two item images names one image twice inside a single component, so there the last
// user holds it in two places and the expected result is still the one name.
const Shown kShown[] = {
    {"List cursor", "(List c)", "(c.Cursor \"UI help cursor image\")", "UI help cursor image"},
    {"List item images, one entry each", "(List c)", "(c.Names \"a\" \"b\") (c.ItemImage \"UI file image\" \"UI file image\")",
     "UI file image"},
    {"List group image", "(List c)", "(c.Names \"a\") (c.GroupNames \"g\") (c.GroupItems 1) (c.GroupImages \"UI info image\")",
     "UI info image"},
    {"List selected image", "(List c)", "(c.Selected_image \"UI small info image\")", "UI small info image"},
    {"Table drag cursor", "(Table c)", "(c.DragCursor \"UI drag move cursor image\")", "UI drag move cursor image"},
    {"OptionMenu bitmap", "(OptionMenu c)", "(c.Names \"a\") (c.Bitmap \"UI info image\")", "UI info image"},
    {"RadioGroup item image", "(RadioGroup c)", "(c.Names \"a\") (c.ItemImage \"UI file image\")", "UI file image"},
    {"RadioGroup cursor", "(RadioGroup c)", "(c.Names \"a\") (c.Cursor \"UI ibeam cursor image\")", "UI ibeam cursor image"},
    {"Tab item image from its page", "(Tab c p)", "", "UI close image"},
    {"DrawingArea images", "(DrawingArea c)", "(c.Images \"UI warning image\")", "UI warning image"},
    {"DrawingArea cursor", "(DrawingArea c)", "(c.Cursor \"UI busy cursor image\")", "UI busy cursor image"},
    {"GifWindow image", "(GifWindow c)", "(c.GifImage \"UI error image\")", "UI error image"},
    {"GifWindow cursor", "(GifWindow c)", "(c.Cursor \"UI all size cursor image\")", "UI all size cursor image"},
    {"HTMLWindow cursor", "(HTMLWindow c)", "(c.Cursor \"UI horz size cursor image\")", "UI horz size cursor image"},
    {"NakedWindow cursor", "(NakedWindow c)", "(c.Cursor \"UI vert size cursor image\")", "UI vert size cursor image"},
    {"PushButton bitmap", "(PushButton c)", "(c.Bitmap \"UI info image\")", "UI info image"},
    {"PushButton cursor", "(PushButton c)", "(c.Cursor \"UI help cursor image\")", "UI help cursor image"},
    {"CheckButton selected image", "(CheckButton c)", "(c.ButtonStyle 0) (c.Selected_image \"UI small info image\")",
     "UI small info image"},
    {"CheckButton toggle bitmap", "(CheckButton c)", "(c.ButtonStyle 1) (c.Bitmap \"UI file image\")", "UI file image"},
    {"CheckButton illegal drag cursor", "(CheckButton c)", "(c.IllegalDragCursor \"UI busy cursor image\")",
     "UI busy cursor image"},
    {"Tree unselected image", "(Tree c)", "(c.Unselected_image \"UI warning image\")", "UI warning image"},
    {"Tree drag cursor", "(Tree c)", "(c.DragCursor \"UI drag move cursor image\")", "UI drag move cursor image"},
};

class ImageUsers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }

    // Creates a dialog around the row's component and returns its name. The first row gives
    // (Dialog users1 (Components (List c)) (Resources (.Layout (Grid (Rows 1) (Cols 1) c))
    // (c.Cursor "UI help cursor image"))).
    static std::string Make(const Shown& shown) {
        // Two dialogs from the same row exist at once, so each call needs a new name.
        const std::string device = "users" + std::to_string(++made);
        const bool tab = std::string(shown.components).find("(Tab") == 0;
        const std::string text = "(Dialog " + device + " (Components " + shown.components +
                                 ") (Resources (.Layout (Grid (Rows 1) (Cols 1) c)) " + shown.resources + "))" +
                                 (tab ? kPage : "");
        // An EXPECT, because gtest's ASSERT macros can't be used in a function that returns a
        // value. After a failure the name is still returned and the test goes on.
        EXPECT_EQ(ui_testing::create_device(device, text), 0) << text;
        return device;
    }

    // Static, since gtest makes a new fixture object for each test: the count runs on and no name
    // comes twice in a run.
    static inline int made = 0;
};

TEST_F(ImageUsers, AnImageTwoComponentsShowStaysWithTheOtherAndGoesWithTheLast) {
    for (const Shown& shown : kShown) {
        SCOPED_TRACE(shown.what);
        const std::string first = Make(shown);
        // Must exist before the first dialog goes, or the first would be the image's last user.
        const std::string second = Make(shown);
        // Made once both dialogs are up, so that it reports what goes from here on, and gone again
        // before the next row builds its dialogs.
        ImageDrops drops({shown.image});
        ASSERT_TRUE(drops.installed());
        ASSERT_EQ(ui_testing::destroy_device(first), 0);
        EXPECT_EQ(drops.take(), std::set<std::string>{}) << "the other component still shows it";
        ASSERT_EQ(ui_testing::destroy_device(second), 0);
        // A set holds a name once, so this tells that the image went, not how many times it was
        // reported.
        EXPECT_EQ(drops.take(), std::set<std::string>{shown.image});
    }
}

// One component gives an item a new picture while another still shows the old one: the old picture
// stays until its last user goes, and the new one goes with the component that took it.
TEST_F(ImageUsers, AnItemsOldImageStaysWhileAnotherComponentShowsIt) {
    // The what inside shown stays empty because Make doesn't read it; the outer one labels
    // failures.
    struct Change {
        const char* what;
        Shown shown;
        // Gives the item its new picture in the named dialog and returns the call's result, 0 for
        // success.
        std::function<int(const std::string& device)> renew;
    };
    const char* const renewed = "UI small question image";
    const Change kChanges[] = {
        {"List item modify", {"", "(List c)", "(c.Names \"a\") (c.ItemImage \"UI file image\")", "UI file image"},
         [&](const std::string& d) { return ui_do_operation(d.c_str(), "c", kItemModifyOp, "a", uiattr::kBitmap, renewed, 0); }},
        {"List ItemImage modify", {"", "(List c)", "(c.Names \"a\") (c.ItemImage \"UI file image\")", "UI file image"},
         [&](const std::string& d) {
             // Replaces the ItemImage list as a whole, with one entry for the single item a,
             // instead of addressing the item by name.
             const char* images[] = {renewed};
             return ui_modify(d.c_str(), "c", uiattr::kItemImage, 1, images, 0);
         }},
        {"RadioGroup item modify", {"", "(RadioGroup c)", "(c.Names \"a\") (c.ItemImage \"UI file image\")", "UI file image"},
         [&](const std::string& d) { return ui_do_operation(d.c_str(), "c", kItemModifyOp, "a", uiattr::kBitmap, renewed, 0); }},
        {"Tab item modify", {"", "(Tab c p)", "", "UI close image"},
         [&](const std::string& d) { return ui_do_operation(d.c_str(), "c", kItemModifyOp, "p", uiattr::kBitmap, renewed, 0); }},
    };
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.what);
        const std::string first = Make(change.shown);
        const std::string second = Make(change.shown);
        // Watches both names, so that either picture going too early fails the step where it
        // happens.
        ImageDrops drops({change.shown.image, renewed});
        ASSERT_TRUE(drops.installed());
        ASSERT_EQ(change.renew(first), 0);
        EXPECT_EQ(drops.take(), std::set<std::string>{}) << "the other component still shows the old image";
        // The second dialog goes first here: after the change it is the old picture's last user,
        // while the first holds only the new one. For the List rows the reported sets run from
        // empty to UI file image to UI small question image.
        ASSERT_EQ(ui_testing::destroy_device(second), 0);
        EXPECT_EQ(drops.take(), std::set<std::string>{change.shown.image});
        ASSERT_EQ(ui_testing::destroy_device(first), 0);
        EXPECT_EQ(drops.take(), std::set<std::string>{renewed});
    }
}

} // namespace
