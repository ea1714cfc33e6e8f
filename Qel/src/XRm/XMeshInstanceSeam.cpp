// The game's view of a mesh instance (IXMeshInstance), over the instance's own operations.
#include "XRm/XMeshInstance.h"

#include "XRm/XMeshDescriptor.h"
#include "XRm/XShaderValue.h"

#include "XS/IXSearchAction.h"
#include "XS/XBoundAction.h"
#include "XS/XGroup.h"
#include "XS/XNode.h"
#include "XS/XTransform.h"

#include "XBase/QelmoImpl.h"

#include <string>

namespace {

// Finds a node by text in the graph under pRoot, using a search action made by the Qelmo factory.
// A null root, a failed creation and a failed search all give null, which the callers below turn
// into E_FAIL. No reference is added here, so a caller that hands the node on adds its own, as
// FindMaterialTransform does.
XContainer* SearchMeshGraph(XGroup* pRoot, const std::string& text)
{
    if (!pRoot) return nullptr;
    IXSearchAction* pRaw = nullptr;
    if (XFAILED(Qelmo::Get()->CreateInstance(CLSID_XSearchAction, IID_IXSearchAction, reinterpret_cast<void**>(&pRaw))))
        return nullptr;
    QelPtr<IXSearchAction> pSearch;
    // Attach takes over the reference that CreateInstance gave, so the smart pointer gives it back
    // on both returns below.
    pSearch.Attach(pRaw);
    if (XFAILED(pSearch->SetSearchString(text.c_str())) || XFAILED(pSearch->Apply(pRoot))) return nullptr;
    return pSearch->GetFoundNode();
}

// Wraps a found node in an XShaderValue and hands it out through ppOut. The caller does the type
// test and passes its result as bMatches, so one helper serves float and vector uniforms. On
// E_FAIL *ppOut is null, not left as it was.
template <class I>
HRESULT HandOutMeshValue(XContainer* pFound, bool bMatches, I** ppOut)
{
    if (!ppOut) return E_POINTER;
    *ppOut = nullptr;
    if (!pFound || !bMatches) return E_FAIL;
    // The local pointer drops its own reference on return; the AddRef below is the one the caller
    // must release.
    QelPtr<XShaderValue> pValue = new XShaderValue(pFound);
    *ppOut = pValue;
    (*ppOut)->AddRef();
    return S_OK;
}

}  // namespace

// Gets from the interface back to the instance behind it, because the instance's operations take
// an XMeshInstance. The dynamic_cast gives null for a null pointer and for another implementation
// of the interface, and the callers answer both with E_FAIL.
XMeshInstance* XMeshInstanceSeam::OwnerOf(IXMeshInstance* pSeam)
{
    auto* pOwn = dynamic_cast<XMeshInstanceSeam*>(pSeam);
    return pOwn ? &pOwn->m_Owner : nullptr;
}

HRESULT XMeshInstanceSeam::QueryInterface(const GUID& iid, void** ppv)
{
    return m_Owner.QueryInterface(iid, ppv);
}

// References on the seam are counted on the owner, so holding an IXMeshInstance keeps the whole
// instance alive and the seam has no lifetime of its own.
uint32_t XMeshInstanceSeam::AddRef()
{
    return m_Owner.AddRef();
}

uint32_t XMeshInstanceSeam::Release()
{
    return m_Owner.Release();
}

// Shares the owner's visibility with SetVisible: whichever of the two is called last decides.
void XMeshInstanceSeam::SetActive(bool bActive)
{
    m_Owner.SetVisible(bActive);
}

void XMeshInstanceSeam::SetLayer(const char* pszLayer, int32_t nOrder)
{
    // The GUI sets every item's layer and order at each layout: a mesh standing there already is
    // left alone, where taking it out, putting it back at the end and moving it back to its place
    // scanned and shifted the layer's children for nothing.
    if (nOrder >= 0 && m_Owner.StandsAt(pszLayer, static_cast<uint32_t>(nOrder))) return;
    // The layer is replaced first, since the draw order is a place among that layer's children. A
    // negative nOrder asks for no particular place: it skips the test above and the reordering
    // below.
    m_Owner.ReplaceLayers(pszLayer);
    if (nOrder >= 0) m_Owner.SetDrawOrder(pszLayer, static_cast<uint32_t>(nOrder));
}

void XMeshInstanceSeam::SetMatrix(const XMatrix43f& matrix)
{
    m_Owner.SetWorldMatrix(matrix);
}

void XMeshInstanceSeam::GetMatrix(XMatrix43f& matrix)
{
    m_Owner.GetWorldMatrix(matrix);
}

HRESULT XMeshInstanceSeam::GetAnimIndex(const char* pszName, int32_t* pnIndex)
{
    return m_Owner.GetAnimIndex(pszName, pnIndex);
}

float XMeshInstanceSeam::GetAnimDuration(int32_t nIndex)
{
    // The sign is tested before the cast: -1, the index of a failed lookup, would otherwise become
    // 4294967295.
    return nIndex < 0 ? 0.0f : m_Owner.GetAnimDuration(static_cast<uint32_t>(nIndex));
}

uint32_t XMeshInstanceSeam::GetAnimCount()
{
    return m_Owner.GetAnimCount();
}

HRESULT XMeshInstanceSeam::SetAnimIndex(int32_t nIndex, float fTime, float fWeight)
{
    return nIndex < 0 ? E_FAIL : m_Owner.SetAnimIndex(static_cast<uint32_t>(nIndex), fTime, fWeight);
}

HRESULT XMeshInstanceSeam::SetAnimWeight(int32_t nIndex, float fWeight)
{
    return nIndex < 0 ? E_FAIL : m_Owner.SetAnimWeight(static_cast<uint32_t>(nIndex), fWeight);
}

// Starts a clip by index and then sets its weight in a separate step, as the owner's play call is
// not given fWeight. A negative index returns before *pnHandle is written.
HRESULT XMeshInstanceSeam::PlayAnimIndex(int32_t nIndex, float fWeight, bool bLoop, int32_t* pnHandle)
{
    if (nIndex < 0) return E_FAIL;
    // A local handle lets callers pass a null pnHandle, and it reads -1 if the owner sets none.
    int32_t nHandle = -1;
    const HRESULT hr = m_Owner.PlayAnimIndex(static_cast<uint32_t>(nIndex), &nHandle, 1.0f, 0.0f, 0.0f, bLoop, false);
    if (pnHandle) *pnHandle = nHandle;
    // The weight belongs to the clip index, not to the handle, and is set only once the clip has
    // started and an animation instance exists.
    if (XSUCCEEDED(hr) && m_Owner.GetAnimInstance())
        m_Owner.GetAnimInstance()->SetClipWeight(static_cast<uint32_t>(nIndex), fWeight);
    return hr;
}

// Resolves the name and goes on through PlayAnimIndex. An unknown name writes -1 to the handle
// here, because that call is never reached.
HRESULT XMeshInstanceSeam::PlayAnim(const char* pszName, float fWeight, bool bLoop, int32_t* pnHandle)
{
    int32_t nIndex = -1;
    if (XFAILED(m_Owner.GetAnimIndex(pszName, &nIndex))) {
        if (pnHandle) *pnHandle = -1;
        return E_FAIL;
    }
    return PlayAnimIndex(nIndex, fWeight, bLoop, pnHandle);
}

HRESULT XMeshInstanceSeam::StopAnim(int32_t nHandle)
{
    return m_Owner.StopAnim(nHandle);
}

// Unlike the overload above, this one passes the name straight to the owner and returns the handle
// itself, with -1 for failure.
int32_t XMeshInstanceSeam::PlayAnim(const char* pszName, float fPlay, float fA, float fB, bool bLoop)
{
    int32_t nHandle = -1;
    if (XFAILED(m_Owner.PlayAnim(pszName, fPlay, fA, fB, bLoop, &nHandle))) return -1;
    return nHandle;
}

bool XMeshInstanceSeam::IsAnimDone(int32_t nHandle)
{
    return m_Owner.IsAnimDone(nHandle);
}

HRESULT XMeshInstanceSeam::ApplyAnimations()
{
    return m_Owner.ApplyPose();
}

void XMeshInstanceSeam::Update(float fSeconds)
{
    m_Owner.Update(fSeconds);
}

void XMeshInstanceSeam::SetPosition(float x, float y, float z)
{
    m_Owner.SetPosition(XVector3f{x, y, z}, false);
}

void XMeshInstanceSeam::SetRotation(float x, float y, float z)
{
    m_Owner.SetRotation(XVector3f{x, y, z}, false);
}

// Writes x, y and z, so pRotation must have room for three floats.
void XMeshInstanceSeam::GetRotation(float* pRotation)
{
    const XVector3f* pValue = m_Owner.GetRotation();
    pRotation[0] = pValue->x;
    pRotation[1] = pValue->y;
    pRotation[2] = pValue->z;
}

void XMeshInstanceSeam::SetScale(float x, float y, float z)
{
    m_Owner.SetScale(XVector3f{x, y, z}, false);
}

bool XMeshInstanceSeam::HasColourSet()
{
    return (m_Owner.GetMeshFlags() & XMeshInstance::kMeshColourSet) != 0;
}

void XMeshInstanceSeam::SetColour(float r, float g, float b, float a)
{
    const float colour[4] = {r, g, b, a};
    m_Owner.SetColour(colour);
}

void XMeshInstanceSeam::SetVisible(bool bVisible)
{
    m_Owner.SetVisible(bVisible);
}

void XMeshInstanceSeam::GetWorldPosition(float* pPosition)
{
    XMatrix43f world;
    m_Owner.GetWorldMatrix(world);
    // Row 3 of the 4x3 matrix holds the translation: a mesh moved to (5, 0, 2) has m[3] = {5, 0,
    // 2}.
    for (int i = 0; i < 3; ++i) pPosition[i] = world.m[3][i];
}

void XMeshInstanceSeam::GetWorldTransform(XMatrix43f& transform)
{
    m_Owner.GetWorldMatrix(transform);
}

HRESULT XMeshInstanceSeam::GetNodeMatrix(const char* pszName, XMatrix43f& out)
{
    return m_Owner.GetNodeMatrix(pszName, out);
}

HRESULT XMeshInstanceSeam::AttachChild(IXMeshInstance* pChild, const char* pszNodeName)
{
    XMeshInstance* pOwner = OwnerOf(pChild);
    return pOwner ? m_Owner.AttachChild(pOwner, pszNodeName) : E_FAIL;
}

HRESULT XMeshInstanceSeam::DetachChild(IXMeshInstance* pChild)
{
    XMeshInstance* pOwner = OwnerOf(pChild);
    return pOwner ? m_Owner.DetachChild(pOwner) : E_FAIL;
}

// The parent does the detaching, through the general resource interface, so it need not be a mesh.
// Without a parent the result is S_FALSE, a success code, and a repeated call does no harm.
HRESULT XMeshInstanceSeam::DetachFromParent()
{
    IXResourceInstance* pParent = m_Owner.GetParent();
    return pParent ? pParent->DetachChild(&m_Owner) : S_FALSE;
}

void XMeshInstanceSeam::SetRenderLayers(const char* pszLayers)
{
    m_Owner.ReplaceLayers(pszLayers);
}

HRESULT XMeshInstanceSeam::AddToRenderLayer(const char* pszLayer)
{
    return m_Owner.AddToLayer(pszLayer);
}

HRESULT XMeshInstanceSeam::RemoveFromRenderLayer(const char* pszLayer)
{
    return m_Owner.RemoveFromLayer(pszLayer);
}

HRESULT XMeshInstanceSeam::BindSkinnedChild(IXMeshInstance* pChild)
{
    XMeshInstance* pOwner = OwnerOf(pChild);
    return pOwner ? m_Owner.BindSkinnedChild(pOwner) : E_FAIL;
}

// The cast names IXSerializable as the path from the group to IXUnknown. No reference is added for
// the caller, and an instance without a graph gives null.
IXUnknown* XMeshInstanceSeam::GetGraphRoot()
{
    XGroup* pRoot = m_Owner.GetGraph();
    return pRoot ? static_cast<IXSerializable*>(pRoot) : nullptr;
}

bool XMeshInstanceSeam::HasLighting()
{
    // Compared with S_OK because S_FALSE is also a success code and would pass an XSUCCEEDED test.
    return m_Owner.HasLighting() == S_OK;
}

HRESULT XMeshInstanceSeam::ShareLightScopeFrom(IXMeshInstance* pOther)
{
    XMeshInstance* pOwner = OwnerOf(pOther);
    return pOwner ? m_Owner.ShareLightScope(pOwner) : E_FAIL;
}

void XMeshInstanceSeam::ClearLightScope()
{
    m_Owner.RemoveAllScopeLights();
}

// A flip book is a paper mesh that has animation; the calls below use this test before they touch
// a clip. Its clips are the owner's ordinary animations, under the same indices.
bool XMeshInstanceSeam::HasFlipBook()
{
    return m_Owner.IsPaper() && m_Owner.HasAnimation();
}

int32_t XMeshInstanceSeam::FindFlipBookClip(const char* pszName)
{
    int32_t nIndex = -1;
    // No flip book and an unknown name both give -1, which PlayFlipBookClip refuses.
    if (!HasFlipBook() || XFAILED(m_Owner.GetAnimIndex(pszName, &nIndex))) return -1;
    return nIndex;
}

HRESULT XMeshInstanceSeam::PlayFlipBookClip(int32_t nClip, float fA, float fB, float fC)
{
    if (!HasFlipBook() || nClip < 0) return E_FAIL;
    // Plays without looping and asks for no handle, so progress is read through IsFlipBookPlaying.
    return m_Owner.PlayAnimIndex(static_cast<uint32_t>(nClip), nullptr, fA, fB, fC, false, false);
}

bool XMeshInstanceSeam::IsFlipBookPlaying()
{
    return HasFlipBook() && m_Owner.IsAnimPlaying(0);
}

HRESULT XMeshInstanceSeam::FindFloatUniform(const char* pszName, IXUniformFloat** ppUniform)
{
    // A value named in several materials is the whole mesh's: each material takes every setting.
    std::vector<QelPtr<XContainer>> values = m_Owner.FindShaderFloats(pszName);
    // Two or more matches are wrapped together as one uniform: with three materials naming the
    // value, one setting reaches all three. None or one falls through to the graph search below.
    if (values.size() > 1) {
        if (!ppUniform) return E_POINTER;
        QelPtr<XShaderValue> pValues = new XShaderValue(std::move(values));
        *ppUniform = pValues;
        (*ppUniform)->AddRef();
        return S_OK;
    }
    XContainer* pFound = pszName ? SearchMeshGraph(m_Owner.GetGraph(), pszName) : nullptr;
    // pFound is tested first so that IsFloat is never given null; a node of another kind ends as
    // E_FAIL.
    return HandOutMeshValue(pFound, pFound && XShaderValue::IsFloat(pFound), ppUniform);
}

// Searches for shader and parameter joined by a bar: "Water" and "Speed" look for "Water|Speed".
// If either name is null, nothing is searched and the result is E_FAIL.
HRESULT XMeshInstanceSeam::FindShaderFloat(const char* pszShader, const char* pszParameter, IXUniformFloat** ppUniform)
{
    XContainer* pFound =
        pszShader && pszParameter ? SearchMeshGraph(m_Owner.GetGraph(), std::string(pszShader) + "|" + pszParameter) : nullptr;
    return HandOutMeshValue(pFound, pFound && XShaderValue::IsFloat(pFound), ppUniform);
}

HRESULT XMeshInstanceSeam::FindShaderVector4(const char* pszShader, const char* pszParameter,
                                             IXUniformVector4f** ppUniform)
{
    XContainer* pFound =
        pszShader && pszParameter ? SearchMeshGraph(m_Owner.GetGraph(), std::string(pszShader) + "|" + pszParameter) : nullptr;
    // Same search as for floats, but the node must hold a vector, so the name of a float parameter
    // fails here.
    return HandOutMeshValue(pFound, pFound && XShaderValue::IsVector(pFound), ppUniform);
}

HRESULT XMeshInstanceSeam::FindMaterialTransform(const char* pszMaterial, XTransform** ppTransform)
{
    if (!ppTransform) return E_POINTER;
    *ppTransform = nullptr;
    XContainer* pFound = pszMaterial ? SearchMeshGraph(m_Owner.GetGraph(), pszMaterial) : nullptr;
    XTransform* pTransform = QelDynamicCast<XTransform>(pFound);
    // The name may belong to the transform itself or to a group that carries the transform as its
    // core, so the core is tried second.
    if (!pTransform)
        if (auto* pGroup = QelDynamicCast<XGroup>(pFound))
            pTransform = QelDynamicCast<XTransform>(static_cast<XContainer*>(pGroup->GetCore()));
    if (!pTransform) return E_FAIL;
    // This reference is the caller's to release.
    pTransform->AddRef();
    *ppTransform = pTransform;
    return S_OK;
}

// The bound action over the mesh's own graph: its total box is in the coordinates of the root,
// the mesh as authored, whatever the instance's placement.
HRESULT XMeshInstanceSeam::GetLocalBounds(XBoundBox& box)
{
    XMeshDescriptor* pMesh = m_Owner.GetMeshDescriptor();
    XNode* pRoot = pMesh ? pMesh->GetGraphRootNode() : nullptr;
    if (!pRoot) return E_FAIL;
    IXBoundAction* pRaw = nullptr;
    if (XFAILED(Qelmo::Get()->CreateInstance(CLSID_XBoundAction, IID_IXBoundAction, reinterpret_cast<void**>(&pRaw))) ||
        !pRaw)
        return E_FAIL;
    QelPtr<IXBoundAction> pAction(pRaw);
    // The smart pointer holds its own reference by now, so the one from CreateInstance is given
    // back and pAction alone keeps the action alive.
    pRaw->Release();
    if (XFAILED(pAction->Apply(pRoot))) return E_FAIL;
    // The box is copied out while the action still lives. On the failures above, the caller's box
    // is left untouched.
    box = *pAction->GetTotalBox();
    return S_OK;
}
