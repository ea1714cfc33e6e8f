/*
 * Registers the sprite class, describes its four stored fields and manages the two arrays that
 * hold its geometry. Each array begins as the array manager's initial value, is read or edited
 * through typed helpers, and is released with the node.
 */
#include "media/XPaperNode.h"

#include "media/MediaClassSetup.h"
#include "media/XSAnimLibrary.h"

#include "XS/XSClassSetup.h"

#include "XMath/XMathTypeInfo.h"

MEDIA_IMPLEMENT_CLASS(XPaperNode, XContainer, &CLSID_XPaperNode, &XPaperNode::Setup, 0, &g_XSAnimUnit);

const XFieldRecord XPaperNode::c_fields[] = {
    XS::MakeRecord("Name", XCTR_FIELD_OFFSET(XPaperNode, m_Name), 0, XS::kSingle, &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("TextureFrameID", XCTR_FIELD_OFFSET(XPaperNode, m_TextureFrameID), 1, XS::kSingle,
                   &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("Positions", XCTR_FIELD_OFFSET(XPaperNode, m_Positions), 2, XS::kArray,
                   &XMath::XVector3fTypeInfo::c_type),
    XS::MakeRecord("UVs", XCTR_FIELD_OFFSET(XPaperNode, m_UVs), 3, XS::kArray, &XMath::XCoord2fTypeInfo::c_type),
};

// Both arrays start from the manager's initial value and not from null, because the count getters
// and the destructor use the pointers without a check.
XPaperNode::XPaperNode(XContainerClass& cls)
    : XContainer(cls),
      m_TextureFrameID(0),
      m_Positions(QelArrayManager::c_manager.GetInitialValue()),
      m_UVs(QelArrayManager::c_manager.GetInitialValue())
{
}

XPaperNode::~XPaperNode()
{
    m_Positions->Release();
    m_UVs->Release();
}

HRESULT XPaperNode::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "XSAnimImpl", __LINE__, c_fields);
}

const XVector3f* XPaperNode::GetPositions() const { return Media::ArrayElements<XVector3f>(m_Positions); }
// Passes the address of the field, not its value, so that the helper can put another array in its
// place.
XVector3f* XPaperNode::EditPositions(uint32_t nCount) { return Media::EditArray<XVector3f>(&m_Positions, nCount); }
const XCoord2f* XPaperNode::GetUVs() const { return Media::ArrayElements<XCoord2f>(m_UVs); }
XCoord2f* XPaperNode::EditUVs(uint32_t nCount) { return Media::EditArray<XCoord2f>(&m_UVs, nCount); }
