/*
 * Gives descriptors their stored form and their instance count. Read takes the fields in the order
 * Write puts them out, and section ids are range-checked on both ways in, from a stream and
 * through SetSectionId. CreateInstance and ReleaseInstance change the count through the two step
 * methods at the end.
 */
#include "XRm/XBaseResourceDescriptor.h"

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXObjectOutputStream.h"
#include "XBase/QelAssert.h"

QEL_IMPLEMENT_CLASS(XBaseResourceDescriptor, XBaseResourceDescriptor, &CLSID_XBaseResourceDescriptor);

HRESULT XBaseResourceDescriptor::Write(IXObjectOutputStream* pStream)
{
    const HRESULT hr = pStream->WriteString(m_ResourceId, "ResourceId", false);
    if (XFAILED(hr)) return hr;
    return pStream->WriteUint8(m_uSectionId, "SectionId", false);
}

HRESULT XBaseResourceDescriptor::Read(IXObjectInputStream* pStream)
{
    // The name goes straight into the member, so it stays replaced if the section id fails
    // afterwards.
    HRESULT hr = pStream->ReadString(&m_ResourceId, "ResourceId");
    if (XFAILED(hr)) return hr;
    // Read into a local first, so that a refused id never reaches m_uSectionId.
    uint8_t uSectionId = 0;
    hr = pStream->ReadUint8(&uSectionId, "SectionId");
    if (XFAILED(hr)) return hr;
    // The id indexes the manager's per-section counters.
    if (uSectionId >= kMaxResourceSections) return E_FAIL;
    m_uSectionId = uSectionId;
    return hr;
}

HRESULT XBaseResourceDescriptor::CopyFrom(IXBaseResourceDescriptor*)
{
    QELASSERT(false);
    return E_NOTIMPL;
}

HRESULT XBaseResourceDescriptor::Load()
{
    QELASSERT(false);
    return E_NOTIMPL;
}

HRESULT XBaseResourceDescriptor::Unload()
{
    QELASSERT(false);
    return E_NOTIMPL;
}

HRESULT XBaseResourceDescriptor::CreateInstance(QelPtr<IXResourceInstance>&, const XString&, bool)
{
    RaiseInstanceCount();
    return S_OK;
}

HRESULT XBaseResourceDescriptor::ReleaseInstance(IXResourceInstance*)
{
    LowerInstanceCount();
    return S_OK;
}

IXResourceInstance* XBaseResourceDescriptor::GetNextInstance(int32_t& rnPosition)
{
    QELASSERT(false);
    rnPosition = -1;
    return nullptr;
}

void XBaseResourceDescriptor::SetSectionId(uint8_t uSectionId)
{
    QELASSERT(uSectionId < kMaxResourceSections);
    if (uSectionId < kMaxResourceSections) m_uSectionId = uSectionId;
}

void XBaseResourceDescriptor::RaiseInstanceCount()
{
    const uint16_t uCount = m_uInstanceWord & kMaxInstanceCount;
    QELASSERT(uCount != kMaxInstanceCount);
    if (uCount == kMaxInstanceCount) return;
    // The count and the bit above it are joined again: 0x8003 holds count 3 and becomes 0x8004.
    m_uInstanceWord = static_cast<uint16_t>((m_uInstanceWord & ~kMaxInstanceCount) | (uCount + 1));
}

void XBaseResourceDescriptor::LowerInstanceCount()
{
    const uint16_t uCount = m_uInstanceWord & kMaxInstanceCount;
    QELASSERT(uCount != 0);
    // Stepping down from 0 would set every bit and leave a count of 32767.
    if (uCount == 0) return;
    m_uInstanceWord = static_cast<uint16_t>((m_uInstanceWord & ~kMaxInstanceCount) | (uCount - 1));
}
