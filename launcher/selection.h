// The state of one launch and the steps that choose what it starts: the
// start-file selection, the .pha file and the pre-launch decision.
#pragma once

#include "launcher/properties.h"
#include "launcher/start_file.h"

#include <memory>
#include <string>
#include <vector>

struct rvnLaunch {
    std::string load_point;
    std::string bin_dir;
    std::string start_file;
    std::string object_file;
    std::string pha_file;
    std::string application_type;
    std::string arguments;
    std::string url;
    int wait = 0;
    int launch_app = 1;
    int pha_mode = 0;
    // Candidate start files in listing order; they live until the process ends.
    std::vector<std::unique_ptr<ACF_File>> list;
    ACF_File* selected = nullptr;
    EzPropSet launch_properties;
    EzPropSet pha_properties;
};

// Chooses the application type, lists the start files of that type and
// selects one when the choice is already clear.
void rvnSelectStartFile(rvnLaunch& launch);

// Reads "key=value" lines into the set; false when the file cannot be opened.
bool rvnReadPhaFile(const std::string& path, EzPropSet& properties);
// Decides by application type whether anything is to be started.
void rvnPreLaunchApp(EzPropSet& properties, ACF_File* selected, int& launch_app);
void rvnPreLaunchUlmarvconf(EzPropSet& properties, ACF_File* selected, int& launch_app);
