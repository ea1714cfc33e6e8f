/*
 * Holds the stored data of one clip and describes it to the class system. MEDIA_IMPLEMENT_CLASS
 * ties Setup to the class, and Setup hands over the field table that maps stored names to members.
 * The four arrays are shared QelArray objects reached through typed Get and Edit pairs. Nothing
 * here checks that they agree with each other or with the frame count; XPaperClipInstance does
 * that before it plays a clip.
 */
#include "media/XPaperClip.h"

#include "media/MediaClassSetup.h"
#include "media/XSAnimLibrary.h"

#include "XS/XSClassSetup.h"

MEDIA_IMPLEMENT_CLASS(XPaperClip, XContainer, &CLSID_XPaperClip, &XPaperClip::Setup, 0, &g_XSAnimUnit);

// The element type in a record has to match the type its accessors use, such as Int16 here and
// int16_t in GetFrameData, because those accessors only reinterpret the array's memory.
const XFieldRecord XPaperClip::c_fields[] = {
    XS::MakeRecord("Name", XCTR_FIELD_OFFSET(XPaperClip, m_Name), 0, XS::kSingle, &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("NumFrames", XCTR_FIELD_OFFSET(XPaperClip, m_NumFrames), 1, XS::kSingle,
                   &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("ActiveNodeElements", XCTR_FIELD_OFFSET(XPaperClip, m_ActiveNodeElements), 2, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("NodeOffsets", XCTR_FIELD_OFFSET(XPaperClip, m_NodeOffsets), 3, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("FrameNodeSize", XCTR_FIELD_OFFSET(XPaperClip, m_FrameNodeSize), 4, XS::kSingle,
                   &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("NodeOrder", XCTR_FIELD_OFFSET(XPaperClip, m_NodeOrder), 5, XS::kArray,
                   &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("FrameData", XCTR_FIELD_OFFSET(XPaperClip, m_FrameData), 6, XS::kArray,
                   &XBase::Int16TypeInfo::c_type),
};

// The arrays start at the manager's initial value and not at null, so the count getters and the
// destructor can use them without a test.
XPaperClip::XPaperClip(XContainerClass& cls)
    : XContainer(cls),
      m_NumFrames(0),
      m_ActiveNodeElements(QelArrayManager::c_manager.GetInitialValue()),
      m_NodeOffsets(QelArrayManager::c_manager.GetInitialValue()),
      m_FrameNodeSize(0),
      m_NodeOrder(QelArrayManager::c_manager.GetInitialValue()),
      m_FrameData(QelArrayManager::c_manager.GetInitialValue())
{
}

XPaperClip::~XPaperClip()
{
    // An array member added to the class must join this list as well as the constructor's.
    for (QelArray* pArray : {m_ActiveNodeElements, m_NodeOffsets, m_NodeOrder, m_FrameData}) pArray->Release();
}

HRESULT XPaperClip::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "XSAnimImpl", __LINE__, c_fields);
}

const uint16_t* XPaperClip::GetActiveNodeElements() const
{
    return Media::ArrayElements<uint16_t>(m_ActiveNodeElements);
}
uint16_t* XPaperClip::EditActiveNodeElements(uint32_t n)
{
    // EditArray gets the member's address and so can put another array in its place; fetch
    // pointers from the Get method again after an edit.
    return Media::EditArray<uint16_t>(&m_ActiveNodeElements, n);
}
const uint16_t* XPaperClip::GetNodeOffsets() const
{
    return Media::ArrayElements<uint16_t>(m_NodeOffsets);
}
uint16_t* XPaperClip::EditNodeOffsets(uint32_t n)
{
    return Media::EditArray<uint16_t>(&m_NodeOffsets, n);
}
const uint8_t* XPaperClip::GetNodeOrder() const
{
    return Media::ArrayElements<uint8_t>(m_NodeOrder);
}
uint8_t* XPaperClip::EditNodeOrder(uint32_t n)
{
    return Media::EditArray<uint8_t>(&m_NodeOrder, n);
}
const int16_t* XPaperClip::GetFrameData() const
{
    return Media::ArrayElements<int16_t>(m_FrameData);
}
int16_t* XPaperClip::EditFrameData(uint32_t n)
{
    // A playable clip needs 8 words per node plus FrameNodeSize words for each frame after the
    // first: 3 nodes, 11 frames and a size of 5 need 24 + 50 = 74.
    return Media::EditArray<int16_t>(&m_FrameData, n);
}
