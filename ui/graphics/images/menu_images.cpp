// The built-in menu images redrawn at the system's menu check size, so that menus keep their
// proportions on large displays. Every shape is laid out on the grid of the built-in image's own size
// and scaled by integer arithmetic; the results are depth-1 masks (0 black, 255 transparent).
#include "ui/graphics/images/internal.h"
#include "ui/kernel/images.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

using namespace ui_images;

namespace {

constexpr const char* kCascadeUnsel = "UI Menu Cascade unsel image";
constexpr const char* kCascadeSel = "UI Menu Cascade sel image";
constexpr const char* kCheckUnsel = "UI Menu CheckButton unsel image";
constexpr const char* kCheckSel = "UI Menu CheckButton sel image";
constexpr const char* kCheckMixed = "UI Menu CheckButton mv image";
constexpr const char* kRadioUnsel = "UI Menu RadioGroup unsel image";
constexpr const char* kRadioSel = "UI Menu RadioGroup sel image";
constexpr const char* kScrollUp = "UI Menu ScrollBar up image";
constexpr const char* kScrollDown = "UI Menu ScrollBar down image";

constexpr uint8_t kBlack = 0;
constexpr uint8_t kClear = 255;

// An s x s mask, all transparent at first.
struct Mask {
    explicit Mask(int size) : s(size), px(size_t(size) * size_t(size), kClear) {}
    void set(int x, int y) {
        if (x >= 0 && y >= 0 && x < s && y < s) {
            px[size_t(y) * size_t(s) + size_t(x)] = kBlack;
        }
    }
    void column(int x, int y, int n) {
        for (int i = 0; i <= n; ++i) {
            set(x, y + i);
        }
    }
    void row(int y, int x, int n) {
        for (int i = 0; i <= n; ++i) {
            set(x + i, y);
        }
    }
    int s;
    std::vector<uint8_t> px;
};

// The menu check size with the named images and the height of the first, the design size; 0 when the
// driver cannot tell, an image is missing or the size is not larger than the design size.
int larger_size(std::initializer_list<const char*> names, DBHandle* out, int* design) {
    int width = 0, height = 0;
    if (_ui_image_driver().check_size(&width, &height) != 0 || height <= 0) {
        return 0;
    }
    DBHandle* image = out;
    for (const char* name : names) {
        *image = _ui_image_find(name);
        if (!entry_usable(*image)) {
            return 0;
        }
        ++image;
    }
    *design = entry_read(out[0]).height;
    return *design > 0 && height > *design ? height : 0;
}

// The image becomes the mask, unscaled by display scaling, its hotspot value kept.
void replace(DBHandle image, const Mask& mask) {
    const Entry e = entry_read(image);
    uint8_t* pixels = pixels_copy(mask.px.data(), mask.s, mask.s, 1);
    if (pixels == nullptr) {
        return;
    }
    _ui_image_destroy(image);
    _ui_image_drop_variants(image, 0);
    pixels_free(e.pixels);
    _ui_krn_image_set_info(image, mask.s, mask.s, 1, e.hotspot, pixels);
    _ui_krn_image_set_flag(image, _ui_krn_image_get_flag(image) | UI_IMAGE_UNSCALED);
}

// 10s/n - a, made even by dropping one.
int even_span(int s, int n, int a) {
    const int k = 10 * s / n - a;
    return k % 2 != 0 ? k - 1 : k;
}

// The triangle narrowing by one pixel at each side per line, lines from 5s/n on and the first spanning
// 4s/n to 10s/n: pointing down when drawn in rows, pointing right in columns.
Mask narrowing_triangle(int s, int n, bool columns) {
    Mask m(s);
    int start = 4 * s / n, k = even_span(s, n, start);
    for (int line = 5 * s / n; k >= 0; ++line, ++start, k -= 2) {
        if (columns) {
            m.column(line, start, k);
        } else {
            m.row(line, start, k);
        }
    }
    return m;
}

struct OutlinePoint {
    int x, y;
    bool operator==(const OutlinePoint& o) const { return x == o.x && y == o.y; }
};

// The outline of the ellipse, one point per degree, thinned so that it steps by one pixel and keeps
// no L-shaped corners.
std::vector<OutlinePoint> ellipse_outline(double cx, double cy, double rx, double ry) {
    const double pi = std::acos(-1.0);
    const int icx = int(cx), icy = int(cy);
    std::vector<OutlinePoint> kept;
    for (int k = 0; k <= 360; ++k) {
        const double t = k * 2 * pi / 360;
        const double c = std::cos(t), sn = std::sin(t);
        const double d = std::sqrt(ry * ry * c * c + rx * rx * sn * sn);
        const double rho = d == 0 ? 0 : rx * ry / d;
        const OutlinePoint n{int(cx + rho * c), int(cy + rho * sn)};
        if (!kept.empty() && kept.back() == n) {
            continue;
        }
        if (kept.size() < 2) {
            kept.push_back(n);
            continue;
        }
        OutlinePoint& p = kept.back();
        const OutlinePoint& q = kept[kept.size() - 2];
        if (std::abs(n.x - p.x) > 1) {
            p.x += (n.x - p.x) / 2;
            kept.push_back(n);
        } else if (std::abs(n.y - p.y) > 1) {
            p.y += (n.y - p.y) / 2;
            kept.push_back(n);
        } else if (p.x - q.x != n.x - p.x && p.y - q.y != n.y - p.y) {
            if (std::abs(p.x - icx) < std::abs(n.x - icx) || std::abs(p.y - icy) < std::abs(n.y - icy)) {
                p = n;
            }
        } else {
            kept.push_back(n);
        }
    }
    std::vector<OutlinePoint> out;
    for (const OutlinePoint& p : kept) {
        if (out.empty() || !(out.back() == p)) {
            out.push_back(p);
        }
    }
    return out;
}

} // namespace

int _ui_menu_scroll_images() {
    DBHandle img[3];
    int h = 0;
    const int s = larger_size({kCheckUnsel, kScrollUp, kScrollDown}, img, &h);
    if (s == 0) {
        return 0;
    }
    const int w = entry_read(img[0]).width;
    if (w <= 0) {
        return 0;
    }
    Mask up(s);
    int a = 4 * s / w, k = even_span(s, w, a);
    for (int r = k / 2 + 5 * s / w - 1; k >= 0; --r, ++a, k -= 2) {
        up.row(r, a, k);
    }
    replace(img[1], up);
    replace(img[2], narrowing_triangle(s, w, false));
    return 0;
}

int _ui_menu_check_images() {
    DBHandle img[3];
    int h = 0;
    const int s = larger_size({kCheckUnsel, kCheckMixed, kCheckSel}, img, &h);
    if (s == 0) {
        return 0;
    }
    const int hm = entry_read(img[1]).height, hs = entry_read(img[2]).height;
    if (hm <= 0 || hs <= 0) {
        return 0;
    }
    replace(img[0], Mask(s));

    Mask mixed(s);
    const int a = 3 * s / hm, b = 9 * s / hm;
    for (int x = a; x <= b; ++x) {
        mixed.column(x, a, b - a);
    }
    replace(img[1], mixed);

    Mask mark(s);
    const int x0 = 3 * s / hs, x1 = 5 * s / hs, x2 = 9 * s / hs, t = 7 * s / hs - 5 * s / hs;
    int y = 5 * s / hs;
    for (int x = x0; x <= x1; ++x, ++y) {
        mark.column(x, y, t);
    }
    for (int x = x1 + 1; x <= x2; ++x, --y) {
        mark.column(x, y, t);
    }
    replace(img[2], mark);
    return 0;
}

int _ui_menu_cascade_images() {
    DBHandle img[2];
    int h = 0;
    const int s = larger_size({kCascadeUnsel, kCascadeSel}, img, &h);
    if (s == 0) {
        return 0;
    }
    const Mask arrow = narrowing_triangle(s, h, true);
    replace(img[0], arrow);
    replace(img[1], arrow);
    return 0;
}

int _ui_menu_radio_images() {
    DBHandle img[2];
    int h = 0;
    const int s = larger_size({kRadioUnsel, kRadioSel}, img, &h);
    if (s == 0) {
        return 0;
    }
    const int x0 = 4 * s / h, y0 = 5 * s / h;
    int width = 8 * s / h - x0, height = 9 * s / h - y0;
    width -= width % 2 == 0 ? 1 : 0;
    height -= height % 2 == 0 ? 1 : 0;
    if (height <= 5) {
        return 0;
    }
    replace(img[0], Mask(s));

    const double rx = width / 2.0, ry = height / 2.0;
    const std::vector<OutlinePoint> outline = ellipse_outline(x0 + rx + 0.5, y0 + ry + 0.5, rx, ry);
    Mask dot(s);
    for (int y = y0; y <= y0 + height; ++y) {
        int left = s, right = -1;
        for (const OutlinePoint& p : outline) {
            if (p.y == y) {
                left = std::min(left, p.x);
                right = std::max(right, p.x);
            }
        }
        if (right >= left) {
            dot.row(y, left, right - left);
        }
    }
    replace(img[1], dot);
    return 0;
}
