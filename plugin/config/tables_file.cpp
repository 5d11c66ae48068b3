// Table-format files (holechart_tables.cfg and the further formats listed in
// holechart_formats/formate.txt) and the thread-name file.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/records.h"
#include "plugin/config/config_lines.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/config/table_formats.h"
#include "plugin/toolkit/text.h"
#include "plugin/ui/component.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr const char16_t* kFormatsDir = u"holechart_formats/";
constexpr const char16_t* kFormatList = u"holechart_formats/formate.txt";

constexpr const char16_t* kStandardWords[19] = {
    u"NR",        u"DIR",    u"TYPE",  u"X",     u"Y",     u"Z",         u"X_VEC",
    u"Y_VEC",     u"Z_VEC",  u"X_ANG", u"Y_ANG", u"Z_ANG", u"X_ANG_UDF", u"Y_ANG_UDF",
    u"Z_ANG_UDF", u"RADIUS", u"ANGLE", u"USER",  u"INDEX",
};

// These columns carry no number of decimals in their placeholder.
bool without_decimals(int i) {
    return i <= 2 || i >= 17;
}

void replace_all(std::u16string& text, std::u16string_view from, std::u16string_view to) {
    if (from == to) {
        return;
    }
    for (std::size_t at = text.find(from); at != text.npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Standard placeholders between their fixed words and the option structure's names.
std::u16string convert_format(std::u16string text, bool to_placeholders) {
    for (int i = 0; i < 19; ++i) {
        std::u16string word = kStandardWords[i];
        std::u16string placeholder(btk::u16::view(g_Options.szColumnPlaceholders[i]));
        const std::u16string& from = to_placeholders ? word : placeholder;
        const std::u16string& to = to_placeholders ? placeholder : word;
        replace_all(text, u"<" + from + u">", u"<" + to + u">");
        if (!without_decimals(i)) {
            replace_all(text, u"<" + from + u";", u"<" + to + u";");
        }
    }
    return text;
}

int standard_column(std::u16string_view name, bool by_placeholder) {
    for (int i = 0; i < 19; ++i) {
        if (name ==
            (by_placeholder ? btk::u16::view(g_Options.szColumnPlaceholders[i]) : kStandardWords[i])) {
            return i;
        }
    }
    return -1;
}

bool accepted_release(const std::string& mark) {
    for (const char* known : {"X30", "X31", "X50", "X60", "X70", "X80", "X90"}) {
        if (mark == known) {
            return true;
        }
    }
    return false;
}

// Names from formate.txt and format titles become file names: plain names only.
bool plain_file_name(std::u16string_view name) {
    return !name.empty() && name.find(u'/') == name.npos && name.find(u'\\') == name.npos &&
           name.find(u"..") == name.npos;
}

std::u16string config_dir() {
    char16_t dir[260] = {};
    if (FileData::GetUserConfigPath(dir) == 0 || FileData::GetConfigPath(dir) == 0) {
        return std::u16string(btk::u16::view(dir));
    }
    return std::u16string();
}

std::filesystem::path config_file(const std::u16string& dir, std::u16string_view name) {
    return std::filesystem::path(btk::u16::narrow(dir)) / btk::u16::narrow(name);
}

std::vector<std::u16string> read_format_list() {
    std::vector<std::u16string> names;
    std::FILE* list = nullptr;
    if (FileData::OpenConfigFile(kFormatList, "r", &list) != 0) {
        return names;
    }
    std::u16string line;
    while (tvq::read_text_line(list, line)) {
        names.push_back(line);
    }
    std::fclose(list);
    return names;
}

// Writes through a new file that then replaces the old one.
int write_replacing(const std::u16string& name, const std::vector<std::u16string>& lines) {
    std::u16string temporary = name + u".new";
    std::FILE* file = nullptr;
    int status = FileData::OpenConfigFile(temporary.c_str(), "w", &file);
    if (status != 0) {
        return status;
    }
    for (const auto& l : lines) {
        tvq::write_text_line(file, l);
    }
    bool written = std::ferror(file) == 0;
    written = std::fclose(file) == 0 && written;
    std::u16string dir = config_dir();
    std::error_code ec;
    if (!written) {
        std::filesystem::remove(config_file(dir, temporary), ec);
        return OZM_TK_CANT_WRITE;
    }
    std::filesystem::rename(config_file(dir, temporary), config_file(dir, name), ec);
    return ec ? OZM_TK_CANT_WRITE : 0;
}

std::vector<std::u16string> format_lines(const STabColumnList& format) {
    std::vector<std::u16string> lines{u"X90", std::u16string(btk::u16::view(format.szTitle)),
                                      btk::u16::number(format.TypeNames.GetSize())};
    for (INT_PTR i = 0; i < format.TypeNames.GetSize(); ++i) {
        lines.push_back(format.TypeNames[i]);
    }
    for (INT_PTR i = 0; i < format.Columns.GetSize(); ++i) {
        const STabColumn& c = format.Columns[i];
        int standard = standard_column(btk::u16::view(c.szName), true);
        lines.emplace_back(standard >= 0 ? kStandardWords[standard] : btk::u16::view(c.szName));
        lines.emplace_back(btk::u16::view(c.szWidth));
        std::u16string pattern = convert_format(std::u16string(btk::u16::view(c.szFormat)), false);
        lines.emplace_back(btk::u16::cut(pattern, 80));
        lines.emplace_back(btk::u16::view(c.szSortOrder));
        lines.emplace_back(btk::u16::view(c.szJustification));
        lines.emplace_back(btk::u16::view(c.szFontSize));
    }
    std::u16string end = u"!" + std::u16string(g_Options.VersionTexts[5].View()) + u" " +
                         std::u16string(g_Options.VersionTexts[6].View()) + u" - " +
                         std::u16string(g_Options.VersionTexts[2].View());
    lines.push_back(end);
    return lines;
}

} // namespace

void STabColumn::Init() {
    szName[0] = 0;
    btk::u16::copy(szWidth, 32, u"8");
    btk::u16::copy(szFormat, 81, u"<?;3>");
    btk::u16::copy(szSortOrder, 32, u"0");
    btk::u16::copy(szJustification, 32, u"0");
    szFontSize[0] = 0;
}

void STabColumn::Copy(const STabColumn& other) {
    *this = other;
}

void STabColumnList::Copy(const STabColumnList& other) {
    iTypeCount = other.iTypeCount;
    iColumnCount = other.iColumnCount;
    btk::u16::copy(szTitle, 256, btk::u16::view(other.szTitle));
    TypeNames.RemoveAll();
    for (INT_PTR i = 0; i < other.TypeNames.GetSize(); ++i) {
        TypeNames.Add(other.TypeNames[i]);
    }
    Columns.RemoveAll();
    for (INT_PTR i = 0; i < other.Columns.GetSize(); ++i) {
        STabColumn c;
        c.Copy(other.Columns[i]);
        Columns.Add(c);
    }
}

int FileData::ReadDefTable(const char16_t* name, STabColumnList& format) {
    std::u16string_view file_name = btk::u16::view(name);
    format = STabColumnList();
    std::u16string title =
        file_name == u"holechart_tables.cfg" ? std::u16string(u"MAIN") : std::u16string(file_name);
    if (title.rfind(kFormatsDir, 0) == 0) {
        title.erase(0, std::u16string_view(kFormatsDir).size());
    }
    btk::u16::copy(format.szTitle, 256, title);
    LogWrite((u"READ DEFINED TABLE FROM \"" + std::u16string(file_name) + u"\"").c_str());
    std::FILE* file = nullptr;
    int status = OpenConfigFile(name, "r", &file);
    if (status != 0) {
        return status;
    }
    char word[32] = {};
    std::u16string line;
    if (std::fscanf(file, "%31s", word) == 1) {
        tvq::read_text_line(file, line);
    }
    std::string mark(word);
    if (!accepted_release(mark)) {
        std::u16string shown = mark.empty() || mark[0] != 'X' ? u"X??" : btk::u16::widen(mark);
        CKRZ_Text::MessageDisplayKey(u"tvq100_msg.txt", u"tvq100_MSG_", u"60tab_ver_err", shown.c_str(),
                                     name);
        std::fclose(file);
        return -58;
    }
    int release = std::atoi(mark.c_str() + 1);
    if (release < 50) {
        for (int i = 0; i < 5; ++i) {
            tvq::read_text_line(file, line);
        }
    } else if (tvq::read_text_line(file, line)) {
        btk::u16::copy(format.szTitle, 256, line);
    }
    int types = 0;
    if (tvq::read_text_line(file, line)) {
        types = std::atoi(btk::u16::narrow(line).c_str());
    }
    LogWrite(u"  HOLETYPES:");
    for (int i = 0; i < types && tvq::read_text_line(file, line); ++i) {
        format.TypeNames.Add(line);
        LogWrite((u"    " + line).c_str());
    }
    format.iTypeCount = static_cast<int>(format.TypeNames.GetSize());
    LogWrite(u"  COLUMNS:");
    int per_block = release >= 90 ? 6 : release >= 60 ? 5 : 4;
    for (;;) {
        std::u16string block[6];
        int got = 0;
        while (got < per_block && tvq::read_text_line(file, block[got])) {
            ++got;
        }
        if (got == 0) {
            break;
        }
        bool comment = false;
        for (int i = 0; i < got; ++i) {
            comment = comment || (!block[i].empty() && block[i][0] == u'!');
        }
        if (comment || got < per_block) {
            if (got < per_block) {
                break;
            }
            continue;
        }
        STabColumn column;
        std::u16string column_name = block[0];
        std::u16string pattern = block[2];
        if (release < 60) {
            if (!column_name.empty() && column_name.back() == u' ') {
                column_name.pop_back();
            }
            int standard = standard_column(column_name, false);
            if (standard >= 0 && without_decimals(standard)) {
                pattern = u"<" + column_name + u">";
            } else {
                pattern = u"<" + column_name + u";" +
                          btk::u16::number(std::atoi(btk::u16::narrow(block[2]).c_str())) + u">";
            }
            btk::u16::copy(column.szJustification, 32, btk::u16::number(g_Options.TABLE_JUSTIFICATION));
        } else {
            btk::u16::copy(column.szJustification, 32, block[4]);
        }
        if (release >= 90) {
            btk::u16::copy(column.szFontSize, 32, block[5]);
        }
        if (pattern.find(u"#GTOL>") != pattern.npos) {
            g_Options.iTolPlaceholder = 1;
        }
        int standard = standard_column(column_name, false);
        btk::u16::copy(column.szName, 32,
                       standard >= 0 ? btk::u16::view(g_Options.szColumnPlaceholders[standard])
                                     : column_name);
        btk::u16::copy(column.szWidth, 32, block[1]);
        btk::u16::copy(column.szFormat, 81, convert_format(pattern, true));
        btk::u16::copy(column.szSortOrder, 32, block[3]);
        format.Columns.Add(column);
        LogWrite((u"    " + column_name).c_str());
    }
    format.iColumnCount = static_cast<int>(format.Columns.GetSize());
    std::fclose(file);
    return 0;
}

int FileData::ReadDefTablesAll(CArray<STabColumnList>& formats, int* count) {
    LogWrite(u"READ ALL TABLEFORMATS:");
    if (g_Options.TVQ_DEBUG_INFO) {
        CKRZ_Text::MessageDisplay(u"read_tab_formats", g_szMsgFile);
    }
    formats.RemoveAll();
    STabColumnList main;
    int status = ReadDefTable(u"holechart_tables.cfg", main);
    if (status != 0) {
        return status;
    }
    formats.Add(main);
    std::FILE* list = nullptr;
    status = OpenConfigFile(kFormatList, "r", &list);
    if (status != 0) {
        return status;
    }
    std::fclose(list);
    for (const std::u16string& name : read_format_list()) {
        if (!plain_file_name(name)) {
            LogWrite((u"  Format name refused: \"" + name + u"\"").c_str());
            continue;
        }
        STabColumnList further;
        if (ReadDefTable((kFormatsDir + name).c_str(), further) == 0) {
            formats.Add(further);
        }
    }
    int read = static_cast<int>(formats.GetSize());
    if (count) {
        *count = read;
    }
    LogWrite((u"  Number of tables defined = " + btk::u16::number(read) + u"\n").c_str());
    if (read == 0) {
        CKRZ_Text::MessageDisplay(u"no_tables_found", g_szMsgFile);
        return OZM_TK_E_NOT_FOUND;
    }
    return 0;
}

int FileData::WriteDefTable(const char16_t* name, const STabColumnList& format) {
    return write_replacing(std::u16string(btk::u16::view(name)), format_lines(format));
}

int FileData::WriteDefTablesAll(const CArray<STabColumnList>& formats) {
    if (formats.GetSize() == 0) {
        return -1;
    }
    int status = WriteDefTable(u"holechart_tables.cfg", formats[0]);
    if (status != 0) {
        return status;
    }
    std::u16string dir = config_dir();
    if (dir.empty()) {
        return -1;
    }
    std::vector<std::u16string> old_names = read_format_list();
    std::vector<std::u16string> new_names;
    int failure = 0;
    for (INT_PTR i = 1; i < formats.GetSize(); ++i) {
        std::u16string title(btk::u16::view(formats[i].szTitle));
        if (!plain_file_name(title)) {
            failure = OZM_TK_INVALID_NAME;
            continue;
        }
        int written = WriteDefTable((kFormatsDir + title).c_str(), formats[i]);
        if (written == 0) {
            new_names.push_back(title);
        } else {
            failure = written;
        }
    }
    status = write_replacing(kFormatList, new_names);
    if (status != 0) {
        return status;
    }
    std::filesystem::path formats_dir = config_file(dir, u"holechart_formats");
    for (const std::u16string& old : old_names) {
        bool kept = false;
        for (const auto& n : new_names) {
            kept = kept || n == old;
        }
        if (kept || !plain_file_name(old)) {
            continue;
        }
        std::error_code ec;
        std::filesystem::path path = formats_dir / btk::u16::narrow(old);
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec))) {
            std::filesystem::remove(path, ec);
        }
    }
    return failure;
}

int FileData::ReadThreadNames(CKRZ_TKUIComponent& component) {
    std::FILE* file = nullptr;
    int status = OpenConfigFile(u"holechart_threadnames.cfg", "r", &file);
    if (status != 0) {
        status = OpenConfigFile(u"threadnames.cfg", "r", &file);
        if (status != 0) {
            return status;
        }
    }
    std::string bytes;
    char chunk[512];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.append(chunk, n);
    }
    std::fclose(file);
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at)) {
        bytes.erase(at, 1);
    }
    component.SetValueText(btk::u16::widen(bytes).c_str());
    return 0;
}

int FileData::WriteThreadNames(const CKRZ_TKUIComponent& component) {
    std::FILE* file = nullptr;
    int status = OpenConfigFile(u"holechart_threadnames.cfg", "w", &file);
    if (status != 0) {
        return status;
    }
    std::string bytes = btk::u16::narrow(component.GetValue());
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return 0;
}
