// CKRZ_File: a file path split into folder, file name, title, extension and version, the kind of a
// host file by its extension, and whether the file exists in any of its numbered versions.
#pragma once

#include <cstddef>

class CKRZ_File {
public:
    virtual ~CKRZ_File() = default;

    struct SFileInfo {
        void Reset();

        int iKind = -1;
        int iVersion = -1;
        int bExists = 0;
        char16_t szFolder[260] = {};
        char16_t szPath[260] = {};
        char16_t szFileName[260] = {};
        char16_t szTitle[260] = {};
        char16_t szExtension[260] = {};
        char16_t szSpare[260] = {};
        void* pSpare = nullptr;
    };

    // 0 when the file exists, -4 when it does not (the record filled all the same), -6 for a path
    // over 260 characters, or the status of a failed parse.
    static int GetFileInfo(const char16_t* path, SFileInfo* info);
    // The host's parser, and the string split where the host refuses the path.
    static int KRZ_FilenameParse(const char16_t* path, SFileInfo* info);
    static int KRZ_FilenameParseEXE(const char16_t* path, SFileInfo* info);
    // 0 folder, 1 asm, 2 prt, 4 drw, 11 sec, 84 tbl, 628 sym, 1002 gph, 2000 hol, 9999 any other.
    static int KindOfExtension(const char16_t* extension);
};
