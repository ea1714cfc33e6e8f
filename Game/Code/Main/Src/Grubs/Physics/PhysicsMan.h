#pragma once
// The game's two-dimensional physics world: the singleton manager that owns every avatar slot,
// the broad phase (OrderedSpanArray.h), the checks of the narrow phase, the links and the storage
// of physical entities. Game code reaches it through avatar handles (AvatarHandle.h).
//
// Its live state is one block, PhysicsLiveData: both record arrays, the links, the slot keys and
// the counts of the update and link lists. Snapshots, replays and the AI's shot simulation rewind
// the world by copying that block; everything else (spans, checks, scratch, entity storage) is
// rebuilt, and after a restore the spans of every slot are emptied so that the next rebuild
// enters each listed avatar afresh. The block comes from other peers, replays and old snapshots:
// every index read from it is checked where it is used, and the block is never rewritten.
//
// About a megabyte: it is made on the heap by its class's creation function.

#include "Grubs/Physics/AvatarBody.h"
#include "Grubs/Physics/AvatarDescriptor.h"
#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Game/BaseManager.h"
#include "Grubs/Physics/CollisionCheck.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/MotionStamp.h"
#include "Grubs/Physics/OrderedSpanArray.h"
#include "Grubs/Physics/PairTestMemo.h"
#include "Grubs/Physics/PairTestState.h"
#include "Grubs/Physics/Penetration.h"
#include "Grubs/Physics/PhysicsAvatar.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/PhysicsLink.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/RibbonGraphics.h"

#include "XBase/QelLiveLevel.h"
#include "XMath/XVector2.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class XCustomInstance;
class LandscapeScanMemo;
class PairRecordMemo;
class LandscapeSkyline;
class PhysicsStepReference;

class BaseEntity;
class StoryHelper;

namespace QelScript {
class Datum;
}

inline constexpr GUID CLSID_PhysicsMan = QelMakeGuid("{7D9ED6EF-16E4-4094-81BC-959B653DBD30}");

// What a body is to an explosion: "NotBlastable" bodies answer 0 and are never pushed
// (PhysicsMan::RegisterExplosionSensor binds it); any other response lets the push through.
enum ExplosionSensorMask : int32_t
{
    kExplosion_NotBlastable = 0,
};
GRUBS_SENSOR_MASK_NAME(ExplosionSensorMask);

// The manager's live block: these fields in this order and nothing else, no padding.
struct PhysicsLiveData
{
    AvatarBody m_pBodyArray[AVATARS_MAX];
    PhysicsAvatar m_pAvatarArray[AVATARS_MAX];
    PhysicsLink m_Links[LINKS_MAX];
    uint32_t m_uValidationKeys[AVATARS_MAX];
    uint32_t m_uUpdateListCount;
    uint32_t m_nActiveLinkCount;
    uint32_t m_uLinkIndexesCount[kLinkMaterialCount];
    uint32_t m_uLinkIndexes[kLinkMaterialCount][LINKS_MAX];
};

static_assert(sizeof(PhysicsLiveData) == 263424, "the physics manager's live block is 263424 bytes");

// What the landscape query finds: solid rows first .. last (inclusive) of one pixel column.
struct LandscapeSpanRecord
{
    int32_t nColumn;
    int32_t nFirstRow;
    int32_t nLastRow;
};

class PhysicsMan;

// A pass's pair filter: whether the pair (subject, partner) is tested.
using PairFilterFn = bool (*)(const PhysicsMan& man, const PhysicsAvatar& a, const PhysicsAvatar& b, uint16_t uA, uint16_t uB);
// A pass's pair response: consumes the penetration records of the tested pair.
using PairResponseFn = bool (*)(PhysicsMan& man, PhysicsAvatar& a, const CollisionCheck& check);

// What a segment cast hit: the avatar (with its slot's current key) and the point.
struct SegmentHit
{
    AvatarHandle m_Avatar;
    XVector2f m_vPoint = {0.0f, 0.0f};
};

class PhysicsMan : public QelLiveLevel<BaseManager, PhysicsLiveData, 263424>
{
    using LiveLevel = QelLiveLevel<BaseManager, PhysicsLiveData, 263424>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // The differential test's copy of the step as it was before its speed work, which runs on the
    // manager's own state.
    friend class PhysicsStepReference;

    static constexpr uint32_t kCheckBufferSize = 16500;
    static constexpr uint32_t kQueryBufferSize = 1000;
    static constexpr uint32_t kLandscapeRecordsMax = 256;
    // Circle table: for each pixel radius 1 .. 300, 2r + 1 half heights.
    static constexpr int32_t kCircleTableSize = 90600;
    // The step mode of the explorer queries.
    static constexpr int32_t kStepMode_Explorer = 7;
    // Milliseconds of game time between logical updates.
    static constexpr uint32_t kUpdateIntervalMs = 33;
    // The step mode of the collision graph: a circle never pushes an immovable partner there.
    static constexpr int32_t kStepMode_CollisionGraph = 1;
    // The link drawn as a ribbon 1.2 world units wide, its texture repeating every 1.2 units.
    static constexpr float kLinkRibbonHalfWidth = 0.6f;
    static constexpr float kLinkTextureRepeat = 1.2f;
    // The water's obstacle map (RasteriseObstacles).
    static constexpr uint32_t kObstacleMapColumns = 1024;
    static constexpr uint32_t kObstacleMapRows = 194;

    PhysicsMan();
    ~PhysicsMan() override;

    PhysicsMan(const PhysicsMan&) = delete;
    PhysicsMan& operator=(const PhysicsMan&) = delete;

    static PhysicsMan* GetInstance() { return c_pTheInstance; }

    // ---- Task object.

    // The start: Init.
    void Start() override { Init(); }
    // The logical update: Update.
    uint32_t LogicalUpdate(uint32_t /*uGameClock*/) override { return Update(); }
    // The live block, checked: "!m_bSimulationRunning".
    uint32_t SaveLiveData(uint8_t* pOut) const override;
    uint32_t RestoreLiveData(const uint8_t* pIn) override;
    // Empties the spans of every slot.
    void OnPostRestore() override;
    // Frees every loaded compiled shape.
    void OnKill() override;

    // Slot numbers and keys, the landscape avatar (slot 0, covering the world from the origin)
    // and the segment probe (slot 1); stepping on.
    void Init();
    // Rebuilds the spans and checks and steps while stepping is on; answers 33.
    uint32_t Update();

    // ---- The pool.

    // The lowest free slot, reset and in use; kPAI_Invalid (reported) when all are in use. The
    // slot's key is not touched.
    virtual uint16_t CreateAvatar(int32_t eShape, int32_t nEntity);
    // Frees the slot: its links removed, flags 0, span emptied, key raised. Other fields stay.
    virtual void DestroyAvatar(uint32_t index);

    // The slot's records; null (reported) for a slot beyond the pool.
    PhysicsAvatar* GetAvatar(uint32_t uSlot);
    const PhysicsAvatar* GetAvatar(uint32_t uSlot) const;
    AvatarBody* GetBody(uint32_t uSlot);
    // The slot's validation key; 0 (reported) for a slot beyond the pool.
    uint32_t GetKey(uint32_t uSlot) const;
    const PhysicsLiveData& GetLiveData() const { return m_Pd; }

    // The pair of inverses of the collision response, from the avatars' mass (or inertia)
    // copies: 1 / value for a positive value, 0 for a negative one, and a zero value leaves its
    // own inverse at 1 but makes the partner's 0.
    static void InverseMasses(const PhysicsAvatar& a, const PhysicsAvatar& b, float& fInverseA, float& fInverseB)
    {
        ComputeInversePair(a.m_fMass, b.m_fMass, fInverseA, fInverseB);
    }
    static void InverseInertias(const PhysicsAvatar& a, const PhysicsAvatar& b, float& fInverseA, float& fInverseB)
    {
        ComputeInversePair(a.m_fWorkI, b.m_fWorkI, fInverseA, fInverseB);
    }
    // Whether the first of such a pair of inverses, of these values, is zero, asked without the
    // division: the partner's value is zero, or its own is negative or infinite (the reciprocal of
    // any other positive float is no smaller than 2^-128, and nothing here flushes it to zero).
    static bool IsInverseZero(float fOwn, float fPartner)
    {
        return fPartner == 0.0f || fOwn < 0.0f || fOwn == std::numeric_limits<float>::infinity();
    }
    // The skip mark on or off; answer the avatar (null for a slot beyond the pool).
    PhysicsAvatar* SkipAvatar(uint32_t uSlot);
    PhysicsAvatar* UnskipAvatar(uint32_t uSlot);

    // ---- Entity storage: an entry for every living physical entity. An entity clears its entry
    // when it dies and a new one takes the lowest cleared entry, so living entities keep theirs.

    // The entity's index; -1 (reported, nothing stored) when all 550 entries hold entities.
    int32_t RegisterEntity(BaseEntity* pEntity);
    // Clears the entry when it holds this entity.
    void UnregisterEntity(int32_t Index, const BaseEntity* pEntity);
    // Null for -1 and for a cleared entry; null (reported) for any other index outside the storage.
    BaseEntity* GetEntity(int32_t Index) const;
    // The entries ever used: living entities and cleared entries below the highest.
    uint32_t GetEntityCount() const { return m_NumEntities; }

    // ---- Explosions and stories (PhysicsManPush.cpp). The rule grammar is reached through
    // StoryHelper::GetInstance(); without its archive and reader nothing happens (reported).

    // The explosion sensor: its mask id, and "NotBlastable" bound to response 0, which no
    // explosion pushes. Until it is registered every body answers 0 to sensor 0 and nothing is
    // pushed.
    static void RegisterExplosionSensor(uint32_t uSensorID);
    static uint32_t GetExplosionSensor() { return c_uExplosionSensor; }
    // Every body whose distance from the point is below its radius plus the base story's
    // "Exp-Range" is pushed away from the point through a push story. Explosions may nest: the
    // candidates are held in the shared query buffer behind those of open queries.
    void ExplosionPush(uint32_t uBaseId, const XVector2f& vPoint);
    // The same reach; every body in it is pushed along the vector.
    void DirectionalPush(uint32_t uBaseId, const XVector2f& vPoint, const XVector2f& vPush);
    // The push story of one body: "Shock-Range" and "Push-Range" |d|, the unit direction as
    // "Push-Delta-x" and "Push-Delta-y", "Torque" and the lever, on the base story.
    void Push(uint32_t uBaseId, uint32_t uSlot, float fLever, XVector2f vDelta);
    // A story on the base with the body as its target, answered by the body's entity: applied,
    // or while the AI simulates, predicted and handed to the shot search's damage hook
    // (AIShotMan::OnPrediction; dropped without a shot search).
    void QueryEntityStory(uint32_t uBaseId, uint32_t uSlot);
    // The body's words in the current story as party 0 (source) or 1 (target): its prepared
    // story of that party, or its entity's description.
    void DescribeAvatar(uint32_t uSlot, StoryHelper& context, uint32_t uParty);
    // A new story on the base, left at once, as the body's prepared story of the party (its
    // previous one released).
    void PrepareStory(uint32_t uSlot, uint32_t uParty, uint32_t uBaseId);
    // The same into the manager's table of prepared stories, which lies outside the live block.
    void StoreStory(uint32_t uBaseId, uint32_t uSlot, uint32_t uParty);
    // The table's entry; -1 for none and for a slot or party out of range.
    int32_t GetStoredStory(uint32_t uSlot, uint32_t uParty) const;

    // ---- Broad phase.

    // Enters the avatar's box (position, half size and margin) into the spans.
    void RefreshAvatarBounds(uint32_t uSlot);
    // Before every step: lists the avatars the update mask selects, prepares them and enters
    // their boxes widened by their velocity, empties the spans of avatars not updated in either
    // mode, calls the entities' pre-step hooks, sweeps and collects every listed avatar's checks.
    void RebuildOverlapSpans();
    void CollectChecks(uint32_t uSlot);
    // As CollectChecks, with the avatar's own masks only.
    void CollectOwnChecks(uint32_t uSlot);
    // Slots of every avatar whose span meets the box (corners truncated towards zero); more than
    // nBufferSize are reported and cut. Answers the number written.
    uint32_t QueryBox(const XVector2f& vMin, const XVector2f& vMax, uint32_t* pBuffer, uint32_t nBufferSize);
    // QueryBox over the box of two points into the shared query buffer; the count is kept as the
    // segment candidate count.
    uint32_t QuerySegmentBox(const XVector2f& vA, const XVector2f& vB);
    // Nested box queries: the result goes into the shared query buffer behind the entries open
    // queries hold, and stays held until EndNestedQuery with the same count.
    uint32_t BeginNestedQuery(const XVector2f& vMin, const XVector2f& vMax, const uint32_t*& pResult);
    void EndNestedQuery(uint32_t uCount);
    static const uint32_t* GetQueryBuffer() { return c_QueryBuffer; }
    uint32_t GetSegmentCandidateCount() const { return m_nSegmentCandidateCount; }
    uint32_t GetReEntrantOverlapCount() const { return m_nReEntrantOverlapCount; }

    // What an avatar touches at its predicted pose through an explorer sensor: the avatar's
    // span is entered at its predicted position and swept, its own checks collected with the
    // sensor and mask, and its angle, position, sensor and masks restored. QueryExplorerAt
    // sweeps only when the spans are dirty and restores both poses.
    bool QueryExplorer(uint32_t uSlot, uint32_t uSensor, uint32_t uMask);
    bool QueryExplorerAt(uint32_t uSlot, uint32_t uSensor, uint32_t uMask);

    // The solid landscape spans inside the avatar's shape (circles), at most 256; the records
    // stay until the next query.
    uint32_t QueryLandscape(uint32_t uSlot, const LandscapeSpanRecord*& pRecords);
    // The half height of column k (from 0) of a circle of pixel radius r (1 .. 300), read from the
    // circle table as it lies: a column after the 2r + 1st reads on into radius r + 1. -1 for a
    // radius outside the table or an entry beyond it.
    int32_t GetCircleHalfHeight(int32_t r, int32_t k) const
    {
        const int32_t nOffset = GetCircleOffset(r);
        if (nOffset < 0 || k < 0 || k >= kCircleTableSize - nOffset) return -1;
        return m_CircleTable[nOffset + k];
    }
    // Where radius r's entries begin in the circle table.
    int32_t GetCircleOffset(int32_t r) const { return (r >= 1 && r <= kMaxAvatarRadius) ? m_CircleOffsets[r] : -1; }
    // The entries GetCircleHalfHeight reads for radius r, from column 0 on, and how many the
    // table holds from there; null for a radius outside the table.
    const int32_t* GetCircleHalfHeights(int32_t r, int32_t& nCount) const
    {
        const int32_t nOffset = GetCircleOffset(r);
        nCount = nOffset < 0 ? 0 : kCircleTableSize - nOffset;
        return nOffset < 0 ? nullptr : m_CircleTable + nOffset;
    }

    // ---- Narrow phase (PairTests.h, PenetrationHooks.h).

    PairTestState& GetPairState() { return m_Pair; }
    const PairTestState& GetPairState() const { return m_Pair; }
    // The circles' and boxes' landscape scans and the box hook's normals (LandscapeScanMemo.h).
    LandscapeScanMemo& GetLandscapeScans() { return *m_pLandscapeScans; }
    // The circle tests' records, kept by what they are made of (PairRecordMemo.h).
    PairRecordMemo& GetPairRecords() { return *m_pPairRecords; }
    // The land's highest rows, for the step's check that a body meets no land (LandscapeSkyline.h).
    LandscapeSkyline& GetLandscapeSkyline() { return *m_pLandscapeSkyline; }
    // Whether a body's test against the land, as a check's sweep of one step runs it, is sure to
    // miss (IsClearOfLandWhereHeaded), for the body in slot uSlot. The answer is kept for the
    // predicted position in the step: the land and the shapes change between steps or through a
    // handler, which both start a new epoch of the pair memo.
    bool IsClearOfLandInOneStep(const PhysicsAvatar& subject, uint16_t uSlot, const PhysicsAvatar& land);
    // A land test of the body in the slot, of the shapes as held, missed (with either as the
    // subject): the gate answers for its predicted position from now on in the epoch.
    void KeepLandTestMiss(const PhysicsAvatar& body, uint16_t uSlot, const PhysicsAvatar& land);
    // The current pair's subject and partner; a slot beyond the pool leaves none.
    void SetSubject(uint32_t uSlot)
    {
        const bool bValid = uSlot < AVATARS_MAX;
        m_Pair.m_pA[0] = bValid ? &m_Pd.m_pAvatarArray[uSlot] : nullptr;
        m_Pair.m_uA[0] = bValid ? static_cast<uint16_t>(uSlot) : kPAI_Invalid;
    }
    void SetPartner(uint32_t uSlot)
    {
        const bool bValid = uSlot < AVATARS_MAX;
        m_Pair.m_pA[1] = bValid ? &m_Pd.m_pAvatarArray[uSlot] : nullptr;
        m_Pair.m_uA[1] = bValid ? static_cast<uint16_t>(uSlot) : kPAI_Invalid;
    }
    // Loads the subject's (0) or the partner's (1) shape into the pair state.
    void CachePairShape(uint32_t uWhich)
    {
        const PhysicsAvatar* pAvatar = m_Pair.m_pA[uWhich & 1];
        m_Pair.m_Shapes[uWhich & 1] = pAvatar ? ShapeOf(*pAvatar) : PairShape();
    }
    // The shape an avatar is tested with.
    static PairShape ShapeOf(const PhysicsAvatar& avatar)
    {
        return PairShape{avatar.GetShapeKind(), avatar.m_nDescriptor, avatar.m_fRadius, avatar.m_vHalfSize};
    }
    // The subject's motion over the step (from its pose to its prediction) less the partner's.
    static XVector2f RelativeMotion(const PhysicsAvatar& subject, const PhysicsAvatar& partner)
    {
        return {(subject.m_vNewPos.x - subject.m_vPos.x) - (partner.m_vNewPos.x - partner.m_vPos.x),
                (subject.m_vNewPos.y - subject.m_vPos.y) - (partner.m_vNewPos.y - partner.m_vPos.y)};
    }
    // Runs the current pair's test over the step's motion: sub-steps no longer than the
    // smaller inner size of the two shapes, then halvings down to one world unit, then the
    // test's hook. Pairs with a compiled shape or the landscape sweep on past a contact whose
    // normal does not face the motion. Both avatars' predicted poses are restored. Answers
    // whether any test reported contact; bPlaced, whether it wrote the poses at all (a sweep of
    // one step tests the predicted poses as they stand and writes none).
    bool SweepPair(PairTestFn test, bool& bPlaced);
    bool SweepPair(PairTestFn test)
    {
        bool bPlaced = false;
        return SweepPair(test, bPlaced);
    }

    // The next penetration record for the current pair (point and normal, the rest by
    // MakePenetration); null, reported, when the buffer is full. Every pair test of the step comes
    // through here with two slots of the pool: their record is built in one go, in the caller.
    Penetration* AddPenetration(const XVector2f& vPoint, const XVector2f& vNormal)
    {
        const uint16_t uSubject = m_Pair.m_uA[0];
        const uint16_t uPartner = m_Pair.m_uA[1];
        if (m_nPenetrationCount >= PENETRATIONS_MAX || uSubject >= AVATARS_MAX || uPartner >= AVATARS_MAX)
            return AddOtherPenetration(vPoint, vNormal);
        Penetration& record = m_Penetrations[m_nPenetrationCount++];
        record = Penetration{.m_vPoint = vPoint,
                             .m_vNormal = vNormal,
                             .m_Subject = AvatarHandle(uSubject, m_Pd.m_uValidationKeys[uSubject]),
                             .m_Partner = AvatarHandle(uPartner, m_Pd.m_uValidationKeys[uPartner]),
                             .m_vSubjectReference = m_Pd.m_pAvatarArray[uSubject].m_vNewPos,
                             .m_vPartnerReference = m_Pd.m_pAvatarArray[uPartner].m_vNewPos};
        return &record;
    }
    uint32_t GetPenetrationCount() const { return m_nPenetrationCount; }
    void SetPenetrationCount(uint32_t uCount) { m_nPenetrationCount = uCount < PENETRATIONS_MAX ? uCount : PENETRATIONS_MAX; }
    Penetration& GetPenetration(uint32_t uIndex) { return m_Penetrations[uIndex % PENETRATIONS_MAX]; }

    // The nearest hit of a segment among the avatars whose span meets its box, skipping those
    // with the skip mark and those whose response to the sensor is not in the mask. Answers the
    // fraction along the segment (and fills the hit when given), or -1 without a hit.
    float CastSegment(const XVector2f& vFrom, const XVector2f& vTo, uint32_t uSensor, uint32_t uMask, SegmentHit* pHit);
    // The same test over candidates gathered before (a segment box or a nested query around the
    // caster), for many short segments within one region.
    float CastSegmentInBox(const XVector2f& vFrom, const XVector2f& vTo, const uint32_t* pCandidates, uint32_t uCandidates,
                           uint32_t uSensor, uint32_t uMask, SegmentHit* pHit);

    // Whether the avatar's compiled shape lies inside the landscape (other kinds are reported:
    // circles and boxes answer true, the rest false).
    bool IsAvatarInsideLandscape(uint32_t uSlot);
    // Writes the slot index of every listed kAF_Mapped compiled avatar into the cells its spans
    // cover in a 1024 x 194 map (row-major): map column trunc(u a p + b a), map row trunc(v a p)
    // for a landscape pixel column u and row v counted from the bottom, p being the landscape's
    // world size of a pixel.
    void RasteriseObstacles(uint16_t* pMap, float fScale, float fOffset);

    // ---- Compiled shapes: at most 30 loaded, by template name.

    // Loads the template of a shape name: the physics-object resource group of that name, else
    // the current theme's physics object of that name ("pChild != 0" is reported and nothing is
    // loaded when neither has it); then as AddDescriptor.
    AvatarDescriptor* LoadDescriptor(const char* pszName);
    // Loads a template datum into the first free entry; null, reported ("uIndex !=
    // DESCRIPTORS_MAX"), when all are in use. Loading a template twice takes two entries.
    AvatarDescriptor* AddDescriptor(const QelScript::Datum* pTemplate);
    // Null for a negative index; null (reported) beyond the entries.
    AvatarDescriptor* GetDescriptor(int32_t nIndex) const;
    // The entry of the first loaded descriptor whose name equals this one exactly; -1 for none.
    int32_t FindDescriptor(const char* pszName) const;
    // The shape of a compiled avatar: its descriptor, or the empty one when it has none.
    const AvatarDescriptor& GetShapeDescriptor(int32_t nIndex) const;

    // ---- Links: at most 100, the records 0 .. count - 1, listed in both avatars' link slots and
    // in one of four render lists (0 for rigid links and material 0, never drawn).

    // The new link (stiffnesses stored as absolute values); null, reported, when 100 are in use.
    PhysicsLink* AddLink(uint32_t uFirst, uint32_t uSecond, float fLength, float fMaxLength, float fCompressStiffness,
                         float fStretchStiffness, bool bRigid, uint32_t eMaterial, const XVector2f& vFirstAnchor,
                         const XVector2f& vSecondAnchor);
    // Every link between the two, in either order; the last link moves into each freed record.
    void RemoveLink(uint32_t uA, uint32_t uB);
    // Every link of the avatar.
    void RemoveAvatarLinks(uint32_t uA);
    // The used link slots of an avatar; 550: of all avatars together; -1: 0.
    uint32_t CountLinks(int32_t nSlot) const;
    // The first link from uFirst to uSecond (in this order) gets its second anchor; nothing
    // without a point or such a link.
    void SetLinkAnchor(const XVector2f* pPoint, uint32_t uFirst, uint32_t uSecond);
    void SetLinkLengths(uint32_t uLink, float fLength, float fMaxLength);
    // Stored as given.
    void SetLinkStiffness(uint32_t uLink, float fStretch, float fCompression);
    // The links in use; a count beyond the records (one read from a foreign block) is reported
    // and answers 0.
    uint32_t GetActiveLinkCount() const;
    const PhysicsLink* GetLink(uint32_t uLink) const { return uLink < LINKS_MAX ? &m_Pd.m_Links[uLink] : nullptr; }
    // Render list of a material (0 .. 3) and its count, checked like the link count.
    uint32_t GetLinkRenderCount(uint32_t uMaterial) const;
    const uint32_t* GetLinkRenderList(uint32_t uMaterial) const { return m_Pd.m_uLinkIndexes[uMaterial % kLinkMaterialCount]; }
    // The list a link is drawn from: 0 for rigid links and links without a (known) material.
    static uint32_t GetLinkRenderListOf(const PhysicsLink& link);
    // The world attachment points of a link: each avatar's position plus its anchor turned by the
    // avatar's rotation. False when a slot lies beyond the pool.
    bool GetLinkEnds(const PhysicsLink& link, XVector2f& vA, XVector2f& vB) const;
    // The ribbons of render list uMaterial in list order: 12 position floats (A + s, A - s,
    // B + s, B - s, z 0) and 8 texture-coordinate floats per link. At most uCapacity links;
    // answers how many were written.
    uint32_t BuildLinkRibbons(uint32_t uMaterial, float* pPositions, float* pTexCoords, uint32_t uCapacity) const;
    // The scene objects of materials 1 to 3: per material a shape "PhysicsLinkShape" under an
    // instance of the resource "PhysicsLink" in the layer "Main:PhysicsLinks", drawn with the
    // rope's programs and the material's texture ("RopeTexture", "LinkMetalTexture",
    // "LinkRubberTexture"). Without a resource manager or that resource there are none, and
    // nothing is reported.
    void BuildLinkRenderObjects();
    // Each material's ribbons into its shape, which is hidden while the material has no links.
    void RenderLinks();
    const RibbonGraphics& GetLinkGraphics(uint32_t uMaterial) const { return m_LinkRibbons[uMaterial % kLinkMaterialCount]; }
    XCustomInstance* GetLinkNode(uint32_t uMaterial) const;

    // The update list, in list order; its count comes from the live block and is checked
    // against the pool (a larger one is reported and answers 0).
    uint32_t GetUpdateListCount() const;
    uint16_t GetListedSlot(uint32_t uPosition) const;
    PhysicsAvatar* GetListedAvatar(uint32_t uPosition) const;
    // A listed avatar's checks.
    uint16_t GetCheckPartner(uint32_t uIndex) const;
    const CollisionCheck* GetCheck(uint32_t uIndex) const;
    uint32_t GetNextCollisionCheck() const { return m_nNextCollisionCheck; }
    uint32_t GetNextIntersectionCheck() const { return m_nNextIntersectionCheck; }
    const OrderedSpanArray& GetSpans() const { return m_Spans; }

    // The shape-pair selectors, by the subject's and the partner's response (0 or 1) to the
    // shape sensor; (0, 0) also serves every other pair of responses.
    static void SetShapeShifter(uint32_t uSubject, uint32_t uPartner, ShapeShifterFn pShapeShifter);
    static ShapeShifterFn GetShapeShifter(uint32_t uSubject, uint32_t uPartner);
    // The sensor whose responses choose the selector.
    static void SetShapeShifterSensor(uint32_t uSensor) { c_uShapeShifterSensor = uSensor; }

    // ---- The step (PhysicsManStep.cpp, PhysicsManResponse.cpp, PhysicsManGraph.cpp).

    // Step modes, copied into every penetration record.
    static constexpr int32_t kStepMode_Predict = 0;
    static constexpr int32_t kStepMode_LowerLevel = 4;
    static constexpr int32_t kStepMode_SameLevel = 5;
    static constexpr int32_t kStepMode_Intersect = 6;
    // Limits of the contact graph.
    static constexpr uint32_t COLLISIONS_MAX = 3000;
    static constexpr uint32_t INTERACTIONS_MAX = 3000;
    // Quiet steps after which a body stops dead.
    static constexpr int32_t kRestSteps = 10;

    // Advances every listed avatar by one step of 33 ms.
    void Step();
    void ApplyWaterForces();
    void CacheImpulses();
    void PredictElastic();
    void ApplyCachedImpulses();
    void ResolveContacts();
    void IntegrateAndSettle();
    void ProcessIntersections();
    // The avatar's collision (intersection) checks with the installed filter and response; the
    // OR of the responses' results. The avatar is that of slot uIdent, a slot of the pool.
    bool CollideAvatar(PhysicsAvatar& a, uint16_t uIdent);
    bool IntersectAvatar(PhysicsAvatar& a, uint16_t uIdent);
    // The installed filter and the link solver for each link of the avatar.
    void ProcessAvatarLinks(uint16_t uIdent);
    void SolveRigidLink(const XVector2f& vAnchorA, const XVector2f& vAnchorB, const PhysicsLink& link, PhysicsAvatar& a,
                        PhysicsAvatar& b);
    void SolveElasticLink(const XVector2f& vAnchorA, const XVector2f& vAnchorB, const PhysicsLink& link, PhysicsAvatar& a,
                          PhysicsAvatar& b);

    // The contact graph and its levels.
    void BuildCollisionGraph();
    // The avatar's checks in the graph's pass: CollideAvatar's walk, less the checks that can make
    // no edge (CanMakeNoEdge).
    void CollideForEdges(PhysicsAvatar& a, uint16_t uIdent);
    void AddLinkEdges(uint16_t uIdent);
    void FindContactComponents();
    // Tarjan's visit of an avatar not yet visited: VisitComponent, or MakeLeafComponent for an
    // avatar without partners.
    inline void Visit(uint16_t v);
    void VisitComponent(uint16_t v);
    inline void MakeLeafComponent(uint16_t v);
    void BuildComponentGraph();
    void AssignContactLevels();
    void ComputeComponentDepth(uint16_t q);
    // ComputeComponentDepth, inline for a component without children.
    inline void ComputeDepth(uint16_t q);
    int32_t GetLevelCount() const { return m_nLevelCount; }
    uint16_t GetComponentCount() const { return m_uComponentCount; }

    // The pass installed: filter, response, restitution factor and step mode.
    void SetPairFilter(PairFilterFn pFilter) { m_pPairFilter = pFilter; }
    void SetPairResponse(PairResponseFn pResponse) { m_pPairResponse = pResponse; }
    PairFilterFn GetPairFilter() const { return m_pPairFilter; }
    void SetRestitution(float fRestitution) { m_fRestitution = fRestitution; }
    float GetRestitution() const { return m_fRestitution; }
    int32_t GetCurrentLevel() const { return m_nCurrentLevel; }
    int32_t GetContactsProcessed() const { return m_nContactsProcessed; }

    // Pair filters ("once": the subject's ident below the partner's).
    static bool FilterPredict(const PhysicsMan& man, const PhysicsAvatar& a, const PhysicsAvatar& b, uint16_t uA, uint16_t uB);
    static bool FilterPredictSim(const PhysicsMan& man, const PhysicsAvatar& a, const PhysicsAvatar& b, uint16_t uA, uint16_t uB);
    static bool FilterNotSkipped(const PhysicsMan& man, const PhysicsAvatar& a, const PhysicsAvatar& b, uint16_t uA, uint16_t uB);
    static bool FilterSameLevel(const PhysicsMan& man, const PhysicsAvatar& a, const PhysicsAvatar& b, uint16_t uA, uint16_t uB);
    static bool FilterSameLevelSim(const PhysicsMan& man, const PhysicsAvatar& a, const PhysicsAvatar& b, uint16_t uA, uint16_t uB);
    static bool FilterLowerLevel(const PhysicsMan& man, const PhysicsAvatar& a, const PhysicsAvatar& b, uint16_t uA, uint16_t uB);

    // Pair responses: impulses (the simulation's twin moves only avatars of the simulation), the
    // sensor-only report, any record at all, and the collision graph's edges.
    static bool RespondToContacts(PhysicsMan& man, PhysicsAvatar& a, const CollisionCheck& check);
    static bool RespondToContactsSim(PhysicsMan& man, PhysicsAvatar& a, const CollisionCheck& check);
    static bool ReportIntersections(PhysicsMan& man, PhysicsAvatar& a, const CollisionCheck& check);
    static bool RespondAnyContact(PhysicsMan& man, PhysicsAvatar& a, const CollisionCheck& check);
    static bool RecordCollisionEdges(PhysicsMan& man, PhysicsAvatar& a, const CollisionCheck& check);

    // The collision-partner list of the graph: a body's [m_nFirstPartner, + m_nPartnerCount).
    uint32_t GetCollisionCounter() const { return m_nCollisionCounter; }
    uint16_t GetCollisionPartner(uint32_t uIndex) const { return uIndex < COLLISIONS_MAX ? m_uCollisionPartners[uIndex] : kPAI_Invalid; }

    // ---- Interactions (PhysicsManInteractions.cpp).

    // Keeps one interaction per avatar pair on the avatar's chain, merged by the function;
    // null when nothing was appended or changed. Only inside a step.
    Interaction* AppendInteraction(uint16_t uIdent, const Penetration& record, InteractionMergeFn pMerge, int32_t nValue);
    // The next interaction of the avatar whose handles are both still valid; null at the end.
    // An index outside the interactions in use ends the chain (reported).
    Interaction* PopInteraction(PhysicsAvatar& avatar);
    // A fresh interaction; null (reported) when 3000 are in use.
    Interaction* NewInteraction(int32_t& nIndex);
    // The interaction at an index in use this step; null (reported) otherwise.
    Interaction* GetInteraction(int32_t nIndex);
    uint32_t GetInteractionCount() const { return m_nInteractionCount; }
    bool CanAppendInteractions() const { return m_bCanAppendInteractions; }
    // The six statistics of the step: appended, dropped for an existing one, same pair seen,
    // other pair seen, visited, overwritten.
    enum InteractionStat
    {
        kIS_Appended,
        kIS_Kept,
        kIS_SamePair,
        kIS_OtherPair,
        kIS_Visited,
        kIS_Overwritten,
        kIS_Count
    };
    int32_t GetInteractionStat(InteractionStat eStat) const { return m_nInteractionStats[eStat]; }

    // ---- The AI's simulation (PhysicsManSimulation.cpp): the real step run on the live world
    // and put back. Between Begin and End only avatars added to the simulation move; End puts
    // the whole live block back as it was at Begin (each added slot as it was when added), so
    // the world and its hash are those of a run that never simulated. The backups lie outside
    // the live block.

    // Simulation and update mask 64; every entity's pre-step hook in registration order; then
    // every kAF_AutoSim slot is added.
    void BeginSimulation();
    // The slot's records and key, and its span, saved; kAF_Update_Sim set. Adding a slot twice
    // is reported ("(m_Pd.m_pAvatarArray[ (AvatarIndex_t) a ].GetFlags() & kAF_Update_Sim)==0")
    // and keeps its first backup. A slot that was free at the Begin (a body made inside the
    // simulation) keeps the free slot as its backup.
    void AddToSimulation(const AvatarHandle& a);
    // One simulated step: the rebuild and the step.
    void SimulateStep();
    // The block back, the spans of the added slots back, both marks cleared, update mask 32. A
    // slot in use at the Begin whose avatar was destroyed or replaced meanwhile, or a free one
    // still in use, is reported (its state is lost); a body made and gone inside is not. End
    // without Begin only resets the marks (reported).
    void EndSimulation();
    bool IsAddedToSimulation(uint32_t uSlot) const { return uSlot < AVATARS_MAX && m_bSimAdded[uSlot]; }

    // ---- Modes.

    // kAF_Update for the game's steps, kAF_Update_Sim for the AI's simulated ones.
    void SetUpdateMask(uint32_t uMask) { m_uUpdateMask = uMask; }
    uint32_t GetUpdateMask() const { return m_uUpdateMask; }
    // The AI simulation mark: the simulation filters and responses.
    void SetSimulationRunning(bool bRunning) { m_bSimulationRunning = bRunning ? 1 : 0; }
    bool IsSimulationRunning() const { return m_bSimulationRunning != 0; }
    void SetAutoStep(bool bAutoStep) { m_bAutoStep = bAutoStep ? 1 : 0; }
    void SetStepOnce(bool bStepOnce) { m_bStepOnce = bStepOnce ? 1 : 0; }
    // The pause mark: the step applies impulses, moves, settles, acts on links and senses, but
    // collides only elastic avatars in the prediction passes.
    void SetPhysicsPaused(bool bPaused) { m_bPaused = bPaused ? 1 : 0; }
    bool IsPhysicsPaused() const { return m_bPaused != 0; }
    bool IsAutoStep() const { return m_bAutoStep != 0; }
    bool IsStepOnce() const { return m_bStepOnce != 0; }
    // The pass of the step; copied into penetration records.
    int32_t GetStepMode() const { return m_nStepMode; }
    void SetStepMode(int32_t nMode) { m_nStepMode = nMode; }
    const XVector2f& GetBoundsMargin() const { return m_vBoundsMargin; }
    const AvatarHandle& GetLandscapeHandle() const { return m_LandscapeHandle; }
    const AvatarHandle& GetProbeHandle() const { return m_ProbeHandle; }

    // The avatar and display byte that the developer display shows; no physics reads them.
    void SetActiveAvatar(uint32_t uSlot);
    uint16_t GetActiveAvatar() const { return m_uActiveAvatar; }
    void SetDisplayFlag(uint8_t uValue) { m_bDisplayFlag = uValue; }
    uint8_t GetDisplayFlag() const { return m_bDisplayFlag; }

private:
    // The members declared inline below are the step's per-check work, each defined in the one
    // file that calls it (PhysicsManStep.cpp, PhysicsManResponse.cpp): the compiler may fold them
    // into their callers there. The check itself and its sweep are folded always (g++ declines
    // both for their size, though each is the body of a loop run thousands of times a step).
    void BuildCircleTable();
    void SetupLandscapeAvatar();
    // What a subject brings to each of its checks, read once for all of them: its sensor, the
    // selectors' sensor and its response to that.
    struct CheckSide
    {
        uint32_t uSensor;
        uint32_t uSelectorSensor;
        uint32_t uSelectorResponse;
    };
    CheckSide SideOf(const AvatarBody& subject) const;
    // The check of a listed pair, from the subject's side, the partner and the two responses
    // (rA the subject's to the partner's sensor, rB the partner's to the subject's): handler,
    // selector and swap mark. An own check carries the subject's handler alone; a pair check
    // falls back on the partner's (swapped) and reports two different handlers. Inline: a
    // rebuild makes one for every pair it lists.
    inline CollisionCheck MakeOwnCheck(const CheckSide& side, const AvatarBody& partner, int32_t rB) const;
    inline CollisionCheck MakePairCheck(const CheckSide& side, const AvatarBody& partner, int32_t rA, int32_t rB) const;
    void CollectChecksOf(uint32_t uSlot, bool bOwnMasksOnly);
    static void ComputeInversePair(float fA, float fB, float& fInverseA, float& fInverseB)
    {
        // Two choices a value in place of six writes in turn: its own inverse, then the partner's
        // zero. The quotient divides by 1 where the value is not positive (zero and a value that
        // is not a number keep 1), so nothing divides by zero.
        const float fOwnA = fA < 0.0f ? 0.0f : 1.0f / (fA > 0.0f ? fA : 1.0f);
        const float fOwnB = fB < 0.0f ? 0.0f : 1.0f / (fB > 0.0f ? fB : 1.0f);
        // A zero value keeps its own inverse but makes its partner immovable for the pair.
        fInverseA = fB == 0.0f ? 0.0f : fOwnA;
        fInverseB = fA == 0.0f ? 0.0f : fOwnB;
    }
    // RebuildOverlapSpans' work for one slot in use: the slot's interactions start again, and an
    // avatar the mask selects is listed, prepared and entered, one of neither mode emptied.
    inline void ListForStep(uint32_t uSlot);
    void CallPreStepHooks();
    // Every registered entity's pre-step hook, in registration order.
    void CallEveryPreStepHook();
    // ExplosionPush and DirectionalPush: the reach of the base story and the push of each body in
    // it, along the vector when one is given.
    void PushBodiesInReach(uint32_t uBaseId, const XVector2f& vPoint, const XVector2f* pPush);
    // A new story on the base, left at once, in place of the story held in nStoryId (released).
    void ReplacePreparedStory(int32_t& nStoryId, uint32_t uBaseId);
    // The explorer queries: bReenter enters the avatar's span at its predicted position and
    // sweeps (else the spans are swept when dirty); bAtCurrentPose leaves both poses at the
    // current one.
    bool RunExplorer(uint32_t uSlot, uint32_t uSensor, uint32_t uMask, bool bReenter, bool bAtCurrentPose);
    void SetCurrentPair(uint32_t uSubject, uint32_t uPartner);
    // AddPenetration's other cases: a full buffer (reported, null) or a slot outside the pool.
    Penetration* AddOtherPenetration(const XVector2f& vPoint, const XVector2f& vNormal);
    void ScanCircleLandscape();
    // Sweep placement: both avatars at the fraction s of their motion.
    inline void PlacePairAt(const XVector2f (&vTarget)[2], const float (&fTargetAngle)[2], float s);
    // Link bookkeeping.
    void RemoveLinkAt(uint32_t j);
    bool LinkJoins(const PhysicsLink& link, uint32_t uA, uint32_t uB) const;
    void AddLandscapeRecord(int32_t nColumn, int32_t nFirstRow, int32_t nLastRow);
    // The step's record responses: takes the records from the last; bSim moves only avatars of
    // the simulation and counts nothing. Folded always into both contact responses, as is the
    // owed records' response: g++ kept each a call of its own, two calls deep for every contact.
    [[gnu::always_inline]] inline bool RespondToRecords(PhysicsAvatar& a, const CollisionCheck& check, bool bSim);
    // A circle's or a box's landscape contact found in one placement-free step of the step's own
    // sweep, for a contact response without a handler: the records its hook would write are owed
    // (m_pOwedHook), and the response computes them from the pair's samples as it takes them,
    // without the buffer.
    static bool IsOwableHook(PenetrationHookFn pHook);
    inline void OweRecords();
    [[gnu::always_inline]] inline bool RespondToOwedRecords(PhysicsAvatar& a, bool bSim);
    // What a record's impulses take of its two bodies, subject first: the values a response fills
    // a record with (Penetration.h).
    struct ImpulseBodies
    {
        float fInverseMass[2];
        float fInverseInertia[2];
        float fElasticity[2];
        float fFriction[2];
    };
    // The record's response values from the bodies' and back.
    static inline void FillRecordBodies(Penetration& record, const ImpulseBodies& bodies);
    static inline ImpulseBodies RecordBodies(const Penetration& record);
    // The restitution of an impulse between the pair: the step's, scaled by the lower elasticity
    // in the passes before the lower-level one.
    [[gnu::always_inline]] inline float PairRestitution(const ImpulseBodies& bodies) const;
    // A record's impulses along its normal, given its point's offsets from both reference points
    // and the partner's point velocity relative to the subject's there, as the bodies are now;
    // false when there are none (both bodies immovable along the normal). What the impulses
    // wrote is reported and touched by EndImpulses, once after all the records that share it.
    // Folded always: both record responses call it, and g++ declines it for its size.
    [[gnu::always_inline]] inline bool ApplyImpulsePair(PhysicsAvatar& a, PhysicsAvatar& b, const XVector2f& vNormal,
                                                        const ImpulseBodies& bodies, const XVector2f& rA, const XVector2f& rB,
                                                        const XVector2f& rel);
    // What an impulse writes of a subject, held apart from its avatar while records follow.
    struct SubjectMotion
    {
        XVector2f vVel;
        float fSpin;
        void StoreTo(PhysicsAvatar& avatar) const
        {
            avatar.m_vVel = vVel;
            avatar.m_fSpin = fSpin;
        }
    };
    // ApplyImpulsePair against a still partner b (inverse mass and inertia +0, velocity and spin
    // +0) with rB and the normal within kStillBound: the partner's terms are zeros that leave its
    // bits as they are, so only the subject's are computed, unless j or jt is beyond
    // kStillImpulseBound, where b takes its terms as ApplyImpulsePair gives them and the still
    // records' reference of b becomes not a number (b is no longer known still).
    [[gnu::always_inline]] inline bool ApplyImpulseOnStill(SubjectMotion& a, PhysicsAvatar& b, const XVector2f& vNormal,
                                                           const ImpulseBodies& bodies, float fOnePlusE, float fMu,
                                                           const XVector2f& rA, const XVector2f& rB,
                                                           const XVector2f& rel, XVector2f& vStillReference);
    // After impulses between a and b: a velocity that is not finite is reported, and the memo
    // hears of each body whose motion changed (bChangedA, bChangedB).
    inline void EndImpulses(const PhysicsAvatar& a, bool bChangedA, const PhysicsAvatar& b, bool bChangedB);
    // The memo hears that the avatar's motion changed.
    inline void TouchAvatar(const PhysicsAvatar& avatar);
    // The predicted angle as the step sets it. From the prediction passes to the end of the
    // contact rounds a circle without links takes the angle alone and owes its rotation: nothing
    // there reads a circle's rotation (its tests read positions), and a spinning circle's angle is
    // set anew in every pass and round. What the rotation would be is the run time's cosine and
    // sine of the angle held last, as SetAngle would have left it.
    // uSlot is the avatar's slot, which the step's lists know: its address arithmetic ran in
    // every prediction.
    // Answers whether it wrote the angle (the bits written may be the ones held, if not a number).
    bool SetAngleInStep(PhysicsAvatar& avatar, uint32_t uSlot, float fAngle)
    {
        if (fAngle == avatar.m_fNewAngle) return false;
        if (!m_bDeferRotations || avatar.GetShapeKind() != kAS_Circle || avatar.m_Links[0] >= 0) {
            avatar.SetAngle(fAngle);
            return true;
        }
        avatar.m_fNewAngle = fAngle;
        if (m_bRotationOwed[uSlot]) return true;
        m_bRotationOwed[uSlot] = true;
        m_uOwedRotations[m_uOwedRotationCount++] = static_cast<uint16_t>(uSlot);
        return true;
    }
    void SetAngleInStep(PhysicsAvatar& avatar, float fAngle)
    {
        // Every avatar of the step is an element of the block's array.
        SetAngleInStep(avatar, static_cast<uint32_t>(&avatar - m_Pd.m_pAvatarArray), fAngle);
    }
    // PhysicsAvatar::Predict with the angle set as above. Answers whether it changed the pose,
    // which is all it writes (or wrote bits that were there, as SetAngleInStep may).
    bool PredictInStep(PhysicsAvatar& avatar, uint32_t uSlot)
    {
        const XVector2f vNewPos = {avatar.m_vPos.x + avatar.m_vVel.x, avatar.m_vPos.y + avatar.m_vVel.y};
        const bool bMoved = std::bit_cast<uint32_t>(vNewPos.x) != std::bit_cast<uint32_t>(avatar.m_vNewPos.x) ||
                            std::bit_cast<uint32_t>(vNewPos.y) != std::bit_cast<uint32_t>(avatar.m_vNewPos.y);
        avatar.m_vNewPos = vNewPos;
        const bool bTurned = SetAngleInStep(avatar, uSlot, avatar.m_fAngle + avatar.m_fSpin);
        return bMoved || bTurned;
    }
    // PredictInStep for the rounds, which predict poses that change and poses that stay in no
    // order a branch could learn: the position's bits are one compare, the answers are joined
    // for TouchStamped, and an owing circle's angle is selected as bits (g++ branches on a
    // float's select). "Turned but owing nothing" (a > b of bools) is SetAngleInStep's own case.
    bool PredictUnbranched(PhysicsAvatar& avatar, uint32_t uSlot)
    {
        const XVector2f vNewPos = {avatar.m_vPos.x + avatar.m_vVel.x, avatar.m_vPos.y + avatar.m_vVel.y};
        const bool bMoved = std::bit_cast<uint64_t>(vNewPos) != std::bit_cast<uint64_t>(avatar.m_vNewPos);
        avatar.m_vNewPos = vNewPos;
        const float fAngle = avatar.m_fAngle + avatar.m_fSpin;
        const bool bTurned = !(fAngle == avatar.m_fNewAngle);
        const bool bOwes = m_bDeferRotations & (avatar.GetShapeKind() == kAS_Circle) & (avatar.m_Links[0] < 0);
        if (bTurned > bOwes) {
            avatar.SetAngle(fAngle);
            return true;
        }
        const uint32_t uHeld = std::bit_cast<uint32_t>(avatar.m_fNewAngle);
        avatar.m_fNewAngle = std::bit_cast<float>(bTurned ? std::bit_cast<uint32_t>(fAngle) : uHeld);
        if (bTurned > m_bRotationOwed[uSlot]) {
            m_bRotationOwed[uSlot] = true;
            m_uOwedRotations[m_uOwedRotationCount++] = static_cast<uint16_t>(uSlot);
        }
        return bMoved | bTurned;
    }
    // Every owed rotation computed from the angle its avatar holds.
    void SettleRotations();
    // The rounds' prediction of the listed position, left out when it would write what the avatar
    // holds; the memo hears when it changed the pose.
    [[gnu::always_inline]] inline void PredictInRound(uint32_t uPosition);
    // The rounds' predictions of level L and above (level-order positions [m_uLevelStart[L],
    // uOrderEnd)): only the positions touched since their stamps, and those whose stamps may be
    // stale, are looked at.
    void PredictRound(int32_t nLevel, uint32_t uOrderEnd);
    // A position below the levels being predicted was touched: it waits in its level's list
    // until that level is predicted (once, however often it is touched meanwhile).
    inline void OwePrediction(uint16_t uPosition);
    // The level-order index of every listed slot for PredictRound; false when a slot is listed
    // twice (every prediction is then looked at).
    bool IndexLevelOrder();
    // The rounds' walks (ListRoundWalks), watched by the memo for touches: walk w of a pass is
    // walk id pass * kWalksPerPass + w (a walk the memo cannot watch leaves them all unwatched).
    static constexpr uint32_t kWalksPerPass = PairTestMemo::kWatchedWalks / 2;
    void WatchRoundWalks();
    // Of the walk ids [w, uWalkEnd), the first one to walk: a marked one (while the memo watches
    // them, a slot it reads was touched since it was last left quiet; otherwise every walk is); an
    // id at or past uWalkEnd for none.
    inline uint32_t NextWalkToEnter(uint32_t w, uint32_t uWalkEnd) const;
    // What a walk's contacts add to the step's counts: the contacts processed and the pending hooks
    // (a contact found through placements tests more often than its hook runs). A walk or check
    // left out adds what it added when it was last run.
    struct WalkCounts
    {
        int32_t nContacts = 0;
        int32_t nPendingHooks = 0;
    };
    WalkCounts CountsNow() const { return {m_nContactsProcessed, m_Pair.m_nPendingHookCount}; }
    WalkCounts CountsSince(const WalkCounts& before) const
    {
        return {m_nContactsProcessed - before.nContacts, m_Pair.m_nPendingHookCount - before.nPendingHooks};
    }
    void AddCounts(const WalkCounts& counts)
    {
        m_nContactsProcessed += counts.nContacts;
        m_Pair.m_nPendingHookCount += counts.nPendingHooks;
    }
    // The restitution changes: the quiet walks with contacts no longer hold.
    void ForgetContactWalks();
    void ApplyLinkImpulse(PhysicsAvatar& a, PhysicsAvatar& b, float fLambda, const XVector2f& d, float kA, float kB);
    // Runs one check of the current subject: partner, shapes, sweep (or a single test), response.
    // Every caller leaves out a check whose partner lies beyond the pool.
    [[gnu::always_inline]] inline bool RunCheck(PhysicsAvatar& a, uint32_t uCheck, bool bSweep);
    // SetSubject for a walk's subject, the avatar of a slot of the pool: its two stores without
    // the range test and address arithmetic, run again after every check of the step (a check's
    // selector, test or handler may set another subject).
    void SetWalkSubject(PhysicsAvatar& a, uint16_t uIdent)
    {
        m_Pair.m_pA[0] = &a;
        m_Pair.m_uA[0] = uIdent;
    }
    // What a check's sweep came to: the memo knew it misses (nothing was run), it missed and
    // changed nothing (now remembered), or it was tested otherwise (found something, reported,
    // moved a body or is a test the memo does not keep).
    enum SweepOutcome
    {
        kSweep_KnownMiss,
        kSweep_QuietMiss,
        kSweep_Tested,
    };
    // What a tested check began with, for the quiet test after its response: the memo's stamp,
    // the handler calls and the failures counted (the count only rises).
    struct CheckStart
    {
        MotionStamp before;
        uint64_t uHandlerCalls;
        uint64_t uFailures;
    };
    // The check's sweep, left out when the memo knows it misses; a miss is remembered. What
    // decides that a check is not run is part of the check itself (two in five checks end
    // there), and it reads and changes nothing of the start, which is taken only for a check
    // that is tested (the checks left out do not pay for it); the sweep is a call of its own.
    [[gnu::always_inline]] inline SweepOutcome SweepCheck(const CollisionCheck& check, CheckStart& start);
    // The sweep of a check the memo did not know to miss (bKept: one it keeps when it misses).
    SweepOutcome SweepTested(const CollisionCheck& check, bool bKept, uint64_t uFailuresBefore);
    // SweepTested for a check of shapes loaded as held (kCheck_ShapesAsHeld) of kinds the memo
    // keeps: nearly every tested check. bLand: the partner is the land.
    template <bool bLand>
    SweepOutcome SweepKeptHeldTested(const CollisionCheck& check, uint64_t uFailuresBefore);
    // What a sweep of shapes the memo keeps leaves: a miss that wrote and reported nothing kept (or
    // confirmed, after a placement), the poses a placement changed touched.
    [[gnu::always_inline]] inline SweepOutcome EndKeptSweep(const CollisionCheck& check, bool bContact, bool bPlaced,
                                                            uint64_t uFailuresBefore, uint16_t uSubject, uint16_t uPartner);
    // Whether a test of two circles or a circle and a box, loaded as the avatars hold them
    // (kCheck_ShapesAsHeld), is sure to miss without being run: apart where they are headed, in a
    // sweep of one step (which tests the predictions alone and writes no pose). False for every
    // other pair of shapes.
    static inline bool IsApartInOneStep(const PhysicsAvatar& subject, const PhysicsAvatar& partner);
    // Whether a body's land test, as a check's sweep runs it, tests the predicted pose alone (one
    // step, a circle or an unturned box).
    static inline bool IsOneStepLandTest(const PhysicsAvatar& body, const PhysicsAvatar& land);
    struct LandGateAnswer;
    // The answer asked for anew, kept; out of line, so that the gate keeps no frame.
    [[gnu::noinline]] bool AnswerLandGate(LandGateAnswer& answer, uint64_t uAt, const PhysicsAvatar& subject);
    // SweepPair's work, folded into the check's sweep (SweepPair calls it for everyone else); the
    // check's sweep hands in its check, whose response may take a circle's landscape records owed,
    // and whether the check's memo entry takes its bodies' motions before their first placement.
    // bFirstStepHit: a sweep of one step whose test has found a contact already (it is not asked
    // again).
    [[gnu::always_inline]] inline bool SweepInStep(PairTestFn test, bool& bPlaced, const CollisionCheck* pStepCheck, bool bTakeMotions,
                                                   bool bFirstStepHit = false);
    // SweepInStep for a check of the physics' own selectors, whose tests and hooks write no body:
    // a sweep of one step (most of them) asks its test once and keeps only the motion's squared
    // length across the call, not the motion, the targets and the sweep's loop.
    [[gnu::always_inline]] inline bool SweepPlainInStep(PairTestFn test, bool& bPlaced, const CollisionCheck& check, bool bTakeMotions);
    // The same, told the smaller inner size of the pair's shapes as loaded.
    [[gnu::always_inline]] inline bool SweepPlainInStep(PairTestFn test, bool& bPlaced, const CollisionCheck& check, bool bTakeMotions,
                                                        float U);
    // SweepInStep for a check, out of line: the few sweeps of more than one step, of a first
    // step's contact halved over a motion longer than one world unit, or of a selector of someone
    // else's.
    bool SweepCheckInSteps(PairTestFn test, bool& bPlaced, const CollisionCheck& check, bool bTakeMotions, bool bFirstStepHit);
    // A contact handler's verdict on a record: whatever the handler changed, the memo forgets
    // what it knew.
    bool OfferToHandler(PenetrationHandlerFn pHandler, Penetration& record);
    // The step's passes over the listed avatars on one level.
    void ResolveLevelPass(int32_t nLevel, bool bInUseOnly);
    // The contact rounds' candidates, found once before the rounds: for each listed position,
    // the checks its same-level (0) and lower-level (1) passes would test, as buffer positions in
    // the order the pass walks them. What the filters read changes only through a contact
    // handler: once one has run the rounds walk every check through the filter again.
    void FindRoundCandidates();
    // One pass's candidates of a walked avatar, from uNext on; false when they leave no room.
    template <uint32_t uPass, bool bSim>
    [[gnu::always_inline]] inline bool ListRoundCandidates(const PhysicsAvatar& a, uint16_t uIdent, uint32_t& uNext);
    // Of each pass, the level-order positions with candidates, level by level (ListRoundWalks,
    // after FindRoundCandidates): the positions without are left out of the rounds' walks.
    void ListRoundWalks();
    // One of the rounds' walks: the listed position walked, its level-order index and its
    // candidates [uFirst, uEnd) (m_uCandidates), read once a walk from one record.
    struct RoundWalk
    {
        uint16_t uPosition;
        uint16_t uOrder;
        uint16_t uFirst;
        uint16_t uEnd;
    };
    static_assert(2 * kCheckBufferSize <= UINT16_MAX, "a walk's candidate range fits its record");
    // sums: the contact walks' counts of the walk's pass and level.
    [[gnu::always_inline]] inline void CollideCandidates(uint32_t uPass, uint32_t uWalk, WalkCounts& sums);
    // The first prediction pass's walk of a listed position (CollideAvatar's), which lists the
    // checks it passes the filter with as the position's candidates of walk 0, from uNext on; the
    // list's end. A position the pass does not walk lists none.
    // The land's walk (bLand) notes its misses for the graph.
    uint32_t CollideListing(PhysicsAvatar& a, uint16_t uIdent, uint32_t uPosition, uint32_t uNext);
    template <bool bLand>
    uint32_t CollideListingOf(PhysicsAvatar& a, uint16_t uIdent, uint32_t uPosition, uint32_t uNext);
    uint32_t ListNoCandidates(uint32_t uPosition, uint32_t uNext);
    // The prediction passes after the first: the position's candidates of walk 0, of which a
    // check known to be quiet is counted rather than run.
    template <bool bLand>
    inline void CollidePredictionCandidates(PhysicsAvatar& a, uint16_t uIdent, uint32_t uPosition);
    // A check of the prediction passes (RunCheck); a check that changed nothing (a quiet contact,
    // or a miss the memo knew or now keeps) is kept with the tick after it and its record count.
    // A miss of the land's walk (bLand) is noted for the graph (NoteLandMiss).
    template <bool bLand>
    [[gnu::always_inline]] inline void RunPredictionCheck(PhysicsAvatar& a, uint32_t uCheck);
    // Whether the check was a quiet contact of the prediction passes and both its bodies are
    // untouched since: run again, it would find the same records and change nothing again.
    inline bool IsQuietPredictionContact(uint16_t uIdent, uint16_t uPartner, uint32_t uCheck) const;
    // A prediction pass's walk of a listed position that changed nothing (every check a miss
    // the memo knows or a quiet contact) is kept with the tick after it and its record count.
    struct QuietWalkStart
    {
        uint64_t uStepChanges;
        WalkCounts counts;
    };
    inline QuietWalkStart StartQuietWalk() const;
    inline void EndQuietWalk(const QuietWalkStart& start, uint32_t uPosition);
    // After a handler ran at the held check uHeld: the rest of the pass's walk over the avatar's
    // checks, through the filter.
    void CollideRestOfWalk(PhysicsAvatar& a, uint16_t uIdent, uint32_t uPass, uint32_t uHeld);
    // The landscape check among [uFirst, uLast) that the lower-level pass moves last; uLast for
    // none.
    uint32_t FindLandscapeCheck(uint32_t uFirst, uint32_t uLast) const;
    // Sorts the update list's positions by contact level (list order within a level).
    void OrderByLevel();
    // Whether a's check range, from its record, lies inside the checks of this rebuild: a walk uses
    // no other.
    bool HasChecksOfThisRebuild(const PhysicsAvatar& a) const
    {
        return a.m_nFirstCheck >= 0 && a.m_nEndCheck > a.m_nFirstCheck &&
               static_cast<uint32_t>(a.m_nEndCheck) <= m_nNextCollisionCheck;
    }
    // Whether the graph's check of a (standing still) and b can add no edge and change nothing but
    // scratch: b moves and spins not at all, the check's selector and both shapes are the
    // physics' own, and the pair has no relative motion to sweep.
    inline bool CanMakeNoEdge(const PhysicsAvatar& a, const PhysicsAvatar& b, const CollisionCheck& check) const;
    // RunCheck of the graph's pass, without the memo: no test of the pass is looked up or kept (each
    // check is walked once, and the rounds ask for other step modes), so the records of a contact
    // go to the graph's response alone. Forced inline as the check is (the body of the walk).
    [[gnu::always_inline]] inline void RunEdgeCheck(PhysicsAvatar& a, uint32_t uCheck);
    // A body's pose as a landscape test and its sweep read it: its motion bytes but the velocity
    // and the spin (position, angle, rotation, flags, predicted pose, mass copies).
    struct LandTestPose
    {
        uint32_t uPosition[2];
        uint32_t uAngle;
        uint32_t uRest[9];
    };
    static void TakeLandTestPose(LandTestPose& pose, const PhysicsAvatar& avatar);
    static bool IsLandTestPose(const LandTestPose& pose, const PhysicsAvatar& avatar);
    // Of a body's slot, the prediction passes' last miss of the check uCheck of the land (slot 0,
    // their walk's subject) and the body, a circle or a box, with the tick after it; the poses the
    // body and the land hold at the end of the passes, where both are untouched since that tick
    // (so that the miss was of these poses), in the epoch uHeldEpoch.
    struct LandMiss
    {
        uint64_t uEpoch;
        MotionStamp stamp;
        uint32_t uCheck;
        uint64_t uHeldEpoch;
        LandTestPose pose;
    };
    inline void NoteLandMiss(uint32_t uCheck);
    void HoldLandMisses();
    // Whether the graph's check uCheck of the land (standing still) and a body is a miss the
    // prediction passes found at the same poses: neither a circle's nor a box's landscape test
    // nor their sweep reads a velocity or a spin on a miss, and where the poses agree the body's
    // velocity is all that differs (the passes add its cached impulse to its pose, the graph to
    // its velocity).
    inline bool IsLandMissOfThePasses(const PhysicsAvatar& land, const PhysicsAvatar& body, uint32_t uCheck) const;
    // Whether the current filter lets the walk's subject a (slot uA) meet b (slot uB): the
    // prediction passes' and the graph's own filters are called directly, so that they inline.
    [[gnu::always_inline]] inline bool PassesPairFilter(const PhysicsAvatar& a, const PhysicsAvatar& b, uint16_t uA, uint16_t uB) const;
    // A partner's range in the collision-partner list, clamped to the entries written.
    uint32_t PartnerEnd(const AvatarBody& body) const;

    static PhysicsMan* c_pTheInstance;
    static uint32_t c_QueryBuffer[kQueryBufferSize];
    static ShapeShifterFn c_ShapeShifters[2][2];
    // The traits of each selector of the table, found as it is set.
    static uint16_t c_uShapeShifterTraits[2][2];
    static uint32_t c_uShapeShifterSensor;
    static uint32_t c_uExplosionSensor;

    uint8_t m_bAutoStep = 0;
    uint8_t m_bStepOnce = 0;
    OrderedSpanArray m_Spans;
    // The update list: the avatars a step moves and their slots.
    PhysicsAvatar* m_pUpdateList[AVATARS_MAX];
    uint16_t m_uUpdateIdents[AVATARS_MAX];
    // The check buffer: collision checks from the bottom, intersection checks from the top.
    uint16_t m_uCheckPartners[kCheckBufferSize];
    CollisionCheck m_Checks[kCheckBufferSize];
    LandscapeSpanRecord m_LandscapeRecords[kLandscapeRecordsMax];
    // The live block under its own name.
    PhysicsLiveData& m_Pd = m_live;

    uint32_t m_nNextCollisionCheck = 0;
    uint32_t m_nNextIntersectionCheck = kCheckBufferSize;
    uint32_t m_nLandscapeRecordCount = 0;
    uint8_t m_bSimulationRunning = 0;
    int32_t m_nStepMode = 0;
    uint32_t m_uUpdateMask = kAF_Update;

    int32_t m_CircleTable[kCircleTableSize];
    int32_t m_CircleOffsets[kMaxAvatarRadius + 1];
    XVector2f m_vBoundsMargin = {0.0f, 0.0f};

    // Stories prepared for each slot as first and second party (StoreStory); -1 for none.
    int32_t m_PreparedStories[AVATARS_MAX][2];

    BaseEntity* m_Entities[AVATARS_MAX];
    uint32_t m_NumEntities = 0;

    // The current pair of the narrow phase and the queries, and its scratch.
    PairTestState m_Pair;
    Penetration m_Penetrations[PENETRATIONS_MAX];
    uint32_t m_nPenetrationCount = 0;
    // Not null: the buffer is empty, and the current pair's records of this hook are owed
    // (OweRecords).
    PenetrationHookFn m_pOwedHook = nullptr;

    std::unique_ptr<AvatarDescriptor> m_Descriptors[DESCRIPTORS_MAX];

    uint32_t m_nReEntrantOverlapCount = 0;
    uint32_t m_nSegmentCandidateCount = 0;

    AvatarHandle m_LandscapeHandle;
    AvatarHandle m_ProbeHandle;

    // The links' scene objects (entry 0 stays empty: material 0 is never drawn).
    RibbonGraphics m_LinkRibbons[kLinkMaterialCount];
    QelPtr<XCustomInstance> m_pLinkNodes[kLinkMaterialCount];

    uint16_t m_uActiveAvatar = kPAI_Invalid;
    uint8_t m_bDisplayFlag = 0;

    // ---- The simulation's backups: the live block at Begin (each added slot's records and key as
    // they were when added), which slots were added, and the span each added slot had.
    struct SimulationSpan
    {
        bool bListed = false;
        int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    };
    std::unique_ptr<PhysicsLiveData> m_pSimBackup;
    bool m_bSimBackupTaken = false;
    bool m_bSimAdded[AVATARS_MAX] = {};
    SimulationSpan m_SimSpans[AVATARS_MAX] = {};
    // The interactions of the game's last step: the bots drain them after the AI has thought, so
    // the simulation's steps must leave them as they were.
    std::vector<Interaction> m_SimInteractions;
    bool m_bSimCanAppendInteractions = false;

    // ---- Scratch of the step: never saved.
    uint8_t m_bPaused = 0;
    XVector2f m_vCachedImpulse[AVATARS_MAX] = {};
    float m_fCachedAngularImpulse[AVATARS_MAX] = {};
    float m_fRestitution = 1.0f;
    PairFilterFn m_pPairFilter = nullptr;
    PairResponseFn m_pPairResponse = nullptr;
    int32_t m_nContactsProcessed = 0;
    int32_t m_nCurrentLevel = 0;
    int32_t m_nLevelCount = 0;
    // Update-list positions by level: level L (1 .. count) at [m_uLevelStart[L],
    // m_uLevelStart[L + 1]); bucket 0 holds levels below 1, bucket count + 1 those above.
    uint16_t m_uLevelOrder[AVATARS_MAX] = {};
    uint16_t m_uLevelStart[AVATARS_MAX + 4] = {};

    // The contact graph.
    uint16_t m_uCollisionPartners[COLLISIONS_MAX] = {};
    uint32_t m_nCollisionCounter = 0;
    uint16_t m_uTarjanStack[AVATARS_MAX] = {};
    int32_t m_nStackTop = 0;
    uint16_t m_uComponentFirst[AVATARS_MAX] = {};
    uint16_t m_uComponentSize[AVATARS_MAX] = {};
    uint16_t m_uSCCContent[AVATARS_MAX] = {};
    uint32_t m_uSCCContentTop = 0;
    uint16_t m_uComponentCount = 0;
    // The components VisitComponent made, in order: the others are single avatars without
    // partners, whose node has no child and depth 1 from the start.
    uint16_t m_uBranchComponents[AVATARS_MAX] = {};
    uint16_t m_uBranchComponentCount = 0;
    uint16_t m_uNodeFirstChild[AVATARS_MAX] = {};
    uint16_t m_uNodeChildCount[AVATARS_MAX] = {};
    uint16_t m_uSCCChildren[COLLISIONS_MAX] = {};
    uint32_t m_uSCCGraphTop = 0;
    // Apart from m_nStackTop: a visit reads both just after the last one stored the index, and g++
    // loads neighbours as one word, which waits for the narrower store.
    int32_t m_nNextIndex = 0;
    uint16_t m_uComponentMarks[AVATARS_MAX] = {};
    int32_t m_nComponentDepth[AVATARS_MAX] = {};

    // The pair tests of this step known to find no contact (PairTestMemo.h), one entry per check.
    PairTestMemo m_PairMemo{kCheckBufferSize};
    std::unique_ptr<LandscapeScanMemo> m_pLandscapeScans;
    std::unique_ptr<PairRecordMemo> m_pPairRecords;
    std::unique_ptr<LandscapeSkyline> m_pLandscapeSkyline;
    // The contact rounds' candidates (FindRoundCandidates), those of the prediction passes after
    // the first (CollideListing, as walk 0), and the handler calls they hold for.
    uint16_t m_uCandidates[2 * kCheckBufferSize] = {};
    // The partner's slot of each candidate.
    uint16_t m_uCandidatePartners[2 * kCheckBufferSize] = {};
    // Of each rounds' walk, what its contacts added to the step's counts when it was last left
    // quiet (every check a known miss or a contact that touched no body, ran no handler and
    // reported nothing); none for a walk that is not a contact walk (below).
    WalkCounts m_QuietWalkCounts[2 * kWalksPerPass] = {};
    // The counts when the current walk began.
    WalkCounts m_WalkCountsFrom;
    // The quiet walks with contacts or counts, as a set of walk ids and a list: their contacts
    // hold for the restitution they were met with, and they are marked when it changes.
    uint64_t m_uContactWalkSet[2 * kWalksPerPass / 64] = {};
    uint16_t m_uContactWalks[2 * kWalksPerPass] = {};
    uint32_t m_uContactWalkCount = 0;
    // Of each pass and level-order bucket, the counts of its contact walks, summed: a level pass
    // adds those of the contact walks it passes by (not marked) as all of them less those it
    // enters.
    WalkCounts m_ContactWalkSums[2][AVATARS_MAX + 4] = {};
    // When the rounds last predicted each listed position (a stamp of a past run holds nothing).
    MotionStamp m_Predictions[AVATARS_MAX] = {};
    // Of each slot, its index in the level order (kNotInLevelOrder for none); level-order
    // positions below m_uStaleEnd may hold prediction stamps that no longer hold and are not in
    // the memo's touched list; the epoch those stamps were taken in.
    static constexpr uint16_t kNotInLevelOrder = 0xFFFF;
    uint16_t m_uLevelIndexOf[AVATARS_MAX] = {};
    bool m_bLevelIndexed = false;
    uint32_t m_uStaleEnd = 0;
    uint64_t m_uStaleEpoch = 0;
    // Positions touched below the levels being predicted, waiting for their level (OwePrediction):
    // a list per level-order bucket (linked through m_uOwedNext, ended by kNotInLevelOrder), each
    // position's bucket, and whether it waits.
    uint16_t m_uOwedHead[AVATARS_MAX + 4] = {};
    uint16_t m_uOwedNext[AVATARS_MAX] = {};
    uint16_t m_uBucketOf[AVATARS_MAX] = {};
    bool m_bOwed[AVATARS_MAX] = {};
    // No bucket above this one has a position waiting.
    uint32_t m_uOwedTop = 0;
    // Of each pass, the walks of the level-order positions with candidates, by walk id; those of
    // level-order bucket b (a level, as m_uLevelStart has them) at ids [m_uWalkStart[pass][b],
    // m_uWalkStart[pass][b + 1]).
    RoundWalk m_RoundWalks[2 * kWalksPerPass] = {};
    uint16_t m_uWalkStart[2][AVATARS_MAX + 4] = {};
    uint32_t m_uCandidateFirst[AVATARS_MAX][2] = {};
    uint32_t m_uCandidateEnd[AVATARS_MAX][2] = {};
    uint64_t m_uHandlerCalls = 0;
    uint64_t m_uCandidateHandlerCalls = 0;
    bool m_bCandidatesValid = false;
    // Whether any listed avatar had a link when the rounds started, and the handler calls then.
    bool m_bRoundLinks = false;
    uint64_t m_uRoundLinkHandlerCalls = 0;
    // Counts every check and link solve that may have changed a body: a contact round or
    // prediction pass that adds none found everything as it left it, so the ones after it would
    // repeat it exactly (every test a known miss or a contact that changes nothing) and are left
    // out.
    uint64_t m_uStepChanges = 0;
    // Counts the contacts that changed nothing (each walk of the rounds starts it again): not
    // changes, but a walk of the rounds with one holds for its restitution only.
    uint64_t m_uQuietContacts = 0;
    // Of each check, the prediction passes' last quiet contact (RunPredictionCheck), and of each
    // listed position their last walk that changed nothing (EndQuietWalk): the tick after it and
    // the counts it added (a stamp of a past run holds nothing).
    struct QuietCount
    {
        MotionStamp stamp;
        WalkCounts counts;
    };
    QuietCount m_QuietPredictionContacts[kCheckBufferSize] = {};
    QuietCount m_QuietPredictionWalks[AVATARS_MAX] = {};
    // Of each body slot, the prediction passes' last miss of the land (an epoch of 0 holds none),
    // and the land's pose at the end of the passes.
    LandMiss m_LandMisses[AVATARS_MAX] = {};
    LandTestPose m_HeldLandPose = {};
    // Whether circles defer their rotations (SetAngleInStep), and the slots that owe one.
    bool m_bDeferRotations = false;
    bool m_bRotationOwed[AVATARS_MAX] = {};
    // Of each slot, whether its last land check tested missed: only such a body is asked whether
    // it is clear of the land (one resting on it would pay for the question in vain).
    bool m_bMissedLand[AVATARS_MAX] = {};
    // Of each slot, the last answer of IsClearOfLandWhereHeaded the land gate asked for, or a
    // one-step land test's miss, with the predicted position's bits and the epoch it holds for:
    // the rounds ask a body again at a position its prediction left as it was (two asks in five),
    // or at which the prediction passes' land walk tested it.
    struct LandGateAnswer
    {
        uint64_t uEpoch;
        uint64_t uAt;
        bool bClear;
    };
    LandGateAnswer m_LandGateAnswers[AVATARS_MAX] = {};
    uint16_t m_uOwedRotations[AVATARS_MAX] = {};
    uint32_t m_uOwedRotationCount = 0;

    // Interactions of the current step.
    Interaction m_Interactions[INTERACTIONS_MAX];
    uint32_t m_nInteractionCount = 0;
    bool m_bCanAppendInteractions = false;
    int32_t m_nInteractionStats[kIS_Count] = {};
};
