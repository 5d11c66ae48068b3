/*
 * Builds and runs the dialog in which the user picks one start file. RunFor fills the dialog and
 * runs it; the list and button callbacks then end it through Accept or Exit. The choice is left in
 * selected_index, an index into the caller's start file list, which the dialog only points to.
 * While the dialog is being created, toolkit errors are collected through a file-wide pointer, so
 * a failure can be explained on stderr and in the log.
 */
#include "launcher/config_dialog.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "launcher/initialize.h"
#include "launcher/log.h"
#include "launcher/ui_interface.h"
#include "ui/kernel/msg/msg.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// What the toolkit tells its user and the application while the dialog is made: for a resource that
// does not build, its file, line and component.
std::vector<std::string>* heard_errors = nullptr;

void hear_error(int level, const char* text) {
    // Passes only messages meant for the user or the application, and none marked internal, even
    // if another bit is set too.
    if (heard_errors == nullptr || (level & UI_MSG_INTERNAL) != 0 ||
        (level & (UI_MSG_USER | UI_MSG_APPLICATION)) == 0) {
        return;
    }
    std::string line = text;
    // Trailing line ends go, because the printing code adds its own.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    heard_errors->push_back(line);
}

// Creates the dialog, listening to the toolkit's errors on the way.
bool create_telling_why(rvnConfigDialog& dialog, std::vector<std::string>& errors) {
    // The listener has no parameter for a context, so this pointer tells it where to write. It is
    // set before the listener is installed and cleared after its removal, as the vector is a local
    // of the caller.
    heard_errors = &errors;
    _ui_msg_set_error_listener(hear_error);
    const bool created = dialog.CreateIfNeeded();
    _ui_msg_set_error_listener(nullptr);
    heard_errors = nullptr;
    return created;
}

} // namespace

// Keeps the address of the list, not a copy: the vector must outlive the dialog and keep its
// order, or selected_index would name another file.
rvnConfigDialog::rvnConfigDialog(const StartFiles& files)
    : DlgDialog("rvn_ui", "rvn_ui", nullptr), start_files(&files), Start("Start"), Cancel("Cancel"),
      List1("List1"), Layout1("Layout1") {
    AddChild(&Start);
    AddChild(&Cancel);
    AddChild(&List1);
    AddChild(&Layout1);
    // The list's callbacks reach the Start button and Accept through this pointer.
    List1.dialog = this;
}

bool rvnConfigDialog::Fill(const std::string& product) {
    std::vector<std::string> errors;
    if (!create_telling_why(*this, errors)) {
        std::string text =
            btk::u16::narrow(EzTranslate(RVN_MSG_DIALOG_FAILED, "Display of configuration dialog failed."));
        std::printf("%s\n", text.c_str());
        // Why, in the toolkit's words: a missing resource file, or the file, line and component of
        // one that does not build.
        for (const std::string& error : errors) {
            std::fprintf(stderr, "%s\n", error.c_str());
            rvnLog("ERROR: ", error);
        }
    } else {
        // The message argument is the address of the product's text, passed as an integer, so the
        // string has to stay alive during the call.
        SetTitle(btk::u16::narrow(EzTranslate(RVN_MSG_SELECT_CONFIGURATION, "Select an Configuration file",
                                              reinterpret_cast<intptr_t>(product.c_str())))
                     .c_str());
        Start.SetLabel(btk::u16::narrow(EzTranslate(RVN_MSG_START, "Start")).c_str());
        Cancel.SetLabel(btk::u16::narrow(EzTranslate(RVN_MSG_CANCEL, "Cancel")).c_str());
        Layout1.SetLabel(
            btk::u16::narrow(EzTranslate(RVN_MSG_CONFIGURATION_FILES, "Configuration Files")).c_str());
        for (const auto& file : *start_files) {
            List1.AddRow(file->file.c_str(), file->description.c_str(), 0);
        }
        List1.Apply();
        // Guards front(), which is undefined on an empty vector.
        if (!start_files->empty()) {
            List1.SetSelectedNames({start_files->front()->file});
        }
    }
    return created();
}

bool rvnConfigDialog::RunFor(const std::string& product) {
    Fill(product);
    return Run();
}

bool rvnConfigList::OnSelect(int count, char** /*names*/) {
    if (dialog != nullptr) {
        // Start can be pressed only while something is selected.
        dialog->Start.SetSensitive(count > 0);
    }
    return true;
}

bool rvnConfigList::OnActivate() {
    if (dialog != nullptr) {
        // Activating a row takes the same path as the Start button.
        dialog->Accept();
    }
    return true;
}

bool rvnConfigDialog::OnButtonActivate(DlgPushButton* button) {
    if (button->identity() == Cancel.identity()) {
        Exit(false);
    } else if (button->identity() == Start.identity()) {
        Accept();
    }
    return true;
}

// Ends the dialog only with exactly one name selected; otherwise it returns false and the dialog
// stays open. The name is matched against the file paths, so of two entries with the same path the
// first is chosen. The index is stored before Exit; after a cancel without an earlier accept it is
// still -1.
bool rvnConfigDialog::Accept() {
    std::vector<std::string> names;
    List1.GetSelectedNames(names);
    if (names.size() != 1) {
        return false;
    }
    for (size_t i = 0; i < start_files->size(); ++i) {
        if ((*start_files)[i]->file == names.front()) {
            selected_index = static_cast<int>(i);
            break;
        }
    }
    Exit(true);
    return true;
}

// The caller owns the dialog and must keep start_files alive as long as it exists.
std::unique_ptr<rvnConfigDialog> rvnConfigDialogBuild(const rvnConfigDialog::StartFiles& start_files) {
    return std::make_unique<rvnConfigDialog>(start_files);
}

bool rvnConfigDialogRun(rvnConfigDialog& dialog, const std::string& product) {
    return dialog.RunFor(product);
}
