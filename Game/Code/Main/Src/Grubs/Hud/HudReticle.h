#pragma once
// The aiming target of the creature whose turn it is (component kHudComponent_Reticle): a mesh at a
// fixed HUD distance from the aim point along the aim, in the current team's colour. Shown, it
// flies out from the aim point over "ReticleAnimTime" seconds, turning once and growing from
// nothing to "ReticleScale"; hidden, it snaps back, so the next show replays the fly-out.
//
// The fly-out's frames are the seconds x 30.30303, truncated, kept between 1 and 255 (a longer
// or shorter setting is reported): the slide counts frames in a byte.

#include "Grubs/Hud/HudBase.h"
#include "Grubs/Hud/HudSlide.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

class HudReticle : public HudBase
{
public:
    static constexpr float kFramesPerSecond = 30.30303f;

    void Initialise() override;
    void Shutdown() override;
    void Show(int32_t nPerFrame) override;
    void Hide(int32_t nPerFrame) override;
    void LoadSettings(const QelScript::Datum& settings) override;
    void GraphicalUpdate(uint32_t uClock) override;

    // The point at the aim distance from the creature and the unit aim direction (HudMan::SetAim).
    void SetAim(const XVector3f& point, const XVector3f& direction);

    // The frames of a fly-out of that many seconds (1 to 255; reported outside).
    static uint8_t FramesOf(float fSeconds);

    const HudSlide& GetSlide() const { return m_Slide; }
    float GetLength() const { return m_fLength; }
    IXMeshInstance* GetMesh() const { return m_pReticle; }

private:
    HudSlide m_Slide = {5, 0, 0};
    XVector2f m_ShownOffset = {69.0f, 0.0f};
    XVector2f m_HiddenOffset = {0.0f, 0.0f};
    QelPtr<IXMeshInstance> m_pReticle;
    QelPtr<IXUniformFloat> m_pColour;
    float m_fLength = 69.0f;
    float m_fScale = 1.0f;
    XVector3f m_AimPoint = {0.0f, 0.0f, 0.0f};
    XVector3f m_AimDirection = {1.0f, 0.0f, 0.0f};
};
