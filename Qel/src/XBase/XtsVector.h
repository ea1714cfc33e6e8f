#pragma once
// The engine's growable array: its elements live in one QelRefmem block, shared between copies
// and copied only when an array changes a block that someone else still holds.
//
// Elements are value-initialised, copied by their own copy operations and moved by realloc as
// bytes (see QelRefmem.h). Reads never lock or copy; GetWritable and every resize first make
// the block the array's own. Appending grows the allocation by exactly one element: callers that
// know the final size call SetSize or Reallocate first.
//
// An XtsVector<char> also serves as a text block: the characters and their NUL, tail and stop
// size both the text length + 1. An empty holder is no text at all, unlike the block of the
// empty text, which holds just the NUL.

#include "XBase/QelAssert.h"
#include "XBase/QelRefmem.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XString.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <stdexcept>

template <class T>
class XtsVector
{
public:
    XtsVector() : m_pData(nullptr) {}
    XtsVector(const XtsVector& other) : m_pData(nullptr) { QelRefmem::AddRef(other.m_pData, &m_pData); }
    XtsVector& operator=(const XtsVector& other)
    {
        QelRefmem::Assign(&m_pData, other.m_pData);
        return *this;
    }
    ~XtsVector() { QelRefmem::Release(&m_pData); }

    // ---- Text blocks ------------------------------------------------------------------------

    // Null text gives an empty holder.
    explicit XtsVector(const char* pszText) requires std::same_as<T, char> : m_pData(nullptr)
    {
        if (pszText) CopyText(pszText, QelStrlen(pszText));
    }

    // The empty string gives an empty holder.
    explicit XtsVector(const XString& str) requires std::same_as<T, char> : m_pData(nullptr)
    {
        if (!str.IsEmpty()) CopyText(str.CStr(), str.GetLength());
    }

    // Equal when both hold the same block (or none), or blocks of one size with one text.
    // Texts are read up to their NUL and never past the block. != is the negation.
    bool operator==(const XtsVector& other) const requires std::same_as<T, char>
    {
        if (m_pData == other.m_pData) return true;
        const uint32_t uTail = GetTailSize();
        if (uTail != other.GetTailSize()) return false;
        return uTail == 0 || QelStrncmp(m_pData, other.m_pData, uTail) == 0;
    }

    // An empty holder or a null text is reported; the two then equal only each other.
    bool operator==(const char* pszText) const requires std::same_as<T, char>
    {
        if (!m_pData || !pszText) {
            QelStrcmp(m_pData, pszText);
            return !m_pData && !pszText;
        }
        const uint32_t uTail = GetTailSize();
        uint32_t i = 0;
        for (; i < uTail && m_pData[i]; ++i)
            if (m_pData[i] != pszText[i]) return false;
        return pszText[i] == 0;
    }

    uint32_t GetTailSize() const { return QelRefmemGetTailSize(&m_pData); }
    uint32_t GetStopSize() const { return QelRefmem::GetStopSize(&m_pData); }

    // Out of range, the report is followed by a value-initialised stand-in element.
    const T& At(uint32_t uIndex) const
    {
        QELASSERT(uIndex < QelRefmemGetTailSize(&m_pData));
        if (uIndex >= GetTailSize()) return ReadStandIn();
        return m_pData[uIndex];
    }

    // Makes the block private, then hands out the element. Out of range, the report is
    // followed by a stand-in that belongs to no array.
    T& GetWritable(uint32_t uIndex)
    {
        QELASSERT(uIndex < GetTailSize());
        QelRefmem::Resize(&m_pData, GetTailSize(), GetStopSize());
        if (uIndex >= GetTailSize()) return WriteStandIn();
        return m_pData[uIndex];
    }

    T* Reallocate(uint32_t uTailSize, uint32_t uStopSize)
    {
        QELASSERT(uStopSize >= uTailSize);
        return QelRefmem::Resize(&m_pData, uTailSize, uStopSize);
    }

    // Exactly n elements and no spare room.
    T* SetSize(uint32_t n) { return Reallocate(n, n); }

    // Destroys every element and keeps the allocation.
    T* RemoveAll() { return Reallocate(0, GetStopSize()); }

    void PushBack(const T& value)
    {
        // A value that lives in this array would move or die with the block: copy it out first.
        if (Holds(&value)) {
            const T copy(value);
            PushBack(copy);
            return;
        }
        const uint32_t uTail = GetTailSize();
        const uint32_t uStop = GetStopSize();
        if (uTail == uStop) QelRefmem::Resize(&m_pData, uTail, uStop + 1);
        QelRefmem::Resize(&m_pData, uTail + 1, GetStopSize());
        m_pData[uTail] = value;
    }

    // Both null for an array without a block.
    const T* Begin() const { return m_pData; }
    const T* End() const { return m_pData ? m_pData + GetTailSize() : nullptr; }

private:
    void CopyText(const char* pszText, size_t nLength) requires std::same_as<T, char>
    {
        if (nLength >= UINT32_MAX) throw std::length_error("a text block holds less than 4 GB");
        const uint32_t n = static_cast<uint32_t>(nLength) + 1;
        QelMemcpy(SetSize(n), pszText, n);
    }

    bool Holds(const T* p) const
    {
        const std::less<const T*> less;
        return m_pData && !less(p, Begin()) && less(p, End());
    }

    static const T& ReadStandIn()
    {
        static const T s_standIn{};
        return s_standIn;
    }

    static T& WriteStandIn()
    {
        thread_local T t_standIn{};
        t_standIn = T();
        return t_standIn;
    }

    T* m_pData;
};
