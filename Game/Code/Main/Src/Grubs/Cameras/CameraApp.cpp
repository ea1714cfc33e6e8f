/*
 * Looks up the running application afresh on each call, keeping no pointer to it, and derives from
 * it what the cameras need. The one piece of state is the flag that limits the foreign-camera
 * report to a single time.
 */
#include "Grubs/Cameras/CameraApp.h"

#include "Grubs/Game/BaseMesh.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

namespace {

bool g_bForeignHeldCameraReported = false;

}  // namespace

namespace CameraApp {

QelHelp::Qel3dAppBase* Find()
{
    return QelDynamicCast<QelHelp::Qel3dAppBase>(QelHelp::QelAppBase::GetTheApp());
}

bool DrawsFrames()
{
    const QelHelp::Qel3dAppBase* pApp = Find();
    // The null test comes first: it answers true without an application and guards the flag read
    // after it.
    return !pApp || (pApp->GetDisplayFlags() & QelHelp::Qel3dAppBase::kDisplayRenderingEnabled) != 0;
}

QelPtr<XCamera> HeldCamera(QelHelp::Qel3dAppBase& app)
{
    QelPtr<IXCamera> pHeld;
    pHeld.Attach(app.GetHeldInterface());
    QelPtr<XCamera> pCamera = QelDynamicCast<XCamera>(static_cast<IXCamera*>(pHeld));
    // Holding no camera at all is a quiet null; a report needs a held object that fails the cast.
    if (pHeld && !pCamera && !g_bForeignHeldCameraReported) {
        g_bForeignHeldCameraReported = true;
        QelAssertFailed(__FILE__, __LINE__, "QelDynamicCast<XCamera>(pHeld) != 0");
    }
    return pCamera;
}

HRESULT CreateRig(const char* pszName, QelPtr<IXMeshInstance>& pOut)
{
    if (!Qelmo::Exists() || !QelPtr<IXUnknown>(Qelmo::Get()->GetInstance(CLSID_XGraphicalResourceManager)))
        return S_FALSE;
    return BaseMesh::CreateResourceInstance(pszName, kRigLayers, pOut);
}

}  // namespace CameraApp
