// The chart's cell-text language over hole, element, parameter, run and drawing values: each step
// fills the placeholders it knows in the text as it stands, and what is left decides the end.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/records.h"
#include "plugin/config/options.h"
#include "plugin/config/table_formats.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/utilities.h"
#include "plugin/holes/variants.h"
#include "plugin/tables/charts/cell_text.h"
#include "plugin/tables/output_table.h"
#include "plugin/tables/tabelle.h"
#include "plugin/toolkit/parameter.h"
#include "plugin/toolkit/tools.h"
#include "toolkit/api/ozm_calls.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>

using celltext::Placeholder;
using celltext::Text;

namespace {

constexpr std::size_t kCapacity = 256;

enum Column : int {
    kNr,
    kDir,
    kType,
    kX,
    kY,
    kZ,
    kXVec,
    kYVec,
    kZVec,
    kXAng,
    kYAng,
    kZAng,
    kXAngUdf,
    kYAngUdf,
    kZAngUdf,
    kRadius,
    kAngle,
    kUser,
    kIndex
};

// Header text first, then the fixed name; the same name once.
std::vector<std::u16string> names_of(int column) {
    std::vector<std::u16string> names{std::u16string(btk::u16::view(g_Options.szColumnTitles[column]))};
    std::u16string fixed(btk::u16::view(g_Options.szColumnPlaceholders[column]));
    if (fixed != names[0]) {
        names.push_back(fixed);
    }
    return names;
}

// The number forms of one value name: its first argument form, then "<NAME>" and "<+NAME>". The
// plain form carries the symbol only when asked.
void number_forms(Text& text, std::u16string_view name, double value, int digits, int own_decimals,
                  const char16_t* symbol = nullptr, bool symbol_on_plain = false) {
    if (name.empty() || name == u"-") {
        return;
    }
    // A value name such as "D#ABS_DEPTH" reads as name and keyword.
    std::u16string_view keyword;
    if (std::size_t hash = name.find(u'#'); hash != std::u16string_view::npos) {
        keyword = name.substr(hash);
        name = name.substr(0, hash);
    }
    if (std::optional<Placeholder> p = text.FirstArgumentForm(name, keyword)) {
        text.ReplaceSame(*p, celltext::FormatNumber(*p, value, own_decimals, symbol));
    }
    std::u16string plain = celltext::PlainNumber(value, digits);
    std::u16string shown = symbol_on_plain && symbol ? std::u16string(symbol) + plain : plain;
    text.Resolve([&](const Placeholder& p) -> std::optional<std::u16string> {
        if (p.join || p.arg_mark != 0 || !celltext::NameMatches(p.name, name) ||
            !(keyword.empty() ? p.keyword.empty() : celltext::NameMatches(p.keyword, keyword))) {
            return std::nullopt;
        }
        if (!p.plus) {
            return shown;
        }
        return value < 0 ? plain : u"+" + plain;
    });
}

// "<NAME keyword>" or its first ";" form gets the value that the argument (or none) gives.
void keyword_forms(Text& text, std::u16string_view name, std::u16string_view keyword,
                   const std::function<std::u16string(const char16_t* arg)>& value) {
    if (std::optional<Placeholder> p = text.FirstArgumentForm(name, keyword)) {
        text.ReplaceSame(*p, value(p->arg.c_str()));
    }
    text.Resolve([&](const Placeholder& p) -> std::optional<std::u16string> {
        if (!p.plus && !p.join && p.arg_mark == 0 && celltext::NameMatches(p.name, name) &&
            celltext::NameMatches(p.keyword, keyword)) {
            return value(nullptr);
        }
        return std::nullopt;
    });
}

std::u16string expand(SHoleData* hole, const std::u16string& format) {
    char16_t buffer[kCapacity];
    celltext::Store(format, buffer, kCapacity);
    CTabelle::ReplacePlaceholders(hole, buffer, kCapacity);
    return std::u16string(btk::u16::view(buffer));
}

// "<NAME#'SEP'#OTHER>": NAME's value, SEP and OTHER's value, or NAME's alone when OTHER's is empty.
void join_forms(Text& text, SHoleData* hole, std::u16string_view name) {
    text.Resolve([&](const Placeholder& p) -> std::optional<std::u16string> {
        if (!p.join || p.plus || !celltext::NameMatches(p.name, name)) {
            return std::nullopt;
        }
        std::u16string arg = p.arg_mark ? u";" + p.arg : u"";
        std::u16string first = expand(hole, u"<" + p.name + arg + u">");
        std::u16string second = expand(hole, u"<" + p.other + arg + u">");
        std::u16string separator(btk::u16::cut(p.separator, 80));
        return second.empty() ? first : first + separator + second;
    });
}

struct Measure {
    const char16_t* name;
    const char16_t* upper_name;
    const char16_t* lower_name;
    double value, upper, lower;
    int kind;
    const char16_t* tolerance_text;
    int decimals;
    int gtol;
    const char16_t* prefix;
    const char16_t* suffix;
};

Measure first_measure(const SElement& e) {
    return {e.szNames[0],     e.szNames[1],   e.szNames[2],     e.dValue,
            e.dValueTolUp,    e.dValueTolLow, e.iValueTolLabel, e.szValueText,
            e.iValueDecimals, e.ValueGtol.id, e.szValuePrefix,  e.szValueSuffix};
}

Measure second_measure(const SElement& e) {
    return {e.szNames[3],     e.szNames[4],   e.szNames[5],     e.dDepth,
            e.dDepthTolUp,    e.dDepthTolLow, e.iDepthTolLabel, e.szDepthText,
            e.iDepthDecimals, e.DepthGtol.id, e.szDepthPrefix,  e.szDepthSuffix};
}

bool named(const char16_t* name) {
    std::u16string_view n = btk::u16::view(name);
    return !n.empty() && n != u"-";
}

bool tolerances_shown(int kind) {
    return kind != 1 || g_Options.GEN_TOL_OUTPUT != 0;
}

// The LIM text of the mode, itself expanded for the hole.
std::u16string lim_text(SHoleData* hole, const Measure& m, const char16_t* mode, const char16_t* arg) {
    char16_t format[kCapacity] = {};
    if (CUtilities::FormatTolerance(mode, m.upper_name, m.upper, m.lower_name, m.lower, arg, format,
                                    kCapacity) != 0) {
        return u"";
    }
    return expand(hole, format);
}

void tolerance_keywords(Text& text, SHoleData* hole, const Measure& m) {
    std::u16string_view name = btk::u16::view(m.name);
    std::u16string tol(btk::u16::view(m.tolerance_text));
    bool own_text = m.kind == 3 || m.kind == 4;
    bool shown = tolerances_shown(m.kind);
    keyword_forms(text, name, u"#TOL", [&](const char16_t*) { return tol; });
    static const char16_t* const modes[] = {u"LIM", u"(LIM)", u"SYMLIM", u"(SYMLIM)"};
    for (const char16_t* mode : modes) {
        std::u16string mode_text(mode);
        keyword_forms(text, name, u"#TOL" + mode_text, [&](const char16_t* arg) -> std::u16string {
            if (!shown) {
                return u"";
            }
            std::u16string lim = lim_text(hole, m, mode, arg);
            return own_text ? tol + u" " + lim : lim;
        });
        keyword_forms(text, name, u"#TOL|" + mode_text, [&](const char16_t* arg) -> std::u16string {
            if (!shown) {
                return u"";
            }
            return own_text ? tol : lim_text(hole, m, mode, arg);
        });
        keyword_forms(text, name, u"#" + mode_text, [&](const char16_t* arg) -> std::u16string {
            return shown ? lim_text(hole, m, mode, arg) : u"";
        });
    }
    keyword_forms(text, name, u"#SUFFIX",
                  [&](const char16_t*) { return std::u16string(btk::u16::view(m.suffix)); });
    keyword_forms(text, name, u"#PREFIX",
                  [&](const char16_t*) { return std::u16string(btk::u16::view(m.prefix)); });
    join_forms(text, hole, name);
    if (m.gtol != -1) {
        keyword_forms(text, name, u"#GTOL",
                      [&](const char16_t*) { return u"&G" + btk::u16::number(m.gtol); });
    }
}

// "<N1>" or its first ";" form.
std::optional<Placeholder> value_placeholder(const Text& text, std::u16string_view name) {
    if (std::optional<Placeholder> p = text.FirstArgumentForm(name)) {
        return p;
    }
    Placeholder plain;
    plain.name = std::u16string(name);
    plain.raw = u"<" + plain.name + u">";
    return plain;
}

void element_forms(Text& text, SHoleData* hole, int index) {
    const SElement& e = hole->Elements[index];
    std::u16string_view kind = btk::u16::view(e.szKind);
    Measure first = first_measure(e), second = second_measure(e);
    int digits = g_Options.DIGITS;
    if (kind == u"CONE") {
        const char16_t* formats[2] = {g_Options.CONE_VALUE1_FORMAT, g_Options.CONE_VALUE2_FORMAT};
        const char16_t* names[2] = {first.name, second.name};
        for (int k = 0; k < 2; ++k) {
            char16_t cone[kCapacity] = {};
            if (named(names[k]) && CTabelle::ConeCellText(&e, formats[k], cone) == 0) {
                text.ReplaceSame(*value_placeholder(text, btk::u16::view(names[k])), cone);
            }
        }
    } else if ((kind == u"THREAD" || kind == u"THREAD_B") && named(first.name)) {
        char16_t thread[kCapacity] = {};
        double core = index > 0 ? hole->Elements[index - 1].dValue : 0;
        CTabelle::ThreadNameLookup(e.dValue, thread, kCapacity, index > 0 ? &core : nullptr);
        text.ReplaceSame(*value_placeholder(text, btk::u16::view(first.name)), thread);
    }
    const char16_t* symbol = nullptr;
    if (kind == u"CYLINDER" && g_Options.DM_OUTPUT == 1) {
        symbol = g_Options.DIAMETER_SYMBOL;
    } else if (kind == u"RADIUS" && g_Options.DM_OUTPUT == 1) {
        symbol = g_Options.RADIUS_SYMBOL;
    }
    number_forms(text, btk::u16::view(first.name), first.value, digits, first.decimals, symbol, true);
    for (const Measure* m : {&first, &second}) {
        if (m == &second) {
            number_forms(text, btk::u16::view(second.name), second.value, digits, second.decimals);
        }
        if (tolerances_shown(m->kind)) {
            number_forms(text, btk::u16::view(m->upper_name), m->upper, digits, m->decimals);
            number_forms(text, btk::u16::view(m->lower_name), m->lower, digits, m->decimals);
        }
    }
    for (const Measure* m : {&first, &second}) {
        if (named(m->name)) {
            number_forms(text, std::u16string(btk::u16::view(m->name)) + u"#ABS_DEPTH",
                         std::fabs(e.dEnd - e.dStart), digits, -1);
        }
    }
    for (const Measure* m : {&first, &second}) {
        if (named(m->name)) {
            tolerance_keywords(text, hole, *m);
        }
    }
}

void parameter_forms(Text& text, SHoleData* hole, const SParameter& p) {
    std::u16string_view name = btk::u16::view(p.szName);
    if (name.empty()) {
        return;
    }
    join_forms(text, hole, name);
    int decimals = g_Options.DIGITS;
    std::optional<Placeholder> arg = text.FirstArgumentForm(name);
    if (arg) {
        decimals = std::atoi(btk::u16::narrow(arg->arg).c_str());
    }
    switch (p.iType) {
    case OZM_PARAM_DOUBLE:
        number_forms(text, name, p.dValue, decimals, -1);
        break;
    case OZM_PARAM_INTEGER:
        text.ReplacePlain(name, btk::u16::number(p.iValue));
        break;
    case OZM_PARAM_STRING:
        text.ReplacePlain(name, btk::u16::view(p.szValueText));
        break;
    default:
        break; // other value types stay as they are
    }
}

double polar_angle(double x, double y) {
    double degrees = 180 / std::numbers::pi;
    if (x > 0) {
        double a = std::atan(y / x) * degrees;
        return a < 0 ? a + 360 : a;
    }
    if (x < 0) {
        return std::atan(y / x) * degrees + 180;
    }
    return y > 0 ? 90 : (y < 0 ? 270 : 0);
}

void hole_values(Text& text, const SHoleData* hole) {
    int digits = g_Options.DIGITS;
    struct Value {
        int column;
        double value;
    };
    double x = hole->CsysPosition[0], y = hole->CsysPosition[1];
    std::vector<Value> values = {
        {kX, x},
        {kY, y},
        {kZ, hole->CsysPosition[2]},
        {kXVec, hole->CsysDirection[0]},
        {kYVec, hole->CsysDirection[1]},
        {kZVec, hole->CsysDirection[2]},
        {kXAng, hole->AxisAngles[0]},
        {kYAng, hole->AxisAngles[1]},
        {kZAng, hole->AxisAngles[2]},
    };
    if (hole->iKind == HOLE_FEATURE) {
        values.insert(
            values.end(),
            {{kXAngUdf, hole->UdfAngles[0]}, {kYAngUdf, hole->UdfAngles[1]}, {kZAngUdf, hole->UdfAngles[2]}});
    }
    values.insert(values.end(), {{kRadius, std::sqrt(x * x + y * y)}, {kAngle, polar_angle(x, y)}});
    // Every header name first, then the fixed names.
    for (std::size_t pass = 0; pass < 2; ++pass) {
        for (const Value& v : values) {
            std::vector<std::u16string> names = names_of(v.column);
            if (pass < names.size()) {
                number_forms(text, names[pass], v.value, digits, -1);
            }
        }
    }
}

// Takes out every placeholder left, with a blank or "/" in front; "<LINENUMBER>" (when numbered)
// and "<BLOCKNUMBER>" stay.
std::u16string remove_unreplaced(std::u16string all) {
    auto keep = [&](std::u16string_view from, std::u16string_view to) {
        for (std::size_t at = all.find(from); at != std::u16string::npos;
             at = all.find(from, at + to.size())) {
            all.replace(at, from.size(), to);
        }
    };
    if (g_Options.NC_ADD_LINENUMBER) {
        keep(u"<LINENUMBER>", u"#LINENUMBER#");
    }
    keep(u"<BLOCKNUMBER>", u"#BLOCKNUMBER#");
    for (;;) {
        std::size_t at = std::u16string::npos;
        for (std::u16string_view lead : {u" <", u"/<", u"<"}) {
            at = all.find(lead);
            if (at != std::u16string::npos) {
                break;
            }
        }
        if (at == std::u16string::npos) {
            break;
        }
        std::size_t close = all.find(u'>', at);
        if (close == std::u16string::npos) {
            break;
        }
        all.erase(at, close - at + 1);
    }
    if (g_Options.NC_ADD_LINENUMBER) {
        keep(u"#LINENUMBER#", u"<LINENUMBER>");
    }
    keep(u"#BLOCKNUMBER#", u"<BLOCKNUMBER>");
    return all;
}

// Column letters of a zero-based index: "A" to "Z", then "AA", "AB" and so on.
std::u16string column_letters(int index) {
    std::u16string out;
    for (int n = index; n >= 0; n = n / 26 - 1) {
        out.insert(out.begin(), char16_t(u'A' + n % 26));
    }
    return out;
}

// "<KEY=W>" or "<KEY>": the width W, 1 without "=".
int width_of(const Text& text, std::u16string_view key, int otherwise) {
    if (std::optional<Placeholder> p = text.FirstArgumentForm(key, u"", u'=')) {
        return std::atoi(btk::u16::narrow(p->arg).c_str());
    }
    return otherwise;
}

// "<IDNUM=W>" and "<IDCHAR=W>" for the number; both "-" for 0 when asked.
void identifiers(Text& text, int number, bool dash_for_zero) {
    int num_width = width_of(text, u"IDNUM", 1);
    bool has_num = text.FirstArgumentForm(u"IDNUM", u"", u'=').has_value();
    int char_width = width_of(text, u"IDCHAR", has_num ? num_width : 1);
    std::u16string digits, letters;
    if (dash_for_zero && number == 0) {
        digits = letters = u"-";
    } else {
        char16_t code[kCapacity];
        if (CKRZ_Tools::CText::NumberToCode(number, num_width, 10, u'0', code) == 0) {
            digits = code;
        }
        if (CKRZ_Tools::CText::NumberToCode(number > 0 ? number - 1 : 0, char_width, 26, u'A', code) == 0) {
            letters = code;
        }
    }
    text.Resolve([&](const Placeholder& p) -> std::optional<std::u16string> {
        bool eq_or_plain = !p.plus && p.keyword.empty() && !p.join && (p.arg_mark == u'=' || p.arg_mark == 0);
        if (eq_or_plain && celltext::NameMatches(p.name, u"IDNUM")) {
            return digits;
        }
        if (eq_or_plain && celltext::NameMatches(p.name, u"IDCHAR")) {
            return letters;
        }
        return std::nullopt;
    });
}

std::u16string first_char(std::u16string_view text) {
    return std::u16string(text.substr(0, text.empty() ? 0 : 1));
}

std::u16string today() {
    char16_t date[kCapacity] = {};
    CUtilities::FormatDate(g_Options.DATE_FORMAT, date);
    return date;
}

std::u16string table_letter(const SOutputTable* table) {
    return table ? column_letters(table->iTabChar - u'A') : u"";
}

} // namespace

int CTabelle::ReplacePlaceholders(SHoleData* hole, char16_t* out, std::size_t capacity) {
    std::u16string_view original = btk::u16::view(out);
    if (original.find(u'<') == std::u16string_view::npos || !hole) {
        return 0;
    }
    Text text(original, capacity);
    std::size_t count = text.CountOpen();
    std::u16string_view note_format = btk::u16::view(g_Options.NOTE_FORMAT);
    if (hole->szNoteText[0] == 0 && note_format.starts_with(u"<PARAM=")) {
        for (INT_PTR i = 0; i < hole->Parameters.GetSize(); ++i) {
            const SParameter& p = hole->Parameters[i];
            if (u"<PARAM=" + std::u16string(btk::u16::view(p.szName)) + u">" == note_format) {
                btk::u16::copy(hole->szNoteText, 256, btk::u16::view(p.szValueText));
            }
        }
    }
    std::u16string user(hole->UserFormat.View());
    int users = 0;
    for (const std::u16string& name : names_of(kUser)) {
        users += text.ReplacePlain(name, user);
    }
    if (users > 0) {
        std::size_t user_open = std::size_t(std::count(user.begin(), user.end(), u'<'));
        if (user_open == 0 && count == 1) {
            celltext::Store(text.Render(), out, capacity);
            return 0;
        }
        count = user_open + count - 1;
    }
    for (const std::u16string& name : names_of(kNr)) {
        text.ReplacePlain(name, btk::u16::view(hole->szNoteText));
    }
    for (const std::u16string& name : names_of(kDir)) {
        text.ReplacePlain(name, btk::u16::view(hole->szDirection));
    }
    for (const std::u16string& name : names_of(kType)) {
        text.ReplacePlain(name, btk::u16::view(hole->szTypeName));
    }
    hole_values(text, hole);
    std::u16string index(btk::u16::view(g_Options.INDEX_FORMAT));
    char16_t index_text[kCapacity];
    celltext::Store(index, index_text, kCapacity);
    ReplaceNamePlaceholders(hole->iNoteInt, index_text);
    for (const std::u16string& name : names_of(kIndex)) {
        text.ReplacePlain(name, btk::u16::view(index_text));
    }
    char16_t sign = hole->szDirection[0];
    text.ReplacePlain(u"DIR_SIGN", sign ? std::u16string(1, sign) : u"");
    text.ReplacePlain(u"-DIR_SIGN", sign == u'-' ? u"+" : (sign == u'+' ? u"-" : u""));
    if (g_Options.STAVOLEN == 0) {
        for (INT_PTR i = 0; i < hole->Elements.GetSize(); ++i) {
            element_forms(text, hole, int(i));
        }
    }
    for (INT_PTR i = 0; i < hole->Parameters.GetSize(); ++i) {
        parameter_forms(text, hole, hole->Parameters[i]);
    }
    text.ReplacePlain(u"\n", u"\n");
    text.ReplacePlain(u"\\n", u"\n");
    text.ReplacePlain(u"KEID", btk::u16::number(hole->iFeatureId));
    text.ReplacePlain(u"KENR", btk::u16::number(hole->iFeatureNumber));
    text.ReplacePlain(u"KENAME", hole->szFeatureName[0] ? std::u16string(btk::u16::view(hole->szFeatureName))
                                                        : u"FEAT_" + btk::u16::number(hole->iFeatureId));
    std::u16string result = text.Render();
    if (text.CountOpen() == count) {
        if (result.find(u"<BLOCKNUMBER>") == std::u16string::npos) {
            result.clear();
        }
    } else if (g_Options.REMOVE_UNREPLACED_PLACEHOLDER) {
        result = remove_unreplaced(result);
    }
    celltext::Store(result, out, capacity);
    return 0;
}

int CTabelle::CellText(SHoleData* hole, const STabColumn* column, char16_t* out, std::size_t capacity) {
    celltext::Store(btk::u16::view(column->szFormat), out, capacity);
    ReplacePlaceholders(hole, out, capacity);
    CVjt::CellText(*hole, column->szName, out, capacity);
    StavolenCellText(*hole, column, out, capacity);
    return 0;
}

void CTabelle::StavolenCellText(SHoleData hole, const STabColumn* column, char16_t* out,
                                std::size_t capacity) {
    if (!g_Options.STAVOLEN || hole.Elements.GetSize() == 0) {
        return;
    }
    const SElement& first = hole.Elements[0];
    std::u16string_view name = btk::u16::view(column->szName);
    auto g = [](double v) { return celltext::PlainNumber(v, -1); };
    if (!name.empty() && name == btk::u16::view(first.szNames[0])) {
        if (hole.dThreadDiameter > 0.0001) {
            ThreadNameLookup(hole.dThreadDiameter, out, capacity);
        } else {
            std::u16string symbol =
                g_Options.DM_OUTPUT == 1 ? std::u16string(btk::u16::view(g_Options.DIAMETER_SYMBOL)) : u"";
            celltext::Store(symbol + g(first.dValue), out, capacity);
        }
    } else if (!name.empty() && name == btk::u16::view(first.szNames[3])) {
        bool thread = hole.dThreadDiameter > 0.0001 && hole.dThreadDepth > 0.0001;
        celltext::Store(thread ? g(hole.dThreadDepth) + u"/" + g(first.dDepth) : g(first.dDepth), out,
                        capacity);
    }
}

int CTabelle::ReplaceIdPlaceholders(const SChartContext* chart, const SHoleData* hole, char16_t* out) {
    Text text(btk::u16::view(out));
    for (INT_PTR i = 0; i < hole->Parameters.GetSize(); ++i) {
        const SParameter& p = hole->Parameters[i];
        text.Resolve([&](const Placeholder& ph) -> std::optional<std::u16string> {
            if (ph.arg_mark == u'=' && celltext::NameMatches(ph.name, u"PARAM") &&
                ph.arg == btk::u16::view(p.szName)) {
                return std::u16string(btk::u16::view(p.szValueText));
            }
            return std::nullopt;
        });
    }
    identifiers(text, chart ? chart->iHoleNumber : 0, false);
    std::u16string_view type = btk::u16::view(hole->szTypeName);
    std::u16string_view format = btk::u16::view(hole->szTableFormat);
    text.ReplacePlain(u"HOLETYPE", type);
    text.ReplacePlain(u"1STCHARTYPE", first_char(type));
    text.ReplacePlain(u"TABFORMAT", format);
    text.ReplacePlain(u"1STCHARTAB", first_char(format));
    const SOutputTable* table = chart ? chart->pTable : nullptr;
    text.ReplacePlain(u"TABCHAR", table_letter(table));
    if (table) {
        int width = width_of(text, u"TABNUM", 1);
        char16_t code[kCapacity];
        if (CKRZ_Tools::CText::NumberToCode(table->iNumber, width, 10, u'0', code) == 0) {
            text.Resolve([&](const Placeholder& p) -> std::optional<std::u16string> {
                if (!p.plus && (p.arg_mark == u'=' || p.arg_mark == 0) &&
                    celltext::NameMatches(p.name, u"TABNUM")) {
                    return std::u16string(code);
                }
                return std::nullopt;
            });
        }
    }
    if (chart) {
        std::u16string_view view = btk::u16::view(chart->szViewName);
        text.ReplacePlain(u"VIEWID", btk::u16::number(chart->iViewId));
        text.ReplacePlain(u"VIEWNAME", view);
        text.ReplacePlain(u"1STCHARVIEW", first_char(view));
    }
    celltext::Store(text.Render(), out, kCapacity);
    return 0;
}

int CTabelle::ReplaceNamePlaceholders(int number, char16_t* out) {
    Text text(btk::u16::view(out));
    identifiers(text, number, true);
    text.ReplacePlain(u"DATE", number == 0 ? u"" : today());
    OzmMdl model = nullptr;
    bool have_model = OzmMdlCurrentGet(&model) == 0 && model;
    OzmModelitem item = {};
    have_model = have_model && OzmMdlToModelitem(model, &item) == 0;
    text.Resolve([&](const Placeholder& p) -> std::optional<std::u16string> {
        if (p.arg_mark != u'=' || !celltext::NameMatches(p.name, u"PARAM")) {
            return std::nullopt;
        }
        char16_t name[32];
        celltext::Store(p.arg, name, 32);
        char16_t value[81] = {};
        if (have_model && CKRZ_Parameter::Lese(&item, OZM_PARAM_VOID, name, value, nullptr, nullptr) == 0) {
            return std::u16string(btk::u16::view(value));
        }
        return u"?";
    });
    celltext::Store(text.Render(), out, kCapacity);
    return 0;
}

int CTabelle::ReplaceFilePlaceholders(const SChartContext* chart, const SOutputTable* table, char16_t* out) {
    Text text(btk::u16::view(out));
    if (chart) {
        text.ReplacePlain(u"MDLNAME", btk::u16::view(chart->szModelName));
        text.ReplacePlain(u"CSYSNAME", btk::u16::view(chart->szCsysName));
        text.ReplacePlain(u"VIEWID", btk::u16::number(chart->iViewId));
        text.ReplacePlain(u"VIEWNAME", btk::u16::view(chart->szViewName));
    }
    if (table) {
        text.ReplacePlain(u"TABFORMAT", table->pFormat ? btk::u16::view(table->pFormat->szTitle) : u"");
        text.ReplacePlain(u"TABCHAR", table_letter(table));
        text.ReplacePlain(u"HOLETYPE", btk::u16::view(table->szHoleType));
        text.ReplacePlain(u"DIAMETER", table->dDiameter > 0
                                           ? celltext::PlainNumber(table->dDiameter, g_Options.DIGITS)
                                           : u"-");
        text.ReplacePlain(u"DIR", btk::u16::view(table->szDirection));
    }
    text.ReplacePlain(u"DATE", today());
    celltext::Store(text.Render(), out, kCapacity);
    OzmMdl model = nullptr;
    OzmModelitem item = {};
    if (OzmMdlCurrentGet(&model) == 0 && model && OzmMdlToModelitem(model, &item) == 0) {
        CUtilities::ReplaceParamPlaceholder(&item, out, kCapacity);
    }
    return 0;
}

int CTabelle::ConeCellText(const SElement* element, const char16_t* format, char16_t* out) {
    std::u16string_view f = btk::u16::view(format);
    if (!element || btk::u16::view(element->szKind) != u"CONE" || f.empty()) {
        return -2;
    }
    struct Value {
        const char16_t* name;
        double value;
    };
    const Value values[] = {{u"DEPTH", element->dConeDepth},
                            {u"DIAMAX", element->dConeDiameterLarge},
                            {u"DIAMIN", element->dConeDiameterSmall},
                            {u"ANGLE", element->dConeAngleFull},
                            {u"HALFANGLE", element->dConeAngleFull / 2},
                            {u"HALFANGEL", element->dConeAngleFull / 2}};
    Text text(f);
    for (const Value& v : values) {
        text.Resolve([&](const Placeholder& p) -> std::optional<std::u16string> {
            if (p.plus || !p.keyword.empty() || p.join || !celltext::NameMatches(p.name, v.name)) {
                return std::nullopt;
            }
            int decimals =
                p.arg_mark ? std::abs(std::atoi(btk::u16::narrow(p.arg).c_str())) : g_Options.DIGITS;
            // A magnitude below 0.0001 is written as 0, so no "-0.000" stands in a table.
            const double value = std::fabs(v.value) < 0.0001 ? 0.0 : v.value;
            char number[512];
            std::snprintf(number, sizeof number, "%.*f", decimals, value);
            return btk::u16::widen(number);
        });
    }
    std::u16string result = text.Render();
    if (result == f) {
        return -4;
    }
    celltext::Store(result, out, kCapacity);
    return 0;
}
