/*
 * Stands in for real resources so that the manager and the instance pools can be tested alone. A
 * KindDescriptor passes creation to the static pool of its kind, which hands out KindInstance
 * objects; when the last reference goes, the instance recycles itself through its descriptor back
 * into that pool. PooledKinds registers these pools before each test and empties and removes them
 * afterwards, because pools and registrations are static and would carry over into the next test.
 */
#pragma once
// Pooled test instances and descriptors for each kind, and a fixture that registers their pools
// with the manager and leaves every process-wide table as it found it.

#include "XRm/XBaseResourceDescriptor.h"
#include "XRm/XGraphicalResourceManager.h"
#include "XRm/XResourceInstance.h"
#include "XRm/XResourceInstancePool.h"

#include "XS/XCullSortAction.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace XRmTest {

// Uses the pointer's implicit conversion and takes no reference, so something else must keep the
// object alive.
template <class T>
T* Raw(const QelPtr<T>& p)
{
    return p;
}

// An instance as a pool holds it: a 14-bit count in a 16-bit word, handed back at 0. It keeps
// its own plain descriptor pointer and layer text, so pool tests see no layer look-up.
class TestInstance : public XResourceInstance
{
public:
    // The same answer for every KindInstance; the kind shows in the C++ type and in the
    // descriptor's GetType.
    uint32_t GetResourceType() override { return kRDT_Null; }
    const char* GetTypeName() override { return "TestInstance"; }
    HRESULT Update(float) override { return S_OK; }
    HRESULT QueryInterface(const GUID&, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override
    {
        const uint16_t uCount = m_uCountWord & kCountMask;
        // Only the low 14 bits change. The sum is not masked, so the count must stay below 0x3FFF
        // or it would run into the upper two bits.
        m_uCountWord = static_cast<uint16_t>((m_uCountWord & ~kCountMask) | (uCount + 1));
        // Answers the count from before the increment, whereas Release answers the one after its
        // decrement.
        return uCount;
    }
    uint32_t Release() override
    {
        // Needs a count of at least one. From a word of 0x8001 this gives 0, the word becomes
        // 0x8000, and the instance is recycled.
        const uint16_t uCount = static_cast<uint16_t>((m_uCountWord & kCountMask) - 1);
        m_uCountWord = static_cast<uint16_t>((m_uCountWord & ~kCountMask) | uCount);
        // The new count is stored first, so IsUsed already answers false when the pool gets the
        // instance back.
        if (uCount == 0) Recycle();
        return uCount;
    }
    QelClass* GetClass() override { return nullptr; }

    void SetPoolIndex(uint16_t uIndex) override { m_uPoolIndex = uIndex; }
    uint16_t GetPoolIndex() override { return m_uPoolIndex; }
    bool IsUsed() override { return (m_uCountWord & kCountMask) != 0; }
    IXBaseResourceDescriptor* GetDescriptor() override { return m_pDescriptor; }
    uint8_t GetSectionId() override { return m_pDescriptor ? m_pDescriptor->GetSectionId() : 0; }
    HRESULT Initialise(IXBaseResourceDescriptor* pDescriptor, const XString& layers, bool) override
    {
        // A plain pointer without a reference: the descriptor must outlive the instance. It is set
        // even when the answer is a failure, so Recycle can still find its way back.
        m_pDescriptor = pDescriptor;
        m_Layers = layers;
        return c_hrInitialise;
    }
    void Recycle() override
    {
        if (m_pDescriptor) m_pDescriptor->ReleaseInstance(this);
    }

    const XString& GetLayerText() const { return m_Layers; }

    // What Initialise answers.
    static inline HRESULT c_hrInitialise = S_OK;

private:
    static constexpr uint16_t kCountMask = 0x3FFF;
    uint16_t m_uCountWord = 0;
    uint16_t m_uPoolIndex = 0;
    IXBaseResourceDescriptor* m_pDescriptor = nullptr;
    XString m_Layers;
};

// Adds nothing but a distinct type per kind, so that each kind gets a pool template, and with it
// static pool state, of its own.
template <uint32_t K>
class KindInstance : public TestInstance
{
};

template <uint32_t K>
using KindPool = XResourceInstancePool<KindInstance<K>>;

template <uint32_t K>
class KindDescriptor : public XBaseResourceDescriptor
{
public:
    uint32_t GetType() override { return K; }
    // Hides the base's counting version; a test that wants the count without a pool calls
    // XBaseResourceDescriptor::CreateInstance by its qualified name.
    HRESULT CreateInstance(QelPtr<IXResourceInstance>& rpInstance, const XString& layers, bool bUserFlag) override
    {
        return KindPool<K>::CreateInstance(this, rpInstance, layers, bUserFlag);
    }
    HRESULT ReleaseInstance(IXResourceInstance* pInstance) override
    {
        return KindPool<K>::ReleaseInstance(this, pInstance);
    }
    int32_t FindFirstInstance() override { return KindPool<K>::FindFirstInstance(this); }
    IXResourceInstance* GetNextInstance(int32_t& rnPosition) override
    {
        return KindPool<K>::GetNextInstance(this, rnPosition);
    }
};

template <uint32_t K>
const XGraphicalResourceManager::DescriptorPool* KindPoolOperations()
{
    // One table per kind, static so that the pointer given to the manager stays valid. The entries
    // are matched by position and must follow the order of DescriptorPool's members.
    static const XGraphicalResourceManager::DescriptorPool pool = {
        &KindPool<K>::InitialiseInstancePool, &KindPool<K>::GetInstanceListSize,
        &KindPool<K>::GetNumAllocatedInstances, &KindPool<K>::CountSectionInstances};
    return &pool;
}

// The cull/sort action, recording how the manager sets it up.
class CullSortDouble : public XCullSortAction
{
public:
    HRESULT SetBinCount(uint32_t uBins) override
    {
        // Counted before the call is passed on, so calls that the real action refuses count too.
        ++calls;
        return XCullSortAction::SetBinCount(uBins);
    }
    HRESULT SetGeomClassBin(uint32_t uClass, uint32_t uBin) override
    {
        ++calls;
        geometryBins.emplace_back(uClass, uBin);
        return XCullSortAction::SetGeomClassBin(uClass, uBin);
    }
    HRESULT SetBinSortMode(uint32_t uBin, uint32_t uMode) override
    {
        ++calls;
        return XCullSortAction::SetBinSortMode(uBin, uMode);
    }

    int calls = 0;
    // Class and bin pairs in the order of the calls, with repeats kept.
    std::vector<std::pair<uint32_t, uint32_t>> geometryBins;
};

// Registers a test pool for every kind and takes them away again; pools end empty.
class PooledKinds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The kind is a template argument and must be a constant, which rules out a loop; another
        // kind needs a line here and one in TearDown.
        Register<0>();
        Register<1>();
        Register<2>();
        Register<3>();
        Register<4>();
        Register<5>();
    }

    void TearDown() override
    {
        TestInstance::c_hrInitialise = S_OK;
        Empty<0>();
        Empty<1>();
        Empty<2>();
        Empty<3>();
        Empty<4>();
        Empty<5>();
        // A null pool takes the registration away, so no later test finds a pool it didn't
        // register.
        for (uint32_t uKind = 0; uKind < kRDT_NumTypes; ++uKind)
            XGraphicalResourceManager::RegisterDescriptorPool(uKind, nullptr);
    }

private:
    template <uint32_t K>
    static void Register()
    {
        XGraphicalResourceManager::RegisterDescriptorPool(K, KindPoolOperations<K>());
    }
    template <uint32_t K>
    static void Empty()
    {
        // EXPECT rather than ASSERT, so the pool is still reset to size 0 after a failure and
        // later tests start clean.
        EXPECT_EQ(KindPool<K>::GetNumAllocatedInstances(), 0u) << "a test left an instance of kind " << K;
        KindPool<K>::InitialiseInstancePool(0);
    }
};

}  // namespace XRmTest
