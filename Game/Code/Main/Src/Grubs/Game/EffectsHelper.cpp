/*
 * Runs the frame's smoke work in a fixed order, passing the pause state to the smoke's step and
 * holding back the map while paused.
 */
#include "Grubs/Game/EffectsHelper.h"

#include "Grubs/Cameras/CameraApp.h"
#include "Grubs/Flow/InGameTime.h"
#include "Grubs/Game/GameAppObjects.h"
#include "Grubs/Game/GameServices.h"

#include "Landscape/ILandscape3D.h"

QEL_IMPLEMENT_TASK_CLASS(EffectsHelper, Service, XServiceClass, &CLSID_EffectsHelper);

EffectsHelper::EffectsHelper()
{
    c_pTheInstance = this;
}

EffectsHelper::~EffectsHelper()
{
    // A helper made later has taken the pointer over, and an older one must not clear it.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

uint32_t EffectsHelper::GraphicalUpdate(uint32_t)
{
    // Presentation only: a headless match would step the smoke and scan the land for it unseen.
    if (!CameraApp::DrawsFrames()) return kUpdateNextFrame;
    QelPtr<IXCamera> pView;
    // Without an application the view stays null and is passed on so.
    if (QelHelp::Qel3dAppBase* pApp = CameraApp::Find()) pView.Attach(pApp->GetHeldInterface());
    const bool bPaused = InGameTime::IsPaused();
    if (!bPaused && g_pLodLand) m_Fluid.UpdateObstructionMap();
    m_Smoke.Step(bPaused);
    m_Smoke.UpdateUniforms(pView);
    return kUpdateNextFrame;
}
