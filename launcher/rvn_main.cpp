#include "launcher/rvn_main.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "launcher/command_line.h"
#include "launcher/config_dialog.h"
#include "launcher/globals.h"
#include "launcher/initialize.h"
#include "launcher/internal/sysdeps.h"
#include "launcher/log.h"
#include "launcher/restart.h"
#include "launcher/selection.h"
#include "launcher/ui_interface.h"
#include "platform/module/module.h"

namespace {

// Where the message for a missing C runtime sends the user.
const char* const kRuntimeUpdatePage = "https://www.gnu.org/software/libc/";
const size_t kMaxUrlLength = 4096;

bool c_runtime_present() {
    plat::module::Library library("libc.so.6", plat::module::kLazy | plat::module::kNoLoad);
    if (!library) {
        library = plat::module::Library("libc.so.6", plat::module::kLazy);
    }
    return static_cast<bool>(library);
}

int show_error(const std::u16string& title, const std::u16string& text) {
    return uiShowMessage(UI_MSG_KIND_ERROR, title.c_str(), text.c_str(), nullptr, UI_MSG_BUTTON_OK,
                         UI_MSG_BUTTON_OK);
}

} // namespace

void rvnGetInstanceHandles(void** instance, void** previous) {
    // A Linux program has no instance handles; the toolkit keeps these.
    static char program_instance;
    *instance = &program_instance;
    *previous = nullptr;
}

int rvnMain(int argc, char** argv) {
    rvnLogSetHook(rvnSetupLogFile);
    get_internal_version();

    rvnRestartAware = !rvn::sys::has_env("ULMAR_SUPPRESS_RESTART_AWARE");

    rvnLaunch l;
    rvnRestartLine restart_line;
    if (rvnParseCommandLine(argc, argv, l.load_point, l.application_type, l.bin_dir, l.start_file,
                            l.object_file, l.wait, l.arguments, l.pha_file, l.url, restart_line) == 0) {
        rvn::sys::message_box("Unable to determine the installation directory.\nPlease start the application "
                              "using the shortcut(s)\nprovided in the Start menu",
                              "Fatal Error");
        rvnExitProcess(1);
    }
    rvnArgc = argc;
    rvnArgv = argv;
    rvnLoadPoint = l.load_point;
    rvnLog("Using Loadpoint: [", l.load_point, "]");

    l.launch_properties.SetText("Obj", l.object_file);
    l.launch_properties.SetText("Lp", l.load_point);
    l.launch_properties.SetText("pha_file", l.pha_file);

    if (l.bin_dir.empty() || l.bin_dir == "/") {
        rvnLog("Exiting because Bin dir is empty: ", l.bin_dir);
        return -1;
    }

    rvnSelectStartFile(l);

    if ((!l.url.empty() && !rvn::sys::match_pattern(l.url, "http://*") &&
         !rvn::sys::match_pattern(l.url, "https://*")) ||
        rvn::sys::char_count(l.url) > kMaxUrlLength) {
        rvnLog("ERROR: illegal url value = [", l.url, "]");
        l.url.clear();
    }
    if (!l.url.empty()) {
        rvnAppendArg(l.arguments, "-url");
        rvn::sys::set_env("PHA_STARTUP_URL", l.url);
        rvnLog("putenv url: ", l.url);
    }

    if (l.selected != nullptr) {
        l.selected->SetLaunchArgs(l.load_point, l.wait, l.arguments);
    }

    l.launch_properties.SetText("ApplType", l.application_type);
    l.launch_properties.SetText("url", l.url);
    rvnPreLaunchApp(l.launch_properties, l.selected, l.launch_app);
    if (l.launch_app == 0) {
        rvnLog("Exiting because launch_app is FALSE");
        return 0;
    }

    if (!rvn::sys::has_env("ZOV_SKIP_CRT_CHECK") && rvnInitialize() && !c_runtime_present()) {
        show_error(u"Error", btk::u16::widen_or_bytes(
                                 std::string("The C runtime library of this system is required.\n"
                                             "The application cannot continue.\nPlease visit-\n ") +
                                 kRuntimeUpdatePage));
        rvnLog("Exiting with exit code -3");
        rvn::sys::open_document(kRuntimeUpdatePage);
        return -3;
    }

    if (l.selected == nullptr) {
        if (l.list.empty()) {
            if (rvnInitialize()) {
                std::string product = l.application_type == "ozme" ? "Ozm/ENGINEER" : "Application";
                auto arg = reinterpret_cast<intptr_t>(product.c_str());
                std::u16string title = EzTranslate(RVN_MSG_NO_CONFIGURATION_TITLE, "", arg);
                std::u16string text = EzTranslate(RVN_MSG_NO_CONFIGURATION_TEXT, "", arg);
                show_error(title, text);
                rvnLog("Exiting with exit code -3");
                return -3;
            }
            rvnLog("Exiting with exit code -2");
            return -2;
        }
        if (!rvnInitialize()) {
            rvnLog("Exiting with exit code -2 (2)");
            return -2;
        }
        std::unique_ptr<rvnConfigDialog> dialog = rvnConfigDialogBuild(l.list);
        if (!rvnConfigDialogRun(*dialog, l.list.front()->product)) {
            rvnLog("Exiting with exit code 1");
            return 1;
        }
        if (dialog->selected_index != -1) {
            l.selected = l.list[static_cast<size_t>(dialog->selected_index)].get();
            l.selected->SetLaunchArgs(l.load_point, l.wait, l.arguments);
        }
        dialog->DestroyIfCreated();
    }

    if (rvnRestartAware) {
        if (!rvnCreateHiddenWindow()) {
            return -1;
        }
        rvnRegisterRestart(restart_line);
    } else {
        rvnLog("Application Restart not activated/supported by OS.");
    }

    if (l.selected != nullptr) {
        l.selected->Evaluate(l.selected->load_point, l.selected->wait, l.selected->arguments);
    }

    if (rvnRestartAware) {
        int child_id = l.selected != nullptr ? l.selected->child_process_id : 0;
        // The child started for the host program: the shell running it, or the program itself when
        // its command was started without a shell.
        if (child_id != 0 && l.selected->child.valid() && l.selected->child.pid() == child_id &&
            (!l.selected->child_through_shell ||
             plat::proc::image_name(child_id) == rvn::sys::shell_image_name())) {
            rvnWaitServingWindow(l.selected->child);
        } else {
            rvnLog("Invalid Process ID : ", child_id);
        }
    }

    rvnLog("Exiting with exit code = ", rvnExitCode);
    return rvnExitCode;
}
