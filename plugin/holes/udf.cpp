// Holes placed as user-defined features: one found hole of kind 3 per placement reference, with its
// direction from the reference's axes, the UDF's name, number, dimensions and parameters, the
// member features' selections and the hole type named after the UDF; and the parameter helpers and
// chart transformation that this path shares with the hole features.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/holes_log.h"
#include "plugin/holes/utilities.h"
#include "plugin/tables/tabelle.h"
#include "plugin/holes/visit.h"
#include "plugin/toolkit/compute.h"
#include "plugin/toolkit/geomitemdata.h"
#include "plugin/toolkit/ozme.h"
#include "plugin/toolkit/parameter.h"
#include "plugin/toolkit/selection.h"
#include "plugin/toolkit/text.h"
#include "plugin/toolkit/tools.h"
#include "plugin/toolkit/visit.h"
#include "toolkit/api/ozm_calls.h"

#include <cmath>
#include <cstdio>
#include <list>
#include <numbers>

namespace {

// How far a component may be from 1 or -1 for the vector still to count as lying along an axis.
constexpr double kAxisTolerance = 0.0001;

// Only asks whether the parameter exists; its value plays no part.
bool has_parameter(const OzmModelitem* item, const char16_t* name) {
    OzmParameter param;
    return OzmParameterInit(item, name, &param) == 0;
}

// The axis a text names ("X", "Y", "Z", the last letter in that order wins; a leading "-" negates).
void axis_from_text(const char16_t* text, const CKRZ_Geomitemdata::SCsys& csys, double* axis) {
    std::u16string_view t = btk::u16::view(text);
    const double* chosen = nullptr;
    if (t.find_first_of(u"Xx") != std::u16string_view::npos) {
        chosen = csys.x;
    }
    if (t.find_first_of(u"Yy") != std::u16string_view::npos) {
        chosen = csys.y;
    }
    if (t.find_first_of(u"Zz") != std::u16string_view::npos) {
        chosen = csys.z;
    }
    // The minus counts only as the first character. "-z" gives the Z axis negated, and a text
    // without any of the three letters gives the zero vector.
    double sign = !t.empty() && t[0] == u'-' ? -1.0 : 1.0;
    for (int i = 0; i < 3; ++i) {
        axis[i] = chosen ? chosen[i] * sign : 0.0;
    }
}

// The fallback is used only when the parameter can't be read. A parameter that is there but names
// no axis gives the zero vector and not the fallback's axis.
void axis_of_parameter(const OzmModelitem* feature, const char16_t* name, const char16_t* fallback,
                       const CKRZ_Geomitemdata::SCsys& csys, double* axis) {
    char16_t text[81] = {};
    if (CKRZ_Parameter::Lese(feature, OZM_PARAM_STRING, name, text, nullptr, nullptr) != 0) {
        btk::u16::copy(text, 81, btk::u16::view(fallback));
    }
    axis_from_text(text, csys, axis);
}

// The feature's number from "NUMMER" or "NUMBER", as an integer or a truncated real.
bool feature_number(const OzmModelitem* feature, int* number) {
    char16_t text[81];
    // Both names are tried as integers before either is tried as a real, so an integer NUMBER goes
    // before a real NUMMER.
    for (const char16_t* name : {u"NUMMER", u"NUMBER"}) {
        if (CKRZ_Parameter::Lese(feature, OZM_PARAM_INTEGER, name, text, nullptr, number) == 0) {
            return true;
        }
    }
    for (const char16_t* name : {u"NUMMER", u"NUMBER"}) {
        double value = 0;
        if (CKRZ_Parameter::Lese(feature, OZM_PARAM_DOUBLE, name, text, &value, nullptr) == 0) {
            *number = static_cast<int>(value);
            return true;
        }
    }
    return false;
}

// The visitor gets the list as its data and adds to it, so calls for several owners gather their
// parameters in one list.
void collect_parameters(const OzmModelitem* owner, CArray<SParameter>& list) {
    OzmParameterVisit(owner, nullptr, CVisit::CollectParameters, &list);
}

// Emptying the list after the loop makes sure no freed handle stays in it.
void free_selections(CArray<OzmSelection>& selections) {
    for (INT_PTR i = 0; i < selections.GetSize(); ++i) {
        OzmSelectionFree(&selections[i]);
    }
    selections.RemoveAll();
}

// Finds the UDF type of the hole; true when its parameters match.
bool find_udf_type(SHoleData& hole, CArray<SDefTypes>* types, bool named_by_parameter) {
    // The first type whose name fits decides. If its parameters don't match, the search ends there
    // with a mark on the hole, and later types of the same name are not tried. A null list gives
    // false.
    for (INT_PTR t = 0; types && t < types->GetSize(); ++t) {
        SDefTypes& type = (*types)[t];
        std::u16string_view kind = btk::u16::view(type.szKind);
        if (kind.find(u"UDF#") == std::u16string_view::npos) {
            continue;
        }
        bool match = false;
        // For a hole named by its KRZ_UDF_NAME parameter the text after "UDF#" is compared: the
        // kind "UDF#UDF_PIN" fits a hole called "UDF_PIN", which then takes over the name of the
        // type.
        if (named_by_parameter && kind.size() >= 4 && btk::u16::view(hole.szTypeName) == kind.substr(4)) {
            btk::u16::copy(hole.szTypeName, 256, btk::u16::view(type.szName));
            match = true;
        } else if (btk::u16::view(hole.szTypeName) == btk::u16::view(type.szName)) {
            match = true;
        }
        if (!match) {
            continue;
        }
        // Copied before the parameters are checked, so a hole with missing parameters has it too,
        // while texts, format and colours come only with a full match.
        btk::u16::copy(hole.szUdfDiameter, 32, btk::u16::view(type.szUdfDiameter));
        if (!CGeometrie::ParametersMatch(type.Parameters, hole.Parameters)) {
            hole.iState |= HOLE_STATE_PARAMETERS_MISSING;
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            hole.NcTexts[i] = type.NcTexts[i];
        }
        hole.UserFormat = type.UserFormat;
        hole.iColorState = type.iUdfColorState;
        for (int i = 0; i < 3; ++i) {
            hole.Color[i] = type.UdfColor[i];
        }
        return true;
    }
    return false;
}

} // namespace

// Expects a unit vector, since each component is looked at alone: with one at 1 the others must be
// close to 0. (0, 0, -1) gives "-Z", while a slanted or a zero vector gives "?". The text buffer
// must hold 32 characters.
void CUtilities::VectorDirectionText(const double* v, char16_t* text) {
    static const char16_t* names[3][2] = {{u"+X", u"-X"}, {u"+Y", u"-Y"}, {u"+Z", u"-Z"}};
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(v[axis] - 1) <= kAxisTolerance) {
            btk::u16::copy(text, 32, names[axis][0]);
            return;
        }
        if (std::fabs(v[axis] + 1) <= kAxisTolerance) {
            btk::u16::copy(text, 32, names[axis][1]);
            return;
        }
    }
    btk::u16::copy(text, 32, u"?");
}

// The chart fields are first filled with the model's values, so without a coordinate system, or
// when its matrix can't be had, they are still set and equal to those of the model.
void CUtilities::TransformHoleToChartCsys(SHoleData* hole, OzmSelection csys) {
    for (int i = 0; i < 3; ++i) {
        hole->CsysPosition[i] = hole->Position[i];
        hole->CsysDirection[i] = hole->Direction[i];
        hole->UdfCsysOrientation[i] = hole->UdfOrientation[i];
    }
    OzmMatrix matrix, inverse;
    if (!csys || GetTransMatrixFromSelCsys(csys, matrix, inverse) != 0) {
        return;
    }
    // The position goes through as a point, so the shift of the origin counts; direction and
    // orientation go through as vectors, which are only turned.
    OzmPntTrfEval(hole->Position, inverse, hole->CsysPosition);
    OzmVectorTrfEval(hole->Direction, inverse, hole->CsysDirection);
    OzmVectorTrfEval(hole->UdfOrientation, inverse, hole->UdfCsysOrientation);
}

// The KRZ_UDF_NAME parameter goes before the name of the group's UDF. Only on that first way is a
// number read, and its absence is no error. On the second way the number stays 0, which the caller
// takes as "all members belong to this hole".
int CUtilities::GetUdfNameAndUdfNumberFromFeature(const OzmModelitem* feature, char16_t* name, int* number) {
    *number = 0;
    char16_t text[256] = {};
    if (CKRZ_Parameter::LeseLang(feature, u"KRZ_UDF_NAME", text) == 0) {
        btk::u16::copy(name, 256, btk::u16::view(text));
        char16_t scratch[81];
        if (CKRZ_Parameter::Lese(feature, OZM_PARAM_INTEGER, u"NUMMER", scratch, nullptr, number) != 0) {
            CKRZ_Parameter::Lese(feature, OZM_PARAM_INTEGER, u"NUMBER", scratch, nullptr, number);
        }
        return 0;
    }
    OzmGroup group;
    if (int status = OzmFeatureGroupGet(feature, &group)) {
        return status;
    }
    OzmName udf_name = {};
    if (int status = OzmUdfNameGet(&group, udf_name)) {
        return status;
    }
    btk::u16::copy(name, 256, btk::u16::view(udf_name));
    return 0;
}

// Adds the dimensions as real parameters in the order they are collected. The comparison covers
// everything in the list, including entries from before the call, so the caller should pass it
// before adding other parameters.
void CUtilities::AddUdfVarDims(const OzmModelitem* group, CArray<SParameter>& parameters) {
    std::list<OzmDimension> dimensions;
    if (CKRZ_Tools::CUdf::DimensionsCollect(group, dimensions) != 0) {
        return;
    }
    for (const OzmDimension& dimension : dimensions) {
        OzmLine name = {};
        double value = 0;
        OzmBoolean negative = 0;
        if (CKRZ_OzmE::Udf::DimensionNameGet(group, &dimension, name) != 0 ||
            OzmDimensionValueGet(&dimension, &value) != 0 ||
            OzmDimensionIsRegenednegative(&dimension, &negative) != 0) {
            continue;
        }
        bool known = false;
        for (INT_PTR i = 0; i < parameters.GetSize() && !known; ++i) {
            // Names are stored with at most 31 characters, so the new name is cut the same way
            // before comparing; a longer one would otherwise never equal its stored form.
            known = btk::u16::view(parameters[i].szName) == btk::u16::cut(btk::u16::view(name), 31);
        }
        // A name already listed ends the collection: the dimensions after it are not added.
        if (known) {
            return;
        }
        SParameter record;
        btk::u16::copy(record.szName, 32, btk::u16::view(name));
        record.iType = OZM_PARAM_DOUBLE;
        // The sign is kept apart from the value: 5 regenerated negative becomes -5, and its text
        // "-5.000000".
        record.dValue = negative ? -value : value;
        char text[64];
        std::snprintf(text, sizeof text, "%lf", record.dValue);
        btk::u16::copy(record.szValueText, 81, btk::u16::widen(text));
        parameters.Add(record);
    }
}

// Names new to the list are appended. For a known name the option decides: with 1 the entry from
// `more` replaces the old one, otherwise the old one stays.
void CUtilities::MergeParameters(CArray<SParameter>& parameters, const CArray<SParameter>& more) {
    INT_PTR original = parameters.GetSize();
    for (INT_PTR m = 0; m < more.GetSize(); ++m) {
        bool found = false;
        // Compares only with the entries that were there before the call. If `more` holds a new
        // name twice, both entries are appended.
        for (INT_PTR i = 0; i < original && !found; ++i) {
            if (btk::u16::view(parameters[i].szName) == btk::u16::view(more[m].szName)) {
                found = true;
                if (g_Options.CONSIDER_PARAMETERS_FROM_PARENT == 1) {
                    parameters[i] = more[m];
                }
            }
        }
        if (!found) {
            parameters.Add(more[m]);
        }
    }
}

// Climbs from the feature to the head of its group and to the leaders of its patterns, and from
// each of those further up. Nearer parents are merged first, so with the option at 1 the farthest
// parent's value wins, and with another non-zero setting the nearest value stays. With 0 nothing
// is inherited.
int CUtilities::GetPatternParameters(const OzmModelitem* feature, CArray<SParameter>& parameters) {
    if (g_Options.CONSIDER_PARAMETERS_FROM_PARENT == 0) {
        return 0;
    }
    if (!feature || feature->type != OZM_TYPE_FEATURE || !feature->owner) {
        return OZM_TK_BAD_INPUTS;
    }
    CArray<SParameter> found;
    OzmGroup group;
    // The head is the feature that has the group's id. The id check keeps the head from calling
    // itself without end.
    if (OzmFeatureGroupGet(feature, &group) == 0 && group.id != feature->id) {
        OzmModelitem head{OZM_TYPE_FEATURE, group.id, group.owner};
        collect_parameters(&head, found);
        MergeParameters(parameters, found);
        GetPatternParameters(&head, parameters);
    }
    for (int kind : {0, 1}) {
        OzmPattern pattern;
        OzmModelitem leader;
        // A feature that leads its own pattern is passed over for the same reason: the recursion
        // would not stop.
        if (OzmFeaturePatternGet(feature, kind, &pattern) != 0 ||
            OzmPatternHeaderGet(&pattern, &leader) != 0 ||
            (leader.id == feature->id && leader.owner == feature->owner)) {
            continue;
        }
        // The list is used again for each parent; without emptying it, the parameters of the
        // previous one would be merged a second time.
        found.RemoveAll();
        collect_parameters(&leader, found);
        MergeParameters(parameters, found);
        GetPatternParameters(&leader, parameters);
    }
    return 0;
}

// Looks only at inherited parameters: the list starts empty and the feature's own are not put in.
// The presence of the name counts, in any case of letters and whatever its value.
bool CUtilities::GetUseFlag(const OzmModelitem* feature) {
    if (g_Options.CONSIDER_PARAMETERS_FROM_PARENT == 0) {
        return false;
    }
    CArray<SParameter> inherited;
    GetPatternParameters(feature, inherited);
    for (INT_PTR i = 0; i < inherited.GetSize(); ++i) {
        if (btk::u16::unicode_equal_nocase(btk::u16::view(inherited[i].szName), u"KRZ_HC_USE")) {
            return true;
        }
    }
    return false;
}

// Builds the record in a local variable and puts a heap copy into `holes` only at the end, so an
// error on the way leaves the array unchanged. A result of 0 means one hole was added, and its
// record then belongs to the array. `csys` and `types` may be null: the chart values are then
// those of the model, and no type is found.
int CUtilities::AddOzmEHolesFromSelUdfPosRef(OzmSelection reference, OzmSelection csys,
                                             CArray<SDefTypes>* types, OzmArray* holes) {
    const char16_t* log_name = u"CUtilities::AddOzmEHolesFromSelUdfPosRef()";
    const CKRZ_TrailScope trail(log_name);
    OzmModelitem feature, item;
    OzmAsmcomppath path;
    OzmGroup group;
    int type = 0;
    int status = 0;
    // The feature has to come first, since its type and its group are asked for with it. The first
    // call that fails ends the chain and gives the status.
    if ((status = CKRZ_Selection::FeatureGet(reference, &feature)) != 0 ||
        (status = OzmFeatureTypeGet(&feature, &type)) != 0 ||
        (status = OzmSelectionAsmcomppathGet(reference, &path)) != 0 ||
        (status = OzmFeatureGroupGet(&feature, &group)) != 0) {
        return status;
    }
    SHoleData hole;
    hole.iKind = HOLE_FEATURE;
    if ((status = OzmSelectionModelitemGet(reference, &item)) != 0) {
        return status;
    }
    hole.RefItem = item;
    FormatComppathKey(&path, item.id, hole.szName);
    hole.iSurfaceId = item.id;

    // A coordinate system gives position, direction and orientation. A point gives only the
    // position, so both vectors keep their initial values and the direction text becomes "?". Any
    // other feature type is refused.
    if (type == 979) {
        CKRZ_Geomitemdata::SCsys top;
        if ((status = CKRZ_Geomitemdata::CSelection::CsysdataGet(reference, nullptr, &top)) != 0) {
            return status;
        }
        for (int i = 0; i < 3; ++i) {
            hole.Position[i] = top.origin[i];
        }
        // The feature's own parameter goes before the setting in the options.
        axis_of_parameter(&feature, u"KRZ_HC_UDF_DIR", g_Options.UDF_DIR, top, hole.Direction);
        axis_of_parameter(&feature, u"KRZ_HC_UDF_ORIENT", g_Options.UDF_ORIENT, top, hole.UdfOrientation);
    } else if (type == 931) {
        CKRZ_Geomitemdata::SPoint point;
        if ((status = CKRZ_Geomitemdata::CSelection::PointdataGet(reference, &point)) != 0) {
            return status;
        }
        for (int i = 0; i < 3; ++i) {
            hole.Position[i] = point.position[i];
        }
    } else {
        return OZM_TK_GENERAL_ERROR;
    }

    // Must come before the next steps, because direction text, axis angles and UDF angles are all
    // worked out from the chart fields it fills.
    TransformHoleToChartCsys(&hole, csys);
    VectorDirectionText(hole.CsysDirection, hole.szDirection);
    DirectionCosinesToAngles(hole.CsysDirection, hole.AxisAngles);
    static const double units[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The three angles belong to the X, Y and Z axes of the chart, in that order.
    for (int i = 0; i < 3; ++i) {
        double angle = 0;
        CKRZ_Tools::CCompute::AngleBetween(hole.UdfCsysOrientation, units[i], &angle, hole.CsysDirection);
        hole.UdfAngles[i] = angle;
    }

    int number = 0;
    if ((status = GetUdfNameAndUdfNumberFromFeature(&feature, hole.szTypeName, &number)) != 0) {
        return status;
    }
    hole.iTypeInt = number;
    // Called while no other parameters have been collected, since a name already in the list would
    // end the adding of dimensions early.
    AddUdfVarDims(&group, hole.Parameters);

    OzmArray members = nullptr;
    if ((status = OzmGroupFeaturesCollect(&group, &members)) != 0) {
        return status;
    }
    int count = 0;
    OzmArraySizeGet(members, &count);
    OzmView view = nullptr;
    bool with_view = csys && OzmSelectionViewGet(csys, &view) == 0 && view;
    for (int i = 0; i < count; ++i) {
        OzmModelitem member = static_cast<OzmModelitem*>(members)[i];
        // Such a member is left out altogether, with its parameters as well as its selection.
        if (GetUseFlag(&member) || has_parameter(&member, u"KRZ_HC_IGNORE")) {
            continue;
        }
        // With a number, only members that carry the same one belong to this hole: for 2, members
        // with 1 or with none are passed over. With 0 every member is taken.
        if (number != 0) {
            int own = 0;
            if (!feature_number(&member, &own) || own != number) {
                continue;
            }
        }
        // Stands before the type check on purpose of order: members of the types left out below
        // give no selection, but their parameters still count.
        collect_parameters(&member, hole.Parameters);
        int member_type = 0;
        if (OzmFeatureTypeGet(&member, &member_type) != 0 || member_type == 1104 || member_type == 1232) {
            continue;
        }
        OzmSelection selection = nullptr;
        // The reference's component path is used, so that the selection means the member in the
        // same component of the assembly.
        if (OzmSelectionAlloc(&path, &member, &selection) == 0) {
            if (with_view) {
                OzmSelectionViewSet(view, &selection);
            }
            hole.FeatureSelections.Add(selection);
        }
    }
    OzmArrayFree(&members);
    // Comes after the members, so that inherited values are merged with the complete list and can
    // replace entries from it when the option says so.
    GetPatternParameters(&feature, hole.Parameters);

    int result = 0;
    // Both marks are searched for in the finished list, inherited parameters included.
    // KRZ_HC_IGNORE drops the hole, while KRZ_NOCHART only marks it and lets it be added.
    for (INT_PTR i = 0; i < hole.Parameters.GetSize(); ++i) {
        std::u16string_view name = btk::u16::view(hole.Parameters[i].szName);
        if (name == u"KRZ_HC_IGNORE") {
            FileData::LogWrite(u"     !!IGNORE UDF!! (KRZ_HC_IGNORE FOUND)");
            result = OZM_TK_NOT_VALID;
        } else if (name == u"KRZ_NOCHART") {
            hole.iIgnore = 1;
        }
    }
    if (result == 0) {
        bool named = has_parameter(&feature, u"KRZ_UDF_NAME");
        if (!find_udf_type(hole, types, named)) {
            // Reached both when no type fits and when the type's parameters are missing. "UDF_PIN"
            // becomes "? UDF(UDF_PIN)".
            std::u16string unknown = u"? UDF(" + std::u16string(btk::u16::view(hole.szTypeName)) + u")";
            btk::u16::copy(hole.szTypeName, 256, unknown);
            if (g_Options.SUPPRESS_UNKNOWN == 1) {
                hole.iState |= HOLE_STATE_UNKNOWN_SUPPRESSED;
            }
            // A hole named by its parameter is kept under the unknown name; one without that
            // parameter is not added.
            if (!named) {
                result = OZM_TK_INVALID_ITEM;
            }
        }
    }
    // Has to run before the record is copied, so that the elements and step values it adds are
    // part of what goes into the array.
    CTabelle::UserColumns(&hole);
    if (result != 0) {
        // A hole that is not added has no further use for its selections, so they are freed here;
        // otherwise the stored record carries them on.
        free_selections(hole.FeatureSelections);
        return result;
    }
    auto* copy = new SHoleData(hole);
    // The array's elements are pointers, so the address of the pointer is passed. If adding fails
    // nobody else holds the record, and it is deleted.
    status = OzmArrayObjectAdd(holes, -1, 1, &copy);
    if (status != 0) {
        delete copy;
    }
    return status;
}
