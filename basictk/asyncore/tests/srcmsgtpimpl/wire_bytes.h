// The bytes of an envelope's wire form, and patching its big-endian words, for tests that break frames.
#pragma once

#include "basictk/asyncore/srcmsgtpimpl/msg_envelope.h"
#include "basictk/baselib/streamsrc/memstream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

inline std::string wire_of(btkMsgEnvelopeImpl& envelope) {
    btkMemStream stream;
    stream.OpenDefault();
    EXPECT_EQ(envelope.Serialize(&stream), 0);
    stream.SeekRead(0);
    std::string bytes(static_cast<size_t>(stream.Size()), '\0');
    stream.ReadBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
}

// Puts a big-endian word at offset.
inline void poke(std::string& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + static_cast<size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
    }
}

// The big-endian word at offset.
inline uint32_t peek(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<size_t>(i)]);
    }
    return value;
}
