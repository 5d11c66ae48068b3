// Values of text chapters and the XML document view: the hexadecimal form of
// doubles and floats, value lists with repeat marks, bracketed dimensions, an
// array's elements stored through the bound XML functions, and a structure
// read from a document's nodes.
#include "coretools/bind.h"
#include "modelfile/codec/ugc_field_codec.h"
#include "modelfile/codec/ugc_text_struct.h"
#include "modelfile/codec/ugc_text_values.h"
#include "modelfile/codec/ugc_xml_view.h"
#include "modelfile/tests/dd_fixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

uint64_t bits_of(double v) {
    uint64_t b;
    std::memcpy(&b, &v, 8);
    return b;
}

TEST(TextValues, HexadecimalDoublesAndFloats) {
    struct Case {
        const char* text;
        int32_t hex;
        uint64_t bits;
    };
    const Case cases[] = {
        {"3FF0", 1, 0x3FF0000000000000},
        {"3FB999R", 1, 0x3FB9999999999999},
        {"", 1, 0},
        {"400921FB54442D18", 1, 0x400921FB54442D18},
        {"1.5", 0, 0},
        {"3ff0", 0, 0},
        {"R12", 0, 0},
    };
    for (const Case& c : cases) {
        double v = 99;
        EXPECT_EQ(ugc_hex_to_double(c.text, &v), c.hex) << c.text;
        EXPECT_EQ(bits_of(v), c.bits) << c.text;
    }
    float f = 0;
    ASSERT_EQ(ugc_hex_to_float("3F8R", &f), 1);
    uint32_t fbits;
    std::memcpy(&fbits, &f, 4);
    EXPECT_EQ(fbits, 0x3F888888u);

    double d = 0;
    ASSERT_EQ(ugc_parse_text_value(UGC_DD_DOUBLE, "1.5", 1, &d), 1) << "a text with a point is decimal";
    EXPECT_EQ(d, 1.5);
    ASSERT_EQ(ugc_parse_text_value(UGC_DD_DOUBLE, "3FF0", 0, &d), 1);
    EXPECT_EQ(d, 3.0) << "decimal text without the unformatted flag";
}

TEST(TextValues, ValueListsBracketsAndPositions) {
    ugc_array_value values[8];
    ASSERT_EQ(ugc_split_array_values("1,2,3*7", values, 8), 3);
    EXPECT_EQ(values[2].start, 4);
    EXPECT_EQ(values[2].repeat_mark, 5);
    EXPECT_EQ(values[2].length, 3);
    EXPECT_EQ(values[0].repeat_mark, -1);
    EXPECT_EQ(ugc_split_array_values("1,2,", values, 8), 2) << "a trailing comma continues on the next line";
    EXPECT_EQ(ugc_split_array_values("5", values, 8), 1);

    int32_t dims[4] = {};
    EXPECT_EQ(ugc_parse_index_brackets(dims, "ints[3][4]"), 2);
    EXPECT_EQ(dims[0], 3);
    EXPECT_EQ(dims[1], 4);
    EXPECT_EQ(ugc_parse_index_brackets(dims, "[1][2][3][4][5]"), 4);
    EXPECT_EQ(ugc_parse_index_brackets(dims, "[x]"), 0);
    const int32_t shape[3] = {2, 3, 4};
    const int32_t at[3] = {1, 2, 3};
    EXPECT_EQ(ugc_flat_index(shape, at, 3), (1 * 3 + 2) * 4 + 3);
}

struct Grid {
    int32_t cells[6];
};

const ugc_dd_entry kCells = {
    "cells", 0x20 | UGC_DD_INT,     nullptr, 6,      {}, nullptr, nullptr, nullptr, 4, nullptr, 0, nullptr,
    nullptr, offsetof(Grid, cells), nullptr, nullptr};

// A document of nodes with a cursor: moving with `first` enters the current node, popping (and the
// reset after an array's element nodes) leaves the node entered last.
struct Node {
    std::string name;
    std::string value;
    std::string attr{};
    std::vector<Node> children{};
};

struct Document {
    const Node* current;
    std::vector<std::pair<const Node*, size_t>> entered;
    int leaves = 0;
};

Document& doc(void* document) {
    return *static_cast<Document*>(document);
}

// Without a document: the array "cells" of two by three element nodes.
int element_name(void* document, const char** name) {
    *name = document == nullptr ? "cells" : doc(document).current->name.c_str();
    return 0;
}

int arrlen_attr(void* document, const char** text) {
    *text = document == nullptr ? "[2][3]" : doc(document).current->attr.c_str();
    return 0;
}

int visit(void* document, ugc_xml_store_fn store, ugc_xml_context* context) {
    if (document != nullptr) {
        const std::vector<Node>& elements = doc(document).current->children;
        for (size_t i = 0; i < elements.size(); ++i) {
            store(context, int32_t(i), elements[i].value.c_str());
        }
        return int(elements.size());
    }
    const char* texts[] = {"4", "8", "15", "16", "23", "42"};
    for (int32_t i = 0; i < 6; ++i) {
        store(context, i, texts[i]);
    }
    return 6;
}

int next_node(void* document, int32_t first) {
    Document& d = doc(document);
    if (first != 0) {
        d.entered.emplace_back(d.current, 0);
    } else if (d.entered.empty() || ++d.entered.back().second > d.entered.back().first->children.size()) {
        return 4;
    }
    const auto& [node, at] = d.entered.back();
    if (at >= node->children.size()) {
        return 4;
    }
    d.current = &node->children[at];
    return 0;
}

int element_value(void* document, const char** text) {
    *text = doc(document).current->value.c_str();
    return 0;
}

int leave(void* document) {
    Document& d = doc(document);
    d.current = d.entered.back().first;
    d.entered.pop_back();
    ++d.leaves;
    return 0;
}

// Every test of this file reads through the same bound functions, looked up once.
const bool bound_once = [] {
    ozm_bind("xmldoc_get_cur_element_name", reinterpret_cast<ozm_bound_fn>(element_name));
    ozm_bind("xmldoc_get_active_arrlen_attr", reinterpret_cast<ozm_bound_fn>(arrlen_attr));
    ozm_bind("xmldoc_visit_array_nodes", reinterpret_cast<ozm_bound_fn>(visit));
    ozm_bind("xmldoc_move_to_next_node", reinterpret_cast<ozm_bound_fn>(next_node));
    ozm_bind("xmldoc_get_cur_element_value", reinterpret_cast<ozm_bound_fn>(element_value));
    ozm_bind("xmldoc_reset_act_attr_idx", reinterpret_cast<ozm_bound_fn>(leave));
    ozm_bind("xmldoc_pop_active_node", reinterpret_cast<ozm_bound_fn>(leave));
    return true;
}();

TEST(XmlView, ArrayElementsThroughTheBoundFunctions) {
    ASSERT_TRUE(bound_once);
    const char* name = nullptr;
    ASSERT_EQ(xmldoc_get_cur_element_name(nullptr, &name), 0);
    EXPECT_STREQ(name, "cells");
    int32_t dims[4] = {};
    ASSERT_EQ(xmldoc_get_active_arrlen_attr(nullptr, dims), 2);
    Grid grid{};
    EXPECT_EQ(xmldoc_visit_array_nodes(nullptr, &kCells, &grid, dims, nullptr), 6);
    const int32_t expected[6] = {4, 8, 15, 16, 23, 42};
    EXPECT_EQ(std::memcmp(grid.cells, expected, sizeof expected), 0);
    EXPECT_EQ(ugc_xml_store_element(nullptr, 0, "1"), UGC_FAILURE);
}

struct Piece {
    int32_t id;
    double weight;
};

struct Sample {
    int32_t count;
    int32_t cells[4];
    Piece piece;
    Piece pieces[2];
};

const ugc_dd_entry kPieceFields[] = {
    dd::field("id", UGC_DD_INT, 4, offsetof(Piece, id)),
    dd::field("weight", UGC_DD_DOUBLE, 8, offsetof(Piece, weight)),
};

const ugc_dd_entry kSampleFields[] = {
    dd::field("count", UGC_DD_INT, 4, offsetof(Sample, count)),
    dd::field("cells", dd::kFixedArray | UGC_DD_INT, 4, offsetof(Sample, cells), 4),
    dd::part("piece", UGC_DD_STRUCT, sizeof(Piece), offsetof(Sample, piece), kPieceFields, 2),
    dd::part("pieces", dd::kFixedArray | UGC_DD_STRUCT, sizeof(Piece), offsetof(Sample, pieces), kPieceFields,
             2, 2),
};

const ugc_dd_entry kSample = dd::structure("Sample", sizeof(Sample), kSampleFields, 4);

Node piece_node(const char* name, const char* id) {
    return Node{name, "", "", {Node{"id", id, "", {}}}};
}

// A file of the XML data format reads its structure from the document's nodes: fields by element name,
// a typed array visited whole (from version 28) or node by node (older files), structures one level
// deeper, each left again; an unknown node is skipped.
TEST(XmlView, StructureReadFromTheDocumentNodes) {
    ASSERT_TRUE(bound_once);
    ASSERT_EQ(xml_ddt_register_entry("XmlServersInfo", &kSample), 1);
    const Node cells{"cells", "", "[4]", {Node{"e", "4"}, Node{"e", "8"}, Node{"e", "15"}, Node{"e", "16"}}};
    const Node root{"Sample",
                    "",
                    "",
                    {Node{"count", "3", "", {}}, cells, Node{"unknown", "9", "", {}},
                     piece_node("piece", "7"),
                     Node{"pieces", "", "", {piece_node("e", "1"), piece_node("e", "2")}}}};
    for (const int32_t version : {1883, 10}) {
        SCOPED_TRACE(version);
        Document document{&root, {}, 0};
        ugc_file file;
        file.data_format = 4;
        file.version = version;
        file.xml_document = &document;
        Sample sample{};
        ASSERT_EQ(ugc_read_text_struct(&file, 0, &kSample, &sample), 0);
        EXPECT_EQ(sample.count, 3);
        const int32_t expected[4] = {4, 8, 15, 16};
        EXPECT_EQ(std::memcmp(sample.cells, expected, sizeof expected), 0);
        EXPECT_EQ(sample.piece.id, 7);
        EXPECT_EQ(sample.pieces[0].id, 1);
        EXPECT_EQ(sample.pieces[1].id, 2);
        // Left: the piece, each of the two pieces and their array, and the cells read node by node.
        EXPECT_EQ(document.leaves, version >= 28 ? 4 : 5);
    }
}

TEST(XmlViewDeathTest, UnregisteredStructureEndsTheRead) {
    ASSERT_TRUE(bound_once);
    const Node root{"Piece", "", "", {}};
    Document document{&root, {}, 0};
    ugc_file file;
    file.data_format = 4;
    file.xml_document = &document;
    Piece piece{};
    EXPECT_DEATH((void)ugc_read_text_struct(&file, 0, &kSampleFields[2], &piece), "");
}

TEST(XmlView, RegisteredStructures) {
    const ugc_dd_entry table[1] = {kCells};
    const ugc_xml_ddt_row* row = nullptr;
    EXPECT_EQ(ugc_xml_ddt_lookup(table, &row), 0);
    EXPECT_EQ(xml_ddt_register_entry("NoSuchStructure", table), 0);
    ASSERT_EQ(xml_ddt_register_entry("XmlCustFile", table), 1);
    ASSERT_EQ(ugc_xml_ddt_lookup(table, &row), 1);
    EXPECT_STREQ(row->name, "XmlCustFile");
    EXPECT_EQ(row->flag, 1);
}

} // namespace
