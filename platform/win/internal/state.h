// The window system's shared tables: classes, windows and thread queues, guarded by one mutex. No
// window procedure or callback runs while it is held.
#pragma once

#include "platform/win/internal/handles.h"
#include "platform/win/internal/region.h"
#include "platform/win/types.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace plat::win::detail {

struct Queue;

struct Class {
    Atom atom = 0;
    std::u16string name;
    Uint style = 0;
    WndProc proc = nullptr;
    int32_t wnd_extra = 0;
    Hinstance instance = nullptr;
    Hbrush brush = nullptr;
    Hcursor cursor = nullptr; // set by default WM_SETCURSOR over the client area
};

// A window property (props.cpp): keyed by an integer atom, or else by its name, compared without
// regard to ASCII case.
struct Property {
    Atom atom = 0;
    std::u16string name;
    void* data = nullptr;
};

struct Window {
    Hwnd hwnd = nullptr;
    int number = 0;
    Atom class_atom = 0;
    WndProc proc = nullptr;
    Dword thread = 0;
    Dword style = 0;
    Dword ex_style = 0;
    Hwnd parent = nullptr;
    Hinstance instance = nullptr;
    intptr_t id = 0;
    intptr_t user_data = 0;
    std::vector<intptr_t> extra;
    // Relative to the parent's origin for a child window, to the screen's for any other.
    Rect rect;
    bool needs_paint = false;
    bool destroying = false;

    // Painting (paint.cpp, frame_paint.cpp, compositor.cpp): what is left to paint in client
    // coordinates, whether BeginPaint erases it and the frame is to be drawn, how the frame was last
    // drawn, the text, and what resets a layered window's mode.
    Region update;
    bool update_erase = false;
    bool update_frame = false;
    bool internal_paint = false;
    bool frame_active = false;
    std::u16string text;
    int layered_resets = 0; // times WS_EX_LAYERED was taken away

    // Window manager and input (winpos.cpp, input.cpp, defwindowproc.cpp, modal_loops.cpp).
    Hwnd owner = nullptr;       // a top-level window's owner, which it stays above
    std::vector<Hwnd> children; // z-order, top first
    Rect client;                // the client area relative to the window's own top left
    Rect normal;                // the restored rectangle while minimized or maximized
    Point min_position{-1, -1};
    Point max_position{-1, -1};
    std::optional<Region> region; // window coordinates; hit testing and drawing keep within it
    uint8_t system_menu[7] = {};  // MF_GRAYED and MF_DISABLED of the system menu's items, by position
    Dword process = 0;            // another process's window when not 0 (test::set_foreign_process)
    Wparam ui_state = 0;          // UISF_HIDEFOCUS and UISF_HIDEACCEL
    Hicon big_icon = nullptr;     // WM_SETICON's, kept by default processing
    Hicon small_icon = nullptr;
    std::vector<Property> props;  // newest first; they go with the record
};

// A message sent from another thread, waiting in the receiver's queue. The sender owns it, unless it
// is a notification, which the receiver frees once served.
struct SentMessage {
    Msg msg;
    Lresult result = 0;
    bool done = false;
    bool failed = false;
    bool notify = false;
    int depth = 0;
    std::shared_ptr<Queue> sender;
};

struct Timer {
    Hwnd hwnd = nullptr;
    uintptr_t id = 0;
    Uint interval = 0;
    uint64_t due = 0;
    TimerProc proc = nullptr;
};

struct Queue {
    Dword thread = 0;
    int wake_fd = -1;
    // Wakes a thread waiting without descriptors; the eventfd is written only while it polls.
    std::condition_variable ready;
    bool polling = false;
    std::deque<SentMessage*> sent;
    std::deque<Msg> posted;
    std::deque<Msg> input;
    bool quit = false;
    int quit_code = 0;
    std::vector<Timer> timers;
    std::vector<Hwnd> windows; // in creation order, which stands for z-order here
    Hwnd focus = nullptr;

    // Input state (input.cpp).
    Hwnd active = nullptr;
    Hwnd capture = nullptr;
    Dword gui_flags = 0; // GUI_INMOVESIZE, GUI_INMENUMODE, GUI_SYSTEMMENUMODE
    Hwnd menu_owner = nullptr;
    Hwnd move_size = nullptr;
    Uint fresh = 0;         // QS_ bits that arrived since GetQueueStatus last looked
    Uint looked = 0;        // what GetQueueStatus saw then
    uint8_t keys[256] = {}; // as of retrieval: bit 7 down, bit 0 toggled
    Hwnd track = nullptr;   // TrackMouseEvent
    Dword track_flags = 0;
    uint64_t hover_due = 0;
    Hwnd caret = nullptr;
    Rect caret_rect;
    int caret_hidden = 1;
    // Arrivals counted against what the last look at the queue saw, for waits without
    // MWMO_INPUTAVAILABLE.
    uint64_t arrivals = 0;
    uint64_t seen = 0;
    bool ended = false;
};

struct UserState {
    std::mutex mutex;
    std::vector<Class> classes;
    Atom next_class_atom = 0xC000;
    HandleTable<Window> windows{kKindWindow};
    int window_count = 0;
    std::map<Dword, std::shared_ptr<Queue>> queues;
    uintptr_t next_thread_timer = 1;

    // Window manager (winpos.cpp, input.cpp).
    std::vector<Hwnd> top_levels; // the desktop's children, top of the z-order first
    uint64_t layout_version = 0;  // moves on with every change hit testing depends on
    Hwnd foreground = nullptr;
};

UserState& user();

// The calling thread's queue, created on first use (lock not held).
Queue& own_queue();
std::shared_ptr<Queue> own_queue_ptr();
// Wakes a thread blocked on the queue (lock held).
void wake(Queue& q);

Window* find_window(Hwnd hwnd); // lock held
// Queues a posted or input message for a window's thread, or without a window for the calling
// thread (lock not held).
Bool post(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp, bool as_input);
void drop_window_messages(Queue& q, Hwnd hwnd); // lock held
// Calls the window's procedure (lock not held), noting the delivery in the trace; `kind` is 'S' or 'D'.
Lresult deliver(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp, char kind, int depth);
int current_depth();
// Frees every window record of a thread without messages (lock held).
void drop_thread_windows(Queue& q);

void trace_delivery(int depth, char kind, int window_number, Uint msg, Wparam wp, Lparam lp);
bool tracing();
void set_last_error(Dword code);
Dword current_process_id();
Dword current_thread(); // GetCurrentThreadId without a system call

} // namespace plat::win::detail
