// The hole recognizer CGeometrie with its records: the found hole SHoleData, its intersections
// SIntersection and the surface region SFlaechenbereich, one candidate hole on one axis.
#pragma once

#include "plugin/base/records.h"
#include "toolkit/api/ozm_types.h"

#include <string>

// One intersection of a hole with a surface of another model.
struct SIntersection {
    std::u16string Name;
    double dNearestDepth = kNoLimit;
    OzmPoint3d NearestPoint = {0, 0, 0};
    OzmPoint3d NearestPointCsys = {0, 0, 0};
    double dFarthestDepth = 0;
    OzmPoint3d FarthestPoint = {0, 0, 0};
    OzmPoint3d FarthestPointCsys = {0, 0, 0};
};

// Hole kinds.
enum : int { HOLE_UNDECIDED = 0, HOLE_THRU = 1, HOLE_BLIND = 2, HOLE_FEATURE = 3, HOLE_BLIND_AS_THRU = 4 };

// State flags of a hole.
enum : int {
    HOLE_STATE_PARAMETERS_MISSING = 0x8,
    HOLE_STATE_CONDITIONS_FAILED = 0x10,
    HOLE_STATE_OTHER_VIEW = 0x20,
    HOLE_STATE_DIRECTION_NOT_ALLOWED = 0x40,
    HOLE_STATE_UNKNOWN_SUPPRESSED = 0x80,
    HOLE_STATE_VALUE_CHANGED = 0x100,
    HOLE_STATE_UDF_REF_TYPE = 0x200,
    HOLE_STATE_UDF_NO_REF = 0x400,
    HOLE_STATE_NO_TABLE = 0x800,
    HOLE_STATE_DIRECTION_EXCLUDED = 0x1000,
};

// Surface flags of a hole.
enum : int { HOLE_SRF_TOO_LARGE = 1, HOLE_SRF_TOO_SMALL = 2, HOLE_SRF_PARTIAL = 4 };

struct SHoleData {
    SHoleData();
    SHoleData(const SHoleData& other);
    SHoleData& operator=(const SHoleData& other);
    ~SHoleData();

    // The hole's main value (a UDF hole's diameter parameter); -9, -4 or -27 when there is none.
    int GetDiameter(double* diameter) const;
    // Moves the hole's datum point to the hole's chart position; -23 without a point.
    int CreateOffsetPoint(OzmSelection csys);
    // Surface flag 4 from the angular extent of each element's surfaces.
    void CheckPartialElements(double min_half_angle);
    // No cylinder, cone or torus of the hole is a hole wall (orientation -1).
    bool AllSurfacesPositive() const;
    // Moves the hole onto the chart's zero plane along its axis (PROJECT_TO_NULL).
    void ProjectToNull(const int* directions, OzmSelection csys);

    // Turns a through hole end for end and classifies it again; -2 not a through hole, -4 no elements.
    int Reverse(CArray<SDefTypes>* types, const int* directions, OzmSelection csys);
    // Widens the intersection by the edges the hole's surface shares with the other surface; 1 widened.
    int IntersectionExtremes(OzmMatrix to_chart, OzmSelection other, SIntersection* intersection,
                             const OzmModelitem* hole_surface) const;
    // In the chart: output on and not new.
    bool IsChartedOutput() const { return iOutput != 0 && iNew == 0; }

    int iNoteInt;
    int iKind;
    int iState;
    int iSurfaceFlags;
    int iOutput;
    int iNew;
    int iReversed;
    int iIgnore;
    int iSurfaceId;
    int iFeatureId;
    int iFeatureNumber;
    int iReserved;
    int iMainElement;
    int iTypeInt;
    OzmPoint3d Position;
    OzmVector Direction;
    OzmPoint3d CsysPosition;
    OzmVector CsysDirection;
    double AxisAngles[3];
    double UdfAngles[3];
    double dMinDiameter, dMaxDiameter;
    double dLength;
    double dMaxDiameterEnd;
    double dThreadDiameter, dThreadDepth;
    char16_t szTypeName[256];
    char16_t szDirection[32];
    char16_t szFeatureName[32];
    char16_t szTableName[256];
    char16_t szTableFormat[256];
    char16_t szNoteText[256];
    CString NcTexts[3];
    CString UserFormat;
    char16_t szUdfDiameter[32];
    int iColorState;
    double Color[3];
    int iViewId, iTableId, iNoteId, iRefId;
    char16_t szRefText[81];
    CArray<SElement> Elements;
    char16_t szName[81];
    CArray<OzmSelection> FeatureSelections;
    OzmVector UdfOrientation;
    OzmVector UdfCsysOrientation;
    OzmModelitem MergeFeature;
    OzmModelitem RefItem;
    CArray<SParameter> Parameters;
    CArray<int> Integers;
    void* pTableEntry;
    int iDirectionSign;
    OzmModelitem AxisFeature;
    OzmModelitem PointFeature;
    OzmSelection PointCsys;
    CArray<SIntersection> Intersections;
    // The first two steps of a stepped hole given by user parameters (STAVOLEN).
    double dStepDiameter[2];
    double dStepDepth[2];
};

// One surface region: the surfaces of one run along one axis, in axis order.
struct SFlaechenbereich {
    SFlaechenbereich();

    char16_t szLine[256];
    OzmPoint3d AxisPoint;
    OzmVector AxisDirection;
    OzmArray Surfaces; // host array of SInnenRotFl*, owned
    int iFeatureId;
    double dAxialStart, dAxialEnd;
    int iSurfaceCount;
    double dMinDiameter, dMaxDiameter;
    double dMinStart, dMinEnd;
    double dMaxStart, dMaxEnd;
    OzmModelitem HoleFeature;

    SInnenRotFl* Surface(int i) const { return static_cast<SInnenRotFl**>(Surfaces)[i]; }
};

class CGeometrie {
public:
    CGeometrie();
    CGeometrie(const CGeometrie&) = delete;
    CGeometrie& operator=(const CGeometrie&) = delete;

    void Clear();

    // Surfaces grouped by axis into runs and regions; 0, -4 none, -3 abort, -1 or a host status.
    int ErmittleFlaechenbereiche();
    int CheckParameter(SFlaechenbereich* region, SHoleData* hole);

    // Region checks, in the order the classification runs them.
    int SameSurfacesFind(SFlaechenbereich* region);
    int DiameterSummary(SFlaechenbereich* region);
    int CheckLimitHoleDiameter(SFlaechenbereich* region);
    int CheckMinHoleDiameter(SFlaechenbereich* region);
    int CheckMinHalfAngle(SFlaechenbereich* region);
    int CheckRadii(SFlaechenbereich* region, SHoleData* hole);
    int CheckSlot(SFlaechenbereich* region, SHoleData* hole);
    int LogElements(SFlaechenbereich* region);
    int CheckThruOrBlind(SFlaechenbereich* region, OzmSelection csys, SHoleData* hole, int* sign);
    int HoleFeatureDirection(SFlaechenbereich* region, int* direction, const double* axis, OzmMatrix path_trf,
                             int feature_type);
    int CheckDirection(SFlaechenbereich* region, SHoleData* hole, int sign, OzmMatrix csys_matrix,
                       double* reference);

    // Every region becomes a found hole, typed by the hole types; 0 or -3.
    int GetHoleTypesFromAxes();
    static int CheckHoleType(SHoleData* hole, CArray<SDefTypes>* types);
    static int IsDirectionAllowed(const char16_t* direction, const int* flags);
    static int ParametersMatch(const CArray<SParameter>& type_params, const CArray<SParameter>& hole_params);

    // Feature visitor that collects UDF placement references into m_UdfPosRefList.
    static int SolidFeatVisitUdfPosRef(OzmModelitem* feature, int status, void* recognizer);

    // One collection: the set-up, the surface walk, UDF and die-design holes, points and axes, and the
    // check against the drawing's charts.
    int Init(OzmSelection csys, OzmArray* holes, CArray<SDefTypes>* types, int* directions, OzmMdl drawing);
    int CollectAllHoles();
    int GetRotFl();
    void VisitComponents();
    void RemovePatternDuplicates();
    void LogSurface();
    int GetPointsAndAxes();
    static int SolidFeatureVisitInnenrotfl(OzmModelitem* feature, int status, void* recognizer);
    int AlleUDFsErmittlen();
    int AddHoleFeatures();
    int CheckAllHoles();

    int m_bParentAssemblyPass;
    OzmAsmcomppath m_CompPath;
    OzmMdl m_pDrawing;
    char16_t m_szLine[256];
    int m_Status;
    OzmMdl m_Model;
    int m_nUdfPosRef;
    OzmArray m_UdfPosRefList;   // host array of OzmSelection
    OzmArray m_InnenRotFlListe; // host array of SInnenRotFl*
    int m_nInnenRotFl;
    OzmArray m_FlaechenbereichsListe; // host array of SFlaechenbereich*
    int m_nFlaechenbereiche;
    OzmSelection m_CsysSel;
    OzmMatrix m_CsysMatrix;
    OzmMatrix m_CsysMatrixInv;
    OzmArray* m_OzmEHolesList; // the caller's host array of SHoleData*
    CArray<SDefTypes>* m_pDefTypes;
    int* m_pDirections;

private:
    void FreeRegions();
    void FreeSurfaces();
    // The region checks in their order; give the direction sign and the reference distance.
    void RunRegionChecks(SFlaechenbereich* region, SHoleData* hole, int* sign, double* reference);
    // A copy of the hole onto the hole list; 0 or the host's status.
    int AppendHole(const SHoleData& hole, int appended);
};
