// The UI Spy window: its resource text, its name, the desktop hot key it shares with the other spy
// windows, and the actions its components run.
#include "ui/builtin/spy_window.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "ui/builtin/chooser_common.h"
#include "ui/builtin/spy_browser.h"
#include "ui/builtin/spy_find.h"
#include "ui/builtin/spy_modify.h"
#include "ui/builtin/spy_pages.h"
#include "ui/builtin/spy_properties.h"
#include "ui/builtin/spy_tools.h"
#include "ui/builtin/spy_values.h"
#include "ui/builtin/state_collector.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/action_calls.h"
#include "ui/kernel/api/builtin_hooks.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/kernel_calls.h"
#include "ui/kernel/operations.h"
#include "ui/resources/manager/resource_manager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace a = uiattr;

enum : int { kItemIndexModify = 2279, kItemIndexInquire = 2280 };
// The global attribute of the current colour scheme's name.
constexpr int kSchemeNameAttr = 4024;
enum : int { kSampleForeground = 21, kTransparent = 255, kTokenStart = 1, kTokenEnd = 2 };

constexpr const char* kResourceName = "uispy";

// The window; its fields are filled by the browser and the property views.
const char* const kResourceText =
    "(Dialog uispy (Components (MenuBar MenuBar1 file_menu search_menu tree_menu style_menu debug_menu)"
    " (SashLayout Sash1))"
    " (Resources (.Label \"UI Spy\") (.DialogStyle 4) (.MaximizeButton True) (.MinimizeButton True)"
    " (.Layout (Grid (Rows 1) (Cols 1) Sash1))))"
    "(MenuPane file_menu (Components (PushButton refresh) (PushButton exit))"
    " (Resources (.Label \"&File\") (refresh.Label \"&Refresh\") (refresh.AcceleratorCode 1245184)"
    " (exit.Label \"E&xit\")))"
    "(MenuPane search_menu (Components (PushButton find) (PushButton find_text) (Separator search_separator)"
    " (RadioGroup hotkey))"
    " (Resources (.Label \"S&earch\") (find.Label \"&Find Component...\") (find.AcceleratorCode 38141952)"
    " (find_text.Label \"Find &Text...\") (find_text.AcceleratorCode 39059456)"
    " (hotkey.Names \"component\" \"text\") (hotkey.Labels \"HotKey Component\" \"HotKey Text\")))"
    "(MenuPane tree_menu (Components (PushButton expand_one) (PushButton expand_branch) (PushButton "
    "expand_all)"
    " (Separator tree_separator) (PushButton collapse_branch))"
    " (Resources (.Label \"&Tree\") (expand_one.Label \"Expand &One Level\") (expand_one.AcceleratorCode "
    "36765696)"
    " (expand_branch.Label \"Expand &Branch\") (expand_branch.AcceleratorCode 36372480)"
    " (expand_all.Label \"Expand &All\") (collapse_branch.Label \"&Collapse Branch\")"
    " (collapse_branch.AcceleratorCode 36503552)))"
    "(MenuPane style_menu (Components (RadioGroup global_style))"
    " (Resources (.Label \"&Style\") (global_style.Names \"0\" \"1\" \"2\" \"3\" \"4\")"
    " (global_style.Labels \"\" \"High Contrast #&1\" \"High Contrast #&2\" \"High Contrast &Black\""
    " \"High Contrast &White\")))"
    "(MenuPane debug_menu (Components (PushButton dump_mem) (PushButton show_focus) (PushButton collector))"
    " (Resources (.Label \"&Debug\") (dump_mem.Label \"Show UI DB &Mem Usage\") (show_focus.Label \"Show "
    "&Focus...\")"
    " (collector.Label \"State &Collector...\")))"
    "(MenuPane db_menu (Components (PushButton component_highlight) (PushButton snapshot) (PushButton "
    "collect_state))"
    " (Resources (component_highlight.Label \"&Highlight\") (snapshot.Label \"Take &Snapshot...\")"
    " (collect_state.Label \"&Add to State Collector...\")))"
    "(MenuPane attr_menu (Components (PushButton attr_modify)) (Resources (attr_modify.Label \"&Modify\")))"
    "(MenuPane action_menu (Components (PushButton action_copy))"
    " (Resources (action_copy.Label \"&Copy to clipboard\")))"
    "(Sash Sash1 (Components (Tree db)"
    " (Tab properties no_prop font_class_prop font_prop color_prop image_prop component_prop style_prop))"
    " (Resources (db.SelectionPolicy 2) (db.Rows 24) (db.Columns 16) (db.TreeLinkStyle 95)"
    " (db.TreeNodeTypeNames \"root\" \"node\" \"current\")"
    " (db.TreeNodeTypeCollapsedImages \"UI host image\" \"UI dir closed image\" \"UI dir open image\")"
    " (db.TreeNodeTypeExpandedImages \"UI host image\" \"UI dir closed image\" \"UI dir open image\")"
    " (db.PopupMenu \"db_menu\") (db.TreeDisplayRoot False) (db.FontClass 6)"
    " (db.AttachLeft True) (db.AttachRight True) (db.AttachTop True) (db.AttachBottom True)"
    " (properties.AttachLeft True) (properties.AttachRight True) (properties.AttachTop True)"
    " (properties.AttachBottom True)))"
    "(Layout no_prop (Components (Label no_prop_label))"
    " (Resources (no_prop_label.Label \"No properties available\") (.Layout (Grid (Rows 1) (Cols 1) "
    "no_prop_label))))"
    "(Layout font_class_prop (Components (Label font_default_label) (InputPanel font_default) (Label "
    "font_menu_label)"
    " (InputPanel font_menu) (Label font_desktop_label) (InputPanel font_desktop) (Label font_help_label)"
    " (InputPanel font_help) (Label font_message_label) (InputPanel font_message) (Label font_titlebar_label)"
    " (InputPanel font_titlebar) (Label font_fixed_label) (InputPanel font_fixed))"
    " (Resources (.Label \"Default Fonts\") (font_default_label.Label \"Default:\") (font_menu_label.Label "
    "\"Menu:\")"
    " (font_desktop_label.Label \"Desktop:\") (font_help_label.Label \"PopupHelp:\")"
    " (font_message_label.Label \"Message:\") (font_titlebar_label.Label \"TitleBar:\")"
    " (font_fixed_label.Label \"Fixed:\") (font_default.Editable False) (font_menu.Editable False)"
    " (font_desktop.Editable False) (font_help.Editable False) (font_message.Editable False)"
    " (font_titlebar.Editable False) (font_fixed.Editable False) (font_default.Columns 30)"
    " (.Layout (Grid (Rows 0 0 0 0 0 0 0 1) (Cols 0 1) font_default_label font_default font_menu_label "
    "font_menu"
    " font_desktop_label font_desktop font_help_label font_help font_message_label font_message"
    " font_titlebar_label font_titlebar font_fixed_label font_fixed))))"
    "(Layout font_prop (Components (Label font_name_label) (InputPanel font_name) (Label font_style_label)"
    " (InputPanel font_style) (Label font_size_label) (InputPanel font_size) (Label font_encoding_label)"
    " (InputPanel font_encoding) (Label font_sample_label) (DrawingArea font_sample))"
    " (Resources (font_name_label.Label \"Name:\") (font_style_label.Label \"Style:\") "
    "(font_size_label.Label \"Size:\")"
    " (font_encoding_label.Label \"Encoding:\") (font_sample_label.Label \"Sample:\") (font_name.Editable "
    "False)"
    " (font_style.Editable False) (font_size.Editable False) (font_encoding.Editable False) "
    "(font_name.Columns 30)"
    " (font_sample.DrawingWidth 240) (font_sample.DrawingHeight 60)"
    " (.Layout (Grid (Rows 0 0 0 0 1) (Cols 0 1) font_name_label font_name font_style_label font_style"
    " font_size_label font_size font_encoding_label font_encoding font_sample_label font_sample))))"
    "(Layout color_prop (Components (Label color_visual_label) (InputPanel color_visual) (Label "
    "color_colormap_label)"
    " (InputPanel color_colormap) (Label color_depth_label) (InputPanel color_depth) (List color_colors))"
    " (Resources (color_visual_label.Label \"Visual:\") (color_colormap_label.Label \"Colormap:\")"
    " (color_depth_label.Label \"Depth:\") (color_visual.Editable False) (color_colormap.Editable False)"
    " (color_depth.Editable False) (color_depth.InputType 2) (color_visual.Columns 30) "
    "(color_colors.ListType 1)"
    " (color_colors.VisibleRows 12) (color_colors.Columns 40)"
    " (color_colors.GroupNames \"basic\" \"window\" \"user\" \"private\")"
    " (color_colors.GroupLabels \"Basic Colors\" \"Dynamic (Window) Colors\" \"User-Defined Colors\" "
    "\"Private\")"
    " (.Layout (Grid (Rows 0 0 0 1) (Cols 0 1) color_visual_label color_visual color_colormap_label "
    "color_colormap"
    " color_depth_label color_depth (Size 1 2) color_colors))))"
    "(Layout image_prop (Components (Label image_name_label) (InputPanel image_name) (Label image_size_label)"
    " (InputPanel image_size) (Label image_format_label) (InputPanel image_format) (Label "
    "image_hotspot_label)"
    " (InputPanel image_hotspot) (Label image_sample_label) (DrawingArea image_sample))"
    " (Resources (image_name_label.Label \"Name:\") (image_size_label.Label \"Size:\")"
    " (image_format_label.Label \"Format:\") (image_hotspot_label.Label \"Hotspot:\")"
    " (image_sample_label.Label \"Sample:\") (image_name.Editable False) (image_size.Editable False)"
    " (image_format.Editable False) (image_hotspot.Editable False) (image_name.Columns 30)"
    " (image_sample.DrawingWidth 240) (image_sample.DrawingHeight 120)"
    " (.Layout (Grid (Rows 0 0 0 0 1) (Cols 0 1) image_name_label image_name image_size_label image_size"
    " image_format_label image_format image_hotspot_label image_hotspot image_sample_label image_sample))))"
    "(Layout style_prop (Components (Label style_sizing_margins_label) (InputPanel style_sizing_margins)"
    " (Label style_content_margins_label) (InputPanel style_content_margins) (Label style_content_offset_label)"
    " (InputPanel style_content_offset) (Label style_size_label) (InputPanel style_size)"
    " (Label style_transition_duration_label) (InputPanel style_transition_duration)"
    " (Label style_text_color_label) (InputPanel style_text_color) (Label style_background_color_label)"
    " (InputPanel style_background_color) (Label style_font_label) (InputPanel style_font) (Label style_sample_label)"
    " (DrawingArea style_sample))"
    " (Resources (style_sizing_margins_label.Label \"SizingMargins:\")"
    " (style_content_margins_label.Label \"ContentMargins:\") (style_content_offset_label.Label"
    " \"ContentOffset:\") (style_size_label.Label \"Size:\") (style_transition_duration_label.Label"
    " \"TransitionDuration:\") (style_text_color_label.Label \"TextColor:\")"
    " (style_background_color_label.Label \"BackgroundColor:\") (style_font_label.Label \"Font:\")"
    " (style_sample_label.Label \"Sample:\")"
    " (style_sizing_margins.Editable False) (style_content_margins.Editable False)"
    " (style_content_offset.Editable False) (style_size.Editable False)"
    " (style_transition_duration.Editable False) (style_text_color.Editable False)"
    " (style_background_color.Editable False) (style_font.Editable False) (style_font.Columns 30)"
    " (style_sample.DrawingWidth 200) (style_sample.DrawingHeight 60)"
    " (.Layout (Grid (Rows 0 0 0 0 0 0 0 0 1) (Cols 0 1) style_sizing_margins_label style_sizing_margins"
    " style_content_margins_label style_content_margins style_content_offset_label style_content_offset"
    " style_size_label style_size style_transition_duration_label style_transition_duration"
    " style_text_color_label style_text_color style_background_color_label style_background_color"
    " style_font_label style_font style_sample_label style_sample))))"
    "(Layout component_prop (Components (SubLayout component_container))"
    " (Resources (.Layout (Grid (Rows 1) (Cols 1) component_container))))"
    "(Layout component_container (Components (Tab component_view simple_view advanced_view))"
    " (Resources (.Label \"Properties\") (.Decorated True) (.Layout (Grid (Rows 1) (Cols 1) "
    "component_view))))"
    "(Layout simple_view (Components (Label device_label) (InputPanel device) (Label component_label)"
    " (InputPanel component) (Label handle_label) (InputPanel handle) (Label resource_label) (PushButton "
    "resource)"
    " (Label prev_label) (PushButton prev) (Label next_label) (PushButton next) (Label child_menu_label)"
    " (PushButton child_menu) (Label popup_menu_label) (PushButton popup_menu) (Label caption_label)"
    " (InputPanel caption) (Label icon_label) (DrawingArea icon) (Label cursor_label) (DrawingArea cursor)"
    " (Label style_label) (PushButton style) (Label class_label) (Label class) (Label screen_rect_label)"
    " (Label screen_rect) (Label rect_label) (Label rect) (Label size_label) (Label size)"
    " (Label visible) (Label mapped) (Label resizable) (Label sensitive) (PushButton advanced))"
    " (Resources (device_label.Label \"Device:\") (component_label.Label \"Component:\")"
    " (handle_label.Label \"Handle:\") (resource_label.Label \"Resource:\") (prev_label.Label \"Previous:\")"
    " (next_label.Label \"Next:\") (child_menu_label.Label \"Child menu:\") (popup_menu_label.Label \"Popup "
    "menu:\")"
    " (caption_label.Label \"Caption:\") (icon_label.Label \"Icon:\") (cursor_label.Label \"Cursor:\")"
    " (style_label.Label \"Style:\") (class_label.Label \"Class:\") (screen_rect_label.Label \"Screen:\")"
    " (rect_label.Label \"Rectangle:\") (size_label.Label \"Size:\")"
    " (device.Editable False) (component.Editable False) (handle.Editable False) (caption.Editable False)"
    " (device.Columns 24) (component.Columns 24) (handle.Columns 24) (caption.Columns 24)"
    " (resource.ButtonStyle 4) (prev.ButtonStyle 4) (next.ButtonStyle 4) (child_menu.ButtonStyle 4)"
    " (popup_menu.ButtonStyle 4) (style.ButtonStyle 4)"
    " (icon.DrawingWidth 40) (icon.DrawingHeight 40) (cursor.DrawingWidth 40) (cursor.DrawingHeight 40)"
    " (visible.Label \"Visible\") (mapped.Label \"Mapped\") (resizable.Label \"Resizeable\")"
    " (class.Resizeable True) (screen_rect.Resizeable True) (rect.Resizeable True) (size.Resizeable True)"
    " (style.Label \"-\")"
    " (resource.Label \"-\") (prev.Label \"-\") (next.Label \"-\") (child_menu.Label \"-\") "
    "(popup_menu.Label \"-\")"
    " (class.Columns 30) (screen_rect.Columns 30) (rect.Columns 30) (size.Columns 30)"
    " (visible.Columns 12) (mapped.Columns 12) (resizable.Columns 12) (sensitive.Columns 12)"
    " (visible.Bitmap \"UI CheckButton unsel image\") (mapped.Bitmap \"UI CheckButton unsel image\")"
    " (resizable.Bitmap \"UI CheckButton unsel image\") (sensitive.Bitmap \"UI CheckButton unsel image\")"
    " (resource.AttachLeft True) (resource.AttachRight True) (prev.AttachLeft True) (prev.AttachRight True)"
    " (next.AttachLeft True) (next.AttachRight True) (child_menu.AttachLeft True) (child_menu.AttachRight "
    "True)"
    " (popup_menu.AttachLeft True) (popup_menu.AttachRight True) (style.AttachLeft True) (style.AttachRight "
    "True)"
    " (class.AttachLeft True) (screen_rect.AttachLeft True) (rect.AttachLeft True) (size.AttachLeft True)"
    " (visible.AttachLeft True) (mapped.AttachLeft True) (resizable.AttachLeft True) (sensitive.AttachLeft "
    "True)"
    " (sensitive.Label \"Sensitive\") (advanced.Label \"Ad&vanced >>\")"
    " (.Layout (Grid (Rows 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1) (Cols 0 1)"
    " device_label device component_label component handle_label handle resource_label resource"
    " prev_label prev next_label next child_menu_label child_menu popup_menu_label popup_menu"
    " caption_label caption icon_label icon cursor_label cursor style_label style class_label class"
    " screen_rect_label screen_rect rect_label rect size_label size (Pos 16 2) visible (Pos 17 2) mapped"
    " (Pos 18 2) resizable (Pos 19 2) sensitive (Pos 20 2) advanced))))"
    "(Layout advanced_view (Components (List attributes) (List item_attributes) (List actions)"
    " (CheckButton show_all) (PushButton simple))"
    " (Resources (attributes.ListType 1) (attributes.TabStops 12)"
    " (attributes.VisibleRows 12) (attributes.Columns 36)"
    " (attributes.GroupNames \"public\" \"private\")"
    " (attributes.GroupLabels \"Attributes with a published API\" \"Private Attributes\")"
    " (attributes.SymbolNames \"0\" \"1\" \"2\")"
    " (attributes.SymbolImages \"UI CheckButton unsel image\" \"UI CheckButton sel image\" \"UI CheckButton "
    "mv image\")"
    " (attributes.PopupMenu \"attr_menu\")"
    " (item_attributes.ListType 1) (item_attributes.TabStops 12)"
    " (item_attributes.VisibleRows 4)"
    " (item_attributes.SymbolNames \"0\" \"1\" \"2\")"
    " (item_attributes.SymbolImages \"UI CheckButton unsel image\" \"UI CheckButton sel image\""
    " \"UI CheckButton mv image\") (item_attributes.Visible False)"
    " (actions.ListType 1) (actions.TabStops 12) "
    " (actions.VisibleRows 4) (actions.PopupMenu \"action_menu\")"
    " (show_all.Label \"Sho&w unmodified attributes\") (simple.Label \"<< Si&mple\")"
    " (.Layout (Grid (Rows 1 0 0 0 0) (Cols 1) attributes item_attributes actions show_all simple))))";

int open_count = 0;
int name_counter = 0;

char* Copy(const char* text) {
    const size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(getmem(int32_t(n)));
    std::memcpy(copy, text, n);
    return copy;
}

bool DialogExists(const char* name) {
    constexpr int kComponentExists = 6006;
    int exists = 0;
    return ui_global_do_operation(kComponentExists, name, name, &exists) == 0 && exists != 0;
}

std::string ChooseName() {
    if (!DialogExists(spy_window::kFirstName)) {
        return spy_window::kFirstName;
    }
    char name[32];
    std::snprintf(name, sizeof name, "UI Spy %d", name_counter++);
    return name;
}

int HotkeyAction(void* record, void*);

int AddHotkey(dui_spy_selection* record) {
    if (open_count == 0) {
        if (ui_do_operation(spy_window::kDesktop, spy_window::kDesktop, UI_ADD_COMPONENT_OP, spy_window::kHotkey,
                            "PushButton", a::kAcceleratorCode, spy_window::kHotkeyCode, a::kVisible, 0, 0) == -1) {
            return -1;
        }
    }
    ++open_count;
    // One record per window, each with its own data, so the action is appended, never merged.
    return ui_add_action_callback(spy_window::kDesktop, spy_window::kHotkey, UI_ACTIVATE_ACTION, HotkeyAction,
                                  record, record->device);
}

// The hot key opens the find tool, for a component or a text as the Search menu's choice says.
int HotkeyAction(void* data, void*) {
    auto* record = static_cast<dui_spy_selection*>(data);
    const std::vector<std::string> choice =
        ui_builtin::names_of(record->device, "hotkey", a::k_SelectedNames);
    const bool text = choice.size() == 1 && choice[0] == "text";
    return _dui_spy_find_hotkey(record, text ? 1 : 0);
}

// The menu entries onto the small tools. Highlight and snapshot need a live selection: their entries are
// insensitive otherwise, but an accelerator may still reach them.
bool Selected(const dui_spy_selection* record) {
    return record != nullptr && record->key != DB_NULL_HANDLE && db_key_is_valid(record->key) != 0;
}

} // namespace

int _dui_spy_flash_component(void* data, void*) {
    const auto* record = static_cast<dui_spy_selection*>(data);
    return Selected(record) ? spy_tools::flash_component(record->key) : -1;
}

int _dui_spy_snapshot(void* data, void*) {
    const auto* record = static_cast<dui_spy_selection*>(data);
    if (!Selected(record)) {
        return -1;
    }
    const char* patterns[] = {"*.PNG", "*.BIF", "*.JPG,*.JPEG", "*.PCX", "*.BMP,*.RLE"};
    const char16_t* labels[] = {u"Portable Network Graphics (*.png)", u"UI Image Format (*.bif)",
                                u"JPEG File Interchange Format (*.jpg;*.jpeg)", u"PC Paintbrush (*.pcx)",
                                u"Windows Bitmap (*.bmp;*.rle)"};
    constexpr int kAskBeforeReplacing = 4;
    // The picture is taken first, so that the chooser is not in it.
    (void)ui_set_cursor("UI busy cursor image");
    uiImageFrame picture{};
    if (spy_tools::take_snapshot(record->key, &picture) != 0) {
        return -1;
    }
    char* file = ui_file_select_dialog(u"Save Snapshot", 5, patterns, labels, "*.PNG", nullptr, nullptr,
                                       kAskBeforeReplacing);
    if (file == nullptr) {
        (void)spy_tools::save_snapshot(&picture, nullptr);
        return 0;
    }
    (void)ui_set_cursor("UI busy cursor image");
    const int saved = spy_tools::save_snapshot(&picture, file);
    std::free(file);
    return saved;
}

int _dui_dump_component_db(void*, void*) {
    (void)spy_tools::dump_component_db();
    return 0;
}

int _dui_spy_show_focus(void*, void*) {
    return spy_tools::show_focus();
}

// Item "0" goes back to the scheme that was current when the window opened; the others name a
// high-contrast scheme by their label without its mnemonic marker.
int _dui_spy_select_scheme(void* data, void*) {
    const auto* record = static_cast<dui_spy_selection*>(data);
    const std::vector<std::string> chosen = ui_builtin::names_of(record->device, "global_style",
                                                                 a::k_SelectedNames);
    if (chosen.size() != 1) {
        return -1;
    }
    std::string scheme;
    if (chosen[0] == "0") {
        const char* opened = nullptr;
        if (ui_do_operation(record->device, "global_style", kItemIndexInquire, 0, a::k_UserData, &opened, 0) !=
                0 ||
            opened == nullptr) {
            return -1;
        }
        scheme = opened;
    } else {
        const std::vector<std::string> names = ui_builtin::names_of(record->device, "global_style", a::kNames);
        int count = 0;
        char16_t** labels = nullptr;
        if (ui_inquire(record->device, "global_style", a::kLabels, &count, &labels, 0) != 0 || labels == nullptr) {
            return -1;
        }
        for (int i = 0; i < count && size_t(i) < names.size(); ++i) {
            if (names[size_t(i)] == chosen[0] && labels[i] != nullptr) {
                for (const char c : btk::u16::to_utf8(labels[i])) {
                    if (c != '&') {
                        scheme += c;
                    }
                }
            }
        }
        ui_free(a::kLabels, count, &labels, 0);
        if (scheme.empty()) {
            return -1;
        }
    }
    return ui_global_modify(kSchemeNameAttr, scheme.c_str(), 0);
}

namespace {

// "State Collector..." opens it empty; the tree's "Add to State Collector..." with the selection.
int CollectorAction(void* data, void* with_selection) {
    const auto* record = static_cast<dui_spy_selection*>(data);
    const bool selected = with_selection != nullptr && Selected(record);
    return _dui_spy_collector(selected ? record->key : DB_NULL_HANDLE);
}

int StyleSampleAction(void* data, void*) {
    const auto* record = static_cast<dui_spy_selection*>(data);
    return _dui_spy_draw_style_sample(record->device, record->key);
}

struct Binding {
    const char* component; // null: the window itself
    int action;
    ui_action_fn function;
    intptr_t data2;
};

const Binding kBindings[] = {
    {nullptr, UI_CLOSE_ACTION, _dui_spy_window_closed, 0},
    {"exit", UI_ACTIVATE_ACTION, _dui_spy_window_closed, 0},
    {"refresh", UI_ACTIVATE_ACTION, _dui_spy_db_refresh_action, 0},
    {"find", UI_ACTIVATE_ACTION, _dui_spy_find_action, 0},
    {"find_text", UI_ACTIVATE_ACTION, _dui_spy_find_text_action, 0}, // data 2: the text-search argument
    {"db_menu", UI_POPUP_ACTION, _dui_spy_db_popup_action, 0},
    {"db", UI_SELECT_ACTION, _dui_spy_db_select_action, 0},
    {"db", UI_ACTIVATE_ACTION, _dui_spy_db_activate_action, 0},
    {"db", UI_EXPAND_ACTION, _dui_spy_db_expand_action, 0},
    {"db", UI_COLLAPSE_ACTION, _dui_spy_db_collapse_action, 0},
    {"expand_one", UI_ACTIVATE_ACTION, _dui_spy_db_expand_one_action, 0},
    {"expand_branch", UI_ACTIVATE_ACTION, _dui_spy_db_expand_one_action, 1},
    {"expand_all", UI_ACTIVATE_ACTION, _dui_spy_db_expand_all_action, 0},
    {"collapse_branch", UI_ACTIVATE_ACTION, _dui_spy_db_collapse_branch_action, 0},
    {"advanced", UI_ACTIVATE_ACTION, _dui_spy_switch_view_action, 1},
    {"simple", UI_ACTIVATE_ACTION, _dui_spy_switch_view_action, 0},
    {"show_all", UI_ACTIVATE_ACTION, _dui_spy_show_all_action, 0},
    {"resource", UI_ACTIVATE_ACTION, _dui_spy_link_action, 0},
    {"prev", UI_ACTIVATE_ACTION, _dui_spy_link_action, 0},
    {"next", UI_ACTIVATE_ACTION, _dui_spy_link_action, 0},
    {"child_menu", UI_ACTIVATE_ACTION, _dui_spy_link_action, 0},
    {"popup_menu", UI_ACTIVATE_ACTION, _dui_spy_link_action, 0},
    {"icon", UI_LBUTTON_ACTIVATE_ACTION, _dui_spy_image_link_action, a::kBitmap},
    {"cursor", UI_LBUTTON_ACTIVATE_ACTION, _dui_spy_image_link_action, a::kCursor},
    {"style", UI_ACTIVATE_ACTION, _dui_spy_style_link_action, 0},
    {"attributes", UI_ACTIVATE_ACTION, _dui_spy_modify_action, 0},
    {"attr_modify", UI_ACTIVATE_ACTION, _dui_spy_modify_action, 0},
    {"actions", UI_ACTIVATE_ACTION, _dui_spy_actions_action, 0},
    {"action_copy", UI_ACTIVATE_ACTION, _dui_spy_action_copy_action, 0},
    {"component_highlight", UI_ACTIVATE_ACTION, _dui_spy_flash_component, 0},
    {"snapshot", UI_ACTIVATE_ACTION, _dui_spy_snapshot, 0},
    {"dump_mem", UI_ACTIVATE_ACTION, _dui_dump_component_db, 0},
    {"show_focus", UI_ACTIVATE_ACTION, _dui_spy_show_focus, 0},
    {"global_style", UI_SELECT_ACTION, _dui_spy_select_scheme, 0},
    {"collector", UI_ACTIVATE_ACTION, CollectorAction, 0},
    {"collect_state", UI_ACTIVATE_ACTION, CollectorAction, 1},
    {"style_sample", UI_UPDATE_ACTION, StyleSampleAction, 0},
    {"style_sample", UI_RESIZE_ACTION, StyleSampleAction, 0},
    {"font_sample", UI_RESIZE_ACTION, _dui_spy_db_refresh_action, 0},
    {"image_sample", UI_RESIZE_ACTION, _dui_spy_db_refresh_action, 0},
};

void Attach(dui_spy_selection* record, int text_search) {
    const char* spy = record->device;
    for (const Binding& b : kBindings) {
        const intptr_t data2 = b.function == _dui_spy_find_text_action ? text_search : b.data2;
        // Every component named here stands in the resource text above.
        (void)ui_set_action(spy, b.component != nullptr ? b.component : spy, b.action, b.function, record,
                            reinterpret_cast<void*>(data2));
    }
}

void SetUpColours(const char* spy) {
    for (const char* area : {"icon", "cursor", "font_sample", "image_sample"}) {
        int32_t background = 0;
        ui_inquire(spy, area, a::kBackgroundColor, &background, 0);
        ui_modify(spy, area, a::kForegroundColor, kSampleForeground, a::kBackgroundColor, background, 0);
    }
    // The style samples stand on the page itself.
    ui_modify(spy, "style_sample", a::kForegroundColor, kSampleForeground, a::kBackgroundColor, kTransparent, 0);
    for (const char* list : {"attributes", "item_attributes"}) {
        ui_modify(spy, list, a::k_TokenStart, kTokenStart, a::k_TokenEnd, kTokenEnd, 0);
    }
    // A tab list's column headers are one text, a tab between each two.
    ui_modify(spy, "attributes", a::kColumnLabel, u"Property\tValue", 0);
    ui_modify(spy, "item_attributes", a::kColumnLabel, u"Item Property\tItem Value", 0);
    ui_modify(spy, "actions", a::kColumnLabel, u"Action\tFunction", 0);
    ui_modify(spy, "color_colors", a::kColumnLabel, u"\tRGB\tName", 0);
}

// Item 0 of the style menu is the default style, and keeps the scheme that was current when the window
// opened.
void SetUpStyleMenu(const char* spy) {
    const std::vector<std::string> styles = _dui_spy_style_names();
    const std::u16string label = btk::u16::from_utf8(styles.empty() ? "" : styles[0]);
    // The window's own copy of the name, freed when it closes.
    char* scheme = nullptr;
    if (ui_global_inquire(kSchemeNameAttr, &scheme, 0) != 0) {
        scheme = nullptr;
    }
    (void)ui_do_operation(spy, "global_style", kItemIndexModify, 0, a::kLabel, label.c_str(), a::k_UserData,
                          scheme, 0);
}

} // namespace

int _dui_spy_open_window(int text_search) {
    const std::string name = ChooseName();
    const int created = ui_create_device_from_string(name.c_str(), kResourceName, kResourceText);
    if (created != 0) {
        return created;
    }
    auto* record = static_cast<dui_spy_selection*>(getmem(int32_t(sizeof(dui_spy_selection))));
    std::memset(record, 0, sizeof *record);
    record->key = DB_NULL_HANDLE;
    record->device = Copy(name.c_str());
    // The window works without the hot key.
    (void)AddHotkey(record);
    Attach(record, text_search);
    SetUpStyleMenu(record->device);
    SetUpColours(record->device);
    _dui_spy_db_init(record, record->device);
    if (text_search) {
        ui_modify(record->device, record->device, a::kMapped, 0, 0);
        (void)ui_push_action(record->device, "find_text", UI_ACTIVATE_ACTION);
    }
    // The window shows however its size or activation turns out; it is usable from its actions.
    (void)ui_builtin::manage_dialog(record->device);
    (void)ui_activate_device(record->device);
    return 0;
}

int _dui_spy_close_window(dui_spy_selection* record) {
    if (record == nullptr) {
        return -1;
    }
    if (open_count > 0) {
        // The window's own record: the other windows keep theirs.
        (void)ui_remove_action_callback(spy_window::kDesktop, spy_window::kHotkey, UI_ACTIVATE_ACTION, HotkeyAction,
                                        record, record->device);
        if (--open_count == 0) {
            (void)ui_do_operation(spy_window::kDesktop, spy_window::kDesktop, UI_DELETE_COMPONENT_OP,
                                  spy_window::kHotkey);
        }
    }
    if (_dui_spy_cache_component() != DB_NULL_HANDLE) {
        _dui_spy_cache_set(DB_NULL_HANDLE);
    }
    // Of the data words only the scheme name is the window's to free, not the linked keys.
    char* scheme = nullptr;
    if (ui_do_operation(record->device, "global_style", kItemIndexInquire, 0, a::k_UserData, &scheme, 0) == 0) {
        freemem(scheme);
    }
    (void)ui_do_operation(record->device, "global_style", kItemIndexModify, 0, a::k_UserData, nullptr, 0);
    for (const char* link : {"resource", "prev", "next", "child_menu", "popup_menu"}) {
        ui_modify(record->device, link, a::k_UserData, nullptr, 0);
    }
    const int destroyed = ui_destroy_device(record->device);
    freemem(record->item_name);
    freemem(record->device);
    freemem(record);
    return destroyed;
}

int _dui_spy_open_count() {
    return open_count;
}

int _dui_spy_window_closed(void* record, void*) {
    return _dui_spy_close_window(static_cast<dui_spy_selection*>(record));
}
