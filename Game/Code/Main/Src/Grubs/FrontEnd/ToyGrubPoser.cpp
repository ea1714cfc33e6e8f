/*
 * Drives one creature's meshes for the toy that holds it. CreateGrub builds the creature and looks
 * up its electrocution clips, Step then advances the electrocution and the pose in each logical
 * update, and an extra clip can run until it is stopped or replaced. The electrocution poses two
 * meshes together, the creature and its companion skeleton, by setting clip time and weight
 * directly. The attach calls work both ways: they hang things on the creature, or the creature on
 * a toy or scene. What must survive a snapshot sits in m_live; play handles and clip indices are
 * kept outside it.
 */
#include "Grubs/FrontEnd/ToyGrubPoser.h"

#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/FrontEnd/ToyPositioned.h"
#include "Grubs/FrontEnd/ToyScene.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/BaseParticleEffect.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/Trackable.h"
#include "Grubs/World/BackgroundMan.h"

#include "XBase/QelAssert.h"
#include "XMath/XMatrix43.h"

#include <cmath>
#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(ToyGrubPoser, GrubPoserCore, XEntityClass, &CLSID_ToyGrubPoser);

namespace {

constexpr const char* kElectrocuted = "Electrocuted";
// An effect hung on the creature turns a quarter about its locator.
constexpr float kCreatureParticleTurn = 1.5707964f;

void PoserReport(const char* pszCondition)
{
    QelAssertFailed(__FILE__, __LINE__, pszCondition);
}

int32_t ClipOf(IXMeshInstance* pMesh, const char* pszName)
{
    int32_t nClip = -1;
    // A missing mesh and a missing clip both give -1, which the callers treat as no clip.
    if (!pMesh || XFAILED(pMesh->GetAnimIndex(pszName, &nClip))) return -1;
    return nClip;
}

void PokeTarget(TrackableHandle self, const char (&code)[5], TrackableHandle target)
{
    PeekPokeData data;
    Trackable::WriteTrackableHandle(data, target);
    // The poser pokes its own handle, so targets arrive by the same message route as the names
    // ToyGrub sends.
    Trackable::Poke(data, self, MakeFourCC(code));
}

}  // namespace

ToyGrubPoser::ToyGrubPoser()
{
    m_live.m_ClassName = Dictionary::kNoText;
    // Clip 0 is a real clip, so none is -1.
    m_live.m_ExtraAnim = -1;
}

// Brings the playing extra clip back in line with the restored run. If clip 3 is playing and the
// snapshot says 5, then 3 is stopped through its handle and 5 is started; if both say 3, it plays
// on undisturbed.
void ToyGrubPoser::OnPostRestore()
{
    GrubPoserCore::OnPostRestore();
    if (m_live.m_ExtraAnim == m_nExtraPlayClip) return;
    // The snapshot's extra clip replaces the one playing; a clip the mesh lacks is none.
    const int32_t nClip = m_live.m_ExtraAnim;
    // The wanted clip has been copied by now, because this call resets m_ExtraAnim to -1.
    StopExtraAnim();
    IXMeshInstance* pMesh = GetMeshInstance();
    if (nClip == -1 || !pMesh) return;
    if (nClip < 0 || static_cast<uint32_t>(nClip) >= GetClipCount()) {
        PoserReport("m_Ld.m_iExtraAnim<GetAnimCount() && \"The extra animation is no clip of the creature\"");
        return;
    }
    if (XSUCCEEDED(pMesh->PlayAnimIndex(nClip, 1.0f, true, &m_nExtraPlay))) {
        m_nExtraPlayClip = nClip;
        m_live.m_ExtraAnim = nClip;
    }
}

HRESULT ToyGrubPoser::CreateGrub(const char* pszClassName, const char* pszLayers)
{
    m_live.m_ClassName = Dictionary::InternText(pszClassName);
    const HRESULT hRes = Setup(pszClassName, pszLayers);
    if (XFAILED(hRes)) return hRes;
    SetVisible(true);
    // Clip indices belong to a mesh, so they are looked up again whenever the creature is built.
    m_nCreatureClip = ClipOf(GetMeshInstance(), kElectrocuted);
    m_nSkeletonClip = ClipOf(GetCompanionMesh(), kElectrocuted);
    const QelPtr<IXMeshInstance> pSkeleton = GetCompanionMesh();
    // The duration is turned into milliseconds to match the game clock: 1.5 becomes 1500. Without
    // a skeleton or its clip the length is 0, and the electrocution ends at the first update after
    // its start in which the clock has moved.
    m_uElectrocutionLength =
        pSkeleton && m_nSkeletonClip >= 0 ? static_cast<uint32_t>(pSkeleton->GetAnimDuration(m_nSkeletonClip) * 1000.0f) : 0;
    return hRes;
}

void ToyGrubPoser::Step(uint32_t uGameClock)
{
    // The start time is taken here because StartElectrocution has no clock. Plain assignment drops
    // the pending flag along with setting the running one; a request made during a run therefore
    // starts it over from zero.
    if (m_live.m_ElectrocutionFlags & ToyGrubPoserLive::kFlag_Pending) {
        m_live.m_ElectrocutionStart = uGameClock;
        m_live.m_ElectrocutionFlags = ToyGrubPoserLive::kFlag_Running;
    }
    if (m_live.m_ElectrocutionFlags & ToyGrubPoserLive::kFlag_Running) UpdateElectrocution(uGameClock);
    UpdatePose();
}

void ToyGrubPoser::StartElectrocution()
{
    // Only the request is noted; the next Step turns it into a run.
    m_live.m_ElectrocutionFlags |= ToyGrubPoserLive::kFlag_Pending;
}

void ToyGrubPoser::UpdateElectrocution(uint32_t uGameClock)
{
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 gives 32.
    const uint32_t uElapsed = uGameClock - m_live.m_ElectrocutionStart;
    // With a length of 1500, an elapsed time of 1500 still shows the last pose and 1501 stops.
    if (uElapsed > m_uElectrocutionLength) {
        StopElectrocution();
        return;
    }
    PoseElectrocution(static_cast<float>(uElapsed) / 1000.0f, 1.0f, true);
}

void ToyGrubPoser::StopElectrocution()
{
    m_live.m_ElectrocutionStart = 0;
    m_live.m_ElectrocutionFlags = 0;
    // Weight 0 takes the clip's share out of both meshes, and the inactive flag hides the
    // skeleton.
    PoseElectrocution(0.0f, 0.0f, false);
}

bool ToyGrubPoser::IsElectrocuting() const
{
    // A pending request counts too, so the toy's script waits from the moment of asking and not
    // only from the first pose.
    return m_live.m_ElectrocutionFlags != 0;
}

// Poses both meshes at the same clip time, or neither if one of them is missing. A mesh that
// merely lacks the clip is left out while the other is posed.
void ToyGrubPoser::PoseElectrocution(float fTime, float fWeight, bool bActive)
{
    const QelPtr<IXMeshInstance> pCreature = GetMeshInstance();
    const QelPtr<IXMeshInstance> pSkeleton = GetCompanionMesh();
    if (!pCreature || !pSkeleton) return;
    if (bActive) pSkeleton->SetActive(true);
    if (m_nCreatureClip >= 0) pCreature->SetAnimIndex(m_nCreatureClip, fTime, fWeight);
    if (m_nSkeletonClip >= 0) pSkeleton->SetAnimIndex(m_nSkeletonClip, fTime, fWeight);
    // The skeleton is switched off last, once its clip weight has been set, so that it does not
    // keep an old pose for its next showing.
    if (!bActive) pSkeleton->SetActive(false);
}

// Null, an empty name and NONE stop the extra clip and succeed. A name the mesh does not have also
// stops the present clip, but returns E_FAIL. Asking again for the clip already playing leaves it
// running instead of starting it over.
HRESULT ToyGrubPoser::PlayExtraAnim(const char* pszName)
{
    const bool bValid = pszName && pszName[0] && std::strcmp(pszName, "NONE") != 0;
    const QelPtr<IXMeshInstance> pMesh = GetMeshInstance();
    const int32_t nClip = bValid ? ClipOf(pMesh, pszName) : -1;
    // The clip asked for is compared with the clip playing, never with a play handle.
    if (nClip != -1 && nClip == m_live.m_ExtraAnim) return S_OK;
    StopExtraAnim();
    if (!bValid) return S_OK;
    if (!pMesh || nClip == -1 || XFAILED(pMesh->PlayAnimIndex(nClip, 1.0f, true, &m_nExtraPlay))) {
        // A failed call may have written to the handle, so it is set back to none.
        m_nExtraPlay = -1;
        return E_FAIL;
    }
    m_nExtraPlayClip = nClip;
    m_live.m_ExtraAnim = nClip;
    return S_OK;
}

void ToyGrubPoser::StopExtraAnim()
{
    if (m_nExtraPlay != -1)
        if (const QelPtr<IXMeshInstance> pMesh = GetMeshInstance()) pMesh->StopAnim(m_nExtraPlay);
    // The three values are cleared together: OnPostRestore compares the live clip with the playing
    // one and relies on them agreeing.
    m_nExtraPlay = -1;
    m_nExtraPlayClip = -1;
    m_live.m_ExtraAnim = -1;
}

void ToyGrubPoser::SetVisible(bool bVisible)
{
    // The accessories are mesh instances of their own and must be switched along with the body.
    // The skeleton is left out, since PoseElectrocution decides when it shows.
    if (const QelPtr<IXMeshInstance> pMesh = GetMeshInstance()) pMesh->SetActive(bVisible);
    for (uint32_t uSlot = 0; uSlot < kGrubAttachment_Num; ++uSlot)
        if (const QelPtr<IXMeshInstance> pAttachment = GetAttachment(uSlot)) pAttachment->SetActive(bVisible);
}

void ToyGrubPoser::SetTranslation(float x, float y, float z)
{
    if (const QelPtr<IXMeshInstance> pMesh = GetMeshInstance()) pMesh->SetPosition(x, y, z);
}

void ToyGrubPoser::SetScale(float x, float y, float z)
{
    if (const QelPtr<IXMeshInstance> pMesh = GetMeshInstance()) pMesh->SetScale(x, y, z);
}

HRESULT ToyGrubPoser::GetWorldPosition(float& x, float& y, float& z) const
{
    const QelPtr<IXMeshInstance> pMesh = GetMeshInstance();
    if (!pMesh) return E_FAIL;
    XMatrix43f world{};
    pMesh->GetWorldTransform(world);
    // The length of the matrix's first row is the scale along x, and it is applied to the eye
    // level. With scale 2, eye level 15 and a mesh at height 4, y comes out as 34. The eye level
    // is added straight up, whatever the creature's rotation.
    const float fScale = std::sqrt(world.m[0][0] * world.m[0][0] + world.m[0][1] * world.m[0][1] +
                                   world.m[0][2] * world.m[0][2]);
    x = world.m[3][0];
    y = world.m[3][1] + GetCoreLive().m_fEyeLevel * fScale;
    z = world.m[3][2];
    return S_OK;
}

void ToyGrubPoser::SetGesture(TrackableHandle target)
{
    PokeTarget(GetHandle(), "Gest", target);
}

void ToyGrubPoser::SetFocus(TrackableHandle target)
{
    PokeTarget(GetHandle(), "Focu", target);
}

HRESULT ToyGrubPoser::AttachParticle(BaseParticleEffect* pEffect, const char* pszLocator)
{
    const QelPtr<IXMeshInstance> pMesh = GetMeshInstance();
    if (!pEffect || !pMesh) {
        PoserReport("pParticle!=0 && GetGrubMesh()!=0 && \"The mesh doesn't exisy or the grub doesn't exist\"");
        return E_FAIL;
    }
    pEffect->AttachToInstance(pMesh, pszLocator, kCreatureParticleTurn);
    return S_OK;
}

HRESULT ToyGrubPoser::AttachMesh(BaseMesh* pMesh, const char* pszLocator, bool bShareShaders)
{
    const QelPtr<IXMeshInstance> pCreature = GetMeshInstance();
    if (!pMesh || !pCreature) {
        PoserReport("pBaseMesh!=0 && GetGrubMesh()!=0 && \"The mesh doesn't exisy or the grub doesn't exist\"");
        return E_FAIL;
    }
    // The wrapper may exist before its instance does; that case fails without a report.
    IXMeshInstance* pInstance = pMesh->GetMeshInstance();
    return pInstance ? AttachMeshInstance(pInstance, pszLocator, bShareShaders) : E_FAIL;
}

HRESULT ToyGrubPoser::AttachMeshInstance(IXMeshInstance* pInstance, const char* pszLocator, bool bShareShaders)
{
    const QelPtr<IXMeshInstance> pCreature = GetMeshInstance();
    if (!pInstance || !pCreature) {
        PoserReport("pMesh!=0 && GetGrubMesh()!=0 && \"The mesh doesn't exisy or the grub doesn't exist\"");
        return E_FAIL;
    }
    // Lighting is shared only after the attachment has succeeded, with the creature as the source.
    if (XFAILED(pCreature->AttachChild(pInstance, pszLocator))) return E_FAIL;
    if (!bShareShaders) return S_OK;
    return BaseMesh::ShareLightScope(pCreature, pInstance);
}

HRESULT ToyGrubPoser::AttachToToy(ToyPositioned* pToy, const char* pszLocator, bool bUseLighting)
{
    const QelPtr<IXMeshInstance> pCreature = GetMeshInstance();
    if (!pCreature) {
        PoserReport("!\"No grub yet\"");
        return E_FAIL;
    }
    if (!pToy || !pToy->IsKind(ToyBase::kFeToyType_Positioned)) {
        PoserReport("!\"Attaching to a toy that you can't attach to\"");
        return E_FAIL;
    }
    // The toy does the attaching, so each kind of positioned toy can decide which of its meshes
    // carries the creature.
    return pToy->AttachMeshInstance(pCreature, pszLocator, bUseLighting);
}

void ToyGrubPoser::AttachToParentMesh(IXMeshInstance* pParent, const char* pszLocator, bool bUseLighting)
{
    if (!pParent) {
        PoserReport("pParentMesh!=0 && \"There must be something to attach to\"");
        return;
    }
    const QelPtr<IXMeshInstance> pCreature = GetMeshInstance();
    if (!pCreature) return;
    pParent->AttachChild(pCreature, pszLocator);
    // The parent is the source of the lighting here, the reverse of AttachMeshInstance, where the
    // creature gives it.
    if (bUseLighting) BaseMesh::ShareLightScope(pParent, pCreature);
}

HRESULT ToyGrubPoser::AttachToBackground(const char* pszLocator, bool bForeground, bool bUseLighting)
{
    const QelPtr<IXMeshInstance> pCreature = GetMeshInstance();
    if (!pCreature) {
        PoserReport("GetGrubMesh()!=0 && \"Grub not created yet\"");
        return E_FAIL;
    }
    const ToyMan* pToys = ToyMan::GetInstance();
    // In a match the scene comes from the match's background and bForeground picks which one; in
    // the front end that flag plays no part.
    if (pToys && pToys->IsInGame()) {
        if (!BackgroundMan::GetInstance()) {
            PoserReport("BackgroundMan::GetInstance()!=0 && \"BackgroundMan not created yet\"");
            return E_FAIL;
        }
        BaseMesh* pScene = ToyScene::MatchScene(bForeground);
        if (!pScene) return E_FAIL;
        return pScene->AttachMeshInstance(pCreature, pszLocator, bUseLighting);
    }
    const QelPtr<IXMeshInstance> pScene = ToyScene::FrontEndScene("BACKGROUND");
    // When the front-end scene is absent the creature stays unattached, and the call still
    // succeeds.
    if (pScene) AttachToParentMesh(pScene, pszLocator, bUseLighting);
    return S_OK;
}

void ToyGrubPoser::Detach()
{
    if (const QelPtr<IXMeshInstance> pCreature = GetMeshInstance()) pCreature->DetachFromParent();
}

bool ToyGrubPoser::IsBusy() const
{
    // An emote index of -1 means that none is running.
    return IsElectrocuting() || GetCoreLive().m_nEmote != -1;
}

const char* ToyGrubPoser::GetClassName() const
{
    const int32_t nName = m_live.m_ClassName;
    if (nName == Dictionary::kNoText) return "";
    // An id the dictionary does not hold is reported and read as empty, so callers get a usable
    // string and not null.
    if (!Dictionary::Holds(nName)) {
        PoserReport("Dictionary::Holds(nId) && \"A creature class name the dictionary does not hold\"");
        return "";
    }
    return Dictionary::GetText(nName);
}

void ToyGrubPoser::SetAttachment(const char* pszName, const char* pszClassShortName)
{
    SetAccessory(pszName, pszClassShortName, false);
}
