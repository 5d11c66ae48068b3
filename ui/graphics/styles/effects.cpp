// The two image effects of glyphs: greyed for disabled states and a soft glow.
#include "ui/events/hidden_env.h"
#include "ui/events/settings/colors.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/styles/props.h"
#include "ui/kernel/images.h"

#include <algorithm>
#include <vector>

namespace {

int32_t ToRgb(int32_t colour) {
    if ((colour & UI_COLOR_RGB) != 0) {
        return colour & 0xFFFFFF;
    }
    int32_t rgb = 0;
    return _ui_get_color_by_index(colour, &rgb) == 0 ? rgb & 0xFFFFFF : 0;
}

// The pixels of an image as 4-byte RGBA with a coverage in byte 3; false when it has none.
bool Rgba(DBHandle image, std::vector<uint8_t>* out, int32_t* width, int32_t* height) {
    int32_t depth = 0;
    void* data = nullptr;
    if (_ui_krn_image_get_info(image, width, height, &depth, nullptr, &data) != 0 || data == nullptr ||
        *width <= 0 || *height <= 0) {
        return false;
    }
    const size_t count = size_t(*width) * size_t(*height);
    out->assign(count * 4, 0);
    const auto* pixels = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* to = out->data() + i * 4;
        if (depth == 32) {
            std::copy(pixels + i * 4, pixels + i * 4 + 4, to);
        } else if (depth == 24) {
            const uint8_t* from = pixels + i * 4;
            if ((from[3] & 0x04) != 0) {
                continue;
            }
            if ((from[3] & 0x02) != 0) {
                std::copy(from, from + 3, to);
                to[3] = 255;
            } else if (from[0] != 255) {
                const int32_t rgb = ToRgb(from[0]);
                to[0] = uint8_t(rgb);
                to[1] = uint8_t(rgb >> 8);
                to[2] = uint8_t(rgb >> 16);
                to[3] = 255;
            }
        } else if (pixels[i] != 255) {
            const int32_t rgb = ToRgb(pixels[i]);
            to[0] = uint8_t(rgb);
            to[1] = uint8_t(rgb >> 8);
            to[2] = uint8_t(rgb >> 16);
            to[3] = 255;
        }
    }
    return true;
}

int32_t Depth(DBHandle image) {
    int32_t depth = 0;
    return _ui_krn_image_get_info(image, nullptr, nullptr, &depth, nullptr, nullptr) == 0 ? depth : 0;
}

// Images the effects leave alone: one bit deep, or shadows.
bool Plain(uiImageDesc* desc) {
    return Depth(desc->handle) == 1 || (_ui_image_flags(desc) & UI_IMAGE_SHADOW) != 0;
}

// On a scaled display an image not drawn pre-scaled uses its variant of the scaled size when there
// is one, and is then drawn as it is.
void UseScaledVariant(uiImageDesc* desc, int* flags) {
    if ((*flags & UI_DRAW_SCALED) != 0 || _ui_scale_by_dpi(256) <= 256) {
        return;
    }
    int32_t width = 0;
    int32_t height = 0;
    if (_ui_krn_image_get_info(desc->handle, &width, &height, nullptr, nullptr, nullptr) != 0 || width <= 0 ||
        height <= 0) {
        return;
    }
    if (_ui_image_desc_fit(desc, _ui_scale_by_dpi(width), _ui_scale_by_dpi(height), 0) == 1) {
        *flags |= UI_DRAW_SCALED;
    }
}

constexpr ui_hidden_name kDisabledEffectSwitch = ui_hide("UI_DISABLED_IMAGE_EFFECT");

bool DisabledEffectOn() {
    static const bool on = [] {
        const char* value = _ui_getenv_hidden(kDisabledEffectSwitch);
        return !(value != nullptr && (value[0] == 'F' || value[0] == 'f'));
    }();
    return on;
}

// Draws pixels of depth 32 through a reused work image and releases them afterwards.
int DrawWork(const char* name, uiImageDesc* at, std::vector<uint8_t>& pixels, int32_t width, int32_t height,
             int flags) {
    DBHandle work = _ui_krn_image_handle(name);
    if (work == DB_NULL_HANDLE) {
        work = _ui_krn_image_add(name, 0);
        _ui_krn_image_set_flag(work, UI_IMAGE_SCRATCH);
    }
    _ui_krn_image_set_info(work, width, height, 32, 0, pixels.data());
    _ui_image_drop_variants(work, 0);
    uiImageDesc desc = *at;
    desc.handle = work;
    desc.name = nullptr;
    const int result = _ui_image_draw(&desc, flags | UI_DRAW_PLAIN);
    _ui_image_drop_variants(work, 0);
    _ui_krn_image_set_info(work, 0, 0, 32, 0, nullptr);
    return result;
}

} // namespace

void _ui_style_glow_strength(int32_t glow, int* edge, int* corner) {
    *edge = 192;
    *corner = 113;
    if (uint32_t(glow) > 254) {
        const int alpha = int((uint32_t(glow) >> 24) & 0xFF);
        if (alpha >= 4) {
            *edge = alpha;
            *corner = alpha * 113 / 192;
        }
    }
}

void _ui_style_glow_alpha(const uint8_t* coverage, int32_t width, int32_t height, int edge, int corner,
                          uint8_t* alpha) {
    const int32_t out_width = width + 2;
    std::fill(alpha, alpha + size_t(out_width) * size_t(height + 2), uint8_t(0));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const int c = coverage[size_t(y) * size_t(width) + size_t(x)];
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    uint8_t& a = alpha[size_t(y + 1 + dy) * size_t(out_width) + size_t(x + 1 + dx)];
                    if (dx == 0 && dy == 0) {
                        continue;
                    }
                    const int floor = (dx != 0 && dy != 0 ? corner : edge) * c / 255;
                    a = uint8_t(std::max<int>(a, floor));
                }
            }
        }
    }
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const int c = coverage[size_t(y) * size_t(width) + size_t(x)];
            alpha[size_t(y + 1) * size_t(out_width) + size_t(x + 1)] =
                uint8_t((c * 255 + (255 - c) * edge) / 255);
        }
    }
}

int _ui_style_draw_glow(uiImageDesc* desc, int flags, int32_t glow) {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> source;
    if (_ui_image_resolve(desc) == -1 || Plain(desc)) {
        return _ui_image_draw(desc, flags);
    }
    UseScaledVariant(desc, &flags);
    if (!Rgba(desc->handle, &source, &width, &height)) {
        return _ui_image_draw(desc, flags);
    }
    int edge = 0;
    int corner = 0;
    _ui_style_glow_strength(glow, &edge, &corner);
    const int32_t rgb = uint32_t(glow) > 254 ? glow & 0xFFFFFF : ToRgb(glow);
    std::vector<uint8_t> coverage(size_t(width) * size_t(height));
    for (size_t i = 0; i < coverage.size(); ++i) {
        coverage[i] = source[i * 4 + 3];
    }
    const int32_t out_width = width + 2;
    const int32_t out_height = height + 2;
    std::vector<uint8_t> alpha(size_t(out_width) * size_t(out_height));
    _ui_style_glow_alpha(coverage.data(), width, height, edge, corner, alpha.data());
    std::vector<uint8_t> pixels(alpha.size() * 4);
    for (size_t i = 0; i < alpha.size(); ++i) {
        pixels[i * 4] = uint8_t(rgb);
        pixels[i * 4 + 1] = uint8_t(rgb >> 8);
        pixels[i * 4 + 2] = uint8_t(rgb >> 16);
        pixels[i * 4 + 3] = alpha[i];
    }
    // The image itself over the glow, blended by its own coverage.
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* from = source.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
            uint8_t* to = pixels.data() + (size_t(y + 1) * size_t(out_width) + size_t(x + 1)) * 4;
            for (int channel = 0; channel < 3; ++channel) {
                to[channel] = uint8_t((from[channel] * from[3] + to[channel] * (255 - from[3])) / 255);
            }
        }
    }
    uiImageDesc at = *desc;
    at.x -= 1;
    at.y -= 1;
    return DrawWork("UI Style Manager Glow Image", &at, pixels, out_width, out_height, flags);
}

int _ui_style_disabled_pixels(uint8_t* rgba, size_t count, int32_t tint, int source_depth) {
    double hls[3];
    const int32_t rgb = ToRgb(tint);
    _ui_color_rgb_to_model((rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF), hls);
    const double lightness = hls[1];
    const double low = lightness > 0.3 ? lightness - 0.3 : 0.0;
    const double high = lightness < 0.75 ? lightness + 0.25 : 1.0;
    for (size_t i = 0; i < count; ++i) {
        uint8_t* p = rgba + i * 4;
        if (p[3] == 0) {
            continue;
        }
        const int grey = (77 * p[0] + 150 * p[1] + 29 * p[2]) / 256;
        double model[3] = {hls[0], low + grey / 255.0 * (high - low), hls[2]};
        const int32_t grey_tint = _ui_color_model_to_rgb(model);
        p[0] = uint8_t(grey_tint >> 16);
        p[1] = uint8_t(grey_tint >> 8);
        p[2] = uint8_t(grey_tint);
        // Pixels without alpha of their own get 205; an alpha is scaled by 205 / 256.
        p[3] = source_depth == 32 ? uint8_t(p[3] * 205 / 256) : uint8_t(205);
    }
    return 0;
}

int _ui_style_draw_disabled(uiImageDesc* desc, int flags, int32_t tint) {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
    if (_ui_image_resolve(desc) == -1 || !DisabledEffectOn() || Plain(desc)) {
        return _ui_image_draw_tinted(desc, flags | UI_DRAW_DARK_ONLY, tint, -1);
    }
    UseScaledVariant(desc, &flags);
    if (!Rgba(desc->handle, &pixels, &width, &height)) {
        return _ui_image_draw_tinted(desc, flags | UI_DRAW_DARK_ONLY, tint, -1);
    }
    _ui_style_disabled_pixels(pixels.data(), pixels.size() / 4, tint, Depth(desc->handle));
    return DrawWork("UI Style Manager Disabled Image", desc, pixels, width, height, flags);
}
