// CDlg_Cfg_Main_OzmUi: the configuration dialog. This unit holds what works
// without the dialog itself: the check that the configuration files exist and
// the writers of the built-in default files.
#pragma once

#include <cstdint>

class CDlg_Cfg_Main_OzmUi {
public:
    virtual ~CDlg_Cfg_Main_OzmUi() = default;

    // 0, or -25 when no configuration directory is found or a missing file cannot be written.
    static int EnsureConfigFiles(int32_t* read_only = nullptr);

    // The built-in file of the option structure's default set at that full path; 0 or -24.
    static int WriteDefaultOptions(const char16_t* path);
    static int WriteDefaultTypes(const char16_t* path);
    static int WriteDefaultTables(const char16_t* path);
    static int WriteDefaultThreadNames(const char16_t* path);
};
