/*
 * Stores what the clips of one set share: the shader, the axis, the frame time, the texture frame
 * rectangles, and the lists of nodes and clips. The field table lets the class system reach these
 * members by name, while the methods give typed access for code. The counts are fields of their
 * own beside the arrays, so they can disagree, and a reader should go no further than the smaller.
 * An instance takes its shader, nodes and clips from here and changes none of the arrays.
 */
#include "media/XPaperClipLibrary.h"

#include "media/MediaClassSetup.h"
#include "media/XSAnimLibrary.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

#include "XBase/XMFImpl.h"

MEDIA_IMPLEMENT_CLASS(XPaperClipLibrary, XNode, &CLSID_XPaperClipLibrary, &XPaperClipLibrary::Setup, 0,
                      &g_XSAnimUnit);

namespace {

// The null pointer ends the list, so a new name has to go in front of it.
constexpr const char* kPaperAxisNames[] = {"kPaperAxis_Invalid", "kPaperAxis_X", "kPaperAxis_Z", nullptr};
constexpr XFieldTypeParams kPaperAxisParams = {"PaperAxis", 0, kPaperAxisNames};
constexpr const char* kPaperLibStatusNames[] = {"kPaperLib_Invalid", "kPaperLib_NodesComplete", "kPaperLib_Complete",
                                                nullptr};
constexpr XFieldTypeParams kPaperLibStatusParams = {"PaperClipLibraryStatus", 0, kPaperLibStatusNames};
constexpr XFieldTypeParams kPaperShaderParams = {"XSimpleShader", 0, nullptr};
constexpr XFieldTypeParams kPaperNodeParams = {"XPaperNode", 0, nullptr};
constexpr XFieldTypeParams kPaperClipParams = {"XPaperClip", 0, nullptr};

}  // namespace

// The records for Shader, PaperNodes and PaperClips carry a parameter naming the class they hold.
// The typed getters cast without a check, so name and cast must be changed together.
const XFieldRecord XPaperClipLibrary::c_fields[] = {
    XS::MakeRecord("Name", XCTR_FIELD_OFFSET(XPaperClipLibrary, m_LibraryName), 4, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("Shader", XCTR_FIELD_OFFSET(XPaperClipLibrary, m_Shader), 5, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kPaperShaderParams),
    XS::MakeRecord("Axis", XCTR_FIELD_OFFSET(XPaperClipLibrary, m_Axis), 6, XS::kSingle, &XBase::EnumTypeInfo::c_type,
                   &kPaperAxisParams),
    XS::MakeRecord("Status", XCTR_FIELD_OFFSET(XPaperClipLibrary, m_Status), 7, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kPaperLibStatusParams),
    XS::MakeRecord("NumNodes", XCTR_FIELD_OFFSET(XPaperClipLibrary, m_NumNodes), 8, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("NumTexFrames", XCTR_FIELD_OFFSET(XPaperClipLibrary, m_NumTexFrames), 9, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("NumPaperClips", XCTR_FIELD_OFFSET(XPaperClipLibrary, m_NumPaperClips), 10, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("FrameTimeLength", XCTR_FIELD_OFFSET(XPaperClipLibrary, m_FrameTimeLength), 11, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("FrameUVs", XCTR_FIELD_OFFSET(XPaperClipLibrary, m_FrameUVs), 12, XS::kArray,
                   &XMath::XCoord4fTypeInfo::c_type),
    XS::MakeRecord("PaperNodes", XCTR_FIELD_OFFSET(XPaperClipLibrary, m_PaperNodes), 13, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kPaperNodeParams),
    XS::MakeRecord("PaperClips", XCTR_FIELD_OFFSET(XPaperClipLibrary, m_PaperClips), 14, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kPaperClipParams),
};

// The arrays start from their managers' initial values, so they can be counted and released at
// once; the two container arrays use a different manager from the plain one. A frame time left at
// 0 makes an instance stay on frame 0.
XPaperClipLibrary::XPaperClipLibrary(XContainerClass& cls)
    : XNode(cls),
      m_Shader(nullptr),
      m_Axis(kPaperAxis_Invalid),
      m_Status(kPaperLib_Invalid),
      m_NumNodes(0),
      m_NumTexFrames(0),
      m_NumPaperClips(0),
      m_FrameTimeLength(0.0f),
      m_FrameUVs(QelArrayManager::c_manager.GetInitialValue()),
      m_PaperNodes(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_PaperClips(QelContainerArrayManager::c_manager.GetInitialValue())
{
}

XPaperClipLibrary::~XPaperClipLibrary()
{
    // The shader is a single counted reference and is given up by itself; the three arrays are
    // released through their common base type.
    XS::ReleaseReference(m_Shader);
    for (QelArray* pArray : {m_FrameUVs, m_PaperNodes, m_PaperClips}) pArray->Release();
}

HRESULT XPaperClipLibrary::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "XSAnimImpl", __LINE__, c_fields);
}

void XPaperClipLibrary::SetShader(XSimpleShader* pShader)
{
    // Assign through this helper and not directly, because the destructor gives back a reference
    // for whatever m_Shader holds.
    XS::AssignReference(m_Shader, pShader);
}

// Each entry maps a sprite's own texture coordinates into one picture: x and y are the offset, z
// and w the scale. Clips pick an entry by a signed 16-bit index, so entries past 32767 cannot be
// reached.
const XCoord4f* XPaperClipLibrary::GetFrameUVs() const
{
    return Media::ArrayElements<XCoord4f>(m_FrameUVs);
}

XCoord4f* XPaperClipLibrary::EditFrameUVs(uint32_t nCount)
{
    return Media::EditArray<XCoord4f>(&m_FrameUVs, nCount);
}

XPaperNode* XPaperClipLibrary::GetPaperNode(uint32_t n) const
{
    // The cast is not checked at run time and relies on the array holding nothing but XPaperNode
    // objects. Callers in the instance also test the result for null.
    return static_cast<XPaperNode*>(XS::ReferenceAt(m_PaperNodes, n));
}

void XPaperClipLibrary::AppendPaperNode(XPaperNode* pNode)
{
    // The array is named by its offset in this object. m_NumNodes is not updated: with five nodes
    // appended and a NumNodes of 3, an instance uses just the first three.
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XPaperClipLibrary, m_PaperNodes), pNode);
}

XPaperClip* XPaperClipLibrary::GetPaperClip(uint32_t n) const
{
    return static_cast<XPaperClip*>(XS::ReferenceAt(m_PaperClips, n));
}

void XPaperClipLibrary::AppendPaperClip(XPaperClip* pClip)
{
    // As with nodes, m_NumPaperClips has to be set separately before an instance will play the
    // added clip.
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XPaperClipLibrary, m_PaperClips), pClip);
}

// Gives an empty string, not null, for a bad index or an empty entry, so the result can be
// compared or printed directly. The text belongs to the clip: copy it if it must outlast the clip
// or a change of its name.
const char* XPaperClipLibrary::GetPaperClipName(uint32_t n) const
{
    if (n >= GetPaperClipCount()) return "";
    XPaperClip* pClip = GetPaperClip(n);
    return pClip ? pClip->GetName().CStr() : "";
}

// 0 stands for a bad index, an empty entry and a clip without frames alike. It is the stored
// number; whether the frame data is long enough for it is tested only when an instance uses the
// clip.
uint32_t XPaperClipLibrary::GetPaperClipFrameCount(uint32_t n) const
{
    if (n >= GetPaperClipCount()) return 0;
    XPaperClip* pClip = GetPaperClip(n);
    return pClip ? pClip->GetNumFrames() : 0;
}
