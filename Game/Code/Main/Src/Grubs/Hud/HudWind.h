#pragma once
// The wind panel in the lower-left corner (component kHudComponent_Wind): one mesh whose material
// shows the wind's strength as bars ("WindstrengthNum", |4 x wind| truncated), its direction by
// flipping the arrow ("ArrowflipNum" 1 for a wind to the left), the current team's colour number
// (+ 4 for a wind to the right, + 8 for no wind: the material's other colour rows) and the time of
// day ("DaytimeNum"). A new wind is taken into the material only while the panel is fully hidden,
// so the reading never changes while the player can see it; the first hidden frame always writes,
// since nothing has been applied yet.

#include "Grubs/Hud/HudBase.h"
#include "Grubs/Hud/HudSlide.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

class HudWind : public HudBase
{
public:
    static constexpr float kNoWind = -999999.0f;
    static constexpr float kScale = 0.16f;

    void Initialise() override;
    void Shutdown() override;
    void Show(int32_t nPerFrame) override;
    void Hide(int32_t nPerFrame) override;
    void LoadSettings(const QelScript::Datum& settings) override;
    void GraphicalUpdate(uint32_t uClock) override;

    float GetAppliedWind() const { return m_fAppliedWind; }
    const HudSlide& GetSlide() const { return m_Slide; }
    IXMeshInstance* GetPanel() const { return m_pPanel; }

private:
    HudSlide m_Slide = {30, 0, 0};
    XVector2f m_ShownPosition = {0.0f, 0.0f};
    XVector2f m_HiddenPosition = {0.0f, 0.0f};
    QelPtr<IXMeshInstance> m_pPanel;
    float m_fAppliedWind = kNoWind;
    float m_fDisplayedWind = kNoWind;
    uint8_t m_uTextAlpha = 255;
    uint8_t m_uIndicatorAlpha = 255;
    float m_fTiltTop = 0.0f;
    float m_fTiltBottom = 0.0f;
    QelPtr<IXUniformFloat> m_pStrength;
    QelPtr<IXUniformFloat> m_pTeamColour;
    QelPtr<IXUniformFloat> m_pArrowFlip;
    QelPtr<IXUniformFloat> m_pDaytime;
};
