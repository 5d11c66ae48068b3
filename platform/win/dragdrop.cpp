// Drop targets of windows, drags played from other programs, and WM_DROPFILES blocks.
#include "platform/win/dragdrop.h"
#include "platform/win/internal/extras.h"
#include "platform/win/internal/state.h"
#include "platform/win/user.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

namespace plat::win {

namespace detail {

namespace {

// Each entry owns one reference to its target, taken by RegisterDragDrop and given back by
// RevokeDragDrop or reset_drops. The mutex guards the map only, and Release is called outside it.
struct Drops {
    std::mutex mutex;
    std::map<Hwnd, DropTarget*> targets;
};

Drops& drops() {
    // Never deleted, so the map stays usable while other static objects are being destroyed at
    // exit.
    static Drops* state = new Drops;
    return *state;
}

// The registered target of the window or its nearest ancestor; AddRef'd for the caller.
DropTarget* target_of(Hwnd hwnd, Hwnd* owner) {
    // The lock is taken anew for each window, so it isn't held while GetAncestor runs.
    for (; hwnd; hwnd = GetAncestor(hwnd, GA_PARENT)) {
        std::lock_guard lock(drops().mutex);
        const auto found = drops().targets.find(hwnd);
        if (found != drops().targets.end()) {
            // The reference is added under the lock; otherwise a revoke on another thread could
            // release the target between the lookup and this call.
            found->second->AddRef();
            *owner = hwnd;
            return found->second;
        }
    }
    return nullptr;
}

// Decodes one code point of UTF-8 at `at`, moving it on; a malformed sequence gives U+FFFD.
char32_t next_utf8(const uint8_t* bytes, size_t end, size_t& at) {
    const uint8_t lead = bytes[at++];
    // The lead byte's top bits tell how many bytes follow; a stray continuation byte or an invalid
    // lead gives -1.
    const int more = lead < 0x80         ? 0
                     : (lead >> 5) == 6  ? 1
                     : (lead >> 4) == 14 ? 2
                     : (lead >> 3) == 30 ? 3
                                         : -1;
    if (more < 0)
        return 0xFFFD;
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 more bytes. E2 82
    // AC starts as 2, becomes 0x82 and ends as 0x20AC.
    char32_t c = more == 0 ? lead : lead & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        // The byte that breaks the sequence isn't consumed, so the next call reads it as a new
        // lead and no valid character after the damage is lost.
        if (at >= end || (bytes[at] & 0xC0) != 0x80)
            return 0xFFFD;
        c = c << 6 | (bytes[at++] & 0x3F);
    }
    return c;
}

void append_utf16(std::u16string& out, char32_t c) {
    // Code points above 0xFFFF need a surrogate pair: U+1F600 leaves 0xF600, which splits into
    // 0xD83D and 0xDE00. Four-byte sequences can decode to more than 0x10FFFF, and those become
    // U+FFFD.
    if (c >= 0x10000 && c <= 0x10FFFF) {
        out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        out += static_cast<char16_t>(c > 0x10FFFF ? 0xFFFD : c);
    }
}

struct DropBlock {
    DropFiles header;
    std::vector<std::u16string> names;
};

// Reads a block of untrusted bytes. The list ends at an empty name or the block's end; a name
// without its terminator inside the block is left out.
std::optional<DropBlock> parse_drop_block(const uint8_t* bytes, size_t size) {
    DropBlock block;
    if (!bytes || size < sizeof(DropFiles))
        return std::nullopt;
    std::memcpy(&block.header, bytes, sizeof(DropFiles));
    // The offset comes from the block itself, so it must lie behind the header and not past the
    // end before it is used.
    if (block.header.pFiles < sizeof(DropFiles) || block.header.pFiles > size)
        return std::nullopt;
    size_t at = block.header.pFiles;
    const size_t unit = block.header.fWide ? 2 : 1;
    while (at + unit <= size) {
        // Find the terminator first: nothing of a name is read unless all of it lies in the block.
        size_t end = at;
        auto unit_at = [&](size_t i) {
            if (unit == 1)
                return char16_t(bytes[i]);
            // Copied by memcpy because the offset may be odd, and a direct 16-bit read would then
            // be misaligned.
            char16_t c;
            std::memcpy(&c, bytes + i, 2);
            return c;
        };
        while (end + unit <= size && unit_at(end) != 0)
            end += unit;
        // Stops at an unterminated name or at the empty one that closes the list. The bytes "a",
        // 0, "b", 0, 0 give two names, and the third round finds end equal to at.
        if (end + unit > size || end == at)
            break;
        std::u16string name;
        if (unit == 2) {
            for (size_t i = at; i < end; i += 2)
                name += unit_at(i);
        } else {
            // No step at the end of the loop: next_utf8 moves i itself, by at least one byte.
            for (size_t i = at; i < end;)
                append_utf16(name, next_utf8(bytes, end, i));
        }
        block.names.push_back(std::move(name));
        at = end + unit;
    }
    return block;
}

std::optional<DropBlock> read_drop(Hdrop drop) {
    const Hglobal memory = reinterpret_cast<Hglobal>(drop);
    const size_t size = GlobalSize(memory);
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(memory));
    if (!bytes)
        return std::nullopt;
    // The parser copies the header and the names, so the result outlives the unlock that follows.
    std::optional<DropBlock> block = parse_drop_block(bytes, size);
    GlobalUnlock(memory);
    return block;
}

} // namespace

void reset_drops() {
    std::map<Hwnd, DropTarget*> targets;
    {
        std::lock_guard lock(drops().mutex);
        // Swapped out under the lock and released after it, because a Release may run a target's
        // destructor, which could call back into this code.
        targets.swap(drops().targets);
    }
    for (auto& [hwnd, target] : targets)
        target->Release();
}

} // namespace detail

using namespace detail;

Hresult RegisterDragDrop(Hwnd hwnd, DropTarget* target) {
    if (!target)
        return E_INVALIDARG;
    if (!IsWindow(hwnd))
        return DRAGDROP_E_INVALIDHWND;
    {
        std::lock_guard lock(drops().mutex);
        // emplace doesn't replace an existing entry, so a second registration leaves the first
        // target in place and takes no reference.
        if (!drops().targets.emplace(hwnd, target).second)
            return DRAGDROP_E_ALREADYREGISTERED;
    }
    target->AddRef();
    return S_OK;
}

Hresult RevokeDragDrop(Hwnd hwnd) {
    DropTarget* target = nullptr;
    {
        std::lock_guard lock(drops().mutex);
        const auto found = drops().targets.find(hwnd);
        if (found == drops().targets.end())
            return DRAGDROP_E_NOTREGISTERED;
        // The map's reference moves to this local and is dropped after the lock has ended.
        target = found->second;
        drops().targets.erase(found);
    }
    target->Release();
    return S_OK;
}

void ReleaseStgMedium(StgMedium* medium) {
    if (!medium)
        return;
    // A release object takes precedence: it owns the storage, so the handle isn't freed here as
    // well. Otherwise the medium's type decides how the content is freed.
    if (medium->pUnkForRelease)
        medium->pUnkForRelease->Release();
    else if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal)
        GlobalFree(medium->hGlobal);
    else if (medium->tymed == TYMED_GDI && medium->hBitmap)
        DeleteObject(medium->hBitmap);
    else if (medium->tymed == TYMED_FILE)
        delete[] medium->lpszFileName;
    *medium = StgMedium{};
}

namespace {

// Walks its own copy of the formats, so later changes to the source list don't show. The count
// starts at 1 for the creator, and the last Release deletes the object.
class FormatList final : public FormatEnumerator {
public:
    explicit FormatList(std::vector<FormatEtc> formats) : formats_(std::move(formats)) {}
    Uint AddRef() override { return ++references_; }
    Uint Release() override {
        // The result is kept in a local because the members can't be read after the delete.
        const Uint left = --references_;
        if (left == 0)
            delete this;
        return left;
    }
    Hresult Next(Uint count, FormatEtc* out, Uint* fetched) override {
        Uint n = 0;
        for (; n < count && next_ < formats_.size(); ++n)
            out[n] = formats_[next_++];
        if (fetched)
            *fetched = n;
        // S_FALSE tells the caller that the list ended before the full count was delivered.
        return n == count ? S_OK : S_FALSE;
    }
    Hresult Skip(Uint count) override {
        // Clamped to what is left: with 5 formats and next_ at 3, Skip(4) moves to 5 and returns
        // S_FALSE.
        const size_t left = formats_.size() - next_;
        next_ += std::min<size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    Hresult Reset() override {
        next_ = 0;
        return S_OK;
    }

private:
    std::vector<FormatEtc> formats_;
    size_t next_ = 0;
    std::atomic<Uint> references_{1};
};

} // namespace

FormatEnumerator* make_format_enumerator(std::vector<FormatEtc> formats) {
    return new FormatList(std::move(formats));
}

// Checks the window and the action and reports success; no filter is stored.
Bool ChangeWindowMessageFilterEx(Hwnd hwnd, Uint, Dword action, void*) {
    if (!IsWindow(hwnd) || action > MSGFLT_DISALLOW) {
        set_last_error(IsWindow(hwnd) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return 1;
}

void DragAcceptFiles(Hwnd hwnd, Bool accept) {
    std::lock_guard lock(user().mutex);
    if (Window* w = find_window(hwnd))
        w->ex_style = accept ? (w->ex_style | WS_EX_ACCEPTFILES) : (w->ex_style & ~WS_EX_ACCEPTFILES);
}

Uint DragQueryFileW(Hdrop drop, Uint index, char16_t* buffer, Uint size) {
    const std::optional<DropBlock> block = read_drop(drop);
    if (!block)
        return 0;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    if (index == 0xFFFFFFFF)
        return static_cast<Uint>(block->names.size());
    if (index >= block->names.size())
        return 0;
    const std::u16string& name = block->names[index];
    // The length without the terminator, so a caller has to allocate one more character.
    if (!buffer)
        return static_cast<Uint>(name.size());
    if (size == 0)
        return 0;
    // One place is kept for the terminator. A name of 10 characters in a buffer of 4 gives 3
    // characters and returns 3.
    const size_t n = std::min<size_t>(name.size(), size - 1);
    std::copy_n(name.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<Uint>(n);
}

Bool DragQueryPoint(Hdrop drop, Point* point) {
    const std::optional<DropBlock> block = read_drop(drop);
    if (!block || !point)
        return 0;
    *point = block->header.pt;
    // The point is filled in either way; the result only says whether it lies in the client area.
    return block->header.fNC ? 0 : 1;
}

void DragFinish(Hdrop drop) {
    // The receiver of WM_DROPFILES owns the block and gives it up here, so the handle must not be
    // queried afterwards.
    GlobalFree(reinterpret_cast<Hglobal>(drop));
}

namespace test {

// Plays a whole drag along the path, calling the targets as a drag source would: DragEnter on
// arrival, DragOver while staying, then either Drop or DragLeave. Returns the effect of the drop,
// or none.
Dword drag_from_outside(DataObject* data, const std::vector<Point>& path, Dword keys, bool drop) {
    constexpr Dword kAllowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    DropTarget* current = nullptr;
    Hwnd current_window = nullptr;
    Dword effect = DROPEFFECT_NONE;
    auto leave = [&] {
        if (current) {
            current->DragLeave();
            current->Release();
            current = nullptr;
        }
    };
    for (const Point& at : path) {
        Hwnd owner = nullptr;
        DropTarget* under = target_of(WindowFromPoint(at), &owner);
        if (under && owner == current_window && under == current) {
            // target_of added a reference on each step, and the one held in `current` is enough
            // while the drag stays on the same target.
            under->Release();
            // Reset to all allowed effects before each call, since the target narrows the value in
            // place and an earlier refusal must not stick.
            effect = kAllowed;
            if (current->DragOver(keys, at, &effect) != S_OK)
                effect = DROPEFFECT_NONE;
            continue;
        }
        leave();
        // Takes over the reference from target_of; it is given back by leave() or after the drop.
        // It is null over windows without a target.
        current = under;
        current_window = owner;
        effect = kAllowed;
        if (current && current->DragEnter(data, keys, at, &effect) != S_OK)
            effect = DROPEFFECT_NONE;
    }
    if (!current)
        return DROPEFFECT_NONE;
    // A drag that is called off or refused ends with DragLeave, so the target can undo its
    // feedback.
    if (!drop || effect == DROPEFFECT_NONE || path.empty()) {
        leave();
        return DROPEFFECT_NONE;
    }
    // Drops extra bits such as DROPEFFECT_SCROLL, leaving the effects the target last agreed to.
    effect &= kAllowed;
    if (current->Drop(data, keys, path.back(), &effect) != S_OK)
        effect = DROPEFFECT_NONE;
    // Drop itself ends the drag, so no DragLeave follows and only the reference is given back.
    current->Release();
    return effect;
}

bool drop_files(Hwnd hwnd, const std::vector<std::u16string>& names, Point point) {
    Hwnd target = hwnd;
    // The nearest window up the parent chain that accepts files gets the drop; if there is none,
    // nothing is allocated or posted.
    for (; target; target = GetAncestor(target, GA_PARENT))
        if (GetWindowLongPtrW(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)
            break;
    if (!target)
        return false;
    // The point arrives in the client coordinates of `hwnd`, but the receiver reads it in its own.
    MapWindowPoints(hwnd, target, &point, 1);
    Rect client;
    GetClientRect(target, &client);
    DropFiles header;
    header.pFiles = sizeof(DropFiles);
    header.pt = point;
    header.fNC =
        point.x < client.left || point.y < client.top || point.x >= client.right || point.y >= client.bottom;
    header.fWide = 1;
    std::u16string list;
    // Every name gets its own terminator and one more closes the list: "a" and "b" make 5 units,
    // or 10 bytes after the header.
    for (const std::u16string& name : names)
        list += name + u'\0';
    list += u'\0';
    const size_t bytes = sizeof(DropFiles) + list.size() * sizeof(char16_t);
    const Hglobal memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    auto* block = static_cast<uint8_t*>(GlobalLock(memory));
    if (!block)
        return false;
    std::memcpy(block, &header, sizeof header);
    std::memcpy(block + sizeof header, list.data(), list.size() * sizeof(char16_t));
    GlobalUnlock(memory);
    // Once posted, the block belongs to the receiver, who frees it with DragFinish. If the post
    // fails nobody else will, so it is freed here.
    if (!PostMessageW(target, WM_DROPFILES, reinterpret_cast<Wparam>(memory), 0)) {
        GlobalFree(memory);
        return false;
    }
    return true;
}

} // namespace test

} // namespace plat::win
