/*
 * Moves single values of the specification between memory and a byte stream. The signed, float,
 * pair and text readers build on the unsigned ReadU32 and pass its failure up unchanged. Each
 * writer repeats the widths and order of its reader; the form holds nothing to resynchronise on,
 * so a change to one side alone shifts every later field. A failed read keeps the field but does
 * not rewind the stream, so reading has to stop there.
 */
#include "Grubs/Match/MatchSpecIO.h"

#include <bit>

// Every read goes through a scratch value and reaches the field only once all its bytes have
// arrived: a short read of the value streams may leave part of them behind.

HRESULT MatchSpecIO::ReadU8(StreamReader& Reader, uint8_t& Value)
{
    uint8_t nByte = 0;
    const HRESULT hr = Reader.Read(&nByte, 1);
    if (XSUCCEEDED(hr)) Value = nByte;
    return hr;
}

HRESULT MatchSpecIO::ReadU8(StreamReader& Reader, bool& Value)
{
    uint8_t nByte = 0;
    const HRESULT hr = ReadU8(Reader, nByte);
    if (XSUCCEEDED(hr)) Value = nByte != 0;
    return hr;
}

HRESULT MatchSpecIO::ReadU32(StreamReader& Reader, uint32_t& Value)
{
    uint32_t nWord = 0;
    const HRESULT hr = Reader.ReadValue(4, &nWord);
    if (XSUCCEEDED(hr)) Value = nWord;
    return hr;
}

HRESULT MatchSpecIO::ReadU32(StreamReader& Reader, int32_t& Value)
{
    uint32_t nWord = 0;
    const HRESULT hr = ReadU32(Reader, nWord);
    // The same 32 bits as two's complement: 0xFFFFFFFF becomes -1, the CurrentRound of a
    // specification with no open round.
    if (XSUCCEEDED(hr)) Value = static_cast<int32_t>(nWord);
    return hr;
}

HRESULT MatchSpecIO::ReadU32(StreamReader& Reader, float& Value)
{
    uint32_t nWord = 0;
    const HRESULT hr = ReadU32(Reader, nWord);
    if (XSUCCEEDED(hr)) Value = std::bit_cast<float>(nWord);
    return hr;
}

HRESULT MatchSpecIO::ReadPair(StreamReader& Reader, XVector2f& Value)
{
    XVector2f pair{};
    HRESULT hr = ReadU32(Reader, pair.x);
    if (XSUCCEEDED(hr)) hr = ReadU32(Reader, pair.y);
    // When y fails, the x already read is dropped, so a pair is never half updated.
    if (XSUCCEEDED(hr)) Value = pair;
    return hr;
}

HRESULT MatchSpecIO::ReadBytes4(StreamReader& Reader, MatchSpecTypes::RoundBytes4& Value)
{
    MatchSpecTypes::RoundBytes4 bytes{};
    const HRESULT hr = Reader.Read(bytes.data(), 4);
    if (XSUCCEEDED(hr)) Value = bytes;
    return hr;
}

HRESULT MatchSpecIO::ReadGuid(StreamReader& Reader, GUID& Value)
{
    GUID id{};
    // Data1 to Data3 are numbers and are read one by one, so that each is swapped within its own
    // width; a single 16-byte read would skip the swap.
    HRESULT hr = Reader.ReadValue(4, &id.Data1);
    if (XSUCCEEDED(hr)) hr = Reader.ReadValue(2, &id.Data2);
    if (XSUCCEEDED(hr)) hr = Reader.ReadValue(2, &id.Data3);
    if (XSUCCEEDED(hr)) hr = Reader.Read(id.Data4, sizeof(id.Data4));
    if (XSUCCEEDED(hr)) Value = id;
    return hr;
}

HRESULT MatchSpecIO::ReadString(StreamReader& Reader, XString& Value)
{
    uint32_t nCount = 0;
    HRESULT hr = ReadU32(Reader, nCount);
    if (XFAILED(hr)) return hr;
    // Must come before the read: aText holds at most 1023 bytes plus the closing zero at index
    // 1023.
    if (nCount > kMaxStringCount) return E_FAIL;
    char aText[kMaxStringCount + 1];
    hr = Reader.Read(aText, nCount);
    if (XFAILED(hr)) return hr;
    aText[nCount] = '\0';  // a text stored without its zero byte ends with its count
    Value = aText;
    return S_OK;
}

HRESULT MatchSpecIO::WriteU8(StreamWriter& Writer, uint8_t Value)
{
    return Writer.Write(&Value, 1);
}

HRESULT MatchSpecIO::WriteU8(StreamWriter& Writer, bool Value)
{
    // The cast picks the uint8_t overload; a plain int would convert equally well to bool and make
    // the call ambiguous.
    return WriteU8(Writer, static_cast<uint8_t>(Value ? 1 : 0));
}

HRESULT MatchSpecIO::WriteU32(StreamWriter& Writer, uint32_t Value)
{
    return Writer.WriteValue(4, &Value);
}

HRESULT MatchSpecIO::WriteU32(StreamWriter& Writer, int32_t Value)
{
    return Writer.WriteValue(4, &Value);
}

HRESULT MatchSpecIO::WriteU32(StreamWriter& Writer, float Value)
{
    // The four bytes as they stand, never through a conversion.
    return Writer.WriteValue(4, &Value);
}

HRESULT MatchSpecIO::WritePair(StreamWriter& Writer, const XVector2f& Value)
{
    HRESULT hr = WriteU32(Writer, Value.x);
    if (XSUCCEEDED(hr)) hr = WriteU32(Writer, Value.y);
    return hr;
}

HRESULT MatchSpecIO::WriteBytes4(StreamWriter& Writer, const MatchSpecTypes::RoundBytes4& Value)
{
    return Writer.Write(Value.data(), 4);
}

HRESULT MatchSpecIO::WriteGuid(StreamWriter& Writer, const GUID& Value)
{
    HRESULT hr = Writer.WriteValue(4, &Value.Data1);
    if (XSUCCEEDED(hr)) hr = Writer.WriteValue(2, &Value.Data2);
    if (XSUCCEEDED(hr)) hr = Writer.WriteValue(2, &Value.Data3);
    if (XSUCCEEDED(hr)) hr = Writer.Write(Value.Data4, sizeof(Value.Data4));
    return hr;
}

HRESULT MatchSpecIO::WriteString(StreamWriter& Writer, const XString& Value)
{
    const uint32_t nCount = Value.GetLength() + 1;
    // "abc" is stored as the count 4 and four bytes. A text of 1022 characters gives 1023 and
    // passes; one more gives 1024 and is refused before the count is written.
    if (nCount > kMaxStringCount) return E_FAIL;
    const HRESULT hr = WriteU32(Writer, nCount);
    if (XFAILED(hr)) return hr;
    return Writer.Write(Value.CStr(), nCount);  // the characters and their zero byte
}
