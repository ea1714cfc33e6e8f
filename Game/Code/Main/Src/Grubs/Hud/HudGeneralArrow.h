#pragma once
// A pointer arrow in the current team's colour beside the creature whose turn it is (component
// kHudComponent_GeneralArrow): the tossing gadgets point it in the direction they will throw. The
// gadget gives the arrow's offset from the creature in world units and its angle through the HUD
// manager (SetGeneralArrowOffset, SetGeneralArrowAngle) and switches the component on while it
// needs it. The horizontal offset is mirrored when the creature faces left, so the arrow stays in
// front of it; the gadget icon stands on the other side.

#include "Grubs/Hud/HudBase.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

class HudGrubPositions;

class HudGeneralArrow : public HudBase
{
public:
    static constexpr float kPlateSize = 0.05f;
    static constexpr float kArrowScale = 0.2f;

    explicit HudGeneralArrow(HudGrubPositions& positions) : m_Positions(positions) {}

    void Initialise() override;
    void Shutdown() override;
    void Show(int32_t nPerFrame) override;
    void Hide(int32_t nPerFrame) override;
    void LoadSettings(const QelScript::Datum& /*settings*/) override {}
    void GraphicalUpdate(uint32_t uClock) override;

    void SetOffset(float x, float y) { m_Offset = {x, y}; }
    // The arrow's turn about the screen's axis, radians.
    void SetAngle(float fAngle);

    XVector2f GetOffset() const { return m_Offset; }
    float GetAngle() const { return m_fAngle; }
    IXMeshInstance* GetPlate() const { return m_pPlate; }
    IXMeshInstance* GetArrow() const { return m_pArrow; }

    // Where the arrow stands for a creature at p (HUD units) with the unit size u and the HUD's
    // facing (HudFuseTime: 1 left).
    static XVector2f PlaceBeside(const XVector2f& p, const XVector2f& u, const XVector2f& offset, int32_t nFacing);

private:
    void SetVisible(bool bVisible);

    HudGrubPositions& m_Positions;
    QelPtr<IXMeshInstance> m_pPlate;
    QelPtr<IXMeshInstance> m_pArrow;
    QelPtr<IXUniformFloat> m_pColour;
    XVector2f m_Offset = {0.0f, 0.0f};
    float m_fAngle = 0.0f;
};
