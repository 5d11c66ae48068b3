// The recording graph operations: calls logged, boxes and links drawn into a DIB section.
#include "ui/trees/tests/recording_ops.h"

namespace graph_test {

namespace pw = plat::win;

namespace {

// Logs graph operations as text and paints nodes and links with GDI into a memory bitmap. The
// callbacks get no RecordingOps pointer, so they share the log and the device context at file
// level, and two RecordingOps objects must not overlap in time. The constructor empties the log,
// prepares the bitmap and installs the row; the destructor undoes this. Without a device context
// painting is skipped, but logging goes on.
Recording the_recording;
pw::Hdc the_dc = nullptr;

std::string link_text(uiGraphLink* l) {
    return std::string(l->parent->detail()->name) + "-" + l->child->detail()->name;
}

void paint_box(uiGraphTop* g, uiGraphNode* n) {
    if (the_dc == nullptr) {
        return;
    }
    // Turns graph coordinates into bitmap ones: a node at y 120 with a y_offset of 100 is drawn at
    // 20.
    const int x = n->x - g->x_offset, y = n->y - g->y_offset;
    pw::SelectObject(the_dc, pw::GetStockObject(pw::WHITE_BRUSH));
    pw::Rectangle(the_dc, x, y, x + n->width, y + n->height);
    std::u16string label = _ui_graph_get_node_label(g, n);
    pw::SetBkMode(the_dc, pw::TRANSPARENT);
    pw::TextOutW(the_dc, x + 3, y + 2, label.c_str(), static_cast<int>(label.size()));
}

void paint_line(const uiGraphPoint* p, int count) {
    if (the_dc == nullptr || count < 2) {
        return;
    }
    // Each LineTo starts where the last call ended, so this sets the start. The points are used as
    // given, with no offset subtracted here.
    pw::MoveToEx(the_dc, p[0].x, p[0].y, nullptr);
    for (int i = 1; i < count; ++i) {
        pw::LineTo(the_dc, p[i].x, p[i].y);
    }
}

int rec_destroy(void*) {
    the_recording.calls.push_back("destroy");
    return 1;
}
int rec_draw_link(uiGraphTop*, uiGraphLink* l, const uiGraphPoint* p, int count) {
    the_recording.calls.push_back("draw_link " + link_text(l));
    ++the_recording.link_draws;
    paint_line(p, count);
    return 1;
}
int rec_draw_node(uiGraphTop* g, uiGraphNode* n) {
    the_recording.calls.push_back(std::string("draw_node ") + n->detail()->name);
    ++the_recording.node_draws;
    paint_box(g, n);
    return 1;
}
// Adds to the log and to the draw counter but paints nothing, so an erased link's pixels stay in
// the bitmap.
int rec_erase_link(uiGraphTop*, uiGraphLink* l, const uiGraphPoint*, int) {
    the_recording.calls.push_back("erase_link " + link_text(l));
    ++the_recording.link_draws;
    return 1;
}
int rec_erase_node(uiGraphTop*, uiGraphNode* n) {
    the_recording.calls.push_back(std::string("erase_node ") + n->detail()->name);
    ++the_recording.node_draws;
    return 1;
}
int rec_scroll(uiGraphTop*, int kind, int amount) {
    the_recording.calls.push_back("scroll " + std::to_string(kind) + " " + std::to_string(amount));
    return 1;
}
// Hands out the address of a static as a non-null window that outlives the graph. Returns 0,
// unlike the other operations, which return 1.
int rec_create(void*, void*, void** window) {
    static int window_record;
    *window = &window_record;
    the_recording.calls.push_back("create");
    return 0;
}

constexpr UiGraphSysdepOps kRecording = {rec_destroy,    rec_draw_link, rec_draw_node, rec_erase_link,
                                         rec_erase_node, rec_scroll,    rec_create};

} // namespace

// Matches at position 0 only, so "draw_node" doesn't count "erase_node A". A prefix can match
// longer names: "draw_node n1" also counts "draw_node n10".
int Recording::count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : calls) {
        n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return n;
}

void Recording::clear() {
    *this = Recording{};
}

RecordingOps::RecordingOps(int width, int height) {
    the_recording.clear();
    pw::BitmapInfo info;
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, with y 0 in the first row.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = pw::CreateDIBSection(nullptr, &info, pw::DIB_RGB_COLORS, &bits, nullptr, 0);
    dc_ = pw::CreateCompatibleDC(nullptr);
    old_ = pw::SelectObject(dc_, bitmap_);
    const pw::Rect all{0, 0, width, height};
    const pw::Hbrush face = pw::CreateSolidBrush(pw::rgb(236, 240, 244));
    pw::FillRect(dc_, &all, face);
    pw::DeleteObject(face);
    pw::SelectObject(dc_, pw::GetStockObject(pw::DEFAULT_GUI_FONT));
    the_dc = dc_;
    ui_graph_set_sysdep(&kRecording);
}

RecordingOps::~RecordingOps() {
    ui_graph_set_sysdep(nullptr);
    the_dc = nullptr;
    // GDI can't delete a bitmap that is still selected into a context, so the old one goes back
    // first.
    pw::SelectObject(dc_, old_);
    pw::DeleteDC(dc_);
    pw::DeleteObject(bitmap_);
}

Recording& RecordingOps::recording() {
    return the_recording;
}

plat::win::test::Image RecordingOps::image() const {
    plat::win::test::Image image = plat::win::test::snapshot_bitmap(bitmap_);
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 255; // GDI leaves a DIB's alpha bytes alone
    }
    return image;
}

} // namespace graph_test
