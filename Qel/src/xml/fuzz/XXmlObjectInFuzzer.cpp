// XML object archives from outside: the reader must refuse what it cannot read without reading
// outside its data or making what the document cannot pay for, and whatever it reads must write
// out as an archive it reads again. Memory stays bounded by the document, so the target runs
// with a 256 MB limit. Seeds: readable archives in corpus/XXmlObjectInFuzzer, and a document of
// 4,000 byte blocks that each claim 128 KiB without data (written at start): 140 KB claiming
// 500 MiB; and a chain of 300 records.

#include "xml/XXmlLibrary.h"
#include "xml/XXmlObjectIn.h"
#include "xml/XXmlObjectOut.h"

#include "XBase/QelAssert.h"
#include "XBase/QelClassManager.h"
#include "XBase/QelEngine.h"
#include "XBase/QelPtr.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XBase/XMemStorage.h"
#include "XBase/XString.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

inline constexpr GUID CLSID_FuzzRecord = QelMakeGuid("{7A3C1E52-9D4B-4F60-8B27-1C3D5E7F9A01}");

const char* const kFuzzModeNames[] = {"kModeOff", "kModeOn", "kModeAuto", nullptr};

// Reads one value of every kind, a group, a block and references; what it holds it writes back.
class FuzzRecord : public QelObject<IXSerializable, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(FuzzRecord)
        QEL_INTERFACE_ENTRY(IXSerializable)
    QEL_END_INTERFACE_MAP()

    FuzzRecord() { Live().insert(this); }
    ~FuzzRecord() override { Live().erase(this); }

    // Every record made while an input is read; their references are dropped after it, so that
    // cycles in the document's graph do not outlive the input.
    static std::set<FuzzRecord*>& Live()
    {
        static std::set<FuzzRecord*> s_live;
        return s_live;
    }

    HRESULT Write(IXObjectOutputStream* s) override
    {
        HRESULT hr = s->WriteInt8(i8, "i8", false);
        if (XSUCCEEDED(hr)) hr = s->WriteUint16(u16, "u16", true);
        if (XSUCCEEDED(hr)) hr = s->WriteInt32(i32, "i32", false);
        if (XSUCCEEDED(hr)) hr = s->WriteUint32(u32, "u32", false);
        if (XSUCCEEDED(hr)) hr = s->WriteInt64(i64, "i64", false);
        if (XSUCCEEDED(hr)) hr = s->WriteUint64(u64, "u64", false);
        if (XSUCCEEDED(hr)) hr = s->WriteFloat32(f32, "f32", false);
        if (XSUCCEEDED(hr)) hr = s->WriteFloat64(f64, "f64", false);
        if (XSUCCEEDED(hr)) hr = s->WriteBool(flag, "flag", false);
        if (XSUCCEEDED(hr)) hr = s->WriteGuid(id, "guid", false);
        if (XSUCCEEDED(hr)) hr = s->WriteString(name, "name", false);
        if (XSUCCEEDED(hr)) hr = s->WriteEnum(mode < 3 ? mode : 0, kFuzzModeNames, "mode", false);
        if (XSUCCEEDED(hr)) hr = s->BeginAttributes("pos", 0);
        if (XSUCCEEDED(hr)) hr = s->WriteFloat32(pos[0], "x", false);
        if (XSUCCEEDED(hr)) hr = s->WriteString(tag, "tag", false);
        if (XSUCCEEDED(hr)) hr = s->EndAttributes(0);
        if (XSUCCEEDED(hr)) hr = s->WriteBytes(data.data(), static_cast<uint32_t>(data.size()), "data");
        if (XSUCCEEDED(hr)) hr = s->WriteStringArray(words.data(), static_cast<uint32_t>(words.size()), "word");
        for (size_t i = 0; XSUCCEEDED(hr) && i < links.size(); ++i) hr = s->WriteObject(links[i], "link");
        return hr;
    }

    HRESULT Read(IXObjectInputStream* s) override
    {
        HRESULT hr = s->ReadInt8(&i8, "i8");
        if (XSUCCEEDED(hr)) hr = s->ReadUint16(&u16, "u16");
        if (XSUCCEEDED(hr)) hr = s->ReadInt32(&i32, "i32");
        if (XSUCCEEDED(hr)) hr = s->ReadUint32(&u32, "u32");
        if (XSUCCEEDED(hr)) hr = s->ReadInt64(&i64, "i64");
        if (XSUCCEEDED(hr)) hr = s->ReadUint64(&u64, "u64");
        if (XSUCCEEDED(hr)) hr = s->ReadFloat32(&f32, "f32");
        if (XSUCCEEDED(hr)) hr = s->ReadFloat64(&f64, "f64");
        if (XSUCCEEDED(hr)) hr = s->ReadBool(&flag, "flag");
        // A malformed identifier fails only its own value here.
        if (XSUCCEEDED(hr)) s->ReadGuid(&id, "guid");
        if (XSUCCEEDED(hr)) hr = s->ReadString(&name, "name");
        if (XSUCCEEDED(hr)) hr = s->ReadEnum(&mode, kFuzzModeNames, "mode");
        if (XSUCCEEDED(hr)) hr = s->BeginAttributes("pos", 0);
        if (XSUCCEEDED(hr)) hr = s->ReadFloat32(&pos[0], "x");
        if (XSUCCEEDED(hr)) hr = s->ReadString(&tag, "tag");
        if (XSUCCEEDED(hr)) hr = s->EndAttributes(0);
        uint32_t nCount = 0;
        if (XSUCCEEDED(hr)) hr = s->ReadCount(&nCount, "data");
        if (XSUCCEEDED(hr)) {
            data.resize(nCount);
            s->ReadBytes(data.data(), nCount, "data");
        }
        if (XSUCCEEDED(hr)) hr = s->ReadCount(&nCount, "word");
        if (XSUCCEEDED(hr)) {
            words.resize(nCount);
            hr = s->ReadStringArray(words.data(), nCount, "word");
        }
        if (XSUCCEEDED(hr)) hr = s->ReadInt32Array(nullptr, 2, "skipped");
        if (XSUCCEEDED(hr)) hr = s->ReadCount(&nCount, "link");
        for (uint32_t i = 0; XSUCCEEDED(hr) && i < nCount; ++i) {
            IXSerializable* pLink = nullptr;
            hr = s->ReadObject(&pLink, "link", 0);
            links.emplace_back().Attach(pLink);
        }
        return hr;
    }

    int8_t i8 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    int64_t i64 = 0;
    uint64_t u64 = 0;
    float f32 = 0;
    double f64 = 0;
    bool flag = false;
    GUID id{};
    XString name;
    XString tag;
    uint32_t mode = 0;
    float pos[1] = {};
    std::vector<uint8_t> data;
    std::vector<XString> words;
    std::vector<QelPtr<IXSerializable>> links;
};

QEL_IMPLEMENT_CLASS(FuzzRecord, FuzzRecord, &CLSID_FuzzRecord);

void IgnoreXmlFuzzReport(const QelAssertReport&) {}

void StartXmlFuzzEngine()
{
    QelSetAssertSink(&IgnoreXmlFuzzReport);
    RegisterXBaseUnit();
    RegisterXXmlUnit();
    RegisterXBaseClasses();
    XXmlRegisterClasses();
    QelClassManager::RegisterClass(&FuzzRecord::c_class);
    QelEngineStart();
}

HRESULT ReadXmlFuzzArchive(const void* pData, size_t uSize, QelPtr<IXSerializable>* pRoot)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    stream->SetData(pData, static_cast<uint32_t>(uSize));
    QelPtr<XXmlObjectIn> reader = new XXmlObjectIn;
    reader->SetStream(stream);
    IXSerializable* pObj = nullptr;
    const HRESULT hr = reader->ReadObject(&pObj, nullptr, 0);
    pRoot->Attach(pObj);
    return hr;
}

std::string WriteXmlFuzzArchive(IXSerializable* pRoot)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    QelPtr<XXmlObjectOut> writer = new XXmlObjectOut;
    writer->SetStream(stream);
    if (XFAILED(writer->WriteObject(pRoot, "root"))) std::abort();
    XStreamMapping mapping{};
    XStreamStats stats{};
    stream->GetMapping(&mapping);
    stream->Stat(&stats);
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

void UnlinkXmlFuzzRecords()
{
    const std::vector<FuzzRecord*> live(FuzzRecord::Live().begin(), FuzzRecord::Live().end());
    std::vector<QelPtr<IXSerializable>> dropped;
    for (FuzzRecord* pRecord : live) {
        for (QelPtr<IXSerializable>& link : pRecord->links) dropped.push_back(link);
        pRecord->links.clear();
    }
}

// A chain of 300 records, each naming the next.
std::string DeepXmlChainDocument()
{
    std::string document = "<?xml version='1.0' ?>\n<qelArchive><qelObjects>";
    for (int i = 0; i < 300; ++i)
        document += "<FuzzRecord id='r" + std::to_string(i) + "'><link href='r" + std::to_string(i + 1) + "'/></FuzzRecord>";
    return document + "<FuzzRecord id='r300'/></qelObjects></qelArchive>\n";
}

std::string ForgedXmlBlockDocument()
{
    std::string document = "<?xml version='1.0' ?>\n<qelArchive><qelObjects><FuzzRecord id='a'>";
    for (int i = 0; i < 4000; ++i) document += "<data><![CDATA[AAACAA==]]></data>";
    return document + "</FuzzRecord></qelObjects></qelArchive>\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    QelFuzzLimitMemory(pArgc, pArgv, 256);
    QelFuzzWriteSeed("forged-blocks.xml", ForgedXmlBlockDocument());
    QelFuzzWriteSeed("deep-chain.xml", DeepXmlChainDocument());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    static const bool s_bStarted = (StartXmlFuzzEngine(), true);
    (void)s_bStarted;
    if (uSize > (1u << 20)) return 0;

    QelPtr<IXSerializable> root;
    QelPtr<IXSerializable> again;
    if (XSUCCEEDED(ReadXmlFuzzArchive(pData, uSize, &root)) && root) {
        // What was read writes out as an archive that reads again.
        const std::string text = WriteXmlFuzzArchive(root);
        if (XFAILED(ReadXmlFuzzArchive(text.data(), text.size(), &again)) || !again) std::abort();
    }
    // The links go before the graphs, so that a deep one is not released one call per level.
    UnlinkXmlFuzzRecords();
    return 0;
}
