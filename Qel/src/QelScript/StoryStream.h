#pragma once
// Checked reads and plain writes of the rule grammar's files and states. Their readers take
// bytes from outside (data folders, peers' snapshots), so every count is weighed against the
// bytes the stream still holds before anything is made for it.

#include "XBase/IXStream.h"
#include "XBase/QelTypes.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"

#include <bit>
#include <cstdint>

namespace StoryStream {

// The bytes between the reader's position and the end of its stream; 0xFFFFFFFF when the stream
// cannot tell (its short reads still fail then).
inline uint32_t BytesLeft(StreamReader& Reader)
{
    IXStream* pStream = Reader.GetStream();
    XStreamStats stats = {};
    uint32_t uPosition = 0;
    if (!pStream || XFAILED(pStream->Stat(&stats)) || XFAILED(pStream->Seek(0, kSeekCurrent, &uPosition)))
        return 0xFFFFFFFF;
    return uPosition <= stats.nSize ? stats.nSize - uPosition : 0;
}

// Whether uCount items of at least uMinBytes each can still be in the stream.
inline bool CanHold(StreamReader& Reader, uint32_t uCount, uint32_t uMinBytes)
{
    return static_cast<uint64_t>(uCount) * uMinBytes <= BytesLeft(Reader);
}

inline HRESULT ReadFloat(StreamReader& Reader, float& fValue)
{
    uint32_t uBits = 0;
    const HRESULT hr = Reader.ReadValue(uBits);
    if (XSUCCEEDED(hr)) fValue = std::bit_cast<float>(uBits);
    return hr;
}

inline HRESULT WriteFloat(StreamWriter& Writer, float fValue)
{
    return Writer.WriteValue(std::bit_cast<uint32_t>(fValue));
}

// The four tag bytes of a file, as they stand.
inline bool ReadTag(StreamReader& Reader, const char (&tag)[5])
{
    char bytes[4] = {};
    return XSUCCEEDED(Reader.Read(bytes, 4)) && bytes[0] == tag[0] && bytes[1] == tag[1] && bytes[2] == tag[2] &&
           bytes[3] == tag[3];
}

}  // namespace StoryStream
