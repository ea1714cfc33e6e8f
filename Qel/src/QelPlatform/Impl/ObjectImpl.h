#pragma once
// The base of every platform object: six virtual operations and a thread-safe reference count.
// Platform objects are shared between the game thread and the platform worker, so nobody owns
// one alone: everybody holds them through QelPlatform::Handle (Handle.h). A new object has the
// count 0; the release that takes it back to 0 calls Destroy, once.
//
// These are not the engine's COM-style objects (QelPtr, IXUnknown): they keep their own count
// and their own class ids (ClassId.h), and IsKindOf walks each class's base chain.

#include "QelPlatform/ClassId.h"

#include "XBase/QelAssert.h"

#include <atomic>
#include <cstdint>

namespace QelPlatform {

class StreamImpl;

class ObjectImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_Object;
    // What every object answers for its name, its title and its handle's description.
    static constexpr const char* kDebugName = "[Debug Only]";

    ObjectImpl(const ObjectImpl&) = delete;
    ObjectImpl& operator=(const ObjectImpl&) = delete;

    // Reports "m_RefCount == 0" when the object still has holders.
    virtual ~ObjectImpl();
    // True for the class's own id and the ids of its bases; the base answers kClassId_Object only.
    virtual bool IsKindOf(ClassIdEnum eId) const;
    virtual ClassIdEnum GetClassId() const;
    // The object's contents in the page encoding (Impl/StreamImpl.h); the base has none.
    virtual bool WriteTo(StreamImpl& stream) const;
    virtual bool ReadFrom(StreamImpl& stream);
    // Called by the release that drops the count to 0.
    virtual void Destroy();

    // A count that wraps to 0 reports "m_RefCount > 0".
    void AddRef() const
    {
        if (m_RefCount.fetch_add(1, std::memory_order_relaxed) + 1 == 0)
            QelAssertFailed(__FILE__, __LINE__, "m_RefCount > 0");
    }

    // Releasing an object whose count is already 0 reports "m_RefCount > 0" and leaves it alone,
    // so a stray release can neither wrap the count nor destroy the object twice.
    void Release() const
    {
        uint32_t uCount = m_RefCount.load(std::memory_order_relaxed);
        do {
            if (uCount == 0) {
                QelAssertFailed(__FILE__, __LINE__, "m_RefCount > 0");
                return;
            }
        } while (!m_RefCount.compare_exchange_weak(uCount, uCount - 1, std::memory_order_acq_rel,
                                                   std::memory_order_relaxed));
        if (uCount == 1) const_cast<ObjectImpl*>(this)->Destroy();
    }

    uint32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

protected:
    ObjectImpl() = default;

private:
    mutable std::atomic<uint32_t> m_RefCount{0};
};

}  // namespace QelPlatform
