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

// The menu check size, or 0 when the driver cannot tell.
int system_size() {
    int width = 0, height = 0;
    if (_ui_image_driver().check_size(&width, &height) != 0) {
        return 0;
    }
    return height;
}

// All named images, or false when one is missing.
bool find_all(std::initializer_list<const char*> names, DBHandle* out) {
    for (const char* name : names) {
        *out = _ui_image_find(name);
        if (!entry_usable(*out)) {
            return false;
        }
        ++out;
    }
    return true;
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
    const int s = system_size();
    DBHandle img[3];
    if (s <= 0 || !find_all({kCheckUnsel, kScrollUp, kScrollDown}, img)) {
        return 0;
    }
    const Entry check = entry_read(img[0]);
    const int h = check.height, w = check.width;
    if (s <= h || w <= 0) {
        return 0;
    }
    Mask up(s);
    int a = 4 * s / w, k = even_span(s, w, a);
    for (int r = k / 2 + 5 * s / w - 1; k >= 0; --r, ++a, k -= 2) {
        up.row(r, a, k);
    }
    Mask down(s);
    a = 4 * s / w;
    k = even_span(s, w, a);
    for (int r = 5 * s / w; k >= 0; ++r, ++a, k -= 2) {
        down.row(r, a, k);
    }
    replace(img[1], up);
    replace(img[2], down);
    return 0;
}

int _ui_menu_check_images() {
    const int s = system_size();
    DBHandle img[3];
    if (s <= 0 || !find_all({kCheckUnsel, kCheckMixed, kCheckSel}, img)) {
        return 0;
    }
    const int h = entry_read(img[0]).height;
    const int hm = entry_read(img[1]).height, hs = entry_read(img[2]).height;
    if (s <= h || hm <= 0 || hs <= 0) {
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
    const int s = system_size();
    DBHandle img[2];
    if (s <= 0 || !find_all({kCascadeUnsel, kCascadeSel}, img)) {
        return 0;
    }
    const int h = entry_read(img[0]).height;
    if (s <= h) {
        return 0;
    }
    Mask arrow(s);
    int i = 4 * s / h, k = even_span(s, h, i);
    for (int j = 5 * s / h; k >= 0; ++j, ++i, k -= 2) {
        arrow.column(j, i, k);
    }
    replace(img[0], arrow);
    replace(img[1], arrow);
    return 0;
}

int _ui_menu_radio_images() {
    const int s = system_size();
    DBHandle img[2];
    if (s <= 0 || !find_all({kRadioUnsel, kRadioSel}, img)) {
        return 0;
    }
    const int h = entry_read(img[0]).height;
    if (h <= 0) {
        return 0;
    }
    const int x0 = 4 * s / h, y0 = 5 * s / h;
    int width = 8 * s / h - x0, height = 9 * s / h - y0;
    width -= width % 2 == 0 ? 1 : 0;
    height -= height % 2 == 0 ? 1 : 0;
    if (s <= h || height <= 5) {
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
