/*
 * Keeps the fixed pool of avatars and works out which pairs a physics step has to test. When a
 * step is due, Update has RebuildOverlapSpans list the avatars of the current mode, stretch their
 * boxes over their movement, sweep the spans and collect checks, and only then calls Step. All
 * checks share one buffer filled from both ends, collisions from the front and intersections from
 * the back. Explorer queries reuse the same buffer and spans for a single avatar, with its sensor
 * and masks swapped for the duration. Slots are recycled, so a validation key per slot tells one
 * owner from the next.
 */
#include "Grubs/Physics/PhysicsMan.h"

#include "XRm/XCustomInstance.h"

#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Physics/CollisionResponseTables.h"
#include "Grubs/Physics/LandscapeScanMemo.h"
#include "Grubs/Physics/LandscapeSkyline.h"
#include "Grubs/Physics/PairRecordMemo.h"
#include "Grubs/Physics/PairTestMemo.h"
#include "Grubs/Physics/PairTests.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Physics/ShapeShifters.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/SpanArray.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelMath.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

// x > 0 ? x : +0 and x > 0 ? +0 : x (NaN: +0, NaN), without a branch on the sign: maxss and minss
// are these selects exactly (each answers its second operand unless the first is the greater or
// the lesser), and g++ makes branches of the plain conditionals.
float PartAbove0(float x)
{
#if defined(__SSE__)
    return _mm_cvtss_f32(_mm_max_ss(_mm_set_ss(x), _mm_setzero_ps()));
#else
    return x > 0.0f ? x : 0.0f;
#endif
}

float PartNotAbove0(float x)
{
#if defined(__SSE__)
    // Zero has to be the first operand here and the second in PartAbove0. Swapping them would
    // change what a NaN turns into.
    return _mm_cvtss_f32(_mm_min_ss(_mm_setzero_ps(), _mm_set_ss(x)));
#else
    return x > 0.0f ? 0.0f : x;
#endif
}

}  // namespace

uint8_t g_SimulationMode = 0;

GRUBS_IMPLEMENT_TASK_CLASS(PhysicsMan, BaseManager, XEntityClass, &CLSID_PhysicsMan);

PhysicsMan* PhysicsMan::c_pTheInstance = nullptr;
// One scratch buffer for box queries: QuerySegmentBox writes from its start, nested queries stack
// up from m_nReEntrantOverlapCount. A segment result therefore lasts only until the next query
// that writes there.
uint32_t PhysicsMan::c_QueryBuffer[kQueryBufferSize];
// Indexed by the subject's response to the selector sensor, then the partner's. Entry [0][0] also
// serves pairs with a response outside 0 and 1.
ShapeShifterFn PhysicsMan::c_ShapeShifters[2][2] = {};
// Runs parallel to c_ShapeShifters; SetShapeShifter writes both, so an entry and its traits stay
// in step.
uint16_t PhysicsMan::c_uShapeShifterTraits[2][2] = {};
uint32_t PhysicsMan::c_uShapeShifterSensor = 0;

PhysicsMan::PhysicsMan()
{
    // The records are in their reset state (slot indices kPAI_Invalid until Init), the links
    // cleared. The update list names slot 0 until a rebuild fills it, so that a count restored
    // from a block never reaches an unset entry.
    for (uint32_t i = 0; i < AVATARS_MAX; ++i) {
        m_pUpdateList[i] = &m_Pd.m_pAvatarArray[0];
        m_uUpdateIdents[i] = 0;
        m_Entities[i] = nullptr;
        m_PreparedStories[i][0] = m_PreparedStories[i][1] = -1;
    }
    for (uint16_t& uPartner : m_uCheckPartners) uPartner = 0;
    m_pLandscapeScans = std::make_unique<LandscapeScanMemo>();
    m_pPairRecords = std::make_unique<PairRecordMemo>();
    m_pLandscapeSkyline = std::make_unique<LandscapeSkyline>();
    for (LandscapeSpanRecord& record : m_LandscapeRecords) record = {0, 0, 0};

    QELASSERT(c_pTheInstance == 0);
    c_pTheInstance = this;

    // The table depends on constants alone, so one build lasts for the life of the object and Init
    // need not repeat it.
    BuildCircleTable();
}

PhysicsMan::~PhysicsMan()
{
    // With the singleton gone first, releasing the owned handles destroys no avatar.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
    m_LandscapeHandle.Release();
    m_ProbeHandle.Release();
}

// Stores, for each pixel radius r, the 2r+1 half heights of its columns from left to right. The
// rows lie end to end, so radius r starts at r*r-1: radius 1 at 0, radius 2 at 3, radius 3 at 8.
void PhysicsMan::BuildCircleTable()
{
    int32_t nOffset = 0;
    for (int32_t r = 1; r <= kMaxAvatarRadius; ++r) {
        m_CircleOffsets[r] = nOffset;
        // The extra 0.45 keeps the root above zero in the outermost columns, so each holds at
        // least 1. For r = 2 the square is 6.0025, and columns -2 to 2 truncate to 1, 2, 2, 2, 1.
        const float fOuter = static_cast<float>(r) + 0.45f;
        const float fOuterSquared = fOuter * fOuter;
        for (int32_t j = -r; j <= r; ++j) {
            const float fJ = static_cast<float>(j);
            m_CircleTable[nOffset + j + r] = QelTruncToInt32(QelSqrt(fOuterSquared - fJ * fJ));
        }
        nOffset += 2 * r + 1;
    }
    // Radius 0 has no row in the table, and no real offset is negative.
    m_CircleOffsets[0] = -1;
}

// ---- Task object -------------------------------------------------------------------------------

void PhysicsMan::Init()
{
    m_bSimulationRunning = 0;
    m_bPaused = 0;
    m_vBoundsMargin = {2.0f, 2.0f};
    m_bCanAppendInteractions = false;
    for (auto& pair : m_PreparedStories) pair[0] = pair[1] = -1;
    // The Postmaster must exist by now: bodies take their responses from its tables.
    Postmaster::RegisterSensors(Postmaster::GetInstance());
    InstallShapeShifters(g_uShapeShifterSensor);
    for (uint32_t s = 0; s < AVATARS_MAX; ++s) {
        // Keys start at 1, so a fresh slot's key differs from the 0 that GetKey answers for a slot
        // out of range.
        m_Pd.m_uValidationKeys[s] = 1;
        m_Pd.m_pAvatarArray[s].m_uIndex = static_cast<uint16_t>(s);
    }
    // The landscape has to be the first avatar made: CreateAvatar hands out the lowest free slot,
    // and RebuildOverlapSpans takes slot 0 to be the landscape.
    SetupLandscapeAvatar();

    // A failed creation leaves the handle invalid, and its first use reports it.
    m_ProbeHandle.Create(kAS_Segment, -1);
    m_ProbeHandle.SetFlags(kAF_Active);

    // Selects which avatars ListForStep lists. CallPreStepHooks compares the whole mask with
    // kAF_Update_Sim to recognise a simulated step.
    m_uUpdateMask = kAF_Update;
    m_bAutoStep = 1;
    // Requests a single step even when automatic stepping is off; Update clears it after use.
    m_bStepOnce = 1;
    m_Pd.m_nActiveLinkCount = 0;
    BuildLinkRenderObjects();
}

void PhysicsMan::SetupLandscapeAvatar()
{
    m_LandscapeHandle.Create(kAS_Landscape, -1);
    m_LandscapeHandle.SetUpdateFlag();
    m_LandscapeHandle.SetFlags(kAF_Active);
    const int32_t nNullSensor = Postmaster::GetSensorID("NullSensor");
    QELASSERT(nNullSensor > 0);
    if (nNullSensor > 0) m_LandscapeHandle.SetSensor(static_cast<uint32_t>(nNullSensor));
    m_LandscapeHandle.SetFlags(kAF_SensorSet);
    Postmaster::SetupAvatarSensors("<Landscape>", m_LandscapeHandle);
    m_LandscapeHandle.SetFriction(1.0f);

    // The box covers the world from the origin; without a landscape it has no size.
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    QELASSERT(pLandscape);
    XVector2f vHalf = {0.0f, 0.0f};
    if (pLandscape) vHalf = {pLandscape->GetWorldWidth() / 2.0f, pLandscape->GetWorldHeight() / 2.0f};
    m_LandscapeHandle.SetHalfSize(vHalf.x, vHalf.y);
    // The half size doubles as the centre: a world 2000 wide gets half width 1000 and centre 1000,
    // so the box runs from 0 to 2000.
    m_LandscapeHandle.SetPosition(vHalf);
    m_LandscapeHandle.SetElasticity(1.0f);
}

uint32_t PhysicsMan::Update()
{
    // Each BeginNestedQuery must have had its EndNestedQuery by now. A count left over would
    // shrink the room of every later nested query.
    QELASSERT(m_nReEntrantOverlapCount==0);
    if (m_bAutoStep || m_bStepOnce) {
        RebuildOverlapSpans();
        Step();
    }
    // Cleared whether or not a step ran, while the links are drawn on each update, so they stay
    // visible when stepping is off.
    m_bStepOnce = 0;
    RenderLinks();
    return kUpdateIntervalMs;
}

uint32_t PhysicsMan::SaveLiveData(uint8_t* pOut) const
{
    QELASSERT(!m_bSimulationRunning);
    return LiveLevel::SaveLiveData(pOut);
}

uint32_t PhysicsMan::RestoreLiveData(const uint8_t* pIn)
{
    QELASSERT(!m_bSimulationRunning);
    return LiveLevel::RestoreLiveData(pIn);
}

// The spans may still describe the avatars from before the restore, so all are emptied.
// ListForStep gives the avatars it lists new ones at the next rebuild.
void PhysicsMan::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    for (uint32_t s = 0; s < AVATARS_MAX; ++s) m_Spans.Empty(static_cast<int32_t>(s));
}

void PhysicsMan::OnKill()
{
    LiveLevel::OnKill();
    for (std::unique_ptr<AvatarDescriptor>& pDescriptor : m_Descriptors) pDescriptor.reset();
}

// ---- The pool ----------------------------------------------------------------------------------

uint16_t PhysicsMan::CreateAvatar(int32_t eShape, int32_t nEntity)
{
    // The scan from the front always yields the lowest free slot, so a freed slot is reused before
    // higher ones are touched.
    for (uint32_t s = 0; s < AVATARS_MAX; ++s) {
        PhysicsAvatar& avatar = m_Pd.m_pAvatarArray[s];
        if (avatar.IsInUse()) continue;
        AvatarBody& body = m_Pd.m_pBodyArray[s];
        // The reset goes first, because the shape and the entity are written on top of the state
        // it leaves.
        avatar.ResetInUse(body);
        avatar.m_eShape = eShape;
        body.m_nEntity = nEntity;
        // Marks the spans for a new sweep, which RunExplorer checks for when it does not update
        // the subject's own span.
        m_Spans.SetDirty();
        return static_cast<uint16_t>(s);
    }
    QELASSERT(!"Failed to create Avatar: too many!");
    // A full pool is reported through the return value. Passed on to GetAvatar, kPAI_Invalid lies
    // beyond AVATARS_MAX and gives nullptr.
    return kPAI_Invalid;
}

void PhysicsMan::DestroyAvatar(uint32_t index)
{
    QELASSERT(index < AVATARS_MAX);
    if (index >= AVATARS_MAX) return;
    QELASSERT(m_Pd.m_pAvatarArray[index].GetFlags() & kAF_InUse);
    if (!m_Pd.m_pAvatarArray[index].IsInUse()) return;
    // A link left to a freed slot would tie a later avatar of that slot to a stranger.
    RemoveAvatarLinks(index);
    // The slot's next body must not inherit what its owner last told the contact handlers.
    CollisionResponseTables::ResetEntries(index);
    // Clearing the flags is what frees the slot for CreateAvatar, so it follows the clean-up of
    // links and responses.
    m_Pd.m_pAvatarArray[index].m_uFlags = 0;
    m_Spans.Empty(static_cast<int32_t>(index));
    // A key noted while the avatar lived no longer equals the slot's key: the first destruction
    // after Init turns 1 into 2.
    ++m_Pd.m_uValidationKeys[index];
}

// Checks the range only. A free slot still yields its record, so a caller that needs a living
// avatar must test IsInUse as well, as RunExplorer does.
PhysicsAvatar* PhysicsMan::GetAvatar(uint32_t uSlot)
{
    QELASSERT(uSlot < AVATARS_MAX);
    return uSlot < AVATARS_MAX ? &m_Pd.m_pAvatarArray[uSlot] : nullptr;
}

const PhysicsAvatar* PhysicsMan::GetAvatar(uint32_t uSlot) const
{
    QELASSERT(uSlot < AVATARS_MAX);
    return uSlot < AVATARS_MAX ? &m_Pd.m_pAvatarArray[uSlot] : nullptr;
}

AvatarBody* PhysicsMan::GetBody(uint32_t uSlot)
{
    QELASSERT(uSlot < AVATARS_MAX);
    return uSlot < AVATARS_MAX ? &m_Pd.m_pBodyArray[uSlot] : nullptr;
}

uint32_t PhysicsMan::GetKey(uint32_t uSlot) const
{
    QELASSERT(uSlot < AVATARS_MAX);
    return uSlot < AVATARS_MAX ? m_Pd.m_uValidationKeys[uSlot] : 0;
}

// Marks are not counted: skipping twice sets the same bit, and one UnskipAvatar takes it off
// again, leaving the kind beneath unchanged.
PhysicsAvatar* PhysicsMan::SkipAvatar(uint32_t uSlot)
{
    PhysicsAvatar* pAvatar = GetAvatar(uSlot);
    if (pAvatar) pAvatar->m_eShape |= kAS_SkipMark;
    return pAvatar;
}

PhysicsAvatar* PhysicsMan::UnskipAvatar(uint32_t uSlot)
{
    PhysicsAvatar* pAvatar = GetAvatar(uSlot);
    if (pAvatar) pAvatar->m_eShape &= ~kAS_SkipMark;
    return pAvatar;
}

void PhysicsMan::SetActiveAvatar(uint32_t uSlot)
{
    QELASSERT(uSlot < AVATARS_MAX);
    m_uActiveAvatar = uSlot < AVATARS_MAX ? static_cast<uint16_t>(uSlot) : kPAI_Invalid;
}

// ---- Entity storage ----------------------------------------------------------------------------

int32_t PhysicsMan::RegisterEntity(BaseEntity* pEntity)
{
    // Holes are filled before the storage grows, and entries never move, so an index stays good
    // until it is unregistered. With three entities and the middle one gone, the next gets index 1
    // and the count stays 3.
    for (uint32_t i = 0; i < m_NumEntities; ++i) {
        if (m_Entities[i]) continue;
        m_Entities[i] = pEntity;
        return static_cast<int32_t>(i);
    }
    QELASSERT((m_NumEntities<AVATARS_MAX) && "Out of entity storage");
    // -1 means no entity, and GetEntity accepts it without complaint, so a body may carry this
    // result as its owner.
    if (m_NumEntities >= AVATARS_MAX) return -1;
    m_Entities[m_NumEntities] = pEntity;
    return static_cast<int32_t>(m_NumEntities++);
}

void PhysicsMan::UnregisterEntity(int32_t Index, const BaseEntity* pEntity)
{
    // The pointer must match too: an old index whose place has since gone to another entity must
    // not remove that one.
    if (Index >= 0 && static_cast<uint32_t>(Index) < m_NumEntities && m_Entities[Index] == pEntity)
        m_Entities[Index] = nullptr;
}

BaseEntity* PhysicsMan::GetEntity(int32_t Index) const
{
    if (Index == -1) return nullptr;
    // Entity indices come from the live block: anything outside the storage names nobody.
    if (Index < 0 || static_cast<uint32_t>(Index) >= m_NumEntities) {
        QelAssertFailed(__FILE__, __LINE__, "(Index<m_NumEntities) && \"Invalid entity index\"");
        return nullptr;
    }
    // An unregistered entry is nullptr even below the count, so callers have to test the result.
    return m_Entities[Index];
}

// ---- Broad phase -------------------------------------------------------------------------------

void PhysicsMan::RefreshAvatarBounds(uint32_t uSlot)
{
    // Uses the current position without the velocity, unlike ListForStep. At x = 100 with half
    // width 10 and margin 2 the span is 88 to 112.
    const PhysicsAvatar* pAvatar = GetAvatar(uSlot);
    if (!pAvatar) return;
    const XVector2f& p = pAvatar->m_vPos;
    const XVector2f& h = pAvatar->m_vHalfSize;
    const XVector2f& m = m_vBoundsMargin;
    m_Spans.Update(static_cast<int32_t>(uSlot), QelTruncToInt32(p.x - h.x - m.x), QelTruncToInt32(p.x + h.x + m.x),
                   QelTruncToInt32(p.y - h.y - m.y), QelTruncToInt32(p.y + h.y + m.y));
}

void PhysicsMan::RebuildOverlapSpans()
{
    m_Pd.m_uUpdateListCount = 0;
    m_nInteractionCount = 0;
    // The landscape is listed last.
    for (uint32_t s = 1; s < AVATARS_MAX; ++s) {
        if (m_Pd.m_pAvatarArray[s].IsInUse()) ListForStep(s);
    }
    if (m_Pd.m_pAvatarArray[0].IsInUse()) ListForStep(0);

    CallPreStepHooks();
    // The sweep comes after the listing and the hooks, so that it covers every span changed by
    // either, and before the checks, which read its overlaps.
    m_Spans.Sweep();

    m_nNextCollisionCheck = 0;
    // The intersection end starts one past the last entry and is lowered before each write. The
    // buffer is full when the two ends meet.
    m_nNextIntersectionCheck = kCheckBufferSize;
    const uint32_t uCount = m_Pd.m_uUpdateListCount;
    for (uint32_t i = 0; i < uCount; ++i) CollectChecks(m_uUpdateIdents[i]);
}

void PhysicsMan::ListForStep(uint32_t uSlot)
{
    PhysicsAvatar& avatar = m_Pd.m_pAvatarArray[uSlot];
    AvatarBody& body = m_Pd.m_pBodyArray[uSlot];
    // Done for every avatar in use, listed or not: the interaction count restarts at 0, so an
    // index kept from the last step would point at a record of this one.
    avatar.m_nInteractionHead = -1;
    body.m_nSavedInteractionHead = -1;

    if (avatar.m_uFlags & m_uUpdateMask) {
        // Goes before the box is computed, which must see the position, size and velocity as this
        // call leaves them.
        avatar.PrepareStep(body);
        // Cannot run past the list: a rebuild visits each slot once, and the list has room for all
        // of them.
        const uint32_t n = m_Pd.m_uUpdateListCount++;
        m_pUpdateList[n] = &avatar;
        m_uUpdateIdents[n] = static_cast<uint16_t>(uSlot);

        // The box swept over the step: one edge moves with each velocity component. The other
        // edge adds +0, which changes no truncation (a sign of zero at most), so no branch on the
        // velocity's sign is mispredicted.
        const float fExtentX = avatar.m_vHalfSize.x + m_vBoundsMargin.x;
        const float fExtentY = avatar.m_vHalfSize.y + m_vBoundsMargin.y;
        const XVector2f& v = avatar.m_vVel;
        // At x = 100 with half width 10, margin 2 and velocity -5, the left edge becomes 83 and
        // the right stays at 112.
        const float fLeft = avatar.m_vPos.x - fExtentX + PartNotAbove0(v.x);
        const float fRight = avatar.m_vPos.x + fExtentX + PartAbove0(v.x);
        const float fBottom = avatar.m_vPos.y - fExtentY + PartNotAbove0(v.y);
        const float fTop = avatar.m_vPos.y + fExtentY + PartAbove0(v.y);
        m_Spans.Update(static_cast<int32_t>(uSlot), QelTruncToInt32(fLeft), QelTruncToInt32(fRight), QelTruncToInt32(fBottom),
                       QelTruncToInt32(fTop));
    } else if (!(avatar.m_uFlags & (kAF_Update | kAF_Update_Sim))) {
        // An avatar moved in the other mode keeps its span: this step's avatars still meet it.
        m_Spans.Empty(static_cast<int32_t>(uSlot));
    }
}

void PhysicsMan::CallPreStepHooks()
{
    if (m_uUpdateMask == kAF_Update_Sim) {
        // A simulated step prepares only the owners of the avatars it moves.
        const uint32_t uCount = m_Pd.m_uUpdateListCount;
        // Goes by avatar, not by entity, so an entity that owns several listed avatars has its
        // hook called once for each.
        for (uint32_t i = 0; i < uCount; ++i) {
            const int32_t nEntity = m_Pd.m_pBodyArray[m_uUpdateIdents[i]].m_nEntity;
            if (nEntity == -1) continue;
            if (BaseEntity* pEntity = GetEntity(nEntity)) pEntity->UpdateCollisionInfo();
        }
        return;
    }
    CallEveryPreStepHook();
}

void PhysicsMan::CollectChecks(uint32_t uSlot)
{
    CollectChecksOf(uSlot, false);
}

void PhysicsMan::CollectOwnChecks(uint32_t uSlot)
{
    CollectChecksOf(uSlot, true);
}

// Gathers the subject's part of a check. A negative selector response becomes a huge unsigned
// number here and so fails the table test in MakeOwnCheck.
PhysicsMan::CheckSide PhysicsMan::SideOf(const AvatarBody& subject) const
{
    const uint32_t uSelectorSensor = c_uShapeShifterSensor;
    return {subject.m_uSensor, uSelectorSensor, static_cast<uint32_t>(subject.GetResponse(uSelectorSensor))};
}

CollisionCheck PhysicsMan::MakeOwnCheck(const CheckSide& side, const AvatarBody& partner, int32_t rB) const
{
    CollisionCheck check;
    // The handler is looked up by the subject's sensor and the partner's response to it, which is
    // the one-sided view that intersections and explorer queries need.
    check.pHandler = Postmaster::GetHandler(side.uSensor, rB);
    check.uSwap = 0;
    const uint32_t qA = side.uSelectorResponse;
    const uint32_t qB = static_cast<uint32_t>(partner.GetResponse(side.uSelectorSensor));
    // Both responses must be 0 or 1 to index the tables. With 1 and 3 the pair gets entry [0][0],
    // not [1][0].
    const bool bInTable = qA < 2 && qB < 2;
    check.pShapeShifter = bInTable ? c_ShapeShifters[qA][qB] : c_ShapeShifters[0][0];
    check.uTraits = bInTable ? c_uShapeShifterTraits[qA][qB] : c_uShapeShifterTraits[0][0];
    return check;
}

CollisionCheck PhysicsMan::MakePairCheck(const CheckSide& side, const AvatarBody& partner, int32_t rA, int32_t rB) const
{
    // A collision concerns both sides: the subject's handler for the partner's response, else the
    // partner's for the subject's (offered the swapped record); both set must agree.
    CollisionCheck check = MakeOwnCheck(side, partner, rB);
    const PenetrationHandlerFn pFunc1 = check.pHandler;
    const PenetrationHandlerFn pFunc2 = Postmaster::GetHandler(partner.m_uSensor, rA);
    QELASSERT((intptr_t)pFunc1 == 0 || (intptr_t)pFunc2 == 0 || (pFunc1 == pFunc2));
    // Only the handler and the swap mark change; the shape shifter remains the one chosen with the
    // subject first. If neither side has a handler, the check is still listed with a null one.
    if (!pFunc1 && pFunc2) {
        check.pHandler = pFunc2;
        check.uSwap = 1;
    }
    return check;
}

// Writes the checks of one avatar as two half-open ranges of the shared buffer, and stores their
// bounds in the avatar and its body. Sensor and masks are read as they stand now, so a later
// change needs a new collection.
void PhysicsMan::CollectChecksOf(uint32_t uSlot, bool bOwnMasksOnly)
{
    PhysicsAvatar* pA = GetAvatar(uSlot);
    if (!pA) return;
    // The checks change: what the memo knows of them no longer holds.
    m_PairMemo.Forget();
    AvatarBody& bodyA = m_Pd.m_pBodyArray[uSlot];
    pA->m_uFlags &= ~kAF_SensorSet;
    // The buffer's ends, the bodies and the subject's masks in locals: the checks written below
    // hold pointers the compiler would take to alias them, reloading each after every write.
    uint32_t uNextCollision = m_nNextCollisionCheck;
    uint32_t uNextIntersection = m_nNextIntersectionCheck;
    // The collision range grows upward, so its start is known now and its end last. The
    // intersection range grows downward, so there it is the other way round.
    pA->m_nFirstCheck = static_cast<int32_t>(uNextCollision);
    bodyA.m_nEndIntersect = static_cast<int32_t>(uNextIntersection);
    // What the subject brings to each of its checks, read once for all of them.
    const CheckSide side = SideOf(bodyA);
    const AvatarBody* pBodies = m_Pd.m_pBodyArray;
    const uint32_t uCollideA = bodyA.m_uCollideMask;
    const uint32_t uIntersectA = bodyA.m_uIntersectMask;
    // Once the ends meet, further pairs are reported and dropped, and the checks already written
    // remain valid.
    const auto hasRoom = [&] {
        if (uNextCollision < uNextIntersection) return true;
        QelAssertFailed(__FILE__, __LINE__, "m_nNextCollisionCheck <= m_nNextIntersectionCheck");
        return false;
    };
    const auto write = [this](uint32_t uCheck, int32_t nB, CollisionCheck check) __attribute__((always_inline)) {
        // Each check carries its own buffer index, the same one under which its partner is stored.
        check.uMemo = uCheck;
        m_uCheckPartners[uCheck] = static_cast<uint16_t>(nB);
        m_Checks[uCheck] = check;
    };

    m_Spans.ForEachOverlap(static_cast<int32_t>(uSlot), [&](int32_t nB) __attribute__((always_inline)) {
        if (nB < 0 || static_cast<uint32_t>(nB) >= AVATARS_MAX) return;
        const AvatarBody& bodyB = pBodies[nB];
        // Responses cross over: rA is the subject's answer to the partner's sensor, rB the
        // partner's answer to the subject's. Each mask is tested against the other side's answer.
        const int32_t rA = bodyA.GetResponse(bodyB.m_uSensor);
        const int32_t rB = bodyB.GetResponse(side.uSensor);

        // One side wanting the collision is enough, unless only the subject's own masks count.
        const bool bCollide = (uCollideA & AvatarBody::ResponseBit(rB)) != 0 ||
                              (!bOwnMasksOnly && (bodyB.m_uCollideMask & AvatarBody::ResponseBit(rA)) != 0);
        if (bCollide && hasRoom()) {
            // An explorer query lists what the subject alone senses: its own handler.
            write(uNextCollision, nB, bOwnMasksOnly ? MakeOwnCheck(side, bodyB, rB) : MakePairCheck(side, bodyB, rA, rB));
            ++uNextCollision;
        }
        // Sensing is one-sided: the partner senses the subject only through checks of its own.
        if ((uIntersectA & AvatarBody::ResponseBit(rB)) != 0 && hasRoom()) {
            // Independent of the test above, so one pair can hold a place at both ends of the
            // buffer.
            --uNextIntersection;
            write(uNextIntersection, nB, MakeOwnCheck(side, bodyB, rB));
        }
    });

    // The locals have to be written back, because the next avatar's ranges start where these end.
    m_nNextCollisionCheck = uNextCollision;
    m_nNextIntersectionCheck = uNextIntersection;
    pA->m_nEndCheck = static_cast<int32_t>(uNextCollision);
    bodyA.m_nFirstIntersect = static_cast<int32_t>(uNextIntersection);
}

uint32_t PhysicsMan::QueryBox(const XVector2f& vMin, const XVector2f& vMax, uint32_t* pBuffer, uint32_t nBufferSize)
{
    return m_Spans.QueryBox(QelTruncToInt32(vMin.x), QelTruncToInt32(vMax.x), QelTruncToInt32(vMin.y),
                            QelTruncToInt32(vMax.y), pBuffer, nBufferSize);
}

uint32_t PhysicsMan::QuerySegmentBox(const XVector2f& vA, const XVector2f& vB)
{
    // A segment may run in any direction, so the corners are sorted by axis: (10, 0) to (0, 5)
    // gives the box (0, 0) to (10, 5).
    const XVector2f vMin = {std::min(vA.x, vB.x), std::min(vA.y, vB.y)};
    const XVector2f vMax = {std::max(vA.x, vB.x), std::max(vA.y, vB.y)};
    m_nSegmentCandidateCount = QueryBox(vMin, vMax, c_QueryBuffer, kQueryBufferSize);
    return m_nSegmentCandidateCount;
}

// Stacks its result behind those still open, so an outer loop can go on reading while an inner
// query runs. If the outer one found 5, the inner one starts at entry 5 and has 5 fewer entries to
// fill.
uint32_t PhysicsMan::BeginNestedQuery(const XVector2f& vMin, const XVector2f& vMax, const uint32_t*& pResult)
{
    uint32_t* pFirst = c_QueryBuffer + m_nReEntrantOverlapCount;
    const uint32_t uCount = QueryBox(vMin, vMax, pFirst, kQueryBufferSize - m_nReEntrantOverlapCount);
    m_nReEntrantOverlapCount += uCount;
    pResult = pFirst;
    return uCount;
}

// Takes the count that BeginNestedQuery returned. Queries must be closed in reverse order, as only
// the top of the stack can be given back.
void PhysicsMan::EndNestedQuery(uint32_t uCount)
{
    QELASSERT(uCount <= m_nReEntrantOverlapCount);
    // The minimum keeps the unsigned count from wrapping below zero.
    m_nReEntrantOverlapCount -= std::min(uCount, m_nReEntrantOverlapCount);
}

// Moves the avatar's span to its new position before looking for partners, and leaves the new pose
// standing afterwards.
bool PhysicsMan::QueryExplorer(uint32_t uSlot, uint32_t uSensor, uint32_t uMask)
{
    return RunExplorer(uSlot, uSensor, uMask, true, false);
}

// Finds partners with the spans as they are, though the shapes are still tested at the new pose.
// Afterwards the new position is set back to the current one.
bool PhysicsMan::QueryExplorerAt(uint32_t uSlot, uint32_t uSensor, uint32_t uMask)
{
    return RunExplorer(uSlot, uSensor, uMask, false, true);
}

bool PhysicsMan::RunExplorer(uint32_t uSlot, uint32_t uSensor, uint32_t uMask, bool bReenter, bool bAtCurrentPose)
{
    if (Postmaster::GetSensorType(uSensor) != kSensorType_Explorer)
        QelAssertFailed(__FILE__, __LINE__, "g_uSensorTypes[ sensor ] == kSensorType_Explorer");
    PhysicsAvatar* pAvatar = GetAvatar(uSlot);
    if (!pAvatar || !pAvatar->IsInUse()) return false;
    PhysicsAvatar& avatar = *pAvatar;
    AvatarBody& body = m_Pd.m_pBodyArray[uSlot];

    if (bReenter) {
        const XVector2f& p = avatar.m_vNewPos;
        const XVector2f& h = avatar.m_vHalfSize;
        const XVector2f& m = m_vBoundsMargin;
        // The query reads the subject's own list only: the sweep of every list waits for a change.
        m_Spans.UpdateAndSweep(static_cast<int32_t>(uSlot), QelTruncToInt32(p.x - h.x - m.x),
                               QelTruncToInt32(p.x + h.x + m.x), QelTruncToInt32(p.y - h.y - m.y),
                               QelTruncToInt32(p.y + h.y + m.y));
    } else if (m_Spans.IsDirty()) {
        m_Spans.Sweep();
    }

    // The query takes the whole check buffer, so checks collected earlier are overwritten.
    m_nNextCollisionCheck = 0;
    m_nNextIntersectionCheck = kCheckBufferSize;
    const uint32_t uSavedSensor = body.m_uSensor;
    const uint32_t uSavedCollide = body.m_uCollideMask;
    const uint32_t uSavedIntersect = body.m_uIntersectMask;
    // Collecting reads sensor and masks from the body, so the query's values are put there for its
    // duration. With a zero collide mask and own masks only, no collision check can arise.
    body.m_uSensor = uSensor;
    body.m_uIntersectMask = uMask;
    body.m_uCollideMask = 0;
    CollectOwnChecks(uSlot);

    m_pPairResponse = &ReportIntersections;
    m_nStepMode = kStepMode_Explorer;
    m_pPairFilter = &FilterNotSkipped;
    const float fSavedAngle = avatar.m_fAngle;
    const XVector2f vSavedPos = avatar.m_vPos;
    // The new pose stands in for the current one during the test alone; both fields are put back
    // before the masks are restored.
    avatar.m_fAngle = avatar.m_fNewAngle;
    avatar.m_vPos = avatar.m_vNewPos;
    const bool bResult = IntersectAvatar(avatar, static_cast<uint16_t>(uSlot));
    avatar.m_fAngle = fSavedAngle;
    avatar.m_vPos = vSavedPos;

    body.m_uSensor = uSavedSensor;
    body.m_uIntersectMask = uSavedIntersect;
    // Bits that the intersect mask also holds do not return: a collide mask of 6 with an intersect
    // mask of 2 comes back as 4.
    body.m_uCollideMask = uSavedCollide & ~uSavedIntersect;
    if (bAtCurrentPose) {
        avatar.SetAngle(avatar.m_fAngle);
        avatar.m_vNewPos = avatar.m_vPos;
    }
    return bResult;
}

// ---- Landscape query ---------------------------------------------------------------------------

void PhysicsMan::SetCurrentPair(uint32_t uSubject, uint32_t uPartner)
{
    SetSubject(uSubject);
    SetPartner(uPartner);
}

// Lists the landscape spans that the avatar's shape overlaps at its new position. The records lie
// in the manager's own array, so they last until the next call; shapes other than circle, box and
// compiled give none.
uint32_t PhysicsMan::QueryLandscape(uint32_t uSlot, const LandscapeSpanRecord*& pRecords)
{
    m_nLandscapeRecordCount = 0;
    pRecords = m_LandscapeRecords;
    if (!GetAvatar(uSlot)) return 0;
    SetCurrentPair(uSlot, m_LandscapeHandle.GetIdent());
    // Fills the first cached shape, which the switch and the circle scan read, so it must follow
    // the choice of the pair.
    CachePairShape(0);
    switch (m_Pair.m_Shapes[0].eKind) {
    case kAS_Circle:
        // The circle test's samples carry one row each; the scan gives the rows themselves.
        ScanCircleLandscape();
        break;
    case kAS_Box:
    case kAS_Compiled:
        m_nLandscapeRecordCount = CollectLandscapeOverlaps(*this, m_LandscapeRecords, kLandscapeRecordsMax);
        break;
    default:
        break;
    }
    return m_nLandscapeRecordCount;
}

void PhysicsMan::AddLandscapeRecord(int32_t nColumn, int32_t nFirstRow, int32_t nLastRow)
{
    // Records beyond the limit are dropped without a report, so a count equal to
    // kLandscapeRecordsMax may stand for a partial result.
    if (m_nLandscapeRecordCount < kLandscapeRecordsMax) m_LandscapeRecords[m_nLandscapeRecordCount++] = {nColumn, nFirstRow, nLastRow};
}

void PhysicsMan::ScanCircleLandscape()
{
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    const PhysicsAvatar* pSubject = m_Pair.m_pA[0];
    if (!pLandscape || !pSubject) return;
    const PairShape& shape = m_Pair.m_Shapes[0];

    // Rounds to the nearest pixel: radius 7.3 at 2 pixels per unit gives 14.6, plus 0.5 and
    // floored is 15.
    int32_t nRadius = QelFloorToInt32(shape.fRadius * pLandscape->GetPixelsPerUnitX() + 0.5f);
    // A circle of pixel radius 0 touches the landscape only at its centre, which gives a
    // penetration record rather than landscape spans. Negative radii (and NaN) cover nothing.
    if (nRadius <= 0) return;
    QELASSERT(nRadius < kMaxAvatarRadius);
    // The table holds radii up to 300, and the scan may read one entry beyond its radius.
    if (nRadius >= kMaxAvatarRadius) nRadius = kMaxAvatarRadius - 1;

    const float x = pSubject->m_vNewPos.x;
    const int32_t nFirstColumn = pLandscape->WorldToPixelX(x - shape.vHalfSize.x);
    const int32_t nLastColumn = pLandscape->WorldToPixelX(x + shape.vHalfSize.x);
    const int32_t nCentreRow = pLandscape->WorldToPixelY(pSubject->m_vNewPos.y);
    if (nFirstColumn == INT32_MIN || nLastColumn == INT32_MIN || nCentreRow == INT32_MIN) return;

    const SpanArray& spans = pLandscape->GetSpanArray();
    // A 64-bit counter can step past the largest 32-bit column, so the loop ends even when the
    // last column is that value.
    for (int64_t nColumn = nFirstColumn; nColumn <= nLastColumn; ++nColumn) {
        // The table is read by distance from the circle's leftmost column, not by landscape
        // column.
        const int32_t nHalf = GetCircleHalfHeight(nRadius, static_cast<int32_t>(nColumn - nFirstColumn));
        if (nHalf < 0) break;
        // Columns left of the landscape are passed over one by one, so the distance into the
        // circle keeps counting: a circle starting at column -3 enters the landscape at its fourth
        // half height.
        if (nColumn < 0) continue;
        const int64_t nTop = static_cast<int64_t>(nCentreRow) - nHalf;
        const int64_t nBottom = static_cast<int64_t>(nCentreRow) + nHalf;
        for (const SpanNode& node : spans.GetSpans(static_cast<uint32_t>(nColumn))) {
            // With centre row 100 and half height 2 the circle covers 98 to 102. A span from 101
            // to 110 is clipped to 101 to 102, while one starting at 102 gives no record.
            const int64_t nFirst = node.GetStart();
            const int64_t nLast = node.GetEnd();
            // Row ranges that share one row only touch.
            if (nFirst < nBottom && nTop < nLast) {
                AddLandscapeRecord(static_cast<int32_t>(nColumn), static_cast<int32_t>(std::max(nFirst, nTop)),
                                   static_cast<int32_t>(std::min(nLast, nBottom)));
            }
        }
    }
}

// ---- Lists and selectors -----------------------------------------------------------------------

uint32_t PhysicsMan::GetUpdateListCount() const
{
    // The count is part of the block that can be restored, so a value beyond the pool is treated
    // as an empty list, and the two getters below rely on that.
    QELASSERT(m_Pd.m_uUpdateListCount <= AVATARS_MAX);
    return m_Pd.m_uUpdateListCount <= AVATARS_MAX ? m_Pd.m_uUpdateListCount : 0;
}

uint16_t PhysicsMan::GetListedSlot(uint32_t uPosition) const
{
    return uPosition < GetUpdateListCount() ? m_uUpdateIdents[uPosition] : kPAI_Invalid;
}

PhysicsAvatar* PhysicsMan::GetListedAvatar(uint32_t uPosition) const
{
    return uPosition < GetUpdateListCount() ? m_pUpdateList[uPosition] : nullptr;
}

uint16_t PhysicsMan::GetCheckPartner(uint32_t uIndex) const
{
    return uIndex < kCheckBufferSize ? m_uCheckPartners[uIndex] : kPAI_Invalid;
}

// Checks only that the index lies in the buffer. Entries between the two ends may be left from
// earlier collections, so callers must keep to the ranges stored in the avatar and its body.
const CollisionCheck* PhysicsMan::GetCheck(uint32_t uIndex) const
{
    return uIndex < kCheckBufferSize ? &m_Checks[uIndex] : nullptr;
}

// Checks copy the function and its traits when they are collected, so a change here reaches only
// those collected afterwards.
void PhysicsMan::SetShapeShifter(uint32_t uSubject, uint32_t uPartner, ShapeShifterFn pShapeShifter)
{
    QELASSERT(uSubject < 2 && uPartner < 2);
    if (uSubject >= 2 || uPartner >= 2) return;
    c_ShapeShifters[uSubject][uPartner] = pShapeShifter;
    c_uShapeShifterTraits[uSubject][uPartner] = CheckTraitsOf(pShapeShifter);
}

ShapeShifterFn PhysicsMan::GetShapeShifter(uint32_t uSubject, uint32_t uPartner)
{
    // Out of range gives nullptr here, whereas MakeOwnCheck falls back to entry [0][0].
    return (uSubject < 2 && uPartner < 2) ? c_ShapeShifters[uSubject][uPartner] : nullptr;
}
