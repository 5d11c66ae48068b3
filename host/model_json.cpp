#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/builder.h"
#include "host/json_reader.h"
#include "host/model.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace kormo {

const Model::LookupCache& Model::lookups() const {
    LookupCache& c = lookup_cache;
    if (c.version == version && c.surfaces == surfaces.data() && c.surface_count == surfaces.size() &&
        c.features == features.data() && c.feature_count == features.size()) {
        return c;
    }
    c = {version, surfaces.data(), surfaces.size(), features.data(), features.size(), {}, {}, {}};
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        c.surface_at.emplace(surfaces[i].id, i); // the first of an id wins, as a search from the front
        if (surfaces[i].same_group != 0) {
            c.groups[surfaces[i].same_group].push_back(i);
        }
    }
    for (std::size_t i = 0; i < features.size(); ++i) {
        c.feature_at.emplace(features[i].id, i);
    }
    return c;
}

const Surface* Model::surface(int id) const {
    const LookupCache& c = lookups();
    auto it = c.surface_at.find(id);
    return it == c.surface_at.end() ? nullptr : &surfaces[it->second];
}

const std::vector<std::size_t>* Model::seam_group(int group) const {
    const LookupCache& c = lookups();
    auto it = c.groups.find(group);
    return it == c.groups.end() ? nullptr : &it->second;
}

const RayIndex& Model::ray_index() const {
    RayIndexCache& c = ray_index_cache;
    if (!c.index || c.version != version || c.surfaces != surfaces.data() || c.count != surfaces.size()) {
        c = {std::make_shared<const RayIndex>(surfaces), version, surfaces.data(), surfaces.size()};
    }
    return *c.index;
}

const Feature* Model::feature(int id) const {
    const LookupCache& c = lookups();
    auto it = c.feature_at.find(id);
    return it == c.feature_at.end() ? nullptr : &features[it->second];
}

Feature& Model::create_feature(Feature f) {
    f.created = true;
    if (f.number == 0) {
        f.number = static_cast<int>(features.size()) + 1;
    }
    features.push_back(std::move(f));
    touch();
    return features.back();
}

bool Model::delete_feature(int id) {
    for (auto it = features.begin(); it != features.end(); ++it) {
        if (it->id == id) {
            deleted_features.push_back(*it);
            features.erase(it);
            touch();
            return true;
        }
    }
    return false;
}

namespace {

bool same_point(Vec3 a, Vec3 b) {
    return length(a - b) < 1e-6;
}

void move_loop(Loop& loop, Vec3 offset) {
    loop.center = loop.center + offset;
    for (Vec3& p : loop.points) {
        p = p + offset;
    }
}

} // namespace

bool Model::move_feature(int id, Vec3 offset) {
    if (!feature(id)) {
        return false;
    }
    std::vector<int> owned;
    for (Surface& s : surfaces) {
        if (s.feature == id) {
            owned.push_back(s.id);
            s.origin = s.origin + offset;
            move_loop(s.outer, offset);
            for (Loop& loop : s.inner) {
                move_loop(loop, offset);
            }
        }
    }
    auto is_owned = [&](int surface) {
        return std::find(owned.begin(), owned.end(), surface) != owned.end();
    };
    // The openings the feature cut into faces of other features follow it: they are the circles of
    // its arcs lying in those faces.
    std::vector<Vec3> openings;
    for (Edge& e : edges) {
        if (!is_owned(e.surfaces[0]) && !is_owned(e.surfaces[1])) {
            continue;
        }
        if (e.type == EdgeType::arc) {
            openings.push_back(e.center);
        }
        e.start = e.start + offset;
        e.end = e.end + offset;
        e.center = e.center + offset;
        for (Vec3& p : e.points) {
            p = p + offset;
        }
    }
    for (Surface& s : surfaces) {
        if (s.feature == id) {
            continue;
        }
        for (Loop& loop : s.inner) {
            bool cut = loop.is_circle && std::any_of(openings.begin(), openings.end(),
                                                     [&](Vec3 c) { return same_point(c, loop.center); });
            if (cut) {
                move_loop(loop, offset);
            }
        }
    }
    for (Axis& a : axes) {
        if (a.feature == id) {
            a.origin = a.origin + offset;
        }
    }
    for (Point& p : points) {
        if (p.feature == id) {
            p.position = p.position + offset;
        }
    }
    for (Csys& c : csys) {
        if (c.feature == id) {
            c.origin = c.origin + offset;
        }
    }
    touch();
    return true;
}

namespace {

namespace fs = std::filesystem;

// Calls read(object) for each object of the array under key.
template <class Read> void each(JsonObject& obj, const char* key, Read read) {
    if (!obj.has(key)) {
        return;
    }
    const auto& list = obj.at(key);
    if (!list.is_array()) {
        json_fail(obj.where(key), "expected a list");
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        JsonObject item(list[i], obj.where(key) + "[" + std::to_string(i) + "]");
        read(item);
        item.done();
    }
}

std::vector<double> numbers(JsonObject& obj, const char* key, std::size_t count) {
    std::vector<double> out;
    if (!obj.has(key)) {
        return out;
    }
    const auto& v = obj.at(key);
    if (!v.is_array() || (count && v.size() != count)) {
        json_fail(obj.where(key),
                  count ? "expected " + std::to_string(count) + " numbers" : "expected numbers");
    }
    for (const auto& n : v) {
        if (!n.is_number()) {
            json_fail(obj.where(key), "expected numbers");
        }
        out.push_back(n.get<double>());
    }
    return out;
}

std::vector<std::u16string> texts(const nlohmann::json& v, const std::string& where) {
    std::vector<std::u16string> out;
    if (v.is_string()) {
        out.push_back(btk::u16::from_utf8(v.get<std::string>()));
        return out;
    }
    if (!v.is_array()) {
        json_fail(where, "expected a text or a list of texts");
    }
    for (const auto& t : v) {
        if (!t.is_string()) {
            json_fail(where, "expected texts");
        }
        out.push_back(btk::u16::from_utf8(t.get<std::string>()));
    }
    return out;
}

Loop read_loop(const nlohmann::json& v, const std::string& where) {
    JsonObject obj(v, where);
    Loop loop;
    if (obj.has("circle")) {
        JsonObject c = obj.object("circle");
        loop.is_circle = true;
        loop.center = c.vec3("center");
        loop.radius = c.number("radius");
        c.done();
    } else {
        const auto& points = obj.at("polygon");
        if (!points.is_array() || points.size() < 3) {
            json_fail(obj.where("polygon"), "expected at least three points");
        }
        for (const auto& p : points) {
            loop.points.push_back(json_vec3(p, obj.where("polygon")));
        }
    }
    obj.done();
    return loop;
}

Parameter read_parameter(JsonObject& p) {
    Parameter param;
    param.name = p.text("name");
    param.type = p.integer("type");
    const auto& v = p.at("value");
    switch (param.type) {
    case 50:
        if (!v.is_number()) {
            json_fail(p.where("value"), "a real parameter holds a number");
        }
        param.value = v.get<double>();
        break;
    case 51:
        if (!v.is_string()) {
            json_fail(p.where("value"), "a text parameter holds a text");
        }
        param.value = btk::u16::from_utf8(v.get<std::string>());
        break;
    case 52:
        if (!v.is_number_integer()) {
            json_fail(p.where("value"), "an integer parameter holds an integer");
        }
        param.value = v.get<long>();
        break;
    case 53:
        if (!v.is_boolean()) {
            json_fail(p.where("value"), "a boolean parameter holds true or false");
        }
        param.value = v.get<bool>();
        break;
    default:
        json_fail(p.where("type"), "parameter types are 50 real, 51 text, 52 integer, 53 boolean");
    }
    return param;
}

} // namespace

Dimension read_dimension(JsonObject& d) {
    Dimension dim;
    dim.id = d.integer("id");
    dim.type = d.integer("type", 0);
    dim.symbol = d.text("symbol", "");
    dim.value = d.number("value");
    dim.nominal = d.number("nominal", dim.value);
    dim.upper = d.number("upper", 0);
    dim.lower = d.number("lower", 0);
    dim.decimals = d.integer("decimals", 2);
    dim.driven = d.flag("driven", false);
    dim.tol_table = d.text("tol_table", "NONE");
    dim.tol_column = d.integer("tol_column", -1);
    dim.udf_name = d.text("udf_name", "");
    dim.negative = d.flag("negative", false);
    if (d.has("text")) {
        const auto& lines = d.at("text");
        if (!lines.is_array()) {
            json_fail(d.where("text"), "expected a list of lines");
        }
        for (const auto& line : lines) {
            if (!line.is_string()) {
                json_fail(d.where("text"), "expected a list of lines");
            }
            dim.text.push_back(btk::u16::from_utf8(line.get<std::string>()));
        }
    }
    return dim;
}

namespace {

SurfaceType surface_type(JsonObject& s) {
    std::string t = s.text("type");
    if (t == "plane") {
        return SurfaceType::plane;
    }
    if (t == "cylinder") {
        return SurfaceType::cylinder;
    }
    if (t == "cone") {
        return SurfaceType::cone;
    }
    if (t == "torus") {
        return SurfaceType::torus;
    }
    json_fail(s.where("type"), "surface types are plane, cylinder, cone and torus");
}

Surface read_surface(JsonObject& s) {
    Surface srf;
    srf.id = s.integer("id");
    srf.type = surface_type(s);
    srf.feature = s.integer("feature", 0);
    srf.orientation = s.integer("orientation", 1);
    srf.same_group = s.integer("same", 0);
    srf.quilt = s.integer("quilt", 0);
    srf.name = s.text("name", "");
    srf.origin = s.vec3("origin");
    srf.axis = normalized(s.vec3(srf.type == SurfaceType::plane ? "normal" : "axis"));
    srf.x_dir = s.has("x_dir") ? normalized(s.vec3("x_dir")) : any_perpendicular(srf.axis);
    if (srf.type == SurfaceType::plane) {
        srf.outer = read_loop(s.at("outer"), s.where("outer"));
        if (s.has("inner")) {
            const auto& inner = s.at("inner");
            for (std::size_t i = 0; i < inner.size(); ++i) {
                srf.inner.push_back(read_loop(inner[i], s.where("inner") + "[" + std::to_string(i) + "]"));
            }
        }
        return srf;
    }
    if (srf.type == SurfaceType::cone) {
        srf.half_angle = s.number("half_angle");
    } else {
        srf.radius = s.number("radius");
    }
    if (srf.type == SurfaceType::torus) {
        srf.radius2 = s.number("radius2");
    }
    auto u = numbers(s, "u", 2);
    if (!u.empty()) {
        srf.u0 = u[0];
        srf.u1 = u[1];
    }
    auto v = numbers(s, "v", 2);
    if (v.empty() && srf.type != SurfaceType::torus) {
        s.fail("a cylinder or cone needs its \"v\" range");
    }
    if (!v.empty()) {
        srf.v0 = v[0];
        srf.v1 = v[1];
    }
    return srf;
}

Edge read_edge(JsonObject& e) {
    Edge edge;
    edge.id = e.integer("id");
    auto neighbours = numbers(e, "surfaces", 2);
    if (neighbours.empty()) {
        e.fail("an edge names its two \"surfaces\"");
    }
    edge.surfaces[0] = static_cast<int>(neighbours[0]);
    edge.surfaces[1] = static_cast<int>(neighbours[1]);
    std::string type = e.text("type");
    if (type == "line") {
        edge.type = EdgeType::line;
        edge.start = e.vec3("from");
        edge.end = e.vec3("to");
    } else if (type == "arc") {
        edge.type = EdgeType::arc;
        edge.center = e.vec3("center");
        edge.axis = normalized(e.vec3("axis"));
        edge.x_dir = e.has("x_dir") ? normalized(e.vec3("x_dir")) : any_perpendicular(edge.axis);
        edge.radius = e.number("radius");
        auto angles = numbers(e, "angles", 2);
        if (!angles.empty()) {
            edge.angle0 = angles[0];
            edge.angle1 = angles[1];
        }
    } else {
        e.fail("edge types are line and arc");
    }
    return edge;
}

Attachment read_attachment(JsonObject& a) {
    Attachment att;
    att.type = a.integer("type", 0);
    att.view = a.integer("view", 0);
    Vec3 p = a.vec3("point");
    att.point[0] = p.x;
    att.point[1] = p.y;
    att.point[2] = p.z;
    return att;
}

void read_point2(JsonObject& obj, const char* key, double* out) {
    auto v = numbers(obj, key, 2);
    if (!v.empty()) {
        out[0] = v[0];
        out[1] = v[1];
    }
}

ModelKind model_kind(JsonObject& obj) {
    std::string kind = obj.text("kind");
    if (kind == "part") {
        return ModelKind::part;
    }
    if (kind == "assembly") {
        return ModelKind::assembly;
    }
    if (kind == "drawing") {
        return ModelKind::drawing;
    }
    json_fail(obj.where("kind"), "kinds are part, assembly and drawing");
}

// Features and geometry items share one id space in a model.
void check_ids(const JsonObject& root, const Model& m) {
    std::set<int> seen;
    auto add = [&](int id) {
        if (!seen.insert(id).second) {
            root.fail("the id " + std::to_string(id) + " is used twice");
        }
    };
    for (const Feature& f : m.features) {
        add(f.id);
    }
    for (const Surface& s : m.surfaces) {
        add(s.id);
    }
    for (const Edge& e : m.edges) {
        add(e.id);
    }
    for (const Axis& a : m.axes) {
        add(a.id);
    }
    for (const Point& p : m.points) {
        add(p.id);
    }
    for (const Csys& c : m.csys) {
        add(c.id);
    }
    for (const SurfaceCollection& c : m.collections) {
        add(c.id);
    }
}

} // namespace

Model* ModelStore::find(const std::string& name) {
    for (auto& m : models_) {
        if (m->name == name) {
            return m.get();
        }
    }
    return nullptr;
}

Model& ModelStore::add(std::unique_ptr<Model> model) {
    if (find(model->name)) {
        throw LoadError("a model named " + model->name + " is already there");
    }
    models_.push_back(std::move(model));
    return *models_.back();
}

namespace {

// Below the store so that components and drawing models load through it.
class ModelReader {
public:
    ModelReader(ModelStore& store, std::vector<std::unique_ptr<Model>>& models)
        : store_(store), models_(models) {}

    Model& load(const std::string& file, int depth);

private:
    void read_solid(JsonObject& root, Model& m, const fs::path& dir, int depth);
    ExternalRef read_reference(JsonObject& r, const fs::path& dir, int depth);
    void read_assembly(JsonObject& root, Model& m, const fs::path& dir, int depth);
    void read_drawing(JsonObject& root, Model& m, const fs::path& dir, int depth);

    ModelStore& store_;
    const std::vector<std::unique_ptr<Model>>& models_;
    // Files whose reading has begun and not ended: one named again refers back to itself.
    std::vector<std::string> loading_;
};

Model& ModelReader::load(const std::string& file, int depth) {
    std::string canonical = fs::weakly_canonical(fs::path(file)).string();
    for (auto& m : models_) {
        if (m->file == canonical) {
            return *m;
        }
    }
    if (std::find(loading_.begin(), loading_.end(), canonical) != loading_.end()) {
        throw LoadError(file + ": the model refers back to itself through the models it names");
    }
    std::ifstream in(canonical);
    if (!in) {
        throw LoadError(file + ": cannot open");
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double comes as out_of_range, not as parse_error.
        throw LoadError(file + ": not JSON: " + e.what());
    }
    loading_.push_back(canonical);
    struct Done {
        std::vector<std::string>& loading;
        ~Done() { loading.pop_back(); }
    } done{loading_};
    auto model = std::make_unique<Model>();
    Model& m = *model;
    m.file = canonical;
    JsonObject root(doc, fs::path(file).filename().string());
    m.kind = model_kind(root);
    m.name = root.text("name");
    m.units = root.text("units", "mm");
    m.version = root.integer("version", 1);
    fs::path dir = fs::path(canonical).parent_path();
    read_solid(root, m, dir, depth);
    check_ids(root, m);
    if (m.kind == ModelKind::assembly) {
        read_assembly(root, m, dir, depth);
    }
    if (m.kind == ModelKind::drawing) {
        read_drawing(root, m, dir, depth);
    }
    root.done();
    if (store_.find(m.name)) {
        throw LoadError(file + ": a model named " + m.name + " is already loaded");
    }
    return store_.add(std::move(model));
}

void ModelReader::read_solid(JsonObject& root, Model& m, const fs::path& dir, int depth) {
    each(root, "features", [&](JsonObject& f) {
        Feature feat;
        feat.id = f.integer("id");
        feat.type = f.integer("type");
        feat.name = f.text("name", "");
        feat.status = f.text("status", "active");
        feat.number = f.integer("number", static_cast<int>(m.features.size()) + 1);
        feat.group_head = f.integer("group", 0);
        feat.pattern_head = f.integer("pattern", 0);
        each(f, "parameters", [&](JsonObject& p) { feat.parameters.push_back(read_parameter(p)); });
        each(f, "dimensions", [&](JsonObject& d) { feat.dimensions.push_back(read_dimension(d)); });
        if (f.has("import_ids")) {
            for (const auto& entry : f.at("import_ids")) {
                if (!entry.is_array() || entry.size() != 3 || !entry[0].is_number_integer() ||
                    !entry[1].is_number_integer() || !entry[2].is_number_integer()) {
                    json_fail(f.where("import_ids"), "an id map entry is [item type, file's id, item id]");
                }
                feat.import_ids.push_back({entry[0].get<int>(), entry[1].get<int>(), entry[2].get<int>()});
            }
        }
        each(f, "references",
             [&](JsonObject& r) { feat.references.push_back(read_reference(r, dir, depth)); });
        m.features.push_back(feat);
    });
    if (root.has("builder")) {
        expand_builder(root.object("builder"), m);
    }
    each(root, "surfaces", [&](JsonObject& s) { m.surfaces.push_back(read_surface(s)); });
    each(root, "edges", [&](JsonObject& e) { m.edges.push_back(read_edge(e)); });
    each(root, "axes", [&](JsonObject& a) {
        m.axes.push_back({a.integer("id"), a.text("name", ""), a.integer("feature", 0), a.vec3("origin"),
                          normalized(a.vec3("direction"))});
    });
    each(root, "points", [&](JsonObject& p) {
        m.points.push_back(
            {p.integer("id"), p.text("name", ""), p.integer("feature", 0), p.vec3("position")});
    });
    each(root, "csys", [&](JsonObject& c) {
        Csys cs;
        cs.id = c.integer("id");
        cs.name = c.text("name", "");
        cs.feature = c.integer("feature", 0);
        cs.origin = c.vec3("origin", {});
        cs.x = normalized(c.vec3("x", {1, 0, 0}));
        cs.y = normalized(c.vec3("y", {0, 1, 0}));
        cs.z = normalized(c.vec3("z", cross(cs.x, cs.y)));
        m.csys.push_back(cs);
    });
    each(root, "parameters", [&](JsonObject& p) { m.parameters.push_back(read_parameter(p)); });
    each(root, "layers", [&](JsonObject& l) {
        Layer layer;
        layer.name = l.text("name");
        layer.display = l.text("display", "shown");
        if (layer.display != "shown" && layer.display != "blank" && layer.display != "hidden" &&
            layer.display != "isolate") {
            json_fail(l.where("display"), "display states are shown, blank, hidden and isolate");
        }
        if (l.has("items")) {
            for (const auto& item : l.at("items")) {
                if (!item.is_array() || item.size() != 2 || !item[0].is_number_integer() ||
                    !item[1].is_number_integer()) {
                    json_fail(l.where("items"), "expected [item type, id] pairs");
                }
                layer.items.emplace_back(item[0].get<int>(), item[1].get<int>());
            }
        }
        m.layers.push_back(layer);
    });
    each(root, "extdata", [&](JsonObject& x) {
        ExtSlot slot;
        slot.class_name = x.text("class");
        slot.slot = x.text("slot");
        const auto& v = x.at("value");
        if (v.is_number_integer()) {
            slot.value = v.get<long>();
        } else if (v.is_number()) {
            slot.value = v.get<double>();
        } else if (v.is_string()) {
            slot.value = btk::u16::from_utf8(v.get<std::string>());
        } else {
            json_fail(x.where("value"), "a slot holds an integer, a number or a text");
        }
        m.extdata.push_back(slot);
    });
    each(root, "gtols", [&](JsonObject& g) {
        m.gtols.push_back({g.integer("id"), g.integer("placement", 1), g.integer("dimension", 0)});
    });
    each(root, "collections", [&](JsonObject& c) {
        SurfaceCollection collection;
        collection.id = c.integer("id");
        collection.type = c.integer("type", 2);
        if (c.has("surfaces")) {
            for (const auto& id : c.at("surfaces")) {
                if (!id.is_number_integer() || !m.surface(id.get<int>())) {
                    json_fail(c.where("surfaces"), "expected the ids of the model's surfaces");
                }
                collection.surfaces.push_back(id.get<int>());
            }
        }
        m.collections.push_back(collection);
    });
}

// A referenced file that is not there leaves the reference unresolved, as a model missing from
// the session does; one that is there must name the referenced feature.
ExternalRef ModelReader::read_reference(JsonObject& r, const fs::path& dir, int depth) {
    ExternalRef ref;
    ref.type = r.integer("type");
    ref.file = r.text("model");
    ref.feature = r.integer("feature", -1);
    if (!fs::exists(dir / ref.file)) {
        return ref;
    }
    if (depth >= max_component_path) {
        r.fail("references are at most " + std::to_string(max_component_path) + " models deep");
    }
    ref.model = &load((dir / ref.file).string(), depth + 1);
    if (ref.feature != -1 && !ref.model->feature(ref.feature)) {
        json_fail(r.where("feature"), "no feature " + std::to_string(ref.feature) + " in " + ref.file);
    }
    return ref;
}

void ModelReader::read_assembly(JsonObject& root, Model& m, const fs::path& dir, int depth) {
    if (depth >= max_component_path) {
        root.fail("component paths are at most " + std::to_string(max_component_path) + " levels deep");
    }
    each(root, "components", [&](JsonObject& c) {
        Component comp;
        comp.id = c.integer("id");
        comp.file = c.text("model");
        comp.transform = c.transform("matrix");
        comp.model = &load((dir / comp.file).string(), depth + 1);
        m.components.push_back(comp);
    });
}

void ModelReader::read_drawing(JsonObject& root, Model& m, const fs::path& dir, int depth) {
    if (root.has("models")) {
        if (depth >= max_component_path) {
            root.fail("drawings name models at most " + std::to_string(max_component_path) + " levels deep");
        }
        for (const auto& file : root.at("models")) {
            if (!file.is_string()) {
                json_fail(root.where("models"), "expected model file names");
            }
            m.drawing_models.push_back(load((dir / file.get<std::string>()).string(), depth + 1).name);
        }
    }
    each(root, "sheets", [&](JsonObject& s) {
        m.sheets.push_back({s.integer("number"), s.number("scale", 1)});
    });
    if (m.sheets.empty()) {
        m.sheets.push_back({});
    }
    each(root, "views", [&](JsonObject& v) {
        View view;
        view.id = v.integer("id");
        view.name = v.text("name", "");
        view.sheet = v.integer("sheet", 1);
        view.model = v.text("model");
        if (!store_.find(view.model)) {
            json_fail(v.where("model"),
                      "no model " + view.model + " is loaded; the drawing's \"models\" name its file");
        }
        view.transform = v.transform("matrix");
        auto outline = numbers(v, "outline", 4);
        for (std::size_t i = 0; i < outline.size(); ++i) {
            view.outline[i] = outline[i];
        }
        m.views.push_back(view);
    });
    each(root, "tables", [&](JsonObject& t) {
        Table table;
        table.id = t.integer("id");
        table.sheet = t.integer("sheet", 1);
        read_point2(t, "origin", table.origin);
        table.widths = numbers(t, "columns", 0);
        table.heights = numbers(t, "rows", 0);
        table.from_format = t.flag("from_format", false);
        each(t, "cells", [&](JsonObject& c) {
            int row = c.integer("row"), column = c.integer("column");
            if (row < 1 || row > static_cast<int>(table.heights.size()) || column < 1 ||
                column > static_cast<int>(table.widths.size())) {
                c.fail("the cell lies outside the table");
            }
            Cell cell;
            if (c.has("text")) {
                cell.lines = texts(c.at("text"), c.where("text"));
            }
            cell.note = c.integer("note", 0);
            table.cells[{row, column}] = cell;
        });
        each(t, "segments", [&](JsonObject& s) {
            TableSegment seg;
            seg.sheet = s.integer("sheet", table.sheet);
            read_point2(s, "origin", seg.origin);
            auto rows = numbers(s, "rows", 2);
            if (!rows.empty()) {
                seg.first_row = static_cast<int>(rows[0]);
                seg.last_row = static_cast<int>(rows[1]);
            }
            table.segments.push_back(seg);
        });
        m.tables.push_back(table);
    });
    each(root, "notes", [&](JsonObject& n) {
        Note note;
        note.id = n.integer("id");
        note.sheet = n.integer("sheet", 1);
        if (n.has("lines")) {
            const auto& lines = n.at("lines");
            for (const auto& line : lines) {
                note.lines.push_back(texts(line, n.where("lines")));
            }
        }
        each(n, "leaders", [&](JsonObject& l) { note.leaders.push_back(read_attachment(l)); });
        if (n.has("attach")) {
            JsonObject a = n.object("attach");
            note.attachment = read_attachment(a);
            a.done();
        }
        m.notes.push_back(note);
    });
    each(root, "symbols", [&](JsonObject& s) {
        Symbol sym;
        sym.id = s.integer("id");
        sym.name = s.text("name");
        sym.sheet = s.integer("sheet", 1);
        sym.view = s.integer("view", 0);
        read_point2(s, "position", sym.position);
        m.symbols.push_back(sym);
    });
}

} // namespace

Model& ModelStore::load(const std::string& file) {
    try {
        return ModelReader(*this, models_).load(file, 0);
    } catch (const nlohmann::json::exception& e) {
        // The reader checks types before it reads a value; this keeps one it misses a load error.
        throw LoadError(file + ": " + e.what());
    }
}

} // namespace kormo
