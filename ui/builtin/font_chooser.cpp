// The font chooser: four lists filled from the toolkit's font services, each refilled from the
// choice above it, and a sample drawn in the chosen font. Sizes are kept as doubles throughout.
#include "ui/builtin/font_chooser.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "ui/builtin/chooser_common.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/api_task.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace a = uiattr;
constexpr const char* kDevice = font_chooser::kDevice;
constexpr const char* kScalableImage = "UI Font Select Scalable Font Image";

// Operation numbers for the toolkit's global font and image services. They go through
// ui_global_do_operation, which names no component, while the drawing numbers below go to the
// "sample" area.
enum : int { kFamilyNames = 6027, kFamilyCodes = 6028, kFamilySizes = 6029, kDefineImage = 6031 };
enum : int { kClearArea = 2055, kDrawString = 2071, kStringSize = 2074, kSetFont = 2121 };
enum : int { kBrowseSelect = 2, kSampleForeground = 21, kSampleBackground = 22 };
// The low 24 bits of a font code hold the style flags and the top byte holds the encoding. The
// value serves twice: as the mask that parts the two, and as the pattern of a code that stands for
// every style of its encoding.
constexpr uint32_t kAllStyles = 0x00FFFFFF;

// Three nested pieces: the dialog's tab holds font_layout, which embeds sample_layout. The
// component names in the text are the ones the methods below pass as strings, so a rename has to
// be made in both places. The three input panels are not editable; they only repeat the selection
// of the list below them.
const char* const kResourceText =
    "(Dialog ui_font_select_dialog"
    " (Components (Tab font_tab font_layout) (PushButton ok) (PushButton cancel))"
    " (Resources (.Label \"Font\") (.DialogStyle 3) (.CloseButton True) (.DefaultButton \"ok\")"
    " (.Bitmap \"UI Font Select Image\")"
    " (ok.Label \"OK\") (cancel.Label \"Cancel\")"
    " (.Layout (Grid (Rows 1 0) (Cols 1 0 0) (Size 1 3) font_tab (Pos 1 1) ok cancel))))"
    "(Layout font_layout"
    " (Components (Label name_label) (Label style_label) (Label size_label) (InputPanel name)"
    " (InputPanel style) (InputPanel size) (List names) (List styles) (List sizes)"
    " (SubLayout sample_layout) (Label encoding_label) (OptionMenu encoding))"
    " (Resources (.Label \"Font\") (name_label.Label \"&Font:\") (style_label.Label \"Font st&yle:\")"
    " (size_label.Label \"&Size:\") (encoding_label.Label \"Sc&ript:\")"
    " (name.Columns 20) (style.Columns 12) (size.Columns 5)"
    " (name.Editable False) (style.Editable False) (size.Editable False)"
    " (names.Columns 20) (names.VisibleRows 7) (styles.Columns 12) (styles.VisibleRows 7)"
    " (sizes.Columns 5) (sizes.VisibleRows 7)"
    " (.Layout (Grid (Rows 0 0 1 0 0) (Cols 1 1 0) name_label style_label size_label name style size"
    " names styles sizes (Size 2 2) sample_layout encoding_label (Pos 4 2) encoding))))"
    "(Layout sample_layout (Components (DrawingArea sample))"
    " (Resources (.Label \"Sample\") (sample.DrawingWidth 220) (sample.DrawingHeight 50)"
    " (.Layout (Grid (Rows 1) (Cols 1) sample))))";

// Offered when a family's first reported size is 0, the sign of a scalable font that has no fixed
// sizes of its own. Ascending order matters, because nearest() takes the first of two equally near
// values, which here is the smaller.
const double kBuiltInSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

std::u16string Wide(const std::string& text) {
    return btk::u16::from_utf8(text);
}

// Item names are made with "%g", which drops trailing zeros but keeps a fraction: 12.0 gives "12"
// and 10.5 gives "10.5". ReadChoice turns the name back into a double with atof.
std::string Number(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Codes are written as signed decimals. An encoding byte of 0x80 or more therefore gives a
// negative number, and the readers get the same 32 bits back by casting the parsed value to
// uint32_t.
std::string Int(int32_t value) {
    return std::to_string(value);
}

// The one selected item's name, or nothing when none or several are selected.
bool OneSelected(const char* component, std::string* name) {
    const std::vector<std::string> selected = ui_builtin::names_of(kDevice, component, a::k_SelectedNames);
    // Exactly one selection counts. On false the caller's string is left as it was.
    if (selected.size() != 1) {
        return false;
    }
    *name = selected[0];
    return true;
}

// The label of the item named `name`.
std::u16string LabelOf(const char* component, const std::string& name) {
    // Names and labels are parallel lists, so the index of a name is also the index of its label.
    // The loop stops at the shorter of the two.
    const std::vector<std::string> names = ui_builtin::names_of(kDevice, component, a::kNames);
    int count = 0;
    char16_t** labels = nullptr;
    std::u16string out;
    if (ui_inquire(kDevice, component, a::kLabels, &count, &labels, 0) != 0 || labels == nullptr) {
        return out;
    }
    for (size_t i = 0; i < names.size() && int(i) < count; ++i) {
        if (names[i] == name && labels[i] != nullptr) {
            out = labels[i];
            break;
        }
    }
    // The labels array was handed out by ui_inquire and goes back through ui_free with the same
    // count. The wanted label has been copied into out before this.
    ui_free(a::kLabels, count, &labels, 0);
    return out;
}

// Writes one of the read-only fields above the lists.
void Show(const char* field, const std::u16string& text) {
    ui_modify(kDevice, field, a::kValue, text.c_str(), 0);
}

// Replaces a list's items and its selection in a single ui_modify. Labels must be at least as long
// as names, since both are indexed by the same counter. With no names the selection count is 0, so
// the empty string in pick is not taken for an item.
void SetItems(const char* component, const std::vector<std::string>& names,
              const std::vector<std::u16string>& labels, const std::string& selected, bool scroll = true) {
    std::vector<const char*> n;
    std::vector<const char16_t*> l;
    for (size_t i = 0; i < names.size(); ++i) {
        n.push_back(names[i].c_str());
        l.push_back(labels[i].c_str());
    }
    const char* pick[] = {selected.c_str()};
    ui_modify(kDevice, component, a::kNames, int(n.size()), n.data(), a::kLabels, int(l.size()), l.data(),
              a::k_SelectedNames, names.empty() ? 0 : 1, pick, 0);
    // The encoding menu passes false for scroll; the style and size lists bring the selected item
    // into view.
    if (scroll && !names.empty()) {
        ui_modify(kDevice, component, a::kItemVisible, selected.c_str(), 0);
    }
}

// Gives the family's font codes, encoding byte and style flags together, or an empty vector when
// the service fails. The toolkit's array is copied and then released with freemem, so callers hold
// nothing to free.
std::vector<int32_t> CodesOf(const std::string& family) {
    int count = 0;
    int32_t* codes = nullptr;
    std::vector<int32_t> out;
    if (ui_global_do_operation(kFamilyCodes, family.c_str(), 0.0, &count, &codes) == 0 && codes != nullptr) {
        out.assign(codes, codes + count);
    }
    freemem(codes);
    return out;
}

// Works like CodesOf, for the sizes of one family and code. A first element of 0 marks a scalable
// font, and both FillFamilies and FillSizes test for it.
std::vector<double> SizesOf(const std::string& family, int32_t code) {
    int count = 0;
    double* sizes = nullptr;
    std::vector<double> out;
    if (ui_global_do_operation(kFamilySizes, family.c_str(), code, &count, &sizes) == 0 && sizes != nullptr) {
        out.assign(sizes, sizes + count);
    }
    freemem(sizes);
    return out;
}

// The choice of the four lists: family, code and size, or null, 0 and 0 unless each has one selection.
struct Choice {
    bool made = false;
    std::string family;
    int32_t code = 0;
    double size = 0;
};

// Reads the state straight from the lists; no copy of the choice is kept elsewhere. All four must
// have one selection, otherwise a fresh Choice is returned so that a family read before the
// failure does not leak out.
Choice ReadChoice() {
    Choice c;
    std::string style;
    std::string size;
    std::string encoding;
    if (!OneSelected("names", &c.family) || !OneSelected("styles", &style) || !OneSelected("sizes", &size) ||
        !OneSelected("encoding", &encoding)) {
        return Choice{};
    }
    c.made = true;
    // The two parts are joined by OR. Encoding "16777216" (0x01000000) and style "12" (0xC) give
    // 0x0100000C. A style name that already carries its encoding byte gives the same result,
    // because OR with equal bits changes nothing.
    c.code =
        int32_t(uint32_t(std::strtoul(encoding.c_str(), nullptr, 10)) | uint32_t(std::atol(style.c_str())));
    c.size = std::atof(size.c_str());
    return c;
}

// Fills the top list, on which the other three depend. The wanted family is selected when its name
// matches exactly, otherwise the first one.
void FillFamilies(const std::string& wanted) {
    int count = 0;
    char** families = nullptr;
    std::vector<std::string> names;
    if (ui_global_do_operation(kFamilyNames, 0, 0.0, &count, &families) == 0 && families != nullptr) {
        for (int i = 0; i < count; ++i) {
            names.emplace_back(families[i]);
            // The strings and the array that holds them are separate allocations, so each string
            // is freed once copied and the array after the loop.
            freemem(families[i]);
        }
    }
    freemem(families);
    std::vector<std::u16string> labels;
    std::vector<std::string> images;
    std::string selected = names.empty() ? std::string() : names[0];
    for (const std::string& name : names) {
        labels.push_back(Wide(name));
        // Code -1 asks for the family's sizes without choosing a style, only to learn whether the
        // list starts with 0 and the item gets the scalable mark.
        const std::vector<double> sizes = SizesOf(name, -1);
        images.push_back(!sizes.empty() && sizes[0] == 0 ? kScalableImage : "");
        if (name == wanted) {
            selected = name;
        }
    }
    std::vector<const char*> n;
    std::vector<const char16_t*> l;
    std::vector<const char*> i;
    // The pointer arrays are filled only after the string vectors are complete. Growing a vector
    // can move its strings, and pointers taken earlier would then dangle.
    for (size_t k = 0; k < names.size(); ++k) {
        n.push_back(names[k].c_str());
        l.push_back(labels[k].c_str());
        i.push_back(images[k].c_str());
    }
    const char* pick[] = {selected.c_str()};
    ui_modify(kDevice, "names", a::kNames, int(n.size()), n.data(), a::kLabels, int(l.size()), l.data(),
              a::kItemImage, int(i.size()), i.data(), a::k_SelectedNames, names.empty() ? 0 : 1, pick, 0);
    if (!names.empty()) {
        ui_modify(kDevice, "names", a::kItemVisible, selected.c_str(), 0);
    }
}

// Second step of the chain: shows the chosen family in its field and lists the encodings found
// among its codes. Without a selected family the menu stays as it is.
void FillEncodings(int32_t wanted) {
    std::string family;
    if (!OneSelected("names", &family)) {
        return;
    }
    Show("name", LabelOf("names", family));
    const std::vector<int32_t> codes = CodesOf(family);
    std::vector<std::string> names;
    std::vector<std::u16string> labels;
    std::string selected;
    uint32_t last = 0;
    for (const int32_t code : codes) {
        const uint32_t encoding = uint32_t(code) & 0xFF000000u;
        // Only a top byte greater than the last one kept makes an item, which removes repeats from
        // an ascending list. Codes 0x01000001, 0x01000004 and 0x0C000001 give two items, 0x01 and
        // 0x0C. A top byte of 0 is skipped too, since last starts at 0, and so is 0xFC.
        if (encoding == 0xFC000000u || encoding <= last) {
            continue;
        }
        last = encoding;
        names.push_back(Int(int32_t(encoding)));
        labels.push_back(font_chooser::encoding_label(int(encoding >> 24)));
        if (int32_t(encoding) == wanted) {
            selected = names.back();
        }
    }
    // The wanted encoding is not in this family, so its first one is taken.
    if (selected.empty() && !names.empty()) {
        selected = names[0];
    }
    // A family without a listable encoding still gets one blank item, selected. ReadChoice demands
    // a selection in the menu and would otherwise never report a choice for such a family.
    if (names.empty()) {
        names.push_back(Int(codes.empty() ? 0 : codes[0]));
        labels.emplace_back();
        selected = names[0];
    }
    SetItems("encoding", names, labels, selected, false);
    // The menu is as tall as its item count, so it needs no scrolling.
    ui_modify(kDevice, "encoding", a::kVisibleRows, int(names.size()), 0);
}

// Third step: lists the styles of the chosen family within the chosen encoding. It reads both
// selections from the components, so FillEncodings has to run first when the family changes.
void FillStyles(int32_t wanted) {
    std::string family;
    if (!OneSelected("names", &family)) {
        return;
    }
    std::string encoding_name;
    const bool has_encoding = OneSelected("encoding", &encoding_name);
    const uint32_t encoding = has_encoding ? uint32_t(std::strtoul(encoding_name.c_str(), nullptr, 10)) : 0;
    const std::vector<int32_t> codes = CodesOf(family);
    std::vector<int32_t> flags;
    for (const int32_t code : codes) {
        const uint32_t c = uint32_t(code);
        // A code with all 24 style bits set means the font can be had in any style. Four are
        // offered, each with the encoding byte: 0x1 Regular, 0x4 Italic, 0x8 Bold and 0xC Bold
        // Italic.
        if ((!has_encoding || (c & 0xFF000000u) == (encoding & 0xFF000000u)) &&
            (c & kAllStyles) == kAllStyles) {
            const uint32_t every = c & 0xFF000000u;
            flags = {int32_t(every | 0x1), int32_t(every | 0x4), int32_t(every | 0x8), int32_t(every | 0xC)};
            break;
        }
    }
    // Otherwise the styles are the ones the codes name. As with the encodings, a value is taken
    // only when greater than the last, so repeats and a style of 0 are left out and ascending
    // input is expected.
    if (flags.empty()) {
        uint32_t last = 0;
        for (const int32_t code : codes) {
            const uint32_t c = uint32_t(code);
            if (has_encoding && (c & 0xFF000000u) != (encoding & 0xFF000000u)) {
                continue;
            }
            const uint32_t low = c & kAllStyles;
            if (low > last) {
                flags.push_back(int32_t(low));
                last = low;
            }
        }
    }
    std::vector<std::string> names;
    std::vector<std::u16string> labels;
    std::vector<double> values;
    for (const int32_t f : flags) {
        names.push_back(Int(f));
        labels.push_back(font_chooser::style_label(f & int32_t(kAllStyles)));
        // Nearness is of the style flags alone: the built-in styles carry the encoding byte too.
        values.push_back(double(f & int32_t(kAllStyles)));
    }
    // The style closest by number stays selected when the family changes. With 1, 4, 8 and 12 on
    // offer, a wanted 12 selects Bold Italic, and a wanted 0 selects 1, Regular.
    const int at = font_chooser::nearest(values, double(wanted));
    SetItems("styles", names, labels, at >= 0 ? names[size_t(at)] : std::string());
}

// Last step: lists the sizes of the chosen family, style and encoding, and selects the one nearest
// to the wanted size.
void FillSizes(double wanted) {
    std::string family;
    std::string style;
    if (!OneSelected("names", &family) || !OneSelected("styles", &style)) {
        return;
    }
    // The style field is written here and not in FillStyles because StyleChanged calls only this
    // method; the field then follows a click in the list as well as a refill.
    Show("style", LabelOf("styles", style));
    std::string encoding_name;
    const uint32_t encoding = OneSelected("encoding", &encoding_name)
                                  ? uint32_t(std::strtoul(encoding_name.c_str(), nullptr, 10))
                                  : 0;
    std::vector<double> sizes = SizesOf(family, int32_t(uint32_t(std::atol(style.c_str())) | encoding));
    // A scalable font reports 0 instead of real sizes, and a 0 must not appear as an item, so the
    // built-in sizes replace the list.
    if (!sizes.empty() && sizes[0] == 0) {
        sizes.assign(std::begin(kBuiltInSizes), std::end(kBuiltInSizes));
    }
    std::vector<std::string> names;
    std::vector<std::u16string> labels;
    for (const double s : sizes) {
        names.push_back(Number("%g", s));
        labels.push_back(Wide(names.back()));
    }
    // Among the built-in sizes a wanted 13 lies as near to 12 as to 14 and takes 12, the first. A
    // wanted 0, which Run uses for no size given, takes 8, and 100 takes 72.
    const int at = font_chooser::nearest(sizes, wanted);
    SetItems("sizes", names, labels, at >= 0 ? names[size_t(at)] : std::string());
}

// Brings the size field and the sample into line with the lists. Every handler ends here, after
// its refills, so that the drawing uses the new selections.
void DrawSample() {
    const Choice c = ReadChoice();
    if (c.made) {
        // The size's label is found by value, so "12" and "12.0" name the same item.
        for (const std::string& name : ui_builtin::names_of(kDevice, "sizes", a::kNames)) {
            if (std::atof(name.c_str()) == c.size) {
                Show("size", LabelOf("sizes", name));
                break;
            }
        }
    }
    ui_do_operation(kDevice, "sample", kSetFont, c.family.c_str(), c.code, c.size);
    // Redraw is off from here until the last line of the method, with clearing, measuring and
    // drawing in between. An early return added in this stretch would leave it off.
    ui_modify(kDevice, "sample", a::k_Redraw, 0, a::k_FGColor, kSampleForeground, a::k_BGColor,
              kSampleBackground, a::kDrawingMode, 0, 0);
    ui_do_operation(kDevice, "sample", kClearArea);
    int width = 0;
    int height = 0;
    ui_inquire(kDevice, "sample", a::kDrawingWidth, &width, a::kDrawingHeight, &height, 0);
    const char16_t* text = u"AaBbYyZz";
    int32_t size[2] = {0, 0};
    ui_do_operation(kDevice, "sample", kStringSize, text, size);
    // Centres the text: in an area 220 by 50, a text of 100 by 20 starts at 60, 15. A text wider
    // than the area gets a negative start and is cut at both ends. The font must be set before the
    // measuring above, or the offsets would belong to another font.
    ui_do_operation(kDevice, "sample", kDrawString, text, (width - size[0]) / 2, (height - size[1]) / 2);
    ui_modify(kDevice, "sample", a::k_Redraw, 1, 0);
}

// The choice is read before the refills, while the other three lists still hold their old
// selections, so encoding, style and size carry over to the new family as far as it has them. The
// refills run from top to bottom because each reads the selections made above it.
int FamilyChanged(void*, void*) {
    const Choice c = ReadChoice();
    FillEncodings(int32_t(uint32_t(c.code) & 0xFF000000u));
    FillStyles(int32_t(uint32_t(c.code) & kAllStyles));
    FillSizes(c.size);
    DrawSample();
    return 0;
}

// The family stays, so only styles and sizes are refilled, again from the choice read beforehand.
int EncodingChanged(void*, void*) {
    const Choice c = ReadChoice();
    FillStyles(int32_t(uint32_t(c.code) & kAllStyles));
    FillSizes(c.size);
    DrawSample();
    return 0;
}

// A new style can have other sizes, so the old size is read first and the nearest new one
// selected.
int StyleChanged(void*, void*) {
    const Choice c = ReadChoice();
    FillSizes(c.size);
    DrawSample();
    return 0;
}

// Serves a new size as well as resizing and updating of the sample; none of these changes a list.
int Redraw(void*, void*) {
    DrawSample();
    return 0;
}

// The mark of a scalable family: a small "T" with a serif, made here for want of its image text.
void DefineScalableImage() {
    constexpr int kSide = 12;
    // All pixels start as four zero bytes; only those set by dot get a colour and 0xFF in the
    // fourth byte.
    std::vector<uint8_t> pixels(kSide * kSide * 4, 0);
    auto dot = [&](int x, int y) {
        // Four bytes for each pixel, row by row: dot(5, 3) writes from offset (3 * 12 + 5) * 4 =
        // 164.
        uint8_t* p = &pixels[size_t((y * kSide + x) * 4)];
        p[0] = 0x00;
        p[1] = 0x40;
        p[2] = 0x80;
        p[3] = 0xFF;
    };
    // The crossbar takes rows 1 and 2, the stem columns 5 and 6, and the serif row 10.
    for (int x = 1; x < 11; ++x) {
        dot(x, 1);
        dot(x, 2);
    }
    for (int y = 3; y < 11; ++y) {
        dot(5, y);
        dot(6, y);
    }
    for (int x = 3; x < 9; ++x) {
        dot(x, 10);
    }
    uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS,
                       kSide,
                       kSide,
                       32,
                       -1,
                       -1,
                       pixels.data()};
    ui_global_do_operation(kDefineImage, kScalableImage, &frame, nullptr);
}

// Set once Build succeeds. After a failure it stays false, so the next call tries again.
bool built = false;

// The dialog's icon: a capital A over a blue base line.
void DefineIcon() {
    ui_builtin::DialogIcon icon;
    // The two legs part by one pixel every second row: half is 0 at y = 3, where they start at 14
    // and 15, and 11 at y = 26, where they start at 3 and 26.
    for (int y = 3; y < 27; ++y) {
        const int half = (y - 3) / 2;
        icon.fill(14 - half, y, 17 - half, y + 1, 0x000000);
        icon.fill(15 + half, y, 18 + half, y + 1, 0x000000);
    }
    icon.fill(9, 18, 23, 21, 0x000000);
    icon.fill(3, 28, 29, 30, 0x0000C0);
    icon.define("UI Font Select Image");
}

// Defines the images, makes the dialog and connects its handlers, once. The resource text names
// the icon as the dialog's bitmap and FillFamilies names the scalable mark, so both are defined
// first.
bool Build() {
    DefineScalableImage();
    DefineIcon();
    if (!ui_builtin::make_dialog_once(kDevice, "ui_font_select_dialog", kResourceText)) {
        return false;
    }
    // Carries the exit value in the action's pointer argument. Cancel and the close button give -1
    // and OK gives 0, which is the value Run tests before it writes results.
    auto exit_with = [](int value) { return reinterpret_cast<void*>(intptr_t(value)); };
    void* device = const_cast<char*>(kDevice);
    ui_set_action(kDevice, kDevice, UI_CLOSE_ACTION, ui_builtin::exit_dialog_action, device, exit_with(-1));
    ui_set_action(kDevice, "cancel", UI_ACTIVATE_ACTION, ui_builtin::exit_dialog_action, device,
                  exit_with(-1));
    ui_set_action(kDevice, "ok", UI_ACTIVATE_ACTION, ui_builtin::exit_dialog_action, device, exit_with(0));
    ui_set_action(kDevice, "names", UI_SELECT_ACTION, FamilyChanged, nullptr, nullptr);
    ui_set_action(kDevice, "encoding", UI_SELECT_ACTION, EncodingChanged, nullptr, nullptr);
    ui_set_action(kDevice, "styles", UI_SELECT_ACTION, StyleChanged, nullptr, nullptr);
    ui_set_action(kDevice, "sizes", UI_SELECT_ACTION, Redraw, nullptr, nullptr);
    ui_set_action(kDevice, "sample", UI_RESIZE_ACTION, Redraw, nullptr, nullptr);
    ui_set_action(kDevice, "sample", UI_UPDATE_ACTION, Redraw, nullptr, nullptr);
    static const char* const kFocusers[] = {"ok",     "cancel", "name",  "names",   "style",
                                            "styles", "size",   "sizes", "encoding"};
    for (const char* component : kFocusers) {
        ui_set_action(kDevice, component, UI_FOCUSIN_ACTION, ui_builtin::default_follows_focus_action,
                      const_cast<char*>(kDevice), nullptr);
    }
    // These lists get the browse policy, in keeping with ReadChoice, which needs one selection in
    // each. The encoding is an option menu and is not given one.
    for (const char* list : {"names", "styles", "sizes"}) {
        ui_modify(kDevice, list, a::kSelectionPolicy, kBrowseSelect, 0);
    }
    return true;
}

// Shows the chooser and waits for an answer. The three pointers are both input and output: their
// values preselect the lists, and on OK they receive the choice. Null is accepted for each of
// them. The result is 0 for OK and -1 for cancel, close or a failed build.
int Run(const char16_t* title, char** family, int* code, double* size) {
    if (!built) {
        built = Build();
        if (!built) {
            return -1;
        }
    }
    const std::string given_family = family != nullptr && *family != nullptr ? *family : "";
    const int32_t given_code = code != nullptr ? *code : 0;
    // A size that is zero, negative or not a number fails the comparison and counts as 0.
    const double given_size = size != nullptr && *size > 0 ? *size : 0;
    ui_modify(kDevice, kDevice, a::kLabel, ui_builtin::title_or_default(title, 18104356, u"Font"), 0);
    // The same order as in FamilyChanged: each call reads the selections left by the ones before
    // it.
    FillFamilies(given_family);
    FillEncodings(int32_t(uint32_t(given_code) & 0xFF000000u));
    FillStyles(int32_t(uint32_t(given_code) & kAllStyles));
    FillSizes(given_size);
    // The dialog is managed while unmapped, the sample is drawn, and only then is the dialog
    // mapped, so it appears with its content ready.
    ui_modify(kDevice, kDevice, a::kMapped, 0, 0);
    ui_builtin::manage_dialog(kDevice);
    DrawSample();
    ui_modify(kDevice, kDevice, a::kFocus, "name", a::kMapped, 1, 0);
    const int exit = ui_activate_device(kDevice);
    // The dialog is unmanaged but not destroyed. The lists keep their selections for ReadChoice
    // below, and the next call reuses the device.
    ui_unmanage_device(kDevice);
    // After cancel or close the caller's variables keep their values. After OK without a full
    // choice they become null, 0 and 0.
    if (exit == 0) {
        const Choice c = ReadChoice();
        if (family != nullptr) {
            *family = nullptr;
            if (c.made) {
                *family = static_cast<char*>(getmem(int32_t(c.family.size() + 1)));
                // The copy includes the terminating zero. The new block comes from getmem and
                // belongs to the caller; the string passed in is not freed here, only its pointer
                // is replaced.
                std::memcpy(*family, c.family.c_str(), c.family.size() + 1);
            }
        }
        if (code != nullptr) {
            *code = c.code;
        }
        if (size != nullptr) {
            *size = c.size;
        }
    }
    return exit;
}

// Runs the chooser for ui_call. Arguments are numbered from 1 in the order the entry point passes
// them. When the thread check fails, the method leaves without setting a result.
void FontSelectBody(UiApiTask* task) {
    if (!ui_api_on_main_thread(task, "ui_font_select_dialog")) {
        return;
    }
    ui_api_result(task, Run(ui_task_arg<const char16_t*>(task, 1), ui_task_arg<char**>(task, 2),
                            ui_task_arg<int*>(task, 3), ui_task_arg<double*>(task, 4)));
}

} // namespace

namespace font_chooser {

// Takes the top byte alone, already shifted down: encoding 0x0C000000 is looked up as 0x0C.
std::u16string encoding_label(int encoding_byte) {
    struct Entry {
        int byte;
        const char16_t* label;
    };
    static const Entry kTable[] = {
        {0x01, u"Unicode (UTF-8)"},
        {0x0B, u"Western European (ISO)"},
        {0x0C, u"Central European (ISO)"},
        {0x0E, u"Baltic (ISO)"},
        {0x0F, u"Cyrillic (ISO)"},
        {0x10, u"Arabic (ISO)"},
        {0x11, u"Greek (ISO)"},
        {0x12, u"Hebrew (ISO)"},
        {0x13, u"Turkish (ISO)"},
        {0x19, u"Western European (Windows)"},
        {0x1E, u"Thai (Windows)"},
        {0x23, u"Central European (Windows)"},
        {0x24, u"Cyrillic (Windows)"},
        {0x26, u"Greek (Windows)"},
        {0x27, u"Turkish (Windows)"},
        {0x28, u"Hebrew (Windows)"},
        {0x29, u"Arabic (Windows)"},
        {0x2A, u"Baltic (Windows)"},
        {0x2D, u"Chinese Simplified (GB2312)"},
        {0x2E, u"Chinese Traditional (Big5)"},
        {0x2F, u"Japanese (Shift-JIS)"},
        {0x30, u"Korean"},
        {0x31, u"Japanese (EUC)"},
        {0x37, u"Cyrillic (KOI8-R)"},
        {0x64, u"Symbolic"},
    };
    for (const Entry& e : kTable) {
        if (e.byte == encoding_byte) {
            return e.label;
        }
    }
    return {};
}

// Builds the label from at most one weight, then width, then slant: 0x8 | 0x4 gives "Bold Italic"
// and 0x20 | 0x2 gives "Semibold Condensed".
std::u16string style_label(int32_t flags) {
    std::u16string out;
    auto word = [&](const char16_t* w) {
        if (!out.empty()) {
            out += u' ';
        }
        out += w;
    };
    // The weights exclude each other; with several bits set, bold wins over semibold and semibold
    // over light.
    if (flags & 0x8) {
        word(u"Bold");
    } else if (flags & 0x20) {
        word(u"Semibold");
    } else if (flags & 0x10) {
        word(u"Light");
    }
    if (flags & 0x2) {
        word(u"Condensed");
    }
    if (flags & 0x4) {
        word(u"Italic");
    }
    // Bit 0x1 adds no word, so a style of 0x1 alone ends up as "Regular".
    return out.empty() ? u"Regular" : out;
}

int nearest(const std::vector<double>& values, double wanted) {
    int best = -1;
    for (size_t i = 0; i < values.size(); ++i) {
        // The test for best < 0 comes first, so values is not indexed with -1. The strict
        // comparison keeps the earlier of two equally near values.
        if (best < 0 || std::fabs(values[i] - wanted) < std::fabs(values[size_t(best)] - wanted)) {
            best = int(i);
        }
    }
    return best;
}

} // namespace font_chooser

extern "C" int ui_font_select_dialog(const char16_t* title, char** family, int* code, double* size) {
    return ui_call("ui_font_select_dialog", FontSelectBody, title, family, code, size);
}
