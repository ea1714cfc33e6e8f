#pragma once
// The byte stream interfaces through which all input and output of the engine runs: host files,
// memory blocks, read buffers, archive entries, load-ahead records, log sinks and connections.
//
// Conventions that every stream keeps:
//   - a position is a byte offset from the start; positions, sizes and counts are unsigned
//     32-bit, seek offsets signed 32-bit;
//   - Read copies min(asked, bytes left) and advances by that much; a read at the end succeeds
//     with 0 bytes, so a short count is the caller's to detect;
//   - Seek stores the old position (when asked) before it looks at the origin, and refuses an
//     unknown origin without moving: seeking by 0 from kSeekCurrent asks for the position;
//   - a stream that holds another stream forwards what it does not do itself, unchanged.

#include "XBase/IXUnknown.h"

#include <cstdint>

inline constexpr GUID IID_IXSequentialStream = QelMakeGuid("{6BCBAC72-2166-4D46-8EF2-B0300ABDB296}");
inline constexpr GUID IID_IXStream = QelMakeGuid("{6D19D7F3-3710-43B3-B370-0560581F36D0}");
inline constexpr GUID IID_IXExtendedStream = QelMakeGuid("{7F3804E1-C4B1-49A9-A470-AC786B718846}");
inline constexpr GUID IID_IXMemoryMappedStream = QelMakeGuid("{12F9A66D-6AEF-4826-BE00-723939446718}");

// Seek origins.
constexpr uint32_t kSeekSet = 0;
constexpr uint32_t kSeekCurrent = 1;
// Most streams count from the end forwards (end + offset); a few count backwards and say so.
constexpr uint32_t kSeekEnd = 2;

// Results of the streams, besides S_OK and the common failures.
constexpr HRESULT kStreamError_ReadFailed = static_cast<HRESULT>(0x90000001u);     // asked for bytes, got none
constexpr HRESULT kStreamError_BadSeekOrigin = static_cast<HRESULT>(0x90000002u);  // origin not 0, 1 or 2
constexpr HRESULT kStreamError_SeekOutOfRange = static_cast<HRESULT>(0x90000003u); // beyond the end, or the host refused
constexpr HRESULT kStreamError_OpenFailed = static_cast<HRESULT>(0x90000004u);     // the host file could not be opened

// What Stat reports.
struct XStreamStats
{
    uint32_t nSize;       // bytes in the stream
    const char* pszName;  // owned by the stream and valid while it lives; null when it has none
    uint32_t nKind;       // always kStreamKind
};

constexpr uint32_t kStreamKind = 2;

class IXSequentialStream : public IXUnknown
{
public:
    // Stores the count read through pnRead when it is not null.
    virtual HRESULT Read(void* pDest, uint32_t nBytes, uint32_t* pnRead) = 0;
    // Stores the count written through pnWritten when it is not null.
    virtual HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten) = 0;
};

class IXStream : public IXSequentialStream
{
public:
    // Stores the position from before the move through pnOldPosition when it is not null.
    virtual HRESULT Seek(int32_t nPosition, uint32_t nMode, uint32_t* pnOldPosition) = 0;
    virtual HRESULT SetSize(uint32_t nSize) = 0;
    virtual HRESULT Stat(XStreamStats* pStats) = 0;
};

class IXExtendedStream : public IXStream
{
public:
    // Pushes written data to the underlying device.
    virtual HRESULT Flush() = 0;
};

// The block behind a stream that lives in memory, and its allocated size.
struct XStreamMapping
{
    uint8_t* pData;
    uint32_t nCapacity;
};

class IXMemoryMappedStream : public IXStream
{
public:
    virtual HRESULT GetMapping(XStreamMapping* pMapping) = 0;
};
