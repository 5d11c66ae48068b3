// CUtilities: the hole chart's operations that keep no state: value, date, path and direction texts,
// chart counters and drawing settings, views and coordinate-system keys, surface validity and
// surface records, value comparisons, and the holes of user-defined features.
#pragma once

#include "platform/mfc/carray.h"
#include "toolkit/api/ozm_types.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

struct SElement;
struct SHoleData;
struct SInnenRotFl;
struct SParameter;
struct SDefTypes;
struct SFlaechenbereich;
class CTabelle;

// A user-defined feature to place from the library: its file name, variable dimensions and
// references, as the host's UDF data takes them.
struct SUdfRequest {
    struct SVarDim {
        char16_t szName[32] = {};
        int iKind = 0;
        double dValue = 0;
    };
    struct SReference {
        char16_t szPrompt[81] = {};
        OzmSelection Selection = nullptr;
    };
    char16_t szName[32] = {};
    std::vector<SVarDim> VarDims;
    std::vector<SReference> References;
};

class CUtilities {
public:
    virtual ~CUtilities() = default;

    // "<name>" and "<+name>" become the value (decimals -1: "%g").
    static int FormatValue(char16_t* text, std::size_t size, const char16_t* name, double value,
                           int decimals);
    // The first "<name;spec>" or "<+name;spec>"; -4 when there is none.
    static int FormatLimits(char16_t* text, std::size_t size, const char16_t* name, double value,
                            int decimals, int prefix_flag, const char16_t* prefix);
    // Today's local date in the pattern (dd, mm, month, mon, yyyy, yy).
    static int FormatDate(const char16_t* pattern, char16_t* out);
    static int ReplaceParamPlaceholder(const OzmModelitem* item, char16_t* text, std::size_t size);
    static void StripLineEnd(char16_t* text, std::size_t size);
    // "$NAME" parts replaced by the environment's values; -12 when none was. The configuration
    // layer below does the work, so that its own readers can expand paths too.
    static int ExpandConfigPath(const char16_t* path, char16_t* out, std::size_t size);
    // Flags +X, -X, +Y, -Y, +Z, -Z, "?".
    static int ParseDirections(const char16_t* text, int directions[7]);

    // Chart counters kept in the drawing's parameters and the solid's external data.
    static int GetMaxId(OzmMdl drawing, int per_view, int view_id, int* number);
    static int SetMaxId(OzmMdl drawing, int per_view, int view_id, int number);
    static int GetMaxChar(OzmMdl drawing, char16_t* letter);
    static int SetMaxChar(OzmMdl drawing, char16_t letter);
    static int GetTabChar(const OzmModelitem* table, char16_t* letter);
    static int SetTabChar(const OzmModelitem* table, char16_t letter);
    // The row counter of a chart table; a table without owner has none.
    static int GetMaxTabNum(const OzmModelitem* table, int* rows);
    static int SetMaxTabNum(const OzmModelitem* table, int rows);
    static void GetMaxIdValue(OzmMdl model, const char16_t* slot, int* number);
    static void SetMaxIdValue(OzmMdl model, const char16_t* slot, int number);
    // Groups the features under the name format; the list is emptied.
    static int CreateAxesPointsGroup(OzmMdl model, CArray<int>& feature_ids, const char16_t* name_format,
                                     const char16_t* slot);
    static int SetDrawingTextHeightLog(OzmMdl drawing, double current, double* height);
    static int SetDrawingTextHeight(OzmMdl drawing, double height);
    static int GetDrawingInfo(OzmMdl drawing, double* text_height, double* sheet_scale);

    // Views, coordinate-system keys, transformations and details of a chart.
    static OzmSelection CsysSelectionFromKey(char16_t* key);
    static int GetViewCsysSelection(int view_id, OzmSelection* selection);
    static int GetViewIDFromSelection(OzmMdl drawing, OzmSelection selection, int* view_id);
    static int GetTransMatrixFromSelCsys(OzmSelection csys, OzmMatrix matrix, OzmMatrix inverse);
    static int ViewSelectFilter(OzmSelection selection, OzmMdl solid);
    static int DeleteDetail(OzmMdl drawing, int type, int id);
    static int CheckUserAbort();

    // Exclusion marks and the surfaces hole recognition may use.
    static int GetExcludeSelectionList(CArray<OzmSelection>& list);
    static int IsGiValidRotFl(const OzmModelitem* item, int* surface_type, int* orientation);

    // A surface record from a selected surface, tied to the reference item when one is given.
    static int GetRotFlFromSelSurface(OzmSelection selection, const OzmModelitem* reference,
                                      SInnenRotFl* record);
    static int GetDiameterRange(const CArray<SElement>& elements, double* largest, double* smallest);

    // Comparisons and small conversions.
    static bool CompareValue(int mode, double value, double limit, const char16_t* text,
                             const char16_t* required);
    static int CompareOperator(const char16_t* text);
    static int IsSameSelection(OzmSelection a, OzmSelection b);
    static int GetMergeReferenceModel(const OzmModelitem* feature, OzmMdl* model, int feature_type);
    static void DirectionCosinesToAngles(const double* vector, double* angles);
    static void SetConeElement(SElement* element, const SFlaechenbereich* region);
    static int IsGroupOfUdfPosRefAlreadyInList(OzmArray references, const OzmModelitem* feature);

    // Tolerance, direction, view-angle and column texts.
    static int FormatTolerance(const char16_t* form, const char16_t* upper_text, double upper,
                               const char16_t* lower_text, double lower, const char16_t* decimals,
                               char16_t* out, std::size_t size);
    static int DirectionToText(const int* directions, char16_t* out, std::size_t size);
    static int ParseViewParameter(const double* matrix, double* angles);
    static int ColumnNameToIndex(const char16_t* placeholder, char16_t* out);
    static int ColumnNameToIndexRead(const char16_t* title, char16_t* out);

    // Holes of user-defined features.
    static int AddOzmEHolesFromSelUdfPosRef(OzmSelection reference, OzmSelection csys,
                                            CArray<SDefTypes>* types, OzmArray* holes);
    static int GetUdfNameAndUdfNumberFromFeature(const OzmModelitem* feature, char16_t* name, int* number);
    static void AddUdfVarDims(const OzmModelitem* group, CArray<SParameter>& parameters);
    static int GetPatternParameters(const OzmModelitem* feature, CArray<SParameter>& parameters);
    static void MergeParameters(CArray<SParameter>& parameters, const CArray<SParameter>& more);
    static bool GetUseFlag(const OzmModelitem* feature);
    static void TransformHoleToChartCsys(SHoleData* hole, OzmSelection csys);
    static void VectorDirectionText(const double* vector, char16_t* text);

    // Dimension tolerances of an element from the feature that made it.
    static int GetGtolLimits(const OzmModelitem* feature, SElement* element);

    // Intersection reports: a hole's surface selections, the collision block, the points file and
    // the one-line hole listing.
    static std::vector<OzmSelection> GetHoleSurfaceSelections(const SHoleData* hole);
    static int LookupHoleSurfaces(std::map<std::u16string, std::vector<OzmSelection>> map, std::u16string key,
                                  std::vector<OzmSelection>& out);
    static void LogCollision(const SHoleData* hole);
    static void WriteIntersectionPoints(const SHoleData* hole, OzmSelection csys);
    static void LogHoleLine(const SHoleData* hole, int number, const char16_t* extra);

    // Holes of UDFs in a model that a merge feature brings in, moved into the current model.
    static int AddOzmEHolesFromSelUdfPosRefInMergeFeat(OzmSelection merge, OzmSelection csys,
                                                       CArray<SDefTypes>* types, OzmArray* holes);
    static int MergeMdlToCurrMdlMatrix(const OzmModelitem* merge, OzmMatrix matrix, const OzmModelitem* csys);

    // The library below the configuration directory: the chart coordinate system's symbol in the
    // view of a new table (once per view, with MARK_COS), and user-defined features.
    static void PlaceCsysSymbol(OzmMdl drawing, OzmSelection csys, OzmView view, int view_id);
    static void PlaceSymbols(OzmMdl drawing, OzmSelection csys, OzmView view, int view_id);
    // The id of the placed UDF's first active feature other than its group feature; 0 when the
    // placement was not attempted.
    static int LoadUdf(OzmMdl solid, const SUdfRequest& request);

    // HALDRING: the note text of hole i becomes a parameter of its feature.
    static void WriteHoleParameter(CTabelle* table, int index);
};

class CKRZ_OzmExtdata;
// The external data of the current drawing that CUtilities::GetViewCsysSelection searches; callers
// fill it with Init beforehand. One for the plug-in's lifetime.
CKRZ_OzmExtdata& ViewExtdataCache();

// The component ids of the path, each followed by "_", then the id (at most 80 characters).
void FormatComppathKey(const OzmAsmcomppath* path, int id, char16_t* out);
