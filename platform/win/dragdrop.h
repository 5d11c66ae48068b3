// Drag and drop between programs: the thread's OLE state, drop targets registered for windows,
// the data a drag carries, and the file lists of WM_DROPFILES. The drags themselves come from
// other programs, which tests play (test::drag_from_outside, test::drop_files).
#pragma once

#include "platform/win/gdi.h"
#include "platform/win/types.h"

#include <string>
#include <vector>

namespace plat::win {

inline constexpr Hresult S_OK = 0;
inline constexpr Hresult S_FALSE = 1;
inline constexpr Hresult E_INVALIDARG = static_cast<Hresult>(0x80070057);
inline constexpr Hresult DV_E_FORMATETC = static_cast<Hresult>(0x80040064);
inline constexpr Hresult DRAGDROP_E_NOTREGISTERED = static_cast<Hresult>(0x80040100);
inline constexpr Hresult DRAGDROP_E_ALREADYREGISTERED = static_cast<Hresult>(0x80040101);
inline constexpr Hresult DRAGDROP_E_INVALIDHWND = static_cast<Hresult>(0x80040102);

inline constexpr Dword DROPEFFECT_NONE = 0;
inline constexpr Dword DROPEFFECT_COPY = 1;
inline constexpr Dword DROPEFFECT_MOVE = 2;
inline constexpr Dword DROPEFFECT_LINK = 4;
inline constexpr Dword DROPEFFECT_SCROLL = 0x80000000;

inline constexpr Uint WM_DROPFILES = 0x0233;
inline constexpr Dword WS_EX_ACCEPTFILES = 0x00000010;
inline constexpr uint16_t CF_HDROP = 15;
inline constexpr Dword DVASPECT_CONTENT = 1;
inline constexpr Dword TYMED_NULL = 0;
inline constexpr Dword TYMED_HGLOBAL = 1;
inline constexpr Dword DATADIR_GET = 1;

// S_OK for the thread's first initialisation, S_FALSE for each further one.
Hresult OleInitialize(void* reserved);
// Undoes one initialisation of the thread; more calls than initialisations do nothing.
void OleUninitialize();

struct FormatEtc {
    uint16_t cfFormat = 0;
    void* ptd = nullptr;
    Dword dwAspect = DVASPECT_CONTENT;
    int32_t lindex = -1;
    Dword tymed = TYMED_HGLOBAL;
};

inline constexpr Dword TYMED_FILE = 2;
inline constexpr Dword TYMED_GDI = 16;

// What GetData hands over; ReleaseStgMedium frees it unless another object is named to release it:
// global memory, a bitmap, or a file name allocated with new char16_t[].
class Unknown;
struct StgMedium {
    Dword tymed = TYMED_NULL;
    Hglobal hGlobal = nullptr;
    Hbitmap hBitmap = nullptr;
    char16_t* lpszFileName = nullptr;
    Unknown* pUnkForRelease = nullptr;
};

// Counted by reference: the object deletes itself (or whatever its owner chooses) when Release
// brings the count to 0.
class Unknown {
public:
    virtual Uint AddRef() = 0;
    virtual Uint Release() = 0;

protected:
    virtual ~Unknown() = default;
};

// The formats of a data object, one after another.
class FormatEnumerator : public Unknown {
public:
    // Up to `count` formats; S_OK when all came, S_FALSE when fewer did.
    virtual Hresult Next(Uint count, FormatEtc* formats, Uint* fetched) = 0;
    virtual Hresult Skip(Uint count) = 0;
    virtual Hresult Reset() = 0;

protected:
    ~FormatEnumerator() override = default;
};

// An enumerator over a list, with one reference held by the caller.
FormatEnumerator* make_format_enumerator(std::vector<FormatEtc> formats);

// The data of a drag. EnumFormatEtc gives an enumerator of the formats in the direction asked
// (DATADIR_GET), with a reference for the caller.
class DataObject : public Unknown {
public:
    virtual Hresult GetData(const FormatEtc* format, StgMedium* medium) = 0;
    virtual Hresult QueryGetData(const FormatEtc* format) = 0;
    virtual Hresult EnumFormatEtc(Dword direction, FormatEnumerator** formats) = 0;

protected:
    ~DataObject() override = default;
};

// A window's answer to drags over it. Points are the screen's; `effect` comes in as what the
// source allows and goes out as what the target would do.
class DropTarget : public Unknown {
public:
    virtual Hresult DragEnter(DataObject* data, Dword keys, Point screen, Dword* effect) = 0;
    virtual Hresult DragOver(Dword keys, Point screen, Dword* effect) = 0;
    virtual Hresult DragLeave() = 0;
    virtual Hresult Drop(DataObject* data, Dword keys, Point screen, Dword* effect) = 0;

protected:
    ~DropTarget() override = default;
};

// Lets a message from less privileged programs through; there are no privilege levels here, so
// every message already arrives.
inline constexpr Uint WM_COPYDATA = 0x004A;
inline constexpr Dword MSGFLT_RESET = 0;
inline constexpr Dword MSGFLT_ALLOW = 1;
inline constexpr Dword MSGFLT_DISALLOW = 2;
Bool ChangeWindowMessageFilterEx(Hwnd hwnd, Uint msg, Dword action, void* status);

// The window's target, held by reference until revoked.
Hresult RegisterDragDrop(Hwnd hwnd, DropTarget* target);
Hresult RevokeDragDrop(Hwnd hwnd);
void ReleaseStgMedium(StgMedium* medium);

// The block behind a WM_DROPFILES handle: this header, then the names, each ending in a 0, and a
// final 0. It may come from another program, so every offset and name is checked against the
// block's size; a name running past the end is not read.
struct DropFiles {
    Dword pFiles = 0; // offset of the first name
    Point pt;         // in the client coordinates of the window dropped on
    Bool fNC = 0;     // dropped on the frame
    Bool fWide = 0;   // names of char16_t, else bytes (UTF-8)
};
static_assert(sizeof(DropFiles) == 20);

struct HdropTag;
using Hdrop = HdropTag*;

// Sets or clears WS_EX_ACCEPTFILES.
void DragAcceptFiles(Hwnd hwnd, Bool accept);
// 0xFFFFFFFF gives the number of names; with no buffer, a name's length; else copies the name
// (cut to size - 1) and gives the characters copied. 0 for an index beyond the list.
Uint DragQueryFileW(Hdrop drop, Uint index, char16_t* buffer, Uint size);
// The drop point; true when it lies in the client area.
Bool DragQueryPoint(Hdrop drop, Point* point);
// Frees the block.
void DragFinish(Hdrop drop);

namespace test {

// Plays another program's drag over the path of screen points: the registered target under each
// point (the window's or its nearest ancestor's) gets DragEnter when the drag reaches it, DragOver
// as it moves on it, and DragLeave when the drag leaves it; at the end Drop when `drop` and the
// last answer was an effect, else DragLeave. Returns the effect of the drop (DROPEFFECT_NONE when
// nothing was dropped).
Dword drag_from_outside(DataObject* data, const std::vector<Point>& path, Dword keys, bool drop);
// Posts WM_DROPFILES with a block of the names (wide) to the window, or its nearest ancestor, that
// accepts files; `point` is in the window's client coordinates. False when none accepts them.
bool drop_files(Hwnd hwnd, const std::vector<std::u16string>& names, Point point);

} // namespace test

} // namespace plat::win
