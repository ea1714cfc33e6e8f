#pragma once
// The base of every engine object that has a class record: QelObject<Interface, Policy>.
//
// The class derives from its interface and from the policy (QelObjectBase.h), so the object
// header follows the interface's virtual table pointer. A concrete class supplies
//   - its interface map (QEL_BEGIN_INTERFACE_MAP, QEL.h), which gives it QueryInterface;
//   - GetClass, the static record of its class;
//   - optionally FinalRelease, the step that runs when the last reference goes (before the
//     object deletes itself, or as the last-release hook of an object that is not deleted).
//
// AddRef answers the count before its increment (a new object's first AddRef gives 0), unlike
// COM; callers such as the object manager's instance probe rely on it.
//
// The count is 16 bits wide. It stops at 0xFFFF, and a count that has stopped there stays: the
// object then lives for good (a leak; each AddRef at the ceiling is reported), which is the only
// safe outcome once the count no longer tells how many holders remain.

#include "XBase/IXSerializable.h"
#include "XBase/QelAssert.h"
#include "XBase/QelObjectBase.h"

#include <type_traits>

template <class I, class P>
class QelObject : public I, public P
{
    static_assert(std::is_base_of_v<IXUnknown, I>, "a QelObject implements an engine interface");
    static_assert(std::is_base_of_v<QelObjectBase, P>, "the policy carries the object header");

public:
    uint32_t AddRef() override
    {
        if constexpr (P::kLastRelease == QelLastRelease::kUncounted) {
            return 1;
        } else {
            uint16_t nBefore = this->m_nRefCnt.load(std::memory_order_relaxed);
            do {
                // The 16-bit count saturates rather than wrap to 0, which would let the next
                // Release delete an object that is still referenced.
                if (nBefore == kMaxRefCnt) {
                    QelAssertFailed(__FILE__, __LINE__, "m_nRefCnt != 0xffff");
                    return nBefore;
                }
            } while (!this->m_nRefCnt.compare_exchange_weak(nBefore, static_cast<uint16_t>(nBefore + 1),
                                                            std::memory_order_relaxed));
            return nBefore;
        }
    }

    uint32_t Release() override
    {
        if constexpr (P::kLastRelease == QelLastRelease::kUncounted) {
            return 1;
        } else {
            // The thread whose own decrement took the count from 1 to 0 is the one that ends the
            // object; a second read of the count could see 0 on two threads.
            uint16_t nBefore = this->m_nRefCnt.load(std::memory_order_relaxed);
            do {
                if (nBefore == 0) {
                    QelAssertFailed(__FILE__, __LINE__, "m_nRefCnt");
                    return 0;
                }
                // Counting down from a saturated count would end the object under its holders.
                if (nBefore == kMaxRefCnt) return nBefore;
            } while (!this->m_nRefCnt.compare_exchange_weak(nBefore, static_cast<uint16_t>(nBefore - 1),
                                                            std::memory_order_acq_rel));
            if (nBefore != 1) return nBefore - 1u;
            OnLastRelease();
            return 0;
        }
    }

    virtual QelClass* GetClass() = 0;
    virtual HRESULT Write(IXObjectOutputStream*) { return E_NOTIMPL; }
    virtual HRESULT Read(IXObjectInputStream*) { return E_NOTIMPL; }

protected:
    static constexpr uint16_t kMaxRefCnt = 0xffff;

    QelObject() = default;
    ~QelObject() override = default;

    // The class's step for its last reference; the default does nothing.
    virtual void FinalRelease() {}

private:
    void OnLastRelease()
    {
        if constexpr (P::kLastRelease == QelLastRelease::kDelete) {
            FinalRelease();
            delete this;
        } else if constexpr (P::kLastRelease == QelLastRelease::kHookOnly) {
            FinalRelease();
        }
    }
};
