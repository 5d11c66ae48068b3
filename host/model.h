// The host session's models and drawings: parts, assemblies and drawings as they are read from
// their JSON files (host/README.md), with the items the toolkit calls reach.
#pragma once

#include "host/geometry.h"

#include <array>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace kormo {

enum class ModelKind { assembly = 1, part = 2, drawing = 4 };

enum class SurfaceType { plane, cylinder, cone, torus };

// A boundary loop of a plane: a polygon or a circle, in model coordinates.
struct Loop {
    bool is_circle = false;
    std::vector<Vec3> points;
    Vec3 center;
    double radius = 0;
};

using ParamValue = std::variant<double, std::u16string, long, bool>;

struct Parameter {
    std::string name;
    int type = 51;
    ParamValue value;
};

struct Surface {
    int id = 0;
    SurfaceType type = SurfaceType::plane;
    int feature = 0;
    int orientation = 1; // 1: the normal points out of the material, -1: into it
    int same_group = 0;  // surfaces of one group are halves of one geometric surface
    int quilt = 0;       // 0: a solid surface
    std::string name;
    std::vector<Parameter> parameters; // only a named surface carries parameters
    Vec3 origin;                       // plane: a point on it; others: the point of the axis where v = 0
    Vec3 axis{0, 0, 1};                // plane: the normal
    Vec3 x_dir{1, 0, 0};               // where u = 0
    double radius = 0;                 // cylinder; torus: the distance of the tube's centre from the axis
    double radius2 = 0;                // torus: the tube's radius
    double half_angle = 0;             // cone, degrees; the apex is at v = 0
    double u0 = 0, u1 = 360;           // degrees around the axis
    double v0 = 0, v1 = 0;             // along the axis
    Loop outer;                        // plane
    std::vector<Loop> inner;           // plane: holes in it
    bool coloured = false;             // a colour of its own, written by a plug-in
    Vec3 colour;                       // red, green, blue, each 0 to 1
    double transparency = 0;
};

// A curve is a general space curve, such as where two holes cross, held as points along it.
enum class EdgeType { line, arc, curve };

struct Edge {
    int id = 0;
    EdgeType type = EdgeType::line;
    int surfaces[2] = {0, 0};
    Vec3 start, end;                             // line
    Vec3 center, axis{0, 0, 1}, x_dir{1, 0, 0};  // arc
    double radius = 0, angle0 = 0, angle1 = 360; // arc, degrees
    std::vector<Vec3> points;                    // curve
};

struct Axis {
    int id = 0;
    std::string name;
    int feature = 0;
    Vec3 origin, direction{0, 0, 1};
};

struct Point {
    int id = 0;
    std::string name;
    int feature = 0;
    Vec3 position;
};

// A collection of surfaces that the user made (collection type 2, surfaces by id); picked as an item
// of its own type, it answers its surfaces.
constexpr int collection_item_type = 1002;
struct SurfaceCollection {
    int id = 0;
    int type = 2;
    std::vector<int> surfaces;
};

struct Csys {
    int id = 0;
    std::string name;
    int feature = 0;
    Vec3 origin, x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
};

// Parameter value types: 50 real, 51 text, 52 integer, 53 boolean.
// A dimension of a feature; its text lines hold the value as the segment "@D" ({0:...}{1:@D}...).
struct Dimension {
    int id = 0;
    int type = 0;
    std::string symbol;
    double value = 0, nominal = 0;
    double upper = 0, lower = 0; // the lower tolerance as a positive distance below the value
    int decimals = 2;
    bool driven = false;
    std::string tol_table = "NONE";
    int tol_column = -1;
    std::vector<std::u16string> text;
    std::string udf_name;  // the name in the user-defined feature it came from; empty for none
    bool negative = false; // regenerated with the opposite sign
};

// A geometric tolerance of the model; placement 1 or 2 with a dimension attaches it to that dimension.
struct Gtol {
    int id = 0;
    int placement = 1;
    int dimension = 0; // 0: attached to no dimension
};

struct Model;

// What a feature takes from another model: a merge feature's whole model, or one feature of it.
struct ExternalRef {
    int type = 0;           // the reference kind the feature's external parents are asked by
    std::string file;       // the referenced model's file, relative to the referring model's
    int feature = -1;       // the referenced feature, -1 when the reference names the model alone
    Model* model = nullptr; // null while the file is not there
};

struct Feature {
    int id = 0;
    int type = 0;
    std::string name;
    std::string status = "active";
    int number = 0;
    int group_head = 0;   // the group's head feature, 0 when in no group
    int pattern_head = 0; // the pattern's head feature, 0 when in no pattern
    std::vector<Parameter> parameters;
    std::vector<Dimension> dimensions;
    std::vector<std::array<int, 3>> import_ids; // an import's id map: {item type, file's id, item id}
    std::vector<ExternalRef> references;
    bool created = false; // made during this session
};

struct Layer {
    std::string name;
    std::string display = "shown";
    std::vector<std::pair<int, int>> items; // {item type, id}
};

using ExtValue = std::variant<long, double, std::u16string>;

struct ExtSlot {
    std::string class_name;
    std::string slot;
    ExtValue value;
    bool empty = false; // created in the session and not written yet
};

struct Component {
    int id = 0;
    std::string file;
    Transform transform;
    Model* model = nullptr;
};

struct Sheet {
    int number = 1;
    double scale = 1;
};

struct View {
    int id = 0;
    std::string name;
    int sheet = 1;
    std::string model;
    Transform transform;              // view to drawing
    double outline[4] = {0, 0, 0, 0}; // x min, y min, x max, y max on the sheet
};

struct Cell {
    std::vector<std::u16string> lines; // as displayed
    std::vector<std::u16string> raw;   // as entered, with "{n:...}" segments; read in text mode 2
    int note = 0;
    // The cell note's own text height (0: the table's) and justification, once set.
    double note_height = 0;
    int note_justification[2] = {-1, -1};
};

// Cells merged into one: first column, first row, last column, last row.
struct CellRange {
    int first_column = 1, first_row = 1, last_column = 1, last_row = 1;
    bool covers(int column, int row) const {
        return column >= first_column && column <= last_column && row >= first_row && row <= last_row;
    }
};

struct TableSegment {
    int sheet = 1;
    double origin[2] = {0, 0};
    int first_row = 1, last_row = 0;
};

struct Table {
    int id = 0;
    int sheet = 1;
    double origin[2] = {0, 0};
    std::vector<double> widths;
    std::vector<double> heights;
    std::map<std::pair<int, int>, Cell> cells; // {row, column} from 1
    std::vector<TableSegment> segments;
    std::vector<int> justifications; // per column: 0 left, 1 centre, 2 right; empty when not given
    bool from_format = false;
    std::vector<CellRange> merges;
};

struct Attachment {
    int type = 0; // 0 free, 1 on an item of a view
    int view = 0;
    double point[3] = {0, 0, 0};
};

struct Note {
    int id = 0;
    int sheet = 1;
    std::vector<std::vector<std::u16string>> lines; // each line is a list of texts
    std::vector<Attachment> leaders;
    Attachment attachment;
    int justification[2] = {0, 0}; // horizontal, vertical
    double elbow = -1;             // -1: the host's elbow
    double text_height = 0;        // of the first text; 0: the drawing's
};

struct Symbol {
    int id = 0;
    std::string name;
    int sheet = 1;
    int view = 0;
    double position[2] = {0, 0};
    double angle = 0;                                          // degrees on the sheet
    int definition = 0;                                        // the drawing's symbol definition, 0: none
    std::vector<std::pair<std::string, std::u16string>> texts; // variable texts and their values
};

// A symbol definition read from the library: its variable texts and its strokes (x1 y1 x2 y2 in
// sheet units around the instance's position, before rotation).
struct SymbolDef {
    int id = 0;
    std::string name;
    std::vector<std::string> vartexts;
    std::vector<std::array<double, 4>> lines;
};

// A user-defined feature placed in the session: its group's head feature, the UDF's file and
// what it was placed with.
struct PlacedUdf {
    int group = 0;
    std::string file;
    std::vector<std::pair<std::string, std::string>> references; // prompt, the referenced item
    std::vector<std::pair<std::string, double>> dimensions;
};

struct Model {
    ModelKind kind = ModelKind::part;
    std::string name;
    std::string file;
    std::string units = "mm";
    int id = 1;       // the model's own item id
    int sheet = 0;    // drawing: the current sheet, 0 for the first
    long version = 1; // changes with every change of the model
    std::vector<Feature> features;
    std::vector<Surface> surfaces;
    std::vector<Edge> edges;
    std::vector<Axis> axes;
    std::vector<Point> points;
    std::vector<SurfaceCollection> collections;
    std::vector<Csys> csys;
    std::vector<Parameter> parameters;
    std::vector<Layer> layers;
    std::vector<ExtSlot> extdata;
    std::vector<Gtol> gtols;
    std::vector<std::string> extdata_classes; // registered in the session, with or without slots
    std::vector<Component> components;        // assembly
    std::vector<std::string> drawing_models;  // drawing: names of the models it shows
    std::vector<Sheet> sheets;
    std::vector<View> views;
    std::vector<Table> tables;
    std::vector<Note> notes;
    std::vector<Symbol> symbols;
    std::vector<SymbolDef> symbol_defs;
    std::vector<PlacedUdf> udfs;

    std::vector<Feature> deleted_features; // deleted during this session

    struct RayIndexCache {
        std::shared_ptr<const RayIndex> index;
        long version = 0;
        const Surface* surfaces = nullptr;
        std::size_t count = 0;
    };
    mutable RayIndexCache ray_index_cache;
    // Surfaces and features by id (the first of an id) and surfaces by seam group.
    struct LookupCache {
        long version = 0;
        const Surface* surfaces = nullptr;
        std::size_t surface_count = 0;
        const Feature* features = nullptr;
        std::size_t feature_count = 0;
        std::unordered_map<int, std::size_t> surface_at, feature_at;
        std::unordered_map<int, std::vector<std::size_t>> groups;
    };
    mutable LookupCache lookup_cache;
    const LookupCache& lookups() const;

    // Every change of the model goes with a touch: the lookups and the ray index follow the version.
    void touch() { ++version; }
    // A deleted item leaves the layers it was on.
    void drop_from_layers(int type, int id) {
        for (Layer& l : layers) {
            std::erase(l.items, std::pair<int, int>{type, id});
        }
    }
    const Surface* surface(int id) const;
    Surface* surface(int id) { return const_cast<Surface*>(static_cast<const Model&>(*this).surface(id)); }
    // The ray-query index of the surfaces, built on first use after each change of the model.
    const RayIndex& ray_index() const;
    // The positions in surfaces of a seam group's members, in order; null for no such group.
    const std::vector<std::size_t>* seam_group(int group) const;
    const Feature* feature(int id) const;

    // The changes the session makes to features go through these, so that the version stamp moves
    // and the dump shows what was created and deleted.
    Feature& create_feature(Feature feature);
    bool delete_feature(int id);
    // A script's edit: the feature's surfaces, edges, axes, points and coordinate systems, and the
    // openings it cut into other faces, moved by the offset; false for a feature the model lacks.
    bool move_feature(int id, Vec3 offset);
};

constexpr int max_component_path = 25;

// Models read for one session; a model is read once and kept by its file.
class ModelStore {
public:
    // Reads the file (and the models it refers to); throws LoadError.
    Model& load(const std::string& file);
    Model* find(const std::string& name);
    // Keeps a model made in the session; throws LoadError when its name is taken.
    Model& add(std::unique_ptr<Model> model);
    const std::vector<std::unique_ptr<Model>>& models() const { return models_; }

private:
    std::vector<std::unique_ptr<Model>> models_;
};

struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace kormo
