/*
 * Makes a mesh of lights from a named resource, walks its scene graph to hand the lights it finds
 * to the lit layers, and drives the mesh's clip from the game clock. LoadLightSet runs the whole
 * chain: clear, create, start the clip, then apply an action that calls back for the lights. After
 * that GraphicalUpdate only moves the clip's time on. A clip index of -1 is the shared sign that
 * nothing plays.
 */
#include "Grubs/World/LandscapeLights.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/GameRenderAccess.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"

#include "XRm/SceneScript.h"

#include "XS/XPsLight.h"

#include "XCtr/XAction.h"
#include "XCtr/XActionDispatchTable.h"
#include "XCtr/XActionMethods.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

#include "app/IXResourceManagers.h"

#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(LandscapeLights, BaseManager, XEntityClass, &CLSID_LandscapeLights);

namespace {

// The action hands over a plain container. The cast holds because LoadLightSet registers this
// method for the XPsLight class and what inherits from it.
HRESULT AddFoundLightToLayers(XActionBase*, XContainer* pContainer)
{
    return LandscapeLights::AddLightToLayers(static_cast<XPsLight*>(pContainer));
}

}  // namespace

LandscapeLights::LandscapeLights()
{
    if (c_pTheInstance != nullptr)
        QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    else
        c_pTheInstance = this;
}

LandscapeLights::~LandscapeLights()
{
    // Only the instance forgets itself: a second manager made while the first lived must not
    // leave the game without one.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

void LandscapeLights::LoadLightSet(const char* pszName)
{
    ClearLights();
    QelPtr<IXMeshInstance> pRig;
    if (!pszName || XFAILED(BaseMesh::CreateResourceInstance(pszName, kRigLayer, pRig)) || !pRig) return;
    m_pRig = pRig;
    StartAnimation();

    XContainer* pRoot = BaseMesh::GraphRootOf(m_pRig);
    QelPtr<IXAction> pAction = pRoot ? CreateGameObject<IXAction>(CLSID_XAction, IID_IXAction) : nullptr;
    if (!pAction) return;
    XPsLight::c_class.EnsureInitialised();
    pAction->GetDispatchTable()->AddMethod(&XPsLight::c_class, &AddFoundLightToLayers, kActionBind_Inherit);
    pAction->Apply(pRoot);
}

void LandscapeLights::ClearLights()
{
    m_pRig = nullptr;
    m_nClip = -1;
    m_fClipTime = 0.0f;
    m_fClipSpeed = 0.0f;
    SceneScript* pScript = GameRender::GetSceneScript();
    for (const char* pszLayer : kLitLayers)
        if (SceneLayer* pLayer = pScript ? pScript->FindLayer(pszLayer) : nullptr) pLayer->ClearLights();
}

int32_t LandscapeLights::AddLightToLayers(XPsLight* pLight)
{
    SceneScript* pScript = GameRender::GetSceneScript();
    for (const char* pszLayer : kLitLayers)
        if (SceneLayer* pLayer = pScript && pLight ? pScript->FindLayer(pszLayer) : nullptr) pLayer->AddLight(pLight);
    return 0;
}

void LandscapeLights::StartAnimation()
{
    if (!m_pRig) return;
    m_pRig->StopAnim(-1);
    // Reset before the lookup, so a rig without the clip stays marked as not playing and
    // GraphicalUpdate leaves it alone.
    m_nClip = -1;
    int32_t nClip = -1;
    if (XFAILED(m_pRig->GetAnimIndex(kClipName, &nClip)) || nClip < 0) return;
    const float fDayLength = MatchSpec::GetDayNightDuration(static_cast<uint32_t>(MatchSpec::GetCurrentRoundIndex()));
    m_nClip = nClip;
    m_fClipLength = m_pRig->GetAnimDuration(nClip);
    // Clip seconds per game second: a 60 second clip over a 120 second day runs at 0.5. A day
    // length of 0 gives speed 0, and the lights stand still at their starting time.
    m_fClipSpeed = fDayLength > 0.0f ? m_fClipLength / fDayLength : 0.0f;
    m_fClipTime = 0.0f;
    if (const BaseRoundStats* pRound = BaseRoundStats::GetInstance()) m_fClipTime = pRound->GetTimeOfDay() * m_fClipLength;
    m_uLastClock = GameClock();
    m_pRig->SetAnimIndex(m_nClip, m_fClipTime, 1.0f);
}

uint32_t LandscapeLights::GraphicalUpdate(uint32_t)
{
    if (!m_pRig || m_nClip == -1) return 0;
    const uint32_t uClock = GameClock();
    // A clock put back (a new match, a restored snapshot) moves nothing.
    if (uClock > m_uLastClock) {
        // The clock counts milliseconds: 500 of them at speed 0.5 move the clip by 0.25 seconds.
        m_fClipTime += static_cast<float>(uClock - m_uLastClock) / 1000.0f * m_fClipSpeed;
        if (m_fClipLength > 0.0f) m_fClipTime = std::fmod(m_fClipTime, m_fClipLength);
    }
    // Stored even when the clock went back, so the next update measures from the new time.
    m_uLastClock = uClock;
    m_pRig->SetAnimIndex(m_nClip, m_fClipTime, 1.0f);
    return 0;
}
