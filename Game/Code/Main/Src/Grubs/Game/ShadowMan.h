#pragma once
// Keeps the two shadow maps pointed at what is on screen. The render-pass script has the passes
// "ForegroundShadow" and "BackgroundShadow", drawn from the application's foreground and
// background shadow cameras. Every frame the manager switches both passes on or off by the
// shadow-quality setting and fits each shadow camera's orthographic projection around the slice
// of its layer's view that lies between the near and far faces of a box the current scene gives
// (the bounds). FindLightLocator chooses the two layers and aims both shadow cameras along the
// scene's "LightLocator" node.
//
// The screens and the world code that set a scene up call FindLightLocator and then write the
// bounds. In an application that draws no frames (a headless match) a frame does nothing. A
// graphical-pass service and a singleton; main thread only.

#include "XBase/QelPtr.h"
#include "XMath/XVector3.h"
#include "app/Service.h"

#include <cstdint>

inline constexpr GUID CLSID_ShadowMan = QelMakeGuid("{E1CB5F5C-BC86-4E16-9D07-E305260883D0}");

class IXCamera;
class XCamera;

// A box by two opposite corners.
struct ShadowBounds
{
    XVector3f corner0{0.0f, 0.0f, 0.0f};
    XVector3f corner1{0.0f, 0.0f, 0.0f};
};

class ShadowMan : public Service
{
    QEL_DECLARE_TASK_CLASS(XServiceClass)

    // The quality the last frame saw before any frame: "Undefined".
    static constexpr int32_t kUndefinedQuality = 4;
    // How far the eye and the target of a shadow camera lie from the light locator.
    static constexpr float kLightDistance = 1000.0f;

    // A second manager is reported ("c_pTheInstance == NULL") and replaces the instance.
    ShadowMan();
    ~ShadowMan() override;

    static ShadowMan* GetInstance() { return c_pTheInstance; }

    uint32_t GetUpdateFlags() override { return kUpdateFlagGraphical; }
    // The passes by the quality, then the two fits; answers kUpdateNextFrame.
    uint32_t GraphicalUpdate(uint32_t uTime) override;

    // The light direction from the first layer's "LightLocator" (else the second's), both shadow
    // cameras aimed along it, and the two layers' cameras as the view cameras. Without a locator
    // the direction and the aim stay; the view cameras are replaced all the same.
    void FindLightLocator(const char* pszForegroundLayer, const char* pszBackgroundLayer);
    // The shadow camera's orthographic projection around the part of the view camera's view
    // between the box's z faces. A corner ray (nearly) parallel to a face leaves the shadow camera
    // as it was (reported once).
    static void FitShadowCamera(XCamera& view, XCamera& shadow, const ShadowBounds& bounds);

    const XVector3f& GetLightDirection() const { return m_LightDirection; }
    ShadowBounds& ForegroundBounds() { return m_ForegroundBounds; }
    ShadowBounds& BackgroundBounds() { return m_BackgroundBounds; }
    IXCamera* GetForegroundView() const { return m_pForegroundView; }
    IXCamera* GetBackgroundView() const { return m_pBackgroundView; }

    // The quality remembered across frames back to "Undefined" (tests).
    static void ForgetLastQuality() { s_LastQuality = kUndefinedQuality; }

private:
    static inline ShadowMan* c_pTheInstance = nullptr;
    static inline int32_t s_LastQuality = kUndefinedQuality;

    QelPtr<IXCamera> m_pBackgroundView;
    QelPtr<IXCamera> m_pForegroundView;
    XVector3f m_LightDirection{0.0f, 0.0f, 0.0f};
    ShadowBounds m_ForegroundBounds;
    ShadowBounds m_BackgroundBounds;
};
