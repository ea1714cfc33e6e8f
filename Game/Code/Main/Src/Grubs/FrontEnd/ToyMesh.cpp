/*
 * Drives a toy that either owns a mesh entity or borrows the mesh of a scene, and plays animations
 * on whichever it has. Animation calls go through a small Scene value that GetScene builds afresh
 * on each call, so they need not know which kind of mesh is behind it. The own mesh is built by
 * CreateMesh, hung by AttachOwnMesh and taken down by ReleaseMesh; activation, look changes and
 * kills all go through these. The attached flag and animation handles sit in the live run and
 * change with a restore, while the mesh pointer and the record of the looping play stay outside
 * it, so the restore hooks and PlayLoopingAnim compare the two sides.
 */
#include "Grubs/FrontEnd/ToyMesh.h"

#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/FrontEnd/ToyScene.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/BaseParticleEffect.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/ResourceGroupRecords.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Gui/GuiRenderAccess.h"

#include "XBase/QelAssert.h"

#include <cstring>
#include <strings.h>

GRUBS_IMPLEMENT_TASK_CLASS(ToyMesh, ToyMoody, XEntityClass, &CLSID_ToyMesh);

namespace {

// The file and line reported are those of this helper, whoever calls it, so only the condition
// text tells one report from another.
void MeshReport(const char* pszCondition)
{
    QelAssertFailed(__FILE__, __LINE__, pszCondition);
}

// Letter case counts: "Background" does not match "BACKGROUND". A null text matches nothing, but
// pszName must not be null.
bool MeshIsNamed(const char* pszText, const char* pszName)
{
    return pszText && std::strcmp(pszText, pszName) == 0;
}

}  // namespace

// What a scene mode animates: the match background's mesh entity, or a front-end scene's
// instance; an own mesh is the mesh entity.
struct ToyMesh::Scene
{
    // GetScene sets at most one of the two. Both stay null when no mode is chosen or the scene is
    // missing; then Clip answers -1 and nothing plays.
    BaseMesh* pMesh = nullptr;
    QelPtr<IXMeshInstance> pInstance;

    int32_t Clip(const char* pszName) const
    {
        if (pMesh) return pMesh->GetClipIndex(pszName);
        int32_t nClip = -1;
        if (!pInstance || !pszName || XFAILED(pInstance->GetAnimIndex(pszName, &nClip))) return -1;
        return nClip;
    }
    // The play's handle: the clip on a mesh entity, the instance's play handle on an instance.
    int32_t Play(const char* pszName, bool bLoop) const
    {
        // An index of 0 or more proves that pMesh or pInstance is set, so the instance branch
        // below needs no null test of its own.
        const int32_t nClip = Clip(pszName);
        if (nClip < 0) return -1;
        if (pMesh) {
            pMesh->AddAnim(nClip, 1.0f, bLoop, false, 0.0f, bLoop ? BaseMesh::kEndMode_Loop : BaseMesh::kEndMode_Once, 0);
            pMesh->PlayAnim(nClip);
            // On a mesh entity the clip index doubles as the handle, so 0 is a valid handle and
            // only -1 means that nothing plays.
            return pMesh->IsAnimPlaying(nClip) ? nClip : -1;
        }
        int32_t nHandle = -1;
        return XSUCCEEDED(pInstance->PlayAnimIndex(nClip, 1.0f, bLoop, &nHandle)) ? nHandle : -1;
    }
    void Stop(int32_t nHandle) const
    {
        // Callers pass their stored handle unchecked; -1, for nothing playing, ends here.
        if (nHandle < 0) return;
        if (pMesh) {
            pMesh->RemoveAnim(nHandle, false);
        } else if (pInstance) {
            pInstance->StopAnim(nHandle);
        }
    }
    bool IsDone(int32_t nHandle) const
    {
        if (pMesh) return !pMesh->IsAnimPlaying(nHandle);
        // A missing scene counts as done, so a script waiting for the animation does not wait for
        // ever.
        return !pInstance || pInstance->IsAnimDone(nHandle);
    }
    void SetTimeWeight(const char* pszName, float fTime, float fWeight) const
    {
        const int32_t nClip = Clip(pszName);
        if (nClip < 0) return;
        if (pMesh) {
            pMesh->SetClipWeight(nClip, fTime, fWeight);
        } else {
            pInstance->SetAnimIndex(nClip, fTime, fWeight);
        }
    }
};

ToyMesh::ToyMesh()
{
    AddKind(kFeToyType_Mesh);
    m_live.m_MeshResource = Dictionary::kNoText;
    m_live.m_ResolvedResource = Dictionary::kNoText;
    m_live.m_LoadedSection = Dictionary::kNoText;
    m_live.m_LayerOverride = Dictionary::kNoText;
    m_live.m_MappedPath = Dictionary::kNoText;
    // Zero would be a valid handle, so both animation fields have to start at -1.
    m_live.m_OneShotAnim = -1;
    m_live.m_LoopingAnim = -1;
}

ToyMesh::~ToyMesh() = default;

void ToyMesh::OnKill()
{
    ToyMoody::OnKill();
    ReleaseMesh();
}

void ToyMesh::OnPreRestore()
{
    ToyMoody::OnPreRestore();
    // The restore overwrites the attached flag in the live run, so its old value is kept in a
    // member outside the run for OnPostRestore to compare.
    m_bAttachedBeforeRestore = IsAttached();
}

void ToyMesh::OnPostRestore()
{
    ToyMoody::OnPostRestore();
    // Only a changed flag calls for work. From 0 to 1 the mesh is hung again; from 1 to 0 only the
    // instance is detached, as the restore has already put the flag at 0.
    if (!m_pMesh || IsAttached() == m_bAttachedBeforeRestore) return;
    if (!m_bAttachedBeforeRestore) {
        AttachOwnMesh();
    } else if (IXMeshInstance* pInstance = m_pMesh->GetMeshInstance()) {
        pInstance->DetachFromParent();
    }
}

void ToyMesh::ChooseMode()
{
    // The first choice stands, so ReadDefinition and Activate can both call this. A name that
    // matches none of the three scene words, or no name, gives an own mesh.
    if (m_live.m_Mode != kMode_None) return;
    const char* pszResource = NameText(m_live.m_MeshResource);
    m_live.m_Mode = MeshIsNamed(pszResource, "BACKGROUND")   ? kMode_Background
                    : MeshIsNamed(pszResource, "FOREGROUND") ? kMode_Foreground
                    : MeshIsNamed(pszResource, "INTRO")      ? kMode_Intro
                                                             : kMode_Own;
}

void ToyMesh::Activate(bool bRestart)
{
    if (IsToyActive()) return;
    ChooseMode();
    if (m_live.m_Mode == kMode_Own) {
        if (!m_pMesh) {
            // CreateMesh sets scale, visibility and the enabled state but no position, so placing
            // has to follow it.
            CreateMesh();
            PlaceAtDefinition();
        } else {
            // Deactivate took the mesh off its parent and hid it, or ReadDefinition did so in a
            // match; this undoes each of those steps.
            AttachOwnMesh();
            m_pMesh->SetVisible(true);
            m_pMesh->Enable();
        }
    }
    ToyMoody::Activate(bRestart);
}

void ToyMesh::Deactivate(bool bReleaseSound)
{
    // The scene modes never have an m_pMesh and skip this block, so a shared scene is not hidden
    // or disabled by one toy.
    if (IsToyActive() && m_pMesh) {
        PlayLoopingAnim(nullptr);
        PlayAnim(nullptr);
        m_pMesh->SetVisible(false);
        m_pMesh->Disable();
        if (IsAttached()) {
            if (IXMeshInstance* pInstance = m_pMesh->GetMeshInstance()) pInstance->DetachFromParent();
            m_live.m_bAttached = 0;
        }
    }
    ToyMoody::Deactivate(bReleaseSound);
}

void ToyMesh::ReadDefinition(const ToyInfo& info)
{
    m_live.m_MeshResource = InternName(info.MeshResource);
    m_live.m_bUseLighting = info.UseLighting ? 1 : 0;
    m_live.m_bDrawLast = info.DrawLast ? 1 : 0;
    m_live.m_LayerOverride = InternName(info.LayerName);
    m_live.m_MappedPath = InternName(info.MappedPath);
    ToyMoody::ReadDefinition(info);
    // A match's snapshots restore onto a tree of the shape they were taken from: the own mesh
    // joins the tree with the toy, placed, hidden and switched off, not at the first activation.
    const ToyMan* pToys = ToyMan::GetInstance();
    if (!pToys || !pToys->IsInGame()) return;
    ChooseMode();
    if (m_live.m_Mode != kMode_Own) return;
    // This comes after the base class has read the definition, because building and placing use
    // the scale, position and attach name, which this class does not read itself.
    CreateMesh();
    PlaceAtDefinition();
    if (!m_pMesh) return;
    // With no earlier mesh to copy its state from, CreateMesh leaves the new one visible, enabled
    // and hung. All three are undone here until Activate.
    m_pMesh->SetVisible(false);
    m_pMesh->Disable();
    if (IsAttached()) {
        if (IXMeshInstance* pInstance = m_pMesh->GetMeshInstance()) pInstance->DetachFromParent();
        m_live.m_bAttached = 0;
    }
}

bool ToyMesh::CheckOwnMesh(const char* pszWhat) const
{
    // The mode is tested first, so a toy whose mode is not chosen yet also gets the local-mesh
    // report; pszWhat is used only when an own toy lacks its mesh.
    if (m_live.m_Mode != kMode_Own) {
        MeshReport("!\"Only valid for local meshes\"");
        return false;
    }
    if (!m_pMesh) {
        MeshReport(pszWhat);
        return false;
    }
    return true;
}

HRESULT ToyMesh::AttachParticle(BaseParticleEffect* pEffect, const char* pszLocator, bool)
{
    if (!CheckOwnMesh("!\"No mesh yet\"")) return E_FAIL;
    if (!pEffect) {
        MeshReport("!\"No Particle yet\"");
        return E_FAIL;
    }
    m_pMesh->AttachParticle(pEffect, pszLocator);
    return S_OK;
}

HRESULT ToyMesh::AttachMesh(BaseMesh* pMesh, const char* pszLocator, bool bShareShaders)
{
    if (!CheckOwnMesh("!\"No mesh yet\"")) return E_FAIL;
    if (!pMesh) {
        MeshReport("!\"No mesh yet\"");
        return E_FAIL;
    }
    return m_pMesh->AttachMesh(pMesh, pszLocator, bShareShaders);
}

HRESULT ToyMesh::AttachMeshInstance(IXMeshInstance* pInstance, const char* pszLocator, bool bShareShaders)
{
    if (!CheckOwnMesh("!\"No mesh yet\"")) return E_FAIL;
    if (!pInstance) {
        MeshReport("!\"No mesh yet\"");
        return E_FAIL;
    }
    return m_pMesh->AttachMeshInstance(pInstance, pszLocator, bShareShaders);
}

HRESULT ToyMesh::AttachTo(ToyPositioned* pToy, const char* pszLocator)
{
    if (!CheckOwnMesh("!\"No mesh yet to attach\"")) return E_FAIL;
    if (!pToy || !pToy->IsKind(kFeToyType_Positioned)) {
        MeshReport("!\"Attaching to a toy that you can't attach to\"");
        return E_FAIL;
    }
    // The target does the attaching. If it is a mesh toy too, its own AttachMesh check applies, so
    // a target in a scene mode answers E_FAIL.
    return pToy->AttachMesh(m_pMesh, pszLocator, m_live.m_bUseLighting != 0);
}

void ToyMesh::SetPosition(float x, float y, float z)
{
    // Without a mesh nothing changes, not even the position the toy stores.
    if (!m_pMesh) return;
    m_pMesh->SetPosition(x, y, z);
    m_pMesh->UpdateMeshPosition();
    // The mesh takes x, y and z relative to what it hangs on, while the toy stores the world
    // place, so the world position is read back only after the mesh has been updated.
    const XVector3f world = m_pMesh->GetWorldPosition();
    ToyMoody::SetPosition(world.x, world.y, world.z);
}

void ToyMesh::UpdatePosition()
{
    if (!m_pMesh) return;
    const XVector3f world = m_pMesh->GetWorldPosition();
    // The base class version is called on purpose: this class's SetPosition would hand the world
    // position back to the mesh as a new local one and move it.
    ToyMoody::SetPosition(world.x, world.y, world.z);
}

HRESULT ToyMesh::SetVisible(bool bVisible)
{
    if (m_live.m_Mode != kMode_Own) return S_OK;
    if (!m_pMesh) return E_FAIL;
    m_pMesh->SetVisible(bVisible);
    return S_OK;
}

bool ToyMesh::IsVisible()
{
    // Any mode but own answers true, including no mode yet; an own toy without a mesh is not
    // visible.
    if (m_live.m_Mode != kMode_Own) return true;
    return m_pMesh && m_pMesh->GetLive().m_Visible != 0;
}

HRESULT ToyMesh::CustomCommand(const char* pszCommand, const char*)
{
    if (MeshIsNamed(pszCommand, "UpdateLook")) {
        if (IsLookChanged()) {
            CreateMesh();
            PlaceAtDefinition();
        }
        return S_OK;
    }
    if (MeshIsNamed(pszCommand, "RESETANIMS")) {
        if (m_live.m_Mode == kMode_Own && m_pMesh) m_pMesh->ResetAnims();
        return S_OK;
    }
    if (MeshIsNamed(pszCommand, "REMAKEMESH")) CreateMesh();
    return E_FAIL;
}

bool ToyMesh::IsReadyForScript()
{
    switch (m_live.m_Mode) {
    case kMode_None:
        return false;
    case kMode_Own:
    case kMode_Background:
    case kMode_Foreground:
    case kMode_Intro:
        // A handle of -1 answers at once, without looking up the scene.
        return m_live.m_OneShotAnim == -1 || GetScene().IsDone(m_live.m_OneShotAnim);
    default:
        MeshReport("WHAT!!! How did it get here");
        return false;
    }
}

void ToyMesh::PlayAnim(const char* pszName)
{
    const Scene scene = GetScene();
    // On an own mesh a one-shot that has ended is left alone and only a running one is removed; on
    // a scene the old play is stopped whether it has ended or not.
    if (m_live.m_OneShotAnim != -1 && (m_live.m_Mode != kMode_Own || !scene.IsDone(m_live.m_OneShotAnim)))
        scene.Stop(m_live.m_OneShotAnim);
    // Cleared before the new play, so an empty name leaves the toy ready for scripts.
    m_live.m_OneShotAnim = -1;
    if (pszName && pszName[0]) m_live.m_OneShotAnim = scene.Play(pszName, false);
}

void ToyMesh::SetAnimTimeWeight(const char* pszName, float fTime, float fWeight)
{
    GetScene().SetTimeWeight(pszName, fTime, fWeight);
}

void ToyMesh::PlayLoopingAnim(const char* pszName)
{
    // A restore changes the handle in the live run but not m_nLoopingPlay. If this toy started
    // play 7 and the restore brings back 5, the two differ, so the clip is started again even when
    // the same name is asked for.
    const Scene scene = GetScene();
    const bool bStart = pszName && pszName[0] && !MeshIsNamed(pszName, "NONE");
    // The clip is compared, not the play's handle (a scene's handle is no clip index).
    if (bStart && m_live.m_LoopingAnim != -1 && m_live.m_LoopingAnim == m_nLoopingPlay &&
        scene.Clip(pszName) == m_nLoopingClip)
        return;
    scene.Stop(m_live.m_LoopingAnim);
    // All three are reset before the start, so a play that fails leaves nothing for the next call
    // to match.
    m_live.m_LoopingAnim = -1;
    m_nLoopingPlay = -1;
    m_nLoopingClip = -1;
    if (!bStart) return;
    m_live.m_LoopingAnim = scene.Play(pszName, true);
    if (m_live.m_LoopingAnim == -1) return;
    m_nLoopingPlay = m_live.m_LoopingAnim;
    m_nLoopingClip = scene.Clip(pszName);
}

bool ToyMesh::IsLookChanged() const
{
    const char* pszResource = NameText(m_live.m_MeshResource);
    if (m_live.m_Mode != kMode_Own || !ToyScene::IsLookName(pszResource)) return false;
    ToyScene::Look look;
    // A look that can't be resolved counts as changed. "UpdateLook" then calls CreateMesh, which
    // releases the old mesh and returns without a new one.
    if (!ToyScene::ResolveLook(pszResource, look)) return true;
    // Letter case is ignored, so a name that differs only in case does not cause a remake.
    return strcasecmp(look.resource.CStr(), NameText(m_live.m_ResolvedResource)) != 0;
}

ToyMesh::Scene ToyMesh::GetScene() const
{
    Scene scene;
    switch (m_live.m_Mode) {
    case kMode_Own:
        scene.pMesh = m_pMesh;
        break;
    case kMode_Background:
    case kMode_Foreground: {
        const ToyMan* pToys = ToyMan::GetInstance();
        if (pToys && pToys->IsInGame()) {
            scene.pMesh = ToyScene::MatchScene(m_live.m_Mode == kMode_Foreground);
        } else {
            scene.pInstance = ToyScene::FrontEndScene("BACKGROUND");
        }
        break;
    }
    case kMode_Intro:
        scene.pInstance = ToyScene::FrontEndScene("INTRO");
        break;
    default:
        break;
    }
    return scene;
}

// SetPosition returns at once without a mesh, so callers need not check first whether CreateMesh
// made one.
void ToyMesh::PlaceAtDefinition()
{
    const XVector3f position = GetPosition();
    SetPosition(position.x, position.y, position.z);
}

void ToyMesh::LoadSection(const char* pszMappedPath)
{
    // The toy holds one bundle at most, so the old one goes first, even when the new path is
    // empty.
    UnloadSection();
    if (!pszMappedPath || !pszMappedPath[0]) return;
    const QelPtr<IXGraphicalResourceManager> pManager = Gui::RenderAccess::FindManager();
    if (!pManager) return;
    if (XFAILED(pManager->LoadBundleByName(pszMappedPath))) {
        MeshReport("XSUCCEEDED(hRes)");
        return;
    }
    // The name is recorded only after a successful load, so UnloadSection never unloads a bundle
    // this toy did not load.
    m_live.m_LoadedSection = InternName(pszMappedPath);
}

void ToyMesh::UnloadSection()
{
    if (m_live.m_LoadedSection == Dictionary::kNoText) return;
    const char* pszSection = NameText(m_live.m_LoadedSection);
    // Cleared before the manager is looked up, so a missing manager or a failed unload is not
    // tried again later.
    m_live.m_LoadedSection = Dictionary::kNoText;
    const QelPtr<IXGraphicalResourceManager> pManager = Gui::RenderAccess::FindManager();
    if (pManager && pszSection[0] && XFAILED(pManager->UnloadBundleByName(pszSection))) MeshReport("XSUCCEEDED(hRes)");
}

void ToyMesh::ReleaseMesh()
{
    UnloadSection();
    if (!m_pMesh) return;
    if (IsAttached()) {
        if (IXMeshInstance* pInstance = m_pMesh->GetMeshInstance()) pInstance->DetachFromParent();
        m_live.m_bAttached = 0;
    }
    // The local pointer holds the mesh while the member is cleared, so anything that asks this toy
    // during the kill finds no mesh.
    const QelPtr<BaseMesh> pMesh = m_pMesh;
    m_pMesh = nullptr;
    TaskMan* pTasks = TaskMan::GetInstance();
    // The mesh hangs under the task tree's root, not under the toy, so the toy must kill it
    // itself; a mesh that has already left the tree is skipped.
    if (pTasks && pTasks->FindParent(pMesh)) pTasks->Kill(pMesh);
}

void ToyMesh::CreateMesh()
{
    if (m_live.m_Mode != kMode_Own) return;
    // A remade mesh takes over the visible and enabled state of the one it replaces, so a hidden
    // toy stays hidden; a first mesh starts with both on.
    bool bVisible = true;
    bool bEnabled = true;
    if (m_pMesh) {
        bVisible = m_pMesh->GetLive().m_Visible != 0;
        bEnabled = !m_pMesh->IsDisabled();
    }
    ReleaseMesh();

    const char* pszResource = NameText(m_live.m_MeshResource);
    m_live.m_ResolvedResource = Dictionary::kNoText;
    const char* pszMappedPath = NameText(m_live.m_MappedPath);
    // Declared outside the block because pszResource and pszMappedPath may point into its strings
    // until the end of the method.
    ToyScene::Look look;
    if (ToyScene::IsLookName(pszResource)) {
        if (!ToyScene::ResolveLook(pszResource, look)) return;
        pszResource = look.resource.CStr();
        // The look's path replaces the one from the definition only when it has one.
        if (!look.mappedPath.IsEmpty()) pszMappedPath = look.mappedPath.CStr();
    }
    // IsLookChanged later compares the current choice with this name.
    m_live.m_ResolvedResource = InternName(pszResource);
    LoadSection(pszMappedPath);

    m_pMesh = CreateGameObjectOfKind<BaseMesh>(CLSID_BaseMesh);
    if (!m_pMesh) return;
    m_pMesh->Start();
    if (TaskMan* pTasks = TaskMan::GetInstance(); pTasks && pTasks->GetRoot()) pTasks->AddChild(pTasks->GetRoot(), m_pMesh);
    m_pMesh->SetResourceName(pszResource);
    const XVector3f scale = GetScale();
    m_pMesh->SetScale(scale.x, scale.y, scale.z);
    // Called without graphics too, because it also stores the layer name, which toys attached to
    // this one read.
    const char* pszLayers = ChooseLayers(GetAttachTo());
    // Headless there is nothing to make an instance with; the entity keeps the toy's logic.
    if (Gui::RenderAccess::FindManager()) m_pMesh->CreateMeshInstance(pszLayers);
    // This has to follow CreateMeshInstance, since hanging on a scene needs the mesh's instance.
    AttachOwnMesh();
    m_pMesh->SetVisible(bVisible);
    if (bEnabled) {
        m_pMesh->Enable();
    } else {
        m_pMesh->Disable();
    }
}

const char* ToyMesh::ChooseLayers(const char* pszAttachTo)
{
    const ToyMan* pToys = ToyMan::GetInstance();
    const bool bInGame = pToys && pToys->IsInGame();
    // The definition's override wins over the attach target, whatever that is.
    if (m_live.m_LayerOverride != Dictionary::kNoText) {
        SetLayerName(NameText(m_live.m_LayerOverride));
    } else if (MeshIsNamed(pszAttachTo, "BACKGROUND")) {
        SetLayerName(bInGame ? kBackgroundLayers : kFrontEndLayers);
    } else if (MeshIsNamed(pszAttachTo, "FOREGROUND")) {
        SetLayerName(kForegroundLayers);
    } else if (MeshIsNamed(pszAttachTo, "INTRO")) {
        SetLayerName(kFrontEndLayers);
    } else if (!ToyScene::IsNothing(pszAttachTo)) {
        // A mesh hung on another toy takes over that toy's layers, so the target must have its
        // layer name by now.
        const ToyBase* pTarget = ToyScene::FindTarget(pszAttachTo);
        if (pTarget && pTarget->IsKind(kFeToyType_Positioned))
            SetLayerName(static_cast<const ToyPositioned*>(pTarget)->GetLayerName());
    }
    if (!GetLayerName()[0]) {
        SetLayerName(bInGame ? kBackgroundLayers : kFrontEndLayers);
        return kFrontEndLayers;
    }
    return GetLayerName();
}

void ToyMesh::AttachOwnMesh()
{
    if (!m_pMesh) return;
    // Cleared first, so having no target, or one that is not found, leaves the flag at 0.
    m_live.m_bAttached = 0;
    const char* pszAttachTo = GetAttachTo();
    if (ToyScene::IsNothing(pszAttachTo)) return;
    const char* pszLocator = GetLocator();
    XString trinketLocator;
    // If no trinket locator is found, the word "TRINKET" itself is passed on as the locator.
    if (MeshIsNamed(pszLocator, "TRINKET") && ToyScene::TrinketLocator(trinketLocator)) pszLocator = trinketLocator.CStr();
    const bool bShare = m_live.m_bUseLighting != 0;
    if (ToyScene::IsScene(pszAttachTo)) {
        const ToyMan* pToys = ToyMan::GetInstance();
        if (pToys && pToys->IsInGame()) {
            BaseMesh* pScene = ToyScene::MatchScene(IsForeground());
            if (pScene && pScene->GetMeshInstance() && m_pMesh->GetMeshInstance())
                pScene->AttachMesh(m_pMesh, pszLocator, bShare);
        } else if (const QelPtr<IXMeshInstance> pScene = ToyScene::FrontEndScene(pszAttachTo)) {
            if (IXMeshInstance* pInstance = m_pMesh->GetMeshInstance()) {
                pScene->AttachChild(pInstance, pszLocator);
                // In a match AttachMesh is given the lighting flag; a bare instance has no such
                // parameter, so the light scope is shared in a separate step.
                if (bShare) BaseMesh::ShareLightScope(pScene, pInstance);
            }
        }
        // Set even when no scene or instance was found: the flag records that the toy is hung by
        // name, which keeps the live run the same with and without graphics.
        m_live.m_bAttached = 1;
        return;
    }
    ToyBase* pTarget = ToyScene::FindTarget(pszAttachTo);
    if (pTarget && pTarget->IsKind(kFeToyType_Positioned)) {
        AttachTo(static_cast<ToyPositioned*>(pTarget), pszLocator);
        m_live.m_bAttached = 1;
    }
}
