/*
 * Converts single values to text or to fixed-width binary on a caller's stream buffer, and back.
 * The text side parses numbers through a temporary standard stream and formats them with
 * format_number, which the number Size methods call too, so that they agree with Write. The binary
 * side sends its numbers through ReadNumber and WriteNumber, where BigEndian picks the byte order.
 * The position lives in the buffer and not in the serializers, so one shared instance per class is
 * enough, and reads must follow the order and types of the writes. A failed read may already have
 * consumed bytes.
 */
#include "basictk/baselib/streamsrc/serializers.h"

#include "basictk/baselib/threadlibsrc/threadlib.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <istream>
#include <limits>
#include <sstream>
#include <vector>

namespace {

// The buffer's unread bytes, reached through a derived class as the standard allows.
struct GetArea : std::basic_streambuf<char> {
    // gptr, egptr and gbump are protected in the standard class. Named through GetArea they give
    // pointers to members of the base, which can be called on a plain buffer; no GetArea object is
    // ever made.
    static const char* begin(std::basic_streambuf<char>* b) { return (b->*&GetArea::gptr)(); }
    static const char* end(std::basic_streambuf<char>* b) { return (b->*&GetArea::egptr)(); }
    // gbump neither checks nor refills, so n must not go past end() - begin().
    static void skip(std::basic_streambuf<char>* b, std::ptrdiff_t n) {
        (b->*&GetArea::gbump)(static_cast<int>(n));
    }
};

using Buffer = std::basic_streambuf<char>;

// Callers test for end of file first, since the cast would turn that marker into an ordinary byte.
bool is_space(int c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Formats like the standard stream in its default state, into a 32-character
// text as the format fixes.
template <typename T> std::string format_number(T value) {
    // The default state gives a double six significant digits: 0.1234567 is written as 0.123457
    // and reads back as that.
    std::ostringstream out;
    out << value;
    std::string text = out.str();
    // 31 characters and a terminator make up the 32. The longest int64_t, -9223372036854775808,
    // has 20 characters without digit grouping.
    if (text.size() > 31) {
        text.resize(31);
    }
    return text;
}

// A partial write counts as a failure, though the bytes the buffer took stay in it.
int32_t put_text(const std::string& text, Buffer* buffer) {
    auto size = static_cast<std::streamsize>(text.size());
    return buffer->sputn(text.data(), size) == size ? BTK_SER_OK : BTK_SER_WRITE_FAILED;
}

// The order of the tests matters. A number that runs up to the end of the input sets eofbit
// although it was converted, so "42" with nothing after it stores 42 and gives BTK_SER_END, while
// "42 " gives BTK_SER_OK.
int32_t status_of(const std::istream& in) {
    if (in.good()) {
        return BTK_SER_OK;
    }
    if (in.eof()) {
        return BTK_SER_END;
    }
    // Without eofbit or badbit, the text was not a number or was out of range.
    if (in.fail() && !in.bad()) {
        return BTK_SER_FORMAT;
    }
    return BTK_SER_WRITE_FAILED;
}

// One extraction with a standard stream set up on the caller's buffer; the
// value is stored only when it was converted.
template <typename Wide, typename T> int32_t extract(T* value, Buffer* buffer) {
    // The stream does not own the buffer. The character that stopped the number stays there for
    // the next read.
    std::istream in(buffer);
    Wide wide{};
    in >> wide;
    if (!in.fail()) {
        // The range is checked before narrowing: 40000 read for an int16_t is above 32767, so
        // failbit is set and *value keeps its old content.
        if (wide < static_cast<Wide>(std::numeric_limits<T>::lowest()) ||
            wide > static_cast<Wide>(std::numeric_limits<T>::max())) {
            in.setstate(std::ios::failbit);
        } else {
            *value = static_cast<T>(wide);
        }
    }
    return status_of(in);
}

} // namespace

// Returns a byte count and not a status; it can be below `count` when the data runs out.
int64_t btkByteSerializer::ReadBytes(void* destination, int64_t count, Buffer* buffer) {
    return buffer->sgetn(static_cast<char*>(destination), count);
}

int32_t btkByteSerializer::WriteBytes(const void* source, int64_t count, Buffer* buffer) {
    return buffer->sputn(static_cast<const char*>(source), count) == count ? BTK_SER_OK
                                                                           : BTK_SER_WRITE_FAILED;
}

namespace {

// The process-wide serializer of a class: made once, under the thread library's guard with a
// second look inside it; it lives until the process ends.
template <class Serializer> Serializer* serializer_instance(std::atomic<Serializer*>& instance) {
    // The acquire load pairs with the release store below: a thread that sees the pointer also
    // sees the finished object, and takes no lock.
    if (Serializer* made = instance.load(std::memory_order_acquire)) {
        return made;
    }
    thr_lib_lock();
    // Another thread may have made the object between the first look and the lock. Relaxed order
    // is enough because the lock already orders this load.
    Serializer* made = instance.load(std::memory_order_relaxed);
    if (made == nullptr) {
        made = new Serializer;
        // Stored only after construction, since the unlocked look above may use the pointer at
        // once.
        instance.store(made, std::memory_order_release);
    }
    thr_lib_unlock();
    return made;
}

} // namespace

btkAsciiSerializer* btkAsciiSerializer::Instance() {
    static std::atomic<btkAsciiSerializer*> instance{nullptr};
    return serializer_instance(instance);
}

// Takes the next byte as it is, white space included; the unsigned char overload skips white
// space.
int32_t btkAsciiSerializer::Read(char* value, Buffer* buffer) {
    char c;
    if (buffer->sgetn(&c, 1) != 1) {
        return BTK_SER_END;
    }
    *value = c;
    return BTK_SER_OK;
}

int32_t btkAsciiSerializer::Write(char value, Buffer* buffer) {
    return buffer->sputn(&value, 1) == 1 ? BTK_SER_OK : BTK_SER_WRITE_FAILED;
}

// Skips leading white space as the number reads do, then takes one character: from "  7" it
// returns the character '7', not the value 7.
int32_t btkAsciiSerializer::Read(unsigned char* value, Buffer* buffer) {
    for (;;) {
        int c = buffer->sbumpc();
        if (c == Buffer::traits_type::eof()) {
            return BTK_SER_END;
        }
        if (!is_space(c)) {
            *value = static_cast<unsigned char>(c);
            return BTK_SER_OK;
        }
    }
}

int32_t btkAsciiSerializer::Write(unsigned char value, Buffer* buffer) {
    return put_text(std::string(1, static_cast<char>(value)), buffer);
}

int32_t btkAsciiSerializer::Read(int16_t* value, Buffer* buffer) {
    return extract<long>(value, buffer);
}
int32_t btkAsciiSerializer::Write(int16_t value, Buffer* buffer) {
    return put_text(format_number(value), buffer);
}
// Formats the number only to count its characters: -120 gives 4.
int32_t btkAsciiSerializer::Size(int16_t value) {
    return static_cast<int32_t>(format_number(value).size());
}
int32_t btkAsciiSerializer::Read(int32_t* value, Buffer* buffer) {
    return extract<long>(value, buffer);
}
int32_t btkAsciiSerializer::Write(int32_t value, Buffer* buffer) {
    return put_text(format_number(value), buffer);
}
int32_t btkAsciiSerializer::Size(int32_t value) {
    return static_cast<int32_t>(format_number(value).size());
}
int32_t btkAsciiSerializer::Read(int64_t* value, Buffer* buffer) {
    return extract<long long>(value, buffer);
}
int32_t btkAsciiSerializer::Write(int64_t value, Buffer* buffer) {
    return put_text(format_number(value), buffer);
}
int32_t btkAsciiSerializer::Size(int64_t value) {
    return static_cast<int32_t>(format_number(value).size());
}

int32_t btkAsciiSerializer::Read(double* value, Buffer* buffer) {
    std::istream in(buffer);
    // Read into a local because a failed extraction can overwrite its target, and *value must then
    // stay unchanged.
    double read = 0;
    in >> read;
    if (!in.fail()) {
        *value = read;
    }
    return status_of(in);
}

int32_t btkAsciiSerializer::Write(double value, Buffer* buffer) {
    return put_text(format_number(value), buffer);
}
int32_t btkAsciiSerializer::Size(double value) {
    return static_cast<int32_t>(format_number(value).size());
}

// Reads a word, a line, all the rest, or up to a given character. End of file before the first
// character gives BTK_SER_END and leaves *value alone. After some characters it just ends the
// string with BTK_SER_OK, so a last line without a line feed is still returned.
int32_t btkAsciiSerializer::Read(std::string* value, int32_t terminator, Buffer* buffer) {
    constexpr int kEof = Buffer::traits_type::eof();
    if (terminator == BTK_READ_WORD) {
        int c;
        // Peeks before taking, so the first character of the word stays in the buffer.
        while ((c = buffer->sgetc()) != kEof && is_space(c)) {
            buffer->sbumpc();
        }
    }
    // Peeking tells an empty line from the end of the input: a lone "\n" gives an empty string and
    // BTK_SER_OK.
    if (buffer->sgetc() == kEof) {
        return BTK_SER_END;
    }
    value->clear();
    // Batches the bytes of the character loop below; line reads append directly and leave it
    // empty.
    char chunk[16383];
    size_t used = 0;
    if (terminator == BTK_READ_LINE) {
        // Lines, the common read: the buffered bytes are searched for the line end at once.
        for (;;) {
            const char* from = GetArea::begin(buffer);
            const char* to = GetArea::end(buffer);
            if (from == to) {
                // Refills the area; a buffer that keeps none hands over one byte at a time.
                const int c = buffer->sbumpc();
                // The byte that came with the refill has left the buffer, so it must be tested and
                // stored here; the next pass sees only those after it.
                if (c == kEof || c == '\n') {
                    break;
                }
                value->push_back(static_cast<char>(c));
                continue;
            }
            // With "ab\ncd" buffered, "ab" is appended and three bytes are skipped, which leaves
            // "cd". Without a line end the whole area is taken and the loop goes on.
            const auto* end = static_cast<const char*>(std::memchr(from, '\n', static_cast<size_t>(to - from)));
            value->append(from, static_cast<size_t>((end != nullptr ? end : to) - from));
            GetArea::skip(buffer, (end != nullptr ? end + 1 : to) - from);
            if (end != nullptr) {
                break;
            }
        }
    } else {
        for (;;) {
            int c = buffer->sbumpc();
            if (c == kEof) {
                break;
            }
            // BTK_READ_TO_END has to be ruled out before the comparison: -1 as an unsigned char is
            // 255, so a 0xFF byte would end the read. The ending character is consumed but not
            // stored.
            bool ends = terminator == BTK_READ_WORD
                            ? is_space(c)
                            : terminator != BTK_READ_TO_END && c == static_cast<unsigned char>(terminator);
            if (ends) {
                break;
            }
            chunk[used++] = static_cast<char>(c);
            if (used == sizeof chunk) {
                value->append(chunk, used);
                used = 0;
            }
        }
    }
    value->append(chunk, used);
    // Files written on Windows end their lines with "\r\n".
    if (terminator == BTK_READ_LINE && !value->empty() && value->back() == '\r') {
        // Only one is dropped: "a\r\r\n" gives "a\r".
        value->pop_back();
    }
    return BTK_SER_OK;
}

// Writes neither a length nor a terminator, so the caller has to write whatever a later word or
// line read is to stop at. Null counts as empty text.
int32_t btkAsciiSerializer::Write(const char* text, Buffer* buffer) {
    size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length == 0) {
        return BTK_SER_OK;
    }
    return buffer->sputn(text, static_cast<std::streamsize>(length)) == static_cast<std::streamsize>(length)
               ? BTK_SER_OK
               : BTK_SER_WRITE_FAILED;
}

int32_t btkAsciiSerializer::Size(const char* text) {
    return text != nullptr ? static_cast<int32_t>(std::strlen(text)) : 0;
}

btkBinarySerializer* btkBinarySerializer::Instance() {
    static std::atomic<btkBinarySerializer*> instance{nullptr};
    return serializer_instance(instance);
}

btkXDRSerializer* btkXDRSerializer::Instance() {
    static std::atomic<btkXDRSerializer*> instance{nullptr};
    return serializer_instance(instance);
}

// `width` must be from 1 to 8, the size of the local array. On a short read *value is not touched.
int32_t btkBinarySerializer::ReadNumber(uint64_t* value, int width, Buffer* buffer) {
    unsigned char bytes[8];
    if (buffer->sgetn(reinterpret_cast<char*>(bytes), width) != width) {
        return BTK_SER_END;
    }
    uint64_t result = 0;
    for (int i = 0; i < width; ++i) {
        // Shifts give the same result on any host byte order. The bytes 12 34 (hex) with width 2
        // become 0x3412 in little-endian order, and 0x1234 in big-endian.
        int shift = BigEndian() ? 8 * (width - 1 - i) : 8 * i;
        // Widened before the shift, because shifting a promoted int by 32 or more is undefined.
        result |= uint64_t{bytes[i]} << shift;
    }
    *value = result;
    return BTK_SER_OK;
}

// The mirror of ReadNumber: only the low `width` bytes of the value are written, so the callers'
// casts to unsigned types of the same width lose nothing.
int32_t btkBinarySerializer::WriteNumber(uint64_t value, int width, Buffer* buffer) {
    unsigned char bytes[8];
    for (int i = 0; i < width; ++i) {
        int shift = BigEndian() ? 8 * (width - 1 - i) : 8 * i;
        bytes[i] = static_cast<unsigned char>(value >> shift);
    }
    return buffer->sputn(reinterpret_cast<const char*>(bytes), width) == width ? BTK_SER_OK
                                                                               : BTK_SER_WRITE_FAILED;
}

int32_t btkBinarySerializer::Read(char* value, Buffer* buffer) {
    uint64_t raw = 0;
    int32_t status = ReadNumber(&raw, 1, buffer);
    if (status == BTK_SER_OK) {
        *value = static_cast<char>(raw);
    }
    return status;
}

int32_t btkBinarySerializer::Write(char value, Buffer* buffer) {
    return WriteNumber(static_cast<unsigned char>(value), 1, buffer);
}

int32_t btkBinarySerializer::Read(unsigned char* value, Buffer* buffer) {
    uint64_t raw = 0;
    int32_t status = ReadNumber(&raw, 1, buffer);
    if (status == BTK_SER_OK) {
        *value = static_cast<unsigned char>(raw);
    }
    return status;
}

int32_t btkBinarySerializer::Write(unsigned char value, Buffer* buffer) {
    return WriteNumber(value, 1, buffer);
}

// The raw number is cut to 16 unsigned bits and then taken as signed, so 0xFFFE becomes -2. The
// 32-bit read does the same at its width.
int32_t btkBinarySerializer::Read(int16_t* value, Buffer* buffer) {
    uint64_t raw = 0;
    int32_t status = ReadNumber(&raw, 2, buffer);
    if (status == BTK_SER_OK) {
        *value = static_cast<int16_t>(static_cast<uint16_t>(raw));
    }
    return status;
}

int32_t btkBinarySerializer::Write(int16_t value, Buffer* buffer) {
    return WriteNumber(static_cast<uint16_t>(value), 2, buffer);
}

int32_t btkBinarySerializer::Read(int32_t* value, Buffer* buffer) {
    uint64_t raw = 0;
    int32_t status = ReadNumber(&raw, 4, buffer);
    if (status == BTK_SER_OK) {
        *value = static_cast<int32_t>(static_cast<uint32_t>(raw));
    }
    return status;
}

int32_t btkBinarySerializer::Write(int32_t value, Buffer* buffer) {
    return WriteNumber(static_cast<uint32_t>(value), 4, buffer);
}

int32_t btkBinarySerializer::Read(int64_t* value, Buffer* buffer) {
    uint64_t raw = 0;
    int32_t status = ReadNumber(&raw, 8, buffer);
    if (status == BTK_SER_OK) {
        *value = static_cast<int64_t>(raw);
    }
    return status;
}

int32_t btkBinarySerializer::Write(int64_t value, Buffer* buffer) {
    return WriteNumber(static_cast<uint64_t>(value), 8, buffer);
}

int32_t btkBinarySerializer::Read(double* value, Buffer* buffer) {
    uint64_t raw = 0;
    int32_t status = ReadNumber(&raw, 8, buffer);
    if (status == BTK_SER_OK) {
        // Copies the bit pattern, so a double comes back bit for bit, which the six-digit text
        // form cannot promise.
        std::memcpy(value, &raw, sizeof raw);
    }
    return status;
}

int32_t btkBinarySerializer::Write(double value, Buffer* buffer) {
    uint64_t raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    return WriteNumber(raw, 8, buffer);
}

// Expects a four-byte length in this encoding's order and then that many bytes. *value is replaced
// only when all of them arrived.
int32_t btkBinarySerializer::Read(std::string* value, int32_t, Buffer* buffer) {
    int32_t length = 0;
    if (int32_t status = Read(&length, buffer); status != BTK_SER_OK) {
        return status;
    }
    // A length from the data is checked before anything is allocated, and
    // the bytes come in chunks, so a short stream costs no large buffer.
    if (length < 0 || length > kBtkMaxSerialString) {
        return BTK_SER_END;
    }
    std::string bytes;
    char chunk[65536];
    while (static_cast<int32_t>(bytes.size()) < length) {
        // A length of 100000 is asked for as 65536 and then 34464 bytes.
        std::streamsize want =
            std::min<std::streamsize>(sizeof chunk, length - static_cast<std::streamsize>(bytes.size()));
        std::streamsize got = buffer->sgetn(chunk, want);
        // A negative count would become a huge size_t, so it is raised to zero first.
        bytes.append(chunk, static_cast<size_t>(std::max<std::streamsize>(got, 0)));
        if (got < want) {
            return BTK_SER_END;
        }
    }
    // The cut comes after all the counted bytes were read, so the next read still starts at the
    // next value.
    if (size_t nul = bytes.find('\0'); nul != std::string::npos) {
        bytes.resize(nul);
    }
    *value = std::move(bytes);
    return BTK_SER_OK;
}

// Null is written as length 0 and reads back as an empty string.
int32_t btkBinarySerializer::Write(const char* text, Buffer* buffer) {
    size_t length = text != nullptr ? std::strlen(text) : 0;
    // The length has to fit the int32_t that goes in front of the text.
    if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        return BTK_SER_WRITE_FAILED;
    }
    if (int32_t status = Write(static_cast<int32_t>(length), buffer); status != BTK_SER_OK) {
        return status;
    }
    if (length == 0) {
        return BTK_SER_OK;
    }
    return buffer->sputn(text, static_cast<std::streamsize>(length)) == static_cast<std::streamsize>(length)
               ? BTK_SER_OK
               : BTK_SER_WRITE_FAILED;
}

// The 4 is the length field: "abc" takes 7 bytes, and null or empty text takes 4.
int32_t btkBinarySerializer::Size(const char* text) {
    return (text != nullptr ? static_cast<int32_t>(std::strlen(text)) : 0) + 4;
}
