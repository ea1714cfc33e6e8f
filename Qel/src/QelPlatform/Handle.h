#pragma once
// QelPlatform::Handle: the one-pointer counted reference through which every platform object is
// held. Copying adds a reference, destroying or releasing drops one; a handle never frees an
// object itself. One handle variable belongs to one thread at a time; the object it points to
// may be shared by both threads, whose counts are atomic.
//
// Handle vectors are the engine's XtsVector of handles: a shared, copy-on-write QelRefmem block
// in which each slot owns one reference.

#include "QelPlatform/Impl/ObjectImpl.h"

#include "XBase/XtsVector.h"

#include <concepts>
#include <cstddef>

namespace QelPlatform {

template <class T>
class Handle
{
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    explicit Handle(T* pObject) : m_pObject(pObject)
    {
        if (m_pObject) m_pObject->AddRef();
    }
    Handle(const Handle& other) : Handle(other.m_pObject) {}
    template <class U>
        requires std::convertible_to<U*, T*>
    Handle(const Handle<U>& other) : Handle(other.Get())
    {
    }
    ~Handle() { Release(); }

    // The source gains its reference before the old object loses one, so a handle assigned to
    // itself (or to a handle of an object only it keeps alive) stays valid.
    Handle& operator=(const Handle& other)
    {
        Assign(other.m_pObject);
        return *this;
    }
    template <class U>
        requires std::convertible_to<U*, T*>
    Handle& operator=(const Handle<U>& other)
    {
        Assign(other.Get());
        return *this;
    }
    Handle& operator=(std::nullptr_t)
    {
        Release();
        return *this;
    }

    void Release()
    {
        T* pObject = m_pObject;
        m_pObject = nullptr;
        if (pObject) pObject->Release();
    }

    // A handle that takes over a reference someone already holds (a pipe's, say), adding none.
    static Handle Adopt(T* pObject)
    {
        Handle handle;
        handle.m_pObject = pObject;
        return handle;
    }
    // Gives the handle's reference to the caller and empties the handle.
    T* Detach()
    {
        T* pObject = m_pObject;
        m_pObject = nullptr;
        return pObject;
    }

    T* Get() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    T& operator*() const { return *m_pObject; }
    bool IsValid() const { return m_pObject != nullptr; }
    explicit operator bool() const { return IsValid(); }

    template <class U>
    bool operator==(const Handle<U>& other) const
    {
        return m_pObject == other.Get();
    }
    bool operator==(std::nullptr_t) const { return m_pObject == nullptr; }

private:
    void Assign(T* pObject)
    {
        if (pObject) pObject->AddRef();
        T* pOld = m_pObject;
        m_pObject = pObject;
        if (pOld) pOld->Release();
    }

    T* m_pObject = nullptr;
};

static_assert(sizeof(Handle<ObjectImpl>) == sizeof(void*), "a handle is one pointer");

// A handle of class T holding the object only when it answers IsKindOf(T::kClassId); else null.
template <class T, class U>
Handle<T> KindCast(const Handle<U>& object)
{
    if (!object || !object->IsKindOf(T::kClassId)) return Handle<T>();
    return Handle<T>(static_cast<T*>(object.Get()));
}

// A handle's debug description: empty for a null handle, "[Debug Only]" for any object.
template <class T>
const char* DescribeHandle(const Handle<T>& object)
{
    return object ? ObjectImpl::kDebugName : "";
}

// The list of platform objects a Vector field holds.
using HandleVector = XtsVector<Handle<ObjectImpl>>;

}  // namespace QelPlatform
