/*
 * Draws the stack of team health panels, each with a name, talking marks and a row of segments for
 * its units, and animates losses, gains, reordering and teams leaving. Initialise makes the
 * instances, LoadSettings and OnRestore lay them out, and GraphicalUpdate steps the slides and
 * runs one state of RunState a frame. A slot stands for a team, or for a player's paired teams in
 * a rival match; m_auOrder maps rows to slots. The states bring m_afDisplayed to m_afTarget and
 * m_afX, the segments' left edges, to m_afRestX. m_Slide counts backwards: 0 is shown.
 */
#include "Grubs/Hud/HudTeamHealth.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Hud/HudRender.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/TeamColours.h"
#include "Grubs/Hud/PCTextChat.h"
#include "Grubs/Online/IGamePlatform.h"
#include "Grubs/Online/VoiceChatState.h"
#include "Grubs/Online/PlatformGamer.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kPanel = "HUD_TeamHealthBarPanel";
constexpr const char* kSegment = "HUD_TeamHealthBar";
constexpr const char* kVoiceIcon = "FE_VoiceChatIcon";
constexpr const char* kChatBubble = "FEPlayerSpeechBubble";
// In the panel's units: PlacePanel multiplies it by kPanelScale, so 25 becomes 12.5 on the screen.
constexpr float kIconOffset = 25.0f;
// The panels are drawn at half their mesh's size; what stands on a panel takes that scale.
constexpr float kPanelScale = 0.5f;
constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr float kNameWidthLimit = 220.0f;
// The name column leaves this much room after the widest name.
constexpr float kNameColumnGap = 5.0f;

uint32_t TeamCount()
{
    // Capped because the arrays kept for each team hold kMaxTeams entries.
    return std::min(MatchSpec::GetNumTeams(), HudTeamHealth::kMaxTeams);
}

// Frames of a drop or bounce: one at least, or the curves divide by zero and never end.
int32_t AtLeastOneFrame(int32_t nFrames, const char* pszCondition)
{
    if (nFrames >= 1) return nFrames;
    QelAssertFailed(__FILE__, __LINE__, pszCondition);
    return 1;
}

}  // namespace

// ---- The match's teams ----------------------------------------------------------------------------

void HudTeamHealth::SetUpGrouping()
{
    // Pairs the teams of one gamer so that they share a panel. With four teams owned by A, B, A, B
    // the partners become 2, 3, 0, 1. A team without a partner keeps -1, which has to be tested
    // before the value serves as an index.
    m_bGrouped = MatchSpec::GetIsRivalMatch();
    std::fill(std::begin(m_anPartner), std::end(m_anPartner), -1);
    if (!m_bGrouped) return;
    const uint32_t uTeams = TeamCount();
    QelPlatform::Gamer gamers[kMaxTeams];
    for (uint32_t t = 0; t < uTeams; ++t) {
        gamers[t] = UserMan::FindGamerByInput(t);
        if (!gamers[t]) {
            // Without both players' gamers the teams cannot be paired: one panel a team.
            QelAssertFailed(__FILE__, __LINE__, "rival1.IsValid() && \"not a network game\"");
            m_bGrouped = false;
            return;
        }
    }
    for (uint32_t i = 0; i < uTeams; ++i)
        for (uint32_t j = 0; j < uTeams && m_anPartner[i] < 0; ++j)
            if (j != i && IsSameGamer(gamers[i], gamers[j])) m_anPartner[i] = static_cast<int32_t>(j);
    m_anSlotTeam[0] = 0;
    m_anSlotTeam[1] = 0;
    // The last team of another gamer wins: with A, B, A, B slot 1 stands for team 3 and reaches
    // team 1 as its partner. The chosen team's units come first in the row, and its colour is the
    // one the name takes.
    for (uint32_t i = 1; i < uTeams; ++i)
        if (!IsSameGamer(gamers[i], gamers[0])) m_anSlotTeam[1] = i;
}

// Deals the segments out in one run, slot after slot. Slots with 4, 4 and 3 units start at
// segments 0, 4 and 8, and a slot that is not displayed gets a count of 0.
void HudTeamHealth::CountMembers()
{
    std::fill(std::begin(m_auTeamGrubs), std::end(m_auTeamGrubs), 0u);
    HudRender::HudMatchGrub grubs[kMaxSegments];
    const uint32_t uGrubs = HudRender::CollectMatchGrubs(grubs);
    for (uint32_t i = 0; i < uGrubs; ++i)
        if (grubs[i].uTeam < kMaxTeams) ++m_auTeamGrubs[grubs[i].uTeam];
    m_uDisplayedTeams = m_bGrouped ? 2 : TeamCount();
    uint32_t uNext = 0;
    for (uint32_t d = 0; d < kMaxTeams; ++d) {
        uint32_t uCount = 0;
        if (d < m_uDisplayedTeams) {
            const uint32_t t = SlotTeam(d);
            uCount = m_auTeamGrubs[t];
            if (m_bGrouped && m_anPartner[t] >= 0) uCount += m_auTeamGrubs[m_anPartner[t]];
        }
        // uNext never passes kMaxSegments, so the subtraction cannot wrap below zero and segment
        // indices stay inside their arrays. The slot that does not fit loses its last units, and
        // the slots after it get none.
        if (uNext + uCount > kMaxSegments) {
            QelAssertFailed(__FILE__, __LINE__, "uGrubIndex<kMaxGrubsPerRound && \"Too many grubs!\"");
            uCount = kMaxSegments - uNext;
        }
        m_auFirstSegment[d] = uNext;
        m_auSegmentCount[d] = uCount;
        uNext += uCount;
    }
}

HudTeamHealth::Member HudTeamHealth::MemberOf(uint32_t uSlot, uint32_t k) const
{
    // k counts through the slot's own team first, then through the partner's. With 4 units in the
    // own team, k = 5 is unit 1 of the partner. This relies on the counts CountMembers stored.
    const uint32_t t = SlotTeam(uSlot);
    if (!m_bGrouped || k < m_auTeamGrubs[t] || m_anPartner[t] < 0) return {t, k};
    return {static_cast<uint32_t>(m_anPartner[t]), k - m_auTeamGrubs[t]};
}

bool HudTeamHealth::IsInPlay(uint32_t uSlot) const
{
    return uSlot < m_uDisplayedTeams && MatchSpec::GetIsShownInHud(SlotTeam(uSlot));
}

float HudTeamHealth::CurrentHealth(uint32_t uSlot, uint32_t k) const
{
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    if (!pRound) return 0.0f;
    const Member m = MemberOf(uSlot, k);
    // A negative value becomes 0, because the layout takes exactly 0 for a unit that is gone.
    return static_cast<float>(std::max(pRound->GetGrubValue(m.uTeam, m.uUnit), 0));
}

uint32_t HudTeamHealth::CurrentTotal(uint32_t uSlot) const
{
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    // A team out of play counts as 0, so it sinks in SortPass and the sort state then slides it
    // out.
    if (!pRound || !IsInPlay(uSlot)) return 0;
    const uint32_t t = SlotTeam(uSlot);
    uint32_t uTotal = pRound->GetTeamHealth(t);
    if (m_bGrouped && m_anPartner[t] >= 0) uTotal += pRound->GetTeamHealth(static_cast<uint32_t>(m_anPartner[t]));
    return uTotal;
}

// The largest full health among the displayed slots is the scale of every bar, so lengths can be
// compared between teams. Without round statistics it is 0, which the width formulas test for
// before they divide.
float HudTeamHealth::LargestFullTotal() const
{
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    if (!pRound) return 0.0f;
    uint32_t uLargest = 0;
    for (uint32_t d = 0; d < m_uDisplayedTeams; ++d) {
        const uint32_t t = SlotTeam(d);
        uint32_t uFull = pRound->GetFullTeamHealth(t);
        if (m_bGrouped && m_anPartner[t] >= 0) uFull += pRound->GetFullTeamHealth(static_cast<uint32_t>(m_anPartner[t]));
        uLargest = std::max(uLargest, uFull);
    }
    return static_cast<float>(uLargest);
}

// ---- Life cycle -----------------------------------------------------------------------------------

void HudTeamHealth::Initialise()
{
    m_bReordering = false;
    m_bShown = false;
    // The grouping comes first, since CountMembers deals the segments out by it.
    SetUpGrouping();
    CountMembers();
    m_Slide.m_Target = m_Slide.m_Position = m_Slide.m_Frames;
    for (HudSlide& slide : m_TeamSlides) slide = {};
    for (uint32_t d = 0; d < kMaxTeams; ++d) {
        m_apPanels[d] = nullptr;
        if (HudRender::MakeMesh(kPanel, HudRender::kHudPass2, m_apPanels[d])) {
            m_apPanels[d]->SetVisible(false);
            m_apPanels[d]->SetScale(kPanelScale, kPanelScale, kPanelScale);
            HudRender::PoseClip(m_apPanels[d], "Height", m_BackingPanelScale.y * 0.01f);
            m_apPanels[d]->SetRotation(0.0f, 0.0f, m_afPanelRotations[d]);
            m_apHighlights[d] = HudRender::FindParameter(m_apPanels[d], "FE_TeamHealthBarPanel", "Normal_highlightNum");
        }
        m_apNames[d] = nullptr;
        if (HudRender::MakeText(HudRender::kFont, HudRender::kHudPass2, m_apNames[d])) {
            HudRender::PlaceText(m_apNames[d], {0.0f, 0.0f, 0.0f}, {24.0f, 24.0f, 2.0f});
            m_apNames[d]->SetActive(false);
            m_apNames[d]->SetAlignment(IXTextInstance::kAlign_Left);
            m_apNames[d]->SetShadow(true);
            m_apNames[d]->LayoutGlyphs();
        }
        // -1 stands for nothing to scroll: GraphicalUpdate leaves such a name alone until SetName
        // stores the offset Scroll returns.
        m_afScrollOffsets[d] = -1.0f;
        for (QelPtr<IXMeshInstance>* pMark : {&m_apVoiceIcons[d], &m_apChatBubbles[d]}) {
            *pMark = nullptr;
            if (!HudRender::MakeMesh(pMark == &m_apVoiceIcons[d] ? kVoiceIcon : kChatBubble, HudRender::kHudPass2, *pMark))
                continue;
            (*pMark)->SetScale(0.3f, 0.3f, 1.0f);
            (*pMark)->SetVisible(false);
        }
    }
    m_bTalking = false;
    m_bHideDeferred = false;
    for (QelPtr<IXMeshInstance>& pSegment : m_apSegments) {
        pSegment = nullptr;
        if (!HudRender::MakeMesh(kSegment, HudRender::kHudPass2, pSegment)) continue;
        pSegment->SetVisible(false);
        pSegment->SetScale(0.5f, 0.5f, 0.5f);
        pSegment->SetPosition(0.0f, 0.0f, 0.0f);
        HudRender::PoseClip(pSegment, "Height", 0.08f);
    }
    // The new segments hang on no panel yet, and kMaxTeams says so. With an old panel number left
    // here, HangSegments would think a segment in place and not attach it.
    std::fill(std::begin(m_auSegmentPanel), std::end(m_auSegmentPanel), kMaxTeams);
    HangSegments();
    for (uint32_t d = 0; d < m_uDisplayedTeams; ++d) HudRender::SetParameter(m_apHighlights[d], 0.0f);
    m_fNameColumnWidth = 0.0f;
    m_nT = 0;
}

void HudTeamHealth::Shutdown()
{
    for (uint32_t d = 0; d < kMaxTeams; ++d) {
        m_apNames[d] = nullptr;
        m_apHighlights[d] = nullptr;
        m_apPanels[d] = nullptr;
        m_apVoiceIcons[d] = nullptr;
        m_apChatBubbles[d] = nullptr;
    }
    for (QelPtr<IXMeshInstance>& pSegment : m_apSegments) pSegment = nullptr;
    m_Members.clear();
}

void HudTeamHealth::LoadSettings(const QelScript::Datum& settings)
{
    HudRender::ReadSetting(settings, "TeamHealthSlideFrames", m_Slide.m_Frames);
    HudRender::ReadSetting(settings, "TeamHealthShowPos", m_ShowPos);
    HudRender::ReadSetting(settings, "TeamHealthHidePos", m_HidePos);
    HudRender::ReadSetting(settings, "TeamHealthPanelSize", m_PanelSize);
    HudRender::ReadSetting(settings, "TeamHealthHbarSize", m_BarSize);
    HudRender::ReadSetting(settings, "TeamHealthNamePos", m_NamePos);
    HudRender::ReadSetting(settings, "TeamHealthNameSize", m_NameSize);
    HudRender::ReadSetting(settings, "TeamHealthGainPerFrame", m_fGainPerFrame);
    HudRender::ReadSetting(settings, "TeamHealthDropFrames", m_nDropFrames);
    HudRender::ReadSetting(settings, "TeamHealthBounceFrames", m_nBounceFrames);
    m_nDropFrames = AtLeastOneFrame(m_nDropFrames, "TeamHealthDropFrames >= 1");
    m_nBounceFrames = AtLeastOneFrame(m_nBounceFrames, "TeamHealthBounceFrames >= 1");
    HudRender::ReadSetting(settings, "TeamHealthBounceHeightFraction", m_fBounceHeightFraction);
    HudRender::ReadSetting(settings, "TeamHealthBounceHeightOffset", m_fBounceHeightOffset);
    HudRender::ReadSetting(settings, "BackingPanelScale", m_BackingPanelScale);
    HudRender::ReadSetting(settings, "PerTeamYOffset", m_fPerTeamYOffset);
    HudRender::ReadSetting(settings, "BackingPanelOffset", m_BackingPanelOffset);
    static const char* const kRotations[kMaxTeams] = {"TeamHealthPanelRot1", "TeamHealthPanelRot2",
                                                      "TeamHealthPanelRot3", "TeamHealthPanelRot4"};
    for (uint32_t d = 0; d < kMaxTeams; ++d) {
        // The member is kept in radians, the setting in degrees. Converting back first lets
        // ReadSetting start from the current value; a setting of 90 is then stored as about
        // 1.5708.
        float fDegrees = m_afPanelRotations[d] / kDegrees;
        HudRender::ReadSetting(settings, kRotations[d], fDegrees);
        m_afPanelRotations[d] = fDegrees * kDegrees;
    }
    HudRender::ReadSetting(settings, "FrontPanelHeight", m_fFrontPanelHeight);
    HudRender::ReadSetting(settings, "DropShadowAlpha", m_uDropShadowAlpha);
    for (HudSlide& slide : m_TeamSlides) slide = {kTeamSlideFrames, 0, 0};
    // Derived from both positions, so it has to follow their reading. PlacedPanelY uses it to send
    // a single team out over the same distance as the whole stack.
    m_fSlideDistance = m_HidePos.y - m_ShowPos.y;
    Layout();
}

// Brings the stack to the current health without animation. Layout resets the order and counts
// each displayed team as in, so the sort pass and the slides have to follow it. A team without
// health starts fully out, and the idle state later closes up its row. The stack stays hidden
// until Show.
void HudTeamHealth::OnRestore()
{
    Layout();
    SizeSegments();
    SortPass();
    HideEverything();
    for (uint32_t d = 0; d < m_uDisplayedTeams; ++d)
        m_TeamSlides[d] = CurrentTotal(d) > 0 ? HudSlide{kTeamSlideFrames, kTeamSlideFrames, kTeamSlideFrames}
                                              : HudSlide{kTeamSlideFrames, 0, 0};
    m_bReordering = false;
    m_Slide.m_Target = m_Slide.m_Position = m_Slide.m_Frames;
    PlaceEverything();
    Enter(kState_Idle);
}

// ---- Layout ---------------------------------------------------------------------------------------

XString HudTeamHealth::CutName(const XString& name)
{
    const uint32_t uLength = name.GetLength();
    if (uLength <= kLongestName) return name;
    // Were kLongestName 10, a name of 11 would keep 8 and a longer one 9, which makes 11 or 12
    // with the dots.
    const uint32_t uKept = uLength == kLongestName + 1 ? kLongestName - 2 : kLongestName - 1;
    return XString(name.CStr(), uKept) + "...";
}

void HudTeamHealth::SetName(uint32_t uSlot)
{
    IXTextInstance* pName = m_apNames[uSlot];
    const uint32_t t = SlotTeam(uSlot);
    XString name;
    if (m_bGrouped) {
        const QelPlatform::Gamer gamer = UserMan::FindGamerByInput(t);
        if (gamer) name = gamer.GetName();
    } else {
        name = MatchSpec::GetTeamDisplayName(t);
    }
    m_afNameWidth[uSlot] = 0.0f;
    if (!pName) return;
    pName->SetText(CutName(name).CStr());
    // Measured in the panel's units: the size is doubled as in PlacePanel, but kPanelScale is left
    // out because that method applies it to the place computed from this width.
    m_afNameWidth[uSlot] = pName->GetTextWidth() * m_NameSize.x * 2.0f;
    // The negated comparison also reports a width that is not a number.
    if (!(m_afNameWidth[uSlot] <= kNameWidthLimit + 2.0f))
        QelAssertFailed(__FILE__, __LINE__, "m_team_names[uTeamIndex]->GetWidth() <= kNameWidth_Limit + 2");
    // A wide name cannot push the column past the limit: widths of 150 and 260 give 155 and then
    // 225. The value only grows here, which is why Layout sets it to 0 before it goes through the
    // names.
    m_fNameColumnWidth = std::max(m_fNameColumnWidth, std::min(m_afNameWidth[uSlot], kNameWidthLimit) + kNameColumnGap);
    m_afScrollOffsets[uSlot] = pName->Scroll(0.0f, kNameWindow);
    pName->SetShadowColour({0, 0, 0, m_uDropShadowAlpha});
    pName->SetActive(false);
}

// Pins the last occupied row at -3 row heights, however many rows there are. With no team skipped,
// four rows get 0, -1, -2 and -3 heights, and three rows get -1, -2 and -3. Taking a row away
// therefore shifts the remaining ones by one height, which is the movement the restack state
// carries out.
void HudTeamHealth::ComputeStackOffsets(uint32_t uRows)
{
    uint32_t uSkipped = 0;
    for (uint32_t d = 0; d < m_uDisplayedTeams; ++d)
        if (!IsInPlay(d)) ++uSkipped;
    const float fRow = m_fPerTeamYOffset * m_PanelSize.y;
    for (uint32_t j = 0; j < kMaxTeams; ++j)
        m_afStackOffsets[j] = -fRow * static_cast<float>(j) -
                              (static_cast<float>(uSkipped) - static_cast<float>(uRows) + 4.0f) * fRow;
}

// Each segment hangs on the panel of the slot it is handed to; a hand-out that changed (creatures
// made after the HUD started) moves the segments to their panels.
void HudTeamHealth::HangSegments()
{
    for (uint32_t s = 0; s < kMaxSegments; ++s) {
        uint32_t uWanted = kMaxTeams;
        for (uint32_t d = 0; d < m_uDisplayedTeams; ++d)
            if (s >= m_auFirstSegment[d] && s < m_auFirstSegment[d] + m_auSegmentCount[d]) uWanted = d;
        if (uWanted == m_auSegmentPanel[s] || !m_apSegments[s]) continue;
        if (m_auSegmentPanel[s] < kMaxTeams && m_apPanels[m_auSegmentPanel[s]])
            m_apPanels[m_auSegmentPanel[s]]->DetachChild(m_apSegments[s]);
        // Marked as hanging nowhere before the attempt, so that a failed attach is tried again on
        // the next call.
        m_auSegmentPanel[s] = kMaxTeams;
        if (uWanted < kMaxTeams && m_apPanels[uWanted] && XSUCCEEDED(m_apPanels[uWanted]->AttachChild(m_apSegments[s], "Middle")))
            m_auSegmentPanel[s] = uWanted;
    }
}

void HudTeamHealth::Layout()
{
    // The order matters: segments are dealt out before they are hung, and the scale is read before
    // ComputeRestX divides by it.
    CountMembers();
    HangSegments();
    m_fMaxTeamTotal = LargestFullTotal();
    m_fNameColumnWidth = 0.0f;
    ComputeStackOffsets(m_uDisplayedTeams);
    m_uShownTeams = m_uDisplayedTeams;
    for (uint32_t d = 0; d < kMaxTeams; ++d) m_auOrder[d] = d;
    for (uint32_t d = 0; d < m_uDisplayedTeams; ++d) {
        SetName(d);
        m_afIconOffsets[d] = kIconOffset;
        for (uint32_t k = 0; k < m_auSegmentCount[d]; ++k) {
            const uint32_t s = Segment(d, k);
            if (IXMeshInstance* pSegment = m_apSegments[s]) {
                pSegment->SetVisible(false);
                pSegment->SetScale(0.5f, m_fFrontPanelHeight * 0.5f, 0.5f);
                const Member m = MemberOf(d, k);
                HudRender::SetParameter(HudRender::FindParameter(pSegment, "TeamHealthBar", "TeamcolourNum"),
                                        static_cast<float>(HudRender::TeamColourIndex(static_cast<int32_t>(m.uTeam)) + 1));
            }
            // Both values jump to the current health, so a layout leaves no change to animate.
            m_afDisplayed[s] = m_afTarget[s] = CurrentHealth(d, k);
        }
        m_auTotals[d] = CurrentTotal(d);
        m_TeamSlides[d] = {kTeamSlideFrames, kTeamSlideFrames, kTeamSlideFrames};
    }
    m_fSegmentBaseX = -m_BarSize.x;
    for (uint32_t d = 0; d < m_uDisplayedTeams; ++d) {
        if (IXMeshInstance* pPanel = m_apPanels[d]) {
            pPanel->SetPosition(m_ShowPos.x, m_ShowPos.y, 0.0f);
            HudRender::PoseClip(pPanel, "Width", m_BackingPanelScale.x * 0.01f);
            HudRender::PoseClip(pPanel, "Height", m_BackingPanelScale.y * 0.01f);
            pPanel->SetRotation(0.0f, 0.0f, m_afPanelRotations[d]);
        }
    }
    ComputeRestX(false);
    // The segments start at rest. An old m_afX would make the next drop begin from places of the
    // previous layout.
    std::copy(std::begin(m_afRestX), std::end(m_afRestX), std::begin(m_afX));
    PlaceEverything();
    HideEverything();
    // Show returns early while this is set, so it has to be cleared for the next Show to make the
    // hidden parts visible.
    m_bShown = false;
}

// Finds each segment's left edge by adding up the widths before it, in the panel's units. With a
// bar size of 50 and a scale of 400, a unit with 100 health gets w = 25 and takes up 50, so four
// of them fill the bar from -100 to 100. Read from the targets, the result is where the segments
// rest after a loss; read from the displayed values, it fits the current sizes.
void HudTeamHealth::ComputeRestX(bool bFromTargets)
{
    const float* pHealth = bFromTargets ? m_afTarget : m_afDisplayed;
    for (uint32_t d = 0; d < m_uDisplayedTeams; ++d) {
        float x = 2.0f * m_fSegmentBaseX;
        for (uint32_t k = 0; k < m_auSegmentCount[d]; ++k) {
            const uint32_t s = Segment(d, k);
            m_afRestX[s] = x;
            const float h = pHealth[s];
            // A unit without health gets a place but takes no room, so the ones after it close up.
            // The exact comparison works because a lost unit's target is exactly 0 and the drop
            // state takes it over unchanged.
            if (h == 0.0f) continue;
            const float w = m_fMaxTeamTotal > 0.0f ? 2.0f * m_BarSize.x * h / m_fMaxTeamTotal : 0.0f;
            // The lower bound keeps a unit with little health from shrinking to nothing.
            // SizeSegments has to use the same bound, or the segments would no longer meet at
            // their edges.
            x += 2.0f * std::max(w, kMinHalfWidth);
        }
    }
}

void HudTeamHealth::SizeSegments()
{
    for (uint32_t d = 0; d < m_uDisplayedTeams; ++d)
        for (uint32_t k = 0; k < m_auSegmentCount[d]; ++k) {
            const uint32_t s = Segment(d, k);
            const float h = m_afDisplayed[s];
            IXMeshInstance* pSegment = m_apSegments[s];
            // A segment without health keeps its last size and place; hiding it is left to
            // SetSegmentVisibility.
            if (h == 0.0f || !pSegment) continue;
            const float w = m_fMaxTeamTotal > 0.0f ? 2.0f * m_BarSize.x * h / m_fMaxTeamTotal : 0.0f;
            const float fHalf = std::max(w, kMinHalfWidth);
            // Two units are left off the width as a gap between neighbours: a half width of 25
            // gives 48, passed on as 0.48. The position is the middle, hence the left edge plus
            // the half width.
            HudRender::PoseClip(pSegment, "Width", (2.0f * fHalf - 2.0f) * 0.01f);
            pSegment->SetPosition(m_afX[s] + fHalf, -m_BackingPanelOffset.y, 0.0f);
        }
}

// Going by the targets hides lost units before the others drop into their room, and shows units
// that are about to grow from 0. Going by the displayed values shows what has a size now.
void HudTeamHealth::SetSegmentVisibility(bool bFromTargets)
{
    for (uint32_t d = 0; d < m_uDisplayedTeams; ++d)
        for (uint32_t k = 0; k < m_auSegmentCount[d]; ++k) {
            const uint32_t s = Segment(d, k);
            const float h = bFromTargets ? m_afTarget[s] : m_afDisplayed[s];
            if (m_apSegments[s]) m_apSegments[s]->SetVisible(IsInPlay(d) && h > 0.0f);
        }
}

void HudTeamHealth::SetVisibility()
{
    for (uint32_t d = 0; d < m_uDisplayedTeams; ++d) {
        if (m_apNames[d]) m_apNames[d]->SetActive(IsInPlay(d));
        if (m_apPanels[d]) m_apPanels[d]->SetVisible(IsInPlay(d));
    }
    SetSegmentVisibility(false);
}

void HudTeamHealth::HideEverything()
{
    for (uint32_t d = 0; d < kMaxTeams; ++d) {
        if (m_apNames[d]) m_apNames[d]->SetActive(false);
        if (m_apPanels[d]) m_apPanels[d]->SetVisible(false);
    }
    for (QelPtr<IXMeshInstance>& pSegment : m_apSegments)
        if (pSegment) pSegment->SetVisible(false);
}

// ---- Placement ------------------------------------------------------------------------------------

float HudTeamHealth::PlacedPanelY(uint32_t uPosition) const
{
    // Both fractions are squared, so a panel moves slowest near its shown place. With a show y of
    // 10 and a hide y of 110, m_Slide at half gives 10 + 100 x 0.25 = 35. A team's own slide
    // counts the other way, full meaning in, so it is turned round with 1 minus.
    const float s = m_Slide.Fraction() * m_Slide.Fraction();
    const float e = 1.0f - m_TeamSlides[m_auOrder[uPosition]].Fraction();
    return (m_HidePos.y - m_ShowPos.y) * s + m_ShowPos.y + m_fSlideDistance * e * e + m_afStackOffsets[uPosition];
}

void HudTeamHealth::PlacePanel(uint32_t uSlot)
{
    const float fPanelY = m_afPanelY[uSlot];
    if (IXMeshInstance* pPanel = m_apPanels[uSlot]) pPanel->SetPosition(m_ShowPos.x + m_BackingPanelOffset.x, fPanelY, 0.0f);
    IXTextInstance* pName = m_apNames[uSlot];
    if (!pName) return;
    const uint32_t uColour = HudRender::TeamColourIndex(static_cast<int32_t>(SlotTeam(uSlot)));
    pName->SetColours(HudRender::ColourBytes(TeamColours::GetDarkColour(uColour)),
                      HudRender::ColourBytes(TeamColours::GetLightColour(uColour)));
    // The name stands on its panel: left-aligned a bar's length in, or centred for a negative x,
    // in the panel's own units (as the segments hanging at "Middle" are), so that it stays inside
    // its panel's row rather than reaching into the row above.
    const float x = m_NamePos.x >= 0.0f ? m_NamePos.x - 2.0f * m_BarSize.x : -m_afNameWidth[uSlot] / 2.0f;
    HudRender::PlaceText(pName,
                         {m_ShowPos.x + m_BackingPanelOffset.x + kPanelScale * x, fPanelY + kPanelScale * m_NamePos.y, 0.0f},
                         {kPanelScale * m_NameSize.x * 2.0f, kPanelScale * m_NameSize.y * 2.0f, 0.0f});
    // The marks hang on no panel: their place past the end of the name's bar, on the panel's row,
    // is a place on the panel carried to the screen as the name's is. The bubble takes the voice
    // mark's place.
    const float fMarkX = m_ShowPos.x + m_BackingPanelOffset.x + kPanelScale * (x + 4.0f * m_BarSize.x + m_afIconOffsets[uSlot]);
    const float fMarkY = fPanelY + kPanelScale * (m_NamePos.y - m_BackingPanelOffset.y);
    for (IXMeshInstance* pMark : {static_cast<IXMeshInstance*>(m_apVoiceIcons[uSlot]), static_cast<IXMeshInstance*>(m_apChatBubbles[uSlot])})
        if (pMark) pMark->SetPosition(fMarkX, fMarkY, 0.0f);
}

void HudTeamHealth::PlaceEverything()
{
    // Goes by row but stores by slot, so a panel takes the height of the row its slot now has.
    // Panels jump there at once; the restack and reorder states use MovePanels instead to let them
    // travel.
    for (uint32_t j = 0; j < m_uDisplayedTeams; ++j) {
        const uint32_t d = m_auOrder[j];
        m_afPanelY[d] = PlacedPanelY(j);
        PlacePanel(d);
    }
    SizeSegments();
}

bool HudTeamHealth::MovePanels(float fStep, bool bTowardsTheEndOnly)
{
    bool bInPlace = true;
    for (uint32_t j = 0; j < m_uDisplayedTeams; ++j) {
        const uint32_t d = m_auOrder[j];
        const float fTarget = PlacedPanelY(j);
        float& y = m_afPanelY[d];
        // The stack closes towards its anchored last row and never moves away from it.
        if (bTowardsTheEndOnly && fTarget > y) {
            // A panel held back here does not count as out of place, otherwise the restack state
            // would wait for it without end.
            PlacePanel(d);
            continue;
        }
        // The last stretch is closed exactly: from 10 to 7 with a step of 2 a panel stands at 8,
        // then at 7. Without this it could step back and forth across its target and the state
        // would not end.
        if (std::fabs(fTarget - y) <= fStep) y = fTarget;
        else {
            y += fTarget > y ? fStep : -fStep;
            bInPlace = false;
        }
        PlacePanel(d);
    }
    return bInPlace;
}

// ---- Switches -------------------------------------------------------------------------------------

void HudTeamHealth::Show(int32_t nPerFrame)
{
    m_bHideDeferred = false;
    // This slide counts towards the hidden place: shown is 0.
    m_Slide.m_Target = 0;
    if (nPerFrame == 0) m_Slide.m_Position = 0;
    if (m_bShown) return;
    SetVisibility();
    // The idle state looks at health only once the slide has reached 0, so changes made while the
    // stack was hidden are animated in view.
    if (m_Slide.m_Position != 0) Enter(kState_Idle);
    else PlaceEverything();
    m_bShown = true;
}

void HudTeamHealth::Hide(int32_t nPerFrame)
{
    m_bHideDeferred = false;
    if (nPerFrame != 0) {
        // Nobody is hidden while talking: the stack goes once the talking stops.
        if (m_bTalking) {
            m_bHideDeferred = true;
            return;
        }
        m_Slide.m_Target = m_Slide.m_Frames;
        m_bShown = false;
        return;
    }
    // The immediate way does not wait for talkers, although a talker brings the stack back in the
    // next update. It places the panels itself, as GraphicalUpdate's own placing stops once the
    // slide is at its end.
    m_Slide.m_Target = m_Slide.m_Position = m_Slide.m_Frames;
    PlaceEverything();
    m_bShown = false;
}

void HudTeamHealth::HighlightCurrentTeam()
{
    // A negative team, meaning nobody's turn, clears every highlight. In a rival match either of a
    // player's two teams lights the shared panel. The loop covers the slots that are not displayed
    // too, so none keeps an old highlight.
    const int32_t nTeam = HudRender::CurrentTeam();
    for (uint32_t d = 0; d < kMaxTeams; ++d) {
        const bool bCurrent = d < m_uDisplayedTeams && nTeam >= 0 &&
                              (SlotTeam(d) == static_cast<uint32_t>(nTeam) ||
                               (m_bGrouped && m_anPartner[SlotTeam(d)] == nTeam));
        if (bCurrent && m_apPanels[d]) m_apPanels[d]->PlayAnim("Idle", 1.0f, false, nullptr);
        HudRender::SetParameter(m_apHighlights[d], bCurrent ? 1.0f : 0.0f);
    }
}

// ---- Each frame -----------------------------------------------------------------------------------

void HudTeamHealth::GraphicalUpdate(uint32_t /*uClock*/)
{
    m_Slide.Step();
    for (HudSlide& slide : m_TeamSlides) slide.Step();
    for (uint32_t d = 0; d < m_uDisplayedTeams; ++d)
        if (m_afScrollOffsets[d] != -1.0f && m_apNames[d])
            m_afScrollOffsets[d] = m_apNames[d]->Scroll(m_afScrollOffsets[d], kNameWindow);
    // Has to be known before the Hide below, which puts itself off while m_bTalking is set.
    m_bTalking = MarkTalkers();
    if (m_bTalking && !m_bShown) {
        Show(1);
        // Set after Show, because Show clears it. A stack brought in only for a talker leaves
        // again when the talking stops.
        m_bHideDeferred = true;
    } else if (!m_bTalking && m_bHideDeferred) {
        Hide(1);
    }
    RunState();
    // After a Hide the running state may be one that does not place the panels, so the way out is
    // placed here.
    if (!m_bShown && m_Slide.m_Position < m_Slide.m_Frames) PlaceEverything();
}

// ---- Talking marks --------------------------------------------------------------------------------

uint32_t HudTeamHealth::SlotOfTeam(uint32_t uTeam) const
{
    for (uint32_t d = 0; d < m_uDisplayedTeams; ++d)
        if (SlotTeam(d) == uTeam || (m_bGrouped && m_anPartner[SlotTeam(d)] == static_cast<int32_t>(uTeam))) return d;
    return kMaxTeams;
}

bool HudTeamHealth::MarkTalkers()
{
    bool abVoice[kMaxTeams] = {};
    bool abChat[kMaxTeams] = {};
    bool bTalking = false;
    // Offline nobody talks: without a session there are no members.
    const QelPtr<IGamePlatform> pPlatform = FindGameService<IGamePlatform>(CLSID_GamePlatform, IID_IGamePlatform);
    m_Members.clear();
    if (pPlatform && pPlatform->IsOnlineSession() && pPlatform->CollectVoiceRivals(m_Members)) {
        const PCTextChat* pChat = PCTextChat::GetInstance();
        for (const QelPtr<IVoiceRival>& pMember : m_Members) {
            if (!pMember) continue;
            const uint64_t uCode = pMember->GetGamerCode();
            uint32_t uSlot = kMaxTeams;
            // A code of 0 matches no team. SlotOfTeam leads a partner's team to the shared slot,
            // so a player's mark appears on one panel whichever team is found first.
            for (uint32_t t = 0; t < TeamCount() && uSlot == kMaxTeams; ++t)
                if (uCode != 0 && UserMan::FindGamerByInput(t).GetGamerCode() == uCode) uSlot = SlotOfTeam(t);
            if (uSlot == kMaxTeams) continue;
            if (pMember->IsTalking() && !VoiceChatState::IsRivalMuted(pMember)) abVoice[uSlot] = bTalking = true;
            if (!bTalking && pChat && pChat->IsSpeaking(uCode)) abChat[uSlot] = bTalking = true;
        }
        // The members are held only for the frame.
        m_Members.clear();
    }
    for (uint32_t d = 0; d < kMaxTeams; ++d) {
        if (m_apVoiceIcons[d]) m_apVoiceIcons[d]->SetVisible(abVoice[d]);
        if (m_apChatBubbles[d]) m_apChatBubbles[d]->SetVisible(abChat[d]);
    }
    return bTalking;
}

void HudTeamHealth::Enter(eState eNext)
{
    m_eState = eNext;
    m_uStateTime = 0;
}

// Compares the current health with what is drawn and answers whether a unit lost some. Only losses
// lower the targets here. A gain just sets m_bHealthChanged, and the settle state raises the
// target later, so that drops are finished before anything grows.
bool HudTeamHealth::CheckHealth()
{
    bool bLoss = false;
    for (uint32_t d = 0; d < m_uDisplayedTeams; ++d)
        for (uint32_t k = 0; k < m_auSegmentCount[d]; ++k) {
            const uint32_t s = Segment(d, k);
            const float h = CurrentHealth(d, k);
            if (h == m_afDisplayed[s]) continue;
            m_bHealthChanged = true;
            if (h < m_afDisplayed[s]) {
                m_afTarget[s] = h;
                bLoss = true;
            }
        }
    return bLoss;
}

// Makes one pass of a bubble sort, largest total first, with m_auTotals indexed by row. Totals of
// 50, 200, 100 end as 200, 100, 50 in one pass, but 100, 50, 200 needs a second, as a large total
// climbs only one row a pass. The sort state repeats it after each reordering until nothing swaps.
bool HudTeamHealth::SortPass()
{
    for (uint32_t j = 0; j < m_uDisplayedTeams; ++j) m_auTotals[j] = CurrentTotal(m_auOrder[j]);
    bool bSwapped = false;
    for (uint32_t j = 0; j + 1 < m_uDisplayedTeams; ++j) {
        // Only a strictly smaller total above a larger one swaps: equal teams keep their places.
        if (!(m_auTotals[j] < m_auTotals[j + 1])) continue;
        std::swap(m_auTotals[j], m_auTotals[j + 1]);
        std::swap(m_auOrder[j], m_auOrder[j + 1]);
        bSwapped = true;
    }
    return bSwapped;
}

void HudTeamHealth::RunState()
{
    // Enter only chooses what the next frame runs. A loss goes through drop, bounce and settle, a
    // gain from settle to grow; both then sort, slide teams in or out, hold, and return to idle.
    ++m_uStateTime;
    switch (m_eState) {
    case kState_Idle: {
        PlaceEverything();
        // Teams without health have been sorted to the end, so testing the last shown row is
        // enough. Several empty rows are closed one by one, as the restack state comes back here
        // each time.
        const uint32_t uLast = m_uShownTeams > 0 ? m_auOrder[m_uShownTeams - 1] : 0;
        if (m_uShownTeams > 0 && m_TeamSlides[uLast].m_Position == 0) {
            --m_uShownTeams;
            ComputeStackOffsets(m_uShownTeams);
            Enter(kState_Restack);
        } else if (m_Slide.m_Position == 0) {
            m_bHealthChanged = false;
            Enter(kState_CheckHealth);
        }
        break;
    }
    case kState_Restack:
        if (MovePanels(kRestackStep, true)) Enter(kState_Idle);
        break;
    case kState_CheckHealth:
        // A loss drops and bounces the segments after it; a gain alone goes straight to the
        // growing, with nothing to drop.
        if (CheckHealth()) {
            SetSegmentVisibility(true);
            ComputeRestX(true);
            Enter(kState_DropStart);
        } else {
            Enter(m_bHealthChanged ? kState_Settle : kState_Sort);
        }
        break;
    case kState_DropStart: {
        // Drawn once more with the old sizes, before the displayed values below are lowered.
        SizeSegments();
        const float fFrames = static_cast<float>(m_nDropFrames);
        for (uint32_t s = 0; s < kMaxSegments; ++s) {
            m_afDisplayed[s] = std::min(m_afDisplayed[s], m_afTarget[s]);
            // The edge follows x = A t² + C, slow at first and at rest after the last frame. From
            // 60 to 20 in 10 frames A is -0.4: frame 5 gives 50 and frame 10 gives 20. The
            // division is why the frame count must be at least 1.
            m_afA[s] = (m_afRestX[s] - m_afX[s]) / (fFrames * fFrames);
            m_afB[s] = 0.0f;
            m_afC[s] = m_afX[s];
        }
        m_nT = 0;
        Enter(kState_Drop);
        break;
    }
    case kState_Drop: {
        ++m_nT;
        const auto t = static_cast<float>(m_nT);
        for (uint32_t s = 0; s < kMaxSegments; ++s) m_afX[s] = m_afA[s] * t * t + m_afC[s];
        SizeSegments();
        if (m_nT < m_nDropFrames) break;
        const float fFrames = static_cast<float>(m_nBounceFrames);
        for (uint32_t d = 0; d < m_uDisplayedTeams; ++d) {
            // The largest drop in the slot sets one height for its whole row, so the segments hop
            // together and keep their spacing.
            float h = 0.0f;
            for (uint32_t k = 0; k < m_auSegmentCount[d]; ++k) {
                const uint32_t s = Segment(d, k);
                const float fDrop = std::fabs(m_afA[s] * static_cast<float>(m_nDropFrames) * static_cast<float>(m_nDropFrames));
                h = std::max(h, fDrop * m_fBounceHeightFraction + m_fBounceHeightOffset);
            }
            for (uint32_t k = 0; k < m_auSegmentCount[d]; ++k) {
                const uint32_t s = Segment(d, k);
                // This parabola starts and ends at C and peaks at h halfway. With h = 4 and 8
                // frames A is -0.25 and B is 2: frame 4 adds 4 and frame 8 adds 0, so the segments
                // come down exactly where the drop left them.
                m_afA[s] = -4.0f * h / (fFrames * fFrames);
                m_afB[s] = 4.0f * h / fFrames;
                m_afC[s] = m_afX[s];
            }
        }
        m_nT = 0;
        Enter(kState_Bounce);
        break;
    }
    case kState_Bounce: {
        ++m_nT;
        const auto t = static_cast<float>(m_nT);
        for (uint32_t s = 0; s < kMaxSegments; ++s) m_afX[s] = m_afA[s] * t * t + m_afB[s] * t + m_afC[s];
        SizeSegments();
        if (m_nT >= m_nBounceFrames) Enter(kState_Settle);
        break;
    }
    case kState_Settle: {
        // A larger full total needs the growing state even when no unit gained, because the scale
        // itself has to move.
        bool bGrow = m_fMaxTeamTotal < LargestFullTotal();
        for (uint32_t d = 0; d < m_uDisplayedTeams; ++d)
            for (uint32_t k = 0; k < m_auSegmentCount[d]; ++k) {
                const uint32_t s = Segment(d, k);
                const float h = CurrentHealth(d, k);
                if (h > m_afTarget[s] || h > m_afDisplayed[s]) {
                    m_afTarget[s] = h;
                    bGrow = true;
                }
            }
        if (bGrow) {
            // Units growing from 0 are still hidden, so they are made visible by their new
            // targets.
            SetSegmentVisibility(true);
            Enter(kState_Grow);
        } else {
            m_bHealthChanged = false;
            Enter(kState_Sort);
        }
        break;
    }
    case kState_Grow: {
        bool bGrew = false;
        const float fLargest = LargestFullTotal();
        // The scale goes first and the units wait until it has arrived. While it grows the bars
        // get shorter, since each width is divided by it.
        if (m_fMaxTeamTotal < fLargest) {
            m_fMaxTeamTotal = std::min(m_fMaxTeamTotal + m_fGainPerFrame, fLargest);
            bGrew = true;
        } else {
            for (uint32_t s = 0; s < kMaxSegments; ++s)
                if (m_afDisplayed[s] < m_afTarget[s]) {
                    // From 50 to 75 with a gain of 10 a frame, a unit shows 60, 70 and 75. One
                    // further frame finds nothing to grow, and that is what ends the state.
                    m_afDisplayed[s] = std::min(m_afDisplayed[s] + m_fGainPerFrame, m_afTarget[s]);
                    bGrew = true;
                }
        }
        ComputeRestX(false);
        // Growing has no drop curve, so the segments take their new places at once and stay edge
        // to edge with the changed widths.
        std::copy(std::begin(m_afRestX), std::end(m_afRestX), std::begin(m_afX));
        SizeSegments();
        // A gain of nothing a frame would never arrive.
        if (!bGrew || !(m_fGainPerFrame > 0.0f)) {
            m_bHealthChanged = false;
            Enter(kState_Sort);
        }
        break;
    }
    case kState_Sort:
        if (SortPass()) {
            m_bReordering = true;
            Enter(kState_Reorder);
        } else {
            // The totals are indexed by row and the slides by slot, hence the way through
            // m_auOrder. Rows with nothing left get 0 as their target and slide out; a team that
            // has health again comes back in.
            for (uint32_t j = 0; j < m_uDisplayedTeams; ++j)
                m_TeamSlides[m_auOrder[j]].m_Target = m_auTotals[j] > 0 ? kTeamSlideFrames : 0;
            Enter(kState_SlideTeams);
        }
        break;
    case kState_Reorder:
        if (MovePanels(kReorderStep, false)) {
            m_bReordering = false;
            Enter(kState_Sort);
        }
        break;
    case kState_SlideTeams: {
        bool bMoving = false;
        // The slides are stepped in GraphicalUpdate; this state only places the panels and waits
        // until each slide has reached its target.
        for (const HudSlide& slide : m_TeamSlides) bMoving = bMoving || slide.m_Position != slide.m_Target;
        PlaceEverything();
        if (!bMoving) {
            m_bReordering = false;
            Enter(kState_HoldStart);
        }
        break;
    }
    case kState_HoldStart:
        m_uHoldUntil = GameClock() + kHoldMs;
        Enter(kState_Hold);
        break;
    case kState_Hold:
        // The wait ends early when the whole stack starts to slide in or out, so that the idle
        // state can place the panels along the way.
        if (!(GameClock() > m_uHoldUntil) && m_Slide.m_Position == m_Slide.m_Target) break;
        m_bHealthChanged = false;
        CheckHealth();
        Enter(kState_Idle);
        break;
    }
}
