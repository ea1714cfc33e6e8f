#pragma once
// A fixed ring of line entries for region fills: seeds go in at the back and come out at the
// front. It lives inside its owner and never allocates.

#include <cstdint>

class FillQueue
{
public:
    static constexpr int32_t FILL_QUEUESIZE = 10240;

    struct Line
    {
        int32_t x;
        int32_t y;
        int32_t length;
    };

    FillQueue() { Clear(); }

    void Clear();

    // Appends {x, y, 0}. A full queue reports the overflow and drops the entry.
    void Push(int32_t x, int32_t y);

    // Removes the front entry into the three values. An empty queue reports the underflow and
    // answers zeros.
    void Pop(int32_t& x, int32_t& y, int32_t& length);

    bool IsEmpty() const { return m_len <= 0; }
    int32_t GetLength() const { return m_len; }

private:
    Line m_line[FILL_QUEUESIZE];
    int32_t m_head;
    int32_t m_len;
};
