#include "host/dump.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/format.h"
#include "host/session.h"

#include <algorithm>
#include <cstdio>

namespace kormo {

namespace {

const char* surface_word(SurfaceType t) {
    switch (t) {
    case SurfaceType::plane:
        return "plane";
    case SurfaceType::cylinder:
        return "cylinder";
    case SurfaceType::cone:
        return "cone";
    case SurfaceType::torus:
        return "torus";
    }
    return "?";
}

const char* kind_word(ModelKind k) {
    switch (k) {
    case ModelKind::part:
        return "part";
    case ModelKind::assembly:
        return "assembly";
    case ModelKind::drawing:
        return "drawing";
    }
    return "?";
}

std::string loop_text(const Loop& loop) {
    if (loop.is_circle) {
        return "circle " + vec(loop.center) + " r=" + num(loop.radius);
    }
    std::string s = "polygon";
    for (Vec3 p : loop.points) {
        s += " " + vec(p);
    }
    return s;
}

std::string surface_line(const Surface& s) {
    std::string l = "surface " + std::to_string(s.id) + " " + surface_word(s.type) +
                    " feature=" + std::to_string(s.feature) + " orientation=" + std::to_string(s.orientation);
    if (s.same_group) {
        l += " same=" + std::to_string(s.same_group);
    }
    if (s.quilt) {
        l += " quilt=" + std::to_string(s.quilt);
    }
    if (s.type == SurfaceType::plane) {
        l += " origin=" + vec(s.origin) + " normal=" + vec(s.axis) + " outer=" + loop_text(s.outer);
        for (const Loop& hole : s.inner) {
            l += " inner=" + loop_text(hole);
        }
        return l;
    }
    l += " origin=" + vec(s.origin) + " axis=" + vec(s.axis);
    if (s.type == SurfaceType::cone) {
        l += " half_angle=" + num(s.half_angle);
    } else {
        l += " r=" + num(s.radius);
    }
    if (s.type == SurfaceType::torus) {
        l += " r2=" + num(s.radius2);
    }
    return l + " u=" + num(s.u0) + ".." + num(s.u1) + " v=" + num(s.v0) + ".." + num(s.v1);
}

std::string edge_line(const Edge& e) {
    const char* kind = e.type == EdgeType::line ? " line" : e.type == EdgeType::arc ? " arc" : " curve";
    std::string l = "edge " + std::to_string(e.id) + kind + " surfaces=" + std::to_string(e.surfaces[0]) +
                    "," + std::to_string(e.surfaces[1]);
    if (e.type == EdgeType::curve) {
        return l + " points=" + std::to_string(e.points.size()) + " from=" + vec(e.points.front()) +
               " to=" + vec(e.points.back());
    }
    if (e.type == EdgeType::line) {
        return l + " from=" + vec(e.start) + " to=" + vec(e.end);
    }
    return l + " center=" + vec(e.center) + " axis=" + vec(e.axis) + " r=" + num(e.radius) +
           " angles=" + num(e.angle0) + ".." + num(e.angle1);
}

std::string feature_line(const Feature& f) {
    std::string l = "feature " + std::to_string(f.id) + " type=" + std::to_string(f.type) +
                    " name=" + quote_text(f.name) + " status=" + f.status +
                    " number=" + std::to_string(f.number);
    if (f.group_head) {
        l += " group=" + std::to_string(f.group_head);
    }
    if (f.pattern_head) {
        l += " pattern=" + std::to_string(f.pattern_head);
    }
    return l;
}

std::string param_value(const Parameter& p) {
    switch (p.value.index()) {
    case 0:
        return num(std::get<double>(p.value));
    case 1:
        return quote_text(btk::u16::to_utf8(std::get<std::u16string>(p.value)));
    case 2:
        return std::to_string(std::get<long>(p.value));
    default:
        return std::get<bool>(p.value) ? "true" : "false";
    }
}

std::string ext_value(const ExtValue& v) {
    switch (v.index()) {
    case 0:
        return "int " + std::to_string(std::get<long>(v));
    case 1:
        return "double " + num(std::get<double>(v));
    default:
        return "text " + quote_text(btk::u16::to_utf8(std::get<std::u16string>(v)));
    }
}

std::string pad(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", n);
    return buf;
}

std::string attachment_text(const Attachment& a) {
    return "type=" + std::to_string(a.type) + " view=" + std::to_string(a.view) +
           " point=" + vec({a.point[0], a.point[1], a.point[2]});
}

std::string symbol_texts(const Symbol& s) {
    std::string l;
    for (const auto& [name, value] : s.texts) {
        l += " " + name + "=" + quote_text(btk::u16::to_utf8(value));
    }
    return l;
}

void dump_model(const Model& m, std::vector<std::string>& out) {
    std::string p = "model " + m.name + " ";
    out.push_back(p + "kind " + kind_word(m.kind) + " units=" + m.units +
                  " version=" + std::to_string(m.version));
    for (const Parameter& par : m.parameters) {
        out.push_back(p + "parameter " + par.name + " type=" + std::to_string(par.type) + " " +
                      param_value(par));
    }
    for (const Feature& f : m.features) {
        for (const Parameter& par : f.parameters) {
            out.push_back(p + "feature " + std::to_string(f.id) + " parameter " + par.name +
                          " type=" + std::to_string(par.type) + " " + param_value(par));
        }
        if (f.created) {
            out.push_back(p + "created " + feature_line(f));
        }
    }
    for (const Feature& f : m.deleted_features) {
        out.push_back(p + "deleted " + feature_line(f));
    }
    for (const Surface& s : m.surfaces) {
        for (const Parameter& par : s.parameters) {
            out.push_back(p + "surface " + std::to_string(s.id) + " " + s.name + " parameter " + par.name +
                          " type=" + std::to_string(par.type) + " " + param_value(par));
        }
        if (s.coloured) {
            out.push_back(p + "surface " + std::to_string(s.id) + " colour=" + vec(s.colour) +
                          " transparency=" + num(s.transparency));
        }
    }
    for (const ExtSlot& x : m.extdata) {
        out.push_back(p + "extdata " + x.class_name + " " + x.slot + " " +
                      (x.empty ? "empty" : ext_value(x.value)));
    }
    for (const Layer& l : m.layers) {
        out.push_back(p + "layer " + l.name + " display=" + l.display +
                      " items=" + std::to_string(l.items.size()));
    }
    for (const Component& c : m.components) {
        out.push_back(p + "component " + std::to_string(c.id) + " " + (c.model ? c.model->name : c.file));
    }
    for (const Sheet& s : m.sheets) {
        out.push_back(p + "sheet " + std::to_string(s.number) + " scale=" + num(s.scale));
    }
    for (const View& v : m.views) {
        out.push_back(p + "view " + std::to_string(v.id) + " name=" + quote_text(v.name) +
                      " sheet=" + std::to_string(v.sheet) + " model=" + v.model);
    }
    for (const Table& t : m.tables) {
        std::string tp = p + "table " + std::to_string(t.id) + " ";
        out.push_back(tp + "sheet=" + std::to_string(t.sheet) + " origin=(" + num(t.origin[0]) + " " +
                      num(t.origin[1]) + ") rows=" + std::to_string(t.heights.size()) +
                      " columns=" + std::to_string(t.widths.size()) + (t.from_format ? " from_format" : ""));
        if (!t.justifications.empty()) {
            std::string j;
            for (int code : t.justifications) {
                j += (j.empty() ? "" : ",") + std::to_string(code);
            }
            out.push_back(tp + "justify=" + j);
        }
        for (const auto& [pos, cell] : t.cells) {
            std::string cp = tp + "cell " + pad(pos.first) + " " + pad(pos.second) + " ";
            for (std::size_t i = 0; i < cell.lines.size(); ++i) {
                out.push_back(cp + "line " + pad(static_cast<int>(i) + 1) + " " +
                              quote_text(btk::u16::to_utf8(cell.lines[i])));
            }
            if (!cell.raw.empty() && cell.raw != cell.lines) {
                for (std::size_t i = 0; i < cell.raw.size(); ++i) {
                    out.push_back(cp + "raw " + pad(static_cast<int>(i) + 1) + " " +
                                  quote_text(btk::u16::to_utf8(cell.raw[i])));
                }
            }
            if (cell.note) {
                out.push_back(cp + "note " + std::to_string(cell.note));
            }
            if (cell.note_height > 0 || cell.note_justification[0] >= 0) {
                out.push_back(cp + "note height=" + num(cell.note_height) +
                              " justify=" + std::to_string(cell.note_justification[0]) + "," +
                              std::to_string(cell.note_justification[1]));
            }
        }
        for (const CellRange& r : t.merges) {
            out.push_back(tp + "merge " + std::to_string(r.first_column) + "," + std::to_string(r.first_row) +
                          ".." + std::to_string(r.last_column) + "," + std::to_string(r.last_row));
        }
        for (std::size_t i = 0; i < t.segments.size(); ++i) {
            const TableSegment& s = t.segments[i];
            out.push_back(tp + "segment " + pad(static_cast<int>(i)) + " sheet=" + std::to_string(s.sheet) +
                          " origin=(" + num(s.origin[0]) + " " + num(s.origin[1]) +
                          ") rows=" + std::to_string(s.first_row) + ".." + std::to_string(s.last_row));
        }
    }
    for (const Note& n : m.notes) {
        std::string np = p + "note " + std::to_string(n.id) + " ";
        out.push_back(np + "sheet=" + std::to_string(n.sheet) + " attach " + attachment_text(n.attachment));
        if (n.justification[0] || n.justification[1] || n.elbow != -1 || n.text_height != 0) {
            out.push_back(np + "justify=" + std::to_string(n.justification[0]) + "," +
                          std::to_string(n.justification[1]) + " elbow=" + num(n.elbow) +
                          " height=" + num(n.text_height));
        }
        for (std::size_t i = 0; i < n.lines.size(); ++i) {
            std::string line;
            for (const auto& t : n.lines[i]) {
                line += (line.empty() ? "" : " ") + quote_text(btk::u16::to_utf8(t));
            }
            out.push_back(np + "line " + pad(static_cast<int>(i) + 1) + " " + line);
        }
        for (std::size_t i = 0; i < n.leaders.size(); ++i) {
            out.push_back(np + "leader " + pad(static_cast<int>(i) + 1) + " " +
                          attachment_text(n.leaders[i]));
        }
    }
    for (const Symbol& s : m.symbols) {
        out.push_back(p + "symbol " + std::to_string(s.id) + " name=" + s.name +
                      " sheet=" + std::to_string(s.sheet) + " view=" + std::to_string(s.view) +
                      " position=(" + num(s.position[0]) + " " + num(s.position[1]) + ")" +
                      (s.definition ? " angle=" + num(s.angle) : std::string()) + symbol_texts(s));
    }
    for (const PlacedUdf& u : m.udfs) {
        const std::string up = p + "udf " + std::to_string(u.group) + " ";
        out.push_back(up + "file=" + quote_text(u.file));
        for (const auto& [prompt, item] : u.references) {
            out.push_back(up + "reference " + quote_text(prompt) + " " + item);
        }
        for (const auto& [name, value] : u.dimensions) {
            out.push_back(up + "dimension " + name + "=" + num(value));
        }
    }
}

} // namespace

std::vector<std::string> list_model(const Model& m) {
    std::vector<std::string> out;
    out.push_back("model " + m.name + " " + kind_word(m.kind));
    for (const Feature& f : m.features) {
        out.push_back(feature_line(f));
    }
    for (const Surface& s : m.surfaces) {
        out.push_back(surface_line(s));
    }
    for (const Edge& e : m.edges) {
        out.push_back(edge_line(e));
    }
    for (const Axis& a : m.axes) {
        out.push_back("axis " + std::to_string(a.id) + " name=" + quote_text(a.name) +
                      " feature=" + std::to_string(a.feature) + " origin=" + vec(a.origin) +
                      " direction=" + vec(a.direction));
    }
    for (const Point& p : m.points) {
        out.push_back("point " + std::to_string(p.id) + " name=" + quote_text(p.name) +
                      " feature=" + std::to_string(p.feature) + " position=" + vec(p.position));
    }
    for (const Csys& c : m.csys) {
        out.push_back("csys " + std::to_string(c.id) + " name=" + quote_text(c.name) +
                      " feature=" + std::to_string(c.feature) + " origin=" + vec(c.origin) +
                      " x=" + vec(c.x) + " y=" + vec(c.y) + " z=" + vec(c.z));
    }
    return out;
}

std::vector<std::string> dump_lines(const Session& s) {
    std::vector<std::string> out;
    for (const std::string& w : s.launcher_words) {
        out.push_back("session launcher " + w);
    }
    for (const Plugin& p : s.plugins) {
        std::string l = "plugin " + p.name + " app=" + std::to_string(p.app_id) +
                        " start=" + std::to_string(p.start_status);
        if (!p.skew_message.empty()) {
            l += " skew=" + quote_text(p.skew_message);
        }
        if (p.version_info) {
            l += " version=" + std::to_string(p.version_info);
        }
        if (!p.resource_path.empty()) {
            l += " resource=" + quote_text(p.resource_path);
        }
        out.push_back(l);
    }
    for (const auto& c : s.commands) {
        out.push_back("command " + c->name + " app=" + std::to_string(c->app_id) +
                      " priority=" + std::to_string(c->priority) + " icon=" + quote_text(c->icon) +
                      " label=" + quote_text(c->label) + " help=" + quote_text(c->help) +
                      " description=" + quote_text(c->description) + " menu=" + quote_text(c->menu_file) +
                      (c->access ? " access" : ""));
    }
    out.insert(out.end(), s.events().begin(), s.events().end());
    for (const auto& m : s.models.models()) {
        dump_model(*m, out);
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace kormo
