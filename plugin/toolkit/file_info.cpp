#include "plugin/toolkit/file_info.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr std::size_t kText = 260;

void store(char16_t* field, std::u16string_view text) {
    btk::u16::copy(field, kText, text);
}

std::u16string_view before_last_separator(std::u16string_view path) {
    std::size_t at = path.find_last_of(u"/\\");
    return at == std::u16string_view::npos ? std::u16string_view() : path.substr(0, at);
}

char16_t lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Some file in the folder whose name begins with the file name (std.tbl, std.tbl.1, ...).
bool any_version_exists(std::u16string_view folder, std::u16string_view file) {
    std::error_code ec;
    std::filesystem::path dir(btk::u16::narrow(folder.empty() ? u"." : folder));
    std::string prefix = btk::u16::narrow(file);
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

bool path_exists(std::u16string_view path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(btk::u16::narrow(path)), ec);
}

} // namespace

void CKRZ_File::SFileInfo::Reset() {
    *this = SFileInfo();
}

int CKRZ_File::KindOfExtension(const char16_t* extension) {
    struct Kind {
        const char16_t* extension;
        int kind;
    };
    static const Kind kinds[] = {{u"folder", 0}, {u"asm", 1},   {u"prt", 2},    {u"drw", 4},   {u"sec", 11},
                                 {u"tbl", 84},   {u"sym", 628}, {u"gph", 1002}, {u"hol", 2000}};
    std::u16string folded;
    for (char16_t c : btk::u16::view(extension)) {
        folded.push_back(lower(c));
    }
    for (const Kind& k : kinds) {
        if (folded == k.extension) {
            return k.kind;
        }
    }
    return 9999;
}

int CKRZ_File::KRZ_FilenameParseEXE(const char16_t* path, SFileInfo* info) {
    if (g_iTrailLevel != 0) {
        CKRZ_Text::TrailComment(u"CKRZ_File::KRZ_FilenameParseEXE()");
    }
    std::u16string_view p = btk::u16::view(path);
    store(info->szPath, p);
    std::size_t slash = p.find_last_of(u"/\\");
    std::u16string_view file = slash == std::u16string_view::npos ? p : p.substr(slash + 1);
    store(info->szFileName, file);
    std::size_t dot = file.find_last_of(u'.');
    store(info->szExtension, dot == std::u16string_view::npos ? u"folder" : file.substr(dot + 1));
    store(info->szTitle, dot == std::u16string_view::npos ? file : file.substr(0, dot));
    store(info->szFolder, before_last_separator(p));
    return 0;
}

int CKRZ_File::KRZ_FilenameParse(const char16_t* path, SFileInfo* info) {
    const char16_t* log_name = u"CKRZ_File::KRZ_FilenameParse()";
    store(info->szPath, btk::u16::view(path));
    OzmPath host_path = u"";
    btk::u16::copy(host_path, 260, btk::u16::view(path));
    OzmPath directory = u"";
    OzmName name = u"", extension = u"";
    int version = -1;
    int status = OzmFilenameParse(host_path, directory, name, extension, &version);
    info->iVersion = version;
    if (status != 0) {
        CKRZ_Text::TrailResult(u"OzmFilenameParse()", log_name, status, true);
        status = KRZ_FilenameParseEXE(path, info);
        CKRZ_Text::TrailResult(u"CKRZ_File::KRZ_FilenameParseEXE()", log_name, status, status != 0);
        return status;
    }
    std::u16string_view n = btk::u16::cut(btk::u16::view(name), 31);
    std::u16string_view e = btk::u16::cut(btk::u16::view(extension), 31);
    std::u16string dir(btk::u16::view(directory));
    if (e.empty()) {
        store(info->szPath, dir + std::u16string(n));
        store(info->szFileName, n);
        store(info->szExtension, u"folder");
    } else {
        store(info->szPath, dir + std::u16string(n) + u"." + std::u16string(e));
        store(info->szFileName, std::u16string(n) + u"." + std::u16string(e));
        store(info->szExtension, e);
    }
    std::size_t slash = dir.find_last_of(u"/\\");
    store(info->szFolder, slash == std::u16string::npos ? std::u16string_view(dir)
                                                        : std::u16string_view(dir).substr(0, slash));
    store(info->szTitle, n);
    return 0;
}

int CKRZ_File::GetFileInfo(const char16_t* path, SFileInfo* info) {
    const char16_t* log_name = u"CKRZ_File::GetFileInfo()";
    const CKRZ_TrailScope trail(log_name);
    std::u16string_view p = btk::u16::view(path);
    if (p.size() > 260) {
        CKRZ_Text::TrailFixedResult(path, log_name, u"OZM_TK_LINE_TOO_LONG");
        return OZM_TK_LINE_TOO_LONG;
    }
    CKRZ_Text::TrailComment((u"  FILENAMEPATH: " + std::u16string(p)).c_str());
    info->Reset();
    if (int status = KRZ_FilenameParse(path, info)) {
        CKRZ_Text::TrailResult(u"CKRZ_File::KRZ_FilenameParse()", log_name, status, true);
        return status;
    }
    info->iKind = KindOfExtension(info->szExtension);
    CKRZ_Text::TrailComment((u"  FILENAME:  " + std::u16string(btk::u16::view(info->szFileName))).c_str());
    CKRZ_Text::TrailComment((u"  FILETITLE: " + std::u16string(btk::u16::view(info->szTitle))).c_str());
    CKRZ_Text::TrailComment((u"  EXTENSION: " + std::u16string(btk::u16::view(info->szExtension))).c_str());
    bool versions = info->iKind != 0 && info->iKind != 9999;
    info->bExists = versions
                        ? any_version_exists(btk::u16::view(info->szFolder), btk::u16::view(info->szFileName))
                        : path_exists(p);
    CKRZ_Text::TrailComment(info->bExists ? u"  FILEEXIST: YES" : u"  FILEEXIST: NO");
    return info->bExists ? 0 : OZM_TK_E_NOT_FOUND;
}
