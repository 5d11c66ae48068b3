// The cell-text language on hand-made holes: its edge cases as one table (number forms, angles,
// letters, tolerances, removal of what stays unfilled, the Stavolen switch, the first of two forms),
// the identifier and cone texts, and the built-in "Std-Format" expanded for a counterbored hole and a
// threaded one.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/records.h"
#include "plugin/base/tests/kormo_attach.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/config/table_formats.h"
#include "plugin/dialogs/cfg_main.h"
#include "plugin/holes/geometrie.h"
#include "plugin/tables/output_table.h"
#include "plugin/tables/tabelle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int app_id = 7;

std::string u8(std::u16string_view text) {
    return btk::u16::to_utf8(text);
}

SElement element(const char16_t* kind, std::vector<const char16_t*> names, double value, double depth) {
    SElement e;
    btk::u16::copy(e.szKind, 32, btk::u16::view(kind));
    for (std::size_t i = 0; i < 6; ++i) {
        // Names not given become "-", up to the six an element holds; further ones would be
        // ignored.
        btk::u16::copy(e.szNames[i], 256, i < names.size() ? btk::u16::view(names[i]) : u"-");
    }
    e.dValue = value;
    e.dDepth = depth;
    return e;
}

// A through hole of the built-in type T_CyCy: counterbore D_CB 16 deep T_CB 5, hole D 10 deep T 20,
// at X 12.5, Y -3 along +Z.
SHoleData counterbored() {
    SHoleData h;
    btk::u16::copy(h.szNoteText, 256, u"001");
    btk::u16::copy(h.szTypeName, 256, u"T_CyCy");
    btk::u16::copy(h.szDirection, 32, u"+Z");
    h.iKind = HOLE_THRU;
    h.CsysPosition[0] = 12.5;
    h.CsysPosition[1] = -3;
    h.CsysDirection[2] = 1;
    // The angles of the hole axis to X, Y and Z, matching the direction +Z: 90, 90 and 0.
    h.AxisAngles[0] = 90;
    h.AxisAngles[1] = 90;
    h.AxisAngles[2] = 0;
    h.iFeatureId = 7;
    // Order matters: the counterbore becomes element 0 and the hole element 1, which the tolerance
    // cases below change by index.
    h.Elements.Add(element(u"CYLINDER", {u"D_CB", u"-", u"-", u"T_CB", u"T_CB_Tu", u"T_CB_To"}, 16, 5));
    SElement hole = element(u"CYLINDER", {u"D", u"D_To", u"D_Tu", u"T"}, 10, 20);
    // Equal amounts up and down, so the same hole serves both the symmetric form and the two
    // limits.
    hole.dValueTolUp = 0.1;
    hole.dValueTolLow = -0.1;
    // The hole begins where the 5 deep counterbore ends and runs its 20 on to 25.
    hole.dStart = 5;
    hole.dEnd = 25;
    btk::u16::copy(hole.szValueText, 256, u"H7");
    h.Elements.Add(hole);
    return h;
}

// A T_CyTh: core hole D 8.5 deep 25, thread G 10 deep TG 15, at X -20, Y 0 along -Z.
SHoleData threaded() {
    SHoleData h;
    btk::u16::copy(h.szNoteText, 256, u"002");
    btk::u16::copy(h.szTypeName, 256, u"T_CyTh");
    btk::u16::copy(h.szDirection, 32, u"-Z");
    h.iKind = HOLE_THRU;
    // Y is not set; the expected column text 0.000 rests on its default.
    h.CsysPosition[0] = -20;
    h.CsysDirection[2] = -1;
    h.AxisAngles[0] = 90;
    h.AxisAngles[1] = 90;
    // The direction is reversed against the counterbored hole, so the angle to Z is 180.
    h.AxisAngles[2] = 180;
    h.Elements.Add(element(u"CYLINDER", {u"D", u"-", u"-", u"T"}, 8.5, 25));
    h.Elements.Add(element(u"THREAD", {u"G", u"-", u"-", u"TG"}, 10, 15));
    return h;
}

SParameter parameter(const char16_t* name, int type, double value, const char16_t* text = u"") {
    SParameter p;
    btk::u16::copy(p.szName, 32, btk::u16::view(name));
    p.iType = type;
    p.dValue = value;
    // The integer is cut, not rounded: 2.26 gives 2. The parameter cases tell by type which value
    // is read: 50 the real one, 51 the text, 52 the integer.
    p.iValue = int(value);
    btk::u16::copy(p.szValueText, 81, btk::u16::view(text));
    return p;
}

class CellTexts : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tvq::testing::register_with_kormo(app_id); }
    void SetUp() override {
        ASSERT_EQ(tvq::testing::attach_to_kormo(app_id), 0);
        saved = g_Options;
        dir = std::filesystem::current_path() / "cell_texts_config";
        std::filesystem::create_directories(dir);
        // The plugin's configuration is looked up in this directory, so it has to be set before
        // anything is read from there; TearDown clears it again.
        setenv("TVQ_USER_CONFIG_PATH", dir.c_str(), 1);
        ASSERT_EQ(CDlg_Cfg_Main_OzmUi::WriteDefaultThreadNames(
                      btk::u16::widen((dir / "holechart_threadnames.cfg").string()).c_str()),
                  0);
    }
    void TearDown() override {
        g_Options = saved;
        unsetenv("TVQ_USER_CONFIG_PATH");
        tvq::detach_from_host();
    }

    // The buffer has 256 characters whatever the capacity, so a small capacity tests the cut and
    // not the size of the array.
    static std::string expand(SHoleData& hole, const char16_t* format, std::size_t capacity = 256) {
        char16_t text[256];
        btk::u16::copy(text, 256, btk::u16::view(format));
        EXPECT_EQ(CTabelle::ReplacePlaceholders(&hole, text, capacity), 0);
        return u8(btk::u16::view(text));
    }

    SOptions saved;
    std::filesystem::path dir;
};

// Each format is expanded on a fresh counterbored hole. Where a name occurs in two forms, one is
// filled: "<X;1> <X;2>" gives "12.5", the second form going together with the blank before it
// unless the removal option is off.
TEST_F(CellTexts, EdgeCases) {
    struct Case {
        const char* what;
        const char16_t* format;
        // Adjusts the hole, the global options or both before the expansion.
        std::function<void(SHoleData&)> change;
        const char* expected;
    };
    auto at = [](double x, double y) {
        // Captures by value, since the returned function is called long after the parameters of
        // `at` have ended.
        return [x, y](SHoleData& h) {
            h.CsysPosition[0] = x;
            h.CsysPosition[1] = y;
        };
    };
    auto none = [](SHoleData&) {};
    // Angles run from 0 up to 360 from the X axis, so (1, -1) gives 315 and not -45, and the
    // origin gives 0. A negative number of decimals drops the leading zero: 0.5 with -2 is ".50".
    // MAX=3 cuts trailing zeros, so 2.5 stays "2.5" and 2 becomes "2".
    const Case cases[] = {
        {"no placeholder", u"plain text", none, "plain text"},
        {"unknown name alone", u"<NOTHING>", none, ""},
        {"unknown after a blank", u"A <NOTHING> X=<X>", none, "A X=12.500"},
        {"unknown after a slash", u"<X>/<NOTHING>", none, "12.500"},
        {"lower case", u"<x> <nr>", none, "12.500 001"},
        {"tiny magnitude", u"<X>", at(0.00005, 0), "0.000"},
        {"negative decimals", u"<X;-2>", at(0.5, 0), ".50"},
        {"at most three", u"<X;MAX=3>", at(2.5, 0), "2.5"},
        {"at most three, whole", u"<X;MAX=3>", at(2, 0), "2"},
        {"shortest", u"<Y;ALL>", none, "-3"},
        {"signed", u"<+X> <+Y>", none, "+12.500 -3.000"},
        {"signed argument", u"<+X;1>", none, "+12.5"},
        {"below", u"<ANGLE> <RADIUS>", at(0, -5), "270.000 5.000"},
        {"left", u"<ANGLE>", at(-1, 0), "180.000"},
        {"fourth quadrant", u"<ANGLE;0>", at(1, -1), "315"},
        {"origin", u"<ANGLE>", at(0, 0), "0.000"},
        {"symmetric tolerance", u"<D#SYMLIM;ALL>", none, "\u00b1 0.1"},
        {"symmetric tolerance without blank", u"<D#SYMLIM;ALL>",
         [](SHoleData&) { g_Options.SYMLIM_ADD_BLANK = 0; }, "\u00b10.1"},
        {"limits", u"<D#LIM;2>", none, "0.10/-0.10"},
        {"limits in parentheses", u"<D#(LIM);1>", none, "(0.1/-0.1)"},
        {"tolerance text", u"<D#TOL>", none, "H7"},
        {"general tolerance hidden", u"<D#LIM>x",
         [](SHoleData& h) {
             // With the option off and label 1, the limits vanish and the plain "x" behind them
             // remains. Labels 3 and 4 in the next cases put the tolerance text before the limits
             // or in their place.
             g_Options.GEN_TOL_OUTPUT = 0;
             h.Elements[1].iValueTolLabel = 1;
         },
         "x"},
        {"own tolerance text first", u"<D#TOLLIM;1>", [](SHoleData& h) { h.Elements[1].iValueTolLabel = 3; },
         "H7 0.1/-0.1"},
        {"own tolerance text alone", u"<D#TOL|LIM;1>", [](SHoleData& h) { h.Elements[1].iValueTolLabel = 4; },
         "H7"},
        {"diameter symbol", u"<D> <D;1> <T;1>", none, "D10.000 D10.0 20.0"},
        {"no symbol", u"<D;1>", [](SHoleData&) { g_Options.DM_OUTPUT = 0; }, "10.0"},
        {"depth of the element", u"<D#ABS_DEPTH;0>", none, "20"},
        {"joined", u"<D_CB#'x'#T_CB;0>", none, "D16x5"},
        {"joined with an empty other", u"<D_CB#'x'#NOTHING>", none, "D16.000"},
        {"stavolen switches elements off", u"<D;1>", [](SHoleData&) { g_Options.STAVOLEN = 1; }, ""},
        {"first of two forms", u"<X;1> <X;2>", none, "12.5"},
        {"first of two forms kept", u"<X;1> <X;2>",
         [](SHoleData&) { g_Options.REMOVE_UNREPLACED_PLACEHOLDER = 0; }, "12.5 <X;2>"},
        {"unsigned form first", u"<+X;1> <X;2>", none, " 12.50"},
        {"user text", u"<USER>", [](SHoleData& h) { h.UserFormat = CString(u"U<X;1>"); }, "U12.5"},
        {"user text without placeholders", u"<USER>", [](SHoleData& h) { h.UserFormat = CString(u"u"); },
         "u"},
        // The text is one buffer: what a step puts in is searched by every later step.
        {"a type name read by a later step", u"<TYPE>",
         [](SHoleData& h) { btk::u16::copy(h.szTypeName, 256, u"T<Y;0>"); }, "T-3"},
        {"a direction completing a placeholder", u"<X;<DIR>",
         [](SHoleData& h) { btk::u16::copy(h.szDirection, 32, u"1>"); }, "12.5"},
        {"direction signs", u"<DIR_SIGN>|<-DIR_SIGN>", [](SHoleData& h) { h.szDirection[0] = u'-'; }, "-|+"},
        {"feature", u"<KEID> <KENAME>", none, "7 FEAT_7"},
        {"line break", u"a<\\n>b", none, "a\nb"},
        {"block number alone", u"N<BLOCKNUMBER> <NOTHING>", none, "N<BLOCKNUMBER> <NOTHING>"},
        {"block number stays", u"N<BLOCKNUMBER> <Y;0> <NOTHING>", none, "N<BLOCKNUMBER> -3"},
        {"line number when numbered", u"<LINENUMBER> <Y;0>",
         [](SHoleData&) { g_Options.NC_ADD_LINENUMBER = 1; }, "<LINENUMBER> -3"},
        {"line number otherwise", u"<LINENUMBER> <Y;0>", none, " -3"},
        {"real parameter", u"<P;1> <P>", [](SHoleData& h) { h.Parameters.Add(parameter(u"P", 50, 2.26)); },
         "2.3 2.3"},
        {"integer parameter", u"<N>", [](SHoleData& h) { h.Parameters.Add(parameter(u"N", 52, 4)); }, "4"},
        {"text parameter", u"<S>", [](SHoleData& h) { h.Parameters.Add(parameter(u"S", 51, 0, u"abc")); },
         "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Some cases change the options, so each one starts from the saved set and a new hole.
        g_Options = saved;
        SHoleData hole = counterbored();
        c.change(hole);
        EXPECT_EQ(expand(hole, c.format), c.expected);
    }
}

TEST_F(CellTexts, TextsAreCutAtTheirCapacity) {
    SHoleData hole = counterbored();
    // A capacity of 8 holds 7 characters and the terminator: "12.500" and one letter.
    EXPECT_EQ(expand(hole, u"<X>abcdef", 8), "12.500a");
    // 300 characters put in through a placeholder are cut to the 255 that fit in front of the
    // terminator.
    std::u16string user(300, u'u');
    hole.UserFormat = CString(user.c_str());
    EXPECT_EQ(expand(hole, u"<USER>").size(), 255u);

    // Each replacement is cut at once, so a placeholder pushed past the end is not filled later.
    btk::u16::copy(hole.szNoteText, 256, std::u16string(22, u'n'));
    // 230 letters and the 22 of the number make 252, which leaves room for 3 characters: "<KE".
    // The second placeholder is cut before its own step comes, so it stays as text.
    std::u16string format = std::u16string(230, u'a') + u"<NR><KEID>";
    EXPECT_EQ(expand(hole, format.c_str()), std::string(230, 'a') + std::string(22, 'n') + "<KE");
}

TEST_F(CellTexts, IdentifiersTablesAndViews) {
    SOutputTable table;
    SChartContext chart;
    chart.pTable = &table;
    chart.iViewId = 4;
    btk::u16::copy(chart.szViewName, 81, u"FRONT");
    struct Case {
        const char16_t* format;
        int number;
        int table_char;
        // Goes into iNumber, which <TABNUM> prints: 7 with a width of 2 becomes "07".
        int table_rows;
        const char* expected;
    };
    // Letters count from A for 1, so 26 is "Z" and 27 is "BA", with A as the zero used for
    // padding: 1 at width 2 is "AA". After <IDNUM=3> a bare <IDCHAR> also comes out three wide,
    // "AAB" for 2. <TABCHAR> counts otherwise: 26 steps past A is "AA".
    const Case cases[] = {
        {u"<IDCHAR=1>", 27, 'A', 0, "BA"},
        {u"<IDCHAR=2>", 1, 'A', 0, "AA"},
        {u"<IDCHAR>", 26, 'A', 0, "Z"},
        {u"<IDNUM=3><IDCHAR>", 2, 'A', 0, "002AAB"},
        {u"<IDNUM>", 12, 'A', 0, "12"},
        {u"<TABCHAR>", 1, 'A' + 26, 0, "AA"},
        {u"<TABCHAR><TABNUM=2>", 1, 'A' + 1, 7, "B07"},
        {u"<HOLETYPE>/<1STCHARTYPE> <VIEWID> <1STCHARVIEW>", 1, 'A', 0, "T_CyCy/T 4 F"},
    };
    for (const Case& c : cases) {
        // The context and table record are reused, so all three numbers are set anew for each
        // case.
        chart.iHoleNumber = c.number;
        table.iTabChar = c.table_char;
        table.iNumber = c.table_rows;
        SHoleData hole = counterbored();
        char16_t text[256];
        btk::u16::copy(text, 256, btk::u16::view(c.format));
        EXPECT_EQ(CTabelle::ReplaceIdPlaceholders(&chart, &hole, text), 0);
        EXPECT_EQ(u8(btk::u16::view(text)), c.expected) << u8(btk::u16::view(c.format));
    }
    // Two of the four dashes expected below are the format's own separators; the rest stand for
    // the number 0.
    char16_t index[256] = u"<IDNUM=2>-<IDCHAR>-<DATE>";
    CTabelle::ReplaceNamePlaceholders(0, index);
    EXPECT_EQ(u8(btk::u16::view(index)), "----"); // no number: dashes and no date
    // The width of 2 holds for the letters as well, so 3 gives "03" and "AC"; the unknown
    // parameter gives "?".
    btk::u16::copy(index, 256, u"<IDNUM=2>/<IDCHAR> <PARAM=NONE>");
    CTabelle::ReplaceNamePlaceholders(3, index);
    EXPECT_EQ(u8(btk::u16::view(index)), "03/AC ?");
}

TEST_F(CellTexts, ConeTexts) {
    SElement cone = element(u"CONE", {u"W", u"-", u"-", u"T_CS"}, 90, 2);
    // The full angle: the half-angle forms below print 45 from it.
    cone.dConeAngleFull = 90;
    cone.dConeDepth = 2.5;
    cone.dConeDiameterLarge = 12;
    cone.dConeDiameterSmall = 7;
    struct Case {
        const SElement* element;
        const char16_t* format;
        int result;
        const char* text;
    };
    SElement cylinder = element(u"CYLINDER", {u"D"}, 5, 1);
    SElement flat = cone; // a cone cut to a point, its depth measured a hair below zero
    flat.dConeDepth = -0.00004;
    flat.dConeDiameterSmall = 0.00009;
    // Values a hair from zero print as plain zero: -0.00004 gives no minus sign, and 0.00009 gives
    // 0.00000 even at five decimals. A format without a cone placeholder returns -4; an empty
    // format or an element that is not a cone returns -2. All three leave the text empty.
    const Case cases[] = {
        {&cone, u"<DIAMAX;1>x<HALFANGLE=0>", 0, "12.0x45"},
        {&flat, u"<DEPTH;4>/<DIAMIN;5>", 0, "0.0000/0.00000"},
        {&flat, u"<DIAMAX;4>", 0, "12.0000"},
        {&cone, u"<HALFANGEL;-2>/<DEPTH>", 0, "45.00/2.500"},
        {&cone, u"no cone here", -4, ""},
        {&cone, u"", -2, ""},
        {&cylinder, u"<DEPTH>", -2, ""},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so an empty text after an error cannot be a leftover of the case
        // before.
        char16_t out[256] = {};
        EXPECT_EQ(CTabelle::ConeCellText(c.element, c.format, out), c.result) << u8(btk::u16::view(c.format));
        EXPECT_EQ(u8(btk::u16::view(out)), c.text);
    }
    SHoleData hole = counterbored();
    // With the other elements gone, <W> can be filled from the cone alone.
    hole.Elements.RemoveAll();
    hole.Elements.Add(cone);
    // W is the cone's first name, and its text comes from this option instead of the plain number
    // form.
    btk::u16::copy(g_Options.CONE_VALUE1_FORMAT, 256, u"<ANGLE;0>\u00b0");
    EXPECT_EQ(expand(hole, u"<W>"), "90\u00b0");
}

TEST_F(CellTexts, BuiltInFormatForTwoHoles) {
    // The formats are written into the directory set in SetUp and read back from it, so the test
    // covers writing, reading and expanding together.
    ASSERT_EQ(CDlg_Cfg_Main_OzmUi::WriteDefaultTables(
                  btk::u16::widen((dir / "holechart_tables.cfg").string()).c_str()),
              0);
    CArray<STabColumnList> formats;
    int count = 0;
    FileData::ReadDefTablesAll(formats, &count);
    // Stops the test here, because formats[0] is read next.
    ASSERT_GE(formats.GetSize(), 1);
    const STabColumnList& format = formats[0];
    ASSERT_EQ(u8(btk::u16::view(format.szTitle)), "Std-Format");
    // The loop takes expected[c] for each column, so a differing count must end the test before it
    // indexes past the list.
    ASSERT_EQ(format.Columns.GetSize(), 16);
    // Per column: its heading, then the texts of the counterbored and of the threaded hole.
    const std::vector<std::vector<std::string>> expected = {
        {"NR", "001", "002"},      {"TYPE", "T_CyCy", "T_CyTh"}, {"X", "12.500", "-20.000"},
        {"Y", "-3.000", "0.000"},  {"D", "D10.000", "D8.500"},   {"T", "20.000", "25.000"},
        {"D_CB", "D16.000", ""},   {"T_CB", "5.000", ""},        {"G", "", "M10"},
        {"X_ANG", "90.0", "90.0"}, {"Y_ANG", "90.0", "90.0"},    {"Z_ANG", "0.0", "180.0"},
        {"X_ORIENT", "", ""},      {"Y_ORIENT", "", ""},         {"Z_ORIENT", "", ""},
        {"TG", "", "15.000"},
    };
    // In the order of the texts above. The counterbored hole has no G or TG and the threaded one
    // no D_CB or T_CB, so those cells come out empty, while D and T are filled for both.
    SHoleData holes[2] = {counterbored(), threaded()};
    for (INT_PTR c = 0; c < format.Columns.GetSize(); ++c) {
        const STabColumn& column = format.Columns[c];
        std::vector<std::string> row = {u8(btk::u16::view(column.szName))};
        for (SHoleData& hole : holes) {
            char16_t text[256];
            ASSERT_EQ(CTabelle::CellText(&hole, &column, text, 256), 0);
            row.push_back(u8(btk::u16::view(text)));
        }
        // Heading and both texts are compared as one row, so a failure shows which column it
        // belongs to.
        EXPECT_EQ(row, expected[c]);
    }
}

} // namespace
