/*
 * Turns archive bytes into records and back one step at a time, so that fuzz input chooses which
 * stream calls are made and in what order. Read takes kind bytes until kEnd and has ReadStep make
 * the matching call and store the result; Write and WriteStep replay the steps. Numbers are kept
 * as raw bytes through Keep and Unpack, texts and object references in lists of their own.
 * Constructor and destructor maintain the set behind Live, from which LiveCount and UnlinkAll
 * work. One skip flag serves all records until UnlinkAll clears it.
 */
#include "FuzzRecord.h"

#include "XBase/QelmoImpl.h"

#include <cstring>
#include <memory>
#include <unordered_set>

namespace QelFuzz {

QEL_IMPLEMENT_CLASS(FuzzRecord, FuzzRecord, &CLSID_FuzzRecord);
const XBase::TypeDescription FuzzLeafRecord::c_info =
    XBase::MakeClassDescription("FuzzLeafRecord", sizeof(FuzzLeafRecord), &CLSID_FuzzLeafRecord, 2);
QelClass FuzzLeafRecord::c_class(FuzzLeafRecord::c_info, &FuzzRecord::c_class, &QelFactory<FuzzLeafRecord>, 0, nullptr);

namespace {

// The closing null ends the list, as the enum calls are given no count of names.
const char* const kEnumNames[] = {"none", "some", "all", nullptr};
constexpr char kTagBytes[] = {'F', 'U', 'Z', 'Z'};

// The set holds plain pointers, so it keeps no record alive. As a local static it is ready for the
// first record, whenever that is made.
std::unordered_set<FuzzRecord*>& Live()
{
    static std::unordered_set<FuzzRecord*> s_live;
    return s_live;
}

// Set by ReadKeptCount for the whole graph, not per record: one array that is too long marks
// everything read with it as incomplete.
bool g_bSkipped = false;

// These member pointer types let one template serve many element types. The enum calls also take
// the list of names and do not fit them, so they have cases of their own.
template <class T>
using ScalarRead = HRESULT (IXObjectInputStream::*)(T*, const char*);
template <class T>
using ArrayRead = HRESULT (IXObjectInputStream::*)(T*, uint32_t, const char*);
template <class T>
using ScalarWrite = HRESULT (IXObjectOutputStream::*)(T, const char*, bool);
template <class T>
using ArrayWrite = HRESULT (IXObjectOutputStream::*)(const T*, uint32_t, const char*);

// Three int16_t values become a count of 3 and 6 bytes, in the machine's own byte order, which
// Unpack expects as well.
template <class T>
void Keep(FuzzRecord::Step& step, const T* pValues, uint32_t nCount)
{
    step.count = nCount;
    step.bytes.assign(reinterpret_cast<const char*>(pValues), sizeof(T) * nCount);
}

// The copy gives the values the alignment T needs, which the bytes of a string do not promise.
// step.bytes must fit into count elements, and a caller that takes element 0 needs a count of at
// least 1.
template <class T>
std::unique_ptr<T[]> Unpack(const FuzzRecord::Step& step)
{
    std::unique_ptr<T[]> values(new T[step.count]());
    std::memcpy(values.get(), step.bytes.data(), step.bytes.size());
    return values;
}

// A count read from the archive; a count beyond what a record keeps makes the reader skip.
HRESULT ReadKeptCount(IXObjectInputStream* pStream, uint32_t* pnCount, bool* pbKeep)
{
    const HRESULT hr = pStream->ReadCount(pnCount, "count");
    *pbKeep = *pnCount <= FuzzRecord::kMaxKept;
    if (!*pbKeep) g_bSkipped = true;
    return hr;
}

template <class T>
HRESULT ReadScalar(IXObjectInputStream* pStream, ScalarRead<T> read, FuzzRecord::Step& step)
{
    T value{};
    const HRESULT hr = (pStream->*read)(&value, "value");
    Keep(step, &value, 1);
    return hr;
}

template <class T>
HRESULT ReadArray(IXObjectInputStream* pStream, ArrayRead<T> read, FuzzRecord::Step& step)
{
    uint32_t nCount = 0;
    bool bKeep = false;
    HRESULT hr = ReadKeptCount(pStream, &nCount, &bKeep);
    if (XFAILED(hr)) return hr;
    // Null with the count still moves the stream past the values, so that the next kind byte is
    // read from the right place.
    if (!bKeep) return (pStream->*read)(nullptr, nCount, "values");
    // Allocated only after the limit was checked: a count of 4294967295 GUIDs would ask for nearly
    // 64 GiB.
    std::unique_ptr<T[]> values(new T[nCount]());
    hr = (pStream->*read)(values.get(), nCount, "values");
    Keep(step, values.get(), nCount);
    return hr;
}

template <class T>
HRESULT WriteScalar(IXObjectOutputStream* pStream, ScalarWrite<T> write, const FuzzRecord::Step& step)
{
    return (pStream->*write)(Unpack<T>(step)[0], "value", false);
}

template <class T>
HRESULT WriteArray(IXObjectOutputStream* pStream, ArrayWrite<T> write, const FuzzRecord::Step& step)
{
    const HRESULT hr = pStream->WriteCount(step.count, "count");
    // The unpacked array lives until the end of this statement, so the pointer stays good during
    // the call.
    return XFAILED(hr) ? hr : (pStream->*write)(Unpack<T>(step).get(), step.count, "values");
}

HRESULT ReadEnum(IXObjectInputStream* pStream, uint32_t* pValue, const char* pszName)
{
    return pStream->ReadEnum(pValue, kEnumNames, pszName);
}

HRESULT ReadEnumArray(IXObjectInputStream* pStream, uint32_t* pValues, uint32_t nCount, const char* pszName)
{
    return pStream->ReadEnumArray(pValues, nCount, kEnumNames, pszName);
}

// Fix-ups run after every object has been read, while the reader still holds them all.
HRESULT RunFixup(void* pUserData, IXObjectInputStream* pStream)
{
    auto* pRecord = static_cast<FuzzRecord*>(pUserData);
    pStream->GetClassVersion(pRecord->GetClass());
    return S_OK;
}

HRESULT ReadObjects(IXObjectInputStream* pStream, FuzzRecord::Step& step)
{
    uint32_t nCount = 0;
    bool bKeep = false;
    HRESULT hr = ReadKeptCount(pStream, &nCount, &bKeep);
    if (XFAILED(hr)) return hr;
    if (!bKeep) return pStream->ReadObjectArray(nullptr, nCount, "objects");
    std::vector<IXSerializable*> objects(nCount, nullptr);
    hr = pStream->ReadObjectArray(objects.data(), nCount, "objects");
    step.count = nCount;
    // Each slot's reference passes to the step, also after a failure, so that objects read before
    // the error are released with the record. Null slots keep their place.
    for (IXSerializable* pObj : objects) step.objects.emplace_back().Attach(pObj);
    return hr;
}

HRESULT ReadTexts(IXObjectInputStream* pStream, FuzzRecord::Step& step)
{
    uint32_t nCount = 0;
    bool bKeep = false;
    HRESULT hr = ReadKeptCount(pStream, &nCount, &bKeep);
    if (XFAILED(hr)) return hr;
    if (!bKeep) return pStream->ReadStringArray(nullptr, nCount, "texts");
    step.count = nCount;
    step.texts.resize(nCount);
    return pStream->ReadStringArray(step.texts.data(), nCount, "texts");
}

}  // namespace

// Leaf records come through here too, so both classes are counted.
FuzzRecord::FuzzRecord()
{
    Live().insert(this);
}

FuzzRecord::~FuzzRecord()
{
    Live().erase(this);
}

// A record is a run of steps, each a kind byte and its value: kInt32, a number and kEnd make a
// record of one step. kEnd is the normal end and returns the success of its own read.
HRESULT FuzzRecord::Read(IXObjectInputStream* pStream)
{
    pStream->GetClassVersion(GetClass());
    steps.clear();
    for (;;) {
        uint8_t uKind = kEnd;
        HRESULT hr = pStream->ReadUint8(&uKind, "kind");
        if (XFAILED(hr) || uKind == kEnd) return hr;
        // Checked before the cast, so that ReadStep gets no kind from kKindCount up.
        if (uKind >= kKindCount) return E_FAIL;
        // The step joins the list before its value is read, so a failed read leaves it behind,
        // perhaps half filled.
        Step& step = steps.emplace_back();
        step.kind = static_cast<Kind>(uKind);
        hr = ReadStep(pStream, step.kind, step);
        if (XFAILED(hr)) return hr;
    }
}

// What a case stores must match what WriteStep takes out: step.count and the values for arrays,
// element 0 for a single number, text or object.
HRESULT FuzzRecord::ReadStep(IXObjectInputStream* p, Kind kind, Step& step)
{
    using S = IXObjectInputStream;
    switch (kind) {
        case kBool: return ReadScalar<bool>(p, &S::ReadBool, step);
        case kInt8: return ReadScalar<int8_t>(p, &S::ReadInt8, step);
        case kUint8: return ReadScalar<uint8_t>(p, &S::ReadUint8, step);
        case kInt16: return ReadScalar<int16_t>(p, &S::ReadInt16, step);
        case kUint16: return ReadScalar<uint16_t>(p, &S::ReadUint16, step);
        case kInt32: return ReadScalar<int32_t>(p, &S::ReadInt32, step);
        case kUint32: return ReadScalar<uint32_t>(p, &S::ReadUint32, step);
        case kInt64: return ReadScalar<int64_t>(p, &S::ReadInt64, step);
        case kUint64: return ReadScalar<uint64_t>(p, &S::ReadUint64, step);
        case kFloat32: return ReadScalar<float>(p, &S::ReadFloat32, step);
        case kFloat64: return ReadScalar<double>(p, &S::ReadFloat64, step);
        case kGuid: return ReadScalar<GUID>(p, &S::ReadGuid, step);
        case kBoolArray: return ReadArray<bool>(p, &S::ReadBoolArray, step);
        case kInt8Array: return ReadArray<int8_t>(p, &S::ReadInt8Array, step);
        case kUint8Array: return ReadArray<uint8_t>(p, &S::ReadUint8Array, step);
        case kInt16Array: return ReadArray<int16_t>(p, &S::ReadInt16Array, step);
        case kUint16Array: return ReadArray<uint16_t>(p, &S::ReadUint16Array, step);
        case kInt32Array: return ReadArray<int32_t>(p, &S::ReadInt32Array, step);
        case kUint32Array: return ReadArray<uint32_t>(p, &S::ReadUint32Array, step);
        case kInt64Array: return ReadArray<int64_t>(p, &S::ReadInt64Array, step);
        case kUint64Array: return ReadArray<uint64_t>(p, &S::ReadUint64Array, step);
        case kFloat32Array: return ReadArray<float>(p, &S::ReadFloat32Array, step);
        case kFloat64Array: return ReadArray<double>(p, &S::ReadFloat64Array, step);
        case kGuidArray: return ReadArray<GUID>(p, &S::ReadGuidArray, step);
        case kBytes: {
            uint32_t nCount = 0;
            bool bKeep = false;
            const HRESULT hr = ReadKeptCount(p, &nCount, &bKeep);
            if (XFAILED(hr)) return hr;
            if (!bKeep) return p->ReadBytes(nullptr, nCount, "bytes");
            step.count = nCount;
            step.bytes.resize(nCount);
            return p->ReadBytes(step.bytes.data(), nCount, "bytes");
        }
        case kEnum: {
            uint32_t uValue = 0;
            const HRESULT hr = ReadEnum(p, &uValue, "value");
            Keep(step, &uValue, 1);
            return hr;
        }
        case kEnumArray: {
            uint32_t nCount = 0;
            bool bKeep = false;
            HRESULT hr = ReadKeptCount(p, &nCount, &bKeep);
            if (XFAILED(hr)) return hr;
            if (!bKeep) return ReadEnumArray(p, nullptr, nCount, "values");
            std::vector<uint32_t> values(nCount);
            hr = ReadEnumArray(p, values.data(), nCount, "values");
            Keep(step, values.data(), nCount);
            return hr;
        }
        case kString: step.texts.resize(1); return p->ReadString(step.texts.data(), "text");
        case kStringArray: return ReadTexts(p, step);
        case kObject: {
            IXSerializable* pObj = nullptr;
            const HRESULT hr = p->ReadObject(&pObj, "object", 0);
            // Added even when null, as WriteStep takes objects[0] without looking at the size.
            step.objects.emplace_back().Attach(pObj);
            return hr;
        }
        case kObjectAs: {
            void* pv = nullptr;
            const HRESULT hr = p->ReadObjectAs(&pv, IID_IXSerializable, "object");
            // The pointer was asked for as IID_IXSerializable, which is what makes this cast from
            // void* valid.
            step.objects.emplace_back().Attach(static_cast<IXSerializable*>(pv));
            return hr;
        }
        case kObjectArray: return ReadObjects(p, step);
        case kTag: return p->ExpectTag(kTagBytes, sizeof(kTagBytes), "tag");
        case kFixup: {
            const HRESULT hr = ReadScalar<int32_t>(p, &S::ReadInt32, step);
            // The number from the archive is passed on as the priority without a range check, so
            // negative and repeated ones reach the reader too. The record goes along as a plain
            // pointer, with no reference of its own.
            return XFAILED(hr) ? hr : p->AddFixup(this, &RunFixup, Unpack<int32_t>(step)[0]);
        }
        case kEnd:
        case kKindCount: break;
    }
    return E_FAIL;
}

// A record without steps writes just kEnd. Steps go out in the order they were read, which the
// byte comparison in CheckRoundTrip relies on.
HRESULT FuzzRecord::Write(IXObjectOutputStream* pStream)
{
    for (const Step& step : steps) {
        HRESULT hr = pStream->WriteUint8(step.kind, "kind", false);
        if (XSUCCEEDED(hr)) hr = WriteStep(pStream, step);
        if (XFAILED(hr)) return hr;
    }
    return pStream->WriteUint8(kEnd, "kind", false);
}

// Arrays go out as a count and then the values, the order in which ReadStep takes them. The count
// comes from step.count and not from the list, so the two must agree.
HRESULT FuzzRecord::WriteStep(IXObjectOutputStream* p, const Step& step)
{
    using S = IXObjectOutputStream;
    switch (step.kind) {
        case kBool: return WriteScalar<bool>(p, &S::WriteBool, step);
        case kInt8: return WriteScalar<int8_t>(p, &S::WriteInt8, step);
        case kUint8: return WriteScalar<uint8_t>(p, &S::WriteUint8, step);
        case kInt16: return WriteScalar<int16_t>(p, &S::WriteInt16, step);
        case kUint16: return WriteScalar<uint16_t>(p, &S::WriteUint16, step);
        case kInt32: return WriteScalar<int32_t>(p, &S::WriteInt32, step);
        case kUint32: return WriteScalar<uint32_t>(p, &S::WriteUint32, step);
        case kInt64: return WriteScalar<int64_t>(p, &S::WriteInt64, step);
        case kUint64: return WriteScalar<uint64_t>(p, &S::WriteUint64, step);
        case kFloat32: return WriteScalar<float>(p, &S::WriteFloat32, step);
        case kFloat64: return WriteScalar<double>(p, &S::WriteFloat64, step);
        case kGuid: return p->WriteGuid(Unpack<GUID>(step)[0], "value", false);
        case kBoolArray: return WriteArray<bool>(p, &S::WriteBoolArray, step);
        case kInt8Array: return WriteArray<int8_t>(p, &S::WriteInt8Array, step);
        case kUint8Array: return WriteArray<uint8_t>(p, &S::WriteUint8Array, step);
        case kInt16Array: return WriteArray<int16_t>(p, &S::WriteInt16Array, step);
        case kUint16Array: return WriteArray<uint16_t>(p, &S::WriteUint16Array, step);
        case kInt32Array: return WriteArray<int32_t>(p, &S::WriteInt32Array, step);
        case kUint32Array: return WriteArray<uint32_t>(p, &S::WriteUint32Array, step);
        case kInt64Array: return WriteArray<int64_t>(p, &S::WriteInt64Array, step);
        case kUint64Array: return WriteArray<uint64_t>(p, &S::WriteUint64Array, step);
        case kFloat32Array: return WriteArray<float>(p, &S::WriteFloat32Array, step);
        case kFloat64Array: return WriteArray<double>(p, &S::WriteFloat64Array, step);
        case kGuidArray: return WriteArray<GUID>(p, &S::WriteGuidArray, step);
        case kBytes: {
            const HRESULT hr = p->WriteCount(step.count, "count");
            return XFAILED(hr) ? hr : p->WriteBytes(step.bytes.data(), step.count, "bytes");
        }
        case kEnum: return p->WriteEnum(Unpack<uint32_t>(step)[0], kEnumNames, "value", false);
        case kEnumArray: {
            const HRESULT hr = p->WriteCount(step.count, "count");
            return XFAILED(hr) ? hr : p->WriteEnumArray(Unpack<uint32_t>(step).get(), step.count, kEnumNames, "values");
        }
        case kString: return p->WriteString(step.texts[0], "text", false);
        case kStringArray: {
            const HRESULT hr = p->WriteCount(step.count, "count");
            return XFAILED(hr) ? hr : p->WriteStringArray(step.texts.data(), step.count, "texts");
        }
        // Both kinds write alike and differ only in the call that reads the object back; the kind
        // byte already written keeps them apart.
        case kObject:
        case kObjectAs: return p->WriteObject(step.objects[0], "object");
        case kObjectArray: {
            std::vector<IXSerializable*> objects;
            for (const QelPtr<IXSerializable>& pObj : step.objects) objects.push_back(pObj);
            const HRESULT hr = p->WriteCount(step.count, "count");
            return XFAILED(hr) ? hr : p->WriteObjectArray(objects.data(), step.count, "objects");
        }
        case kTag: return p->WriteTag(kTagBytes, sizeof(kTagBytes), "tag");
        // Only the number is written; reading it back registers the fix-up anew.
        case kFixup: return p->WriteInt32(Unpack<int32_t>(step)[0], "priority", false);
        case kEnd:
        case kKindCount: break;
    }
    return E_FAIL;
}

// The static's initialiser runs once, so later calls do not register the classes again.
void FuzzRecord::RegisterClasses()
{
    // The object manager keeps its classes only while someone holds it: the fuzzer does, for good.
    static const QelPtr<Qelmo> s_pQelmo = [] {
        QelPtr<Qelmo> pQelmo = Qelmo::Get();
        pQelmo->RegisterClass(&FuzzRecord::c_class);
        pQelmo->RegisterClass(&FuzzLeafRecord::c_class);
        return pQelmo;
    }();
}

size_t FuzzRecord::LiveCount()
{
    return Live().size();
}

// Two records that name each other have one reference from the other and one from the vector here:
// clearing the steps takes the first, the end of the vector the second. A record also held
// elsewhere stays alive, but empty.
void FuzzRecord::UnlinkAll()
{
    // Held while their links go, so that no record ends while the walk still names it.
    std::vector<QelPtr<FuzzRecord>> records(Live().begin(), Live().end());
    // The walk goes over the copy because destructors erase from Live. By the time the vector lets
    // go no record has links left, so one release does not set off a chain of others.
    for (FuzzRecord* pRecord : records) pRecord->steps.clear();
    g_bSkipped = false;
}

bool FuzzRecord::AnySkipped()
{
    return g_bSkipped;
}

}  // namespace QelFuzz
