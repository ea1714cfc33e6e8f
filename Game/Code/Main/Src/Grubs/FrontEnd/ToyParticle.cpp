/*
 * Drives one particle effect through a toy's life: the effect is made once, hung on a scene or on
 * another toy, switched by visibility calls, and killed with the toy. CreateEffect is the one
 * place that makes it and ends by calling AttachEffect, which picks the target from the AttachTo
 * name. Activate, a restore and the "REATTACH" command come back to AttachEffect to hang the same
 * effect on again. The attached flag in the live run is the shared state: Deactivate, OnKill and
 * the restore pair decide by it whether there is something to undo.
 */
#include "Grubs/FrontEnd/ToyParticle.h"

#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/FrontEnd/ToyScene.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/BaseParticleEffect.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/ResourceGroupRecords.h"
#include "Grubs/Game/TaskMan.h"

#include "XBase/QelAssert.h"

#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(ToyParticle, ToyMoody, XEntityClass, &CLSID_ToyParticle);

namespace {

// An effect hung on a scene's locator turns a quarter about it.
constexpr float kSceneParticleTurn = 1.5707964f;

HRESULT RefuseAttachment()
{
    QelAssertFailed(__FILE__, __LINE__, "!\"You can not attach to paricles in the toy system\"");
    return E_FAIL;
}

}  // namespace

ToyParticle::ToyParticle()
{
    // The kind adds to those of the base classes, so a particle toy still counts as positioned. It
    // passes the kind test in AttachTo as a target and is turned down by its own AttachParticle.
    AddKind(kFeToyType_Particle);
    m_live.m_Resource = Dictionary::kNoText;
}

ToyParticle::~ToyParticle() = default;

void ToyParticle::OnKill()
{
    ToyMoody::OnKill();
    if (!m_pEffect) return;
    if (IsAttached()) m_pEffect->Detach();
    // Left in the tree the effect would run on with no toy to switch it off.
    TaskMan* pTasks = TaskMan::GetInstance();
    // The parent test keeps Kill from being called on an effect that never joined the tree, as
    // happens when CreateEffect found no root.
    if (pTasks && pTasks->FindParent(m_pEffect)) pTasks->Kill(m_pEffect);
}

void ToyParticle::OnPreRestore()
{
    ToyMoody::OnPreRestore();
    // The restore overwrites the live run, flag included, while the effect stays as it was. The
    // old value is saved outside the run so that OnPostRestore can tell what the effect is really
    // doing.
    m_bAttachedBeforeRestore = IsAttached();
}

void ToyParticle::OnPostRestore()
{
    ToyMoody::OnPostRestore();
    // Work is needed just when the flags differ. Saved 0 and restored 1 hangs the effect on again;
    // saved 1 and restored 0 stops it following its instance; equal values leave it alone.
    if (!m_pEffect || IsAttached() == m_bAttachedBeforeRestore) return;
    if (!m_bAttachedBeforeRestore) {
        AttachEffect();
    } else {
        m_pEffect->SetFlag(BaseParticleEffect::kFlag_FollowInstance, false);
    }
}

void ToyParticle::Activate(bool bRestart)
{
    if (IsToyActive()) return;
    if (m_pEffect) {
        // In a match this branch also serves the first activation, since ReadDefinition has made
        // and placed the effect by then.
        AttachEffect();
        m_pEffect->Enable();
    } else {
        CreateEffect();
        const XVector3f position = GetPosition();
        // Has to follow CreateEffect, because SetPosition stores nothing while there is no effect.
        SetPosition(position.x, position.y, position.z);
    }
    // The base runs last and so finds the effect already made, hung on and enabled.
    ToyMoody::Activate(bRestart);
}

void ToyParticle::Deactivate(bool bStop)
{
    if (m_pEffect) {
        if (bStop) m_pEffect->Stop();
        m_pEffect->Disable();
        if (IsAttached()) {
            m_pEffect->Detach();
            m_live.m_bAttached = 0;
        }
    }
    // The active test guards the base call alone. An effect held by a toy that is already inactive
    // is still switched off and detached.
    if (IsToyActive()) ToyMoody::Deactivate(bStop);
}

void ToyParticle::ReadDefinition(const ToyInfo& info)
{
    // The resource id must be stored before CreateEffect below, which looks its text up.
    m_live.m_Resource = InternName(info.ParticleResource);
    m_live.m_bUseLighting = info.UseLighting ? 1 : 0;
    ToyMoody::ReadDefinition(info);
    // A match's snapshots restore onto a tree of the shape they were taken from: the effect joins
    // the tree with the toy, placed and switched off, not at the first activation.
    const ToyMan* pToys = ToyMan::GetInstance();
    if (!pToys || !pToys->IsInGame()) return;
    CreateEffect();
    const XVector3f position = GetPosition();
    SetPosition(position.x, position.y, position.z);
    if (!m_pEffect) return;
    m_pEffect->Disable();
    if (IsAttached()) {
        m_pEffect->Detach();
        m_live.m_bAttached = 0;
    }
}

HRESULT ToyParticle::AttachParticle(BaseParticleEffect*, const char*, bool)
{
    return RefuseAttachment();
}

HRESULT ToyParticle::AttachMesh(BaseMesh*, const char*, bool)
{
    return RefuseAttachment();
}

HRESULT ToyParticle::AttachMeshInstance(IXMeshInstance*, const char*, bool)
{
    return RefuseAttachment();
}

HRESULT ToyParticle::AttachTo(ToyPositioned* pToy, const char* pszLocator)
{
    if (!m_pEffect) {
        QelAssertFailed(__FILE__, __LINE__, "!\"No mesh yet to attach\"");
        return E_FAIL;
    }
    if (!pToy || !pToy->IsKind(kFeToyType_Positioned)) {
        QelAssertFailed(__FILE__, __LINE__, "!\"Attaching to a toy that you can't attach to\"");
        return E_FAIL;
    }
    // The target decides: a plain positioned toy answers E_FAIL, and a derived one may take the
    // effect through its override.
    return pToy->AttachParticle(m_pEffect, pszLocator, m_live.m_bUseLighting != 0);
}

void ToyParticle::SetPosition(float x, float y, float z)
{
    if (!m_pEffect) return;
    m_pEffect->SetPosition({x, y, z});
    ToyMoody::SetPosition(x, y, z);
}

HRESULT ToyParticle::SetVisible(bool bOn)
{
    if (m_pEffect) {
        if (bOn) {
            m_pEffect->Play();
        } else {
            m_pEffect->StopEmitters();
        }
    }
    return S_OK;
}

bool ToyParticle::IsVisible()
{
    // Asks the effect itself, so the answer can turn false without a SetVisible call once the
    // effect is no longer active.
    return m_pEffect && m_pEffect->IsEffectActive();
}

HRESULT ToyParticle::CustomCommand(const char* pszCommand, const char*)
{
    if (!pszCommand || std::strcmp(pszCommand, "REATTACH") != 0) return E_FAIL;
    AttachEffect();
    // S_OK says the command was known, not that the effect now hangs on something; AttachEffect
    // reports no result.
    return S_OK;
}

bool ToyParticle::IsReadyForScript()
{
    // Also false without an effect, so this is not simply the opposite of IsVisible.
    return m_pEffect && !m_pEffect->IsEffectActive();
}

void ToyParticle::CreateEffect()
{
    // A restored id the dictionary does not hold reads as no resource (reported).
    const char* pszResource = NameText(m_live.m_Resource);
    // The first test makes repeated calls harmless: one toy never holds a second effect.
    if (m_pEffect || !pszResource[0]) return;
    m_pEffect = CreateGameObjectOfKind<BaseParticleEffect>(CLSID_BaseParticleEffect);
    if (!m_pEffect) return;
    m_pEffect->Start();
    if (TaskMan* pTasks = TaskMan::GetInstance(); pTasks && pTasks->GetRoot()) pTasks->AddChild(pTasks->GetRoot(), m_pEffect);
    m_pEffect->Init(pszResource);
    AttachEffect();
    SetVisible(false);
}

void ToyParticle::AttachEffect()
{
    if (!m_pEffect) return;
    // Cleared first so that the returns for no target, or for one of the wrong kind, leave the toy
    // marked as unattached.
    m_live.m_bAttached = 0;
    const char* pszAttachTo = GetAttachTo();
    if (ToyScene::IsNothing(pszAttachTo)) return;
    if (ToyScene::IsScene(pszAttachTo)) {
        const ToyMan* pToys = ToyMan::GetInstance();
        if (pToys && pToys->IsInGame()) {
            // IsForeground is true for "FOREGROUND" alone, so in a match both "BACKGROUND" and
            // "INTRO" lead to the background mesh.
            if (BaseMesh* pScene = ToyScene::MatchScene(IsForeground())) pScene->AttachParticle(m_pEffect, GetLocator());
        } else if (const QelPtr<IXMeshInstance> pScene = ToyScene::FrontEndScene(pszAttachTo)) {
            m_pEffect->AttachToInstance(pScene, GetLocator(), kSceneParticleTurn);
        }
        m_live.m_bAttached = 1;
        return;
    }
    ToyBase* pTarget = ToyScene::FindTarget(pszAttachTo);
    // The kind test is what makes the static_cast below valid; FindTarget may return a toy of
    // another kind, or null.
    if (pTarget && pTarget->IsKind(kFeToyType_Positioned)) {
        AttachTo(static_cast<ToyPositioned*>(pTarget), GetLocator());
        m_live.m_bAttached = 1;
    }
}
