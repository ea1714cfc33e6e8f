/*
 * Drives the view from an animated rig by copying its eye and aim nodes on each graphical update
 * while Playing or Hold is set. Start must have made the rig first; without one the update returns
 * early and Finished is never set. Hold keeps the camera posed and blocks the finish until
 * StartIntro clears it.
 */
#include "Grubs/Cameras/IntroCam.h"

#include "Grubs/Cameras/CameraApp.h"
#include "Grubs/Cameras/CameraHelpers.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(IntroCam, LocalCamera, XEntityClass, &CLSID_IntroCam);

namespace {

constexpr const char* kIntroClip = "In";

// The translation of a node of the rig; false when the rig has no such node.
bool NodePosition(IXMeshInstance& rig, const char* pszNode, XVector3f& position)
{
    XMatrix43f matrix;
    if (XFAILED(rig.GetNodeMatrix(pszNode, matrix))) return false;
    // The fourth row of the matrix holds the translation.
    position = {matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]};
    return true;
}

}  // namespace

void IntroCam::Start()
{
    LocalCamera::Start();
    QelPtr<IXMeshInstance> pRig;
    const HRESULT hRes = CameraApp::CreateRig("Camera", pRig);
    if (XFAILED(hRes)) QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes) && \"Failed to create camera intro mesh\"");
    m_pRig = pRig;
    m_nPlay = -1;
    // Only x is shifted: a landscape 1000 wide puts the rig at x = 500.
    if (m_pRig) m_pRig->SetPosition(CameraHelpers::GetWorldExtent().fLandscapeWidth * 0.5f, 0.0f, 0.0f);
}

int32_t IntroCam::FindIntroClip() const
{
    int32_t nClip = -1;
    if (!m_pRig || XFAILED(m_pRig->GetAnimIndex(kIntroClip, &nClip))) return -1;
    return nClip;
}

void IntroCam::StartIntro()
{
    m_nPlay = -1;
    const int32_t nClip = FindIntroClip();
    // A missing clip or a failed play leaves -1, which the next graphical update takes as already
    // done.
    if (nClip >= 0 && XFAILED(m_pRig->PlayAnimIndex(nClip, 1.0f, false, &m_nPlay))) m_nPlay = -1;
    SetFlag(kIntroFlag_Hold, false);
    SetFlag(kIntroFlag_Playing, true);
}

void IntroCam::PoseAtIntroStart()
{
    const int32_t nClip = FindIntroClip();
    if (nClip >= 0) m_pRig->SetAnimIndex(nClip, 0.0f, 1.0f);
    SetFlag(kIntroFlag_Hold, true);
}

uint32_t IntroCam::GraphicalUpdate(uint32_t)
{
    if (!m_pRig || !(TestFlag(kIntroFlag_Playing) || TestFlag(kIntroFlag_Hold))) return 0;
    XVector3f eye{}, lookAt{};
    // Both nodes must be read before either is written, so a rig lacking one leaves the view
    // unchanged.
    if (NodePosition(*m_pRig, "Cam", eye) && NodePosition(*m_pRig, "Aim", lookAt)) {
        SetPosition(eye.x, eye.y, eye.z);
        SetLookAt(lookAt.x, lookAt.y, lookAt.z);
    }
    // The test for -1 comes first, so IsAnimDone is asked only about a play that started.
    const bool bDone = m_nPlay < 0 || m_pRig->IsAnimDone(m_nPlay);
    if (bDone && !TestFlag(kIntroFlag_Hold)) {
        SetFlag(kIntroFlag_Playing, false);
        SetFlag(kIntroFlag_Finished, true);
    }
    return 0;
}
