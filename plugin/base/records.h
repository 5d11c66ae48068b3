// The plain records that carry hole geometry and hole-type definitions
// through the plug-in: a surface of revolution, an element of a hole (found
// or defined), a named parameter and a hole type; and the list of hole types.
#pragma once

#include "platform/mfc/carray.h"
#include "platform/mfc/cstring.h"
#include "toolkit/api/ozm_types_data.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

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
    // Words of the text, split at blanks and at ">", "<" and "="; their number.
    static int ParseCondition(const char16_t* text, std::vector<std::u16string>& words);
    // Name (256), limit, operator code and, when asked, the text of a condition.
    // 0, -1 without a word, -4 for a name alone or a value that is no number.
    static int ReadCondition(const char16_t* line, char16_t* name, double* limit, int* op,
                             std::u16string* text = nullptr);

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
