// Keyboard layouts: the process's installed list and its active layout. Layouts are only names here;
// no key is translated through them.
#include "platform/win/internal/sysvalues.h"
#include "platform/win/test.h"
#include "platform/win/user.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace plat::win {

namespace {

// The mutex guards both fields. The active layout is an entry of the installed list, or null when
// that list is empty.
struct Layouts {
    std::mutex mutex;
    std::vector<Hkl> installed;
    Hkl active = nullptr;
};

Hkl UsEnglish() {
    return reinterpret_cast<Hkl>(uintptr_t(0x04090409));
}

Layouts& layouts() {
    // Built on first use and never freed, so calls made while the process shuts down still find a
    // live mutex.
    static Layouts* l = [] {
        auto* out = new Layouts;
        out->installed = {UsEnglish()};
        out->active = UsEnglish();
        return out;
    }();
    return *l;
}

} // namespace

// The thread argument is ignored: all threads share one active layout.
Hkl GetKeyboardLayout(Dword) {
    Layouts& l = layouts();
    std::lock_guard lock(l.mutex);
    return l.active;
}

int GetKeyboardLayoutList(int count, Hkl* list) {
    Layouts& l = layouts();
    std::lock_guard lock(l.mutex);
    const int size = int(l.installed.size());
    // Without a usable buffer the call only tells how many layouts there are. With one it returns
    // the number copied, so room for 1 of 2 layouts gives 1.
    if (count <= 0 || list == nullptr) {
        return size;
    }
    const int copied = std::min(count, size);
    std::copy_n(l.installed.begin(), copied, list);
    return copied;
}

Hkl ActivateKeyboardLayout(Hkl layout, Uint) {
    Layouts& l = layouts();
    std::lock_guard lock(l.mutex);
    // Refusing a layout that is not installed keeps the active one within the list; the null
    // result tells the caller that nothing changed.
    if (std::find(l.installed.begin(), l.installed.end(), layout) == l.installed.end()) {
        return nullptr;
    }
    const Hkl previous = l.active;
    l.active = layout;
    return previous;
}

namespace test {

void set_keyboard_layouts(const std::vector<Hkl>& installed) {
    Layouts& l = layouts();
    std::lock_guard lock(l.mutex);
    l.installed = installed;
    l.active = installed.empty() ? nullptr : installed.front();
}

} // namespace test

namespace detail {

void reset_keyboard_layouts() {
    test::set_keyboard_layouts({UsEnglish()});
}

} // namespace detail

} // namespace plat::win
