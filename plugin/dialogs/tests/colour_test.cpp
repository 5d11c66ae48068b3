// The colour dialog in kormo: it opens on the caller's parts, clamps typed parts to 0..255, keeps
// fields and sliders together, repaints the preview, and hands the parts back only on OK.
#include "plugin/dialogs/colour.h"
#include "plugin/dialogs/tests/kormo_dialogs.h"

#include <string>
#include <vector>

namespace dialogs_test {
namespace {

// Every test opens the dialog under the one name "tvq_color" in the shared session, so checks look
// components up by that name rather than through the C++ dialog object.
class Colour : public KormoDialogs {
protected:
    void TearDown() override {
        kormo::api::OzmUIDialogDestroy_v(app_id, "tvq_color");
        KormoDialogs::TearDown();
    }
    static kormo::ui::Component* host(const char* component) {
        return kormo::session().dialogs.component("tvq_color", component);
    }
    // The field's text and the slider's number of one part.
    static std::pair<std::u16string, int> part(const char* edit, const char* slider) {
        // The two halves come from separate components, so comparing the pair fails if either the
        // field or the slider was left behind.
        return {host(edit)->value, host(slider)->integer};
    }
};

// Red sits in the low byte, green in the next, blue above it, and bit 24 is always set: (255, 127,
// 0) gives 0x1007FFF, or 16809983. Parts must already be within 0..255, because a larger one would
// spill into its neighbour's bits.
constexpr int32_t colour_word(int red, int green, int blue) {
    return 0x1000000 | blue << 16 | green << 8 | red;
}

TEST_F(Colour, OpensOnTheCallersPartsAndPaintsThemWhenShown) {
    CDlg_Color_OzmUi dialog;
    dialog.SetResourceName(u"tvq_color");
    ASSERT_EQ(dialog.CreateOzmEDialog(colour_word(255, 127, 0)), 0);
    EXPECT_EQ(part("r_edit", "r_slider"), std::make_pair(std::u16string(u"255"), 255));
    EXPECT_EQ(part("g_edit", "g_slider"), std::make_pair(std::u16string(u"127"), 127));
    EXPECT_EQ(part("b_edit", "b_slider"), std::make_pair(std::u16string(u"0"), 0));
    // The host's layout notification paints the opening colour before the user does anything.
    kormo::ui::Component* preview = host("preview_da");
    ASSERT_EQ(preview->actions["postmanagenotify"].size(), 1u);
    const kormo::ui::Action shown = preview->actions["postmanagenotify"][0];
    char dialog_name[] = "tvq_color", area[] = "preview_da";
    shown.function(dialog_name, area, shown.data);
    // Comparing the whole list also catches a second paint. The opening paint is recorded as
    // "background", while a later change gives "bgcolor" followed by "clear".
    EXPECT_EQ(preview->drawing,
              (std::vector<std::string>{"background " + std::to_string(colour_word(255, 127, 0))}));
}

TEST_F(Colour, TypedPartsAreClampedAndSlidersFollowTheFields) {
    struct Case {
        const char* component;
        const char* typed; // into the field, or the slider's number
        std::u16string field;
        int slider;
        int32_t colour;
    };
    // Each case starts from black, so the expected colour holds just the edited part. For "-4"
    // that equals the starting colour, which leaves the rewritten field text and the repaint as
    // the visible effects.
    const Case cases[] = {
        {"r_edit", "300", u"255", 255, colour_word(255, 0, 0)},
        {"r_edit", "-4", u"0", 0, colour_word(0, 0, 0)},
        {"b_edit", "77", u"77", 77, colour_word(0, 0, 77)},
        {"g_slider", "10", u"10", 10, colour_word(0, 10, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.component) + " " + c.typed);
        CDlg_Color_OzmUi dialog;
        dialog.SetResourceName(u"tvq_color");
        ASSERT_EQ(dialog.CreateOzmEDialog(colour_word(0, 0, 0)), 0);
        const std::string name = c.component;
        // The first letter ties a field to its slider: "g_slider" gives "g", so g_edit and
        // g_slider are both checked whichever of them was changed.
        const std::string channel = name.substr(0, 1);
        if (name.ends_with("_slider")) {
            // Where the person moved the slider to.
            ASSERT_EQ(OzmUISliderIntegerSet("tvq_color", c.component, std::stoi(c.typed)), 0);
        } else {
            // What the person typed into the field.
            ASSERT_EQ(OzmUIInputpanelValueSet("tvq_color", c.component, btk::u16::widen(c.typed).c_str()), 0);
        }
        kormo::ui::Component* preview = host("preview_da");
        // Drops anything drawn before the action, so the list checked below holds only what
        // OnAction painted.
        preview->drawing.clear();
        // The handler is called directly with the changed component, so the new value has to be in
        // place beforehand.
        dialog.OnAction(dialog.FindChild(btk::u16::widen(c.component).c_str()), KRZ_EVENT_ACTIVATE);
        EXPECT_EQ(part((channel + "_edit").c_str(), (channel + "_slider").c_str()),
                  std::make_pair(c.field, c.slider));
        EXPECT_EQ(dialog.m_iCurrentColor, c.colour);
        EXPECT_EQ(preview->drawing,
                  (std::vector<std::string>{"bgcolor " + std::to_string(c.colour), "clear"}));
        // The next case creates a dialog of the same name, so this one is removed first.
        kormo::api::OzmUIDialogDestroy_v(app_id, "tvq_color");
    }
}

TEST_F(Colour, RunHandsThePartsBackOnlyWhenConfirmed) {
    struct Case {
        const char* script;
        int status;
        double red, green, blue;
    };
    // Confirming goes through whole steps of 255: an untouched green of 0.5 is 127.5, cut to 127,
    // and returns as 127/255, about 0.498. Cancelling must leave exactly 0.5, and the status given
    // to exit-dialog comes back from Run unchanged.
    const Case cases[] = {
        {"action tvq_color ok_btn\n", 0, 1.0, 127 / 255.0, 0.0},
        {"set tvq_color r_edit 300\naction tvq_color r_edit\nset tvq_color g_slider 10\n"
         "action tvq_color g_slider\nset tvq_color b_edit 51\naction tvq_color b_edit\naction tvq_color "
         "ok_btn\n",
         0, 1.0, 10 / 255.0, 51 / 255.0},
        {"set tvq_color g_slider 10\naction tvq_color g_slider\naction tvq_color cancel_btn\n", -3, 1.0, 0.5,
         0.0},
        {"exit-dialog tvq_color 4\n", 4, 1.0, 0.5, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Run takes these by reference and may overwrite them, so each case starts with fresh
        // values.
        double red = 1.0, green = 0.5, blue = 0.0;
        // The script is loaded before Run, which consumes it while the dialog is open; at_end then
        // shows that no step was left over.
        play(c.script);
        EXPECT_EQ(CDlg_Color_OzmUi::Run(red, green, blue), c.status);
        EXPECT_TRUE(kormo::session().script.at_end());
        EXPECT_DOUBLE_EQ(red, c.red);
        EXPECT_DOUBLE_EQ(green, c.green);
        EXPECT_DOUBLE_EQ(blue, c.blue);
    }
}

} // namespace
} // namespace dialogs_test
