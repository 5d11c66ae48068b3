// Element trees as the host keeps them, answered in the test program: elements with an id, a typed
// value or references (one, or several for a multivalued element), array and compound flags and
// children; paths of element ids; references that stand for a selection; feature trees handed out
// as copies; the redefinitions asked for.
#pragma once

#include "toolkit/api/ozm_types.h"

#include <map>
#include <string>
#include <vector>

struct FakeElement {
    int id = 0;
    int type = 0; // 0: no value
    int i = 0;
    double d = 0;
    void* p = nullptr;
    std::string s;
    std::u16string w;
    double t[4][4] = {};
    OzmCollection c = nullptr;
    OzmReference reference = nullptr;
    std::vector<OzmReference> references;
    // The values of a multivalued element; `current` is what a value read of a single one hands out.
    std::vector<OzmValueData> values;
    OzmValueData current{};
    bool is_array = false;
    bool compound = false;
    bool multivalued = false;
    FakeElement* parent = nullptr;
    std::vector<FakeElement*> children;
};

// A reference names the selection it was made from.
struct FakeReference {
    OzmSelection selection;
};

struct FakeRedefinition {
    int feature;
    void* sketcher_value;
    int options;
};

struct FakeElements {
    // The tree each feature id hands out a copy of.
    std::map<int, OzmElement> feature_trees;
    std::vector<FakeRedefinition> redefinitions;
    int freed_references = 0;
    int freed_collections = 0;
    int freed_selections = 0;
    // The files shown in the information window.
    std::vector<std::u16string> shown_files;
    // Graphics windows: the current one (window 1 shows the session's model) and the last one opened;
    // the texts drawn, as "x,y text"; the display lists by id.
    int current_window = 1;
    int windows = 1;
    std::vector<std::string> drawn;
    struct Displist {
        OzmDisplistCallback callback;
        void* arguments[4];
    };
    std::map<int, Displist> displists;
};

FakeElements& fake_elements();
FakeElement* fake_element(OzmElement element);
OzmReference fake_reference(OzmSelection selection);
