/*
 * Stores a clip as a name, a duration and an array of XAnimChannel containers. The array starts as
 * the container array manager's initial value and is released with the clip, so the methods use it
 * without a null test.
 */
#include "media/XAnimClip.h"

#include "media/MediaClassSetup.h"
#include "media/XSAnimLibrary.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XBase/XMFImpl.h"

MEDIA_IMPLEMENT_CLASS(XAnimClip, XContainer, &CLSID_XAnimClip, &XAnimClip::Setup, 0, &g_XSAnimUnit);

namespace {

constexpr XFieldTypeParams kClipChannelParams = {"XAnimChannel", 0, nullptr};

}  // namespace

const XFieldRecord XAnimClip::c_fields[] = {
    XS::MakeRecord("Name", XCTR_FIELD_OFFSET(XAnimClip, m_Name), 0, XS::kSingle, &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("Duration", XCTR_FIELD_OFFSET(XAnimClip, m_Duration), 1, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("AnimChannels", XCTR_FIELD_OFFSET(XAnimClip, m_AnimChannels), 2, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kClipChannelParams),
};

XAnimClip::XAnimClip(XContainerClass& cls)
    : XContainer(cls), m_Duration(0.0f), m_AnimChannels(QelContainerArrayManager::c_manager.GetInitialValue())
{
}

XAnimClip::~XAnimClip()
{
    m_AnimChannels->Release();
}

HRESULT XAnimClip::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "XSAnimImpl", __LINE__, c_fields);
}

uint32_t XAnimClip::GetChannelCount() const
{
    return m_AnimChannels->GetCount();
}

XAnimChannel* XAnimClip::GetChannel(uint32_t n) const
{
    // The cast is unchecked and relies on the array holding XAnimChannel objects, the class that
    // kClipChannelParams names for this field.
    return static_cast<XAnimChannel*>(XS::ReferenceAt(m_AnimChannels, n));
}

void XAnimClip::AppendChannel(XAnimChannel* pChannel)
{
    // The array is found through its byte offset in this object, so the offset has to name
    // m_AnimChannels, the member GetChannel reads.
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XAnimClip, m_AnimChannels), pChannel);
}
