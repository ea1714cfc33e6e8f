/*
 * Saves and restores the three test classes as plain field sequences and registers them with the
 * object manager. A derived class runs ArchiveItem's Write or Read first and then its own fields,
 * and the first failure stops the sequence and is returned. Read must ask for the fields in the
 * order Write put them.
 */
#include "ArchiveTestNodes.h"

namespace ArchiveTest {

QEL_IMPLEMENT_CLASS(ArchiveItem, ArchiveItem, &CLSID_ArchiveItem);
QEL_IMPLEMENT_CLASS(ArchiveLeaf, ArchiveItem, &CLSID_ArchiveLeaf);
const XBase::TypeDescription ArchiveNode::c_info =
    XBase::MakeClassDescription("ArchiveNode", sizeof(ArchiveNode), &CLSID_ArchiveNode, 3);
QelClass ArchiveNode::c_class(ArchiveNode::c_info, &ArchiveItem::c_class, &QelFactory<ArchiveNode>, 0, nullptr);

HRESULT ArchiveLeaf::Write(IXObjectOutputStream* pStream)
{
    const HRESULT hr = ArchiveItem::Write(pStream);
    return XFAILED(hr) ? hr : pStream->WriteFloat32(weight, "weight", false);
}

HRESULT ArchiveLeaf::Read(IXObjectInputStream* pStream)
{
    const HRESULT hr = ArchiveItem::Read(pStream);
    return XFAILED(hr) ? hr : pStream->ReadFloat32(&weight, "weight");
}

HRESULT ArchiveNode::Write(IXObjectOutputStream* pStream)
{
    HRESULT hr = ArchiveItem::Write(pStream);
    if (XSUCCEEDED(hr)) hr = pStream->WriteString(label, "label", false);
    if (XSUCCEEDED(hr)) hr = pStream->WriteCount(static_cast<uint32_t>(links.size()), "links");
    for (size_t i = 0; XSUCCEEDED(hr) && i < links.size(); ++i) hr = pStream->WriteObject(links[i], "link");
    return hr;
}

HRESULT ArchiveNode::Read(IXObjectInputStream* pStream)
{
    HRESULT hr = ArchiveItem::Read(pStream);
    if (XSUCCEEDED(hr)) hr = pStream->ReadString(&label, "label");
    uint32_t nCount = 0;
    if (XSUCCEEDED(hr)) hr = pStream->ReadCount(&nCount, "links");
    // The count comes from the archive, so links grow one at a time as they are read and a false
    // count reserves nothing up front.
    for (uint32_t i = 0; XSUCCEEDED(hr) && i < nCount; ++i) {
        IXSerializable* pLink = nullptr;
        hr = pStream->ReadObject(&pLink, "link", 0);
        // Attach takes over the reference that ReadObject handed out; taking another here would
        // leak the object.
        links.emplace_back().Attach(pLink);
    }
    return hr;
}

ArchiveClasses::ArchiveClasses() : m_qelmo(Qelmo::Get())
{
    for (QelClass* pClass : {&ArchiveItem::c_class, &ArchiveLeaf::c_class, &ArchiveNode::c_class})
        m_qelmo->RegisterClass(pClass);
}

ArchiveClasses::~ArchiveClasses()
{
    for (QelClass* pClass : {&ArchiveItem::c_class, &ArchiveLeaf::c_class, &ArchiveNode::c_class})
        m_qelmo->UnregisterClass(pClass);
}

}  // namespace ArchiveTest
