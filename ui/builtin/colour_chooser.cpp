// The colour chooser: one of the 16 basic colours or one of the 8 custom colours, whose red, green
// and blue parts the user may edit. Edits go straight into the toolkit's colour table, so everything
// that shows a custom colour follows them; a run that ends without OK puts the old values back.
#include "ui/builtin/colour_chooser.h"

#include "ui/builtin/chooser_common.h"
#include "ui/builtin/colour_seam.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/api_task.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/instances.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

using builtin_colour::Word;

constexpr const char* kDevice = colour_chooser::kDevice;
constexpr int kCurrentActionComponent = 4004;
constexpr int kGetColour = 6018;
constexpr int kSetColour = 6017;
constexpr int kClearArea = 2055;
constexpr int kDrawRect = 2061;
constexpr int kFillRect = 2063;
constexpr int kGetCursorPos = 2075;
constexpr int kFrameColour = 21;
// The grids have this as their background in the resource text, so a frame drawn in it disappears.
constexpr int kGridBackground = 255;
// Custom colours take the indices 128 to 135. The count also sizes the array in which Run saves
// their old values.
constexpr int kFirstCustom = 128;
constexpr int kCustomCount = 8;
// Lies above the three colour bytes, so reading the parts with a 0xFF mask is not disturbed by it.
// ChangePart sets it in each value it writes.
constexpr int kDirectBit = 0x01000000;

// The component names here are the ones the code below addresses, and the drawing sizes are what
// GridOf computes its cells from, so a change to either has to be made in both places.
const char* const kResourceText =
    "(Dialog ui_color_select_dialog"
    " (Components (Tab color_tab color_layout) (PushButton ok) (PushButton cancel))"
    " (Resources (.Label \"Color\") (.DialogStyle 3) (.Resizeable False) (.DefaultButton \"ok\")"
    " (.Bitmap \"UI Color Select Image\")"
    " (ok.Label \"OK\") (cancel.Label \"Cancel\")"
    " (.Layout (Grid (Rows 1 0) (Cols 1 0 0) (Size 1 3) color_tab (Pos 1 1) ok cancel))))"
    "(Layout color_layout"
    " (Components (SubLayout settings_layout) (SubLayout basic_colors_layout)"
    " (SubLayout custom_colors_layout) (Label preview_label) (DrawingArea preview))"
    " (Resources (.Label \"Color\") (preview_label.Label \"Preview:\")"
    " (preview.DrawingWidth 50) (preview.DrawingHeight 25)"
    " (.Layout (Grid (Rows 0 0 0) (Cols 1 0 0) (Size 1 3) settings_layout (Size 1 3) basic_colors_layout"
    " custom_colors_layout preview_label preview))))"
    "(Layout settings_layout"
    " (Components (Label red_label) (Slider red1) (SpinBox red2) (Label green_label) (Slider green1)"
    " (SpinBox green2) (Label blue_label) (Slider blue1) (SpinBox blue2))"
    " (Resources (.Label \"Settings\") (red_label.Label \"&Red\") (green_label.Label \"&Green\")"
    " (blue_label.Label \"&Blue\")"
    " (red1.MinInteger 0) (red1.MaxInteger 255) (red1.Tracking True)"
    " (green1.MinInteger 0) (green1.MaxInteger 255) (green1.Tracking True)"
    " (blue1.MinInteger 0) (blue1.MaxInteger 255) (blue1.Tracking True)"
    " (red2.MinInteger 0) (red2.MaxInteger 255) (red2.Columns 3)"
    " (green2.MinInteger 0) (green2.MaxInteger 255) (green2.Columns 3)"
    " (blue2.MinInteger 0) (blue2.MaxInteger 255) (blue2.Columns 3)"
    " (.Layout (Grid (Rows 0 0 0) (Cols 0 1 0) red_label red1 red2 green_label green1 green2"
    " blue_label blue1 blue2))))"
    "(Layout basic_colors_layout (Components (DrawingArea basic_colors))"
    " (Resources (.Label \"Basic colors\") (basic_colors.DrawingWidth 199) (basic_colors.DrawingHeight 43)"
    " (basic_colors.BackgroundColor 255) (.Layout (Grid (Rows 1) (Cols 1) basic_colors))))"
    "(Layout custom_colors_layout (Components (DrawingArea custom_colors))"
    " (Resources (.Label \"Custom colors\") (custom_colors.DrawingWidth 99) (custom_colors.DrawingHeight 43)"
    " (custom_colors.BackgroundColor 255) (.Layout (Grid (Rows 1) (Cols 1) custom_colors))))";

// The order carries meaning: half the position is the colour byte (0 red, 1 green, 2 blue), and
// the odd positions are the spin boxes.
const char* const kControls[] = {"red1", "red2", "green1", "green2", "blue1", "blue2"};

// Index of the chosen colour, shared by the callbacks, select() and Run; -1 while a run has no
// choice yet.
int current_index = -1;
// Set while the chooser puts a colour's parts into its controls: the UPDATE a control raises for
// that is no edit of the user's.
bool refreshing = false;

// The cells of one grid, from its drawing size.
struct Grid {
    const char* area;
    int columns;
    int first_index;
    int cell_width;
    int cell_height;
    // The hit sizes serve the pointer test and the cell sizes the drawing; the two are computed
    // with different margins.
    int hit_width;
    int hit_height;
};

int Inquired(const char* component, int attribute) {
    // Starts at 0, which is the answer when the inquiry writes nothing.
    int value = 0;
    ui_inquire(kDevice, component, attribute, &value, 0);
    return value;
}

Grid GridOf(bool custom) {
    Grid g{};
    g.area = custom ? "custom_colors" : "basic_colors";
    g.columns = custom ? 4 : 8;
    g.first_index = custom ? kFirstCustom : 0;
    const int width = Inquired(g.area, uiattr::kDrawingWidth);
    const int height = Inquired(g.area, uiattr::kDrawingHeight);
    // The margins are the gaps of 5 between cells plus 2 at each edge: 7 * 5 + 4 = 39 for eight
    // columns, 3 * 5 + 4 = 19 for four. With the resource sizes a basic cell is (199 - 39) / 8 =
    // 20 wide and (43 - 9) / 2 = 17 high, and a custom cell (99 - 19) / 4 = 20 wide.
    const int margin = custom ? 19 : 39;
    // Here just the gaps are taken off: (199 - 35) / 8 = 20 for the basic grid, (99 - 15) / 4 = 21
    // for the custom one.
    const int hit_margin = custom ? 15 : 35;
    g.cell_width = (width - margin) / g.columns;
    g.cell_height = (height - 9) / 2;
    g.hit_width = (width - hit_margin) / g.columns;
    g.hit_height = (height - 5) / 2;
    return g;
}

bool IsCustom(int index) {
    return index >= kFirstCustom && index < kFirstCustom + kCustomCount;
}

bool IsBasic(int index) {
    return index >= 0 && index < 16;
}

void Foreground(const char* area, int colour) {
    ui_modify(kDevice, area, uiattr::k_FGColor, colour, 0);
}

void DrawGrid(bool custom) {
    const Grid g = GridOf(custom);
    builtin_colour::DrawCells(kDevice, g.area, g.columns, g.first_index, g.cell_width, g.cell_height);
}

// The frame around the index's cell, drawn in the colour given (255 erases it).
void Frame(int index, int colour) {
    // An index outside both grids draws nothing, so select() can erase the frame of "no choice"
    // (-1) without a test of its own.
    if (!IsBasic(index) && !IsCustom(index)) {
        return;
    }
    const Grid g = GridOf(IsCustom(index));
    const int cell = index - g.first_index;
    const int column = cell % g.columns;
    const int row = cell / g.columns;
    Foreground(g.area, colour);
    // The frame starts 2 before the cell on both axes and is 4 larger. Index 10 is column 2, row
    // 1: its frame is at 50, 22 with size 24 by 21, around the cell that DrawCells put at 52, 24
    // with size 20 by 17.
    ui_do_operation(kDevice, g.area, kDrawRect, column * (g.cell_width + 5), row * (g.cell_height + 5),
                    g.cell_width + 4, g.cell_height + 4);
}

int Value(int index) {
    int32_t value = 0;
    ui_global_do_operation(kGetColour, index, &value);
    return value;
}

} // namespace

namespace colour_chooser {

int current() {
    return current_index;
}

// Forgets the choice without touching the drawing, so it belongs after the grids have been drawn
// afresh; otherwise an old frame would stay on the screen.
void reset() {
    current_index = -1;
}

// Calling it with the index already chosen is useful: the frame stays, while the cell, the preview
// and the controls are brought up to date. ChangePart does so after each edit.
void select(int index) {
    if (index != current_index) {
        Frame(current_index, kGridBackground);
        Frame(index, kFrameColour);
        current_index = index;
    }
    if (IsCustom(current_index)) {
        const Grid g = GridOf(true);
        const int cell = current_index - kFirstCustom;
        const int column = cell % g.columns;
        const int row = cell / g.columns;
        Foreground(g.area, current_index);
        // The fill begins 2 inside the cell and is 4 smaller, which leaves the shadow frame around
        // it intact. For index 130 it covers 16 by 13 from 54, 4.
        ui_do_operation(kDevice, g.area, kFillRect, column * (g.cell_width + 5) + 4, row * (g.cell_height + 5) + 4,
                        g.cell_width - 4, g.cell_height - 4);
    }
    ui_modify(kDevice, "preview", uiattr::k_BGColor, current_index, 0);
    ui_do_operation(kDevice, "preview", kClearArea);
    const int value = Value(current_index);
    // The former value is put back at the end rather than false, so a nested call does not lift
    // the guard of an outer one.
    const bool was_refreshing = refreshing;
    refreshing = true;
    for (int i = 0; i < 6; ++i) {
        // Red is the lowest byte: 0x01204080 gives red 128, green 64 and blue 32. Positions 0 and
        // 1 of the controls both take red, and so on.
        const int part = (value >> (8 * (i / 2))) & 0xFF;
        if (Inquired(kControls[i], uiattr::kInteger) != part) {
            ui_modify(kDevice, kControls[i], uiattr::kInteger, part, 0);
        }
    }
    refreshing = was_refreshing;
    const int editable = current_index >= kFirstCustom ? 1 : 0;
    // The six controls change their sensitivity together, so asking one of them answers for the
    // rest.
    if (Inquired("red1", uiattr::kSensitive) != editable) {
        for (const char* control : kControls) {
            ui_modify(kDevice, control, uiattr::kSensitive, editable, 0);
        }
        if (editable == 0) {
            // The focus may be on a control that has just been disabled, so it is moved to one
            // that can take it.
            ui_modify(kDevice, kDevice, uiattr::kFocus, "ok", 0);
        }
    }
}

// The cell under the pointer of the grid, -1 in a gap or outside.
int cell_under_pointer(bool custom) {
    const Grid g = GridOf(custom);
    int32_t at[2] = {-1, -1};
    if (ui_do_operation(kDevice, g.area, kGetCursorPos, at) != 0) {
        return -1;
    }
    // Finds the cell along one axis, or -1 for the 2 at the edge and for the gaps. With a size of
    // 20, position 60 gives 58 % 25 = 8, which is inside, and 58 / 25 = column 2; position 24
    // gives 22, which is in the gap.
    auto hit = [](int position, int size) {
        if (position < 2 || size <= 0) {
            return -1;
        }
        const int step = size + 5;
        return (position - 2) % step < size ? (position - 2) / step : -1;
    };
    const int column = hit(at[0], g.hit_width);
    const int row = hit(at[1], g.hit_height);
    if (column < 0 || column >= g.columns || row < 0 || row >= 2) {
        return -1;
    }
    // Column 2 in row 1 of the basic grid is 0 + 1 * 8 + 2 = 10.
    return g.first_index + row * g.columns + column;
}

} // namespace colour_chooser

namespace {

int PickBasic(void*, void*) {
    const int index = colour_chooser::cell_under_pointer(false);
    // A press in a gap or on the chosen cell changes nothing.
    if (index >= 0 && index != current_index) {
        colour_chooser::select(index);
    }
    return 0;
}

int PickCustom(void*, void*) {
    const int index = colour_chooser::cell_under_pointer(true);
    if (index >= 0 && index != current_index) {
        colour_chooser::select(index);
        // Comes after select(), which is what makes the red control editable when a basic colour
        // was chosen before.
        ui_modify(kDevice, kDevice, uiattr::kFocus, "red2", 0);
    }
    return 0;
}

// UPDATE or ACTIVATE of one of the six controls; the first word names the byte (0 red, 1 green, 2 blue).
int ChangePart(void* part, void*) {
    // The kernel answers the acting component as its key.
    intptr_t component = 0;
    // Nothing happens for updates that select() itself causes, for a call without an acting
    // component, or while a basic colour is chosen.
    if (refreshing || ui_global_inquire(kCurrentActionComponent, &component, 0) != 0 || component == 0 ||
        !IsCustom(current_index)) {
        return 0;
    }
    const int given = _ui_attr_retrieve_int(DBHandle(component), uiattr::kInteger);
    const int old_value = Value(current_index);
    int value = old_value;
    // A control value of -1 leaves the byte as it was.
    if (given != -1) {
        const int shift = 8 * int(reinterpret_cast<intptr_t>(part));
        // Clears the one byte and puts the new one in. Green set to 255 in 0x01204080 uses a shift
        // of 8 and gives 0x0120FF80.
        value = (value & ~(0xFF << shift)) | ((given & 0xFF) << shift);
    }
    value |= kDirectBit;
    if (value != old_value) {
        ui_global_do_operation(kSetColour, current_index, value);
        // Carries the new part over to the other control of the pair, as well as to the cell and
        // the preview.
        colour_chooser::select(current_index);
    }
    return 0;
}

// The dialog is made once and reused by later runs. A failed build leaves this false, so the next
// run tries again.
bool built = false;

// The dialog's icon: four framed colour swatches.
void DefineIcon() {
    ui_builtin::DialogIcon icon;
    const struct {
        int x, y;
        uint32_t rgb;
    } swatches[] = {{3, 3, 0xFF0000}, {17, 3, 0x00C000}, {3, 17, 0x0000FF}, {17, 17, 0xFFFF00}};
    for (const auto& s : swatches) {
        // Each swatch is filled first and framed second, so that the black edge lies on top of the
        // fill.
        icon.fill(s.x, s.y, s.x + 12, s.y + 12, s.rgb);
        icon.frame(s.x, s.y, s.x + 12, s.y + 12, 0x000000);
    }
    icon.define("UI Color Select Image");
}

bool Build() {
    // The resource text names this icon as its bitmap, so it is defined before the device is
    // created.
    DefineIcon();
    if (ui_create_device_from_string(kDevice, "ui_color_select_dialog", kResourceText) != 0) {
        return false;
    }
    ui_set_action(kDevice, kDevice, UI_CLOSE_ACTION, ui_builtin::exit_dialog_action, const_cast<char*>(kDevice), Word(0));
    ui_set_action(kDevice, "cancel", UI_ACTIVATE_ACTION, ui_builtin::exit_dialog_action, const_cast<char*>(kDevice),
                  Word(0));
    // The exit word 1 is what Run takes as OK; closing and cancelling pass 0.
    ui_set_action(kDevice, "ok", UI_ACTIVATE_ACTION, ui_builtin::exit_dialog_action, const_cast<char*>(kDevice), Word(1));
    ui_set_action(kDevice, "basic_colors", UI_LBUTTON_ARM_ACTION, PickBasic, nullptr, nullptr);
    ui_set_action(kDevice, "custom_colors", UI_LBUTTON_ARM_ACTION, PickCustom, nullptr, nullptr);
    for (int i = 0; i < 6; ++i) {
        // The byte number travels as the action's data, so one callback serves the six controls.
        // The spin boxes also report ACTIVATE.
        ui_set_action(kDevice, kControls[i], UI_UPDATE_ACTION, ChangePart, Word(i / 2), nullptr);
        if (i % 2 == 1) {
            ui_set_action(kDevice, kControls[i], UI_ACTIVATE_ACTION, ChangePart, Word(i / 2), nullptr);
        }
    }
    return true;
}

int Run(const char16_t* title, int initial) {
    if (!built) {
        built = Build();
        if (!built) {
            return -1;
        }
    }
    // Taken before the user can edit, since edits reach the colour table at once.
    int32_t saved[kCustomCount] = {};
    for (int i = 0; i < kCustomCount; ++i) {
        saved[i] = Value(kFirstCustom + i);
    }
    title = ui_builtin::title_or_default(title, 18104363, u"Color");
    // The dialog stays unmapped while it is laid out, drawn and given its first choice; it is
    // mapped just before it is activated.
    ui_modify(kDevice, kDevice, uiattr::kFocus, "ok", uiattr::kLabel, title, uiattr::kMapped, 0, 0);
    ui_builtin::manage_dialog(kDevice);
    DrawGrid(false);
    DrawGrid(true);
    // The choice left by the previous run must go first: if it equalled the initial index,
    // select() would skip the frame on the freshly drawn grid.
    colour_chooser::reset();
    colour_chooser::select(initial == -1 ? kFirstCustom : initial);
    ui_modify(kDevice, kDevice, uiattr::kMapped, 1, 0);
    const int exit = ui_activate_device(kDevice);
    ui_unmanage_device(kDevice);
    if (exit == 1) {
        return current_index;
    }
    // Restores the eight entries without asking which of them were edited.
    for (int i = 0; i < kCustomCount; ++i) {
        ui_global_do_operation(kSetColour, kFirstCustom + i, saved[i]);
    }
    return -1;
}

void ColourSelectBody(UiApiTask* task) {
    if (!ui_api_on_main_thread(task, "ui_color_select_dialog")) {
        return;
    }
    // Arguments are read by position from 1, in the order the entry below passes them.
    ui_api_result(task, Run(ui_task_arg<const char16_t*>(task, 1), ui_task_arg<int>(task, 2)));
}

} // namespace

extern "C" int ui_color_select_dialog(const char16_t* title, int initial_index) {
    return ui_call("ui_color_select_dialog", ColourSelectBody, title, initial_index);
}
