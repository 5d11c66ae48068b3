// Condition texts of hole-type elements; thread names from holechart_threadnames.cfg, or "M" and the
// diameter.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/records.h"
#include "plugin/config/config_lines.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/tables/tabelle.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

int CTabelle::ParseCondition(const char16_t* text, std::vector<std::u16string>& words) {
    return SElement::ParseCondition(text, words);
}

int CTabelle::ReadCondition(const char16_t* text, char16_t* name, double* value, int* code,
                            std::u16string* trailing) {
    return SElement::ReadCondition(text, name, value, code, trailing);
}

int CTabelle::ThreadNameLookup(double diameter, char16_t* name, std::size_t size,
                               const double* hole_diameter) {
    if (size == 0) {
        return 0;
    }
    name[0] = 0;
    std::FILE* file = nullptr;
    if (FileData::OpenConfigFile(u"holechart_threadnames.cfg", "r", &file) != 0 || !file) {
        return 0;
    }
    bool by_hole = hole_diameter && btk::u16::view(g_Options.DIAMETER_FOR_THREADNAMES) == u"HOLE";
    double wanted = by_hole ? *hole_diameter : diameter;
    bool found = false;
    std::u16string line;
    while (!found && tvq::read_text_line(file, line)) {
        if (line.empty() || line[0] == u'!') {
            continue;
        }
        std::string narrow = btk::u16::narrow(line);
        char designation[256] = {};
        char number[256] = {};
        if (std::sscanf(narrow.c_str(), "%255s %255s", designation, number) != 2) {
            continue;
        }
        if (std::fabs(std::strtod(number, nullptr) - wanted) < 0.0001) {
            btk::u16::copy(name, size, btk::u16::widen(designation));
            found = true;
        }
    }
    std::fclose(file);
    if (!found) {
        char text[64];
        if (diameter - std::floor(diameter) < 0.0001) {
            std::snprintf(text, sizeof text, "M%.0lf", diameter);
        } else {
            std::snprintf(text, sizeof text, "M%g", diameter);
        }
        btk::u16::copy(name, size, btk::u16::widen(text));
    }
    return 0;
}
