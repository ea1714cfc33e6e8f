/*
 * A ring buffer: the waiting records start at m_uFirst and run for m_uCount places, wrapping at
 * the array's end, so a take moves none of those left behind.
 */
#include "port/input/RecordQueue.h"

#include <algorithm>

namespace port::input {

void RecordQueue::Push(const DeviceRecord& record)
{
    // When full, the new record is dropped and the older ones stay.
    if (m_uCount == kRecordBufferSize) {
        m_bOverflow = true;
        return;
    }
    m_records[(m_uFirst + m_uCount) % kRecordBufferSize] = record;
    ++m_uCount;
}

HRESULT RecordQueue::Take(DeviceRecord* pRecords, uint32_t* puCount)
{
    const uint32_t uTaken = std::min(*puCount, m_uCount);
    for (uint32_t i = 0; i < uTaken; ++i) pRecords[i] = m_records[(m_uFirst + i) % kRecordBufferSize];
    m_uFirst = (m_uFirst + uTaken) % kRecordBufferSize;
    m_uCount -= uTaken;
    *puCount = uTaken;
    // Even a take of zero records clears the flag.
    const bool bOverflow = m_bOverflow;
    m_bOverflow = false;
    return bOverflow ? kBufferOverflow : S_OK;
}

void RecordQueue::Clear()
{
    m_uFirst = 0;
    m_uCount = 0;
    m_bOverflow = false;
}

}  // namespace port::input
