/*
 * Draws two clocks at the right of the HUD, one for the turn and one for the round, and ticks
 * through a turn's last seconds. GraphicalUpdate drives it all: it steps the slide, lets the two
 * draw methods choose text, colour and scale, then moves both texts to the slide's position.
 * Initialise must run before LoadSettings, because it makes the texts that LoadSettings places and
 * resets the tilts, slide and alphas that LoadSettings reads. Time attack and racing rounds
 * replace a countdown with the current team's used time.
 */
#include "Grubs/Hud/HudTimer.h"

#include "Grubs/Cameras/CameraApp.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Hud/HudMetrics.h"
#include "Grubs/Hud/HudRender.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/TeamColours.h"
#include "Grubs/Sound/SoundMan.h"

#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"

#include <cmath>
#include <cstdio>

namespace {

// Blend takes the alpha from its first colour, so this alpha never reaches the screen.
constexpr XColor4ub kRed = {255, 0, 0, 255};
// Compared with the second on display, so the effect covers 5 down to 0.
constexpr uint32_t kCountdownSeconds = 5;

// The round's record, or none while no round is open.
bool CurrentRound(uint32_t& uGameType, uint32_t& uPlayMode)
{
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    // With no valid round the two outputs stay untouched, so callers must test the result before
    // they use them.
    if (nRound < 0 || static_cast<uint32_t>(nRound) >= MatchSpec::GetNumRounds()) return false;
    uGameType = MatchSpec::GetCurrentRoundGameType();
    uPlayMode = MatchSpec::GetCurrentRoundPlayMode();
    return true;
}

bool IsTimeAttack()
{
    uint32_t uType = 0, uMode = 0;
    return CurrentRound(uType, uMode) && uMode == HudTimer::kPlayMode_TimeAttack;
}

bool IsRacing()
{
    uint32_t uType = 0, uMode = 0;
    return CurrentRound(uType, uMode) && uType == HudTimer::kGameType_Racing;
}

// The current team's running time in milliseconds; 0 without a team or round statistics.
float TeamTimeMs()
{
    const int32_t nTeam = HudRender::CurrentTeam();
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    if (nTeam < 0 || !pRound || static_cast<uint32_t>(nTeam) >= BaseRoundStatsLive::kTeams) return 0.0f;
    return pRound->GetTimeUsed(static_cast<uint32_t>(nTeam)) * 1000.0f;
}

// Starts from the present colour, so a channel that the read leaves alone keeps its value. A
// failed read is reported and the rest of the settings still load.
void ReadColour(const QelScript::Datum& settings, const char* pszKey, XColor4ub& colour)
{
    uint8_t rgba[4] = {colour.r, colour.g, colour.b, colour.a};
    if (XFAILED(QelScript::ToColour(pszKey, &settings, rgba))) QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
    colour = {rgba[0], rgba[1], rgba[2], rgba[3]};
}

XVector3f Scaled(const XVector2f& size, float f)
{
    return {size.x * f, size.y * f, 0.0f};
}

}  // namespace

// Minutes, seconds and hundredths, each cut off and not rounded, so 59.999 seconds never reads as
// 60. 83456 ms gives 1 minute, 23 seconds and 45 hundredths: "1:23.45". The upper limit on the
// time keeps the minutes to eight digits, well within the buffer.
void HudTimer::FormatTeamTime(float fMilliseconds, char (&szText)[32])
{
    // Not a number and negative times read as 0; a day and more are shown as they come.
    const double ms = fMilliseconds > 0.0f && fMilliseconds < 1.0e12f ? fMilliseconds : 0.0;
    const auto nMinutes = static_cast<int64_t>(ms / 60000.0);
    const double fSeconds = (ms - static_cast<double>(nMinutes) * 60000.0) * 0.001;
    const auto nSeconds = static_cast<int64_t>(fSeconds);
    const auto nHundredths = static_cast<int64_t>((fSeconds - static_cast<double>(nSeconds)) * 100.0);
    std::snprintf(szText, sizeof szText, "%lld:%02lld.%02lld", static_cast<long long>(nMinutes),
                  static_cast<long long>(nSeconds), static_cast<long long>(nHundredths));
}

// f must lie between 0 (the colour itself) and 1 (the target), or a channel could leave the byte's
// range in the cast. Halfway from 255 to 0 gives 127. Alpha is not blended, so a text keeps its
// configured transparency.
XColor4ub HudTimer::Blend(const XColor4ub& colour, const XColor4ub& target, float f)
{
    const auto blend = [f](uint8_t from, uint8_t to) {
        return static_cast<uint8_t>(static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * f);
    };
    return {blend(colour.r, target.r), blend(colour.g, target.g), blend(colour.b, target.b), colour.a};
}

void HudTimer::Initialise()
{
    m_fTiltTop = 0.0f;
    m_fTiltBottom = 0.0f;
    m_bSoundOn = false;
    m_Slide = {30, 0, 0};
    m_pTurnText = nullptr;
    m_pRoundText = nullptr;
    // The table holds references to the members, so MakeText fills the members themselves. A text
    // that could not be made is skipped, and the update and draw methods test for it.
    const struct
    {
        QelPtr<IXTextInstance>& pText;
        const XVector2f& size;
        const char* pszText;
    } texts[] = {{m_pTurnText, m_TurnSize, "45"}, {m_pRoundText, m_RoundSize, "00:00"}};
    for (const auto& t : texts) {
        if (!HudRender::MakeText(HudRender::kFont, HudRender::kHudPass2, t.pText)) continue;
        t.pText->SetShadow(true);
        HudRender::PlaceText(t.pText, {0.0f, 0.0f, 0.0f}, Scaled(t.size, 1.0f));
        // Inactive until GraphicalUpdate finds the slide away from its hidden end. The sample
        // strings are replaced at the first draw.
        t.pText->SetActive(false);
        t.pText->SetText(t.pszText);
    }
    m_uRoundTextAlpha = 255;
    m_uTurnTextAlpha = 255;
}

void HudTimer::Shutdown()
{
    m_pTurnText = nullptr;
    m_pRoundText = nullptr;
}

void HudTimer::LoadSettings(const QelScript::Datum& settings)
{
    HudRender::ReadSetting(settings, "TimerShowOffset", m_ShownOffset);
    HudRender::ReadSetting(settings, "TimerHideOffset", m_HiddenOffset);
    HudRender::ReadSetting(settings, "TimerSlideFrames", m_Slide.m_Frames);
    HudRender::ReadAngleSetting(settings, "TimerTiltTop", m_fTiltTop);
    HudRender::ReadAngleSetting(settings, "TimerTiltBottom", m_fTiltBottom);
    HudRender::ReadSetting(settings, "TimerTurnPos", m_TurnPos);
    HudRender::ReadSetting(settings, "TimerTurnSize", m_TurnSize);
    HudRender::ReadSetting(settings, "TimerRoundPos", m_RoundPos);
    HudRender::ReadSetting(settings, "TimerRoundSize", m_RoundSize);
    HudRender::ReadSetting(settings, "TimerRoundTextAlpha", m_uRoundTextAlpha);
    HudRender::ReadSetting(settings, "TimerTurnTextAlpha", m_uTurnTextAlpha);
    HudRender::ReadSetting(settings, "DropShadowAlpha", m_uDropShadowAlpha);
    ReadColour(settings, "TurnTimerColourT", m_TurnColourTop);
    ReadColour(settings, "TurnTimerColourB", m_TurnColourBottom);
    ReadColour(settings, "RoundTimerColourT", m_RoundColourTop);
    ReadColour(settings, "RoundTimerColourB", m_RoundColourBottom);
    // The settings' sizes stay as read; the clocks of the two special rounds are drawn smaller.
    m_TurnScale = m_TurnSize;
    m_RoundScale = m_RoundSize;
    // The factors are chosen when the settings load, not each frame, so they follow the round that
    // is current at that moment. Time attack is tested first and wins in a round that is also
    // racing. The extra factor on x widens the digits: the turn clock gets 0.56 of its width but
    // 0.4 of its height.
    if (IsTimeAttack()) {
        m_TurnScale = {m_TurnSize.x * 0.4f * 1.4f, m_TurnSize.y * 0.4f};
        m_RoundScale = {m_RoundSize.x * 0.65f * 1.2f, m_RoundSize.y * 0.65f};
    } else if (IsRacing()) {
        m_RoundScale = {m_RoundSize.x * 0.65f * 1.2f, m_RoundSize.y * 0.65f};
    }
    HudRender::PlaceTiltedText(m_pTurnText, {m_TurnPos.x, m_TurnPos.y, 0.0f}, Scaled(m_TurnScale, 1.0f), m_fTiltTop);
    HudRender::PlaceTiltedText(m_pRoundText, {m_RoundPos.x, m_RoundPos.y, 0.0f}, Scaled(m_RoundScale, 1.0f), m_fTiltBottom);
}

void HudTimer::Show(int32_t nPerFrame)
{
    m_Slide.SlideIn(nPerFrame);
}

void HudTimer::Hide(int32_t nPerFrame)
{
    m_Slide.SlideOut(nPerFrame);
}

HudTimer::Colours HudTimer::TeamColoursOf(int32_t nTeam, uint8_t uAlpha)
{
    // Without a current team the clock is plain white, and no colour index is looked up.
    if (nTeam < 0) return {{255, 255, 255, uAlpha}, {255, 255, 255, uAlpha}};
    const uint32_t uIndex = HudRender::TeamColourIndex(nTeam);
    XColor4ub strong = HudRender::ColourBytes(TeamColours::GetDarkColour(uIndex));
    XColor4ub light = HudRender::ColourBytes(TeamColours::GetLightColour(uIndex));
    strong.a = uAlpha;
    light.a = uAlpha;
    return {strong, light};
}

// Called every frame, but sounds only when the second changes. The second is recorded even while
// the sound is off, so switching it on in mid-second waits for the next one.
void HudTimer::PlayCountdown(int32_t nSecond)
{
    if (m_bSoundOn && nSecond != m_nLastCountdownSecond) SoundMan::PlayAtTurnPosition(kCountdownSound);
    m_nLastCountdownSecond = nSecond;
}

void HudTimer::GraphicalUpdate(uint32_t /*uClock*/)
{
    m_Slide.Step();
    const bool bShown = m_Slide.m_Position != 0;
    // A headless match draws neither clock, but the count-down's tick is heard all the same.
    const bool bDrawn = CameraApp::DrawsFrames();
    if (bShown) DrawTurnText(TeamColoursOf(HudRender::CurrentTeam(), m_uTurnTextAlpha), bDrawn);
    if (!bDrawn) return;
    if (bShown) DrawRoundText();
    // Both offsets count from the HUD's right edge.
    const XVector2f shown = {kHudWidth + m_ShownOffset.x, m_ShownOffset.y};
    const XVector2f hidden = {kHudWidth + m_HiddenOffset.x, m_HiddenOffset.y};
    const XVector2f base = m_Slide.Interpolate(shown, hidden);
    for (IXTextInstance* pText : {m_pTurnText.operator IXTextInstance*(), m_pRoundText.operator IXTextInstance*()}) {
        if (!pText) continue;
        if (pText->HasShadow()) pText->SetShadowColour({0, 0, 0, m_uDropShadowAlpha});
        pText->SetActive(bShown);
    }
    if (!bShown) return;
    // The draw methods have just placed the texts at the origin with their tilt and scale, so only
    // the translation row is replaced here. Done before drawing, the move would be lost.
    XMatrix43f matrix;
    if (m_pTurnText) {
        m_pTurnText->GetMatrix(matrix);
        matrix.m[3][0] = base.x + m_TurnPos.x;
        matrix.m[3][1] = base.y + m_TurnPos.y + 3.5f;
        matrix.m[3][2] = 0.0f;
        m_pTurnText->SetMatrix(matrix);
    }
    if (m_pRoundText) {
        m_pRoundText->GetMatrix(matrix);
        matrix.m[3][0] = base.x + m_RoundPos.x;
        matrix.m[3][1] = base.y + m_RoundPos.y;
        matrix.m[3][2] = 0.0f;
        m_pRoundText->SetMatrix(matrix);
    }
}

void HudTimer::DrawTurnText(const Colours& team, bool bDrawn)
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (!pTurn || !m_pTurnText) return;
    const float s = pTurn->GetTurnTimeSeconds();
    // Written as a negated comparison so that a time that is not a number is reported too.
    if (!(s >= 1.0f)) QelAssertFailed(__FILE__, __LINE__, "BaseTurnStats::GetInstance()->GetSeconds() >= 1.0f");
    char szText[32] = "";
    Colours colours = team;
    float fScale = 1.0f;
    const bool bTimeAttack = IsTimeAttack();
    if (m_Slide.m_Target == 0) {
        // Sliding out: a turn that ran out reads "0".
        const auto nWhole = static_cast<int32_t>(s >= 0.0f && s < 2.0e9f ? s : 0.0f);
        // With any other number of whole seconds left the text stays empty, so a turn that ends
        // early slides out without a number.
        if (nWhole == 1) std::snprintf(szText, sizeof szText, "0");
        if (!bTimeAttack && nWhole <= static_cast<int32_t>(kCountdownSeconds)) PlayCountdown(nWhole);
    } else if (bTimeAttack) {
        FormatTeamTime(TeamTimeMs(), szText);
        // Forgetting the last second lets the next countdown tick from its first number.
        m_nLastCountdownSecond = 0;
    } else {
        // The turn time runs one second ahead of the display: 2.25 shows 2, and 1.0 already shows
        // 0.
        const float fLeft = std::ceil(s - 1.0f);
        const auto nSecs = static_cast<int32_t>(fLeft >= 0.0f && fLeft < 2.0e9f ? fLeft : 0.0f);
        // From 100 seconds the clock changes to minutes, so 100 reads "1:40" while 99 stays "99".
        if (nSecs >= 100) std::snprintf(szText, sizeof szText, "%d:%02d", nSecs / 60, nSecs % 60);
        else std::snprintf(szText, sizeof szText, "%d", nSecs);
        if (nSecs > static_cast<int32_t>(kCountdownSeconds)) {
            m_nLastCountdownSecond = 0;
        } else {
            // The part of the displayed second still to run, from 1 down towards 0. Each new
            // number therefore appears fully red at 1.45 times its size, then shrinks back into
            // the team's colours. At 2.25 seconds f is 0.25 and the scale about 1.03.
            const float f = s - static_cast<float>(nSecs);
            colours = {Blend(team.top, kRed, f), Blend(team.bottom, kRed, f)};
            fScale = f * f * 0.45f + 1.0f;
            PlayCountdown(nSecs);
        }
    }
    // Everything above also runs when no frames are drawn, because the countdown sound is started
    // there.
    if (!bDrawn) return;
    m_pTurnText->SetText(szText);
    m_pTurnText->SetColours(colours.top, colours.bottom);
    HudRender::PlaceTiltedText(m_pTurnText, {0.0f, 0.0f, 0.0f}, Scaled(m_TurnScale, fScale), m_fTiltTop);
}

void HudTimer::DrawRoundText()
{
    if (!m_pRoundText) return;
    char szText[32] = "";
    float fScale = 1.0f;
    if (IsRacing()) {
        // In time attack the turn clock already shows the team's time, so this one stands at
        // "0:00.00".
        FormatTeamTime(IsTimeAttack() ? 0.0f : TeamTimeMs(), szText);
        m_pRoundText->SetColours(m_RoundColourTop, m_RoundColourBottom);
    } else {
        const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
        // Without round statistics the clock reads "0:00".
        const uint32_t uMs = pRound ? pRound->GetRoundTimeLeft() : 0;
        const uint32_t r = uMs / 1000;
        std::snprintf(szText, sizeof szText, "%u:%02u", r / 60, r % 60);
        // The last six numbers, 5 to 0, flash from red to white and shrink. At 5250 ms r is 5 and
        // f is 0.25, so green and blue are 255 - 63 = 192 and the scale is about 1.03.
        if (r < 6) {
            const float f = static_cast<float>(uMs) * 0.001f - static_cast<float>(r);
            const auto uFade = static_cast<uint8_t>(255 - static_cast<int32_t>(255.0f * f));
            m_pRoundText->SetColour({255, uFade, uFade, m_uRoundTextAlpha});
            fScale = f * f * 0.45f + 1.0f;
        } else {
            m_pRoundText->SetColours(m_RoundColourTop, m_RoundColourBottom);
        }
    }
    m_pRoundText->SetText(szText);
    HudRender::PlaceTiltedText(m_pRoundText, {0.0f, 0.0f, 0.0f}, Scaled(m_RoundScale, fScale), m_fTiltBottom);
}
