// The appearance dialog over the toolkit's colour-scheme store. A colour change never touches the
// scheme shown: it goes into the unsaved scheme, which lives until it is saved under a name of its
// own or the dialog finishes.
#include "ui/builtin/scheme_editor.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "ui/builtin/chooser_common.h"
#include "ui/kernel/kernel_calls.h"
#include "ui/events/settings/schemes.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/images.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/api_task.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace a = uiattr;
using namespace ui_builtin;
using scheme_editor::kDevice;
using scheme_editor::kSaveDevice;
using scheme_editor::kUnsaved;

// The first two are box kinds for Ask. The rest are button bits, OR-ed to choose the buttons shown
// and compared singly with the answer, so kYes | kNo | kCancel is 152.
enum : int { kErrorBox = 0, kWarningBox = 1, kYes = 8, kNo = 16, kCancel = 128 };
enum : int { kGetColour = 6018, kClearArea = 2055, kFillRect = 2063, kDrawString = 2071, kStringSize = 2074 };
enum : int { kGetCursorPos = 2075, kDrawImage = 2069, kFillGradientRect = 2259, kLeftToRight = 0 };
enum : int { kSetFont = 2121 };
// A scheme colour from 128 to 135 is a reference to one of the scheme's eight user colours; 128 is
// user[0] and 135 is user[7].
constexpr int kFirstCustom = 128;
constexpr int kLastCustom = 135;
// The item list offers elements 0 to 21. The scheme's window array is also read at 27 and 28, the
// second colours of the two title bars, which have no entry of their own in the list.
constexpr int kElements = 22;

// The component names here are the strings the handlers and Build pass to the toolkit, so a
// component renamed here must be renamed there too.
const char* const kResourceText =
    "(Dialog ui_appearance_dialog"
    " (Components (Label scheme_label) (OptionMenu scheme) (DrawingArea preview) (Label item_label)"
    " (OptionMenu item) (Label color_label) (DrawingArea color) (Label color_label2) (DrawingArea color2)"
    " (PushButton change) (PushButton save_as) (PushButton delete) (PushButton ok) (PushButton cancel)"
    " (PushButton apply))"
    " (Resources (.Label \"Appearance\") (.DialogStyle 3) (.Resizeable False) (.DefaultButton \"ok\")"
    " (.Bitmap \"UI Appearance Image\")"
    " (scheme_label.Label \"&Scheme:\") (item_label.Label \"&Item:\") (color_label.Label \"Color 1:\")"
    " (color_label2.Label \"Color 2:\") (scheme.VisibleRows 8) (item.VisibleRows 8)"
    " (preview.DrawingWidth 300) (preview.DrawingHeight 200)"
    " (color.DrawingWidth 40) (color.DrawingHeight 20) (color2.DrawingWidth 40) (color2.DrawingHeight 20)"
    " (change.Label \"&Change...\") (save_as.Label \"Save &As...\") (delete.Label \"&Delete\")"
    " (ok.Label \"OK\") (cancel.Label \"Cancel\") (apply.Label \"&Apply\")"
    " (.Layout (Grid (Rows 0 0 1 0 0 0) (Cols 1 0 0 0)"
    " scheme_label (Size 1 3) scheme"
    " (Size 1 4) preview"
    " item_label (Size 1 3) item"
    " color_label color color_label2 color2"
    " change save_as delete (Pos 6 1) ok cancel apply))))";

const char* const kSaveResourceText =
    "(Dialog ui_save_scheme_dialog"
    " (Components (Label message) (InputPanel name) (PushButton ok) (PushButton cancel))"
    " (Resources (.Label \"Save Scheme\") (.DialogStyle 3) (.Resizeable False) (.DefaultButton \"ok\")"
    " (message.Label \"Save this color scheme as:\") (name.Columns 20) (name.AutoHighlight True)"
    " (ok.Label \"OK\") (cancel.Label \"Cancel\")"
    " (.Layout (Grid (Rows 0 0 0) (Cols 1 0) (Size 1 2) message (Size 1 2) name ok cancel))))";

// The position is the element number: entry k labels window[k], and the item's name in the list is
// k in decimal. Reordering the labels would make a pick change another colour.
const char16_t* const kElementLabels[kElements] = {
    u"Very Light 3D Shadow",   u"Light 3D Shadow",
    u"Dark 3D Shadow",         u"Very Dark 3D Shadow",
    u"Window Background",      u"Window Text",
    u"Sunken Background",      u"Disabled Text",
    u"Menu Background",        u"Menu Text",
    u"Selected Background",    u"Selected Text",
    u"PopupHelp Background",   u"PopupHelp Text",
    u"Active TitleBar Background", u"Active TitleBar Text",
    u"Active Window Border",   u"Inactive TitleBar Background",
    u"Inactive TitleBar Text", u"Inactive Window Border",
    u"3D Text",                u"ScrollBar Background"};

// A scheme as the store hands it out: its name and its colours.
struct Record {
    // Owns the text that values.name points into. After this string is assigned, or the record is
    // copied, the pointer must be taken again before the store sees the record.
    std::string name;
    ui_color_scheme values{};
};

// The store, reached only through the toolkit's global operations and attributes.
enum : int { kFillScheme = 6021, kStoreScheme = 6022, kDeleteScheme = 6023, kMayDeleteScheme = 6024 };
enum : int { kTempScheme = 6055, kFirstElementRow = 16, kPreviewBackground = 6 };
enum : int { kCurrentSchemeName = 4024, kSchemeNameList = 4025 };

// The scheme's name travels in through values.name and the colours come back in the same
// structure. False means the store gave no colours, and callers then leave without using the
// record.
bool Fill(const std::string& name, Record* r) {
    r->name = name;
    r->values.name = r->name.c_str();
    return ui_global_do_operation(kFillScheme, &r->values) == 0;
}
// The pointer is taken afresh because callers rename the record between Fill and Store, and the
// assignment may have moved the string's buffer.
void Store(Record* r) {
    r->values.name = r->name.c_str();
    ui_global_do_operation(kStoreScheme, &r->values);
}
void Delete(const std::string& name) {
    ui_global_do_operation(kDeleteScheme, name.c_str());
}
void MakeCurrent(const std::string& name) {
    ui_global_modify(kCurrentSchemeName, name.c_str(), 0);
}
std::string CurrentScheme() {
    char* name = nullptr;
    if (ui_global_inquire(kCurrentSchemeName, &name, 0) != 0 || name == nullptr) {
        return "";
    }
    // The toolkit's string belongs to the caller, so it is copied before it is freed. A failed
    // inquiry or a null name has already come back as an empty string.
    std::string out = name;
    freemem(name);
    return out;
}
// Both the array and the strings in it are the caller's to free, each string once it is copied. A
// failed inquiry gives an empty list, and a null entry becomes an empty name so that positions are
// kept.
std::vector<std::string> SchemeNames() {
    char** names = nullptr;
    int count = 0;
    if (ui_global_inquire(kSchemeNameList, &count, &names, 0) != 0) {
        count = 0;
    }
    std::vector<std::string> out;
    for (int i = 0; i < count && names != nullptr; ++i) {
        out.emplace_back(names[i] != nullptr ? names[i] : "");
        freemem(names[i]);
    }
    if (names != nullptr) {
        freemem(names);
    }
    return out;
}
// A failed query counts as a no, which leaves the Delete button disabled for that scheme.
bool MayDelete(const std::string& name) {
    int flag = 0;
    return ui_global_do_operation(kMayDeleteScheme, name.c_str(), &flag) == 0 && flag != 0;
}

// The output is written only on success. No selection and a multiple selection both give false,
// which the handlers use as their guard before touching the store.
bool OneSelected(const char* component, std::string* name) {
    const std::vector<std::string> selected = names_of(kDevice, component, a::k_SelectedNames);
    if (selected.size() != 1) {
        return false;
    }
    *name = selected[0];
    return true;
}

// Only the selection is set here. SaveAs and OnReload follow it with SchemeChosen to bring the
// buttons, preview and colour boxes into line.
void Select(const char* component, const std::string& name) {
    const char* pick[] = {name.c_str()};
    ui_modify(kDevice, component, a::k_SelectedNames, 1, pick, 0);
}

void Sensitive(const char* component, bool on) {
    ui_modify(kDevice, component, a::kSensitive, on ? 1 : 0, 0);
}

bool IsSensitive(const char* component) {
    int value = 0;
    ui_inquire(kDevice, component, a::kSensitive, &value, 0);
    return value != 0;
}

// A wide text attribute (a label or a field's value) as a copy.
std::u16string WideText(const char* device, const char* component, int attribute) {
    // The text the toolkit returns must go back through ui_free with the attribute it was read by,
    // so it is copied first. A null text reads as empty.
    char16_t* text = nullptr;
    ui_inquire(device, component, attribute, &text, 0);
    std::u16string out = text != nullptr ? text : u"";
    if (text != nullptr) {
        ui_free(attribute, &text, 0);
    }
    return out;
}

std::u16string Title(const char* device) {
    return WideText(device, device, a::kLabel);
}

std::string TypedName() {
    return btk::u16::to_utf8(WideText(kSaveDevice, "name", a::kValue));
}

// The box carries the title of the dialog that asks, and the return value is the button pressed,
// which callers compare with kYes or kNo.
int Ask(const char* device, int kind, int32_t id, const char16_t* built_in, int buttons, int default_button) {
    return ui_message_dialog(kind, Title(device).c_str(), catalogue_text(id, built_in), nullptr, buttons,
                             default_button);
}

void FillElements() {
    std::vector<std::string> names;
    std::vector<const char*> n;
    std::vector<const char16_t*> l;
    for (int k = 0; k < kElements; ++k) {
        names.push_back(std::to_string(k));
    }
    // The pointers are taken in a second loop, once the names have stopped growing. Short strings
    // keep their characters inside the object, so a reallocation during the first loop would leave
    // earlier pointers dangling.
    for (int k = 0; k < kElements; ++k) {
        n.push_back(names[k].c_str());
        // The message numbers run on from the first label in element order, so element 21 uses
        // 18104423.
        l.push_back(catalogue_text(18104402 + k, kElementLabels[k]));
    }
    // Element 4, the window background, is the item selected at first.
    const char* pick[] = {"4"};
    ui_modify(kDevice, "item", a::kNames, kElements, n.data(), a::kLabels, kElements, l.data(), a::kVisibleRows,
              8, a::k_SelectedNames, 1, pick, 0);
}

void FillSchemes() {
    const std::vector<std::string> names = SchemeNames();
    std::vector<std::u16string> labels;
    std::vector<const char*> n;
    std::vector<const char16_t*> l;
    for (const std::string& name : names) {
        // The unsaved scheme is listed with an empty label while its entry keeps the name
        // kUnsaved, which the selection code compares against.
        labels.push_back(name == kUnsaved ? u"" : btk::u16::from_utf8(name));
    }
    // As in FillElements, pointers are collected only after the label vector is complete.
    for (size_t i = 0; i < names.size(); ++i) {
        n.push_back(names[i].c_str());
        l.push_back(labels[i].c_str());
    }
    ui_modify(kDevice, "scheme", a::kNames, int(n.size()), n.data(), a::kLabels, int(l.size()), l.data(),
              a::kVisibleRows, 8, 0);
    ui_modify(kDevice, kDevice, a::kFocus, "scheme", 0);
}

// Looks at the dialog's list and not at the store, so the answer is as recent as the last
// FillSchemes. It also relies on the unsaved scheme being the first entry.
bool UnsavedListedFirst() {
    const std::vector<std::string> names = names_of(kDevice, "scheme", a::kNames);
    return !names.empty() && names[0] == kUnsaved;
}

// Element k's colour as the toolkit draws it: a reference to one of the scheme's user colours is
// that colour's value, not the chooser's custom colour of the same index.
int32_t ColourOf(const Record& r, int k) {
    // A window colour of 130 gives user[2], while 5 is outside the custom range and is returned as
    // it is.
    const int32_t value = r.values.window[k];
    return value >= kFirstCustom && value <= kLastCustom ? r.values.user[value - kFirstCustom] : value;
}

void ShowColour() {
    std::string scheme;
    std::string item;
    Record r;
    // The tests run left to right, so the store is asked only when both lists have one selection.
    // Otherwise the colour boxes stay as they were.
    if (!OneSelected("scheme", &scheme) || !OneSelected("item", &item) || !Fill(scheme, &r)) {
        return;
    }
    const int k = std::atoi(item.c_str());
    ui_modify(kDevice, "color", a::k_BGColor, ColourOf(r, k), 0);
    ui_do_operation(kDevice, "color", kClearArea);
    // Only the two title bar backgrounds are shaded and have a second colour: element 14 ends in
    // 27 and element 17 in 28. For other elements the second box and its label are hidden.
    const bool second = k == 14 || k == 17;
    ui_modify(kDevice, "color_label2", a::kVisible, second ? 1 : 0, 0);
    ui_modify(kDevice, "color2", a::kVisible, second ? 1 : 0, 0);
    if (second) {
        ui_modify(kDevice, "color2", a::k_BGColor, ColourOf(r, k == 14 ? 27 : 28), 0);
        ui_do_operation(kDevice, "color2", kClearArea);
    }
}

// The mock-up's geometry: each part's rectangle with the element it shows, in drawing order. An
// image part shows no element and is no region for picking.
struct Part {
    // Layout gives a text no width and a provisional height, and Measured replaces both. Parts are
    // kept back to front: drawing follows that order, and ElementAt takes the last hit as the
    // topmost.
    int x, y, w, h;
    int element;
    const char16_t* text;      // drawn in the element's colour at (x, y); null for a filled box
    int gradient_to = -1;      // a box shaded from its element's colour to this one's, left to right
    const char* image = nullptr;
    int font = UI_FONT_DEFAULT; // the toolkit's named font a text is drawn in
};

// The preview draws and measures in the toolkit's named font of the kind from now on.
void UseFont(int kind) {
    // The font stays set on the preview until the next call, so a caller that switches to another
    // kind must switch back to UI_FONT_DEFAULT. If the kind is not in the table or its details
    // cannot be read, the font is left alone.
    for (const UiSystemFontEntry* e = _ui_system_font_table(); e != nullptr && e->kind != UI_FONT_KIND_END; ++e) {
        const char* face = nullptr;
        int32_t style = 0;
        double size = 0;
        if (e->kind == kind && _ui_font_get_info(int32_t(e->font), &face, &style, &size) == 0 && face != nullptr) {
            ui_do_operation(kDevice, "preview", kSetFont, face, style, size);
            return;
        }
    }
}

constexpr const char* kLogo = "Ulmar small logo image";

// An image's size and hot spot, loaded on first use; all 0 for one that is not there.
struct ImageInfo {
    int32_t width = 0, height = 0, hot_x = 0, hot_y = 0;
};

ImageInfo InfoOf(const char* name) {
    ImageInfo info;
    // The load comes before the handle lookup, so an image not used before can be found.
    _ui_image_load(name, 0);
    int32_t depth = 0;
    int32_t hot_spot = -1;
    const DBHandle image = _ui_krn_image_handle(name);
    if (image == DB_NULL_HANDLE ||
        _ui_krn_image_get_info(image, &info.width, &info.height, &depth, &hot_spot, nullptr) != 0) {
        // A fresh structure is returned because a failed call may have filled in some of the
        // fields.
        return ImageInfo{};
    }
    // The hot spot is a pixel index counted row by row: 70 in an image 32 wide is x 6, y 2. A
    // negative index leaves it at the top left, and the width test prevents a division by zero.
    if (hot_spot >= 0 && info.width > 0) {
        info.hot_x = hot_spot % info.width;
        info.hot_y = hot_spot / info.width;
    }
    return info;
}

// The image centred in a box.
Part ImageIn(const char* name, int x, int y, int w, int h) {
    // A 10 by 8 image in a 16 by 16 box at (100, 50) lands at (103, 54). A missing image becomes a
    // part of no size, and element -1 keeps images out of picking.
    const ImageInfo info = InfoOf(name);
    return Part{x + (w - info.width) / 2, y + (h - info.height) / 2, info.width, info.height, -1, nullptr, -1, name};
}

std::u16string Msg(int32_t id, const char16_t* built_in) {
    return catalogue_text(id, built_in);
}

// W and H are the preview's size and f is the height of a title or menu bar. The text parts point
// into the strings of texts, so those must outlive the returned list.
std::vector<Part> Layout(int W, int H, int f, const std::u16string* texts) {
    // These are indices into the array Texts returns, so the two orders must agree.
    enum { kInactive, kActive, kNormal, kDisabled, kSelected, kWindowText, kMessage, kMessageText, kOk, kHelp };
    std::vector<Part> p;
    // Three nested boxes, each leaving a rim of the one before: two pixels of element 0, one pixel
    // of the border's element, then the window background from three pixels in.
    auto frame = [&](int x, int y, int w, int h, int border) {
        p.push_back({x, y, w, h, 0, nullptr});
        p.push_back({x + 2, y + 2, w - 4, h - 4, border, nullptr});
        p.push_back({x + 3, y + 3, w - 6, h - 6, 4, nullptr});
    };
    // The bar shaded between its two colours, the logo, the text and the buttons from the right.
    auto title = [&](int x, int y, int w, int bar, int far, int text, int which, int buttons) {
        p.push_back({x, y, w, f, bar, nullptr, far});
        p.push_back(ImageIn(kLogo, x + 2, y, 16, f));
        p.push_back({x + 22, y + 1, 0, f - 2, text, texts[which].c_str()});
        // Listed from the right edge inwards, each in a 16 pixel slot starting two pixels from the
        // edge. A bar with one button therefore shows only the close image.
        const char* images[] = {"UI close image", "UI maximize image", "UI minimize image"};
        for (int i = 0; i < buttons; ++i) {
            p.push_back(ImageIn(images[i], x + w - 2 - 16 * (i + 1), y, 16, f));
        }
    };
    // The inactive window goes first and the active one overlaps it. The active frame starts at f
    // + 15, one pixel below the inactive title bar that ends at f + 14, so that bar stays in view.
    frame(10, 10, W - 40, H - 70, 19);
    title(14, 14, W - 48, 17, 28, 18, kInactive, 3);
    frame(14, f + 15, W - 20, H - 80, 16);
    title(18, f + 19, W - 28, 14, 27, 15, kActive, 3);
    // The active title starts at f + 19 and is f high, so the menu bar begins right under it.
    const int menu_y = 2 * f + 19;
    p.push_back({18, menu_y, W - 28, f, 8, nullptr});
    p.push_back({22, menu_y + 1, 0, f - 2, 9, texts[kNormal].c_str()});
    // The disabled text is drawn twice: a light copy one pixel right and down, then the dark
    // shadow colour over it, which gives an engraved look.
    p.push_back({81, menu_y + 2, 0, f - 2, 0, texts[kDisabled].c_str()});
    p.push_back({80, menu_y + 1, 0, f - 2, 2, texts[kDisabled].c_str()});
    p.push_back({140, menu_y, 60, f, 10, nullptr});
    p.push_back({144, menu_y + 1, 0, f - 2, 11, texts[kSelected].c_str()});
    const int client_y = menu_y + f;
    // The client area fills what the frame has left below the menu, less the three pixel rim. With
    // H 200 and f 18 the frame spans 33 to 153 and the client starts at 73, so it is 77 high and
    // ends at 150.
    const int client_h = H - 80 - (client_y - (f + 15)) - 3;
    p.push_back({18, client_y, W - 28, client_h, 6, nullptr});
    p.push_back({22, client_y + 2, 0, f - 2, 5, texts[kWindowText].c_str()});
    // The scroll bar is the last 16 pixels of the client area: with W 300 the area ends at 290 and
    // the bar starts at 274.
    const int bar_x = 18 + W - 28 - 16;
    p.push_back({bar_x, client_y, 16, 16, 20, nullptr});
    p.push_back(ImageIn("UI ScrollBar up image", bar_x, client_y, 16, 16));
    p.push_back({bar_x, client_y + client_h - 16, 16, 16, 20, nullptr});
    p.push_back(ImageIn("UI ScrollBar down image", bar_x, client_y + client_h - 16, 16, 16));
    // The shaft lies between the two 16 pixel arrow buttons, hence 32 less than the client height.
    p.push_back({bar_x, client_y + 16, 16, client_h - 32, 21, nullptr});
    frame(22, H - 100, W - 170, 70, 19);
    title(26, H - 96, W - 178, 14, 27, 15, kMessage, 1);
    p.push_back({30, H - 96 + f + 3, 0, f - 2, 5, texts[kMessageText].c_str(), -1, nullptr, UI_FONT_MESSAGE});
    // Centres the 50 pixel button in the message window: with W 300 the window is 130 wide and the
    // button starts at 62.
    const int ok_x = 22 + (W - 170 - 50) / 2;
    // The button is f + 4 high, so its lower edge is at H - 34, four pixels above the bottom of
    // the message window.
    const int ok_y = H - 30 - f - 8;
    // Each box covers the last except for a thin edge. What remains is a dark line right and
    // below, a light line left and above, a one pixel ring in the 3D text colour, and the face.
    p.push_back({ok_x, ok_y, 50, f + 4, 3, nullptr});
    p.push_back({ok_x, ok_y, 49, f + 3, 0, nullptr});
    p.push_back({ok_x + 1, ok_y + 1, 48, f + 2, 20, nullptr});
    p.push_back({ok_x + 2, ok_y + 2, 46, f, 4, nullptr});
    p.push_back({ok_x + 17, ok_y + 3, 0, f - 2, 20, texts[kOk].c_str()});
    // The pointer resting on the button's lower right corner.
    const ImageInfo arrow = InfoOf("UI arrow cursor image");
    // Subtracting the hot spot puts the arrow's pointing pixel, not its top left, on the corner.
    // Having no element, the arrow lets a click through to the part beneath.
    p.push_back({ok_x + 50 - arrow.hot_x, ok_y + f + 4 - arrow.hot_y, arrow.width, arrow.height, -1, nullptr, -1,
                 "UI arrow cursor image"});
    // The popup's border is the window text colour showing one pixel around the help background
    // drawn next.
    p.push_back({ok_x + 40, ok_y + f + 6, 70, f + 2, 5, nullptr});
    p.push_back({ok_x + 41, ok_y + f + 7, 68, f, 12, nullptr});
    p.push_back({ok_x + 43, ok_y + f + 7, 0, f - 2, 13, texts[kHelp].c_str(), -1, nullptr, UI_FONT_POPUPHELP});
    return p;
}

const std::u16string* Texts() {
    // Built on the first call and kept for the life of the program, since the parts, including the
    // regions ElementAt keeps, hold pointers into these strings.
    static const std::u16string texts[] = {
        Msg(18104393, u"Inactive Window"), Msg(18104394, u"Active Window"), Msg(18104395, u"Normal"),
        Msg(18104396, u"Disabled"),        Msg(18104397, u"Selected"),      Msg(18104398, u"Window Text"),
        Msg(18104399, u"Message Window"),  Msg(18104400, u"Message Text"),  Msg(18104326, u"OK"),
        Msg(18104401, u"Popup Help")};
    return texts;
}

int TitleHeight() {
    int32_t size[2] = {0, 0};
    // One sample string gives the text height in the preview's present font. A text 14 high with a
    // logo 16 high makes a bar of 18.
    ui_do_operation(kDevice, "preview", kStringSize, Texts()[0].c_str(), size);
    return std::max(size[1], InfoOf(kLogo).height) + 2;
}

// Every part's text is measured where it stands, so the picks follow what is drawn.
std::vector<Part> Measured(int W, int H) {
    std::vector<Part> parts = Layout(W, H, TitleHeight(), Texts());
    for (Part& part : parts) {
        if (part.text != nullptr) {
            // The font is part of the preview's state, so it is changed only around this
            // measurement and restored before the next text is measured.
            if (part.font != UI_FONT_DEFAULT) {
                UseFont(part.font);
            }
            int32_t size[2] = {0, 0};
            ui_do_operation(kDevice, "preview", kStringSize, part.text, size);
            part.w = size[0];
            part.h = size[1];
            if (part.font != UI_FONT_DEFAULT) {
                UseFont(UI_FONT_DEFAULT);
            }
        }
    }
    return parts;
}

int AreaSize(int attribute) {
    int value = 0;
    ui_inquire(kDevice, "preview", attribute, &value, 0);
    return value;
}

// Element k is drawn as the colour row 16 + k while the scheme is the temporary drawing scheme, so
// the mock-up shows the scheme as the toolkit itself would draw it, images included.
int32_t RowOf(int element) {
    return kFirstElementRow + element;
}

void DrawPreview() {
    std::string scheme;
    if (!OneSelected("scheme", &scheme)) {
        return;
    }
    int on = 1;
    // Colour rows stand for the scheme's elements only while it is the temporary scheme, so
    // drawing starts after this succeeds. From here on there is no early return, and the closing
    // call is reached.
    if (ui_global_do_operation(kTempScheme, scheme.c_str(), &on) != 0) {
        return;
    }
    // Redrawing is held back until the mock-up is complete and turned on again after the last
    // part.
    ui_modify(kDevice, "preview", a::k_Redraw, 0, a::k_BGColor, kPreviewBackground, 0);
    ui_do_operation(kDevice, "preview", kClearArea);
    for (const Part& part : Measured(AreaSize(a::kDrawingWidth), AreaSize(a::kDrawingHeight))) {
        // Images must be dealt with before colours are looked up: their element is -1, which RowOf
        // would turn into row 15.
        if (part.image != nullptr) {
            ui_do_operation(kDevice, "preview", kDrawImage, part.image, part.x, part.y, 0);
            continue;
        }
        // The fill takes both colours as arguments, so the foreground is not set. Element 14
        // shaded to 27 uses rows 30 and 43.
        if (part.gradient_to >= 0) {
            ui_do_operation(kDevice, "preview", kFillGradientRect, part.x, part.y, part.w, part.h, kLeftToRight,
                            RowOf(part.element), RowOf(part.gradient_to));
            continue;
        }
        ui_modify(kDevice, "preview", a::k_FGColor, RowOf(part.element), 0);
        if (part.text != nullptr) {
            if (part.font != UI_FONT_DEFAULT) {
                UseFont(part.font);
            }
            ui_do_operation(kDevice, "preview", kDrawString, part.text, part.x, part.y);
            if (part.font != UI_FONT_DEFAULT) {
                UseFont(UI_FONT_DEFAULT);
            }
        } else {
            ui_do_operation(kDevice, "preview", kFillRect, part.x, part.y, part.w, part.h);
        }
    }
    ui_modify(kDevice, "preview", a::k_Redraw, 1, 0);
    // Ends the temporary scheme begun above, so that later drawing does not take its colours from
    // the scheme being previewed.
    ui_global_do_operation(kTempScheme, "", nullptr);
}

// The regions are laid out on the first pick from the area's size then, and kept.
int ElementAt(int x, int y) {
    static std::vector<Part> regions;
    if (regions.empty()) {
        regions = Measured(AreaSize(a::kDrawingWidth), AreaSize(a::kDrawingHeight));
    }
    int found = -1;
    // There is no break on a hit, since a later part lies on top: a point on the OK button's face
    // is also inside several boxes below it, and the last match is the one seen. -1 means that no
    // element was hit.
    for (const Part& part : regions) {
        if (part.element >= 0 && x >= part.x && x < part.x + part.w && y >= part.y && y < part.y + part.h) {
            found = part.element;
        }
    }
    return found;
}

// Brings the dialog into line with the selected scheme. Only the unsaved scheme can be saved under
// a name, and the store decides what may be deleted. Apply is enabled even if the selected scheme
// is the current one.
void SchemeChosen() {
    std::string scheme;
    if (!OneSelected("scheme", &scheme)) {
        return;
    }
    Sensitive("save_as", scheme == kUnsaved);
    Sensitive("delete", MayDelete(scheme));
    DrawPreview();
    ShowColour();
    Sensitive("apply", true);
}

constexpr const char* kBusyCursor = "UI busy cursor image";

void Apply() {
    ui_set_cursor(kBusyCursor);
    std::string scheme;
    if (OneSelected("scheme", &scheme)) {
        MakeCurrent(scheme);
    }
    // The focus moves to the list first because the Apply button, which may hold it, is disabled
    // next.
    ui_modify(kDevice, kDevice, a::kFocus, "scheme", 0);
    Sensitive("apply", false);
}

// A query that leaves the output untouched gives 0.
int ColourValue(int index) {
    int32_t value = 0;
    ui_global_do_operation(kGetColour, index, &value);
    return value;
}

// The chooser's custom colours packed into the record's user colours: a custom colour equal to a
// basic one or to a custom one already kept is dropped, and the element colours (and the choice)
// that pointed at it follow its equal; those after it move down by one.
int CompactCustom(Record* r, int chosen) {
    int32_t basic[16];
    for (int j = 0; j < 16; ++j) {
        basic[j] = ColourValue(j);
    }
    int kept = 0;
    // i is the present number of the custom colour being looked at and stays equal to kFirstCustom
    // + kept. It does not advance past a duplicate, because the references after it have just
    // moved down.
    int i = kFirstCustom;
    for (int d = 0; d < 8; ++d) {
        const int32_t value = ColourValue(kFirstCustom + d);
        // Written before it is known to be wanted; if it proves a duplicate, kept stays put and
        // the next colour overwrites the slot.
        r->values.user[kept] = value;
        int found = -1;
        for (int j = 0; j < 16 && found < 0; ++j) {
            if (basic[j] == value) {
                found = j;
            }
        }
        // The search stops short of kept, so the colour just written cannot match itself.
        for (int m = 0; m < kept && found < 0; ++m) {
            if (r->values.user[m] == value) {
                found = kFirstCustom + m;
            }
        }
        if (found < 0) {
            ++kept;
            ++i;
            continue;
        }
        // With custom colours A, B, A, C the third is a duplicate: i is 130 and found is 128, so
        // references to 130 become 128 and those to 131 become 130, the slot C takes next.
        auto moved = [&](int32_t c) { return c == i ? found : c > i && c <= kLastCustom ? c - 1 : c; };
        for (int32_t& c : r->values.window) {
            c = moved(c);
        }
        chosen = moved(chosen);
    }
    return chosen;
}

void ChangeColour() {
    std::string scheme;
    std::string item;
    Record r;
    if (!OneSelected("scheme", &scheme) || !OneSelected("item", &item) || !Fill(scheme, &r)) {
        return;
    }
    const int k = std::atoi(item.c_str());
    // The stored value goes in unresolved, so a custom colour reaches the chooser as its index. -1
    // means nothing was chosen, and the store is left untouched.
    int b = ui_color_select_dialog(nullptr, r.values.window[k]);
    if (b == -1) {
        return;
    }
    // A basic colour needs no user slot, so the record's user colours then stay as they were
    // filled. Packing may also renumber the choice itself.
    if (b >= kFirstCustom && b <= kLastCustom) {
        b = CompactCustom(&r, b);
    }
    r.values.window[k] = b;
    // Renaming the filled copy before it is stored is what keeps the selected scheme as it was.
    r.name = kUnsaved;
    Store(&r);
    // If the unsaved scheme was already selected it is in the list already, and only its colours
    // have changed.
    if (scheme != kUnsaved) {
        FillSchemes();
    }
    SchemeChosen();
}

// The save dialog's leaving check: 1 leaves with the name, refused and overwrite-declined names stay.
int LeaveSave(void*, void* value) {
    // OK and Enter pass 1 and go through the checks; Cancel and closing pass null and leave at
    // once. Returning without ui_exit_device keeps the dialog open.
    if (reinterpret_cast<intptr_t>(value) == 1) {
        const std::string name = TypedName();
        if (!name.empty()) {
            if (name == kUnsaved) {
                Ask(kSaveDevice, kErrorBox, 18104391, u"Invalid scheme name", 32, 32);
                return 0;
            }
            // The name is compared with those in the appearance dialog's list, and the question is
            // put only on a match. An answer other than yes returns to the field.
            for (const std::string& known : names_of(kDevice, "scheme", a::kNames)) {
                if (known == name &&
                    Ask(kSaveDevice, kWarningBox, 18104392, u"Scheme already exists.\nDo you want to overwrite it ?",
                        kYes | kNo, kNo) != kYes) {
                    return 0;
                }
            }
        }
    }
    ui_exit_device(kSaveDevice, int(reinterpret_cast<intptr_t>(value)));
    return 0;
}

// OK follows the field as it is typed in. Enter in the field has its own action and does not
// depend on the button.
int NameTyped(void*, void*) {
    const bool filled = !WideText(kSaveDevice, "name", a::kValue).empty();
    ui_modify(kSaveDevice, "ok", a::kSensitive, filled ? 1 : 0, 0);
    return 0;
}

// Set only after a successful build, so a failed one is tried again at the next save.
bool save_built = false;

// Asks for a name; false when none is given.
bool AskName(std::string* name) {
    if (!save_built) {
        if (!make_dialog_once(kSaveDevice, "ui_save_scheme_dialog", kSaveResourceText)) {
            return false;
        }
        // This value reaches LeaveSave as its second argument and becomes the dialog's exit code,
        // which AskName tests for 1.
        auto* one = reinterpret_cast<void*>(intptr_t(1));
        ui_set_action(kSaveDevice, "ok", UI_ACTIVATE_ACTION, LeaveSave, nullptr, one);
        ui_set_action(kSaveDevice, "name", UI_ACTIVATE_ACTION, LeaveSave, nullptr, one);
        ui_set_action(kSaveDevice, "cancel", UI_ACTIVATE_ACTION, LeaveSave, nullptr, nullptr);
        ui_set_action(kSaveDevice, kSaveDevice, UI_CLOSE_ACTION, LeaveSave, nullptr, nullptr);
        ui_set_action(kSaveDevice, "name", UI_INPUT_ACTION, NameTyped, nullptr, nullptr);
        save_built = true;
    }
    ui_modify(kSaveDevice, "name", a::kValue, u"User-Defined Scheme", 0);
    // Set on each opening because the last use may have ended with an empty field and OK disabled.
    ui_modify(kSaveDevice, "ok", a::kSensitive, 1, 0);
    ui_modify(kSaveDevice, kSaveDevice, a::kFocus, "name", 0);
    manage_dialog(kSaveDevice);
    const int exit = ui_activate_device(kSaveDevice);
    ui_unmanage_device(kSaveDevice);
    if (exit != 1) {
        return false;
    }
    *name = TypedName();
    // Enter in an empty field leaves with 1 too, but gives no name.
    return !name->empty();
}

// Returns 1 only once the scheme is stored under its new name. Finish relies on 0 to keep the
// appearance dialog open when naming is abandoned.
int SaveAs() {
    std::string name;
    if (!AskName(&name)) {
        return 0;
    }
    std::string scheme;
    Record r;
    if (!OneSelected("scheme", &scheme)) {
        return 0;
    }
    ui_set_cursor(kBusyCursor);
    if (!Fill(scheme, &r)) {
        return 0;
    }
    // Read before the store is changed, since the steps below may alter which scheme is current.
    const bool was_current = scheme == CurrentScheme();
    r.name = name;
    Store(&r);
    // If the scheme being saved is in use, the new name becomes current before the unsaved one is
    // deleted, so the current name does not refer to a removed scheme.
    if (was_current) {
        MakeCurrent(name);
    }
    if (scheme == kUnsaved) {
        Delete(kUnsaved);
    }
    // The list must contain the new name before it can be selected, and the selection must be made
    // before SchemeChosen reads it.
    FillSchemes();
    Select("scheme", name);
    SchemeChosen();
    return 1;
}

void Finish(bool apply) {
    if (apply) {
        if (UnsavedListedFirst()) {
            const int answer = Ask(kDevice, kWarningBox, 18104389,
                                   u"There is an unsaved color scheme which will be removed.\nDo you wish to save it ?",
                                   kYes | kNo | kCancel, kYes);
            // Cancel, or leaving the box without an answer, abandons OK and keeps the dialog open
            // with the unsaved scheme intact.
            if (answer != kYes && answer != kNo) {
                return;
            }
            if (answer == kYes && SaveAs() == 0) {
                return;
            }
        }
        Apply();
    }
    // Asked again because SaveAs may have removed the unsaved scheme and refilled the list. Cancel
    // comes straight here, so it drops unsaved changes without a question.
    if (UnsavedListedFirst()) {
        Delete(kUnsaved);
    }
    ui_exit_device(kDevice, 0);
}

int OnOk(void*, void*) {
    Finish(true);
    return 0;
}
int OnCancel(void*, void*) {
    Finish(false);
    return 0;
}
int OnApply(void*, void*) {
    Apply();
    return 0;
}
int OnSchemeChosen(void*, void*) {
    SchemeChosen();
    return 0;
}
int OnSchemeEnter(void*, void*) {
    // Enter in the list applies first and closes second: while Apply is enabled it applies, which
    // disables the button, and the next Enter acts as OK.
    if (!IsSensitive("apply")) {
        Finish(true);
    } else {
        Apply();
    }
    return 0;
}
int OnItem(void*, void*) {
    ShowColour();
    return 0;
}
int OnChange(void*, void*) {
    ChangeColour();
    return 0;
}
int OnSaveAs(void*, void*) {
    SaveAs();
    return 0;
}
int OnDelete(void*, void*) {
    std::string scheme;
    if (OneSelected("scheme", &scheme)) {
        Delete(scheme);
        FillSchemes();
        SchemeChosen();
    }
    return 0;
}
// A press selects the element under the pointer. A double click arrives with a non-null second
// argument and also opens the colour chooser for it.
int OnPick(void*, void* change) {
    int32_t at[2] = {-1, -1};
    if (ui_do_operation(kDevice, "preview", kGetCursorPos, at) != 0) {
        return 0;
    }
    const int k = ElementAt(at[0], at[1]);
    if (k >= 0) {
        // The item is selected first because ShowColour and ChangeColour read the element from the
        // list. A point on no element leaves the selection alone.
        Select("item", std::to_string(k));
        ShowColour();
        if (change != nullptr) {
            ChangeColour();
        }
    }
    return 0;
}
// Runs on the preview's update action and goes back to the current scheme, giving up another
// selection made in the list.
int OnReload(void*, void*) {
    FillSchemes();
    Select("scheme", CurrentScheme());
    SchemeChosen();
    return 0;
}

bool built = false;
// The item list does not change, so it is filled once, and the element last selected stays
// selected when the dialog is opened again.
bool elements_filled = false;

// The dialog's icon: a small window with its title bar, a button and a coloured pane.
void DefineIcon() {
    // Shapes are painted in order, later ones over earlier ones, so the body goes first and its
    // outline last. The name defined at the end must match the .Bitmap resource.
    ui_builtin::DialogIcon icon;
    icon.fill(2, 4, 30, 28, 0xFFFFFF);
    icon.fill(2, 4, 30, 10, 0x000080);
    icon.fill(24, 6, 28, 9, 0xC0C0C0);
    icon.fill(5, 13, 17, 25, 0x008080);
    icon.fill(19, 20, 28, 25, 0xC0C0C0);
    icon.frame(19, 20, 28, 25, 0x808080);
    icon.frame(2, 4, 30, 28, 0x404040);
    icon.define("UI Appearance Image");
}

bool Build() {
    // The icon is defined before the dialog is made because the resource text refers to it by
    // name.
    DefineIcon();
    if (!make_dialog_once(kDevice, "ui_appearance_dialog", kResourceText)) {
        return false;
    }
    ui_set_action(kDevice, "ok", UI_ACTIVATE_ACTION, OnOk, nullptr, nullptr);
    ui_set_action(kDevice, "cancel", UI_ACTIVATE_ACTION, OnCancel, nullptr, nullptr);
    // Closing the window counts as Cancel, so unsaved changes are dropped in the same way.
    ui_set_action(kDevice, kDevice, UI_CLOSE_ACTION, OnCancel, nullptr, nullptr);
    ui_set_action(kDevice, "apply", UI_ACTIVATE_ACTION, OnApply, nullptr, nullptr);
    ui_set_action(kDevice, "scheme", UI_SELECT_ACTION, OnSchemeChosen, nullptr, nullptr);
    ui_set_action(kDevice, "scheme", UI_ACTIVATE_ACTION, OnSchemeEnter, nullptr, nullptr);
    ui_set_action(kDevice, "preview", UI_UPDATE_ACTION, OnReload, nullptr, nullptr);
    ui_set_action(kDevice, "preview", UI_LBUTTON_ARM_ACTION, OnPick, nullptr, nullptr);
    // The non-null value is what tells OnPick that this is a double click.
    ui_set_action(kDevice, "preview", UI_LBUTTON_DBLCLK_ACTION, OnPick, nullptr, reinterpret_cast<void*>(intptr_t(1)));
    ui_set_action(kDevice, "item", UI_SELECT_ACTION, OnItem, nullptr, nullptr);
    ui_set_action(kDevice, "change", UI_ACTIVATE_ACTION, OnChange, nullptr, nullptr);
    ui_set_action(kDevice, "save_as", UI_ACTIVATE_ACTION, OnSaveAs, nullptr, nullptr);
    ui_set_action(kDevice, "delete", UI_ACTIVATE_ACTION, OnDelete, nullptr, nullptr);
    return true;
}

int Run(const char16_t* title) {
    if (!built) {
        built = Build();
        if (!built) {
            return 0;
        }
    }
    // Remembered before anything can be applied, for the comparison that gives the result.
    const std::string before = CurrentScheme();
    if (!elements_filled) {
        FillElements();
        elements_filled = true;
    }
    FillSchemes();
    Select("scheme", before);
    Sensitive("preview", true);
    Sensitive("change", true);
    // Nothing differs from the current scheme yet. This is why DrawPreview and ShowColour are
    // called directly below: SchemeChosen would enable Apply.
    Sensitive("apply", false);
    Sensitive("save_as", false);
    Sensitive("delete", false);
    // The dialog is managed unmapped, given its preview and colours, and only then mapped, so it
    // appears already drawn.
    ui_modify(kDevice, kDevice, a::kFocus, "scheme", a::kLabel, title_or_default(title, 18104373, u"Appearance"),
              a::kMapped, 0, 0);
    manage_dialog(kDevice);
    DrawPreview();
    ShowColour();
    ui_modify(kDevice, kDevice, a::kMapped, 1, 0);
    ui_activate_device(kDevice);
    ui_unmanage_device(kDevice);
    const std::string after = CurrentScheme();
    // The result is 1 only if another named scheme is current at the end. Cancelling after Apply
    // still gives 1; applying the same scheme, ending on the unsaved one or failing to build gives
    // 0.
    return after != before && after != kUnsaved ? 1 : 0;
}

void AppearanceBody(UiApiTask* task) {
    if (!ui_api_on_main_thread(task, "ui_appearance_dialog")) {
        return;
    }
    ui_api_result(task, Run(ui_task_arg<const char16_t*>(task, 1)));
}

} // namespace

extern "C" int ui_appearance_dialog(const char16_t* title) {
    return ui_call("ui_appearance_dialog", AppearanceBody, title);
}
