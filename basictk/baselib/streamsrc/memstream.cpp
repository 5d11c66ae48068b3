#include "basictk/baselib/streamsrc/memstream.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr int32_t kMemPageHeader = static_cast<int32_t>(sizeof(int32_t));
// DropLeading moves the page pointers in steps of this many.
constexpr int32_t kMemDropStep = 64;

char* mem_page_data(char* block) {
    return block + kMemPageHeader;
}

int32_t* mem_page_header(char* block) {
    return reinterpret_cast<int32_t*>(block);
}

} // namespace

btkMemoryArray::~btkMemoryArray() {
    Reset();
}

void btkMemoryArray::Reset() {
    FreePages(0, entries_);
    freemem(pages_);
    pages_ = nullptr;
    entries_ = 0;
    page_size_ = 0;
}

bool btkMemoryArray::SetUp(int32_t page_size, int32_t entries) {
    Reset();
    if (page_size <= 0) {
        return false;
    }
    page_size_ = page_size;
    if (!Resize(entries)) {
        Reset();
        return false;
    }
    return true;
}

int32_t btkMemoryArray::PageCount() const {
    int32_t count = 0;
    for (int32_t i = 0; i < entries_; ++i) {
        count += pages_[i] != nullptr ? 1 : 0;
    }
    return count;
}

char* btkMemoryArray::GetPage(int32_t index) {
    if (index < 0 || page_size_ <= 0) {
        return nullptr;
    }
    if (index >= entries_) {
        if (index > (std::numeric_limits<int32_t>::max() - 2) / 2 || !Resize(2 * index + 2)) {
            return nullptr;
        }
    }
    if (pages_[index] == nullptr) {
        // getmem_null hands out zero-filled memory, so a new page reads as zeros.
        char* block = static_cast<char*>(getmem_null(page_size_ + kMemPageHeader));
        if (block == nullptr) {
            return nullptr;
        }
        pages_[index] = block;
        OnNewPage(index, mem_page_data(block), mem_page_header(block));
    }
    return mem_page_data(pages_[index]);
}

bool btkMemoryArray::Locate(int64_t offset, char** data, int32_t* available) {
    if (offset < 0 || page_size_ <= 0 || offset / page_size_ > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    char* page = GetPage(static_cast<int32_t>(offset / page_size_));
    if (page == nullptr) {
        return false;
    }
    const int32_t within = static_cast<int32_t>(offset % page_size_);
    *data = page + within;
    *available = page_size_ - within;
    return true;
}

bool btkMemoryArray::Resize(int32_t entries) {
    if (entries < 0) {
        return false;
    }
    if (entries < entries_) {
        FreePages(entries, entries_ - entries);
    }
    char** table = nullptr;
    if (entries > 0) {
        table = static_cast<char**>(getmem_null(static_cast<int32_t>(sizeof(char*)) * entries));
        if (table == nullptr) {
            return false;
        }
        std::copy_n(pages_, std::min(entries, entries_), table);
    }
    freemem(pages_);
    pages_ = table;
    entries_ = entries;
    return true;
}

void btkMemoryArray::FreePages(int32_t first, int32_t count) {
    first = std::max(first, 0);
    const int32_t end = static_cast<int32_t>(std::min<int64_t>(int64_t{first} + count, entries_));
    for (int32_t i = first; i < end; ++i) {
        if (pages_[i] != nullptr) {
            OnFreePage(i, mem_page_data(pages_[i]), mem_page_header(pages_[i]));
            freemem(pages_[i]);
            pages_[i] = nullptr;
        }
    }
}

void btkMemoryArray::DropLeading(int64_t* offset) {
    if (page_size_ <= 0) {
        return;
    }
    const int64_t whole = *offset / page_size_;
    if (whole == 0 || whole >= entries_) {
        return;
    }
    int32_t left = static_cast<int32_t>(whole);
    char* moved[kMemDropStep];
    while (left > 0) {
        const int32_t step = std::min(left, kMemDropStep);
        std::copy_n(pages_, step, moved);
        std::memmove(pages_, pages_ + step, sizeof(char*) * static_cast<size_t>(entries_ - step));
        std::copy_n(moved, step, pages_ + entries_ - step);
        left -= step;
    }
    *offset -= whole * page_size_;
}

bool btkMemoryBuf::SetUp(int32_t page_size, int64_t capacity) {
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
    get_window_ = 0;
    put_window_ = 0;
    size_ = 0;
    if (page_size <= 0 || capacity < 0) {
        pages_.Reset();
        return false;
    }
    const int64_t entries = (capacity + page_size - 1) / page_size;
    if (entries > std::numeric_limits<int32_t>::max()) {
        pages_.Reset();
        return false;
    }
    return pages_.SetUp(page_size, static_cast<int32_t>(entries));
}

void btkMemoryBuf::OnWritten(int64_t position, const char*, int64_t count) {
    size_ = std::max(size_, position + count);
}

bool btkMemoryBuf::MapForWrite(int64_t position, char** data, int32_t* available) {
    return pages_.Locate(position, data, available);
}

bool btkMemoryBuf::MapForRead(int64_t position, char** data, int32_t* available) {
    if (position >= size_ || !pages_.Locate(position, data, available)) {
        return false;
    }
    *available = static_cast<int32_t>(std::min<int64_t>(*available, size_ - position));
    return true;
}

int64_t btkMemoryBuf::SetSize(int64_t size) {
    size_ = size;
    return size_;
}

void btkMemoryBuf::ReportPending() {
    if (pptr() > pbase()) {
        OnWritten(put_window_, pbase(), pptr() - pbase());
    }
}

btkMemoryBuf::int_type btkMemoryBuf::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    // Bytes still in the put area count as written, so a tied stream reads them.
    ReportPending();
    const int64_t position = ReadPosition();
    get_window_ = position;
    char* data = nullptr;
    int32_t available = 0;
    if (!MapForRead(position, &data, &available)) {
        setg(nullptr, nullptr, nullptr);
        return traits_type::eof();
    }
    setg(data, data, data + available);
    return traits_type::to_int_type(*data);
}

btkMemoryBuf::int_type btkMemoryBuf::overflow(int_type c) {
    ReportPending();
    put_window_ = WritePosition();
    setp(nullptr, nullptr);
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        // Truncates at the write position.
        SetSize(put_window_);
        if (ReadPosition() > size_) {
            get_window_ = ReadPosition();
            setg(nullptr, nullptr, nullptr);
        }
        return 120;
    }
    char* data = nullptr;
    int32_t available = 0;
    if (!MapForWrite(put_window_, &data, &available)) {
        return traits_type::eof();
    }
    setp(data, data + available);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

btkMemoryBuf::int_type btkMemoryBuf::pbackfail(int_type c) {
    const int64_t position = ReadPosition();
    if (position == 0) {
        return traits_type::eof();
    }
    char* data = nullptr;
    int32_t available = 0;
    if (!MapForWrite(position - 1, &data, &available)) {
        return traits_type::eof();
    }
    get_window_ = position - 1;
    const int64_t readable = std::max<int64_t>(1, std::min<int64_t>(available, size_ - get_window_));
    setg(data, data, data + readable);
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *data = traits_type::to_char_type(c);
    }
    return traits_type::to_int_type(*data);
}

btkMemoryBuf::pos_type btkMemoryBuf::seekoff(off_type offset, std::ios_base::seekdir direction,
                                             std::ios_base::openmode which) {
    const bool read_side = (which & std::ios_base::in) != 0;
    const bool write_side = (which & std::ios_base::out) != 0;
    int64_t target = 0;
    if (direction == std::ios_base::beg) {
        target = offset;
    } else if (direction == std::ios_base::cur) {
        if (read_side == write_side) {
            return pos_type(off_type(-1));
        }
        const int64_t current = read_side ? ReadPosition() : WritePosition();
        if (offset == 0) {
            return pos_type(current);
        }
        target = current + offset;
    } else {
        sync();
        target = size_ + offset;
    }
    if (target < 0) {
        return pos_type(off_type(-1));
    }
    const bool both = tie_;
    if (read_side || both) {
        get_window_ = target;
        setg(nullptr, nullptr, nullptr);
    }
    if (write_side || both) {
        ReportPending();
        put_window_ = target;
        setp(nullptr, nullptr);
    }
    return pos_type(target);
}

btkMemoryBuf::pos_type btkMemoryBuf::seekpos(pos_type position, std::ios_base::openmode which) {
    return seekoff(off_type(position), std::ios_base::beg, which);
}

int btkMemoryBuf::sync() {
    ReportPending();
    put_window_ = WritePosition();
    get_window_ = ReadPosition();
    setp(nullptr, nullptr);
    setg(nullptr, nullptr, nullptr);
    return 0;
}

bool btkMemStream::Open(int32_t page_size, btkIOSerializer* serializer) {
    Close();
    auto* buffer = new btkMemoryBuf();
    if (!buffer->SetUp(page_size, 0)) {
        delete buffer;
        return false;
    }
    return Attach(buffer, serializer);
}

bool btkMemStream::Attach(btkMemoryBuf* buffer, btkIOSerializer* serializer) {
    if (buffer == nullptr) {
        return false;
    }
    Close();
    buffer_ = buffer;
    btkIOStream::Attach(buffer, serializer != nullptr ? serializer : btkBinarySerializer::Instance());
    return true;
}

btkMemoryBuf* btkMemStream::Detach() {
    btkMemoryBuf* buffer = buffer_;
    buffer_ = nullptr;
    Close();
    return buffer;
}

bool btkMemStream::DoClose() {
    delete buffer_;
    buffer_ = nullptr;
    return true;
}

int64_t btkMemStream::Tell() {
    if (buffer_ == nullptr) {
        return -1;
    }
    return buffer_->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
}

int64_t btkMemStream::Size() {
    if (buffer_ == nullptr) {
        return -1;
    }
    const auto here = buffer_->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    const auto end = buffer_->pubseekoff(0, std::ios_base::end, std::ios_base::in);
    buffer_->pubseekpos(here, std::ios_base::in);
    return end;
}

bool btkMemStream::SeekRead(int64_t position, std::ios_base::seekdir direction) {
    if (buffer_ == nullptr ||
        buffer_->pubseekoff(position, direction, std::ios_base::in) == std::streampos(std::streamoff(-1))) {
        SetState(BTK_STREAM_FAILED);
        return false;
    }
    ClearStateBits(BTK_STREAM_EOF);
    return true;
}
