/*
 * Keeps a library of animation clips and reads, builds, sorts, culls and writes it. In the
 * unculled form a curve belongs to the attribute at the same position; in the culled form it
 * carries an attribute index and unneeded curves are gone. A library is built by setting the
 * attribute count, adding clips and filling their curves, then calling Optimise, which Write
 * requires. Read accepts two stored forms and leaves the library culled either way.
 * m_ClipInfoArray and m_ClipChannels run in parallel, and the counts in m_LibInfo must follow the
 * vector sizes.
 */
#include "media/XAnimClipLibrary.h"

#include "media/MediaClassSetup.h"
#include "media/XSAnimLibrary.h"

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXObjectOutputStream.h"
#include "XBase/QelAssert.h"

#include <cstring>
#include <numeric>
#include <utility>

MEDIA_IMPLEMENT_RUNTIME_CLASS(XAnimClipLibrary, &CLSID_XAnimClipLibrary, &g_XSAnimUnit);

namespace {

constexpr char kClipLibraryCulledTag[] = "XCULLED";
// The terminator is left out, which gives 7, so that the comparison in Read tests a prefix and not
// the whole name.
constexpr size_t kClipLibraryCulledTagLength = sizeof(kClipLibraryCulledTag) - 1;

// The attribute index is not chosen here: Optimise assigns it from the curve's position when it
// culls.
XAnimCurve DefaultClipCurve()
{
    XAnimCurve curve;
    curve.ePreInfinity = kInfinityInvalid;
    curve.ePostInfinity = kInfinityInvalid;
    return curve;
}

// Unlike the channel conversion, this lets nothing above kInfinityInvalid through. A stored -1
// arrives as 4294967295 and so becomes kInfinityInvalid too.
uint8_t StoredClipInfinity(uint32_t uValue)
{
    return static_cast<uint8_t>(uValue <= kInfinityInvalid ? uValue : kInfinityInvalid);
}

// The stable bubble sort of the stored form's order: n - 1 passes over a shrinking range, the right
// neighbour moving left when it is less.
template <class Less>
std::vector<uint32_t> ClipLibraryBubbleOrder(uint32_t nCount, Less less)
{
    // Indices are sorted instead of items: order[i] is the old position of the item that ends at
    // place i. For the names c, a, b the order goes from 0,1,2 to 1,0,2 and then 1,2,0. With fewer
    // than two items no pass runs.
    std::vector<uint32_t> order(nCount);
    std::iota(order.begin(), order.end(), 0u);
    for (uint32_t nPass = 1; nPass < nCount; ++nPass)
        for (uint32_t j = 0; j + nPass < nCount; ++j)
            if (less(order[j + 1], order[j])) std::swap(order[j], order[j + 1]);
    return order;
}

template <class T>
void PermuteClipLibraryItems(std::vector<T>& items, const std::vector<uint32_t>& order)
{
    // Items are moved out one by one, so order has to name each index exactly once. A repeated
    // index would fetch an emptied item, and an index left out would lose its item.
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (uint32_t n : order) sorted.push_back(std::move(items[n]));
    items = std::move(sorted);
}

// The stream holds the four tangent values before time and value, which differs from the order in
// a channel's KeyArray. Keys are appended as they arrive; after a failed read the earlier ones
// stay in the vector, and the callers drop the whole curve.
HRESULT ReadClipKeys(IXObjectInputStream* pStream, std::vector<XAnimKey>& keys)
{
    uint32_t nKeys = 0;
    HRESULT hr = pStream->ReadUint32(&nKeys, "KeyCount");
    for (uint32_t k = 0; k < nKeys && XSUCCEEDED(hr); ++k) {
        XAnimKey key{};
        hr = pStream->ReadFloat32(&key.fInTanX, "InTanX");
        if (XSUCCEEDED(hr)) hr = pStream->ReadFloat32(&key.fInTanY, "InTanY");
        if (XSUCCEEDED(hr)) hr = pStream->ReadFloat32(&key.fOutTanX, "OutTanX");
        if (XSUCCEEDED(hr)) hr = pStream->ReadFloat32(&key.fOutTanY, "OutTanY");
        if (XSUCCEEDED(hr)) hr = pStream->ReadFloat32(&key.fTime, "Time");
        if (XSUCCEEDED(hr)) hr = pStream->ReadFloat32(&key.fValue, "Value");
        if (XSUCCEEDED(hr)) keys.push_back(key);
    }
    return hr;
}

// The four flag bools of a stored curve, in their stored order.
HRESULT ReadClipCurveFlags(IXObjectInputStream* pStream, uint8_t& uFlags)
{
    // The table order is the stream order. Write puts out the same four bools in the same order,
    // so the two have to change together.
    constexpr struct
    {
        uint8_t uBit;
        const char* pszName;
    } kFlags[] = {{XAnimCurve::kMustContribute, "MustContribute"},
                  {XAnimCurve::kIsLinear, "IsLinear"},
                  {XAnimCurve::kIsStatic, "IsStatic"},
                  {XAnimCurve::kIsWeighted, "IsWeighted"}};
    uFlags = 0;
    for (const auto& flag : kFlags) {
        bool bSet = false;
        const HRESULT hr = pStream->ReadBool(&bSet, flag.pszName);
        if (XFAILED(hr)) return hr;
        if (bSet) uFlags |= flag.uBit;
    }
    return S_OK;
}

}  // namespace

HRESULT XAnimClipLibrary::Write(IXObjectOutputStream* pStream)
{
    // The stored form gives each curve an attribute index, which Optimise assigns while culling.
    // An unculled library is therefore refused before anything is written.
    if (!m_bCulled) {
        QelAssertFailed(__FILE__, __LINE__,
                        "m_bCulled && \"Support for saving 'non-culled' animation libraries has been removed - make "
                        "sure you call Optimise before saving\"");
        return E_NOTIMPL;
    }
    // The tag goes in front of the name and tells Read which body follows: a library named Hero is
    // written as XCULLEDHero. m_LibInfo.name itself stays without the tag.
    XString name(kClipLibraryCulledTag);
    name.Append(m_LibInfo.name.CStr());
    HRESULT hr = pStream->WriteString(name, "Name", false);

    // From here on the order of the writes is the format that ReadAttributes and ReadCulledBody
    // expect. The first failure stops all the loops, which leaves a partly written stream.
    if (XSUCCEEDED(hr)) hr = pStream->WriteUint32(static_cast<uint32_t>(m_Attributes.size()), "AttributeCount", false);
    for (size_t a = 0; a < m_Attributes.size() && XSUCCEEDED(hr); ++a) {
        const AnimAttributeInfo& attribute = m_Attributes[a];
        hr = pStream->WriteUint8(attribute.uField, "Field", false);
        if (XSUCCEEDED(hr)) hr = pStream->WriteUint16(attribute.uFlags, "Flags", false);
        if (XSUCCEEDED(hr)) hr = pStream->WriteUint8(attribute.uSubEntry, "SubEntry", false);
        if (XSUCCEEDED(hr)) hr = pStream->WriteString(attribute.nodePath, "NodePath", false);
    }

    if (XSUCCEEDED(hr)) hr = pStream->WriteUint32(static_cast<uint32_t>(m_ClipInfoArray.size()), "ClipCount", false);
    for (size_t c = 0; c < m_ClipInfoArray.size() && XSUCCEEDED(hr); ++c) {
        // Clip c takes its duration and name from one array and its curves from the other, which
        // works because both are kept at the same length.
        const std::vector<XAnimCurve>& curves = m_ClipChannels[c];
        hr = pStream->WriteFloat32(m_ClipInfoArray[c].fDuration, "Duration", false);
        if (XSUCCEEDED(hr)) hr = pStream->WriteString(m_ClipInfoArray[c].name, "ClipName", false);
        if (XSUCCEEDED(hr)) hr = pStream->WriteUint32(static_cast<uint32_t>(curves.size()), "CurveCount", false);
        for (size_t n = 0; n < curves.size() && XSUCCEEDED(hr); ++n) {
            const XAnimCurve& curve = curves[n];
            hr = pStream->WriteBool((curve.uFlags & XAnimCurve::kMustContribute) != 0, "MustContribute", false);
            if (XSUCCEEDED(hr)) hr = pStream->WriteBool((curve.uFlags & XAnimCurve::kIsLinear) != 0, "IsLinear", false);
            if (XSUCCEEDED(hr)) hr = pStream->WriteBool((curve.uFlags & XAnimCurve::kIsStatic) != 0, "IsStatic", false);
            if (XSUCCEEDED(hr))
                hr = pStream->WriteBool((curve.uFlags & XAnimCurve::kIsWeighted) != 0, "IsWeighted", false);
            if (XSUCCEEDED(hr)) hr = pStream->WriteUint16(curve.uAttributeIndex, "Attribute", false);
            // PostInfinity comes before PreInfinity here and in both readers; swapping them in one
            // place would exchange the two values.
            if (XSUCCEEDED(hr)) hr = pStream->WriteInt32(curve.ePostInfinity, "PostInfinity", false);
            if (XSUCCEEDED(hr)) hr = pStream->WriteInt32(curve.ePreInfinity, "PreInfinity", false);
            if (XSUCCEEDED(hr)) hr = pStream->WriteUint32(static_cast<uint32_t>(curve.keys.size()), "KeyCount", false);
            for (size_t k = 0; k < curve.keys.size() && XSUCCEEDED(hr); ++k) {
                const XAnimKey& key = curve.keys[k];
                hr = pStream->WriteFloat32(key.fInTanX, "InTanX", false);
                if (XSUCCEEDED(hr)) hr = pStream->WriteFloat32(key.fInTanY, "InTanY", false);
                if (XSUCCEEDED(hr)) hr = pStream->WriteFloat32(key.fOutTanX, "OutTanX", false);
                if (XSUCCEEDED(hr)) hr = pStream->WriteFloat32(key.fOutTanY, "OutTanY", false);
                if (XSUCCEEDED(hr)) hr = pStream->WriteFloat32(key.fTime, "Time", false);
                if (XSUCCEEDED(hr)) hr = pStream->WriteFloat32(key.fValue, "Value", false);
            }
        }
    }
    // Success codes other than S_OK are folded into S_OK, while a failure code is passed on as it
    // came.
    return XFAILED(hr) ? hr : S_OK;
}

HRESULT XAnimClipLibrary::Read(IXObjectInputStream* pStream)
{
    // The old contents go before the stream is touched, so they are lost even when the read fails.
    Clear();
    m_LibInfo.name = XString();
    // This holds for both stored forms, since ReadOlderBody culls the curves while it reads them.
    m_bCulled = true;
    XString name;
    HRESULT hr = pStream ? pStream->ReadString(&name, "Name") : E_POINTER;
    if (XSUCCEEDED(hr)) {
        // The prefix alone decides the form. The tag is cut from the kept name, so writing the
        // library again does not double it.
        if (std::strncmp(name.CStr(), kClipLibraryCulledTag, kClipLibraryCulledTagLength) == 0) {
            m_LibInfo.name = XString(name.CStr() + kClipLibraryCulledTagLength);
            hr = ReadCulledBody(pStream);
        } else {
            m_LibInfo.name = name;
            hr = ReadOlderBody(pStream);
        }
    }
    if (XSUCCEEDED(hr)) return S_OK;
    // A failure part of the way through leaves no half-read library: clips, attributes and name
    // are emptied. The caller gets E_FAIL whatever the cause, a null stream included.
    Clear();
    m_LibInfo.name = XString();
    return E_FAIL;
}

// Reads a culled body that has no name in front of it, so the stream has to stand at the attribute
// count. The library's present name is kept, whether the read succeeds or fails.
HRESULT XAnimClipLibrary::ReadCulled(IXObjectInputStream* pStream)
{
    Clear();
    m_bCulled = true;
    if (pStream && XSUCCEEDED(ReadCulledBody(pStream))) return S_OK;
    Clear();
    return E_FAIL;
}

// Leaves the name and m_bCulled alone. Read and ReadCulled set the flag themselves, and Read also
// resets the name.
void XAnimClipLibrary::Clear()
{
    m_Attributes.clear();
    m_ClipInfoArray.clear();
    m_ClipChannels.clear();
    m_LibInfo.m_nAttributeCount = 0;
    m_LibInfo.m_nClipCount = 0;
}

HRESULT XAnimClipLibrary::ReadAttributes(IXObjectInputStream* pStream)
{
    uint32_t nCount = 0;
    HRESULT hr = pStream->ReadUint32(&nCount, "AttributeCount");
    // The count is checked before anything is stored. Since counts are kept in 16 bits, kMaxCount
    // must not be above 65535.
    if (XSUCCEEDED(hr) && nCount > kMaxCount) hr = E_FAIL;
    for (uint32_t a = 0; a < nCount && XSUCCEEDED(hr); ++a) {
        AnimAttributeInfo attribute;
        hr = pStream->ReadUint8(&attribute.uField, "Field");
        if (XSUCCEEDED(hr)) hr = pStream->ReadUint16(&attribute.uFlags, "Flags");
        if (XSUCCEEDED(hr)) hr = pStream->ReadUint8(&attribute.uSubEntry, "SubEntry");
        if (XSUCCEEDED(hr)) hr = pStream->ReadString(&attribute.nodePath, "NodePath");
        if (XSUCCEEDED(hr)) m_Attributes.push_back(std::move(attribute));
    }
    // Taken from the vector and not from nCount, so it is right even when the loop stopped early.
    m_LibInfo.m_nAttributeCount = static_cast<uint16_t>(m_Attributes.size());
    return hr;
}

HRESULT XAnimClipLibrary::ReadCulledBody(IXObjectInputStream* pStream)
{
    // The attributes have to come first, because the curve indices below are checked against their
    // number.
    HRESULT hr = ReadAttributes(pStream);
    uint32_t nClips = 0;
    if (XSUCCEEDED(hr)) hr = pStream->ReadUint32(&nClips, "ClipCount");
    if (XSUCCEEDED(hr) && nClips > kMaxCount) hr = E_FAIL;
    for (uint32_t c = 0; c < nClips && XSUCCEEDED(hr); ++c) {
        AnimClipInfo info;
        std::vector<XAnimCurve> curves;
        uint32_t nCurves = 0;
        hr = pStream->ReadFloat32(&info.fDuration, "Duration");
        if (XSUCCEEDED(hr)) hr = pStream->ReadString(&info.name, "ClipName");
        if (XSUCCEEDED(hr)) hr = pStream->ReadUint32(&nCurves, "CurveCount");
        if (XSUCCEEDED(hr) && nCurves > kMaxCount) hr = E_FAIL;
        for (uint32_t n = 0; n < nCurves && XSUCCEEDED(hr); ++n) {
            XAnimCurve curve;
            int32_t nPost = 0, nPre = 0;
            hr = ReadClipCurveFlags(pStream, curve.uFlags);
            if (XSUCCEEDED(hr)) hr = pStream->ReadUint16(&curve.uAttributeIndex, "Attribute");
            // With 3 attributes the indices 0 to 2 pass and 3 fails the whole read. A library
            // without attributes can therefore have clips but no curves.
            if (XSUCCEEDED(hr) && curve.uAttributeIndex >= m_Attributes.size()) hr = E_FAIL;
            if (XSUCCEEDED(hr)) hr = pStream->ReadInt32(&nPost, "PostInfinity");
            if (XSUCCEEDED(hr)) hr = pStream->ReadInt32(&nPre, "PreInfinity");
            curve.ePostInfinity = StoredClipInfinity(static_cast<uint32_t>(nPost));
            curve.ePreInfinity = StoredClipInfinity(static_cast<uint32_t>(nPre));
            if (XSUCCEEDED(hr)) hr = ReadClipKeys(pStream, curve.keys);
            if (XSUCCEEDED(hr)) curves.push_back(std::move(curve));
        }
        // Leaving before the two appends keeps the clip arrays the same length. A clip with no
        // curves gets past this point and is kept, unlike in ReadOlderBody.
        if (XFAILED(hr)) break;
        m_ClipInfoArray.push_back(std::move(info));
        m_ClipChannels.push_back(std::move(curves));
    }
    m_LibInfo.m_nClipCount = static_cast<uint16_t>(m_ClipInfoArray.size());
    return hr;
}

// The older form stores neither a curve count nor attribute indices: a clip has one curve for each
// attribute, in attribute order. Curves that will be dropped still have to be read in full, or the
// stream would be out of step for the next one.
HRESULT XAnimClipLibrary::ReadOlderBody(IXObjectInputStream* pStream)
{
    HRESULT hr = ReadAttributes(pStream);
    uint32_t nClips = 0;
    if (XSUCCEEDED(hr)) hr = pStream->ReadUint32(&nClips, "ClipCount");
    if (XSUCCEEDED(hr) && nClips > kMaxCount) hr = E_FAIL;
    for (uint32_t c = 0; c < nClips && XSUCCEEDED(hr); ++c) {
        AnimClipInfo info;
        std::vector<XAnimCurve> kept;
        hr = pStream->ReadFloat32(&info.fDuration, "Duration");
        if (XSUCCEEDED(hr)) hr = pStream->ReadString(&info.name, "ClipName");
        for (size_t a = 0; a < m_Attributes.size() && XSUCCEEDED(hr); ++a) {
            XAnimCurve curve;
            uint32_t uPost = 0, uPre = 0;
            // The position becomes the index now, since it is lost once curves are left out. If
            // the middle one of three is dropped, the others keep 0 and 2.
            curve.uAttributeIndex = static_cast<uint16_t>(a);
            hr = ReadClipCurveFlags(pStream, curve.uFlags);
            if (XSUCCEEDED(hr)) hr = pStream->ReadUint32(&uPost, "PostInfinity");
            if (XSUCCEEDED(hr)) hr = pStream->ReadUint32(&uPre, "PreInfinity");
            curve.ePostInfinity = StoredClipInfinity(uPost);
            curve.ePreInfinity = StoredClipInfinity(uPre);
            if (XSUCCEEDED(hr)) hr = ReadClipKeys(pStream, curve.keys);
            // This is the test Optimise applies when it culls; the two should stay alike, so that
            // both ways give the same set of curves.
            if (XSUCCEEDED(hr) && !curve.keys.empty() && (curve.uFlags & XAnimCurve::kMustContribute))
                kept.push_back(std::move(curve));
        }
        // A clip left without curves is dropped; the clips after it move up.
        if (XSUCCEEDED(hr) && !kept.empty()) {
            m_ClipInfoArray.push_back(std::move(info));
            m_ClipChannels.push_back(std::move(kept));
        }
    }
    m_LibInfo.m_nClipCount = static_cast<uint16_t>(m_ClipInfoArray.size());
    return hr;
}

// The pointer leads into the clip array and stops being valid when clips are added, resized,
// sorted or read again.
const AnimClipInfo* XAnimClipLibrary::GetClipInfo(uint32_t uClip)
{
    if (uClip < m_ClipInfoArray.size()) return &m_ClipInfoArray[uClip];
    QelAssertFailed(__FILE__, __LINE__, "nClip < m_ClipInfoArray.size()");
    return nullptr;
}

// An index out of range gives null and a count of 0 without a report, unlike GetClipInfo. A clip
// with no curves may also give null, so callers should go by the count.
const XAnimCurve* XAnimClipLibrary::GetClipChannels(uint32_t uClip, uint32_t* pnCount)
{
    const bool bInside = uClip < m_ClipChannels.size();
    if (pnCount) *pnCount = bInside ? static_cast<uint32_t>(m_ClipChannels[uClip].size()) : 0;
    return bInside ? m_ClipChannels[uClip].data() : nullptr;
}

HRESULT XAnimClipLibrary::SetAttributeCount(uint32_t nCount)
{
    // Clips name their attributes by index: the list cannot change under them.
    if (m_LibInfo.m_nClipCount != 0) {
        QelAssertFailed(__FILE__, __LINE__, "m_LibInfo.m_nClipCount == 0");
        return E_FAIL;
    }
    if (nCount > kMaxCount) return E_INVALIDARG;
    // Growing keeps the attributes already there and adds default ones for the caller to fill
    // through GetAttribute. Pointers from that method may no longer hold after this.
    m_Attributes.resize(nCount);
    m_LibInfo.m_nAttributeCount = static_cast<uint16_t>(nCount);
    return S_OK;
}

HRESULT XAnimClipLibrary::SetClipCount(uint32_t nCount)
{
    if (nCount > kMaxCount) return E_INVALIDARG;
    // Both arrays are resized together. Clips added this way have no curves, so with attributes
    // present SortAttributes refuses until they are filled. Setting the count to 0 makes
    // SetAttributeCount possible again.
    m_ClipInfoArray.resize(nCount);
    m_ClipChannels.resize(nCount);
    m_LibInfo.m_nClipCount = static_cast<uint16_t>(nCount);
    return S_OK;
}

HRESULT XAnimClipLibrary::SetName(const char* pszName)
{
    m_LibInfo.name = XString(pszName ? pszName : "");
    return S_OK;
}

AnimAttributeInfo* XAnimClipLibrary::GetAttribute(uint32_t uIndex)
{
    if (uIndex < m_Attributes.size()) return &m_Attributes[uIndex];
    QelAssertFailed(__FILE__, __LINE__, "nIndex < m_LibInfo.m_nAttributeCount");
    return nullptr;
}

HRESULT XAnimClipLibrary::AddClipWithChannels(const AnimClipInfo& info, XAnimCurve** ppChannels, uint32_t nCount)
{
    // Cleared before the checks, so a failed call leaves the caller with null and not an old
    // pointer.
    if (ppChannels) *ppChannels = nullptr;
    if (m_LibInfo.m_nAttributeCount == 0) {
        QelAssertFailed(__FILE__, __LINE__, "m_LibInfo.m_nAttributeCount != 0");
        return E_FAIL;
    }
    // The clip test uses >= because one more is about to be added, while nCount may equal
    // kMaxCount.
    if (m_ClipInfoArray.size() >= kMaxCount || nCount > kMaxCount) return E_FAIL;
    m_ClipInfoArray.push_back(info);
    m_ClipChannels.emplace_back(nCount, DefaultClipCurve());
    m_LibInfo.m_nClipCount = static_cast<uint16_t>(m_ClipInfoArray.size());
    // The pointer leads to the new clip's own curves, nCount of them, for the caller to fill. It
    // should not be kept across SortAttributes or Optimise, which rebuild the curve lists.
    if (ppChannels) *ppChannels = m_ClipChannels.back().data();
    return S_OK;
}

HRESULT XAnimClipLibrary::AddClip(const AnimClipInfo& info, XAnimCurve** ppChannels)
{
    // One curve for each attribute is the layout that SortAttributes needs and that culling in
    // Optimise reads by position.
    return AddClipWithChannels(info, ppChannels, m_LibInfo.m_nAttributeCount);
}

// Without clips the answer is true, so a bare attribute list can be sorted as well.
bool XAnimClipLibrary::HasOneCurvePerAttribute() const
{
    for (const std::vector<XAnimCurve>& curves : m_ClipChannels)
        if (curves.size() != m_Attributes.size()) return false;
    return true;
}

HRESULT XAnimClipLibrary::SortAttributes()
{
    // Curves follow their attributes by position, which only the unculled form keeps.
    if (m_bCulled || !HasOneCurvePerAttribute()) {
        QelAssertFailed(__FILE__, __LINE__, "!m_bCulled && \"Sorting needs one curve per attribute\"");
        return E_FAIL;
    }
    // Orders by node path in strcmp order, then by field, then by sub-entry. Attributes equal in
    // all three keep their order, because the sort is stable.
    const auto less = [this](uint32_t a, uint32_t b) {
        const AnimAttributeInfo& A = m_Attributes[a];
        const AnimAttributeInfo& B = m_Attributes[b];
        const int nPath = std::strcmp(A.nodePath.CStr(), B.nodePath.CStr());
        if (nPath != 0) return nPath < 0;
        if (A.uField != B.uField) return A.uField < B.uField;
        return A.uSubEntry < B.uSubEntry;
    };
    // The order is complete before any attribute moves, since the comparison reads m_Attributes at
    // the old positions.
    PermuteAttributes(ClipLibraryBubbleOrder(static_cast<uint32_t>(m_Attributes.size()), less));
    return S_OK;
}

// This works in both forms, as curves refer to attributes and not to clips. Clips of the same name
// stay in their order, but clip indices held by callers may then name other clips.
HRESULT XAnimClipLibrary::SortClips()
{
    const auto less = [this](uint32_t a, uint32_t b) {
        return std::strcmp(m_ClipInfoArray[a].name.CStr(), m_ClipInfoArray[b].name.CStr()) < 0;
    };
    PermuteClips(ClipLibraryBubbleOrder(static_cast<uint32_t>(m_ClipInfoArray.size()), less));
    return S_OK;
}

void XAnimClipLibrary::PermuteAttributes(const std::vector<uint32_t>& order)
{
    PermuteClipLibraryItems(m_Attributes, order);
    // The same order is applied to each clip's curves, or they would end up under the wrong
    // attributes. The curve lists must be as long as the attribute list.
    for (std::vector<XAnimCurve>& curves : m_ClipChannels) PermuteClipLibraryItems(curves, order);
}

void XAnimClipLibrary::PermuteClips(const std::vector<uint32_t>& order)
{
    PermuteClipLibraryItems(m_ClipInfoArray, order);
    PermuteClipLibraryItems(m_ClipChannels, order);
}

HRESULT XAnimClipLibrary::Optimise()
{
    // Sorting has to come before the culling below, which ends the match by position. If
    // SortAttributes refuses, the attributes keep their order and the rest still runs.
    if (!m_bCulled) {
        SortAttributes();
        SortClips();
    }

    // An attribute whose path is empty takes the last path before it: a/b, empty, c becomes a/b,
    // a/b, c. pszPath points into an attribute's own string, which holds because the list is not
    // resized in this loop.
    const char* pszPath = "";
    for (AnimAttributeInfo& attribute : m_Attributes) {
        if (attribute.nodePath.CStr()[0] == '\0')
            attribute.nodePath = XString(pszPath);
        else
            pszPath = attribute.nodePath.CStr();
    }

    // The return comes after the path step, so a library that was just read gets its paths filled
    // too. Its curves already carry their indices, and numbering them again by position would be
    // wrong.
    if (m_bCulled) return S_OK;
    // Each curve names the attribute at its position; those that would not change a field go.
    for (std::vector<XAnimCurve>& curves : m_ClipChannels) {
        std::vector<XAnimCurve> kept;
        // Both sizes bound the loop, so curves beyond the last attribute are dropped and a short
        // list is not overrun.
        for (size_t n = 0; n < curves.size() && n < m_Attributes.size(); ++n) {
            XAnimCurve& curve = curves[n];
            if (!(curve.uFlags & XAnimCurve::kMustContribute) || curve.keys.empty()) continue;
            // Set before the move, while n is still the attribute's position: if curves 0 and 2 of
            // three are kept, they carry 0 and 2.
            curve.uAttributeIndex = static_cast<uint16_t>(n);
            kept.push_back(std::move(curve));
        }
        // A clip that loses all its curves stays in the library with an empty list, so clip
        // indices do not shift here.
        curves = std::move(kept);
    }
    // Set last, once the curves carry their indices. From now on Write accepts the library and
    // SortAttributes refuses it.
    m_bCulled = true;
    return S_OK;
}
