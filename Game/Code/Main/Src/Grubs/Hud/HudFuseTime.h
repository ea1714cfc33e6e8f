#pragma once
// The pop-up with the fuse time the player has just chosen for a timed weapon, beside the creature
// whose turn it is (component kHudComponent_FuseTime): a plate with the seconds, in the team's
// colours, that pulses once, stays for 60 frames, then fades and drops away. It sits on the side
// the creature faces, latched while it is not leaving, so a creature that turns while the pop-up
// goes does not move it across; it keeps 25 units inside the HUD, pulled in along the line to the
// HUD's centre.
//
// Facings here are the HUD's: 0 right, 1 left, 2 none (no creature). The creature's own facing
// (0 left, 1 right) is turned into it in one place, FacingOf.

#include "Grubs/Hud/HudBase.h"
#include "Grubs/Hud/HudPulser.h"
#include "Grubs/Hud/HudSlide.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

class HudGrubPositions;

class HudFuseTime : public HudBase
{
public:
    enum eFacing : int32_t
    {
        kFacing_Right = 0,
        kFacing_Left = 1,
        kFacing_None = 2,
    };
    static constexpr int32_t kDisplayFrames = 60;
    static constexpr float kEdgeInset = 25.0f;

    explicit HudFuseTime(HudGrubPositions& positions) : m_Positions(positions) {}

    void Initialise() override;
    void Shutdown() override;
    void Show(int32_t nPerFrame) override;
    void Hide(int32_t nPerFrame) override;
    void LoadSettings(const QelScript::Datum& settings) override;
    void GraphicalUpdate(uint32_t uClock) override;

    // The pop-up (again) with the fuse time in milliseconds: 60 frames from now, the pulse going
    // on from where it is.
    void Start(uint32_t uFuseMs);

    // The HUD facing of a creature facing (0 left, 1 right); none for any other value.
    static int32_t FacingOf(int32_t nGrubFacing);
    // The current creature's HUD facing; none without one.
    static int32_t CurrentFacing();
    // The point moved, when it is closer than the inset to an edge of the HUD of that size, along
    // the line from the HUD's centre onto the edge of the inset rectangle it crosses first.
    static XVector2f KeepInside(const XVector2f& point, float fWidth, float fHeight);

    bool IsActive() const { return m_bActive; }
    int32_t GetDisplayCounter() const { return m_nDisplayCounter; }
    int32_t GetFacing() const { return m_nFacing; }
    const HudPulser& GetPulser() const { return m_Pulser; }
    IXTextInstance* GetText() const { return m_pText; }
    IXMeshInstance* GetPlate() const { return m_pPlate; }

private:
    void HideInstances();

    HudSlide m_SlideA;
    HudSlide m_SlideB;
    HudGrubPositions& m_Positions;
    HudPulser m_Pulser;
    bool m_bActive = false;
    int32_t m_nDisplayCounter = 0;
    int32_t m_nFacing = kFacing_None;
    float m_fSize = 1.0f;
    float m_fPulseSize = 0.0f;
    int32_t m_nPulseLength = 1;
    float m_fAnimDistance = 0.0f;
    XVector2f m_Offset = {0.0f, 0.0f};
    QelPtr<IXTextInstance> m_pText;
    QelPtr<IXMeshInstance> m_pPlate;
};
