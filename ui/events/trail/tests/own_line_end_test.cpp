// A class whose base writes no trail data ends its recorded lines itself: those lines end with the
// program's line-end marker like every other line. The program's class (a Dialog or a DrawingArea,
// by OWN_LINE_END_CLASS) gets such a base through its replaced set-up.
#include "ui/containers/container_classes.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/playback.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/class.h"
#include "ui/kernel/methods.h"
#include "ui/surfaces/drawing_area.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const char* const kOutput = "own_line_end_out.txt";

// The base's writer is cleared before the Dialog set-up runs, so that set-up finds a base without
// one. Cleared afterwards, it would also wipe out any writer the set-up itself had put in the
// table.
int DialogOnABaseWithoutWriter(DBHandle key, ui_class_methods* class_methods, ui_creation_methods* creation,
                               ui_inst_methods* methods) {
    methods->write_trail_data = nullptr;
    return _ui_dialog_get_methods(key, class_methods, creation, methods);
}

int DrawingAreaOnABaseWithoutWriter(DBHandle key, ui_class_methods* class_methods,
                                    ui_creation_methods* creation, ui_inst_methods* methods) {
    methods->write_trail_data = nullptr;
    return _ui_drawarea_get_methods(key, class_methods, creation, methods);
}

struct Case {
    const char* name;
    int class_id;
    ui_get_methods_fn setup;
    // For the dialog case this is "d" itself, which is why its expected line names `d` twice.
    const char* component; // of the dialog "d"
    int action;
    const char* line; // as recorded, before its end
};

const Case kCases[] = {
    {"dialog", UI_CLASS_DIALOG, DialogOnABaseWithoutWriter, "d", UI_CLOSE_ACTION, "~ Close `d` `d`"},
    {"drawing_area", UI_CLASS_DRAWING_AREA, DrawingAreaOnABaseWithoutWriter, "area", UI_FOCUSIN_ACTION,
     "~ FocusIn `d` `area`"},
};

// One run covers one case. With the variable unset, or naming no entry, the dialog case is taken;
// the drawing area needs OWN_LINE_END_CLASS=drawing_area.
const Case& TheCase() {
    const char* wanted = std::getenv("OWN_LINE_END_CLASS");
    for (const Case& c : kCases) {
        if (wanted != nullptr && std::string(wanted) == c.name) {
            return c;
        }
    }
    return kCases[0];
}

// Flushes first, because the file is read through a separate stream that cannot see lines still
// buffered. Returns the whole file, not just the newest line.
std::string Recorded() {
    tc_flush_output();
    std::stringstream text;
    text << std::ifstream(kOutput, std::ios::binary).rdbuf();
    return text.str();
}

TEST(OwnLineEnd, ALineTheClassEndsCarriesTheLineEndMarker) {
    const Case& c = TheCase();
    // Removed before output is directed to it, so that lines left by an earlier run cannot pass
    // for this one's.
    std::remove(kOutput);
    ui_trail_install();
    ASSERT_EQ(_ui_trail_set_output_file(kOutput), 0);
    ui_testing::StartOptions options;
    options.override_class = c.class_id;
    options.override_setup = c.setup;
    ASSERT_TRUE(ui_testing::start(options));
    ASSERT_EQ(ui_testing::create_device("d", "(Dialog d (Components (DrawingArea area)) (Resources))"), 0);
    const auto component = uint32_t(ui_testing::component("d", c.component));

    // Marker 0 stands for no marker: the dialog's line then ends "`d`\n", and with ';' it ends
    // "`d`;\n".
    const struct {
        int marker;
        std::string end;
    } kEnds[] = {{0, "\n"}, {';', ";\n"}};
    for (const auto& end : kEnds) {
        ASSERT_EQ(ui_global_modify(4030, end.marker, 0), 0);
        ASSERT_EQ(_ui_trail_write_action(component, c.action), 0);
        const std::string recorded = Recorded();
        const std::string expected = std::string(c.line) + end.end;
        // Stops the test on a short recording, where the unsigned subtraction below would wrap
        // around.
        ASSERT_GE(recorded.size(), expected.size()) << recorded;
        // Only the tail is compared, since the second pass still finds the first pass's line ahead
        // of its own.
        EXPECT_EQ(recorded.substr(recorded.size() - expected.size()), expected) << c.name << ": " << recorded;
    }
    ui_global_modify(4030, 0, 0);
    ui_testing::destroy_device("d");
}

} // namespace
