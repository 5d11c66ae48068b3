// One clipboard for the process, keyed by format, holding global memory; registered formats count
// up from 0xC000. Global memory blocks are handle records of their own.
#include "platform/win/internal/failures.h"
#include "platform/win/internal/handles.h"
#include "platform/win/internal/state.h"
#include "platform/win/internal/sysvalues.h"
#include "platform/win/user.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace plat::win {

namespace {

// Keeps one clipboard for the process together with the global memory blocks it holds, all in a
// single Board behind one mutex. GlobalAlloc hands out a handle into the block table,
// SetClipboardData files that handle under a format, and GetClipboardData gives the same handle
// back without copying bytes. Setting, getting and emptying need the clipboard open, while
// IsClipboardFormatAvailable does not. A block that has been set belongs to the clipboard, which
// frees it when the format is replaced or the clipboard emptied.
constexpr uint32_t kKindGlobal = 13;

struct Block {
    std::vector<uint8_t> bytes;
    // GlobalLock calls not yet matched by GlobalUnlock; it never drops below zero.
    int locks = 0;
};

struct Board {
    std::mutex mutex;
    detail::HandleTable<Block> blocks{kKindGlobal};
    bool open = false;
    // Means something only while open is true, since closing leaves the last value here.
    Dword owner_thread = 0;
    std::map<Uint, Hglobal> data;
    std::map<std::u16string, Uint> formats;
};

Board& board() {
    static Board* b = new Board;
    return *b;
}

Block* find_block(Board& b, Hglobal h) {
    return b.blocks.get(detail::handle_value(h));
}

} // namespace

Hglobal GlobalAlloc(Uint, size_t bytes) {
    Board& b = board();
    std::lock_guard lock(b.mutex);
    auto block = std::make_unique<Block>();
    // The block is zero-filled whatever flags the caller passes.
    block->bytes.assign(bytes, 0);
    return detail::to_handle<Hglobal>(b.blocks.add(std::move(block)));
}

void* GlobalLock(Hglobal memory) {
    Board& b = board();
    std::lock_guard lock(b.mutex);
    Block* block = find_block(b, memory);
    if (!block)
        return nullptr;
    ++block->locks;
    // The pointer outlives the mutex: bytes is not resized after GlobalAlloc, so it holds until
    // the block is removed.
    return block->bytes.data();
}

Bool GlobalUnlock(Hglobal memory) {
    Board& b = board();
    std::lock_guard lock(b.mutex);
    Block* block = find_block(b, memory);
    if (block && block->locks > 0)
        --block->locks;
    // Returns 1 while locks remain: after two locks the first unlock gives 1 and the second 0. An
    // unknown handle also gives 0.
    return block && block->locks > 0 ? 1 : 0;
}

size_t GlobalSize(Hglobal memory) {
    Board& b = board();
    std::lock_guard lock(b.mutex);
    const Block* block = find_block(b, memory);
    return block ? block->bytes.size() : 0;
}

Hglobal GlobalFree(Hglobal memory) {
    Board& b = board();
    std::lock_guard lock(b.mutex);
    return b.blocks.remove(detail::handle_value(memory)) ? nullptr : memory;
}

Bool OpenClipboard(Hwnd) {
    if (detail::fail_now(test::FailOp::clipboard))
        return 0;
    Board& b = board();
    std::lock_guard lock(b.mutex);
    const Dword me = GetCurrentThreadId();
    // The owning thread may open again, but nothing counts the opens, so a single close ends them.
    if (b.open && b.owner_thread != me)
        return 0;
    b.open = true;
    b.owner_thread = me;
    return 1;
}

Bool CloseClipboard() {
    Board& b = board();
    std::lock_guard lock(b.mutex);
    if (!b.open)
        return 0;
    b.open = false;
    return 1;
}

Bool EmptyClipboard() {
    Board& b = board();
    std::lock_guard lock(b.mutex);
    if (!b.open)
        return 0;
    for (auto& [format, memory] : b.data)
        b.blocks.remove(detail::handle_value(memory));
    b.data.clear();
    return 1;
}

Hglobal SetClipboardData(Uint format, Hglobal memory) {
    Board& b = board();
    std::lock_guard lock(b.mutex);
    if (!b.open || !find_block(b, memory))
        return nullptr;
    // Setting the handle that is already there must not free it, or the format would be left with
    // a dead handle.
    if (auto it = b.data.find(format); it != b.data.end() && it->second != memory)
        b.blocks.remove(detail::handle_value(it->second));
    b.data[format] = memory;
    return memory;
}

Hglobal GetClipboardData(Uint format) {
    Board& b = board();
    std::lock_guard lock(b.mutex);
    if (!b.open)
        return nullptr;
    auto it = b.data.find(format);
    return it == b.data.end() ? nullptr : it->second;
}

Bool IsClipboardFormatAvailable(Uint format) {
    Board& b = board();
    std::lock_guard lock(b.mutex);
    return b.data.count(format) ? 1 : 0;
}

Uint RegisterClipboardFormatW(const char16_t* name) {
    if (!name || !*name)
        return 0;
    Board& b = board();
    std::lock_guard lock(b.mutex);
    std::u16string key(name);
    // Names match without regard to ASCII case, so "Text" and "TEXT" share a number; other letters
    // are compared as they are.
    for (char16_t& c : key)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    // The size is read before the insertion, so the first name gets 0xC000 and the second 0xC001.
    // A known name leaves the map alone and returns its earlier number.
    auto [it, added] = b.formats.emplace(key, static_cast<Uint>(0xC000 + b.formats.size()));
    return it->second;
}

namespace detail {

void clear_clipboard() {
    Board& b = board();
    std::lock_guard lock(b.mutex);
    b.data.clear();
    // Blocks that never reached the clipboard go too, and clearing the formats restarts the
    // numbering.
    b.blocks.clear();
    b.formats.clear();
    b.open = false;
}

} // namespace detail

} // namespace plat::win
