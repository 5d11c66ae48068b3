// What a ZGLWindow and the graphics window that an embedder supplies for it pass each other: the ten
// functions the component looks up by name, the action data it hands to the mouse callback, and the
// two functions it binds by name for other modules (`get_zgl_action_type`, `get_zgl_action_data`).
#pragma once

#include <cstddef>
#include <cstdint>

// The names the component binds; whoever embeds the toolkit binds them (ozm_bind) before dialogs are
// made. A name bound earlier keeps its first binding.
inline constexpr const char* kZGLCreateName = "ZGLWindowUICreate";
inline constexpr const char* kZGLDestroyName = "ZGLWindowUIDestroy";
inline constexpr const char* kZGLResizeName = "ZGLWindowUIResize";
inline constexpr const char* kZGLSetRedrawCBName = "ZGLWindowUISetRedrawCB";
inline constexpr const char* kZGLGetBGColorsName = "ZGLWindowUIGetBGColors";
inline constexpr const char* kZGLGetBGImageName = "ZGLWindowUIGetBGImage";
inline constexpr const char* kZGLRecordMouseMotionName = "ZGLWindowUIRecordMouseMotion";
inline constexpr const char* kZGLMouseCBName = "ZGLWindowUIMouseCB";
inline constexpr const char* kZGLBlockedCBName = "ZGLWindowUIBlockedCB";
inline constexpr const char* kZGLSelectionHighlightName = "put_oa_sel_prhl";
inline constexpr const char* kZGLActionTypeName = "get_zgl_action_type";
inline constexpr const char* kZGLActionDataName = "get_zgl_action_data";

// The action data of a pointer event (kind 5) and of a help event (kind 8): 80 bytes, the layout the
// graphics window reads.
struct ZGLActionData {
    int32_t kind;        // 5 pointer, 8 help, 9 key
    uint32_t flags;      // held buttons 0x1 left, 0x2 right, 0x4 middle; modifiers 0x10000, 0x20000, 0x80000
    int32_t reserved8[2];
    double x;            // device pixels within the graphics area
    double y;
    int32_t button;      // press 1/2/4 (double click 64/128/256), release 8/16/32; 0x200 x, 0x400 y changed
    int32_t wheel;       // wheel amount of WHEEL
    int32_t time;        // milliseconds (tenth word of _CursorPos)
    int32_t time2;       // milliseconds (ninth word)
    int32_t area_width, area_height, screen_width, screen_height;
    uint8_t reserved64[8];
    uint32_t data_flags; // 0x1 a toolkit action follows, 0x2 position kept, 0x4 ENTER, 0x8 EXIT
    int32_t reserved76;
};
static_assert(sizeof(ZGLActionData) == 80, "the graphics window reads 80 bytes");
static_assert(offsetof(ZGLActionData, x) == 16 && offsetof(ZGLActionData, y) == 24, "doubles at 16 and 24");
static_assert(offsetof(ZGLActionData, button) == 32 && offsetof(ZGLActionData, wheel) == 36,
              "button event at 32, wheel at 36");
static_assert(offsetof(ZGLActionData, time) == 40 && offsetof(ZGLActionData, area_width) == 48 &&
                  offsetof(ZGLActionData, data_flags) == 72,
              "times at 40, sizes at 48, flags at 72");

// The same 80 bytes for a key (kind 9).
struct ZGLKeyData {
    int32_t kind;
    uint32_t flags;
    int32_t reserved8[2];
    uint16_t key;        // the translated key code
    uint16_t reserved18;
    int32_t one;         // 1
    int32_t raw_key;     // the toolkit's key code
    int32_t reserved28;
    double x;
    double y;
    int32_t device[4];
    uint8_t reserved64[8];
    uint32_t data_flags;
    int32_t reserved76;
};
static_assert(sizeof(ZGLKeyData) == 80, "key data share the 80 bytes");
static_assert(offsetof(ZGLKeyData, key) == 16 && offsetof(ZGLKeyData, one) == 20 &&
                  offsetof(ZGLKeyData, raw_key) == 24 && offsetof(ZGLKeyData, x) == 32 &&
                  offsetof(ZGLKeyData, y) == 40,
              "key at 16, 1 at 20, raw key at 24, x and y at 32 and 40");

inline constexpr int32_t kZGLPointerKind = 5;
inline constexpr int32_t kZGLHelpKind = 8;
inline constexpr int32_t kZGLKeyKind = 9;

// The graphics window's functions. Handles are opaque; the component is its DB handle as a word.
// Results are 0 for success unless said otherwise.
using ZGLRedrawCB = void (*)(void* window, uintptr_t component);
using ZGLCreateFn = int (*)(void** window, void* display, void* parent, int zero1, int zero2, int width, int height,
                            int flag, uintptr_t component, int* double_buffered, double scale);
using ZGLDestroyFn = int (*)(void* window);
using ZGLResizeFn = int (*)(void* window, int zero1, int zero2, int width, int height);
using ZGLSetRedrawCBFn = int (*)(ZGLRedrawCB callback);
// Colour words: red in bits 16-23, green 8-15, blue 0-7; the top byte is ignored.
using ZGLGetBGColorsFn = int (*)(void* window, int32_t* top, int32_t* bottom);
// size: the component's width and height; origin: the graphics area's position in it; rect: left, top,
// right, bottom (inclusive) within the area. The pixels (area width x area height, B, G, R, fourth byte,
// top-down) are allocated with malloc; the component frees them.
using ZGLGetBGImageFn = int (*)(void* window, const int32_t* size, const int32_t* origin, const int32_t* rect,
                                uint32_t** pixels);
// Non-zero when plain pointer motion is to run and be recorded as a toolkit action.
using ZGLRecordMouseMotionFn = int (*)(void* window);
// The result goes to the key logic (1: the key was consumed).
using ZGLMouseCBFn = int (*)(void* window, const void* data);
using ZGLBlockedCBFn = int (*)(void* window, int blocked);
using ZGLSelectionHighlightFn = int (*)(int value);

// Bound by the class set-up for other modules.
using ZGLActionTypeFn = int (*)();
// 1 while a graphics-window action of a live component is being processed, else 0. Copies at most
// `size` bytes of its action data into `data` (when given) and stores the component's _OzmeWindow in
// `handle` (when given).
using ZGLActionDataFn = int (*)(void** handle, void* data, size_t size);
