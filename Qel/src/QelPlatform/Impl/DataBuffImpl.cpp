#include "QelPlatform/Impl/DataBuffImpl.h"

#include "QelPlatform/Impl/DataDictImpl.h"

#include "XBase/StandardWrappers.h"

namespace QelPlatform {

Handle<DataBuffImpl> DataBuffImpl::Create(const Handle<DataDictImpl>& dict)
{
    return Handle<DataBuffImpl>(new DataBuffImpl(dict));
}

bool DataBuffImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || DataSizeImpl::IsKindOf(eId);
}

ClassIdEnum DataBuffImpl::GetClassId() const
{
    return kClassId;
}

void DataBuffImpl::Reset(uint8_t* Head_1, uint8_t* Stop_1, uint8_t* Head_2, uint8_t* Stop_2)
{
    QELASSERT(Stop_1 >= Head_1);
    QELASSERT(Stop_2 >= Head_2);
    // A reversed span would let a copy run past its start: it holds nothing instead.
    m_pHead1 = Head_1;
    m_pStop1 = Stop_1 >= Head_1 ? Stop_1 : Head_1;
    m_pHead2 = Head_2;
    m_pStop2 = Stop_2 >= Head_2 ? Stop_2 : Head_2;
    m_pCursor = m_pHead1;
    m_uSpan = 0;
    m_Total = 0;
}

template <class Copy>
bool DataBuffImpl::Transfer(uint32_t uLength, Copy copy)
{
    uint8_t* pStop = m_uSpan == 0 ? m_pStop1 : m_pStop2;
    const size_t nRoom = static_cast<size_t>(pStop - m_pCursor);
    if (uLength <= nRoom) {
        copy(m_pCursor, 0, uLength);
        m_pCursor += uLength;
        m_Total += uLength;
        return true;
    }
    if (m_uSpan != 0) return false;

    copy(m_pCursor, 0, static_cast<uint32_t>(nRoom));
    const uint32_t uRest = uLength - static_cast<uint32_t>(nRoom);
    m_uSpan = 1;
    m_pCursor = m_pHead2;
    if (uRest > static_cast<size_t>(m_pStop2 - m_pHead2)) return false;
    copy(m_pHead2, static_cast<uint32_t>(nRoom), uRest);
    m_pCursor = m_pHead2 + uRest;
    m_Total += uLength;
    return true;
}

bool DataBuffImpl::WriteBytes(const void* pSource, uint32_t uLength)
{
    const uint8_t* pFrom = static_cast<const uint8_t*>(pSource);
    return Transfer(uLength, [pFrom](uint8_t* pSpan, uint32_t uDone, uint32_t uCount) {
        if (uCount) QelMemcpy(pSpan, pFrom + uDone, uCount);
    });
}

bool DataBuffImpl::ReadBytes(void* pDestination, uint32_t uLength)
{
    uint8_t* pTo = static_cast<uint8_t*>(pDestination);
    return Transfer(uLength, [pTo](const uint8_t* pSpan, uint32_t uDone, uint32_t uCount) {
        if (uCount) QelMemcpy(pTo + uDone, pSpan, uCount);
    });
}

uint32_t DataBuffImpl::GetReadable() const
{
    size_t nLeft = 0;
    if (m_uSpan == 0)
        nLeft = static_cast<size_t>(m_pStop1 - m_pCursor) + static_cast<size_t>(m_pStop2 - m_pHead2);
    else
        nLeft = static_cast<size_t>(m_pStop2 - m_pCursor);
    return nLeft < UINT32_MAX ? static_cast<uint32_t>(nLeft) : UINT32_MAX;
}

}  // namespace QelPlatform
