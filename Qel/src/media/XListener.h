#pragma once
// The 3-D ear: its position, velocity and orientation (forward and up), which the audio manager's
// Update hands to the mixer, and an engine camera that looks from the position towards
// position + 2 x forward with the same up vector. The audio manager's Initialise makes it.
//
// The set operations, GetOrientation and GetVelocity answer E_FAIL after doing their work;
// GetPosition answers 0. Without its camera (the camera class not registered) every operation
// reports "m_pListCam" and still keeps the vectors.

#include "app/IXCamera.h"
#include "app/IXMediaManagers.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

inline constexpr GUID CLSID_XListener = QelMakeGuid("{2E0DA333-C8AD-40EC-A97F-EA0332C73221}");

class XListener : public QelObject<IXListener, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    XListener();

    QEL_BEGIN_INTERFACE_MAP(XListener)
        QEL_INTERFACE_ENTRY(IXListener)
        QEL_INTERFACE_ENTRY(IXTypedObject)
    QEL_END_INTERFACE_MAP()

    HRESULT SetPosition(const XVector3f& position) override;
    HRESULT SetOrientation(const XVector3f& forward, const XVector3f& up) override;
    HRESULT SetVelocity(const XVector3f& velocity) override;
    HRESULT GetPosition(XVector3f* pPosition) override;
    HRESULT GetOrientation(XVector3f* pForward, XVector3f* pUp) override;
    HRESULT GetVelocity(XVector3f* pVelocity) override;
    const XMatrix4f& GetViewMatrix() override;

    IXCamera* GetCamera() const { return m_pListCam; }

protected:
    ~XListener() override = default;

private:
    bool HasCamera() const;
    void AimCamera();

    QelPtr<IXCamera> m_pListCam;
    XVector3f m_position = {0.0f, 0.0f, 0.0f};
    XVector3f m_velocity = {0.0f, 0.0f, 0.0f};
    XVector3f m_up = {0.0f, 1.0f, 0.0f};
    XVector3f m_forward = {0.0f, 0.0f, 1.0f};
};
