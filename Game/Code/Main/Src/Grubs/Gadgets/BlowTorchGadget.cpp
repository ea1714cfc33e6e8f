/*
 * Burns a tunnel ahead of a walking holder, one frame at a time. The ready update aims until Fire,
 * the swing start seeds the values at the holder, and the swing update then strikes frame by
 * frame, pushing bodies, carving land and running the timers, until a stop condition makes it
 * advance. The state sits in one live block that can be restored from outside, so it is checked
 * before the gadget goes on with it. Beside this, a sieve listed with the story reader caps what a
 * rule hands out per key, keeping its totals in the same block.
 */
#include "Grubs/Gadgets/BlowTorchGadget.h"

#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Gadgets/AimAngleHelper.h"
#include "Grubs/Gadgets/GadgetMath.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Sound/BaseSound.h"
#include "Landscape/BaseLandscape.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryGrammar.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryLexicon.h"
#include "QelScript/StoryNode.h"
#include "QelScript/StoryReader.h"
#include "XBase/QelAssert.h"
#include "XMath/QelMath.h"

#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(BlowTorchGadget, MeleeGadget, XEntityClass, &CLSID_BlowTorchGadget);

namespace {

float Distance(const XVector2f& a, const XVector2f& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The sine goes to x and the cosine to y, so angles count from straight up: 0 gives (0, 1) and 90
// gives (1, 0).
XVector2f DirectionOf(float fDegrees)
{
    XVector2f direction = {0.0f, 0.0f};
    QelSinCos(DegreesToRadians(fDegrees), direction.x, direction.y);
    return direction;
}

// The round's setting that keeps the land whole: the torch then burns bodies but carves nothing.
bool IsNoDigRound()
{
    // An index outside the match's rounds makes the whole test false, so digging stays allowed
    // then. The sign is tested before the cast to unsigned.
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    return nRound >= 0 && static_cast<uint32_t>(nRound) < MatchSpec::GetNumRounds() &&
           MatchSpec::GetIndestructibleTerrain(static_cast<uint32_t>(nRound));
}

}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------------

BlowTorchGadget::~BlowTorchGadget()
{
    // The reader is handed a pointer to m_Sieve, a member of this object, so the sieve has to
    // leave its list before the member is destroyed.
    UnlistSieve();
}

void BlowTorchGadget::Start()
{
    LiveLevel::Start();
    if (SensorBody().IsValid()) SensorBody().SetIntersectBits(kTorchResponses);
    // Zeroing alone would not do: 0 is a real dig angle (straight up), and a stall timer of 0
    // means the stall has run out, which ends the burn. Both need their own "not set" value.
    m_live = BlowTorchLive{};
    m_live.m_fDigAngle = kNoDigAngle;
    m_live.m_StallTimer = -1;
}

void BlowTorchGadget::OnKill()
{
    UnlistSieve();
    LiveLevel::OnKill();
}

void BlowTorchGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void BlowTorchGadget::OnPostRestore()
{
    // The verdict is kept in a local because a bad block is replaced before the base restores. The
    // full reset waits until the base has finished.
    const bool bSound = IsSoundTorchRun();
    if (!bSound) {
        m_live = BlowTorchLive{};
        m_live.m_fDigAngle = kNoDigAngle;
        m_live.m_StallTimer = -1;
    }
    LiveLevel::OnPostRestore();
    if (!bSound) {
        Reset();
        return;
    }
    // The sieve belongs to a use: listed while one runs (its totals came back with the run).
    if (HasFlag(kFlag_InUse) && GetState() != kMelee_Done)
        ListSieve();
    else
        UnlistSieve();
}

bool BlowTorchGadget::IsSoundTorchRun() const
{
    // A failed check does not end the function, so one bad restore reports each kind of fault it
    // has. Only the struck list stops at its first bad entry.
    bool bSound = true;
    if (m_live.m_KeyCount > BlowTorchLive::kMaxKeys) {
        QelAssertFailed(__FILE__, __LINE__, "KeyCount <= kMaxSieveKeys");
        bSound = false;
    }
    for (uint32_t u = 0; u < BlowTorchLive::kMaxStruck; ++u) {
        if (!IsRestoredHandle(m_live.m_Struck[u]) || m_live.m_StruckCountdown[u] > kStruckUpdates) {
            QelAssertFailed(__FILE__, __LINE__, "StruckAvatars[i].m_uIdent < AVATARS_MAX");
            bSound = false;
            break;
        }
    }
    if (m_live.m_StallTimer < -1 || m_live.m_StallTimer > kStallMs || m_live.m_BurnTimer > kBurnMs ||
        m_live.m_ResetCountdown > kResetFrames) {
        QelAssertFailed(__FILE__, __LINE__, "the blow torch's timers are in range");
        bSound = false;
    }
    bool bFinite = std::isfinite(m_live.m_fDistance) && std::isfinite(m_live.m_fDigAngle) &&
                   std::isfinite(m_live.m_fAnchorDistance) && QelFinite(m_live.m_DigDirection) &&
                   QelFinite(m_live.m_DigPoint) && QelFinite(m_live.m_LastHolder) && QelFinite(m_live.m_Reference);
    for (uint32_t u = 0; u < BlowTorchLive::kMaxKeys; ++u) bFinite = bFinite && std::isfinite(m_live.m_Totals[u]);
    if (!bFinite) {
        QelAssertFailed(__FILE__, __LINE__, "the blow torch's numbers are finite");
        bSound = false;
    }
    return bSound;
}

uint32_t BlowTorchGadget::LogicalUpdate(uint32_t /*uGameClock*/)
{
    // A body stored with 10 is dropped on the tenth call, when its countdown reaches 0. From then
    // on RememberStruck accepts it again and it can be pushed anew.
    for (uint32_t u = 0; u < BlowTorchLive::kMaxStruck; ++u) {
        uint8_t& uCountdown = m_live.m_StruckCountdown[u];
        if (uCountdown != 0) --uCountdown;
        if (uCountdown == 0) m_live.m_Struck[u].Invalidate();
    }
    return 33;
}

// ---- Base operations ------------------------------------------------------------------------------

void BlowTorchGadget::Reset()
{
    LiveLevel::Reset();
    ShowAimMarker(false, false);
    UnlistSieve();
    m_live.m_bBlocked = 0;
    m_live.m_bWasBlocked = 0;
    m_live.m_ResetCountdown = 0;
}

void BlowTorchGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    // Setting the count to 0 is enough to empty the key table: FindOrAddKey searches only the
    // counted entries and zeroes a total when it takes a new one.
    m_live.m_KeyCount = 0;
    BeginAtHolder();
    m_live.m_ResetCountdown = 0;
    ForgetStruck();
    m_bStruckFullReported = false;
    ListSieve();
    m_live.m_fDigAngle = kNoDigAngle;
    SetInputNodeActive(kNode_AimAngle, true);
}

// With the reference at the holder and an anchor distance of 0, the first DigStep finds its
// distance test met and anchors at once, whatever the creature's size.
void BlowTorchGadget::BeginAtHolder()
{
    m_live.m_bBlocked = 0;
    m_live.m_bWasBlocked = 0;
    m_live.m_bAnchored = 0;
    m_live.m_bFlameTouched = 0;
    const XVector2f holder = GetHolderPosition();
    m_live.m_Reference = holder;
    m_live.m_LastHolder = holder;
    m_live.m_DigPoint = holder;
    m_live.m_fAnchorDistance = 0.0f;
    m_live.m_StallTimer = -1;
}

void BlowTorchGadget::OnTurnEnding()
{
    ShowAimMarker(false, false);
    LiveLevel::OnTurnEnding();
}

void BlowTorchGadget::GetFXInfo(GadgetFXInfo& out)
{
    LiveLevel::GetFXInfo(out);
    // The base fills the record first, so this replaces the loop effect alone and leaves the other
    // fields as they were.
    if (m_live.m_bBlocked) out.m_LoopFX = ReadText("MeltFX");
}

// ---- The use --------------------------------------------------------------------------------------

void BlowTorchGadget::UpdateReady(GadgetUpdateRecord& record)
{
    if (IsTurnEnding() || !HasDeploymentsLeft() || !CanDeployInState(record)) {
        ShowAimMarker(false, false);
        return;
    }
    ShowLookOnHolder();
    ShowAimMarker(true, false);
    AimAndShowMarker(record);
    if (!IsFirePressed()) return;
    NotifyResponded();
    Advance(record);
}

void BlowTorchGadget::BeginSwing(GadgetUpdateRecord& record)
{
    MeleeGadget::BeginSwing(record);
    m_live.m_fDistance = 0.0f;
    // The holder may have moved since activation. Without a fresh start here, the first burn frame
    // would add that walk to the distance burnt.
    BeginAtHolder();
    m_live.m_BurnTimer = kBurnMs;
    PlaceSensor(record, GetHolderPosition());
    StartHolderLoopEffect();
    // A use restored before its swing burns with its sieve all the same.
    ListSieve();
    record.m_bWalkSpeed = 1;
    record.m_fWalkSpeed = kBurnWalkSpeed;
}

void BlowTorchGadget::UpdateSwing(GadgetUpdateRecord& record)
{
    // The slow pace is written before the timer test, so it also holds during the frames that only
    // wait for the burn to begin.
    record.m_ActivityMode = 1;
    record.m_bWalkSpeed = 1;
    record.m_fWalkSpeed = kBurnWalkSpeed;
    if (GetTimer() != 0) return;
    float fReach = 0.0f;
    ReadTweak("MaxTorchDistance", fReach);
    // The reach is scaled by the creature: a tweak of 100 with a factor of 1.5 allows 150 units of
    // path. Without statistics the factor is 0, so 0 < 0 fails and the burn ends on its first
    // frame. A stall timer of -1 or above 0 lets it go on.
    const bool bBurns = m_live.m_fDistance < fReach * ReadHolderSize().fReachFactor && !IsFirePressed() &&
                        m_live.m_StallTimer != 0 && m_live.m_BurnTimer != 0 && !IsTurnEndedByHurt();
    if (bBurns) {
        // The holder loses control and jumping but is made to walk, while the aim is still read
        // below, so the tunnel can be steered during the burn.
        record.m_bControllable = 0;
        record.m_bCanJump = 0;
        record.m_ValueB = 0;
        record.m_bKnockable = 0;
        record.m_bWalk = 1;
        AimAndShowMarker(record);
        Strike(record);
        return;
    }
    ShowAimMarker(false, false);
    if (BaseSound* pSound = GetDeploymentSound()) pSound->Stop(BaseSound::kStop_Now);
    PlayAtTurn(kReleaseSound);
    Advance(record);
}

void BlowTorchGadget::Strike(GadgetUpdateRecord& record)
{
    // One story serves all the pushes of this frame. It is released only after ProcessHits, which
    // passes it on with each push.
    uint32_t uStory = StoryArchive::kNone;
    MakeHitStory(uStory);
    XVector2f push = {0.0f, 0.0f};
    GetPushDelta(record, push);
    // This copy must come before ProcessHits, which clears the blocked flag and builds it again.
    // The effects below restart only when the two differ, not on each frame.
    m_live.m_bWasBlocked = m_live.m_bBlocked;
    ProcessHits(record, uStory, push.x, push.y);
    ReleaseStory(uStory);
    // The holder's effects follow the flame: "MeltFX" loops while it is blocked.
    if (m_live.m_bBlocked != m_live.m_bWasBlocked) {
        StartHolderEffects();
        StartHolderLoopEffect();
    }
    const XVector2f holder = GetHolderPosition();
    m_live.m_fDistance += Distance(holder, m_live.m_LastHolder);
    m_live.m_BurnTimer = CountDown(m_live.m_BurnTimer);
    UpdateStall(holder);
    // Written last, because both the distance above and the stall test compare the holder with its
    // place in the previous frame.
    m_live.m_LastHolder = holder;
}

void BlowTorchGadget::UpdateStall(const XVector2f& holder)
{
    // The axes are tested separately, so a step of 0.2 along both counts as standing still
    // although its length is about 0.28.
    const bool bStill = std::fabs(holder.x - m_live.m_LastHolder.x) < kStallStep &&
                        std::fabs(holder.y - m_live.m_LastHolder.y) < kStallStep;
    if (!bStill) {
        // A stall that has not run out is over; one that ran out stops the burn next frame.
        if (m_live.m_StallTimer > 0) m_live.m_StallTimer = -1;
        return;
    }
    // The first still frame only sets 5000. After that 33 goes off per still frame until 17 is
    // left, and the next one makes it 0, so the timer runs out on the 153rd still frame in a row.
    // UpdateSwing sees the 0 on its next call.
    if (m_live.m_StallTimer == -1)
        m_live.m_StallTimer = kStallMs;
    else if (m_live.m_StallTimer >= 34)
        m_live.m_StallTimer -= 33;
    else
        m_live.m_StallTimer = 0;
    // The branches above leave the timer at 0 or more, so the cast does not meet -1. A fresh stall
    // sends 6000 and one that has run out sends 1000.
    if (HudMan* pHud = FindHud()) pHud->ShowFuseTimeValue(static_cast<uint32_t>(m_live.m_StallTimer) + 1000u);
}

void BlowTorchGadget::ProcessHits(GadgetUpdateRecord& record, uint32_t uStory, float fPushX, float fPushY)
{
    // The flag is built anew from this frame's contacts, and DigStep reads it, so the contact loop
    // has to run first.
    m_live.m_bBlocked = 0;
    Interaction contact;
    while (NextContact(SensorBody(), contact)) {
        const AvatarHandle& other = contact.m_Second;
        switch (ResponseOf(other)) {
        case kMelee_Grub:
        case kMelee_ValidTarget:
        case kMelee_Object:
            // A body still on the struck list is not pushed again, yet it goes on blocking the
            // flame.
            if (RememberStruck(other)) PushBody(other, uStory, fPushX, fPushY);
            m_live.m_bBlocked = 1;
            break;
        case kMelee_Landscape: m_live.m_bBlocked = 1; break;
        case kMelee_Flame: m_live.m_bFlameTouched = 1; break;
        default: break;
        }
    }
    DigStep(record);
    // The first body between the holder and the flame is burnt too.
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (!pPhysics || !SensorBody().IsValid()) return;
    SegmentHit hit;
    // A body the sensor has already met this frame is on the struck list by now, so the cast does
    // not push it a second time.
    if (pPhysics->CastSegment(GetHolderPosition(), SensorBody().GetPosition(), g_uMeleeSensor, kSegmentResponses, &hit) > 0.0f &&
        hit.m_Avatar.IsValid() && RememberStruck(hit.m_Avatar)) {
        PushBody(hit.m_Avatar, uStory, fPushX, fPushY);
        m_live.m_bBlocked = 1;
    }
}

// Turns the dig angle, anchors the dig point if needed, moves it one step and then either carves
// or, when it is too far ahead, handles the overrun. With no statistics the width is 0, the reach
// test fails and nothing is carved.
void BlowTorchGadget::DigStep(const GadgetUpdateRecord& record)
{
    const HolderSize size = ReadHolderSize();
    const XVector2f holder = GetHolderPosition();
    const AimAngleHelper* pAim = GetAimAngleHelper();
    const float fAim = pAim ? pAim->GetAngle(record.m_Facing) : 0.0f;
    float& fDig = m_live.m_fDigAngle;
    // From 45 toward an aim of 90 the angle goes 50, 55 and so on, arriving in nine frames. A gap
    // under 5 degrees is closed by copying the aim, so the angle cannot swing around it and later
    // exact comparisons hold. An unset angle takes the aim at once and starts from the holder.
    if (fDig != fAim) {
        if (fDig == kNoDigAngle) {
            fDig = fAim;
            m_live.m_DigPoint = holder;
        } else if (std::fabs(fDig - fAim) < kDigTurn) {
            fDig = fAim;
        } else {
            fDig += fAim > fDig ? kDigTurn : -kDigTurn;
        }
    }
    m_live.m_DigDirection = DirectionOf(fDig);

    if (!m_live.m_bAnchored) {
        const float d = Distance(holder, m_live.m_Reference);
        // Angles up to 90 either side of straight up are level or rising and use the small factor;
        // descending ones use the large one. For a width of 20 the holder anchors within 6.6 or 30
        // units of the reference, or once it is at least as far away as when the anchor was lost.
        const float g = fDig >= -90.0f && fDig <= 90.0f ? 0.33f : 1.5f;
        if (g * size.w > d || d >= m_live.m_fAnchorDistance) {
            m_live.m_bAnchored = 1;
            m_live.m_DigPoint = holder;
        }
    }
    float fAhead = 0.0f;
    ReadTweak("ScaleFactorAheadOfGrub", fAhead);
    // The step uses the creature's own walking statistic, not the slow burn pace: a factor of 1.5
    // and a speed of 40 give 1.98 units. It is taken before the reach test and undone below if the
    // point must wait.
    const float fStep = fAhead * size.fWalkSpeed * 0.033f;
    m_live.m_DigPoint.x += m_live.m_DigDirection.x * fStep;
    m_live.m_DigPoint.y += m_live.m_DigDirection.y * fStep;

    if (fAhead * size.w > Distance(holder, m_live.m_DigPoint)) {
        // The radius is the diagonal of the collision box times the scale, so a box of 3 by 4
        // gives 5 before scaling.
        const float fRadius = std::sqrt(size.w * size.w + size.h * size.h) * GougeScale();
        // While simulating, the land stays untouched, but the dig point has already advanced as in
        // a real frame.
        BaseLandscape* pLand = IsSimulating() ? nullptr : BaseLandscape::GetInstance();
        const XVector2f& at = m_live.m_DigPoint;
        // The centre is raised so that the circle's lowest point lies one body height below the
        // dig point for any radius. With y 100, height 20 and radius 30 the centre is at 110 and
        // the bottom at 80, so a larger scale lifts the roof and keeps the floor.
        if (pLand && std::isfinite(fRadius) && fRadius > 0.0f && !pLand->IsPointIndestructible(at.x, at.y) &&
            !IsNoDigRound())
            pLand->Gouge(at.x, at.y + fRadius - size.h, fRadius);
        return;
    }
    if (fDig != fAim) {
        // The aim moved while the dig point was out of reach: it starts again from the holder.
        fDig = kNoDigAngle;
        // The reference must be stored before the distance is measured from it. The two decide
        // when the anchoring test above lets the point follow the holder again.
        if (m_live.m_bAnchored) {
            m_live.m_bAnchored = 0;
            m_live.m_Reference = m_live.m_DigPoint;
            m_live.m_fAnchorDistance = Distance(holder, m_live.m_Reference);
        }
        return;
    }
    // With a settled aim the step is taken back, so the point waits at the edge of its reach for
    // the holder to come closer.
    m_live.m_DigPoint.x -= m_live.m_DigDirection.x * fStep;
    m_live.m_DigPoint.y -= m_live.m_DigDirection.y * fStep;
    // The countdown starts when the flame becomes blocked, not while it stays so, and drops in
    // that same frame. It falls only in frames that get this far, and on the fifteenth the point
    // returns to the holder.
    if (m_live.m_bBlocked && !m_live.m_bWasBlocked) m_live.m_ResetCountdown = kResetFrames;
    if (m_live.m_ResetCountdown != 0 && --m_live.m_ResetCountdown == 0) m_live.m_DigPoint = holder;
}

float BlowTorchGadget::GougeScale() const
{
    // Exact comparison works because these values are exact in a float and a settled dig angle is
    // a copy of the aim. Other angles, such as straight up or 50 in mid-turn, use the horizontal
    // scale.
    const float a = m_live.m_fDigAngle;
    const char* pszKey = "HorizontalGougeScale";
    if (a == 45.0f || a == -45.0f || a == 135.0f || a == -135.0f)
        pszKey = "SteepAngleGougeScale";
    else if (a == 67.5f || a == -67.5f || a == 112.5f || a == -112.5f)
        pszKey = "ShallowAngleGougeScale";
    float fScale = 0.0f;
    ReadTweak(pszKey, fScale);
    return fScale;
}

BlowTorchGadget::HolderSize BlowTorchGadget::ReadHolderSize() const
{
    HolderSize size;
    const GrubStats* pStats = GrubStats::GetInstance();
    const int32_t nGrub = GetHolderCreatureId();
    // Without statistics or a holder the sizes stay 0, which callers read as no reach and nothing
    // to carve.
    if (!pStats || nGrub < 0) return size;
    const float fScale = pStats->GetStat(nGrub, kGrubStat_GrubScale);
    size.w = pStats->GetStat(nGrub, kGrubStat_CollisionBoxWidth) * fScale;
    size.h = pStats->GetStat(nGrub, kGrubStat_CollisionBoxHeight) * fScale;
    size.fWalkSpeed = pStats->GetStat(nGrub, kGrubStat_WalkSpeed);
    size.fReachFactor = pStats->GetStat(nGrub, kGrubStat_BlowtorchDurationMultiplier);
    return size;
}

void BlowTorchGadget::GetPushDelta(const GadgetUpdateRecord& record, XVector2f& out)
{
    out = AimDirection(record.m_Facing);
}

void BlowTorchGadget::PlaceSensor(const GadgetUpdateRecord& record, const XVector2f& holder)
{
    if (!SensorBody().IsValid()) return;
    float fOffset = 0.0f;
    ReadTweak("MeleeAvatarOffset", fOffset);
    XVector2f push = {0.0f, 0.0f};
    GetPushDelta(record, push);
    // ProcessHits casts from the holder to this body, so the offset also sets how far that test
    // looks. At an offset of 20 and a push of (1, 0) the sensor stands 20 units to the right.
    SensorBody().SetPosition({holder.x + push.x * fOffset, holder.y + push.y * fOffset});
}

// ---- Struck bodies --------------------------------------------------------------------------------

bool BlowTorchGadget::RememberStruck(const AvatarHandle& body)
{
    int32_t nFree = -1;
    // The scan does not stop at the first free entry, since the same body may be stored further
    // on. Both ident and validation key must match, so an ident that comes back with another key
    // counts as a new body.
    for (uint32_t u = 0; u < BlowTorchLive::kMaxStruck; ++u) {
        const AvatarHandle& entry = m_live.m_Struck[u];
        if (entry.GetIdent() == body.GetIdent() && entry.GetValidationKey() == body.GetValidationKey()) return false;
        if (nFree < 0 && !entry.IsValid()) nFree = static_cast<int32_t>(u);
    }
    if (nFree < 0) {
        // The flag is cleared at activation, which limits the report to one per use. With the list
        // full, a new body is not pushed until an entry lapses.
        if (!m_bStruckFullReported) QelAssertFailed(__FILE__, __LINE__, "uNextFree <= kMaxCollidableGrubAvatarsToCheck");
        m_bStruckFullReported = true;
        return false;
    }
    m_live.m_Struck[nFree].Copy(body);
    m_live.m_StruckCountdown[nFree] = kStruckUpdates;
    return true;
}

void BlowTorchGadget::ForgetStruck()
{
    m_live.m_Struck.Fill(AvatarHandle());
    m_live.m_StruckCountdown.Fill(0);
}

// ---- The sieve ------------------------------------------------------------------------------------

void BlowTorchGadget::ListSieve()
{
    StoryReader* pReader = StoryHelper::GetInstance().GetReader();
    // Listing again with the same reader does nothing, so activation, swing start and restore can
    // all call this. If the reader has changed, the sieve is listed anew.
    if (pReader == m_pSieveReader) return;
    UnlistSieve();
    const StoryGrammar* pGrammar = pReader ? pReader->GetGrammar() : nullptr;
    const StoryLexicon* pLexicon = pGrammar ? pGrammar->GetLexicon() : nullptr;
    const StoryAtom* pAtom = pLexicon ? pLexicon->Find(kFilterName) : nullptr;
    // A grammar without the rule name never calls the sieve.
    if (!pAtom) return;
    m_Sieve.SetAtom(pAtom);
    pReader->AddSieve(&m_Sieve);
    m_pSieveReader = pReader;
}

void BlowTorchGadget::UnlistSieve()
{
    // A reader that is no longer the game's has gone, and the sieve with it.
    if (m_pSieveReader && m_pSieveReader == StoryHelper::GetInstance().GetReader()) m_pSieveReader->RemoveSieve(&m_Sieve);
    // Clearing the pointer makes a repeated call harmless, as when the destructor follows OnKill.
    m_pSieveReader = nullptr;
}

int32_t BlowTorchGadget::FindOrAddKey(int32_t nKey)
{
    // The clamp keeps the search inside the array even if the stored count is too large.
    const uint32_t uCount = m_live.m_KeyCount < BlowTorchLive::kMaxKeys ? m_live.m_KeyCount : BlowTorchLive::kMaxKeys;
    for (uint32_t u = 0; u < uCount; ++u)
        if (m_live.m_Keys[u] == nKey) return static_cast<int32_t>(u);
    if (uCount == BlowTorchLive::kMaxKeys) {
        QelAssertFailed(__FILE__, __LINE__, "KeyCount < kMaxSieveKeys");
        return -1;
    }
    m_live.m_Keys[uCount] = nKey;
    m_live.m_Totals[uCount] = 0.0f;
    m_live.m_KeyCount = uCount + 1;
    return static_cast<int32_t>(uCount);
}

HRESULT BlowTorchGadget::Sieve::Filter(StoryReader& Reader, const StoryNode* Node, float& Out)
{
    if (!Node || Node->GetCount() != 5) {
        QelAssertFailed(__FILE__, __LINE__, "Node->GetCount() == 5");
        return E_FAIL;
    }
    float fHigh = 0.0f;
    float fLow = 0.0f;
    HRESULT hr = Reader.Evaluate(Node->GetChild(0), fHigh);
    if (XSUCCEEDED(hr)) hr = Reader.Evaluate(Node->GetChild(1), fLow);
    if (XFAILED(hr)) return hr;
    // A high of 2 and a low of 3 give 35. So do 1 and 19: whole-number pairs have keys of their
    // own only while the low part stays within 0 to 15.
    const float fKey = std::trunc(fHigh * 16.0f + fLow);
    // A key no 32-bit number holds cannot name a victim.
    if (!(fKey >= -2147483648.0f && fKey < 2147483648.0f)) {
        QelAssertFailed(__FILE__, __LINE__, "the sieve key is a 32-bit number");
        return E_FAIL;
    }
    const int32_t nEntry = m_Owner.FindOrAddKey(static_cast<int32_t>(fKey));
    // A full table hands out 0 but reports success, so the rule goes on without an amount for this
    // key.
    if (nEntry < 0) {
        Out = 0.0f;
        return S_OK;
    }
    float fCap = 0.0f;
    hr = Reader.Evaluate(Node->GetChild(2), fCap);
    if (XFAILED(hr)) return hr;
    float& fTotal = m_Owner.m_live.m_Totals[nEntry];
    // The negated form also turns away a NaN cap. Once the cap is reached, the amount is not
    // evaluated at all.
    if (!(fCap > fTotal)) {
        Out = 0.0f;
        return S_OK;
    }
    float fResult = 0.0f;
    hr = Reader.Evaluate(Node->GetChild(3), fResult);
    if (XFAILED(hr)) return hr;
    if (!std::isfinite(fResult)) fResult = 0.0f;
    // With a cap of 30 and a total of 25, an amount of 10 is cut to 5 and the total becomes 30, so
    // the next call for that key gets 0.
    if (fTotal + fResult >= fCap) fResult = fCap - fTotal;
    fTotal += fResult;
    Out = fResult;
    return S_OK;
}
