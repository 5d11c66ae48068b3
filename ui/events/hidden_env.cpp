#include "ui/events/hidden_env.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"

namespace {

constexpr size_t kMaxName = 30;

// Three rotating buffers, as a name stays in use while the next ones are turned; each thread has its
// own, since trail peers look switches up from their threads.
const char* Unscramble(const ui_hidden_name& name) {
    thread_local char buffers[3][kMaxName + 1];
    thread_local int next = 0;
    char* out = buffers[next];
    next = (next + 1) % 3;
    size_t i = 0;
    for (; i < kMaxName; ++i) {
        const char c = static_cast<char>(name.bytes[i] ^ ui_hidden_key(i));
        if (c == 0) {
            break;
        }
        out[i] = c;
    }
    out[i] = 0;
    return out;
}

} // namespace

const char* _ui_getenv_hidden(const ui_hidden_name& name) {
    return btk_getenv(Unscramble(name));
}
