#pragma once
// The bouncing arrow over the creature whose turn it is (component kHudComponent_GrubArrow), in
// the current team's colour. It hovers at the height the name plates work out each frame
// (HudMan::GetArrowBaseHeight), so it stands over the plate, the health panel or the creature as
// the name display has it. Each touch-down throws it up at "GrubArrowBounce"; its gravity grows a
// little every frame and starts again at 0.5 past 1.5, and again whenever another team's turn
// shows it, so the bounce changes its rhythm while a turn goes on. Without a current creature it
// is hidden, whatever its slide says.

#include "Grubs/Hud/HudBase.h"
#include "Grubs/Hud/HudSlide.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

class HudGrubPositions;

class HudGrubArrow : public HudBase
{
public:
    static constexpr float kStartGravity = 0.5f;
    static constexpr float kGravityGrowth = 0.00075f;
    static constexpr float kMaxGravity = 1.5f;
    static constexpr float kDepth = -6.0f;

    explicit HudGrubArrow(HudGrubPositions& positions) : m_Positions(positions) {}

    void Initialise() override;
    void Shutdown() override;
    void Show(int32_t nPerFrame) override;
    void Hide(int32_t nPerFrame) override;
    void LoadSettings(const QelScript::Datum& settings) override;
    void GraphicalUpdate(uint32_t uClock) override;

    float GetGravity() const { return m_fGravity; }
    float GetHeight() const { return m_fHeight; }
    int32_t GetColourNumber() const { return m_nColourNumber; }
    const HudSlide& GetSlide() const { return m_Slide; }
    IXMeshInstance* GetArrow() const { return m_pArrow; }

private:
    HudGrubPositions& m_Positions;
    HudSlide m_Slide = {30, 0, 0};
    XVector2f m_ShownOffset = {0.0f, 0.0f};
    XVector2f m_HiddenOffset = {0.0f, 0.0f};
    QelPtr<IXMeshInstance> m_pArrow;
    QelPtr<IXUniformFloat> m_pColour;
    XVector2f m_Size = {1.0f, 1.0f};
    float m_fBounce = 0.0f;
    float m_fSpeed = 0.0f;
    float m_fHeight = 0.0f;
    float m_fGravity = kStartGravity;
    int32_t m_nColourNumber = 0;
    int32_t m_nAppliedTeam = -1;
};
