/*
 * Reads a fuzz input as an archive of records and checks what must hold afterwards. FuzzArchive
 * reads the graph, sends it through CheckRoundTrip when nothing was skipped, then unlinks and
 * drops it and counts the records still alive. Read and Write each run one archive through a fresh
 * reader or writer over a memory stream. StartArchiveFuzzer comes before the first input: it
 * registers the record classes and writes the seed graphs built here. Graphs can hold cycles,
 * which FuzzRecord::UnlinkAll has to break before their records can go.
 */
#include "ArchiveFuzzing.h"

#include "FuzzRecord.h"
#include "FuzzSupport.h"

#include "XBase/XMemStorage.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace QelFuzz {

namespace {

HRESULT Read(const ArchiveFormat& format, const std::string& bytes, QelPtr<IXSerializable>* pRoot)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    stream->SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    QelPtr<IXObjectInputStream> reader = format.pfnMakeReader();
    reader->SetStream(stream);
    IXSerializable* pObj = nullptr;
    const HRESULT hr = reader->ReadObject(&pObj, "root", 0);
    // Attached even when the read failed, so that a graph handed out with an error is still
    // released. This function's hold on the reader and the stream ends on return, leaving the
    // caller's root to keep the graph.
    pRoot->Attach(pObj);
    return hr;
}

// The archive of the graph below pRoot; empty when the writer refuses the graph.
std::string Write(const ArchiveFormat& format, IXSerializable* pRoot)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    QelPtr<IXObjectOutputStream> writer = format.pfnMakeWriter();
    writer->SetStream(stream);
    if (XFAILED(writer->WriteObject(pRoot, "root"))) return {};
    XStreamMapping mapping{};
    XStreamStats stats{};
    stream->GetMapping(&mapping);
    stream->Stat(&stats);
    // Copied out by length before the stream goes, since archive bytes may be zero.
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

void CheckRoundTrip(const ArchiveFormat& format, IXSerializable* pRoot)
{
    // The compact writer refuses some graphs that its reader accepts (more than 255 objects of a class).
    const std::string bytes = Write(format, pRoot);
    if (bytes.empty()) return;
    QelPtr<IXSerializable> again;
    QelFuzzRequire(XSUCCEEDED(Read(format, bytes, &again)) && again, "a written archive does not read back");
    // Comparing the two writings finds what reading lost or changed without having to compare the
    // graphs themselves.
    QelFuzzRequire(Write(format, again) == bytes, "an archive read back writes other bytes");
    // The links go before the graph, so that a deep one is not released one call per level.
    FuzzRecord::UnlinkAll();
}

// The bytes must be nCount elements of the kind's type, as Unpack copies them all into an array of
// nCount elements: four bytes with a count of 2 suit a 16-bit array kind.
FuzzRecord::Step NumberStep(FuzzRecord::Kind kind, const std::string& bytes, uint32_t nCount)
{
    FuzzRecord::Step step;
    step.kind = kind;
    step.bytes = bytes;
    step.count = nCount;
    return step;
}

FuzzRecord::Step ObjectStep(FuzzRecord::Kind kind, std::vector<QelPtr<IXSerializable>> objects)
{
    FuzzRecord::Step step;
    step.kind = kind;
    step.count = static_cast<uint32_t>(objects.size());
    step.objects = std::move(objects);
    return step;
}

// A record with one step of every kind, referring to a leaf record and to itself.
QelPtr<FuzzRecord> EveryKind()
{
    using R = FuzzRecord;
    QelPtr<FuzzRecord> leaf = new FuzzLeafRecord;
    // The length is given because the constructor would otherwise stop at the first zero byte.
    leaf->steps.push_back(NumberStep(R::kInt32, std::string("\x2A\0\0\0", 4), 1));

    QelPtr<FuzzRecord> root = new FuzzRecord;
    const auto add = [&](std::initializer_list<R::Kind> kinds, const std::string& bytes, uint32_t nCount) {
        for (R::Kind kind : kinds) root->steps.push_back(NumberStep(kind, bytes, nCount));
    };
    const std::string sixteen("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10", 16);
    // Bools keep to the bytes 0 and 1, the only ones a bool may hold.
    add({R::kBool, R::kInt8, R::kUint8}, "\x01", 1);
    add({R::kInt16, R::kUint16}, sixteen.substr(0, 2), 1);
    add({R::kInt32, R::kUint32, R::kFloat32, R::kEnum, R::kFixup}, sixteen.substr(0, 4), 1);
    add({R::kInt64, R::kUint64, R::kFloat64}, sixteen.substr(0, 8), 1);
    add({R::kGuid}, sixteen, 1);
    add({R::kBoolArray, R::kInt8Array, R::kUint8Array, R::kBytes}, std::string("\x00\x01", 2), 2);
    add({R::kInt16Array, R::kUint16Array}, sixteen.substr(0, 4), 2);
    add({R::kInt32Array, R::kUint32Array, R::kFloat32Array, R::kEnumArray}, sixteen.substr(0, 8), 2);
    add({R::kInt64Array, R::kUint64Array, R::kFloat64Array}, sixteen, 2);
    add({R::kGuidArray}, sixteen + sixteen, 2);
    add({R::kTag}, {}, 0);

    FuzzRecord::Step text;
    text.kind = R::kString;
    text.texts = {XString("first")};
    root->steps.push_back(text);
    text.kind = R::kStringArray;
    text.texts = {XString("first"), XString("second")};
    text.count = 2;
    root->steps.push_back(text);

    root->steps.push_back(ObjectStep(R::kObject, {QelPtr<IXSerializable>(leaf)}));
    // A null reference, which has to survive the round trip as well.
    root->steps.push_back(ObjectStep(R::kObjectAs, {QelPtr<IXSerializable>()}));
    // From here on root holds itself and stays alive without outside pointers until UnlinkAll.
    root->steps.push_back(ObjectStep(R::kObjectArray, {QelPtr<IXSerializable>(leaf), QelPtr<IXSerializable>(root)}));
    return root;
}

// A chain of records, each naming the next.
QelPtr<FuzzRecord> DeepChain(uint32_t nLinks)
{
    QelPtr<FuzzRecord> head = new FuzzRecord;
    FuzzRecord* pTail = head;
    for (uint32_t i = 1; i < nLinks; ++i) {
        QelPtr<FuzzRecord> next = new FuzzRecord;
        pTail->steps.push_back(ObjectStep(FuzzRecord::kObject, {QelPtr<IXSerializable>(next)}));
        // A plain pointer is enough, since the step just added holds the next record. DeepChain(3)
        // makes a head and two more; 0 and 1 both give the head alone.
        pTail = next;
    }
    return head;
}

// Root -> {a, b, a}, b -> {root}: a shared record, a cycle, forward and backward references.
QelPtr<FuzzRecord> SharingAndACycle()
{
    QelPtr<FuzzRecord> root = new FuzzRecord;
    QelPtr<FuzzRecord> a = new FuzzLeafRecord;
    QelPtr<FuzzRecord> b = new FuzzRecord;
    b->steps.push_back(ObjectStep(FuzzRecord::kObject, {QelPtr<IXSerializable>(root)}));
    root->steps.push_back(ObjectStep(FuzzRecord::kObjectArray, {QelPtr<IXSerializable>(a), QelPtr<IXSerializable>(b),
                                                                QelPtr<IXSerializable>(a)}));
    return root;
}

void WriteSeeds(const ArchiveFormat& format)
{
    QelFuzzWriteSeed("every-kind", Write(format, EveryKind()));
    QelFuzzWriteSeed("sharing-and-a-cycle", Write(format, SharingAndACycle()));
    QelFuzzWriteSeed("empty-record", Write(format, QelPtr<FuzzRecord>(new FuzzRecord)));
    QelPtr<FuzzRecord> chain = DeepChain(1000);
    // The compact format refuses more than 255 records of a class.
    if (const std::string deep = Write(format, chain); !deep.empty()) QelFuzzWriteSeed("deep-chain", deep);
    // The cyclic seed graphs are still alive here, and any record left over would fail the live
    // count of the first input.
    FuzzRecord::UnlinkAll();
}

}  // namespace

void StartArchiveFuzzer(const ArchiveFormat& format)
{
    QelFuzzSilenceChecks();
    FuzzRecord::RegisterClasses();
    WriteSeeds(format);
}

int FuzzArchive(const ArchiveFormat& format, const uint8_t* pData, size_t nSize)
{
    QelPtr<IXSerializable> root;
    const HRESULT hr = Read(format, std::string(reinterpret_cast<const char*>(pData), nSize), &root);
    // A record with a skipped array does not hold all that its archive did, so only complete
    // graphs are written back. The flag has to be asked for before UnlinkAll clears it.
    if (XSUCCEEDED(hr) && root && !FuzzRecord::AnySkipped()) CheckRoundTrip(format, root);
    FuzzRecord::UnlinkAll();
    // The root goes before the count, which would otherwise include it.
    root = nullptr;
    QelFuzzRequire(FuzzRecord::LiveCount() == 0, "records outlive their archive");
    return 0;
}

}  // namespace QelFuzz
