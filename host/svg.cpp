#include "host/svg.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/format.h"
#include "host/generated/api_functions.h"
#include "host/session.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace kormo {

namespace {

constexpr int hole_feature = 911;
constexpr double margin = 10;
constexpr double gap = 20; // between two sheets

std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

struct Box {
    double x0 = 0, y0 = 0, x1 = 297, y1 = 210; // an A4 sheet, grown to what stands on it

    void take(double x, double y) {
        x0 = std::min(x0, x - margin);
        y0 = std::min(y0, y - margin);
        x1 = std::max(x1, x + margin);
        y1 = std::max(y1, y + margin);
    }
};

// One sheet, drawn into the band that starts at top (SVG y) of the picture.
class SheetPicture {
public:
    SheetPicture(const Session& s, const Model& drawing, int sheet) : s_(s), d_(drawing), sheet_(sheet) {
        double h = 0;
        // The session's own answer, so the picture shows the text height the plug-in was told.
        // It answers non-zero when it read the height.
        if (api::ozm_get_drawing_text_height_v(0, handle_of(const_cast<Model*>(&d_)), &h) != 0 && h > 0) {
            text_height_ = h;
        }
        for (const Sheet& sh : d_.sheets) {
            if (sh.number == sheet) {
                scale_ = sh.scale;
            }
        }
        measure();
    }

    double height() const { return box_.y1 - box_.y0; }
    double width() const { return box_.x1 - box_.x0; }

    void draw(std::ostringstream& out, double top) {
        top_ = top;
        out << "<g id=\"" << escape(d_.name) << "_sheet_" << sheet_ << "\">\n";
        out << "  <rect class=\"frame\" x=\"" << num(sx(box_.x0)) << "\" y=\"" << num(sy(box_.y1))
            << "\" width=\"" << num(width()) << "\" height=\"" << num(height()) << "\"/>\n";
        text(out, box_.x1 - 5, box_.y0 + 5,
             d_.name + " sheet " + std::to_string(sheet_) + " scale " + num(scale_), "end");
        for (const View& v : d_.views) {
            if (v.sheet == sheet_) {
                view(out, v);
            }
        }
        for (const Table& t : d_.tables) {
            if (t.sheet == sheet_) {
                table(out, t);
            }
        }
        for (const Note& n : d_.notes) {
            if (n.sheet == sheet_) {
                note(out, n);
            }
        }
        for (const Symbol& sym : d_.symbols) {
            if (sym.sheet == sheet_) {
                symbol(out, sym);
            }
        }
        out << "</g>\n";
    }

private:
    double sx(double x) const { return x - box_.x0; }
    double sy(double y) const { return top_ + box_.y1 - y; }

    // Attachment points are sheet points, as the plug-in's notes place them; the view only names what
    // the note hangs on.
    static Vec3 on_sheet(const Attachment& a) { return {a.point[0], a.point[1], a.point[2]}; }

    void measure() {
        for (const View& v : d_.views) {
            if (v.sheet == sheet_) {
                box_.take(v.outline[0], v.outline[1]);
                box_.take(v.outline[2], v.outline[3]);
            }
        }
        for (const Table& t : d_.tables) {
            if (t.sheet == sheet_) {
                double w = 0, h = 0;
                for (double x : t.widths) {
                    w += column_width(x);
                }
                for (double y : t.heights) {
                    h += row_height(y);
                }
                box_.take(t.origin[0], t.origin[1]);
                box_.take(t.origin[0] + w, t.origin[1] - h);
            }
        }
        for (const Note& n : d_.notes) {
            if (n.sheet == sheet_) {
                Vec3 p = on_sheet(n.attachment);
                box_.take(p.x, p.y);
            }
        }
    }

    void text(std::ostringstream& out, double x, double y, const std::string& t, const char* anchor = "start",
              double height = 0) const {
        out << "  <text x=\"" << num(sx(x)) << "\" y=\"" << num(sy(y)) << "\" font-size=\""
            << num(height > 0 ? height : text_height_) << "\" text-anchor=\"" << anchor << "\">" << escape(t)
            << "</text>\n";
    }

    void view(std::ostringstream& out, const View& v) {
        out << "  <rect class=\"view\" x=\"" << num(sx(v.outline[0])) << "\" y=\"" << num(sy(v.outline[3]))
            << "\" width=\"" << num(v.outline[2] - v.outline[0]) << "\" height=\""
            << num(v.outline[3] - v.outline[1]) << "\"/>\n";
        text(out, v.outline[0], v.outline[1] - text_height_ * 1.5, v.name);
        const Model* m = nullptr;
        for (const auto& candidate : s_.models.models()) {
            if (candidate->name == v.model) {
                m = candidate.get();
            }
        }
        if (!m) {
            return;
        }
        for (const Feature& f : m->features) {
            if (f.type == hole_feature) {
                hole(out, v, *m, f);
            }
        }
        datums(out, v, *m);
    }

    // A hole shows as the circle of its widest cylinder around its axis.
    void hole(std::ostringstream& out, const View& v, const Model& m, const Feature& f) {
        double radius = 0;
        for (const Surface& srf : m.surfaces) {
            if (srf.feature == f.id && srf.type == SurfaceType::cylinder && !srf.quilt) {
                radius = std::max(radius, srf.radius);
            }
        }
        for (const Axis& a : m.axes) {
            if (a.feature == f.id && radius > 0) {
                Vec3 c = v.transform.point(a.origin);
                out << "  <circle class=\"hole\" data-feature=\"" << f.id << "\" cx=\"" << num(sx(c.x))
                    << "\" cy=\"" << num(sy(c.y)) << "\" r=\"" << num(radius * scale_of(v)) << "\"/>\n";
                return;
            }
        }
    }

    double scale_of(const View& v) const { return length(v.transform.vector(Vec3{1, 0, 0})); }

    void datums(std::ostringstream& out, const View& v, const Model& m) {
        auto created = [&](int feature) {
            const Feature* f = m.feature(feature);
            return f && f->created;
        };
        for (const Axis& a : m.axes) {
            if (created(a.feature)) {
                Vec3 c = v.transform.point(a.origin);
                Vec3 e = v.transform.point(a.origin + a.direction * 10);
                out << "  <line class=\"datum\" x1=\"" << num(sx(c.x)) << "\" y1=\"" << num(sy(c.y))
                    << "\" x2=\"" << num(sx(e.x)) << "\" y2=\"" << num(sy(e.y)) << "\"/>\n";
                cross(out, c);
                text(out, c.x + 1, c.y + 1, a.name, "start", text_height_ * 0.6);
            }
        }
        for (const Point& p : m.points) {
            if (created(p.feature)) {
                Vec3 c = v.transform.point(p.position);
                cross(out, c);
                text(out, c.x + 1, c.y - text_height_ * 0.8, p.name, "start", text_height_ * 0.6);
            }
        }
    }

    void cross(std::ostringstream& out, Vec3 c) {
        out << "  <path class=\"datum\" d=\"M " << num(sx(c.x) - 1.5) << " " << num(sy(c.y)) << " h 3 M "
            << num(sx(c.x)) << " " << num(sy(c.y) - 1.5) << " v 3\"/>\n";
    }

    // Table columns are counted in text characters and rows in text lines; the picture gives them the
    // drawing's text height.
    double column_width(double characters) const { return characters * text_height_ * 0.6; }
    double row_height(double lines) const { return lines * text_height_ * 1.4; }

    void table(std::ostringstream& out, const Table& t) {
        double x = t.origin[0];
        std::vector<double> xs{x}, ys{t.origin[1]};
        for (double w : t.widths) {
            xs.push_back(xs.back() + column_width(w));
        }
        for (double h : t.heights) {
            ys.push_back(ys.back() - row_height(h));
        }
        out << "  <g class=\"table\" data-table=\"" << t.id << "\">\n";
        // Grid lines run cell edge by cell edge, leaving out the edges inside a merged range.
        auto inside = [&](int column, int row, int column2, int row2) {
            for (const CellRange& r : t.merges) {
                if (r.covers(column, row) && r.covers(column2, row2)) {
                    return true;
                }
            }
            return false;
        };
        const int rows = static_cast<int>(ys.size()) - 1, columns = static_cast<int>(xs.size()) - 1;
        for (int i = 0; i <= rows; ++i) {
            for (int c = 1; c <= columns; ++c) {
                if (i > 0 && i < rows && inside(c, i, c, i + 1)) {
                    continue;
                }
                out << "  <line x1=\"" << num(sx(xs[c - 1])) << "\" y1=\"" << num(sy(ys[i])) << "\" x2=\""
                    << num(sx(xs[c])) << "\" y2=\"" << num(sy(ys[i])) << "\"/>\n";
            }
        }
        for (int j = 0; j <= columns; ++j) {
            for (int r = 1; r <= rows; ++r) {
                if (j > 0 && j < columns && inside(j, r, j + 1, r)) {
                    continue;
                }
                out << "  <line x1=\"" << num(sx(xs[j])) << "\" y1=\"" << num(sy(ys[r - 1])) << "\" x2=\""
                    << num(sx(xs[j])) << "\" y2=\"" << num(sy(ys[r])) << "\"/>\n";
            }
        }
        for (const auto& [at, cell] : t.cells) {
            auto [row, column] = at;
            if (row < 1 || column < 1 || row >= static_cast<int>(ys.size()) ||
                column >= static_cast<int>(xs.size())) {
                continue;
            }
            double line_y = ys[row - 1] - text_height_ * 1.2;
            for (const auto& line : cell.lines) {
                text(out, xs[column - 1] + 1, line_y, btk::u16::to_utf8(line));
                line_y -= text_height_ * 1.2;
            }
        }
        out << "  </g>\n";
    }

    void note(std::ostringstream& out, const Note& n) {
        Vec3 at = on_sheet(n.attachment);
        for (const Attachment& l : n.leaders) {
            Vec3 to = on_sheet(l);
            out << "  <line class=\"leader\" x1=\"" << num(sx(at.x)) << "\" y1=\"" << num(sy(at.y))
                << "\" x2=\"" << num(sx(to.x)) << "\" y2=\"" << num(sy(to.y)) << "\"/>\n";
            out << "  <circle class=\"arrow\" cx=\"" << num(sx(to.x)) << "\" cy=\"" << num(sy(to.y))
                << "\" r=\"0.6\"/>\n";
        }
        double y = at.y;
        for (const auto& line : n.lines) {
            std::string joined;
            for (const auto& t : line) {
                joined += btk::u16::to_utf8(t);
            }
            text(out, at.x, y, joined);
            y -= text_height_ * 1.4;
        }
    }

    void symbol(std::ostringstream& out, const Symbol& sym) {
        Vec3 c{sym.position[0], sym.position[1], 0};
        out << "  <circle class=\"symbol\" cx=\"" << num(sx(c.x)) << "\" cy=\"" << num(sy(c.y))
            << "\" r=\"2\"/>\n";
        cross(out, c);
        const auto definition = std::find_if(d_.symbol_defs.begin(), d_.symbol_defs.end(),
                                             [&](const SymbolDef& s) { return s.id == sym.definition; });
        if (definition == d_.symbol_defs.end()) {
            text(out, c.x + 3, c.y + 1, sym.name, "start", text_height_ * 0.6);
            return;
        }
        // The definition's strokes, turned by the instance's angle; its label beside them.
        const double turn = sym.angle * 3.14159265358979323846 / 180.0;
        const double cs = std::cos(turn), sn = std::sin(turn);
        auto at = [&](double x, double y) { return Vec3{c.x + x * cs - y * sn, c.y + x * sn + y * cs, 0}; };
        for (const auto& stroke : definition->lines) {
            const Vec3 a = at(stroke[0], stroke[1]);
            const Vec3 b = at(stroke[2], stroke[3]);
            out << "  <line class=\"symbol\" x1=\"" << num(sx(a.x)) << "\" y1=\"" << num(sy(a.y))
                << "\" x2=\"" << num(sx(b.x)) << "\" y2=\"" << num(sy(b.y)) << "\"/>\n";
        }
        const std::string label = sym.texts.empty() ? sym.name : btk::u16::to_utf8(sym.texts.front().second);
        text(out, c.x + 3, c.y + 1, label, "start", text_height_ * 0.6);
    }

    const Session& s_;
    const Model& d_;
    int sheet_;
    double text_height_ = 3.5;
    double scale_ = 1;
    Box box_;
    double top_ = 0;
};

} // namespace

std::string drawings_svg(const Session& session) {
    std::vector<SheetPicture> sheets;
    for (const auto& m : session.models.models()) {
        if (m->kind != ModelKind::drawing) {
            continue;
        }
        std::vector<int> numbers;
        for (const Sheet& sh : m->sheets) {
            numbers.push_back(sh.number);
        }
        if (numbers.empty()) {
            numbers.push_back(1);
        }
        for (int n : numbers) {
            sheets.emplace_back(session, *m, n);
        }
    }
    double width = 297, height = 0;
    for (const auto& sh : sheets) {
        width = std::max(width, sh.width());
        height += sh.height() + gap;
    }
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << num(width) << " " << num(height)
        << "\" width=\"" << num(width * 4) << "\" height=\"" << num(height * 4) << "\">\n"
        << "<style>rect, line, path, circle { fill: none; stroke: black; stroke-width: 0.25 }"
        << " rect.frame { stroke-width: 0.7 } rect.view { stroke: #777; stroke-dasharray: 2 1 }"
        << " circle.hole { stroke: #0050c8; stroke-width: 0.4 } .datum { stroke: #c80000 }"
        << " circle.arrow { fill: black } text { font-family: DejaVu Sans, sans-serif; fill: black "
           "}</style>\n"
        << "<rect x=\"0\" y=\"0\" width=\"" << num(width) << "\" height=\"" << num(height)
        << "\" style=\"fill: white; stroke: none\"/>\n";
    double top = 0;
    for (auto& sh : sheets) {
        sh.draw(out, top);
        top += sh.height() + gap;
    }
    out << "</svg>\n";
    return out.str();
}

} // namespace kormo
