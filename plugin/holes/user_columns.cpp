// The user columns of a hole, in the customer variant STAVOLEN only: each step i (1 to 5) given by
// the type parameters U_DM<i> (diameter) and U_T<i> (depth) becomes a cylinder element whose
// measures are named by STAVOLEN_DM and STAVOLEN_TIEFE; U_DG1 and U_TG1 give the thread diameter and
// depth. The record keeps the diameters and depths of steps 1 and 2.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/options.h"
#include "plugin/holes/geometrie.h"
#include "plugin/tables/tabelle.h"

#include <string>

namespace {

const SParameter* parameter(const SHoleData& hole, std::u16string_view name) {
    for (INT_PTR i = 0; i < hole.Parameters.GetSize(); ++i) {
        if (btk::u16::view(hole.Parameters[i].szName) == name) {
            return &hole.Parameters[i];
        }
    }
    return nullptr;
}

} // namespace

void CTabelle::UserColumns(SHoleData* hole) {
    if (!g_Options.STAVOLEN || !hole) {
        return;
    }
    for (int step = 1; step <= 5; ++step) {
        const SParameter* diameter = parameter(*hole, u"U_DM" + btk::u16::number(step));
        if (!diameter) {
            continue;
        }
        SElement element;
        btk::u16::copy(element.szKind, 32, u"CYLINDER");
        btk::u16::copy(element.szNames[0], 256, btk::u16::view(g_Options.STAVOLEN_DM));
        element.dValue = diameter->dValue;
        if (const SParameter* depth = parameter(*hole, u"U_T" + btk::u16::number(step))) {
            btk::u16::copy(element.szNames[3], 256, btk::u16::view(g_Options.STAVOLEN_TIEFE));
            element.dDepth = depth->dValue;
        }
        hole->Elements.Add(element);
        if (step <= 2) {
            hole->dStepDiameter[step - 1] = element.dValue;
            hole->dStepDepth[step - 1] = element.dDepth;
        }
    }
    if (const SParameter* thread = parameter(*hole, u"U_DG1")) {
        hole->dThreadDiameter = thread->dValue;
    }
    if (const SParameter* thread = parameter(*hole, u"U_TG1")) {
        hole->dThreadDepth = thread->dValue;
    }
}
