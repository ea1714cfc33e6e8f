#pragma once
// The record buffer of one buffered device: at most kRecordBufferSize records wait between two
// reads. Records beyond that are dropped, and the next read answers kBufferOverflow (a success)
// so that the reader knows changes were lost.

#include "port/input/InputRecords.h"

#include <array>
#include <cstdint>

namespace port::input {

class RecordQueue
{
public:
    void Push(const DeviceRecord& record);
    // Moves up to *puCount records, oldest first, into pRecords and writes how many it moved;
    // S_OK, or kBufferOverflow when records were dropped since the last take.
    HRESULT Take(DeviceRecord* pRecords, uint32_t* puCount);
    void Clear();

    uint32_t GetCount() const { return m_uCount; }

private:
    std::array<DeviceRecord, kRecordBufferSize> m_records;
    uint32_t m_uFirst = 0;
    uint32_t m_uCount = 0;
    bool m_bOverflow = false;
};

}  // namespace port::input
