// Landscape objects: counts from quantities and placed objects, spacing, columns that hold no
// surface, theme objects, sentry alliances, the lists' capacities, the same decisions from the
// same seed, the round's scenery built from the match specification alone, and the previews of
// the random-landscape screen.

#include "Grubs/Landscape/tests/LandscapeManTestSupport.h"
#include "Grubs/Physics/tests/CompiledShapeSupport.h"
#include "Grubs/tests/MatchSpecTestSupport.h"
#include "Grubs/tests/MeshDoubles.h"

#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Landscape/LandData.h"
#include "Grubs/Landscape/PreviewLandData.h"
#include "Grubs/Match/SchemeValueMapping.h"
#include "Grubs/Physics/Anchor.h"
#include "Grubs/Physics/DynamicWaterEmitterMan.h"
#include "Grubs/World/RandomLandObjectMan.h"
#include "Grubs/World/SceneryMan.h"

#include "QelScript/QelScript.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Land data with quantities and placed mines, sentry guns and physics objects as a test sets them.
class TestLandData : public LandData
{
public:
    uint32_t GetSeed() const override { return 1; }
    uint32_t GetLandType() const override { return 0; }
    uint32_t GetThemeHash() const override { return 0; }
    bool IsFortMatch() const override { return false; }
    bool GetOptionFlag1() const override { return false; }
    bool GetOptionFlag2() const override { return false; }
    bool GetOptionFlag3() const override { return false; }
    bool IsCavern() const override { return false; }
    // Mines alone decide this. Placed sentry guns or physics objects do not make the land count as
    // having placed objects.
    bool HasPlacedObjects() const override { return !mines.empty(); }
    // The size equals that of the landscape the fixture creates, 2048 x 1024, so columns chosen
    // from this data fall on real pixels.
    uint32_t GetWidth() const override { return 2048; }
    uint32_t GetHeight() const override { return 1024; }
    uint32_t GetMineQuantity() const override { return uMines; }
    uint32_t GetBarrelQuantity() const override { return uBarrels; }
    uint32_t GetPhysicsObjectQuantity() const override { return uPhysics; }
    // Magnets are set to Lots in every test, yet the expected totals contain none: the 13 records
    // of the seed test are 6 mines, 4 barrels and 3 physics objects.
    uint32_t GetMagnetQuantity() const override { return kQuantity_Lots; }
    bool HasWater() const override { return false; }
    uint32_t GetMaskVariant() const override { return 0; }

    uint32_t GetMineCount() const override { return static_cast<uint32_t>(mines.size()); }
    // The indexed getters do no range check, so a caller has to stay below the matching count.
    XVector2f GetMinePosition(uint32_t i) const override { return mines[i]; }
    uint32_t GetSentryGunCount() const override { return static_cast<uint32_t>(sentryAlliances.size()); }
    XVector2f GetSentryGunPosition(uint32_t) const override { return {300.0f, 100.0f}; }
    int32_t GetSentryGunFacing(uint32_t) const override { return 1; }
    uint8_t GetSentryGunAlliance(uint32_t i) const override { return sentryAlliances[i]; }
    uint32_t GetPhysicsObjectCount() const override { return static_cast<uint32_t>(meshes.size()); }
    uint8_t GetPhysicsObjectMeshIndex(uint32_t i) const override { return meshes[i]; }
    // Objects stand 200 units apart from x 100 on, so object 1 is at x 300, which the preview test
    // relies on.
    XVector2f GetPhysicsObjectPosition(uint32_t i) const override { return {100.0f + 200.0f * static_cast<float>(i), 50.0f}; }

    // With every quantity at None a test gets random objects only of the kinds it raises itself.
    uint32_t uMines = kQuantity_None, uBarrels = kQuantity_None, uPhysics = kQuantity_None;
    std::vector<XVector2f> mines;
    std::vector<uint8_t> sentryAlliances;
    std::vector<uint8_t> meshes;
};

// A 2048 x 1024 pixel landscape whose ground is flat at pixel height 324, the scheme's value
// tables, a fresh match specification and a task manager in its logical pass.
class RandomLandObjectTest : public GrubsTest::MatchSpecTest
{
protected:
    // The value tables and the number of alliances are set before anything is spawned. With two
    // alliances, alliance 1 is in the match and alliance 2 is not, which the sentry gun test uses.
    void SetUp() override
    {
        MatchSpecTest::SetUp();
        SchemeValueMapping::Initialise();
        MatchSpec::SetNumAlliances(2);
        man->Start();
        man->CreateLandscape(2048, 1024);
        // Rows count from the top, so land from row 700 down leaves 1024 - 700 = 324 pixels of
        // ground, the height expected of objects placed on the surface.
        Build([](int, int row) { return row >= 700; });
        objects = new RandomLandObjectMan();
        // The pointer is static and refers to a member of this fixture, so TearDown has to reset
        // it before the member goes.
        RandomLandObjectMan::SetLandData(&land);
        TakeReports();
    }
    void TearDown() override
    {
        RandomLandObjectMan::SetLandData(nullptr);
        // The flag is static as well. A test that failed before using it up would otherwise make
        // the next test's round skip its spawning.
        RandomLandObjectMan::SetSkipSpawn(false);
        objects = nullptr;
        man = nullptr;
        SchemeValueMapping::Shutdown();
        MatchSpecTest::TearDown();
    }
    // Replaces the whole terrain: isLand is asked with column and row, and a test may call this
    // again to change the ground between two spawns.
    template <typename IsLand>
    void Build(const IsLand& isLand)
    {
        LandscapeTest::BuildPixels(man->GetLandscape().GetSpanArray(), 2048, 1024, isLand);
    }
    // Returns copies in the order they were decided, so they stay valid when the next spawn
    // replaces the list.
    std::vector<LandObjectRecord> OfKind(uint32_t eKind) const
    {
        std::vector<LandObjectRecord> records;
        for (const LandObjectRecord& record : objects->GetObjects())
            if (record.m_Kind == eKind) records.push_back(record);
        return records;
    }

    ::LandscapeManTest::LandscapeManScope scope;
    // Members are initialised in the order of declaration, so the scope above exists before the
    // landscape manager is made. Moving this line above it would break that.
    QelPtr<LandscapeMan> man = ::LandscapeManTest::MakeLandscapeMan();
    QelPtr<RandomLandObjectMan> objects;
    TestLandData land;
};

TEST_F(RandomLandObjectTest, RandomObjectsMakeUpTheQuantityLessThePlacedOnesAndNeverCrowd)
{
    // Random mines fill the gap up to the quantity's number. Lots means 6, so 4 placed ones leave
    // 2 to draw and none leaves 6. Some with 4 placed draws nothing more, and None without placed
    // mines gives an empty list.
    const struct
    {
        uint32_t uQuantity;
        size_t placed, expectedMines;
    } cases[] = {
        {LandData::kQuantity_None, 0, 0},
        {LandData::kQuantity_Some, 4, 4},
        {LandData::kQuantity_Lots, 4, 6},
        {LandData::kQuantity_Lots, 0, 6},
    };
    for (const auto& c : cases) {
        land.uMines = c.uQuantity;
        land.mines.assign(c.placed, XVector2f{0.0f, 0.0f});  // at x 0: spacing ignores them
        objects->SpawnObjects();
        EXPECT_EQ(OfKind(kLandObject_Mine).size(), c.expectedMines) << c.uQuantity << " " << c.placed;
    }

    land.mines.clear();
    land.uBarrels = LandData::kQuantity_Lots;
    land.uPhysics = LandData::kQuantity_Lots;
    objects->SpawnObjects();
    ASSERT_EQ(OfKind(kLandObject_Barrel).size(), 4u);
    const std::vector<LandObjectRecord> physics = OfKind(kLandObject_PhysicsObject);
    ASSERT_EQ(physics.size(), 3u);
    const std::vector<LandObjectRecord>& all = objects->GetObjects();
    // Each pair is compared once, across all kinds. The gap is measured along x alone and must
    // reach the sum of both half widths, so two neighbours may touch but not overlap.
    for (size_t i = 0; i < all.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            const float fGap = std::fabs(all[i].m_Position[0] - all[j].m_Position[0]);
            EXPECT_GE(fGap, RandomLandObjectMan::GetHalfWidth(all[i].m_Kind) + RandomLandObjectMan::GetHalfWidth(all[j].m_Kind))
                << all[i].m_Kind << " " << all[j].m_Kind;
        }
    }
    // Theme objects without repeats, rotations within (r - 0.5) x 2.4.
    EXPECT_NE(physics[0].m_ValueA, physics[1].m_ValueA);
    EXPECT_NE(physics[1].m_ValueA, physics[2].m_ValueA);
    EXPECT_NE(physics[0].m_ValueA, physics[2].m_ValueA);
    for (const LandObjectRecord& record : physics) {
        EXPECT_LT(record.m_ValueA, 5u);
        // A random r from 0 to 1 gives (0 - 0.5) x 2.4 = -1.2 at one end and 1.2 at the other.
        EXPECT_LE(std::fabs(record.m_Rotation), 1.2f);
        // The ground is flat, so the expected height is the same in any column: 324 pixels
        // converted to world units.
        EXPECT_FLOAT_EQ(record.m_Position[1], 324.0f * man->GetLandscape().GetUnitsPerPixelY());
    }
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(RandomLandObjectTest, RandomPhysicsObjectsTakeFreeThemeObjectsAndSurfacelessColumnsPlaceNothing)
{
    land.uPhysics = LandData::kQuantity_Lots;
    // Lots means three physics objects, and four are placed. The surplus is kept and no random one
    // is added.
    land.meshes = {0, 2, 3, 4};
    objects->SpawnObjects();
    EXPECT_EQ(OfKind(kLandObject_PhysicsObject).size(), 4u) << "the placed ones exceed the random count";
    // One placed object leaves two to draw. Both must avoid theme object 2, which is taken, and
    // each other.
    land.meshes = {2};
    objects->SpawnObjects();
    const std::vector<LandObjectRecord> physics = OfKind(kLandObject_PhysicsObject);
    ASSERT_EQ(physics.size(), 3u);
    EXPECT_NE(physics[1].m_ValueA, 2u);
    EXPECT_NE(physics[2].m_ValueA, 2u);
    EXPECT_NE(physics[1].m_ValueA, physics[2].m_ValueA);

    // Every column from 60 to 1988 empty, or solid from top to bottom.
    land.meshes.clear();
    land.uMines = land.uBarrels = LandData::kQuantity_Lots;
    // A column needs a change between land and air to have a surface. Neither terrain has one, so
    // the spawn gives up on every object and ends with an empty list and no report.
    for (bool bFull : {false, true}) {
        Build([bFull](int, int) { return bFull; });
        objects->SpawnObjects();
        EXPECT_TRUE(objects->GetObjects().empty()) << bFull;
    }
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(RandomLandObjectTest, TheMatchSpecificationGetsTheListsWithinTheirCapacities)
{
    // A count left over from earlier must not survive: with all quantities at None the list is
    // written as empty, not left at 3.
    MatchSpec::SetNumMinePositions(3);
    objects->SpawnObjects();
    objects->SetMatchSpecObjectPositions();
    EXPECT_EQ(MatchSpec::GetNumMinePositions(), 0u) << "nothing decided, nothing listed";
    EXPECT_EQ(MatchSpec::GetNumPhysicsObjects(), 0u);

    // Eight placed mines for a list of six; a sentry gun whose alliance is not in the match.
    for (int i = 0; i < 8; ++i) land.mines.push_back({10.0f * static_cast<float>(i + 1), 5.0f});
    // Alliance 1 is in the match of two and is kept. Alliances 2 and 255 are not, and both are
    // stored as 7.
    land.sentryAlliances = {1, 2, 255};
    objects->SpawnObjects();
    objects->SetMatchSpecObjectPositions();
    // The first six mines are taken in order, so the last kept one is index 5 at x 10 x 6 = 60.
    // The two left over cause one report together, not one each.
    ASSERT_EQ(MatchSpec::GetNumMinePositions(), 6u);
    EXPECT_EQ(MatchSpec::GetMinePosition(5).x, 60.0f);
    ASSERT_EQ(MatchSpec::GetNumSentryGuns(), 3u);
    EXPECT_EQ(MatchSpec::GetSentryGunAlliance(0), 1);
    EXPECT_EQ(MatchSpec::GetSentryGunAlliance(1), 7);
    EXPECT_EQ(MatchSpec::GetSentryGunAlliance(2), 7);
    EXPECT_EQ(MatchSpec::GetSentryGunFacing(0), 1u);
    const std::vector<GrubsTest::Report> reports = TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, "Count <= size");
}

// A stored match started again: the round keeps the objects its specification holds (decided
// by its landscape screen from another stream) rather than drawing its own, for that one round.
TEST_F(RandomLandObjectTest, UnderTheSkipSpawnFlagOneRoundKeepsTheSpecificationsObjects)
{
    // With Lots a normal round would draw six mines, so a count of two afterwards shows that the
    // drawing was skipped.
    land.uMines = LandData::kQuantity_Lots;
    MatchSpec::SetNumMinePositions(2);
    MatchSpec::SetMinePosition(0, {400.0f, 80.0f});
    MatchSpec::SetMinePosition(1, {900.0f, 90.0f});
    RandomLandObjectMan::SetSkipSpawn(true);
    // FinaliseObjects clears the flag as it honours it, which limits the effect to this one round.
    objects->FinaliseObjects();
    ASSERT_EQ(MatchSpec::GetNumMinePositions(), 2u);
    EXPECT_EQ(MatchSpec::GetMinePosition(1).x, 900.0f);
    EXPECT_TRUE(objects->GetObjects().empty()) << "nothing drawn";
    EXPECT_FALSE(RandomLandObjectMan::IsSkipSpawn());

    // The same call without the flag replaces the two stored mines by six drawn ones.
    objects->FinaliseObjects();
    EXPECT_EQ(MatchSpec::GetNumMinePositions(), 6u) << "the next round decides its own";
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(RandomLandObjectTest, OneSeedOverOneLandscapeDecidesTheSameRecordsBitForBit)
{
    land.uMines = land.uBarrels = land.uPhysics = LandData::kQuantity_Lots;
    std::vector<std::vector<LandObjectRecord>> runs;
    for (int i = 0; i < 2; ++i) {
        // Seeding again before each run puts the random stream back to the same start. Without it
        // the second run would go on where the first ended.
        scope.tasks->SeedLogicalRandom(777);
        objects->SpawnObjects();
        runs.push_back(objects->GetObjects());
    }
    ASSERT_EQ(runs[0].size(), 13u);
    // The records are compared as raw bytes, so every byte of them, not just the fields a test
    // reads, has to come out the same.
    EXPECT_EQ(std::memcmp(runs[0].data(), runs[1].data(), runs[0].size() * sizeof(LandObjectRecord)), 0);
    scope.tasks->SeedLogicalRandom(778);
    objects->SpawnObjects();
    EXPECT_NE(std::memcmp(runs[0].data(), objects->GetObjects().data(), runs[0].size() * sizeof(LandObjectRecord)), 0);
}

// ---- The round's scenery from the match specification ----------------------------------------

class LandObjectCreationTest : public PhysicsTest::CompiledShapeTest
{
protected:
    // The specification in force is swapped out first and put back in TearDown. The scenery and
    // emitter managers are started before a test creates objects, since anchors go into scenery
    // slots and emitters attach to them.
    void SetUp() override
    {
        CompiledShapeTest::SetUp();
        MatchSpec::Swap(*m_pOutside);
        // The landscape is empty, so no ground touches the anchors.
        Start(512, 512, [](int, int) { return false; });
        // The shape is stored before the template that names it is parsed and added.
        StoreShape("AnchorShape", PhysicsTest::BoxImage(16, 4.0f, 4.0f));
        man->AddDescriptor(PhysicsTest::ParseTemplate(PhysicsTest::ShapeTemplateText("Anchor", "AnchorShape", 5.0f)));
        scenery = new SceneryMan();
        scenery->Start();
        emitters = new DynamicWaterEmitterMan();
        emitters->Start();
        objects = new RandomLandObjectMan();
    }
    void TearDown() override
    {
        objects = nullptr;
        emitters = nullptr;
        scenery = nullptr;
        MatchSpec::Swap(*m_pOutside);
        CompiledShapeTest::TearDown();
    }
    // Two anchors: 0 turns with moment 3, 1 does not; a link between them and one naming an
    // object past the list; an emitter on anchor 1.
    static void Describe()
    {
        // This describes the objects in the specification alone. Nothing exists in the world until
        // CreateMatchObjects runs, which lets the peer test write the description out before
        // building from it.
        MatchSpec::SetNumPhysicsObjects(2);
        for (uint32_t i = 0; i < 2; ++i) {
            // The anchors land at x 50 and 150, both at height 100.
            MatchSpec::SetPhysicsObjectPosition(i, {50.0f + 100.0f * static_cast<float>(i), 100.0f});
            MatchSpec::SetPhysicsObjectMeshIndex(i, 255);
            MatchSpec::SetPhysicsObjectIsAnchor(i, true);
            MatchSpec::SetPhysicsObjectIsVisible(i, true);
            // Everything else is the same for both anchors apart from their position, so
            // differences between them come from this setting.
            MatchSpec::SetPhysicsObjectAllowRotation(i, i == 0);
            MatchSpec::SetPhysicsObjectMoment(i, 3.0f);
            MatchSpec::SetPhysicsObjectAnchorTorque(i, 2.0f);
            MatchSpec::SetPhysicsObjectMaxMotorSpeed(i, 1.0f);
        }
        MatchSpec::SetNumPhysicsLinks(2);
        MatchSpec::SetPhysicsLinkObject1(0, 0);
        MatchSpec::SetPhysicsLinkObject2(0, 1);
        // The anchors are 100 units apart, so the link starts within its limits of 90 and 110.
        MatchSpec::SetPhysicsLinkMinLength(0, 90.0f);
        MatchSpec::SetPhysicsLinkMaxLength(0, 110.0f);
        MatchSpec::SetPhysicsLinkObject1(1, 0);
        // Only objects 0 and 1 exist, so index 15 refers to nothing and this link has to be
        // skipped.
        MatchSpec::SetPhysicsLinkObject2(1, 15);
        MatchSpec::SetNumWaterEmitters(1);
        MatchSpec::SetWaterEmitterObject(0, 1);
        MatchSpec::SetWaterEmitterRate(0, 5.0f);
        MatchSpec::SetWaterEmitterPosition(0, {150.0f, 90.0f});
    }

    QelPtr<SceneryMan> scenery;
    QelPtr<DynamicWaterEmitterMan> emitters;
    QelPtr<RandomLandObjectMan> objects;

private:
    // SetUp and TearDown each swap with this image, so after the second swap the specification
    // from before the test is back.
    std::unique_ptr<MatchSpecImage> m_pOutside = std::make_unique<MatchSpecImage>();
};

TEST_F(LandObjectCreationTest, AnchorsLinksAndEmittersComeFromTheSpecificationAndBadIndicesAreSkipped)
{
    Describe();
    QelAssertCapture capture;
    objects->CreateMatchObjects();

    // The two anchors take the scenery slots 19 and 20 in the order of the specification. Slot 0,
    // for a physics object, stays empty.
    const Anchor* pTurning = static_cast<const Anchor*>(scenery->GetSlotObject(19));
    const Anchor* pFixed = static_cast<const Anchor*>(scenery->GetSlotObject(20));
    // The handles tested here are the slot number with 0x10000 set above it, so 19 becomes
    // 0x10013.
    ASSERT_TRUE(scenery->IsHandleValid(19 | 0x10000u) && scenery->IsHandleValid(20 | 0x10000u));
    EXPECT_FALSE(scenery->IsHandleValid(0 | 0x10000u)) << "no physics object slot";
    EXPECT_FLOAT_EQ(pTurning->GetAvatar().GetPosition().x, 50.0f);
    // Both anchors are given a moment of 3, but only the one allowed to rotate has the cog sound.
    EXPECT_EQ(pTurning->GetObjectLive().m_CogSound, 1);
    EXPECT_EQ(pFixed->GetObjectLive().m_CogSound, 0);
    EXPECT_FLOAT_EQ(pTurning->GetAnchorLive().m_MotorTorque, 2.0f);
    EXPECT_EQ(pTurning->GetObjectLive().m_Invulnerable, 1);
    EXPECT_EQ(pFixed->GetObjectLive().m_Invulnerable, 1);
    // Two links are described and one is made. The bad one is reported and does not stop the
    // emitter from being created afterwards.
    EXPECT_EQ(man->GetActiveLinkCount(), 1u) << "the link naming object 15 is skipped";
    EXPECT_EQ(pFixed->GetObjectLive().m_WaterEmitterId, 0x0001005Eu);
    EXPECT_TRUE(capture.Saw("PhysicsObjectCache[uObject1] && PhysicsObjectCache[uObject2]"));
}

TEST_F(LandObjectCreationTest, APeerReadingTheSpecificationBuildsTheSameScenery)
{
    Describe();
    const std::string form = GrubsTest::WriteForm();
    objects->CreateMatchObjects();
    // The host's scenery state is kept as plain bytes, so the comparison with the peer covers all
    // that the manager saves.
    std::vector<uint8_t> host(scenery->GetDataSize());
    scenery->SaveLiveData(host.data());
    // The positions are copied now, because the objects holding them are destroyed before the
    // peer's world is built.
    std::vector<XVector2f> hostPositions;
    for (uint32_t i = 19; i < 21; ++i) hostPositions.push_back(scenery->GetSlotObject(i)->GetAvatar().GetPosition());

    // The peer: a fresh world and the specification through its binary form.
    scenery = nullptr;
    emitters = nullptr;
    scenery = new SceneryMan();
    scenery->Start();
    emitters = new DynamicWaterEmitterMan();
    emitters->Start();
    MatchSpecImage blank;
    // With a blank specification in force, whatever the peer builds has to come from the form read
    // next.
    MatchSpec::Swap(blank);
    ASSERT_EQ(GrubsTest::ReadForm(form), S_OK);
    objects->CreateMatchObjects();
    std::vector<uint8_t> peer(scenery->GetDataSize());
    scenery->SaveLiveData(peer.data());
    EXPECT_EQ(host, peer);
    for (uint32_t i = 19; i < 21; ++i) {
        // The coordinates are compared exactly, not within a tolerance, since host and peer are to
        // build identical worlds.
        EXPECT_EQ(scenery->GetSlotObject(i)->GetAvatar().GetPosition().x, hostPositions[i - 19].x);
        EXPECT_EQ(scenery->GetSlotObject(i)->GetAvatar().GetPosition().y, hostPositions[i - 19].y);
    }
}

}  // namespace

namespace {

// The random-landscape screen's previews: the themes "Orchard" and "Alpine" and the physics-object
// group "Crate", a resource manager that knows the preview meshes, and a round that shows the
// screen (or not).
class LandObjectPreviewTest : public RandomLandObjectTest
{
protected:
    void SetUp() override
    {
        RandomLandObjectTest::SetUp();
        ThemeMan::ResetState();
        groups = new ResourceGroupMan();
        std::string text = "Groups { Orchard { Type = Theme; Theme { } } Alpine { Type = Theme; Theme { } }"
                                 " Crate { Type = PhysicsObject; } }";
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(text.data(), static_cast<uint32_t>(text.size()));
        groups->LoadScriptLibrary(pStream, "scripts:/Scripts/Test.txt");
        preview.m_ThemeHash = QelScript::HashName("Orchard");
        // The global land data pointer is kept and restored in TearDown, because it is about to
        // point at a member of this fixture.
        m_pSavedLand = g_LandData;
        g_LandData = &preview;
        // The fake manager can make just the meshes named here. A request for any other name
        // fails, which the tests use to provoke reports.
        for (const char* pszName : {"3DLandMine", "3DBarrel", "3DElectroMagnet", "FE_SentryGun", "3DPlugholePayload",
                                    "OrchardPhysObj0", "AlpinePhysObj0", "PhysObj_Anchor_Metal", "Crate_Wood"})
            grm->resources[pszName] = {};
        // An instance does not carry its mesh name, so it is noted by address when the instance is
        // made; the tests look names up there.
        grm->prepare = [this](const std::string& name, GrubsTest::FakeMeshInstance& instance) { names[&instance] = name; };
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(grm));
    }
    void TearDown() override
    {
        // The previews are released first, while the resource manager that made them is still
        // registered.
        objects->ReleasePreviews();
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(grm));
        g_LandData = m_pSavedLand;
        groups = nullptr;
        ThemeMan::ResetState();
        RandomLandObjectTest::TearDown();
    }
    // A round of its own, showing the random-landscape screen or not.
    static void OpenRound(bool bGeneratorScreen)
    {
        // The flag is set on round 0 after the specification is built and before the round is
        // opened.
        GrubsTest::BuildConsistentSpec(2, 1, 1);
        MatchSpec::SetRoundFlag3(0, bGeneratorScreen);
        MatchSpec::OpenRound();
    }
    // The result is null for a slot without a preview, so callers that are not sure of one have to
    // test it.
    GrubsTest::FakeMeshInstance* Preview(uint32_t eKind, uint32_t uSlot) const
    {
        return static_cast<GrubsTest::FakeMeshInstance*>(objects->GetPreview(eKind, uSlot));
    }

    QelPtr<ResourceGroupMan> groups;
    PreviewLandData preview;
    QelPtr<GrubsTest::FakeGraphicalResourceManager> grm = new GrubsTest::FakeGraphicalResourceManager;
    std::map<const GrubsTest::FakeMeshInstance*, std::string> names;

private:
    LandData* m_pSavedLand = nullptr;
};

TEST_F(LandObjectPreviewTest, OnlyTheGeneratorScreensRoundMakesThePreviewsParkedAndHidden)
{
    OpenRound(false);
    objects->Start();
    objects->ApplyTheme();
    EXPECT_TRUE(grm->made.empty()) << "a match round shows no previews";

    OpenRound(true);
    // Without a registered resource manager Start has nothing to make meshes with. Earlier reports
    // are cleared so that silence here can be credited to this call.
    Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(grm));
    TakeReports();
    objects->Start();
    EXPECT_TRUE(TakeReports().empty()) << "headless there is nothing to show";
    Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(grm));

    // Taking one mesh away shows that a missing one costs only its own kind: the other kinds still
    // get all their previews.
    grm->resources.erase("FE_SentryGun");
    objects->Start();
    const struct
    {
        uint32_t eKind;
        size_t made;
        float turn;
    } kinds[] = {{kLandObject_Mine, 6, 0.0f},     {kLandObject_Barrel, 4, 0.0f},    {kLandObject_Magnet, 3, -1.5707964f},
                 {kLandObject_Plughole, 3, -1.5707964f}, {kLandObject_SentryGun, 0, 0.0f}};
    for (const auto& kind : kinds) {
        for (uint32_t i = 0; i < RandomLandObjectMan::GetPreviewCount(kind.eKind); ++i) {
            const GrubsTest::FakeMeshInstance* pPreview = Preview(kind.eKind, i);
            // Checked in both directions: a slot below the number made must hold a preview, and
            // one at or above it must not. All sentry gun slots are therefore empty.
            ASSERT_EQ(pPreview != nullptr, i < kind.made) << kind.eKind << " " << i;
            if (!pPreview) continue;
            EXPECT_EQ(pPreview->position, (std::vector<float>{384.0f, 240.0f, 0.0f}));
            EXPECT_EQ(pPreview->scale, (std::vector<float>{1.0f, 1.0f, 1.0f}));
            EXPECT_FALSE(pPreview->visible);
            EXPECT_EQ(pPreview->layers, "Main:Landscape,ForegroundShadow:Shadow");
            // Magnets and plug holes are turned by a quarter circle about y. For the other kinds
            // no rotation is set at all, which is why the list is empty and not three zeros.
            if (kind.turn != 0.0f) EXPECT_EQ(pPreview->rotation, (std::vector<float>{0.0f, kind.turn, 0.0f}));
            else EXPECT_TRUE(pPreview->rotation.empty());
        }
    }
    // 6 mines, 4 barrels, 3 magnets and 3 plug holes make 16. The three sentry guns are missing
    // from the sum and give one report each.
    EXPECT_EQ(grm->made.size(), 16u);
    const std::vector<GrubsTest::Report> reports = TakeReports();
    EXPECT_EQ(std::count(reports.begin(), reports.end(),
                         GrubsTest::Report{"Failed to create mesh instance", "RandomLandObjectMan"}),
              3);
}

// The random-landscape screen draws its previews from the weapons bundle, which the screen has
// loaded: each kind's mesh must be one of its resources, or the screen reports every preview of
// the kind and shows none.
TEST(LandObjectPreviewMeshes, EveryPreviewMeshIsAResourceOfTheShippedWeaponsBundle)
{
    // This reads the real content file, not the fake resources, so a mesh renamed in the bundle is
    // noticed here.
    std::ifstream file(QEL_CONTENT_DIR "/bundles/Weapons.bdl.txt");
    ASSERT_TRUE(file) << QEL_CONTENT_DIR "/bundles/Weapons.bdl.txt";
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The search is for literal text, spacing and order of the fields included. A change in how
    // the bundle is written out fails this test even if the meshes are still there.
    for (const char* pszMesh : {"3DLandMine", "3DBarrel", "3DElectroMagnet", "FE_SentryGun", "3DPlugholePayload"})
        EXPECT_NE(text.find(std::string("Resource { Name = \"") + pszMesh + "\"; Kind = \"Mesh\";"), std::string::npos) << pszMesh;
}

TEST_F(LandObjectPreviewTest, PreviewsStandOnTheDecidedObjectsAndFollowTheTheme)
{
    OpenRound(true);
    objects->Start();
    land.mines = {{20.0f, 60.0f}, {40.0f, 70.0f}};
    // Theme objects use the indices 0 to 4, so 5 is the first physics-object group, "Crate", with
    // the mesh "Crate_Wood". Index 9 would be the fifth group where only one exists.
    land.meshes = {0, 255, 5, 9};  // a theme object, the anchor, "Crate", a group past the list
    objects->PreviewObjects(&land);

    for (uint32_t i = 0; i < 6; ++i) {
        const GrubsTest::FakeMeshInstance* pMine = Preview(kLandObject_Mine, i);
        // Two mines are decided, so previews 0 and 1 are shown on them, and the remaining four
        // stay hidden rather than being destroyed.
        EXPECT_EQ(pMine->visible, i < 2) << i;
        if (i < 2) { EXPECT_EQ(pMine->position, (std::vector<float>{land.mines[i].x, land.mines[i].y, 0.0f})); }
    }
    // Empty slots are left out, so the failed fourth object does not appear in the list, whereas a
    // preview that exists but is not visible is marked "hidden".
    const auto physicsNames = [&] {
        std::vector<std::string> shown;
        for (uint32_t i = 0; i < RandomLandObjectMan::kMaxPreviews; ++i)
            if (const GrubsTest::FakeMeshInstance* pPreview = Preview(kLandObject_PhysicsObject, i))
                shown.push_back(names[pPreview] + (pPreview->visible ? "" : " hidden"));
        return shown;
    };
    EXPECT_EQ(physicsNames(), (std::vector<std::string>{"OrchardPhysObj0", "PhysObj_Anchor_Metal", "Crate_Wood"}));
    // Object 1 is the anchor, at x 100 + 200 = 300. Its rotation is set explicitly, to zero.
    EXPECT_EQ(Preview(kLandObject_PhysicsObject, 1)->position, (std::vector<float>{300.0f, 50.0f, 0.0f}));
    EXPECT_EQ(Preview(kLandObject_PhysicsObject, 1)->rotation, (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(TakeReports(), (std::vector<GrubsTest::Report>{{"Failed to create preview mesh instance", "RandomLandObjectMan"}}))
        << "\"_Wood\" of a group past the list names no mesh";

    // A new theme on the screen: only the theme's own objects change their mesh.
    preview.m_ThemeHash = QelScript::HashName("Alpine");
    // The theme is read again from the land data in use, so changing the hash has no effect on the
    // meshes until this call.
    objects->ApplyTheme();
    EXPECT_EQ(physicsNames(), (std::vector<std::string>{"AlpinePhysObj0", "PhysObj_Anchor_Metal", "Crate_Wood"}));

    // Hiding keeps the instances, so they can still be asked for their state. FinaliseObjects
    // below goes further and releases them.
    objects->HidePreviews();
    EXPECT_FALSE(Preview(kLandObject_Mine, 0)->visible);
    EXPECT_FALSE(Preview(kLandObject_PhysicsObject, 0)->visible);
    objects->FinaliseObjects();
    EXPECT_EQ(Preview(kLandObject_Mine, 0), nullptr) << "the match lets the previews go";
    // All four placed objects reach the specification, including the one whose preview could not
    // be made.
    EXPECT_EQ(MatchSpec::GetNumPhysicsObjects(), 4u);
}

}  // namespace
