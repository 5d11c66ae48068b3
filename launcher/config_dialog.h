// The configuration dialog: the start files of the launch as a list (path and
// description); the user starts one of them or cancels.
#pragma once

#include "launcher/dialog_classes.h"
#include "launcher/start_file.h"

#include <memory>
#include <vector>

class rvnConfigDialog;

class rvnConfigList : public DlgList {
public:
    explicit rvnConfigList(const char* name) : DlgList(name) {}
    bool OnActivate() override;
    bool OnSelect(int count, char** names) override;

    rvnConfigDialog* dialog = nullptr;
};

class rvnConfigDialog : public DlgDialog {
public:
    using StartFiles = std::vector<std::unique_ptr<ACF_File>>;

    // rvnConfigDialogBuild.
    explicit rvnConfigDialog(const StartFiles& start_files);
    // rvnConfigDialogRun: true when the user accepted.
    bool RunFor(const std::string& product);
    // Its first steps: creates the dialog, sets title and labels, lists the
    // start files and selects the first; false when it cannot be created.
    bool Fill(const std::string& product);
    bool OnButtonActivate(DlgPushButton* button) override;
    bool Accept();

    int selected_index = -1;
    const StartFiles* start_files;
    DlgPushButton Start;
    DlgPushButton Cancel;
    rvnConfigList List1;
    DlgLayout Layout1;
};

std::unique_ptr<rvnConfigDialog> rvnConfigDialogBuild(const rvnConfigDialog::StartFiles& start_files);
bool rvnConfigDialogRun(rvnConfigDialog& dialog, const std::string& product);
