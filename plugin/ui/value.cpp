/*
 * Keeps one zero-terminated UTF-16 text as the master and derives the other forms from it when
 * asked. Setters convert their input and end in Store or Append, which call Reserve for room; when
 * Reserve grows the master it also replaces both derived buffers, so pointers handed out before
 * are dead. Getters refill the UTF-8 buffer or the scratch copy on each call. The list class adds
 * cached split items, checked against a fresh split before they are handed out again.
 */
#include "plugin/ui/value.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/ui/lists.h"

#include <cstring>
#include <string>

namespace {

bool is_space(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

} // namespace

CKRZ_Value::CKRZ_Value() : text_(new char16_t[256]()) {}

CKRZ_Value::CKRZ_Value(const char* utf8) : CKRZ_Value() {
    SetUtf8(utf8);
}

CKRZ_Value::~CKRZ_Value() {
    Free();
}

// capacity_ counts the terminator, so n equal to it is already too large: with 256 units, a text
// of 255 fits and one of 256 grows the buffer to 257. No spare room is added, so repeated appends
// past the limit reallocate each time.
void CKRZ_Value::Reserve(int32_t n, bool keep) {
    if (n < capacity_) {
        return;
    }
    capacity_ = n + 1;
    std::unique_ptr<char16_t[]> text(new char16_t[capacity_]());
    if (keep && text_) {
        std::memcpy(text.get(), text_.get(), (btk::u16::length(text_.get()) + 1) * sizeof(char16_t));
    }
    text_ = std::move(text);
    utf8_.reset(new char[capacity_]());
    utf8_size_ = capacity_;
    wide_copy_.reset(new char16_t[capacity_]());
}

void CKRZ_Value::Store(const char16_t* text, int32_t n) {
    Reserve(n, false);
    std::memcpy(text_.get(), text, n * sizeof(char16_t));
    text_[n] = 0;
}

CKRZ_Value& CKRZ_Value::SetWide(const char16_t* text) {
    if (text) {
        std::u16string copy(btk::u16::view(text)); // the argument may be this value's own copy
        Store(copy.c_str(), int32_t(copy.size()));
    }
    return *this;
}

void CKRZ_Value::SetUtf8(const char* text) {
    if (text) {
        // Room is made by the byte count, as the converted text is never longer.
        std::u16string wide = btk::u16::from_utf8(text);
        // Both the conversion and strlen read the argument before Reserve can release the buffer
        // it may point into. The byte count also sets the capacity: 300 bytes holding 150 two-byte
        // letters leave room for 300 units, and Store's own Reserve then finds enough.
        Reserve(int32_t(std::strlen(text)), false);
        Store(wide.c_str(), int32_t(wide.size()));
    }
}

void CKRZ_Value::SetInt(int32_t value) {
    SetWide(btk::u16::number(value).c_str());
}

void CKRZ_Value::SetBool(int flag) {
    SetWide(flag == 1 ? u"YES" : u"NO");
}

void CKRZ_Value::SetBool(bool value) {
    SetWide(value ? u"YES" : u"NO");
}

void CKRZ_Value::Append(const char16_t* text) {
    if (!text) {
        return;
    }
    // Copied first, as the argument may point into a buffer that Reserve replaces. The last copy
    // then brings the terminator along.
    std::u16string added(btk::u16::view(text));
    int32_t length = GetLength();
    int32_t n = length + int32_t(added.size());
    Reserve(n, true);
    std::memcpy(text_.get() + length, added.c_str(), (added.size() + 1) * sizeof(char16_t));
}

void CKRZ_Value::AppendUtf8(const char* text) {
    if (text) {
        Append(btk::u16::from_utf8(text).c_str());
    }
}

void CKRZ_Value::AddListItem(const char16_t* item) {
    if (!item) {
        return;
    }
    // An empty first item leaves the text empty, so the next item takes its place: adding "", "a"
    // and "" gives "a; ".
    if (GetLength() == 0) {
        SetWide(item);
        return;
    }
    Append(u";");
    Append(item[0] ? item : u" ");
}

void CKRZ_Value::AddListItemUtf8(const char* item) {
    if (item) {
        AddListItem(btk::u16::from_utf8(item).c_str());
    }
}

// Empty items after the first stay empty here, unlike in AddListItem: "a", "", "b" becomes "a;;b".
void CKRZ_Value::SetList(int count, const char16_t* const* items) {
    for (int i = 0; i < count; ++i) {
        if (i == 0) {
            SetWide(items[i]);
        } else {
            Append(u";");
            Append(items[i]);
        }
    }
}

void CKRZ_Value::SetListUtf8(int count, const char* const* items) {
    for (int i = 0; i < count; ++i) {
        if (i == 0) {
            SetUtf8(items[i]);
        } else {
            Append(u";");
            AppendUtf8(items[i]);
        }
    }
}

int32_t CKRZ_Value::GetLength() const {
    return text_ ? int32_t(btk::u16::length(text_.get())) : 0;
}

const char* CKRZ_Value::GetUtf8() {
    if (!text_) {
        return nullptr;
    }
    std::string utf8 = btk::u16::to_utf8(text_.get());
    if (!utf8_) {
        ResizeUtf8(capacity_);
    }
    // UTF-8 can need more bytes than the master has units: 200 characters of three bytes take 601
    // with the terminator, over the initial 256.
    if (int32_t(utf8.size()) + 1 > utf8_size_) {
        ResizeUtf8(int32_t(utf8.size()) + 1);
    }
    std::memcpy(utf8_.get(), utf8.c_str(), utf8.size() + 1);
    return utf8_.get();
}

char16_t* CKRZ_Value::GetWideCopy() {
    if (!text_) {
        return nullptr;
    }
    if (!wide_copy_) {
        ResizeWideCopy(capacity_);
    }
    // Filled again on every call, so edits made in the copy are lost at the next one and do not
    // reach the master.
    std::memcpy(wide_copy_.get(), text_.get(), (GetLength() + 1) * sizeof(char16_t));
    return wide_copy_.get();
}

int32_t CKRZ_Value::GetInt() const {
    const char16_t* p = text_.get();
    if (!p) {
        return 0;
    }
    while (is_space(*p)) {
        ++p;
    }
    bool negative = *p == u'-';
    if (*p == u'-' || *p == u'+') {
        ++p;
    }
    long long value = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        value = value * 10 + (*p - u'0');
        // Clamping at 2147483648 inside the loop keeps a long row of digits from overflowing; that
        // value fits when negated, and the return cuts the positive case to 2147483647. Text such
        // as " -12ab" gives -12.
        if (value > 0x80000000LL) {
            value = 0x80000000LL; // clamped as strtol does at the type's limits
        }
    }
    value = negative ? -value : value;
    return value > 0x7fffffffLL ? 0x7fffffff : int32_t(value);
}

bool CKRZ_Value::IsYes() const {
    if (!text_) {
        return false;
    }
    for (const char16_t* yes : {u"YES", u"Y", u"JA", u"J"}) {
        if (KRZ_CompareNoCase(text_.get(), yes) == 0) {
            return true;
        }
    }
    return false;
}

int CKRZ_Value::Compare(const char16_t* text) const {
    return KRZ_CompareNoCase(text_.get(), text);
}

int CKRZ_Value::CompareUtf8(const char* text) const {
    if (!text || !text_) {
        return -1;
    }
    return Compare(btk::u16::from_utf8(text).c_str());
}

// Exact comparison, unlike Compare: "Yes" and "YES" compare as 0 there but are not equal here. A
// missing side makes it false, and Differs is its exact negation.
bool CKRZ_Value::Equals(const char16_t* text) const {
    return text_ && text && btk::u16::view(text_.get()) == btk::u16::view(text);
}

bool CKRZ_Value::Differs(const char16_t* text) const {
    return !text_ || !text || btk::u16::view(text_.get()) != btk::u16::view(text);
}

bool CKRZ_Value::EqualsUtf8(const char* text) const {
    return text && Equals(btk::u16::from_utf8(text).c_str());
}

void CKRZ_Value::Free() {
    text_.reset();
    utf8_.reset();
    utf8_size_ = 0;
    wide_copy_.reset();
}

void CKRZ_Value::ResizeUtf8(int32_t size) {
    utf8_.reset(new char[size]());
    utf8_size_ = size;
}

void CKRZ_Value::ResizeWideCopy(int32_t size) {
    wide_copy_.reset(new char16_t[size]());
}

namespace {

// The cache holds the present split when a fresh one has as many items, each equal in ASCII case.
template <typename Char, typename Split>
bool current(Char** cached, int32_t count, const Char* text, Split split) {
    // Each check pays for a full split that is thrown away afterwards, but while it matches, the
    // cached array stays in place and pointers into it remain valid.
    Char** fresh = nullptr;
    int n = 0;
    split(text, &fresh, &n);
    bool same = n == count;
    for (int i = 0; same && i < n; ++i) {
        std::basic_string_view<Char> a(cached[i]), b(fresh[i]);
        same = a.size() == b.size();
        for (std::size_t k = 0; same && k < a.size(); ++k) {
            auto fold = [](Char c) { return c >= 'a' && c <= 'z' ? Char(c - 'a' + 'A') : c; };
            same = fold(a[k]) == fold(b[k]);
        }
    }
    KRZ_FreeStringArray(n, fresh);
    return same;
}

} // namespace

CKRZ_ValArray::~CKRZ_ValArray() {
    KRZ_FreeStringArray(wide_count_, wide_items_);
    KRZ_FreeStringArray(utf8_count_, utf8_items_);
}

char16_t** CKRZ_ValArray::GetWideItems() {
    // A count of -1 means never split, which differs from 0 for a split without items.
    if (wide_count_ >= 0 && current(wide_items_, wide_count_, GetWide(), KRZ_SplitListWide)) {
        return wide_items_;
    }
    KRZ_FreeStringArray(wide_count_, wide_items_);
    int n = 0;
    KRZ_SplitListWide(GetWide(), &wide_items_, &n);
    wide_count_ = n;
    return wide_items_;
}

char** CKRZ_ValArray::GetUtf8Items() {
    std::string utf8 = btk::u16::to_utf8(GetWide());
    if (utf8_count_ >= 0 && current(utf8_items_, utf8_count_, utf8.c_str(), KRZ_SplitListUtf8)) {
        return utf8_items_;
    }
    KRZ_FreeStringArray(utf8_count_, utf8_items_);
    int n = 0;
    KRZ_SplitListUtf8(utf8.c_str(), &utf8_items_, &n);
    utf8_count_ = n;
    return utf8_items_;
}

int CKRZ_ValArray::IndexOf(const char16_t* item) {
    // Only a missing split is made here; after the text changes, GetWideItems must run first for
    // the search to see the new items.
    if (wide_count_ < 0) {
        GetWideItems();
    }
    for (int i = 0; i < wide_count_; ++i) {
        if (KRZ_CompareNoCase(wide_items_[i], item) == 0) {
            return i;
        }
    }
    return -1;
}
