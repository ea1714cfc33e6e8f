/*
 * Drives one mesh instance of the graphics resource manager from m_live, a plain block that can be
 * saved and restored. The placement setters store their values there and pass them on if an
 * instance exists, and creation passes on what was stored earlier. A resource name must be set
 * before the instance is created. Animation clips sit in a fixed set of slots, which LogicalUpdate
 * advances and turns into clip times and weights. After a restore, OnPostRestore brings the
 * instance, the shader parameter and the poses back in line with the block.
 */
#include "Grubs/Game/BaseMesh.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/Game/BaseParticleEffect.h"
#include "Grubs/Game/LiveText.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Hud/HudToWorldTranslation.h"

#include "XCtr/XContainer.h"

#include "XBase/IXSerializable.h"
#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>

GRUBS_IMPLEMENT_TASK_CLASS(BaseMesh, BaseEntity, XEntityClass, &CLSID_BaseMesh);

namespace {

constexpr uint32_t kMeshLogicalResult = 33;
// The turn an attached particle effect makes about its node.
constexpr float kMeshParticleTurn = 1.5707964f;

// The name hash of the mesh's uniform and node caches: seed 5381, hash = hash * 33 ^ character,
// letter case kept.
uint32_t MeshNameHash(const char* pszName)
{
    uint32_t uHash = 5381;
    // The hash wraps at 32 bits. For "a", 5381 * 33 = 177573, and xor with 97 gives 177604. The
    // cast keeps characters above 127 from being sign-extended into the upper bits.
    for (const char* p = pszName; *p; ++p) uHash = (uHash * 33) ^ static_cast<uint8_t>(*p);
    return uHash;
}

constexpr size_t kMaxMeshName = 38;
// The longest text that passes the condition QelStrlen(pszRenderLayers) < 64.
constexpr size_t kMaxMeshLayers = 63;

}  // namespace

BaseMesh::BaseMesh()
{
    // Zeroed slots would not be empty: -1 marks a free slot, while 0 is a clip index.
    for (uint32_t i = 0; i < BaseMeshLive::kSlots; ++i) EmptySlot(i);
    m_live.m_BasePoseClip = kBasePoseUnknown;
    std::fill(std::begin(m_live.m_Scale), std::end(m_live.m_Scale), 1.0f);
    std::fill(std::begin(m_live.m_Colour), std::end(m_live.m_Colour), 1.0f);
    m_live.m_Visible = 1;
    m_live.m_DepthScale = 1.0f;
    // This value says that the shader parameter is a bound vector and not a single float.
    // RestoreShaderParameter chooses its path by it.
    m_live.m_ParamValue = kBoundParameter;
}

BaseMesh::~BaseMesh() = default;

// Asks the resource manager for an instance and then for its mesh interface. The raw pointers
// arrive holding a reference, so Attach takes them over without adding another. pOut is changed
// only on success.
HRESULT BaseMesh::CreateResourceInstance(const char* pszName, const char* pszLayers, QelPtr<IXMeshInstance>& pOut)
{
    QelPtr<IXUnknown> pManager = Qelmo::Get()->GetInstance(CLSID_XGraphicalResourceManager);
    IXGraphicalResourceManager* pGrm = nullptr;
    if (!pManager || XFAILED(pManager->QueryInterface(IID_IXGraphicalResourceManager, reinterpret_cast<void**>(&pGrm))))
        return E_FAIL;
    QelPtr<IXGraphicalResourceManager> pHeldGrm;
    pHeldGrm.Attach(pGrm);
    IXUnknown* pRaw = nullptr;
    HRESULT hRes = pGrm->CreateResourceInstance(pszName, &pRaw, pszLayers, 0);
    QelPtr<IXUnknown> pInstance;
    // Attached before the result is checked, so that an object handed out is released on the
    // failing paths too.
    pInstance.Attach(pRaw);
    if (XFAILED(hRes)) return hRes;
    IXMeshInstance* pMesh = nullptr;
    if (!pInstance || XFAILED(pInstance->QueryInterface(IID_IXMeshInstance, reinterpret_cast<void**>(&pMesh))))
        return E_FAIL;
    pOut.Attach(pMesh);
    return S_OK;
}

// Resets the stored slot only. The clip's weight on the instance stays as it is, so callers deal
// with that themselves.
void BaseMesh::EmptySlot(uint32_t uSlot)
{
    m_live.m_SlotFlags[uSlot] = 0;
    m_live.m_ClipIndex[uSlot] = -1;
    m_live.m_Time[uSlot] = 0;
    m_live.m_Speed[uSlot] = 0;
    m_live.m_Length[uSlot] = 0;
    m_live.m_EndMode[uSlot] = kEndMode_Once;
    m_live.m_Direction[uSlot] = 0;
    m_live.m_Playing[uSlot] = 0;
    m_live.m_LoopCount[uSlot] = 0;
}

// ---- Resource and instance ----------------------------------------------------------------

void BaseMesh::SetResourceName(const char* pResourceName, bool bCameraRelative)
{
    // A second name first drops the old instance with its placement, slots and flags.
    if (m_live.m_MeshFlags & kMeshFlag_Initialised) ReleaseAndForget();
    // Has to follow the release above, which clears this flag with the others.
    if (bCameraRelative) m_live.m_MeshFlags |= kMeshFlag_CameraRelative;
    StoreLiveText(m_live.m_Name, pResourceName, kMaxMeshName, "QelStrlen(pResourceName) < sizeof(Mn.m_Name) - 1");
    m_live.m_MeshFlags |= kMeshFlag_Initialised;
}

// Does nothing if the instance flag is already set. The new instance receives the stored placement
// and the base pose, and clips still held in slots are kept.
void BaseMesh::CreateMeshInstance(const char* pszRenderLayers)
{
    if (m_live.m_MeshFlags & kMeshFlag_Instance) return;
    if (!(m_live.m_MeshFlags & kMeshFlag_Initialised))
        QelAssertFailed(__FILE__, __LINE__,
                        "(m_Ld.m_MeshFlags & kMeshFlag_Initialised) && \"Mesh not initailised with a resource name\"");
    const HRESULT hRes = CreateResourceInstance(m_live.m_Name, pszRenderLayers, m_pMeshInst);
    if (XFAILED(hRes)) {
        // Nothing to place: the entity stays without an instance, and disabled.
        QelAssertFailed(__FILE__, __LINE__, "((HRESULT)(hRes) >= 0) && \"Failed to mesh instance\"");
        m_pMeshInst = nullptr;
        Disable();
        return;
    }
    PassPlacement();
    m_live.m_MeshFlags |= kMeshFlag_Instance;
    // The first advance must count from now. With the time left at 0, an instance made at clock
    // 60000 would jump 60 seconds ahead in its first update.
    m_live.m_LastAnimTime = GameClock();
    // OnPostRestore passes the stored layers themselves. Comparing the pointers avoids copying
    // that text onto itself.
    if (pszRenderLayers != m_live.m_RenderLayers)
        StoreLiveText(m_live.m_RenderLayers, pszRenderLayers, kMaxMeshLayers, "QelStrlen(pszRenderLayers) < 64");
    SetBasePose();
    Enable();
    // The cached uniform and node chain may belong to an earlier instance, so they are looked up
    // again on next use.
    m_pFloatUniform = nullptr;
    m_FloatUniformHash.reset();
    NodeTransformElement::Clear(m_NodeChain);
}

// Returns placement, colour and slots to their defaults but keeps the resource name and the base
// pose clip, so that CreateMeshInstance can be called again for the same resource.
void BaseMesh::ReleaseMeshInstance()
{
    if (m_pMeshInst && m_pMeshInst->HasLighting()) m_pMeshInst->ClearLightScope();
    // Keeps the initialised flag alone; the camera-relative flag goes together with the instance
    // flag.
    m_live.m_MeshFlags &= kMeshFlag_Initialised;
    for (uint32_t i = 0; i < BaseMeshLive::kSlots; ++i) EmptySlot(i);
    m_live.m_LastAnimTime = 0;
    std::fill(std::begin(m_live.m_Position), std::end(m_live.m_Position), 0.0f);
    std::fill(std::begin(m_live.m_Rotation), std::end(m_live.m_Rotation), 0.0f);
    std::fill(std::begin(m_live.m_Scale), std::end(m_live.m_Scale), 1.0f);
    std::fill(std::begin(m_live.m_Colour), std::end(m_live.m_Colour), 1.0f);
    m_live.m_Visible = 1;
    m_pFloatUniform = nullptr;
    m_FloatUniformHash.reset();
    NodeTransformElement::Clear(m_NodeChain);
    m_pMeshInst = nullptr;
    Disable();
}

void BaseMesh::ReleaseAndForget()
{
    ReleaseMeshInstance();
    QelMemset(m_live.m_Name, 0, sizeof m_live.m_Name);
    m_live.m_MeshFlags = 0;
    // A clip index means something only within its own resource. Unknown makes SetBasePose look it
    // up again for the next one.
    m_live.m_BasePoseClip = kBasePoseUnknown;
    m_live.m_UseRunClock = 0;
}

void BaseMesh::SetRenderLayers()
{
    if (m_pMeshInst) m_pMeshInst->SetRenderLayers(m_live.m_RenderLayers);
}

// ---- Placement and look --------------------------------------------------------------------

// Position, rotation, scale (z times the depth scale), colour and visibility, to the instance.
void BaseMesh::PassPlacement()
{
    // Serves creation and restore, the two moments when m_live holds values that the instance has
    // not been given.
    if (!m_pMeshInst) return;
    UpdateMeshPosition();
    m_pMeshInst->SetRotation(m_live.m_Rotation[0], m_live.m_Rotation[1], m_live.m_Rotation[2]);
    m_pMeshInst->SetScale(m_live.m_Scale[0], m_live.m_Scale[1], m_live.m_Scale[2] * m_live.m_DepthScale);
    if (m_pMeshInst->HasColourSet())
        m_pMeshInst->SetColour(m_live.m_Colour[0], m_live.m_Colour[1], m_live.m_Colour[2], m_live.m_Colour[3]);
    m_pMeshInst->SetVisible(m_live.m_Visible != 0);
}

void BaseMesh::SetPosition(float x, float y, float z)
{
    m_live.m_Position[0] = x;
    m_live.m_Position[1] = y;
    m_live.m_Position[2] = z;
    UpdateMeshPosition();
}

void BaseMesh::UpdateMeshPosition()
{
    if (!m_pMeshInst) return;
    // The conversion works on a copy. m_live keeps the position as the caller gave it, so repeated
    // calls start from the same point and do not convert a converted one.
    float world[3] = {m_live.m_Position[0], m_live.m_Position[1], m_live.m_Position[2]};
    if (m_live.m_MeshFlags & kMeshFlag_CameraRelative) {
        HudToWorldTranslation::PointToWorld(world[0], world[1], world);
    }
    m_pMeshInst->SetPosition(world[0], world[1], world[2]);
}

void BaseMesh::SetRotation(float x, float y, float z)
{
    m_live.m_Rotation[0] = x;
    m_live.m_Rotation[1] = y;
    m_live.m_Rotation[2] = z;
    if (m_pMeshInst) m_pMeshInst->SetRotation(x, y, z);
}

void BaseMesh::SetScale(float x, float y, float z)
{
    m_live.m_Scale[0] = x;
    m_live.m_Scale[1] = y;
    m_live.m_Scale[2] = z;
    if (m_pMeshInst) m_pMeshInst->SetScale(x, y, z);
}

void BaseMesh::SetColour(float r, float g, float b, float a)
{
    m_live.m_Colour[0] = r;
    m_live.m_Colour[1] = g;
    m_live.m_Colour[2] = b;
    m_live.m_Colour[3] = a;
    if (m_pMeshInst && m_pMeshInst->HasColourSet()) m_pMeshInst->SetColour(r, g, b, a);
}

void BaseMesh::SetVisible(bool bVisible)
{
    m_live.m_Visible = bVisible ? 1 : 0;
    if (m_pMeshInst) m_pMeshInst->SetVisible(bVisible);
}

// Asks the instance when there is one, because its place can differ from the stored position, for
// example for a camera-relative mesh. Without an instance the stored position is returned.
XVector3f BaseMesh::GetWorldPosition()
{
    XVector3f position{m_live.m_Position[0], m_live.m_Position[1], m_live.m_Position[2]};
    if (m_pMeshInst) {
        float world[3] = {};
        m_pMeshInst->GetWorldPosition(world);
        position = XVector3f{world[0], world[1], world[2]};
    }
    return position;
}

bool BaseMesh::GetNodeTransform(const char* pszNodeName, XMatrix43f& out)
{
    if (!m_pMeshInst || !pszNodeName) return false;
    // The chain of the last name is kept, so asking for the same node again skips the search. Two
    // names asked for in turn are searched each time.
    if (NodeTransformElement::HashName(pszNodeName) != m_NodeChain.m_uNameHash) {
        XContainer* pRoot = GetGraphRootNode();
        if (!pRoot || XFAILED(NodeTransformElement::FindChain(pszNodeName, m_NodeChain, pRoot))) return false;
    }
    // Composed anew on each call, since only the path to the node is cached and not its transform.
    NodeTransformElement::Compose(m_NodeChain, out);
    return true;
}

XContainer* BaseMesh::GetGraphRootNode() const
{
    return GraphRootOf(m_pMeshInst);
}

// Returns null without an instance or a root, or when the root is not an XContainer. The pointer
// is borrowed: a caller that keeps it beyond the life of the graph must hold its own reference.
XContainer* BaseMesh::GraphRootOf(IXMeshInstance* pInstance)
{
    IXUnknown* pRoot = pInstance ? pInstance->GetGraphRoot() : nullptr;
    IXSerializable* pObject = nullptr;
    if (!pRoot || XFAILED(pRoot->QueryInterface(IID_IXSerializable, reinterpret_cast<void**>(&pObject))) || !pObject)
        return nullptr;
    // The graph holds the root; the query's reference is not kept.
    pObject->Release();
    // The class record is what makes the cast below valid, so the check must come before it.
    QelClass* pClass = pObject->GetClass();
    return pClass && pClass->IsKindOf(&XContainer::c_class) ? static_cast<XContainer*>(pObject) : nullptr;
}

// ---- Animation slots -----------------------------------------------------------------------

int32_t BaseMesh::GetClipIndex(const char* pszName)
{
    // The slot methods ignore -1, so the result of a failed lookup can be passed straight to them.
    int32_t nIndex = -1;
    if (!m_pMeshInst || !pszName || XFAILED(m_pMeshInst->GetAnimIndex(pszName, &nIndex))) return -1;
    return nIndex;
}

// No clip lasts 0, and without an instance the answer is a fixed 10. AddAnim returns early without
// an instance, so that figure does not reach a slot.
float BaseMesh::GetClipDuration(int32_t nClip)
{
    if (nClip == -1) return 0.0f;
    if (!m_pMeshInst) return 10.0f;
    return m_pMeshInst->GetAnimDuration(nClip);
}

int32_t BaseMesh::FindAnimSlot(int32_t nClip) const
{
    // Free slots hold -1, so without this check a search for no clip would find one of them.
    if (nClip == -1) return -1;
    int32_t nSlot = -1;
    for (uint32_t i = 0; i < BaseMeshLive::kSlots; ++i)
        if (m_live.m_ClipIndex[i] == nClip) nSlot = static_cast<int32_t>(i);
    return nSlot;
}

// Puts the clip into the first free slot without starting it; PlayAnim does that. The call has no
// effect if the clip already has a slot, whose settings then stay as they were, or if all the
// slots are taken.
void BaseMesh::AddAnim(int32_t nClip, float fSpeed, bool bLooping, bool bFlag, float fStartTime, uint32_t uEndMode,
                       uint32_t uDirection)
{
    if (!m_pMeshInst || nClip == -1 || HasAnimSlot(nClip)) return;
    for (uint32_t i = 0; i < BaseMeshLive::kSlots; ++i) {
        if (m_live.m_ClipIndex[i] != -1) continue;
        m_live.m_ClipIndex[i] = nClip;
        m_live.m_Time[i] = fStartTime;
        m_live.m_Speed[i] = fSpeed;
        m_live.m_Length[i] = GetClipDuration(nClip);
        m_live.m_LoopCount[i] = 0;
        m_live.m_Playing[i] = 0;
        m_live.m_Direction[i] = uDirection;
        // Looping overrides the end mode that the caller passed.
        m_live.m_EndMode[i] = bLooping ? kEndMode_Loop : uEndMode;
        m_live.m_SlotFlags[i] = (bLooping ? kSlotFlag_Looping : 0) | (bFlag ? kSlotFlag_Caller : 0);
        return;
    }
}

// Returns the clip's index even when AddAnim found no free slot, so a result other than -1 proves
// that the clip exists, not that it can be played. HasAnimSlot tells that.
int32_t BaseMesh::AddAnimByName(const char* pszName, float fSpeed, bool bLooping, bool bFlag, float fStartTime,
                                uint32_t uEndMode, uint32_t uDirection)
{
    const int32_t nClip = GetClipIndex(pszName);
    AddAnim(nClip, fSpeed, bLooping, bFlag, fStartTime, uEndMode, uDirection);
    return nClip;
}

// The clip needs a slot from AddAnim first. Play restarts at time 0 whatever the slot held, so
// another start takes a SetAnimTime afterwards. A backward clip needs this, because at 0 it
// already counts as ended at the next advance.
void BaseMesh::PlayAnim(int32_t nClip)
{
    const int32_t nSlot = FindAnimSlot(nClip);
    if (nSlot < 0) return;
    if (m_pMeshInst) m_pMeshInst->SetAnimIndex(nClip, 0.0f, 1.0f);
    m_live.m_Playing[nSlot] = 1;
    m_live.m_Time[nSlot] = 0;
    m_live.m_LoopCount[nSlot] = 0;
}

void BaseMesh::PlayFirstAnim()
{
    if (m_live.m_ClipIndex[0] != -1) PlayAnim(m_live.m_ClipIndex[0]);
}

// Takes the clip's weight away at once and keeps its slot, whereas a clip that runs out goes
// through StopSlot and leaves its end pose.
void BaseMesh::StopAnim(int32_t nClip)
{
    const int32_t nSlot = FindAnimSlot(nClip);
    if (nSlot < 0) return;
    if (m_pMeshInst) m_pMeshInst->SetAnimIndex(nClip, 0.0f, 0.0f);
    m_live.m_Playing[nSlot] = 0;
    m_live.m_Time[nSlot] = 0;
    m_live.m_LoopCount[nSlot] = 0;
}

void BaseMesh::StopAnimByName(const char* pszName)
{
    StopAnim(GetClipIndex(pszName));
}

void BaseMesh::RemoveAnim(int32_t nClip, bool bRestoreBasePose)
{
    if (nClip == -1) return;
    // Slots that are still playing set their clip on the instance again in the next AdvanceAnims.
    if (m_pMeshInst) m_pMeshInst->StopAnim(-1);
    const int32_t nSlot = FindAnimSlot(nClip);
    if (nSlot >= 0) EmptySlot(static_cast<uint32_t>(nSlot));
    if (bRestoreBasePose) SetBasePose();
}

void BaseMesh::ResetAnims()
{
    if (m_pMeshInst) m_pMeshInst->StopAnim(-1);
    for (uint32_t i = 0; i < BaseMeshLive::kSlots; ++i) EmptySlot(i);
}

void BaseMesh::ClearAnims()
{
    if (!m_pMeshInst) return;
    const uint32_t uCount = m_pMeshInst->GetAnimCount();
    // Covers the clips without a slot too, such as the base pose or one set through SetClipWeight.
    for (uint32_t i = 0; i < uCount; ++i) m_pMeshInst->SetAnimIndex(static_cast<int32_t>(i), 0.0f, 0.0f);
    ResetAnims();
}

void BaseMesh::SetAnimTime(int32_t nClip, float fTime, bool bFreeze)
{
    const int32_t nSlot = FindAnimSlot(nClip);
    if (nSlot < 0) return;
    m_live.m_Time[nSlot] = fTime;
    // A frozen slot still counts as playing. At speed 0 it is posed at this time on each update
    // and does not reach the end handling, even if fTime is the clip's full length.
    if (bFreeze) m_live.m_Speed[nSlot] = 0;
}

void BaseMesh::SetAnimSpeed(int32_t nClip, float fSpeed)
{
    const int32_t nSlot = FindAnimSlot(nClip);
    if (nSlot >= 0) m_live.m_Speed[nSlot] = fSpeed;
}

void BaseMesh::SetAnimEndMode(int32_t nClip, uint32_t uEndMode)
{
    const int32_t nSlot = FindAnimSlot(nClip);
    if (nSlot >= 0) m_live.m_EndMode[nSlot] = uEndMode;
}

void BaseMesh::SetAnimDirection(int32_t nClip, uint32_t uDirection)
{
    const int32_t nSlot = FindAnimSlot(nClip);
    if (nSlot >= 0) m_live.m_Direction[nSlot] = uDirection;
}

float BaseMesh::GetAnimTime(int32_t nClip) const
{
    const int32_t nSlot = FindAnimSlot(nClip);
    return nSlot >= 0 ? m_live.m_Time[nSlot] : 0.0f;
}

uint32_t BaseMesh::GetLoopCount(int32_t nClip) const
{
    const int32_t nSlot = FindAnimSlot(nClip);
    return nSlot >= 0 ? m_live.m_LoopCount[nSlot] : 0;
}

bool BaseMesh::IsLooping(int32_t nClip) const
{
    const int32_t nSlot = FindAnimSlot(nClip);
    return nSlot >= 0 && (m_live.m_SlotFlags[nSlot] & kSlotFlag_Looping) != 0;
}

bool BaseMesh::IsAnimPlaying(int32_t nClip) const
{
    const int32_t nSlot = FindAnimSlot(nClip);
    return nSlot >= 0 && m_live.m_Playing[nSlot] != 0;
}

bool BaseMesh::HasAnyAnim() const
{
    for (uint32_t i = 0; i < BaseMeshLive::kSlots; ++i)
        if (m_live.m_ClipIndex[i] != -1) return true;
    return false;
}

bool BaseMesh::IsAnyAnimPlaying() const
{
    for (uint32_t i = 0; i < BaseMeshLive::kSlots; ++i)
        if (m_live.m_ClipIndex[i] != -1 && m_live.m_Playing[i]) return true;
    return false;
}

float BaseMesh::GetAnimRemaining(int32_t nClip) const
{
    const int32_t nSlot = FindAnimSlot(nClip);
    if (nSlot < 0 || !m_live.m_Playing[nSlot]) return 0.0f;
    // Measured in clip time, without regard to speed. With length 2 and time 0.5, 1.5 remain
    // forwards and 0.5 backwards; at speed 2 those 1.5 pass in 0.75 seconds.
    return m_live.m_Direction[nSlot] ? m_live.m_Time[nSlot] : m_live.m_Length[nSlot] - m_live.m_Time[nSlot];
}

// Goes past the slots. If the clip is also playing in a slot, the next AdvanceAnims sets that
// slot's time and weight 1 over these values.
void BaseMesh::SetClipWeight(int32_t nClip, float fTime, float fWeight)
{
    if (m_pMeshInst && nClip != -1) m_pMeshInst->SetAnimIndex(nClip, fTime, fWeight);
}

// The slot is done: its clip keeps the end pose on the instance, and the slot keeps its clip
// so that it can be played again.
void BaseMesh::StopSlot(uint32_t uSlot)
{
    const int32_t nClip = m_live.m_ClipIndex[uSlot];
    if (m_pMeshInst) {
        m_pMeshInst->SetAnimIndex(nClip, m_live.m_Length[uSlot], 1.0f);
        // The pose has to be applied while the weight is still 1. Without this step the weight
        // would drop to 0 before the pose reached the mesh.
        m_pMeshInst->ApplyAnimations();
        m_pMeshInst->SetAnimIndex(nClip, 0.0f, 0.0f);
    }
    m_live.m_Playing[uSlot] = 0;
    m_live.m_Time[uSlot] = 0;
    m_live.m_LoopCount[uSlot] = 0;
    // Direction and end mode fall back to forwards and once, while speed and length stay. To
    // replay the clip backwards or in another mode, set them again first.
    m_live.m_Direction[uSlot] = 0;
    m_live.m_EndMode[uSlot] = kEndMode_Once;
}

// Moves each playing slot by the time since the last call, handles its end and poses its clip.
// uTime is in milliseconds and slot times are in seconds.
void BaseMesh::AdvanceAnims(uint32_t uTime)
{
    if (m_live.m_UseRunClock) {
        if (const TaskMan* pTaskMan = TaskMan::GetInstance()) uTime = pTaskMan->GetRunClock();
    }
    for (uint32_t i = 0; i < BaseMeshLive::kSlots; ++i) {
        if (m_live.m_ClipIndex[i] == -1 || !m_live.m_Playing[i]) continue;
        float& fTime = m_live.m_Time[i];
        const float fLength = m_live.m_Length[i];
        const bool bForwards = m_live.m_Direction[i] == 0;
        float fDelta = 0;
        // The clock may stand before the stored time, and the unsigned difference would then wrap
        // to a huge step; such a call moves nothing. Otherwise 33 ms at speed 2 add 0.066 seconds.
        if (uTime > m_live.m_LastAnimTime)
            fDelta = static_cast<float>(uTime - m_live.m_LastAnimTime) / 1000.0f * m_live.m_Speed[i];
        fTime = bForwards ? fTime + fDelta : fTime - fDelta;

        bool bEnded = false;
        // Slots at speed 0 skip the end handling, which lets a frozen clip rest on its last or
        // first moment.
        if (m_live.m_Speed[i] > 0) {
            const bool bPastEnd = bForwards ? fTime >= fLength : fTime <= 0;
            if (bPastEnd) {
                switch (m_live.m_EndMode[i]) {
                case kEndMode_Once:
                    fTime = bForwards ? fLength : 0.0f;
                    bEnded = true;
                    break;
                case kEndMode_PingPong:
                    // Only the direction turns and the time keeps its overshoot. With length 2, a
                    // clip at 2.05 goes to 1.95 after a step of 0.1.
                    m_live.m_Direction[i] = bForwards ? 1 : 0;
                    break;
                case kEndMode_Loop:
                    // The overshoot is dropped: with length 1, a clip that reached 1.02 starts
                    // again at 0, not at 0.02.
                    fTime = bForwards ? 0.0f : fLength;
                    ++m_live.m_LoopCount[i];
                    break;
                default:
                    break;
                }
            }
        }
        // StopSlot sets the clip's final weight itself, so an ended slot must not be posed again
        // here.
        if (bEnded)
            StopSlot(i);
        else if (m_pMeshInst)
            m_pMeshInst->SetAnimIndex(m_live.m_ClipIndex[i], fTime, 1.0f);
    }
    // Stored after the loop, so that the slots all move by the same step.
    m_live.m_LastAnimTime = uTime;
}

void BaseMesh::SetBasePose()
{
    if (!m_pMeshInst) return;
    // The lookup runs once per resource. A mesh with a flip-book tries "Breathe" first, and "Base"
    // is the fallback. Finding neither is stored as none, which differs from unknown and so stops
    // further searches.
    if (m_live.m_BasePoseClip == kBasePoseUnknown) {
        int32_t nClip = m_pMeshInst->HasFlipBook() ? GetClipIndex("Breathe") : -1;
        if (nClip == -1) nClip = GetClipIndex("Base");
        m_live.m_BasePoseClip = nClip == -1 ? kBasePoseNone : nClip;
    }
    if (m_live.m_BasePoseClip != kBasePoseNone) m_pMeshInst->SetAnimIndex(m_live.m_BasePoseClip, 0.0f, 1.0f);
}

// Every clip at weight 0, then one step at the stored time: no slot advances, and each playing
// slot is posed at its time.
void BaseMesh::ReapplyAnims()
{
    if (!m_pMeshInst) return;
    const uint32_t uCount = m_pMeshInst->GetAnimCount();
    // Removes the weights of clips that were playing on the instance before the restore.
    for (uint32_t i = 0; i < uCount; ++i) m_pMeshInst->SetAnimIndex(static_cast<int32_t>(i), 0.0f, 0.0f);
    AdvanceAnims(m_live.m_LastAnimTime);
}

uint32_t BaseMesh::LogicalUpdate(uint32_t uGameClock)
{
    if (!m_pMeshInst) return kMeshLogicalResult;
    AdvanceAnims(uGameClock);
    // Sent on each update, so a changed depth scale takes effect without a call to a setter. A z
    // scale of 2 with a depth scale of 0.5 arrives as 1.
    m_pMeshInst->SetScale(m_live.m_Scale[0], m_live.m_Scale[1], m_live.m_Scale[2] * m_live.m_DepthScale);
    return kMeshLogicalResult;
}

// ---- Flip-book -------------------------------------------------------------------------------

bool BaseMesh::HasFlipBook() const
{
    return m_pMeshInst && m_pMeshInst->HasFlipBook();
}

int32_t BaseMesh::GetFlipBookClip(const char* pszName)
{
    // A mesh without a flip-book gives -1, which PlayFlipBookClip turns into false, so the two
    // calls can be chained without a check between them.
    return HasFlipBook() && pszName ? m_pMeshInst->FindFlipBookClip(pszName) : -1;
}

bool BaseMesh::PlayFlipBookClip(int32_t nClip, float fA, float fB, float fC)
{
    return HasFlipBook() && nClip != -1 && XSUCCEEDED(m_pMeshInst->PlayFlipBookClip(nClip, fA, fB, fC));
}

bool BaseMesh::IsFlipBookPlaying() const
{
    return HasFlipBook() && m_pMeshInst->IsFlipBookPlaying();
}

// ---- Attachments ---------------------------------------------------------------------------

HRESULT BaseMesh::AttachMeshInstance(IXMeshInstance* pMesh, const char* pszNodeName, bool bShareLightScope)
{
    QELASSERT(m_pMeshInst!=0 && "No mesh to attach to");
    QELASSERT(pMesh!=0 && "No mesh to attach");
    // The assertions above only report, so the same conditions are tested again to keep a null
    // pointer out of the calls below.
    if (!m_pMeshInst || !pMesh) return E_FAIL;
    m_pMeshInst->AttachChild(pMesh, pszNodeName);
    // The result is ignored on purpose of the return value: the mesh counts as attached even if
    // one side has no lighting to share.
    if (bShareLightScope) ShareLightScope(m_pMeshInst, pMesh);
    return S_OK;
}

HRESULT BaseMesh::AttachMesh(BaseMesh* pBaseMesh, const char* pszNodeName, bool bShareLightScope)
{
    QELASSERT(pBaseMesh!=0 && pBaseMesh->m_pMeshInst!=0 && "No mesh to attach");
    if (!pBaseMesh || !pBaseMesh->m_pMeshInst) return E_FAIL;
    return AttachMeshInstance(pBaseMesh->m_pMeshInst, pszNodeName, bShareLightScope);
}

// The reverse of AttachMesh: this mesh becomes the child of the other one. No light scope is
// shared, so a caller who wants that calls ShareLightScope as well.
HRESULT BaseMesh::AttachToMesh(BaseMesh* pBaseMesh, const char* pszNodeName)
{
    QELASSERT(pBaseMesh!=0 && "No mesh to attach to");
    QELASSERT(m_pMeshInst!=0 && "Our mesh does not exist yet");
    if (!pBaseMesh || !m_pMeshInst || !pBaseMesh->m_pMeshInst) return E_FAIL;
    pBaseMesh->m_pMeshInst->AttachChild(m_pMeshInst, pszNodeName);
    return S_OK;
}

void BaseMesh::AttachParticle(BaseParticleEffect* pParticle, const char* pszNodeName)
{
    QELASSERT(m_pMeshInst!=0 && "No mesh to attach to");
    QELASSERT(pParticle!=0 && "No Particle to attach");
    if (!m_pMeshInst || !pParticle) return;
    pParticle->AttachToMesh(this, pszNodeName, false, kMeshParticleTurn);
}

// The second mesh takes over the scope of the first. Both need lighting, otherwise nothing changes
// and the call fails.
HRESULT BaseMesh::ShareLightScope(IXMeshInstance* pFromMesh, IXMeshInstance* pToMesh)
{
    QELASSERT(pFromMesh!=0 && "No mesh");
    QELASSERT(pToMesh!=0 && "No mesh");
    if (!pFromMesh || !pToMesh || !pFromMesh->HasLighting() || !pToMesh->HasLighting()) return E_FAIL;
    pToMesh->ShareLightScopeFrom(pFromMesh);
    return S_OK;
}

HRESULT BaseMesh::ShareLightScope(BaseMesh* pToMesh)
{
    return ShareLightScope(m_pMeshInst, pToMesh ? pToMesh->m_pMeshInst.operator IXMeshInstance*() : nullptr);
}

void BaseMesh::DetachMesh(BaseMesh* pBaseMesh)
{
    if (m_pMeshInst && pBaseMesh && pBaseMesh->m_pMeshInst) m_pMeshInst->DetachChild(pBaseMesh->m_pMeshInst);
}

// ---- Shader parameters ---------------------------------------------------------------------

void BaseMesh::SetShaderFloat(const char* pszUniformName, float fValue)
{
    if (!m_pMeshInst || !pszUniformName) return;
    const uint32_t uHash = MeshNameHash(pszUniformName);
    // The last uniform is cached under its name's hash. A name that was not found is cached too,
    // as null, so it is not searched for again until another name is used or the instance changes.
    if (m_FloatUniformHash != uHash) {
        IXUniformFloat* pUniform = nullptr;
        m_pMeshInst->FindFloatUniform(pszUniformName, &pUniform);
        m_pFloatUniform.Attach(pUniform);
        m_FloatUniformHash = uHash;
    }
    if (m_pFloatUniform) m_pFloatUniform->SetValue(fValue);
}

void BaseMesh::BindShaderParam(const char* szShaderName, const char* szParameterName)
{
    IXUniformVector4f* pParam = nullptr;
    if (m_pMeshInst && szShaderName && szParameterName)
        m_pMeshInst->FindShaderVector4(szShaderName, szParameterName, &pParam);
    // Replaces the earlier binding, with null if the parameter was not found. The names are stored
    // in either case, so a restore can try the lookup again.
    m_pBoundParam.Attach(pParam);
    StoreLiveText(m_live.m_ShaderName, szShaderName, kMaxMeshName,
                  "QelStrlen(szShaderName) < sizeof(Mn.m_Name) - 1");
    StoreLiveText(m_live.m_ParamName, szParameterName, kMaxMeshName,
                  "QelStrlen(szParameterName) < sizeof(Mn.m_Name) - 1");
    m_live.m_ParamValue = kBoundParameter;
}

// Sets a single float and remembers names and value, even when the parameter is missing. After
// this call a restore takes the float path and not the bound vector's.
void BaseMesh::SetShaderParam(const char* szShaderName, const char* szParameterName, float fValue)
{
    IXUniformFloat* pRaw = nullptr;
    if (m_pMeshInst && szShaderName && szParameterName)
        m_pMeshInst->FindShaderFloat(szShaderName, szParameterName, &pRaw);
    QelPtr<IXUniformFloat> pParam;
    pParam.Attach(pRaw);
    QELASSERT(pParam);
    if (pParam) pParam->SetValue(fValue);
    StoreLiveText(m_live.m_ShaderName, szShaderName, kMaxMeshName,
                  "QelStrlen(szShaderName) < sizeof(Mn.m_Name) - 1");
    StoreLiveText(m_live.m_ParamName, szParameterName, kMaxMeshName,
                  "QelStrlen(szParameterName) < sizeof(Mn.m_Name) - 1");
    m_live.m_ParamValue = fValue;
}

void BaseMesh::SetTint(float r, float g, float b, float a)
{
    if (m_pBoundParam) {
        // With a bound parameter the colour is limited to 0..1 before it is both passed on and
        // stored, so a red of 1.5 is kept as 1. Alpha goes through unchanged.
        r = std::clamp(r, 0.0f, 1.0f);
        g = std::clamp(g, 0.0f, 1.0f);
        b = std::clamp(b, 0.0f, 1.0f);
        m_pBoundParam->SetValue(r, g, b, a);
    }
    m_live.m_Tint[0] = r;
    m_live.m_Tint[1] = g;
    m_live.m_Tint[2] = b;
    m_live.m_Tint[3] = a;
}

// ---- Live state ----------------------------------------------------------------------------

void BaseMesh::RegisterLiveData()
{
    // The whole of m_live is registered as one range of bytes, from its start to one past its end.
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

void BaseMesh::RestoreShaderParameter()
{
    m_pBoundParam = nullptr;
    if (!m_live.m_ShaderName[0] || !m_live.m_ParamName[0]) return;
    // The names are copied out first: binding and setting store them again.
    char szShader[sizeof m_live.m_ShaderName];
    char szParameter[sizeof m_live.m_ParamName];
    QelMemcpy(szShader, m_live.m_ShaderName, sizeof szShader);
    QelMemcpy(szParameter, m_live.m_ParamName, sizeof szParameter);
    // An exact comparison works here because the marker is assigned and never calculated.
    if (m_live.m_ParamValue == kBoundParameter) {
        BindShaderParam(szShader, szParameter);
        if (m_pBoundParam) m_pBoundParam->SetValue(m_live.m_Tint[0], m_live.m_Tint[1], m_live.m_Tint[2], m_live.m_Tint[3]);
    } else {
        SetShaderParam(szShader, szParameter, m_live.m_ParamValue);
    }
}

uint32_t BaseMesh::RestoreLiveData(const uint8_t* pIn)
{
    const uint32_t uSize = QelLiveLevel::RestoreLiveData(pIn);
    // The four texts are read as C strings later on, so each gets its end mark back whatever bytes
    // the block held.
    m_live.m_Name[sizeof m_live.m_Name - 1] = '\0';
    m_live.m_RenderLayers[sizeof m_live.m_RenderLayers - 1] = '\0';
    m_live.m_ShaderName[sizeof m_live.m_ShaderName - 1] = '\0';
    m_live.m_ParamName[sizeof m_live.m_ParamName - 1] = '\0';
    return uSize;
}

// Compares what the block says with what exists: an instance the block does not have is released,
// a missing one is created, and one present on both sides just receives the restored placement.
void BaseMesh::OnPostRestore()
{
    if (!(m_live.m_MeshFlags & kMeshFlag_Instance)) {
        if (m_pMeshInst) ReleaseMeshInstance();
        return;
    }
    if (m_pMeshInst) {
        PassPlacement();
    } else {
        // The flag came with the block. Left set, it would make CreateMeshInstance return at once
        // without creating anything.
        m_live.m_MeshFlags &= ~kMeshFlag_Instance;
        CreateMeshInstance(m_live.m_RenderLayers);
    }
    // Comes after the instance is settled, since both the parameter lookup and the posing of the
    // slots need one.
    RestoreShaderParameter();
    ReapplyAnims();
}
