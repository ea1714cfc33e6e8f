#pragma once
// The turn and round clocks in the lower-right corner (component kHudComponent_Timer): the turn
// time in whole seconds ("45", "2:05" from 100 s on) in the current team's colours, and the round
// time in minutes and seconds. In the last five seconds of a turn the number swells and reddens
// once a second and, when the turn logic has switched the sound on (SetOptionB), ticks with
// "Fracas/Weapons/FiveSecondCountdown"; in the last five seconds of the round the round time
// flashes. A time-attack round shows the team's running time in place of the turn time, and a
// racing round the team's time in place of the round time ("%d:%02d.%02d").
//
// The team's running time is the round statistics' time used by the team (seconds).
//
// In an application that draws no frames (a headless match) neither text is laid out, placed or
// coloured; the count-down ticks as it does drawn.

#include "Grubs/Hud/HudBase.h"
#include "Grubs/Hud/HudSlide.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XMath/XColor.h"
#include "XMath/XVector2.h"

class HudTimer : public HudBase
{
public:
    static constexpr const char* kCountdownSound = "Fracas/Weapons/FiveSecondCountdown";
    // Round kinds and types that change what the clocks show.
    static constexpr uint32_t kPlayMode_TimeAttack = 3;
    static constexpr uint32_t kGameType_Racing = 2;

    void Initialise() override;
    void Shutdown() override;
    void Show(int32_t nPerFrame) override;
    void Hide(int32_t nPerFrame) override;
    void LoadSettings(const QelScript::Datum& settings) override;
    void GraphicalUpdate(uint32_t uClock) override;
    void SetOptionB(int32_t nOption) override { m_bSoundOn = nOption != 0; }

    // "%d:%02d.%02d": minutes, seconds and hundredths of the milliseconds.
    static void FormatTeamTime(float fMilliseconds, char (&szText)[32]);
    // Each byte of the colour moved towards the target's by f (truncated); alpha kept.
    static XColor4ub Blend(const XColor4ub& colour, const XColor4ub& target, float f);

    IXTextInstance* GetTurnText() const { return m_pTurnText; }
    IXTextInstance* GetRoundText() const { return m_pRoundText; }
    const HudSlide& GetSlide() const { return m_Slide; }

private:
    struct Colours
    {
        XColor4ub top;
        XColor4ub bottom;
    };

    // The count-down ticks from here whether or not the text is drawn.
    void DrawTurnText(const Colours& team, bool bDrawn);
    void DrawRoundText();
    void PlayCountdown(int32_t nSecond);
    static Colours TeamColoursOf(int32_t nTeam, uint8_t uAlpha);

    HudSlide m_Slide = {30, 0, 0};
    XVector2f m_ShownOffset = {0.0f, 0.0f};
    XVector2f m_HiddenOffset = {0.0f, 0.0f};
    QelPtr<IXTextInstance> m_pTurnText;
    QelPtr<IXTextInstance> m_pRoundText;
    XVector2f m_TurnPos = {0.0f, 0.0f};
    XVector2f m_TurnSize = {0.0f, 0.0f};
    XVector2f m_RoundPos = {0.0f, 0.0f};
    XVector2f m_RoundSize = {0.0f, 0.0f};
    XVector2f m_TurnScale = {0.0f, 0.0f};
    XVector2f m_RoundScale = {0.0f, 0.0f};
    uint8_t m_uRoundTextAlpha = 255;
    uint8_t m_uTurnTextAlpha = 255;
    float m_fTiltTop = 0.0f;
    float m_fTiltBottom = 0.0f;
    int32_t m_nLastCountdownSecond = 0;
    bool m_bSoundOn = false;
    uint8_t m_uDropShadowAlpha = 128;
    XColor4ub m_TurnColourTop = {255, 255, 255, 255};
    XColor4ub m_TurnColourBottom = {255, 255, 255, 255};
    XColor4ub m_RoundColourTop = {255, 255, 255, 255};
    XColor4ub m_RoundColourBottom = {255, 255, 255, 255};
};
