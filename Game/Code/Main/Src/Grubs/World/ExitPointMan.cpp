/*
 * Follows creatures across finish lines with a small state machine for each pair of exit point and
 * creature slot. AddExitPoint claims a live slot and loads its graphics, and LayOut derives every
 * placement from the stored position and direction, so OnPostRestore can call it again on its own.
 * LogicalUpdate reads creature positions from GrubTracker, moves the states on and changes the
 * team counts. On a forward crossing it calls OnCrossed, which compares the new count with the
 * required one and may open the single exit activity that a later LogicalUpdate closes.
 */
#include "Grubs/World/ExitPointMan.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubTracker.h"
#include "Grubs/Game/BaseParticleEffect.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/World/ActivityMan.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XMath/XMatrix43.h"
#include "app/IXResourceManagers.h"

#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(ExitPointMan, BaseManager, XEntityClass, &CLSID_ExitPointMan);

namespace {

constexpr const char* kLayers = "Main:Grubs,ForegroundShadow:Shadow";
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kThreeHalfPi = 4.712389f;
// Offsets from the centre in steps of 8, alternating outwards, so the seven meshes cover -24 to
// 24. The end sprites at 32 either way continue the same step; a change to the spacing has to keep
// the two in line.
constexpr float kLineOffsets[ExitPointMan::kFinishLineMeshes] = {0.0f, 8.0f, -8.0f, 16.0f, -16.0f, 24.0f, -24.0f};
constexpr float kLineScale = 3.88f;
constexpr float kArrowScale = 6.0f;
constexpr float kArrowOffset = 10.0f;
constexpr float kSpriteOffset = 32.0f;

// A missing resource manager is turned into E_FAIL, so it is reported by the same check as a
// failed load. A failure does not stop the caller, which is why the users of the result test the
// pointer before they call through it.
template <class I>
QelPtr<I> LoadInstance(const char* pszName, const GUID& iid)
{
    QelPtr<IXGraphicalResourceManager> pGrm;
    if (Qelmo::Exists()) {
        const QelPtr<IXUnknown> pManager = Qelmo::Get()->GetInstance(CLSID_XGraphicalResourceManager);
        pGrm = QueryGameObject<IXGraphicalResourceManager>(pManager, IID_IXGraphicalResourceManager);
    }
    IXUnknown* pRaw = nullptr;
    const HRESULT hRes = pGrm ? pGrm->CreateResourceInstance(pszName, &pRaw, kLayers, 0) : E_FAIL;
    QelPtr<IXUnknown> pInstance;
    pInstance.Attach(pRaw);
    if (XFAILED(hRes)) QelAssertFailed(__FILE__, __LINE__, "((HRESULT)(hRes) >= 0)");
    return QueryGameObject<I>(pInstance, iid);
}

// Scaled, turned about z, then moved.
XMatrix43f Placement(const XVector3f& at, float fAngle, float sx, float sy, float sz)
{
    XMatrix43f matrix = XMatrix43f::Identity;
    matrix.SetAxisAngle(0.0f, 0.0f, 1.0f, fAngle);
    const float scales[3] = {sx, sy, sz};
    // Rows 0 to 2 hold the turned axes, so multiplying each row by its own factor scales the mesh
    // along its own axes before the turn. The position goes into row 3 afterwards and stays
    // unscaled.
    for (int row = 0; row < 3; ++row)
        for (float& f : matrix.m[row]) f *= scales[row];
    matrix.m[3][0] = at.x;
    matrix.m[3][1] = at.y;
    matrix.m[3][2] = at.z;
    return matrix;
}

}  // namespace

ExitPointMan::ExitPointMan()
{
    if (c_pTheInstance != nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    c_pTheInstance = this;
    // -1 means no activity. An id of 0 would pass the test in LogicalUpdate as an open activity
    // and have it removed.
    m_live.m_ActivityId = -1;
}

ExitPointMan::~ExitPointMan()
{
    // A later instance takes over the pointer, so an earlier one that dies afterwards must leave
    // it alone.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

void ExitPointMan::Start()
{
    // Resetting the count is enough to free the slots: AddExitPoint rewrites every live field of a
    // slot, its counts and states included, when it claims it again.
    m_live.m_NumExitPoints = 0;
    m_live.m_ActivityId = -1;
}

void ExitPointMan::OnKill()
{
    for (Graphics& graphics : m_ExitPoints) graphics = Graphics{};
}

uint32_t ExitPointMan::RestoreLiveData(const uint8_t* pIn)
{
    if (pIn) {
        // The bytes are copied to a local run first, so m_live is untouched when the run is
        // refused. All four slots are checked, used or not: a run with two exit points is still
        // refused if the direction in slot 3 is 7. A null pIn skips the checks and goes to the
        // base class.
        ExitPointManLive run;
        std::memcpy(&run, pIn, sizeof run);
        bool bSound = run.m_NumExitPoints <= kMaxExitPoints;
        for (uint32_t i = 0; i < kMaxExitPoints; ++i) {
            bSound = bSound && run.m_Directions[i] <= 3;
            for (uint8_t uState : run.m_States[i]) bSound = bSound && uState <= kExitPoint_Through;
        }
        if (!bSound) {
            QelAssertFailed(__FILE__, __LINE__, "!\"Restored exit points out of range\"");
            return 0;
        }
    }
    return LiveLevel::RestoreLiveData(pIn);
}

void ExitPointMan::OnPostRestore()
{
    // Only placements are redone here. The meshes and sprites are those LoadGraphics put in the
    // slot earlier, and LayOut reports any that are not there.
    for (uint32_t i = 0; i < m_live.m_NumExitPoints && i < kMaxExitPoints; ++i) LayOut(i);
}

void ExitPointMan::AddExitPoint(const XVector3f& position, uint8_t uDirection, uint8_t uRequired)
{
    if (m_live.m_NumExitPoints >= kMaxExitPoints) {
        QelAssertFailed(__FILE__, __LINE__, "m_Ld.NumExitPoints < kMaxExitPoints");
        return;
    }
    const uint32_t i = m_live.m_NumExitPoints;
    // One effect serves all exit points. If it could not be made, the next AddExitPoint tries
    // again, and PlayTeleport does nothing in the meantime.
    if (!m_pTeleportEffect) {
        m_pTeleportEffect = CreateGameObjectOfKind<BaseParticleEffect>(CLSID_BaseParticleEffect);
        if (m_pTeleportEffect) {
            m_pTeleportEffect->Start();
            m_pTeleportEffect->Init("TeleSwapperFireFX");
        }
    }
    LoadGraphics(i);
    std::memset(m_live.m_PassCounts[i], 0, sizeof m_live.m_PassCounts[i]);
    std::memset(m_live.m_States[i], 0, sizeof m_live.m_States[i]);
    m_live.m_RequiredCounts[i] = uRequired;
    m_live.m_Directions[i] = uDirection;
    m_live.m_Positions[i] = position;
    ++m_live.m_NumExitPoints;
    // Must follow the stores above, because LayOut takes position and direction from the live data
    // and not from arguments.
    LayOut(i);
}

void ExitPointMan::LoadGraphics(uint32_t uIndex)
{
    // Assigning to the pointers replaces whatever the slot held from earlier use. A piece that
    // fails to load does not keep the others from loading.
    Graphics& graphics = m_ExitPoints[uIndex];
    for (QelPtr<IXMeshInstance>& pLine : graphics.pFinishLineMesh) {
        pLine = LoadInstance<IXMeshInstance>("checkedLine", IID_IXMeshInstance);
        if (pLine) pLine->PlayAnimIndex(0, 1.0f, true, nullptr);
    }
    graphics.pArrowMesh = LoadInstance<IXMeshInstance>("Arrow", IID_IXMeshInstance);
    if (graphics.pArrowMesh) graphics.pArrowMesh->PlayAnimIndex(0, 1.0f, true, nullptr);
    graphics.pEndPointsSprites = LoadInstance<IXSpriteSetInstance>("FinishLine", IID_IXSpriteSetInstance);
}

void ExitPointMan::LayOut(uint32_t uIndex)
{
    Graphics& graphics = m_ExitPoints[uIndex];
    if (!graphics.pEndPointsSprites) QelAssertFailed(__FILE__, __LINE__, "m_ExitPoints[uIndex].pEndPointsSprites != 0");
    if (!graphics.pArrowMesh) QelAssertFailed(__FILE__, __LINE__, "m_ExitPoints[uIndex].pArrowMesh != 0");
    const XVector3f at = m_live.m_Positions[uIndex];
    const uint32_t uDirection = m_live.m_Directions[uIndex];
    // Such a direction gets no placement, and both side tests answer false for it, so no creature
    // can cross that exit point.
    if (uDirection > 3) {
        QelAssertFailed(__FILE__, __LINE__, "!\"Unknown Exit Point direction!\"");
        return;
    }
    const bool bAlongY = uDirection < 2;  // a line across x runs along y
    // Even directions point to the positive side of their axis and odd ones to the negative. For
    // direction 3 at (100, 50) the row runs along x, the sign is -1, and the arrow sits at (100,
    // 40) turned by three quarters.
    const float fArrowSign = (uDirection % 2 == 0) ? 1.0f : -1.0f;
    const float fArrowAngles[4] = {0.0f, kPi, kHalfPi, kThreeHalfPi};
    const XVector3f arrowAt = bAlongY ? XVector3f{at.x + fArrowSign * kArrowOffset, at.y, at.z}
                                      : XVector3f{at.x, at.y + fArrowSign * kArrowOffset, at.z};
    if (graphics.pArrowMesh) {
        graphics.pArrowMesh->SetMatrix(Placement(arrowAt, fArrowAngles[uDirection], kArrowScale, kArrowScale, 1.0f));
        graphics.pArrowMesh->SetActive(true);
    }

    if (IXSpriteSetInstance* pSprites = graphics.pEndPointsSprites) {
        pSprites->SetFrameCount(1);
        pSprites->SetFrameOffset(0, 0.0f, 1.0f);
        pSprites->SetFrameSize(0, 1.0f, -1.0f);
        pSprites->SetSpriteCount(2);
        // The two end sprites are half a turn apart. For direction 0 at (100, 50) they stand at
        // (100, 82) with angle 0 and at (100, 18) with angle pi.
        const float fFirst = bAlongY ? 0.0f : kHalfPi;
        const float fSecond = bAlongY ? kPi : kThreeHalfPi;
        const XVector3f first = bAlongY ? XVector3f{at.x, at.y + kSpriteOffset, at.z} : XVector3f{at.x + kSpriteOffset, at.y, at.z};
        const XVector3f second = bAlongY ? XVector3f{at.x, at.y - kSpriteOffset, at.z} : XVector3f{at.x - kSpriteOffset, at.y, at.z};
        for (uint32_t s = 0; s < 2; ++s) {
            pSprites->SetSpriteFrame(s, 0);
            pSprites->SetSpriteEnable(s, true);
            pSprites->SetSpritePlacement(s, s == 0 ? first : second, s == 0 ? fFirst : fSecond, 7.0f, 4.0f);
        }
        pSprites->Refresh();
        pSprites->SetActive(true);
    }

    for (uint32_t n = 0; n < kFinishLineMeshes; ++n) {
        IXMeshInstance* pLine = graphics.pFinishLineMesh[n];
        if (!pLine) {
            QelAssertFailed(__FILE__, __LINE__, "rExitPoint.pFinishLineMesh[nMiddle] != 0");
            continue;
        }
        const XVector3f lineAt = bAlongY ? XVector3f{at.x, at.y + kLineOffsets[n], at.z}
                                         : XVector3f{at.x + kLineOffsets[n], at.y, at.z};
        pLine->SetMatrix(Placement(lineAt, bAlongY ? 0.0f : kHalfPi, kLineScale, kLineScale, 1.0f));
        pLine->SetActive(true);
    }
}

// Only the offset along the crossing axis matters; how far sideways a creature may be is limited
// by the distance test in LogicalUpdate. The comparison is strict, so a creature exactly on the
// line is on neither side and keeps its state.
bool ExitPointMan::IsOnExitSide(uint32_t uIndex, float dx, float dy) const
{
    if (uIndex >= kMaxExitPoints) return false;
    switch (m_live.m_Directions[uIndex]) {
        case 0: return dx > 0.0f;
        case 1: return dx < 0.0f;
        case 2: return dy > 0.0f;
        case 3: return dy < 0.0f;
        default: return false;
    }
}

// The mirror of IsOnExitSide but not its negation: both answer false on the line itself, for an
// index out of range and for an unknown direction.
bool ExitPointMan::IsOnApproachSide(uint32_t uIndex, float dx, float dy) const
{
    if (uIndex >= kMaxExitPoints) return false;
    switch (m_live.m_Directions[uIndex]) {
        case 0: return dx < 0.0f;
        case 1: return dx > 0.0f;
        case 2: return dy < 0.0f;
        case 3: return dy > 0.0f;
        default: return false;
    }
}

uint32_t ExitPointMan::LogicalUpdate(uint32_t uNow)
{
    const GrubTracker* pTracker = GrubTracker::GetInstance();
    // The tracker's count is cut to the 16 state slots of the live run. Without a tracker it is 0,
    // so the loop never uses the null pointer, yet the activity below can still end.
    const uint32_t uGrubs = pTracker ? std::min(pTracker->GetCount(), ExitPointManLive::kGrubs) : 0;
    for (uint32_t i = 0; i < m_live.m_NumExitPoints && i < kMaxExitPoints; ++i) {
        const XVector3f exit = m_live.m_Positions[i];
        for (uint32_t n = 0; n < uGrubs; ++n) {
            const int32_t nGrub = static_cast<int32_t>(n);
            const int32_t nTeam = pTracker->GetGrubTeam(nGrub);
            // A skipped creature keeps its last state. The team test has to come before the cast,
            // as the team indexes the pass counts.
            if (!pTracker->IsGrubActive(nGrub) || nTeam < 0 || nTeam >= static_cast<int32_t>(ExitPointManLive::kTeams))
                continue;
            const uint32_t t = static_cast<uint32_t>(nTeam);
            XVector2f at{};
            pTracker->GetGrubPosition(nGrub, at);
            const float dx = at.x - exit.x, dy = at.y - exit.y;
            // Height is ignored. The limit of 1024 is 32 squared, so the near circle runs through
            // the two end sprites.
            const float d2 = dx * dx + dy * dy;
            uint8_t& uState = m_live.m_States[i][n];
            // Each update makes at most one step. With direction 0 and the exit at x 100, a
            // creature seen at x 60, 80, 85 and 105 goes Away, Near, Approach, Through and adds
            // one; back at 95 it returns to Approach and takes one off. Coming in from the exit
            // side leads from Near to Through without counting. Distance is tested before the
            // side, so a jump from 85 to 140 in one update is a departure and not a crossing.
            switch (uState) {
                case kExitPoint_Away:
                    if (d2 < kNearDistanceSquared) uState = kExitPoint_Near;
                    break;
                case kExitPoint_Near:
                    if (d2 > kNearDistanceSquared) uState = kExitPoint_Away;
                    else if (IsOnApproachSide(i, dx, dy)) uState = kExitPoint_Approach;
                    else if (IsOnExitSide(i, dx, dy)) uState = kExitPoint_Through;
                    break;
                case kExitPoint_Approach:
                    if (d2 > kNearDistanceSquared) {
                        uState = kExitPoint_Away;
                    } else if (IsOnExitSide(i, dx, dy)) {
                        uState = kExitPoint_Through;
                        // The count stops at 255 instead of wrapping to 0. It must be raised
                        // before OnCrossed, which compares the stored value.
                        if (m_live.m_PassCounts[i][t] < 255) ++m_live.m_PassCounts[i][t];
                        OnCrossed(i, nGrub, t, uNow);
                    }
                    break;
                case kExitPoint_Through:
                    if (d2 > kNearDistanceSquared) {
                        uState = kExitPoint_Away;
                    } else if (IsOnApproachSide(i, dx, dy)) {
                        uState = kExitPoint_Approach;
                        if (m_live.m_PassCounts[i][t] > 0) --m_live.m_PassCounts[i][t];
                    }
                    break;
                default: QelAssertFailed(__FILE__, __LINE__, "!\"Invalid ExitPoint state!\""); break;
            }
        }
    }
    // Runs even when there are no exit points or creatures. The id is dropped also when there is
    // no ActivityMan, so that OnCrossed can open a new activity later.
    if (m_live.m_ActivityId != -1 && m_live.m_ActivityEnd < uNow) {
        if (ActivityMan* pActivities = ActivityMan::GetInstance()) pActivities->RemoveActivity(m_live.m_ActivityId);
        m_live.m_ActivityId = -1;
    }
    return 33;
}

void ExitPointMan::PlayTeleport(const Grub& grub)
{
    if (!m_pTeleportEffect) return;
    const XVector2f at = grub.GetAvatar().GetPosition();
    m_pTeleportEffect->SetPosition({at.x, at.y, 0.0f});
    m_pTeleportEffect->Play();
}

void ExitPointMan::OnCrossed(uint32_t uIndex, int32_t nGrub, uint32_t uTeam, uint32_t uNow)
{
    // Simulation silences only the HUD, the sounds and the effect. Taking the creature out of play
    // and opening the activity change game state and happen either way.
    const bool bPresent = !IsSimulating();
    HudMan* pHud = bPresent ? HudMan::GetInstance() : nullptr;
    // Only an exact match finishes. With 2 required, the first crossing plays the exit sound, the
    // second takes its creature out, and a third makes 3 and plays the exit sound again. The count
    // is at least 1 here, so a required number of 0 is never met.
    if (m_live.m_PassCounts[uIndex][uTeam] != m_live.m_RequiredCounts[uIndex]) {
        if (bPresent) SoundMan::PlayAtTurnPosition("SoundBankMisc_EXITFX");
        return;
    }
    if (pHud) pHud->MarkReachedExitPoint(nGrub);
    GrubTracker* pTracker = GrubTracker::GetInstance();
    TrackableHandle owner = kNullActivityOwner;
    if (pTracker) pTracker->GetGrubActorId(nGrub, owner);
    if (Grub* pGrub = pTracker ? pTracker->GetGrub(nGrub) : nullptr) {
        pGrub->SetInPlay(false, true);
        if (bPresent) PlayTeleport(*pGrub);
    }
    if (bPresent) SoundMan::PlayAtTurnPosition("SoundBankGame_TELEPORT_OUT");
    // All exit points share one activity, and a second finish does not prolong it. Opened at 10000
    // it ends at 12000, even if another creature finishes at 11000.
    if (m_live.m_ActivityId != -1) return;
    ActivityMan* pActivities = ActivityMan::GetInstance();
    if (!pActivities) return;
    m_live.m_ActivityId = pActivities->AddActivity(owner);
    m_live.m_ActivityEnd = uNow + kExitActivityMs;
    pActivities->SetActivityFlag(m_live.m_ActivityId, 1);
    pActivities->SetActivityType(m_live.m_ActivityId, kInterest_High);
}
