// Serializers: one typed value to bytes on a stream buffer and back, as text,
// little-endian binary or big-endian binary. The bytes are a file and wire
// format: widths and orders are fixed.
#pragma once

#include <cstdint>
#include <streambuf>
#include <string>

// Results of the serializer operations.
enum btkSerialStatus : int32_t {
    // btkStreamBase::ApplyResult turns these codes into stream state bits. A code added here needs
    // a case there, since its default branch sets no bit.
    BTK_SER_OK = 0,
    // Besides the end of the input, this reports a binary value cut short and a binary string
    // length outside the accepted range.
    BTK_SER_END = 2,
    // A text number read gives this too when its stream went bad.
    BTK_SER_WRITE_FAILED = 3,
    // Comes only from text number reads; the binary reads do not judge the content of a number.
    BTK_SER_FORMAT = 4,
};

// Terminators of the text string read.
enum : int32_t { BTK_READ_TO_END = -1, BTK_READ_LINE = -2, BTK_READ_WORD = -3 };

// A string read from a stream or a peer longer than this is refused before
// anything is allocated.
inline constexpr int32_t kBtkMaxSerialString = 16 * 1024 * 1024;

// The interface the streams call. The argument type picks the overload and so the width or text
// form, so a value must be read with the type it was written with. Apart from ReadBytes, the reads
// and writes return a btkSerialStatus; Size returns the number of bytes Write would produce for
// the same value.
class btkIOSerializer {
public:
    using Buffer = std::basic_streambuf<char>;
    virtual ~btkIOSerializer() = default;

    // The two byte calls carry raw data without any conversion or length field, so the reader must
    // know the count.
    virtual int64_t ReadBytes(void* destination, int64_t count, Buffer* buffer) = 0;
    virtual int32_t WriteBytes(const void* source, int64_t count, Buffer* buffer) = 0;
    virtual int32_t Read(char* value, Buffer* buffer) = 0;
    virtual int32_t Write(char value, Buffer* buffer) = 0;
    virtual int32_t Size(char value) = 0;
    virtual int32_t Read(unsigned char* value, Buffer* buffer) = 0;
    virtual int32_t Write(unsigned char value, Buffer* buffer) = 0;
    virtual int32_t Size(unsigned char value) = 0;
    virtual int32_t Read(int16_t* value, Buffer* buffer) = 0;
    virtual int32_t Write(int16_t value, Buffer* buffer) = 0;
    virtual int32_t Size(int16_t value) = 0;
    virtual int32_t Read(int32_t* value, Buffer* buffer) = 0;
    virtual int32_t Write(int32_t value, Buffer* buffer) = 0;
    virtual int32_t Size(int32_t value) = 0;
    virtual int32_t Read(int64_t* value, Buffer* buffer) = 0;
    virtual int32_t Write(int64_t value, Buffer* buffer) = 0;
    virtual int32_t Size(int64_t value) = 0;
    virtual int32_t Read(double* value, Buffer* buffer) = 0;
    virtual int32_t Write(double value, Buffer* buffer) = 0;
    virtual int32_t Size(double value) = 0;
    // `terminator` is a character or one of the negative BTK_READ_ constants, and matters only to
    // the text form.
    virtual int32_t Read(std::string* value, int32_t terminator, Buffer* buffer) = 0;
    virtual int32_t Write(const char* text, Buffer* buffer) = 0;
    virtual int32_t Size(const char* text) = 0;
};

// Shares the raw byte transfer between the text and binary classes. It leaves the typed operations
// pure, so it cannot be instantiated itself.
class btkByteSerializer : public btkIOSerializer {
public:
    explicit btkByteSerializer(int32_t binary) : binary_(binary) {}
    // 0 for the text class, 1 for the binary class and its subclass. It is not part of
    // btkIOSerializer, so code holding that pointer cannot ask.
    int32_t IsBinary() const { return binary_; }

    int64_t ReadBytes(void* destination, int64_t count, Buffer* buffer) override;
    int32_t WriteBytes(const void* source, int64_t count, Buffer* buffer) override;

private:
    int32_t binary_;
};

// Values as plain text. Nothing is put between two writes: 12 and then 34 gives "1234", which
// reads back as one number unless the caller writes a separator.
class btkAsciiSerializer : public btkByteSerializer {
public:
    btkAsciiSerializer() : btkByteSerializer(0) {}
    static btkAsciiSerializer* Instance();

    int32_t Read(char* value, Buffer* buffer) override;
    int32_t Write(char value, Buffer* buffer) override;
    int32_t Size(char) override { return 1; }
    int32_t Read(unsigned char* value, Buffer* buffer) override;
    int32_t Write(unsigned char value, Buffer* buffer) override;
    int32_t Size(unsigned char) override { return 1; }
    int32_t Read(int16_t* value, Buffer* buffer) override;
    int32_t Write(int16_t value, Buffer* buffer) override;
    // The length depends on the value, so it is found by formatting; the binary class returns
    // constants for its numbers.
    int32_t Size(int16_t value) override;
    int32_t Read(int32_t* value, Buffer* buffer) override;
    int32_t Write(int32_t value, Buffer* buffer) override;
    int32_t Size(int32_t value) override;
    int32_t Read(int64_t* value, Buffer* buffer) override;
    int32_t Write(int64_t value, Buffer* buffer) override;
    int32_t Size(int64_t value) override;
    int32_t Read(double* value, Buffer* buffer) override;
    int32_t Write(double value, Buffer* buffer) override;
    int32_t Size(double value) override;
    int32_t Read(std::string* value, int32_t terminator, Buffer* buffer) override;
    int32_t Write(const char* text, Buffer* buffer) override;
    int32_t Size(const char* text) override;
};

// Little-endian binary; the big-endian subclass only swaps the multi-byte
// numbers.
class btkBinarySerializer : public btkByteSerializer {
public:
    btkBinarySerializer() : btkByteSerializer(1) {}
    // A separate object from the one btkXDRSerializer::Instance returns; this one stays
    // little-endian.
    static btkBinarySerializer* Instance();

    int32_t Read(char* value, Buffer* buffer) override;
    int32_t Write(char value, Buffer* buffer) override;
    int32_t Size(char) override { return 1; }
    int32_t Read(unsigned char* value, Buffer* buffer) override;
    int32_t Write(unsigned char value, Buffer* buffer) override;
    int32_t Size(unsigned char) override { return 1; }
    int32_t Read(int16_t* value, Buffer* buffer) override;
    int32_t Write(int16_t value, Buffer* buffer) override;
    // The constants here must match the widths the Read and Write methods pass to ReadNumber and
    // WriteNumber.
    int32_t Size(int16_t) override { return 2; }
    int32_t Read(int32_t* value, Buffer* buffer) override;
    int32_t Write(int32_t value, Buffer* buffer) override;
    int32_t Size(int32_t) override { return 4; }
    int32_t Read(int64_t* value, Buffer* buffer) override;
    int32_t Write(int64_t value, Buffer* buffer) override;
    int32_t Size(int64_t) override { return 8; }
    int32_t Read(double* value, Buffer* buffer) override;
    int32_t Write(double value, Buffer* buffer) override;
    int32_t Size(double) override { return 8; }
    // The terminator is not used: the length comes first.
    int32_t Read(std::string* value, int32_t terminator, Buffer* buffer) override;
    int32_t Write(const char* text, Buffer* buffer) override;
    int32_t Size(const char* text) override;

protected:
    // Reads or writes `width` bytes of `value`, in this encoding's order.
    int32_t ReadNumber(uint64_t* value, int width, Buffer* buffer);
    // Writes the low `width` bytes, at most 8.
    int32_t WriteNumber(uint64_t value, int width, Buffer* buffer);
    // Asked for each byte by ReadNumber and WriteNumber. As string lengths go through them too,
    // overriding this alone changes the order of a whole encoding.
    virtual bool BigEndian() const { return false; }
};

// Big-endian form of the base class. The widths stay the same: an int16_t takes two bytes, and a
// string gets no padding after it.
class btkXDRSerializer : public btkBinarySerializer {
public:
    // Hides the base's static method of the same name, so the class named in the call decides the
    // byte order.
    static btkXDRSerializer* Instance();

protected:
    bool BigEndian() const override { return true; }
};
