/*
 * Keeps a position, a velocity and two direction vectors, and mirrors all but the velocity into a
 * camera it owns. The setters store their values first and then touch the camera if there is one,
 * so the getters answer from the stored vectors even without it. Only GetViewMatrix needs the
 * camera for its answer.
 */
#include "media/XListener.h"

#include "media/MediaClassSetup.h"
#include "media/XSoundLibrary.h"

#include "XS/XCamera.h"

#include "XBase/QelmoImpl.h"

MEDIA_IMPLEMENT_RUNTIME_CLASS(XListener, &CLSID_XListener, &g_XSoundUnit);

XListener::XListener()
{
    // Starts null, so that when no camera is made m_pListCam stays empty and HasCamera answers
    // false from then on.
    IXCamera* pCamera = nullptr;
    Qelmo::Get()->CreateInstance(CLSID_XCamera, IID_IXCamera, reinterpret_cast<void**>(&pCamera));
    m_pListCam.Attach(pCamera);
    if (m_pListCam) {
        m_pListCam->SetPosition(m_position.x, m_position.y, m_position.z);
        AimCamera();
    }
}

bool XListener::HasCamera() const
{
    if (m_pListCam) return true;
    QelAssertFailed(__FILE__, __LINE__, "m_pListCam");
    return false;
}

void XListener::AimCamera()
{
    // With position (1, 0, 0) and forward (0, 0, 1) the target is (1, 0, 2).
    m_pListCam->SetTarget(m_position.x + 2.0f * m_forward.x, m_position.y + 2.0f * m_forward.y,
                          m_position.z + 2.0f * m_forward.z);
    m_pListCam->SetUpDirection(m_up.x, m_up.y, m_up.z);
}

HRESULT XListener::SetPosition(const XVector3f& position)
{
    m_position = position;
    if (HasCamera()) m_pListCam->SetPosition(position.x, position.y, position.z);
    return E_FAIL;
}

HRESULT XListener::SetOrientation(const XVector3f& forward, const XVector3f& up)
{
    m_forward = forward;
    m_up = up;
    if (HasCamera()) AimCamera();
    return E_FAIL;
}

HRESULT XListener::SetVelocity(const XVector3f& velocity)
{
    m_velocity = velocity;
    return E_FAIL;
}

HRESULT XListener::GetPosition(XVector3f* pPosition)
{
    // Called for its report only; the position comes from m_position either way.
    HasCamera();
    if (pPosition) *pPosition = m_position;
    return S_OK;
}

HRESULT XListener::GetOrientation(XVector3f* pForward, XVector3f* pUp)
{
    if (pForward) *pForward = m_forward;
    if (pUp) *pUp = m_up;
    return E_FAIL;
}

HRESULT XListener::GetVelocity(XVector3f* pVelocity)
{
    if (pVelocity) *pVelocity = m_velocity;
    return E_FAIL;
}

const XMatrix4f& XListener::GetViewMatrix()
{
    // Static, because the method returns a reference that has to outlive the call.
    static const XMatrix4f kNoView = [] {
        XMatrix4f identity;
        identity.SetIdentity();
        return identity;
    }();
    if (!HasCamera()) return kNoView;
    XCamera* pCamera = QelDynamicCast<XCamera>(static_cast<IXCamera*>(m_pListCam));
    return pCamera ? pCamera->GetViewMatrix() : kNoView;
}
