// The single-step window and the training display, made at run time on the desktop component by
// component. Pausing switches the process to the single-step run mode, under which the window stops
// before every line even when the trail did not ask for stepping.
#include "ui/builtin/trail_step.h"

#include "ui/builtin/chooser_common.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/build_code.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "coretools/text_origin.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_intname.h"
#include "pfa/pfa_time.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/playback.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/event_loops.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/operations.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace trail_step {
namespace {

namespace a = uiattr;

// The step window, in its small and full forms, and the training display share this device name,
// so Exists(kStep) tells only that one of them stands. They do not mix, because the training
// switches are read once and hold for the life of the process.
constexpr const char* kStep = "ui_single_step";
constexpr const char* kViewer = "ui_singlestep_trail_dlg";
constexpr const char16_t* kTitle = u"Single Step Trail";

// These values are both the exit values of the window's buttons and the answers of hook(). kRunTo
// is the exception: FullForm turns it into kStepOn or asks again, so it does not reach the caller.
enum : int {
    kEnd = 0,
    kStepOn = 1,
    kContinue = 2,
    kRunTo = 3,
    kPaused = 4,
};
// The first three codes go through ui_global_do_operation, the others through ui_do_operation on a
// device and one of its components.
enum : int {
    kComponentExistsOp = 6006,
    kOpenSpyOp = 6084,
    kFindTextOp = 6089,
    kActivateDialogOp = 2010,
    kAddComponentOp = 2053,
    kGetLineTextOp = 2100,
    kReplaceLineRichTextOp = 2258,
};
constexpr int kMenuModeless = 1; // UI_MODELESS
// RunBlocking sets this style just before it waits for an answer, and PauseOrResume reads it back
// to learn whether such a wait has to be ended.
constexpr int kApplicationModal = 3;
constexpr int kMessageModeless = 4;
constexpr int kTrainingStyle = 21;
constexpr int kIntegerInput = 2;
constexpr int kLineChars = 259;
constexpr int kWarningKind = 1;
constexpr int kInfoKind = 2;
constexpr int kOk = 32;

constexpr int32_t kSingleStepMode = 1111;

// The line to run to without stopping; 0 means no target. FullForm sets it, and hook() clears it
// when the input closes so that a target from one trail does not carry into the next.
int run_to = 0;
// The zero-based row marked in the viewer, or -1 for none. It is one less than the trail line
// number.
int highlighted = -1;
// The warning appears at the first pause made with the button and not again in this process. An
// interception shows its own message and leaves this flag alone.
bool pause_warning_due = true;

bool SingleStepMode() {
    return run_mode_is_active(kSingleStepMode) != 0;
}

// Widens the int to pointer size first, so that it can be cast to the void* argument of an action.
// GlobalOperation makes the reverse cast.
intptr_t Word(int value) {
    return intptr_t(value);
}

bool Exists(const char* device) {
    int exists = 0;
    // A query that fails counts as no device, so callers then take the path that makes one or
    // leaves it alone.
    return ui_global_do_operation(kComponentExistsOp, device, device, &exists) == 0 && exists != 0;
}

// Declared ahead of its definition because DestroyWindows removes the handler by the same function
// and null data that MakeStepWindow registers it with.
int OutOfSequence(void*, intptr_t);

void DestroyWindows() {
    tc_remove_handler(OutOfSequence, nullptr);
    for (const char* device : {kStep, kViewer}) {
        if (Exists(device)) {
            ui_destroy_device(device);
        }
    }
}

// Places a push button in the step window's grid. An exit_value of 0 or more makes a press end the
// window's loop with that value; with -1 the caller sets the action. The test has to admit 0,
// because that is kEnd.
bool AddButton(const char* name, const char16_t* label, int row, int column, int exit_value, int rows = 1) {
    if (ui_do_operation(kStep, kStep, kAddComponentOp, name, "PushButton", a::k_GridRow, row, a::k_GridCol,
                        column, a::k_GridVertCells, rows, 0) != 0 ||
        ui_modify(kStep, name, a::kLabel, label, a::kAttachTop, 1, a::kAttachBottom, 1, a::kUseStandardWidth,
                  1, 0) != 0) {
        return false;
    }
    if (exit_value >= 0) {
        // The action receives the device name as a bare pointer. kStep points to a string literal,
        // so it is still valid whenever the button is pressed.
        ui_set_action(kStep, name, UI_ACTIVATE_ACTION, ui_builtin::exit_dialog_action, const_cast<char*>(kStep),
                      reinterpret_cast<void*>(Word(exit_value)));
    }
    return true;
}

// A button's help text names the key it answers (empty while it answers none).
void HelpFromAccelerator(const char* name) {
    char16_t* text = nullptr;
    ui_inquire(kStep, name, a::kAccelerator, &text, 0);
    ui_modify(kStep, name, a::kHelpText, text != nullptr ? text : u"", 0);
    if (text != nullptr) {
        ui_free(a::kAccelerator, &text, 0);
    }
}

// The help text is taken from the accelerator as the toolkit reports it, so the code has to be set
// before HelpFromAccelerator reads it back.
void SetAccelerator(const char* name, uint32_t code) {
    ui_modify(kStep, name, a::kAcceleratorCode, int(code), 0);
    HelpFromAccelerator(name);
}

int Integer(const char* device, const char* component, int attribute) {
    // Starts at 0, so an inquiry that writes nothing reads as 0, which FullForm takes as no target
    // line.
    int value = 0;
    ui_inquire(device, component, attribute, &value, 0);
    return value;
}

// Copies the text before handing the toolkit's buffer back through ui_free; a null text becomes an
// empty string.
std::u16string Label(const char* device, const char* component) {
    char16_t* text = nullptr;
    ui_inquire(device, component, a::kLabel, &text, 0);
    std::u16string out = text != nullptr ? text : u"";
    if (text != nullptr) {
        ui_free(a::kLabel, &text, 0);
    }
    return out;
}

// The button's label is the only record of the pause state. It names what the next press will do,
// so "Resume" means the trail is paused now and "Pause" means it is running.
bool Paused() {
    return Exists(kStep) && Label(kStep, "pause_resume") == u"Resume";
}

void SetPauseSensitivity() {
    // While paused, the controls that would move playback are disabled. The pause button and the
    // file viewer's button are not in the list, so the user can still resume.
    const int sensitive = Paused() ? 0 : 1;
    for (const char* name : {"step", "continue", "end", "run", "line"}) {
        ui_modify(kStep, name, a::kSensitive, sensitive, 0);
    }
}

void Highlight(int line) {
    if (!Exists(kViewer) || line < 1 || line - 1 == highlighted) {
        return;
    }
    const auto take_line = [](int row) {
        char16_t* text = nullptr;
        ui_do_operation(kViewer, "text_area", kGetLineTextOp, row, &text);
        std::u16string out = text != nullptr ? text : u"";
        if (text != nullptr) {
            ui_free(a::kValue, &text, 0);
        }
        // Keeps only the text before a line break; when there is none, find gives npos and substr
        // returns the whole text.
        return out.substr(0, out.find(u'\n'));
    };
    if (highlighted >= 0) {
        const std::u16string plain = take_line(highlighted);
        ui_do_operation(kViewer, "text_area", kReplaceLineRichTextOp, highlighted, plain.c_str());
    }
    const std::u16string marked = u"<span style=\"background:#00ff00\">" + take_line(line - 1) + u"</span>";
    ui_do_operation(kViewer, "text_area", kReplaceLineRichTextOp, line - 1, marked.c_str());
    highlighted = line - 1;
}

// Unmaps the viewer without destroying it. Its text stays in place, Highlight keeps following the
// trail while it is hidden, and ShowFile only has to map it again.
int HideViewer(void*, void*) {
    return ui_modify(kViewer, kViewer, a::kMapped, 0, 0);
}

bool MakeViewer() {
    if (!ui_builtin::add_desktop_dialog(kViewer)) {
        return false;
    }
    ui_modify(kViewer, kViewer, a::kTrailOutput, 0, a::kLabelAlignment, 2, a::kStartLocation, 3, a::kLeftOffset, 10,
              a::kTopOffset, 10, a::kRightOffset, 10, a::kBottomOffset, 10, a::kAlwaysOnTop, 1, a::kDialogStyle,
              kMessageModeless, 0);
    // The chain stops at the first step that fails. The half-made viewer is then destroyed, so
    // Exists(kViewer) is false and the next press of the button can try afresh.
    const bool made =
        ui_do_operation(kViewer, kViewer, kAddComponentOp, "Content", "Layout", a::k_GridRow, 0, a::k_GridCol, 0,
                        a::k_GridHorzCells, 2, 0) == 0 &&
        ui_modify(kViewer, "Content", a::kLeftOffset, 10, a::kTopOffset, 16, a::kRightOffset, 10, a::kBottomOffset,
                  16, a::kAttachLeft, 1, a::kAttachTop, 1, a::kAttachRight, 1, a::kAttachBottom, 1, 0) == 0 &&
        ui_do_operation(kViewer, "Content", kAddComponentOp, "text_area", "TextArea", 0) == 0 &&
        ui_modify(kViewer, "text_area", a::kColumns, 64, a::kRows, 64, a::kEditable, 0, a::kRichText, 2, a::kMaxLen,
                  0x1000000, 0) == 0 &&
        ui_do_operation(kViewer, kViewer, kAddComponentOp, "sep", "Separator", a::k_GridRow, 1, a::k_GridCol, 0,
                        a::k_GridVertResize, 0, 0) == 0 &&
        ui_modify(kViewer, "sep", a::kAttachLeft, 1, a::kAttachRight, 1, 0) == 0 &&
        ui_do_operation(kViewer, kViewer, kAddComponentOp, "close_pb", "PushButton", a::k_GridRow, 2, a::k_GridCol, 1,
                        a::k_GridHorzResize, 0, a::k_GridVertResize, 0, 0) == 0 &&
        ui_modify(kViewer, "close_pb", a::kLabel, u"Close", a::kLeftOffset, 40, a::kTopOffset, 10, a::kRightOffset,
                  10, a::kBottomOffset, 10, a::kAttachRight, 1, 0) == 0 &&
        ui_modify(kViewer, kViewer, a::kDefaultButton, "close_pb", 0) == 0;
    if (!made) {
        ui_destroy_device(kViewer);
        return false;
    }
    return true;
}

// The trail file with its lines numbered from 1, each cut at the line length the player reads.
std::u16string NumberedTrail(const char* name) {
    char* text = nullptr;
    int32_t size = 0;
    const std::u16string wide = btk::u16::from_utf8(name);
    (void)size;
    if (pfa_read_whole_file_by_wname(wide.c_str(), "r", 0, &text, &size, nullptr) != 0 || text == nullptr) {
        return u"";
    }
    // The text is read up to its terminating zero and copied, so the buffer can be released before
    // the lines are split.
    const std::string content(text);
    freemem(text);
    std::string numbered;
    size_t at = 0;
    // Blank lines are numbered too, because Highlight relies on row n - 1 holding line n. A final
    // newline adds no extra row: "a\nb\n" gives "1.  a" and "2.  b", and the loop ends as at
    // reaches the size.
    for (int number = 1; at < content.size(); ++number) {
        size_t end = content.find('\n', at);
        end = end == std::string::npos ? content.size() : end;
        std::string line = content.substr(at, end - at);
        // Drops the carriage return of a file with CR LF line ends, so it does not show in the
        // viewer or count towards the length limit.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        line = line.substr(0, kLineChars);
        numbered += std::to_string(number) + ".  " + line + "\n";
        at = end + 1;
    }
    return btk::u16::from_utf8(numbered);
}

int ShowFile(void*, void*) {
    if (Exists(kViewer)) {
        ui_modify(kViewer, kViewer, a::kMapped, 1, 0);
    } else if (MakeViewer()) {
        // A new viewer has no marked row. An index left from a destroyed viewer would make
        // Highlight rewrite a row that was never marked, or skip the line it should mark.
        highlighted = -1;
        const char* name = _ui_trail_file_name(0);
        if (name != nullptr && *name != 0) {
            const std::u16string text = NumberedTrail(name);
            ui_modify(kViewer, kViewer, a::kLabel, btk::u16::from_utf8(name).c_str(), 0);
            ui_modify(kViewer, "text_area", a::kRichValue, text.c_str(), 0);
            ui_set_action(kViewer, kViewer, UI_CLOSE_ACTION, HideViewer, nullptr, nullptr);
            ui_set_action(kViewer, "close_pb", UI_ACTIVATE_ACTION, HideViewer, nullptr, nullptr);
            ui_activate_device(kViewer);
        }
    }
    // Marks the line about to play at once, since FullForm would otherwise do so only at its next
    // stop.
    Highlight(tc_next_line());
    return 0;
}

// Pausing or resuming; from the button, or as an interception when the trail went out of sequence.
void PauseOrResume(bool interception) {
    const bool pausing = interception || Label(kStep, "pause_resume") == u"Pause";
    // Read before the message boxes below run their own loops, so the decision to end the wait
    // rests on the style the window had when the pause or resume began.
    const int style = Integer(kStep, kStep, a::kDialogStyle);
    ui_modify(kStep, "pause_resume", a::kLabel, pausing ? u"Resume" : u"Pause", 0);
    // Playback is driven only while not paused. With it off, hook() would answer -1, so the
    // single-step mode set at the end is what keeps the stops coming.
    tc_set_driven(!pausing);
    pfa_set_input_mode(pausing ? 0 : 1);
    if (pausing && interception) {
        ui_message_dialog(kInfoKind, u"OOS Interception",
                          u"The trail file has gone out of sequence,\nentering pause mode to allow any necessary "
                          u"actions to be done.",
                          nullptr, kOk, kOk);
    } else if (pausing && pause_warning_due) {
        ui_message_dialog(kWarningKind, u"Switch to pause mode",
                          u"Actions whilst in pause mode can prevent the running of the trail when you switch to "
                          u"resume mode.",
                          nullptr, kOk, kOk);
        pause_warning_due = false;
    }
    // The window is inside RunBlocking here. Leaving it with kPaused makes FullForm return kPaused
    // for this line; a window shown modelessly has no such wait to end.
    if (style == kApplicationModal) {
        ui_exit_device(kStep, kPaused);
    }
    SetPauseSensitivity();
    run_mode_set(kSingleStepMode);
}

// Adapts PauseOrResume to the callback form that _ui_trail_run_held takes.
int Intercept(void*) {
    PauseOrResume(true);
    return 0;
}

// A line the toolkit could not process while the trail runs pauses it; also after Continue, when
// the trail no longer steps.
int OutOfSequence(void*, intptr_t) {
    // A label of "Resume" means the trail is paused already, so a further failing line does not
    // show the message a second time.
    if (Exists(kStep) && Label(kStep, "pause_resume") == u"Pause") {
        tc_set_driven(false);
        // No line may play from the message box's loop while the interception is shown.
        _ui_trail_run_held(Intercept, nullptr);
    }
    return 0;
}

int PauseButton(void*, void*) {
    PauseOrResume(false);
    return 0;
}

int GlobalOperation(void* code, void*) {
    return ui_global_do_operation(int(reinterpret_cast<intptr_t>(code)));
}

// Builds the small window (Step, Continue, End) or, with full, the one that also has Run to, Pause
// and the file viewer. Each step runs only if the earlier ones succeeded, and a failure destroys
// the device so that no partial window is reused.
bool MakeStepWindow(bool full) {
    if (!ui_builtin::add_desktop_dialog(kStep)) {
        return false;
    }
    ui_modify(kStep, kStep, a::kTrailOutput, 0, a::kStartLocation, 9, a::kResizeable, 0, a::kLeftOffset, 2,
              a::kTopOffset, 2, a::kRightOffset, 2, a::kBottomOffset, 2, a::kAlwaysOnTop, 1, a::kLabel, kTitle, 0);
    // The window's grid (three columns, one or two rows) follows from its buttons' cells: a dialog
    // holds no grid size of its own.
    if (full) {
        ui_modify(kStep, kStep, a::kLabelAlignment, 0, 0);
    }
    bool made = AddButton("step", u"&Step", 0, 0, kStepOn, full ? 2 : 1) &&
                AddButton("continue", u"&Continue", 0, 1, kContinue) && AddButton("end", u"&End", 0, 2, kEnd);
    if (made && !full) {
        // The small window assigns no accelerator codes; the help text takes whatever key the
        // toolkit reports for each button.
        for (const char* name : {"step", "continue", "end"}) {
            HelpFromAccelerator(name);
        }
    }
    if (made && full) {
        made = AddButton("run", u"&Run to:", 1, 1, kRunTo) &&
               ui_do_operation(kStep, kStep, kAddComponentOp, "line", "InputPanel", a::k_GridRow, 1,
                               a::k_GridCol, 2, 0) == 0 &&
               ui_modify(kStep, "line", a::kColumns, 1, a::kInputType, kIntegerInput, a::kMinInteger, 0,
                         a::kMaxInteger, 1000000, a::kInteger, 0, a::kAutoHighlight, 1, 0) == 0 &&
               AddButton("pause_resume", u"Pause", 1, 4, -1) &&
               AddButton("show_file", u"Show File", 0, 3, -1);
        if (made) {
            // Activating the number field ends the loop just as the Run to button does, so
            // FullForm handles both in one place.
            ui_set_action(kStep, "line", UI_ACTIVATE_ACTION, ui_builtin::exit_dialog_action, const_cast<char*>(kStep),
                          reinterpret_cast<void*>(Word(kRunTo)));
            ui_set_action(kStep, "pause_resume", UI_ACTIVATE_ACTION, PauseButton, nullptr, nullptr);
            ui_set_action(kStep, "show_file", UI_ACTIVATE_ACTION, ShowFile, nullptr, nullptr);
            SetAccelerator("step", 0x180000);
            SetAccelerator("continue", 0x130000);
            SetAccelerator("end", 0x1130000);
            SetAccelerator("run", 0x2180000);
        }
        // The inspection button needs error reporting to be on, and the text search button needs
        // text origin tracking as well. Both start a global operation and leave the step window's
        // loop running.
        if (made && dbg_err_reporting_enabled() != 0) {
            made = AddButton("spy", u"Sp&y", 1, 3, -1);
            SetAccelerator("spy", 0x2590000);
            ui_set_action(kStep, "spy", UI_ACTIVATE_ACTION, GlobalOperation, reinterpret_cast<void*>(Word(kOpenSpyOp)),
                          nullptr);
            if (made && text_origin_tracking_enabled() != 0) {
                made = AddButton("find", u"&Find Text", 0, 4, -1);
                SetAccelerator("find", 0x2460000);
                ui_set_action(kStep, "find", UI_ACTIVATE_ACTION, GlobalOperation,
                              reinterpret_cast<void*>(Word(kFindTextOp)), nullptr);
            }
        }
    }
    made = made && ui_modify(kStep, kStep, a::kDefaultButton, "step", 0) == 0;
    if (!made) {
        ui_destroy_device(kStep);
        return false;
    }
    // Reached only once the window is complete, so a failed build leaves neither the handler nor
    // the continue setting behind. DestroyWindows removes the handler.
    if (full) {
        // Lines the toolkit cannot process are skipped; the window intercepts them.
        tc_set_continue(true);
        tc_add_handler(OutOfSequence, nullptr, 0);
    }
    return true;
}

// Runs the window's loop once, with an alien event loop reported suspended meanwhile.
int RunBlocking() {
    const bool alien = _dui_get_alien_eventloop_flag() != 0;
    if (alien) {
        _dui_set_alien_eventloop_flag(0);
    }
    ui_modify(kStep, kStep, a::kDialogStyle, kApplicationModal, 0);
    ui_do_operation(kStep, kStep, kActivateDialogOp);
    // Waits until a button or PauseOrResume ends the loop, and gives the exit value it passed.
    const int result = ui_activate_device(kStep);
    if (alien) {
        _dui_set_alien_eventloop_flag(1);
    }
    return result;
}

// Keeps the window on screen between stops without waiting for an answer, so the trail can play
// while it is visible.
void ShowModeless() {
    if (Exists(kStep)) {
        ui_modify(kStep, kStep, a::kDialogStyle, kMenuModeless, 0);
        ui_activate_device(kStep);
    }
}

// Every kind stops before the line alike.
int SimpleForm() {
    if (!Exists(kStep) && !MakeStepWindow(false)) {
        return -1;
    }
    const int result = RunBlocking();
    if ((result == kEnd || result == kContinue) && SingleStepMode()) {
        run_mode_set(0);
    }
    // Only End removes the window. After Step or Continue it stays, and the next stop reuses it.
    if (result == kEnd) {
        DestroyWindows();
    } else {
        ShowModeless();
    }
    return result;
}

int FullForm(int kind) {
    if (!Exists(kStep) && !MakeStepWindow(true)) {
        return -1;
    }
    const int line = tc_next_line();
    const std::u16string title = std::u16string(kTitle) + u": " + btk::u16::from_utf8(std::to_string(line)) + u"\n";
    ui_modify(kStep, kStep, a::kLabel, title.c_str(), 0);
    Highlight(line);
    if (kind == 1) {
        // Makes the window modeless before pausing, so PauseOrResume finds no blocking wait to
        // end.
        ShowModeless();
        // The out-of-sequence handler may have intercepted the line already.
        if (Label(kStep, "pause_resume") == u"Pause") {
            PauseOrResume(true);
        }
        ui_do_operation(kStep, kStep, kActivateDialogOp);
        return kPaused;
    }
    if (run_to > line) {
        return kStepOn;
    }
    int result = -1;
    do {
        SetPauseSensitivity();
        result = RunBlocking();
        // While the single-step mode is active, hook() stops before lines even when the trail is
        // not driven, so End and Continue have to leave that mode.
        if ((result == kEnd || result == kContinue) && SingleStepMode()) {
            run_mode_set(-1);
        }
        if (result == kEnd) {
            tc_set_continue(false);
            DestroyWindows();
            break;
        }
        if (result == kRunTo) {
            run_to = Integer(kStep, "line", a::kInteger);
            if (run_to > line) {
                result = kStepOn;
            } else {
                run_to = 0;
                result = -1;
            }
        }
        ShowModeless();
    } while (result == -1);
    return result;
}

bool TrainingSwitch(const char* name) {
    // Only the presence of the variable counts: an empty value or "0" switches the display on as
    // well.
    return dbg_err_reporting_enabled() != 0 && std::getenv(name) != nullptr;
}
// Each switch is decided on first use and kept.
bool ByLine() {
    static const bool on = TrainingSwitch("TEST_TRAINING_MODE_LINE");
    return on;
}
bool ByTime() {
    static const bool on = TrainingSwitch("TEST_TRAINING_MODE_TIME");
    return on;
}

// Shows the line number, and the elapsed time as title when ByTime is on, then answers kStepOn
// without waiting. The window is made on the first call and only its labels change later. Turning
// the mouse animation off removes it and ends stepping.
int Training() {
    const bool by_time = ByTime();
    if (mouse_animation_get() == 0) {
        DestroyWindows();
        tc_set_driven(false);
        return kContinue;
    }
    if (!Exists(kStep)) {
        if (!ui_builtin::add_desktop_dialog(kStep)) {
            return -1;
        }
        ui_modify(kStep, kStep, a::kDialogStyle, kTrainingStyle, a::kTitleBar, by_time ? 1 : 0, a::kLabelAlignment, 2,
                  a::kStartLocation, 9, a::kResizeable, 0, a::kLeftOffset, 2, a::kTopOffset, 2, a::kRightOffset, 2,
                  a::kBottomOffset, 2, a::kAlwaysOnTop, 1, 0);
        if (ui_do_operation(kStep, kStep, kAddComponentOp, "line", "Label", a::k_GridRow, 0, a::k_GridCol, 0, 0) != 0 ||
            ui_modify(kStep, "line", a::kAttachLeft, 1, a::kAttachTop, 1, a::kAttachRight, 1, a::kAttachBottom, 1,
                      a::kColumns, 6, a::kLabel, u"\r", 0) != 0) {
            ui_destroy_device(kStep);
            return -1;
        }
        double size = 0;
        ui_inquire(kStep, "line", a::kFontSize, &size, 0);
        // The doubling stands inside the creation block, so it happens once per window; repeated
        // for each line, the font would keep growing.
        size *= 2;
        ui_modify(kStep, "line", a::kFontSize, &size, 0);
        ui_builtin::manage_dialog(kStep);
    }
    if (by_time) {
        const int64_t ms = ct_elapsed_msec();
        char text[32];
        // Each remainder drops the larger unit before the division. For 3723000 ms: 3723000 /
        // 3600000 is 1 hour, the remaining 123000 / 60000 is 2 minutes, and 3000 / 1000 is 3
        // seconds, giving "01:02:03".
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", int(ms / 3600000), int(ms % 3600000 / 60000),
                      int(ms % 60000 / 1000));
        ui_modify(kStep, kStep, a::kLabel, btk::u16::from_utf8(text).c_str(), 0);
    }
    const std::u16string line = btk::u16::from_utf8(std::to_string(tc_next_line()));
    ui_modify(kStep, "line", a::kLabel, line.c_str(), 0);
    return kStepOn;
}

} // namespace

int hook(int kind) {
    if (kind == 2) {
        // Asked once the input is closed already: the windows go whatever the flags say.
        DestroyWindows();
        tc_set_continue(false);
        run_to = 0;
        return 0;
    }
    // Stepping needs an open input and either a driven trail or the single-step mode, which holds
    // during a pause, when the trail is not driven.
    if (!tc_input_open() || (!tc_is_driven() && !SingleStepMode())) {
        return -1;
    }
    if (ByLine() || ByTime()) {
        return Training();
    }
    // Run mode 0 gets the small window; any other mode gets the full one, which alone uses kind to
    // tell a normal stop from an out-of-sequence one.
    return run_mode_get() == 0 ? SimpleForm() : FullForm(kind);
}

} // namespace trail_step
