/*
 * Runs a match's scenery around one theme number: when the match's theme differs from the current
 * one, SetTheme replaces the background entity and the toys. The background is held as a plain
 * task object, so calls meant for it pass through GetBaseBackground, which checks its class, or
 * ForwardTarget, which also picks one of its two meshes. Water works apart from this: RaiseWater
 * only shifts the target in the turn statistics, and LogicalUpdate steps the level towards it. The
 * two handles in m_live tell these calls whether a rise is under way, so both must be back at -1
 * once it ends.
 */
#include "Grubs/World/BackgroundMan.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/BaseBackground.h"
#include "Grubs/World/EffectsMan.h"

#include "Landscape/BaseLandscape.h"

#include "XRm/XGraphicalResourceManager.h"

#include "XS/XGroup.h"
#include "XS/XInteriorNode.h"
#include "XS/XLight.h"
#include "XS/XTransform.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

#include <cmath>
#include <cstdio>

GRUBS_IMPLEMENT_TASK_CLASS(BackgroundMan, BaseManager, XEntityClass, &CLSID_BackgroundMan);

namespace {

// Pi: the rising-water effect hangs upside down.
constexpr float kRisingWaterTurn = 3.14159265f;
constexpr const char* kShadowMapGroupName = "shadowMapGrp";
constexpr const char* kShadowMapLayer = "Main:Landscape";

// Searches by pointer, not by name, and takes out at most one match, the last. The countdown tests
// i before lowering it, so a parent with no children ends the loop at once and the unsigned index
// is not used after wrapping.
void RemoveSceneChild(XInteriorNode* pParent, const XNode* pChild)
{
    if (!pParent || !pChild) return;
    for (uint32_t i = pParent->GetChildCount(); i-- > 0;) {
        if (pParent->GetChild(i) == pChild) {
            pParent->RemoveChild(i);
            return;
        }
    }
}

// Reports once that the program has no background class.
void ReportMissingBackgroundClass()
{
    // The flag belongs to the program, not to a manager, so later theme changes and later managers
    // stay quiet too.
    static bool s_bReported = false;
    if (s_bReported) return;
    s_bReported = true;
    QelAssertFailed(__FILE__, __LINE__, "Background class is not in the program");
}

// The theme number as the toy group's name.
XString ToyGroupName(uint32_t uTheme)
{
    // The largest 32-bit number, 4294967295, has ten digits, so sixteen characters hold it and the
    // closing zero.
    char szGroup[16];
    std::snprintf(szGroup, sizeof szGroup, "%u", uTheme);
    return XString(szGroup);
}

}  // namespace

BackgroundMan::BackgroundMan()
{
    // A second manager is reported but still takes over the pointer on the next line; the
    // destructor therefore clears it only when it points at the manager being destroyed.
    if (c_pTheInstance != nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    c_pTheInstance = this;
    // BackgroundManLive has no initialisers, so both handles get their "none" value here; a zero
    // would be taken for a running rise.
    m_live.m_RaiseWaterActiveID = kInvalidActivityHandle;
    m_live.m_RisingWaterEffect = -1;

    m_pLight = CreateGameObjectOfKind<XDirectionalLight>(CLSID_XDirectionalLight);
    if (m_pLight) {
        m_pLight->SetAmbientColor({0.5f, 0.5f, 0.5f});
        m_pLight->SetDiffuseColor({1.0f, 1.0f, 1.0f});
        m_pLight->SetSpecularColor({1.0f, 1.0f, 1.0f});
    }
    m_pShadowMapGroup = CreateGameObjectOfKind<XGroup>(CLSID_XGroup);
    const QelPtr<XTransform> pTransform = CreateGameObjectOfKind<XTransform>(CLSID_XTransform);
    // When only the transform can't be made, the group keeps its default name and place and is
    // still registered below.
    if (m_pShadowMapGroup && pTransform) {
        m_pShadowMapGroup->SetName(kShadowMapGroupName);
        pTransform->SetTranslate({0.0f, 4800.0f, 4800.0f});
        // The angle is in radians, about -45 degrees round x, which goes with the equal y and z
        // offsets above: the group sits on the 45-degree line over the origin.
        pTransform->SetRotate({-0.785f, 0.0f, 0.0f});
        pTransform->SetRotateOrder(kRotateOrderXYZ);
        pTransform->SetChanged();
        m_pShadowMapGroup->SetCore(pTransform);
    }
    // Comes last because registration skips a light or group that does not exist yet.
    RegisterWithScene();
}

BackgroundMan::~BackgroundMan()
{
    // Goes first, while the member pointers still hold the light and the group, because the
    // scene's children are found by those pointers.
    UnregisterFromScene();
    if (c_pTheInstance == this) {
        c_pTheInstance = nullptr;
    } else {
        QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance != 0");
    }
}

void BackgroundMan::RegisterWithScene()
{
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    if (!pManager) return;
    if (m_pLight) pManager->AddLight(m_pLight->GetName().CStr(), m_pLight, 0);
    if (!m_pShadowMapGroup) return;
    pManager->AddLight(kShadowMapGroupName, m_pShadowMapGroup, 0);
    // The group now hangs in two places, among the lights and under the landscape layer, so
    // UnregisterFromScene has to look in both.
    if (XInteriorNode* pLayer = pManager->GetLayerRoot(kShadowMapLayer)) pLayer->AppendChild(m_pShadowMapGroup);
}

// The manager's lights and layers outlive a match: a sun left behind would light the next one
// twice.
void BackgroundMan::UnregisterFromScene()
{
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    if (!pManager) return;
    RemoveSceneChild(pManager->GetLightRoot(), m_pLight);
    RemoveSceneChild(pManager->GetLightRoot(), m_pShadowMapGroup);
    RemoveSceneChild(pManager->GetLayerRoot(kShadowMapLayer), m_pShadowMapGroup);
}

void BackgroundMan::SetTheme()
{
    const uint32_t uTheme = MatchSpec::GetCurrentRoundThemeHash();
    // The current theme starts at 0, so a theme number of 0 counts as already set on a new
    // manager.
    if (uTheme == m_uCurrentTheme) return;
    TaskMan* pTasks = TaskMan::GetInstance();
    if (pTasks) {
        // Killing the children changes the task tree, so a theme may change only while the tree is
        // not locked.
        QELASSERT(!pTasks->IsLocked());
        pTasks->KillChildren(this);
    }
    // Recorded before the background is made: if that fails, calling again with the same theme
    // returns early and does not retry.
    m_uCurrentTheme = uTheme;
    m_pBackground = nullptr;
    const QelPtr<IXUnknown> pObject(Qelmo::Exists() ? Qelmo::Get()->CreateObject(CLSID_BaseBackground) : nullptr);
    if (pObject) {
        IXSerializable* pSerializable = nullptr;
        pObject->QueryInterface(IID_IXSerializable, reinterpret_cast<void**>(&pSerializable));
        QelPtr<IXSerializable> pHeld;
        // Attach takes over the reference QueryInterface handed out, so pHeld gives it back at the
        // end of this block, after m_pBackground has been set.
        pHeld.Attach(pSerializable);
        QelClass* pClass = pSerializable ? pSerializable->GetClass() : nullptr;
        // The class identifier alone does not prove the type, so the cast is made only after the
        // class reports itself as a kind of TaskObject. Otherwise m_pBackground stays null and the
        // missing class is reported.
        if (pClass && pClass->IsKindOf(&TaskObject::c_class)) m_pBackground = static_cast<TaskObject*>(pSerializable);
    }
    if (m_pBackground) {
        m_pBackground->Start();
        if (pTasks) pTasks->AddChild(this, m_pBackground);
    } else {
        ReportMissingBackgroundClass();
    }

    // The toys of the front end or of the previous theme make way for the theme's.
    ToyMan::Kill();
    const XString group = ToyGroupName(uTheme);
    if (ToyMan* pToys = ToyMan::Create(group.CStr())) pToys->SelectToyGroup(group.CStr());
}

void BackgroundMan::OnKill()
{
    ToyMan::Kill();
}

void BackgroundMan::RaiseWater(float fAmount)
{
    BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (!pTurn) return;
    // Amounts add up on the target, not on the present level: with the level at 10 and the target
    // at 12, a further 3 makes the target 15. A negative amount lowers it.
    pTurn->SetTargetWaterLevel(pTurn->GetTargetWaterLevel() + fAmount);
    // A rise on top of a rise keeps the one activity, so it can still be removed.
    ActivityMan* pActivities = ActivityMan::GetInstance();
    if (!pActivities || m_live.m_RaiseWaterActiveID != kInvalidActivityHandle) return;
    m_live.m_RaiseWaterActiveID = pActivities->AddActivity(kNullActivityOwner);
    pActivities->SetActivityFlag(m_live.m_RaiseWaterActiveID, 1);
    pActivities->SetActivityType(m_live.m_RaiseWaterActiveID, kInterest_Low);
}

uint32_t BackgroundMan::LogicalUpdate(uint32_t)
{
    BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (!pTurn) return 33;
    const float fLevel = pTurn->GetWaterLevel();
    const float fTarget = pTurn->GetTargetWaterLevel();
    // The negated test also treats a level or target that is not a number as arrived, so the water
    // does not keep stepping on it.
    if (!(std::fabs(fLevel - fTarget) > 0.00001f)) {
        // A rise of nothing, or one whose target was met elsewhere, ends here.
        if (m_live.m_RaiseWaterActiveID != kInvalidActivityHandle) EndRise();
        return 33;
    }
    const bool bRising = fTarget > fLevel;
    const float fNext = bRising ? fLevel + kWaterRisePerUpdate : fLevel - kWaterRisePerUpdate;
    // The last step is cut to the target so the water cannot swing around it. From 10 to 10.6 the
    // levels are 10.25 and 10.5; the next step, 10.75, is past the target, so 10.6 is set and the
    // rise ends.
    const bool bReached = bRising ? fNext >= fTarget : fNext <= fTarget;
    pTurn->SetWaterLevel(bReached ? fTarget : fNext);
    ShowRisingWater(bReached ? fTarget : fNext);
    if (bReached) {
        // A target reached by stepping is expected to come from RaiseWater, which opened the
        // activity that EndRise now removes.
        QELASSERT(m_live.m_RaiseWaterActiveID != kInvalidActivityHandle);
        EndRise();
    }
    return 33;
}

// The theme's drowning effect, upside down, in the middle of the landscape on the water line.
void BackgroundMan::ShowRisingWater(float fLevel)
{
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (!pEffects) return;
    const BaseLandscape* pLand = BaseLandscape::GetInstance();
    const float fCentre = pLand ? 0.5f * pLand->GetWorldWidth() : 0.0f;
    // The handle decides between making and moving: the first step of a rise creates, turns and
    // starts the effect, and later steps only carry it to the new level. Without a landscape the
    // centre is 0.
    if (m_live.m_RisingWaterEffect == -1) {
        m_live.m_RisingWaterEffect = pEffects->CreateParticleEffect(ThemeMan::GetLandscapeDrownParticle().CStr());
        pEffects->SetEffectOrientation(m_live.m_RisingWaterEffect, {0.0f, 0.0f, kRisingWaterTurn});
        pEffects->StartEffectAt(m_live.m_RisingWaterEffect, fCentre, fLevel);
    } else {
        pEffects->MoveEffect(m_live.m_RisingWaterEffect, fCentre, fLevel);
    }
}

void BackgroundMan::EndRise()
{
    if (ActivityMan* pActivities = ActivityMan::GetInstance()) pActivities->RemoveActivity(m_live.m_RaiseWaterActiveID);
    // Reset only after the removal has used the handle; until then RaiseWater would not open a new
    // activity.
    m_live.m_RaiseWaterActiveID = kInvalidActivityHandle;
    if (EffectsMan* pEffects = EffectsMan::GetInstance()) pEffects->DestroyParticleEffect(m_live.m_RisingWaterEffect);
    m_live.m_RisingWaterEffect = -1;
}

void BackgroundMan::ActivateToys(const char* pszName) const
{
    if (ToyMan* pToys = ToyMan::GetInstance()) pToys->ActivateToys(pszName);
}

void BackgroundMan::OnEvent(uint32_t uCode)
{
    if (BaseBackground* pBackground = GetBaseBackground()) pBackground->OnEvent(uCode);
    // These codes reach the toys even when there is no background to receive the event.
    if (uCode == 3) ActivateToys("SuddenDeath");
    if (uCode == 4) ActivateToys("Explosion");
}

void BackgroundMan::OnSuddenDeath()
{
    if (BaseBackground* pBackground = GetBaseBackground()) pBackground->SetSuddenDeath();
    ActivateToys("SuddenDeath");
}

void BackgroundMan::ShowBackground()
{
    if (BaseBackground* pBackground = GetBaseBackground()) pBackground->SetBackgroundVisible(true);
    // Uses the theme SetTheme last stored, not the match's present one, so the toys go with the
    // background being shown. The toy manager is made anew if it was killed in the meantime.
    const XString group = ToyGroupName(m_uCurrentTheme);
    ToyMan* pToys = ToyMan::GetInstance();
    if (!pToys) pToys = ToyMan::Create(group.CStr());
    if (pToys) pToys->SelectToyGroup(group.CStr());
}

XString BackgroundMan::SplashEffectName(uint32_t uSizeClass, float z, const char* pszBarrierType)
{
    const char* pszFormat = nullptr;
    switch (uSizeClass) {
    case kSplash_Small:
        // Only this size looks at z. With the barrier type "X", z = 5 gives
        // "SplashFXXSmallBackground", while z = 0 gives "SplashFXXSmall".
        pszFormat = z > 0.0f ? "SplashFX%sSmallBackground" : "SplashFX%sSmall";
        break;
    case kSplash_SmallOnly:
        pszFormat = "SplashFX%sSmall";
        break;
    case kSplash_Large:
        pszFormat = "SplashFX%sLarge";
        break;
    case kSplash_BulletHits:
        pszFormat = "BulletHits%sFX";
        break;
    default:
        QelAssertFailed(__FILE__, __LINE__, "unknown splash size!");
        return XString();
    }
    char szName[128];
    // Each format chosen above must hold exactly one %s, for the barrier type; a null type leaves
    // that place empty. A name longer than 127 characters is cut.
    std::snprintf(szName, sizeof szName, pszFormat, pszBarrierType ? pszBarrierType : "");
    return XString(szName);
}

void BackgroundMan::SpawnSplash(uint32_t uSizeClass, const XVector3f& position)
{
    XVector3f at = position;
    // Only the height is replaced: at water level 12 the splash appears at y = 12.5. Without turn
    // statistics the caller's height stays.
    if (const BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) at.y = pTurn->GetWaterLevel() + 0.5f;
    const XString name = SplashEffectName(uSizeClass, position.z, ThemeMan::GetBarrierType().CStr());
    EffectsMan* pEffects = EffectsMan::GetInstance();
    // An unknown size class gives an empty name, which ends here without an effect.
    if (pEffects && !name.IsEmpty()) pEffects->PlayEffect(name.CStr(), at);
}

// ---- Forwarders --------------------------------------------------------------------------------

BaseBackground* BackgroundMan::GetBaseBackground() const
{
    TaskObject* pTask = m_pBackground;
    // m_pBackground may hold any task object, so its class is checked before the cast; callers
    // must be ready for null.
    if (!pTask || !pTask->GetClass() || !pTask->GetClass()->IsKindOf(&BaseBackground::c_class)) return nullptr;
    return static_cast<BaseBackground*>(pTask);
}

BaseMesh* BackgroundMan::ForwardTarget(bool bCavern) const
{
    const BaseBackground* pBackground = GetBaseBackground();
    BaseMesh* pMesh = !pBackground ? nullptr : bCavern ? pBackground->GetCavernMesh() : pBackground->GetBackgroundMesh();
    if (!pMesh) QelAssertFailed(__FILE__, __LINE__, "No background");
    return pMesh;
}

void BackgroundMan::AttachEffect(BaseParticleEffect* pEffect, const char* pszNode, bool bCavern)
{
    // The report returns nothing, so it can be returned from a void method, which leaves before
    // the background is looked up.
    if (!pEffect) return QelAssertFailed(__FILE__, __LINE__, "No mesh supplied");
    if (BaseMesh* pTarget = ForwardTarget(bCavern)) pTarget->AttachParticle(pEffect, pszNode);
}

void BackgroundMan::AttachMesh(BaseMesh* pMesh, const char* pszNode, bool bCavern)
{
    if (!pMesh) return QelAssertFailed(__FILE__, __LINE__, "No mesh supplied");
    if (BaseMesh* pTarget = ForwardTarget(bCavern)) pTarget->AttachMesh(pMesh, pszNode, false);
}

HRESULT BackgroundMan::AttachMeshRelative(BaseMesh* pMesh, const char* pszNode, bool bCavern)
{
    // A missing mesh answers 0, which counts as success, while a missing background mesh answers
    // E_FAIL.
    if (!pMesh) return 0;
    BaseMesh* pTarget = ForwardTarget(bCavern);
    return pTarget ? pMesh->AttachToMesh(pTarget, pszNode) : E_FAIL;
}

int32_t BackgroundMan::PlayAnim(const char* pszClip, bool bCavern)
{
    BaseMesh* pTarget = ForwardTarget(bCavern);
    const int32_t nClip = pTarget ? pTarget->GetClipIndex(pszClip) : -1;
    // A missing target also gives -1, so pTarget is not null beyond this test.
    if (nClip < 0) return -1;
    // The slot is added, looping, only the first time; a clip that already has one plays with the
    // settings of that slot.
    if (!pTarget->HasAnimSlot(nClip)) pTarget->AddAnim(nClip, 1.0f, true, false, 0.0f, BaseMesh::kEndMode_Loop, 0);
    pTarget->PlayAnim(nClip);
    return nClip;
}

int32_t BackgroundMan::GetAnimIndex(const char* pszClip, bool bCavern)
{
    BaseMesh* pTarget = ForwardTarget(bCavern);
    return pTarget ? pTarget->GetClipIndex(pszClip) : -1;
}

void BackgroundMan::SetAnimSpeedAndTime(const char* pszClip, float fSpeed, float fTime, bool bCavern)
{
    BaseMesh* pTarget = ForwardTarget(bCavern);
    const int32_t nClip = pTarget ? pTarget->GetClipIndex(pszClip) : -1;
    if (nClip < 0) return;
    pTarget->SetAnimSpeed(nClip, fSpeed);
    pTarget->SetAnimTime(nClip, fTime, false);
}

void BackgroundMan::StartAnimSlot(const char* pszClip, bool bCavern)
{
    BaseMesh* pTarget = ForwardTarget(bCavern);
    const int32_t nClip = pTarget ? pTarget->GetClipIndex(pszClip) : -1;
    // Unlike PlayAnim, this does not add a slot, so a clip without one is left alone and nothing
    // is reported.
    if (nClip >= 0 && pTarget->HasAnimSlot(nClip)) pTarget->PlayAnim(nClip);
}

HRESULT BackgroundMan::GetNodeWorldMatrix(const char* pszNode, XMatrix43f& out)
{
    // Reads the background mesh in every case; the cavern's nodes cannot be reached this way.
    BaseMesh* pTarget = ForwardTarget(false);
    if (!pTarget) return E_FAIL;
    return pTarget->GetNodeTransform(pszNode, out) ? S_OK : E_FAIL;
}

void BackgroundMan::SetCavernVisible(bool bVisible)
{
    if (BaseBackground* pBackground = GetBaseBackground()) pBackground->SetCavernVisible(bVisible);
}

bool BackgroundMan::IsBackgroundVisible() const
{
    const BaseBackground* pBackground = GetBaseBackground();
    return pBackground && pBackground->IsBackgroundVisible();
}
