// Speed of the XML archives per byte of document: saving and loading many small objects, and one
// object with a long float array (which also shows that reading the elements of one name costs
// their number, not its square).

#include "xml/XXmlLibrary.h"
#include "xml/XXmlObjectIn.h"
#include "xml/XXmlObjectOut.h"

#include "XBase/QelClassManager.h"
#include "XBase/QelEngine.h"
#include "XBase/QelPtr.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XBase/XMemStorage.h"
#include "XBase/XString.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The two ids differ only in their last digit; each class needs its own.
inline constexpr GUID CLSID_BenchItem = QelMakeGuid("{5C2A7E10-4B3D-4E6F-8A91-0B1C2D3E4F61}");
inline constexpr GUID CLSID_BenchSeries = QelMakeGuid("{5C2A7E10-4B3D-4E6F-8A91-0B1C2D3E4F62}");

// A small object as data files hold them: a few numbers, a name and references to others.
class BenchItem : public QelObject<IXSerializable, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(BenchItem)
        QEL_INTERFACE_ENTRY(IXSerializable)
    QEL_END_INTERFACE_MAP()

    HRESULT Write(IXObjectOutputStream* s) override
    {
        HRESULT hr = s->WriteInt32(id, "id", false);
        if (XSUCCEEDED(hr)) hr = s->WriteFloat32(weight, "weight", false);
        if (XSUCCEEDED(hr)) hr = s->WriteString(name, "name", false);
        // The loop ends at the first failure, and that result is returned. No count is written for
        // the items.
        for (size_t i = 0; XSUCCEEDED(hr) && i < items.size(); ++i) hr = s->WriteObject(items[i], "item");
        return hr;
    }
    HRESULT Read(IXObjectInputStream* s) override
    {
        HRESULT hr = s->ReadInt32(&id, "id");
        if (XSUCCEEDED(hr)) hr = s->ReadFloat32(&weight, "weight");
        if (XSUCCEEDED(hr)) hr = s->ReadString(&name, "name");
        uint32_t nCount = 0;
        // The number of items comes from the document's elements of this name, so the name must
        // match the one that Write uses.
        if (XSUCCEEDED(hr)) hr = s->ReadCount(&nCount, "item");
        for (uint32_t i = 0; XSUCCEEDED(hr) && i < nCount; ++i) {
            IXSerializable* pItem = nullptr;
            hr = s->ReadObject(&pItem, "item", 0);
            // ReadObject leaves a reference with its caller, which Attach hands to the new list
            // entry.
            items.emplace_back().Attach(pItem);
        }
        return hr;
    }

    int32_t id = 0;
    float weight = 0.0f;
    XString name;
    std::vector<QelPtr<IXSerializable>> items;
};

// One long float array, counted by its elements when read.
class BenchSeries : public QelObject<IXSerializable, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(BenchSeries)
        QEL_INTERFACE_ENTRY(IXSerializable)
    QEL_END_INTERFACE_MAP()

    HRESULT Write(IXObjectOutputStream* s) override
    {
        // The XML writer prints nothing for this call; Read gets the number from the v elements
        // themselves.
        HRESULT hr = s->WriteCount(static_cast<uint32_t>(values.size()), "v");
        if (XSUCCEEDED(hr)) hr = s->WriteFloat32Array(values.data(), static_cast<uint32_t>(values.size()), "v");
        return hr;
    }
    HRESULT Read(IXObjectInputStream* s) override
    {
        uint32_t nCount = 0;
        HRESULT hr = s->ReadCount(&nCount, "v");
        // The elements must exist before ReadFloat32Array fills them through data().
        values.resize(nCount);
        if (XSUCCEEDED(hr)) hr = s->ReadFloat32Array(values.data(), nCount, "v");
        return hr;
    }

    std::vector<float> values;
};

QEL_IMPLEMENT_CLASS(BenchItem, BenchItem, &CLSID_BenchItem);
QEL_IMPLEMENT_CLASS(BenchSeries, BenchSeries, &CLSID_BenchSeries);

// The engine runs once for the whole program: the reader finds classes by name in the registry.
class XmlEngineForBenchmarks
{
public:
    XmlEngineForBenchmarks()
    {
        // Units and classes are all registered before the engine starts. Without the two bench
        // classes the load benchmarks could not find BenchItem and BenchSeries by the names in
        // their documents.
        RegisterXBaseUnit();
        RegisterXXmlUnit();
        RegisterXBaseClasses();
        XXmlRegisterClasses();
        QelClassManager::RegisterClass(&BenchItem::c_class);
        QelClassManager::RegisterClass(&BenchSeries::c_class);
        QelEngineStart();
    }
    ~XmlEngineForBenchmarks() { QelEngineStop(); }
};

void EnsureXmlEngine()
{
    // Built on the first call and destroyed at program exit, which stops the engine. Every
    // benchmark calls this function itself, so one that is picked alone by a filter still has a
    // running engine.
    static XmlEngineForBenchmarks s_engine;
}

// A root with 9,999 items below it: 10,000 objects.
QelPtr<BenchItem> MakeItems()
{
    // The root keeps id 0 and holds all the others directly, so the graph is wide and only one
    // level deep.
    QelPtr<BenchItem> root = new BenchItem;
    for (int32_t i = 1; i < 10000; ++i) {
        QelPtr<BenchItem> item = new BenchItem;
        item->id = i;
        // Quarters up to 2499.75 fit in six significant digits, so these weights survive the
        // writer's "%g" unchanged.
        item->weight = static_cast<float>(i) * 0.25f;
        item->name = XString(("item " + std::to_string(i)).c_str());
        root->items.emplace_back(static_cast<BenchItem*>(item));
    }
    return root;
}

QelPtr<BenchSeries> MakeSeries()
{
    QelPtr<BenchSeries> series = new BenchSeries;
    series->values.resize(100000);
    // Sevenths rarely end, so most values use all six digits that "%g" gives: the last, 99999 / 7,
    // is written as 14285.6.
    for (size_t i = 0; i < series->values.size(); ++i) series->values[i] = static_cast<float>(i) / 7.0f;
    return series;
}

std::string SaveText(IXSerializable* pRoot)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    // A new writer for every call, because one writer serves only one archive.
    QelPtr<XXmlObjectOut> writer = new XXmlObjectOut;
    writer->SetStream(stream);
    writer->WriteObject(pRoot, "root");
    XStreamMapping mapping{};
    XStreamStats stats{};
    stream->GetMapping(&mapping);
    stream->Stat(&stats);
    // The text is copied out while the stream still lives; the mapped memory belongs to the
    // stream, which is let go on return. The length comes from Stat.
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

void SaveLoop(benchmark::State& state, IXSerializable* pRoot)
{
    size_t nBytes = 0;
    // The measured time includes creating the stream and the writer and copying the text out, not
    // just the writing.
    for (auto _ : state) nBytes += SaveText(pRoot).size();
    state.SetBytesProcessed(static_cast<int64_t>(nBytes));
}

void LoadLoop(benchmark::State& state, const std::string& text)
{
    // Stream, reader and the release of the loaded objects are all inside the timed loop, so the
    // figure covers the whole life of a load.
    for (auto _ : state) {
        QelPtr<XMemoryStream> stream = XMemoryStream::Create();
        stream->SetData(text.data(), static_cast<uint32_t>(text.size()));
        QelPtr<XXmlObjectIn> reader = new XXmlObjectIn;
        reader->SetStream(stream);
        IXSerializable* pRoot = nullptr;
        if (XFAILED(reader->ReadObject(&pRoot, nullptr, 0))) state.SkipWithError("the archive did not load");
        // Drops the reference that ReadObject gave; the items go with the root, whose list holds
        // them. Without it every iteration would leave a whole graph in memory.
        if (pRoot) pRoot->Release();
    }
    // Bytes of document, as in SaveLoop, so the saving and loading rates can be compared directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_XmlSaveSmallObjects(benchmark::State& state)
{
    EnsureXmlEngine();
    // The temporary root lives until SaveLoop returns, and it is built before the timed loop
    // starts, so its cost is not measured.
    SaveLoop(state, MakeItems());
}
BENCHMARK(BM_XmlSaveSmallObjects)->Unit(benchmark::kMillisecond);

void BM_XmlLoadSmallObjects(benchmark::State& state)
{
    EnsureXmlEngine();
    // The document is saved once, ahead of the timing, and the temporary string outlives the loop
    // that reads it.
    LoadLoop(state, SaveText(MakeItems()));
}
BENCHMARK(BM_XmlLoadSmallObjects)->Unit(benchmark::kMillisecond);

void BM_XmlSaveFloatArray(benchmark::State& state)
{
    EnsureXmlEngine();
    // The library may call this function several times while it settles the iteration count; each
    // call builds the series anew, outside the timing.
    const QelPtr<BenchSeries> series = MakeSeries();
    SaveLoop(state, series);
}
BENCHMARK(BM_XmlSaveFloatArray)->Unit(benchmark::kMillisecond);

void BM_XmlLoadFloatArray(benchmark::State& state)
{
    EnsureXmlEngine();
    // Each of the 100,000 values is an element of its own, so this mostly measures finding and
    // parsing elements of one name.
    LoadLoop(state, SaveText(MakeSeries()));
}
BENCHMARK(BM_XmlLoadFloatArray)->Unit(benchmark::kMillisecond);

}  // namespace
