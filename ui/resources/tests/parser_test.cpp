// The resource parser and tree builder: the fixture dialog against its golden
// dump, and one-line faults with their messages and line numbers.
#include "ui/resources/parser/parse_tree.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/resources/tests/resource_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Feeds short resource texts to the parser and judges the outcome by the returned tree or result
// code, the messages on stderr, the line reached and the text that restest::DumpTree makes of the
// tree. The parse context carries the state between calls, such as the line, the layouts and the
// clusters, so tests that loop over several texts reset it before each one. Parse builds the whole
// tree, while tests concerned with the layouts or included files call _ui_parse_resource and look
// into the context. Messages are searched for a part, so other output beside the expected text
// does not fail a test.
class Parser : public ::testing::Test {
protected:
    void SetUp() override {
        restest::World();
        context = std::make_unique<ui_parse_context_t>();
        _ui_parse_context_init(context.get());
    }
    // Runs before the unique_ptr deletes the context, so the reset still has a whole struct to
    // work on.
    void TearDown() override { _ui_parse_context_reset(context.get()); }

    // Parses and builds the text as the file demo.res; the messages written go to *messages.
    ui_parse_node_t* Parse(const std::string& text, std::string* messages) {
        ::testing::internal::CaptureStderr();
        ui_parse_node_t* root = _ui_parse_resource_tree("demo.res", text.c_str(), context.get());
        *messages = ::testing::internal::GetCapturedStderr();
        return root;
    }

    // gtest makes a new fixture object for each test, so no context is shared between tests. The
    // parser functions get the bare pointer and the fixture stays its owner.
    std::unique_ptr<ui_parse_context_t> context;
};

// The whole dump is compared, so a change in the order of nodes, in an attribute or merely in the
// dump's format shows here. The golden file has to change along with any of these.
TEST_F(Parser, FixtureDialogBuildsItsGoldenTree) {
    const std::string text = restest::ReadText(restest::Fixtures() + "/install/text/resource/demo.res");
    // Stops here when the fixture gives no text, instead of failing later with a parser message
    // that hides the cause.
    ASSERT_FALSE(text.empty());
    std::string messages;
    ui_parse_node_t* root = Parse(text, &messages);
    ASSERT_NE(root, nullptr) << messages;
    EXPECT_EQ(restest::DumpTree(root), restest::ReadText(restest::Fixtures() + "/golden/demo_tree.txt"));
    // An assertion and not an expectation, since the next line reads entry 0. The include is
    // recorded by its bare name, without brackets or extension.
    ASSERT_EQ(_ui_parse_include_count(context.get()), 1);
    EXPECT_STREQ(_ui_parse_include_name(context.get(), 0), "common");
}

// Used to build texts just within and just over a limit. The item brings its own separator:
// Repeat(" 1", 128) gives 128 separate values, Repeat("F", 256) one word of 256 characters.
std::string Repeat(const std::string& item, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += item;
    }
    return out;
}

// One faulty or borderline text and what must come of it. Whether it builds, what it reports and
// where the parser stopped are checked independently, because a text can be reported and still
// give a tree.
struct Fault {
    const char* what;
    std::string text;
    bool builds; // attribute-line faults drop the line and the file still builds
    std::string message;
    int line; // the parser's line when it stopped
};

// Limits are tested from both sides: 255 characters of a function name are read and 256 refused,
// 128 Rows values read and 129 refused, a span of 127 rows read and one of 128 refused. Moving a
// limit in the parser means moving both neighbours here.
TEST_F(Parser, ReportsEachFaultWithItsLine) {
    const std::string label = "(Dialog d (Components (Label l1)) (Resources))";
    const Fault faults[] = {
        {"function name of 256 characters", "\n(" + Repeat("F", 256) + " x)", false,
         "Line 2: Function name too long", 2},
        {"function name of 255 characters is read", "(" + Repeat("F", 255) + " x)\n" + label, true,
         "Empty components lists stack.", 2},
        {"a misspelt class word is dropped and told with its place",
         "(Dialog d\n (Components (Label l1)\n  (Labl l2))\n (Resources))", true,
         "demo.res Line 3: Unknown keyword 'Labl'", 4},
        {"end of file inside an object", "(Dialog d\n  (Components (Label l1)", false,
         "Unexpected end of file found", 2},
        {"end of file inside a quoted string",
         "(Dialog d (Components (Label l1))\n (Resources (l1.Label \"open", false,
         "Unexpected end of file found", 2},
        {"two dialogs", label + "\n(Dialog e (Components (Label l2)) (Resources))", false,
         "More than 1 Dialog defined in resource file.", 2},
        {"129 Rows values",
         "(Dialog d (Components (Label l1))\n (Resources (.Layout (Grid (Rows" + Repeat(" 1", 129) +
             ") (Cols 1) l1))))",
         false, "demo.res Line 2: Too many grid's rows/cols.", 2},
        {"128 Rows values are read",
         "(Dialog d (Components (Label l1))\n (Resources (.Layout (Grid (Rows" + Repeat(" 1", 128) +
             ") (Cols 1) l1))))",
         true, "", 2},
        {"a span of 128 rows",
         "(Dialog d (Components (Label l1))\n (Resources (.Layout (Grid (Rows" + Repeat(" 1", 128) +
             ") (Cols 1) (Size 128 1) l1))))",
         false, "demo.res Line 2: Rows/Cols span too big (> 127)", 2},
        {"a span of 127 rows is read",
         "(Dialog d (Components (Label l1))\n (Resources (.Layout (Grid (Rows" + Repeat(" 1", 128) +
             ") (Cols 1) (Size 127 1) l1))))",
         true, "", 2},
        {"LabelMsgID after Label",
         "(Dialog d (Components (Label l1))\n (Resources (l1.Label \"x\")\n  (l1.LabelMsgID 42)))", true,
         "demo.res Line 3: Duplicate attribute (LabelMsgID) on component (l1).", 3},
        {"Label after LabelMsgID is read",
         "(Dialog d (Components (Label l1))\n (Resources (l1.LabelMsgID 42)\n  (l1.Label \"x\")))", true, "",
         3},
        {"a dropped object inside a grid leaves the grid its own rows",
         "(Dialog d (Components (Label l1))\n (Resources (.Layout (Grid (Rows 1) (Cols 1) (Xx (Rows 1 1) "
         "(Cols 1 1)) "
         "l1))))",
         true, "demo.res Line 2: Attribute name missing. Must be \"Xx.<Attribute>\".", 2},
        {"a dropped object does not give the grid its columns",
         "(Dialog d (Components (Label l1) (Label l2))\n (Resources (.Layout (Grid (Rows 1) (Xx (Cols 1 1)) "
         "(Cols 1) l1 "
         "l2))))",
         false, "demo.res Line 2: No cell for component. Position outside grid", 2},
        {"a dropped line leaves no component list behind",
         "(Dialog d (Components (Label l1))\n (Resources (zz.Label (Components (Label q)))\n  (q.Label "
         "\"x\")))",
         true, "demo.res Line 3: No such component (q).", 3},
        {"text at the top level", "\n\n  junk", false, "Line 3: Expected '('", 3},
        {"include without its word", "#inclde <common>", false, "Line 1: Expected `include`", 1},
        {"include name not opened", "#include common", false, "Line 1: Expected `<>`", 1},
        {"object without a function name", "( )", false, "Line 1: Unexpected ')' (Function name missing).",
         1},
        {"two components of one name", "(Dialog d (Components\n (Label ok) (PushButton ok)) (Resources))",
         false, "demo.res Line 2: Component with this name (ok) already exists.", 2},
        {"of two names repeated, the earlier one is named",
         "(Dialog d (Components\n (Label a) (Label b) (Label b) (Label a)) (Resources))", false,
         "demo.res Line 2: Component with this name (a) already exists.", 2},
        {"attribute line for no component",
         "(Dialog d (Components (Label l1))\n (Resources (zz.Label \"x\")))", true,
         "demo.res Line 2: No such component (zz).", 2},
        {"the lines of a quoted string, a comment in a word and a long word are counted",
         "(Dialog d (Components (Label l1))\n (Resources (l1.Label \"one\ntwo\r\nthree!\")\n (l1.Help!x\nText "
         "\"" + Repeat("w", 300) + "\n\")\n (zz.Label " + Repeat("v", 200) + ")))",
         true, "demo.res Line 8: No such component (zz).", 8},
        {"value keywords keep their case",
         "(Dialog d (Components (Label l1))\n (Resources (l1.Visible yes)))", true,
         "demo.res Line 2: Invalid attribute format. Must be 'Yes', 'No', 'On', 'Off', 'True' or 'False'.",
         2},
        {"grid span over the edge",
         "(Dialog d (Components (Label a) (Label b) (Label c) (Label e))\n (Resources (.Layout (Grid (Rows 1 "
         "1) "
         "(Cols 1 1) a b c\n (Size 2 2) e))))",
         false, "demo.res Line 3: No empty cells.", 3},
        {"grid filled past its last cell",
         "(Dialog d (Components (Label a) (Label b))\n (Resources (.Layout (Grid (Rows 1) (Cols 1) a b))))",
         false, "demo.res Line 2: No cell for component. Position outside grid", 2},
        {"sub layout without definition", "(Dialog d (Components (SubLayout nowhere)) (Resources))", false,
         "Missing definition for container 'nowhere'", 1},
        {"placeholder after the reference",
         "(Dialog d (Components (SubLayout later) (PHolder later)) (Resources))", true, "", 1},
        {"placeholder before the reference",
         "(Dialog d (Components (PHolder later) (SubLayout later)) (Resources))", false,
         "Missing definition for container 'later'", 1},
        {"a table naming a plain layout",
         "(Dialog d (Components (Table tt)) (Resources))\n(DrawingAreaLayout tt (Components (Label x)) "
         "(Resources))",
         false, "Table name 'tt' does not refer to a Table component", 2},
        {"a tab page naming a menu pane",
         "(Dialog d (Components (Tab t e)) (Resources))\n(MenuPane e (Components (PushButton x)) "
         "(Resources))",
         false, "Dialog or MenuPane cannot be used like sublayout", 2},
        {"a tab page naming a scrolled layout",
         "(Dialog d (Components (Tab t e)) (Resources))\n(ScrLayout e (Components (Label x)) (Resources))",
         false, "Dialog or MenuPane cannot be used like sublayout", 2},
        {"second reference to a layout",
         "(Dialog d (Components (SubLayout l) (SubLayout m)) (Resources))\n"
         "(Layout m (Components (SubLayout l)) (Resources))\n(Layout l (Components (Label x)) (Resources))",
         false, "More than one reference to layout 'l'", 3},
        {"two opening parentheses", "((Dialog d))", false, "Line 1: Function name missing", 1},
        {"bare word of 256 characters",
         "(Dialog d (Components (Label " + Repeat("w", 256) + ")) (Resources))", false,
         "Line 1: Argument name too long", 1},
        {"include name of 256 characters", "#include <" + Repeat("n", 256) + ">", false,
         "Line 1: include name too long", 1},
        {"a dialog without its resources", "(Dialog d\n (Components (Label l1)))", false,
         "demo.res Line 2: Dialog syntax error. Must be \"(Dialog <Name> (Components ...) (Resources "
         "...))\".",
         2},
        {"a component without its name", "(Dialog d (Components\n (Label)) (Resources))", false,
         "demo.res Line 2: Component syntax error. Must be \"(<Component Type> <Component Name>)\".", 2},
        {"a word in the components list", "(Dialog d (Components\n word) (Resources))", false,
         "demo.res Line 2: Invalid argument type (must be component name)", 2},
        {"a word in the resources list", "(Dialog d (Components (Label l1))\n (Resources word))", false,
         "demo.res Line 2: Invalid argument type (must be attribute name)", 2},
        {"an attribute the class does not have",
         "(Dialog d (Components (Label l1))\n (Resources (l1.Nosuch \"x\")))", true,
         "demo.res Line 2: No such attribute 'Nosuch' for component (l1).", 2},
        {"two values for a boolean", "(Dialog d (Components (Label l1))\n (Resources (l1.Visible Yes No)))",
         true, "demo.res Line 2: Invalid arguments number (must be 1)", 2},
        {"a quoted boolean", "(Dialog d (Components (Label l1))\n (Resources (l1.Visible \"Yes\")))", true,
         "demo.res Line 2: Invalid argument type (expecting a keyword)", 2},
        {"an unquoted string", "(Dialog d (Components (Label l1))\n (Resources (l1.Label word)))", true,
         "demo.res Line 2: Invalid argument type (expecting a value)", 2},
        {"a grid for a text",
         "(Dialog d (Components (Label l1))\n (Resources (l1.Label (Grid (Rows 1) (Cols 1)))))", true,
         "demo.res Line 2: Invalid argument type (must be Grid definition)", 2},
        {"a grid of one argument",
         "(Dialog d (Components (Label l1))\n (Resources (.Layout (Grid (Rows 1)))))", false,
         "demo.res Line 2: Invalid number of arguments (must be > 2)", 2},
        {"a grid's name before a component",
         "(Dialog d (Components (Label l1))\n (Resources (.Layout (Grid \"g\" (Rows 1) l1))))", false,
         "demo.res Line 2: Invalid argument type (must be an optional grid name and rows or cols)", 2},
        {"rows without values",
         "(Dialog d (Components (Label l1))\n (Resources (.Layout (Grid (Rows) (Cols 1) l1))))", false,
         "demo.res Line 2: Invalid arguments number (must be > 0)", 2},
        {"a row that is no integer",
         "(Dialog d (Components (Label l1))\n (Resources (.Layout (Grid (Rows x) (Cols 1) l1))))", false,
         "demo.res Line 2: Invalid resource format. Must be an integer", 2},
        {"a quoted row",
         "(Dialog d (Components (Label l1))\n (Resources (.Layout (Grid (Rows \"1\") (Cols 1) l1))))", false,
         "demo.res Line 2: Invalid argument type (must be a value)", 2},
        {"a position of one value",
         "(Dialog d (Components (Label l1))\n (Resources (.Layout (Grid (Rows 1) (Cols 1) (Pos 1) l1))))",
         false, "demo.res Line 2: Invalid number of arguments (must be 2)", 2},
        {"a position that is no integer",
         "(Dialog d (Components (Label l1))\n (Resources (.Layout (Grid (Rows 1) (Cols 1) (Pos 1 x) l1))))",
         false, "demo.res Line 2: Invalid value format. Must be an intger.", 2},
        {"a position past the grid",
         "(Dialog d (Components (Label l1))\n (Resources (.Layout (Grid (Rows 1) (Cols 1) (Pos 2 1) l1))))",
         false, "demo.res Line 2: Row/Col number too big or too small (< 1)", 2},
        {"a span of no rows",
         "(Dialog d (Components (Label l1))\n (Resources (.Layout (Grid (Rows 1) (Cols 1) (Size 0 1) l1))))",
         false, "demo.res Line 2: Rows/Cols number too big or too small (< 1)", 2},
        {"a grid cell of a component not in the layout",
         "(Dialog d (Components (Label l1))\n (Resources (.Layout (Grid (Rows 1) (Cols 1) zz))))", false,
         "demo.res Line 2: No such component (zz).", 2},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        // Each text starts from a reset context, so the line compared below and the layouts read
        // belong to this text alone.
        _ui_parse_context_reset(context.get());
        std::string messages;
        ui_parse_node_t* root = Parse(fault.text, &messages);
        // The captured messages are printed on failure, since a tree that is missing against
        // expectation is best explained by what the parser said.
        EXPECT_EQ(root != nullptr, fault.builds) << messages;
        EXPECT_NE(messages.find(fault.message), std::string::npos) << messages;
        EXPECT_EQ(context->line, fault.line);
    }
}

// An attribute line as written in the Resources list, and the line the dump must show for it, with
// its indentation but without its line break.
struct Value {
    const char* line;
    std::string dump; // the dumped attribute line of l1
};

// Attribute names are matched without regard to case, as l1.label is dumped as .Label, whereas the
// fault table refuses the value "yes" for its case. Booleans may be words or numbers: Off gives 0,
// and Maybe gives the same 2 as the number 2.
TEST_F(Parser, ReadsAttributeValuesByTheirKind) {
    // Two layers of escaping meet here. The parser turns a backslash and quote into a quote but
    // leaves a backslash and n as two characters, and the dump then doubles that backslash. A real
    // line break in the text is dumped as a single backslash and n, and "\r\n" is read as one line
    // break.
    const Value values[] = {
        {"(l1.label \"case of the name\")", "  .Label(2) = \"case of the name\""},
        {"(l1.Label \"say \\\"hi\\\" \\n\")", "  .Label(2) = \"say \\\"hi\\\" \\\\n\""},
        {"(l1.Visible Off)", "  .Visible(3) = 0"},
        {"(l1.Visible 1)", "  .Visible(3) = 1"},
        {"(l1.Label \"one\nline two\")", "  .Label(2) = \"one\\nline two\""},
        {"(l1.Bitmap \"open\")", "  .Bitmap(1) = \"open\""},
        {"(l1.Visible Maybe)", "  .Visible(3) = 2"},
        {"(l1.Visible 2)", "  .Visible(3) = 2"},
        {"(l1.Label \"one\r\ntwo\")", "  .Label(2) = \"one\\ntwo\""},
        {"(l1.Label \"back\\slash\")", "  .Label(2) = \"back\\\\slash\""},
    };
    for (const Value& value : values) {
        SCOPED_TRACE(value.line);
        _ui_parse_context_reset(context.get());
        std::string messages;
        ui_parse_node_t* root = Parse(
            std::string("(Dialog d (Components (Label l1)) (Resources ") + value.line + "))", &messages);
        // Ends the test at a failed parse, because the dump below is made from this root.
        ASSERT_NE(root, nullptr) << messages;
        // The added line break pins the end of the value; without it "= 2" would also be found in
        // a longer number such as "= 20".
        EXPECT_NE(restest::DumpTree(root).find(value.dump + "\n"), std::string::npos)
            << restest::DumpTree(root);
    }
}

// Quoted values of any length are read whole, an escaped quote included wherever it falls.
TEST_F(Parser, ReadsLongQuotedValuesWhole) {
    // 256 characters is the length at which bare words and function names are refused, and quoted
    // values must pass it. The escaped quote is moved across that point: its backslash is at index
    // 254, 255 and 256 in turn, so in the middle case the pair is split between 255 and 256. The
    // last value also ends in an escaped quote, right before the closing one.
    const std::string values[] = {
        std::string(255, 'a'),
        std::string(256, 'a'),
        std::string(254, 'a') + "\\\"" + std::string(300, 'b'),
        std::string(255, 'a') + "\\\"" + std::string(3, 'b'),
        std::string(256, 'a') + "\\\"" + std::string(700, 'b') + "\\\"",
    };
    for (const std::string& value : values) {
        // The sizes are 255, 256, 556, 260 and 960, all different, so the number is enough to tell
        // which value failed.
        SCOPED_TRACE(value.size());
        _ui_parse_context_reset(context.get());
        std::string messages;
        ui_parse_node_t* root =
            Parse("(Dialog d (Components (Label l1)) (Resources (l1.Label \"" + value + "\")))", &messages);
        ASSERT_NE(root, nullptr) << messages;
        // The value can be compared in its escaped form because the dump writes a quote just as
        // the resource text does, with a backslash before it.
        EXPECT_NE(restest::DumpTree(root).find("  .Label(2) = \"" + value + "\"\n"), std::string::npos)
            << restest::DumpTree(root);
    }
}

// A line inside an object that is dropped has written its record into its component already; its
// values go with the dropped object's memory, so the record is refused and holds none of them.
TEST_F(Parser, ADroppedObjectTakesBackTheLinesInsideIt) {
    // The first two cases drop a line one and two objects deep and then set the same attribute,
    // which must not be refused as a duplicate of the dropped one. The third has the dropped line
    // last and on another attribute, so that the earlier good line must survive the dropping.
    const char* cases[] = {
        "(Xx (l1.Label \"inner\")) (l1.Label \"outer\")",
        "(Xx (Yy (l1.Label \"inner\"))) (l1.Label \"outer\")",
        "(l1.Label \"outer\") (Xx (l1.Visible Off))",
    };
    for (const char* resources : cases) {
        SCOPED_TRACE(resources);
        _ui_parse_context_reset(context.get());
        std::string messages;
        ui_parse_node_t* root = Parse(
            std::string("(Dialog d (Components (Label l1)) (Resources ") + resources + "))", &messages);
        ASSERT_NE(root, nullptr) << messages;
        const std::string dump = restest::DumpTree(root);
        EXPECT_NE(dump.find(".Label(2) = \"outer\"\n"), std::string::npos) << dump;
        // The whole dump is searched, so the dropped value may not turn up under any other node
        // either.
        EXPECT_EQ(dump.find("inner"), std::string::npos) << dump;
        // This matters for the third case, where the dropped line is the one place that sets
        // Visible.
        EXPECT_EQ(dump.find(".Visible(3)"), std::string::npos) << dump;
    }
}

TEST_F(Parser, CommentsEndAtTheLineAndJoinAWord) {
    std::string messages;
    ui_parse_node_t* root =
        Parse("! heading\n(Dialog d (Components (Label ab!note\ncd)) (Resources))", &messages);
    ASSERT_NE(root, nullptr) << messages;
    EXPECT_NE(restest::DumpTree(root).find("Label abcd"), std::string::npos) << restest::DumpTree(root);
    EXPECT_EQ(context->line, 3);
}

// Cells fill row by row from the fill position; a span holds for the next item only.
TEST_F(Parser, GridCellsFillRowByRowWithTheirSpans) {
    // cells is put into a grid of two rows and two columns, after Rows and Cols; rows is the part
    // of the dump that describes them. A cell is dumped as name/rows x columns and a mark: 3 for a
    // component in one cell, 5 and 6 for the first and last cell of a span. An empty cell is
    // "./0x0:0". With (Size 1 2) a takes both cells of row 1 and b, back to a size of 1x1, starts
    // row 2. Pos counts from 1, so (Pos 2 2) is the last cell.
    struct Fill {
        const char* cells;
        const char* rows;
    } fills[] = {
        {"a b c d", "    row 1: a/1x1:3 b/1x1:3\n    row 2: c/1x1:3 d/1x1:3\n"},
        // Each cell of a span names the component; the first and last are marked, all as spanned.
        {"(Size 1 2) a b", "    row 1: a/1x2:5 a/1x2:6\n    row 2: b/1x1:3 ./0x0:0\n"},
        {"(Pos 2 2) a", "    row 1: ./0x0:0 ./0x0:0\n    row 2: ./0x0:0 a/1x1:3\n"},
    };
    for (const Fill& fill : fills) {
        SCOPED_TRACE(fill.cells);
        // Every text defines the same dialog g, so the context is reset before each of them.
        _ui_parse_context_reset(context.get());
        std::string messages;
        ui_parse_node_t* root =
            Parse(std::string("(Dialog g (Components (Label a) (Label b) (Label c) (Label d))\n (Resources "
                              "(.Layout (Grid (Rows 1 1) (Cols 1 1) ") +
                      fill.cells + "))))",
                  &messages);
        ASSERT_NE(root, nullptr) << messages;
        EXPECT_NE(restest::DumpTree(root).find(fill.rows), std::string::npos) << restest::DumpTree(root);
    }
}

// Grids without a name are numbered 0 to 1023 within one parse context; the ones after get -1.
TEST_F(Parser, UnnamedGridsAreNumberedUpTo1023) {
    // Each layout's grid holds a row of 128 subgrids: nine layouts make 9 x 129 grids.
    std::string text = "(Dialog d (Components";
    // Each layout is referred to exactly once, since a second reference to the same layout is a
    // fault.
    for (int i = 0; i < 9; ++i) {
        text += " (SubLayout l" + std::to_string(i) + ")";
    }
    text += ") (Resources))\n";
    // One outer grid and 127 subgrids make 128 unnamed grids per layout. Eight layouts use up the
    // 1024 numbers from 0 to 1023, and the ninth brings the total to 1152, so some grids must go
    // without a number.
    for (int i = 0; i < 9; ++i) {
        const std::string label = "x" + std::to_string(i);
        // The 127 subgrids and the label fill the 128 columns exactly; one more item would have no
        // cell. A grid needs more than two arguments, so each subgrid carries a (Pos 1 1), which
        // meets that count without placing a component.
        text += "(Layout l" + std::to_string(i) + " (Components (Label " + label +
                ")) (Resources (.Layout (Grid (Rows 1) (Cols" + Repeat(" 1", 128) + ")" +
                Repeat(" (Grid (Rows 1) (Cols 1) (Pos 1 1))", 127) + " " + label + "))))\n";
    }
    std::string messages;
    ui_parse_node_t* root = Parse(text, &messages);
    // Messages are cut to 400 characters, as a text with over a thousand grids could fill the test
    // output.
    ASSERT_NE(root, nullptr) << messages.substr(0, 400);
    const std::string dump = restest::DumpTree(root);
    // The space after the number is part of the search, so a number is matched whole and not as
    // the beginning of a longer one.
    EXPECT_NE(dump.find("grid #0 "), std::string::npos);
    EXPECT_NE(dump.find("grid #1023 "), std::string::npos);
    EXPECT_EQ(dump.find("grid #1024 "), std::string::npos);
    EXPECT_NE(dump.find("grid #-1 "), std::string::npos);
}

// A text without any object is no error for _ui_parse_resource: it returns 0 and leaves the layout
// list empty.
TEST_F(Parser, TextOfCommentsOnlyHoldsNoLayout) {
    EXPECT_EQ(_ui_parse_resource("demo.res", "! nothing\n\n   ! here either\n", context.get()), 0);
    EXPECT_EQ(context->layout_count, 0);
}

} // namespace

namespace {

// A dropped attribute line at the top level does not name the outermost object: the lists inside
// it are read under the last keyword, and the file keeps its layouts.
TEST_F(Parser, ATopLevelAttributeLineLeavesTheKeywordOfTheObjectsInsideIt) {
    // One good layout comes first in every case, so there is a keyword and a layout that the
    // dropped line could disturb.
    const std::string layout = "(Layout a (Components (Label x)) (Resources))\n";
    // result is the return value of the parse and layouts the number of layouts in the context
    // afterwards.
    struct Case {
        const char* what;
        std::string text;
        int result;
        int layouts;
    } const cases[] = {
        {"a plain attribute line", layout + "(x.Label \"t\")\n", 0, 1},
        {"an attribute line holding a list", layout + "(x.Label (Components (Label z)))\n", 0, 1},
        {"a layout after it", layout + "(x.Label (Components (Label z)))\n(Layout b (Components (Label y)) "
                                       "(Resources))\n",
         0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the reset the layouts of the case before could be counted again.
        _ui_parse_context_reset(context.get());
        ::testing::internal::CaptureStderr();
        // The layouts are checked in the context itself, so the text is parsed without building a
        // tree from it.
        const int result = _ui_parse_resource("demo.res", c.text.c_str(), context.get());
        const std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.result) << messages;
        // The Components list inside the dropped line must not count as a layout: the second case
        // stays at 1, and the third reaches 2 through layout b alone.
        EXPECT_EQ(context->layout_count, c.layouts) << messages;
        // The keyword is checked after the whole text, so in the first two cases it has to outlast
        // a dropped line that comes last.
        EXPECT_STREQ(context->top_keyword, "Layout");
    }
}

} // namespace

namespace {

// Included files: a file that cannot be read is told and fails the parse, the files named after it
// are still read, and every included text's nodes go into the cluster of the file that names them.
TEST_F(Parser, AnUnreadableIncludeFailsTheParseAndTheRestAreStillRead) {
    // The readable file stands between two missing ones. If reading stopped at the first failure,
    // both the layout from common.res and the message about missing_two would be absent. The names
    // come in both forms, in angle brackets and in quotes.
    const std::string text = "#include <missing_one>\n#include \"common.res\"\n#include <missing_two>\n"
                             "(Layout a (Components (Label x)) (Resources))\n";
    ::testing::internal::CaptureStderr();
    // Stderr is captured here by hand because Parse would return a root and not the result code.
    const int result = _ui_parse_resource("demo.res", text.c_str(), context.get());
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, -1);
    EXPECT_NE(messages.find("Failed to load included resource file 'missing_one'"), std::string::npos) << messages;
    EXPECT_NE(messages.find("Failed to load included resource file 'missing_two'"), std::string::npos) << messages;
    // One layout comes from the text itself and one from common.res. Both are in the context
    // although the parse returned -1, so a failed result does not mean an empty context.
    ASSERT_EQ(context->layout_count, 2) << messages;
    ui_parse_node_t* own = _ui_parse_find_layout("a", context.get());
    ui_parse_node_t* included = _ui_parse_find_layout("buttons", context.get());
    ASSERT_NE(own, nullptr);
    ASSERT_NE(included, nullptr);
    // Checks the cluster that the included node names as its own; the next line starts from the
    // node's address instead, so a node that names one cluster but lies in another is caught.
    EXPECT_EQ(included->cluster, own->cluster);
    EXPECT_EQ(ClusterByAddress(context->clusters, included), own->cluster);
}

// Asks for the containers by number after a single parse. The context is not reset between the
// cases, since they all look at the same two layouts.
TEST_F(Parser, TheUnreferencedContainerFoundIsToldWithOrWithoutAPlaceForItsName) {
    // Neither layout refers to the other, so both count as unreferenced, in the order of the text:
    // a is the first and b the second.
    const std::string text = "(Layout a (Components (Label x)) (Resources))\n"
                             "(Layout b (Components (Label y)) (Resources))\n";
    ASSERT_EQ(_ui_parse_resource("demo.res", text.c_str(), context.get()), 0);
    // n counts from 1. with_result decides whether a place for the name is passed, and name is
    // null where no name is to be compared.
    struct Case {
        const char* what;
        int32_t n;
        bool with_result;
        const char* told;
        const char* name;
    } const cases[] = {
        {"second, with a result", 2, true, "found unreferenced container b in demo.res", "b"},
        {"first, without a result", 1, false, "found unreferenced container a in demo.res", nullptr},
        {"past the last", 3, false, "No more unreferenced container in demo.res", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set to null anew for each case, so a name can be there only if this call stored it.
        char* name = nullptr;
        ::testing::internal::CaptureStderr();
        const int result =
            _ui_parse_unreferenced_container("demo.res", c.n, context.get(), c.with_result ? &name : nullptr);
        const std::string messages = ::testing::internal::GetCapturedStderr();
        // Asking past the last container also returns 0, so a caller learns of the end from the
        // message or from the name and not from the result.
        EXPECT_EQ(result, 0);
        EXPECT_NE(messages.find(c.told), std::string::npos) << messages;
        if (c.name) {
            ASSERT_NE(name, nullptr);
            EXPECT_STREQ(name, c.name);
        }
        // The name handed out belongs to the caller and is released with freemem, not with delete
        // or free. In the cases that pass no place for it, it is still null here.
        freemem(name);
    }
}

} // namespace
