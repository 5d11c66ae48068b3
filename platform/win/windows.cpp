// Window classes, window records and their words, and default processing.
#include "platform/win/hooks.h"
#include "platform/win/internal/failures.h"
#include "platform/win/internal/hooks.h"
#include "platform/win/internal/pixels.h"
#include "platform/win/internal/state.h"
#include "platform/win/internal/wm.h"
#include "platform/win/user.h"

#include <algorithm>

namespace plat::win {

namespace detail {

// Built on the first call, which the language guards against racing threads. Functions that read
// or change this state hold its mutex while they do so.
UserState& user() {
    static UserState* state = new UserState; // outlives every thread's queue clean-up
    return *state;
}

// Expects the caller to hold the user mutex. The pointer is good only while that lock is kept,
// because free_window can destroy the record from then on; code that sends a message in between
// looks the handle up again.
Window* find_window(Hwnd hwnd) {
    return user().windows.get(handle_value(hwnd));
}

namespace {

// Thread-local, so a failure on one thread does not overwrite the code another thread is about to
// read.
thread_local Dword last_error = 0;
thread_local int delivery_depth = 0;

// Only a to z change: u'b' becomes u'B', while an accented letter or a digit comes back as it was.
char16_t fold(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Equal only when both strings end together. Comparing "Edit" with "EDITX" leaves the loop at i =
// 4 with b[4] still 'X', so the answer is false.
bool same_class_name(const std::u16string& a, const char16_t* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return i == a.size() && !b[i];
}

// Class names compare without regard to ASCII case; an integer atom names a class by its atom.
Class* find_class(const char16_t* name) {
    // The result points into the classes vector, so it holds until the next push_back or erase.
    // Callers rule out a null name before asking.
    for (Class& c : user().classes)
        if (is_int_atom(name) ? c.atom == reinterpret_cast<uintptr_t>(name) : same_class_name(c.name, name))
            return &c;
    return nullptr;
}

// The window's record; none, with ERROR_INVALID_WINDOW_HANDLE, for a window that is gone (lock held).
Window* window_or_error(Hwnd hwnd) {
    Window* w = find_window(hwnd);
    if (!w)
        set_last_error(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

// Frees a window record and what hangs on it (lock held).
void free_window(Window& w) {
    UserState& s = user();
    const Hwnd hwnd = w.hwnd;
    // The queue may already be gone from the map; the record is then just unlinked and removed.
    auto q = s.queues.find(w.thread);
    if (q != s.queues.end()) {
        Queue& queue = *q->second;
        // Whatever in the queue still names the handle goes before the record does, so the thread
        // is not left with messages, timers or focus for a window that no longer exists.
        drop_window_messages(queue, hwnd);
        std::erase_if(queue.timers, [&](const Timer& t) { return t.hwnd == hwnd; });
        std::erase(queue.windows, hwnd);
        if (queue.focus == hwnd) {
            queue.focus = nullptr;
        }
        forget_window(queue, hwnd);
    }
    // Unlinking reads the record's style and parent to find its sibling list, so it has to come
    // before the table destroys the record.
    unlink_window(w);
    s.windows.remove(handle_value(hwnd));
}

} // namespace

void set_last_error(Dword code) {
    last_error = code;
}

int current_depth() {
    return delivery_depth;
}

// Calls the window's procedure directly. The procedure pointer and trace number are copied under
// the lock and the call is made after it is released, so the procedure can use the window
// functions itself. A window that is gone, or one without a procedure, answers 0.
Lresult deliver(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp, char kind, int at_depth) {
    WndProc proc = nullptr;
    int number = 0;
    {
        std::lock_guard lock(user().mutex);
        if (const Window* w = find_window(hwnd)) {
            proc = w->proc;
            number = w->number;
        }
    }
    if (!proc)
        return 0;
    if (tracing())
        trace_delivery(at_depth, kind, number, msg, wp, lp);
    // Messages sent from inside the procedure see a depth one greater: a delivery at depth 2 runs
    // its procedure with delivery_depth at 3. The saved value then comes back, whatever nested
    // deliveries did.
    const int saved = delivery_depth;
    delivery_depth = at_depth + 1;
    const Lresult result = proc(hwnd, msg, wp, lp);
    delivery_depth = saved;
    return result;
}

// Walks a copy because free_window erases from q.windows as it goes. The records are freed
// directly, with no WM_DESTROY or WM_NCDESTROY, and the caller holds the lock.
void drop_thread_windows(Queue& q) {
    for (Hwnd hwnd : std::vector<Hwnd>(q.windows))
        if (Window* w = find_window(hwnd))
            free_window(*w);
}

} // namespace detail

using namespace detail;

Dword GetLastError() {
    return last_error;
}

void SetLastError(Dword code) {
    last_error = code;
}

// Returns the new class's atom, or 0 with the last error set. A negative cbWndExtra is refused
// because CreateWindowExW sizes the extra words from it.
Atom RegisterClassExW(const WndClassExW* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbWndExtra < 0 || wc->cbClsExtra < 0) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard lock(user().mutex);
    // The lookup and the push_back below share one lock, so two threads cannot both register the
    // same name.
    if (find_class(wc->lpszClassName)) {
        set_last_error(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    Class c;
    c.atom = user().next_class_atom++;
    // An integer atom is a number in pointer form, so it must not reach the string constructor,
    // which would read it as an address.
    c.name = is_int_atom(wc->lpszClassName) ? u"" : std::u16string(wc->lpszClassName);
    c.style = wc->style;
    c.proc = wc->lpfnWndProc;
    c.wnd_extra = wc->cbWndExtra;
    c.instance = wc->hInstance;
    c.brush = wc->hbrBackground;
    c.cursor = wc->hCursor;
    user().classes.push_back(c);
    return c.atom;
}

Bool UnregisterClassW(const char16_t* class_name, Hinstance) {
    std::lock_guard lock(user().mutex);
    Class* c = class_name ? find_class(class_name) : nullptr;
    if (!c) {
        set_last_error(ERROR_CLASS_DOES_NOT_EXIST);
        return 0;
    }
    bool in_use = false;
    // A class stays while a window has its atom, since GetClassNameW finds a window's class name
    // by searching the list for that atom.
    user().windows.for_each([&](const Window& w) { in_use = in_use || w.class_atom == c->atom; });
    if (in_use) {
        set_last_error(ERROR_CLASS_HAS_WINDOWS);
        return 0;
    }
    // The distance from data() turns the pointer into an index: a class at the third place gives
    // begin() + 2. Pointers to later classes are invalid afterwards.
    user().classes.erase(user().classes.begin() + (c - user().classes.data()));
    return 1;
}

// Returns the atom rather than a plain 1, and FindWindowW relies on that to match windows by
// class.
Bool GetClassInfoExW(Hinstance, const char16_t* class_name, WndClassExW* out) {
    std::lock_guard lock(user().mutex);
    const Class* c = class_name ? find_class(class_name) : nullptr;
    if (!c || !out) {
        set_last_error(ERROR_CLASS_DOES_NOT_EXIST);
        return 0;
    }
    *out = WndClassExW{};
    out->style = c->style;
    out->lpfnWndProc = c->proc;
    out->cbWndExtra = c->wnd_extra;
    out->hInstance = c->instance;
    out->hbrBackground = c->brush;
    out->hCursor = c->cursor;
    // This is the caller's own pointer handed back, not a copy, so it lasts as long as the
    // caller's string does.
    out->lpszClassName = class_name;
    return c->atom;
}

int GetClassNameW(Hwnd hwnd, char16_t* buffer, int count) {
    std::lock_guard lock(user().mutex);
    const Window* w = window_or_error(hwnd);
    // With a count below 1 there is no room even for the terminator, so nothing is written.
    if (!w || !buffer || count < 1)
        return 0;
    for (const Class& c : user().classes)
        if (c.atom == w->class_atom) {
            // The count includes the terminator: a buffer of 4 and the class "Button" give n =
            // min(3, 6) = 3, so "But" and a zero are written and 3 is returned.
            const int n = std::min(count - 1, static_cast<int>(c.name.size()));
            std::copy_n(c.name.begin(), n, buffer);
            buffer[n] = 0;
            return n;
        }
    buffer[0] = 0;
    return 0;
}

// The record is made and linked under the lock; the hook and the messages then run without it.
// Either may destroy the window, so after the locked block the code works with the handle and
// looks the record up afresh. The order is the CBT hook, the size limits, WM_NCCREATE, the client
// area, WM_CREATE, and last WM_SIZE, WM_MOVE and showing.
Hwnd CreateWindowExW(Dword ex_style, const char16_t* class_name, const char16_t* window_name, Dword style,
                     int x, int y, int width, int height, Hwnd parent, Hmenu menu, Hinstance instance,
                     void* param) {
    // Comes before anything is made, so a forced failure has nothing to undo.
    if (fail_now(test::FailOp::window)) {
        set_last_error(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Queue& q = own_queue();
    Hwnd hwnd = nullptr;
    {
        std::lock_guard lock(user().mutex);
        const Class* c = class_name ? find_class(class_name) : nullptr;
        if (!c) {
            set_last_error(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        if (parent && !find_window(parent)) {
            set_last_error(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        auto w = std::make_unique<Window>();
        w->class_atom = c->atom;
        w->proc = c->proc;
        w->thread = q.thread;
        // A top-level window that is neither popup nor child always has a caption; it shows at the
        // end of creation, so WS_VISIBLE waits until then.
        if (!(style & (WS_POPUP | WS_CHILD)))
            style |= WS_CAPTION | WS_CLIPSIBLINGS;
        // The show state is held back from the record, while the local style keeps it for
        // creation_done to act on at the end.
        w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
        w->ex_style = ex_style;
        // One argument serves two relations: a WS_CHILD window takes it as its parent and lives in
        // that window's child list, while other windows take it as their owner and stay top-level.
        if (style & WS_CHILD)
            w->parent = parent;
        else
            w->owner = parent;
        w->instance = instance;
        // For a child window the menu argument carries its identifier, the word read back with
        // GWLP_ID.
        w->id = (style & WS_CHILD) ? reinterpret_cast<intptr_t>(menu) : 0;
        // Rounds the byte count up to whole words. With 8-byte words, 12 extra bytes give (12 + 7)
        // / 8 = 2 words, both zero.
        w->extra.assign((c->wnd_extra + sizeof(intptr_t) - 1) / sizeof(intptr_t), 0);
        w->rect = Rect{x, y, x + width, y + height};
        if (window_name && !is_int_atom(window_name))
            w->text = window_name;
        // Taken before the move: the record itself stays where it is while its ownership passes to
        // the table. If add returns 0 this pointer must not be used.
        Window* record = w.get();
        const uint32_t value = user().windows.add(std::move(w));
        if (!value) {
            set_last_error(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        hwnd = to_handle<Hwnd>(value);
        // The handle must be in the record before link_window, which puts w.hwnd into the sibling
        // list.
        record->hwnd = hwnd;
        record->number = ++user().window_count;
        q.windows.push_back(hwnd);
        link_window(*record);
    }
    CreateStructW cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cy = height;
    cs.cx = width;
    cs.y = y;
    cs.x = x;
    // Carries the style as asked for, WS_VISIBLE included, although the record does not have that
    // bit yet.
    cs.style = static_cast<int32_t>(style);
    cs.lpszName = window_name;
    cs.lpszClass = class_name;
    cs.dwExStyle = ex_style;
    // A CBT hook sees the window before its first message and may refuse it.
    CbtCreateWndW cbt{&cs, HWND_TOP};
    // A refused window has had no message yet, so its record is freed directly instead of going
    // through DestroyWindow.
    if (cbt_refuses(HCBT_CREATEWND, reinterpret_cast<Wparam>(hwnd), reinterpret_cast<Lparam>(&cbt))) {
        std::lock_guard lock(user().mutex);
        if (Window* w = find_window(hwnd))
            free_window(*w);
        return nullptr;
    }
    // Windows with a sizing frame, and those neither popup nor child, have their size limited
    // first, so WM_NCCREATE and WM_CREATE report the limited size.
    if ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD))) {
        creation_min_max(hwnd, &width, &height);
        cs.cx = width;
        cs.cy = height;
    }
    const Lparam lp = reinterpret_cast<Lparam>(&cs);
    // The steps stop at the first failure: 0 from WM_NCCREATE, a window lost while its client area
    // is worked out, or -1 from WM_CREATE. DestroyWindow then sends the closing messages too.
    if (!SendMessageW(hwnd, WM_NCCREATE, 0, lp) || !creation_client(hwnd) ||
        SendMessageW(hwnd, WM_CREATE, 0, lp) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    creation_done(hwnd, style);
    // The procedure may have destroyed the window while it was being sized or shown, in which case
    // the caller gets null.
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// WM_DESTROY reaches a window before its children go and WM_NCDESTROY after, and the record lives
// until both have been handled. Messages are sent without the lock, so handles are gathered first
// and records looked up again.
Bool DestroyWindow(Hwnd hwnd) {
    std::vector<Hwnd> children, owned;
    // The hook is asked only when the call would go on to destroy something: a live window of this
    // thread that is not already being destroyed.
    if (cbt_hooked()) {
        bool own = false;
        {
            std::lock_guard lock(user().mutex);
            const Window* w = find_window(hwnd);
            own = w && !w->destroying && w->thread == GetCurrentThreadId();
        }
        if (own && cbt_refuses(HCBT_DESTROYWND, reinterpret_cast<Wparam>(hwnd), 0))
            return 0;
    }
    {
        std::lock_guard lock(user().mutex);
        Window* w = window_or_error(hwnd);
        if (!w)
            return 0;
        if (w->thread != GetCurrentThreadId()) {
            set_last_error(ERROR_ACCESS_DENIED);
            return 0;
        }
        // A call made from within the window's own destruction, say from its WM_DESTROY handler,
        // succeeds at once and leaves the work to the outer call.
        if (w->destroying)
            return 1;
        w->destroying = true;
        user().windows.for_each([&](const Window& o) {
            if (o.owner == hwnd)
                owned.push_back(o.hwnd);
        });
    }
    // Owned windows go first, then the window leaves the screen and hands activation on.
    for (Hwnd o : owned)
        DestroyWindow(o);
    if (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VISIBLE)
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    window_going(hwnd);
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    // The children it has after WM_DESTROY go with it; one moved away meanwhile stays.
    {
        std::lock_guard lock(user().mutex);
        if (const Window* w = find_window(hwnd))
            children = w->children;
    }
    // Works from the copy, since destroying a child removes it from the parent's own list.
    for (Hwnd child : children)
        DestroyWindow(child);
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
    std::lock_guard lock(user().mutex);
    if (Window* w = find_window(hwnd))
        free_window(*w);
    return 1;
}

// The desktop counts as a window although it has no record.
Bool IsWindow(Hwnd hwnd) {
    std::lock_guard lock(user().mutex);
    return find_window(hwnd) != nullptr || hwnd == desktop_window();
}

namespace {

// Extra words are addressed by byte offset. With 8-byte words and two of them, index 8 is
// extra[1], while 4 is misaligned and 16 is past the end, so both give null. The pointer leads
// into the record and needs the lock held.
intptr_t* window_word(Window& w, int index) {
    switch (index) {
    case GWLP_ID:
        return &w.id;
    case GWLP_USERDATA:
        return &w.user_data;
    default:
        if (index >= 0 && index % sizeof(intptr_t) == 0 && index / sizeof(intptr_t) < w.extra.size())
            return &w.extra[index / sizeof(intptr_t)];
        return nullptr;
    }
}

} // namespace

// Success leaves the last error alone, so a stored 0 can be told from a failure only if the caller
// cleared the code beforehand.
intptr_t GetWindowLongPtrW(Hwnd hwnd, int index) {
    std::lock_guard lock(user().mutex);
    Window* w = window_or_error(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<intptr_t>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<intptr_t>(w->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<intptr_t>(is_child_window(*w) ? w->parent : w->owner);
    case GWL_STYLE:
        return w->style;
    case GWL_EXSTYLE:
        return w->ex_style;
    }
    if (intptr_t* word = window_word(*w, index))
        return *word;
    set_last_error(ERROR_INVALID_INDEX);
    return 0;
}

intptr_t SetWindowLongPtrW(Hwnd hwnd, int index, intptr_t value) {
    std::lock_guard lock(user().mutex);
    Window* w = window_or_error(hwnd);
    if (!w)
        return 0;
    intptr_t old = 0;
    switch (index) {
    case GWLP_WNDPROC:
        old = reinterpret_cast<intptr_t>(w->proc);
        // Takes effect with the next message, since deliver reads the procedure afresh each time.
        w->proc = reinterpret_cast<WndProc>(value);
        return old;
    case GWLP_HINSTANCE:
        old = reinterpret_cast<intptr_t>(w->instance);
        w->instance = reinterpret_cast<Hinstance>(value);
        return old;
    case GWLP_HWNDPARENT: {
        // A child's parent is reported but left unchanged; SetParent is what moves a window
        // between sibling lists.
        if (is_child_window(*w))
            return reinterpret_cast<intptr_t>(w->parent);
        // The walk climbs from the proposed owner. If A is owned by B and B is now to be owned by
        // A, it goes from A to B, meets w and refuses.
        const Hwnd owner = reinterpret_cast<Hwnd>(value);
        // An owner must be another live top-level window, and no window may own itself round a chain.
        for (const Window* o = find_window(owner); o; o = find_window(o->owner))
            if (o == w || is_child_window(*o)) {
                set_last_error(ERROR_INVALID_PARAMETER);
                return 0;
            }
        if (owner && !find_window(owner)) {
            set_last_error(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        old = reinterpret_cast<intptr_t>(w->owner);
        w->owner = owner;
        return old;
    }
    case GWL_STYLE:
        old = w->style;
        w->style = static_cast<Dword>(value);
        // The visible and disabled bits decide which windows the hit-test list holds, so a style
        // change must make it rebuild.
        touch_layout();
        return old;
    case GWL_EXSTYLE:
        old = w->ex_style;
        w->ex_style = static_cast<Dword>(value);
        touch_layout();
        // Counts only a change from layered to not layered; clearing a bit that is already clear
        // adds nothing.
        if ((old & WS_EX_LAYERED) && !(value & WS_EX_LAYERED))
            ++w->layered_resets;
        return old;
    }
    intptr_t* word = window_word(*w, index);
    if (!word) {
        set_last_error(ERROR_INVALID_INDEX);
        return 0;
    }
    old = *word;
    *word = value;
    return old;
}

Dword GetWindowThreadProcessId(Hwnd hwnd, Dword* process_id) {
    std::lock_guard lock(user().mutex);
    const Window* w = window_or_error(hwnd);
    if (!w)
        return 0;
    // A record with no process number of its own belongs to the current process.
    if (process_id)
        *process_id = w->process ? w->process : current_process_id();
    return w->thread;
}

// Goes straight to the given procedure, without the trace or the depth counting that deliver adds.
Lresult CallWindowProcW(WndProc proc, Hwnd hwnd, Uint msg, Wparam wp, Lparam lp) {
    return proc ? proc(hwnd, msg, wp, lp) : 0;
}

} // namespace plat::win
