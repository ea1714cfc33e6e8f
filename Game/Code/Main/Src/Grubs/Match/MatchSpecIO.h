#pragma once
// The encodings of the match specification's binary form, one read and one write per field type.
// The form has no tags, lengths of records or padding: a record is its fields in order, a counted
// array its u32 count and that many elements. Numbers follow the stream's byte order (the value
// streams swap each one by itself); single bytes, the round bytes, the last 8 bytes of a class
// identifier and the characters of texts never change.
//
// A read that fails answers the stream's failure (E_FAIL when bytes are missing) or E_FAIL for a
// count beyond what the form allows, and leaves the field it was reading as it was.

#include "Grubs/Match/MatchSpecTypes.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"

class MatchSpecIO
{
public:
    // A text's stored count is its length + 1 (the zero byte). A reader takes counts up to this;
    // so texts of 1023 characters or more cannot be written.
    static constexpr uint32_t kMaxStringCount = 1023;

    static HRESULT ReadU8(StreamReader& Reader, uint8_t& Value);
    static HRESULT ReadU8(StreamReader& Reader, bool& Value);  // any byte but 0 is true
    static HRESULT ReadU32(StreamReader& Reader, uint32_t& Value);
    static HRESULT ReadU32(StreamReader& Reader, int32_t& Value);
    static HRESULT ReadU32(StreamReader& Reader, float& Value);  // the bit pattern, NaNs included
    static HRESULT ReadPair(StreamReader& Reader, XVector2f& Value);
    static HRESULT ReadBytes4(StreamReader& Reader, MatchSpecTypes::RoundBytes4& Value);
    static HRESULT ReadGuid(StreamReader& Reader, GUID& Value);
    // A count of 0 reads as the empty text; the text ends at its first zero byte.
    static HRESULT ReadString(StreamReader& Reader, XString& Value);

    static HRESULT WriteU8(StreamWriter& Writer, uint8_t Value);
    static HRESULT WriteU8(StreamWriter& Writer, bool Value);
    static HRESULT WriteU32(StreamWriter& Writer, uint32_t Value);
    static HRESULT WriteU32(StreamWriter& Writer, int32_t Value);
    static HRESULT WriteU32(StreamWriter& Writer, float Value);
    static HRESULT WritePair(StreamWriter& Writer, const XVector2f& Value);
    static HRESULT WriteBytes4(StreamWriter& Writer, const MatchSpecTypes::RoundBytes4& Value);
    static HRESULT WriteGuid(StreamWriter& Writer, const GUID& Value);
    // E_FAIL, writing nothing, for a text that could not be read back.
    static HRESULT WriteString(StreamWriter& Writer, const XString& Value);

    // A count above the array's capacity fails with E_FAIL; otherwise the count is stored and the
    // elements are read in order, up to the first failure.
    template <MatchSpecTypes::MatchSpecArrayType A>
    static HRESULT ReadArray(StreamReader& Reader, A& Array)
    {
        uint32_t Count = 0;
        HRESULT hr = ReadU32(Reader, Count);
        if (XFAILED(hr)) return hr;
        if (Count > A::kCapacity) return E_FAIL;
        Array.SetCount(Count);
        for (auto& Element : Array) {
            hr = ReadField(Reader, Element);
            if (XFAILED(hr)) return hr;
        }
        return S_OK;
    }

    template <MatchSpecTypes::MatchSpecArrayType A>
    static HRESULT WriteArray(StreamWriter& Writer, const A& Array)
    {
        HRESULT hr = WriteU32(Writer, Array.GetCount());
        for (const auto& Element : Array) {
            if (XFAILED(hr)) break;
            hr = WriteField(Writer, Element);
        }
        return hr;
    }

    template <MatchSpecTypes::MatchSpecRecordType R>
    static HRESULT ReadRecord(StreamReader& Reader, R& Record)
    {
        HRESULT hr = S_OK;
        R::ForEachField(
            [&](auto& Field) {
                if (XSUCCEEDED(hr)) hr = ReadField(Reader, Field);
            },
            Record);
        return hr;
    }

    template <MatchSpecTypes::MatchSpecRecordType R>
    static HRESULT WriteRecord(StreamWriter& Writer, const R& Record)
    {
        HRESULT hr = S_OK;
        R::ForEachField(
            [&](const auto& Field) {
                if (XSUCCEEDED(hr)) hr = WriteField(Writer, Field);
            },
            Record);
        return hr;
    }

    // Any field, by its type.
    static HRESULT ReadField(StreamReader& Reader, bool& Value) { return ReadU8(Reader, Value); }
    static HRESULT ReadField(StreamReader& Reader, uint8_t& Value) { return ReadU8(Reader, Value); }
    static HRESULT ReadField(StreamReader& Reader, uint32_t& Value) { return ReadU32(Reader, Value); }
    static HRESULT ReadField(StreamReader& Reader, int32_t& Value) { return ReadU32(Reader, Value); }
    static HRESULT ReadField(StreamReader& Reader, float& Value) { return ReadU32(Reader, Value); }
    static HRESULT ReadField(StreamReader& Reader, XVector2f& Value) { return ReadPair(Reader, Value); }
    static HRESULT ReadField(StreamReader& Reader, MatchSpecTypes::RoundBytes4& Value)
    {
        return ReadBytes4(Reader, Value);
    }
    static HRESULT ReadField(StreamReader& Reader, GUID& Value) { return ReadGuid(Reader, Value); }
    static HRESULT ReadField(StreamReader& Reader, XString& Value) { return ReadString(Reader, Value); }
    template <MatchSpecTypes::MatchSpecArrayType A>
    static HRESULT ReadField(StreamReader& Reader, A& Array)
    {
        return ReadArray(Reader, Array);
    }
    template <MatchSpecTypes::MatchSpecRecordType R>
    static HRESULT ReadField(StreamReader& Reader, R& Record)
    {
        return ReadRecord(Reader, Record);
    }

    static HRESULT WriteField(StreamWriter& Writer, bool Value) { return WriteU8(Writer, Value); }
    static HRESULT WriteField(StreamWriter& Writer, uint8_t Value) { return WriteU8(Writer, Value); }
    static HRESULT WriteField(StreamWriter& Writer, uint32_t Value) { return WriteU32(Writer, Value); }
    static HRESULT WriteField(StreamWriter& Writer, int32_t Value) { return WriteU32(Writer, Value); }
    static HRESULT WriteField(StreamWriter& Writer, float Value) { return WriteU32(Writer, Value); }
    static HRESULT WriteField(StreamWriter& Writer, const XVector2f& Value) { return WritePair(Writer, Value); }
    static HRESULT WriteField(StreamWriter& Writer, const MatchSpecTypes::RoundBytes4& Value)
    {
        return WriteBytes4(Writer, Value);
    }
    static HRESULT WriteField(StreamWriter& Writer, const GUID& Value) { return WriteGuid(Writer, Value); }
    static HRESULT WriteField(StreamWriter& Writer, const XString& Value) { return WriteString(Writer, Value); }
    template <MatchSpecTypes::MatchSpecArrayType A>
    static HRESULT WriteField(StreamWriter& Writer, const A& Array)
    {
        return WriteArray(Writer, Array);
    }
    template <MatchSpecTypes::MatchSpecRecordType R>
    static HRESULT WriteField(StreamWriter& Writer, const R& Record)
    {
        return WriteRecord(Writer, Record);
    }
};
