// A toolkit application that starts a CAD session, opens a model in it and prints what the test
// collection's model-name utilities and the multi-CAD report make of the session's current model.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/async/app/app_start.h"
#include "toolkit/async/version_skew.h"
#include "toolkit/utils/testlib/model_names.h"
#include "toolkit/utils/testlib/multicad_info.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"

#include <cstdint>
#include <cstdio>
#include <string>

TK_MODULE_VERSION(340000000, "2019292");

namespace {

void print_list(const char* what, int status, int count, char** names) {
    std::printf("%s=%d", what, status);
    for (int i = 0; i < count; ++i) {
        std::printf(" %s", names[i]);
    }
    std::printf("\n");
}

// Run by the session when it shows the dialog: counts, and ends the dialog with a call of its own.
void on_show(char* dialog, char* component, OzmAppData data) {
    ++*static_cast<int*>(data);
    std::printf("action dialog=%s component=%s\n", dialog, component);
    OzmUIDialogExit(dialog, 7);
}

void on_press(char*, char*, OzmAppData) {}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: model_names_app COMMAND ROOT MODEL\n");
        return 2;
    }
    const int started = OzmEngineerStart(argv[1], btk::u16::widen(argv[2]).c_str());
    OzmMdl loaded = nullptr;
    const int load = OzmMdlLoad(btk::u16::widen(argv[3]).c_str(), OZM_MDL_PART, 0, &loaded);
    const int shown = OzmMdlDisplay(loaded);
    // A handle of 0 asks for the session's current model.
    OzmMdl current = nullptr;
    char name[TK_MODEL_NAME_BYTES] = {};
    char extension[TK_MODEL_NAME_BYTES] = {};
    const char* got = OzmUtilModelnameGet(&current, name, extension);
    char file[TK_MODEL_NAME_BYTES + 16] = {};
    OzmTestQcrName(&current, ".inf", file);
    std::printf("started=%d load=%d shown=%d same=%d got=%s name=%s extension=%s file=%s\n", started, load,
                shown, current == loaded ? 1 : 0, got != nullptr ? "yes" : "no", name, extension, file);
    OzmMdl stranger = reinterpret_cast<OzmMdl>(static_cast<uintptr_t>(0x10));
    std::printf("stranger=%s\n", OzmTestQcrName(&stranger, ".inf", file));
    // A dialog call reaches the session by its number: the session knows no such dialog.
    std::printf("dialog=%d\n", OzmUIDialogDestroy("no_such_dialog"));
    // One that takes the session's resource directory, which the application stored at its start.
    std::printf("create=%d\n", OzmUIDialogCreate("remote_dialog", "remote_dialog"));
    // A text the session makes travels back and is the application's to free.
    char16_t* title = nullptr;
    const int titled = OzmUIDialogTitleGet("remote_dialog", &title);
    std::printf("title=%d %s\n", titled, title != nullptr ? btk::u16::to_utf8(title).c_str() : "(none)");
    // It is a block of the runtime's memory, which is what OzmWstringFree gives back.
    const bool runtime_block =
        title != nullptr &&
        getmem_size(title) >= int32_t((std::char_traits<char16_t>::length(title) + 1) * 2);
    std::printf("title block=%s\n", runtime_block ? "runtime" : "other");
    OzmWstringFree(title);
    // Records of words: a placement and a rectangle go out, a size comes back.
    OzmUIPlacement placement = {{1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
    std::printf("added=%d\n", OzmUIDialogPushbuttonAdd("remote_dialog", "added", &placement));
    OzmUIRectangle rectangle = {2, 3, 40, 50};
    std::printf("rect=%d\n", OzmUIDrawingareaRectDraw("remote_dialog", "area", &rectangle));
    // An array of records of words travels with its count.
    OzmUIPoint corners[3] = {{0, 0}, {10, 0}, {5, 8}};
    std::printf("polygon=%d fill=%d\n", OzmUIDrawingareaPolygonDraw("remote_dialog", "area", corners, 3),
                OzmUIDrawingareaPolygonFill("remote_dialog", "area", corners, 3));
    std::printf("empty=%d\n", OzmUIDrawingareaPolygonDraw("remote_dialog", "area", corners, 0));
    OzmUISize size = {};
    const int sized = OzmUIDrawingareaStringsizeGet("remote_dialog", "area", u"abcd", &size);
    std::printf("size=%d %dx%d\n", sized, size.width, size.height);
    // Lists of texts travel back with their counts, and are the application's to free.
    int count = 0;
    char** names = nullptr;
    const int children = OzmUIDialogChildnamesGet("remote_dialog", &count, &names);
    print_list("children", children, count, names);
    OzmStringarrayFree(names, count);
    names = nullptr;
    const int listed = OzmUIListNamesGet("remote_dialog", "holes", &count, &names);
    print_list("names", listed, count, names);
    OzmStringarrayFree(names, count);
    char16_t** labels = nullptr;
    const int labelled = OzmUIListLabelsGet("remote_dialog", "holes", &count, &labels);
    std::printf("labels=%d", labelled);
    for (int i = 0; i < count; ++i) {
        std::printf(" %s", btk::u16::to_utf8(labels[i]).c_str());
    }
    std::printf("\n");
    OzmWstringarrayFree(labels, count);
    // Actions travel as callback indexes; the session calls the application back when it runs one.
    int shows = 0;
    std::printf("pressed=%d\n", OzmUIPushbuttonActivateActionSet("remote_dialog", "ok", on_press, nullptr));
    std::printf("unknown=%d\n", OzmUIPushbuttonActivateActionSet("remote_dialog", "none", on_press, nullptr));
    std::printf("on_show=%d\n", OzmUIDialogActivateActionSet("remote_dialog", on_show, &shows));
    int exit_status = 0;
    const int ran = OzmUIDialogActivate("remote_dialog", &exit_status);
    std::printf("ran=%d exit=%d shows=%d\n", ran, exit_status, shows);
    std::fflush(stdout);
    OzmUtilMultiCADFileInfoWrite(current, stdout);
    // A message dialog's button codes travel with their count. The session has no script to answer
    // it and ends, so this call comes last.
    OzmArray buttons = nullptr;
    OzmArrayAlloc(0, sizeof(int), 1, &buttons);
    int codes[2] = {6, 7};
    OzmArrayObjectAdd(&buttons, -1, 2, codes);
    int answer = -1;
    std::printf("no_answer=%d\n", OzmUIMessageDialogDisplay(3, u"Tavolix", u"Keep the chart?", buttons, 6, nullptr));
    std::fflush(stdout);
    const int asked = OzmUIMessageDialogDisplay(3, u"Tavolix", u"Keep the chart?", buttons, 6, &answer);
    std::printf("message=%d\n", asked);
    OzmArrayFree(&buttons);
    return 0;
}
