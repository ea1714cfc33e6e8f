/*
 * Decides where a round's mines, barrels, magnets, physics objects, links, water emitters, sentry
 * guns and plugholes lie, shows previews of them and builds the real ones. Data runs one way: land
 * data becomes records in m_Objects, placed ones first and random ones after; the records are
 * written to the match specification; CreateMatchObjects builds from the specification alone.
 * m_bSpawned marks a list that is already decided, so FinaliseObjects stores what a preview
 * showed. A physics object's place among its own kind is the number by which links and emitters
 * name it.
 */
#include "Grubs/World/RandomLandObjectMan.h"

#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Landscape/LandData.h"
#include "Grubs/Landscape/LandscapeMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/SchemeValueMapping.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Physics/Anchor.h"
#include "Grubs/Physics/DynamicWaterEmitterMan.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/PhysicsObject.h"
#include "Grubs/World/SceneryMan.h"

#include "QelScript/Datum.h"
#include "XBase/QelAssert.h"
#include "app/IXResourceManagers.h"
#include "app/TaskManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(RandomLandObjectMan, BaseManager, XEntityClass, &CLSID_RandomLandObjectMan);

namespace {

// Indexed by kind, in world units: half the room a kind takes sideways. Two objects are too close
// when their distance is below the sum of both values, so a mine (5) and a barrel (9) need 14
// between them. The order must follow the kind constants, as in the other tables here.
constexpr float kHalfWidths[kLandObject_Count] = {0.0f, 5.0f, 9.0f, 12.0f, 50.0f, 0.0f, 0.0f, 50.0f, 9.0f};
// The most of each kind that SetMatchSpecObjectPositions writes. The building code caps its
// payload and physics object counts with the same table, and the 15 for physics objects also sizes
// the cache in CreateMatchObjects.
constexpr uint32_t kListLimits[kLandObject_Count] = {0, 6, 4, 3, 15, 8, 2, 3, 3};
constexpr float kFirstColumn = 60.0f;
// With the first column this spans landscape columns 60 to 1988 for random numbers from 0 to 1,
// which keeps random objects off the outer edges.
constexpr float kColumnRange = 1928.0f;
constexpr float kSurfaceLimit = 1024.0f;
constexpr const char* kLandCogTurnSound = "Fracas/Contraptions/CogTurn";
// Indexed by the level's quantity setting. Entry 0 has no word, and RandomCount returns before it
// would look one up.
constexpr const char* kQuantityWords[LandData::kQuantity_Num] = {nullptr, "few", "some", "lots"};

// Previews: how many of a kind, their mesh (the physics objects' is built per object), and the
// order and failure text of their creation.
constexpr uint32_t kPreviewCounts[kLandObject_Count] = {0, 6, 4, 3, 15, 0, 0, 3, 3};
// The kinds with a null entry have no fixed mesh. Links and water emitters also have a preview
// count of 0 and are not shown at all.
constexpr const char* kPreviewMeshes[kLandObject_Count] = {
    nullptr, "3DLandMine", "3DBarrel", "3DElectroMagnet", nullptr, nullptr, nullptr, "FE_SentryGun", "3DPlugholePayload"};
// Physics objects are missing from this list because their mesh depends on the object's index and
// the theme. MakePhysicsObjectPreviews makes them when they are shown.
constexpr struct
{
    uint32_t eKind;
    const char* pszFailure;
    bool bTurned;  // turned by (0, -pi/2, 0)
} kPreviewCreation[] = {
    {kLandObject_Mine, "Failed to mesh instance", false},
    {kLandObject_Barrel, "Failed to mesh instance", false},
    {kLandObject_Magnet, "Failed to mesh instance", true},
    {kLandObject_Plughole, "Failed to create mesh instance", true},
    {kLandObject_SentryGun, "Failed to create mesh instance", false},
};
constexpr float kPreviewTurn = -1.5707964f;
// New previews wait here, hidden, until ShowPreviews moves them to a record's position.
constexpr float kPreviewParkX = 384.0f;
constexpr float kPreviewParkY = 240.0f;

// Headless there is nothing to show and nothing to report.
bool HasPreviewGraphics()
{
    return FindGameService<IXGraphicalResourceManager>(CLSID_XGraphicalResourceManager, IID_IXGraphicalResourceManager) !=
           nullptr;
}

// Placement draws from the task manager's logical random numbers. The order of the draws is part
// of the result: one more or one fewer shifts what later draws give. Without a task manager the
// value is 0.
float RandomFloat()
{
    TaskManager* pTasks = TaskManager::GetInstance();
    QELASSERT(pTasks != 0);
    return pTasks ? pTasks->LogicalRandomFloat() : 0.0f;
}

uint32_t RandomBelow(uint32_t n)
{
    TaskManager* pTasks = TaskManager::GetInstance();
    QELASSERT(pTasks != 0);
    return pTasks ? pTasks->LogicalRandomBelow(n) : 0;
}

// The scheme's value for the level's word: few, some or lots.
template <eSchemeValue Map>
uint32_t RandomCount(uint32_t uQuantity)
{
    // Quantity 0 asks for no random objects, and a value past the table would read beyond its end.
    if (uQuantity == 0 || uQuantity >= LandData::kQuantity_Num) return 0;
    return static_cast<uint32_t>(SchemeValueMapping::GetMapping<Map>().FindByName(kQuantityWords[uQuantity]));
}

LandObjectRecord Blank(uint32_t eKind)
{
    LandObjectRecord record;
    // Clears every field, so a record only needs the values its kind uses. Placed objects rely on
    // this for their third coordinate, which SetPosition does not touch.
    std::memset(&record, 0, sizeof record);
    record.m_Kind = eKind;
    return record;
}

void SetPosition(LandObjectRecord& record, const XVector2f& at)
{
    record.m_Position[0] = at.x;
    record.m_Position[1] = at.y;
}

XVector2f Position(const LandObjectRecord& record)
{
    return {record.m_Position[0], record.m_Position[1]};
}

}  // namespace

RandomLandObjectMan::RandomLandObjectMan()
{
    if (c_pTheInstance != nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    c_pTheInstance = this;
}

RandomLandObjectMan::~RandomLandObjectMan()
{
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

uint32_t RandomLandObjectMan::GetPreviewCount(uint32_t eKind)
{
    return eKind < kLandObject_Count ? kPreviewCounts[eKind] : 0;
}

IXMeshInstance* RandomLandObjectMan::GetPreview(uint32_t eKind, uint32_t uSlot) const
{
    // An unknown kind has a count of 0, so the test fails before the array is indexed.
    return uSlot < GetPreviewCount(eKind) ? static_cast<IXMeshInstance*>(m_apPreviews[eKind][uSlot]) : nullptr;
}

float RandomLandObjectMan::GetHalfWidth(uint32_t eKind)
{
    return eKind < kLandObject_Count ? kHalfWidths[eKind] : 0.0f;
}

uint32_t RandomLandObjectMan::GetListLimit(uint32_t eKind)
{
    return eKind < kLandObject_Count ? kListLimits[eKind] : 0;
}

// ---- Deciding --------------------------------------------------------------------------------

void RandomLandObjectMan::SpawnObjects()
{
    m_Objects.clear();
    // Tells AddRandomObjects which of the theme's objects the level already placed, so that random
    // ones prefer the others.
    bool themeUsed[kThemeObjects] = {};
    if (const LandData* pLand = s_pLandData) {
        AddPlacedObjects(*pLand, themeUsed);
        AddRandomObjects(*pLand, themeUsed);
    }
    // Set even without land data: an empty list is also a decision, and FinaliseObjects will not
    // spawn again.
    m_bSpawned = true;
}

// Copies the level's own objects into records, kind by kind and in the level's order. That order
// matters: links and emitters refer to physics objects by number, and these numbers hold only
// while the placed physics objects come before any random ones.
void RandomLandObjectMan::AddPlacedObjects(const LandData& land, bool (&themeUsed)[kThemeObjects])
{
    for (uint32_t i = 0; i < land.GetMineCount(); ++i) {
        LandObjectRecord record = Blank(kLandObject_Mine);
        SetPosition(record, land.GetMinePosition(i));
        m_Objects.push_back(record);
    }
    for (uint32_t i = 0; i < land.GetBarrelCount(); ++i) {
        LandObjectRecord record = Blank(kLandObject_Barrel);
        SetPosition(record, land.GetBarrelPosition(i));
        m_Objects.push_back(record);
    }
    for (uint32_t i = 0; i < land.GetMagnetCount(); ++i) {
        LandObjectRecord record = Blank(kLandObject_Magnet);
        SetPosition(record, land.GetMagnetPosition(i));
        record.m_ValueA = land.GetMagnetPolarity(i);
        m_Objects.push_back(record);
    }
    for (uint32_t i = 0; i < land.GetPhysicsObjectCount(); ++i) {
        LandObjectRecord record = Blank(kLandObject_PhysicsObject);
        SetPosition(record, land.GetPhysicsObjectPosition(i));
        record.m_Rotation = land.GetPhysicsObjectRotation(i);
        record.m_ValueA = land.GetPhysicsObjectMeshIndex(i);
        // Three yes/no values packed into one field; SetMatchSpecObjectPositions takes them apart
        // with the same masks.
        record.m_ValueB = (land.GetPhysicsObjectIsAnchor(i) ? kPhysicsFlag_Anchor : 0u) |
                          (land.GetPhysicsObjectIsVisible(i) ? kPhysicsFlag_Visible : 0u) |
                          (land.GetPhysicsObjectAllowRotation(i) ? kPhysicsFlag_AllowRotation : 0u);
        // The slots are fixed by use: 0 torque, 1 top motor speed, 2 flip interval, 3 flip angle,
        // 4 moment. SetMatchSpecObjectPositions reads them back by these numbers, so both places
        // must change together.
        record.m_Parameters[0] = land.GetPhysicsObjectAnchorTorque(i);
        record.m_Parameters[1] = land.GetPhysicsObjectMaxMotorSpeed(i);
        record.m_Parameters[2] = land.GetPhysicsObjectAnchorFlipInterval(i);
        record.m_Parameters[3] = land.GetPhysicsObjectAnchorFlipAngle(i);
        record.m_Parameters[4] = land.GetPhysicsObjectMoment(i);
        // Only the theme's own objects are tracked. An index at or above kThemeObjects is an
        // anchor or a resource group and would fall outside the array.
        if (record.m_ValueA < kThemeObjects) themeUsed[record.m_ValueA] = true;
        m_Objects.push_back(record);
    }
    for (uint32_t i = 0; i < land.GetPhysicsLinkCount(); ++i) {
        LandObjectRecord record = Blank(kLandObject_PhysicsLink);
        // A link has no place of its own: the position field holds the offset at its first object
        // and m_Second the offset at its second.
        SetPosition(record, land.GetPhysicsLinkOffset1(i));
        const XVector2f second = land.GetPhysicsLinkOffset2(i);
        record.m_Second[0] = second.x;
        record.m_Second[1] = second.y;
        record.m_ValueA = static_cast<uint32_t>(land.GetPhysicsLinkObject1(i));
        record.m_ValueB = static_cast<uint32_t>(land.GetPhysicsLinkObject2(i));
        record.m_Parameters[0] = land.GetPhysicsLinkMinLength(i);
        record.m_Parameters[1] = land.GetPhysicsLinkMaxLength(i);
        record.m_Parameters[2] = land.GetPhysicsLinkSmallTension(i);
        record.m_Parameters[3] = land.GetPhysicsLinkBigTension(i);
        m_Objects.push_back(record);
    }
    for (uint32_t i = 0; i < land.GetWaterEmitterCount(); ++i) {
        LandObjectRecord record = Blank(kLandObject_WaterEmitter);
        SetPosition(record, land.GetWaterEmitterPosition(i));
        const XVector2f velocity = land.GetWaterEmitterVelocity(i);
        record.m_Second[0] = velocity.x;
        record.m_Second[1] = velocity.y;
        // A negative object number wraps in the cast, so -1 is stored as 0xFFFFFFFF.
        // CreateMatchObjects passes over an emitter with that value without a report.
        record.m_ValueA = static_cast<uint32_t>(land.GetWaterEmitterObject(i));
        record.m_Parameters[0] = land.GetWaterEmitterSpread(i);
        record.m_Parameters[1] = land.GetWaterEmitterRate(i);
        m_Objects.push_back(record);
    }
    for (uint32_t i = 0; i < land.GetSentryGunCount(); ++i) {
        LandObjectRecord record = Blank(kLandObject_SentryGun);
        SetPosition(record, land.GetSentryGunPosition(i));
        uint32_t uAlliance = land.GetSentryGunAlliance(i);
        // An alliance that does not take part in this match becomes 7, the value for a gun that
        // belongs to nobody.
        if (uAlliance >= MatchSpec::GetNumAlliances()) uAlliance = 7;
        // The alliance sits in bits 0 to 2 and the facing in bit 3: alliance 2 with facing 1 gives
        // 2 + 8 = 10.
        record.m_ValueA = (uAlliance & 7u) | (land.GetSentryGunFacing(i) == 1 ? 8u : 0u);
        m_Objects.push_back(record);
    }
    for (uint32_t i = 0; i < land.GetPlugholeCount(); ++i) {
        LandObjectRecord record = Blank(kLandObject_Plughole);
        SetPosition(record, land.GetPlugholePosition(i));
        m_Objects.push_back(record);
    }
}

// Fills up mines, barrels and physics objects to the number the scheme gives for the level's
// quantity word. The other kinds keep a random count of 0, so the loop adds none of them.
void RandomLandObjectMan::AddRandomObjects(const LandData& land, bool (&themeUsed)[kThemeObjects])
{
    uint32_t randomCounts[kLandObject_Count] = {};
    randomCounts[kLandObject_Mine] = RandomCount<kSchemeValue_Mines>(land.GetMineQuantity());
    randomCounts[kLandObject_Barrel] = RandomCount<kSchemeValue_Barrels>(land.GetBarrelQuantity());
    randomCounts[kLandObject_PhysicsObject] = RandomCount<kSchemeValue_PhysicsObjects>(land.GetPhysicsObjectQuantity());
    const uint32_t placedCounts[kLandObject_Count] = {0,
                                                       land.GetMineCount(),
                                                       land.GetBarrelCount(),
                                                       land.GetMagnetCount(),
                                                       land.GetPhysicsObjectCount(),
                                                       land.GetPhysicsLinkCount(),
                                                       land.GetWaterEmitterCount(),
                                                       land.GetSentryGunCount(),
                                                       land.GetPlugholeCount()};

    for (uint32_t eKind = kLandObject_Mine; eKind < kLandObject_Count; ++eKind) {
        // Placed objects count towards the total: with 5 wanted and 2 placed, 3 are added. The
        // comparison comes first because the counts are unsigned, and 2 - 5 would wrap to a huge
        // number.
        const uint32_t uWanted = randomCounts[eKind] > placedCounts[eKind] ? randomCounts[eKind] - placedCounts[eKind] : 0;
        for (uint32_t n = 0; n < uWanted; ++n) {
            // The search sees the records added so far, so each new object keeps its distance from
            // the earlier ones. Mines alone ask for flat ground.
            const XVector3f at = FindRandomPosition(eKind, eKind == kLandObject_Mine);
            // Negative coordinates mean that no place was found. The rest of this kind is given
            // up, and the loop goes on with the next kind.
            if (at.x < 0.0f || at.y < 0.0f) break;
            LandObjectRecord record = Blank(eKind);
            record.m_Position[0] = at.x;
            record.m_Position[1] = at.y;
            record.m_Position[2] = at.z;
            if (eKind == kLandObject_PhysicsObject) {
                // A tilt between -1.2 and 1.2 radians for random numbers from 0 to 1.
                record.m_Rotation = (RandomFloat() - 0.5f) * 2.4f;
                uint32_t uFree = 0;
                for (bool bUsed : themeUsed) uFree += bUsed ? 0 : 1;
                uint32_t uMesh = 0;
                if (uFree > 0) {
                    // Picks among the unused objects by counting only those. With object 0 used, a
                    // pick of 0 skips it and lands on object 1. When none is free, nothing is
                    // drawn and object 0 is repeated.
                    uint32_t uPick = RandomBelow(uFree);
                    for (uint32_t i = 0; i < kThemeObjects; ++i) {
                        if (themeUsed[i]) continue;
                        if (uPick-- == 0) {
                            uMesh = i;
                            break;
                        }
                    }
                    themeUsed[uMesh] = true;
                }
                record.m_ValueA = uMesh;
            } else if (eKind != kLandObject_Mine && eKind != kLandObject_Barrel) {
                QelAssertFailed(__FILE__, __LINE__, "false");
            }
            m_Objects.push_back(record);
        }
    }
}

// Tries random columns until one has ground, room and a low enough landing height. Returns world
// coordinates, or (-1, -1, 0) without a landscape or after kPositionTries failed tries. Every try
// draws one random number, also when the column is then rejected.
XVector3f RandomLandObjectMan::FindRandomPosition(uint32_t eKind, bool bRequireFlat) const
{
    LandscapeMan* pMan = LandscapeMan::GetInstance();
    if (!pMan) return {-1.0f, -1.0f, 0.0f};
    const BaseLandscape& land = pMan->GetLandscape();
    const float fHalfWidth = GetHalfWidth(eKind);
    for (uint32_t uTry = 0; uTry < kPositionTries; ++uTry) {
        const float fColumn = kFirstColumn + RandomFloat() * kColumnRange;
        // The column is in landscape pixels, but records hold world units. The crowding test below
        // needs the world value, the landscape queries need the column.
        const float x = fColumn * land.GetUnitsPerPixelX();
        // Checked first, before the loop over the records and the search for a landing height.
        if (land.IsColumnUniform(fColumn)) continue;
        bool bCrowded = false;
        for (const LandObjectRecord& record : m_Objects) {
            // Only the sideways distance counts, so nothing is placed above or below another
            // object. Records at x 0 or less are passed over.
            if (record.m_Position[0] > 0.0f &&
                std::fabs(record.m_Position[0] - x) < GetHalfWidth(record.m_Kind) + fHalfWidth) {
                bCrowded = true;
                break;
            }
        }
        if (bCrowded) continue;
        const float fHeight = pMan->FindLandingHeight(fColumn, bRequireFlat);
        if (fHeight < 0.0f) continue;
        // Heights are compared in pixels and scaled to world units only on return. The half width
        // is kept free below the limit: a physics object (50) needs a height under 974, a mine (5)
        // one under 1019. A height that fails leads to another try.
        if (fHeight < kSurfaceLimit - fHalfWidth) return {x, fHeight * land.GetUnitsPerPixelY(), 0.0f};
    }
    return {-1.0f, -1.0f, 0.0f};
}

// ---- The match specification -----------------------------------------------------------------

void RandomLandObjectMan::SetMatchSpecObjectPositions() const
{
    // Works in two passes: the first counts each kind and sets the list sizes, the second fills
    // the entries. The specification thus has its final, limited counts before any position is
    // written.
    uint32_t counts[kLandObject_Count] = {};
    for (const LandObjectRecord& record : m_Objects) {
        if (record.m_Kind < kLandObject_Count) ++counts[record.m_Kind];
    }
    // Land data from a level or a shared landscape may place more than the lists hold: the
    // surplus of a kind is dropped, with one report.
    bool bOver = false;
    for (uint32_t eKind = kLandObject_Mine; eKind < kLandObject_Count; ++eKind) {
        if (counts[eKind] > kListLimits[eKind]) {
            counts[eKind] = kListLimits[eKind];
            bOver = true;
        }
    }
    if (bOver) QelAssertFailed(__FILE__, __LINE__, "Count <= size");
    MatchSpec::SetNumMinePositions(counts[kLandObject_Mine]);
    MatchSpec::SetNumBarrelPositions(counts[kLandObject_Barrel]);
    MatchSpec::SetNumMagnets(counts[kLandObject_Magnet]);
    MatchSpec::SetNumSentryGuns(counts[kLandObject_SentryGun]);
    MatchSpec::SetNumPlugHolePositions(counts[kLandObject_Plughole]);
    MatchSpec::SetNumPhysicsObjects(counts[kLandObject_PhysicsObject]);
    MatchSpec::SetNumPhysicsLinks(counts[kLandObject_PhysicsLink]);
    MatchSpec::SetNumWaterEmitters(counts[kLandObject_WaterEmitter]);

    // One running index per kind, so the records may lie in any order and each list still fills
    // from 0 without gaps.
    uint32_t next[kLandObject_Count] = {};
    for (const LandObjectRecord& record : m_Objects) {
        if (record.m_Kind == kLandObject_None || record.m_Kind >= kLandObject_Count) {
            QelAssertFailed(__FILE__, __LINE__,
                            "!\"Unhandled landscape object in RandomLandObjectMan::SetMatchSpecObjectPositions()\"");
            continue;
        }
        const uint32_t i = next[record.m_Kind];
        // Drops the surplus in list order: of 7 mines the first 6 are kept and the seventh is
        // skipped. Random objects stand behind placed ones and so are the first to go.
        if (i >= counts[record.m_Kind]) continue;
        ++next[record.m_Kind];
        const XVector2f at = Position(record);
        switch (record.m_Kind) {
            case kLandObject_Mine: MatchSpec::SetMinePosition(i, at); break;
            case kLandObject_Barrel: MatchSpec::SetBarrelPosition(i, at); break;
            case kLandObject_Plughole: MatchSpec::SetPlugHolePosition(i, at); break;
            case kLandObject_Magnet:
                MatchSpec::SetMagnetPosition(i, at);
                MatchSpec::SetMagnetPolarity(i, static_cast<uint8_t>(record.m_ValueA));
                break;
            case kLandObject_SentryGun:
                MatchSpec::SetSentryGunPosition(i, at);
                // Undoes the packing: a value of 10 gives facing 1 and alliance 2.
                MatchSpec::SetSentryGunFacing(i, (record.m_ValueA >> 3) & 1u);
                MatchSpec::SetSentryGunAlliance(i, static_cast<uint8_t>(record.m_ValueA & 7u));
                break;
            case kLandObject_PhysicsObject:
                MatchSpec::SetPhysicsObjectPosition(i, at);
                MatchSpec::SetPhysicsObjectRotation(i, record.m_Rotation);
                MatchSpec::SetPhysicsObjectMeshIndex(i, record.m_ValueA);
                MatchSpec::SetPhysicsObjectIsAnchor(i, (record.m_ValueB & kPhysicsFlag_Anchor) != 0);
                MatchSpec::SetPhysicsObjectIsVisible(i, (record.m_ValueB & kPhysicsFlag_Visible) != 0);
                MatchSpec::SetPhysicsObjectAllowRotation(i, (record.m_ValueB & kPhysicsFlag_AllowRotation) != 0);
                MatchSpec::SetPhysicsObjectMoment(i, record.m_Parameters[4]);
                MatchSpec::SetPhysicsObjectAnchorTorque(i, record.m_Parameters[0]);
                MatchSpec::SetPhysicsObjectAnchorFlipInterval(i, record.m_Parameters[2]);
                MatchSpec::SetPhysicsObjectAnchorFlipAngle(i, record.m_Parameters[3]);
                MatchSpec::SetPhysicsObjectMaxMotorSpeed(i, record.m_Parameters[1]);
                break;
            case kLandObject_PhysicsLink:
                MatchSpec::SetPhysicsLinkObject1(i, record.m_ValueA);
                MatchSpec::SetPhysicsLinkObject2(i, record.m_ValueB);
                // The offsets at the two objects that AddPlacedObjects kept as position and second
                // point.
                MatchSpec::SetPhysicsLinkPoint1(i, at);
                MatchSpec::SetPhysicsLinkPoint2(i, {record.m_Second[0], record.m_Second[1]});
                MatchSpec::SetPhysicsLinkMinLength(i, record.m_Parameters[0]);
                MatchSpec::SetPhysicsLinkMaxLength(i, record.m_Parameters[1]);
                MatchSpec::SetPhysicsLinkSmallTension(i, record.m_Parameters[2]);
                MatchSpec::SetPhysicsLinkBigTension(i, record.m_Parameters[3]);
                break;
            case kLandObject_WaterEmitter:
                MatchSpec::SetWaterEmitterObject(i, record.m_ValueA);
                MatchSpec::SetWaterEmitterSpread(i, record.m_Parameters[0]);
                MatchSpec::SetWaterEmitterRate(i, record.m_Parameters[1]);
                MatchSpec::SetWaterEmitterPosition(i, at);
                MatchSpec::SetWaterEmitterVelocity(i, {record.m_Second[0], record.m_Second[1]});
                break;
            default: break;
        }
    }
}

// Closes the deciding phase: the object list goes into the match specification and the previews go
// away. CreateMatchObjects reads that specification, so it has to run after this.
void RandomLandObjectMan::FinaliseObjects()
{
    if (s_bSkipSpawn) {
        // The flag works once. This call leaves the object positions in the specification as they
        // are, and the next one decides again.
        s_bSkipSpawn = false;
    } else {
        // A list made for a preview is kept; spawning again would draw new random places that
        // differ from what was shown.
        if (!m_bSpawned) SpawnObjects();
        SetMatchSpecObjectPositions();
    }
    ReleasePreviews();
    // Makes the next round decide afresh instead of storing this round's list again.
    m_bSpawned = false;
}

// ---- Previews --------------------------------------------------------------------------------------

void RandomLandObjectMan::CreatePreviewMeshes()
{
    // Cleared before the early return, so a list from an earlier preview is dropped even when no
    // meshes are made.
    m_bSpawned = false;
    if (!MatchSpec::GetCurrentRoundRoundFlag3() || !HasPreviewGraphics()) return;
    for (const auto& creation : kPreviewCreation) {
        for (uint32_t i = 0; i < kPreviewCounts[creation.eKind]; ++i) {
            QelPtr<IXMeshInstance> pPreview;
            if (XFAILED(BaseMesh::CreateResourceInstance(kPreviewMeshes[creation.eKind], kPreviewLayers, pPreview))) {
                QelAssertFailed(__FILE__, __LINE__, creation.pszFailure);
                // One mesh that fails costs only its own slot. ShowPreviews copes with empty
                // slots.
                continue;
            }
            pPreview->SetPosition(kPreviewParkX, kPreviewParkY, 0.0f);
            pPreview->SetScale(1.0f, 1.0f, 1.0f);
            pPreview->SetVisible(false);
            if (creation.bTurned) pPreview->SetRotation(0.0f, kPreviewTurn, 0.0f);
            m_apPreviews[creation.eKind][i] = pPreview;
        }
    }
}

// Pairs the records of one kind with that kind's slots in order: the first record gets slot 0, the
// second slot 1. Records beyond the slots are not shown.
void RandomLandObjectMan::ShowPreviews(uint32_t eKind)
{
    const uint32_t uCount = GetPreviewCount(eKind);
    uint32_t uNext = 0;
    for (const LandObjectRecord& record : m_Objects) {
        if (record.m_Kind != eKind || uNext >= uCount) continue;
        if (IXMeshInstance* pPreview = m_apPreviews[eKind][uNext]) {
            pPreview->SetPosition(record.m_Position[0], record.m_Position[1], record.m_Position[2]);
            pPreview->SetVisible(true);
        }
        // Moves on even when the slot is empty, so a missing mesh does not shift the later records
        // to other slots.
        ++uNext;
    }
    // Slots left over from an earlier, longer list are hidden but kept for the next preview.
    for (; uNext < uCount; ++uNext)
        if (IXMeshInstance* pPreview = m_apPreviews[eKind][uNext]) pPreview->SetVisible(false);
}

// Turns a mesh index into a resource name. Below kThemeObjects it numbers the theme's own objects;
// from there on it counts resource groups, so kThemeObjects + 2 is group 2. The anchor's value is
// tested first so that it is not taken for a group.
XString RandomLandObjectMan::PreviewMeshOf(uint32_t uMesh)
{
    XString name;
    if (uMesh == kAnchorMesh) {
        name = "PhysObj_Anchor_Metal";
    } else if (uMesh < kThemeObjects) {
        char szName[128];
        std::snprintf(szName, sizeof szName, "%sPhysObj%u", ThemeMan::GetThemeName(), uMesh);
        name = szName;
    } else {
        const QelScript::Datum* pGroup =
            uMesh - kThemeObjects < ResourceGroupMan::GetGroupCount(kResourceType_PhysicsObject)
                ? ResourceGroupMan::GetGroup(kResourceType_PhysicsObject, uMesh - kThemeObjects)
                : nullptr;
        if (pGroup) name = pGroup->GetName().CStr();
        name.Append("_Wood");
    }
    return name;
}

// Rebuilds these previews on every call, since another list or theme needs other meshes. Slots
// that are no longer used are released, not just hidden; without graphics that is all of them.
void RandomLandObjectMan::ShowPhysicsObjectPreviews()
{
    const uint32_t uUsed = HasPreviewGraphics() ? MakePhysicsObjectPreviews() : 0;
    for (uint32_t i = uUsed; i < kMaxPreviews; ++i) m_apPreviews[kLandObject_PhysicsObject][i] = nullptr;
}

// Fills the slots from 0 and returns how many it took; the caller releases the ones after that.
uint32_t RandomLandObjectMan::MakePhysicsObjectPreviews()
{
    uint32_t uNext = 0;
    for (const LandObjectRecord& record : m_Objects) {
        if (record.m_Kind != kLandObject_PhysicsObject || uNext >= kMaxPreviews) continue;
        const XString name = PreviewMeshOf(record.m_ValueA);
        if (name.IsEmpty()) {
            QelAssertFailed(__FILE__, __LINE__, "!MeshName.IsEmpty()");
            continue;
        }
        // The slot is taken before the mesh is made, so a failed creation leaves an empty slot
        // that still counts as used. An empty name, in contrast, takes none.
        QelPtr<IXMeshInstance>& pSlot = m_apPreviews[kLandObject_PhysicsObject][uNext++];
        // Lets go of the old mesh first, so that it does not stay on show at its former place if
        // the new one cannot be made.
        pSlot = nullptr;
        if (XFAILED(BaseMesh::CreateResourceInstance(name.CStr(), kPreviewLayers, pSlot))) {
            QelAssertFailed(__FILE__, __LINE__, "Failed to create preview mesh instance");
            continue;
        }
        pSlot->SetPosition(record.m_Position[0], record.m_Position[1], record.m_Position[2]);
        pSlot->SetVisible(true);
        pSlot->SetRotation(0.0f, 0.0f, record.m_Rotation);
    }
    return uNext;
}

void RandomLandObjectMan::HidePreviews()
{
    for (auto& kind : m_apPreviews)
        for (QelPtr<IXMeshInstance>& pPreview : kind)
            if (pPreview) pPreview->SetVisible(false);
}

void RandomLandObjectMan::ReleasePreviews()
{
    for (auto& kind : m_apPreviews)
        for (QelPtr<IXMeshInstance>& pPreview : kind) pPreview = nullptr;
}

bool RandomLandObjectMan::HasPreviews() const
{
    for (const auto& kind : m_apPreviews)
        for (const QelPtr<IXMeshInstance>& pPreview : kind)
            if (pPreview) return true;
    return false;
}

// Decides a new list for the given land data and shows it. The data must be set first because
// SpawnObjects reads it from there. The list then stays marked as spawned for FinaliseObjects.
void RandomLandObjectMan::PreviewObjects(LandData* pLandData)
{
    SetLandData(pLandData);
    SpawnObjects();
    ShowMinePreviews();
    ShowBarrelPreviews();
    ShowMagnetPreviews();
    ShowPhysicsObjectPreviews();
    ShowSentryGunPreviews();
    ShowPlugholePreviews();
}

void RandomLandObjectMan::ApplyTheme()
{
    // The records hold mesh indices, not names, so a theme change keeps the places and only swaps
    // the meshes. Without any preview there is nothing to swap.
    if (HasPreviews()) ShowPhysicsObjectPreviews();
}

// ---- Building the round's objects -------------------------------------------------------------

XString RandomLandObjectMan::DescriptorOf(uint32_t uMesh)
{
    // The counterpart of PreviewMeshOf for the real object: the same index ranges, but the result
    // is a template name for the scenery manager. An index that leads nowhere is reported and
    // gives an empty name, which CreatePhysicsObject answers with null.
    XString name;
    if (uMesh == kAnchorMesh) {
        name = "Anchor";
    } else if (uMesh < kThemeObjects) {
        const QelScript::Datum* pList = ThemeMan::GetPhysicsObjects();
        const QelScript::Datum* pEntry = pList && uMesh < pList->GetCount() ? pList->GetAt(uMesh) : nullptr;
        // A theme entry may carry the template as its value; an entry without a value uses its own
        // name.
        if (pEntry) name = pEntry->GetValue().IsEmpty() ? pEntry->GetName().CStr() : pEntry->GetValue().CStr();
    } else if (uMesh - kThemeObjects < ResourceGroupMan::GetGroupCount(kResourceType_PhysicsObject)) {
        if (const QelScript::Datum* pGroup = ResourceGroupMan::GetGroup(kResourceType_PhysicsObject, uMesh - kThemeObjects))
            name = pGroup->GetName().CStr();
    }
    if (name.IsEmpty()) QelAssertFailed(__FILE__, __LINE__, "!sDescriptor.IsEmpty()");
    return name;
}

// Builds entry i of the specification's physics objects, as a plain object or as a motor-driven
// anchor. Returns null without a scenery manager, a template name or a spawned object; the caller
// keeps that null in the cache.
PhysicsObject* RandomLandObjectMan::CreatePhysicsObject(uint32_t i)
{
    SceneryMan* pScenery = SceneryMan::GetInstance();
    const XString descriptor = DescriptorOf(MatchSpec::GetPhysicsObjectMeshIndex(i));
    if (!pScenery || descriptor.IsEmpty()) return nullptr;
    const XVector2f at = MatchSpec::GetPhysicsObjectPosition(i);
    const float fRotation = MatchSpec::GetPhysicsObjectRotation(i);
    const bool bAllowRotation = MatchSpec::GetPhysicsObjectAllowRotation(i);
    if (!MatchSpec::GetPhysicsObjectIsAnchor(i)) {
        PhysicsObject* pObject = pScenery->SpawnTemplateObject(descriptor.CStr(), fRotation, 0.0f, 1, at);
        // The work inertia can only be set on a valid avatar. Objects that may turn keep the
        // inertia they were spawned with.
        if (pObject && !bAllowRotation && pObject->GetAvatar().IsValid()) pObject->GetAvatar().SetWorkInertia(-1.0f);
        return pObject;
    }
    Anchor* pAnchor = pScenery->SpawnTemplateAnchor(descriptor.CStr(), at, fRotation, MatchSpec::GetPhysicsObjectIsVisible(i));
    if (!pAnchor) return nullptr;
    const float fMoment = MatchSpec::GetPhysicsObjectMoment(i);
    if (!bAllowRotation) {
        if (pAnchor->GetAvatar().IsValid()) pAnchor->GetAvatar().SetWorkInertia(-1.0f);
    } else if (fMoment > 0.0f) {
        if (pAnchor->GetAvatar().IsValid()) pAnchor->GetAvatar().SetWorkInertia(fMoment);
        pAnchor->SetSpinSound(kLandCogTurnSound);
    }
    pAnchor->SetMotorSpeed(MatchSpec::GetPhysicsObjectAnchorTorque(i), MatchSpec::GetPhysicsObjectMaxMotorSpeed(i), true);
    pAnchor->SetMotorFlipInterval(false, MatchSpec::GetPhysicsObjectAnchorFlipInterval(i),
                                  MatchSpec::GetPhysicsObjectAnchorFlipAngle(i));
    pAnchor->SetInvulnerable(true);
    return pAnchor;
}

// Drops the payload kinds from the specification. Each takes one extra byte: the polarity for a
// magnet, the packed alliance and facing for a sentry gun, 0 for mines and plugholes. Barrels go
// through a call that needs the position only.
void RandomLandObjectMan::DropPayloads()
{
    PayloadMan* pPayloads = PayloadMan::GetInstance();
    if (!pPayloads) return;
    // Counts come from the host, a replay or a user landscape: no list is read past its capacity.
    auto count = [](uint32_t uCount, uint32_t eKind) { return std::min(uCount, kListLimits[eKind]); };
    for (uint32_t i = 0; i < count(MatchSpec::GetNumMinePositions(), kLandObject_Mine); ++i)
        pPayloads->DropPlacedPayload(kEquip_Mine, kPayload_Mine, MatchSpec::GetMinePosition(i), 0);
    for (uint32_t i = 0; i < count(MatchSpec::GetNumBarrelPositions(), kLandObject_Barrel); ++i)
        pPayloads->DropRandom(MatchSpec::GetBarrelPosition(i));
    for (uint32_t i = 0; i < count(MatchSpec::GetNumMagnets(), kLandObject_Magnet); ++i)
        pPayloads->DropPlacedPayload(kEquip_Electromagnet, kPayload_Electromagnet, MatchSpec::GetMagnetPosition(i),
                                     MatchSpec::GetMagnetPolarity(i));
    for (uint32_t i = 0; i < count(MatchSpec::GetNumSentryGuns(), kLandObject_SentryGun); ++i) {
        // The team in bits 0-2 (beyond them: nobody's), the facing in bit 3.
        const uint8_t uAlliance = std::min<uint8_t>(MatchSpec::GetSentryGunAlliance(i), 7);
        const uint8_t uFacing = MatchSpec::GetSentryGunFacing(i) == 1 ? 8 : 0;
        pPayloads->DropPlacedPayload(kEquip_SentryGun, kPayload_SentryGun, MatchSpec::GetSentryGunPosition(i),
                                     static_cast<uint8_t>(uAlliance | uFacing));
    }
    for (uint32_t i = 0; i < count(MatchSpec::GetNumPlugHolePositions(), kLandObject_Plughole); ++i)
        pPayloads->DropPlacedPayload(kEquip_PlugHole, kPayload_PlugHole, MatchSpec::GetPlugHolePosition(i), 0);
}

// Builds the round from the match specification and does not look at m_Objects, so positions that
// came from elsewhere are handled alike. Physics objects must exist before links and emitters,
// which attach to them by number.
void RandomLandObjectMan::CreateMatchObjects() const
{
    DropPayloads();
    const uint32_t uObjects = std::min(MatchSpec::GetNumPhysicsObjects(), kListLimits[kLandObject_PhysicsObject]);
    PhysicsObject* cache[kListLimits[kLandObject_PhysicsObject]] = {};
    // A failed object leaves its null entry in place. Closing the gap would make every later link
    // and emitter number point to the wrong object.
    for (uint32_t i = 0; i < uObjects; ++i) cache[i] = CreatePhysicsObject(i);

    // Object indices come from the host, a replay or a user landscape: one past the list names
    // no object.
    auto cached = [&](uint32_t uIndex) { return uIndex < uObjects ? cache[uIndex] : nullptr; };
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    for (uint32_t i = 0; i < MatchSpec::GetNumPhysicsLinks(); ++i) {
        PhysicsObject* pFirst = cached(MatchSpec::GetPhysicsLinkObject1(i));
        PhysicsObject* pSecond = cached(MatchSpec::GetPhysicsLinkObject2(i));
        // A link needs both ends with a valid avatar, because it is made from the avatars'
        // identifiers. A broken one is reported and the others are still made.
        if (!pFirst || !pSecond || !pFirst->GetAvatar().IsValid() || !pSecond->GetAvatar().IsValid()) {
            QelAssertFailed(__FILE__, __LINE__, "PhysicsObjectCache[uObject1] && PhysicsObjectCache[uObject2]");
            continue;
        }
        if (pPhysics)
            pPhysics->AddLink(pFirst->GetAvatar().GetIdent(), pSecond->GetAvatar().GetIdent(),
                              MatchSpec::GetPhysicsLinkMinLength(i), MatchSpec::GetPhysicsLinkMaxLength(i),
                              MatchSpec::GetPhysicsLinkSmallTension(i), MatchSpec::GetPhysicsLinkBigTension(i), false, 2,
                              MatchSpec::GetPhysicsLinkPoint1(i), MatchSpec::GetPhysicsLinkPoint2(i));
    }

    DynamicWaterEmitterMan* pEmitters = DynamicWaterEmitterMan::GetInstance();
    for (uint32_t i = 0; i < MatchSpec::GetNumWaterEmitters(); ++i) {
        const uint32_t uObject = MatchSpec::GetWaterEmitterObject(i);
        // This value marks an emitter that belongs to no object. It is passed over before the
        // lookup, so it causes no report.
        if (uObject == 0xFFFFFFFFu) continue;
        PhysicsObject* pObject = cached(uObject);
        if (!pObject) {
            QelAssertFailed(__FILE__, __LINE__, "PhysicsObjectCache[uObject]");
            continue;
        }
        // Tested after the object, so a wrong object number is reported even when there is no
        // emitter manager.
        if (!pEmitters) continue;
        const uint32_t uHandle =
            pEmitters->SpawnEmitter(MatchSpec::GetWaterEmitterSpread(i), MatchSpec::GetWaterEmitterRate(i), 0.0f, 0.0f,
                                    false, MatchSpec::GetWaterEmitterPosition(i), MatchSpec::GetWaterEmitterVelocity(i));
        // An emitter that could not be spawned has no handle to attach; the object simply goes
        // without it.
        if (uHandle != kInvalidWaterHandle) pObject->AttachWaterEmitter(uHandle);
    }
}
