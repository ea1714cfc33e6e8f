#pragma once
// The fixed pool of instances a descriptor class lends out: class statics shared by every
// descriptor of the class, built once (InitialiseInstancePool) and never reallocated while any
// instance lives. A stack of free pool indices makes creation and release constant time and
// allocation-free; the first creation takes the highest index, and the last index given back is
// the next one handed out.
//
// T is the pooled instance class (an IXResourceInstance, default-constructible). The descriptor
// class forwards its virtual CreateInstance, ReleaseInstance, FindFirstInstance and
// GetNextInstance here, passing itself.
//
// Both counts an instance adds to (its descriptor's instance count and its section's counter in
// the manager) are raised before the instance is initialised, so that every release balances,
// also the release of an instance whose initialisation failed.

#include "XRm/XBaseResourceDescriptor.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XBase/QelAssert.h"

#include <cstdint>

template <class T>
class XResourceInstancePool
{
public:
    // Rebuilds the pool with uCount instances; S_OK without change for the present size;
    // E_FAIL (reported) while an instance is in use, the pool staying as it was.
    static HRESULT InitialiseInstancePool(uint16_t uCount)
    {
        if (c_uAvailableInstances != c_uInstanceListSize) {
            QELASSERT(false);
            return E_FAIL;
        }
        if (uCount == c_uInstanceListSize) return S_OK;

        delete[] c_pInstanceList;
        delete[] c_pFreeStack;
        c_pInstanceList = uCount ? new T[uCount] : nullptr;
        c_pFreeStack = uCount ? new uint16_t[uCount] : nullptr;
        c_uInstanceListSize = c_uAvailableInstances = uCount;
        for (uint16_t i = 0; i < uCount; ++i) {
            c_pInstanceList[i].SetPoolIndex(i);
            c_pFreeStack[i] = i;
        }
        return S_OK;
    }

    static uint16_t GetInstanceListSize() { return c_uInstanceListSize; }
    static uint16_t GetNumAllocatedInstances() { return static_cast<uint16_t>(c_uInstanceListSize - c_uAvailableInstances); }

    // Adds one to pCounters[section] for every instance in use (kMaxResourceSections counters).
    static void CountSectionInstances(uint32_t* pCounters)
    {
        for (uint16_t i = 0; i < c_uInstanceListSize; ++i) {
            T& instance = c_pInstanceList[i];
            if (!instance.IsUsed()) continue;
            const uint8_t uSection = instance.GetSectionId();
            if (uSection < kMaxResourceSections) ++pCounters[uSection];
        }
    }

    // An instance of pDescriptor with one reference in rpInstance. An empty pool is reported and
    // answers E_FAIL with rpInstance untouched; a failed initialisation answers its result with
    // the instance left in rpInstance, whose release gives the slot back.
    static HRESULT CreateInstance(XBaseResourceDescriptor* pDescriptor, QelPtr<IXResourceInstance>& rpInstance,
                                  const XString& layers, bool bUserFlag)
    {
        if (c_uAvailableInstances == 0) {
            QELASSERT(false);
            return E_FAIL;
        }
        T& instance = c_pInstanceList[c_pFreeStack[--c_uAvailableInstances]];
        rpInstance = static_cast<IXResourceInstance*>(&instance);

        XGraphicalResourceManager::RaiseSectionInstanceCount(pDescriptor->GetSectionId());
        pDescriptor->RaiseInstanceCount();
        return instance.Initialise(pDescriptor, layers, bUserFlag);
    }

    // Gives the instance's slot back; called from the instance's Recycle.
    static HRESULT ReleaseInstance(XBaseResourceDescriptor* pDescriptor, IXResourceInstance* pInstance)
    {
        pDescriptor->LowerInstanceCount();
        XGraphicalResourceManager::LowerSectionInstanceCount(pInstance->GetSectionId());
        const uint16_t uIndex = pInstance->GetPoolIndex();
        QELASSERT(uIndex < c_uInstanceListSize && c_uAvailableInstances < c_uInstanceListSize);
        if (uIndex >= c_uInstanceListSize || c_uAvailableInstances >= c_uInstanceListSize) return E_FAIL;
        c_pFreeStack[c_uAvailableInstances++] = uIndex;
        return S_OK;
    }

    static int32_t FindFirstInstance(const IXBaseResourceDescriptor* pDescriptor) { return NextOf(pDescriptor, 0); }

    static IXResourceInstance* GetNextInstance(const IXBaseResourceDescriptor* pDescriptor, int32_t& rnPosition)
    {
        if (rnPosition < 0) return nullptr;
        const uint32_t pos = static_cast<uint32_t>(rnPosition);
        QELASSERT(pos < c_uInstanceListSize);
        if (pos >= c_uInstanceListSize) {
            rnPosition = -1;
            return nullptr;
        }
        T* pInst = &c_pInstanceList[pos];
        QELASSERT(pInst->IsUsed());
        QELASSERT(pDescriptor == c_pInstanceList[pos].GetDescriptor());
        rnPosition = NextOf(pDescriptor, pos + 1);
        return pInst;
    }

private:
    // The first index from uFrom whose instance is in use and belongs to the descriptor, or -1.
    static int32_t NextOf(const IXBaseResourceDescriptor* pDescriptor, uint32_t uFrom)
    {
        for (uint32_t i = uFrom; i < c_uInstanceListSize; ++i)
            if (c_pInstanceList[i].IsUsed() && c_pInstanceList[i].GetDescriptor() == pDescriptor)
                return static_cast<int32_t>(i);
        return -1;
    }

    static inline T* c_pInstanceList = nullptr;
    static inline uint16_t* c_pFreeStack = nullptr;
    static inline uint16_t c_uInstanceListSize = 0;
    static inline uint16_t c_uAvailableInstances = 0;
};
