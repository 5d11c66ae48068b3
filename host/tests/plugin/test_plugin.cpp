// A tiny plug-in for the host's tests: it finds host functions by binary search in the table the
// host hands it, checks a few answers at start-up, and registers commands that exercise messages,
// the trail file, text input and ray queries.
#include "toolkit/api/host_table.h"
#include "toolkit/api/ozm_types.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const OzmHostFunctionEntry* g_table = nullptr;
int g_count = 0;
int g_app_id = -1;

// The lookup a plug-in's resolver makes: binary search over the names, sorted by strcmp.
void* lookup(const char* name) {
    if (g_count <= 0) {
        return nullptr;
    }
    int lo = 0, hi = g_count - 1;
    while (lo + 1 < hi) {
        int mid = (lo + hi) / 2;
        if (std::strcmp(name, g_table[mid].name) < 0) {
            hi = mid - 1;
        } else {
            lo = mid;
        }
    }
    if (std::strcmp(name, g_table[lo].name) == 0) {
        return g_table[lo].function;
    }
    if (std::strcmp(name, g_table[hi].name) == 0) {
        return g_table[hi].function;
    }
    return nullptr;
}

template <class F> F fn(const char* name) {
    return reinterpret_cast<F>(lookup(name));
}

using MessageDisplay = int (*)(int, const char16_t*, const char*, const void*, const void*, const void*,
                               const void*, const void*, const void*, const void*, const void*, const void*,
                               const void*, const char*);

const char16_t msg_file[] = u"test_msg.txt";
const char* g_text_dir = "";

void show(const char* key, const void* a0 = nullptr, const void* a1 = nullptr) {
    auto display = fn<MessageDisplay>("OzmMessageDisplay_v");
    display(g_app_id, msg_file, key, a0, a1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, g_text_dir);
}

void trail(const char16_t* text) {
    fn<int (*)(int, const char16_t*)>("OzmTrailfileCommentWrite_v")(g_app_id, text);
}

// Each start-up check gives a failure text or null.
const char* check_session() {
    int enabled = -1;
    if (fn<int (*)(int, OzmBoolean*)>("OzmToolkitUnicodeencodingIsEnabled_v")(g_app_id, &enabled) != 0 ||
        enabled != 1) {
        return "unicode";
    }
    if (fn<int (*)(int, int)>("ozmdev_pass_version_info_v")(g_app_id, 312012130) == 0) {
        return "version info";
    }
    int mode = -1;
    if (fn<int (*)(int, int*)>("OzmRunmodeGet_v")(g_app_id, &mode) != 0 || mode != 0) {
        return "run mode";
    }
    char* version = nullptr;
    if (fn<int (*)(int, char**)>("OzmEngineerDisplayversionGet_v")(g_app_id, &version) != 0 ||
        std::strcmp(version, "31") != 0) {
        return "display version";
    }
    fn<int (*)(int, char*)>("OzmStringFree_v")(g_app_id, version);
    if (fn<int (*)(int, const char16_t*)>("OzmUIResourcepathStore_v")(g_app_id, u"/res") != 0) {
        return "resource path";
    }
    if (lookup("OzmNoSuchFunction_v") || lookup("") || lookup("zzz_after_all_v") ||
        lookup("AAA_before_all")) {
        return "missing functions are absent";
    }
    return nullptr;
}

const char* check_arrays() {
    auto alloc = fn<int (*)(int, int, int, int, OzmArray*)>("OzmArrayAlloc_v");
    auto add = fn<int (*)(int, OzmArray*, int, int, void*)>("OzmArrayObjectAdd_v");
    auto size = fn<int (*)(int, OzmArray, int*)>("OzmArraySizeGet_v");
    auto remove = fn<int (*)(int, OzmArray*, int, int)>("OzmArrayObjectRemove_v");
    auto free_array = fn<int (*)(int, OzmArray*)>("OzmArrayFree_v");
    OzmArray a = nullptr;
    int values[] = {7, 8, 9};
    int n = -1;
    if (alloc(g_app_id, 0, sizeof(int), 1, &a) != 0 || add(g_app_id, &a, -1, 3, values) != 0 ||
        size(g_app_id, a, &n) != 0 || n != 3 || static_cast<int*>(a)[2] != 9) {
        return "array add";
    }
    if (remove(g_app_id, &a, 0, 1) != 0 || size(g_app_id, a, &n) != 0 || n != 2 ||
        static_cast<int*>(a)[0] != 8) {
        return "array remove";
    }
    if (free_array(g_app_id, &a) != 0 || a != nullptr) {
        return "array free";
    }
    return nullptr;
}

int cmd_hello() {
    int count = 3;
    show("test_hello %0s %1d", "world", &count);
    show("test_not_in_the_file");
    trail(u"hello from the test plug-in");
    int old_color = -1;
    fn<int (*)(int, int, int*)>("OzmGraphicsColorSet_v")(g_app_id, 2, &old_color);
    double from[3] = {0, 0, 0}, to[3] = {10, 5, 0};
    fn<void (*)(int, double*)>("OzmGraphicsPenPosition_v")(g_app_id, from);
    fn<void (*)(int, double*)>("OzmGraphicsLineDraw_v")(g_app_id, to);
    fn<int (*)(int, int, int*)>("OzmGraphicsColorSet_v")(g_app_id, old_color, &old_color);
    return 0;
}

// Reads two texts; a script with only one runs out of input here.
int cmd_read_two() {
    auto read = fn<int (*)(int, int, char16_t*)>("OzmMessageStringRead_v");
    char16_t text[32];
    for (int i = 0; i < 2; ++i) {
        int status = read(g_app_id, 32, text);
        show("test_read %0w %1d", text, &status);
        if (status != 0) {
            return status;
        }
    }
    return 0;
}

// Shoots a ray down the z axis through (10, 10) of the current part and shows each hit's depth.
int cmd_ray() {
    OzmMdl model = nullptr;
    if (fn<int (*)(int, OzmMdl*)>("OzmMdlCurrentGet_v")(g_app_id, &model) != 0) {
        return -1;
    }
    OzmRay ray{{10, 10, 100}, {0, 0, -1}};
    OzmSelection* hits = nullptr;
    int count = 0;
    int status = fn<int (*)(int, OzmMdl, double, OzmRay*, OzmSelection**, int*)>(
        "OzmSolidRayIntersectionCompute_v")(g_app_id, model, 0.001, &ray, &hits, &count);
    for (int i = 0; i < count; ++i) {
        double depth = 0;
        OzmModelitem item{};
        fn<int (*)(int, OzmSelection, double*)>("OzmSelectionDepthGet_v")(g_app_id, hits[i], &depth);
        fn<int (*)(int, OzmSelection, OzmModelitem*)>("OzmSelectionModelitemGet_v")(g_app_id, hits[i], &item);
        show("test_hit %0d %1f", &item.id, &depth);
        fn<int (*)(int, OzmSelection, int)>("OzmSelectionHighlight_v")(g_app_id, hits[i], 19);
    }
    OzmArray array = hits;
    fn<int (*)(int, OzmArray*)>("OzmArrayFree_v")(g_app_id, &array);
    return status;
}

// Refuses surface 6, so that the scripted user has to pick again.
int refuse_surface_6(OzmSelection selection, void*) {
    OzmModelitem item{};
    fn<int (*)(int, OzmSelection, OzmModelitem*)>("OzmSelectionModelitemGet_v")(g_app_id, selection, &item);
    return item.type == OZM_TYPE_SURFACE && item.id == 6 ? OZM_TK_INVALID_ITEM : 0;
}

// Lets the user pick surfaces and features, any number, and shows each pick.
int cmd_pick() {
    OzmSelFunctions functions{nullptr, refuse_surface_6, nullptr};
    OzmSelection* picks = nullptr;
    int count = 0;
    int status = fn<int (*)(int, const char*, int, OzmArray, OzmSelFunctions*, OzmSelection**, int*)>(
        "OzmSelect_v")(g_app_id, "surface,feature", -1, nullptr, &functions, &picks, &count);
    for (int i = 0; i < count; ++i) {
        OzmModelitem item{};
        fn<int (*)(int, OzmSelection, OzmModelitem*)>("OzmSelectionModelitemGet_v")(g_app_id, picks[i],
                                                                                    &item);
        show("test_pick %0d %1d", &item.id, &item.type);
    }
    return status;
}

// Asks for a name in the save dialog and shows it.
int cmd_save_as() {
    OzmPath path = u"";
    int status = fn<int (*)(int, const char16_t*, const char16_t*, const char16_t*, OzmArray, OzmArray,
                            const char16_t*, char16_t*)>("OzmFileMdlnameSave_v")(
        g_app_id, u"Save as", u"*.txt", u".", nullptr, nullptr, u"chart.txt", path);
    show("test_file %0w %1d", path, &status);
    return status;
}

// A question with the buttons yes (4) and no (5), no the default, then a mouse pick; shows both answers.
int cmd_ask_and_track() {
    auto alloc = fn<int (*)(int, int, int, int, OzmArray*)>("OzmArrayAlloc_v");
    auto add = fn<int (*)(int, OzmArray*, int, int, void*)>("OzmArrayObjectAdd_v");
    OzmArray buttons = nullptr;
    int offered[] = {4, 5};
    alloc(g_app_id, 0, sizeof(int), 1, &buttons);
    add(g_app_id, &buttons, -1, 2, offered);
    int pressed = -1;
    int status = fn<int (*)(int, int, const char16_t*, const char16_t*, OzmArray, int, int*)>(
        "OzmUIMessageDialogDisplay_v")(g_app_id, 3, u"Question", u"Go on?", buttons, 5, &pressed);
    fn<int (*)(int, OzmArray*)>("OzmArrayFree_v")(g_app_id, &buttons);
    if (status != 0) {
        return status;
    }
    int button = 0;
    double position[3] = {0, 0, 0};
    status = fn<int (*)(int, int, int*, double*)>("OzmMouseTrack_v")(g_app_id, 0, &button, position);
    show("test_answers %0d %1d", &pressed, &button);
    return status;
}

int access_always(int) {
    return ACCESS_AVAILABLE;
}
int access_never(int) {
    return ACCESS_UNAVAILABLE;
}

int cmd_never() {
    return 0;
}

int add_command(const char* name, OzmCmdActionFunc action, OzmCmdAccessFunc access) {
    OzmCmdId id = nullptr;
    int status = fn<int (*)(int, const char*, OzmCmdActionFunc, int, OzmCmdAccessFunc, OzmBoolean, OzmBoolean,
                            OzmCmdId*)>("OzmCmdActionAdd_v")(g_app_id, name, action, 2, access, 1, 1, &id);
    if (status != 0) {
        return status;
    }
    fn<int (*)(int, OzmCmdId, const char*, const char*)>("OzmCmdIconSet_v")(g_app_id, id, "test.gif", "/res");
    return fn<int (*)(int, OzmCmdId, const char*, const char*, const char*, const char16_t*, const char*)>(
        "OzmCmdDesignate_v")(g_app_id, id, name, "help", "description", u"test_mnu.txt", "/text");
}

void copy_message(char16_t* out, const char* text) {
    int i = 0;
    for (; text[i] && i < 79; ++i) {
        out[i] = static_cast<char16_t>(text[i]);
    }
    out[i] = 0;
}

} // namespace

EXPORT int user_initialize_plus(int, char**, const char* version, const char*, int, char16_t* message,
                                const char* text_dir, const char16_t*, const char*, int app_id, int,
                                const OzmHostFunctionEntry* table, int count, int) {
    g_text_dir = text_dir;
    g_table = table;
    g_count = count;
    g_app_id = app_id;
    if (std::strcmp(version, "31") != 0) {
        copy_message(message, "host version");
        return -96;
    }
    for (const char* failed : {check_session(), check_arrays()}) {
        if (failed) {
            copy_message(message, failed);
            return -1;
        }
    }
    if (add_command("test_hello", cmd_hello, access_always) != 0 ||
        add_command("test_read_two", cmd_read_two, access_always) != 0 ||
        add_command("test_ray", cmd_ray, access_always) != 0 ||
        add_command("test_never", cmd_never, access_never) != 0 ||
        add_command("test_pick", cmd_pick, access_always) != 0 ||
        add_command("test_save_as", cmd_save_as, access_always) != 0 ||
        add_command("test_ask", cmd_ask_and_track, access_always) != 0) {
        copy_message(message, "commands");
        return -1;
    }
    show("test_started");
    return 0;
}

EXPORT void user_terminate_plus() {
    trail(u"terminated");
}
