#pragma once
// An array of records read through a pointer to one member and the record stride in bytes: for
// vertex arrays whose records are wider than the values read from them.

#include <cstdint>
#include <type_traits>

template <typename T>
struct XStridedArray
{
    T* m_pData;
    int32_t m_nStride;

    void Set(T* pData, int32_t stride)
    {
        m_pData = pData;
        m_nStride = stride;
    }

    // The byte offset is index * stride in 32-bit arithmetic, wrapping instead of overflowing;
    // the offset is then added to the full pointer.
    T* At(int32_t index) const
    {
        using Byte = std::conditional_t<std::is_const_v<T>, const unsigned char, unsigned char>;
        const int32_t offset = static_cast<int32_t>(static_cast<uint32_t>(index) * static_cast<uint32_t>(m_nStride));
        return reinterpret_cast<T*>(reinterpret_cast<Byte*>(m_pData) + offset);
    }
};
