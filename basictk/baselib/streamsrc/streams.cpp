/*
 * Runs typed reads and writes through the stream's serializer and gathers failures in its state
 * bits. Each operation first checks that the state is zero, calls the serializer on the attached
 * buffer and passes the status to ApplyResult, so the first failure turns the later calls in a
 * chain into no-ops. A stream needs its buffer attached and Opened called before use. The block
 * copies at the end move raw bytes between two streams, and errno values are mapped to status
 * numbers.
 */
#include "basictk/baselib/streamsrc/streams.h"

#include <algorithm>
#include <cerrno>

// The stream counts as closed even when DoClose reports failure, so that failure is returned once
// and a second Close gives true.
bool btkStreamBase::Close() {
    if (!open_) {
        return true;
    }
    bool closed = DoClose();
    open_ = false;
    return closed;
}

// Stores the pointer before the hook runs, so the hook already sees the new serializer. Null is
// not replaced by the text serializer here, as it is in Opened.
void btkStreamBase::SetSerializer(btkIOSerializer* serializer) {
    serializer_ = serializer;
    OnSerializerChanged(serializer);
}

// Clears the state bits as well, so a stream opened again starts without its earlier errors.
void btkStreamBase::Opened(btkIOSerializer* serializer) {
    serializer_ = serializer != nullptr ? serializer : btkAsciiSerializer::Instance();
    open_ = true;
    state_ = 0;
}

// The codes are not bits: BTK_SER_WRITE_FAILED is 3, which used as a mask would set the EOF and
// FORMAT bits.
void btkStreamBase::ApplyResult(int32_t serializer_status) {
    switch (serializer_status) {
    case BTK_SER_END:
        SetState(BTK_STREAM_EOF);
        break;
    case BTK_SER_WRITE_FAILED:
        SetState(BTK_STREAM_FAILED);
        break;
    case BTK_SER_FORMAT:
        SetState(BTK_STREAM_FORMAT);
        break;
    default:
        break;
    }
}

btkIStream& btkIStream::Read(char& value) {
    if (State() == 0) {
        ApplyResult(Serializer()->Read(&value, in_));
    }
    return *this;
}

btkIStream& btkIStream::Read(int16_t& value) {
    if (State() == 0) {
        ApplyResult(Serializer()->Read(&value, in_));
    }
    return *this;
}

btkIStream& btkIStream::Read(int32_t& value) {
    if (State() == 0) {
        ApplyResult(Serializer()->Read(&value, in_));
    }
    return *this;
}

btkIStream& btkIStream::Read(std::string& value) {
    return ReadUntil(value, BTK_READ_WORD);
}

btkIStream& btkIStream::Read(btkString& value) {
    return ReadUntil(value, BTK_READ_WORD);
}

// Goes through a std::string, so `value` changes only if the read left the state at zero.
btkIStream& btkIStream::ReadUntil(btkString& value, int32_t terminator) {
    std::string text;
    ReadUntil(text, terminator);
    if (State() == 0) {
        value = text.c_str();
    }
    return *this;
}

btkIStream& btkIStream::ReadUntil(std::string& value, int32_t terminator) {
    if (State() == 0) {
        ApplyResult(Serializer()->Read(&value, terminator, in_));
    }
    return *this;
}

int64_t btkIStream::ReadBytes(void* destination, int64_t count) {
    // A zero count returns before the buffer is asked, as the zero result would otherwise be taken
    // for the end of the input.
    if (count == 0 || State() != 0) {
        return 0;
    }
    int64_t got = Serializer()->ReadBytes(destination, count, in_);
    // A short read does not set the EOF bit; only a read that gets nothing does. With 10 bytes
    // left, asking for 16 returns 10 and the next call sets it.
    if (got <= 0) {
        SetState(BTK_STREAM_EOF);
        return 0;
    }
    return got;
}

btkIStream& btkIStream::Skip(int64_t count) {
    if (State() == 0) {
        // Names the read position, since btkIOStream puts both directions on one buffer.
        in_->pubseekoff(count, std::ios_base::cur, std::ios_base::in);
    }
    return *this;
}

btkOStream& btkOStream::Flush() {
    if (State() == 0 && out_->pubsync() != 0) {
        SetState(BTK_STREAM_FAILED);
    }
    return *this;
}

btkOStream& btkOStream::WriteBytes(const void* data, int64_t count) {
    // btk_stream_copy relies on a zero count doing nothing.
    if (State() == 0 && count != 0) {
        ApplyResult(Serializer()->WriteBytes(data, count, out_));
    }
    return *this;
}

btkOStream& btkOStream::Apply(Manipulator manipulator) {
    if (State() == 0) {
        manipulator(*this);
    }
    return *this;
}

// Ends when a read gets nothing, so after a full copy `source` has its EOF bit set. 2500 bytes go
// as 1024, 1024 and 452. If the output fails, the chunk already taken from `source` is not put
// back.
btkOStream& btkOStream::Write(btkIStream& source) {
    char chunk[1024];
    while (State() == 0 && source.State() == 0) {
        int64_t got = source.Serializer()->ReadBytes(chunk, sizeof chunk, source.InputBuffer());
        if (got <= 0) {
            source.SetState(BTK_STREAM_EOF);
            break;
        }
        ApplyResult(Serializer()->WriteBytes(chunk, got, out_));
    }
    return *this;
}

btkOStream& btkOStream::Write(const btkString& text) {
    return Write(text.c_str());
}

btkOStream& btkOStream::Write(const char* text) {
    if (State() == 0) {
        ApplyResult(Serializer()->Write(text, out_));
    }
    return *this;
}

btkOStream& btkOStream::Write(double value) {
    if (State() == 0) {
        ApplyResult(Serializer()->Write(value, out_));
    }
    return *this;
}

btkOStream& btkOStream::Write(int16_t value) {
    if (State() == 0) {
        ApplyResult(Serializer()->Write(value, out_));
    }
    return *this;
}

btkOStream& btkOStream::Write(unsigned char value) {
    if (State() == 0) {
        ApplyResult(Serializer()->Write(value, out_));
    }
    return *this;
}

btkOStream& btkOStream::Write(int64_t value) {
    if (State() == 0) {
        ApplyResult(Serializer()->Write(value, out_));
    }
    return *this;
}

btkOStream& btkOStream::Write(int32_t value) {
    if (State() == 0) {
        ApplyResult(Serializer()->Write(value, out_));
    }
    return *this;
}

btkOStream& btkOStream::Write(char value) {
    if (State() == 0) {
        ApplyResult(Serializer()->Write(value, out_));
    }
    return *this;
}

// The literal is a char, so one raw byte is written in either encoding. If that write fails, Apply
// skips the flush.
btkOStream& btk_endl(btkOStream& stream) {
    stream.Write('\n');
    return stream.Apply(btk_flush);
}

btkOStream& btk_flush(btkOStream& stream) {
    return stream.Flush();
}

// The buffers are set before the stream is marked open. Both directions share one btkStreamBase
// and so one state: reaching the end of the input also stops later writes until the bits are
// cleared.
void btkIOStream::Attach(Buffer* buffer, btkIOSerializer* serializer) {
    AttachInput(buffer);
    AttachOutput(buffer);
    Opened(serializer);
}

// Input that ends early still gives 0, so the caller must compare *copied with `count`. The 35 and
// 234 returns leave *copied untouched; a count of zero or less sets it to 0 and succeeds.
int32_t btk_stream_copy(btkOStream* output, btkIStream* input, int64_t count, int64_t* copied) {
    if (output == nullptr || input == nullptr) {
        return 35;
    }
    if (output->State() != 0 || input->State() != 0) {
        return 234;
    }
    int64_t total = 0;
    if (copied != nullptr) {
        *copied = 0;
    }
    char chunk[8192];
    int64_t remaining = count;
    while (remaining > 0) {
        // 10000 bytes are asked for as 8192 and then 1808. A short read only lowers `remaining`,
        // and the loop asks again.
        int64_t want = std::min<int64_t>(remaining, sizeof chunk);
        int64_t got = input->Serializer()->ReadBytes(chunk, want, input->InputBuffer());
        if (got <= 0) {
            got = 0;
            input->SetState(BTK_STREAM_EOF);
        }
        output->WriteBytes(chunk, got);
        if (output->State() != 0) {
            return 225;
        }
        // Counted after the write was accepted, so on a 225 return *copied covers only the earlier
        // chunks.
        total += got;
        if (copied != nullptr) {
            *copied = total;
        }
        if ((input->State() & BTK_STREAM_EOF) != 0) {
            break;
        }
        remaining -= got;
    }
    return 0;
}

// Several errno values share one result, so the mapping cannot be reversed. Anything not listed
// gives 4, and that includes 0.
int32_t btk_stream_status_from_errno(int error) {
    switch (error) {
    case ENOENT:
        return 5;
    case EIO:
    case ECANCELED:
        return 6;
    case EEXIST:
        return 7;
    case EACCES:
    case EPERM:
        return 8;
    case EDQUOT:
        return 9;
    case ENAMETOOLONG:
    case EOVERFLOW:
        return 11;
    case ENOSPC:
        return 12;
    case EROFS:
        return 13;
    case ENOTDIR:
        return 14;
    case EINVAL:
        return 16;
    case EBADF:
        return 17;
    case EMFILE:
    case ENFILE:
        return 19;
    case ENOMEM:
        return 20;
    case EINTR:
        return 22;
    case ENOLCK:
        return 23;
    case EDEADLK:
        return 24;
    case EBUSY:
        return 32;
    case ENOTEMPTY:
        return 33;
    default:
        return 4;
    }
}

// Call this right after the failing call, since other library calls may change errno.
int32_t btk_stream_status_from_last_error() {
    return btk_stream_status_from_errno(errno);
}
