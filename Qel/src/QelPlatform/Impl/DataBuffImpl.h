#pragma once
// The byte-buffer stream: writes the encoding into, or reads it out of, one or two spans of
// memory, typically the two halves of a wrapped ring buffer (Targ/WindowTarg.h), so a page that
// wraps round the ring's end needs no copy in between. A single buffer is the first span with an
// empty second one. The stream never owns its spans.
//
// A write (or read) that passes the end of the first span goes on at the start of the second; one
// that does not fit in the second either answers false, with the part that fitted the first span
// already copied and the total unchanged.

#include "QelPlatform/Impl/DataSizeImpl.h"

#include <cstdint>

namespace QelPlatform {

class DataBuffImpl : public DataSizeImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_DataBuff;

    // Call Reset before use.
    static Handle<DataBuffImpl> Create(const Handle<DataDictImpl>& dict);

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;

    // Starts over at Head_1 with the total 0. A reversed span reports "Stop_1 >= Head_1" or
    // "Stop_2 >= Head_2" and counts as empty.
    void Reset(uint8_t* Head_1, uint8_t* Stop_1, uint8_t* Head_2, uint8_t* Stop_2);

    bool WriteBytes(const void* pSource, uint32_t uLength) override;
    bool ReadBytes(void* pDestination, uint32_t uLength) override;
    // The bytes from the cursor to the end of the last span.
    uint32_t GetReadable() const override;

private:
    using DataSizeImpl::DataSizeImpl;

    // Moves uLength bytes between the spans and the caller's memory, by the rule above.
    template <class Copy>
    bool Transfer(uint32_t uLength, Copy copy);

    uint8_t* m_pCursor = nullptr;
    uint32_t m_uSpan = 0;
    uint8_t* m_pHead1 = nullptr;
    uint8_t* m_pStop1 = nullptr;
    uint8_t* m_pHead2 = nullptr;
    uint8_t* m_pStop2 = nullptr;
};

}  // namespace QelPlatform
