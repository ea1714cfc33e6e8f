/*
 * Items are added at the tail and read or dropped at the head of a ring indexed modulo kMaxItems,
 * and each call checks its range before it touches any state.
 */
#include "Grubs/AI/AIQueue.h"

#include "XBase/QelAssert.h"

void AIQueue::Push(int32_t nValue)
{
    if (m_Length >= kMaxItems) {
        QelAssertFailed(__FILE__, __LINE__, "m_Length < kMaxItems && \"AI queue overflow\"");
        return;
    }
    // With head 250 and length 10 the slot is 260 % 256 = 4.
    m_Items[(m_Head + m_Length) % kMaxItems] = nValue;
    ++m_Length;
}

int32_t AIQueue::Peek(int32_t nOffset) const
{
    if (nOffset < 0 || nOffset >= m_Length) {
        QelAssertFailed(__FILE__, __LINE__, "(offset >= 0) && (offset < m_Length) && \"AI queue underflow\"");
        return 0;
    }
    return m_Items[(m_Head + nOffset) % kMaxItems];
}

void AIQueue::Pop(int32_t n)
{
    if (n < 0 || m_Length - n < 0) {
        QelAssertFailed(__FILE__, __LINE__, "m_Length - n >= 0 && \"AI Queue underflow\"");
        return;
    }
    m_Head = (m_Head + n) % kMaxItems;
    m_Length -= n;
}
