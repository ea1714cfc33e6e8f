#pragma once
// Script values in chunk files and in the machine state, over the value streams:
//   u8 kind, then 1: u8 (0 or 1) | 3: u32 | 4: s32 | 5: f32 (its bits) | 2, 6: u32 length and the
//   bytes (no NUL among them) | 0: nothing.
// Methods and references have no form here: their owners write them their own way or not at all.
//
// ValueReader checks every read against the bytes the stream has left, so a count read from a
// damaged file can be checked before anything is made for it.

#include "QelScript/Value.h"
#include "XBase/QelTypes.h"

#include <cstdint>

class StreamReader;
class StreamWriter;

namespace QelScript {

// E_FAIL for a method or a reference.
HRESULT WriteValue(StreamWriter& writer, const Value& value);
HRESULT WriteText(StreamWriter& writer, const Text& text);

class ValueReader
{
public:
    // Sizes the rest of the reader's stream; a stream that cannot tell its size and position
    // leaves the reader failed.
    explicit ValueReader(StreamReader& reader);

    bool IsSized() const { return m_bSized; }

    // Each answers false when the bytes are not there (or the stream fails).
    bool ReadU8(uint8_t& u);
    bool ReadU32(uint32_t& u);
    bool ReadBytes(void* pDest, uint32_t uCount);
    // A count of records of at least uMinBytes bytes each, all of which must fit the bytes left.
    bool ReadCount(uint32_t& uCount, uint32_t uMinBytes);
    // u32 length and bytes; false for a text with a NUL inside.
    bool ReadText(Text& text);
    // The payload of a value of a kind from 0 to 6; false for other kinds.
    bool ReadPayload(uint8_t uKind, Value& value);
    // Kind and payload of a value of a kind from 0 to 6.
    bool ReadPlainValue(Value& value);

private:
    bool Take(uint64_t uCount);

    StreamReader& m_reader;
    uint64_t m_uLeft = 0;
    bool m_bSized = false;
};

}  // namespace QelScript
