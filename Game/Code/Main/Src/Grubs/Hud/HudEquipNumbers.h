#pragma once
// One small number in a name-plate box floating at a world point (component
// kHudComponent_EquipNumbers): the seconds left on a timed payload and the like. Game code sets the
// value and the point each step (HudMan::ShowEquipNumbers); the text is formatted again only when
// the value changes, in the current team's colours, and the box is sized to the text. Values and
// points are kept while the component is off, so they show at once when it is switched on. The
// value starts at 0, shown as "0".

#include "Grubs/Hud/HudBase.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

class HudGrubPositions;

class HudEquipNumbers : public HudBase
{
public:
    static constexpr float kTextScale = 10.0f;

    explicit HudEquipNumbers(HudGrubPositions& positions) : m_Positions(positions) {}

    void Initialise() override;
    void Shutdown() override;
    void Show(int32_t nPerFrame) override;
    void Hide(int32_t nPerFrame) override;
    void LoadSettings(const QelScript::Datum& /*settings*/) override {}
    void GraphicalUpdate(uint32_t uClock) override;

    // The number (formatted "%u") at the world point, moved by the offset in world units.
    void SetNumber(uint32_t uValue, const XVector2f& position, const XVector2f& offset);

    uint32_t GetValue() const { return m_uValue; }
    bool IsShown() const { return m_bShown; }
    IXTextInstance* GetText() const { return m_pText; }
    IXMeshInstance* GetBox() const { return m_pBox; }

private:
    void SetShown(bool bShown);
    void FormatValue();

    bool m_bShown = false;
    XVector2f m_Position = {0.0f, 0.0f};
    XVector2f m_Offset = {0.0f, 0.0f};
    uint32_t m_uValue = 0;
    QelPtr<IXTextInstance> m_pText;
    QelPtr<IXMeshInstance> m_pBox;
    HudGrubPositions& m_Positions;
};
