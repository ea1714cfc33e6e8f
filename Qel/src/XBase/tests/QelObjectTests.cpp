#include "XBase/QEL.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/QelAutoObject.h"
#include "XBase/QelObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

inline constexpr GUID IID_IXProbe = QelMakeGuid("{6B0F7C7E-1D2A-4C3B-9E8F-0A1B2C3D4E5F}");
inline constexpr GUID IID_IXSide = QelMakeGuid("{6B0F7C7E-1D2A-4C3B-9E8F-0A1B2C3D4E60}");
inline constexpr GUID IID_IXMissing = QelMakeGuid("{6B0F7C7E-1D2A-4C3B-9E8F-0A1B2C3D4E61}");

class IXProbe : public IXTypedObject
{
public:
    virtual int Which() = 0;
};

class IXSide : public IXUnknown
{
public:
    virtual int Side() = 0;
};

struct Tally
{
    int finalReleases = 0;
    int destroyed = 0;
};

template <class P>
class Probe : public QelObject<IXProbe, P>
{
public:
    explicit Probe(Tally& tally) : m_tally(tally) {}
    ~Probe() override { ++m_tally.destroyed; }

    QEL_BEGIN_INTERFACE_MAP(Probe)
        QEL_INTERFACE_ENTRY(IXProbe)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }
    int Which() override { return 1; }
    uint16_t Count() const { return this->m_nRefCnt.load(); }

protected:
    void FinalRelease() override { ++m_tally.finalReleases; }

private:
    Tally& m_tally;
};

// An object with two interfaces whose map starts with the second one.
class TwoFaced : public QelObject<IXProbe, QEL::OnHeapNoDestroy>, public IXSide
{
public:
    QEL_BEGIN_INTERFACE_MAP(TwoFaced)
        QEL_INTERFACE_ENTRY(IXSide)
        QEL_INTERFACE_ENTRY(IXProbe)
    QEL_END_INTERFACE_MAP()

    uint32_t AddRef() override { return QelObject::AddRef(); }
    uint32_t Release() override { return QelObject::Release(); }
    QelClass* GetClass() override { return nullptr; }
    int Which() override { return 2; }
    int Side() override { return 3; }
};

// A derived class whose own map chains to its base class's map.
class Chained : public TwoFaced
{
public:
    QEL_BEGIN_INTERFACE_MAP(Chained)
        QEL_INTERFACE_ENTRY_IID(IID_IXProbe, IXProbe)
        QEL_INTERFACE_ENTRY_CHAIN(TwoFaced)
    QEL_END_INTERFACE_MAP()
};

TEST(QelObject, HeapObjectCountsFromZeroAndDeletesItselfOnce)
{
    Tally tally;
    auto* p = new Probe<QEL::OnHeap>(tally);
    EXPECT_EQ(p->AddRef(), 0u);
    EXPECT_EQ(p->AddRef(), 1u);
    EXPECT_EQ(p->Release(), 1u);
    EXPECT_EQ(tally.destroyed, 0);
    EXPECT_EQ(p->Release(), 0u);
    EXPECT_EQ(tally.finalReleases, 1);
    EXPECT_EQ(tally.destroyed, 1);
}

TEST(QelObject, PoliciesDecideWhatTheLastReleaseDoes)
{
    {
        Tally tally;
        Probe<QEL::OnHeapNoDestroy> kept(tally);
        kept.AddRef();
        EXPECT_EQ(kept.Release(), 0u);
        EXPECT_EQ(tally.finalReleases, 0);
        EXPECT_EQ(tally.destroyed, 0);
        EXPECT_EQ(kept.AddRef(), 0u) << "the object survives and counts again";
        kept.Release();
    }
    {
        Tally tally;
        Probe<QEL::OnStack> onStack(tally);
        onStack.AddRef();
        EXPECT_EQ(onStack.Release(), 0u);
        EXPECT_EQ(tally.finalReleases, 1) << "the last-release hook runs";
        EXPECT_EQ(tally.destroyed, 0);
    }
    {
        Tally tally;
        Probe<QEL::OnStackNoRefCnt> uncounted(tally);
        EXPECT_EQ(uncounted.AddRef(), 1u);
        EXPECT_EQ(uncounted.Release(), 1u);
        EXPECT_EQ(uncounted.Release(), 1u);
        EXPECT_EQ(uncounted.Count(), 0u);
        EXPECT_EQ(tally.finalReleases, 0);
    }
}

TEST(QelObject, CountSaturatesInsteadOfWrapping)
{
    QelAssertCapture capture;
    Tally tally;
    Probe<QEL::OnHeapNoDestroy> p(tally);
    for (int i = 0; i < 0xffff; ++i) p.AddRef();
    EXPECT_EQ(capture.Count(), 0u);

    EXPECT_EQ(p.AddRef(), 0xffffu);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "m_nRefCnt != 0xffff");
    EXPECT_EQ(capture.Entries()[0].file, "QelObject");
    EXPECT_EQ(p.Count(), 0xffff);
    EXPECT_EQ(p.Release(), 0xffffu) << "a saturated count stays";
    EXPECT_EQ(capture.Count(), 1u) << "only the AddRef at the ceiling is reported";
}

TEST(QelObject, AnObjectHeldBeyondTheCeilingIsNeverEndedUnderItsHolders)
{
    QelAssertCapture capture;
    Tally tally;
    auto* p = new Probe<QEL::OnHeap>(tally);
    for (int i = 0; i < 70000; ++i) p->AddRef();
    for (int i = 0; i < 70000; ++i) p->Release();
    EXPECT_EQ(tally.finalReleases, 0);
    EXPECT_EQ(tally.destroyed, 0);
    EXPECT_EQ(p->Count(), 0xffff) << "the object lives for good";
    EXPECT_EQ(capture.Count(), 70000u - 0xffffu);
    delete p;  // what the engine keeps for good, the test gives back
}

TEST(QelObject, ReleaseAtZeroReportsAndLeavesTheObjectAlone)
{
    QelAssertCapture capture;
    Tally tally;
    Probe<QEL::OnStack> p(tally);
    EXPECT_EQ(p.Release(), 0u);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "m_nRefCnt");
    EXPECT_EQ(capture.Entries()[0].file, "QelObject");
    EXPECT_EQ(p.Count(), 0u);
    EXPECT_EQ(tally.finalReleases, 0);
}

TEST(QelObject, ConcurrentReleasesEndTheObjectExactlyOnce)
{
    constexpr int kThreads = 4;
    for (int round = 0; round < 25; ++round) {
        Tally tally;
        auto* p = new Probe<QEL::OnHeap>(tally);
        for (int i = 0; i < kThreads; ++i) p->AddRef();
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&] {
                while (!go.load()) std::this_thread::yield();
                p->Release();
            });
        go = true;
        for (auto& t : threads) t.join();
        ASSERT_EQ(tally.destroyed, 1);
        ASSERT_EQ(tally.finalReleases, 1);
    }
}

TEST(QelObject, SerialisationDefaultsToNotImplemented)
{
    Tally tally;
    Probe<QEL::OnStackNoRefCnt> p(tally);
    EXPECT_EQ(p.Write(nullptr), E_NOTIMPL);
    EXPECT_EQ(p.Read(nullptr), E_NOTIMPL);
}

TEST(QelObject, DestructionHandsDynamicFieldsToTheManagerOnlyWhenPresent)
{
    static std::vector<uint32_t> freed;
    freed.clear();
    const QelDxFieldReleaser old =
        QelObjectBase::SetDxFieldReleaser([](QelObjectBase& o) { freed.push_back(o.GetDxFieldIndex()); });
    Tally tally;
    {
        Probe<QEL::OnStackNoRefCnt> plain(tally);
        EXPECT_EQ(plain.GetObjectFlags(), 2);
    }
    EXPECT_TRUE(freed.empty());
    {
        Probe<QEL::OnStackNoRefCnt> withFields(tally);
        withFields.SetDxFieldIndex(0x123456);
        EXPECT_EQ(withFields.GetObjectFlags(), 2) << "the flag byte keeps its value";
    }
    EXPECT_EQ(freed, std::vector<uint32_t>{0x123456});
    QelObjectBase::SetDxFieldReleaser(old);
}

TEST(QelObject, LiveListLinksAtTheFrontAndUnlinksAnywhere)
{
    Tally tally;
    Probe<QEL::OnHeapWithID> a(tally), b(tally), c(tally);
    a.InitWithValue(7);
    EXPECT_EQ(a.GetClassIndex(), 7);
    QelObjectBase* head = nullptr;
    a.LinkLive(head);
    b.LinkLive(head);
    c.LinkLive(head);  // c b a
    b.UnlinkLive(head);
    EXPECT_EQ(head, &c);
    EXPECT_EQ(c.GetNextLive(), &a);
    EXPECT_EQ(a.GetPrevLive(), &c);
    EXPECT_EQ(b.GetNextLive(), nullptr);
    c.UnlinkLive(head);
    EXPECT_EQ(head, &a);
    EXPECT_EQ(a.GetPrevLive(), nullptr);
    a.UnlinkLive(head);
    EXPECT_EQ(head, nullptr);
}

TEST(QelInternalQueryInterface, AnswersFromTheMap)
{
    TwoFaced obj;
    void* pv = reinterpret_cast<void*>(1);

    EXPECT_EQ(obj.QueryInterface(IID_IXUnknown, &pv), S_OK);
    EXPECT_EQ(pv, static_cast<IXSide*>(&obj)) << "IXUnknown is the first entry, whatever its identifier";
    EXPECT_EQ(obj.Release(), 0u) << "the query added one reference";

    ASSERT_EQ(obj.QueryInterface(IID_IXProbe, &pv), S_OK);
    EXPECT_EQ(static_cast<IXProbe*>(pv)->Which(), 2);
    ASSERT_EQ(obj.QueryInterface(IID_IXSide, &pv), S_OK);
    EXPECT_EQ(static_cast<IXSide*>(pv)->Side(), 3);
    EXPECT_EQ(obj.Release(), 1u);
    EXPECT_EQ(obj.Release(), 0u);

    pv = reinterpret_cast<void*>(1);
    EXPECT_EQ(obj.QueryInterface(IID_IXMissing, &pv), E_NOINTERFACE);
    EXPECT_EQ(pv, nullptr);
    EXPECT_EQ(obj.QueryInterface(IID_IXProbe, nullptr), E_POINTER);
}

TEST(QelInternalQueryInterface, ChainEntryReachesTheBaseClassMap)
{
    Chained obj;
    void* pv = nullptr;
    ASSERT_EQ(obj.QueryInterface(IID_IXSide, &pv), S_OK);
    EXPECT_EQ(pv, static_cast<IXSide*>(&obj));
    EXPECT_EQ(static_cast<IXSide*>(pv)->Side(), 3);
    ASSERT_EQ(obj.QueryInterface(IID_IXUnknown, &pv), S_OK);
    EXPECT_EQ(pv, static_cast<IXProbe*>(&obj)) << "the derived map's first entry";
    EXPECT_EQ(obj.QueryInterface(IID_IXMissing, &pv), E_NOINTERFACE);
    obj.Release();
    obj.Release();
}

// Function entries: each returns the result stored at its index and logs the call.
struct FuncCase
{
    const char* name;
    HRESULT blindResult;
    HRESULT matchResult;
    HRESULT expected;
    std::vector<int> calls;
};

std::vector<int> g_calls;
HRESULT g_results[2];
TwoFaced g_target;

HRESULT Recorded(void*, const GUID&, void** ppv, uintptr_t dw)
{
    g_calls.push_back(static_cast<int>(dw));
    const HRESULT hr = g_results[dw];
    if (hr == S_OK) *ppv = static_cast<IXSide*>(&g_target);
    return hr;
}

class FuncEntries : public QelObject<IXProbe, QEL::OnStackNoRefCnt>
{
public:
    QEL_BEGIN_INTERFACE_MAP(FuncEntries)
        QEL_INTERFACE_ENTRY(IXProbe)
        QEL_INTERFACE_ENTRY_FUNC_BLIND(0, &Recorded)
        QEL_INTERFACE_ENTRY_FUNC(IID_IXSide, 1, &Recorded)
        QEL_INTERFACE_ENTRY_FUNC_BLIND(0, &Recorded)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }
    int Which() override { return 4; }
};

TEST(QelInternalQueryInterface, FunctionEntriesStopOnlyOnSuccessOrAMatchingFailure)
{
    const FuncCase cases[] = {
        {"blind failure goes on to the match", E_FAIL, S_OK, S_OK, {0, 1}},
        {"matching failure ends the query", E_NOINTERFACE, E_FAIL, E_FAIL, {0, 1}},
        {"S_FALSE goes on", S_FALSE, S_FALSE, E_NOINTERFACE, {0, 1, 0}},
        {"blind success ends at once", S_OK, E_FAIL, S_OK, {0}},
    };
    FuncEntries obj;
    for (const FuncCase& c : cases) {
        g_calls.clear();
        g_results[0] = c.blindResult;
        g_results[1] = c.matchResult;
        void* pv = nullptr;
        EXPECT_EQ(obj.QueryInterface(IID_IXSide, &pv), c.expected) << c.name;
        EXPECT_EQ(g_calls, c.calls) << c.name;
        EXPECT_EQ(pv != nullptr, c.expected == S_OK) << c.name;
    }
}

const QEL_INTMAP_ENTRY* BlindOffsetMap()
{
    static const QEL_INTMAP_ENTRY entries[] = {
        {&IID_IXProbe, 0, QEL_OFFSET_ENTRY},
        {nullptr, 0, QEL_OFFSET_ENTRY},
        {nullptr, 0, nullptr},
    };
    return entries;
}

const QEL_INTMAP_ENTRY* FunctionFirstMap()
{
    static const QEL_INTMAP_ENTRY entries[] = {
        {&IID_IXSide, 1, &Recorded},
        {nullptr, 0, nullptr},
    };
    return entries;
}

TEST(QelInternalQueryInterface, MalformedMapsAndNullObjectsAreReportedWithoutFaulting)
{
    QelAssertCapture capture;
    Tally tally;
    Probe<QEL::OnStackNoRefCnt> obj(tally);
    void* pv = nullptr;

    EXPECT_EQ(QelInternalQueryInterface(BlindOffsetMap(), &obj, IID_IXSide, &pv), S_OK);
    EXPECT_EQ(pv, static_cast<IXProbe*>(&obj)) << "a blind offset entry still answers";
    EXPECT_TRUE(capture.Saw("!bBlind"));
    EXPECT_EQ(capture.Entries()[0].file, "QEL");

    capture.Clear();
    pv = reinterpret_cast<void*>(1);
    EXPECT_EQ(QelInternalQueryInterface(BlindOffsetMap(), nullptr, IID_IXProbe, &pv), E_POINTER);
    EXPECT_EQ(pv, nullptr);
    EXPECT_TRUE(capture.Saw("pThis != 0"));

    capture.Clear();
    g_results[1] = E_FAIL;
    EXPECT_EQ(QelInternalQueryInterface(FunctionFirstMap(), &obj, IID_IXUnknown, &pv), E_NOINTERFACE);
    EXPECT_TRUE(capture.Saw("pEntries->pFunc == ((_QEL_CREATORARGFUNC*)1)"));
}

class Helper : public QelAutoObject
{
public:
    explicit Helper(int& destroyed) : m_destroyed(destroyed) {}
    ~Helper() override { ++m_destroyed; }
    int32_t Refs() const { return m_Refs; }
    // Counts near the ceiling are reached directly: two billion AddRefs are not a test.
    void SetRefs(int32_t n) { m_Refs = n; }

private:
    int& m_destroyed;
};

TEST(QelAutoObject, LastReleaseDeletesExactlyOnceAcrossThreads)
{
    constexpr int kThreads = 4;
    for (int round = 0; round < 25; ++round) {
        int destroyed = 0;
        auto* p = new Helper(destroyed);
        for (int i = 0; i < kThreads; ++i) p->AddRef();
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&] {
                while (!go.load()) std::this_thread::yield();
                p->Release();
            });
        go = true;
        for (auto& t : threads) t.join();
        ASSERT_EQ(destroyed, 1);
    }
}

TEST(QelAutoObject, CountStopsAtItsCeilingAndAReleaseAtZeroChangesNothing)
{
    QelAssertCapture capture;
    int destroyed = 0;
    auto* p = new Helper(destroyed);
    p->SetRefs(0x7ffffffe);
    p->AddRef();
    EXPECT_EQ(capture.Count(), 0u);
    p->AddRef();
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "m_Refs != 0x7fffffff");
    for (int i = 0; i < 3; ++i) p->Release();
    EXPECT_EQ(p->Refs(), 0x7fffffff) << "a saturated count stays";
    EXPECT_EQ(destroyed, 0);

    p->SetRefs(0);
    capture.Clear();
    p->Release();
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "m_Refs > 0");
    EXPECT_EQ(p->Refs(), 0);
    EXPECT_EQ(destroyed, 0);
    p->AddRef();
    p->Release();
    EXPECT_EQ(destroyed, 1) << "the count still works after the refused release";
}

TEST(QelAutoObject, DestroyingAReferencedObjectIsReported)
{
    QelAssertCapture capture;
    int destroyed = 0;
    {
        Helper h(destroyed);
        h.AddRef();
    }
    EXPECT_EQ(destroyed, 1);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "m_Refs == 0");
    EXPECT_EQ(capture.Entries()[0].file, "QelAutoObject");
}

}  // namespace
