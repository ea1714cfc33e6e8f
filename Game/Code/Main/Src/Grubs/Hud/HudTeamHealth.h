#pragma once
// The teams' health as a stack of panels (component kHudComponent_TeamHealth): per team a panel
// with its name and one bar of segments, one segment per creature as wide as its share of the
// health. The panels stand in order of remaining health. When creatures lose health their
// segments shrink, the segments after them slide along with an accelerating drop and a small
// bounce, the order is worked out again and the panels change places; a team with no health left
// slides out and the stack closes up. Health gained first lengthens the bar's scale, then grows
// the segments. The panel of the team whose turn it is glows.
//
// In an online match a voice mark shows beside the name of a team whose player is talking (and is
// not muted here), or, while nobody talks, a chat bubble beside a team whose player's chat line is
// still on show; while anybody talks the stack is on screen even when the HUD hid it.
//
// A match in which each of two players plays more than one team (a rival match) shows two panels,
// one per player, each holding the creatures of the player's teams: the player's first team's,
// then its partner's. A team without a gamer turns this grouped display off.
//
// The machine runs one state a frame (CheckHealth, DropStart, Drop, Bounce, Settle, Grow, Sort,
// Reorder, SlideTeams, HoldStart, Hold, with Idle and Restack between); its clock is the game
// clock, its order only the totals and the display positions. Drop and bounce lengths below one
// frame are reported when read and taken as one.

#include "Grubs/Hud/HudBase.h"
#include "Grubs/Hud/HudSlide.h"
#include "Grubs/Online/IVoiceRival.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XBase/XString.h"
#include "XMath/XVector2.h"

#include <cstdint>
#include <vector>

class HudTeamHealth : public HudBase
{
public:
    static constexpr uint32_t kMaxTeams = 4;
    static constexpr uint32_t kMaxSegments = 16;
    static constexpr uint8_t kTeamSlideFrames = 30;
    static constexpr uint32_t kHoldMs = 1000;
    static constexpr float kRestackStep = 2.0f;
    static constexpr float kReorderStep = 1.5f;
    static constexpr float kMinHalfWidth = 1.5f;
    static constexpr float kNameWindow = 220.0f;
    static constexpr uint32_t kLongestName = 25;

    enum eState : uint32_t
    {
        kState_Idle,
        kState_Restack,
        kState_CheckHealth,
        kState_DropStart,
        kState_Drop,
        kState_Bounce,
        kState_Settle,
        kState_Grow,
        kState_Sort,
        kState_Reorder,
        kState_SlideTeams,
        kState_HoldStart,
        kState_Hold,
    };

    void Initialise() override;
    void Shutdown() override;
    void OnRestore() override;
    void Show(int32_t nPerFrame) override;
    void Hide(int32_t nPerFrame) override;
    void LoadSettings(const QelScript::Datum& settings) override;
    void GraphicalUpdate(uint32_t uClock) override;

    // At a turn's start: the current team's panel plays its "Idle" clip and glows
    // ("Normal_highlightNum" 1), every other panel's glow goes (0).
    void HighlightCurrentTeam();

    // A team name as the panel shows it: longer than 25 characters, 24 characters and "..." (23
    // when it is exactly 26 long).
    static XString CutName(const XString& name);

    eState GetState() const { return m_eState; }
    uint32_t GetDisplayedTeamCount() const { return m_uDisplayedTeams; }
    uint32_t GetShownTeamCount() const { return m_uShownTeams; }
    // The display slot at the stack position (0 is the top).
    uint32_t GetDisplayOrder(uint32_t uPosition) const { return m_auOrder[uPosition]; }
    bool IsGrouped() const { return m_bGrouped; }
    bool IsShown() const { return m_bShown; }
    const HudSlide& GetSlide() const { return m_Slide; }
    const HudSlide& GetTeamSlide(uint32_t uSlot) const { return m_TeamSlides[uSlot]; }
    float GetMaxTeamTotal() const { return m_fMaxTeamTotal; }
    uint32_t GetSegmentCount(uint32_t uSlot) const { return m_auSegmentCount[uSlot]; }
    // The slot's segment k: its displayed health, its animated left end and where it must end.
    float GetDisplayedHealth(uint32_t uSlot, uint32_t k) const { return m_afDisplayed[Segment(uSlot, k)]; }
    float GetSegmentX(uint32_t uSlot, uint32_t k) const { return m_afX[Segment(uSlot, k)]; }
    float GetSegmentRestX(uint32_t uSlot, uint32_t k) const { return m_afRestX[Segment(uSlot, k)]; }
    float GetPanelY(uint32_t uSlot) const { return m_afPanelY[uSlot]; }
    // The widest name's width on the panels (at most 220) and a gap of 5; 0 before the layout.
    float GetNameColumnWidth() const { return m_fNameColumnWidth; }
    IXMeshInstance* GetPanel(uint32_t uSlot) const { return m_apPanels[uSlot]; }
    IXMeshInstance* GetSegment(uint32_t uSlot, uint32_t k) const { return m_apSegments[Segment(uSlot, k)]; }
    IXTextInstance* GetName(uint32_t uSlot) const { return m_apNames[uSlot]; }
    IXMeshInstance* GetVoiceIcon(uint32_t uSlot) const { return m_apVoiceIcons[uSlot]; }
    IXMeshInstance* GetChatBubble(uint32_t uSlot) const { return m_apChatBubbles[uSlot]; }
    bool IsTalking() const { return m_bTalking; }

private:
    // Where a display slot's creature k is in the match.
    struct Member
    {
        uint32_t uTeam;
        uint32_t uUnit;
    };

    uint32_t Segment(uint32_t uSlot, uint32_t k) const { return (m_auFirstSegment[uSlot] + k) % kMaxSegments; }
    void SetUpGrouping();
    void CountMembers();
    Member MemberOf(uint32_t uSlot, uint32_t k) const;
    uint32_t SlotTeam(uint32_t uSlot) const { return m_bGrouped ? m_anSlotTeam[uSlot] : uSlot; }
    bool IsInPlay(uint32_t uSlot) const;
    float CurrentHealth(uint32_t uSlot, uint32_t k) const;
    uint32_t CurrentTotal(uint32_t uSlot) const;
    float LargestFullTotal() const;

    void Layout();
    void HangSegments();
    void SetName(uint32_t uSlot);
    void ComputeStackOffsets(uint32_t uRows);
    void ComputeRestX(bool bFromTargets);
    void SizeSegments();
    void SetSegmentVisibility(bool bFromTargets);
    void SetVisibility();
    // The talking marks of this frame from the session's members; true when anybody talks.
    bool MarkTalkers();
    // The display slot that shows the team, kMaxTeams when none does.
    uint32_t SlotOfTeam(uint32_t uTeam) const;
    void HideEverything();
    float PlacedPanelY(uint32_t uPosition) const;
    void PlaceEverything();
    void PlacePanel(uint32_t uSlot);
    // Moves every panel towards its place by at most the step; true when all are there.
    bool MovePanels(float fStep, bool bTowardsTheEndOnly);
    void Enter(eState eNext);
    void RunState();
    // Compares every segment with its creature's health (health changed on any difference) and
    // makes each loss a target; true when there was a loss.
    bool CheckHealth();
    // One bubble pass over the positions by total; true when two swapped.
    bool SortPass();

    HudSlide m_Slide;
    HudSlide m_TeamSlides[kMaxTeams];
    float m_fSlideDistance = 0.0f;
    QelPtr<IXTextInstance> m_apNames[kMaxTeams];
    QelPtr<IXMeshInstance> m_apPanels[kMaxTeams];
    QelPtr<IXUniformFloat> m_apHighlights[kMaxTeams];
    QelPtr<IXMeshInstance> m_apSegments[kMaxSegments];
    QelPtr<IXMeshInstance> m_apVoiceIcons[kMaxTeams];
    QelPtr<IXMeshInstance> m_apChatBubbles[kMaxTeams];
    // The voice mark's distance from the end of the name's bar.
    float m_afIconOffsets[kMaxTeams] = {};
    // The session's members of this frame (kept, so that a frame allocates nothing).
    std::vector<QelPtr<IVoiceRival>> m_Members;
    uint32_t m_uDisplayedTeams = 0;
    uint32_t m_uShownTeams = 0;
    float m_fGainPerFrame = 0.0f;
    int32_t m_nDropFrames = 1;
    int32_t m_nBounceFrames = 1;
    float m_fBounceHeightFraction = 0.0f;
    float m_fBounceHeightOffset = 0.0f;
    float m_afScrollOffsets[kMaxTeams] = {-1.0f, -1.0f, -1.0f, -1.0f};
    uint32_t m_auOrder[kMaxTeams] = {0, 1, 2, 3};
    uint32_t m_auTotals[kMaxTeams] = {};
    bool m_bReordering = false;
    bool m_bShown = false;
    bool m_bHealthChanged = false;
    bool m_bTalking = false;
    bool m_bHideDeferred = false;
    uint32_t m_uHoldUntil = 0;
    XVector2f m_ShowPos = {0.0f, 0.0f};
    XVector2f m_HidePos = {0.0f, 0.0f};
    XVector2f m_PanelSize = {0.0f, 0.0f};
    float m_afStackOffsets[kMaxTeams] = {};
    XVector2f m_BarSize = {0.0f, 0.0f};
    XVector2f m_NameSize = {0.0f, 0.0f};
    XVector2f m_NamePos = {0.0f, 0.0f};
    float m_afDisplayed[kMaxSegments] = {};
    float m_afTarget[kMaxSegments] = {};
    float m_afX[kMaxSegments] = {};
    float m_afRestX[kMaxSegments] = {};
    float m_fMaxTeamTotal = 0.0f;
    float m_afA[kMaxSegments] = {};
    float m_afB[kMaxSegments] = {};
    float m_afC[kMaxSegments] = {};
    int32_t m_nT = 0;
    float m_fNameColumnWidth = 0.0f;
    float m_fSegmentBaseX = 0.0f;
    eState m_eState = kState_Idle;
    uint32_t m_uStateTime = 0;

    // Grouped display: per team its partner (-1 none), and the team each display slot shows.
    bool m_bGrouped = false;
    int32_t m_anPartner[kMaxTeams] = {-1, -1, -1, -1};
    uint32_t m_anSlotTeam[2] = {0, 0};
    uint32_t m_auTeamGrubs[kMaxTeams] = {};
    uint32_t m_auSegmentCount[kMaxTeams] = {};
    uint32_t m_auFirstSegment[kMaxTeams] = {};
    // The slot whose panel each segment hangs on, kMaxTeams for none.
    uint32_t m_auSegmentPanel[kMaxSegments] = {};
    // Each slot's panel row this frame (HUD y) and its name's width on the panel.
    float m_afPanelY[kMaxTeams] = {};
    float m_afNameWidth[kMaxTeams] = {};

    XVector2f m_BackingPanelScale = {0.0f, 0.0f};
    float m_fPerTeamYOffset = 0.0f;
    XVector2f m_BackingPanelOffset = {0.0f, 0.0f};
    float m_afPanelRotations[kMaxTeams] = {};
    float m_fFrontPanelHeight = 0.0f;
    uint8_t m_uDropShadowAlpha = 0;
};
