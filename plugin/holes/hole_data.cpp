// The found-hole record, the surface region record and the recognizer's life: construction, copies
// and release of what each owns.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/holes/geometrie.h"
#include "plugin/toolkit/compute.h"
#include "plugin/toolkit/feat_create.h"
#include "plugin/toolkit/parameter.h"
#include "plugin/toolkit/selection.h"
#include "plugin/toolkit/tools.h"
#include "plugin/toolkit/visit.h"
#include "toolkit/api/ozm_calls.h"

#include <algorithm>
#include <cstring>

namespace {

// Both empty items have type -1 and a null owner, and differ only in the id: -1 for the datum
// features, 0 for the references. Test the owner to see whether one is set, as CreateOffsetPoint
// does.
constexpr OzmModelitem kNoDatum = {-1, -1, nullptr};
constexpr OzmModelitem kNoReference = {-1, 0, nullptr};

// Both arrays must have the same N, so fields of different length fail to compile instead of being
// cut or overrun.
template <std::size_t N> void copy_text(char16_t (&to)[N], const char16_t (&from)[N]) {
    std::copy(std::begin(from), std::end(from), std::begin(to));
}

template <std::size_t N> void copy_point(double (&to)[N], const double (&from)[N]) {
    std::copy(std::begin(from), std::end(from), std::begin(to));
}

} // namespace

// An id or index of -1 means not set yet. With iMainElement at -1, GetDiameter returns
// OZM_TK_NOT_IMPLEMENTED until a main element is chosen.
SHoleData::SHoleData()
    : iNoteInt(0), iKind(0), iState(0), iSurfaceFlags(0), iOutput(1), iNew(0), iReversed(0), iIgnore(0),
      iSurfaceId(-1), iFeatureId(-1), iFeatureNumber(-1), iReserved(-1), iMainElement(-1), iTypeInt(-1),
      Position(), Direction(), CsysPosition(), CsysDirection(), AxisAngles(), UdfAngles(), dMinDiameter(0),
      dMaxDiameter(0), dLength(0), dMaxDiameterEnd(0), dThreadDiameter(0), dThreadDepth(0), szTypeName(),
      szDirection(), szFeatureName(), szTableName(), szTableFormat(), szNoteText(), szUdfDiameter(),
      iColorState(0), Color(), iViewId(-1), iTableId(-1), iNoteId(-1), iRefId(-1), szRefText(), szName(),
      UdfOrientation(), UdfCsysOrientation(), MergeFeature(kNoReference), RefItem(kNoReference),
      pTableEntry(nullptr), iDirectionSign(1), AxisFeature(kNoDatum), PointFeature(kNoDatum),
      PointCsys(nullptr), dStepDiameter(), dStepDepth() {}

// Default construction runs first, so PointCsys is already null when the assignment starts.
SHoleData::SHoleData(const SHoleData& other) : SHoleData() {
    *this = other;
}

// Written out by hand because PointCsys needs a selection of its own. A field added to the record
// must be added here too, or copies silently keep the default.
SHoleData& SHoleData::operator=(const SHoleData& o) {
    // Without this check, assigning a record to itself would null PointCsys below before it could
    // be copied.
    if (this == &o) {
        return *this;
    }
    iNoteInt = o.iNoteInt;
    iKind = o.iKind;
    iState = o.iState;
    iSurfaceFlags = o.iSurfaceFlags;
    iOutput = o.iOutput;
    iNew = o.iNew;
    iReversed = o.iReversed;
    iIgnore = o.iIgnore;
    iSurfaceId = o.iSurfaceId;
    iFeatureId = o.iFeatureId;
    iFeatureNumber = o.iFeatureNumber;
    iReserved = o.iReserved;
    iMainElement = o.iMainElement;
    iTypeInt = o.iTypeInt;
    copy_point(Position, o.Position);
    copy_point(Direction, o.Direction);
    copy_point(CsysPosition, o.CsysPosition);
    copy_point(CsysDirection, o.CsysDirection);
    copy_point(AxisAngles, o.AxisAngles);
    copy_point(UdfAngles, o.UdfAngles);
    dMinDiameter = o.dMinDiameter;
    dMaxDiameter = o.dMaxDiameter;
    dLength = o.dLength;
    dMaxDiameterEnd = o.dMaxDiameterEnd;
    dThreadDiameter = o.dThreadDiameter;
    dThreadDepth = o.dThreadDepth;
    copy_text(szTypeName, o.szTypeName);
    copy_text(szDirection, o.szDirection);
    copy_text(szFeatureName, o.szFeatureName);
    copy_text(szTableName, o.szTableName);
    copy_text(szTableFormat, o.szTableFormat);
    copy_text(szNoteText, o.szNoteText);
    for (int i = 0; i < 3; ++i) {
        NcTexts[i] = o.NcTexts[i];
    }
    UserFormat = o.UserFormat;
    copy_text(szUdfDiameter, o.szUdfDiameter);
    iColorState = o.iColorState;
    copy_point(Color, o.Color);
    iViewId = o.iViewId;
    iTableId = o.iTableId;
    iNoteId = o.iNoteId;
    iRefId = o.iRefId;
    copy_text(szRefText, o.szRefText);
    Elements = o.Elements;
    copy_text(szName, o.szName);
    // Both records share the member features' selections.
    FeatureSelections = o.FeatureSelections;
    copy_point(UdfOrientation, o.UdfOrientation);
    copy_point(UdfCsysOrientation, o.UdfCsysOrientation);
    MergeFeature = o.MergeFeature;
    RefItem = o.RefItem;
    Parameters = o.Parameters;
    Integers = o.Integers;
    // Only the pointer is copied, so both records refer to the same table entry.
    pTableEntry = o.pTableEntry;
    iDirectionSign = o.iDirectionSign;
    copy_point(dStepDiameter, o.dStepDiameter);
    copy_point(dStepDepth, o.dStepDepth);
    AxisFeature = o.AxisFeature;
    PointFeature = o.PointFeature;
    PointCsys = nullptr;
    // If the copy fails, the record simply has no PointCsys, and CreateOffsetPoint falls back to
    // the csys named in the point's parameter.
    if (o.PointCsys && OzmSelectionCopy(o.PointCsys, &PointCsys) != 0) {
        PointCsys = nullptr;
    }
    Intersections = o.Intersections;
    return *this;
}

SHoleData::~SHoleData() = default;

// A UDF hole takes its diameter from the parameter named by szUdfDiameter, other kinds from their
// main element. On a nonzero return *diameter is left untouched.
int SHoleData::GetDiameter(double* diameter) const {
    if (iKind == HOLE_FEATURE) {
        if (szUdfDiameter[0] == 0) {
            return OZM_TK_NOT_IMPLEMENTED;
        }
        // The first parameter of that name decides. If it is not a double, the result is 0.0 with
        // status 0, so callers can't take success to mean a positive diameter.
        for (INT_PTR i = 0; i < Parameters.GetSize(); ++i) {
            if (btk::u16::view(Parameters[i].szName) == btk::u16::view(szUdfDiameter)) {
                *diameter = Parameters[i].iType == OZM_PARAM_DOUBLE ? Parameters[i].dValue : 0.0;
                return 0;
            }
        }
        return OZM_TK_E_NOT_FOUND;
    }
    if (iMainElement == -1) {
        return OZM_TK_NOT_IMPLEMENTED;
    }
    // With three elements the valid indexes are 0 to 2, so 3 gives OZM_TK_INVALID_ITEM.
    if (iMainElement < 0 || iMainElement >= Elements.GetSize()) {
        return OZM_TK_INVALID_ITEM;
    }
    *diameter = Elements[iMainElement].dValue;
    return 0;
}

// Start and end limits begin at opposite extremes, so the first extent merged in by minimum and
// maximum replaces both.
SFlaechenbereich::SFlaechenbereich()
    : szLine(), AxisPoint(), AxisDirection(), Surfaces(nullptr), iFeatureId(-1), dAxialStart(kNoLimit),
      dAxialEnd(-kNoLimit), iSurfaceCount(0), dMinDiameter(kNoLimit), dMaxDiameter(0), dMinStart(kNoLimit),
      dMinEnd(-kNoLimit), dMaxStart(kNoLimit),
      dMaxEnd(-kNoLimit), HoleFeature{OZM_TYPE_FEATURE, -1, nullptr} {}

CGeometrie::CGeometrie()
    : m_bParentAssemblyPass(0), m_CompPath(), m_pDrawing(nullptr), m_szLine(), m_Status(0), m_Model(nullptr),
      m_nUdfPosRef(0), m_UdfPosRefList(nullptr), m_InnenRotFlListe(nullptr), m_nInnenRotFl(0),
      m_FlaechenbereichsListe(nullptr), m_nFlaechenbereiche(0), m_CsysSel(nullptr), m_CsysMatrixInv(),
      m_OzmEHolesList(nullptr), m_pDefTypes(nullptr), m_pDirections(nullptr) {
    CKRZ_Tools::CCompute::MatrixCopy(nullptr, m_CsysMatrix);
}

// The array holds pointers, so the records are deleted before the array itself. The count is asked
// from the array because append_surface doesn't update m_nInnenRotFl.
void CGeometrie::FreeSurfaces() {
    if (!m_InnenRotFlListe) {
        return;
    }
    int count = 0;
    OzmArraySizeGet(m_InnenRotFlListe, &count);
    for (int i = 0; i < count; ++i) {
        delete static_cast<SInnenRotFl**>(m_InnenRotFlListe)[i];
    }
    OzmArrayFree(&m_InnenRotFlListe);
    m_InnenRotFlListe = nullptr;
    m_nInnenRotFl = 0;
}

// Each region owns the records in its Surfaces array. A record placed there must not also stay in
// m_InnenRotFlListe, or FreeSurfaces would delete it a second time.
void CGeometrie::FreeRegions() {
    if (!m_FlaechenbereichsListe) {
        return;
    }
    int count = 0;
    OzmArraySizeGet(m_FlaechenbereichsListe, &count);
    for (int i = 0; i < count; ++i) {
        SFlaechenbereich* region = static_cast<SFlaechenbereich**>(m_FlaechenbereichsListe)[i];
        if (region->Surfaces) {
            int surfaces = 0;
            OzmArraySizeGet(region->Surfaces, &surfaces);
            for (int k = 0; k < surfaces; ++k) {
                delete region->Surface(k);
            }
            OzmArrayFree(&region->Surfaces);
        }
        delete region;
    }
    OzmArrayFree(&m_FlaechenbereichsListe);
    m_FlaechenbereichsListe = nullptr;
    m_nFlaechenbereiche = 0;
}

// Can be called repeatedly, since freed lists are set to null and skipped next time. The hole list
// handed to Init is not touched.
void CGeometrie::Clear() {
    FreeSurfaces();
    FreeRegions();
    if (m_UdfPosRefList) {
        OzmArrayFree(&m_UdfPosRefList);
        m_UdfPosRefList = nullptr;
    }
    m_nUdfPosRef = 0;
}

// Moves the existing datum point to CsysPosition, which is given in the coordinates of csys. If
// the point was placed from another csys, the position is converted first.
int SHoleData::CreateOffsetPoint(OzmSelection csys) {
    if (!PointFeature.owner) {
        return OZM_TK_NOT_EXIST;
    }
    // With the same csys the stored coordinates are already the offsets, so no transformation is
    // needed.
    if (PointCsys && CKRZ_Selection::CompareOzmSelection(csys, PointCsys) == 0) {
        return CKRZ_FeatCreate::CDtmPnt::OffsetCsysUpdate(&PointFeature, CsysPosition[0], CsysPosition[1],
                                                          CsysPosition[2]);
    }
    char16_t text[81] = {};
    if (int status =
            CKRZ_Parameter::Lese(&PointFeature, OZM_PARAM_STRING, u"KRZ_HC_CSYS", text, nullptr, nullptr)) {
        return status;
    }
    // The path has an owner but no component ids, so the selection string is resolved from the
    // point's own model.
    OzmAsmcomppath base{};
    base.owner = PointFeature.owner;
    OzmSelection placed = nullptr;
    if (int status = CKRZ_Selection::GetSelectionFromSelectionString(&base, text, &placed)) {
        return status;
    }
    OzmMatrix placed_to_model, model_to_placed, chart_to_model, model_to_chart;
    int status = CKRZ_Tools::CTransform::GetFromSelCsys(placed, placed_to_model, model_to_placed);
    if (status == 0) {
        status = CKRZ_Tools::CTransform::GetFromSelCsys(csys, chart_to_model, model_to_chart);
    }
    if (status == 0) {
        double model[3], offset[3];
        // The route is chart csys to model, then model to placement csys. With parallel axes, a
        // chart origin at (10,0,0) and a placement origin at (4,0,0), position (1,2,0) becomes
        // (11,2,0) in the model and offset (7,2,0).
        OzmPntTrfEval(CsysPosition, chart_to_model, model);
        OzmPntTrfEval(model, model_to_placed, offset);
        status = CKRZ_FeatCreate::CDtmPnt::OffsetCsysUpdate(&PointFeature, offset[0], offset[1], offset[2]);
    }
    // The steps above collect their status instead of returning, so that the selection is freed on
    // failure as well.
    OzmSelectionFree(&placed);
    return status;
}
