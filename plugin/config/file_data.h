// FileData: the plug-in's configuration directory and its files (options, hole types, table formats,
// thread names), the plug-in's log, and the list of hole types read from the configuration.
#pragma once

#include "platform/mfc/carray.h"
#include "plugin/base/records.h"

#include <cstddef>
#include <cstdio>

struct SOptions;
struct STabColumnList;
class CKRZ_TKUIComponent;

class FileData {
public:
    virtual ~FileData() = default;

    // The configuration directory, its files and the plug-in's log.
    static int GetConfigPath(char16_t* path);
    static int GetUserConfigPath(char16_t* path, std::size_t* value_size = nullptr);
    // One pass: "$NAME" parts become environment values; 0, or -12 when none did.
    static int ExpandConfigPath(const char16_t* path, char16_t* out, std::size_t size);
    static int OpenConfigFile(const char16_t* name, const char* mode, std::FILE** file);
    static int DeleteOptionsBackup();
    static void LogWrite(const char16_t* text);
    static int SelectOutputFileName(char16_t* name, std::size_t size, int mode, int kind);

    static int ReadDefOptions(SOptions& options);

    static int ReadDefTypes(int* count);
    static int WriteDefTypes(const CArray<SDefTypes>& types);

    static int ReadDefTablesAll(CArray<STabColumnList>& formats, int* count);
    static int ReadDefTable(const char16_t* name, STabColumnList& format);
    static int WriteDefTablesAll(const CArray<STabColumnList>& formats);
    static int WriteDefTable(const char16_t* name, const STabColumnList& format);
    static int ReadThreadNames(CKRZ_TKUIComponent& component);
    static int WriteThreadNames(const CKRZ_TKUIComponent& component);

    // Appends a copy; its index.
    static int AddDefType(const SDefTypes& type);
    // Copies into slot index, growing the list; -2 for a negative index.
    static int SetDefType(int index, const SDefTypes& type);
    static CArray<SDefTypes>& DefTypes();
};
