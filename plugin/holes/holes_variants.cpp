// The customer variants' own routines: VJT's tolerance cell texts and HALDRING's note-text
// parameter on the hole's feature.
#include "plugin/holes/variants.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/options.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/holes_log.h"
#include "plugin/holes/utilities.h"
#include "plugin/tables/tabelle.h"
#include "plugin/toolkit/parameter.h"
#include "toolkit/api/ozm_calls.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Exactly one digit from 1 to 3; CellText turns that character straight into a number of decimals.
bool is_decimals(std::u16string_view t) {
    return t == u"1" || t == u"2" || t == u"3";
}

// A fit such as "H7" has none of these characters and is therefore no tolerance, while "+0.1" or
// "0.02" is one.
bool looks_like_tolerance(std::u16string_view t) {
    return t.find(u"),_T(") != std::u16string_view::npos ||
           t.find_first_of(u".+-") != std::u16string_view::npos;
}

// Cuts the text to leave room for the terminator. The size must be at least 1, because size - 1
// would wrap around at 0; CellText returns early for that case.
void put_cell(char16_t* out, std::size_t size, const std::u16string& text) {
    btk::u16::copy(out, size, btk::u16::cut(text, size - 1));
}

} // namespace

// Finds the longest run of digits directly after a point: "+0.02/-0.005" has runs of 2 and 3 and
// gives 3. Without a point, or with no digit behind it, the result is 0.
int CVjt::MaxDecimals(const char16_t* text) {
    std::u16string_view t = btk::u16::view(text);
    int best = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] != u'.') {
            continue;
        }
        int run = 0;
        while (i + 1 + run < t.size() && t[i + 1 + run] >= u'0' && t[i + 1 + run] <= u'9') {
            ++run;
        }
        best = std::max(best, run);
    }
    return best;
}

// Picks the value and the name of its tolerance parameter from the column, then formats both. The
// buffer keeps its content when no case applies, and a later write replaces an earlier one, so the
// tolerance parameter at the end has the last word.
void CVjt::CellText(SHoleData hole, const char16_t* column, char16_t* out, std::size_t size) {
    if (g_Options.VJT == 0 || !out || size == 0) {
        return;
    }
    std::u16string_view key = btk::u16::view(column);
    // Set when the diameter's tolerance parameter holds neither a number of decimals nor a
    // tolerance, as with "H7". It then also governs how coordinates and depth are written.
    bool fit = false;
    for (INT_PTR p = 0; p < hole.Parameters.GetSize(); ++p) {
        const SParameter& param = hole.Parameters[p];
        std::u16string_view value = btk::u16::view(param.szValueText);
        if (btk::u16::view(param.szName) == btk::u16::view(g_Options.VJT_TOL_D) && !is_decimals(value) &&
            !looks_like_tolerance(value)) {
            fit = true;
        }
    }
    // The dash stands for "no tolerance name found yet" and is tested again below.
    std::u16string name = u"-";
    double v = 0;
    if (key == u"X" || key == u"Y" || key == u"Z") {
        // The letters are consecutive, so Y gives 1, which indexes both the names and the
        // position.
        int axis = key[0] - u'X';
        const char16_t* names[3] = {g_Options.VJT_TOL_X, g_Options.VJT_TOL_Y, g_Options.VJT_TOL_Z};
        name = btk::u16::view(names[axis]);
        v = hole.CsysPosition[axis];
    } else if (key != u"DURCHMESSER" && key != u"TIEFE") {
        return;
    } else {
        // The first element that carries the column's name decides: a match on the first name
        // takes its value, one on the fourth its depth.
        for (INT_PTR e = 0; e < hole.Elements.GetSize(); ++e) {
            const SElement& element = hole.Elements[e];
            if (btk::u16::view(element.szNames[0]) == key) {
                name = btk::u16::view(g_Options.VJT_TOL_D);
                v = element.dValue;
                break;
            }
            if (btk::u16::view(element.szNames[3]) == key) {
                name = btk::u16::view(g_Options.VJT_TOL_T);
                v = element.dDepth;
                break;
            }
        }
    }
    // No element knew the column, so a hole parameter of the same name supplies the number. It is
    // written with one decimal right away, in case no tolerance parameter follows; a text that is
    // no number counts as 0.
    if (name == u"-") {
        for (INT_PTR p = 0; p < hole.Parameters.GetSize(); ++p) {
            if (btk::u16::view(hole.Parameters[p].szName) == key) {
                name = btk::u16::view(g_Options.VJT_TOL_D);
                v = std::strtod(btk::u16::narrow(hole.Parameters[p].szValueText).c_str(), nullptr);
                put_cell(out, size, holes::format("%.1lf", v));
                break;
            }
        }
    }
    // These are default formats for a hole with a fit; they stay only if the loop below finds no
    // parameter for the tolerance.
    if (fit && name != u"-") {
        if (key == u"X" || key == u"Y" || key == u"Z") {
            put_cell(out, size, holes::format("%.3lf", v));
        } else if (key == u"TIEFE") {
            put_cell(out, size, holes::format("%.1lf", v));
        }
    }
    // The first string parameter with the tolerance's name settles the cell. For a value of 12.5,
    // "2" gives "12.50", "+0.025" gives "12.500 +0.025" and "H7" gives "12.50 H7".
    for (INT_PTR p = 0; p < hole.Parameters.GetSize(); ++p) {
        const SParameter& param = hole.Parameters[p];
        if (param.iType != OZM_PARAM_STRING || btk::u16::view(param.szName) != name) {
            continue;
        }
        std::u16string_view t = btk::u16::view(param.szValueText);
        std::string text = btk::u16::narrow(param.szValueText);
        if (is_decimals(t)) {
            put_cell(out, size, holes::format("%.*lf", t[0] - u'0', v));
        } else if (looks_like_tolerance(t)) {
            put_cell(out, size, holes::format("%.*lf %s", MaxDecimals(param.szValueText), v, text.c_str()));
        } else {
            put_cell(out, size, holes::format("%.2lf %s", v, text.c_str()));
        }
        break;
    }
}

// The feature comes from the reference item for a hole of kind HOLE_FEATURE, otherwise from the
// stored feature id, where -1 means there is none. Without a feature nothing is written.
void CUtilities::WriteHoleParameter(CTabelle* table, int index) {
    if (g_Options.HALDRING == 0 || !table || index < 0 || index >= table->m_Holes.GetSize()) {
        return;
    }
    const SHoleData* hole = table->m_Holes[index];
    OzmModelitem feature;
    if (hole->iKind == HOLE_FEATURE) {
        if (OzmGeomitemFeatureGet(&hole->RefItem, &feature) != 0) {
            return;
        }
    } else if (hole->iFeatureId == -1 ||
               OzmModelitemInit(table->m_Model, hole->iFeatureId, OZM_TYPE_FEATURE, &feature) != 0) {
        return;
    }
    const char16_t* name = g_Options.szColumnTitles[0];
    // The parameter's result is not needed: the note already shows the text.
    if (btk::u16::length(hole->szNoteText) < 80) {
        CKRZ_Parameter::Erzeuge(&feature, OZM_PARAM_STRING, name, hole->szNoteText, 0, 0);
    } else {
        CKRZ_Parameter::ErzeugeLang(&feature, name, hole->szNoteText);
    }
}
