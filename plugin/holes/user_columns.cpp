// The user columns of a hole: its parameters U_DM1..U_DM5 (diameters) and U_T1..U_T5 (depths) become
// the values and depths of its elements 1 to 5, in the customer variant STAVOLEN only.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/options.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/utilities.h"

#include <string>

void CUtilities::UserColumns(SHoleData* hole) {
    if (!g_Options.STAVOLEN || !hole) {
        return;
    }
    for (INT_PTR i = 0; i < hole->Parameters.GetSize(); ++i) {
        const SParameter& p = hole->Parameters[i];
        std::u16string_view name = btk::u16::view(p.szName);
        bool diameter = name.size() == 5 && name.substr(0, 4) == u"U_DM";
        bool depth = name.size() == 4 && name.substr(0, 3) == u"U_T";
        if (!diameter && !depth) {
            continue;
        }
        int column = name.back() - u'0';
        if (column < 1 || column > 5) {
            continue;
        }
        while (hole->Elements.GetSize() < column) {
            hole->Elements.Add(SElement());
        }
        SElement& element = hole->Elements[column - 1];
        (diameter ? element.dValue : element.dDepth) = p.dValue;
    }
}
