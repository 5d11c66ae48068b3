/*
 * Reads and writes a file through a standard stream buffer in one of two ways: binary mode uses
 * the descriptor, text mode a runtime FILE. position_ is the file offset; the window maps offsets
 * onto the cache, and the dirty range inside it is not yet written. The get area is a peeked byte
 * or a block read ahead, so Settle() must first bring position_ in line with what the caller took.
 * WriteDirty() has to come before the cache is refilled or dropped. btkFileStream owns the buffer
 * and reopens it when a serializer switches between text and binary.
 */
#include "basictk/baselib/streamsrc/filestream.h"

#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "platform/paths/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

struct OpenWay {
    int flags;
    const char* letters;
};

// Only the read, write, append and truncate bits choose the way of opening.
bool way_of(uint32_t mode, OpenWay& way) {
    // Combinations not listed, 0 among them, are refused before the file is touched. 2 and 18 open
    // alike, so plain writing truncates, while 3, 10 and 11 keep the contents. Appending sets no
    // descriptor flag: WriteAt moves to the end before each write instead.
    switch (mode & (BTK_OPEN_READ | BTK_OPEN_WRITE | BTK_OPEN_APPEND | BTK_OPEN_TRUNCATE)) {
    case 1:
        way = {BTK_O_RDONLY, "r"};
        return true;
    case 2:
    case 18:
        way = {BTK_O_WRONLY | BTK_O_CREAT | BTK_O_TRUNC, "w"};
        return true;
    case 3:
    case 11:
        way = {BTK_O_RDWR | BTK_O_CREAT, "r+"};
        return true;
    case 10:
        way = {BTK_O_WRONLY | BTK_O_CREAT, "w"};
        return true;
    case 19:
        way = {BTK_O_RDWR | BTK_O_CREAT | BTK_O_TRUNC, "w+"};
        return true;
    default:
        return false;
    }
}

bool is_binary(btkIOSerializer* serializer) {
    auto* bytes = dynamic_cast<btkByteSerializer*>(serializer);
    return bytes != nullptr && bytes->IsBinary() != 0;
}

} // namespace

btkFileBuf::btkFileBuf(int32_t cache_size) {
    if (cache_size > 0) {
        cache_ = new char[static_cast<size_t>(cache_size)];
        cache_size_ = cache_size;
        owns_cache_ = true;
    }
}

btkFileBuf::~btkFileBuf() {
    // Close still writes from the cache, and a runtime stream may use it as its buffer, so it is
    // released afterwards.
    Close();
    ReleaseCache();
}

void btkFileBuf::ReleaseCache() {
    if (owns_cache_) {
        delete[] cache_;
    }
    cache_ = nullptr;
    cache_size_ = 0;
    owns_cache_ = false;
}

void btkFileBuf::SetBuffer(char* memory, int32_t size) {
    // Unwritten bytes lie in the old cache, so they go out before it is replaced; the emptied
    // window keeps old offsets from pointing into the new memory.
    Settle();
    WriteDirty();
    window_start_ = window_end_ = position_;
    ReleaseCache();
    if (memory != nullptr && size > 0) {
        cache_ = memory;
        cache_size_ = size;
    }
}

bool btkFileBuf::Open(const char* name, uint32_t mode) {
    return OpenFile(name, mode, false);
}

bool btkFileBuf::Reopen(const char* name, uint32_t mode) {
    return OpenFile(name, mode, true);
}

bool btkFileBuf::OpenFile(const char* name, uint32_t mode, bool keep_contents) {
    OpenWay way{};
    if (open_ || name == nullptr || !way_of(mode, way)) {
        return false;
    }
    // Reopen must not lose the contents, and mode 2 would truncate without being asked.
    if (keep_contents) {
        way.flags &= ~BTK_O_TRUNC;
    }
    int fd = btk_open(name, way.flags | BTK_O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    if ((mode & BTK_OPEN_BINARY) == 0) {
        text_writing_ = false;
        stream_ = btk_fdopen(fd, way.letters);
        if (stream_ == nullptr) {
            btk_close(fd);
            return false;
        }
        if (cache_ != nullptr) {
            setvbuf(stream_, cache_, _IOFBF, static_cast<size_t>(cache_size_));
        } else {
            setvbuf(stream_, nullptr, _IONBF, 0);
        }
    }
    fd_ = fd;
    open_ = true;
    owns_handle_ = true;
    mode_ = mode & ~(BTK_OPEN_AT_END | BTK_OPEN_TRUNCATE);
    window_start_ = window_end_ = dirty_start_ = dirty_end_ = 0;
    position_ = (mode & BTK_OPEN_AT_END) != 0 ? FileEnd() : 0;
    if (stream_ != nullptr && position_ != 0) {
        fseeko(stream_, position_, SEEK_SET);
    }
    return true;
}

bool btkFileBuf::OpenTemporary(bool append, btkFSEntry* entry) {
    if (open_) {
        return false;
    }
    std::string folder = plat::temp_dir();
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "fb%08llx.tmp",
                      static_cast<unsigned long long>(random() & 0xFFFFFFFFu));
        std::string path = folder + "/" + name;
        // Exclusive creation fails on a name in use; that error draws another name, up to 100
        // tries in all. Any other error ends the search.
        int fd = btk_open(path.c_str(), BTK_O_RDWR | BTK_O_CREAT | BTK_O_EXCL | BTK_O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return false;
        }
        if (entry != nullptr) {
            entry->SetPath(path);
        } else {
            // Without an entry to hold the path the name goes at once; the data lives until the
            // descriptor is closed.
            btk_unlink(path.c_str());
        }
        fd_ = fd;
        open_ = true;
        owns_handle_ = true;
        mode_ = BTK_OPEN_READ | BTK_OPEN_WRITE | BTK_OPEN_BINARY | (append ? uint32_t{BTK_OPEN_APPEND} : 0u);
        position_ = window_start_ = window_end_ = dirty_start_ = dirty_end_ = 0;
        return true;
    }
    return false;
}

void btkFileBuf::TextDirection(bool writing) {
    // The C library requires a positioning call between reading and writing on one stream, so a
    // change of direction seeks to where the stream already stands.
    if (stream_ != nullptr && writing != text_writing_) {
        fseeko(stream_, ftello(stream_), SEEK_SET);
        text_writing_ = writing;
    }
}

int64_t btkFileBuf::RawRead(void* destination, int64_t count) {
    if (stream_ != nullptr) {
        TextDirection(false);
        size_t got = std::fread(destination, 1, static_cast<size_t>(count), stream_);
        return got == 0 && std::ferror(stream_) ? -1 : static_cast<int64_t>(got);
    }
    long got;
    while ((got = btk_pread(fd_, destination, static_cast<size_t>(count), position_)) < 0 && errno == EINTR) {
    }
    return got;
}

int64_t btkFileBuf::RawWrite(const void* source, int64_t count) {
    if (stream_ != nullptr) {
        TextDirection(true);
        bool ok = count == 1 ? std::fputc(*static_cast<const unsigned char*>(source), stream_) != EOF
                             : std::fwrite(source, 1, static_cast<size_t>(count), stream_) ==
                                   static_cast<size_t>(count);
        return ok ? count : -1;
    }
    // pwrite may take part of the data, so the loop goes on behind what was written: after 3000 of
    // 4096 bytes it writes 1096 at position_ + 3000. A result of zero counts as failure, which
    // keeps the loop from running forever. position_ itself is left for the caller to move.
    int64_t done = 0;
    while (done < count) {
        long put = btk_pwrite(fd_, static_cast<const char*>(source) + done, static_cast<size_t>(count - done),
                              position_ + done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return -1;
        }
        done += put;
    }
    return count;
}

bool btkFileBuf::SetLength(int64_t length, int64_t position) {
    Settle();
    // Pending bytes go out before the cut; written later, they could lengthen the file again. The
    // window is dropped afterwards as it may hold bytes beyond the new end. A negative position
    // argument leaves the current one.
    if (!WriteDirty() || !FlushRuntime() || btk_ftruncate(fd_, length) != 0) {
        return false;
    }
    window_start_ = window_end_ = position_;
    if (position >= 0) {
        return Seek(position, SEEK_SET) >= 0;
    }
    return true;
}

int64_t btkFileBuf::Seek(int64_t offset, int origin) {
    pos_type result = seekoff(offset,
                              origin == SEEK_SET   ? std::ios_base::beg
                              : origin == SEEK_CUR ? std::ios_base::cur
                                                   : std::ios_base::end,
                              std::ios_base::in | std::ios_base::out);
    return static_cast<int64_t>(result);
}

bool btkFileBuf::FlushRuntime() {
    return stream_ == nullptr || std::fflush(stream_) == 0;
}

int64_t btkFileBuf::Tell() {
    Settle();
    if (stream_ != nullptr) {
        return ftello(stream_);
    }
    return open_ ? position_ : -1;
}

bool btkFileBuf::CloseFile() {
    bool closed;
    if (stream_ != nullptr) {
        closed = btk_fclose(stream_) == 0;
    } else {
        closed = btk_close(fd_) == 0;
    }
    stream_ = nullptr;
    fd_ = -1;
    return closed;
}

bool btkFileBuf::Close() {
    bool ok = true;
    if (open_ && owns_handle_) {
        Settle();
        // The file is closed even when the last write failed, and either failure makes the result
        // false. A second call finds nothing open and returns true.
        bool written = WriteDirty();
        ok = CloseFile() && written;
    }
    setg(nullptr, nullptr, nullptr);
    open_ = false;
    owns_handle_ = false;
    mode_ = 0;
    return ok;
}

void btkFileBuf::Settle() {
    if (eback() == nullptr) {
        return;
    }
    // Reading a block ahead has moved position_ to its end: after 100 bytes from offset 0, of
    // which the caller took 30, the 70 unread ones bring it back to 30.
    if (InReadAhead()) {
        // The file stands where the caller's reading stopped.
        const int64_t unread = egptr() - gptr();
        if (unread > 0) {
            position_ -= unread;
            if (stream_ != nullptr) {
                fseeko(stream_, -unread, SEEK_CUR);
            }
        }
        setg(nullptr, nullptr, nullptr);
        return;
    }
    // A peek left position_ and the stream before the byte, so both step over it if it was taken;
    // otherwise nothing moves.
    if (gptr() == egptr()) {
        // The peeked byte was taken by the caller.
        if (stream_ != nullptr) {
            getc_unlocked(stream_);
        }
        ++position_;
    }
    setg(nullptr, nullptr, nullptr);
}

bool btkFileBuf::WriteDirty() {
    if (dirty_end_ <= dirty_start_) {
        return true;
    }
    // RawWrite writes at position_, so it stands at the dirty start for the call. On failure the
    // range stays dirty and a later call tries again; on success the window remains valid for
    // reading.
    int64_t saved = position_;
    position_ = dirty_start_;
    int64_t put = RawWrite(cache_ + (dirty_start_ - window_start_), dirty_end_ - dirty_start_);
    position_ = saved;
    if (put != dirty_end_ - dirty_start_) {
        return false;
    }
    dirty_start_ = dirty_end_ = 0;
    return true;
}

int64_t btkFileBuf::FileEnd() {
    if (stream_ != nullptr) {
        std::fflush(stream_);
    }
    btk_file_status info{};
    if (btk_fd_status(fd_, &info) != 0) {
        return -1;
    }
    // Bytes still in the cache belong to the file: with 100 on disk and a dirty range from 90 to
    // 120, the end is 120.
    return std::max<int64_t>(info.size, dirty_end_);
}

int64_t btkFileBuf::ReadAt(char* destination, int64_t count) {
    if (!WriteDirty()) {
        return -1;
    }
    if (!Cached()) {
        int64_t got = RawRead(destination, count);
        if (got > 0) {
            position_ += got;
        }
        return got;
    }
    int64_t done = 0;
    bool short_refill = false;
    while (done < count) {
        if (position_ >= window_start_ && position_ < window_end_) {
            int64_t take = std::min(count - done, window_end_ - position_);
            std::memcpy(destination + done, cache_ + (position_ - window_start_), static_cast<size_t>(take));
            done += take;
            position_ += take;
            continue;
        }
        if (short_refill) {
            break;
        }
        // Refills ask for a whole cache. One that comes back short is taken as the end of the file
        // and no further read is made: with a 4096-byte cache and 4500 bytes left, a request for
        // 5000 refills 4096, then 404, and returns 4500.
        int64_t got = RawRead(cache_, cache_size_);
        if (got < 0) {
            // What was copied before is no short read: the read failed.
            return -1;
        }
        window_start_ = position_;
        window_end_ = position_ + got;
        short_refill = got < cache_size_;
        if (got == 0) {
            break;
        }
    }
    return done;
}

int64_t btkFileBuf::WriteAt(const char* source, int64_t count) {
    // The end is found anew for each append and includes cached bytes, so a seek between writes
    // does not change where they land.
    if ((mode_ & BTK_OPEN_APPEND) != 0) {
        int64_t end = FileEnd();
        if (end < 0) {
            return -1;
        }
        if (stream_ != nullptr) {
            fseeko(stream_, end, SEEK_SET);
        }
        position_ = end;
    }
    if (!Cached()) {
        int64_t put = RawWrite(source, count);
        if (put < 0 || (cache_ == nullptr && !FlushRuntime())) {
            return -1;
        }
        position_ += put;
        return put;
    }
    // Standing exactly at the window's end is allowed, as the write then extends it. Anywhere else
    // outside, the write would not join the cached bytes, so the window starts afresh at
    // position_.
    if (position_ < window_start_ || position_ > window_end_) {
        if (!WriteDirty()) {
            return -1;
        }
        window_start_ = window_end_ = position_;
    }
    bool dirty = dirty_end_ > dirty_start_;
    // The dirty bytes must form one range. With 10 to 20 dirty, a write at 20 joins it, one at 25
    // does not.
    bool touches_dirty = !dirty || (position_ >= dirty_start_ && position_ <= dirty_end_);
    if (touches_dirty && position_ - window_start_ + count <= cache_size_) {
        std::memcpy(cache_ + (position_ - window_start_), source, static_cast<size_t>(count));
        dirty_start_ = dirty ? dirty_start_ : position_;
        dirty_end_ = std::max(dirty ? dirty_end_ : position_, position_ + count);
        window_end_ = std::max(window_end_, position_ + count);
        position_ += count;
        return count;
    }
    // Makes room by dropping the clean bytes in front of the dirty range. With a cache of 100, a
    // window from 0 to 100, 80 to 100 dirty and 30 bytes to write at 100, the dirty bytes move to
    // the front and the range 80 to 130 takes 50.
    if (dirty && touches_dirty && std::max(dirty_end_, position_ + count) - dirty_start_ <= cache_size_) {
        std::memmove(cache_, cache_ + (dirty_start_ - window_start_),
                     static_cast<size_t>(dirty_end_ - dirty_start_));
        window_start_ = dirty_start_;
        window_end_ = dirty_end_;
        std::memcpy(cache_ + (position_ - window_start_), source, static_cast<size_t>(count));
        dirty_end_ = std::max(dirty_end_, position_ + count);
        window_end_ = dirty_end_;
        position_ += count;
        return count;
    }
    if (!WriteDirty()) {
        return -1;
    }
    // The old window is given up. Data that fits becomes the new dirty window; larger data goes
    // straight to the file, and the window is emptied because it could hold outdated bytes.
    if (count <= cache_size_) {
        std::memcpy(cache_, source, static_cast<size_t>(count));
        window_start_ = dirty_start_ = position_;
        window_end_ = dirty_end_ = position_ + count;
        position_ += count;
        return count;
    }
    int64_t put = RawWrite(source, count);
    if (put < 0) {
        return -1;
    }
    position_ += put;
    window_start_ = window_end_ = position_;
    return put;
}

// No put area is set up here, so single characters arrive one by one. End-of-file as the argument
// asks for a flush.
btkFileBuf::int_type btkFileBuf::overflow(int_type c) {
    Settle();
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return sync() == 0 ? traits_type::not_eof(c) : traits_type::eof();
    }
    if ((mode_ & BTK_OPEN_WRITE) == 0) {
        return traits_type::eof();
    }
    char byte = traits_type::to_char_type(c);
    return WriteAt(&byte, 1) == 1 ? c : traits_type::eof();
}

btkFileBuf::int_type btkFileBuf::underflow() {
    if (gptr() != nullptr && gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    Settle();
    if ((mode_ & BTK_OPEN_READ) == 0) {
        return traits_type::eof();
    }
    if (ReadsAhead()) {
        constexpr int64_t kAhead = 65536;
        if (!ahead_) {
            ahead_.reset(new char[kAhead]);
        }
        const int64_t got = ReadAt(ahead_.get(), kAhead);
        if (got <= 0) {
            return traits_type::eof();
        }
        setg(ahead_.get(), ahead_.get(), ahead_.get() + got);
        return traits_type::to_int_type(*gptr());
    }
    // Peek: the byte stays at the position until the caller takes it.
    int64_t saved = position_;
    if (stream_ != nullptr) {
        if (!WriteDirty()) {
            return traits_type::eof();
        }
        TextDirection(false);
        // One thread uses a stream: the runtime stream's own lock is not needed.
        int c = getc_unlocked(stream_);
        if (c == EOF) {
            return traits_type::eof();
        }
        std::ungetc(c, stream_);
        slot_ = static_cast<char>(c);
    } else if (ReadAt(&slot_, 1) != 1) {
        return traits_type::eof();
    }
    // ReadAt moved on by one byte, which a peek must not do, so position_ is put back, just as
    // ungetc did for the runtime stream.
    position_ = saved;
    setg(&slot_, &slot_, &slot_ + 1);
    return traits_type::to_int_type(slot_);
}

// Takes a byte without the peek slot: position_ advances at once and nothing is left to settle.
// With read-ahead it takes from the block that underflow() fills.
btkFileBuf::int_type btkFileBuf::uflow() {
    if (ReadsAhead()) {
        if (traits_type::eq_int_type(underflow(), traits_type::eof())) {
            return traits_type::eof();
        }
        const int_type c = traits_type::to_int_type(*gptr());
        gbump(1);
        return c;
    }
    Settle();
    if ((mode_ & BTK_OPEN_READ) == 0) {
        return traits_type::eof();
    }
    if (stream_ != nullptr) {
        TextDirection(false);
        int c = getc_unlocked(stream_);
        if (c == EOF) {
            return traits_type::eof();
        }
        ++position_;
        return c;
    }
    char byte;
    return ReadAt(&byte, 1) == 1 ? traits_type::to_int_type(byte) : traits_type::eof();
}

std::streamsize btkFileBuf::xsgetn(char* destination, std::streamsize count) {
    std::streamsize taken = 0;
    // The block read ahead is used first: with 30 bytes left in it, a request for 100 copies 30
    // and reads 70 more. Settle() then drops the block so that ReadAt starts at the right offset.
    // An error in that second read still reports the 30.
    if (InReadAhead() && count > 0) {
        taken = std::min<std::streamsize>(count, egptr() - gptr());
        std::memcpy(destination, gptr(), static_cast<size_t>(taken));
        gbump(static_cast<int>(taken));
    }
    Settle();
    if ((mode_ & BTK_OPEN_READ) == 0 || count - taken <= 0) {
        return taken;
    }
    int64_t got = ReadAt(destination + taken, count - taken);
    return taken + (got < 0 ? 0 : got);
}

std::streamsize btkFileBuf::xsputn(const char* source, std::streamsize count) {
    Settle();
    if ((mode_ & BTK_OPEN_WRITE) == 0 || count <= 0) {
        return 0;
    }
    // All or nothing: a failed write reports 0 even if part of it reached the file.
    int64_t put = WriteAt(source, count);
    return put < 0 ? 0 : put;
}

btkFileBuf::pos_type btkFileBuf::seekoff(off_type offset, std::ios_base::seekdir direction,
                                         std::ios_base::openmode) {
    Settle();
    if (!open_) {
        return pos_type(off_type(-1));
    }
    int64_t target;
    if (direction == std::ios_base::beg) {
        target = offset;
    } else if (direction == std::ios_base::cur) {
        if (stream_ != nullptr) {
            position_ = ftello(stream_);
        }
        target = position_ + offset;
    } else {
        if (!WriteDirty()) {
            return pos_type(off_type(-1));
        }
        int64_t end = FileEnd();
        if (end < 0) {
            return pos_type(off_type(-1));
        }
        target = end + offset;
    }
    if (target < 0) {
        return pos_type(off_type(-1));
    }
    // A target inside the window or at its end keeps the cached and dirty bytes; leaving the
    // window writes the dirty ones first. Targets beyond the end of the file are accepted.
    if ((target < window_start_ || target > window_end_) && !WriteDirty()) {
        return pos_type(off_type(-1));
    }
    if (stream_ != nullptr && fseeko(stream_, target, SEEK_SET) != 0) {
        return pos_type(off_type(-1));
    }
    position_ = target;
    return pos_type(target);
}

btkFileBuf::pos_type btkFileBuf::seekpos(pos_type position, std::ios_base::openmode which) {
    // Position -1, the usual failure value of a seek, means the end of the file here.
    if (static_cast<off_type>(position) == -1) {
        return seekoff(0, std::ios_base::end, which);
    }
    return seekoff(static_cast<off_type>(position), std::ios_base::beg, which);
}

int btkFileBuf::sync() {
    Settle();
    return WriteDirty() && FlushRuntime() ? 0 : -1;
}

bool btkFileStream::Open(const char* name, uint32_t mode, btkIOSerializer* serializer) {
    Close();
    btkFileBuf* buffer = CreateBuffer();
    if (is_binary(serializer)) {
        mode |= BTK_OPEN_BINARY;
    }
    if (!buffer->Open(name, mode)) {
        delete buffer;
        return false;
    }
    buffer_ = buffer;
    mode_ = mode;
    name_ = name;
    Attach(buffer, serializer);
    // When binary was asked for but the attached serializer is a text one, this call reopens the
    // file as text. It works from name_, mode_ and buffer_, so these are set before.
    OnSerializerChanged(Serializer());
    return OnOpen(name, mode, Serializer());
}

bool btkFileStream::DoClose() {
    bool closed = true;
    if (buffer_ != nullptr) {
        closed = buffer_->Close();
        delete buffer_;
        buffer_ = nullptr;
    }
    name_.clear();
    AttachInput(nullptr);
    AttachOutput(nullptr);
    mode_ = 0;
    if (owned_handle_ >= 0) {
        close(owned_handle_);
        owned_handle_ = -1;
    }
    return closed;
}

void btkFileStream::OnSerializerChanged(btkIOSerializer* serializer) {
    bool binary = is_binary(serializer);
    if (name_ == "$dummy" || binary == ((mode_ & BTK_OPEN_BINARY) != 0)) {
        return;
    }
    mode_ = binary ? (mode_ | BTK_OPEN_BINARY) : (mode_ & ~BTK_OPEN_BINARY);
    if (buffer_ == nullptr) {
        return;
    }
    // Reopen in the matching mode where it stood; a write-only mode truncates
    // by itself, so no truncation is applied again.
    int64_t position = buffer_->Tell();
    buffer_->Close();
    if (!buffer_->Reopen(name_.c_str(), mode_ & ~BTK_OPEN_TRUNCATE)) {
        SetState(BTK_STREAM_FAILED);
        return;
    }
    if (position > 0) {
        buffer_->Seek(position, SEEK_SET);
    }
}

// This and the output calls below drop the end-of-file bit that reading may have left, so output
// can follow input. The other state bits are not cleared here.
btkOStream& btkFileStream::Flush() {
    ClearStateBits(BTK_STREAM_EOF);
    return btkOStream::Flush();
}
btkOStream& btkFileStream::WriteBytes(const void* data, int64_t count) {
    ClearStateBits(BTK_STREAM_EOF);
    return btkOStream::WriteBytes(data, count);
}
btkOStream& btkFileStream::Apply(Manipulator manipulator) {
    ClearStateBits(BTK_STREAM_EOF);
    return btkOStream::Apply(manipulator);
}
btkOStream& btkFileStream::Write(btkIStream& source) {
    ClearStateBits(BTK_STREAM_EOF);
    return btkOStream::Write(source);
}
btkOStream& btkFileStream::Write(const btkString& text) {
    ClearStateBits(BTK_STREAM_EOF);
    return btkOStream::Write(text);
}
btkOStream& btkFileStream::Write(const char* text) {
    ClearStateBits(BTK_STREAM_EOF);
    return btkOStream::Write(text);
}
btkOStream& btkFileStream::Write(double value) {
    ClearStateBits(BTK_STREAM_EOF);
    return btkOStream::Write(value);
}
btkOStream& btkFileStream::Write(int16_t value) {
    ClearStateBits(BTK_STREAM_EOF);
    return btkOStream::Write(value);
}
btkOStream& btkFileStream::Write(unsigned char value) {
    ClearStateBits(BTK_STREAM_EOF);
    return btkOStream::Write(value);
}
btkOStream& btkFileStream::Write(int64_t value) {
    ClearStateBits(BTK_STREAM_EOF);
    return btkOStream::Write(value);
}
btkOStream& btkFileStream::Write(int32_t value) {
    ClearStateBits(BTK_STREAM_EOF);
    return btkOStream::Write(value);
}
btkOStream& btkFileStream::Write(char value) {
    ClearStateBits(BTK_STREAM_EOF);
    return btkOStream::Write(value);
}

// The buffer's descriptor is given when the mode allows reading; otherwise the owned handle, which
// is negative when there is none.
int btkFileStream::GetInputHandle() const {
    return (mode_ & BTK_OPEN_READ) != 0 && buffer_ != nullptr ? buffer_->Handle() : owned_handle_;
}

int btkFileStream::GetOutputHandle() const {
    return (mode_ & BTK_OPEN_WRITE) != 0 && buffer_ != nullptr ? buffer_->Handle() : owned_handle_;
}

void btkFileStream::SetOwnedHandle(int handle) {
    if (owned_handle_ >= 0) {
        close(owned_handle_);
    }
    owned_handle_ = handle;
}
