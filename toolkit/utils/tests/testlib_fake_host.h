// The host calls the test collection's utilities make, answered in the test program over a small
// solid: point and vector transforms by the matrix, a selection's component path and its transform,
// the message area's text read and message display, and visits of the solid's features, coordinate systems,
// geometry items, contours, edges and quilt surfaces, as the host runs them (filter first, the visit stops at
// the first action result other than 0 and answers -4 when it visited nothing).
#pragma once

#include "toolkit/api/ozm_types.h"

#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct FakeItem {
    OzmModelitem item;
    std::u16string name; // empty: the item has no name (-4)
    int feature_type = 0;
    bool inactive = false;
};

// What a selection handle of this host points to.
struct FakeSelection {
    OzmAsmcomppath path;
    OzmModelitem item;
};

// A menu as the host keeps it: its buttons, what each is bound to, and how it was shown.
struct FakeMenuAction {
    OzmMenubuttonAction action;
    void* data;
    int value;
};
struct FakeMenu {
    std::vector<std::string> buttons;
    std::map<std::string, FakeMenuAction> actions;
    std::set<std::string> highlighted;
    std::map<std::string, bool> active;
    int type = -1; // not created
    int mode = 0;
    int data_mode = 0;
};

struct FakeHost {
    // What OzmAsmcomppathTrfGet hands back.
    OzmMatrix path_transform = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    int transform_calls = 0;
    std::vector<FakeItem> features;
    // Features of further models (assemblies), by model; other models visit `features`.
    std::map<OzmMdl, std::vector<FakeItem>> model_features;
    // The model of each component id and the type of each model (1 assembly, 2 part).
    std::map<int, OzmMdl> component_models;
    std::map<OzmMdl, int> model_types;
    // Selections that OzmSelectionAlloc made.
    std::deque<FakeSelection> selections;
    std::vector<FakeItem> csys;
    std::vector<FakeItem> geomitems;
    // Handles handed out by the contour, edge and quilt-surface visits.
    std::vector<void*> handles;
    int visited = 0;
    // Axes and coordinate systems turned into geometry items.
    int conversions = 0;
    // The current model (none: -4) and the names and extensions of the models.
    OzmMdl current = nullptr;
    std::map<OzmMdl, std::pair<std::u16string, std::u16string>> model_names;
    // The feature that made each geometry item (by item id) and the features that are hidden.
    std::map<int, OzmModelitem> geometry_features;
    std::set<int> hidden_features;
    // Feature statuses by feature id (else active).
    std::map<int, int> feature_statuses;
    // What the file-open dialog answers (empty: the user cancels) and the filters it was shown with.
    std::u16string chosen_file;
    std::vector<std::u16string> file_filters;
    // Model-file types (else the model type), the status copies answer and the copy names asked for.
    std::map<OzmMdl, int> file_types;
    int copy_status = OZM_TK_NO_ERROR;
    std::vector<std::u16string> copies;
    // Answers of the message area's text read, in order; a read past them fails.
    std::vector<std::u16string> answers;
    // The buttons of the menu files the host can read, by file name.
    std::map<std::string, std::vector<std::string>> menu_files;
    // Menus by name, the open ones (last on top) and the status each was closed with (OzmMenuDelete: -1).
    std::map<std::string, FakeMenu> menus;
    std::vector<std::string> open_menus;
    std::map<std::string, int> closed_with;
    // The buttons the user presses while a menu runs, as "menu/button"; a run past them fails.
    std::deque<std::string> presses;
    // Geometry items (by id) whose data cannot be read; the others' data has the item's type.
    std::set<int> dataless;
    // The solid's dimensions: the name is the symbol, the feature type the dimension type; their values.
    std::vector<FakeItem> dimensions;
    std::map<int, double> dimension_values;
    // Ids and types of the surfaces (the solid's surface visit hands out `handles`); no id: -4.
    std::map<void*, int> surface_ids;
    std::map<void*, int> surface_types;
    // What OzmSelect picks (none: the user quits) and the filters it was called with.
    std::vector<OzmSelection> picks;
    std::vector<std::string> select_filters;
    // The messages shown, as "file: key".
    std::vector<std::string> messages;
    // What the further visits hand out, by visit name ("OzmSolidQuiltVisit", ...): model items as
    // they stand; a window, an analysis or a curve component is the item's id, a tool, cross section or
    // family-table record carries the item's name (a tool its feature type as its tool type). An
    // empty list visits nothing (-4).
    std::map<std::string, std::vector<FakeItem>> visits;
    // Curve types by curve (a curve is its item's id), the flip flags of components (by id), the
    // external-object references (by object id; the feature type is the reference's type) and the
    // features that are NC sequences.
    std::map<int, int> curve_types;
    std::set<int> flipped;
    std::map<int, std::vector<FakeItem>> extobj_refs;
    std::set<int> ncseq_features;
    // The classes external objects were visited by.
    std::vector<std::u16string> extobj_classes;
    // Edges of each contour (else `handles`), contour traversals, edge ids, lengths and types.
    std::map<void*, std::vector<void*>> contour_edges;
    std::map<void*, int> traversals;
    std::map<void*, int> edge_ids;
    std::map<void*, double> edge_lengths;
    std::map<void*, int> edge_types;
    // The ends of each axis (by id) and the normal of each plane.
    std::map<int, std::vector<double>> axis_ends;
    std::map<void*, std::vector<double>> plane_normals;
    // Animation records alive, movies played with their frame counts.
    int anim_records = 0;
    std::vector<int> played;
};

FakeHost& fake_host();
