#pragma once
// A fixed array whose every index is checked. Arrays of this kind sit inside live runs, which are
// copied as raw bytes, so the array is exactly its N elements: no count, no pointer.
//
// An index outside the array is reported and lands on a scratch element shared by every array
// of the type (reset to a default value before each such access), so a bad index can neither read
// nor write outside the array.

#include "XBase/QelAssert.h"

#include <cstdint>

template <class T, uint32_t N>
class PropertyArray
{
public:
    static constexpr uint32_t kSize = N;

    T& operator[](int64_t nIndex) { return At(nIndex); }
    const T& operator[](int64_t nIndex) const { return const_cast<PropertyArray*>(this)->At(nIndex); }

    static constexpr uint32_t GetSize() { return N; }
    T* GetData() { return m_Items; }
    const T* GetData() const { return m_Items; }

    void Fill(const T& value)
    {
        for (T& item : m_Items) item = value;
    }

private:
    T& At(int64_t nIndex)
    {
        const int64_t size = N;
        if ((0 <= nIndex) && (nIndex < size)) return m_Items[nIndex];
        QELASSERT((0 <= nIndex) && (nIndex < size));
        s_Scratch = T{};
        return s_Scratch;
    }

    T m_Items[N];
    static inline T s_Scratch{};
};
