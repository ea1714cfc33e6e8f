/*
 * Times the resource library with Google Benchmark: lookups of names, indices and shader programs,
 * pooled creation, bundle loading, the per-frame update and script parsing. Data is built before
 * the timed loop or, where each pass needs it fresh, with the clock paused. The pool, the
 * live-reload switch and the diagnostic sink are static and outlast a benchmark, so the function
 * that changes one leaves it at zero, false or null. Benchmarks that use a manager or a script
 * start the engine first; the trie and pool ones run without it.
 */
#include "ResourceBenchmarkEngine.h"

#include "XRm/XBundleWriter.h"
#include "XRm/XGraphicalResourceManager.h"
#include "XRm/XNullDescriptor.h"
#include "XRm/XRmLibrary.h"
#include "XRm/XResourceInstance.h"
#include "XRm/XResourceInstancePool.h"
#include "XRm/XResourceTrie.h"
#include "XRm/SceneScript.h"

#include "XS/XPsProg.h"
#include "XS/XSLibrary.h"

#include "xml/XXmlLibrary.h"

#include "XCtr/XCtrLibrary.h"

#include "XMath/XMathUnit.h"

#include "XBase/QelAssert.h"
#include "XBase/QelEngine.h"
#include "XBase/QelPtr.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XBase/XMemStorage.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Lookups of 2000 filed names of 8 to 24 characters: one step per character.
void BM_TrieFind(benchmark::State& state)
{
    // A fixed seed gives the same names on every run, so timings stay comparable.
    std::mt19937 random(41);
    const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789_";
    std::vector<QelPtr<XBaseResourceDescriptor>> descriptors;
    std::vector<std::string> names;
    XResourceTrie trie;
    while (names.size() < 2000) {
        std::string name(8 + random() % 17, 'a');
        // sizeof counts the closing zero of the string, so one is taken off: 37 characters,
        // indices 0 to 36.
        for (char& c : name) c = kAlphabet[random() % (sizeof(kAlphabet) - 1)];
        QelPtr<XBaseResourceDescriptor> pDescriptor = new XBaseResourceDescriptor;
        pDescriptor->SetResourceId(name.c_str());
        // A draw that Insert does not answer with S_OK is dropped before either vector grows, so
        // the loop ends with exactly 2000 names that are in the trie.
        if (trie.Insert(pDescriptor) != S_OK) continue;
        descriptors.push_back(pDescriptor);
        names.push_back(name);
    }
    size_t i = 0;
    for (auto _ : state) {
        XBaseResourceDescriptor* pFound = nullptr;
        benchmark::DoNotOptimize(trie.Find(names[i].c_str(), pFound));
        benchmark::DoNotOptimize(pFound);
        i = (i + 1) % names.size();
    }
    for (const std::string& name : names) trie.Remove(name.c_str());
}
BENCHMARK(BM_TrieFind);

// An instance whose methods do next to nothing, so that the benchmarks measure the pool and the
// manager around it. The reference count doubles as the in-use mark: zero means free. The last
// Release runs Recycle, which hands the instance through its descriptor to BenchPool.
class BenchInstance : public XResourceInstance
{
public:
    uint32_t GetResourceType() override { return kRDT_Null; }
    const char* GetTypeName() override { return "BenchInstance"; }
    HRESULT Update(float) override { return S_OK; }
    HRESULT QueryInterface(const GUID&, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return m_uCount++; }
    uint32_t Release() override
    {
        // Recycle runs inside Release and the count is read after it, so the pool must keep the
        // object's memory rather than delete it.
        if (--m_uCount == 0) Recycle();
        return m_uCount;
    }
    QelClass* GetClass() override { return nullptr; }
    void SetPoolIndex(uint16_t uIndex) override { m_uIndex = uIndex; }
    uint16_t GetPoolIndex() override { return m_uIndex; }
    bool IsUsed() override { return m_uCount != 0; }
    IXBaseResourceDescriptor* GetDescriptor() override { return m_pDescriptor; }
    uint8_t GetSectionId() override { return 0; }
    HRESULT Initialise(IXBaseResourceDescriptor* pDescriptor, const XString&, bool) override
    {
        m_pDescriptor = pDescriptor;
        return S_OK;
    }
    void Recycle() override { m_pDescriptor->ReleaseInstance(this); }

private:
    uint16_t m_uCount = 0;
    uint16_t m_uIndex = 0;
    // A plain pointer that takes no reference. Initialise sets it and Recycle calls through it
    // unchecked, so the count may fall to zero only on an instance that has been initialised.
    IXBaseResourceDescriptor* m_pDescriptor = nullptr;
};

using BenchPool = XResourceInstancePool<BenchInstance>;

// Sends a recycled instance back to the same pool that CreateInstance drew it from.
class BenchDescriptor : public XBaseResourceDescriptor
{
public:
    HRESULT ReleaseInstance(IXResourceInstance* pInstance) override { return BenchPool::ReleaseInstance(this, pInstance); }
};

// One pooled creation and its release: no heap allocation once the pool is built.
void BM_PooledCreateRelease(benchmark::State& state)
{
    BenchPool::InitialiseInstancePool(64);
    QelPtr<BenchDescriptor> descriptor = new BenchDescriptor;
    const XString layers;
    for (auto _ : state) {
        // Declared inside the loop so that its destructor releases the instance at the end of each
        // pass. The release is therefore part of the time, and the loop holds one instance at a
        // time out of a pool of 64.
        QelPtr<IXResourceInstance> pInstance;
        BenchPool::CreateInstance(descriptor, pInstance, layers, false);
        benchmark::DoNotOptimize(static_cast<IXResourceInstance*>(pInstance));
    }
    BenchPool::InitialiseInstancePool(0);
}
BENCHMARK(BM_PooledCreateRelease);

// A bundle of 1000 null descriptors loaded from memory, filed and unloaded again.
void BM_LoadBundleFromMemory(benchmark::State& state)
{
    StartResourceBenchmarkEngine();
    std::vector<QelPtr<XNullDescriptor>> held;
    std::vector<IXBaseResourceDescriptor*> descriptors;
    for (int i = 0; i < 1000; ++i) {
        held.push_back(new XNullDescriptor);
        held.back()->SetResourceId(("Resource_" + std::to_string(i)).c_str());
        descriptors.push_back(held.back());
    }
    QelPtr<XMemoryStream> pBundle = XMemoryStream::Create();
    XBundleWriter::WriteBundle(pBundle, descriptors);
    XStreamStats stats{};
    pBundle->Stat(&stats);
    QelPtr<XGraphicalResourceManager> pManager = new XGraphicalResourceManager;
    for (auto _ : state) {
        // Each load has to start from the first byte; the position is wherever the write or the
        // previous load left it.
        pBundle->Seek(0, kSeekSet, nullptr);
        benchmark::DoNotOptimize(pManager->LoadBundleByName("Bench", pBundle, stats.nSize));
        pManager->UnloadBundle("Bench");
    }
    state.SetLabel("1000 descriptors");
}
BENCHMARK(BM_LoadBundleFromMemory)->Unit(benchmark::kMillisecond);

// Table lookups: through 1000 different name pointers (the cache mostly misses) and through one
// pointer asked again (the cache answers).
void BM_FindResourceIndex(benchmark::State& state)
{
    StartResourceBenchmarkEngine();
    const bool bWarm = state.range(0) != 0;
    QelPtr<XGraphicalResourceManager> pManager = new XGraphicalResourceManager;
    std::vector<QelPtr<XNullDescriptor>> held;
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) {
        names.push_back("Resource_" + std::to_string(i));
        held.push_back(new XNullDescriptor);
        held.back()->SetResourceId(names.back().c_str());
        pManager->AddResource(held.back());
    }
    size_t i = 0;
    for (auto _ : state) {
        uint16_t uIndex = 0;
        benchmark::DoNotOptimize(pManager->FindResourceIndex(names[i].c_str(), uIndex));
        // The warm run stays on names[0] and passes the very same pointer each time. The cold run
        // moves on and wraps from 999 to 0; its pointers stay valid because names no longer grows.
        if (!bWarm) i = (i + 1) % names.size();
    }
    state.SetLabel(bWarm ? "warm cache" : "cold cache");
    // held was declared after pManager and is destroyed before it, so the table is emptied while
    // the descriptors still exist.
    pManager->ClearResourceTable();
}
BENCHMARK(BM_FindResourceIndex)->Arg(0)->Arg(1);

// One frame's Update over 1000 instances on the normal list.
void BM_UpdateListedInstances(benchmark::State& state)
{
    StartResourceBenchmarkEngine();
    QelPtr<XGraphicalResourceManager> pManager = new XGraphicalResourceManager;
    IXCullSortAction* pAction = nullptr;
    Qelmo::Get()->CreateInstance(CLSID_XCullSortAction, IID_IXCullSortAction, reinterpret_cast<void**>(&pAction));
    pManager->Initialise(pAction);
    // Sized once and never grown: the manager is given the addresses of the elements, and a
    // reallocation would leave them dangling. They come off the list again before the vector is
    // destroyed.
    std::vector<BenchInstance> instances(1000);
    for (BenchInstance& instance : instances) pManager->AddToUpdateList(&instance);
    for (auto _ : state) benchmark::DoNotOptimize(pManager->Update(0.016f));
    for (BenchInstance& instance : instances) pManager->RemoveFromUpdateList(&instance);
    pManager->Shutdown();
    if (pAction) pAction->Release();
}
BENCHMARK(BM_UpdateListedInstances)->Unit(benchmark::kMicrosecond);

// Shader program lookups in a library of 200 programs: the last name (a hit), a name it lacks (a
// miss) and the first lookup of a skinned variant, which is made from its template (each
// iteration asks for a variant the library does not have yet, on a fresh library).
void BM_GetShaderProg(benchmark::State& state)
{
    StartResourceBenchmarkEngine();
    const int64_t nCase = state.range(0);
    const auto makeManager = [] {
        QelPtr<XGraphicalResourceManager> pManager = new XGraphicalResourceManager;
        // The switch is static and so applies to all managers: on while the programs are added,
        // off again before a lookup is timed.
        XGraphicalResourceManager::SetLiveReloadAllowed(true);
        for (int i = 0; i < 200; ++i) {
            const bool bSkinned = i == 0;
            QelPtr<XPsProg> pProgram = bSkinned ? QelPtr<XPsProg>(new XPsSkinnedVertProg) : QelPtr<XPsProg>(new XPsFragProg);
            pManager->AddShaderProg(bSkinned ? "Bench.Skinned.32" : ("Program_" + std::to_string(i)).c_str(), pProgram);
        }
        XGraphicalResourceManager::SetLiveReloadAllowed(false);
        return pManager;
    };
    QelPtr<XGraphicalResourceManager> pManager = makeManager();
    for (auto _ : state) {
        if (nCase == 2) {
            state.PauseTiming();
            // The variant made in the previous pass would turn this lookup into a hit, so case 2
            // gets a new manager each time with the clock stopped. The old one is let go before
            // its successor is built.
            pManager = nullptr;
            pManager = makeManager();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(
            pManager->GetShaderProg(nCase == 0 ? "Program_199" : nCase == 1 ? "Absent" : "Bench.Skinned.24"));
    }
    state.SetLabel(nCase == 0 ? "hit" : nCase == 1 ? "miss" : "first skinned variant");
}
BENCHMARK(BM_GetShaderProg)->DenseRange(0, 2);

// Parsing the shipped render-pass script into a fresh 1280 x 720 script, layers and their nodes
// included, and letting it go.
void BM_ParseShippedSceneScript(benchmark::State& state)
{
    StartResourceBenchmarkEngine();
    std::ostringstream text;
    // Read once, outside the timed loop. If the file cannot be opened, nothing is inserted, script
    // stays empty and the label reads 0 bytes.
    text << std::ifstream(QEL_SHIPPED_SCENE_SCRIPT, std::ios::binary).rdbuf();
    const std::string script = text.str();
    SceneScript::SetDiagnosticSink([](const char*) {});
    for (auto _ : state) {
        SceneScript* pScript = new SceneScript(1280, 720);
        // The script is held by hand: one reference taken here, given back by Release below.
        // Construction, the five registrations, parsing and release all count towards the time.
        pScript->AddRef();
        for (const char* pszName : {"ClearZ", "DisableActivePass", "UpdateLandscape", "EnableAlphaWrite", "DisableAlphaWrite"})
            pScript->RegisterCallback([](SceneLayerCallback*, XString) {}, pszName);
        benchmark::DoNotOptimize(pScript->Parse(script.c_str()));
        pScript->Release();
    }
    SceneScript::SetDiagnosticSink(nullptr);
    state.SetLabel(std::to_string(script.size()) + " bytes");
}
BENCHMARK(BM_ParseShippedSceneScript)->Unit(benchmark::kMicrosecond);

}  // namespace
