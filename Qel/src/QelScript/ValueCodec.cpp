/*
 * Writes script values as a kind byte followed by the payload, and reads them back from a stream
 * whose content may be damaged. The reader works out once, on construction, how many bytes remain,
 * and its reads draw on that budget through Take before they touch the stream. A false answer does
 * not rewind: the bytes consumed so far stay consumed.
 */
#include "QelScript/ValueCodec.h"

#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"

#include <bit>
#include <vector>

namespace QelScript {

HRESULT WriteText(StreamWriter& writer, const Text& text)
{
    const uint32_t uLength = text.GetLength();
    HRESULT hr = writer.WriteValue(uLength);
    // An empty text is its length alone; "abc" takes four bytes of length and three of characters.
    if (XSUCCEEDED(hr) && uLength) hr = writer.Write(text.CStr(), uLength);
    return hr;
}

HRESULT WriteValue(StreamWriter& writer, const Value& value)
{
    const ValueKind eKind = value.GetKind();
    // Both kinds hold addresses that mean nothing outside this process. They are refused before
    // the kind byte is written, so the stream gains nothing.
    if (eKind == ValueKind::Method || eKind == ValueKind::Reference) return E_FAIL;
    HRESULT hr = writer.WriteValue(static_cast<uint8_t>(eKind));
    if (XFAILED(hr)) return hr;
    switch (eKind) {
    case ValueKind::Bool: return writer.WriteValue(static_cast<uint8_t>(value.AsBool() ? 1 : 0));
    case ValueKind::Unsigned: return writer.WriteValue(value.AsUint());
    case ValueKind::Signed: return writer.WriteValue(value.AsSint());
    // The bit pattern is stored, so the float comes back exactly, NaN and -0.0 included.
    case ValueKind::Float: return writer.WriteValue(std::bit_cast<uint32_t>(value.AsFloat()));
    case ValueKind::Text:
    case ValueKind::Identifier: return WriteText(writer, value.AsText());
    default: return S_OK;
    }
}

ValueReader::ValueReader(StreamReader& reader) : m_reader(reader)
{
    // A seek by 0 from the current place only asks for the position. At position 40 of 100 bytes
    // the budget is 60; a position past the end gives 0 instead of wrapping.
    IXStream* pStream = reader.GetStream();
    uint32_t uPosition = 0;
    XStreamStats stats{};
    if (!pStream || XFAILED(pStream->Seek(0, kSeekCurrent, &uPosition)) || XFAILED(pStream->Stat(&stats))) return;
    m_uLeft = stats.nSize > uPosition ? stats.nSize - uPosition : 0;
    m_bSized = true;
}

bool ValueReader::Take(uint64_t uCount)
{
    // Compared before subtracting, so the budget cannot wrap. Without a known size every read is
    // refused, even one of no bytes.
    if (!m_bSized || uCount > m_uLeft) return false;
    m_uLeft -= uCount;
    return true;
}

bool ValueReader::ReadU8(uint8_t& u)
{
    return Take(1) && XSUCCEEDED(m_reader.ReadValue(u));
}

bool ValueReader::ReadU32(uint32_t& u)
{
    return Take(4) && XSUCCEEDED(m_reader.ReadValue(u));
}

bool ValueReader::ReadBytes(void* pDest, uint32_t uCount)
{
    return Take(uCount) && (uCount == 0 || XSUCCEEDED(m_reader.Read(pDest, uCount)));
}

bool ValueReader::ReadCount(uint32_t& uCount, uint32_t uMinBytes)
{
    // The product is formed in 64 bits: a count of 0x40000000 with 8 bytes each would wrap to 0 in
    // 32 and pass. The budget no longer includes the count's own four bytes.
    return ReadU32(uCount) && static_cast<uint64_t>(uCount) * uMinBytes <= m_uLeft;
}

bool ValueReader::ReadText(Text& text)
{
    uint32_t uLength = 0;
    // The length is held against the bytes left before the buffer is allocated, so a corrupt
    // length cannot request gigabytes.
    if (!ReadCount(uLength, 1)) return false;
    std::vector<char> bytes(uLength);
    if (!ReadBytes(bytes.data(), uLength)) return false;
    // A zero inside would end the text early for users of CStr: "ab", zero, "c" would compare as
    // "ab".
    for (char c : bytes)
        if (c == '\0') return false;
    text = Text(bytes.data(), uLength);
    return true;
}

bool ValueReader::ReadPayload(uint8_t uKind, Value& value)
{
    // A byte that matches no case, or that names a method or reference, falls to the default and
    // fails with the value unchanged.
    switch (static_cast<ValueKind>(uKind)) {
    case ValueKind::None: value.Clear(); return true;
    case ValueKind::Bool: {
        uint8_t b = 0;
        if (!ReadU8(b) || b > 1) return false;
        value = Value::FromBool(b != 0);
        return true;
    }
    case ValueKind::Unsigned: {
        uint32_t u = 0;
        if (!ReadU32(u)) return false;
        value = Value::FromUint(u);
        return true;
    }
    case ValueKind::Signed: {
        uint32_t u = 0;
        if (!ReadU32(u)) return false;
        value = Value::FromSint(static_cast<int32_t>(u));
        return true;
    }
    case ValueKind::Float: {
        uint32_t u = 0;
        if (!ReadU32(u)) return false;
        value = Value::FromFloat(std::bit_cast<float>(u));
        return true;
    }
    case ValueKind::Text:
    case ValueKind::Identifier: {
        Text text;
        if (!ReadText(text)) return false;
        value = Value::FromText(text, static_cast<ValueKind>(uKind));
        return true;
    }
    default: return false;
    }
}

bool ValueReader::ReadPlainValue(Value& value)
{
    uint8_t uKind = 0;
    return ReadU8(uKind) && ReadPayload(uKind, value);
}

}  // namespace QelScript
