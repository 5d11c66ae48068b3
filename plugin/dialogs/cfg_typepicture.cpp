// The picture of the current hole type on the hole-type page: the user's picture file of the type
// when there is one, else a schematic of the type's elements from top to bottom with their
// condition names.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "plugin/config/file_data.h"
#include "plugin/dialogs/cfg_main.h"
#include "plugin/dialogs/cfg_pages.h"
#include "plugin/ui/drawingarea.h"
#include "toolkit/api/ozm_calls.h"

#include <filesystem>
#include <system_error>

namespace {

// These four are colour numbers for the drawing area: the fill when no own colour applies, the
// outline, the outline of the current element, and the ground behind the schematic.
constexpr int kFill = 15;
constexpr int kFrame = 0;
constexpr int kFrameCurrent = 9;
constexpr int kBackground = 7;

bool is_cylinder(std::u16string_view kind) {
    return kind == u"CYLINDER" || kind == u"RADIUS";
}

bool is_body(std::u16string_view kind) {
    return is_cylinder(kind) || kind == u"CONE" || kind == u"TORUS";
}

// An element's share of the picture height: three for a cylinder or radius, one for a cone or
// torus. Everything else, threads included, gets 0 and takes no height of its own.
int weight(std::u16string_view kind) {
    return is_cylinder(kind) ? 3 : kind == u"CONE" || kind == u"TORUS" ? 1 : 0;
}

} // namespace

// Returns 0 when a picture file was drawn, 1 when there is none, and otherwise the status of the
// failed path lookup. DrawTypePicture goes on to the schematic only for a positive result, so a
// negative status leaves the area blank.
int CDlg_Cfg_Main_OzmUi::DrawUserPicture(const SDefTypes& type) {
    constexpr int kNoPicture = 1;
    char16_t dir[260] = {};
    // The user's directory counts only when the variable is set and the lookup succeeds; in either
    // other case the general configuration directory is used.
    if (!btk_getenv("TVQ_USER_CONFIG_PATH") || FileData::GetUserConfigPath(dir) != 0) {
        if (int status = FileData::GetConfigPath(dir); status != 0) {
            return status;
        }
    }
    const std::filesystem::path folder = std::filesystem::path(btk::u16::narrow(dir)) / "holechart_pictures";
    const std::string name = btk::u16::narrow(type.szName);
    // The order decides when a type has several pictures: a .png hides a .gif, and both hide a
    // .bmp.
    for (const char* extension : {".png", ".gif", ".bmp"}) {
        std::string file = (folder / (name + extension)).string();
        // With the error code the existence test does not throw, and a folder that cannot be read
        // counts as having no picture.
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) {
            continue;
        }
        const std::string dialog = m_DialogName.GetUtf8();
        const std::string area = m_pPicture->m_Name.GetUtf8();
        char* images[] = {file.data()};
        OzmUIDrawingareaImagesSet(dialog.c_str(), area.c_str(), 1, images);
        // The image is centred by its own size. In an area of 300 by 200 an image of 100 by 80
        // starts at 100, 60; one larger than the area gets a negative start and loses the same
        // amount on both sides.
        OzmUISize size{0, 0};
        OzmUIDrawingareaImagesizeGet(dialog.c_str(), area.c_str(), file.c_str(), &size);
        const int width = m_pPicture->GetSize() == 0 ? m_pPicture->m_Width.GetInt() : 0;
        const int height = m_pPicture->GetSize() == 0 ? m_pPicture->m_Height.GetInt() : 0;
        OzmUIPoint at{(width - size.width) / 2, (height - size.height) / 2};
        OzmUIDrawingareaImageDraw(dialog.c_str(), area.c_str(), file.c_str(), &at);
        return 0;
    }
    return kNoPicture;
}

// Writes two groups of three names at height y, names 0 to 2 at x1 and 3 to 5 at x2. The first of
// a group ends left of its x, and the other two follow it in a smaller font, 5 above and 5 below
// y.
void CDlg_Cfg_Main_OzmUi::DrawElementTexts(const SElement& element, int x1, int x2, int y) {
    CKRZ_UIDrawingarea& a = *m_pPicture;
    const int fs = m_iPictureFontSize;
    const auto ending_at = [&](const char16_t* text, int x) {
        OzmUISize size{0, 0};
        // Text is placed by its left end, so the width is needed first: with font size 12, width
        // 30 and x 100 it starts at 100 - 6 - 30 = 64.
        a.GetStringSize(text, &size);
        a.DrawString(text, {x - fs / 2 - size.width, y});
    };
    a.SetFontSize(fs);
    ending_at(element.szNames[0], x1);
    a.SetFontSize(fs - 2);
    a.DrawString(element.szNames[1], {x1, y - 5});
    a.DrawString(element.szNames[2], {x1, y + 5});
    a.SetFontSize(fs);
    ending_at(element.szNames[3], x2);
    a.SetFontSize(fs - 2);
    a.DrawString(element.szNames[4], {x2, y - 5});
    a.DrawString(element.szNames[5], {x2, y + 5});
}

void CDlg_Cfg_Main_OzmUi::DrawTypePicture() {
    if (m_iCurrentType < 0 || m_iCurrentType >= m_HoleTypes.GetSize() || !m_pPicture) {
        return;
    }
    const SDefTypes& type = m_HoleTypes[m_iCurrentType];
    CKRZ_UIDrawingarea& a = *m_pPicture;
    a.SetBgColor();
    a.Clear();
    // Only the result 1, no picture file, leads on to the schematic.
    if (DrawUserPicture(type) <= 0) {
        return;
    }
    const std::u16string_view kind = btk::u16::view(type.szKind);
    const INT_PTR count = type.Elements.GetSize();
    // A type whose kind begins with UDF, or one without elements, has nothing to build a schematic
    // from; the area stays cleared.
    if (kind.substr(0, 3) == u"UDF" || count == 0) {
        return;
    }
    const int Wa = a.GetSize() == 0 ? a.m_Width.GetInt() : 0;
    const int Ha = a.GetSize() == 0 ? a.m_Height.GetInt() : 0;
    const std::u16string_view first = btk::u16::view(type.Elements[0].szKind);
    // A thread is drawn along the body before it. As the first element it has none, so one
    // diagonal line takes the place of the whole schematic.
    if (first == u"THREAD" || first == u"THREAD_B") {
        a.SetLineStyle(0);
        a.SetFgColor(kFrame);
        a.DrawLine({0, 0}, {Wa, Ha});
        return;
    }
    const int W = Wa - 1, H = Ha - 1, fs = m_iPictureFontSize;
    a.SetLineStyle(0);
    a.SetFgColor(kBackground);
    a.FillRectangle({0, 0, Wa, Ha});
    a.SetFgColor(kFrame);
    a.DrawRectangle({0, 0, Wa, Ha});
    // The hole's axis C lies at a third of the width, which leaves room on the right for the
    // second text column at X2. For W = 300 this gives C = 100, U = 25, X2 = 200 and a first
    // diameter D of 100.
    const int C = W / 3, U = W / 12, X2 = 2 * W / 3;
    int D = W / 3;
    double S = 0;
    for (INT_PTR i = 0; i < count; ++i) {
        S += weight(btk::u16::view(type.Elements[i].szKind));
    }
    // A blind hole keeps a strip free below its bottom: with H = 240, 40 stay free and the
    // elements share 200.
    const int A = kind == u"BLIND" ? H - 2 * (H / 12) : H;
    // Only element types without a weight: nothing has a length.
    const double t = S > 0 ? A / S : 0;
    // v and u hold the top and bottom of the latest body, and Lp and Rp its left and right edges.
    // A thread element reads them to draw itself along that body, so they must outlast one pass of
    // the loop.
    int v = 0, u = 0, Lp = 0, Rp = 0;
    for (INT_PTR i = 0; i < count; ++i) {
        const SElement& e = type.Elements[i];
        const std::u16string_view ek = btk::u16::view(e.szKind);
        const bool last = i == count - 1;
        // With A = 200, a cylinder and a cone have weights 3 + 1, so t is 50 and the lengths are
        // 150 and 50. The cut to whole numbers can leave the sum a little short of A.
        const int length = static_cast<int>(weight(ek) * t);
        int F = kFill;
        const int B = i == m_iCurrentElement ? kFrameCurrent : kFrame;
        const int L = ek == u"TORUS" ? 1 : 0;
        if (e.iColorState == cfg_pages::kColourSet && (m_Options.COLOR_HOLES != 0 || e.iColorCheck == 1)) {
            F = cfg_pages::colour_word(e.Color);
        }
        // Each further cylinder is narrower by U / 2, so D goes from 100 to 88 when U is 25. Cones
        // and toruses keep the diameter reached so far.
        if (i > 0 && is_cylinder(ek)) {
            D -= U / 2;
        }
        const int R = D / 2;
        int top = 0, bottom = 0;
        if (is_body(ek)) {
            top = i == 0 ? 0 : u;
            // The last body of a through hole is drawn down to H, so no gap from the rounded
            // lengths remains at the lower edge.
            bottom = i > 0 && last && kind == u"THRU" ? H : top + length;
            v = top;
            u = bottom;
        }
        const bool thread_next =
            !last && btk::u16::view(type.Elements[i + 1].szKind).find(u"THREAD") != std::u16string_view::npos;
        // When a thread follows, the body's text moves up to make room for the thread's text lower
        // in the same body: for a body from 0 to 180 it stands at 30 instead of 90.
        const int body_text = thread_next ? top + (bottom - top) / 6 : top + (bottom - top) / 2;
        if (is_cylinder(ek)) {
            a.DrawRect({C - R, top, C + R, bottom}, F, B, L);
            DrawElementTexts(e, C, X2, body_text);
            a.DrawDimension(C - R + 1, body_text + 2 * fs, C + R, body_text + 2 * fs, Ha, Wa, Ha, B, u"");
            Lp = C - R;
            Rp = C + R;
        } else if (ek == u"CONE") {
            int xl = C - R + U / 4, xr = C + R - U / 4;
            // A cone that ends the hole widens by U on both sides in a through hole and otherwise
            // runs to a point on the axis. Any other cone narrows by U / 4 on each side.
            if (last && i > 0) {
                xl = kind == u"THRU" ? C - R - U : C;
                xr = kind == u"THRU" ? C + R + U : C;
            }
            // The fifth point repeats the first to close the outline.
            OzmUIPoint points[5] = {{C - R, top}, {xl, bottom}, {xr, bottom}, {C + R, top}, {C - R, top}};
            a.SetLineStyle(0);
            a.SetFgColor(F);
            a.FillPolygon(5, points);
            a.SetFgColor(B);
            a.DrawPolygon(points);
            DrawElementTexts(e, C, X2, body_text);
            Lp = C - R;
            Rp = C + R;
        } else if (ek == u"TORUS") {
            const int left = C - U / 3 - R, right = C + U / 3 + R;
            a.DrawRect({left, top, right, bottom}, F, B, 1);
            // The styled lines are given only their end points, so the pen is first put on the top
            // left corner, where the fourth line ends again.
            a.m_Pen = {left, top};
            a.DrawLineStyled(right, top, B, 1);
            a.DrawLineStyled(right, bottom, B, 1);
            a.DrawLineStyled(left, bottom, B, 1);
            a.DrawLineStyled(left, top, B, 1);
            DrawElementTexts(e, C, X2, top + (bottom - top) / 2 - fs / 2);
            Lp = left;
            Rp = right;
        } else if (i > 0 && (ek == u"THREAD" || ek == u"THREAD_B")) {
            const bool plain = ek == u"THREAD";
            // The thread's outer edges lie U / 4 outside the current radius. P is a quarter of the
            // body's length above its bottom, at 150 for a body from 0 to 200; a THREAD_B ends
            // there, while a THREAD runs to the bottom.
            const int K = C - U / 4 - R, Rt = C + R + U / 4, P = u - (u - v) / 4;
            const int T = plain ? v + 3 * (u - v) / 4 - fs / 2 : v + (u - v) / 2 - fs / 2;
            if (is_cylinder(btk::u16::view(type.Elements[i - 1].szKind))) {
                const int end = plain ? u : P;
                // The two bands stop one unit short of the cylinder's edges, so they do not cover
                // its frame.
                a.DrawRect({K, v, Lp - 1, end}, F, B, 0);
                a.DrawRect({Rp + 1, v, Rt, end}, F, B, 0);
                if (!plain) {
                    a.SetFgColor(B);
                    a.DrawLine({K, P}, {Rt, P});
                }
                DrawElementTexts(e, C, X2, T);
                a.DrawDimension(K + 1, T + 2 * fs, Rt, T + 2 * fs, Ha, Wa, Ha, B, u"");
            } else {
                a.SetLineStyle(0);
                a.SetFgColor(B);
                if (plain) {
                    a.DrawLine({K, v}, {C - R, u});
                    a.DrawLine({C + R, u}, {Rt, v});
                } else {
                    a.DrawLine({K, v}, {C - R, P});
                    a.DrawLine({C - R, P}, {C + R, P});
                    a.DrawLine({C + R, P}, {Rt, v});
                }
                DrawElementTexts(e, C, X2, T);
            }
            Lp = K;
            Rp = Rt;
        }
    }
}
