// Values of text chapters and the XML document view: the hexadecimal form of
// doubles and floats, value lists with repeat marks, bracketed dimensions, and
// an array's elements stored through the bound XML functions.
#include "coretools/bind.h"
#include "modelfile/codec/ugc_field_codec.h"
#include "modelfile/codec/ugc_text_values.h"
#include "modelfile/codec/ugc_xml_view.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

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

int element_name(void*, const char** name) {
    *name = "cells";
    return 0;
}

int arrlen_attr(void*, const char** text) {
    *text = "[2][3]";
    return 0;
}

int visit(void*, ugc_xml_store_fn store, ugc_xml_context* context) {
    const char* texts[] = {"4", "8", "15", "16", "23", "42"};
    for (int32_t i = 0; i < 6; ++i) {
        store(context, i, texts[i]);
    }
    return 6;
}

TEST(XmlView, ArrayElementsThroughTheBoundFunctions) {
    ozm_bind("xmldoc_get_cur_element_name", reinterpret_cast<ozm_bound_fn>(element_name));
    ozm_bind("xmldoc_get_active_arrlen_attr", reinterpret_cast<ozm_bound_fn>(arrlen_attr));
    ozm_bind("xmldoc_visit_array_nodes", reinterpret_cast<ozm_bound_fn>(visit));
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
