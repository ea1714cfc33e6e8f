// The view side's last steps of a graphical pass: the shake clip, and the shown camera's view
// composed into the scene's engine camera with the sound listener and the post-processing
// settings following it.

#include "Grubs/Cameras/BadCameraMan.h"

#include "Grubs/Cameras/BaseCamera.h"
#include "Grubs/Cameras/CameraHelpers.h"
#include "Grubs/Cameras/CameraVector.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Game/DofTweaks.h"

#include "app/IXMediaManagers.h"

#include "XBase/QelmoImpl.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

constexpr const char* kShakeClip = "Shake";
constexpr const char* kShakerNode = "Shaker";
// The listener's height in front of the landscape, whatever the view's distance.
constexpr float kListenerZ = 100.0f;
// A pass's 33 ms steps, held to this after a long stall.
constexpr float kMaxBlendSteps = 30.0f;

// The number of 33 ms steps in the pass: a first pass after a pause would blend at once, and a
// clock that gives no number must not poison the view.
float BlendSteps(float fElapsedSeconds)
{
    const float f = fElapsedSeconds / 0.033f;
    if (f != f) return 1.0f;
    return std::clamp(f, 0.0f, kMaxBlendSteps);
}

XCameraFrustum BlendFrustum(const XCameraFrustum& to, const XCameraFrustum& from, float t)
{
    const float s = 1.0f - t;
    XCameraFrustum blended = to;
    blended.fLeft = to.fLeft * t + from.fLeft * s;
    blended.fRight = to.fRight * t + from.fRight * s;
    blended.fBottom = to.fBottom * t + from.fBottom * s;
    blended.fTop = to.fTop * t + from.fTop * s;
    return blended;
}

// The program's audio manager when it has started one; looking never makes one.
IXAudioManager* FindAudioManager()
{
    if (!Qelmo::Exists()) return nullptr;
    IXUnknown* pObject = Qelmo::Get()->FindInstance(CLSID_XAudioManager);
    if (!pObject) return nullptr;
    void* pv = nullptr;
    if (XFAILED(pObject->QueryInterface(IID_IXAudioManager, &pv))) return nullptr;
    // The object manager holds the instance; the query's reference is handed straight back.
    IXAudioManager* pAudio = static_cast<IXAudioManager*>(pv);
    pAudio->Release();
    return pAudio;
}

}  // namespace

// A shake lasts as long as the clip plays; without a rig there is no clip, so the amount goes at
// once and the view stays plain.
void BadCameraMan::ShakeStep()
{
    IXMeshInstance* pRig = m_pCameraActions;
    if (m_bNewShakePending) {
        m_bNewShakePending = false;
        if (pRig && m_nShakePlay >= 0 && !pRig->IsAnimDone(m_nShakePlay)) pRig->StopAnim(m_nShakePlay);
        m_nShakePlay = -1;
        if (pRig && XFAILED(pRig->PlayAnim(kShakeClip, 1.0f, false, &m_nShakePlay))) m_nShakePlay = -1;
        if (m_nShakePlay < 0) m_fShakeAmount = 0.0f;
        return;
    }
    if (m_nShakePlay >= 0 && pRig && !pRig->IsAnimDone(m_nShakePlay)) return;
    m_nShakePlay = -1;
    m_fShakeAmount = 0.0f;
}

bool BadCameraMan::ReadShakeOffset(XVector3f& offset) const
{
    XMatrix43f matrix;
    if (!m_pCameraActions || XFAILED(m_pCameraActions->GetNodeMatrix(kShakerNode, matrix))) return false;
    offset = {matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]};
    return true;
}

void BadCameraMan::ComposeView()
{
    const BaseCamera* pSource = GetShownCamera();
    if (!pSource) return;
    XVector3f P = pSource->GetPosition();
    XVector3f L = pSource->GetLookAt();
    XCameraFrustum J = pSource->GetProjection();
    const float f = BlendSteps(m_fElapsed);

    // The scene camera still holds the last frame's view: each pass closes a share of the gap,
    // and the share grows as the blend factor does.
    if (m_fBlendFactor < 1.0f) {
        const float t = std::min(f * m_fBlendFactor, 1.0f);
        if (m_pSceneCamera) {
            P = CameraVector::Blend(P, m_pSceneCamera->GetPosition(), t);
            L = CameraVector::Blend(L, m_pSceneCamera->GetTarget(), t);
            J = BlendFrustum(J, m_pSceneCamera->GetFrustum(), t);
        }
        float fIncrement = 0.0f;
        CameraHelpers::ReadCameraFloat(fIncrement, "BlendSpeedIncrement");
        m_fBlendFactor = std::min(m_fBlendFactor + fIncrement * f, 1.0f);
    }

    // Only the look-at shakes; the eye stays.
    XVector3f T{};
    if (m_fShakeAmount > 0.0f && ReadShakeOffset(T)) {
        const float k = CameraHelpers::GetCameraSettingForDistance(P.z, nullptr, "ShakeFactor");
        L = CameraVector::Sub(L, CameraVector::Scale(T, m_fShakeAmount * k));
        CameraHelpers::ClampCameraLookAt(L, P, 1.0f);
    }

    if (m_pSceneCamera) {
        m_pSceneCamera->SetPosition(P.x, P.y, P.z);
        m_pSceneCamera->SetTarget(L.x, L.y, L.z);
        m_pSceneCamera->SetFrustum(J);
        PlaceListener();
    }
    UpdateDofTweaks(P.z);
}

void BadCameraMan::PlaceListener() const
{
    IXAudioManager* pAudio = FindAudioManager();
    if (!pAudio || !pAudio->GetListener()) return;
    const XVector3f& position = m_pSceneCamera->GetPosition();
    const XVector3f forward = CameraVector::Sub(m_pSceneCamera->GetTarget(), position);
    pAudio->SetListener({position.x, position.y, kListenerZ}, forward, m_pSceneCamera->GetUp());
}

// Headless runs and tests without themes keep the settings as they are: there is no theme to read
// them for. While the front end's settings are in force they are the front end's, as they are for
// the effects manager.
void BadCameraMan::UpdateDofTweaks(float fDistance) const
{
    if (g_bFrontEndDofActive || ResourceGroupMan::GetGroupCount(kResourceType_Theme) == 0) return;
    const char* pszTheme = ThemeMan::GetThemeName();
    std::array<float, DofTweaks::kFloatCount> values = g_DofTweaks.ToArray();
    float afTweaks[CameraHelpers::kDofTweakKeyCount];
    CameraHelpers::GetDofTweaksForDistance(fDistance, pszTheme, afTweaks);
    std::copy(std::begin(afTweaks), std::end(afTweaks), values.begin());
    g_DofTweaks.Assign(values);
}
