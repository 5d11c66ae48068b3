// Tolerances of a hole element taken from the dimensions of the feature that made it: the dimension
// that gives the element's value and the one that gives its length.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/records.h"
#include "plugin/config/options.h"
#include "plugin/holes/utilities.h"
#include "plugin/holes/visit.h"
#include "plugin/toolkit/dimension.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <cmath>

namespace {

// Largest difference, inclusive, at which two values count as equal. It is absolute and serves
// lengths and cone angles alike.
constexpr double kDimTolerance = 0.0001;

bool same_value(double a, double b) {
    return std::fabs(a - b) <= kDimTolerance;
}

// Tells whether a dimension describes the element's value. A cylinder of 8 is met by a type 4
// dimension of 8 or a type 3 dimension of 4, a cone of 60 by a type 21 dimension of 60 or 30, and
// a torus of 4 only by a type 3 dimension of 4. Kinds compare exactly, and an unlisted kind gets
// nothing.
bool gives_value(std::u16string_view kind, const CKRZ_Dimension::SDimData& dim, double v) {
    if (kind == u"CYLINDER" || kind == u"RADIUS" || kind == u"THREAD" || kind == u"THREAD_B") {
        return (dim.type == 4 && same_value(dim.value, v)) || (dim.type == 3 && same_value(dim.value, v / 2));
    }
    if (kind == u"CONE") {
        return dim.type == 21 && (same_value(dim.value, v) || same_value(2 * dim.value, v));
    }
    return kind == u"TORUS" && dim.type == 3 && same_value(dim.value, v);
}

// These are the kinds that gives_value knows as well; a new kind has to be entered in both to get
// value and depth tolerances.
bool has_length(std::u16string_view kind) {
    return kind == u"CYLINDER" || kind == u"RADIUS" || kind == u"THREAD" || kind == u"THREAD_B" ||
           kind == u"CONE" || kind == u"TORUS";
}

// The first geometric tolerance placed on the dimension goes to `gtol`; without one, `gtol` keeps
// what an earlier dimension gave it.
void take_attached_gtol(const CArray<OzmModelitem>& gtols, const OzmDimension& dimension,
                        OzmModelitem* gtol) {
    for (INT_PTR i = 0; i < gtols.GetSize(); ++i) {
        int type = 0;
        OzmModelitem attached{};
        // Type, id and owner must all agree, because an id alone can occur again in another model.
        if (OzmGtolPlacementGet(&gtols[i], &type, &attached) == 0 && (type == 1 || type == 2) &&
            attached.type == dimension.type && attached.id == dimension.id &&
            attached.owner == dimension.owner) {
            *gtol = gtols[i];
            return;
        }
    }
}

} // namespace

// Finds the dimensions by comparing numbers with the element's value and depth, which are read and
// not changed. All dimensions are looked at, so of several matches the last one sets the fields.
// When the feature has no dimensions, the element stays as it is and the result is still 0.
int CUtilities::GetGtolLimits(const OzmModelitem* feature, SElement* e) {
    OzmArray dims = nullptr;
    if (CKRZ_Dimension::GetFeatureDimensions(feature, &dims) != 0 || !dims) {
        return 0;
    }
    int count = 0;
    OzmArraySizeGet(dims, &count);
    CArray<OzmModelitem> gtols;
    bool with_gtols = g_Options.iTolPlaceholder != 0 && count > 0;
    if (with_gtols) {
        // The tolerances are collected once for the whole model; the loop then picks from this
        // list for each matching dimension.
        OzmMdlGtolVisit(feature->owner, CVisit::AppendModelitem, nullptr, &gtols);
    }
    std::u16string_view kind = btk::u16::view(e->szKind);
    for (int i = 0; i < count; ++i) {
        const CKRZ_Dimension::SDimData& dim = static_cast<CKRZ_Dimension::SDimData*>(dims)[i];
        // Every dimension of the feature is written, including those that match nothing below,
        // which shows why an element got no tolerance.
        if (g_Options.TVQ_DEBUG_INFO == 2) {
            char line[256];
            std::snprintf(line, sizeof line, "FEAT: %i   DIM: %i|%s   VALUE: %.3lf", feature->id,
                          dim.dimension.id, btk::u16::narrow(btk::u16::view(dim.symbol)).c_str(), dim.value);
            OzmTrailfileCommentWrite(btk::u16::widen(line).c_str());
            std::snprintf(line, sizeof line, "   LOWERLIMIT: %.3lf", dim.lower);
            OzmTrailfileCommentWrite(btk::u16::widen(line).c_str());
            std::snprintf(line, sizeof line, "   UPPERLIMIT: %.3lf", dim.upper);
            OzmTrailfileCommentWrite(btk::u16::widen(line).c_str());
        }
        if (gives_value(kind, dim, e->dValue)) {
            e->dValueTolUp = dim.upper;
            e->dValueTolLow = dim.lower;
            e->iValueTolLabel = dim.has_tollabel;
            btk::u16::copy(e->szValueText, 256, btk::u16::view(dim.tol_label));
            e->iValueDecimals = dim.decimals;
            btk::u16::copy(e->szValuePrefix, 256, btk::u16::view(dim.prefix));
            btk::u16::copy(e->szValueSuffix, 256, btk::u16::view(dim.suffix));
            if (with_gtols && gtols.GetSize() > 0) {
                take_attached_gtol(gtols, dim.dimension, &e->ValueGtol);
            }
        }
        // Tested on its own and not as an else. Type 9 is none of the types gives_value accepts,
        // so one dimension fills either the value or the depth, never both.
        if (has_length(kind) && dim.type == 9 && same_value(dim.value, e->dDepth)) {
            e->dDepthTolUp = dim.upper;
            e->dDepthTolLow = dim.lower;
            e->iDepthTolLabel = dim.has_tollabel;
            btk::u16::copy(e->szDepthText, 256, btk::u16::view(dim.tol_label));
            e->iDepthDecimals = dim.decimals;
            btk::u16::copy(e->szDepthPrefix, 256, btk::u16::view(dim.prefix));
            btk::u16::copy(e->szDepthSuffix, 256, btk::u16::view(dim.suffix));
            if (with_gtols && gtols.GetSize() > 0) {
                take_attached_gtol(gtols, dim.dimension, &e->DepthGtol);
            }
        }
    }
    // The loop works on references into this array, so it can be freed only now; the texts have
    // been copied into the element.
    OzmArrayFree(&dims);
    return 0;
}
