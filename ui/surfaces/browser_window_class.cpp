// The BrowserWindow class: registration, attributes and defaults, the embedded-browser interface bound
// by name, the browser's creation and tear-down, URL loading, sizes and resizes with the live flag,
// the browser's reports turned into actions, trail recording and replay, and the life cycle.
#include "ui/surfaces/browser_window.h"
#include "ui/surfaces/browser_window_api.h"
#include "ui/surfaces/detail/browser_window_native.h"
#include "ui/surfaces/surface_children.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/bind.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail/format.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail/tokens.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/native.h"
#include "ui/native/views.h"

#include <iterator>
#include <map>
#include <string>

namespace {

using namespace uiattr;

constexpr int kFramePart = 192;
// The dialog's kernel action raised when whether it can take input changes.
constexpr int kBlockedStateAction = 130;
// The event layer's input state of a dialog blocked by a modal dialog.
constexpr int kInputBlocked = 2;

// Only the first three are declared for the class through kOperations; browserwin_do_operation
// answers the last two as well, without this class declaring them.
enum : int32_t {
    kGetCompDepInfoOp = 2092,
    kGetContentSizeOp = 2077,
    kGetContentMinSizeOp = 2081,
    kTakeFocusOnActionOp = 2137,
    kForeignPopupAllowedOp = 2172,
};

// The entry with UI_ATTR_NONE and a null name ends the table. k_BrowserNakedHandle goes by the
// shorter name "_NakedHandle", so a search for the text will not lead to the constant's name.
const ui_class_attr_name kAttrNames[] = {
    {k_BrowserLiveResize, "_BrowserLiveResize"},
    {k_BrowserWidth, "_BrowserWidth"},
    {k_BrowserHeight, "_BrowserHeight"},
    {k_BrowserNakedHandle, "_NakedHandle"},
    {UI_ATTR_NONE, nullptr},
};

// Value starts as about:blank rather than empty, so a browser made for a component whose Value was
// never set still gets a page to load. The _Width and _Height of -1 differ from any real size, and
// the wished size starts at 100 by 100.
const ui_attr_default kDefaults[] = {
    {kAttachLeft, 1},
    {kAttachRight, 1},
    {kAttachTop, 1},
    {kAttachBottom, 1},
    {kHorzOffset, -1},
    {kVertOffset, -1},
    {kTopOffset, -1},
    {kBottomOffset, -1},
    {kLeftOffset, -1},
    {kRightOffset, -1},
    {k_Width, -1},
    {k_Height, -1},
    {k_ClassParts, 0},
    {kHelpText, ui_default_empty_wide},
    {kVisible, 1},
    {kMapped, 0},
    {kMouseInput, 1},
    {kSensitive, 1},
    {kCursor, ui_default_empty_text},
    {kStyle, ui_default_empty_text},
    {kStyleAware, 0},
    {k_StyleID, 0},
    {k_UserData, 0},
    {kModalOverride, 0},
    {kForegroundColor, 21},
    {kBackgroundColor, 22},
    {kAllowMouseWheel, 1},
    {kDefaultButtonAction, 0},
    {k_BrowserContext, 0},
    {k_NakedDisplay, 0},
    {k_NakedWindow, 0},
    {k_BrowserNakedHandle, 0},
    {kNakedWidth, 100},
    {kNakedHeight, 100},
    {k_BrowserWidth, 100},
    {k_BrowserHeight, 100},
    {kNakedMinWidth, -1},
    {kNakedMinHeight, -1},
    {kValidDropTypes, 0},
    {kValidDropSite, 1},
    {kDecorated, 1},
    {k_LeftDecorDim, 0},
    {k_TopDecorDim, 0},
    {k_RightDecorDim, 0},
    {k_BottomDecorDim, 0},
    {kValue, reinterpret_cast<intptr_t>(u"about:blank")},
    {k_BrowserLiveResize, 0},
    {kHighDPIEnabled, 0},
    {kInheritPopupMenu, 0},
    {kAutoFocus, 1},
    {UI_ATTR_NONE, 0},
};
// Fifty attributes and the end mark make 51; a row added or removed has to change this number too.
static_assert(std::size(kDefaults) == 51, "the class defaults of a BrowserWindow and the end mark");

const int32_t kApplicationAttrs[] = {
    kHelpText,        kVisible,       kMapped,     kMouseInput,    kSensitive,       kCursor,
    kStyle,           kStyleAware,    k_UserData,  kModalOverride, kForegroundColor, kBackgroundColor,
    k_BrowserContext, k_NakedWindow,  kNakedWidth, kNakedHeight,   kNakedMinWidth,   kNakedMinHeight,
    kValidDropTypes,  kValidDropSite, kDecorated,  kValue,         kAllowMouseWheel, kDefaultButtonAction,
    kHighDPIEnabled,  kAutoFocus,
};
static_assert(std::size(kApplicationAttrs) == 26, "the application attributes of a BrowserWindow");

const int32_t kOperations[] = {kGetCompDepInfoOp, kGetContentSizeOp, kGetContentMinSizeOp};
const int32_t kTrailActions[] = {UI_TRAIL_ACTION};

// The method table as it stood before this class put in its own entries, filled by
// _ui_browserwin_get_methods. Overriding methods pass on what they do not handle through it, and
// test each entry for null first.
ui_inst_methods inherited{};

int Int(DBHandle browser, int attribute) {
    return _ui_attr_retrieve_int(browser, attribute);
}

void Store(DBHandle browser, int attribute, intptr_t value) {
    _ui_attr_modify(browser, attribute, value, 0);
}

// Gives "?" where the component has no path, so that the %s of an error message always has a text
// to print.
std::string Path(DBHandle browser) {
    const char* path = _ui_msg_component_path(browser);
    return path != nullptr ? path : "?";
}

bool Managed(DBHandle browser) {
    return _ui_krn_is_managed(browser) == 1;
}

// A component counts as realized while it has native parts; this says nothing about whether a
// browser was made in it.
bool Realized(DBHandle browser) {
    return surface_parts(browser) != nullptr;
}

int Scaled(DBHandle browser, int value) {
    return surface_scaled(browser, value);
}

// Callback data carries the handle's number itself, not the address of anything. A callback that
// comes after the component is gone can therefore test the number with db_key_is_valid without
// touching freed memory.
void* AsData(DBHandle browser) {
    return reinterpret_cast<void*>(uintptr_t(browser));
}

// The reverse of AsData: the pointer is cut back to the 32 bits that hold the handle.
DBHandle FromData(void* data) {
    return DBHandle(uint32_t(reinterpret_cast<uintptr_t>(data)));
}

const BrowserSysdepOps& Sys() {
    return browser_sysdep();
}

// ---------------------------------------------------------------- the interface

struct Interface {
    // Becomes 1 when every needed function is bound and 0 when one is missing.
    int available = -1; // not looked up yet
    ozm_bound_fn functions[UI_BROWSER_FUNCTION_COUNT] = {};
};
Interface api;

// Functions the interface cannot do without; the others may stay unbound.
constexpr bool kNeeded[UI_BROWSER_FUNCTION_COUNT] = {true,  false, true,  true, true, true, false,
                                                     false, false, false, true, true, true};

// The names are looked up on the first call and the answer is kept for the rest of the process, so
// functions bound later are not noticed. A missing needed function turns the whole interface off,
// while a missing optional one just leaves a null entry.
bool browserwin_api_available() {
    if (api.available < 0) {
        api.available = 1;
        for (int i = 0; i < UI_BROWSER_FUNCTION_COUNT; ++i) {
            if (ozm_is_bound(kUiBrowserNames[i]) == 1) {
                api.functions[i] = ozm_call(kUiBrowserNames[i]);
            } else if (kNeeded[i]) {
                api.available = 0;
            }
        }
        // The format supplies "sing", so the text reads "Using" or "Not using".
        _ui_msg_info(UI_MSG_INTERNAL, "%ssing embedded browser API", api.available == 1 ? "U" : "Not u");
    }
    return api.available == 1;
}

// Nothing checks F against the entry: the caller must name the type that belongs to the index. An
// optional entry has to be tested for null before it is called through this.
template <class F> F Function(ui_browser_function which) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(api.functions[which]));
}

// The browsers this process made, by component: only a handle that "browser_create" gave is ever
// handed to the browser, whatever an application stores in _NakedWindow.
std::map<DBHandle, ui_browser_handle>& Browsers() {
    static std::map<DBHandle, ui_browser_handle> browsers;
    return browsers;
}

// Gives the browser only if the interface is usable, the component has an entry in the map and
// _NakedWindow still holds that same handle. If a program has put another pointer in the
// attribute, the result is null and callers act as if there were no browser.
ui_browser_handle BrowserOf(DBHandle browser) {
    if (!browserwin_api_available()) {
        return nullptr;
    }
    // find() is used because operator[] would add an empty entry for every component merely asked
    // about.
    const auto found = Browsers().find(browser);
    return found != Browsers().end() && found->second == _ui_attr_retrieve_ptr(browser, k_NakedWindow)
               ? found->second
               : nullptr;
}

// The BrowserWindow whose Value is being loaded, or the null handle.
DBHandle modifying = DB_NULL_HANDLE;

// ---------------------------------------------------------------- frame and sizes

void SetFrameWidths(DBHandle browser) {
    // An undecorated component keeps these zeros, so the frame sums below come to 0 and the
    // browser fills the whole area.
    int32_t margins[4] = {0, 0, 0, 0};
    if (Int(browser, kDecorated) != 0) {
        // A negative style number is raised to 0 before the lookup. The margins come back in the
        // order left, top, right, bottom.
        _ui_style_get_margins(std::max(0, Int(browser, k_StyleID)), kFramePart, margins);
    }
    Store(browser, k_LeftDecorDim, margins[0]);
    Store(browser, k_TopDecorDim, margins[1]);
    Store(browser, k_RightDecorDim, margins[2]);
    Store(browser, k_BottomDecorDim, margins[3]);
}

int FrameWidth(DBHandle browser) {
    return Int(browser, k_LeftDecorDim) + Int(browser, k_RightDecorDim);
}

int FrameHeight(DBHandle browser) {
    return Int(browser, k_TopDecorDim) + Int(browser, k_BottomDecorDim);
}

// The frame widths are refreshed first because both sizes include them. With a scaled wish of 100
// and margins of 2 on the left and right, the preferred width is 104. The preferred size is not
// raised to the minimum here, and either result pointer may be null.
int browserwin_get_size(DBHandle browser, ui_krn_size* preferred, ui_krn_size* minimum) {
    SetFrameWidths(browser);
    const ui_krn_size pref{Scaled(browser, Int(browser, kNakedWidth)) + FrameWidth(browser),
                           Scaled(browser, Int(browser, kNakedHeight)) + FrameHeight(browser)};
    const ui_krn_size min{Scaled(browser, Int(browser, kNakedMinWidth)) + FrameWidth(browser),
                          Scaled(browser, Int(browser, kNakedMinHeight)) + FrameHeight(browser)};
    if (preferred != nullptr) {
        *preferred = pref;
    }
    if (minimum != nullptr) {
        *minimum = min;
    }
    return 0;
}

// Does nothing without a browser. The left and top frame widths serve as the position, which puts
// the browser inside the frame; width and height must already be without the frame, in scaled
// units.
void ResizeBrowser(DBHandle browser, int width, int height, int live) {
    if (ui_browser_handle handle = BrowserOf(browser)) {
        Function<ui_browser_resize_fn>(UI_BROWSER_RESIZE)(handle, Int(browser, k_LeftDecorDim),
                                                          Int(browser, k_TopDecorDim), width, height, live);
    }
}

// The reverse of browserwin_get_size: it takes the outer size and removes the frame, so a width of
// 104 with margins of 2 and 2 leaves 100. The result is that of the native geometry call, or 0 if
// none was made.
int browserwin_resize(DBHandle browser, int x, int y, int width, int height) {
    const int inner_width = width - Int(browser, k_RightDecorDim) - Int(browser, k_LeftDecorDim);
    const int inner_height = height - Int(browser, k_BottomDecorDim) - Int(browser, k_TopDecorDim);
    // The inner size is kept twice: the Naked pair unscaled, as programs set it, and the _Browser
    // pair scaled, as the browser gets it. LiveResizeCB sends the second pair again when a resize
    // loop ends.
    Store(browser, kNakedWidth, surface_unscaled(browser, inner_width));
    Store(browser, kNakedHeight, surface_unscaled(browser, inner_height));
    Store(browser, k_BrowserWidth, inner_width);
    Store(browser, k_BrowserHeight, inner_height);
    int result = 0;
    if (Realized(browser) && Sys().set_geometry != nullptr) {
        result = Sys().set_geometry(browser, uiRect{x, y, width, height});
    }
    // During a resize loop the flag is 1, which tells the browser that more sizes may follow.
    ResizeBrowser(browser, inner_width, inner_height, Int(browser, k_BrowserLiveResize));
    return result;
}

// A negative value keeps that side.
void browserwin_change_size(DBHandle browser, int width, int height) {
    if (width >= 0) {
        Store(browser, k_Width, width);
    }
    if (height >= 0) {
        Store(browser, k_Height, height);
    }
    // These are the sizes asked for, noted before the parent is told, so that they can be compared
    // with what the attributes hold afterwards.
    const int w = width >= 0 ? width : Int(browser, k_Width);
    const int h = height >= 0 ? height : Int(browser, k_Height);
    _ui_krn_child_changed(browser);
    // The call above may change the sizes or remove the component, so the handle is tested again.
    // The resize is made here only if both sizes are still the ones asked for.
    if (db_key_is_valid(browser) && Int(browser, k_Width) == w && Int(browser, k_Height) == h) {
        // The stored width is made to differ from the one passed on, so the component does not
        // appear to have that size already.
        Store(browser, k_Width, -1);
        ui_krn_size size{w, h};
        _ui_krn_child_resize(browser, &size);
    }
}

// The larger of wish and minimum counts. With no scaling, a wish of 100, a minimum of 150 and a
// frame of 4 ask for 154; the default minimum of -1 leaves the wish in force. If the outer size
// already matches, the parent is not troubled.
void WishedSizeChanged(DBHandle browser, bool horizontal) {
    const int wished = Int(browser, horizontal ? kNakedWidth : kNakedHeight);
    const int minimum = Int(browser, horizontal ? kNakedMinWidth : kNakedMinHeight);
    const int size = Scaled(browser, std::max(wished, minimum)) +
                     (horizontal ? FrameWidth(browser) : FrameHeight(browser));
    if (size != Int(browser, horizontal ? k_Width : k_Height)) {
        // The -1 for the other direction tells browserwin_change_size to keep that side.
        browserwin_change_size(browser, horizontal ? size : -1, horizontal ? -1 : size);
    }
}

// Turns the minimum of the content into one for the whole component and grows the component if it
// is now too small. With no scaling, a minimum of 200, a frame of 4 and a present width of 104,
// the new minimum is 204 and the component is widened to 204.
void MinimumChanged(DBHandle browser, bool horizontal) {
    const int unscaled = Int(browser, horizontal ? kNakedMinWidth : kNakedMinHeight);
    const int frame = horizontal ? FrameWidth(browser) : FrameHeight(browser);
    const int m = Scaled(browser, unscaled) + frame;
    const int min_attribute = horizontal ? k_MinWidth : k_MinHeight;
    if (m == Int(browser, min_attribute)) {
        return;
    }
    Store(browser, min_attribute, m);
    // The component is already large enough: only its limit changed, so the parent hears of that
    // and the size stays.
    if (Int(browser, horizontal ? k_Width : k_Height) >= m) {
        _ui_krn_child_min_resized(browser);
        return;
    }
    // The wished size is raised to the minimum as well, in its own unscaled unit, while m - frame
    // is the same length scaled. In the example both become 200.
    Store(browser, horizontal ? kNakedWidth : kNakedHeight, unscaled);
    Store(browser, horizontal ? k_BrowserWidth : k_BrowserHeight, m - frame);
    browserwin_change_size(browser, horizontal ? m : -1, horizontal ? -1 : m);
}

// ---------------------------------------------------------------- the browser's reports

int OpenCB(void*, void* data) {
    // The handle is checked because the report may come after the component was deleted; in that
    // case it is answered with 0.
    const DBHandle browser = FromData(data);
    return db_key_is_valid(browser) ? _ui_krn_callback_with_data(browser, UI_OPEN_ACTION, 1) : 0;
}

// Only a report of kind 0 raises the update action. Other kinds, a missing kind and a component
// that is gone are passed over, and the answer is 0 in each case.
int UrlCB(void*, void*, int32_t* kind, void* data) {
    const DBHandle browser = FromData(data);
    if (kind != nullptr && *kind == 0 && db_key_is_valid(browser)) {
        _ui_krn_callback(browser, UI_UPDATE_ACTION);
    }
    return 0;
}

int TrailCB(void*, const char16_t* step, void* data) {
    // While a trail is played back, the browser's own steps are not raised as actions, so a
    // replayed step is not taken for a new one.
    if (_ui_trail_playback_active() != 0) {
        return 1;
    }
    const DBHandle browser = FromData(data);
    if (!db_key_is_valid(browser)) {
        return 0;
    }
    // The name is emptied so that one left from an earlier step does not go with this one:
    // browserwin_write_trail_data would write it, and browserwin_pre_callback would keep the step
    // from the browser.
    Store(browser, k_TrailName, ui_default_empty_text);
    Store(browser, k_TrailData, reinterpret_cast<intptr_t>(step != nullptr ? step : u""));
    return _ui_krn_callback_with_data(browser, UI_TRAIL_ACTION, 1);
}

// The dialog's ENTER and EXIT: a resize loop starts or ends.
int LiveResizeCB(void* data, void* live_word) {
    // HookDialog registers the component as the first data word and 1 or 0 as the second: 1 for
    // ENTER, 0 for EXIT.
    const DBHandle browser = FromData(data);
    const int live = int(reinterpret_cast<intptr_t>(live_word));
    // A repeated ENTER or EXIT changes nothing, so the closing resize below is sent once for each
    // loop.
    if (!db_key_is_valid(browser) || live == Int(browser, k_BrowserLiveResize)) {
        return 0;
    }
    Store(browser, k_BrowserLiveResize, live);
    // The sizes sent during the loop were marked live. The last one is sent again with the flag
    // off, so the browser learns that it is final.
    if (live == 0) {
        ResizeBrowser(browser, Int(browser, k_BrowserWidth), Int(browser, k_BrowserHeight), 0);
    }
    return 0;
}

// The data words come in the other order than in LiveResizeCB: first the browser handle, then the
// component. Comparing the handle with BrowserOf drops a call meant for a browser that the
// component no longer has.
int BlockedCB(void* handle, void* data) {
    const DBHandle browser = FromData(data);
    if (api.functions[UI_BROWSER_BLOCKED] != nullptr && db_key_is_valid(browser) &&
        BrowserOf(browser) == handle) {
        // The input state is reduced to the 1 or 0 the browser takes: only kInputBlocked counts as
        // blocked.
        const int blocked = _ui_dlg_can_get_user_input(browser) == kInputBlocked ? 1 : 0;
        Function<ui_browser_blocked_fn>(UI_BROWSER_BLOCKED)(handle, blocked);
    }
    return 0;
}

// Runs both when AutoFocus is modified and when the browser is made, so a value set before there
// was a browser still reaches it. Without the optional function the attribute is only stored.
void ApplyAutoFocus(DBHandle browser) {
    ui_browser_handle handle = BrowserOf(browser);
    if (handle != nullptr && api.functions[UI_BROWSER_FOCUSABLE] != nullptr) {
        Function<ui_browser_focusable_fn>(UI_BROWSER_FOCUSABLE)(handle, Int(browser, kAutoFocus));
    }
}

// The three dialog callbacks; each BrowserWindow of a dialog has records of its own.
struct DialogHook {
    int action;
    void* function;
    void* data1;
    void* data2;
};

void HookDialog(DBHandle browser, ui_browser_handle handle, bool add) {
    // Adding and removing each look up the dialog afresh; without one there is nothing to hook.
    const DBHandle dialog = _ui_krn_get_real_device(browser);
    if (dialog == DB_NULL_HANDLE) {
        return;
    }
    // One table serves both adding and removing, so a record is removed with exactly the action,
    // function and data it was added with. The browser handle is part of the first record, so
    // removal needs the handle that was passed when adding.
    const DialogHook hooks[] = {
        {kBlockedStateAction, reinterpret_cast<void*>(BlockedCB), handle, AsData(browser)},
        {UI_ENTER_ACTION, reinterpret_cast<void*>(LiveResizeCB), AsData(browser), reinterpret_cast<void*>(1)},
        {UI_EXIT_ACTION, reinterpret_cast<void*>(LiveResizeCB), AsData(browser), reinterpret_cast<void*>(0)},
    };
    for (const DialogHook& h : hooks) {
        if (add) {
            // A dialog that does not declare the action never raises it: nothing to watch.
            (void)_ui_krn_class_add_action_callback(dialog, h.action, h.function, h.data1, h.data2);
        } else {
            (void)_ui_krn_class_remove_action(dialog, h.action, h.function, h.data1, h.data2);
        }
    }
}

// ---------------------------------------------------------------- creating and tearing down

int LoadValue(DBHandle browser, ui_browser_handle handle);

// Expects the native view to have been made already, with its display and window left in
// _NakedDisplay and _NakedWindow. It swaps that window for the browser's handle. If the interface
// is not usable, _NakedWindow gets back the value it had before the view was made.
void browserwin_create_browser(DBHandle browser, void* remembered_window) {
    if (!browserwin_api_available()) {
        Store(browser, k_NakedWindow, intptr_t(remembered_window));
        return;
    }
    void* display = _ui_attr_retrieve_ptr(browser, k_NakedDisplay);
    void* parent = _ui_attr_retrieve_ptr(browser, k_NakedWindow);
    void* context = _ui_attr_retrieve_ptr(browser, k_BrowserContext);
    Store(browser, k_NakedDisplay, 0);
    Store(browser, k_NakedWindow, 0);
    // The parent window moves here because _NakedWindow is about to hold the browser handle;
    // CompDepInfo hands it out from this attribute.
    Store(browser, k_BrowserNakedHandle, intptr_t(parent));
    // Scaling 256 rather than 1 keeps the fraction that whole numbers would lose: a result of 384
    // gives a scale of 1.5.
    const double scale = double(_ui_scale_by_dpi(256)) / 256.0;
    ui_browser_handle handle = nullptr;
    if (Function<ui_browser_create_fn>(UI_BROWSER_CREATE)(&handle, display, parent, 0, 0, 100, 100, context,
                                                          scale, OpenCB, AsData(browser)) != 0) {
        // A nonzero result means failure, whatever was written to the handle, so the null tests
        // below cover both cases.
        handle = nullptr;
    }
    if (api.functions[UI_BROWSER_SET_DEVICE_COMP] != nullptr) {
        char device[STR_LEN] = {};
        _ui_krn_get_device_name(browser, device);
        const char* name = db_key_name(browser);
        Function<ui_browser_set_device_comp_fn>(UI_BROWSER_SET_DEVICE_COMP)(handle, device,
                                                                            name != nullptr ? name : "");
    }
    Store(browser, k_NakedWindow, intptr_t(handle));
    if (handle == nullptr) {
        return;
    }
    // BrowserOf needs this entry and the attribute stored above to agree. Both must be in place
    // before ApplyAutoFocus, which finds the browser that way.
    Browsers()[browser] = handle;
    Function<ui_browser_add_url_cb_fn>(UI_BROWSER_ADD_URL_CB)(handle, UrlCB, AsData(browser), 0);
    Function<ui_browser_set_trail_cb_fn>(UI_BROWSER_SET_TRAIL_CB)(handle, TrailCB, AsData(browser), 0);
    HookDialog(browser, handle, true);
    ApplyAutoFocus(browser);
    // A Value stored before the browser existed (a resource's, a program's) is the page to show.
    const auto* stored = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(browser, kValue));
    // The default about:blank also passes this test; only a Value set to an empty text loads
    // nothing.
    if (stored != nullptr && *stored != 0) {
        LoadValue(browser, handle);
    }
}

// Does nothing if the component has no browser, so browserwin_destroy may call it after
// browserwin_unrealize already has.
void browserwin_destroy_browser(DBHandle browser) {
    ui_browser_handle handle = BrowserOf(browser);
    if (handle == nullptr) {
        return;
    }
    // The trail callback and the dialog's records are taken off first, so neither can reach the
    // browser while it goes away.
    Function<ui_browser_set_trail_cb_fn>(UI_BROWSER_SET_TRAIL_CB)(handle, nullptr, nullptr, 0);
    HookDialog(browser, handle, false);
    // The entry and the attribute are cleared before the browser is destroyed. Should destroying
    // it lead back into this class, BrowserOf already gives null and the dying handle is not used
    // again.
    Browsers().erase(browser);
    Store(browser, k_NakedWindow, 0);
    Function<ui_browser_destroy_fn>(UI_BROWSER_DESTROY)(handle);
}

// The order matters: the style comes up to date first, the native view is made next, and the
// browser last, since it needs the view's window as its parent. A failed step does not stop the
// creation, and the result is 0 in every case.
int browserwin_create_instance(DBHandle browser) {
    // Read before the view is made, since from then on the attribute is taken to hold the parent
    // window.
    void* remembered = _ui_attr_retrieve_ptr(browser, k_NakedWindow);
    _ui_style_comp_update(browser);
    const DBHandle popup = _ui_krn_get_popup_ancestor(browser);
    // A component inside a popup acts on that popup; otherwise the dialog itself is meant.
    const DBHandle top = popup != DB_NULL_HANDLE ? popup : _ui_krn_get_real_device(browser);
    if (top != DB_NULL_HANDLE) {
        // A dialog without overlay planes keeps the browser's window out of the way of nothing.
        (void)_ui_krn_class_modify(top, k_OverlayPlane, 0, 0);
    }
    const auto* cursor = static_cast<const char*>(_ui_attr_retrieve_ptr(browser, kCursor));
    if (cursor != nullptr && *cursor != '\0') {
        // A cursor that cannot be loaded leaves the default one in place.
        (void)_ui_image_load_user(cursor, _ui_krn_get_search_id(browser), 1);
    }
    // A component that already has its parts keeps them and gets only a browser.
    if (!Realized(browser) && Sys().create != nullptr) {
        // Without a view the component has no browser either; the browser step below sees that.
        (void)Sys().create(browser, browserwin_api_available());
    }
    browserwin_create_browser(browser, remembered);
    return 0;
}

// _ClassParts is cleared even if the native side reports a failure, and that failure is still
// returned.
int DestroyParts(DBHandle browser) {
    const int result = Sys().destroy != nullptr ? Sys().destroy(browser) : 0;
    Store(browser, k_ClassParts, 0);
    return result;
}

// Leaves the component itself alive, so it can be realized again. The browser goes before the
// native parts it was created in.
int browserwin_unrealize(DBHandle browser) {
    if (!Realized(browser)) {
        return 0;
    }
    browserwin_destroy_browser(browser);
    return DestroyParts(browser);
}

// Unlike browserwin_unrealize, this tries the browser even if there are no native parts. The
// inherited method runs last, because the steps before it still read the component's attributes.
int browserwin_destroy(DBHandle browser, intptr_t word) {
    browserwin_destroy_browser(browser);
    if (Realized(browser)) {
        DestroyParts(browser);
    }
    // Another component may show the same cursor: only its last user frees it.
    (void)_ui_image_drop_user(static_cast<const char*>(_ui_attr_retrieve_ptr(browser, kCursor)));
    _ui_attr_reset_class_parts(browser);
    return inherited.destroy != nullptr ? inherited.destroy(browser, word) : 0;
}

// ---------------------------------------------------------------- modify and inquire

int browserwin_validate(DBHandle browser, int attribute, intptr_t, int) {
    // Once the component is managed, _NakedWindow is taken to hold the browser handle, so a
    // program may set it only before that.
    if (attribute == k_NakedWindow && Managed(browser)) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Cannot modify %s of %s", "BrowserWindow",
                      _ui_krn_attr_name(browser, attribute), Path(browser).c_str());
        return -1;
    }
    // An unnamed step is replayed by the browser and so needs one. A step with a _TrailName does
    // not go to the browser and is let through, which works only if the name is set before the
    // data.
    if (attribute == k_TrailData && BrowserOf(browser) == nullptr) {
        const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(browser, k_TrailName));
        if (name == nullptr || *name == '\0') {
            _ui_msg_error(UI_MSG_APPLICATION,
                          "%s: Cannot replay trail file as no browser has been created for %s",
                          "BrowserWindow", Path(browser).c_str());
            return -1;
        }
    }
    return 0;
}

// Loads the stored Value in the browser and empties it. A name outside the rule loads nothing.
int LoadValue(DBHandle browser, ui_browser_handle handle) {
    if (modifying != DB_NULL_HANDLE && db_key_is_valid(modifying)) {
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s of %s whilst modifying %s",
                      _ui_krn_attr_name(browser, kValue), Path(browser).c_str(), db_key_name(modifying));
    }
    // The former value is put back at the end, so a load started inside another one leaves the
    // outer one marked. A component that has been deleted meanwhile is not put back.
    const DBHandle outer = db_key_is_valid(modifying) ? modifying : DB_NULL_HANDLE;
    modifying = browser;
    // The text is copied before the attribute it comes from is emptied; the copy is what gets
    // checked and loaded, and it is freed below.
    char16_t* url = ct_wcsdup(static_cast<const char16_t*>(_ui_attr_retrieve_ptr(browser, kValue)));
    Store(browser, kValue, ui_default_empty_wide);
    // An empty Value that is refused passes without a message; only a name that was really given
    // is reported.
    if (url != nullptr && ui_browser_check_url(url).kind != ui_browser_url_kind::refused) {
        Function<ui_browser_load_fn>(UI_BROWSER_LOAD)(handle, url, 0);
    } else if (url != nullptr && *url != 0) {
        _ui_msg_error(UI_MSG_APPLICATION,
                      "%s: Refused to load a name that is no file: or about:blank name in %s",
                      "BrowserWindow", Path(browser).c_str());
    }
    freemem(url);
    modifying = outer;
    return 0;
}

// Value and AutoFocus are handled whether or not the component is managed, since they concern only
// the browser. A Value set before there is a browser stays stored until browserwin_create_browser
// loads it.
int browserwin_post_modify(DBHandle browser, int attribute) {
    if (attribute == kValue) {
        ui_browser_handle handle = BrowserOf(browser);
        return handle != nullptr ? LoadValue(browser, handle) : 0;
    }
    if (attribute == kAutoFocus) {
        ApplyAutoFocus(browser);
        return 0;
    }
    // Before that, new sizes are just stored; browserwin_get_size reads them when it is asked.
    if (!Managed(browser)) {
        return 0;
    }
    switch (attribute) {
    case kNakedWidth:
    case kNakedHeight:
        WishedSizeChanged(browser, attribute == kNakedWidth);
        return 0;
    case kNakedMinWidth:
    case kNakedMinHeight:
        MinimumChanged(browser, attribute == kNakedMinWidth);
        return 0;
    case kDecorated:
        SetFrameWidths(browser);
        return 0;
    case kVisible:
    case kMapped:
        // Looks at the other attribute of the pair: a change of Visible is passed on only while
        // Mapped is 0, and a change of Mapped only while Visible is 0.
        if (Int(browser, attribute == kVisible ? kMapped : kVisible) == 0) {
            _ui_krn_child_changed(browser);
        }
        return 0;
    default:
        return 0;
    }
}

int SysModify(DBHandle browser, int attribute) {
    return Sys().modify != nullptr ? Sys().modify(browser, attribute) : 0;
}

int browserwin_modify(DBHandle browser, int attribute, intptr_t value, int count) {
    return _ui_genclass_modify(browser, attribute, value, count, browserwin_validate, nullptr, browserwin_post_modify, SysModify);
}

// LoadValue empties the stored Value, so while there is a browser the address is asked of it
// instead. The caller gets a fresh copy of that text. Without a browser the stored attribute is
// returned in the usual way.
int browserwin_inquire(DBHandle browser, int attribute, void* value, int* count) {
    if (attribute == kValue) {
        if (value == nullptr) {
            return -1;
        }
        if (ui_browser_handle handle = BrowserOf(browser)) {
            *static_cast<char16_t**>(value) =
                ct_wcsdup(Function<ui_browser_get_url_fn>(UI_BROWSER_GET_URL)(handle));
            return 0;
        }
    }
    if (_ui_genclass_inquire(browser, attribute, value, count) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire attribute: %s, of component: %s",
                      "browserwin_inquire", _ui_krn_attr_name(browser, attribute), Path(browser).c_str());
        return -1;
    }
    return 0;
}

// ---------------------------------------------------------------- operations

int CompDepInfo(DBHandle browser, ui_krn_args* arguments) {
    // All three pointers are taken in this order even if some are null, since each read moves on
    // to the next argument. A null one just means that its result is not wanted.
    auto* instance = static_cast<void**>(arguments->next_pointer());
    auto* parent = static_cast<void**>(arguments->next_pointer());
    auto* view = static_cast<void**>(arguments->next_pointer());
    if (instance != nullptr) {
        *instance = reinterpret_cast<void*>(_ui_get_app_instance());
    }
    if (parent != nullptr) {
        *parent = _ui_attr_retrieve_ptr(browser, k_BrowserNakedHandle);
    }
    if (view != nullptr) {
        // The first of the native parts is given as the view; an unrealized component gives null.
        void** parts = surface_parts(browser);
        *view = parts != nullptr ? parts[0] : nullptr;
    }
    return 0;
}

int browserwin_do_operation(DBHandle browser, int operation, ui_krn_args* arguments) {
    switch (operation) {
    case kGetContentSizeOp:
        // Both size operations answer with the unscaled content size, without the frame.
        return surface_out_pair(arguments, Int(browser, kNakedWidth), Int(browser, kNakedHeight));
    case kGetContentMinSizeOp:
        return surface_out_pair(arguments, Int(browser, kNakedMinWidth), Int(browser, kNakedMinHeight));
    case kGetCompDepInfoOp:
        return CompDepInfo(browser, arguments);
    case kTakeFocusOnActionOp: {
        // The action is read through a copy of the cursor, so the arguments are still at their
        // start if the operation goes on to the inherited method.
        ui_krn_args_peek peek(*arguments);
        const int action = peek.cursor.next_int();
        if (action == UI_UPDATE_ACTION || action == UI_TRAIL_ACTION) {
            // Now the action is consumed for real, which brings the cursor to the answer pointer.
            // Updates and trail steps come from the browser itself and are answered with 0: they
            // do not take the focus.
            arguments->next_int();
            if (auto* answer = static_cast<int*>(arguments->next_pointer())) {
                *answer = 0;
            }
            return 0;
        }
        break;
    }
    case kForeignPopupAllowedOp:
        if (auto* allowed = static_cast<int*>(arguments->next_pointer())) {
            *allowed = 1;
        }
        return 0;
    default:
        break;
    }
    // Without an inherited method an unknown operation fails with -1.
    return inherited.do_operation != nullptr ? inherited.do_operation(browser, operation, arguments) : -1;
}

// ---------------------------------------------------------------- trails

int browserwin_pre_callback(DBHandle browser, int action) {
    if (action == UI_TRAIL_ACTION) {
        const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(browser, k_TrailName));
        ui_browser_handle handle = BrowserOf(browser);
        // Only a step without a name belongs to the browser; a named one is left to the program's
        // own callback.
        if (handle != nullptr && (name == nullptr || *name == '\0')) {
            const auto* step = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(browser, k_TrailData));
            // A recorded step is a name the browser loads: one outside the rule replays nothing.
            if (ui_browser_check_url(step).kind != ui_browser_url_kind::refused) {
                Function<ui_browser_trail_fn>(UI_BROWSER_TRAIL)(handle, step);
            }
        }
    }
    return inherited.pre_callback != nullptr ? inherited.pre_callback(browser, action) : 0;
}

// The data word is the action's number, not an address. The name is written only if there is one,
// so a step has either one value or two, and browserwin_read_trail_data depends on that.
int browserwin_write_trail_data(DBHandle browser, void* data) {
    if (int(intptr_t(data)) != UI_TRAIL_ACTION) {
        return inherited.write_trail_data != nullptr ? inherited.write_trail_data(browser, data) : 0;
    }
    const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(browser, k_TrailName));
    if (name != nullptr && *name != '\0' && _ui_trail_write_attr_value(browser, k_TrailName, 1, -1) != 0) {
        return -1;
    }
    return _ui_trail_write_attr_value(browser, k_TrailData, 1, 1) == 0 ? 0 : -1;
}

// One value is the data alone; two are the name and then the data. So "b" gives an empty name and
// the data "b", while "a" and "b" give the name "a" and the data "b". A missing or unreadable
// value fails with -1 before any attribute is changed.
int browserwin_read_trail_data(DBHandle browser, intptr_t word1, intptr_t word2) {
    if (int(word1) != UI_TRAIL_ACTION) {
        return inherited.read_trail_data != nullptr ? inherited.read_trail_data(browser, word1, word2) : 0;
    }
    const auto* cursor = reinterpret_cast<const char16_t*>(word2);
    ui_trail_value first;
    if (cursor == nullptr ||
        _ui_trail_read_value_by_type(&first, &cursor, _ui_attr_data_type(k_TrailData)) < 0 ||
        first.wide_texts.empty()) {
        return -1;
    }
    std::string name;
    std::u16string data = first.wide_texts[0];
    // A cursor that is still set means that more follows, so the first value was the name. It was
    // read as wide text like the data and has to be narrowed.
    if (cursor != nullptr) {
        ui_trail_value second;
        if (_ui_trail_read_value_by_type(&second, &cursor, _ui_attr_data_type(k_TrailData)) < 0 ||
            second.wide_texts.empty()) {
            return -1;
        }
        name = _ui_parser_narrow_of(first.wide_texts[0]);
        data = second.wide_texts[0];
    }
    // The name goes first because browserwin_validate consults it when the data is set. Setting it
    // even when empty also clears the name of an earlier step.
    if (_ui_krn_class_modify(browser, k_TrailName, intptr_t(name.c_str()), 0) != 0 ||
        _ui_krn_class_modify(browser, k_TrailData, intptr_t(data.c_str()), 0) != 0) {
        return -1;
    }
    return 0;
}

// ---------------------------------------------------------------- painting

int browserwin_draw_foreground(DBHandle browser, void* target, void* paint) {
    const auto* area = static_cast<const ui_krn_rect*>(target);
    auto* gc = static_cast<uiGC*>(paint);
    if (area == nullptr || gc == nullptr) {
        return 0;
    }
    const uiRect rect{area->x, area->y, area->width, area->height};
    // The background, frame included, is painted first; the fill below then covers the part inside
    // the frame, so the order cannot be turned round.
    browserwin_draw_background(browser, rect, gc, false);
    const uiRect inner{rect.x + Int(browser, k_LeftDecorDim), rect.y + Int(browser, k_TopDecorDim),
                       rect.width - FrameWidth(browser), rect.height - FrameHeight(browser)};
    // A component no larger than its frame in one direction has no inside to fill.
    if (inner.width * inner.height > 0) {
        _ui_gfx_set_foreground(gc, Int(browser, kBackgroundColor));
        _ui_gfx_fill_rect(gc, nullptr, inner.x, inner.y, inner.width, inner.height);
    }
    return 0;
}

} // namespace

// The class is declared before any method is put in place, so a failed declaration returns -1 and
// leaves the method tables as they were.
int _ui_browserwin_get_methods(DBHandle class_key, ui_class_methods*, ui_creation_methods* creation,
                               ui_inst_methods* methods) {
    if (_ui_krn_declare_class(class_key, kAttrNames, kDefaults, kApplicationAttrs,
                              int(std::size(kApplicationAttrs)), kOperations, int(std::size(kOperations)),
                              "_ui_browserwin_get_methods") != 0 ||
        _ui_krn_set_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions))) != 0) {
        return -1;
    }
    // The copy must be made before the assignments below. Taken later, it would hold this class's
    // own methods, and passing a call on would call the same method again without end.
    inherited = *methods;
    creation->create_instance = browserwin_create_instance;
    methods->modify = browserwin_modify;
    methods->inquire = browserwin_inquire;
    methods->do_operation = browserwin_do_operation;
    methods->pre_callback = browserwin_pre_callback;
    methods->destroy = browserwin_destroy;
    methods->resize = browserwin_resize;
    methods->get_size = browserwin_get_size;
    methods->unrealize = browserwin_unrealize;
    methods->write_trail_data = browserwin_write_trail_data;
    methods->read_trail_data = browserwin_read_trail_data;
    methods->draw_foreground = browserwin_draw_foreground;
    return 0;
}
