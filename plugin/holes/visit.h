// CVisit: the host visit callbacks of hole recognition (surface and parameter collectors, the
// contour-edge search, first-item visitors, the feature search by name or role) and their data.
#pragma once

#include "platform/mfc/carray.h"
#include "toolkit/api/ozm_types.h"

struct SParameter;

class CVisit {
public:
    virtual ~CVisit() = default;

    // The search of CVisit::ContourEdgeVisit: mode 0 first edge centred within tolerance, 1 the
    // nearest edge, any other the first edge of the radius.
    struct SContourSearch {
        OzmSurface Surface = nullptr;
        double dRadius = 0;
        OzmPoint3d Center = {0, 0, 0};
        int iMode = 0;
        double dBest = 9999999.0;
        OzmEdge Edge = nullptr;
    };

    struct SFeatureSearch {
        int iType = 3;
        char16_t szName[32] = {};
        OzmSelection Selection = nullptr;
    };

    // data: CArray<OzmModelitem>.
    static int CollectRotFlItems(OzmModelitem* item, int status, void* data);
    // data: CArray<SParameter>.
    static int CollectParameters(OzmParameter* param, int status, void* data);
    static int ContourVisit(OzmContour contour, int status, void* data);
    static int ContourEdgeVisit(OzmEdge edge, int status, void* data);
    // data: OzmModelitem.
    static int FirstActiveFeature(OzmModelitem* feature, int status, void* data);
    static int FirstActiveGeomitem(OzmModelitem* item, int status, void* data);
    // data: OzmModelitem. Coordinate systems are model items here, so the slot takes a copy: the
    // visited item lives only as long as the host's visit.
    static int FirstItem(OzmModelitem* item, int status, void* data);
    static int AppendModelitem(OzmModelitem* item, int status, void* data);
    static int FeatureByNameOrRole(OzmModelitem* feature, int status, void* data);
};
