// A host for the plug-in's tests inside the test program: a sorted function
// table built from the functions a test offers, recorders for what the
// plug-in hands the host, and a serious-error reporter that keeps each report.
#pragma once

#include "plugin/base/host_binding.h"
#include "toolkit/api/ozm_types_data.h"

#include <map>
#include <string>
#include <vector>

namespace fake_host {

// Everything the host recorded since the last reset.
struct Record {
    std::vector<std::string> reports; // "name:  message" of each serious-error report
    std::vector<std::u16string> resource_paths;
    std::vector<std::u16string> trail; // trail-file comments
    std::vector<std::string> messages; // keys shown in the message area, with their first argument
    int passed_version = 0;
    std::map<std::string, std::u16string> config_options; // answers of OzmConfigoptGet
    std::map<std::u16string, OzmParamvalue> parameters;   // of the one model item, by name
    std::vector<std::u16string> dialogs;                  // texts of message dialogs shown
    std::map<std::string, std::u16string> message_file;   // keys of the message file and their texts
    std::map<std::u16string, std::map<std::u16string, std::u16string>> extdata; // class -> slot -> value
    int extdata_calls = 0; // registrations, creations and writes
};
Record& record();

// The functions the table offers, by host name ("OzmTrailfileCommentWrite_v").
std::map<std::string, void*>& offered();

// Offers the session functions that the attachment calls, with answers that
// let a start pass, and clears the record.
void reset();

// The table of the offered functions, sorted by strcmp; valid until the next build.
const std::vector<OzmHostFunctionEntry>& build_table();

// Attaches the plug-in to this host as the host's start call would.
int attach(const char* version, const char* build, const char* text_dir, int language_key,
           char16_t* skew_message = nullptr, const char* exec_path = "");

} // namespace fake_host
