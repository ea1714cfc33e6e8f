#include "Grubs/AI/AIStack.h"

#include "XBase/QelAssert.h"

void AIStack::Push(uint32_t uValue)
{
    if (m_Sp + 1 >= kMaxSize) {
        QelAssertFailed(__FILE__, __LINE__, "AI stack overflow");
        return;
    }
    m_Entries[++m_Sp] = uValue;
}

void AIStack::Pop(uint32_t uCount)
{
    if (uCount > static_cast<uint32_t>(GetCount())) {
        QelAssertFailed(__FILE__, __LINE__, "AI stack underflow");
        m_Sp = -1;
        return;
    }
    m_Sp -= static_cast<int32_t>(uCount);
}

uint32_t AIStack::Peek(int32_t nOffset) const
{
    // The offset is compared before it is added, so no offset can wrap the index.
    if (nOffset > 0 || nOffset < -m_Sp) {
        QelAssertFailed(__FILE__, __LINE__, "AI stack underflow");
        return 0;
    }
    return m_Entries[m_Sp + nOffset];
}
