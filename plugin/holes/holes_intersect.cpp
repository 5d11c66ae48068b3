// Intersection reports of hole recognition: a hole's surface selections and their look-up by hole
// key, the collision block and the one-line hole listing of the plug-in log, and the points file
// of a colliding hole.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/records.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/holes_log.h"
#include "plugin/holes/utilities.h"
#include "plugin/toolkit/compute.h"
#include "plugin/toolkit/selection.h"
#include "plugin/toolkit/visit.h"
#include "toolkit/api/ozm_calls.h"

#include <cstdio>
#include <string>

namespace {

// A file-name part of the user's hole id: every character outside [A-Za-z0-9_-] becomes "_", so no
// id can name another folder.
std::string file_name_part(const char16_t* text) {
    // The result keeps one character per UTF-16 unit, so "A/1.5" becomes "A_1_5" and an empty id
    // stays empty.
    std::string out;
    for (char16_t c : btk::u16::view(text)) {
        bool keep = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                    c == u'_' || c == u'-';
        out += keep ? static_cast<char>(c) : '_';
    }
    return out;
}

// A null selection, a failed name query and an empty name all end in the same fallback, so the
// caller has a usable name in each case.
std::string csys_name(OzmSelection csys) {
    char16_t name[81] = {};
    if (!csys || CKRZ_Selection::NameGet(csys, name) != 0 || !name[0]) {
        return "OUTPUT_CSYS";
    }
    return btk::u16::narrow(name);
}

// Travels as the void* data of the nested visits, from the surface's contours to their edges to
// widen(). It owns nothing; record is the caller's and is updated in place.
struct SExtremesSearch {
    const SHoleData* hole;
    double (*to_chart)[4];
    OzmSurface own;
    OzmSurface other;
    SIntersection* record;
    bool changed;
};

// x is the signed depth of p along the hole axis, a true length only while Direction has length 1.
// With position (0, 0, 10), direction (0, 0, -1) and p (5, 0, 4) it is 6; the sideways 5 does not
// count. The record's present depths are the limits to beat, so the caller must preset them, and
// calls on the same record keep widening it.
void widen(SExtremesSearch& search, const double* p) {
    double x = 0;
    for (int i = 0; i < 3; ++i) {
        x += (p[i] - search.hole->Position[i]) * search.hole->Direction[i];
    }
    SIntersection& r = *search.record;
    if (x < r.dNearestDepth) {
        r.dNearestDepth = x;
        CKRZ_Tools::CCompute::PointCopy(p, r.NearestPoint);
        CKRZ_Tools::CCompute::PointTransform(search.to_chart, p, r.NearestPointCsys);
        search.changed = true;
    }
    // Not an else branch: the first point tested can be the nearest and the farthest at once.
    if (x > r.dFarthestDepth) {
        r.dFarthestDepth = x;
        CKRZ_Tools::CCompute::PointCopy(p, r.FarthestPoint);
        CKRZ_Tools::CCompute::PointTransform(search.to_chart, p, r.FarthestPointCsys);
        search.changed = true;
    }
}

// Only an edge between the two surfaces, in either order, lies on the intersection. The extremes
// are therefore taken from the tessellation points of shared edges. Each path returns 0, so an
// edge that cannot be read does not report an error to the visit.
int shared_edge(OzmEdge edge, int, void* data) {
    auto& search = *static_cast<SExtremesSearch*>(data);
    OzmSurface a = nullptr, b = nullptr;
    if (OzmEdgeNeighborsGet(edge, &a, &b) != 0 ||
        !((a == search.own && b == search.other) || (a == search.other && b == search.own))) {
        return 0;
    }
    OzmArray points = nullptr;
    if (OzmEdgeTessellationGet(edge, &points) != 0) {
        return 0;
    }
    int n = 0;
    OzmArraySizeGet(points, &n);
    for (int i = 0; i < n; ++i) {
        // The array holds three doubles per point, so point i starts at offset 3 * i.
        widen(search, static_cast<const double*>(points) + 3 * i);
    }
    OzmArrayFree(&points);
    return 0;
}

int contour_edges(OzmContour contour, int, void* data) {
    auto& search = *static_cast<SExtremesSearch*>(data);
    OzmContourEdgeVisit(search.own, contour, shared_edge, nullptr, data);
    return 0;
}

} // namespace

// Returns 1 if at least one point widened the record. 0 covers both the case without such a point
// and surfaces that could not be obtained, and the record is then unchanged.
int SHoleData::IntersectionExtremes(OzmMatrix to_chart, OzmSelection other, SIntersection* intersection,
                                    const OzmModelitem* hole_surface) const {
    OzmModelitem other_item;
    SExtremesSearch search{this, to_chart, nullptr, nullptr, intersection, false};
    if (OzmGeomitemToSurface(hole_surface, &search.own) != 0 ||
        OzmSelectionModelitemGet(other, &other_item) != 0 ||
        OzmGeomitemToSurface(&other_item, &search.other) != 0) {
        return 0;
    }
    OzmSurfaceContourVisit(search.own, contour_edges, nullptr, &search);
    return search.changed ? 1 : 0;
}

// Ownership in the result is mixed: a selected feature is expanded into newly allocated
// selections, one per surface, while selected surfaces and element surfaces are the hole's own
// handles. Entries whose item or path cannot be read are left out, and a surface reached both ways
// appears twice.
std::vector<OzmSelection> CUtilities::GetHoleSurfaceSelections(const SHoleData* hole) {
    std::vector<OzmSelection> list;
    for (INT_PTR i = 0; i < hole->FeatureSelections.GetSize(); ++i) {
        OzmSelection selection = hole->FeatureSelections[i];
        OzmModelitem item;
        OzmAsmcomppath path;
        if (OzmSelectionModelitemGet(selection, &item) != 0 ||
            OzmSelectionAsmcomppathGet(selection, &path) != 0) {
            continue;
        }
        if (item.type == OZM_TYPE_FEATURE) {
            CArray<OzmModelitem> surfaces;
            OzmFeatureGeomitemVisit(&item, OZM_TYPE_SURFACE, CKRZ_Tools::CVisit::CollectItems, nullptr,
                                    &surfaces);
            for (INT_PTR s = 0; s < surfaces.GetSize(); ++s) {
                OzmSelection own = nullptr;
                if (OzmSelectionAlloc(&path, &surfaces[s], &own) == 0) {
                    list.push_back(own);
                }
            }
        } else if (item.type == OZM_TYPE_SURFACE) {
            list.push_back(selection);
        }
    }
    for (INT_PTR e = 0; e < hole->Elements.GetSize(); ++e) {
        for (INT_PTR s = 0; s < hole->Elements[e].Surfaces.GetSize(); ++s) {
            list.push_back(hole->Elements[e].Surfaces[s].pSelection);
        }
    }
    return list;
}

int CUtilities::LookupHoleSurfaces(std::map<std::u16string, std::vector<OzmSelection>> map,
                                   std::u16string key, std::vector<OzmSelection>& out) {
    auto it = map.find(key);
    // -1 means the key is unknown and out is untouched; a known key without surfaces gives 0 and
    // an empty out.
    if (it == map.end()) {
        return -1;
    }
    out = it->second;
    return static_cast<int>(out.size());
}

// Lists the points in the coordinates of hole->Position, unlike WriteIntersectionPoints(), which
// writes the Csys points.
void CUtilities::LogCollision(const SHoleData* hole) {
    if (hole->Intersections.GetSize() == 0) {
        return;
    }
    FileData::LogWrite(
        holes::format("\n\t%s: Kollision gefunden!", btk::u16::narrow(hole->szNoteText).c_str()).c_str());
    for (INT_PTR i = 0; i < hole->Intersections.GetSize(); ++i) {
        const SIntersection& x = hole->Intersections[i];
        FileData::LogWrite((u"\t" + x.Name).c_str());
        FileData::LogWrite(holes::format("\tSTART DEPTH: %8.2lf", x.dNearestDepth).c_str());
        FileData::LogWrite(holes::format("\tSTART POINT: %8.2lf %8.2lf %8.2lf", x.NearestPoint[0],
                                         x.NearestPoint[1], x.NearestPoint[2])
                               .c_str());
        FileData::LogWrite(holes::format("\tEND DEPTH:   %8.2lf", x.dFarthestDepth).c_str());
        FileData::LogWrite(holes::format("\tEND POINT:   %8.2lf %8.2lf %8.2lf", x.FarthestPoint[0],
                                         x.FarthestPoint[1], x.FarthestPoint[2])
                               .c_str());
    }
}

void CUtilities::WriteIntersectionPoints(const SHoleData* hole, OzmSelection csys) {
    if (!g_Options.TVQ_DEBUG_INFO || hole->Intersections.GetSize() == 0) {
        return;
    }
    OzmPath directory = {};
    if (OzmDirectoryCurrentGet(directory) != 0) {
        return;
    }
    std::string name = csys_name(csys);
    // The directory is joined as it is, so it must already end in a separator. The coordinate
    // system "CS 1" and the note "A/2" give the file name "CS_1_A_2.pts".
    std::string path = btk::u16::narrow(directory) + file_name_part(btk::u16::widen(name).c_str()) + "_" +
                       file_name_part(hole->szNoteText) + ".pts";
    // Mode "w" replaces a file of the same name from an earlier run.
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        return;
    }
    std::fprintf(file, "! %i intersections found for %s\n", static_cast<int>(hole->Intersections.GetSize()),
                 btk::u16::narrow(hole->szNoteText).c_str());
    std::fprintf(file, "! Output CSYS: %s\n!\n", name.c_str());
    // Each intersection gives one "!" line and two coordinate lines, the nearest point before the
    // farthest.
    for (INT_PTR i = 0; i < hole->Intersections.GetSize(); ++i) {
        const SIntersection& x = hole->Intersections[i];
        std::fprintf(file, "! Intersection with %s\n", btk::u16::narrow(x.Name).c_str());
        std::fprintf(file, "%8.2lf %8.2lf %8.2lf\n", x.NearestPointCsys[0], x.NearestPointCsys[1],
                     x.NearestPointCsys[2]);
        std::fprintf(file, "%8.2lf %8.2lf %8.2lf\n", x.FarthestPointCsys[0], x.FarthestPointCsys[1],
                     x.FarthestPointCsys[2]);
    }
    std::fclose(file);
}

void CUtilities::LogHoleLine(const SHoleData* hole, int number, const char16_t* extra) {
    std::u16string line;
    // -1 leaves out the running number; CheckAllHoles() passes numbers from 1 up.
    if (number != -1) {
        line += holes::format("  %03i.", number);
    }
    // " %-15s" of a wide format pads by characters; UTF-8 through printf would pad by bytes.
    std::u16string_view type = btk::u16::view(hole->szTypeName);
    line += u" ";
    line += type;
    // "M8" gets 13 blanks; a name of 15 or more characters is kept whole and pushes the later
    // columns right.
    if (type.size() < 15) {
        line.append(15 - type.size(), u' ');
    }
    // The labels are all padded to 12 characters so that the columns after them line up; a new
    // kind needs the same width.
    switch (hole->iKind) {
    case HOLE_FEATURE:
        line += u" (UDF)      ";
        break;
    case HOLE_THRU:
        line += u" (THRU)     ";
        break;
    case HOLE_BLIND:
        line += u" (BLIND)    ";
        break;
    case HOLE_BLIND_AS_THRU:
        line += u" (*!THRU!*) ";
        break;
    default:
        line += u" (\?\?\?)      ";
        break;
    }
    line += holes::format(" DIR: %2s (%8.2lf|%8.2lf|%8.2lf)", btk::u16::narrow(hole->szDirection).c_str(),
                          hole->AxisAngles[0], hole->AxisAngles[1], hole->AxisAngles[2]);
    line += holes::format(" POS(%8.2lf|%8.2lf|%8.2lf)", hole->CsysPosition[0], hole->CsysPosition[1],
                          hole->CsysPosition[2]);
    if (extra) {
        line += u" ";
        line += btk::u16::view(extra);
    }
    FileData::LogWrite(line.c_str());
}
