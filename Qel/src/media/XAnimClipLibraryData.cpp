/*
 * Registers the stored clip library as a container class and describes its three stored members in
 * a field table that Setup hands to the class. The attribute map and the clip array are counted
 * references, taken through the XS and XMFImpl helpers and given back in the destructor. Clips are
 * appended through the field's offset, the same one the table records, and read back by index.
 */
#include "media/XAnimClipLibraryData.h"

#include "media/MediaClassSetup.h"
#include "media/XSAnimLibrary.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XBase/XMFImpl.h"

MEDIA_IMPLEMENT_CLASS(XAnimClipLibraryData, XContainer, &CLSID_XAnimClipLibraryData, &XAnimClipLibraryData::Setup, 0,
                      &g_XSAnimUnit);

namespace {

constexpr XFieldTypeParams kLibraryMapParams = {"XAttributeMap", 0, nullptr};
constexpr XFieldTypeParams kLibraryClipParams = {"XAnimClip", 0, nullptr};

}  // namespace

const XFieldRecord XAnimClipLibraryData::c_fields[] = {
    XS::MakeRecord("Name", XCTR_FIELD_OFFSET(XAnimClipLibraryData, m_Name), 0, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("AttributeMap", XCTR_FIELD_OFFSET(XAnimClipLibraryData, m_AttributeMap), 1, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kLibraryMapParams),
    XS::MakeRecord("AnimClips", XCTR_FIELD_OFFSET(XAnimClipLibraryData, m_AnimClips), 2, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kLibraryClipParams),
};

// The array starts as the manager's initial value rather than null, so counting, appending and
// releasing need no null test.
XAnimClipLibraryData::XAnimClipLibraryData(XContainerClass& cls)
    : XContainer(cls), m_AttributeMap(nullptr), m_AnimClips(QelContainerArrayManager::c_manager.GetInitialValue())
{
}

XAnimClipLibraryData::~XAnimClipLibraryData()
{
    XS::ReleaseReference(m_AttributeMap);
    m_AnimClips->Release();
}

HRESULT XAnimClipLibraryData::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "XSAnimImpl", __LINE__, c_fields);
}

void XAnimClipLibraryData::SetAttributeMap(XAttributeMap* pMap)
{
    XS::AssignReference(m_AttributeMap, pMap);
}

uint32_t XAnimClipLibraryData::GetClipCount() const
{
    return m_AnimClips->GetCount();
}

// The cast is unchecked: it relies on the array holding nothing but XAnimClip objects, the type
// its field record names.
XAnimClip* XAnimClipLibraryData::GetClip(uint32_t n) const
{
    return static_cast<XAnimClip*>(XS::ReferenceAt(m_AnimClips, n));
}

void XAnimClipLibraryData::AppendClip(XAnimClip* pClip)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XAnimClipLibraryData, m_AnimClips), pClip);
}
