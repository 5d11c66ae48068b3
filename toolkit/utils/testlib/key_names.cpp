#include "toolkit/utils/testlib/key_names.h"

#include "basictk/rtlcore/srcwrappers/format_calls.h"

#include <cstring>

namespace {

constexpr char kTableEnd[] = "TABLE_END";

constexpr OzmUtilKeyName kObjtypes[] = {
    {-1, "TYPE_UNUSED"}, {1, "ASSEMBLY"},  {2, "PART"},       {3, "FEATURE"},     {4, "DRAWING"},
    {5, "SURFACE"},      {6, "EDGE"},      {21, "AXIS"},      {25, "CSYS"},       {37, "MFG"},
    {57, "QUILT"},       {62, "CURVE"},    {66, "POINT"},     {71, "EDGE_START"}, {72, "EDGE_END"},
    {74, "CRV_START"},   {75, "CRV_END"},  {180, "COMP_CRV"}, {240, "PARAMETER"}, {1000, "CONTOUR"},
    {1001, "GROUP"},     {0, "TABLE_END"},
};

constexpr OzmUtilKeyName kMdlfileTypes[] = {
    {-1, "OZM_MDLFILE_UNUSED"},          {1, "OZM_MDLFILE_ASSEMBLY"},      {2, "OZM_MDLFILE_PART"},
    {4, "OZM_MDLFILE_DRAWING"},          {7, "OZM_MDLFILE_3DSECTION"},     {11, "OZM_MDLFILE_2DSECTION"},
    {19, "OZM_MDLFILE_NOTEBOOK"},        {33, "OZM_MDLFILE_DWGFORM"},      {37, "OZM_MDLFILE_MFG"},
    {105, "OZM_MDLFILE_REPORT"},         {116, "OZM_MDLFILE_MARKUP"},      {121, "OZM_MDLFILE_DIAGRAM"},
    {316, "OZM_MDLFILE_CE_SOLID"},       {819, "OZM_MDLFILE_CATIA_MODEL"}, {872, "OZM_MDLFILE_UG"},
    {886, "OZM_MDLFILE_SW_PART"},        {890, "OZM_MDLFILE_SW_ASSEM"},    {1013, "OZM_MDLFILE_CATIA_PART"},
    {1014, "OZM_MDLFILE_CATIA_PRODUCT"}, {1015, "OZM_MDLFILE_CATIA_CGR"},  {0, "TABLE_END"},
};

constexpr OzmUtilKeyName kSrftypes[] = {
    {-3, "Undefined"},
    {34, "Plane"},
    {36, "Cylinder"},
    {37, "Cone"},
    {38, "Torus"},
    {39, "Coons patch"},
    {40, "Spline"},
    {41, "Fillet"},
    {42, "Ruled"},
    {43, "Revolved"},
    {44, "Tubulated Cylinder"},
    {45, "B Spline"},
    {46, "Foreign"},
    {48, "Cylindrical Spline"},
    {0, "TABLE_END"},
};

constexpr OzmUtilKeyName kCrvtypes[] = {
    {-1, "Undefined"}, {1, "Point"},    {2, "Line"},     {3, "Arc"},        {12, "Spline"},
    {19, "B Spline"},  {30, "Ellipse"}, {40, "Polygon"}, {41, "Composite"}, {0, "TABLE_END"},
};

constexpr OzmUtilKeyName kMdlSubtypes[] = {
    {2, "Part"},   {1, "Assembly"}, {81, "Sheetmetal"}, {-10, "Mold"},
    {-20, "Cast"}, {420, "CMM"},    {0, "TABLE_END"},
};

constexpr OzmUtilKeyName kCompScopes[] = {
    {0, "All"}, {1, "Subassembly"}, {2, "Skeleton"}, {3, "None"}, {0, "TABLE_END"},
};

constexpr OzmUtilKeyName kGtolTypes[] = {
    {0, "Unknown"},   {1, "Straightness"},      {2, "Flatness"},
    {3, "Circular"},  {4, "Cylindrical"},       {11, "Line"},
    {12, "Surface"},  {21, "Angular"},          {22, "Perpendicular"},
    {23, "Parallel"}, {31, "Position"},         {32, "Concentricity"},
    {35, "Symmetry"}, {41, "Circular run out"}, {42, "Total run out"},
    {0, "TABLE_END"},
};

constexpr OzmUtilKeyName kMaterialConds[] = {
    {0, "UUnKnown"}, {1, "LMC"}, {2, "MMC"}, {3, "RFS"}, {4, "Default - RFS"}, {0, "TABLE_END"},
};

constexpr OzmUtilKeyName kArrowTypes[] = {
    {1, "Arrow heaad"}, {2, "Dot"}, {3, "Filled dot"}, {4, "No arrow"},      {6, "Slash"},
    {7, "Integral"},    {8, "Box"}, {9, "Filled box"}, {10, "Double arrow"}, {0, "TABLE_END"},
};

constexpr OzmUtilKeyName kGtolPlacements[] = {
    {0, "Datum"},     {1, "Dimension"},  {2, "Dimension related"},   {3, "Free note"}, {4, "Leaders"},
    {5, "Tanleader"}, {6, "Normleader"}, {7, "Geometric tolerance"}, {0, "TABLE_END"},
};

constexpr OzmUtilKeyName kGtolRefItems[] = {
    {-1, "None"},   {1, "Edge"},  {2, "Axis"},   {3, "Surface"},
    {4, "Feature"}, {5, "Datum"}, {6, "Entity"}, {0, "TABLE_END"},
};

constexpr OzmUtilKeyName kDatumRefOrders[] = {
    {0, "None"}, {1, "Primary"}, {2, "Secondary"}, {3, "Tertiary"}, {0, "TABLE_END"},
};

constexpr OzmUtilKeyName kZonePlacements[] = {
    {0, "None"},
    {1, "Below"},
    {2, "Inside"},
    {0, "TABLE_END"},
};

// The feature types: the first, the run from 911 ("HOLE") to 1002 ("SETUP") in the host's order, in
// which a second name of a type takes no key of its own (the keys the host's calls give, such as 931
// datum point, 949 datum curve, 979 coordinate system and 1000 component, all fall on it), the second
// key of "MERGE" and the last. The host numbers the later types on from 1003 in their order, each
// name a key of its own (so "SUBHARNESS" has two).
constexpr OzmUtilKeyName kFeattypes[] = {
    {0, "FIRST_FEAT"},
    {911, "HOLE"},
    {912, "SHAFT"},
    {913, "ROUND"},
    {914, "CHAMFER"},
    {915, "SLOT"},
    {916, "CUT"},
    {917, "PROTRUSION"},
    {918, "NECK"},
    {919, "FLANGE"},
    {920, "RIB"},
    {921, "EAR"},
    {922, "DOME"},
    {923, "DATUM"},
    {924, "LOC_PUSH"},
    {925, "UDF"},
    {926, "AXIS"},
    {927, "DRAFT"},
    {928, "SHELL"},
    {929, "DOME2"},
    {930, "CORN_CHAMF"},
    {931, "DATUM_POINT"},
    {932, "IMPORT"},
    {932, "IGES"},
    {933, "COSMETIC"},
    {934, "ETCH"},
    {935, "MERGE"},
    {1238, "MERGE"},
    {936, "MOLD"},
    {937, "SAW"},
    {938, "TURN"},
    {939, "MILL"},
    {940, "DRILL"},
    {941, "OFFSET"},
    {942, "DATUM_SURF"},
    {943, "REPLACE_SURF"},
    {944, "GROOVE"},
    {945, "PIPE"},
    {946, "DATUM_QUILT"},
    {947, "ASSEM_CUT"},
    {948, "UDF_THREAD"},
    {949, "CURVE"},
    {950, "SRF_MDL"},
    {951, "WALL"},
    {952, "BEND"},
    {953, "UNBEND"},
    {954, "CUT_SMT"},
    {955, "FORM"},
    {956, "PUNCH_QUILT"},
    {957, "THICKEN"},
    {958, "BEND_BACK"},
    {959, "UDF_NOTCH"},
    {960, "UDF_PUNCH"},
    {961, "INT_UDF"},
    {962, "SPLIT_SURF"},
    {963, "GRAPH"},
    {964, "SMT_MFG_PUNCH"},
    {965, "SMT_MFG_CUT"},
    {966, "FLATTEN"},
    {967, "SET"},
    {968, "VDA"},
    {969, "SMT_MFG_FORM"},
    {970, "SMT_PUNCH_PNT"},
    {971, "LIP"},
    {972, "MANUAL"},
    {973, "MFG_GATHER"},
    {974, "MFG_TRIM"},
    {975, "MFG_USEVOL"},
    {976, "LOCATION"},
    {977, "CABLE_SEGM"},
    {978, "CABLE"},
    {979, "CSYS"},
    {980, "CHANNEL"},
    {937, "WIRE_EDM"},
    {981, "AREA_NIBBLE"},
    {982, "PATCH"},
    {983, "PLY"},
    {984, "CORE"},
    {985, "EXTRACT"},
    {986, "MFG_REFINE"},
    {987, "SILH_TRIM"},
    {988, "SPLIT"},
    {989, "EXTEND"},
    {990, "SOLIDIFY"},
    {991, "INTERSECT"},
    {992, "ATTACH"},
    {993, "XSEC"},
    {994, "UDF_ZONE"},
    {995, "UDF_CLAMP"},
    {996, "DRL_GRP"},
    {997, "ISEGM"},
    {998, "CABLE_COSM"},
    {999, "SPOOL"},
    {1000, "COMPONENT"},
    {1001, "MFG_MERGE"},
    {1002, "FIXSETUP"},
    {1002, "SETUP"},
    {1003, "FLAT_PAT"},
    {1004, "CONT_MAP"},
    {1005, "EXP_RATIO"},
    {1006, "RIP"},
    {1007, "OPERATION"},
    {1008, "WORKCELL"},
    {1009, "CUT_MOTION"},
    {1010, "BLD_PATH"},
    {1011, "DRV_TOOL_SKETCH"},
    {1012, "DRV_TOOL_EDGE"},
    {1013, "DRV_TOOL_CURVE"},
    {1014, "DRV_TOOL_SURF"},
    {1015, "MAT_REMOVAL"},
    {1016, "TORUS"},
    {1017, "PIPE_SET_START"},
    {1018, "PIPE_PNT_PNT"},
    {1019, "PIPE_EXT"},
    {1020, "PIPE_TRIM"},
    {1021, "PIPE_FOLL"},
    {1022, "PIPE_JOIN"},
    {1023, "AUXILIARY"},
    {1024, "PIPE_LINE"},
    {1025, "LINE_STOCK"},
    {1026, "SLD_PIPE"},
    {1027, "BULK_OBJECT"},
    {1028, "SHRINKAGE"},
    {1029, "PIPE_JOINT"},
    {1030, "PIPE_BRANCH"},
    {1031, "DRV_TOOL_TWO_CNTR"},
    {1032, "SUBHARNESS"},
    {1033, "SUBHARNESS"},
    {1034, "SMT_OPTIMIZE"},
    {1035, "DECLARE"},
    {1036, "SMT_POPULATE"},
    {1037, "OPER_COMP"},
    {1038, "MEASURE"},
    {1039, "DRAFT_LINE"},
    {1040, "REMOVE_SURFS"},
    {1041, "RIBBON_CABLE"},
    {1042, "ATTACH_VOLUME"},
    {1043, "BLD_OPERATION"},
    {1044, "UDF_WRK_REG"},
    {1045, "SPINAL_BEND"},
    {1046, "TWIST"},
    {1047, "FREE_FORM"},
    {1048, "ZONE"},
    {1049, "WELDING_ROD"},
    {1050, "WELD_FILLET"},
    {1051, "WELD_GROOVE"},
    {1052, "WELD_PLUG_SLOT"},
    {1053, "WELD_SPOT"},
    {1054, "SMT_SHEAR"},
    {1055, "PATH_SEGM"},
    {1056, "RIBBON_SEGM"},
    {1057, "RIBBON_PATH"},
    {1058, "RIBBON_EXTEND"},
    {1059, "ASMCUT_COPY"},
    {1060, "DEFORM_AREA"},
    {1061, "RIBBON_SOLID"},
    {1062, "FLAT_RIBBON_SEGM"},
    {1063, "POSITION_FOLD"},
    {1064, "BEAM_SECTION"},
    {1065, "SHRINK_DIM"},
    {1066, "THREAD"},
    {2000, "USER_FEAT"},
    {0, "TABLE_END"},
};

} // namespace

extern "C" {

int OzmUtilTableStr(const OzmUtilKeyName* table, int key, char* text) {
    for (const OzmUtilKeyName* row = table; std::strcmp(row->name, kTableEnd) != 0; ++row) {
        if (row->key == key) {
            std::strcpy(text, row->name);
            return 0;
        }
    }
    btk_sprintf(text, "**UNKNOWN : %d **", key);
    return 0;
}

int OzmUtilObjtypeStr(int key, char* text) {
    return OzmUtilTableStr(kObjtypes, key, text);
}
int OzmUtilMdlfileTypeStr(int key, char* text) {
    return OzmUtilTableStr(kMdlfileTypes, key, text);
}
int OzmUtilSrftypeStr(int key, char* text) {
    return OzmUtilTableStr(kSrftypes, key, text);
}
int OzmUtilCrvtypeStr(int key, char* text) {
    return OzmUtilTableStr(kCrvtypes, key, text);
}
int OzmUtilMdlSubtypeStr(int key, char* text) {
    return OzmUtilTableStr(kMdlSubtypes, key, text);
}
int OzmUtilCompScopeStr(int key, char* text) {
    return OzmUtilTableStr(kCompScopes, key, text);
}
int OzmUtilGtolTypeStr(int key, char* text) {
    return OzmUtilTableStr(kGtolTypes, key, text);
}
int OzmUtilMaterialCondStr(int key, char* text) {
    return OzmUtilTableStr(kMaterialConds, key, text);
}
int OzmUtilArrowTypeStr(int key, char* text) {
    return OzmUtilTableStr(kArrowTypes, key, text);
}
int OzmUtilGtolPlacementStr(int key, char* text) {
    return OzmUtilTableStr(kGtolPlacements, key, text);
}
int OzmUtilGtolRefItemStr(int key, char* text) {
    return OzmUtilTableStr(kGtolRefItems, key, text);
}
int OzmUtilDatumRefOrderStr(int key, char* text) {
    return OzmUtilTableStr(kDatumRefOrders, key, text);
}
int OzmUtilZonePlacementStr(int key, char* text) {
    return OzmUtilTableStr(kZonePlacements, key, text);
}
int OzmUtilFeattypeStr(int key, char* text) {
    return OzmUtilTableStr(kFeattypes, key, text);
}
}
