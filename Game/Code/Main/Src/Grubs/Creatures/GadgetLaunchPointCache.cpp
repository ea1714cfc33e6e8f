/*
 * Loads, saves and samples a table of launch points kept by creature class and equipment row.
 * ReadFrom parses through a byte-counting reader into local variables and replaces the members
 * once the whole table has passed its checks, so a half-read table never becomes visible. WriteTo
 * emits the fields in the order that ReadFrom expects, so the two must change together.
 * GetLaunchPoint takes a record index such as FindClass returns and blends the two samples around
 * the aim value.
 */
#include "Grubs/Creatures/GadgetLaunchPointCache.h"

#include "XBase/IXStorage.h"
#include "XBase/IXStream.h"
#include "XBase/QelAssert.h"
#include "XBase/QelPtr.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XBufferedStream.h"
#include "XBase/XFileSystemStorage.h"
#include "XMath/QelMath.h"

#include <bit>
#include <cmath>

namespace {

// Reads the file's fields in order and knows how many bytes are left, so that no count can ask
// for more than the file holds.
class LaunchCacheReader
{
public:
    // The reader takes no reference of its own, so the stream must outlive it. uBytes is the
    // budget that Has checks and ReadU32 lowers.
    LaunchCacheReader(IXStream* pStream, uint32_t uBytes) : m_pStream(pStream), m_uLeft(uBytes) {}

    // The argument is 64 bits wide so that callers can multiply a count from the file without
    // wrapping: 0x10000000 samples of 16 bytes would come to 0 in 32 bits and pass.
    bool Has(uint64_t uBytes) const { return uBytes <= m_uLeft; }

    // Builds the value from single bytes, so the result does not depend on the host's byte order:
    // 5B 00 00 00 reads as 91. A short read counts as a failure and leaves uValue and the budget
    // unchanged.
    bool ReadU32(uint32_t& uValue)
    {
        uint8_t b[4];
        uint32_t uRead = 0;
        if (!Has(4) || XFAILED(m_pStream->Read(b, 4, &uRead)) || uRead != 4) return false;
        m_uLeft -= 4;
        uValue = uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
        return true;
    }

    // Takes the bits of a 32-bit word as a float. A value that is not finite returns false but has
    // already been stored in fValue, so callers must drop the data on false.
    bool ReadFloat(float& fValue)
    {
        uint32_t u = 0;
        if (!ReadU32(u)) return false;
        fValue = std::bit_cast<float>(u);
        return QelFinite(fValue);
    }

private:
    IXStream* m_pStream;
    uint32_t m_uLeft;
};

bool LaunchReadList(LaunchCacheReader& reader, LaunchSampleList& list)
{
    uint32_t uSamples = 0;
    if (!reader.ReadU32(uSamples)) return false;
    // A count of 0 is refused too, so a list that comes from a file has at least one sample.
    if (uSamples != 1 && uSamples != GadgetLaunchPointCache::kAimSamples) return false;
    // A sample is four floats, 16 bytes, so 91 samples need 1456 bytes. Testing this before the
    // resize means a truncated file causes no allocation.
    if (!reader.Has(uint64_t{uSamples} * 16)) return false;
    list.resize(uSamples);
    for (LaunchSample& sample : list) {
        if (!reader.ReadFloat(sample.m_vDirection.x) || !reader.ReadFloat(sample.m_vDirection.y) ||
            !reader.ReadFloat(sample.m_vOffset.x) || !reader.ReadFloat(sample.m_vOffset.y))
            return false;
    }
    return true;
}

// Counterpart of ReadU32. A write that succeeds with fewer than four bytes becomes E_FAIL, since
// the fields after it would be shifted.
HRESULT LaunchWriteU32(IXStream* pStream, uint32_t uValue)
{
    const uint8_t b[4] = {static_cast<uint8_t>(uValue), static_cast<uint8_t>(uValue >> 8), static_cast<uint8_t>(uValue >> 16),
                          static_cast<uint8_t>(uValue >> 24)};
    uint32_t uWritten = 0;
    const HRESULT hRes = pStream->Write(b, 4, &uWritten);
    if (XFAILED(hRes)) return hRes;
    return uWritten == 4 ? S_OK : E_FAIL;
}

HRESULT LaunchWriteFloat(IXStream* pStream, float fValue)
{
    return LaunchWriteU32(pStream, std::bit_cast<uint32_t>(fValue));
}

// Opens the file behind a buffer, because the fields are read and written four bytes at a time. A
// null result comes with a failing hRes, which the callers return as it is.
QelPtr<IXStream> LaunchOpen(const char* pszPath, uint32_t uMode, HRESULT& hRes)
{
    IXStream* pRaw = nullptr;
    hRes = GetDefaultFileSystemStorage()->OpenStream(pszPath, uMode, &pRaw);
    QelPtr<IXStream> pFile;
    pFile.Attach(pRaw);
    if (XSUCCEEDED(hRes) && !pFile) hRes = E_FAIL;
    if (XFAILED(hRes)) return nullptr;
    QelPtr<XBufferedStream> pBuffered = XBufferedStream::Create();
    pBuffered->SetStream(pFile);
    return QelPtr<IXStream>(pBuffered.operator->());
}

}  // namespace

// With zero rows, GetLaunchPoint turns down every equipment id until a table is read or
// SetMaxEquips is called.
void GadgetLaunchPointCache::Clear()
{
    m_uMaxEquips = 0;
    m_Classes.clear();
}

HRESULT GadgetLaunchPointCache::Read()
{
    HRESULT hRes = S_OK;
    QelPtr<IXStream> pStream = LaunchOpen(kFileName, kStorageMode_Read, hRes);
    if (!pStream) return hRes;
    return ReadFrom(pStream.operator->());
}

HRESULT GadgetLaunchPointCache::ReadFrom(IXStream* pStream)
{
    QELASSERT(pStream);
    if (!pStream) return E_INVALIDARG;
    uint32_t uPosition = 0;
    XStreamStats stats = {};
    // The seek by 0 asks for the current position, so parsing may start in the middle of a stream.
    // The size test keeps the unsigned subtraction below from wrapping.
    bool bRead = XSUCCEEDED(pStream->Seek(0, kSeekCurrent, &uPosition)) && XSUCCEEDED(pStream->Stat(&stats)) &&
                 stats.nSize >= uPosition;
    LaunchCacheReader reader(pStream, bRead ? stats.nSize - uPosition : 0);

    uint32_t uMaxEquips = 0;
    uint32_t uClasses = 0;
    std::vector<LaunchClassRecord> classes;
    // Each count is checked before anything relies on it. A class takes at least 8 bytes, its key
    // and list count, so 64 classes need 512 bytes before the vector grows.
    bRead = bRead && reader.ReadU32(uMaxEquips) && uMaxEquips <= kMaxEquips && reader.ReadU32(uClasses) &&
            uClasses <= kMaxClasses && reader.Has(uint64_t{uClasses} * 8);
    if (bRead) classes.resize(uClasses);
    for (uint32_t c = 0; bRead && c < uClasses; ++c) {
        LaunchClassRecord& record = classes[c];
        uint32_t uLists = 0;
        // Each list has at least its own 4-byte sample count, so 71 lists need 284 bytes.
        bRead = reader.ReadU32(record.m_uClassKey) && reader.ReadU32(uLists) && uLists == uMaxEquips &&
                reader.Has(uint64_t{uLists} * 4);
        if (bRead) record.m_Lists.resize(uLists);
        for (uint32_t e = 0; bRead && e < uLists; ++e) bRead = LaunchReadList(reader, record.m_Lists[e]);
    }
    // A failed seek, stat, limit or read ends here, and Clear also drops a table loaded earlier.
    if (!bRead) {
        QelAssertFailed(__FILE__, __LINE__, "!\"WeaponCache.aim is damaged\"");
        Clear();
        return E_FAIL;
    }
    m_uMaxEquips = uMaxEquips;
    m_Classes = std::move(classes);
    return S_OK;
}

HRESULT GadgetLaunchPointCache::Write() const
{
    HRESULT hRes = S_OK;
    QelPtr<IXStream> pStream = LaunchOpen(kFileName, kStorageMode_Write, hRes);
    if (!pStream) return hRes;
    return WriteTo(pStream.operator->());
}

// The first failure stays in hRes and turns the later writes into no-ops. Records are written as
// they are held, while ReadFrom demands GetMaxEquips() lists of 1 or 91 samples in each, so the
// table must be filled to that shape first.
HRESULT GadgetLaunchPointCache::WriteTo(IXStream* pStream) const
{
    QELASSERT(pStream);
    if (!pStream) return E_INVALIDARG;
    HRESULT hRes = LaunchWriteU32(pStream, m_uMaxEquips);
    if (XSUCCEEDED(hRes)) hRes = LaunchWriteU32(pStream, static_cast<uint32_t>(m_Classes.size()));
    for (const LaunchClassRecord& record : m_Classes) {
        if (XSUCCEEDED(hRes)) hRes = LaunchWriteU32(pStream, record.m_uClassKey);
        if (XSUCCEEDED(hRes)) hRes = LaunchWriteU32(pStream, static_cast<uint32_t>(record.m_Lists.size()));
        for (const LaunchSampleList& list : record.m_Lists) {
            if (XSUCCEEDED(hRes)) hRes = LaunchWriteU32(pStream, static_cast<uint32_t>(list.size()));
            for (const LaunchSample& sample : list) {
                for (float f : {sample.m_vDirection.x, sample.m_vDirection.y, sample.m_vOffset.x, sample.m_vOffset.y}) {
                    if (XSUCCEEDED(hRes)) hRes = LaunchWriteFloat(pStream, f);
                }
            }
        }
    }
    return hRes;
}

// If two records share a key, the first one answers.
int32_t GadgetLaunchPointCache::FindClass(uint32_t uClassKey) const
{
    for (size_t i = 0; i < m_Classes.size(); ++i) {
        if (m_Classes[i].m_uClassKey == uClassKey) return static_cast<int32_t>(i);
    }
    return -1;
}

// Appending may move the records, so references from earlier calls must not be kept across a call
// that adds a class.
LaunchClassRecord& GadgetLaunchPointCache::FindOrAddClass(uint32_t uClassKey)
{
    const int32_t nIndex = FindClass(uClassKey);
    if (nIndex >= 0) return m_Classes[static_cast<size_t>(nIndex)];
    LaunchClassRecord& record = m_Classes.emplace_back();
    record.m_uClassKey = uClassKey;
    return record;
}

void GadgetLaunchPointCache::GetLaunchPoint(uint32_t uEquipIndex, int32_t nClass, float a, XVector2f* pLaunchOffset,
                                            XVector2f* pLaunchDirection) const
{
    // Both outputs are zeroed before the checks, so each early return leaves zeros. The direction
    // is optional.
    if (pLaunchDirection) *pLaunchDirection = {0.0f, 0.0f};
    QELASSERT(pLaunchOffset != 0);
    if (!pLaunchOffset) return;
    *pLaunchOffset = {0.0f, 0.0f};
    QELASSERT(uEquipIndex < m_uMaxEquips && "Need to rebuild WeaponCache.aim file - enable /CREATECOMPILEDFILES!");
    const bool bClass = nClass >= 0 && static_cast<size_t>(nClass) < m_Classes.size();
    QELASSERT(bClass);
    if (uEquipIndex >= m_uMaxEquips || !bClass) return;
    const LaunchClassRecord& record = m_Classes[static_cast<size_t>(nClass)];
    // Every record read holds m_uMaxEquips lists; one built in memory may hold fewer.
    if (uEquipIndex >= record.m_Lists.size()) return;
    const LaunchSampleList& list = record.m_Lists[uEquipIndex];
    if (list.empty()) return;

    if (list.size() == 1) {
        *pLaunchOffset = list[0].m_vOffset;
        return;
    }
    // The sign of the aim is dropped: a = -0.5 gives 45, exactly sample 45, and a = 0.505 gives
    // 45.45, which blends samples 45 and 46 with a weight of about 0.45.
    const float d = std::fabs(a * 90.0f);
    const float fLast = static_cast<float>(list.size() - 1);
    // With 91 samples, a = 1 gives 90, which is not below 90, so the last sample is returned
    // without touching list[91].
    if (!(d < fLast)) {
        // Also the answer to an aim value that is not a number.
        *pLaunchOffset = list.back().m_vOffset;
        if (pLaunchDirection) *pLaunchDirection = list.back().m_vDirection;
        return;
    }
    // d is below size - 1 here, so i + 1 is still a valid index.
    const size_t i = static_cast<size_t>(d);
    const float f = d - static_cast<float>(i);
    const LaunchSample& s = list[i];
    const LaunchSample& t = list[i + 1];
    *pLaunchOffset = {s.m_vOffset.x + (t.m_vOffset.x - s.m_vOffset.x) * f, s.m_vOffset.y + (t.m_vOffset.y - s.m_vOffset.y) * f};
    if (pLaunchDirection) {
        *pLaunchDirection = {s.m_vDirection.x + (t.m_vDirection.x - s.m_vDirection.x) * f,
                             s.m_vDirection.y + (t.m_vDirection.y - s.m_vDirection.y) * f};
    }
}
