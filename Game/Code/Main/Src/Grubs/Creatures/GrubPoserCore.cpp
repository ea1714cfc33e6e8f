/*
 * Poses a creature's mesh from the orders left in its ActorState: emotes, acting clips, props,
 * speech, look targets and health. Setup makes the meshes, binds shader parameters and control
 * clips and leaves a reset pose; UpdatePose then advances a fixed pool of clip slots and takes the
 * orders one kind at a time. Channels such as m_nEmote hold a pool index or -1, and a slot stays
 * in use until its channel is stopped. Fade progress is read back from the mesh's control
 * transform. Accessories and the head prop are child meshes, detached before they are dropped.
 */
#include "Grubs/Creatures/GrubPoserCore.h"

#include "Grubs/Creatures/PoseMath.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/NodeTransformElement.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Sound/SoundMan.h"

#include "XS/XRenderAttributes.h"
#include "XS/XTransform.h"

#include "XCtr/XContainer.h"
#include "app/TaskManager.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

GRUBS_IMPLEMENT_TASK_CLASS(GrubPoserCore, BaseEntity, XEntityClass, &CLSID_GrubPoserCore);

namespace {

// The order must match the kClip_ values, because BindClips fills m_ControlClips by the same
// index. A name the mesh lacks gives -1, which PoseClip passes over.
const char* const kPoserControlClipNames[GrubPoserCore::kControlClipCount] = {
    "HeadRotX", "HeadRotY", "EyesUD", "EyesLR", "LeftArmRotY", "LeftArmRotX", "RightArmRotY", "RightArmRotX",
    "PoseBlend", "EmoteBlend", "Base", "Teeth", "Blink", "Abductee", "HopLeft", "HopRight",
    "A", "Cons", "EI", "FV", "L", "MBP", "O", "QUW", "NoEyebrows",
};

// The emote shapes shared by every set-up core, one row per emote clip name. Rows are found by
// name, so every class mesh finds its own whatever its clip order; the table is only ever looked
// up, never walked.
struct EmoteShapeTable
{
    std::map<std::string, std::array<float, 3>> rows;
    // Counts the cores that hold the table. The first one to set up fills the rows and the last
    // one destroyed clears them.
    uint32_t uHolders = 0;
};

EmoteShapeTable& SharedEmoteShapes()
{
    static EmoteShapeTable s_table;
    return s_table;
}

std::array<float, 3> EmoteShapeRow(const char* pszName)
{
    const EmoteShapeTable& table = SharedEmoteShapes();
    const auto it = table.rows.find(pszName ? pszName : "");
    // A name without a row gets the neutral shape of three ones. Using find keeps the lookup from
    // adding a row, as operator[] would.
    return it == table.rows.end() ? std::array<float, 3>{1.0f, 1.0f, 1.0f} : it->second;
}

// The graph root of a mesh instance as a scene-graph container; null when it is none.
XContainer* PoserGraphRoot(IXMeshInstance* pMesh)
{
    IXUnknown* pRoot = pMesh ? pMesh->GetGraphRoot() : nullptr;
    IXSerializable* pObject = nullptr;
    if (!pRoot || XFAILED(pRoot->QueryInterface(IID_IXSerializable, reinterpret_cast<void**>(&pObject))) || !pObject)
        return nullptr;
    // The graph holds the root; the query's reference is not kept.
    pObject->Release();
    // The class is checked before the static cast, since a mesh's root may be some other kind of
    // node.
    QelClass* pClass = pObject->GetClass();
    return pClass && pClass->IsKindOf(&XContainer::c_class) ? static_cast<XContainer*>(pObject) : nullptr;
}

QelPtr<XCullFace> CreatePoserCullState()
{
    if (!Qelmo::Exists()) return nullptr;
    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XCullFace));
    IXSerializable* pSerializable = nullptr;
    if (!pObject || XFAILED(pObject->QueryInterface(IID_IXSerializable, reinterpret_cast<void**>(&pSerializable))))
        return nullptr;
    QelPtr<IXSerializable> pHeld;
    // Attach adopts the reference that QueryInterface handed out, so each return below gives it
    // back.
    pHeld.Attach(pSerializable);
    QelClass* pClass = pSerializable->GetClass();
    if (!pClass || !pClass->IsKindOf(&XCullFace::c_class)) return nullptr;
    return static_cast<XCullFace*>(pSerializable);
}

bool PoserStartsWithTall(const char* pszName)
{
    return pszName && QelStrncmp(pszName, "Tall", 4) == 0;
}

}  // namespace

GrubPoserCore::GrubPoserCore()
{
    ResetFields(true);
}

GrubPoserCore::~GrubPoserCore()
{
    // Only a core whose Setup took a share gives one back, which keeps the count right for cores
    // that were never set up.
    if (m_bHoldsEmoteShapes) {
        EmoteShapeTable& table = SharedEmoteShapes();
        if (table.uHolders > 0 && --table.uHolders == 0) table.rows.clear();
    }
    // Children are detached here, while m_pMesh is still alive. By the time the members are
    // destroyed it is too late to ask the mesh.
    for (AttachmentSlot& slot : m_Attachments) ReleaseAttachmentMesh(slot);
    RemoveHeadProp();
    if (m_pMesh && m_pCompanion) m_pMesh->DetachChild(m_pCompanion);
}

void GrubPoserCore::ResetFields(bool bActor)
{
    // The actor state lives inside m_live, so it is copied out before the block is zeroed. Orders
    // and settings thus survive a reset that passes false.
    const ActorState actor = m_live.m_Actor;
    // Clearing by bytes requires m_live to hold plain data only. A member that owned memory would
    // lose it here.
    QelMemset(&m_live, 0, sizeof m_live);
    m_live.m_Actor = actor;
    if (bActor) m_live.m_Actor.Reset();
    for (uint32_t i = 0; i < kMaxConcurrentAnims; ++i) {
        // Zero is a valid clip index, so a free slot has to be marked -1 after the memset.
        m_live.m_Pool[i].m_nClip = -1;
        m_SlotLabels[i] = "";
    }
    for (int32_t& nClip : m_ControlClips) nClip = -1;
    m_live.m_bIdle = 1;
    m_live.m_nSpareChannel[0] = m_live.m_nSpareChannel[1] = -1;
    // The rest as a reset pose leaves it.
    m_live.m_nActingAnim = m_live.m_nPrevActingAnim = m_live.m_nPoseBlend = m_live.m_nEmoteBlend = -1;
    m_live.m_nEmote = m_live.m_nPrevEmote = m_live.m_nMouthEmote = m_live.m_nPrevMouthEmote = -1;
    m_live.m_fBlendTime = 1.0f;
    m_live.m_fHeadScale = m_live.m_fEyeScale = 1.0f;
    m_live.m_fEyeLevel = 9.0f;
    for (uint32_t i = 0; i < 3; ++i) m_live.m_EmoteShape[i] = m_live.m_PrevEmoteShape[i] = 1.0f;
    m_live.m_nBlinkCountdown = 100;
    m_live.m_uBlinkMin = 500;
    m_live.m_uBlinkMax = 3500;
    m_live.m_bBlinkEnabled = 1;
    m_live.m_bResetBlinkOnLook = 1;
    m_live.m_Focus = m_live.m_Gesture = g_NullTrackable;
    m_Look = LookAngles();
    m_LookDirection = {0.0f, 0.0f, 1.0f};
    m_GestureDirection = {0.0f, 0.0f, 1.0f};
    m_fHeadRotXTime = m_fHeadRotYTime = 1.0f;
    m_bPoseChanged = m_bFocusChanged = false;
    m_uLastAppliedFrame = 0;
}

// ---- Set-up -----------------------------------------------------------------------------------

HRESULT GrubPoserCore::Setup(const char* pszGrubClassGID, const char* pszLayers)
{
    // A creature set up again (its class look re-applied) first lets go of the clips its pool
    // poses, so that none stays in the mesh at the weight it had. It keeps its blink countdown:
    // the blinks draw from the logical generator, and a new look must move no later draw.
    const bool bAgain = m_bSetUp;
    const int32_t nBlinkCountdown = m_live.m_nBlinkCountdown;
    // This must come before ResetFields, which marks each slot free. StopAnim would then find
    // nothing to stop, and the clips would keep their weight in the mesh.
    if (m_pMesh)
        for (uint32_t i = 0; i < kMaxConcurrentAnims; ++i) StopAnim(static_cast<int32_t>(i));
    ResetFields(false);
    if (bAgain) m_live.m_nBlinkCountdown = nBlinkCountdown;
    if (!pszGrubClassGID || QelStrlen(pszGrubClassGID) == 0) {
        QelAssertFailed(__FILE__, __LINE__,
                        "pGrubClassGID!=0 && QelStrlen(pGrubClassGID)>0 && \"There needs to be a GrubClassGID\"");
        return E_FAIL;
    }
    m_GrubClassGID = pszGrubClassGID;
    if (m_pMesh) {
        // The reset cleared the clip bindings, which only a first set-up makes: bound again, the
        // creature keeps its emotes and blends, and starts from a reset pose.
        BindClips();
        ResetPose();
        // ResetPose has just put the countdown back to 100, so the saved value is written after
        // it.
        m_live.m_nBlinkCountdown = nBlinkCountdown;
        return S_OK;
    }

    GrubClassInfo info;
    if (XFAILED(ResourceGroupMan::ReadGrubClassByName(pszGrubClassGID, info))) {
        QelAssertFailed(__FILE__, __LINE__, "0 && \"Can't find the grubclass group resource in GrubClass.txt\"");
        return E_FAIL;
    }
    // A null name becomes an empty one, which CreateMeshes takes to mean that there is no such
    // mesh.
    m_MeshResource = info.MeshResource ? info.MeshResource : "";
    m_CompanionResource = info.ElectrocutedMeshResource ? info.ElectrocutedMeshResource : "";
    m_ClassShortName = info.ShortName ? info.ShortName : "";
    CreateMeshes(pszLayers ? pszLayers : kDefaultCompanionLayers);
    BindShaderParameters();

    // Set before the next two calls, because both assert that the core is set up. It is set even
    // when no mesh could be made.
    m_bSetUp = true;
    BindClips();
    ResetPose();
    if (bAgain) m_live.m_nBlinkCountdown = nBlinkCountdown;

    ActorState& actor = m_live.m_Actor;
    actor.m_fNeckBlend = info.DefaultNeckBlend;
    actor.m_fNeck = info.DefaultNeckInertia;
    actor.m_fCoyness = info.DefaultCoyness;
    actor.m_fEyeZone = info.DefaultEyeZone;
    m_live.m_fEyeLevel = info.EyeLevel;

    // A core takes one share however often it is set up, matching the single decrement in the
    // destructor.
    if (!m_bHoldsEmoteShapes) {
        EmoteShapeTable& table = SharedEmoteShapes();
        if (table.uHolders == 0) {
            table.rows.clear();
            table.rows["Happy"] = {1.0f, 0.0f, 0.8f};
            table.rows["Terror"] = {0.1f, 1.0f, 0.8f};
        }
        ++table.uHolders;
        m_bHoldsEmoteShapes = true;
    }
    m_live.m_bIdle = 1;
    return S_OK;
}

QelPtr<IXMeshInstance> GrubPoserCore::CreateInstance(const char* pszResource, const char* pszLayers) const
{
    const QelPtr<IXGraphicalResourceManager> pGrm =
        FindGameService<IXGraphicalResourceManager>(CLSID_XGraphicalResourceManager, IID_IXGraphicalResourceManager);
    if (!pGrm) return nullptr;
    IXUnknown* pRaw = nullptr;
    const HRESULT hRes = pGrm->CreateResourceInstance(pszResource, &pRaw, pszLayers, 0);
    QelPtr<IXUnknown> pInstance;
    // The raw pointer is adopted before the result is checked, so an object returned along with a
    // failure code is still released.
    pInstance.Attach(pRaw);
    if (XFAILED(hRes)) return nullptr;
    return QueryGameObject<IXMeshInstance>(pInstance, IID_IXMeshInstance);
}

// The meshes are content: made only when the graphical resource manager holds the class's mesh
// resource, whatever the program draws.
void GrubPoserCore::CreateMeshes(const char* pszLayers)
{
    const QelPtr<IXGraphicalResourceManager> pGrm =
        FindGameService<IXGraphicalResourceManager>(CLSID_XGraphicalResourceManager, IID_IXGraphicalResourceManager);
    if (!pGrm || m_MeshResource.IsEmpty() || !pGrm->GetDescriptor(m_MeshResource.CStr())) return;

    m_pMesh = CreateInstance(m_MeshResource.CStr(), pszLayers);
    if (!m_pMesh) {
        QelAssertFailed(__FILE__, __LINE__, "((HRESULT)(hRes) >= 0)");
        return;
    }
    // The count is kept because IsMeshClip and GetClipIndex test each clip index against it.
    m_uClipCount = m_pMesh->GetAnimCount();
    m_pCullState = CreatePoserCullState();
    if (m_pCullState) {
        m_pCullState->SetCullMode(kCullModeBack);
        m_pCullState->SetChanged();
    }
    if (!m_CompanionResource.IsEmpty() && pGrm->GetDescriptor(m_CompanionResource.CStr())) {
        m_pCompanion = CreateInstance(m_CompanionResource.CStr(), pszLayers);
        // The companion is optional. If it cannot be made or attached, it is dropped and the main
        // mesh stays in use.
        if (!m_pCompanion || XFAILED(m_pMesh->AttachChild(m_pCompanion, ""))) {
            QelAssertFailed(__FILE__, __LINE__, "((HRESULT)(hRes) >= 0)");
            m_pCompanion = nullptr;
        }
    }
}

void GrubPoserCore::BindShaderParameters()
{
    if (!m_pMesh) return;
    XTransform* pControl = nullptr;
    // The ControlTranslate, ControlRotateDegrees and ControlScale readers use this transform. If
    // the mesh has none they return 0, and the fades that rest on them see 0.
    if (XSUCCEEDED(m_pMesh->FindMaterialTransform("Blend", &pControl))) m_pControl.Attach(pControl);
    const char* const apMorphWeights[2] = {"morphWeights0", "morphWeights1"};
    for (uint32_t i = 0; i < 2; ++i) {
        IXUniformVector4f* pUniform = nullptr;
        if (XSUCCEEDED(m_pMesh->FindShaderVector4("GrubShaderMorph", apMorphWeights[i], &pUniform)))
            m_pMorphWeights[i].Attach(pUniform);
    }
    // Looks up one float parameter. A failed lookup leaves the pointer unset, and ApplyHealthLook
    // tests its pointers before writing, so a shader may lack some of them.
    const auto bindFloat = [this](const char* pszShader, const char* pszParameter, QelPtr<IXUniformFloat>& pOut) {
        IXUniformFloat* pUniform = nullptr;
        if (XSUCCEEDED(m_pMesh->FindShaderFloat(pszShader, pszParameter, &pUniform))) pOut.Attach(pUniform);
    };
    bindFloat("GrubShaderMorph", "DamageNum", m_pMorphDamage);
    bindFloat("GrubShader", "DamageNum", m_pDamage);
    bindFloat("GrubShader", "PoisonNum", m_pPoison);
    bindFloat("GrubShader", "TeethframeNum", m_pTeeth);
}

// Before set-up the mesh has not been made; a set-up core without a mesh binds no clips.
void GrubPoserCore::BindClips()
{
    if (!m_bSetUp) QelAssertFailed(__FILE__, __LINE__, "m_InstanceId!=0 && \"The Mesh should have been created\"");
    for (uint32_t i = 0; i < kControlClipCount; ++i) m_ControlClips[i] = GetClipIndex(kPoserControlClipNames[i]);
}

void GrubPoserCore::ResetPose()
{
    if (!m_bSetUp) QelAssertFailed(__FILE__, __LINE__, "m_InstanceId!=0 && \"The Mesh should have been created\"");
    // Mended: the channels are the only holders of the pool's clips, so clearing them left every
    // clip they played in its slot, posed and looping, for good. A gadget's end resets its
    // holder's pose, and a few jet pack, teleport or kamikaze turns filled the pool: the clips go
    // with their channels.
    for (uint32_t i = 0; i < kMaxConcurrentAnims; ++i) StopAnim(static_cast<int32_t>(i));
    // The indices are cleared only after the slots are stopped. A channel left with an old index
    // would take over whichever clip used that slot next.
    m_live.m_nActingAnim = m_live.m_nPrevActingAnim = m_live.m_nPoseBlend = m_live.m_nEmoteBlend = -1;
    m_live.m_nEmote = m_live.m_nPrevEmote = m_live.m_nMouthEmote = m_live.m_nPrevMouthEmote = -1;
    m_live.m_nSpareChannel[0] = m_live.m_nSpareChannel[1] = -1;
    m_live.m_fBlendTime = 1.0f;
    m_live.m_fInterestZone = m_live.m_fPrevInterestZone = 0.0f;
    m_live.m_fCoyAngle = 0.0f;
    m_Look = LookAngles();
    m_live.m_fHeadScale = m_live.m_fEyeScale = 1.0f;
    m_LookDirection = {0.0f, 0.0f, 1.0f};
    for (uint32_t i = 0; i < 3; ++i) m_live.m_EmoteShape[i] = m_live.m_PrevEmoteShape[i] = 1.0f;
    m_live.m_nBlinkCountdown = 100;
    m_live.m_uBlinkMin = 500;
    m_live.m_uBlinkMax = 3500;
    m_live.m_bBlinkEnabled = 1;
    m_live.m_bResetBlinkOnLook = 1;
    m_live.m_Focus = m_live.m_Gesture = g_NullTrackable;
    m_bFocusChanged = false;
    m_live.m_uPoseFrame = 0;
    m_uLastAppliedFrame = 0;
}

// ---- Trackable ---------------------------------------------------------------------------------

void GrubPoserCore::Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t /*uSubId*/)
{
    // A request that is complete, or that already has a type, was answered elsewhere and must not
    // be overwritten.
    if (data.IsComplete() || data.m_eType != PeekPokeData::kt_Unset) return;
    // The gesture direction is kept in this class rather than in the actor state, so it is
    // answered here and other codes go on to the actor.
    if (uFourCC == MakeFourCC("GDir")) {
        Trackable::WriteVector3(data, m_GestureDirection);
        Trackable::MarkComplete(data);
        return;
    }
    m_live.m_Actor.Peek(uFourCC, data);
}

void GrubPoserCore::Poke(uint32_t uFourCC, PeekPokeData& data, uint8_t /*uSubId*/)
{
    if (data.IsComplete()) return;
    m_live.m_Actor.Poke(uFourCC, data);
}

// ---- Clips and the pool ------------------------------------------------------------------------

bool GrubPoserCore::IsMeshClip(int32_t nClip) const
{
    // -1 is the ordinary way to say "no clip" and passes quietly. Any other index outside the
    // mesh's range is a caller's mistake and asserts.
    if (nClip == -1) return false;
    if (nClip >= 0 && static_cast<uint32_t>(nClip) < m_uClipCount) return true;
    QelAssertFailed(__FILE__, __LINE__, "nClip < GetAnimCount() && \"No such clip on the grub mesh\"");
    return false;
}

int32_t GrubPoserCore::GetClipIndex(const char* pszName) const
{
    int32_t nIndex = -1;
    if (!m_pMesh || !pszName || XFAILED(m_pMesh->GetAnimIndex(pszName, &nIndex))) return -1;
    // An index beyond the cached count is treated as not found, so what this returns never trips
    // the assertion in IsMeshClip.
    return nIndex >= 0 && static_cast<uint32_t>(nIndex) < m_uClipCount ? nIndex : -1;
}

float GrubPoserCore::GetClipDuration(int32_t nClip) const
{
    return IsMeshClip(nClip) ? m_pMesh->GetAnimDuration(nClip) : 0.0f;
}

void GrubPoserCore::PoseClip(int32_t nClip, float fTime, float fWeight)
{
    if (m_pMesh && IsMeshClip(nClip)) m_pMesh->SetAnimIndex(nClip, fTime, fWeight);
}

void GrubPoserCore::SetClipWeight(int32_t nClip, float fWeight)
{
    if (m_pMesh && IsMeshClip(nClip)) m_pMesh->SetAnimWeight(nClip, fWeight);
}

float GrubPoserCore::CheckedBlendDivisor(float fDivisor)
{
    // The value ends up under a division in PlayAnim. Zero, negative numbers, infinity and NaN,
    // which fails the first comparison, are replaced by 1.
    if (fDivisor > 0.0f && std::isfinite(fDivisor)) return fDivisor;
    QelAssertFailed(__FILE__, __LINE__, "fDivisor > 0 && \"The blend time (PBln) must be a positive number\"");
    return 1.0f;
}

int32_t GrubPoserCore::ChannelSlot(int32_t nChannel) const
{
    if (nChannel == -1) return -1;
    if (nChannel < -1 || nChannel >= static_cast<int32_t>(kMaxConcurrentAnims)) {
        QelAssertFailed(__FILE__, __LINE__, "nChannel < kMaxConcurrentAnims && \"No such pose channel\"");
        return -1;
    }
    // A valid index whose slot has been freed also gives -1. Callers can therefore use any result
    // of zero or more to index the pool directly.
    return m_live.m_Pool[nChannel].m_nClip == -1 ? -1 : nChannel;
}

int32_t GrubPoserCore::PlayAnim(int32_t nClip, float fSpeedDivisor, bool bLoop, float fWeight, const char* pszLabel)
{
    if (!IsMeshClip(nClip)) return -1;
    for (uint32_t i = 0; i < kMaxConcurrentAnims; ++i) {
        PoseAnimSlot& slot = m_live.m_Pool[i];
        // A slot also counts as free when its clip index lies outside the mesh's range, so a bad
        // value cannot block it.
        const bool bInUse = slot.m_nClip >= 0 && static_cast<uint32_t>(slot.m_nClip) < m_uClipCount;
        if (bInUse) continue;
        slot.m_nClip = nClip;
        slot.m_fTime = 0.0f;
        slot.m_fWeight = fWeight;
        slot.m_fDuration = GetClipDuration(nClip);
        // The divisor stretches the clip: 2 gives a speed of 0.5, and a one second clip then takes
        // two seconds.
        slot.m_fSpeed = 1.0f / CheckedBlendDivisor(fSpeedDivisor);
        slot.m_uFlags = bLoop ? PoseAnimSlot::kFlag_Loop : 0;
        // The clip is posed at its first frame at once, without waiting for the next UpdatePose.
        PoseClip(nClip, 0.0f, fWeight);
        m_SlotLabels[i] = pszLabel ? pszLabel : "";
        return static_cast<int32_t>(i);
    }
    // With the pool full the clip is not played. The caller's channel gets -1, which the other
    // methods read as an empty channel.
    QelAssertFailed(__FILE__, __LINE__, "0 && \"Not enough concurrent anims in the grub poser!\\n\"");
    return -1;
}

void GrubPoserCore::StopAnim(int32_t nSlot)
{
    const int32_t nUsed = ChannelSlot(nSlot);
    if (nUsed < 0) return;
    PoseAnimSlot& slot = m_live.m_Pool[nUsed];
    // The weight is taken out of the mesh while the slot still knows its clip. Freeing the slot
    // first would leave the clip posed.
    PoseClip(slot.m_nClip, 0.0f, 0.0f);
    slot.m_nClip = -1;
}

void GrubPoserCore::ApplyAnim(int32_t nSlot)
{
    const int32_t nUsed = ChannelSlot(nSlot);
    if (nUsed < 0) return;
    const PoseAnimSlot& slot = m_live.m_Pool[nUsed];
    PoseClip(slot.m_nClip, slot.m_fTime, slot.m_fWeight);
}

float GrubPoserCore::GetAnimRemaining(int32_t nSlot) const
{
    const int32_t nUsed = ChannelSlot(nSlot);
    if (nUsed < 0) return 0.0f;
    const PoseAnimSlot& slot = m_live.m_Pool[nUsed];
    return std::max(slot.m_fDuration - slot.m_fTime, 0.0f);
}

bool GrubPoserCore::IsAnimDone(int32_t nSlot) const
{
    const int32_t nUsed = ChannelSlot(nSlot);
    if (nUsed < 0) return false;
    const PoseAnimSlot& slot = m_live.m_Pool[nUsed];
    // AdvancePool pins a clip that does not loop at exactly its duration, so the test becomes true
    // and stays true. A free slot is not done.
    return slot.m_fDuration <= slot.m_fTime;
}

void GrubPoserCore::StopChannel(int32_t& nChannel)
{
    StopAnim(nChannel);
    // The channel forgets its index as the slot is freed, so it cannot later act on another clip
    // that PlayAnim puts there.
    nChannel = -1;
}

// A fixed 33 ms per update, whatever the frame time, so poses replay identically.
void GrubPoserCore::AdvancePool()
{
    for (uint32_t i = 0; i < kMaxConcurrentAnims; ++i) {
        PoseAnimSlot& slot = m_live.m_Pool[i];
        if (!IsMeshClip(slot.m_nClip)) continue;
        float fTime = slot.m_fTime + slot.m_fSpeed * 33.0f / 1000.0f;
        // At speed 1 a step adds 0.033 s. A one second clip at 0.99 reaches 1.023: a looping one
        // goes on at 0.023, keeping the remainder, while the other kind stops at 1.
        if (fTime > slot.m_fDuration) fTime = (slot.m_uFlags & PoseAnimSlot::kFlag_Loop) ? fTime - slot.m_fDuration : slot.m_fDuration;
        slot.m_fTime = fTime;
    }
}

namespace {

void FadePoseSlot(PoseAnimSlot& slot, float fDelta)
{
    // The clamp makes a finished fade exactly 0, which UpdatePose relies on when it compares the
    // weight with 0.0f.
    slot.m_fWeight = PoseMath::Clamp(slot.m_fWeight + fDelta, 0.0f, 1.0f);
}

}  // namespace

// ---- The logical step --------------------------------------------------------------------------

void GrubPoserCore::UpdatePose()
{
    GrubPoserCoreLive& live = m_live;
    ++live.m_uPoseFrame;
    AdvancePool();

    // The slots are posed with the weights the last update left. The fades below change only the
    // slots, so they reach the mesh on a later ApplyAnim.
    for (int32_t nChannel : {live.m_nActingAnim, live.m_nPrevActingAnim, live.m_nPoseBlend, live.m_nEmoteBlend})
        ApplyAnim(nChannel);
    PoseClip(m_ControlClips[kClip_Base], 0.0f, 1.0f);

    if (const int32_t nPrev = ChannelSlot(live.m_nPrevActingAnim); nPrev >= 0) {
        // The outgoing clip is dropped when it has played out or faded to nothing. From full
        // weight, at 0.1 an update, the fade takes about ten updates.
        if (IsAnimDone(nPrev) || live.m_Pool[nPrev].m_fWeight == 0.0f) {
            StopChannel(live.m_nPrevActingAnim);
        } else {
            FadePoseSlot(live.m_Pool[nPrev], -0.1f);
        }
    }
    if (const int32_t nActing = ChannelSlot(live.m_nActingAnim); nActing >= 0) {
        PoseAnimSlot& slot = live.m_Pool[nActing];
        if (IsAnimDone(nActing)) {
            StopChannel(live.m_nActingAnim);
        } else if (live.m_fFadeOutRate > 0.0f) {
            FadePoseSlot(slot, -live.m_fFadeOutRate);
            if (slot.m_fWeight <= 0.0f) live.m_fFadeOutRate = 0.0f;
        } else {
            FadePoseSlot(slot, 0.1f);
        }
    }

    UpdateBlink();

    // The end of the EmoteBlend clip marks the end of the cross-fade. Only then may the previous
    // face and mouth loops leave the pool.
    if (const int32_t nBlend = ChannelSlot(live.m_nEmoteBlend); nBlend >= 0 && IsAnimDone(nBlend)) {
        StopChannel(live.m_nEmoteBlend);
        StopChannel(live.m_nPrevEmote);
        StopChannel(live.m_nPrevMouthEmote);
    }

    // The prop is changed before the acting clip is taken below, because PlayActingAnim also plays
    // that clip on the prop, which may have been put on in this same update.
    UpdateProp();
    UpdateSpeech();

    ActorState& actor = live.m_Actor;
    if (const XString emote = actor.TakeEmote(); !emote.IsEmpty()) {
        m_bFocusChanged = true;
        live.m_fPrevInterestZone = live.m_fInterestZone;
        // SetEmote uses m_fBlendTime as the divisor for its blend clip, so it has to be stored
        // before that call.
        live.m_fBlendTime = CheckedBlendDivisor(actor.m_fBlendRate);
        live.m_fCoyAngle = actor.m_fCoyness * PoseMath::kPi / 180.0f;
        SetEmote(emote);
        live.m_fInterestZone = actor.m_fEyeZone;
        live.m_bBlinkEnabled = actor.HasFlag(ActorState::kFlag_Blink) ? 1 : 0;
    }
    if (const float fStop = actor.TakeStopTime(); fStop > 0.0f) {
        live.m_bTrinket = 0;
        // The stop time divided by 20 is the number of updates the fade takes from full weight:
        // 200 gives a rate of 0.1 and ten updates.
        live.m_fFadeOutRate = 1.0f / (fStop / 20.0f);
    }
    if (const XString anim = actor.TakeAnimation(); !anim.IsEmpty()) {
        live.m_bTrinket = 0;
        PlayActingAnim(anim);
    }
    // Taken after the stop and the acting clip, both of which clear the flag, so a trinket order
    // arriving with either of them still wins.
    if (actor.TakeTrinket()) live.m_bTrinket = 1;

    if (const int32_t nBlend = ChannelSlot(live.m_nPoseBlend); nBlend >= 0 && IsAnimDone(nBlend))
        StopChannel(live.m_nPoseBlend);

    UpdateLookTargets();
    // Not forced, so an update that brings no health order leaves the damage already shown on the
    // mesh alone.
    ApplyHealthLook(actor.TakeHealth(), actor.HasFlag(ActorState::kFlag_Sick), false);
    UpdateLocks();
}

void GrubPoserCore::UpdateBlink()
{
    GrubPoserCoreLive& live = m_live;
    // Wide, so that no countdown a restored run holds can overflow.
    const int64_t nLeft = int64_t{live.m_nBlinkCountdown} - 20;
    // From 100 the countdown goes 80, 60, 40, 20, and the fifth update reaches 0 and draws.
    if (nLeft > 0) {
        live.m_nBlinkCountdown = static_cast<int32_t>(nLeft);
        return;
    }
    TaskManager* pTaskManager = TaskManager::GetInstance();
    // The draw is made whenever the countdown runs out, even if no blink follows. Moving it behind
    // the test below would shift later draws of the shared logical generator.
    const uint32_t uDraw = pTaskManager ? pTaskManager->LogicalRandom() : 0;
    // A maximum at or below the minimum gives a span of 0, which keeps the subtraction from
    // wrapping and avoids a modulo by zero.
    const uint32_t uSpan = live.m_uBlinkMax > live.m_uBlinkMin ? live.m_uBlinkMax - live.m_uBlinkMin : 0;
    // With limits of 500 and 3500 the span is 3000. A draw of 7200 leaves 1200, so the countdown
    // becomes 1700, or 85 updates. The maximum itself is not reached.
    live.m_nBlinkCountdown = static_cast<int32_t>(live.m_uBlinkMin + (uSpan ? uDraw % uSpan : 0));
    // An acting clip suppresses the blink, as does an actor whose blink flag was down at its last
    // emote order.
    if (ChannelSlot(live.m_nActingAnim) < 0 && live.m_bBlinkEnabled) live.m_bBlink = 1;
}

void GrubPoserCore::UpdateProp()
{
    ActorState& actor = m_live.m_Actor;
    // Resource and locator are both taken before any return, so a locator that came without a
    // resource does not wait for a later prop.
    const XString resource = actor.TakeResource();
    const XString locator = actor.TakeAttachment();
    if (resource.IsEmpty()) return;
    if (resource.Compare("CLEAR") == 0) {
        RemoveHeadProp();
        return;
    }
    if (!m_pMesh) return;
    if (m_pHeadProp && m_Attachments[kGrubAttachment_Head].pMesh)
        QelAssertFailed(__FILE__, __LINE__,
                        "!(m_TempHeadInstanceId!=NULL && m_AttachmentsId[kGrubAttachment_Head]!=NULL) && \"We should "
                        "not be putting a new hat on if there already is one\"");
    // The old prop goes first, since m_pHeadProp is the only handle by which it can be detached.
    RemoveHeadProp();
    m_pHeadProp = CreateInstance(resource.CStr(), kAccessoryLayers);
    if (!m_pHeadProp || XFAILED(m_pMesh->AttachChild(m_pHeadProp, locator.CStr()))) {
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
        m_pHeadProp = nullptr;
        return;
    }
    // The prop is bound to the skin only once it is attached, because the call names it as a child
    // of the mesh.
    m_pMesh->BindSkinnedChild(m_pHeadProp);
}

void GrubPoserCore::RemoveHeadProp()
{
    if (!m_pHeadProp) return;
    if (m_pMesh) m_pMesh->DetachChild(m_pHeadProp);
    m_pHeadProp = nullptr;
}

void GrubPoserCore::UpdateSpeech()
{
    ActorState& actor = m_live.m_Actor;
    const XString line = actor.TakeSpeech();
    // The line has already been taken at this point, so one that cannot be spoken is dropped and
    // not said later.
    if (line.IsEmpty() || g_SimulationMode) return;
    // "Team" and "Unit" come from pokes and restored runs: only a pair inside the team tables
    // names a creature.
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    if (!pTeams || actor.m_uTeam >= MatchSpec::GetNumTeams() || actor.m_uTeam >= TeamLogicLive::kTeams ||
        actor.m_uUnit >= GrubTeam::kGrubs)
        return;
    const int32_t nGrub = pTeams->GetGrubId(static_cast<int32_t>(actor.m_uTeam), static_cast<int32_t>(actor.m_uUnit));
    if (nGrub < 0) return;
    if (SoundMan* pSounds = SoundMan::GetInstance())
        pSounds->QueueSpeech(nGrub, MatchSpec::GetSpeechBank(actor.m_uTeam).CStr(), line.CStr());
}

void GrubPoserCore::UpdateLookTargets()
{
    GrubPoserCoreLive& live = m_live;
    ActorState& actor = live.m_Actor;
    const TrackableHandle focus = actor.TakeFocus();
    const TrackableHandle gesture = actor.TakeGesture();

    // The two special handles differ: the clear handle is an order to look at nothing, while the
    // null handle means that no order came.
    const bool bFocusCleared = focus == g_ClearTrackable;
    const bool bFocusSet = !bFocusCleared && focus != g_NullTrackable;
    if (bFocusCleared || bFocusSet) {
        live.m_Focus = bFocusSet ? focus : g_NullTrackable;
        // UpdateBlink has already run in this update, so with the countdown at 0 the next update
        // draws and may blink. The eyes thus close around the change of look.
        if (live.m_bResetBlinkOnLook) live.m_nBlinkCountdown = 0;
        live.m_fPrevInterestZone = live.m_fInterestZone;
        live.m_fBlendTime = CheckedBlendDivisor(actor.m_fBlendRate);
        live.m_fCoyAngle = actor.m_fCoyness * PoseMath::kPi / 180.0f;
        m_bFocusChanged = true;
        if (bFocusSet) {
            live.m_fInterestZone = actor.m_fEyeZone;
        } else {
            // With no focus left, the head and eye angles return to straight ahead. The interest
            // zone keeps its value, as only a new focus sets it.
            m_Look.fHeadTargetYaw = m_Look.fHeadTargetPitch = 0.0f;
            m_Look.fEyeYaw = m_Look.fEyePitch = 0.0f;
        }
    }
    const bool bGestureChanged = gesture != g_NullTrackable;
    if (bGestureChanged) live.m_Gesture = gesture == g_ClearTrackable ? g_NullTrackable : gesture;
    // A gesture alone does not refresh m_fBlendTime, so it blends with the time set by the last
    // focus or emote order.
    if (bGestureChanged || bFocusCleared || bFocusSet) StartPoseBlend(live.m_fBlendTime);
}

void GrubPoserCore::UpdateLocks()
{
    // One control value from 0 to 2 lets go of the head first and then the eyes. At 0.25 the
    // targets are 0.75 and 1, at 1.5 they are 0 and 0.5, and at 2 both are 0. Without a control
    // transform both go to 1.
    const float a = PoseMath::Clamp(ControlRotateDegrees(1), 0.0f, 2.0f);
    const float fHeadTarget = a < 1.0f ? 1.0f - a : 0.0f;
    const float fEyeTarget = a < 1.0f ? 1.0f : 2.0f - a;
    m_live.m_fHeadScale = PoseMath::ApproachHalf(m_live.m_fHeadScale, fHeadTarget, 1.0f, 0.1f);
    m_live.m_fEyeScale = PoseMath::ApproachHalf(m_live.m_fEyeScale, fEyeTarget, 1.0f, 0.1f);
}

// ---- Orders ------------------------------------------------------------------------------------

void GrubPoserCore::SetEmote(const XString& name)
{
    GrubPoserCoreLive& live = m_live;
    const int32_t nClip = GetClipIndex(name.CStr());
    // The mouth has its own clip, named after the emote: "Happy" goes with "HappyMouth". If the
    // mesh lacks it, the mouth channel stays empty.
    const int32_t nMouthClip = GetClipIndex((name + "Mouth").CStr());
    const int32_t nCurrent = ChannelSlot(live.m_nEmote);
    // Asking again for the emote already showing changes nothing, so its loop and any blend in
    // progress go on.
    if (nCurrent >= 0 && live.m_Pool[nCurrent].m_nClip == nClip) return;

    const std::array<float, 3> row = EmoteShapeRow(name.CStr());
    for (uint32_t i = 0; i < 3; ++i) {
        live.m_PrevEmoteShape[i] = live.m_EmoteShape[i];
        live.m_EmoteShape[i] = row[i];
    }
    // A cross-fade in progress: the emote that shows less is dropped.
    if (ChannelSlot(live.m_nPrevEmote) >= 0 || ChannelSlot(live.m_nPrevMouthEmote) >= 0) {
        // s is the share of the newer emote. A control value of 0.7 gives 0.3, so the newer pair
        // is stopped and the older one becomes current again. From 0.5 up the older pair goes
        // instead.
        const float s = PoseMath::Clamp(1.0f - ControlRotateDegrees(0), 0.0f, 1.0f);
        if (s < 0.5f) {
            StopChannel(live.m_nEmote);
            StopChannel(live.m_nMouthEmote);
            live.m_nEmote = live.m_nPrevEmote;
            live.m_nMouthEmote = live.m_nPrevMouthEmote;
        } else {
            StopChannel(live.m_nPrevEmote);
            StopChannel(live.m_nPrevMouthEmote);
        }
    }
    // The current pair moves to the previous channels without being stopped, so it goes on playing
    // while it fades. The code above has made sure those channels are free to overwrite.
    live.m_nPrevEmote = live.m_nEmote;
    live.m_nPrevMouthEmote = live.m_nMouthEmote;
    // The new loops start at weight 0, so they do not show until the blend raises them. A name the
    // mesh lacks leaves the channel at -1.
    live.m_nEmote = PlayAnim(nClip, 1.0f, true, 0.0f, "NewEmoteID");
    live.m_nMouthEmote = PlayAnim(nMouthClip, 1.0f, true, 0.0f, "NewMouthEmoteID");

    StopChannel(live.m_nEmoteBlend);
    live.m_nEmoteBlend = PlayAnim(m_ControlClips[kClip_EmoteBlend], live.m_fBlendTime, false, 1.0f, "EmoteBlendID");
    if (m_pControl) {
        // x and y are written back as they were read. StartPoseBlend takes its weight from y, so
        // that value must not be disturbed.
        XVector3f scale = m_pControl->GetScale();
        scale.z = 0.0f;
        m_pControl->SetScale(scale);
    }
}

void GrubPoserCore::PlayActingAnim(const XString& name)
{
    GrubPoserCoreLive& live = m_live;
    const int32_t nClip = GetClipIndex(name.CStr());
    if (nClip >= 0) {
        // The running clip becomes the previous one and fades out. Only one can fade at a time, so
        // an older one still fading is stopped first.
        if (ChannelSlot(live.m_nActingAnim) >= 0) {
            StopChannel(live.m_nPrevActingAnim);
            live.m_nPrevActingAnim = live.m_nActingAnim;
            live.m_nActingAnim = -1;
        }
        const int32_t nPrev = ChannelSlot(live.m_nPrevActingAnim);
        // The new clip starts at what the old one leaves over: a previous weight of 0.8 starts it
        // at 0.2, and with nothing to fade it starts at 1.
        live.m_nActingAnim = nPrev < 0 ? PlayAnim(nClip, 1.0f, false, 1.0f, "NewActingAnimID2")
                                       : PlayAnim(nClip, 1.0f, false, 1.0f - live.m_Pool[nPrev].m_fWeight,
                                                  "NewActingAnimID1");
    }
    // The prop is asked even when the body lacks the clip, so a hat may have an animation of its
    // own.
    if (m_pHeadProp) m_pHeadProp->PlayAnim(name.CStr(), 1.0f, false, nullptr);
}

void GrubPoserCore::StartPoseBlend(float fDivisor)
{
    GrubPoserCoreLive& live = m_live;
    if (ChannelSlot(live.m_nPoseBlend) >= 0) {
        // The weight is read before the running blend is stopped, so a restart goes on from where
        // the old one had got to. A scale of 0.3 is kept as 0.3 and 0.7.
        const float w = ControlScale(1);
        live.m_fSnapshotWeight[0] = w;
        live.m_fSnapshotWeight[1] = 1.0f - w;
        StopChannel(live.m_nPoseBlend);
    } else {
        live.m_fSnapshotWeight[0] = 1.0f;
        live.m_fSnapshotWeight[1] = 0.0f;
    }
    live.m_nPoseBlend = PlayAnim(m_ControlClips[kClip_PoseBlend], fDivisor, false, 1.0f, "PoseBlendID");
    m_bPoseChanged = true;
}

// ---- Health look and clip weights --------------------------------------------------------------

float GrubPoserCore::DamageLevel(uint32_t uHealth)
{
    if (uHealth == ActorState::kNone) return 0.0f;
    // Full health gives 0, 75 gives 2.5 and no health gives 10. The cap at 100 keeps the unsigned
    // subtraction from wrapping for greater values.
    return static_cast<float>(100u - std::min(uHealth, 100u)) / 10.0f;
}

void GrubPoserCore::ApplyHealthLook(uint32_t uHealth, bool bSick, bool bForce)
{
    const float fDamage = DamageLevel(uHealth);
    // A level of 0 is also what "no health order" gives, so it is written only when forced. Poison
    // has no such case and is written on each call.
    if (fDamage > 0.0f || bForce) {
        if (m_pMorphDamage) m_pMorphDamage->SetValue(fDamage);
        if (m_pDamage) m_pDamage->SetValue(fDamage);
    }
    if (m_pPoison) m_pPoison->SetValue(bSick ? 1.0f : 0.0f);
    // Only a real health value is remembered, so the overload without arguments can put the last
    // known look back on the mesh.
    if (uHealth != ActorState::kNone) m_uLookHealth = uHealth;
    m_bLookSick = bSick;
}

void GrubPoserCore::ApplyHealthLook()
{
    ApplyHealthLook(m_uLookHealth, m_bLookSick, true);
}

void GrubPoserCore::ClearAllClipWeights()
{
    if (g_SimulationMode) return;
    for (IXMeshInstance* pMesh : {m_pMesh.operator->(), m_pCompanion.operator->()}) {
        if (!pMesh) continue;
        // The companion has a clip count of its own, so each mesh is walked by its own count. The
        // pool's slots are not touched and pose their clips again when next applied.
        const uint32_t uCount = pMesh->GetAnimCount();
        for (uint32_t i = 0; i < uCount; ++i) pMesh->SetAnimIndex(static_cast<int32_t>(i), 0.0f, 0.0f);
    }
}

void GrubPoserCore::SetMorphWeights(const float* pWeights0, const float* pWeights1)
{
    const float* const apWeights[2] = {pWeights0, pWeights1};
    // A null array leaves its uniform as it is, so a caller can set one half of the weights alone.
    for (uint32_t i = 0; i < 2; ++i)
        if (m_pMorphWeights[i] && apWeights[i])
            m_pMorphWeights[i]->SetValue(apWeights[i][0], apWeights[i][1], apWeights[i][2], apWeights[i][3]);
}

void GrubPoserCore::SetRenderLayers(const char* pszLayers)
{
    if (m_pMesh) m_pMesh->SetRenderLayers(pszLayers);
}

bool GrubPoserCore::FindLocator(const char* pszName, NodeTransformElement& element) const
{
    XContainer* pRoot = PoserGraphRoot(m_pMesh);
    return pRoot && XSUCCEEDED(NodeTransformElement::Find(pszName, element, pRoot));
}

const char* GrubPoserCore::ControlClipName(uint32_t eClip)
{
    return eClip < kControlClipCount ? kPoserControlClipNames[eClip] : "";
}

void GrubPoserCore::RegisterEmoteShape(const char* pszClipName, float x1, float x2, float x3)
{
    if (!pszClipName) return;
    // A second call for the same name replaces the row. Setup empties the table when no core holds
    // it, so shapes have to be registered while at least one core is set up.
    SharedEmoteShapes().rows[pszClipName] = {x1, x2, x3};
}

// ---- Control channels --------------------------------------------------------------------------

float GrubPoserCore::ControlTranslate(uint32_t uAxis) const
{
    if (!m_pControl) return 0.0f;
    const XVector3f& v = m_pControl->GetTranslate();
    // Any axis other than 0 or 1 reads z, here and in the two readers below.
    return uAxis == 0 ? v.x : uAxis == 1 ? v.y : v.z;
}

float GrubPoserCore::ControlRotateDegrees(uint32_t uAxis) const
{
    if (!m_pControl) return 0.0f;
    const XVector3f& v = m_pControl->GetRotate();
    const float fRadians = uAxis == 0 ? v.x : uAxis == 1 ? v.y : v.z;
    return fRadians * 180.0f / PoseMath::kPi;
}

float GrubPoserCore::ControlScale(uint32_t uAxis) const
{
    if (!m_pControl) return 0.0f;
    const XVector3f& v = m_pControl->GetScale();
    return uAxis == 0 ? v.x : uAxis == 1 ? v.y : v.z;
}

// ---- Accessories -------------------------------------------------------------------------------

QelPtr<IXMeshInstance> GrubPoserCore::GetAttachment(uint32_t eAttachment) const
{
    if (eAttachment >= kGrubAttachment_Num) {
        QelAssertFailed(__FILE__, __LINE__, "eAttachment<kGrubAttachment_Num && \"Attachment does not exist\"");
        return nullptr;
    }
    return m_Attachments[eAttachment].pMesh;
}

XString GrubPoserCore::GetAttachmentName(uint32_t eAttachment) const
{
    if (eAttachment >= kGrubAttachment_Num) {
        QelAssertFailed(__FILE__, __LINE__, "eAttachment<kGrubAttachment_Num && \"Attachment does not exist\"");
        return XString();
    }
    return m_Attachments[eAttachment].name;
}

void GrubPoserCore::ReleaseAttachmentMesh(AttachmentSlot& slot)
{
    if (!slot.pMesh) return;
    // Only the mesh goes. The slot keeps its name and locator, which SetAccessory overwrites and
    // ClearAttachment empties.
    if (m_pMesh) m_pMesh->DetachChild(slot.pMesh);
    slot.pMesh = nullptr;
}

HRESULT GrubPoserCore::SetAccessory(const char* pszName, const char* pszVariant, bool bFallback)
{
    if (!pszName || !*pszName) return E_FAIL;
    GrubAttachmentInfo info;
    if (XFAILED(ResourceGroupMan::FindEntryByName(pszName, pszVariant, info))) {
        bool bFound = false;
        // The fallback takes the first entry that covers neither head, eyes nor mouth and is
        // "Tall" or not like the name asked for. Names of four characters or fewer get none.
        if (bFallback && QelStrlen(pszName) > 4) {
            const bool bTall = PoserStartsWithTall(pszName);
            const uint32_t uCount = ResourceGroupMan::GetAttachmentCount();
            for (uint32_t i = 0; i < uCount && !bFound; ++i) {
                if (XFAILED(ResourceGroupMan::ReadAttachment(i, pszVariant, info))) continue;
                bFound = !info.CoversHead && !info.CoversEyes && !info.CoversMouth &&
                         PoserStartsWithTall(info.GroupName) == bTall;
            }
        }
        if (!bFound) return E_FAIL;
    }

    // An item that covers several parts goes into the first matching slot: head before eyes before
    // mouth. A fallback entry covers none of them and so becomes a trinket.
    const uint32_t eKind = info.CoversHead    ? kGrubAttachment_Head
                           : info.CoversEyes  ? kGrubAttachment_Eyes
                           : info.CoversMouth ? kGrubAttachment_Mouth
                                              : kGrubAttachment_Trinket;
    const char* pszLocator = info.Locator ? info.Locator : "";
    if (eKind == kGrubAttachment_Trinket) {
        // Both flags are written each time, so changing from one trinket locator to the other
        // takes the old flag down.
        m_live.m_Actor.SetFlag(ActorState::kFlag_Trinket1, QelStrcmp(pszLocator, "Trinket1Locator") == 0);
        m_live.m_Actor.SetFlag(ActorState::kFlag_Trinket2, QelStrcmp(pszLocator, "Trinket2Locator") == 0);
    }
    AttachmentSlot& slot = m_Attachments[eKind];
    if (slot.name.Compare(pszName) == 0) return S_OK;
    ReleaseAttachmentMesh(slot);
    // The slot gets the name that was asked for, even when a fallback entry supplies the mesh. A
    // repeated request then matches above and does not search again.
    slot.name = pszName;
    slot.locator = pszLocator;
    if (!info.Resource || !info.Locator) return E_FAIL;
    // Without a body mesh the choice is still recorded and counts as success, so GetAttachmentName
    // answers the same either way.
    if (!m_pMesh) return S_OK;

    XString resource(info.Resource);
    if (pszVariant) resource.Append(pszVariant);
    slot.pMesh = CreateInstance(resource.CStr(), kAccessoryLayers);
    if (!slot.pMesh || XFAILED(m_pMesh->AttachChild(slot.pMesh, pszLocator))) {
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
        slot.pMesh = nullptr;
        return E_FAIL;
    }
    m_pMesh->BindSkinnedChild(slot.pMesh);
    return S_OK;
}

void GrubPoserCore::ClearAttachment(uint32_t eAttachment)
{
    if (eAttachment >= kGrubAttachment_Num) {
        QelAssertFailed(__FILE__, __LINE__, "eAttachment<kGrubAttachment_Num && \"No such attachment\"");
        return;
    }
    AttachmentSlot& slot = m_Attachments[eAttachment];
    ReleaseAttachmentMesh(slot);
    slot.name = "";
    slot.locator = "";
}

void GrubPoserCore::PutOnHat(const char* pszVariant)
{
    AttachmentSlot& head = m_Attachments[kGrubAttachment_Head];
    ReleaseAttachmentMesh(head);
    // Called twice, the slot already bears the gadget's name. Saving that would lose the real hat
    // that PopHat has to bring back.
    if (head.name.Compare("PersistentGadget") != 0) m_KeptHeadName = head.name;
    m_KeptHatVariant = pszVariant ? pszVariant : "";
    // The slot keeps this name even if no mesh can be made, because PopHat checks it. It also
    // differs from the kept hat's name, so SetAccessory will rebuild that hat.
    head.name = "PersistentGadget";
    head.locator = "HatLocator";
    if (!m_pMesh) return;
    const XString resource = XString("BreathingApparatus_") + m_KeptHatVariant;
    head.pMesh = CreateInstance(resource.CStr(), kAccessoryLayers);
    if (!head.pMesh || XFAILED(m_pMesh->AttachChild(head.pMesh, "HatLocator"))) {
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
        head.pMesh = nullptr;
    }
}

void GrubPoserCore::PopHat()
{
    if (m_Attachments[kGrubAttachment_Head].name.Compare("PersistentGadget") != 0) {
        QelAssertFailed(__FILE__, __LINE__, "0&&\"popping a nonexistent gadget hat off!\"");
        return;
    }
    // Copies are taken because the kept members are cleared before SetAccessory reads the names.
    const XString kept = m_KeptHeadName;
    const XString variant = m_KeptHatVariant;
    m_KeptHeadName = "";
    m_KeptHatVariant = "";
    // Putting the kept hat back also releases the gadget's mesh. With no hat kept, or one that
    // fails to load, the slot is emptied so that the gadget does not stay on.
    if (kept.IsEmpty() || XFAILED(SetAccessory(kept.CStr(), variant.CStr(), false))) ClearAttachment(kGrubAttachment_Head);
}
