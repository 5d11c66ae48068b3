// The hole-type file holechart_types.cfg: reading it into the type list and
// writing the list back.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/records.h"
#include "plugin/config/config_lines.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/toolkit/text.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kNewestRelease = 90;
// The longest pieces a line is read in: NC_INFO and USERFORMAT texts, and every other line.
constexpr std::size_t kLongPiece = 2498;
constexpr std::size_t kPiece = 254;

// The file lists the directions as ?, -X, +X, -Y, +Y, -Z, +Z; a type keeps them as +X, -X, +Y, -Y,
// +Z, -Z, ?, the order the direction checks read. The slot of each line in the type's list:
constexpr int kDirectionOfLine[7] = {6, 1, 0, 3, 2, 5, 4};

bool is_element_keyword(const std::u16string& line) {
    return line == u"CYLINDER" || line == u"RADIUS" || line == u"CONE" || line == u"TORUS" ||
           line == u"THREAD" || line == u"THREAD_B";
}

bool is_cylinder_like(std::u16string_view kind) {
    return kind == u"CYLINDER" || kind == u"RADIUS" || kind == u"THREAD" || kind == u"THREAD_B";
}

bool is_udf_kind(std::u16string_view kind) {
    return kind == u"UDF" || kind.find(u"UDF#") != kind.npos;
}

// A leading integer; a sign may stand apart from its digits, as in "- 1".
int leading_int(const std::u16string& text) {
    std::string narrow = btk::u16::narrow(text);
    std::size_t i = narrow.find_first_not_of(" \t");
    if (i != std::string::npos && (narrow[i] == '-' || narrow[i] == '+')) {
        std::size_t digits = narrow.find_first_not_of(" \t", i + 1);
        if (digits != std::string::npos && digits > i + 1) {
            narrow.erase(i + 1, digits - i - 1);
        }
    }
    return std::atoi(narrow.c_str());
}

struct Colour {
    int rgb[3] = {};
    bool check = false;
};

bool parse_colour(const std::u16string& line, Colour& colour) {
    int extra = 0;
    int n = std::sscanf(btk::u16::narrow(line).c_str(), "%d.%d.%d.%d", &colour.rgb[0], &colour.rgb[1],
                        &colour.rgb[2], &extra);
    colour.check = n == 4 && extra == 1;
    return n >= 3;
}

std::u16string colour_text(const double shares[3], bool check) {
    std::u16string out;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            out += u'.';
        }
        out += btk::u16::number(static_cast<int>(shares[i] * 255));
    }
    if (check) {
        out += u".1";
    }
    return out;
}

std::u16string colour_log(const Colour& c) {
    return u" R" + btk::u16::number(c.rgb[0]) + u" G" + btk::u16::number(c.rgb[1]) + u" B" +
           btk::u16::number(c.rgb[2]);
}

// File order of the six lines: value, lower and upper tolerance, depth, lower and upper tolerance.
constexpr int kRecordIndex[6] = {0, 2, 1, 3, 5, 4};

void parse_conditions(SElement& e, const std::u16string (&lines)[6]) {
    double* limits[6] = {&e.dLimit1, &e.dLimit2, &e.dLimit3, &e.dLimit4, &e.dLimit5, &e.dLimit6};
    for (int file_index = 0; file_index < 6; ++file_index) {
        int i = kRecordIndex[file_index];
        std::u16string text;
        bool with_text = i == 0 || i == 3;
        SElement::ReadCondition(lines[file_index].c_str(), e.szNames[i], limits[i], &e.iOperator[i],
                                with_text ? &text : nullptr);
        if (i == 0) {
            e.Text1 = CString(text);
        } else if (i == 3) {
            e.Text4 = CString(text);
        }
    }
}

class TypeReader {
public:
    TypeReader(std::FILE* file, int release) : file_(file), release_(release) {}

    int Run() {
        SDefTypes current;
        int count = 0;
        std::u16string line;
        bool have_line = false;
        while (have_line || Next(line)) {
            have_line = false;
            std::u16string upper = btk::u16::unicode_upper(line);
            if (upper == u"START_DEF") {
                current = SDefTypes();
                // Only types built in memory carry 1; a matched hole takes the 0 over.
                current.iTypeInt = 0;
                std::u16string name, skipped, kind, id;
                if (!Next(name) || !Next(skipped) || !Next(kind)) {
                    break;
                }
                btk::u16::copy(current.szName, 256, name);
                btk::u16::copy(current.szKind, 256, kind);
                if (release_ > 13) {
                    if (!Next(skipped) || !Next(id)) {
                        break;
                    }
                    current.iMainElement = leading_int(id);
                }
                ++count;
                FileData::LogWrite((btk::u16::number(count) + u". " + name + u"(" + kind + u")").c_str());
            } else if (upper == u"END_DEF") {
                Finish(current);
            } else if (is_element_keyword(line)) {
                have_line = ReadElement(current, line);
            } else if (upper == u"NC_INFO") {
                int texts = release_ > 59 ? 3 : 2;
                for (int i = 0; i < texts; ++i) {
                    std::u16string text;
                    Next(text, kLongPiece);
                    current.NcTexts[i] = CString(text);
                }
            } else if (upper == u"USERFORMAT") {
                std::u16string text;
                Next(text, kLongPiece);
                current.UserFormat = CString(text);
                if (text.find(u"#GTOL>") != text.npos) {
                    g_Options.iTolPlaceholder = 1;
                }
            } else if (upper == u"UDF_DIAMETER") {
                std::u16string text;
                Next(text);
                btk::u16::copy(current.szUdfDiameter, 32, text);
            } else if (upper == u"UDF_COLOR") {
                std::u16string text;
                Colour c;
                if (Next(text) && parse_colour(text, c)) {
                    for (int i = 0; i < 3; ++i) {
                        current.UdfColor[i] = c.rgb[i] / 255.0;
                    }
                    current.iUdfColorState = 2;
                    FileData::LogWrite((u"  UDFCOLOR:" + colour_log(c)).c_str());
                    if (c.check) {
                        current.iColorCheck = 1;
                        g_Options.iColorCheck = 1;
                    }
                }
            } else if (upper == u"DIRECTIONS") {
                for (int f = 0; f < 7; ++f) {
                    std::u16string text;
                    Next(text);
                    current.iDirections[kDirectionOfLine[f]] = leading_int(text);
                }
            } else if (upper == u"PARAMETER") {
                ReadParameters(current);
            }
        }
        return count;
    }

private:
    bool Next(std::u16string& line, std::size_t piece = kPiece) {
        return tvq::read_text_piece(file_, line, piece);
    }

    void Finish(SDefTypes& current) {
        if (current.szName[0]) {
            FileData::AddDefType(current);
            FileData::LogWrite(u"    END");
        }
        current = SDefTypes();
    }

    // Reads elements while keywords follow; true when `line` holds a line still to handle.
    bool ReadElement(SDefTypes& current, std::u16string& line) {
        while (is_element_keyword(line)) {
            std::u16string lines[6];
            for (auto& l : lines) {
                Next(l);
            }
            FileData::LogWrite((u"  ELEMENT: " + line + u": " + lines[0] + u" (" + lines[1] + u"," +
                                lines[2] + u") " + lines[3] + u" (" + lines[4] + u"," + lines[5] + u")")
                                   .c_str());
            SElement e;
            btk::u16::copy(e.szKind, 32, line);
            parse_conditions(e, lines);
            bool more = Next(line);
            Colour c;
            if (more && parse_colour(line, c)) {
                for (int i = 0; i < 3; ++i) {
                    e.Color[i] = c.rgb[i] / 255.0;
                }
                e.iColorState = 2;
                FileData::LogWrite((u"  ELEMENTCOLOR:" + colour_log(c)).c_str());
                if (c.check) {
                    e.iColorCheck = 1;
                    current.iColorCheck = 1;
                    g_Options.iColorCheck = 1;
                }
                more = Next(line);
            }
            current.Elements.Add(e);
            if (!more) {
                return false;
            }
        }
        return true;
    }

    void ReadParameters(SDefTypes& current) {
        std::u16string line;
        while (Next(line)) {
            if (btk::u16::unicode_upper(line) == u"END_DEF") {
                Finish(current);
                return;
            }
            FileData::LogWrite((u"  PARAMETER: " + line).c_str());
            SParameter p;
            std::size_t eq = line.find(u'=');
            btk::u16::copy(p.szName, 32, line.substr(0, eq));
            if (eq != line.npos) {
                btk::u16::copy(p.szRequired, 256, line.substr(eq + 1));
            }
            current.Parameters.Add(p);
        }
    }

    std::FILE* file_;
    int release_;
};

void normalise_main_elements() {
    CArray<SDefTypes>& types = FileData::DefTypes();
    for (INT_PTR t = 0; t < types.GetSize(); ++t) {
        SDefTypes& type = types[t];
        INT_PTR n = type.Elements.GetSize();
        if (n == 0) {
            continue;
        }
        int index = type.iMainElement;
        if (index >= 0 && index < n && is_cylinder_like(btk::u16::view(type.Elements[index].szKind))) {
            continue;
        }
        for (INT_PTR i = 0; i < n; ++i) {
            std::u16string_view kind = btk::u16::view(type.Elements[i].szKind);
            if (kind != u"CONE" && kind != u"TORUS") {
                type.iMainElement = static_cast<int>(i);
                break;
            }
        }
    }
}

} // namespace

int FileData::ReadDefTypes(int* count) {
    LogWrite(u"READ DEFINED TYPES FROM \"holechart_types.cfg\"");
    if (g_Options.TVQ_DEBUG_INFO) {
        CKRZ_Text::MessageDisplay(u"read_def_types", g_szMsgFile);
    }
    g_Options.iColorCheck = 0;
    DefTypes().RemoveAll();
    std::FILE* file = nullptr;
    int status = OpenConfigFile(u"holechart_types.cfg", "r", &file);
    if (status != 0) {
        return status;
    }
    char word[64] = {};
    if (std::fscanf(file, "%63s", word) != 1) {
        std::fclose(file);
        return -1;
    }
    std::u16string rest_of_first;
    tvq::read_text_line(file, rest_of_first);
    std::string mark(word);
    int release = 14;
    if (btk::u16::unicode_upper(btk::u16::widen(mark)) != u"RELEASE14") {
        release = mark[0] == 'X' ? std::atoi(mark.c_str() + 1) : kNewestRelease + 1;
        if (release > kNewestRelease) {
            // The host reads the file name for "%0s" as multibyte text.
            CKRZ_Text::MessageDisplayKey(u"tvq100_msg.txt", u"tvq100_MSG_", u"60newer_release %0s",
                                         "holechart_types.cfg", nullptr);
            std::fclose(file);
            return -58;
        }
    }
    TypeReader reader(file, release);
    reader.Run();
    std::fclose(file);
    int read = static_cast<int>(DefTypes().GetSize());
    if (count) {
        *count = read;
    }
    LogWrite((u"  Number of holes defined = " + btk::u16::number(read) + u"\n").c_str());
    normalise_main_elements();
    if (read == 0) {
        CKRZ_Text::MessageDisplay(u"no_def_types_found", g_szMsgFile);
        return OZM_TK_E_NOT_FOUND;
    }
    return 0;
}

int FileData::WriteDefTypes(const CArray<SDefTypes>& types) {
    std::FILE* file = nullptr;
    int status = OpenConfigFile(u"holechart_types.cfg", "w", &file);
    if (status != 0) {
        return status;
    }
    auto line = [file](std::u16string_view text) { tvq::write_text_line(file, text); };
    line(u"X90");
    for (INT_PTR t = 0; t < types.GetSize(); ++t) {
        const SDefTypes& type = types[t];
        line(u"START_DEF");
        line(btk::u16::view(type.szName));
        line(u"TYPE");
        line(btk::u16::view(type.szKind));
        line(u"FIRST_ID");
        line(btk::u16::number(type.iMainElement));
        bool udf = is_udf_kind(btk::u16::view(type.szKind));
        if (!udf) {
            for (INT_PTR i = 0; i < type.Elements.GetSize(); ++i) {
                const SElement& e = type.Elements[i];
                line(btk::u16::view(e.szKind));
                const CString texts[6] = {e.GetConditionText1(), e.GetConditionText3(),
                                          e.GetConditionText2(), e.GetConditionText4(),
                                          e.GetConditionText6(), e.GetConditionText5()};
                for (int k = 0; k < 6; ++k) {
                    line(e.szNames[kRecordIndex[k]][0] ? texts[k].View() : u"-");
                }
                if (e.iColorState == 2) {
                    line(colour_text(e.Color, e.iColorCheck == 1));
                }
            }
        }
        line(u"NC_INFO");
        for (const CString& text : type.NcTexts) {
            line(text.View());
        }
        line(u"USERFORMAT");
        line(type.UserFormat.View());
        if (type.szUdfDiameter[0]) {
            line(u"UDF_DIAMETER");
            line(btk::u16::view(type.szUdfDiameter));
        }
        if (udf && type.iUdfColorState == 2) {
            line(u"UDF_COLOR");
            line(colour_text(type.UdfColor, type.iColorCheck == 1));
        }
        if (!type.DirectionsUnrestricted()) {
            static const char16_t* signs[7] = {u" ?", u" -X", u" +X", u" -Y", u" +Y", u" -Z", u" +Z"};
            line(u"DIRECTIONS");
            for (int d = 0; d < 7; ++d) {
                line(btk::u16::number(type.iDirections[kDirectionOfLine[d]]) + signs[d]);
            }
        }
        line(u"PARAMETER");
        for (INT_PTR p = 0; p < type.Parameters.GetSize(); ++p) {
            const SParameter& param = type.Parameters[p];
            std::u16string text(btk::u16::view(param.szName));
            if (param.szRequired[0]) {
                text += u"=";
                text += btk::u16::view(param.szRequired);
            }
            line(text);
        }
        line(u"END_DEF");
    }
    std::fclose(file);
    return 0;
}

CArray<SDefTypes>& FileData::DefTypes() {
    static CArray<SDefTypes> types;
    return types;
}

int FileData::AddDefType(const SDefTypes& type) {
    return static_cast<int>(DefTypes().Add(type));
}

int FileData::SetDefType(int index, const SDefTypes& type) {
    if (index < 0) {
        return OZM_TK_BAD_INPUTS;
    }
    DefTypes().SetAtGrow(index, type);
    return 0;
}
