#include "plugin/base/records.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "toolkit/api/ozm_calls.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr OzmModelitem no_item = {-1, -1, nullptr};

const char16_t* operator_sign(int op) {
    static const char16_t* signs[] = {u"", u"=", u">", u"<", u">=", u"<="};
    return op >= 0 && op <= 5 ? signs[op] : u"";
}

// Each copy holds its own selection.
OzmSelection copy_selection(OzmSelection from) {
    OzmSelection to = nullptr;
    if (from && OzmSelectionCopy(from, &to) != 0) {
        to = nullptr;
    }
    return to;
}

} // namespace

SInnenRotFl::SInnenRotFl() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    Surface = Feature = RefItem = RefFeature = no_item;
    iSurfaceId = -1;
    iSurfaceType = -3;
    iColorState = 2;
}

SInnenRotFl::SInnenRotFl(const SInnenRotFl& other) : SInnenRotFl() {
    *this = other;
}

SInnenRotFl& SInnenRotFl::operator=(const SInnenRotFl& other) {
    if (this == &other) {
        return *this;
    }
    OzmSelection own = pSelection;
    std::memcpy(static_cast<void*>(this), &other, sizeof *this);
    pSelection = copy_selection(other.pSelection);
    if (own) {
        OzmSelectionFree(&own);
    }
    return *this;
}

SInnenRotFl::~SInnenRotFl() {
    if (pSelection) {
        OzmSelectionFree(&pSelection);
    }
}

SElement::SElement()
    : dStart(0), dEnd(0), dValue(0), dValueTolUp(0), dValueTolLow(0), dDepth(0), dDepthTolUp(0),
      dDepthTolLow(0), iValueTolLabel(0), iDepthTolLabel(0), dLimit1(kNoLimit), dLimit2(kNoLimit),
      dLimit3(kNoLimit), dLimit4(kNoLimit), dLimit5(kNoLimit), dLimit6(kNoLimit), iOperator(), szKind(),
      szNames(), szValueText(), szDepthText(), iValueDecimals(-1), iDepthDecimals(-1), szValuePrefix(),
      szValueSuffix(), szDepthPrefix(), szDepthSuffix(), dConeDepth(0), dConeAngleFull(0),
      dConeDiameterLarge(0), dConeDiameterSmall(0), ValueGtol(no_item), DepthGtol(no_item), iColorCheck(0),
      iColorState(0), Color() {}

CString SElement::FormatCondition(const char16_t* name, double limit, int op, const char16_t* text) {
    std::u16string out(btk::u16::view(name));
    if (op == 0) {
        return CString(out);
    }
    out += u" ";
    out += operator_sign(op);
    out += u" ";
    bool wrote_limit = limit < kNoLimit;
    if (wrote_limit) {
        char number[64];
        std::snprintf(number, sizeof number, "%g", limit);
        out += btk::u16::widen(number);
    }
    if (text && *text) {
        if (wrote_limit) {
            out += u" ";
        }
        out += btk::u16::view(text);
    }
    return CString(out);
}

CString SElement::GetConditionText1() const {
    return FormatCondition(szNames[0], dLimit1, iOperator[0], Text1);
}
CString SElement::GetConditionText2() const {
    return FormatCondition(szNames[1], dLimit2, iOperator[1], nullptr);
}
CString SElement::GetConditionText3() const {
    return FormatCondition(szNames[2], dLimit3, iOperator[2], nullptr);
}
CString SElement::GetConditionText4() const {
    return FormatCondition(szNames[3], dLimit4, iOperator[3], Text4);
}
CString SElement::GetConditionText5() const {
    return FormatCondition(szNames[4], dLimit5, iOperator[4], nullptr);
}
CString SElement::GetConditionText6() const {
    return FormatCondition(szNames[5], dLimit6, iOperator[5], nullptr);
}

SParameter::SParameter()
    : szName(), iType(OZM_PARAM_VOID), iValue(0), dValue(0), szValueText(), szRequired() {}

SDefTypes::SDefTypes()
    : iMainElement(-1), iTypeInt(1), szName(), szKind(), iColorCheck(0), szUdfDiameter(), iUdfColorState(0),
      UdfColor(), iDirections() {}

bool SDefTypes::DirectionsUnrestricted() const {
    int set = 0;
    for (int d : iDirections) {
        set += d != 0;
    }
    return set == 0 || set == 7;
}
