/*
 * Keeps the count with compare-exchange loops, so testing the old value and changing it form one
 * atomic step.
 */
#include "XBase/QelAutoObject.h"

#include "XBase/QelAssert.h"

QelAutoObject::~QelAutoObject()
{
    QELASSERT(m_Refs == 0);
}

void QelAutoObject::AddRef()
{
    int32_t nBefore = m_Refs.load(std::memory_order_relaxed);
    do {
        if (nBefore == kMaxRefs) {
            QelAssertFailed(__FILE__, __LINE__, "m_Refs != 0x7fffffff");
            return;
        }
    } while (!m_Refs.compare_exchange_weak(nBefore, nBefore + 1, std::memory_order_relaxed));
}

void QelAutoObject::Release()
{
    // As for engine objects, the thread whose own decrement reaches 0 ends the object.
    int32_t nBefore = m_Refs.load(std::memory_order_relaxed);
    do {
        if (nBefore <= 0) {
            QelAssertFailed(__FILE__, __LINE__, "m_Refs > 0");
            return;
        }
        if (nBefore == kMaxRefs) return;
    } while (!m_Refs.compare_exchange_weak(nBefore, nBefore - 1, std::memory_order_acq_rel));
    // nBefore is the value this thread's exchange replaced. When two threads release from 2, one
    // sees 2 and the other 1, so only the latter ends the object.
    if (nBefore == 1) FinalRelease();
}
