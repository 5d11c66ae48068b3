// The dialog calls of trees (nodes added, deleted with what is under them, expanded, collapsed,
// selected) and of drawing areas, whose drawing calls are recorded in order with their arguments and
// made on the toolkit's drawing area.
#include "host/api/ui_support.h"
#include "host/dialogs.h"
#include "host/dialogs_toolkit.h"
#include "host/format.h"
#include "host/generated/api_functions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/operations.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace kormo::api {

namespace {

using ui_support::draw;
using ui_support::find;

// Names match exactly, and a null name matches nothing, so callers may pass their argument on
// unchecked. The pointer goes straight into the tree's node list and is good only until a node is
// added or erased.
ui::TreeNode* node(ui::Component& tree, const char* name) {
    for (ui::TreeNode& n : tree.nodes) {
        if (name && n.name == name) {
            return &n;
        }
    }
    return nullptr;
}

std::string point(const OzmUIPoint& p) {
    return "(" + std::to_string(p.x) + " " + std::to_string(p.y) + ")";
}

// Each point is preceded by a space, so callers join the result directly to a word: two points
// give " (0 0) (10 5)", and a count of 0 gives an empty string.
std::string points(const OzmUIPoint* p, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += " " + point(p[i]);
    }
    return out;
}

std::string rect(const OzmUIRectangle& r) {
    return "(" + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) + " " +
           std::to_string(r.height) + ")";
}

// The drawing area's operations the host's drawing calls are made with.
enum : int {
    kClearAreaOp = 2055, kDrawLineOp = 2059, kDrawRectOp = 2061, kFillRectOp = 2063, kDrawImageOp = 2069,
    kDrawStringOp = 2071, kGetImageSizeOp = 2073, kGetStringSizeOp = 2074, kDrawPolygonOp = 2211,
    kFillPolygonOp = 2212,
};

// The toolkit's points: two 32-bit words each.
std::vector<int32_t> point_words(const OzmUIPoint* p, int count) {
    // The points (1, 2) and (3, 4) become the words 1, 2, 3, 4. The polygon operations are given
    // this list together with the number of points, not the number of words.
    std::vector<int32_t> words;
    for (int i = 0; i < count; ++i) {
        words.push_back(p[i].x);
        words.push_back(p[i].y);
    }
    return words;
}

// One of a node's values as the toolkit's tree holds it (a new copy the caller frees); false when the
// toolkit's tree does not hold the node.
template <class T>
bool inquire_node(const char* dialog, const char* tree, const char* node, int attribute, T** value) {
    constexpr int kItemInquireOp = 2202;
    // Only an operation that answers 0 counts as held. The callers start their value at null and
    // free it whatever the answer, which does nothing when no copy was made.
    bool held = false;
    ui::toolkit::capture_errors(
        [&] { held = ui_do_operation(dialog, tree, kItemInquireOp, node, attribute, value, 0) == 0; });
    return held;
}

// The toolkit's drawing area of a drawing area the dialog holds; DB_NULL_HANDLE for none.
DBHandle toolkit_area(const char* dialog, const char* area) {
    // The host's own record is asked first, so a name that belongs to another kind of component
    // gives no handle even if the toolkit knows it.
    return find(dialog, area, "DrawingArea") ? ui::toolkit::find(dialog, area) : DB_NULL_HANDLE;
}

// A size the toolkit's area measures (a text, an image) with one of its get-size operations.
int measured(const char* dialog, const char* area, int operation, const void* what, OzmUISize* size) {
    // The area is looked up before the other arguments are checked, so an unknown area with a null
    // size answers "not found" and not "bad inputs".
    const DBHandle a = toolkit_area(dialog, area);
    if (a == DB_NULL_HANDLE) {
        return OZM_TK_E_NOT_FOUND;
    }
    if (!what || !size) {
        return OZM_TK_BAD_INPUTS;
    }
    int32_t measure[2] = {0, 0};
    // Starting at -1 makes success depend on the operation itself reporting 0; anything that keeps
    // it from setting a status ends as a general error.
    int status = -1;
    ui::toolkit::capture_errors([&] { status = _ui_krn_do_operation_v(a, operation, what, measure); });
    if (status != 0) {
        return OZM_TK_GENERAL_ERROR;
    }
    // The caller's size is written only here, after success, and is left as it was on every
    // failure.
    size->width = measure[0];
    size->height = measure[1];
    return OZM_TK_NO_ERROR;
}

int drawing_size(const char* dialog, const char* area, int attribute, int* size) {
    const DBHandle a = toolkit_area(dialog, area);
    if (a == DB_NULL_HANDLE) {
        return OZM_TK_E_NOT_FOUND;
    }
    int32_t value = 0;
    if (!size) {
        return OZM_TK_BAD_INPUTS;
    }
    // The value is read into a local first, so a failed read does not touch the caller's variable.
    if (!ui::toolkit::read_int(a, attribute, &value)) {
        return OZM_TK_GENERAL_ERROR;
    }
    *size = value;
    return OZM_TK_NO_ERROR;
}

} // namespace

// Names are unique in the whole tree, not just under one parent, because parents are stored and
// looked up by name alone. A parent has to exist before its children, so callers add nodes from
// the top down.
int OzmUITreeNodeAdd_v(int, const char* dialog, const char* tree, const char* name, const char16_t* label,
                       const char* parent, const char* type) {
    ui::Component* t = find(dialog, tree, "Tree");
    if (!t) {
        return OZM_TK_E_NOT_FOUND;
    }
    if (!name || !*name || !label) {
        return OZM_TK_BAD_INPUTS;
    }
    if (node(*t, name)) {
        return OZM_TK_E_FOUND;
    }
    // A null parent and an empty one both mean a node at the top level.
    std::string parent_name = parent ? parent : "";
    if (!parent_name.empty() && !node(*t, parent_name.c_str())) {
        return OZM_TK_E_NOT_FOUND;
    }
    // The node goes into the host's list before the toolkit side is told, so tree_node_added is
    // handed a component that already holds it, as the last entry. New nodes start collapsed.
    t->nodes.push_back(ui::TreeNode{name, label, parent_name, type ? type : "", false});
    ui_support::changed(dialog, *t, "nodes");
    ui::tree_node_added(dialog, tree, *t);
    return OZM_TK_NO_ERROR;
}

int OzmUITreeNodeDelete_v(int, const char* dialog, const char* tree, const char* name) {
    ui::Component* t = find(dialog, tree, "Tree");
    // A null name ends here too, as node() finds nothing for it; the string built from the name
    // below relies on that.
    if (!t || !node(*t, name)) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::vector<std::string> gone{name};
    // The list serves as a work queue that grows while it is walked: with B and C under A, and D
    // under B, it goes from A to A B C and then A B C D. It is walked by index because push_back
    // may move the strings. Nodes added through this API cannot form a cycle, since a parent must
    // exist first, so the walk ends.
    for (std::size_t i = 0; i < gone.size(); ++i) {
        for (const ui::TreeNode& n : t->nodes) {
            if (n.parent == gone[i]) {
                gone.push_back(n.name);
            }
        }
    }
    auto is_gone = [&](const std::string& n) { return std::find(gone.begin(), gone.end(), n) != gone.end(); };
    std::erase_if(t->nodes, [&](const ui::TreeNode& n) { return is_gone(n.name); });
    // The selection is thinned by the same list, so that it does not keep the name of a node that
    // is gone. The list holds copies of the names, which stay good after the nodes themselves are
    // erased.
    std::erase_if(t->selected, is_gone);
    ui_support::changed(dialog, *t, "nodes");
    // Just the top node's name is handed on, not the names collected under it.
    ui::tree_node_deleted(dialog, tree, gone.front());
    return OZM_TK_NO_ERROR;
}

int OzmUITreeNodeExpand_v(int, const char* dialog, const char* tree, const char* name, OzmBoolean all) {
    ui::Component* t = find(dialog, tree, "Tree");
    ui::TreeNode* n = t ? node(*t, name) : nullptr;
    if (!n) {
        return OZM_TK_E_NOT_FOUND;
    }
    // With all unset, only this node changes; flags further down keep their values.
    n->expanded = true;
    if (all) {
        std::vector<std::string> below{n->name};
        // The same growing list as in the delete call, walked to mark each descendant. Nodes
        // without children are marked as well, so children added to them later appear under an
        // expanded parent.
        for (std::size_t i = 0; i < below.size(); ++i) {
            for (ui::TreeNode& m : t->nodes) {
                if (m.parent == below[i]) {
                    m.expanded = true;
                    below.push_back(m.name);
                }
            }
        }
    }
    ui::tree_nodes_expanded(dialog, tree, *t);
    return OZM_TK_NO_ERROR;
}

int OzmUITreeNodeCollapse_v(int, const char* dialog, const char* tree, const char* name) {
    ui::Component* t = find(dialog, tree, "Tree");
    ui::TreeNode* n = t ? node(*t, name) : nullptr;
    if (!n) {
        return OZM_TK_E_NOT_FOUND;
    }
    // The nodes below keep their own flags, so expanding this node again brings back what was open
    // under it.
    n->expanded = false;
    ui::tree_nodes_expanded(dialog, tree, *t);
    return OZM_TK_NO_ERROR;
}

int OzmUITreeNodeLabelGet_v(int, const char* dialog, const char* tree, const char* name, char16_t** label) {
    ui::Component* t = find(dialog, tree, "Tree");
    ui::TreeNode* n = t ? node(*t, name) : nullptr;
    if (!n) {
        return OZM_TK_E_NOT_FOUND;
    }
    // The host's label is the fallback; the toolkit's text takes its place when its tree holds the
    // node and gives one.
    std::u16string text = n->label;
    char16_t* shown = nullptr;
    if (inquire_node(dialog, tree, name, uiattr::kLabel, &shown) && shown) {
        text = shown;
    }
    std::free(shown);
    return ui_support::text_out(text, label);
}

// The toolkit's tree gives a node of no type of the plug-in's its own default type.
int OzmUITreeNodeTypeGet_v(int, const char* dialog, const char* tree, const char* name, char** type) {
    ui::Component* t = find(dialog, tree, "Tree");
    ui::TreeNode* n = t ? node(*t, name) : nullptr;
    if (!n) {
        return OZM_TK_E_NOT_FOUND;
    }
    // As with the label, the recorded type is used unless the toolkit gives one. The toolkit's
    // "Default" is turned back into an empty string, which is what OzmUITreeNodeAdd_v records for
    // a node added without a type.
    std::string kind = n->type;
    char* shown = nullptr;
    if (inquire_node(dialog, tree, name, uiattr::k_ClassName, &shown) && shown) {
        kind = std::string(shown) == "Default" ? "" : shown;
    }
    std::free(shown);
    return ui_support::name_out(kind, type);
}

int OzmUITreeSelectednamesSet_v(int, const char* dialog, const char* tree, int count, char** names) {
    ui::Component* t = find(dialog, tree, "Tree");
    if (!t) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::vector<std::string> chosen = ui_support::names_in(count, names);
    // Every name is checked before anything is stored, so one unknown name leaves the old
    // selection whole. An empty list passes and clears the selection.
    for (const auto& n : chosen) {
        if (!node(*t, n.c_str())) {
            return OZM_TK_E_NOT_FOUND;
        }
    }
    t->selected = chosen;
    ui_support::changed(dialog, *t, "selected");
    // Written through while the toolkit's tree holds the nodes.
    if (ui::tree_in_step(dialog, tree, *t)) {
        ui::toolkit::capture_errors([&] {
            ui::toolkit::write_names(ui::toolkit::find(dialog, tree), uiattr::k_SelectedNames, chosen);
        });
    }
    return OZM_TK_NO_ERROR;
}

// The nodes the toolkit's tree has chosen, a person's choice among them, while it holds the same nodes.
int OzmUITreeSelectednamesGet_v(int, const char* dialog, const char* tree, int* count, char*** names) {
    ui::Component* t = find(dialog, tree, "Tree");
    if (!t) {
        return OZM_TK_E_NOT_FOUND;
    }
    // The recorded selection is the starting value and goes out as it is when the toolkit's tree
    // is not in step. What the toolkit answers is returned but not written back to the record.
    std::vector<std::string> chosen = t->selected;
    if (ui::tree_in_step(dialog, tree, *t)) {
        ui::toolkit::read_names(ui::toolkit::find(dialog, tree), uiattr::k_SelectedNames, &chosen);
    }
    return ui_support::names_out(chosen, count, names);
}

int OzmUITreeBackgroundcolorSet_v(int, const char* dialog, const char* tree, int color) {
    ui::Component* t = find(dialog, tree, "Tree");
    if (!t) {
        return OZM_TK_E_NOT_FOUND;
    }
    // The colour is recorded as given, even when colour_word has no word for it. A word of -1
    // skips the toolkit's write, and the call still succeeds.
    t->color = color;
    ui_support::changed(dialog, *t, "color");
    if (const int32_t word = ui_support::colour_word(color); word != -1) {
        ui::toolkit::write_int(ui::toolkit::find(dialog, tree), uiattr::kBackgroundColor, word);
    }
    return OZM_TK_NO_ERROR;
}

int OzmUIDrawingareaBgcolorSet_v(int, const char* dialog, const char* area, int color) {
    // The text is what gets recorded and the lambda makes the matching call on the toolkit's
    // handle. A colour whose word is -1 is therefore still passed on as a call, while the
    // toolkit's attribute keeps its value.
    return draw(dialog, area, "bgcolor " + std::to_string(color), [color](DBHandle a) {
        if (const int32_t word = ui_support::colour_word(color); word != -1) {
            _ui_krn_modify(a, uiattr::kBackgroundColor, static_cast<intptr_t>(word), 0);
        }
    });
}

int OzmUIDrawingareaBackgroundcolorSet_v(int, const char* dialog, const char* area, int color) {
    // This sets the same toolkit attribute as the bgcolor call, so the later of the two wins
    // there; only the recorded word tells them apart.
    return draw(dialog, area, "background " + std::to_string(color), [color](DBHandle a) {
        if (const int32_t word = ui_support::colour_word(color); word != -1) {
            _ui_krn_modify(a, uiattr::kBackgroundColor, static_cast<intptr_t>(word), 0);
        }
    });
}

int OzmUIDrawingareaFgcolorSet_v(int, const char* dialog, const char* area, int color) {
    return draw(dialog, area, "fgcolor " + std::to_string(color), [color](DBHandle a) {
        if (const int32_t word = ui_support::colour_word(color); word != -1) {
            _ui_krn_modify(a, uiattr::k_FGColor, static_cast<intptr_t>(word), 0);
        }
    });
}

int OzmUIDrawingareaLinestyleSet_v(int, const char* dialog, const char* area, int style) {
    return draw(dialog, area, "linestyle " + std::to_string(style),
                [style](DBHandle a) { _ui_krn_modify(a, uiattr::kLineStyle, static_cast<intptr_t>(style), 0); },
                true);
}

int OzmUIDrawingareaFontsizeSet_v(int, const char* dialog, const char* area, double size) {
    // The size goes to the toolkit by address, unlike the integer attributes above. The address is
    // that of the lambda's own copy, which lives as long as the call needs it.
    return draw(dialog, area, "fontsize " + num(size),
                [size](DBHandle a) { _ui_krn_modify(a, uiattr::kFontSize, &size, 0); }, true);
}

int OzmUIDrawingareaClear_v(int, const char* dialog, const char* area) {
    return draw(dialog, area, "clear", [](DBHandle a) { _ui_krn_do_operation_v(a, kClearAreaOp); });
}

int OzmUIDrawingareaLineDraw_v(int, const char* dialog, const char* area, OzmUIPoint* start,
                               OzmUIPoint* end) {
    // The points are read to build the text before draw looks for the area, so they must be
    // checked first. Null points thus answer "bad inputs" even for an area that does not exist.
    if (!start || !end) {
        return OZM_TK_BAD_INPUTS;
    }
    // The lambda holds copies of the points and not the caller's pointers, so it does not depend
    // on the caller's memory.
    return draw(dialog, area, "line " + point(*start) + " " + point(*end), [from = *start, to = *end](DBHandle a) {
        _ui_krn_do_operation_v(a, kDrawLineOp, from.x, from.y, to.x, to.y);
    });
}

int OzmUIDrawingareaPolygonDraw_v(int, const char* dialog, const char* area, OzmUIPoint* p, int count) {
    if (!p || count < 1) {
        return OZM_TK_BAD_INPUTS;
    }
    // No space follows "polygon" because points() brings its own: "polygon (0 0) (10 0) (10 5)".
    // The word list is moved into the lambda's capture so that data() points at memory the lambda
    // owns.
    return draw(dialog, area, "polygon" + points(p, count), [words = point_words(p, count), count](DBHandle a) {
        _ui_krn_do_operation_v(a, kDrawPolygonOp, words.data(), count);
    });
}

int OzmUIDrawingareaPolygonFill_v(int, const char* dialog, const char* area, OzmUIPoint* p, int count) {
    if (!p || count < 1) {
        return OZM_TK_BAD_INPUTS;
    }
    return draw(dialog, area, "fill-polygon" + points(p, count), [words = point_words(p, count), count](DBHandle a) {
        _ui_krn_do_operation_v(a, kFillPolygonOp, words.data(), count);
    });
}

int OzmUIDrawingareaRectDraw_v(int, const char* dialog, const char* area, OzmUIRectangle* r) {
    return r ? draw(dialog, area, "rect " + rect(*r),
                    [box = *r](DBHandle a) { _ui_krn_do_operation_v(a, kDrawRectOp, box.x, box.y, box.width, box.height); })
             : OZM_TK_BAD_INPUTS;
}

int OzmUIDrawingareaRectFill_v(int, const char* dialog, const char* area, OzmUIRectangle* r) {
    return r ? draw(dialog, area, "fill-rect " + rect(*r),
                    [box = *r](DBHandle a) { _ui_krn_do_operation_v(a, kFillRectOp, box.x, box.y, box.width, box.height); })
             : OZM_TK_BAD_INPUTS;
}

int OzmUIDrawingareaStringDraw_v(int, const char* dialog, const char* area, const char16_t* text,
                                 OzmUIPoint* at) {
    if (!text || !at) {
        return OZM_TK_BAD_INPUTS;
    }
    // The record takes the text as quoted UTF-8, while the toolkit is given a UTF-16 copy.
    return draw(dialog, area, "string " + point(*at) + " " + quote_text(btk::u16::to_utf8(text)),
                [line = std::u16string(text), where = *at](DBHandle a) {
                    _ui_krn_do_operation_v(a, kDrawStringOp, line.c_str(), where.x, where.y);
                });
}

int OzmUIDrawingareaStringsizeGet_v(int, const char* dialog, const char* area, const char16_t* text,
                                    OzmUISize* size) {
    // A null text needs no check here, since measured() turns it down once the area is found.
    return measured(dialog, area, kGetStringSizeOp, text, size);
}

int OzmUIDrawingareaImagesSet_v(int, const char* dialog, const char* area, int count, char** images) {
    std::string call = "images";
    std::vector<std::string> names = ui_support::names_in(count, images);
    for (const auto& i : names) {
        // The recorded call is built from the names as the caller gave them, before the loop below
        // replaces them with picture files. Swapping the two steps would put file names in the
        // record.
        call += " " + quote_text(i);
    }
    const ui::Dialog* d = session().dialogs.dialog(dialog ? dialog : "");
    for (std::string& i : names) {
        i = d ? ui::picture_file(*d, i) : i;
    }
    return draw(
        dialog, area, call, [names](DBHandle a) { ui::toolkit::write_names(a, uiattr::kImages, names); }, true);
}

int OzmUIDrawingareaImagesizeGet_v(int, const char* dialog, const char* area, const char* image,
                                   OzmUISize* size) {
    const ui::Dialog* d = session().dialogs.dialog(dialog ? dialog : "");
    // The name is resolved as it is for setting and drawing images, so the size belongs to the
    // same file. The string stays in a local to keep c_str() good during the call, and a null
    // image is passed on as null so that measured() can refuse it.
    const std::string file = d && image ? ui::picture_file(*d, image) : std::string(image ? image : "");
    return measured(dialog, area, kGetImageSizeOp, image ? file.c_str() : nullptr, size);
}

int OzmUIDrawingareaImageDraw_v(int, const char* dialog, const char* area, const char* image,
                                OzmUIPoint* at) {
    if (!image || !at) {
        return OZM_TK_BAD_INPUTS;
    }
    const ui::Dialog* d = session().dialogs.dialog(dialog ? dialog : "");
    // The name as given is recorded, and the resolved file is drawn. Without a dialog record, the
    // name itself stands in for the file.
    return draw(dialog, area, "image " + point(*at) + " " + quote_text(image),
                [file = d ? ui::picture_file(*d, image) : std::string(image), where = *at](DBHandle a) {
                    _ui_krn_do_operation_v(a, kDrawImageOp, file.c_str(), where.x, where.y, 0);
                });
}

int OzmUIDrawingareaDrawingwidthGet_v(int, const char* dialog, const char* area, int* width) {
    return drawing_size(dialog, area, uiattr::kDrawingWidth, width);
}

int OzmUIDrawingareaDrawingheightGet_v(int, const char* dialog, const char* area, int* height) {
    return drawing_size(dialog, area, uiattr::kDrawingHeight, height);
}

} // namespace kormo::api
