#pragma once
// The shot power bar at the creature's aim (component kHudComponent_Power): a bar mesh hung on a
// locator mesh, placed at the aim point's place on the HUD, turned to the aim and coloured by the
// current creature's shot strength and by a warning that a full-power shot of the held equipment
// would hit something within "PowerBarSelfHarmDist" of the shooter.
//
// The warning is drawing only: the test follows the shot's path through the physics manager's
// segment casts in the graphical pass and changes nothing of the world. It reads the equipment's
// tuning once each time the held equipment changes (so a tree missing a key is reported once),
// and it stops after kMaxSelfHarmSteps steps: a slow shot, or one that falls back towards the
// shooter, would otherwise never leave the distance.

#include "Grubs/Hud/HudBase.h"
#include "Grubs/Hud/HudSlide.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

class HudPowerBar : public HudBase
{
public:
    static constexpr uint32_t kMaxSelfHarmSteps = 200;
    // What the test's casts answer to (the shot's own mask).
    static constexpr uint32_t kSelfHarmMask = 29;

    void Initialise() override;
    void Shutdown() override;
    void Show(int32_t nPerFrame) override;
    void Hide(int32_t nPerFrame) override;
    void LoadSettings(const QelScript::Datum& settings) override;
    void GraphicalUpdate(uint32_t uClock) override;

    // The aim point and direction (HudMan::SetAim); the angle is atan(y / x), plus pi for a
    // direction to the left.
    void SetAim(const XVector3f& point, const XVector3f& direction);
    float GetAngle() const { return m_fAngle; }

    // What the test needs of an equipment's tuning; read when the held equipment changes.
    struct ShotTuning
    {
        int32_t nEquipId = -1;
        bool bUsable = false;
        float fGravityFactor = 0.0f;
        float fWindFactor = 0.0f;
        float fMass = 0.0f;
        float fMaxShotPower = 0.0f;
        XVector2f halfExtents = {0.0f, 0.0f};
    };

    // Whether a full-power shot of the equipment from the current creature, along the aim, would
    // hit something within the self-harm distance.
    bool WouldHarmShooter(int32_t nEquipId);
    // The same for a shot of that tuning.
    bool WouldHarmShooter(const ShotTuning& tuning) const;

    const HudSlide& GetSlide() const { return m_Slide; }
    bool HasPlayed() const { return m_bPlayed; }
    IXMeshInstance* GetBar() const { return m_pBar; }
    IXMeshInstance* GetLocator() const { return m_pLocator; }

private:
    const ShotTuning& TuningOf(int32_t nEquipId);
    void ReleaseInstances();

    HudSlide m_Slide = {30, 0, 0};
    QelPtr<IXMeshInstance> m_pBar;
    QelPtr<IXMeshInstance> m_pLocator;
    QelPtr<IXUniformFloat> m_pStrength;
    QelPtr<IXUniformFloat> m_pSelfHarm;
    float m_fOffset = 0.0f;
    XVector3f m_AimPoint = {0.0f, 0.0f, 0.0f};
    XVector3f m_AimDirection = {1.0f, 0.0f, 0.0f};
    float m_fAngle = 0.0f;
    float m_fSelfHarmDist = 40.0f;
    float m_fSelfHarmSpread = 0.08f;
    float m_fReticleLength = 1.0f;
    float m_fReticleAnimTime = 0.0f;
    bool m_bPlayed = false;
    ShotTuning m_Tuning;
};
