// CKRZ_Tools' visit functions for the host's feature, geometry-item, surface and element-tree
// visits, the parameter search through all levels of an assembly, element-tree building blocks,
// the dimensions of a user-defined feature, the transformation of a selected coordinate system,
// features of generic models and putting an item on a layer.
#pragma once

#include "platform/mfc/carray.h"
#include "plugin/toolkit/tools.h"

#include <list>

// One wanted parameter value; all of SVisitData::ParamValues must match.
struct CKRZ_Tools::SParamValue {
    int nParamType = OZM_PARAM_VOID; // 50 double, 51 text, 52 integer, 57 any value
    char16_t tParamName[32] = {};
    int nParamValue = 0;
    double dParamValue = 0;
    char16_t tParamValue[81] = {};
};

// Criteria and results of CVisit::SolidFeatGetByParamValues.
struct CKRZ_Tools::SVisitData {
    SVisitData();
    virtual ~SVisitData() = default;

    int nExactMatch = 1; // 1: texts equal ignoring case; else the value contains the text, with case
    int nVisitGeomitems = 0;
    int nIncludeCompMdl = 0;
    int nRecurseComponents = 1;
    int nActiveOnly = 1;
    int nItemType = 0;
    // With a root, each component entered is pushed on it and results come as selections too.
    OzmAsmcomppath CompPath;
    CArray<SParamValue> ParamValues;
    CArray<int> ObjTypes; // geometry item types to visit; empty: all
    CArray<OzmModelitem> ModelItems;
    CArray<OzmSelection> Selections; // the selections belong to the caller
};

struct CKRZ_Tools::CVisit {
    // Data of SolidFeatGetByName: mode 1 finds the one feature of that name (ignoring case); other
    // modes collect every feature whose upper-cased name contains the upper-cased wanted name.
    struct SByName {
        int nMode = 1;
        char16_t tName[256] = {};
        CArray<OzmModelitem> Features;
    };
    // Data of ElementById.
    struct SElementById {
        OzmElement element = nullptr;
        int id = 0;
        OzmValueData value{};
    };

    // Feature and geometry-item visits; 0 goes on, -5 stops at what was sought.
    static int SolidFeatGetByParamValues(OzmModelitem* item, int status, void* data);
    static int FeatureGeomitemGetFirst(OzmModelitem* item, int status, void* data);
    static int SolidFeatGetByName(OzmModelitem* feature, int status, void* data);
    static int CollectItems(OzmModelitem* item, int status, void* data);
    // data: the geometry item sought among the visited surfaces of its model.
    static int SurfaceIsItem(OzmSurface surface, int status, void* data);
    static int ElementById(OzmElement tree, OzmElement element, OzmElempath path, void* data);
};

struct CKRZ_Tools::CElemtree {
    // 0 found, -4 not found.
    static int ElementDataGetById(OzmElement tree, CVisit::SElementById* data);
    static int ElementAdd(OzmElement parent, OzmElement element, const OzmValueData* value);
    static int Add_INT(int element_id, int value, OzmElement parent);
    static int Add_SELECTION(int element_id, OzmSelection selection, OzmElement parent);
};

struct CKRZ_Tools::CElement {
    // 0 changed by more than 1e-5, -12 not, -18 not a double.
    static int Update(OzmElement element, double value);
};

struct CKRZ_Tools::CUdf {
    static int DimensionsCollect(const OzmGroup* udf, std::list<OzmDimension>& dimensions);
};

struct CKRZ_Tools::CTransform {
    // Either output may be null: the coordinate system to model, and model to coordinate system.
    static int GetFromSelCsys(OzmSelection selection, double (*matrix)[4], double (*inverse)[4]);
};

struct CKRZ_Tools::CFeature {
    // The feature with the same id in the generic model retrieved by the owner's name.
    static int RetrieveToGenericMdl(const OzmModelitem* feature, OzmModelitem* out);
};

struct CKRZ_Tools::CLayer {
    // "", " " and "-" name no layer.
    static int PutItemOnLayer(OzmMdl model, int item_id, const char16_t* layer_name);
};
