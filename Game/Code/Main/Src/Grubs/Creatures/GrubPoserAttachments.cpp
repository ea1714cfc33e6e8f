// What the poser shows around the body: the thought bubble, the gravestone, the dying creature's
// detonator, the landing splats, and the tail that bends to the ground with the mesh's placement.
//
// The bubble's flags, the splat delay, the smoothed position, the hop value and the z offset are
// the run's: they move the same whether or not the bubble, the gravestone or the creature mesh
// exist. A missing bubble moves its flags as if its clips ended at once.

#include "Grubs/Creatures/GrubPoser.h"

#include "Grubs/Cameras/ActorState.h"
#include "Grubs/Cameras/DirectorService.h"
#include "Grubs/Cameras/PeekPoke.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Creatures/PoseMath.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Game/Trackable.h"
#include "Grubs/Sound/BaseSound.h"

#include "XMath/QelMath.h"
#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>

namespace {

// The tail's rays meet creatures, objects, the landscape and payloads, not gravestones.
constexpr uint32_t kPoserTailMask = 0x1D;
constexpr float kPoserTailStepDegrees = 10.0f;
constexpr float kPoserTailQuery = 3.0f;
constexpr float kPoserDegreesPerRadian = 57.295776f;
constexpr float kPoserHalfPiF = 1.5707964f;
constexpr float kPoserTwoPiF = 6.2831855f;
// The two limits are 135 and 225 degrees in radians, so the buried look in PlaySplat covers the
// quarter turn centred on upside down.
constexpr float kPoserSplatFrontLow = 2.3561945f;
constexpr float kPoserSplatFrontHigh = 3.9269907f;
constexpr float kPoserTailLag = 0.1f;
constexpr float kPoserHop = 0.9424778f;
constexpr float kPoserGravestoneZ = -10.0f;
constexpr float kPoserIdleZOffset = -3.0f;

// These values index m_TailClips. SolveTail reaches the bend clips as kPoserTail_Angle1 + i, so
// the three angle entries must stay together and in this order.
enum ePoserTailClip : uint32_t
{
    kPoserTail_Angle1,
    kPoserTail_Angle2,
    kPoserTail_Angle3,
    kPoserTail_Lag,
    kPoserTail_Twist,
};

// (old x 0.1 + new x dt) / (dt + 0.1): a value that follows its target over about 0.1 s.
float PoserLag(float fOld, float fNew, float dt)
{
    // With dt at 0 the old value stays. With dt at 0.1 the result is the plain average, and a
    // longer dt brings it closer to the target without passing it.
    return (fOld * kPoserTailLag + fNew * dt) / (dt + kPoserTailLag);
}

// The segment's slope from A to B, in quarter turns.
float PoserSegmentAngle(const XVector2f& a, const XVector2f& b)
{
    // The result runs from -1 to 1 and is positive when B lies below A. From (0, 0) to (1, -1) the
    // slope is 1, the arctangent an eighth of a turn, and the result 0.5. The absolute x distance
    // makes left and right tails give the same angle.
    return std::atan((a.y - b.y) / std::fabs(a.x - b.x)) / kPoserHalfPiF;
}

float PoserDistance(const XVector2f& a, const XVector2f& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// Angles start straight down and grow towards +x: 0 is below the root, 90 at its right, 180 above
// it and 270 at its left. ProbeTail's start angles and limits rest on this convention.
XVector2f PoserCircle(const XVector2f& vRoot, float fReach, float fDegrees)
{
    float s = 0.0f;
    float c = 0.0f;
    QelSinCos(fDegrees / kPoserDegreesPerRadian, s, c);
    return {vRoot.x + fReach * s, vRoot.y - fReach * c};
}

XVector2f PoserLocatorPoint(const NodeTransformElement& locator)
{
    // The matrix's fourth row holds the translation. Only x and y are kept, because the tail is
    // solved in the plane of the landscape.
    XMatrix43f m;
    NodeTransformElement::GetTransform(locator, m);
    return {m.m[3][0], m.m[3][1]};
}

// The skip mark keeps the creature's own body out of its tail's rays, on every way out.
class PoserSkipScope
{
public:
    PoserSkipScope(PhysicsMan& physics, uint16_t uSlot) : m_physics(physics), m_uSlot(uSlot)
    {
        const PhysicsAvatar* pAvatar = physics.GetAvatar(uSlot);
        // Only a mark this scope set itself is lifted later. If the avatar was skipped already,
        // the destructor leaves the mark for whoever set it.
        m_bMarked = pAvatar && !pAvatar->IsSkipped();
        if (m_bMarked) physics.SkipAvatar(uSlot);
    }
    ~PoserSkipScope()
    {
        if (m_bMarked) m_physics.UnskipAvatar(m_uSlot);
    }
    // A copy would lift the mark a second time, or too early, when it went out of scope.
    PoserSkipScope(const PoserSkipScope&) = delete;
    PoserSkipScope& operator=(const PoserSkipScope&) = delete;

private:
    PhysicsMan& m_physics;
    uint16_t m_uSlot;
    bool m_bMarked = false;
};

// Ties the end of a nested query to scope exit. The candidate list is read only while the object
// lives, and EndNestedQuery gets the same count that BeginNestedQuery returned.
class PoserNestedQuery
{
public:
    PoserNestedQuery(PhysicsMan& physics, const XVector2f& vCentre) : m_physics(physics)
    {
        const XVector2f vMin = {vCentre.x - kPoserTailQuery, vCentre.y - kPoserTailQuery};
        const XVector2f vMax = {vCentre.x + kPoserTailQuery, vCentre.y + kPoserTailQuery};
        m_uCount = physics.BeginNestedQuery(vMin, vMax, m_pResult);
    }
    ~PoserNestedQuery() { m_physics.EndNestedQuery(m_uCount); }
    PoserNestedQuery(const PoserNestedQuery&) = delete;
    PoserNestedQuery& operator=(const PoserNestedQuery&) = delete;

    const uint32_t* Result() const { return m_pResult; }
    uint32_t Count() const { return m_uCount; }

private:
    PhysicsMan& m_physics;
    const uint32_t* m_pResult = nullptr;
    uint32_t m_uCount = 0;
};

// A mesh entity made by its class record, started and added under the poser.
QelPtr<BaseMesh> PoserCreateMesh(TaskObject* pParent, const char* pszResource, const char* pszLayers)
{
    QelPtr<IXUnknown> pObject = BaseMesh::c_class.CreateInstance();
    if (!pObject) return nullptr;
    // The downcast is unchecked. It relies on BaseMesh's own class record having made the object.
    QelPtr<BaseMesh> pMesh = static_cast<BaseMesh*>(static_cast<IXSerializable*>(pObject.operator->()));
    pMesh->Start();
    if (TaskMan* pTasks = TaskMan::GetInstance()) pTasks->AddChild(pParent, pMesh);
    // CreateMeshInstance is given only the layers, so the resource name has to be in place before
    // it is called.
    pMesh->SetResourceName(pszResource);
    pMesh->CreateMeshInstance(pszLayers);
    // The mesh starts hidden. SetThinking shows the bubble and EnterGrave shows the gravestone.
    pMesh->SetVisible(false);
    return pMesh;
}

}  // namespace

// ---- Thought bubble and gravestone ---------------------------------------------------------------

void GrubPoser::CreateBubbleAndGravestone()
{
    const QelPtr<IXGraphicalResourceManager> pGrm =
        FindGameService<IXGraphicalResourceManager>(CLSID_XGraphicalResourceManager, IID_IXGraphicalResourceManager);
    if (!pGrm) return;
    // An existing bubble is kept, so calling this again makes no second one. The descriptor test
    // skips the bubble when its resource is not loaded.
    if (!m_pBubble && pGrm->GetDescriptor("ThoughtBubble")) {
        m_pBubble = PoserCreateMesh(this, "ThoughtBubble", "PostProcess:3DCursors");
        if (m_pBubble) m_pBubble->SetScale(1.0f, 1.0f, 1.0f);
    }
    const uint32_t uTeam = GetActor().m_uTeam;
    XString gravestone;
    // The team index is checked before the match tables are read. A team out of range, or one
    // whose lookup leaves the name empty, falls through to the default gravestone.
    if (uTeam < MatchSpec::GetNumTeams()) ResourceGroupMan::GetGravestoneResource(MatchSpec::GetGravestoneGID(uTeam).CStr(), gravestone);
    if (gravestone.IsEmpty()) ResourceGroupMan::GetDefaultGravestone(gravestone);
    if (m_pGravestone || gravestone.IsEmpty() || !pGrm->GetDescriptor(gravestone.CStr())) return;
    m_pGravestone = PoserCreateMesh(this, gravestone.CStr(), "Main:3D,ForegroundShadow:Shadow");
    if (!m_pGravestone) return;
    // The stone grows with the creature: a scale of 1 and a box height of 3.9 give 1, and a box
    // twice as high gives 2.
    const float fScale = GrubStat(kGrubStat_GrubScale) * GrubStat(kGrubStat_CollisionBoxHeight) / 3.9f;
    m_pGravestone->SetScale(fScale, fScale, fScale);
}

void GrubPoser::SetThinking(bool bThinking)
{
    GrubPoserLive& live = m_live;
    // Only a change of state passes. Repeating the same order would otherwise restart the opening
    // or closing clip on each call.
    if ((live.m_bThinking != 0) == bThinking) return;
    if (bThinking) {
        if (m_pBubble) {
            m_pBubble->AddAnimByName("ThinkStart", 1.0f, false, false, 0.0f, BaseMesh::kEndMode_Once, 0);
            m_pBubble->SetVisible(true);
        }
        // Clearing this flag lets UpdateThoughtBubble start the loop once the opening clip has
        // ended.
        live.m_bThinkLoopStarted = 0;
        live.m_bThinking = 1;
    } else {
        if (m_pBubble) {
            // The running loop is cleared first, so that the end UpdateThoughtBubble waits for is
            // that of the closing clip.
            m_pBubble->ResetAnims();
            m_pBubble->AddAnimByName("ThinkEnd", 1.0f, false, false, 0.0f, BaseMesh::kEndMode_Once, 0);
        }
        live.m_bThinkEndFinished = 0;
        live.m_bThinking = 0;
    }
}

void GrubPoser::UpdateThoughtBubble()
{
    GrubPoserLive& live = m_live;
    // Both transitions below wait for the current clip to end. The flags then guarantee that each
    // runs once: the loop after the opening clip, the hiding after the closing one.
    const bool bEnded = !m_pBubble || !m_pBubble->IsAnyAnimPlaying();
    if (!bEnded) return;
    if (live.m_bThinking && !live.m_bThinkLoopStarted) {
        if (m_pBubble) m_pBubble->AddAnimByName("ThinkLoop", 1.0f, true, false, 0.0f, BaseMesh::kEndMode_Loop, 0);
        live.m_bThinkLoopStarted = 1;
    } else if (!live.m_bThinking && !live.m_bThinkEndFinished) {
        if (m_pBubble) {
            m_pBubble->SetVisible(false);
            m_pBubble->ResetAnims();
        }
        live.m_bThinkEndFinished = 1;
    }
}

void GrubPoser::EnterGrave(bool bShowGrave)
{
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    const uint32_t uTeam = GetActor().m_uTeam;
    const uint32_t uUnit = GetActor().m_uUnit;
    // The order of the tests matters: the round must be known to be non-negative before the cast
    // to unsigned, and the team in range before the tables are asked.
    const bool bHasGrave = nRound >= 0 && uTeam < MatchSpec::GetNumTeams() &&
                           MatchSpec::GetGrubLeavesGravestone(static_cast<uint32_t>(nRound), uTeam, uUnit);
    if (bShowGrave && bHasGrave && m_pGravestone) m_pGravestone->SetVisible(true);
    // GrubPoserCore::UpdateProp reads the resource "CLEAR" as an order to take off the head prop.
    // It takes the locator as well, but does not use it in that case.
    GetActor().m_uResource = static_cast<uint32_t>(Dictionary::Intern(XString("CLEAR")));
    GetActor().m_uAttachment = static_cast<uint32_t>(Dictionary::Intern(XString("HatLocator")));
    m_live.m_nHatMeshName = -1;
    m_live.m_bUnburyFinished = 0;
    StopWalkSound(BaseSound::kStop_Fade);
    m_live.m_nGadgetKind = 0;
}

void GrubPoser::HideGravestone()
{
    if (m_pGravestone) m_pGravestone->SetVisible(false);
    // AnimateDying passes this flag to its clip and lets go of the detonator when it is set, so it
    // has to be down again before another death.
    m_live.m_bDeathFinished = 0;
}

// ---- Dying and landing ---------------------------------------------------------------------------

// The dying creature holds its detonator while its "Die" clip runs.
void GrubPoser::AnimateDying(float dt)
{
    // The clip is advanced before the mesh is looked at, so the death finishes on the same update
    // with or without a mesh.
    AnimateClip(kBody_Die, dt, EndRule::Finish, &m_live.m_bDeathFinished);
    const QelPtr<IXMeshInstance> pMesh = GetMeshInstance();
    if (!pMesh) return;
    if (m_live.m_bDeathFinished) {
        ReleaseDetonator();
        return;
    }
    if (!m_pDetonator) {
        // Like every mesh of the poser, the detonator is content: none without its resource.
        const QelPtr<IXGraphicalResourceManager> pGrm =
            FindGameService<IXGraphicalResourceManager>(CLSID_XGraphicalResourceManager, IID_IXGraphicalResourceManager);
        if (!pGrm || !pGrm->GetDescriptor("3DDetonator")) return;
        m_pDetonator = CreateInstance("3DDetonator", "Main:Grubs,ForegroundShadow:Shadow");
        // On failure the pointer is dropped, so the next update finds no detonator and tries
        // again.
        if (!m_pDetonator || XFAILED(pMesh->AttachChild(m_pDetonator, "AimLocator"))) {
            QelAssertFailed(__FILE__, __LINE__, "((HRESULT)(hRes) >= 0)");
            m_pDetonator = nullptr;
            return;
        }
    }
    // The detonator's clip is posed at the body's own cursor time rather than played, which keeps
    // the two in step. A detonator without a "Die" clip stays attached but unposed.
    int32_t nClip = -1;
    if (XSUCCEEDED(m_pDetonator->GetAnimIndex("Die", &nClip)) && nClip >= 0)
        m_pDetonator->SetAnimIndex(nClip, m_live.m_BodyCursor.m_fTime, 1.0f);
}

void GrubPoser::ReleaseDetonator()
{
    if (!m_pDetonator) return;
    // The detonator must leave the mesh's graph before the reference is dropped, or the mesh would
    // go on holding it as a child.
    if (const QelPtr<IXMeshInstance> pMesh = GetMeshInstance()) pMesh->DetachChild(m_pDetonator);
    m_pDetonator = nullptr;
}

// The landing's look from the spin the fall left: upside down, on the front, or on the back. The
// delay holds the creature down whether or not a director plays the scene.
void GrubPoser::PlaySplat(int32_t nState)
{
    const bool bBlast = nState == kBodyState_Splat;
    // The spin is counted in turns and fmod keeps its sign. 1.5 turns leave half a turn, upside
    // down; 0.25 leaves a quarter, on the front; -0.25 stays negative and falls through to the
    // back.
    const float a = std::fmod(m_live.m_fSpinAngle * kPoserTwoPiF, kPoserTwoPiF);
    const char* pszScene = "FallSplat";
    uint32_t uDelay = kSplatDelay;
    if (std::fabs(a) > kPoserSplatFrontLow && std::fabs(a) < kPoserSplatFrontHigh) {
        if (bBlast) pszScene = "BlastSplatBuried";
    } else if (a > 0.0f && a <= kPoserSplatFrontLow) {
        if (bBlast) pszScene = "BlastSplatFront";
    } else if (bBlast) {
        pszScene = "BlastSplatBack";
        // Landing on the back after a blast is the one case with its own delay. A plain fall keeps
        // "FallSplat" and the common delay at any angle.
        uDelay = kSplatDelayBack;
    }
    m_live.m_uSplatDelay = uDelay;
    // The delay is stored before this return because it belongs to the simulation, while the scene
    // is only for show.
    if (g_SimulationMode) return;
    if (DirectorService* pDirector = DirectorService::GetInstance()) pDirector->PlayScene(pszScene, m_live.m_uOwnerId);
}

// ---- The tail ------------------------------------------------------------------------------------

bool GrubPoser::ProbeTail(XVector2f& out, int32_t nFacing, float fReach, const XVector2f& vRoot,
                          const uint32_t* pCandidates, uint32_t uCandidates) const
{
    // Looks for where a tail segment of length fReach, hung from vRoot behind the creature, meets
    // the ground. It walks a half-circle arc in 10 degree chords and casts along each. The result
    // is true for a point on a surface, or false with the point straight below the root when
    // nothing was hit.
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (!pPhysics) {
        out = vRoot;
        return false;
    }
    const auto cast = [&](const XVector2f& a, const XVector2f& b, SegmentHit& hit) {
        return pPhysics->CastSegmentInBox(a, b, pCandidates, uCandidates, g_uTailRaycheckSensor, kPoserTailMask, &hit);
    };
    const bool bRight = nFacing == 1;
    const XVector2f vStart = {bRight ? vRoot.x - fReach : vRoot.x + fReach, vRoot.y};
    SegmentHit hit;
    // A short cast down from the level point behind the root tells which way to search. A hit
    // means the point is in or on the ground, so the arc climbs; otherwise it descends.
    const bool bInside = cast(vStart, {vStart.x, vStart.y - 0.1f}, hit) >= 0.0f;
    const float fStep = bInside ? (bRight ? -kPoserTailStepDegrees : kPoserTailStepDegrees)
                                : (bRight ? kPoserTailStepDegrees : -kPoserTailStepDegrees);
    // The limit is tested after each step, so the walk overshoots it by one chord. Facing right in
    // open air, the angle goes 280, 290 and on to 360, nine chords, ending straight below the
    // root.
    const float fLimit = bInside ? (bRight ? 190.0f : 170.0f) : (bRight ? 350.0f : 10.0f);
    const auto beyond = [fStep, fLimit](float fAngle) { return fStep > 0.0f ? fAngle > fLimit : fAngle < fLimit; };

    float fAngle = bRight ? 270.0f : 90.0f;
    XVector2f vLast = PoserCircle(vRoot, fReach, fAngle);
    XVector2f vLastHit = vLast;
    while (true) {
        fAngle += fStep;
        const XVector2f vNext = PoserCircle(vRoot, fReach, fAngle);
        const float t = cast(vLast, vNext, hit);
        if (!bInside && t >= 0.0f) {
            out = hit.m_vPoint;
            return true;
        }
        if (bInside) {
            // While climbing, each chord that still hits moves the remembered point up. The first
            // chord without a hit has left the ground, and the last hit before it is the surface
            // point.
            if (!(t > 0.0f)) break;
            vLastHit = hit.m_vPoint;
        }
        vLast = vNext;
        if (beyond(fAngle)) break;
    }
    out = bInside ? vLastHit : vLast;
    return bInside;
}

void GrubPoser::PoseTailClip(uint32_t uClip, float fTime, float fWeight)
{
    PoseClip(m_TailClips[uClip], fTime, fWeight);
}

void GrubPoser::UpdatePlacement(const AvatarHandle& avatar, const XVector2f& position, const XVector2f& normal,
                                int32_t nFacing, float dt, bool bTail)
{
    if (bTail) {
        SolveTail(avatar, position, normal, nFacing, dt);
    } else {
        PlaceIdle(position, normal, dt);
    }
    // Both branches above move m_fTailLagBlend, so this clip is posed after them to show the value
    // of the current update.
    PoseTailClip(kPoserTail_Lag, m_fTailLagBlend, 1.0f);
}

void GrubPoser::SolveTail(const AvatarHandle& avatar, const XVector2f& position, const XVector2f& normal, int32_t nFacing,
                          float dt)
{
    GrubPoserLive& live = m_live;
    // The ground's tangent in the walking direction: with an upright normal (0, 1) it is (1, 0)
    // facing right and (-1, 0) otherwise.
    const XVector2f t = nFacing == 1 ? XVector2f{normal.y, -normal.x} : XVector2f{-normal.y, normal.x};

    // The smoothed position follows x at once and moves halfway to y, never more than 1 away.
    float& v = live.m_SmoothedPosition[1];
    const float c = std::clamp(v, position.y - 1.0f, position.y + 1.0f);
    // An old y of 10 with the target at 0 gives a midpoint of 5 but a clamped value of 1, so 1 is
    // taken. An old y of 1 gives the midpoint 0.5, which is closer.
    float vNew = (v + position.y) * 0.5f;
    if (std::fabs(vNew - position.y) > std::fabs(c - position.y)) vNew = c;
    live.m_SmoothedPosition[0] = position.x;
    v = vNew;
    const XVector2f vSmoothed = {live.m_SmoothedPosition[0], live.m_SmoothedPosition[1]};
    // The forward thrust is read from the mesh's control transform, which the walk clip can move.
    // Without that transform it is 0, and the parts sit at the smoothed position.
    const float d = GrubStat(kGrubStat_WalkAnimThrustTweak) * ControlTranslate(0) * kPoserDegreesPerRadian;
    const XVector2f vThrust = {vSmoothed.x + d * t.x, vSmoothed.y + d * t.y};

    // A tail locator the mesh lacks leaves the tail unposed.
    bool bLocators = GetMeshInstance() != nullptr;
    for (const NodeTransformElement& locator : m_TailLocators) bLocators = bLocators && !locator.m_Name.IsEmpty();
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (pPhysics && avatar.IsValid() && bLocators) {
        XVector2f p[4];
        for (uint32_t i = 0; i < 4; ++i) p[i] = PoserLocatorPoint(m_TailLocators[i]);
        // Segment lengths are measured between the posed locators on each call, so they follow the
        // mesh's present size and no length has to be stored.
        const float L1 = PoserDistance(p[1], p[0]);
        const float L2 = PoserDistance(p[2], p[1]);
        const float L3 = PoserDistance(p[3], p[2]);
        const XVector2f R = {position.x, position.y - GrubStat(kGrubStat_CollisionBoxHeight)};

        // The mark is set before the query and, as locals are destroyed in reverse order, lifted
        // after the query has ended. The same candidates serve all three probes.
        const PoserSkipScope skip(*pPhysics, avatar.GetIdent());
        const PoserNestedQuery query(*pPhysics, avatar.GetPosition());
        XVector2f C1;
        ProbeTail(C1, nFacing, L1, R, query.Result(), query.Count());
        const XVector2f Q = {R.x - L1 * t.x, R.y - L1 * t.y};
        // The first joint is placed halfway between the probed point and the point where the
        // segment would trail flat along the slope, which softens the bend at the body.
        const XVector2f C1s = {(C1.x + Q.x) * 0.5f, (C1.y + Q.y) * 0.5f};
        XVector2f C2;
        XVector2f C3;
        ProbeTail(C2, nFacing, L2, C1s, query.Result(), query.Count());
        ProbeTail(C3, nFacing, L3, C2, query.Result(), query.Count());
        const float a1 = PoserSegmentAngle(R, C1s);
        const float a12 = PoserSegmentAngle(C1s, C2);
        // Each later clip bends relative to the segment before it, so the previous slope is taken
        // off. Slopes of 0.2, 0.5 and 0.4 give bends of 0.2, 0.3 and -0.1.
        const float angles[3] = {a1, a12 - a1, PoserSegmentAngle(C2, C3) - a12};
        // After a turn the old angles belong to the other side, so the new ones are taken at once
        // instead of being eased in. The same happens on the first solve after an idle spell.
        if (nFacing != live.m_nTailSolveFacing) {
            for (uint32_t i = 0; i < 3; ++i) m_TailAngles[i] = angles[i];
            m_fTailLagBlend = 0.0f;
            live.m_nTailSolveFacing = nFacing;
        } else {
            for (uint32_t i = 0; i < 3; ++i) m_TailAngles[i] = PoserLag(m_TailAngles[i], angles[i], dt);
        }
        // Time 1 is the middle of the clip and stands for no bend, so a bend of 0.3 is posed at
        // 0.7.
        for (uint32_t i = 0; i < 3; ++i) PoseTailClip(kPoserTail_Angle1 + i, 1.0f - m_TailAngles[i], 1.0f);
    } else if (nFacing != live.m_nTailSolveFacing) {
        m_fTailLagBlend = 0.0f;
        live.m_nTailSolveFacing = nFacing;
    }
    // This is PoserLag with a target of 1, so after a turn the blend climbs from 0 back towards 1.
    m_fTailLagBlend = (m_fTailLagBlend * kPoserTailLag + dt) / (dt + kPoserTailLag);
    const float zero[4] = {};
    SetMorphWeights(zero, zero);

    live.m_fZOffset = PoserLag(live.m_fZOffset, live.m_fGrubZOffset, dt);
    if (m_pGravestone) m_pGravestone->SetPosition(vThrust.x, vThrust.y, kPoserGravestoneZ);
    if (m_pBubble) m_pBubble->SetPosition(vThrust.x, vThrust.y, 0.0f);
    if (const QelPtr<IXMeshInstance> pMesh = GetMeshInstance()) pMesh->SetPosition(vThrust.x, vThrust.y - 0.5f, live.m_fZOffset);
    // Weight 0 switches off the twist that PlaceIdle may have left in the mesh. PlaceIdle does the
    // same for the two outer bend clips.
    PoseTailClip(kPoserTail_Twist, 1.0f, 0.0f);
}

// An idle creature faces the viewer and hops round towards where it looks.
void GrubPoser::PlaceIdle(const XVector2f& position, const XVector2f& normal, float dt)
{
    GrubPoserLive& live = m_live;
    // The value 2 makes SolveTail see a changed facing when the walk resumes facing 0 or 1, so
    // stale angles are not blended in.
    live.m_nTailSolveFacing = 2;
    PoseTailClip(kPoserTail_Angle2, 1.0f, 0.0f);
    PoseTailClip(kPoserTail_Angle3, 1.0f, 0.0f);

    float r[3] = {};
    const QelPtr<IXMeshInstance> pMesh = GetMeshInstance();
    if (pMesh) pMesh->GetRotation(r);
    float h = live.m_fHopValue;
    // The default look is straight at the viewer. Its x is 0, so with no focus, or a peek that is
    // not answered in full, the hop value stays as it was.
    XVector3f look = {0.0f, 0.0f, 1.0f};
    const TrackableHandle focus = GetCoreLive().m_Focus;
    if (focus != g_NullTrackable && focus != g_ClearTrackable) {
        PeekPokeData data;
        Trackable::Peek(focus, kFourCC_Pos3, data);
        if (data.IsComplete()) {
            const XVector3f target = Trackable::ReadVector3(data);
            look = {target.x - position.x, target.y - position.y, target.z - live.m_fZOffset};
        }
    }
    const float fLength = std::sqrt(look.x * look.x + look.y * look.y + look.z * look.z);
    const float lx = fLength > 0.0f ? look.x / fLength : 0.0f;
    // Between -0.5 and 0.5 the old side is kept, so a target near the middle does not make the
    // creature hop to and fro. A target at offset (3, 0, 4) has x of 0.6 after scaling and turns
    // it to the positive side.
    if (lx < -0.5f) h = -kPoserHop;
    if (lx > 0.5f) h = kPoserHop;
    if (h != live.m_fHopValue) {
        const int32_t nClip = GetControlClip(h > live.m_fHopValue ? kClip_HopLeft : kClip_HopRight);
        if (pMesh && nClip >= 0) pMesh->PlayAnimIndex(nClip, 1.0f, false, nullptr);
        // The new value is stored even when no clip could be played, so the hop is a single event
        // and the run's state does not depend on the mesh.
        live.m_fHopValue = h;
    }
    // The yaw is read back from the mesh and eased towards the hop value, so the mesh's own
    // rotation carries the progress between updates.
    r[1] = PoseMath::ApproachDamped(r[1], h, 1.0f, 0.1f, dt * 100.0f);
    m_fTailLagBlend = PoserLag(m_fTailLagBlend, 1.0f - h * 0.5f, dt);
    SetMeshRotation(r[0], r[1], r[2]);
    // The slope is shared between the twist and the first bend according to the yaw. With normal.x
    // at 0.5 and no yaw, the twist is 0.5 and the bend 1. At a yaw of 0.94 they become about 0.83
    // and 1.33.
    PoseTailClip(kPoserTail_Twist, 1.0f - normal.x * (1.0f - std::fabs(0.7f * r[1])), 1.0f);
    PoseTailClip(kPoserTail_Angle1, 1.0f + 0.7f * r[1] * normal.x, 1.0f);
    if (m_pGravestone) m_pGravestone->SetPosition(position.x, position.y, kPoserGravestoneZ);
    if (pMesh) pMesh->SetPosition(position.x, position.y, live.m_fZOffset);
    // The smoothed position follows exactly while idle, so that SolveTail starts from the present
    // place when the walk resumes.
    live.m_SmoothedPosition[0] = position.x;
    live.m_SmoothedPosition[1] = position.y;
    live.m_fZOffset = PoserLag(live.m_fZOffset, kPoserIdleZOffset, dt);
}
