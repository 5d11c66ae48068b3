// The window manager: the tree and z-order, showing, SetWindowPos and its deferred batches, client
// coordinates, placement, window regions, the tree walks and hit testing.
#include "platform/win/internal/failures.h"
#include "platform/win/internal/frame.h"
#include "platform/win/internal/gdi_state.h"
#include "platform/win/internal/log.h"
#include "platform/win/internal/wm.h"
#include "platform/win/user.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace plat::win {

namespace detail {

// The window kind with the lower 28 bits zero. No record stands behind it here, so functions that
// accept the desktop compare handles before they look anything up.
Hwnd desktop_window() {
    return to_handle<Hwnd>(kKindWindow << 28);
}

// Both parts are needed: a WS_CHILD window without a parent is kept among the top-level windows.
bool is_child_window(const Window& w) {
    return (w.style & WS_CHILD) && w.parent;
}

// Returns the live list, not a copy, so the lock must be held while it is used. The choice rests
// on the window's style and parent, so a window has to leave its old list before either is
// changed.
std::vector<Hwnd>& siblings_of(const Window& w) {
    if (is_child_window(w))
        if (Window* p = find_window(w.parent))
            return p->children;
    return user().top_levels;
}

namespace {

bool topmost(const Window& w) {
    return (w.ex_style & WS_EX_TOPMOST) != 0;
}

Lparam point_lparam(int x, int y) {
    return make_lparam(x, y);
}

// The right and bottom edges lie outside: with left 10 and right 20, x from 10 to 19 is inside. An
// empty rectangle holds nothing.
bool inside(const Rect& r, Point p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

Rect offset_rect(Rect r, int dx, int dy) {
    return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

} // namespace

// Restores the rules of a top-level list, where index 0 is the top: topmost windows come first,
// and an owned window stands above its owner. Run it after a change that may break either rule,
// with the lock held.
void normalize_z_order(std::vector<Hwnd>& list) {
    // Owned windows of a topmost owner are topmost too.
    for (Hwnd h : list)
        if (Window* w = find_window(h); w && w->owner)
            for (const Window* o = find_window(w->owner); o; o = o->owner ? find_window(o->owner) : nullptr)
                if (topmost(*o))
                    w->ex_style |= WS_EX_TOPMOST;
    // The partition must be stable, or windows would change places within their own band.
    std::stable_partition(list.begin(), list.end(), [](Hwnd h) {
        const Window* w = find_window(h);
        return w && topmost(*w);
    });
    // An owned window below its owner moves just above it; chains settle in as many passes.
    for (size_t pass = 0; pass < list.size(); ++pass) {
        bool moved = false;
        for (size_t i = 0; i < list.size(); ++i) {
            const Window* w = find_window(list[i]);
            if (!w || !w->owner)
                continue;
            const auto owner = std::find(list.begin(), list.end(), w->owner);
            // The owner is not in this list, or is already below the window, so there is nothing
            // to move.
            if (owner == list.end() || owner - list.begin() > static_cast<ptrdiff_t>(i))
                continue;
            const Hwnd h = list[i];
            // The owner stands before i, so erasing at i does not shift it. With A owning C, the
            // list A, B, C has i = 2 and at = 0 and becomes C, A, B.
            const size_t at = owner - list.begin();
            list.erase(list.begin() + i);
            list.insert(list.begin() + at, h);
            moved = true;
        }
        if (!moved)
            break;
    }
}

// Code that changes a window's place, size, order, visibility or enabled state calls this;
// hit_list compares the number with the one it was built at, and would otherwise answer from old
// rectangles.
void touch_layout() {
    ++user().layout_version;
}

// Puts the window at the top of its siblings. For a top-level window the rules then apply, so an
// ordinary new window ends up below the topmost ones.
void link_window(Window& w) {
    touch_layout();
    std::vector<Hwnd>& list = siblings_of(w);
    list.insert(list.begin(), w.hwnd);
    if (!is_child_window(w))
        normalize_z_order(list);
}

// Must run while the style and parent are still those the window was linked under, since they pick
// the list to erase from.
void unlink_window(Window& w) {
    touch_layout();
    std::erase(siblings_of(w), w.hwnd);
    // Children of a parent being freed are freed with it, so only top-level lists need the check.
    std::erase(user().top_levels, w.hwnd);
}

// A child's rect is in its parent's client coordinates, so the parent's client origin is added,
// and so on up the chain through client_origin. With a parent at (100, 100), its client area at
// (8, 30) within it and a child at (10, 5), the result is (118, 135).
Point window_origin(const Window& w) {
    Point p{w.rect.left, w.rect.top};
    if (is_child_window(w))
        if (const Window* parent = find_window(w.parent)) {
            const Point c = client_origin(*parent);
            p.x += c.x;
            p.y += c.y;
        }
    return p;
}

// The client rectangle is stored relative to the window's own top left corner, not to the parent,
// which is why a plain sum is enough.
Point client_origin(const Window& w) {
    const Point o = window_origin(w);
    return Point{o.x + w.client.left, o.y + w.client.top};
}

Rect screen_rect(const Window& w) {
    const Point o = window_origin(w);
    return Rect{o.x, o.y, o.x + w.rect.right - w.rect.left, o.y + w.rect.bottom - w.rect.top};
}

Rect screen_client(const Window& w) {
    const Point o = window_origin(w);
    return offset_rect(w.client, o.x, o.y);
}

bool enabled(const Window& w) {
    return !(w.style & WS_DISABLED);
}

// Gives null when a parent on the way up has no record, so the result can be null even for a
// window that exists.
Window* root_of(Window* w) {
    while (w && is_child_window(*w))
        w = find_window(w->parent);
    return w;
}

// Answers without asking the window's procedure. It takes the lock itself and turns the screen
// point into one relative to the window's corner, the form both the region and the frame test work
// in.
int default_hit_test(Hwnd hwnd, Point screen) {
    std::lock_guard lock(user().mutex);
    const Window* w = find_window(hwnd);
    if (!w)
        return HTNOWHERE;
    const Point o = window_origin(*w);
    const Point at{screen.x - o.x, screen.y - o.y};
    if (w->region && !w->region->contains(at.x, at.y))
        return HTNOWHERE;
    return frame_hit_test(w->style, w->ex_style, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top,
                          at);
}

namespace {

// Candidates at a point among `list` and their descendants, deepest first within each top window
// (lock held). A window qualifies when it is visible, enabled and its region holds the point.
bool takes_point(const Window& w, Point screen, Uint skip) {
    // Each of the three tests applies only when its bit is in `skip`; the rectangle and region
    // tests always apply.
    if ((skip & CWP_SKIPINVISIBLE) && !(w.style & WS_VISIBLE))
        return false;
    if ((skip & CWP_SKIPDISABLED) && !enabled(w))
        return false;
    if ((skip & CWP_SKIPTRANSPARENT) && (w.ex_style & WS_EX_TRANSPARENT))
        return false;
    const Rect r = screen_rect(w);
    if (!inside(r, screen))
        return false;
    // A region is kept in window coordinates, so the window's corner is subtracted from the point
    // first.
    return !w.region || w.region->contains(screen.x - r.left, screen.y - r.top);
}

// The deepest enabled visible child of `w` under the point, or w itself (lock held).
Hwnd deepest_at(const Window& w, Point screen) {
    // A point on the frame belongs to the window itself, because children lie within the client
    // area.
    if (!inside(screen_client(w), screen))
        return w.hwnd;
    // Children are in z-order, so the first that takes the point covers the rest. The search goes
    // down into it and does not come back to try its siblings.
    for (Hwnd h : w.children) {
        const Window* c = find_window(h);
        if (c && takes_point(*c, screen, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED))
            return deepest_at(*c, screen);
    }
    return w.hwnd;
}

// The visible enabled top-level windows' screen rectangles in z-order, top first, for a quick first
// look, with their handles alongside; rebuilt when the layout changed (lock held). With many windows a
// grid of at most kGridSide x kGridSide cells over their bounds lists, per cell, the windows touching
// it in z-order, so a point looks only at its cell's windows.
constexpr size_t kGridFrom = 32;    // fewer windows are simply scanned
constexpr int64_t kGridSide = 64;   // cells per side at most
constexpr size_t kGridSpread = 16;  // cell entries per window at most, past kGridSlack, else no grid
// Together with kGridSpread this limits the grid's memory: 100 windows may have at most 16 * 100 +
// 16384 = 17984 cell entries.
constexpr size_t kGridSlack = 16384;

// rects and hwnds run in step, and an entry of the grid is an index into both. The grid's vectors
// count only while `grid` is true; otherwise they may hold leftovers of an earlier or abandoned
// build.
struct HitList {
    std::vector<Rect> rects;
    std::vector<Hwnd> hwnds;
    bool grid = false;
    // Held in 64 bits so that differences between far-apart 32-bit coordinates do not overflow.
    int64_t left = 0, top = 0, cell_w = 1, cell_h = 1, columns = 0, rows = 0;
    std::vector<uint32_t> first; // cell c's entries are entries[first[c]] to entries[first[c + 1]]
    std::vector<uint32_t> entries;

    // The cells a rectangle covers, as [c0, c1) x [r0, r1).
    void cells_of(const Rect& r, int64_t* c0, int64_t* c1, int64_t* r0, int64_t* r1) const {
        *c0 = (r.left - left) / cell_w;
        *c1 = (int64_t(r.right) - 1 - left) / cell_w + 1;
        *r0 = (r.top - top) / cell_h;
        *r1 = (int64_t(r.bottom) - 1 - top) / cell_h + 1;
    }

    // Builds the cell lists in two passes over the windows: the first counts the entries of each
    // cell, the second writes them into one shared array. Every early return leaves `grid` false,
    // and hit_candidates then scans the rectangles.
    void build_grid() {
        grid = false;
        if (rects.size() < kGridFrom)
            return;
        int64_t right = rects[0].right, bottom = rects[0].bottom;
        left = rects[0].left;
        top = rects[0].top;
        for (const Rect& r : rects) {
            left = std::min<int64_t>(left, r.left);
            top = std::min<int64_t>(top, r.top);
            right = std::max<int64_t>(right, r.right);
            bottom = std::max<int64_t>(bottom, r.bottom);
        }
        // Rounding up keeps the number of cells per side within kGridSide. Bounds 1000 wide give
        // cells of (1000 + 63) / 64 = 16 and (1000 + 15) / 16 = 63 columns. The minimum of 1 keeps
        // the later divisions valid.
        cell_w = std::max<int64_t>(1, (right - left + kGridSide - 1) / kGridSide);
        cell_h = std::max<int64_t>(1, (bottom - top + kGridSide - 1) / kGridSide);
        columns = (right - left + cell_w - 1) / cell_w;
        rows = (bottom - top + cell_h - 1) / cell_h;
        // One slot more than there are cells, so that the last cell also has an end. The counts go
        // one place to the right of their cell, ready for the running sum.
        first.assign(static_cast<size_t>(columns * rows) + 1, 0);
        size_t total = 0;
        for (const Rect& r : rects) {
            int64_t c0, c1, r0, r1;
            cells_of(r, &c0, &c1, &r0, &r1);
            // Added up before the cells are touched, so a window that would break the limit costs
            // no walk over its cells.
            total += static_cast<size_t>((c1 - c0) * (r1 - r0));
            if (total > kGridSpread * rects.size() + kGridSlack)
                return; // windows overlapping that much are scanned
            for (int64_t row = r0; row < r1; ++row)
                for (int64_t column = c0; column < c1; ++column)
                    ++first[static_cast<size_t>(row * columns + column) + 1];
        }
        // Turns counts into starting places. Cells with 2, 0 and 3 entries stand as 0, 2, 0, 3 and
        // become 0, 2, 2, 5, so the third cell owns entries 2 to 4.
        for (size_t c = 1; c < first.size(); ++c)
            first[c] += first[c - 1];
        entries.assign(total, 0);
        // The next free place in each cell, kept apart because `first` must go on holding the
        // starts. Windows are written in z-order, so each cell lists its topmost window first.
        std::vector<uint32_t> fill(first.begin(), first.end() - 1);
        for (size_t i = 0; i < rects.size(); ++i) {
            int64_t c0, c1, r0, r1;
            cells_of(rects[i], &c0, &c1, &r0, &r1);
            for (int64_t row = r0; row < r1; ++row)
                for (int64_t column = c0; column < c1; ++column)
                    entries[fill[static_cast<size_t>(row * columns + column)]++] = static_cast<uint32_t>(i);
        }
        // Set last, when the lists are complete.
        grid = true;
    }
};

// One cached list shared by all threads, so the lock must be held both for the call and for as
// long as the reference is used. Regions are not part of it: the rectangles only narrow the
// search, and takes_point decides.
const HitList& hit_list() {
    static HitList list;
    // Starts at the largest value so that it differs from a low layout count and the first call
    // builds the list.
    static uint64_t version = ~uint64_t(0);
    if (version != user().layout_version) {
        list.rects.clear();
        list.hwnds.clear();
        for (Hwnd h : user().top_levels)
            if (const Window* w = find_window(h); w && (w->style & WS_VISIBLE) && enabled(*w)) {
                // Only top-level windows are in the list; their children are reached later through
                // deepest_at.
                const Rect r = screen_rect(*w);
                if (r.right <= r.left || r.bottom <= r.top)
                    continue; // an empty window holds no point
                list.rects.push_back(r);
                list.hwnds.push_back(h);
            }
        list.build_grid();
        version = user().layout_version;
    }
    return list;
}

// A rectangle holds the point when both offsets from its corner are below its sides, each test one
// unsigned comparison (the list holds no empty rectangle).
bool holds(const Rect& r, int64_t x, int64_t y) {
    // A point left of the rectangle gives a negative offset, which as an unsigned number is huge:
    // with left 10, right 20 and x = 5 the offset -5 is far above the width of 10, so one
    // comparison covers both sides.
    return (static_cast<uint64_t>(x - r.left) < static_cast<uint64_t>(int64_t(r.right) - r.left)) &
           (static_cast<uint64_t>(y - r.top) < static_cast<uint64_t>(int64_t(r.bottom) - r.top));
}

// The windows a point may land on within the first top-level window from `*next` on that takes it:
// its deepest window under the point, then that window's ancestors. `*next` moves past it.
std::vector<Hwnd> hit_candidates(Point screen, size_t* next) {
    std::vector<Hwnd> out;
    std::lock_guard lock(user().mutex);
    const HitList& list = hit_list();
    const size_t count = list.rects.size();
    const int64_t x = screen.x, y = screen.y;
    // The window at index i, when it takes the point.
    auto take = [&](size_t i) {
        // The rectangle alone is not enough, as a window's region may leave the point out;
        // takes_point has the final word.
        const Window* top = find_window(list.hwnds[i]);
        if (!top || !takes_point(*top, screen, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED))
            return false;
        // Deepest first, then each parent up to the top-level window, so a window that calls
        // itself transparent passes the point to its parent.
        for (const Window* w = find_window(deepest_at(*top, screen)); w;
             w = is_child_window(*w) ? find_window(w->parent) : nullptr)
            out.push_back(w->hwnd);
        *next = i + 1;
        return true;
    };
    if (list.grid) {
        // Division rounds towards zero, so a point just left of the bounds would also give column
        // 0. The comparisons with left and top in the next test are what keep it out.
        const int64_t column = (x - list.left) / list.cell_w, row = (y - list.top) / list.cell_h;
        if (x >= list.left && y >= list.top && column < list.columns && row < list.rows) {
            const size_t cell = static_cast<size_t>(row * list.columns + column);
            for (uint32_t k = list.first[cell]; k < list.first[cell + 1]; ++k) {
                const size_t i = list.entries[k];
                // Entries below `*next` belong to windows already tried in an earlier round. The
                // rectangle is still tested because a window may cover just part of the cell.
                if (i >= *next && holds(list.rects[i], x, y) && take(i))
                    return out;
            }
        }
        *next = count;
        return out;
    }
    for (size_t i = *next; i < count; ++i)
        if (holds(list.rects[i], x, y) && take(i))
            return out;
    *next = count;
    return out;
}

} // namespace

// Finds the window that a point belongs to, one top-level window at a time. Each round moves
// `next` on, and an empty round ends the search with null and HTNOWHERE. With `send` false no
// procedure is asked, and default_hit_test answers for every candidate.
Hwnd window_at(Point screen, bool send, int* hit) {
    const Dword self = current_thread();
    for (size_t next = 0;;) {
        const std::vector<Hwnd> candidates = hit_candidates(screen, &next);
        if (candidates.empty())
            break;
        for (Hwnd h : candidates) {
            Dword thread = 0;
            {
                std::lock_guard lock(user().mutex);
                const Window* w = find_window(h);
                // A procedure asked about an earlier candidate may have destroyed this one.
                if (!w)
                    continue;
                thread = w->thread;
            }
            // Only windows of the calling thread are sent WM_NCHITTEST; for another thread's
            // window the default answer is used, so the search does not wait on that thread. The
            // lock is already released here.
            const int answer =
                send && thread == self
                    ? static_cast<int>(SendMessageW(h, WM_NCHITTEST, 0, point_lparam(screen.x, screen.y)))
                    : default_hit_test(h, screen);
            // Falls through to the next candidate, which is the parent, or after the last one to
            // the next top-level window under the point.
            if (answer == HTTRANSPARENT)
                continue;
            if (hit)
                *hit = answer;
            return h;
        }
    }
    if (hit)
        *hit = HTNOWHERE;
    return nullptr;
}

} // namespace detail

using namespace detail;

namespace {

// For lookups where a missing window is the caller's mistake and must be reported; find_window is
// used where it may simply have gone. The lock must be held.
Window* wm_window(Hwnd hwnd) {
    Window* w = find_window(hwnd);
    if (!w)
        set_last_error(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

int width_of(const Rect& r) {
    return r.right - r.left;
}

int height_of(const Rect& r) {
    return r.bottom - r.top;
}

// Where a window may go in its sibling list, given the insert-after handle (lock held). Changes
// the window's topmost state as the handle asks.
void place_in_z_order(Window& w, Hwnd after) {
    touch_layout();
    std::vector<Hwnd>& list = siblings_of(w);
    // Taken out first, so that the positions worked out below refer to the list without the
    // window.
    std::erase(list, w.hwnd);
    const bool top_level = !is_child_window(w);
    if (top_level && after == HWND_TOPMOST)
        w.ex_style |= WS_EX_TOPMOST;
    else if (top_level && (after == HWND_NOTOPMOST || after == HWND_BOTTOM))
        w.ex_style &= ~WS_EX_TOPMOST;
    size_t at = 0;
    if (after == HWND_BOTTOM) {
        at = list.size();
    } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        // The top of the window's band: topmost windows come first.
        if (top_level && !(w.ex_style & WS_EX_TOPMOST))
            while (at < list.size() && find_window(list[at]) &&
                   (find_window(list[at])->ex_style & WS_EX_TOPMOST))
                ++at;
    } else {
        // Goes just below the given window: in A, B, C, asking for B gives place 2, between B and
        // C. A handle that is not among the siblings puts the window at the top.
        const auto it = std::find(list.begin(), list.end(), after);
        at = it == list.end() ? 0 : static_cast<size_t>(it - list.begin()) + 1;
        // Below a window that is not topmost, a topmost window stops being one.
        const Window* a = find_window(after);
        if (top_level && a && !(a->ex_style & WS_EX_TOPMOST))
            w.ex_style &= ~WS_EX_TOPMOST;
    }
    list.insert(list.begin() + static_cast<ptrdiff_t>(std::min(at, list.size())), w.hwnd);
    if (!top_level)
        return;
    // The windows it owns, directly or through others, come along just above it, in their order.
    std::vector<Hwnd> owned;
    for (Hwnd h : list) {
        // Climbs each window's chain of owners, so that windows owned through another owned window
        // are found as well.
        for (const Window* o = find_window(h); o && o->owner; o = find_window(o->owner))
            if (o->owner == w.hwnd) {
                owned.push_back(h);
                break;
            }
    }
    // The owned windows are removed before they are put back, and so keep their order among
    // themselves. With W owning P and Q, the list W, P, X, Q becomes P, Q, W, X.
    if (!owned.empty()) {
        std::erase_if(list, [&](Hwnd h) { return std::find(owned.begin(), owned.end(), h) != owned.end(); });
        const auto self = std::find(list.begin(), list.end(), w.hwnd);
        list.insert(self, owned.begin(), owned.end());
    }
    normalize_z_order(list);
}

// Prepares the default limits and lets the window's procedure change them through
// WM_GETMINMAXINFO. The lock is held only to copy the styles, so callers must not hold it when
// they call this.
MinMaxInfo min_max_info(Hwnd hwnd) {
    MinMaxInfo info;
    Dword style = 0, ex_style = 0;
    {
        std::lock_guard lock(user().mutex);
        if (const Window* w = find_window(hwnd)) {
            style = w->style;
            ex_style = w->ex_style;
        }
    }
    Rect work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int t = frame_thickness(style, ex_style);
    // A maximised window is larger than the work area by its frame, which then falls outside. With
    // a work area of 1920 by 1040 at (0, 0) and a frame of 8, the size is 1936 by 1056 at (-8,
    // -8).
    info.ptMaxSize = {width_of(work) + 2 * t, height_of(work) + 2 * t};
    info.ptMaxPosition = {work.left - t, work.top - t};
    info.ptMinTrackSize = {112, 27};
    info.ptMaxTrackSize = {GetSystemMetrics(SM_CXVIRTUALSCREEN) + 2 * t,
                           GetSystemMetrics(SM_CYVIRTUALSCREEN) + 2 * t};
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<Lparam>(&info));
    return info;
}

// The new client rectangle for a window rectangle, as WM_NCCALCSIZE answers it (lock not held).
// All rectangles are in the parent's client coordinates.
Rect calc_client(Hwnd hwnd, const Rect& new_rect, const Rect& old_rect, const Rect& old_client,
                 WindowPos* pos) {
    NcCalcSizeParams params;
    // The first rectangle goes in as the new window rectangle and comes back as the client
    // rectangle. If the procedure leaves it alone, the client area fills the whole window.
    params.rgrc[0] = new_rect;
    params.rgrc[1] = old_rect;
    params.rgrc[2] = old_client;
    params.lppos = pos;
    SendMessageW(hwnd, WM_NCCALCSIZE, 1, reinterpret_cast<Lparam>(&params));
    return params.rgrc[0];
}

// One SetWindowPos, messages included (lock not held).
Bool apply_window_pos(WindowPos pos) {
    // Works in two locked parts with messages between them: the first reads the old state and
    // completes the request, the second stores the result. `pos` is a copy of the request, which
    // message handlers may edit.
    Rect old_rect, old_client;
    bool was_visible = false;
    {
        std::lock_guard lock(user().mutex);
        Window* w = wm_window(pos.hwnd);
        if (!w)
            return 0;
        old_rect = w->rect;
        // The stored client rectangle is relative to the window, so it is moved into the parent's
        // coordinates, which WM_NCCALCSIZE and the comparison below use.
        old_client = offset_rect(w->client, w->rect.left, w->rect.top);
        was_visible = (w->style & WS_VISIBLE) != 0;
        // The real position and size replace unused arguments, so that handlers and the new
        // rectangle below see true values and not the zeros callers pass.
        if (pos.flags & SWP_NOMOVE) {
            pos.x = w->rect.left;
            pos.y = w->rect.top;
        }
        if (pos.flags & SWP_NOSIZE) {
            pos.cx = width_of(w->rect);
            pos.cy = height_of(w->rect);
        }
        // A window cannot be placed after itself, so such a request leaves the order as it is.
        if (!(pos.flags & SWP_NOZORDER) && pos.hwndInsertAfter == pos.hwnd)
            pos.flags |= SWP_NOZORDER;
        // A show or hide that would change nothing is dropped here, so later tests of these flags
        // mean an actual change, apart from what a handler adds.
        if (was_visible)
            pos.flags &= ~SWP_SHOWWINDOW;
        else
            pos.flags &= ~SWP_HIDEWINDOW;
    }
    pos.cx = std::max(pos.cx, 0);
    pos.cy = std::max(pos.cy, 0);
    if (!(pos.flags & SWP_NOSENDCHANGING))
        SendMessageW(pos.hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<Lparam>(&pos));
    // Built only after WM_WINDOWPOSCHANGING, so changes the handler made to the position or size
    // count.
    const Rect new_rect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    const bool moved = new_rect.left != old_rect.left || new_rect.top != old_rect.top;
    const bool sized = width_of(new_rect) != width_of(old_rect) || height_of(new_rect) != height_of(old_rect);
    Rect client = old_client;
    // When nothing moved, was resized or had its frame changed, the old client rectangle is kept
    // and the procedure is not asked.
    if (moved || sized || (pos.flags & SWP_FRAMECHANGED))
        client = calc_client(pos.hwnd, new_rect, old_rect, old_client, &pos);
    bool activate = false;
    {
        std::lock_guard lock(user().mutex);
        // The messages above may have destroyed the window, so the earlier pointer cannot be used
        // again.
        Window* w = wm_window(pos.hwnd);
        if (!w)
            return 0;
        w->rect = new_rect;
        // Back to coordinates relative to the window: a client area at (108, 80) in a window at
        // (100, 50) is stored as starting at (8, 30).
        w->client = offset_rect(client, -new_rect.left, -new_rect.top);
        touch_layout();
        if (!(pos.flags & SWP_NOZORDER))
            place_in_z_order(*w, pos.hwndInsertAfter);
        if (pos.flags & SWP_SHOWWINDOW)
            w->style |= WS_VISIBLE;
        if (pos.flags & SWP_HIDEWINDOW)
            w->style &= ~WS_VISIBLE;
        // Only a visible top-level window is activated, and only when it is being shown or its
        // z-order was to change; a plain move or resize leaves activation alone.
        activate = !(pos.flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) && !is_child_window(*w) &&
                   (w->style & WS_VISIBLE) && !(w->ex_style & WS_EX_NOACTIVATE) &&
                   ((pos.flags & SWP_SHOWWINDOW) || !(pos.flags & SWP_NOZORDER));
    }
    // The flags now state what really happened, so a handler of WM_WINDOWPOSCHANGED can skip work
    // for a move or resize that changed nothing.
    if (!moved)
        pos.flags |= SWP_NOMOVE;
    if (!sized)
        pos.flags |= SWP_NOSIZE;
    if (activate)
        activate_window(pos.hwnd, WA_ACTIVE);
    if ((pos.flags & SWP_SHOWWINDOW) || (sized && !(pos.flags & SWP_NOREDRAW))) // frame and children too
        RedrawWindow(pos.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    SendMessageW(pos.hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<Lparam>(&pos));
    if ((pos.flags & SWP_HIDEWINDOW) && was_visible && GetActiveWindow() == pos.hwnd)
        window_going(pos.hwnd); // a hidden active window hands activation on
    return 1;
}

// The moves collected between BeginDeferWindowPos and EndDeferWindowPos. Once `failed` is set it
// stays set, and the whole batch is discarded at the end.
struct Batch {
    std::vector<WindowPos> moves;
    bool failed = false;
};

// Has a mutex of its own. The functions below do not hold it together with the user mutex, so the
// two have no order to keep.
struct Batches {
    std::mutex mutex;
    HandleTable<Batch> table{14};
};

// Made on first use and not deleted, so it can still be used while the process shuts down.
Batches& batches() {
    static Batches* b = new Batches;
    return *b;
}

} // namespace

namespace detail {

void creation_min_max(Hwnd hwnd, int* width, int* height) {
    // The lower bound is the smaller of the minimum and the asked size, so a small window is not
    // enlarged. With a minimum of 112 and a maximum of 1936, a width of 50 stays 50 and one of
    // 5000 becomes 1936. The results go back through the pointers, so that CreateWindowExW can
    // report them.
    const MinMaxInfo info = min_max_info(hwnd);
    *width = std::clamp(*width, std::min<int>(info.ptMinTrackSize.x, *width), int(info.ptMaxTrackSize.x));
    *height = std::clamp(*height, std::min<int>(info.ptMinTrackSize.y, *height), int(info.ptMaxTrackSize.y));
    std::lock_guard lock(user().mutex);
    if (Window* w = find_window(hwnd)) {
        w->rect = Rect{w->rect.left, w->rect.top, w->rect.left + *width, w->rect.top + *height};
        touch_layout();
    }
}

// Works out a new window's first client area. False means the window was destroyed during
// WM_NCCALCSIZE, and CreateWindowExW then gives up on it.
bool creation_client(Hwnd hwnd) {
    Rect rect;
    {
        std::lock_guard lock(user().mutex);
        const Window* w = find_window(hwnd);
        if (!w)
            return false;
        rect = w->rect;
    }
    // There is no earlier position yet, so the same rectangle stands for new and old alike, and
    // there is no WindowPos to pass.
    const Rect client = calc_client(hwnd, rect, rect, rect, nullptr);
    std::lock_guard lock(user().mutex);
    Window* w = find_window(hwnd);
    if (!w)
        return false;
    w->client = offset_rect(client, -rect.left, -rect.top);
    return true;
}

// Sends the first WM_SIZE and WM_MOVE itself, since creation does not go through SetWindowPos, and
// then shows the window if that was asked. `style` is the style the creator passed; the record has
// had its show bits removed.
void creation_done(Hwnd hwnd, Dword style) {
    Rect client;
    Point origin;
    {
        std::lock_guard lock(user().mutex);
        const Window* w = find_window(hwnd);
        if (!w)
            return;
        client = w->client;
        // WM_MOVE reports the corner of the client area, not of the frame, in the parent's client
        // coordinates.
        origin = Point{w->rect.left + client.left, w->rect.top + client.top};
    }
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, make_lparam(width_of(client), height_of(client)));
    SendMessageW(hwnd, WM_MOVE, 0, make_lparam(origin.x, origin.y));
    if (style & WS_VISIBLE)
        ShowWindow(hwnd, (style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                         : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                                 : SW_SHOW);
}

} // namespace detail

Bool SetWindowPos(Hwnd hwnd, Hwnd insert_after, int x, int y, int width, int height, Uint flags) {
    WindowPos pos{hwnd, insert_after, x, y, width, height, flags};
    return apply_window_pos(pos);
}

// Without `repaint`, SWP_NOREDRAW also suppresses the repainting that a change of size would
// cause.
Bool MoveWindow(Hwnd hwnd, int x, int y, int width, int height, Bool repaint) {
    if (!SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW)))
        return 0;
    // Asked to repaint, the window is painted again even where it only moved.
    return repaint ? RedrawWindow(hwnd, nullptr, nullptr,
                                  RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN)
                   : 1;
}

// SWP_NOACTIVATE is left out, so a visible top-level window is activated as well as raised, unless
// it has WS_EX_NOACTIVATE.
Bool BringWindowToTop(Hwnd hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// The count is checked for its sign only; the batch grows as moves are added, so it sets no limit.
Hdwp BeginDeferWindowPos(int count) {
    if (count < 0) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (fail_now(test::FailOp::deferred_batch)) {
        set_last_error(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Batches& b = batches();
    std::lock_guard lock(b.mutex);
    return to_handle<Hdwp>(b.table.add(std::make_unique<Batch>()));
}

Hdwp DeferWindowPos(Hdwp batch, Hwnd hwnd, Hwnd insert_after, int x, int y, int width, int height,
                    Uint flags) {
    // Asked before the batch mutex is taken, because IsWindow takes the user mutex.
    const bool valid = IsWindow(hwnd);
    Batches& b = batches();
    std::lock_guard lock(b.mutex);
    Batch* d = b.table.get(handle_value(batch));
    if (!d) {
        set_last_error(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!valid) {
        // The whole batch is spoilt: EndDeferWindowPos will apply none of it.
        d->failed = true;
        set_last_error(ERROR_INVALID_WINDOW_HANDLE);
        // Null tells the caller to stop, but the batch stays in the table until EndDeferWindowPos
        // removes it.
        return nullptr;
    }
    d->moves.push_back(WindowPos{hwnd, insert_after, x, y, width, height, flags});
    return batch;
}

Bool EndDeferWindowPos(Hdwp batch) {
    std::unique_ptr<Batch> d;
    {
        Batches& b = batches();
        std::lock_guard lock(b.mutex);
        // Taken out of the table first, so a batch is applied at most once: a second call with the
        // same handle finds nothing and fails.
        d = b.table.remove(handle_value(batch));
    }
    if (!d) {
        set_last_error(ERROR_INVALID_HANDLE);
        return 0;
    }
    // All windows are checked before the first move, so one missing window means that none is
    // moved.
    bool all_there = !d->failed;
    {
        std::lock_guard lock(user().mutex);
        for (const WindowPos& p : d->moves)
            all_there = all_there && find_window(p.hwnd);
    }
    if (!all_there) {
        set_last_error(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // The moves run one after another in the order they were added, without a lock, since each
    // sends messages. A window destroyed by an earlier move is then passed over by
    // apply_window_pos.
    for (const WindowPos& p : d->moves)
        apply_window_pos(p);
    return 1;
}

// Returns whether the window was visible before the call, not whether the call succeeded. It reads
// the state, picks a target rectangle, updates the state bits and leaves the actual change to
// SetWindowPos.
Bool ShowWindow(Hwnd hwnd, int command) {
    bool was_visible = false, child = false, minimized = false, maximized = false;
    Rect normal;
    {
        std::lock_guard lock(user().mutex);
        Window* w = wm_window(hwnd);
        if (!w)
            return 0;
        was_visible = (w->style & WS_VISIBLE) != 0;
        child = is_child_window(*w);
        minimized = (w->style & WS_MINIMIZE) != 0;
        maximized = (w->style & WS_MAXIMIZE) != 0;
        // While a window is minimised or maximised its rect is that of the special state, and the
        // rectangle to restore is kept in `normal`.
        normal = (minimized || maximized) ? w->normal : w->rect;
    }
    const bool hide = command == SW_HIDE;
    Uint flags = SWP_NOMOVE | SWP_NOSIZE;
    // Children, hiding and the commands meant not to activate leave both activation and z-order as
    // they are.
    if (child || command == SW_SHOWNA || command == SW_SHOWNOACTIVATE || command == SW_SHOWMINNOACTIVE ||
        command == SW_MINIMIZE || hide)
        flags |= SWP_NOACTIVATE | SWP_NOZORDER;
    Rect target{};
    bool placing = false;
    Dword state_bits = 0;
    switch (command) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        // An already minimised window has nothing to place. The same test guards maximising below,
        // so repeating a command does not move the window again.
        if (!minimized) {
            placing = true;
            state_bits = WS_MINIMIZE;
            target = Rect{-32000, -32000, -32000 + 160, -32000 + 28}; // off every screen, as minimized
        }
        break;
    case SW_SHOWMAXIMIZED:
        if (!maximized) {
            placing = true;
            state_bits = WS_MAXIMIZE;
            // Sends WM_GETMINMAXINFO, so the procedure can choose the maximised place and size;
            // the lock is not held here.
            const MinMaxInfo info = min_max_info(hwnd);
            target = Rect{info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + info.ptMaxSize.x,
                          info.ptMaxPosition.y + info.ptMaxSize.y};
        }
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWNOACTIVATE: // SW_SHOWNORMAL without activation
    case SW_SHOWDEFAULT:
        // Restoring goes to the saved rectangle with no state bits set. A window in its normal
        // state is not moved, only shown if it was hidden.
        if (minimized || maximized) {
            placing = true;
            target = normal;
        }
        break;
    default:
        break;
    }
    // Sent only when visibility will really change, and before it does.
    if (!hide && !was_visible)
        SendMessageW(hwnd, WM_SHOWWINDOW, 1, 0);
    else if (hide && was_visible)
        SendMessageW(hwnd, WM_SHOWWINDOW, 0, 0);
    if (placing) {
        std::lock_guard lock(user().mutex);
        if (Window* w = find_window(hwnd)) {
            // Saved only when leaving the normal state. A window that is maximised and then
            // minimised so keeps its original rectangle, not the maximised one.
            if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
                w->normal = w->rect;
            // Changed before SetWindowPos, so the procedure already sees the new state when it is
            // asked for the client area.
            w->style = (w->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | state_bits;
        }
        // Only now does the target count. In the other cases SWP_NOMOVE and SWP_NOSIZE stay set
        // and its zeros are ignored.
        flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
        flags |= SWP_FRAMECHANGED;
    }
    // Showing a window that is already visible and not being placed does nothing at all: it is
    // neither raised nor activated.
    if (hide ? was_visible : (!was_visible || placing))
        SetWindowPos(hwnd, HWND_TOP, target.left, target.top, width_of(target), height_of(target),
                     flags | (hide ? SWP_HIDEWINDOW : SWP_SHOWWINDOW));
    return was_visible ? 1 : 0;
}

// Draws no frames in between and does not wait: it writes one line to the log with the kind,
// directions and time, then shows or hides the window at once.
Bool AnimateWindow(Hwnd hwnd, Dword time_ms, Dword flags) {
    const bool hide = (flags & AW_HIDE) != 0;
    {
        std::lock_guard lock(user().mutex);
        const Window* w = wm_window(hwnd);
        if (!w)
            return 0;
        // Hiding needs a visible window and showing needs a hidden one. Showing a visible window
        // compares true with false and is refused.
        if (((w->style & WS_VISIBLE) != 0) != hide) {
            set_last_error(ERROR_INVALID_PARAMETER);
            return 0;
        }
    }
    // The first flag that matches wins, so blend goes before centre and centre before slide; with
    // none of them the kind is roll.
    const char* kind = (flags & AW_BLEND)    ? "blend"
                       : (flags & AW_CENTER) ? "centre"
                       : (flags & AW_SLIDE)  ? "slide"
                                             : "roll";
    // Window 3, shown with slide and AW_HOR_POSITIVE over 200 ms, gives "animate #3 show slide
    // right 200 ms".
    std::string line =
        "animate #" + std::to_string(test::window_number(hwnd)) + (hide ? " hide " : " show ") + kind;
    constexpr struct {
        Dword flag;
        const char* name;
    } kDirections[] = {{AW_HOR_POSITIVE, " right"},
                       {AW_HOR_NEGATIVE, " left"},
                       {AW_VER_POSITIVE, " down"},
                       {AW_VER_NEGATIVE, " up"}};
    for (const auto& d : kDirections)
        if (flags & d.flag)
            line += d.name;
    log_event(line + " " + std::to_string(time_ms) + " ms");
    // SW_SHOWNA shows the window without activating it, so activation happens only with
    // AW_ACTIVATE.
    ShowWindow(hwnd, hide ? SW_HIDE : (flags & AW_ACTIVATE) ? SW_SHOW : SW_SHOWNA);
    return 1;
}

Bool IsHungAppWindow(Hwnd) {
    return 0;
}

Bool IsWindowVisible(Hwnd hwnd) {
    std::lock_guard lock(user().mutex);
    const Window* w = find_window(hwnd);
    return w && shown(*w);
}

Bool IsIconic(Hwnd hwnd) {
    std::lock_guard lock(user().mutex);
    const Window* w = find_window(hwnd);
    return w && (w->style & WS_MINIMIZE);
}

Bool IsZoomed(Hwnd hwnd) {
    std::lock_guard lock(user().mutex);
    const Window* w = find_window(hwnd);
    return w && (w->style & WS_MAXIMIZE);
}

// Returns whether the window was disabled before the call, so 0 can mean either that it was
// enabled or that there is no such window.
Bool EnableWindow(Hwnd hwnd, Bool enable) {
    bool was_disabled = false;
    {
        std::lock_guard lock(user().mutex);
        const Window* w = wm_window(hwnd);
        if (!w)
            return 0;
        was_disabled = (w->style & WS_DISABLED) != 0;
        // Asking for the state the window is already in sends no messages.
        if (was_disabled == !enable)
            return was_disabled;
    }
    // A window being disabled gives up what it is doing with the mouse first.
    if (!enable)
        SendMessageW(hwnd, WM_CANCELMODE, 0, 0);
    {
        std::lock_guard lock(user().mutex);
        // Looked up again because the handler of WM_CANCELMODE may have destroyed the window.
        Window* w = wm_window(hwnd);
        if (!w)
            return was_disabled;
        w->style = enable ? (w->style & ~WS_DISABLED) : (w->style | WS_DISABLED);
        // The hit-test list leaves out disabled windows, so it has to be rebuilt.
        touch_layout();
    }
    if (!enable) {
        // A disabled window must not go on receiving keys or mouse input, so focus and capture are
        // let go before WM_ENABLE tells it of the change.
        if (GetFocus() == hwnd)
            SetFocus(nullptr);
        if (GetCapture() == hwnd)
            ReleaseCapture();
    }
    SendMessageW(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    return was_disabled;
}

Bool IsWindowEnabled(Hwnd hwnd) {
    std::lock_guard lock(user().mutex);
    const Window* w = find_window(hwnd);
    return w && enabled(*w);
}

Bool GetWindowRect(Hwnd hwnd, Rect* rect) {
    std::lock_guard lock(user().mutex);
    // Tested before the lookup, which would report the desktop as an invalid window. Its rectangle
    // is the whole virtual screen, whose left and top can be negative when a monitor lies left of
    // or above the primary one.
    if (hwnd == desktop_window() && rect) {
        *rect = Rect{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                     GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                     GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
        return 1;
    }
    const Window* w = wm_window(hwnd);
    if (!w || !rect)
        return 0;
    *rect = screen_rect(*w);
    return 1;
}

// The answer starts at (0, 0) and so gives only a size; ClientToScreen gives the place.
Bool GetClientRect(Hwnd hwnd, Rect* rect) {
    if (hwnd == desktop_window() && rect) {
        *rect = Rect{0, 0, GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
        return 1;
    }
    std::lock_guard lock(user().mutex);
    const Window* w = wm_window(hwnd);
    if (!w || !rect)
        return 0;
    *rect = Rect{0, 0, width_of(w->client), height_of(w->client)};
    return 1;
}

namespace {

// The screen position of a window's client origin; the desktop's is its own (lock held).
bool client_offset(Hwnd hwnd, Point* out) {
    // A null handle stands for the screen as well, so MapWindowPoints with a null `from` turns
    // screen points into client points.
    if (!hwnd || hwnd == desktop_window()) {
        *out = Point{};
        return true;
    }
    const Window* w = wm_window(hwnd);
    if (!w)
        return false;
    *out = client_origin(*w);
    return true;
}

} // namespace

// On failure the point is left as it was.
Bool ClientToScreen(Hwnd hwnd, Point* point) {
    std::lock_guard lock(user().mutex);
    Point o;
    if (!point || !client_offset(hwnd, &o))
        return 0;
    point->x += o.x;
    point->y += o.y;
    return 1;
}

Bool ScreenToClient(Hwnd hwnd, Point* point) {
    std::lock_guard lock(user().mutex);
    Point o;
    if (!point || !client_offset(hwnd, &o))
        return 0;
    point->x -= o.x;
    point->y -= o.y;
    return 1;
}

int MapWindowPoints(Hwnd from, Hwnd to, Point* points, Uint count) {
    std::lock_guard lock(user().mutex);
    Point a, b;
    if (!client_offset(from, &a) || !client_offset(to, &b))
        return 0;
    // Both origins are in screen coordinates, so their difference moves a point from one client
    // area to the other. From an origin at (100, 50) to one at (30, 20) the shift is (70, 30), and
    // the point (10, 10) becomes (80, 40).
    const int dx = a.x - b.x, dy = a.y - b.y;
    for (Uint i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // A shift of zero returns 0 just as a failure does; the cleared error code lets the caller
    // tell them apart.
    set_last_error(0);
    // Packs the shift with x in the low 16 bits and y in the high 16. The casts through uint16_t
    // keep a negative x from spilling into y: -1 becomes 0xFFFF.
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint16_t>(dx)) |
                            static_cast<uint32_t>(static_cast<uint16_t>(dy)) << 16);
}

Bool GetWindowPlacement(Hwnd hwnd, WindowPlacement* placement) {
    std::lock_guard lock(user().mutex);
    const Window* w = wm_window(hwnd);
    if (!w || !placement)
        return 0;
    placement->length = sizeof(WindowPlacement);
    placement->flags = 0;
    // Tested in this order, a minimised window reports as minimised even when it is hidden or has
    // the maximised bit too.
    placement->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                         : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                         : (w->style & WS_VISIBLE)  ? SW_SHOWNORMAL
                                                    : SW_HIDE;
    placement->ptMinPosition = w->min_position;
    placement->ptMaxPosition = w->max_position;
    // This is the rectangle the window would be restored to, which is its present one only when it
    // is in its normal state.
    placement->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normal : w->rect;
    return 1;
}

// Stores the positions, deals with the normal rectangle, then leaves the show command to
// ShowWindow.
Bool SetWindowPlacement(Hwnd hwnd, const WindowPlacement* placement) {
    if (!placement || placement->length != sizeof(WindowPlacement)) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    bool restored = false;
    {
        std::lock_guard lock(user().mutex);
        Window* w = wm_window(hwnd);
        if (!w)
            return 0;
        w->min_position = placement->ptMinPosition;
        w->max_position = placement->ptMaxPosition;
        // A window in its normal state is moved now, after the lock is released. For a minimised
        // or maximised one the rectangle is only stored, and ShowWindow uses it when the window is
        // restored.
        restored = !(w->style & (WS_MINIMIZE | WS_MAXIMIZE));
        if (!restored)
            w->normal = placement->rcNormalPosition;
    }
    if (restored) {
        const Rect& r = placement->rcNormalPosition;
        SetWindowPos(hwnd, nullptr, r.left, r.top, width_of(r), height_of(r), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(hwnd, static_cast<int>(placement->showCmd));
    return 1;
}

// Copies the shape out under the GDI lock and stores it under the user lock, one after the other,
// so the two are not held together. A null region removes the window's shape. On failure the
// handle is not deleted and still belongs to the caller.
int SetWindowRgn(Hwnd hwnd, Hrgn region, Bool redraw) {
    std::optional<Region> shape;
    if (region) {
        GdiState& g = gdi();
        std::lock_guard lock(g.mutex);
        const RegionObject* r = g.regions.get(handle_value(region));
        if (!r) {
            set_last_error(ERROR_INVALID_HANDLE);
            return 0;
        }
        shape = r->region;
    }
    {
        std::lock_guard lock(user().mutex);
        Window* w = wm_window(hwnd);
        if (!w)
            return 0;
        // Needs no touch_layout: the hit-test list keeps only rectangles, and takes_point reads
        // the region anew each time.
        w->region = std::move(shape);
    }
    if (region)
        DeleteObject(region); // the window owns it now
    // Nothing moves; SWP_FRAMECHANGED alone makes the window work out its client area again.
    if (redraw)
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return 1;
}

// Copies the window's shape into a region the caller already has, replacing its contents, and
// returns the kind of shape. A window without a region gives ERROR_REGION and leaves the caller's
// region alone.
int GetWindowRgn(Hwnd hwnd, Hrgn region) {
    std::optional<Region> shape;
    {
        std::lock_guard lock(user().mutex);
        const Window* w = wm_window(hwnd);
        if (!w || !w->region)
            return ERROR_REGION;
        shape = w->region;
    }
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    RegionObject* r = g.regions.get(handle_value(region));
    if (!r) {
        set_last_error(ERROR_INVALID_HANDLE);
        return ERROR_REGION;
    }
    r->region = std::move(*shape);
    return r->region.kind();
}

Hwnd GetDesktopWindow() {
    return desktop_window();
}

// Gives the parent of a child and the owner of a popup. Another top-level window gives null even
// when it has an owner; GetWindow with GW_OWNER reports that one.
Hwnd GetParent(Hwnd hwnd) {
    std::lock_guard lock(user().mutex);
    const Window* w = find_window(hwnd);
    if (!w)
        return nullptr;
    if (w->style & WS_CHILD)
        return w->parent;
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

// Moves a window to another sibling list, or to the top level when the parent is null or the
// desktop. Its rect is not recalculated, so the same numbers now count from the new parent's
// client origin. Returns the former parent, which for a top-level window is the desktop.
Hwnd SetParent(Hwnd child, Hwnd parent) {
    std::lock_guard lock(user().mutex);
    Window* w = wm_window(child);
    if (!w || (parent && parent != desktop_window() && !wm_window(parent)))
        return nullptr;
    if (parent == desktop_window())
        parent = nullptr;
    // Climbs from the new parent; meeting the window itself means that it would become its own
    // ancestor, and the walks up the tree would then not end.
    for (const Window* p = parent ? find_window(parent) : nullptr; p;
         p = is_child_window(*p) ? find_window(p->parent) : nullptr)
        if (p == w) {
            set_last_error(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    const Hwnd previous = is_child_window(*w) ? w->parent : desktop_window();
    // Done before the style and parent change, because siblings_of uses them to find the list the
    // window is in now.
    std::erase(siblings_of(*w), w->hwnd);
    touch_layout();
    w->parent = parent;
    if (parent) {
        w->style |= WS_CHILD;
        w->style &= ~WS_POPUP;
    } else {
        w->style &= ~WS_CHILD;
    }
    // Puts the window at the top of its new siblings and, for a top-level window, settles the
    // z-order again.
    link_window(*w);
    return previous;
}

Hwnd GetWindow(Hwnd hwnd, Uint command) {
    std::lock_guard lock(user().mutex);
    if (hwnd == desktop_window()) {
        if (command == GW_CHILD)
            return user().top_levels.empty() ? nullptr : user().top_levels.front();
        return nullptr;
    }
    const Window* w = wm_window(hwnd);
    if (!w)
        return nullptr;
    // The list runs from top to bottom, so GW_HWNDNEXT gives the window just below and GW_HWNDPREV
    // the one just above.
    const std::vector<Hwnd>& list = siblings_of(*w);
    const auto at = std::find(list.begin(), list.end(), hwnd);
    switch (command) {
    case GW_HWNDFIRST:
        return list.empty() ? nullptr : list.front();
    case GW_HWNDLAST:
        return list.empty() ? nullptr : list.back();
    case GW_HWNDNEXT:
        return at == list.end() || at + 1 == list.end() ? nullptr : *(at + 1);
    case GW_HWNDPREV:
        return at == list.end() || at == list.begin() ? nullptr : *(at - 1);
    case GW_OWNER:
        return is_child_window(*w) ? nullptr : w->owner;
    case GW_CHILD:
        return w->children.empty() ? nullptr : w->children.front();
    case GW_ENABLEDPOPUP:
        // The highest window in z-order that is owned directly by this one, visible and enabled.
        for (Hwnd h : user().top_levels)
            if (const Window* o = find_window(h);
                o && o->owner == hwnd && enabled(*o) && (o->style & WS_VISIBLE))
                return h;
        return nullptr;
    default:
        set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

Hwnd GetAncestor(Hwnd hwnd, Uint flags) {
    std::lock_guard lock(user().mutex);
    const Window* w = wm_window(hwnd);
    if (!w)
        return nullptr;
    switch (flags) {
    case GA_PARENT:
        return is_child_window(*w) ? w->parent : desktop_window();
    case GA_ROOT:
        // The cast only fits root_of's parameter type; the record is not changed.
        return root_of(const_cast<Window*>(w))->hwnd;
    case GA_ROOTOWNER: {
        const Window* r = root_of(const_cast<Window*>(w));
        // Climbs through the owners and stops at the last one that still has a record.
        while (r->owner)
            if (const Window* o = find_window(r->owner))
                r = o;
            else
                break;
        return r->hwnd;
    }
    default:
        set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

// Null asks for the highest top-level window.
Hwnd GetTopWindow(Hwnd hwnd) {
    return GetWindow(hwnd ? hwnd : desktop_window(), GW_CHILD);
}

// True for a descendant at any depth, but not for the window itself. The climb ends at the first
// window that is not a child, so owners do not count.
Bool IsChild(Hwnd parent, Hwnd hwnd) {
    std::lock_guard lock(user().mutex);
    const Window* w = find_window(hwnd);
    while (w && is_child_window(*w)) {
        if (w->parent == parent)
            return 1;
        w = find_window(w->parent);
    }
    return 0;
}

namespace {

// Calls the procedure over a snapshot, so windows it destroys or makes do not upset the walk.
Bool enumerate(const std::vector<Hwnd>& list, WndEnumProc proc, Lparam lp) {
    for (Hwnd h : list) {
        // A window destroyed since the snapshot was taken is passed over. The lock is not held
        // during the callback; a 0 from it ends the walk and becomes the result.
        if (!IsWindow(h))
            continue;
        if (!proc(h, lp))
            return 0;
    }
    return 1;
}

// Each child is followed at once by its own descendants: if A has children B and C, and B has D,
// the order is B, D, C. The lock must be held.
void descendants(const Window& w, std::vector<Hwnd>& out) {
    for (Hwnd h : w.children) {
        out.push_back(h);
        if (const Window* c = find_window(h))
            descendants(*c, out);
    }
}

} // namespace

Bool EnumWindows(WndEnumProc proc, Lparam lp) {
    std::vector<Hwnd> list;
    {
        std::lock_guard lock(user().mutex);
        list = user().top_levels;
    }
    return proc ? enumerate(list, proc, lp) : 0;
}

Bool EnumChildWindows(Hwnd parent, WndEnumProc proc, Lparam lp) {
    std::vector<Hwnd> list;
    {
        std::lock_guard lock(user().mutex);
        // With no parent, or with the desktop, the walk covers the top-level windows and
        // everything below them.
        if (!parent || parent == desktop_window()) {
            for (Hwnd h : user().top_levels) {
                list.push_back(h);
                if (const Window* w = find_window(h))
                    descendants(*w, list);
            }
        } else if (const Window* w = wm_window(parent)) {
            descendants(*w, list);
        }
    }
    return proc ? enumerate(list, proc, lp) : 0;
}

// Covers the thread's top-level windows only; their children are not visited.
Bool EnumThreadWindows(Dword thread, WndEnumProc proc, Lparam lp) {
    std::vector<Hwnd> list;
    {
        std::lock_guard lock(user().mutex);
        for (Hwnd h : user().top_levels)
            if (const Window* w = find_window(h); w && w->thread == thread)
                list.push_back(h);
    }
    return proc ? enumerate(list, proc, lp) : 0;
}

Hwnd FindWindowW(const char16_t* class_name, const char16_t* title) {
    WndClassExW wc;
    // The class is turned into its atom before the lock is taken, since GetClassInfoExW locks for
    // itself. An unknown class ends the search here, so further down an atom of 0 means that no
    // class was asked for.
    const Atom atom = class_name ? static_cast<Atom>(GetClassInfoExW(nullptr, class_name, &wc)) : 0;
    if (class_name && !atom)
        return nullptr;
    std::lock_guard lock(user().mutex);
    for (Hwnd h : user().top_levels) {
        const Window* w = find_window(h);
        // A null title matches every window. Otherwise the text must be the same, case included,
        // and the highest match in z-order wins.
        if (w && (!atom || w->class_atom == atom) && (!title || w->text == title))
            return h;
    }
    return nullptr;
}

Hwnd WindowFromPoint(Point point) {
    return window_at(point, true, nullptr);
}

// Looks at direct children only and does not go down into them, unlike WindowFromPoint. The point
// comes in the parent's client coordinates and is turned into a screen point for the tests.
Hwnd ChildWindowFromPointEx(Hwnd parent, Point point, Uint flags) {
    std::lock_guard lock(user().mutex);
    const Window* p = wm_window(parent);
    if (!p)
        return nullptr;
    const Point o = client_origin(*p);
    const Point screen{point.x + o.x, point.y + o.y};
    if (!inside(Rect{0, 0, width_of(p->client), height_of(p->client)}, point)) {
        // Outside the client area: the parent itself when the point is on it at all.
        const Rect r = screen_rect(*p);
        return inside(r, screen) ? parent : nullptr;
    }
    // The highest child that passes wins; where no child takes the point, it belongs to the
    // parent.
    for (Hwnd h : p->children)
        if (const Window* c = find_window(h); c && takes_point(*c, screen, flags))
            return h;
    return parent;
}

// CWP_ALL leaves nothing out, so hidden and disabled children are found too.
Hwnd ChildWindowFromPoint(Hwnd parent, Point point) {
    return ChildWindowFromPointEx(parent, point, CWP_ALL);
}

} // namespace plat::win
