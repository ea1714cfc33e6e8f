// Pages are built and encoded for every request and every peer message. BM_PageRoundTrip makes a
// page of a 12-field form, sets every field (a 1 KB Buffer among them), encodes it into a buffer
// stream and decodes it back: time per round trip, and bytes of encoding per second.
// BM_SearchForm looks codes up in a dictionary of 170 forms, which is searched linearly: time
// per lookup, cycling through all 170.

#include "QelPlatform/DataCode.h"
#include "QelPlatform/Impl/DataBuffImpl.h"
#include "QelPlatform/Impl/DataDictImpl.h"
#include "QelPlatform/Impl/DataPageImpl.h"
#include "QelPlatform/Impl/DataSizeImpl.h"

#include "QelScript/Datum.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace QelPlatform;

// Times the page codec and the form lookup against dictionaries built from text. One helper parses
// a data_forms text and loads it under "Matron"; both benchmarks call it before their timed loop,
// so parsing is not measured. The round trip writes and reads through one stream over one buffer,
// reset before each direction, while the lookup walks a list of codes computed beforehand.
Handle<DataDictImpl> MakeBenchmarkDict(const std::string& forms)
{
    // The reference is held from before the parse until after the tree's block closes, so the tree
    // never outlives it.
    QelScript::Datum::AddPoolRef();
    const Handle<DataDictImpl> dict = DataDictImpl::Create();
    {
        const QelPtr<QelScript::Datum> tree =
            QelScript::Datum::Parse(forms.c_str(), static_cast<uint32_t>(forms.size()), "benchmark");
        dict->LoadForms("Matron", *tree);
    }
    QelScript::Datum::ReleasePoolRef();
    return dict;
}

// The names and kinds here pair with the Set calls below, where each value is given the C++ type
// of its field, such as uint8_t for Flags.
const char* const kRoundTripForms = R"(data_forms {
    Item { n = kClassId_Uint32; }
    Request {
        Gophid = kClassId_Uint32; Result = kClassId_Uint32; Flags = kClassId_Uint8; Port = kClassId_Uint16;
        GamerCode = kClassId_Uint64; Score = kClassId_Sint32; Ready = kClassId_Bool; Ratio = kClassId_Float32;
        Time = kClassId_Float64; Name = kClassId_String; Payload = kClassId_Buffer; Items = kClassId_Vector;
    }
})";

void BM_PageRoundTrip(benchmark::State& state)
{
    const Handle<DataDictImpl> dict = MakeBenchmarkDict(kRoundTripForms);
    DataBuffer payload;
    payload.SetSize(1024);
    const XString name("Player One");
    std::vector<uint8_t> bytes(4096);
    const Handle<DataBuffImpl> stream = DataBuffImpl::Create(dict);
    uint32_t uEncoded = 0;
    for (auto _ : state) {
        const Handle<DataPageImpl> page = dict->CreatePage("Request");
        HandleVector items;
        items.PushBack(dict->CreatePage("Item"));
        page->Set("Gophid", uint32_t{7});
        page->Set("Result", uint32_t{0});
        page->Set("Flags", uint8_t{3});
        page->Set("Port", uint16_t{27015});
        page->Set("GamerCode", uint64_t{0x0110000100000042u});
        page->Set("Score", int32_t{-12});
        page->Set("Ready", true);
        page->Set("Ratio", 0.5f);
        page->Set("Time", 12.25);
        page->Set("Name", name);
        page->Set("Payload", payload);
        page->Set("Items", items);

        stream->Reset(bytes.data(), bytes.data() + bytes.size(), nullptr, nullptr);
        if (!stream->WriteObject(page)) state.SkipWithError("the page did not encode");
        uEncoded = stream->GetTotal();
        // The second reset rewinds the stream to the start and ends it at the bytes just written,
        // so the reader cannot run on into the unused rest of the 4096.
        stream->Reset(bytes.data(), bytes.data() + uEncoded, nullptr, nullptr);
        Handle<ObjectImpl> read;
        if (!stream->ReadObject(read)) state.SkipWithError("the page did not decode");
        benchmark::DoNotOptimize(read.Get());
    }
    // Encoded bytes count once per round trip although each is both written and read: 10
    // iterations of 1100 bytes would report 11000.
    state.SetBytesProcessed(int64_t{state.iterations()} * uEncoded);
    state.counters["bytes"] = uEncoded;
}
BENCHMARK(BM_PageRoundTrip);

void BM_SearchForm(benchmark::State& state)
{
    constexpr uint32_t kForms = 170;
    std::string forms = "data_forms {";
    std::vector<uint32_t> codes;
    for (uint32_t i = 0; i < kForms; ++i) {
        const std::string kind = "PlatformKind" + std::to_string(i) + "Req";
        forms += kind + " { Result = kClassId_Uint32; }";
        codes.push_back(CodeOf(kind.c_str()));
    }
    forms += "}";
    const Handle<DataDictImpl> dict = MakeBenchmarkDict(forms);
    uint32_t uNext = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dict->SearchForm(codes[uNext]).Get());
        // Steps from 0 to 169 and back to 0, so over full cycles forms early and late in the
        // search weigh equally.
        uNext = uNext + 1 == kForms ? 0 : uNext + 1;
    }
}
BENCHMARK(BM_SearchForm);

}  // namespace
