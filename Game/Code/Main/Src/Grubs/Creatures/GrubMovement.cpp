// How a creature moves: the controls of the active creature, walking over uneven ground with step
// placement, turning, jumps and backflips with air control, both slide models, landings, the
// water push and the smoothing of large steps. Walking moves the body directly through place
// queries of the location explorer; jumps and air control add impulses; falling and flying are
// the physics step's. Tuning comes from the creature's class statistics.

#include "Grubs/Creatures/Grub.h"

#include "Grubs/AI/LocationExplorer.h"
#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Hud/HudEquipPanel.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/ICratePayload.h"
#include "Grubs/Physics/GrubOverlapExplorer.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/World/GrubGroupMan.h"

#include "XBase/QelAssert.h"

#include <cmath>

namespace {

// Length of one logical frame in seconds, matching the manager's 33 ms step. Multiplying by it
// turns a speed per second into a distance per frame; accelerations are multiplied by it twice.
// Body velocities are compared in these per-frame units.
constexpr float kGrubStep = 0.033f;
constexpr float kGrubDegrees = 3.14159265f / 180.0f;
// The creature's input channel 2 ("EquipPanel"), its row hot-keys 3 to 14 ("ToggleGadget1" to
// "ToggleGadget12") and the state's press latches (bits 5 and 7).
constexpr uint32_t kGrubEquipPanelChannel = 2;
constexpr uint32_t kGrubFirstRowChannel = 3;
constexpr uint32_t kGrubRowChannels = 12;
constexpr uint8_t kGrubPressedEdge = 0xA0;
// The responses to the location explorer that block a step: "Grub", "ActiveGrub", "Landscape",
// the cavern borders, "Dynamite", "Magnet", "GrubCharm", "PlugHole", "SentryGun", "Barrel" and
// "Object" for the place; the same without "ActiveGrub" and with "Crate" along the way. While the
// creature overlaps another creature, neither creature group blocks.
constexpr uint32_t kStepOverlapFilter = 0x09BFF;
// Differs from the place filter in two bits: bit 1, the active creature, is dropped and bit 13,
// the crate, is added. A crate therefore does not make a place occupied, but it can stand in the
// way to it, where StepPathClear decides by team.
constexpr uint32_t kStepSegmentFilter = 0x0BBFD;
// Bits 0 and 1 are the two creature groups. Clearing them lets creatures that already overlap walk
// apart instead of blocking each other.
constexpr uint32_t kStepOverlapFilterOverlapping = 0x09BFC;
constexpr uint32_t kStepSegmentFilterOverlapping = 0x0BBFC;
// Spacing of the heights tried by StepTo, and also the length of each drop when it looks for the
// ground below.
constexpr float kStepSearch = 0.5f;
// A step search that the class data make endless (a huge or non-finite height) is cut here.
constexpr uint32_t kStepMaxCandidates = 256;
// The bisection steps start at 0.125 and halve while they are above this value. The last one used
// is about 0.00012, which makes eleven queries for each contact height.
constexpr float kStepBisectionEnd = 0.0001f;
// A change of height beyond this, up or down, is spread over several frames if the ground there is
// also flat enough for the next constant. A normal y of 0.8 is a slope of about 37 degrees.
constexpr float kStepSmoothingRise = 2.0f;
constexpr float kStepSmoothingNormalY = 0.8f;
// How far Launch lifts the body for a moment to find out whether another creature is above it.
constexpr float kJumpLift = 2.5f;
// Ten logical frames of 33 ms. Turns closer together than this are counted as a series by
// TurnSlide.
constexpr uint32_t kSlideTurnMs = 330;
constexpr uint32_t kWaterPushMs = 500;
constexpr float kWaterPushSpeed = 0.5f;
constexpr uint32_t kGrubBodyGrubBit = 1u << 6;

// Jump and slide share the one m_SubState field, so the number has a meaning only together with
// the creature's state. The two groups use separate numbers, apart from the 0 that ExitSliding
// puts back.
enum : int32_t
{
    kJump_Start = 0,
    kJump_WaitRelease = 2,
    kJump_WaitSecondPress = 3,
    kJump_Forward = 4,
    kJump_Backflip = 5,
    kJump_Airborne = 6,
    kSlide_Start = 9,
    kSlide_Sliding = 10,
    kSlide_FrictionRamp = 11,
};

// The order is relied on: UpdateWalking tests for results at or above kStep_Blocked to catch both
// the blocked and the too steep case.
enum : int32_t
{
    kStep_NoGround = 0,
    kStep_Moved = 1,
    kStep_Blocked = 2,
    kStep_TooSteep = 3,
};

float Length(const XVector2f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

uint32_t WholeMs(float fMs)
{
    return fMs > 0.0f && fMs < 4294967040.0f ? static_cast<uint32_t>(fMs) : 0u;
}

// Physical sliding is the default and stays in force when there is no option tree. The option is
// looked up on each call and not stored with the slide.
bool PhysicalSliding()
{
    bool bPhysical = true;
    if (GameOptions::GetTree()) GameOptions::GetBool("?PhysicsGrubSliding", bPhysical);
    return bPhysical;
}

}  // namespace

// ---- Input -------------------------------------------------------------------------------------

float Grub::GetWalkInput() const
{
    // The raw value is reduced to five levels, so small stick movements cannot give slightly
    // different walks: 0.8 reads as 1, 0.3 as 0.5 and 0.2 as 0. A NaN fails every comparison and
    // reads as 0.
    const float v = m_live.m_InputValues[0];
    if (v >= 0.75f) return 1.0f;
    if (v >= 0.25f) return 0.5f;
    if (v <= -0.75f) return -1.0f;
    if (v <= -0.25f) return -0.5f;
    return 0.0f;
}

// Stores the raw value; the rounding to levels happens on reading, so a value of 0.6 set here
// comes back from GetWalkInput as 0.5.
void Grub::SetWalkInput(float fValue)
{
    m_live.m_InputValues[0] = fValue;
}

// A channel outside the table reads as not pressed. Either of bits 0 and 2 counts as down, unlike
// the press latches that the panel keys test.
bool Grub::IsInputDown(uint32_t uChannel) const
{
    return uChannel < GrubLive::kInputChannels && (m_live.m_InputStates[uChannel] & 0x05) != 0;
}

// ---- Controls ------------------------------------------------------------------------------------

void Grub::HandleControls()
{
    // Runs before the state is looked at, so the equipment panel answers also while the creature
    // is falling, turning or sliding.
    HandlePanelKeys();
    switch (CheckedState()) {
    case kGrubState_Stable:
        // Walking goes first when standing. A jump pressed together with a direction is not lost,
        // because HandleWalkInput, called by HandleMoveInput, ends by trying the jump itself.
        if (!HandleMoveInput()) TryJump();
        break;
    case kGrubState_Walking: HandleWalkInput(); break;
    case kGrubState_Jumping: UpdateJump(); break;
    default: break;
    }
}

// The panel key opens the equipment panel, or asks the open one to close; the first row hot-key
// pressed selects from its row of the panel.
void Grub::HandlePanelKeys()
{
    HudMan* pHud = FindHud();
    if (!pHud) return;
    // Tests the press latches and not the held state, so holding the key does not open and close
    // the panel over and over.
    if ((m_live.m_InputStates[kGrubEquipPanelChannel] & kGrubPressedEdge) != 0) {
        if (!pHud->IsEquipPanelShown())
            pHud->ShowComponent(kHudComponent_EquipPanel, true, true);
        else if (auto* pPanel = static_cast<HudEquipPanel*>(pHud->GetElement(kHudComponent_EquipPanel)))
            pPanel->RequestClose();
    }
    // Row 0 belongs to channel 3 and row 11 to channel 14. The return after the selection means
    // that of several keys pressed in one frame the lowest row wins.
    for (uint32_t uRow = 0; uRow < kGrubRowChannels; ++uRow) {
        if ((m_live.m_InputStates[kGrubFirstRowChannel + uRow] & kGrubPressedEdge) == 0) continue;
        pHud->SelectFromRow(static_cast<int32_t>(uRow));
        return;
    }
}

// Answers true when the walk input was taken and the creature has been handed to the walking code;
// false leaves the caller free to try a jump.
bool Grub::HandleMoveInput()
{
    if (!HasFlag(kGF_Controllable)) return false;
    if (GetWalkInput() == 0.0f || HasFlag(kGF_MovementLocked)) return false;
    ChangeState(kGrubState_Walking);
    // During a vault the body state stays as it is, so the walk animation does not cut off the
    // vault clip.
    if (m_live.m_StepUpFrames == 0) SetBodyState(kBodyState_Walk);
    // Handled at once, so the walk step or the turn begins in this frame and not in the next.
    HandleWalkInput();
    return true;
}

void Grub::HandleWalkInput()
{
    // While a gadget drives the walk, the player's input must not overwrite the walk step.
    if (HasFlag(kGF_GadgetWalk)) return;
    // Cleared before the early exits, so a creature that turns, loses control or may not move does
    // not carry on with the step of the last frame.
    m_live.m_fWalkStep = 0.0f;
    if (!HasFlag(kGF_Controllable)) {
        ChangeState(kGrubState_Stable);
        return;
    }
    const float x = GetWalkInput();
    const int32_t nFacing = GetFacing();
    // Facing 0 is left and 1 is right. Input against the facing turns the creature first and walks
    // only once the facing fits; any other facing value needs a turn in either direction.
    if ((x < 0.0f && nFacing != 0) || (x > 0.0f && nFacing != 1)) {
        ChangeState(kGrubState_Turning);
        // The timer holds the game clock time at which the delay ends, not the time left.
        m_live.m_Timer = GameClock() + WholeMs(Stat(kGrubStat_TurnDelay));
        if (!IsSimulating()) {
            const bool bIdleInWater = IsBelowAvatarMark() && !HasFlag(kGF_CurrentMark);
            SetBodyState(bIdleInWater ? kBodyState_UnderWater : kBodyState_Idle);
        }
        return;
    }
    // The mobility test comes after the turn, so a creature that may not move can still be turned
    // round on the spot.
    if (!IsMobile()) {
        ChangeState(kGrubState_Stable);
    } else {
        // Example: an input of 0.5 with a walk speed of 30 gives 0.5 * 30 * 0.033 = 0.495 units
        // for this frame.
        m_live.m_fWalkStep = x * WalkSpeed() * kGrubStep;
    }
    TryJump();
}

// Starts a walk without looking at the input: full speed in the direction the creature faces. With
// a facing other than 0 or 1 the step is 0, and the next UpdateWalking returns the creature to
// Stable.
void Grub::StartWalk()
{
    ChangeState(kGrubState_Walking);
    const int32_t nFacing = GetFacing();
    const float fStep = WalkSpeed() * kGrubStep;
    m_live.m_fWalkStep = nFacing == 0 ? -fStep : nFacing == 1 ? fStep : 0.0f;
}

// Without a valid round, or for a creature without a place in a team, the answer is true. The
// signs are tested before the casts, as a negative number would turn into a huge index.
bool Grub::IsMobile() const
{
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    if (nRound < 0 || static_cast<uint32_t>(nRound) >= MatchSpec::GetNumRounds() || m_live.m_Team < 0 ||
        m_live.m_IndexInTeam < 0)
        return true;
    return MatchSpec::GetGrubIsMobile(static_cast<uint32_t>(nRound), static_cast<uint32_t>(m_live.m_Team),
                                      static_cast<uint32_t>(m_live.m_IndexInTeam));
}

// A negative gadget speed means that no gadget sets one. Zero is a real override and holds the
// creature in place.
float Grub::WalkSpeed() const
{
    return m_fGadgetWalkSpeed >= 0.0f ? m_fGadgetWalkSpeed : Stat(kGrubStat_WalkSpeed);
}

// Gives a finite height of zero or more, so that StepTo can be called with -h and h as a proper
// range. With 0 it still tries the start height itself.
float Grub::StepHeight() const
{
    const float h = HasFlag(kGF_StepOverride) ? m_live.m_fStepHeightOverride : Stat(kGrubStat_StepUpHeight);
    return std::isfinite(h) ? std::fabs(h) : 0.0f;
}

// ---- Walking -------------------------------------------------------------------------------------

void Grub::UpdateWalking()
{
    // An inactive creature loses its walk step, unless a gadget is walking it.
    if (!IsActive() && !HasFlag(kGF_GadgetWalk)) m_live.m_fWalkStep = 0.0f;
    const float h = StepHeight();
    const bool bSmoothing = m_live.m_StepUpFrames != 0 || m_live.m_StepDownFrames != 0;
    if (HasFlag(kGF_Touching)) {
        // No new step is placed during a vault; UpdateStepSmoothing moves the body until the vault
        // has ended.
        if (m_live.m_StepUpFrames == 0) {
            const int32_t r = StepTo(m_live.m_fWalkStep, -h, h);
            // When the place is blocked or too steep, a longer step looks for footing beyond the
            // obstacle. With a step of 0.5 and a multiplier of 2 the second try reaches 0.5 * 2.5
            // * 2 = 2.5 units ahead.
            if (r >= kStep_Blocked)
                StepTo(m_live.m_fWalkStep * 2.5f * Stat(kGrubStat_StepUpHeightLookAheadMultiplier), -h, h);
        }
    } else if (HasFlag(kGF_CanFall)) {
        // Without contact, a step of no width looks for ground within the step height and puts the
        // creature back on it, which keeps it on the ground over small bumps. Finding none means a
        // fall, except while a step is being smoothed, when the body is between two heights on
        // purpose.
        if (StepTo(0.0f, -h, h) == kStep_NoGround && !bSmoothing) {
            ChangeState(kGrubState_Falling);
            return;
        }
    }
    const XVector2f vPos = GetAvatar().GetPosition();
    m_live.m_fWalkedDistance += Length({vPos.x - m_live.m_vFrameStartPos.x, vPos.y - m_live.m_vFrameStartPos.y});
    // Tested after the placement, so the step of this frame has been carried out before the
    // creature comes to rest.
    if (std::fabs(m_live.m_fWalkStep) <= 0.00001f) {
        m_live.m_fWalkStep = 0.0f;
        ChangeState(kGrubState_Stable);
    }
}

// ---- Step placement ------------------------------------------------------------------------------

bool Grub::StepOverlaps(float x, float y, uint32_t uFilter, XVector2f* pNormal)
{
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    AvatarHandle& body = GetAvatar();
    // The query is made by really moving the body's new position. The caller has to put it back,
    // which StepTo does before it returns.
    body.SetNewPosition({x, y});
    // The explorer's findings are cleared first, so the normal read below belongs to this query
    // and not to an earlier one.
    ResetLocationFind();
    const bool bOverlaps = pPhysics->QueryExplorer(body.GetIdent(), g_uLocationExplorer, uFilter);
    if (bOverlaps && pNormal) *pNormal = GetLocationFindNormal();
    return bOverlaps;
}

// Whether the way from the body to the candidate is clear: nothing hit, or a crate that does not
// stand against this creature's team.
bool Grub::StepPathClear(const XVector2f& vFrom, const XVector2f& vTo, uint32_t uFilter)
{
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    // The way starts inside the creature's own body, which is not in the way.
    const uint16_t uSelf = GetAvatar().GetIdent();
    const PhysicsAvatar* pSelf = pPhysics->GetAvatar(uSelf);
    // If the body was already skipped on entry it stays skipped on exit; lifting that
    // unconditionally would undo a skip somebody else had set.
    const bool bWasSkipped = pSelf && pSelf->IsSkipped();
    if (!bWasSkipped) pPhysics->SkipAvatar(uSelf);
    SegmentHit hit;
    const float fHit = pPhysics->CastSegment(vFrom, vTo, g_uLocationExplorer, uFilter, &hit);
    if (!bWasSkipped) pPhysics->UnskipAvatar(uSelf);
    // A negative result means that nothing was hit.
    if (fHit < 0.0f) return true;
    BaseEntity* pEntity = hit.m_Avatar.GetEntity();
    const QelPtr<ICratePayload> pCrate =
        pEntity ? QueryGameObject<ICratePayload>(static_cast<IXSerializable*>(pEntity), IID_ICratePayload) : nullptr;
    // A crate lets the creature through when it has no team restriction or belongs to this
    // creature's team. Any other obstacle gives a null crate and blocks the way.
    return pCrate && (pCrate->GetTeamRestriction() == 0 || pCrate->GetOwningTeam() == m_live.m_Team);
}

// Places the body dx to the side at a height between fLowest and fHighest relative to the start.
// It first finds a free place near the start height, then drops from there to the ground and
// refines the contact height, and last moves the body at once or starts a smoothed step. Blocked
// and TooSteep leave the body where it was; NoGround still moves it sideways, which is how a
// creature walks off an edge.
int32_t Grub::StepTo(float dx, float fLowest, float fHighest)
{
    AvatarHandle& body = GetAvatar();
    if (!body.IsValid() || !PhysicsMan::GetInstance()) return kStep_Blocked;
    const XVector2f vStart = body.GetPosition();
    const float x0 = vStart.x;
    const float y0 = vStart.y;
    const float x = x0 + dx;
    const bool bOverlapping = HasFlag(kGF_Overlapping);
    const uint32_t uOverlapFilter = bOverlapping ? kStepOverlapFilterOverlapping : kStepOverlapFilter;
    const uint32_t uSegmentFilter = bOverlapping ? kStepSegmentFilterOverlapping : kStepSegmentFilter;
    // A NaN limit would make the range tests in the loops false each time, so they would stop only
    // at the candidate limit. Zero restricts the search to the start height.
    if (!std::isfinite(fLowest)) fLowest = 0.0f;
    if (!std::isfinite(fHighest)) fHighest = 0.0f;

    // Alternately up and down from the start height: the first free candidate with a clear way.
    bool bUp = true;
    bool bDown = true;
    bool bFound = false;
    float fOffset = 0.0f;
    uint32_t uUp = 0;
    uint32_t uDown = 0;
    // The heights are tried in the order 0, +0.5, -0.5, +1, -1 and so on, with 0 tried once for
    // each direction, so the smallest change of height wins and up is preferred over down.
    while ((bUp || bDown) && !bFound) {
        if (bUp) {
            const float u = static_cast<float>(uUp) * kStepSearch;
            if (u > fHighest) {
                bUp = false;
            } else if (uUp >= kStepMaxCandidates) {
                // At 0.5 units each, 256 candidates reach 127.5 units from the start height.
                QelAssertFailed(__FILE__, __LINE__, "uCandidates < kStepMaxCandidates");
                bUp = false;
            } else if (!StepOverlaps(x, y0 + u, uOverlapFilter, nullptr)) {
                if (StepPathClear(vStart, {x, y0 + u}, uSegmentFilter)) {
                    bFound = true;
                    fOffset = u;
                } else {
                    // The place is free but something lies between it and the creature. Going
                    // further this way would mean passing through that obstacle, so the direction
                    // is given up, while an occupied place merely moves on to the next height.
                    bUp = false;
                }
            }
            ++uUp;
        }
        if (bDown && !bFound) {
            const float d = -static_cast<float>(uDown) * kStepSearch;
            if (d < fLowest) {
                bDown = false;
            } else if (uDown >= kStepMaxCandidates) {
                QelAssertFailed(__FILE__, __LINE__, "uCandidates < kStepMaxCandidates");
                bDown = false;
            } else if (!StepOverlaps(x, y0 + d, uOverlapFilter, nullptr)) {
                if (StepPathClear(vStart, {x, y0 + d}, uSegmentFilter)) {
                    bFound = true;
                    fOffset = d;
                } else {
                    bDown = false;
                }
            }
            ++uDown;
        }
    }
    if (!bFound) {
        // StepOverlaps has left the body's new position at the last candidate, so it is set back
        // before giving up.
        body.SetNewPosition(vStart);
        return kStep_Blocked;
    }

    // Down from the candidate to the first overlap, then the contact height by bisection.
    XVector2f vNormal = {0.0f, 0.0f};
    float yFree = y0 + fOffset;
    float yOver = yFree;
    for (uint32_t uDrops = 0;; ++uDrops) {
        yOver = yFree - kStepSearch;
        // The limit is tested before the query, so ground below fLowest does not count as found.
        // The count of drops also bounds the loop when the class data allow a huge range.
        if (yOver - y0 < fLowest || uDrops >= 2 * kStepMaxCandidates) {
            body.SetPosition({x, y0});
            return kStep_NoGround;
        }
        if (StepOverlaps(x, yOver, uOverlapFilter, &vNormal)) break;
        yFree = yOver;
    }
    // The ground lies between yOver, which overlaps, and the height 0.5 above it, which is free.
    // The search starts in the middle, going up after an overlap and down after a free place. With
    // contact 0.3 above yOver it tries 0.25, 0.375, 0.3125, 0.28125 and so on; yFree keeps the
    // last free height.
    float y = yOver + 0.25f;
    for (float fStep = 0.125f; fStep > kStepBisectionEnd; fStep *= 0.5f) {
        XVector2f vFound;
        if (StepOverlaps(x, y, uOverlapFilter, &vFound)) {
            vNormal = vFound;
            y += fStep;
        } else {
            yFree = y;
            y -= fStep;
        }
    }
    // The queries are finished; the body goes back to its start, so that the too steep result and
    // the smoothed steps do not leave it at a trial position.
    body.SetNewPosition(vStart);
    const float yg = yFree;
    // The explorer's normal points into the ground. It is negated, so the stored one points away
    // from the surface and has a positive y on a floor.
    m_live.m_vSurfaceNormal = {-vNormal.x, -vNormal.y};
    const XVector2f& n = m_live.m_vSurfaceNormal;

    // Steepness matters only when going up; going down, any slope is accepted. Written with a
    // negation, so that a NaN normal counts as too steep.
    if (yg > y0 && !(n.y > m_fWalkableSlopeCos)) return kStep_TooSteep;
    const float dy = yg - y0;
    // A rise of more than 2 onto fairly flat ground is a ledge and becomes a vault; the same rise
    // on steeper ground is a slope and is walked directly. While a vault runs, only its target is
    // moved, so the clip and the frame count do not start again.
    if ((dy > kStepSmoothingRise && n.y >= kStepSmoothingNormalY) || m_live.m_StepUpFrames != 0) {
        if (m_live.m_StepUpFrames == 0) {
            SetBodyState(kBodyState_Vault);
            // The height sets the duration: a rise of 3.7 gives three frames.
            m_live.m_StepUpFrames = static_cast<int32_t>(std::fabs(dy));
        }
        m_live.m_vStepUpTarget = {x, yg};
        return kStep_Moved;
    }
    // Small changes of height and slopes are placed at once. What is left is a drop of more than 2
    // onto flat ground, which is spread over as many frames as it has whole units.
    if ((dy >= -kStepSmoothingRise || n.y < kStepSmoothingNormalY) && m_live.m_StepDownFrames == 0) {
        body.SetPosition({x, yg});
        return kStep_Moved;
    }
    m_live.m_vStepDownTarget = {x, yg};
    m_live.m_StepDownFrames = static_cast<int32_t>(std::fabs(dy));
    return kStep_Moved;
}

void Grub::UpdateStepSmoothing()
{
    AvatarHandle& body = GetAvatar();
    if (!body.IsValid()) return;
    // Each call covers half of the remaining distance: from 8 units away the body is 4 away, then
    // 2. It would not arrive by itself, so the last frame sets the target exactly.
    const auto approach = [&body](const XVector2f& vTarget) {
        const XVector2f vPos = body.GetPosition();
        body.SetPosition({vPos.x + (vTarget.x - vPos.x) * 0.5f, vPos.y + (vTarget.y - vPos.y) * 0.5f});
    };
    // A count restored from a block may be negative: it ends the smoothing at once rather than
    // count down past the integer's end.
    if (m_live.m_StepUpFrames != 0) {
        // A count of 3 gives two approaching frames and then the jump to the target.
        const int32_t nWas = m_live.m_StepUpFrames;
        m_live.m_StepUpFrames = nWas > 1 ? nWas - 1 : 0;
        // The vault ends early when its clip has finished. While simulating, the poser is not
        // asked and the count alone decides.
        const bool bClipDone = m_pPoser && !IsSimulating() && m_pPoser->IsVaultFinished();
        if (bClipDone || nWas <= 1) {
            m_live.m_StepUpFrames = 0;
            body.SetPosition(m_live.m_vStepUpTarget);
            // A creature that is recovering from a landing keeps that state; the body still
            // reaches the target.
            if (!IsInState(kGrubState_Recovering)) {
                SetBodyState(kBodyState_Idle);
                ChangeState(kGrubState_Stable);
            }
        } else {
            approach(m_live.m_vStepUpTarget);
        }
    }
    // Handled separately from the step up, so both counts can run down in one frame. A step down
    // has no clip, so its count alone ends it.
    if (m_live.m_StepDownFrames != 0) {
        const int32_t nWas = m_live.m_StepDownFrames;
        m_live.m_StepDownFrames = nWas > 1 ? nWas - 1 : 0;
        if (nWas <= 1) {
            body.SetPosition(m_live.m_vStepDownTarget);
            if (!IsInState(kGrubState_Recovering)) ChangeState(kGrubState_Stable);
        } else {
            approach(m_live.m_vStepDownTarget);
        }
    }
}

// ---- Jumping -------------------------------------------------------------------------------------

bool Grub::TryJump()
{
    // Channel 1 is the jump input. All conditions have to hold in the same frame; a jump refused
    // here is not remembered.
    if (!HasFlag(kGF_CanJump) || !IsMobile() || !IsInputDown(1)) return false;
    if (HasFlag(kGF_MovementLocked) || !HasFlag(kGF_OnWalkable)) return false;
    SetBodyState(kBodyState_JumpStart);
    ChangeState(kGrubState_Jumping);
    // Called at once, so the jump delay starts in the frame of the key press.
    UpdateJump();
    return true;
}

// The half of the jump that listens to the input; UpdateJumping below is the half that follows the
// clock. They work together through m_SubState: this one tells a second press from a single one,
// the other launches when the delay has passed.
void Grub::UpdateJump()
{
    switch (m_live.m_SubState) {
    case kJump_Start:
        if (IsSimulating()) break;
        m_live.m_Timer = GameClock() + WholeMs(Stat(kGrubStat_JumpDelay));
        SetSubState(kJump_WaitRelease);
        break;
    case kJump_WaitRelease:
        // A backflip needs the key released and pressed again. Without the wait for the release,
        // the press that started the jump would count as the second one.
        if (!IsInputDown(1)) SetSubState(kJump_WaitSecondPress);
        break;
    case kJump_WaitSecondPress:
        if (IsInputDown(1)) SetSubState(kJump_Backflip);
        break;
    case kJump_Airborne: AirControl(); break;
    default: break;
    }
}

void Grub::UpdateJumping()
{
    const uint32_t uNow = GameClock();
    // A copy taken before the branches, so each call handles one sub-state. A forward jump chosen
    // here is launched in the next update.
    const int32_t nSub = m_live.m_SubState;
    // The delay ran out without a second press, so it becomes the forward jump. Example with a
    // delay of 300 ms: pressed at 0, released at 60 and pressed again at 150 gives a backflip,
    // which still waits until 300 before it launches.
    if ((nSub == kJump_WaitRelease || nSub == kJump_WaitSecondPress) && uNow >= m_live.m_Timer) {
        SetSubState(kJump_Forward);
    } else if (nSub == kJump_Forward) {
        if (GrubGroupMan* pGroup = GrubGroupMan::GetInstance()) pGroup->OnJump(m_live.m_GrubIndex);
        SetSubState(kJump_Airborne);
        SetBodyState(kBodyState_Jump);
        // Set for both kinds of jump, because AirControl chooses its strength and speed cap by
        // this flag; a value left from the last jump would give the wrong ones.
        SetFlag(kGF_Backflip, false);
        Launch(m_vJump);
    } else if (nSub == kJump_Backflip && uNow >= m_live.m_Timer) {
        SetFlag(kGF_Backflip, true);
        // The walk input selects only the animation. Both flips launch straight up, and sideways
        // movement comes from AirControl afterwards.
        SetBodyState(std::fabs(GetWalkInput()) < 0.00001f ? kBodyState_Backflip : kBodyState_Forwardflip);
        if (GrubGroupMan* pGroup = GrubGroupMan::GetInstance()) pGroup->OnJump(m_live.m_GrubIndex);
        SetSubState(kJump_Airborne);
        // Keeps AirControl from pushing during the first frames of the flip; it is counted down
        // below while the creature is airborne.
        m_live.m_AirControlLockout = 2;
        Launch({0.0f, m_vBackflip.y});
    } else if (nSub == kJump_Airborne) {
        if (m_live.m_AirControlLockout > 0) --m_live.m_AirControlLockout;
        // A jump turns into a fall as soon as landing from it would hurt.
        if (WouldTakeFallDamage() && HasFlag(kGF_CanFall)) ChangeState(kGrubState_Falling);
    }
}

void Grub::Launch(XVector2f vLaunch)
{
    m_live.m_fWaterJumpPush = 1.0f;
    m_live.m_Timer = 0;
    const int32_t nFacing = GetFacing();
    // The launch vector is written for a creature facing right and is mirrored for one facing
    // left. Any other facing launches without sideways speed.
    if (nFacing == 0) vLaunch.x = -vLaunch.x;
    else if (nFacing != 1) vLaunch.x = 0.0f;

    AvatarHandle& body = GetAvatar();
    if (!body.IsValid()) return;
    // A creature launched from inside another must not be thrown up out of it.
    const XVector2f vPos = body.GetPosition();
    // CheckOverlaps writes this flag for the lifted position, so the value for the real one is
    // kept and put back afterwards.
    const bool bWasOverlapping = HasFlag(kGF_Overlapping);
    body.SetPosition({vPos.x, vPos.y + kJumpLift});
    CheckOverlaps();
    // With another creature above, the upward part is dropped and only the sideways part of the
    // jump is left.
    if (HasFlag(kGF_Overlapping) && GrubOverlapExplorer::HasOverlaps(body)) vLaunch.y = 0.0f;
    SetFlag(kGF_Overlapping, bWasOverlapping);
    // The body has to return to its place before the impulse, otherwise each jump would begin 2.5
    // units too high.
    body.SetPosition(vPos);
    body.AddImpulse(vLaunch);
}

void Grub::AirControl()
{
    if (HasFlag(kGF_OnWalkable) || !HasFlag(kGF_AirControl) || m_live.m_AirControlLockout != 0) return;
    const bool bBackflip = HasFlag(kGF_Backflip);
    const float fFactor = bBackflip ? Stat(kGrubStat_BackflipAfterTouch) : Stat(kGrubStat_JumpAfterTouch);
    // The flip's cap is given per second and converted to frames; the ordinary jump uses a fixed
    // 100 units per frame.
    const float fCap = bBackflip ? Stat(kGrubStat_BackflipXCap) * kGrubStep : 100.0f;
    const float x = GetWalkInput();
    AvatarHandle& body = GetAvatar();
    // The cap looks at the size of the sideways speed and not its direction, so at or above it the
    // input adds nothing either way. A half-pressed stick gives half the impulse.
    if (body.IsValid() && std::fabs(body.GetVelocity().x) < fCap && x != 0.0f) body.AddImpulse({x * fFactor, 0.0f});
}

// ---- Falls and landings --------------------------------------------------------------------------

bool Grub::WouldTakeFallDamage(float fLimit, bool bLimited) const
{
    if (IsInState(kGrubState_Dead) || IsFrozen() || !HasFlag(kGF_FallDamage)) return false;
    const AvatarHandle& body = GetAvatar();
    if (!body.IsValid()) return false;
    // The height expected after the next frame: the present one plus the velocity, less one frame
    // of gravity. Looking ahead lets the answer come before the ground is reached.
    const float fAhead = body.GetPosition().y + body.GetVelocity().y - body.GetGravityFactor() * kGrubStep * kGrubStep;
    float v = ImpactSpeedForDrop(m_live.m_fFallHeightMark - fAhead);
    // Below the avatar mark the real impact speed limits the one worked out from the height, so a
    // fall that was slowed down there is not judged by its full drop.
    if (bLimited && IsBelowAvatarMark()) v = std::min(v, fLimit);
    const float fMin = Stat(kGrubStat_MinImpactDamageVelocity);
    const float fRange = Stat(kGrubStat_MaxImpactDamageVelocity) - fMin;
    // Stops the division below for class data with equal or reversed limits, and for NaN; such a
    // creature takes no fall damage.
    if (!(fRange > 0.00001f)) return false;
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    const float fMultiplier = nRound >= 0 && static_cast<uint32_t>(nRound) < MatchSpec::GetNumRounds()
                                  ? MatchSpec::GetFallDamageMultiplier(static_cast<uint32_t>(nRound))
                                  : 0.0f;
    // Example: limits of 10 and 30 with a speed of 20 give a share of 0.5. With a maximum damage
    // of 50 and a multiplier of 1 the expected damage is 25. Speeds above the upper limit count as
    // 1.
    const float fShare = std::min(1.0f, (v - fMin) / fRange);
    const float fExpected = fMultiplier * Stat(kGrubStat_MaxFallDamageAmount) * fShare;
    // Less than one whole point of damage counts as none.
    return fExpected >= 1.0f && v >= fMin;
}

void Grub::ResolveLanding(const XVector2f& vNormal, float fImpactSpeed)
{
    // Contact matters only for a creature that is falling, was blasted or has left the ground in a
    // jump. One still waiting out its jump delay stands on the ground and must not be landed.
    const bool bLanding = IsInState(kGrubState_Falling | kGrubState_Blasted) ||
                          (IsInState(kGrubState_Jumping) && m_live.m_SubState == kJump_Airborne);
    if (!bLanding || m_live.m_SubState == 7) return;
    // Both answers depend on the present velocity and state, so they are taken before anything
    // below changes either. If both are true, the slide wins.
    const bool bSlide = CanSlideOnImpact(vNormal, fImpactSpeed);
    const bool bRecover = ShouldRecover(fImpactSpeed);
    if (bRecover && !bSlide) {
        // Has to be noted before the change of state, after which the blast could no longer be
        // seen.
        if (IsInState(kGrubState_Blasted)) m_live.m_bBlastLanding = 1;
        ChangeState(kGrubState_Recovering);
        return;
    }
    if (!bSlide) {
        // An ordinary landing stops the body, and then a step of no width sets it exactly on the
        // ground before it becomes Stable.
        GetAvatar().SetVelocity({0.0f, 0.0f});
        const float h = Stat(kGrubStat_StepUpHeight);
        StepTo(0.0f, -h, h);
        ChangeState(kGrubState_Stable);
        return;
    }
    const XVector2f vVel = GetAvatar().GetVelocity();
    const float fStart = HasFlag(kGF_SlideOverride) ? m_live.m_fSlideStartSpeedOverride : Stat(kGrubStat_SlideInitialSpeedMultiplier);
    float fSpeed = std::min(fStart * Length(vVel), Stat(kGrubStat_SlideMaxSlideSpeed) * kGrubStep);
    // Gives the slide its direction, positive to the right, for a normal that points into the
    // ground. On flat ground the normal is (0, -1); a velocity of (3, -1) gives -1 * 0 - 3 * -1 =
    // 3, which keeps the speed positive.
    if (vVel.y * vNormal.x - vVel.x * vNormal.y < 0.0f) fSpeed = -fSpeed;
    StartSlide(fSpeed);
}

bool Grub::CanSlideOnImpact(const XVector2f& vNormal, float fImpactSpeed) const
{
    const XVector2f vVel = GetAvatar().GetVelocity();
    const float fSpeed = Length(vVel);
    // The speed is a divisor below; a body at rest has no direction to slide in.
    if (fSpeed < 0.00001f) return false;
    // With the override set, an impact at or above its speed slides whatever the angle and the
    // expected damage.
    if (HasFlag(kGF_ImpactOverride) && m_live.m_fImpactSpeedOverride <= fImpactSpeed) return true;
    if (!WouldTakeFallDamage(fImpactSpeed, true) || fImpactSpeed > Stat(kGrubStat_SlideMaxImpactSpeed) * kGrubStep)
        return false;
    // The cosine between velocity and normal: near 1 the creature hits head on, near 0 it grazes
    // the surface. With a maximum angle of 30 degrees the limit is cos(60) = 0.5, so anything more
    // direct does not slide.
    const float fDot = (vNormal.x * vVel.x + vNormal.y * vVel.y) / fSpeed;
    return !(fDot > std::cos((90.0f - Stat(kGrubStat_SlideMaxImpactAngle)) * kGrubDegrees));
}

bool Grub::ShouldRecover(float fImpactSpeed) const
{
    const XVector2f vVel = GetAvatar().GetVelocity();
    if (!HasFlag(kGF_OnWalkable) || vVel.y > 0.0f) return false;
    // The angle of the fall from the vertical: a velocity of (3, -4) gives atan(0.75), about 37
    // degrees. Flatter landings than the class allows do not need a recovery.
    if (std::atan(std::fabs(vVel.x) / -vVel.y) > Stat(kGrubStat_RecoverMaxVerticalAngle) * kGrubDegrees) return false;
    return WouldTakeFallDamage(fImpactSpeed, true);
}

// ---- Sliding -------------------------------------------------------------------------------------

void Grub::EnterSliding()
{
    SetPoserIdle(false);
    SetBodyState(kBodyState_Skid);
    if (m_pPoser && !IsSimulating()) m_pPoser->StartSlideEffect(GetAvatar());
    // Marks the start of the slide; SlidePhysically measures the longest duration from here.
    m_live.m_Timer = GameClock();
    m_live.m_SlideTurnTime = 0;
    m_live.m_SlideTurnCount = 0;
    AvatarHandle& body = GetAvatar();
    // The body gets the sliding values for friction, drag and mass; ExitSliding puts the normal
    // ones back.
    if (PhysicalSliding() && body.IsValid()) {
        body.SetFriction(Stat(kGrubStat_SlidingFriction));
        body.SetDrag(Stat(kGrubStat_SlidingDrag));
        body.SetMass(Stat(kGrubStat_SlidingMass));
    }
    SetSubState(kSlide_Start);
}

bool Grub::IsSlideOver() const
{
    // More than one quick reversal in a row means that the creature rocks to and fro in a hollow
    // and would not come out by itself.
    if (m_live.m_SlideTurnCount > 1) return true;
    const float fMin = Stat(kGrubStat_SlideMinSlideSpeed) * kGrubStep;
    // The kinematic slide has its own speed and does not use the body's velocity, so each model is
    // judged by the value that drives it.
    if (HasFlag(kGF_KinematicSlide)) return std::fabs(m_live.m_fSlideSpeed) <= fMin;
    return Length(GetAvatar().GetVelocity()) < fMin;
}

void Grub::UpdateSliding()
{
    // The first update skips the end test, so a slide that begins slowly still gets one frame of
    // movement.
    if (m_live.m_SubState != kSlide_Start && IsSlideOver()) {
        m_live.m_fSlideSpeed = 0.0f;
        ChangeState(kGrubState_Stable);
        return;
    }
    if (PhysicalSliding()) {
        SlidePhysically();
    } else {
        SlideKinematically();
    }
    // SlidePhysically may have changed the creature to Falling, whose sub-state must not be
    // overwritten.
    if (IsInState(kGrubState_Sliding) && m_live.m_SubState == kSlide_Start) SetSubState(kSlide_Sliding);
}

void Grub::TurnSlide()
{
    const uint32_t uNow = GameClock();
    // Turns at 5000, 5200 and 5400 ms, after a longer pause, give counts of 0, 1 and 2, and the
    // third ends the slide through IsSlideOver. A turn 330 ms or more after the last starts again
    // at 0.
    if (uNow - m_live.m_SlideTurnTime >= kSlideTurnMs) {
        m_live.m_SlideTurnCount = 0;
    } else {
        ++m_live.m_SlideTurnCount;
    }
    if (HasFlag(kGF_KinematicSlide)) {
        m_live.m_fSlideSpeed = -m_live.m_fSlideSpeed;
    } else if (GetAvatar().IsValid()) {
        const XVector2f vVel = GetAvatar().GetVelocity();
        // Both parts are reversed, so the creature goes back along the slope it came up.
        GetAvatar().SetVelocity({-vVel.x, -vVel.y});
    }
    m_live.m_SlideTurnTime = uNow;
}

void Grub::SlidePhysically()
{
    AvatarHandle& body = GetAvatar();
    if (!body.IsValid()) return;
    const float fSlope = Stat(kGrubStat_SlideMaxSlideableSlope);
    if (HasFlag(kGF_Touching)) {
        const XVector2f vVel = body.GetVelocity();
        // A positive angle means moving uphill; the width is taken without its sign, so left and
        // right are treated alike. Downhill angles are negative and do not cause a turn.
        if (Length(vVel) > 1e-10f && std::atan(vVel.y / std::fabs(vVel.x)) > fSlope) TurnSlide();
        const XVector2f vNow = body.GetVelocity();
        // The facing is left alone during a series of quick turns, so the creature does not
        // flicker between left and right.
        if (m_live.m_SlideTurnCount == 0) SetFacing(vNow.x > 0.0f ? 1 : 0);
        const float fMax = Stat(kGrubStat_SlideMaxSlideSpeed) * kGrubStep;
        const float fSpeed = Length(vNow);
        // Shortens the velocity and keeps its direction: (6, 8) with a maximum of 5 becomes (3,
        // 4).
        if (fSpeed > fMax && fSpeed > 0.0f) body.SetVelocity({vNow.x / fSpeed * fMax, vNow.y / fSpeed * fMax});
    } else if (WouldTakeFallDamage()) {
        // Losing contact ends the slide only when the drop would hurt; over small bumps it goes
        // on.
        ChangeState(kGrubState_Falling);
        SetBodyState(kBodyState_JumpLoop);
        return;
    }
    const uint32_t uNow = GameClock();
    // The clock runs in milliseconds and the class gives the duration in seconds. After that time
    // the slide is not cut off; friction rises until the creature is slow enough for IsSlideOver.
    if (m_live.m_SubState == kSlide_Sliding &&
        static_cast<float>(uNow - m_live.m_Timer) >= Stat(kGrubStat_SlideMaxSlideDuration) * 1000.0f) {
        SetSubState(kSlide_FrictionRamp);
        m_live.m_Timer = uNow;
    } else if (m_live.m_SubState == kSlide_FrictionRamp) {
        const float fTarget = Stat(kGrubStat_Friction);
        const float fRampTime = Stat(kGrubStat_SlidingFrictionRampUpTime);
        // Example: from 0.2 to 0.8 in one second is 0.6 * 0.033, about 0.02 for each frame, so
        // some 31 frames. A ramp time of 0 would divide by zero; the whole target is used as the
        // step instead.
        const float fStep = fRampTime != 0.0f ? (fTarget - Stat(kGrubStat_SlidingFriction)) / fRampTime * kGrubStep : fTarget;
        const float fNow = body.GetFriction();
        const float fNext = fNow + fStep;
        // The limit depends on the direction of the ramp, so friction stops at the target whether
        // it is above or below the sliding value.
        body.SetFriction((fStep >= 0.0f) ? std::min(fNext, fTarget) : std::max(fNext, fTarget));
    }
}

void Grub::SlideKinematically()
{
    // Records which model drives this slide; IsSlideOver, TurnSlide and ExitSliding choose by it.
    SetFlag(kGF_KinematicSlide, true);
    if (!HasFlag(kGF_Touching) || !GetAvatar().IsValid()) return;
    const XVector2f vBefore = GetAvatar().GetPosition();
    const float h = Stat(kGrubStat_StepUpHeight);
    StepTo(m_live.m_fSlideSpeed, -h, h);
    const XVector2f vAfter = GetAvatar().GetPosition();
    const float dx = vAfter.x - vBefore.x;
    const float dy = vAfter.y - vBefore.y;
    float fAngle = 0.0f;
    // StepTo did not move the body, so something blocks the way and the slide turns back.
    if (dx * dx + dy * dy < 1e-10f) {
        TurnSlide();
    } else {
        // Worked out from the movement that really took place: positive uphill, negative downhill.
        fAngle = std::atan(dy / std::fabs(dx));
        if (fAngle > Stat(kGrubStat_SlideMaxSlideableSlope)) TurnSlide();
    }
    if (m_live.m_SlideTurnCount == 0) SetFacing(m_live.m_fSlideSpeed > 0.0f ? 1 : 0);

    const float fMin = Stat(kGrubStat_SlideMinDeceleration) * kGrubStep * kGrubStep;
    const float fMax = Stat(kGrubStat_SlideMaxDeceleration) * kGrubStep * kGrubStep;
    float fDeceleration = fMin;
    if (fAngle > 0.00001f) {
        const float fRange = 1.0f - m_fWalkableSlopeCos;
        // The braking grows with the climb, from the minimum on the flat to the maximum at the
        // steepest walkable slope. With a walkable cosine of 0.5 and a slope whose cosine is 0.75
        // the share is 0.25 / 0.5 = 0.5.
        const float fShare = fRange > 0.0f ? (1.0f - std::cos(fAngle)) / fRange : 1.0f;
        fDeceleration = fMin + (fMax - fMin) * std::min(fShare, 1.0f);
    } else if (-fAngle > Stat(kGrubStat_SlideMaxSlopeForSlowDown) * kGrubDegrees) {
        // Steep enough downhill, the creature keeps its speed; gentler descents brake with the
        // minimum.
        fDeceleration = 0.0f;
    }
    float& fSpeed = m_live.m_fSlideSpeed;
    // Stops at 0, so braking cannot push the creature back the other way.
    fSpeed = fSpeed > 0.0f ? std::max(0.0f, fSpeed - fDeceleration) : std::min(0.0f, fSpeed + fDeceleration);
}

void Grub::ExitSliding()
{
    if (m_pPoser && !IsSimulating()) m_pPoser->StopSlideEffect();
    AvatarHandle& body = GetAvatar();
    if (body.IsValid()) {
        body.SetCollideBits(kGrubBodyGrubBit);
        body.ClearMaskBits(kGrubBodyGrubBit);
        if (!HasFlag(kGF_KinematicSlide)) {
            body.SetFriction(Stat(kGrubStat_Friction));
            body.SetDrag(Stat(kGrubStat_Drag));
            body.SetMass(Stat(kGrubStat_Mass));
        }
    }
    // Cleared after the test above, which needs it to know whether the body's values have to be
    // put back.
    SetFlag(kGF_KinematicSlide, false);
    SetSubState(0);
}

// ---- Water push ----------------------------------------------------------------------------------

void Grub::FollowVelocityFacing()
{
    // Between -0.5 and 0.5 the facing stays as it is, so a body that has almost stopped does not
    // turn to and fro.
    const float vx = GetAvatar().GetVelocity().x;
    if (vx < -kWaterPushSpeed) SetFacing(0);
    else if (vx > kWaterPushSpeed) SetFacing(1);
}

void Grub::EnterWaterPush()
{
    // While simulating, the wait is a single millisecond, so the push can settle at the next
    // frame.
    m_live.m_WaterPushTimer = GameClock() + (IsSimulating() ? 1 : kWaterPushMs);
    SetBodyState(kBodyState_Skid);
    SetPoserIdle(false);
    FollowVelocityFacing();
}

void Grub::UpdateWaterPush()
{
    const uint32_t uNow = GameClock();
    const XVector2f vVel = GetAvatar().GetVelocity();
    if (m_live.m_WaterPushTimer != 0 && uNow >= m_live.m_WaterPushTimer) {
        // When the time is up, a creature without walkable ground or moving down goes on to fall.
        // One that has almost stopped settles, and one still drifting stays in the push.
        if (!HasFlag(kGF_OnWalkable) || vVel.y < -kWaterPushSpeed) {
            ChangeState(kGrubState_Falling);
            return;
        }
        if (std::fabs(vVel.x) < kWaterPushSpeed) {
            ChangeState(kGrubState_Stable);
            return;
        }
    }
    // Only a push that goes on along the ground renews the timer: renewed on any ground, a
    // creature the water had left standing still never settled, and the turn waited for ever.
    if (std::fabs(vVel.x) >= kWaterPushSpeed) {
        FollowVelocityFacing();
        if (HasFlag(kGF_OnWalkable)) m_live.m_WaterPushTimer = uNow + (IsSimulating() ? 1 : kWaterPushMs);
    }
}

// ---- Overlaps ------------------------------------------------------------------------------------

void Grub::CheckOverlaps()
{
    AvatarHandle& body = GetAvatar();
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (!body.IsValid() || !pPhysics) return;
    // Cleared before the query, so HasOverlaps below speaks of this query alone.
    GrubOverlapExplorer::Reset(body);
    // The filter 3 is bits 0 and 1, the two creature groups, so ground and objects do not count
    // here.
    const bool bAnswer = pPhysics->QueryExplorer(body.GetIdent(), GrubOverlapExplorer::GetSensorID(), 3);
    // Two tests on purpose: an overlap that already exists lasts as long as the query answers
    // true, while a new one begins only when the explorer has recorded it.
    if (HasFlag(kGF_Overlapping)) {
        SetFlag(kGF_Overlapping, bAnswer);
    } else {
        SetFlag(kGF_Overlapping, GrubOverlapExplorer::HasOverlaps(body));
    }
}
