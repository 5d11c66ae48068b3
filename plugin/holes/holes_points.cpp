// The plug-in's datum axes and points (KRZ_HC_NR "TVQ_AXIS_SRF<id>", "TVQ_PNT_SRF<id>") handed back to
// the holes they were made for; the ones whose hole is gone are deleted.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/records.h"
#include "plugin/config/file_data.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/holes_log.h"
#include "plugin/toolkit/extdata.h"
#include "plugin/toolkit/parameter.h"
#include "plugin/toolkit/visit.h"
#include "toolkit/api/ozm_calls.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The code that reads the number skips exactly this prefix's length, so "TVQ_AXIS_SRF123" loses 12
// characters and leaves "123".
constexpr std::u16string_view kAxisPrefix = u"TVQ_AXIS_SRF";
constexpr std::u16string_view kPointPrefix = u"TVQ_PNT_SRF";

// The number that begins after the prefix's length, as the matching reads it.
int number_after(std::u16string_view text, std::size_t skip) {
    if (text.size() <= skip) {
        return 0;
    }
    return std::atoi(btk::u16::narrow(text.substr(skip)).c_str());
}

} // namespace

// Works in two passes: each hole first takes its axis and point out of the found features by
// surface id, then what is left over in this model is deleted. Without holes it returns 0 before
// any feature is looked up, so nothing is deleted then.
int CGeometrie::GetPointsAndAxes() {
    int count = 0;
    if (!m_OzmEHolesList || OzmArraySizeGet(*m_OzmEHolesList, &count) != 0 || count == 0) {
        return 0;
    }
    holes::log("\nGET POINTS AND AXES");
    holes::log("-----------------------");
    CKRZ_OzmExtdata extdata;
    extdata.Init(m_Model);
    CKRZ_Tools::SVisitData filter;
    filter.nExactMatch = 0;
    CKRZ_Tools::SParamValue wanted;
    wanted.nParamType = OZM_PARAM_STRING;
    btk::u16::copy(wanted.tParamName, 32, u"KRZ_HC_NR");
    // This is the common start of both prefixes; axis and point are told apart further down.
    btk::u16::copy(wanted.tParamValue, 81, u"TVQ_");
    filter.ParamValues.Add(wanted);
    OzmSolidFeatVisit(m_Model, CKRZ_Tools::CVisit::SolidFeatGetByParamValues, nullptr, &filter);
    CArray<OzmModelitem>& found = filter.ModelItems;
    // Taken before the matching, which shrinks the array; the final count needs the original size.
    const int found_count = static_cast<int>(found.GetSize());
    if (found_count == 0) {
        extdata.ClassUnregister(u"KRZ_TVQ_MAX_ID");
        return OZM_TK_E_NOT_FOUND;
    }
    auto** holes_list = static_cast<SHoleData**>(*m_OzmEHolesList);
    for (int h = 0; h < count && found.GetSize() > 0; ++h) {
        SHoleData* hole = holes_list[h];
        // A set owner marks a slot as filled. All three inner loops test this, so a hole with both
        // features stops searching at once.
        auto done = [hole] { return hole->AxisFeature.owner && hole->PointFeature.owner; };
        for (INT_PTR e = 0; e < hole->Elements.GetSize() && !done(); ++e) {
            const SElement& element = hole->Elements[e];
            for (INT_PTR s = 0; s < element.Surfaces.GetSize() && !done(); ++s) {
                const int surface_id = element.Surfaces[s].iSurfaceId;
                // The index moves on only when nothing was taken: after RemoveAt the next feature
                // already sits at f, and a step would skip it.
                for (INT_PTR f = 0; f < found.GetSize() && !done();) {
                    char16_t text[81] = {};
                    if (CKRZ_Parameter::Lese(&found[f], OZM_PARAM_STRING, u"KRZ_HC_NR", text, nullptr,
                                             nullptr) != 0) {
                        ++f;
                        continue;
                    }
                    std::u16string_view t = btk::u16::view(text);
                    OzmModelitem* slot = nullptr;
                    int number = 0;
                    // A filled slot is not overwritten. A second axis with the same surface id
                    // stays in the array and is up for deletion below, unless another hole takes
                    // it.
                    if (t.find(kAxisPrefix) != std::u16string_view::npos && !hole->AxisFeature.owner) {
                        number = number_after(t, kAxisPrefix.size());
                        slot = &hole->AxisFeature;
                    } else if (t.find(kPointPrefix) != std::u16string_view::npos &&
                               !hole->PointFeature.owner) {
                        number = number_after(t, kPointPrefix.size());
                        slot = &hole->PointFeature;
                    }
                    if (slot && number == surface_id) {
                        *slot = found[f];
                        found.RemoveAt(f);
                        continue;
                    }
                    ++f;
                }
            }
        }
    }
    // What is left has no hole any more; features of other models (components) are neither deleted
    // nor counted.
    std::vector<int> ids;
    for (INT_PTR f = found.GetSize() - 1; f >= 0; --f) {
        if (found[f].owner == m_Model) {
            ids.push_back(found[f].id);
        }
    }
    if (!ids.empty()) {
        const int options[] = {6, 7};
        OzmFeatureDelete(m_Model, ids.data(), static_cast<int>(ids.size()), options, 2);
    }
    // With 5 features found and 5 deleted the result is 0 and the class goes; with 3 deleted, 2
    // are still in use and it stays.
    if (found_count - static_cast<int>(ids.size()) < 1) {
        extdata.ClassUnregister(u"KRZ_TVQ_MAX_ID");
    }
    return 0;
}
