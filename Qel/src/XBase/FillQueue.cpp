#include "XBase/FillQueue.h"

#include "XBase/QelAssert.h"

void FillQueue::Clear()
{
    m_head = 0;
    m_len = 0;
}

void FillQueue::Push(int32_t x, int32_t y)
{
    QELASSERT(m_len < FILL_QUEUESIZE && "Fill queue overflow");
    if (m_len >= FILL_QUEUESIZE) return;

    const int32_t index = (m_head + m_len) % FILL_QUEUESIZE;
    m_line[index] = Line{x, y, 0};
    // Two equal neighbours mean the fill is seeding the same line twice; the entry stays queued.
    // Slot 0 is not compared with the last slot.
    QELASSERT((index == 0) || !((m_line[index].x==m_line[index-1].x) && (m_line[index].y==m_line[index-1].y) && (m_line[index].length==m_line[index-1].length)));
    ++m_len;
}

void FillQueue::Pop(int32_t& x, int32_t& y, int32_t& length)
{
    QELASSERT(m_len>0 && "Fill queue underflow");
    if (m_len <= 0) {
        x = y = length = 0;
        return;
    }
    const Line& line = m_line[m_head];
    x = line.x;
    y = line.y;
    length = line.length;
    --m_len;
    m_head = (m_head + 1) % FILL_QUEUESIZE;
}
