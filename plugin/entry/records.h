// The plain records that carry hole geometry and hole-type definitions
// through the plug-in: a surface of revolution, an element of a hole (found
// or defined), a named parameter and a hole type; and the list of hole types.
#pragma once

#include "platform/mfc/carray.h"
#include "platform/mfc/cstring.h"
#include "toolkit/api/ozm_types_data.h"

#include <cstddef>
#include <cstdio>

// A limit of this value means that no limit is set.
constexpr double kNoLimit = 9999999.0;

typedef struct OzmSurfaceData* OzmSurface;

// The part of the host's surface-property record that the plug-in reads.
struct SSurfaceProps {
    double color_rgb[3] = {0, 0, 0};
};

struct SInnenRotFl {
    SInnenRotFl();
    SInnenRotFl(const SInnenRotFl& other);
    SInnenRotFl& operator=(const SInnenRotFl& other);
    ~SInnenRotFl();

    int iThread;
    char16_t szIdPath[81];
    char16_t szMdlName[32];
    OzmMdl pMdl;
    OzmModelitem Surface;
    OzmModelitem Feature;
    int iFeatType;
    OzmSelection pSelection;
    int iOrientation;
    char16_t szRefMdlName[32];
    OzmMdl pRefMdl;
    OzmModelitem RefItem;
    int iSurfaceId;
    OzmSurface pSurface;
    int iSurfaceType;
    OzmModelitem RefFeature;
    double dAxialStart, dAxialEnd;
    double dDiameter, dDiameter2;
    double dStartAngle, dEndAngle;
    double dConeAngle;
    double dTorusRadius;
    OzmPoint3d Position;
    OzmVector Direction;
    OzmPoint3d Min, Max;
    int iMerged;
    int iAbsorbed;
    int iColorState;
    SSurfaceProps Props;
};

struct SElement {
    SElement();
    SElement(const SElement& other) = default;
    SElement& operator=(const SElement& other) = default;

    // The six conditions as text: value, its two tolerances, depth, its two tolerances.
    CString GetConditionText1() const;
    CString GetConditionText2() const;
    CString GetConditionText3() const;
    CString GetConditionText4() const;
    CString GetConditionText5() const;
    CString GetConditionText6() const;
    static CString FormatCondition(const char16_t* name, double limit, int op, const char16_t* text);

    double dStart, dEnd;
    double dValue, dValueTolUp, dValueTolLow;
    double dDepth, dDepthTolUp, dDepthTolLow;
    int iValueTolLabel, iDepthTolLabel;
    double dLimit1;
    CString Text1;
    double dLimit2, dLimit3;
    double dLimit4;
    CString Text4;
    double dLimit5, dLimit6;
    int iOperator[6];
    char16_t szKind[32];
    char16_t szNames[6][256];
    char16_t szValueText[256], szDepthText[256];
    int iValueDecimals, iDepthDecimals;
    char16_t szValuePrefix[256], szValueSuffix[256], szDepthPrefix[256], szDepthSuffix[256];
    double dConeDepth;
    double dConeAngleFull;
    double dConeDiameterLarge, dConeDiameterSmall;
    OzmModelitem ValueGtol, DepthGtol;
    CArray<SInnenRotFl> Surfaces;
    int iColorCheck;
    int iColorState;
    double Color[3];
};

struct SParameter {
    SParameter();

    char16_t szName[32];
    int iType;
    int iValue;
    double dValue;
    char16_t szValueText[81];
    char16_t szRequired[256];
};

struct SDefTypes {
    SDefTypes();

    int iMainElement;
    int iTypeInt;
    char16_t szName[256];
    char16_t szKind[256];
    CString NcTexts[3];
    CString UserFormat;
    CArray<SElement> Elements;
    CArray<SParameter> Parameters;
    int iColorCheck;
    char16_t szUdfDiameter[32];
    int iUdfColorState;
    double UdfColor[3];
    int iDirections[7];

    // No restriction when all seven are 0 or all seven are set.
    bool DirectionsUnrestricted() const;
};

struct SOptions;
struct STabColumnList;
class CKRZ_TKUIComponent;

class FileData {
public:
    virtual ~FileData() = default;

    // The configuration directory, its files and the plug-in's log.
    static int GetConfigPath(char16_t* path);
    static int GetUserConfigPath(char16_t* path, std::size_t* value_size = nullptr);
    static int OpenConfigFile(const char16_t* name, const char* mode, std::FILE** file);
    static int DeleteOptionsBackup();
    static void LogWrite(const char16_t* text);
    static int SelectOutputFileName(char16_t* name, std::size_t size, int mode, int kind);

    static int ReadDefOptions(SOptions& options);

    static int ReadDefTypes(int* count);
    static int WriteDefTypes(const CArray<SDefTypes>& types);

    static int ReadDefTablesAll(CArray<STabColumnList>& formats, int* count);
    static int ReadDefTable(const char16_t* name, STabColumnList& format);
    static int WriteDefTablesAll(const CArray<STabColumnList>& formats);
    static int WriteDefTable(const char16_t* name, const STabColumnList& format);
    static int ReadThreadNames(CKRZ_TKUIComponent& component);
    static int WriteThreadNames(const CKRZ_TKUIComponent& component);

    // Appends a copy; its index.
    static int AddDefType(const SDefTypes& type);
    // Copies into slot index, growing the list; -2 for a negative index.
    static int SetDefType(int index, const SDefTypes& type);
    static CArray<SDefTypes>& DefTypes();
};
