// Interactive selection (OzmSelect): the scripted user picks items by type and id or at a drawing
// point. Picks must fit the selection filter; the plug-in's filter functions may refuse a pick, and
// the user then picks again. The picks come back in a host array that the host keeps until the next
// selection; the selections in it live until they are freed or the session ends. A selection may
// start from preselected items; then a pick of a chosen item deselects it, and the selection waits
// for the user's confirmation. The selection buffer holds
// what the user selected before the command ("preselect" steps).
#include "host/format.h"
#include "host/generated/api_functions.h"
#include "host/host_array.h"
#include "host/session.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace kormo::api {

namespace {

struct TypeWord {
    const char* word;
    int type;
};

// The item types a pick step may name by word.
const TypeWord type_words[] = {
    {"assembly", OZM_MDL_ASSEMBLY},    {"part", OZM_MDL_PART},
    {"drawing", OZM_MDL_DRAWING},      {"feature", OZM_TYPE_FEATURE},
    {"surface", OZM_TYPE_SURFACE},     {"edge", OZM_TYPE_EDGE},
    {"axis", OZM_TYPE_AXIS},           {"csys", OZM_TYPE_CSYS},
    {"curve", OZM_TYPE_CURVE},         {"point", OZM_TYPE_POINT},
    {"note", OZM_TYPE_DETAIL_NOTE},    {"symbol", OZM_TYPE_SYMBOL_INSTANCE},
    {"table", OZM_TYPE_DRAWING_TABLE}, {"collection", collection_item_type},
};

// What each filter word lets the user pick; a view pick is the drawing itself with its view.
constexpr int view_pick = -100;
struct FilterWord {
    const char* word;
    std::vector<int> types;
};
const FilterWord filter_words[] = {
    {"surface", {OZM_TYPE_SURFACE}},
    {"feature", {OZM_TYPE_FEATURE}},
    {"component", {OZM_TYPE_FEATURE}},
    {"prt_or_asm", {OZM_MDL_PART, OZM_MDL_ASSEMBLY}},
    {"part", {OZM_MDL_PART}},
    {"edge", {OZM_TYPE_EDGE}},
    {"sldedge", {OZM_TYPE_EDGE}},
    {"axis", {OZM_TYPE_AXIS}},
    {"csys", {OZM_TYPE_CSYS}},
    {"point", {OZM_TYPE_POINT}},
    {"curve", {OZM_TYPE_CURVE}},
    {"dwg_table", {OZM_TYPE_DRAWING_TABLE}},
    {"table_row", {OZM_TYPE_DRAWING_TABLE}},
    {"any_note", {OZM_TYPE_DETAIL_NOTE}},
    {"note_3d", {OZM_TYPE_DETAIL_NOTE}},
    {"dtl_symbol", {OZM_TYPE_SYMBOL_INSTANCE}},
    {"dwg_view", {view_pick}},
};

// The types the filter allows; empty when a word is not known, which lets every pick through.
std::vector<int> allowed_types(const std::string& filter) {
    std::vector<int> types;
    std::size_t from = 0;
    while (from <= filter.size()) {
        std::size_t comma = std::min(filter.find(',', from), filter.size());
        std::string word = filter.substr(from, comma - from);
        from = comma + 1;
        const FilterWord* known = nullptr;
        for (const FilterWord& f : filter_words) {
            if (word == f.word) {
                known = &f;
            }
        }
        if (!known) {
            return {};
        }
        types.insert(types.end(), known->types.begin(), known->types.end());
    }
    return types;
}

bool has_word(const std::string& filter, const std::string& word) {
    return ("," + filter + ",").find("," + word + ",") != std::string::npos;
}

[[noreturn]] void refuse_step(const Step& step, const std::string& why) {
    Session& s = session();
    s.fail_script(s.script.name() + ":" + std::to_string(step.line) + ": \"" + step.source + "\" " + why);
}

Model* named_model(const Step& step, std::size_t word) {
    Session& s = session();
    if (step.words.size() <= word) {
        if (!s.current) {
            refuse_step(step, "picks in no model: none is current");
        }
        return s.current;
    }
    Model* m = s.models.find(step.words[word]);
    if (!m) {
        refuse_step(step, "names no model of the session");
    }
    return m;
}

// The first view of the current drawing that shows the model, if the current model is a drawing.
OzmView view_showing(const Model& model) {
    Model* drawing = session().current;
    if (!drawing || drawing->kind != ModelKind::drawing || drawing == &model) {
        return nullptr;
    }
    for (View& v : drawing->views) {
        if (v.model == model.name) {
            return reinterpret_cast<OzmView>(&v);
        }
    }
    return nullptr;
}

SelectionRecord pick_item(const Step& step) {
    const std::string& word = step.words[0];
    int type = 0;
    bool named = false;
    for (const TypeWord& t : type_words) {
        if (word == t.word) {
            type = t.type;
            named = true;
        }
    }
    char* end = nullptr;
    if (!named) {
        type = static_cast<int>(std::strtol(word.c_str(), &end, 10));
        if (word.empty() || *end) {
            refuse_step(step, "names no item type");
        }
    }
    Model* m = named_model(step, 2);
    SelectionRecord record;
    if (OzmModelitemInit_v(0, handle_of(m), step.number, type, &record.item) != 0) {
        refuse_step(step, "names no item of the model " + m->name);
    }
    record.view = view_showing(*m);
    // A datum point is picked where it stands.
    for (const Point& p : m->points) {
        if (type == OZM_TYPE_POINT && p.id == step.number) {
            record.point = p.position;
        }
    }
    return record;
}

bool inside(double x, double y, double x0, double y0, double x1, double y1) {
    return x >= std::min(x0, x1) && x <= std::max(x0, x1) && y >= std::min(y0, y1) && y <= std::max(y0, y1);
}

// A pick on the current drawing's sheet: a table under the point, else the view under it. A pick for
// table rows takes the row under the point.
SelectionRecord pick_point(const Step& step, bool rows) {
    Model* drawing = session().current;
    if (!drawing || drawing->kind != ModelKind::drawing) {
        refuse_step(step, "needs a drawing as the current model");
    }
    SelectionRecord record;
    record.point = Vec3{step.x, step.y, 0};
    for (const Table& t : drawing->tables) {
        double width = 0, height = 0;
        for (double w : t.widths) {
            width += w;
        }
        for (double h : t.heights) {
            height += h;
        }
        // Tables hang down and to the right from their placement point.
        if (inside(step.x, step.y, t.origin[0], t.origin[1], t.origin[0] + width, t.origin[1] - height)) {
            record.item = OzmModelitem{OZM_TYPE_DRAWING_TABLE, t.id, handle_of(drawing)};
            double below = t.origin[1] - step.y;
            for (std::size_t r = 0; rows && r < t.heights.size(); ++r) {
                below -= t.heights[r];
                if (below <= 0) {
                    record.table_row = static_cast<int>(r);
                    break;
                }
            }
            return record;
        }
    }
    for (View& v : drawing->views) {
        if (inside(step.x, step.y, v.outline[0], v.outline[1], v.outline[2], v.outline[3])) {
            record.item = OzmModelitem{OZM_MDL_DRAWING, 0, handle_of(drawing)};
            record.view = reinterpret_cast<OzmView>(&v);
            return record;
        }
    }
    refuse_step(step, "hits no table and no view of the drawing " + drawing->name);
}

bool fits(const SelectionRecord& record, const std::vector<int>& allowed) {
    if (allowed.empty()) {
        return true;
    }
    for (int type : allowed) {
        if (type == record.item.type || (type == view_pick && record.view)) {
            return true;
        }
    }
    return false;
}

std::string describe(const SelectionRecord& r) {
    Model* m = model_of(r.item.owner);
    std::string text = "type=" + std::to_string(r.item.type) + " id=" + std::to_string(r.item.id) +
                       " model=" + (m ? m->name : std::string("?"));
    if (r.view) {
        text += " view=" + std::to_string(reinterpret_cast<View*>(r.view)->id);
    }
    if (r.table_row >= 0) {
        text += " row=" + std::to_string(r.table_row);
    }
    return text;
}

// The picks of the last selection; the host keeps the array until the next one.
OzmArray last_picks = nullptr;

// What the user selected before the command.
std::vector<SelectionRecord> selection_buffer;

bool same_item(const SelectionRecord& a, const SelectionRecord& b) {
    return a.item.type == b.item.type && a.item.id == b.item.id && a.item.owner == b.item.owner;
}

// The position in chosen of a selection of the step's item; -1 for none, or for a step that is no
// item pick.
int chosen_index(const Step* step, const std::vector<OzmSelection>& chosen) {
    if (!step || step->kind != StepKind::pick) {
        return -1;
    }
    SelectionRecord picked = pick_item(*step);
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (same_item(*session().selection(chosen[i]), picked)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The preselected items, as selections of their own.
void start_from(OzmArray preselections, const std::string& filter, std::vector<OzmSelection>& chosen) {
    int n = 0;
    if (!preselections || arrays::size(preselections, &n) != 0) {
        return;
    }
    Session& s = session();
    for (int i = 0; i < n; ++i) {
        SelectionRecord* record = s.selection(static_cast<OzmSelection*>(preselections)[i]);
        if (record) {
            s.record("input", "select filter=" + quote_text(filter) + " preselected " + describe(*record));
            chosen.push_back(s.add_selection(*record));
        }
    }
}

} // namespace

int OzmSelect_v(int, const char* filter, int max_count, OzmArray preselections, OzmSelFunctions* functions,
                OzmSelection** picks, int* count) {
    if (!filter || !picks || !count || max_count == 0 || max_count < -1) {
        return OZM_TK_BAD_INPUTS;
    }
    Session& s = session();
    std::vector<int> allowed = allowed_types(filter);
    std::vector<OzmSelection> chosen;
    start_from(preselections, filter, chosen);
    const bool preselected = !chosen.empty();
    std::string request = std::string("OzmSelect(\"") + filter + "\")";
    while (true) {
        const Step* next = s.script.peek();
        // In a selection that started from preselected items, a pick of a chosen item deselects it.
        int again = preselected ? chosen_index(next, chosen) : -1;
        if (again >= 0) {
            s.script.take();
            s.record("input", std::string("select filter=") + quote_text(filter) + " " +
                                  describe(*s.selection(chosen[again])) + " deselected");
            OzmSelectionFree_v(0, &chosen[again]);
            chosen.erase(chosen.begin() + again);
            continue;
        }
        const bool full = max_count >= 0 && static_cast<int>(chosen.size()) >= max_count;
        if (full && !preselected) {
            break;
        }
        // The user's "done" (a middle click) ends a selection that takes any number of picks, one
        // that holds picks already, or one that started from preselected items.
        if (next && next->kind == StepKind::done && (max_count < 0 || !chosen.empty() || preselected)) {
            s.input(request.c_str(), {StepKind::done});
            break;
        }
        if (full) {
            break;
        }
        bool is_pick = next && (next->kind == StepKind::pick || next->kind == StepKind::pick_point);
        // Once something is picked, a step other than a pick or Escape ends the selection as the
        // user's "done".
        if (!chosen.empty() && !is_pick && (!next || next->kind != StepKind::escape)) {
            break;
        }
        const Step& step = s.input(request.c_str(), {StepKind::pick, StepKind::pick_point, StepKind::escape});
        if (step.kind == StepKind::escape) {
            s.record("input", std::string("select filter=") + quote_text(filter) + " escape");
            for (OzmSelection& sel : chosen) {
                OzmSelectionFree_v(0, &sel);
            }
            *picks = nullptr;
            *count = 0;
            return OZM_TK_USER_ABORT;
        }
        SelectionRecord record =
            step.kind == StepKind::pick ? pick_item(step) : pick_point(step, has_word(filter, "table_row"));
        if (!fits(record, allowed)) {
            refuse_step(step, std::string("does not fit the selection filter \"") + filter + "\"");
        }
        OzmSelection selection = s.add_selection(record);
        int refused = 0;
        if (functions && functions->pre_filter) {
            refused = functions->pre_filter(selection, functions->data);
        }
        if (refused == 0 && functions && functions->post_filter) {
            refused = functions->post_filter(selection, functions->data);
        }
        if (refused != 0) {
            s.record("input", std::string("select filter=") + quote_text(filter) + " " + describe(record) +
                                  " refused=" + std::to_string(refused));
            OzmSelectionFree_v(0, &selection);
            continue;
        }
        s.record("input", std::string("select filter=") + quote_text(filter) + " " + describe(record));
        chosen.push_back(selection);
    }
    if (last_picks) {
        arrays::free_array(&last_picks);
    }
    if (int status = arrays::alloc(0, sizeof(OzmSelection), 1, &last_picks)) {
        return status;
    }
    if (int status = chosen.empty()
                         ? OZM_TK_NO_ERROR
                         : arrays::add(&last_picks, -1, static_cast<int>(chosen.size()), chosen.data())) {
        return status;
    }
    *picks = static_cast<OzmSelection*>(last_picks);
    *count = static_cast<int>(chosen.size());
    return OZM_TK_NO_ERROR;
}

// The buffer takes the "preselect" steps that stand next in the script; the caller frees the array,
// the selections in it are copies of their own. -4 when nothing is selected.
int OzmSelbufferSelectionsGet_v(int, OzmSelection** selections) {
    if (!selections) {
        return OZM_TK_BAD_INPUTS;
    }
    *selections = nullptr;
    Session& s = session();
    while (s.script.peek() && s.script.peek()->kind == StepKind::preselect) {
        const Step& step = s.script.take();
        SelectionRecord record = pick_item(step);
        s.record("input", "preselect " + describe(record));
        selection_buffer.push_back(record);
    }
    if (selection_buffer.empty()) {
        return OZM_TK_E_NOT_FOUND;
    }
    OzmArray array = nullptr;
    if (int status = arrays::alloc(0, sizeof(OzmSelection), 1, &array)) {
        return status;
    }
    for (const SelectionRecord& record : selection_buffer) {
        OzmSelection copy = s.add_selection(record);
        if (int status = arrays::add(&array, -1, 1, &copy)) {
            return status;
        }
    }
    *selections = static_cast<OzmSelection*>(array);
    return OZM_TK_NO_ERROR;
}

int OzmSelbufferClear_v(int) {
    selection_buffer.clear();
    session().record("input", "selection buffer cleared");
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
