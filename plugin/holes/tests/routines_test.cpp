// Comparisons, tolerance and direction texts, view angles, column names, path keys, parameter and
// direction tests of hole types, and diameter ranges: the routines that need no host model.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/records.h"
#include "plugin/base/tests/fake_host.h"
#include "plugin/config/options.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/utilities.h"
#include "plugin/holes/visit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Each test runs against a freshly reset and attached fake host, and many of them steer the
// routines through the global g_Options. The options are copied once the attach has succeeded and
// put back in TearDown, so a test may change them freely without affecting the next. The
// environment variable is set before the attach so that it is already in place when the attach
// runs.
class Routines : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TVQ_STARTUP", "NO", 1);
        fake_host::reset();
        ASSERT_EQ(fake_host::attach("31", "2012130", "/nonexistent", 3), 0);
        saved = g_Options;
    }
    void TearDown() override { g_Options = saved; }
    SOptions saved;
};

// Narrows the routines' UTF-16 output so that it compares with plain literals and prints readably
// when a check fails.
std::string text(const char16_t* t) {
    return btk::u16::narrow(btk::u16::view(t));
}

// Mode 0 accepts whatever it is given, 1 is equal, 2 greater, 3 less, 4 at least and 5 at most.
// Equality has a tolerance: a difference of 0.00005 passes and 0.0002 does not. When the limit is
// kNoLimit the numbers are ignored and the two texts decide, with two empty texts counting as
// equal.
TEST_F(Routines, CompareValueByMode) {
    struct Case {
        int mode;
        double value, limit;
        const char16_t *text, *required;
        bool expected;
    } cases[] = {
        {1, 10.00005, 10, nullptr, nullptr, true},
        {1, 10.0002, 10, nullptr, nullptr, false},
        {0, 1, 2, u"A", u"B", true},
        {2, 3, 2, nullptr, nullptr, true},
        {3, 3, 2, nullptr, nullptr, false},
        {4, 2, 2, nullptr, nullptr, true},
        {5, 2.1, 2, nullptr, nullptr, false},
        {1, 5, kNoLimit, u"H7", u"H7", true},
        {1, 5, kNoLimit, u"H7", u"G6", false},
        {1, 5, kNoLimit, u"", u"", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CUtilities::CompareValue(c.mode, c.value, c.limit, c.text, c.required), c.expected)
            << c.mode << " " << c.value << " " << c.limit;
    }
}

// The codes are the modes CompareValue takes, so ">" becomes 2 and then accepts 3 against 2. An
// empty operator gives 0, the mode that accepts everything. "At least" is spelled with the equals
// sign first.
TEST_F(Routines, CompareOperatorFromText) {
    struct Case {
        const char16_t* text;
        int expected;
    } cases[] = {{u"<=", 5}, {u"=>", 4}, {u"==", 1}, {u"", 0}, {u">", 2}, {u"<", 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(CUtilities::CompareOperator(c.text), c.expected) << text(c.text);
    }
}

// The result is a template with named placeholders, not finished numbers; the two values only
// decide signs and layout. With the plus option on, 0.1 and 0.05 both get a plus, while -0.1 gets
// none. A decimals text is added inside the placeholder after a semicolon. SYMLIM uses the
// plus-minus form only when the limits mirror each other, so 0.05 and -0.02 fall back to the LIM
// layout.
TEST_F(Routines, ToleranceTemplates) {
    g_Options.TOL_IN_TWO_LINES = 0;
    g_Options.TOL_ADD_PLUS = 0;
    g_Options.SYMLIM_ADD_BLANK = 1;
    struct Case {
        const char16_t* form;
        int add_plus, two_lines;
        double upper, lower;
        const char16_t* decimals;
        const char* expected;
    } cases[] = {
        {u"LIM", 0, 0, 0.1, -0.1, nullptr, "<D_To>/<D_Tu>"},
        {u"LIM", 1, 0, 0.1, -0.1, nullptr, "+<D_To>/<D_Tu>"},
        {u"LIM", 1, 0, 0.1, 0.05, u"2", "+<D_To;2>/+<D_Tu;2>"},
        {u"LIM", 0, 1, 0.1, -0.1, nullptr, "@+<D_To>@#@-<D_Tu>@#"},
        {u"(LIM)", 0, 0, 0.1, -0.1, nullptr, "(<D_To>/<D_Tu>)"},
        {u"SYMLIM", 0, 0, 0.05, -0.05, nullptr, "\u00b1 <D_To>"},
        {u"SYMLIM", 0, 0, 0.05, -0.02, nullptr, "<D_To>/<D_Tu>"},
        {u"(SYMLIM)", 0, 0, 0.05, -0.05, u"3", "(\u00b1 <D_To;3>)"},
    };
    for (const Case& c : cases) {
        // FormatTolerance reads these two from the global options rather than from arguments, so
        // they must be set before each call.
        g_Options.TOL_ADD_PLUS = c.add_plus;
        g_Options.TOL_IN_TWO_LINES = c.two_lines;
        char16_t out[256] = u"unchanged";
        ASSERT_EQ(
            CUtilities::FormatTolerance(c.form, u"D_To", c.upper, u"D_Tu", c.lower, c.decimals, out, 256), 0);
        EXPECT_EQ(text(out), c.expected) << text(c.form);
    }
    char16_t out[256] = u"unchanged";
    // An unknown form is rejected before anything is written, so the caller's buffer keeps its old
    // text.
    EXPECT_EQ(CUtilities::FormatTolerance(u"TOL", u"a", 1, u"b", -1, nullptr, out, 256), OZM_TK_INVALID_TYPE);
    EXPECT_EQ(text(out), "unchanged");
}

TEST_F(Routines, DirectionTexts) {
    // Index 0 stands for +X and index 4 for +Z. The text lists Z ahead of X, so its order is not
    // that of the array.
    int x_and_z[7] = {1, 0, 0, 0, 1, 0, 0};
    char16_t out[32];
    CUtilities::DirectionToText(x_and_z, out, 32);
    EXPECT_EQ(text(out), "+Z+X");
    struct Case {
        double v[3];
        const char* expected;
    } cases[] = {{{0, -1, 0}, "-Y"}, {{1, 0, 0}, "+X"}, {{0, 0, 0.99995}, "+Z"}, {{0.7071, 0.7071, 0}, "?"}};
    // A vector must lie along an axis within a small tolerance: 0.99995 still reads as +Z, while a
    // diagonal in the XY plane gives a question mark.
    for (const Case& c : cases) {
        CUtilities::VectorDirectionText(c.v, out);
        EXPECT_EQ(text(out), c.expected);
    }
    int only_plus_z[7] = {0, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(CGeometrie::IsDirectionAllowed(u"+Z", only_plus_z), 1);
    EXPECT_EQ(CGeometrie::IsDirectionAllowed(u"-Z", only_plus_z), 0);
    // The sign is part of the direction name, so a bare "Z" does not match the +Z flag.
    EXPECT_EQ(CGeometrie::IsDirectionAllowed(u"Z", only_plus_z), 0);
}

TEST_F(Routines, ViewAnglesOfAMatrix) {
    double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double angles[3];
    CUtilities::ParseViewParameter(identity, angles);
    EXPECT_NEAR(angles[0], 0, 1e-9);
    EXPECT_NEAR(angles[1], 0, 1e-9);
    EXPECT_NEAR(angles[2], 0, 1e-9);
    // The rows are the turned axes: X goes to -Z and Z goes to X, a quarter turn about Y. The
    // result is in degrees, and the third angle is not compared for this matrix.
    double about_y[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    CUtilities::ParseViewParameter(about_y, angles);
    EXPECT_NEAR(angles[0], 0, 1e-9);
    EXPECT_NEAR(angles[1], 90, 1e-9);
}

TEST_F(Routines, ColumnNamesBothWays) {
    // A placeholder and its title belong together by sharing an index, and that index is what both
    // lookups return.
    btk::u16::copy(g_Options.szColumnPlaceholders[0], 81, u"NR");
    btk::u16::copy(g_Options.szColumnTitles[0], 81, u"Nummer");
    char16_t out[256];
    EXPECT_EQ(CUtilities::ColumnNameToIndex(u"NR", out), 0);
    EXPECT_EQ(text(out), "Nummer");
    EXPECT_EQ(CUtilities::ColumnNameToIndexRead(u"Nummer", out), 0);
    EXPECT_EQ(text(out), "NR");
    // The reverse lookup searches titles only, so a placeholder is not found there. The buffer
    // held "NR" from the call before, and a miss does not blank it.
    EXPECT_EQ(CUtilities::ColumnNameToIndexRead(u"NR", out), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(text(out), "NR");
}

// The key joins the component ids from the top down with underscores and ends with the item's own
// id. table_num says how many ids count, so an empty path gives just the item id.
TEST_F(Routines, ComponentPathKeys) {
    OzmAsmcomppath path{};
    char16_t out[81];
    FormatComppathKey(&path, 7, out);
    EXPECT_EQ(text(out), "7");
    path.comp_id_table[0] = 12;
    path.comp_id_table[1] = 40;
    path.table_num = 2;
    FormatComppathKey(&path, 7, out);
    EXPECT_EQ(text(out), "12_40_7");
}

SParameter parameter(const char16_t* name, const char16_t* value, const char16_t* required = u"") {
    SParameter p;
    btk::u16::copy(p.szName, 32, name);
    btk::u16::copy(p.szValueText, 81, value);
    btk::u16::copy(p.szRequired, 256, required);
    return p;
}

// A collected parameter sets its value type and only the value field of that type; a name already
// collected and a type the chart cannot show add nothing.
TEST_F(Routines, CollectedParameterSetsOnlyItsOwnValueField) {
    // The value is a union, so only the member that belongs to the type is filled; other types,
    // such as the boolean, go through l_val.
    auto value = [](int type, double d, int i, const char16_t* s) {
        OzmParamvalue v{};
        v.type = type;
        if (type == OZM_PARAM_DOUBLE) {
            v.value.d_val = d;
        } else if (type == OZM_PARAM_INTEGER) {
            v.value.i_val = i;
        } else if (type == OZM_PARAM_STRING) {
            btk::u16::copy(v.value.s_val, 81, s);
        } else {
            v.value.l_val = 1;
        }
        return v;
    };
    struct Case {
        const char16_t* name;
        OzmParamvalue value;
        bool added;
        int type, i;
        double d;
        const char* text;
    } cases[] = {
        {u"REAL", value(OZM_PARAM_DOUBLE, 2.5, 0, nullptr), true, OZM_PARAM_DOUBLE, 0, 2.5, "2.500000"},
        {u"COUNT", value(OZM_PARAM_INTEGER, 0, 7, nullptr), true, OZM_PARAM_INTEGER, 7, 0, "7"},
        {u"TEXT", value(OZM_PARAM_STRING, 0, 0, u"H7"), true, OZM_PARAM_STRING, 0, 0, "H7"},
        {u"FLAG", value(OZM_PARAM_BOOLEAN, 0, 0, nullptr), false, 0, 0, 0, ""},
    };
    CArray<SParameter> list;
    OzmModelitem owner{OZM_TYPE_FEATURE, 5, nullptr};
    for (const Case& c : cases) {
        // CollectParameters receives just the owner and the name, and fetches the value from the
        // host, so the fake must know it before the call.
        fake_host::record().parameters[c.name] = c.value;
        OzmParameter param{owner, {}};
        btk::u16::copy(param.id, 32, c.name);
        // The size before the call is also the index of the entry the call adds, which is how it
        // is found again below.
        INT_PTR before = list.GetSize();
        // A type that cannot be shown still returns 0: it is skipped and not reported as an error.
        EXPECT_EQ(CVisit::CollectParameters(&param, 0, &list), 0);
        ASSERT_EQ(list.GetSize(), before + (c.added ? 1 : 0)) << text(c.name);
        if (!c.added) {
            continue;
        }
        const SParameter& p = list[before];
        EXPECT_EQ(text(p.szName), text(c.name));
        EXPECT_EQ(p.iType, c.type) << text(c.name);
        EXPECT_EQ(p.iValue, c.i) << text(c.name);
        EXPECT_EQ(p.dValue, c.d) << text(c.name);
        EXPECT_EQ(text(p.szValueText), c.text) << text(c.name);
    }
    // The host now reports 9 for a name already in the list. The list stays at REAL, COUNT and
    // TEXT, and REAL keeps 2.5.
    fake_host::record().parameters[u"REAL"] = value(OZM_PARAM_DOUBLE, 9, 0, nullptr);
    OzmParameter again{owner, u"REAL"};
    CVisit::CollectParameters(&again, 0, &list);
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list[0].dValue, 2.5) << "the first parameter of a name wins";
}

// Names and values compare without regard to case, and an empty required text accepts any value.
// PARAMETER_MUST_EXIST decides only whether a missing parameter fails.
TEST_F(Routines, TypeParametersMatch) {
    CArray<SParameter> wanted, carried, none;
    wanted.Add(parameter(u"NAME", u"", u""));
    carried.Add(parameter(u"name", u"anything"));
    g_Options.PARAMETER_MUST_EXIST = 1;
    EXPECT_EQ(CGeometrie::ParametersMatch(wanted, carried), 1);
    EXPECT_EQ(CGeometrie::ParametersMatch(wanted, none), 0);
    g_Options.PARAMETER_MUST_EXIST = 0;
    EXPECT_EQ(CGeometrie::ParametersMatch(wanted, none), 1);
    CArray<SParameter> valued;
    valued.Add(parameter(u"NAME", u"", u"ANYTHING"));
    EXPECT_EQ(CGeometrie::ParametersMatch(valued, carried), 1);
    carried[0] = parameter(u"NAME", u"other");
    // The option is still 0 here, yet the match fails: a parameter that is present must have the
    // required value.
    EXPECT_EQ(CGeometrie::ParametersMatch(valued, carried), 0);
}

TEST_F(Routines, DiameterRangeOfElements) {
    CArray<SElement> elements;
    double high = 0, low = 0;
    EXPECT_EQ(CUtilities::GetDiameterRange(elements, &high, &low), OZM_TK_E_NOT_FOUND);
    SElement flat;
    flat.Surfaces.Add(SInnenRotFl());
    elements.Add(flat);
    // An element whose surface has no diameter set counts as nothing found, just like an empty
    // list. The low result is optional and may be null.
    EXPECT_EQ(CUtilities::GetDiameterRange(elements, &high, nullptr), OZM_TK_E_NOT_FOUND);
    SElement cone;
    SInnenRotFl s;
    s.dDiameter = 8;
    s.dDiameter2 = 4;
    cone.Surfaces.Add(s);
    elements.Add(cone);
    // The cone's two ends give 8 and 4. The flat element is still in the list but does not pull
    // the low value down to 0.
    ASSERT_EQ(CUtilities::GetDiameterRange(elements, &high, &low), 0);
    EXPECT_DOUBLE_EQ(high, 8);
    EXPECT_DOUBLE_EQ(low, 4);
}

// GetDiameter depends on the record's kind and on iMainElement, so the steps below change one at a
// time and build on each other.
TEST_F(Routines, HoleRecordDefaultsAndDiameter) {
    SHoleData h;
    EXPECT_EQ(h.iKind, 0);
    EXPECT_EQ(h.iOutput, 1);
    EXPECT_EQ(h.iDirectionSign, 1);
    EXPECT_EQ(h.AxisFeature.type, -1);
    EXPECT_EQ(h.PointFeature.id, -1);
    double d = 0;
    EXPECT_EQ(h.GetDiameter(&d), OZM_TK_NOT_IMPLEMENTED);
    h.Elements.Add(SElement());
    h.Elements.Add(SElement());
    // The index counts from zero, so with two elements 2 is just past the end and is refused.
    h.iMainElement = 2;
    EXPECT_EQ(h.GetDiameter(&d), OZM_TK_INVALID_ITEM);
    h.iMainElement = 1;
    h.Elements[1].dValue = 6.6;
    ASSERT_EQ(h.GetDiameter(&d), 0);
    EXPECT_DOUBLE_EQ(d, 6.6);
    // Copying a record copies its elements too, so changing the copy leaves the source at 6.6.
    SHoleData copy = h;
    copy.Elements[1].dValue = 1;
    EXPECT_DOUBLE_EQ(h.Elements[1].dValue, 6.6);
    // For this kind the elements no longer count, although element 1 still holds 6.6. The diameter
    // comes from the parameter named in szUdfDiameter: no name gives "not implemented", and a name
    // the host does not know gives "not found".
    h.iKind = HOLE_FEATURE;
    EXPECT_EQ(h.GetDiameter(&d), OZM_TK_NOT_IMPLEMENTED);
    btk::u16::copy(h.szUdfDiameter, 32, u"DM");
    EXPECT_EQ(h.GetDiameter(&d), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(h.CreateOffsetPoint(nullptr), OZM_TK_NOT_EXIST);
    CGeometrie fresh;
    // Clear has to work on an object that was never filled, and again on one already cleared.
    fresh.Clear();
    fresh.Clear();
}

} // namespace
