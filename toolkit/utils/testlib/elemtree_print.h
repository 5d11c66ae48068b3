// Printing a feature element tree as an indented drawing into "elemtree.inf":
// the element-name table, the per-depth counters of children still to print,
// the " |---" / " |   " prefixes and the value lines.
#pragma once

#include "toolkit/api/ozm_types.h"

#include <cstdio>
#include <string>
#include <vector>

extern "C" {

// The element's name, or "not exist" with -4.
int OzmUtilElemIdToName(int id, char* name);
// The id of the first element named exactly so; the id is left as it was when none is.
int OzmUtilElemNameToId(const char* name, int* id);
// Mode 2 draws the tree into "elemtree.inf" and shows it in the host's information window. Mode 1
// draws it as text into a new graphics window on the model "feature_tree", and into the file, when
// GRAPH_WINDOW is "yes" (any case); otherwise the window id is -1 and nothing is drawn.
int OzmUtilElementtreePrint(OzmElement tree, int mode, int* window);
// Draws the text at the text point with the current text attributes; with same_line 1 the point moves
// right past it.
int OzmUtilDisp(const char* text, int same_line);
// Opens the window, makes display list 5 draw the tree and shows it; the window goes to `window`
// (when given) and the window that was current is current again.
int OzmUtilElemtreeInGrWindow(OzmElement tree, OzmElempath path, void* extra, int* window);
int OzmUtilElemtreeFilePrint(OzmElement tree);
// `record` is a testlib::ElemtreePrintData whose mode is kept; -1 when the file cannot be made.
int OzmUtilElemtreePPrint(OzmElement tree, OzmElempath path, void* extra, void* record);
// The element visit's action: one element's line(s); -2 when its properties cannot be read.
int OzmUtilElemtreeElemPrint(OzmElement tree, OzmElement element, OzmElempath path, void* record);
// The value part of a leaf's line: a single value through the element's typed getters, the values of
// a multivalued element each on a line of its own after the first, led by `continuation` and 17
// spaces; "\n" alone for an element without values. -1 when a value has no line (bad valued).
int OzmUtilElemValuePrint(OzmElement element, OzmBoolean multivalued, const char* continuation,
                          void* record);
// One value line, led by `lead`, from the element's typed getters (what they hand out is freed) or
// from a value-data record; the read's status, or -1 for a type without a line.
int OzmUtilValuePrint(OzmElement element, const char* lead, void* record);
int OzmUtilValuePrintDeprecated(const OzmValueData* value, const char* lead, void* record);
}

namespace testlib {

enum { kElemtreeDepths = 512, kElemtreeWindow = 1, kElemtreeFile = 2 };

// What the visit hands each step: where the lines go and how many children of the last compound or
// array element at each depth are still to be printed.
struct ElemtreePrintData {
    void* extra = nullptr;
    FILE* file = nullptr;
    int counters[kElemtreeDepths] = {};
    int mode = kElemtreeFile;
};

// One value as a value line shows it: the typed getters' answer or a value-data record's. A
// selection is asked for its item and path when the line is printed.
struct ValueFacts {
    int type = 0; // 0: none could be read
    int i = 0;
    double d = 0;
    bool has_text = false;
    std::string text; // a string, or a wide string converted
    const void* pointer = nullptr;
    bool has_matrix = false;
    double matrix[4][4] = {};
    OzmSelection selection = nullptr;

    ValueFacts() = default;
    // A value-data record: types 1, 2, 5 and 6 are what it holds.
    ValueFacts(const OzmValueData& data);
};

// The properties of one visited element, as read from the host.
struct ElementFacts {
    int id = 0;
    bool compound = false;
    bool array = false;
    int depth = -1;
    bool multivalued = false;
    // Children of a compound element, entries of an array.
    int count = 0;
    // The values of a leaf (one for a single-valued element); a type the printer does not know makes
    // the line bad valued.
    std::vector<ValueFacts> values;
};

// Writes the header lines.
void elemtree_print_header(FILE* file);
// Draws them in the graphics window.
void elemtree_window_header();
// A display run starts the text point at (0, 800) with the line step 35.
void elemtree_text_point_reset();
// One element's line(s); -2 for an element whose properties could not be read (depth -1 of a leaf).
int elemtree_element_print(const ElementFacts& element, ElemtreePrintData& data);

} // namespace testlib
