#pragma once
// An intrusive smart pointer: holds one reference on one reference-counted object.
//
// References are taken and given back through QelPtrTraits<T>, which by default calls the
// object's own AddRef and Release: the virtual ones of an engine object (IXUnknown), the atomic
// ones of a QelAutoObject. A kind whose count works otherwise (configuration nodes with a plain
// count and a deleting destructor) specialises QelPtrTraits. A const object is counted all the
// same: its count is not part of its value.

#include "XBase/QelAssert.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

template <class T>
struct QelPtrTraits
{
    static void AddRef(T* p) { const_cast<std::remove_cv_t<T>*>(p)->AddRef(); }
    static void Release(T* p) { const_cast<std::remove_cv_t<T>*>(p)->Release(); }
};

template <class T>
class QelPtr
{
    using Traits = QelPtrTraits<T>;

public:
    QelPtr() : m_p(nullptr) {}
    QelPtr(T* p) : m_p(p)
    {
        if (m_p) Traits::AddRef(m_p);
    }
    QelPtr(const QelPtr& other) : QelPtr(other.m_p) {}
    // A move hands the reference over: no count changes, the source is left empty.
    QelPtr(QelPtr&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
    ~QelPtr()
    {
        if (m_p) Traits::Release(m_p);
    }

    // The new reference is taken before the old one is given back, so assigning the object
    // already held never lets its count reach 0.
    QelPtr& operator=(T* p)
    {
        if (p) Traits::AddRef(p);
        T* pOld = m_p;
        m_p = p;
        if (pOld) Traits::Release(pOld);
        return *this;
    }
    QelPtr& operator=(const QelPtr& other) { return *this = other.m_p; }
    QelPtr& operator=(QelPtr&& other) noexcept
    {
        if (this != &other) Attach(other.Detach());
        return *this;
    }

    T* operator->() const
    {
        QELASSERT(m_p != 0);
        return m_p;
    }
    T& operator*() const
    {
        QELASSERT(m_p != 0);
        return *m_p;
    }
    operator T*() const { return m_p; }

    // Takes over a reference the caller already owns (no AddRef); the old object is released.
    void Attach(T* p)
    {
        T* pOld = m_p;
        m_p = p;
        if (pOld) Traits::Release(pOld);
    }
    // Hands the held reference to the caller (no Release) and empties the pointer.
    T* Detach()
    {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }

    // Arrays of pointers with their element count stored just before the first element.
    static QelPtr* NewArray(uint32_t uCount)
    {
        void* pBlock = ::operator new(kArrayHeader + size_t{uCount} * sizeof(QelPtr));
        *static_cast<size_t*>(pBlock) = uCount;
        QelPtr* pArray = reinterpret_cast<QelPtr*>(static_cast<unsigned char*>(pBlock) + kArrayHeader);
        for (uint32_t i = 0; i < uCount; ++i) ::new (static_cast<void*>(pArray + i)) QelPtr();
        return pArray;
    }
    // Releases the held objects from the last element to the first, then frees the array.
    static void DeleteArray(QelPtr* pArray)
    {
        if (!pArray) return;
        unsigned char* pBlock = reinterpret_cast<unsigned char*>(pArray) - kArrayHeader;
        for (size_t i = *reinterpret_cast<size_t*>(pBlock); i-- > 0;) pArray[i].~QelPtr();
        ::operator delete(pBlock);
    }

private:
    static constexpr size_t kArrayHeader = alignof(QelPtr) > sizeof(size_t) ? alignof(QelPtr) : sizeof(size_t);

    T* m_p;
};
