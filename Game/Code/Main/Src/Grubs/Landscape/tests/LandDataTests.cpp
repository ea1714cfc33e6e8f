// The land data: the match's own answers from the round, the preview record's settings, lists,
// comparison and copy, and its packed form as peers exchange it, hostile forms included.

#include "Grubs/tests/MatchSpecTestSupport.h"

#include "Grubs/Game/GameOptions.h"
#include "Grubs/Landscape/LandGenData.h"
#include "Grubs/Landscape/PreviewLandData.h"
#include "Grubs/Match/SchemeValueMapping.h"

#include "Landscape/BaseLandscape.h"
#include "QelScript/Datum.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using GrubsTest::MatchSpecTest;

// Covers both forms of LandData: g_LandGenData, which answers live from the match's round and
// landscape, and PreviewLandData, a record with settings and lists of its own. The value mapping
// that turns a round's numbers into quantity levels is set up around every test. Failed checks in
// the code are collected as reports, and TakeReports hands them over and empties the collection,
// so each call covers only what happened since the last one.
class LandDataTest : public MatchSpecTest
{
protected:
    void SetUp() override
    {
        MatchSpecTest::SetUp();
        SchemeValueMapping::Initialise();
    }

    // Undoes SetUp in reverse, the mapping before the match specification beneath it.
    void TearDown() override
    {
        SchemeValueMapping::Shutdown();
        MatchSpecTest::TearDown();
    }

    // One round, the current one.
    static MatchSpecTypes::RoundSpec& OpenOneRound()
    {
        // The round has to exist before it can be made current or written to. The reference
        // returned is the live round, so a test's writes to it are what SetFromMatchSpec later
        // reads.
        g_Ms.m_Match.Rounds.SetCount(1);
        g_Ms.CurrentRound = 0;
        return *g_Ms.m_Match.Rounds.GetWritable(0);
    }
};

namespace {

// Settings that differ from each other and from zero.
void FillSettings(PreviewLandData& land)
{
    // The bytes within each large number differ too, so a wrong byte order or offset shows up in
    // the packed form. Option flags 1 and 3 are left as constructed, and so is the placed-objects
    // flag.
    land.m_Seed = 0x11223344;
    land.m_LandType = LandData::kLandType_WideCavern;
    land.m_ThemeHash = 0xA1B2C3D4;
    land.m_bFortMatch = true;
    land.m_OptionFlag2 = true;
    land.m_bCavern = true;
    land.SetMineQuantity(LandData::kQuantity_Lots);
    land.SetBarrelQuantity(LandData::kQuantity_Few);
    land.SetPhysicsObjectQuantity(LandData::kQuantity_Some);
    land.SetMagnetQuantity(LandData::kQuantity_Few);
    land.m_bHasWater = true;
    land.m_MaskVariant = 0x0A0B0C0D;
    land.m_bKeepLandscape = true;
}

// One of every kind, two physics objects joined by a link, an emitter on the second.
void FillPlacements(PreviewLandData& land)
{
    // In each group the count comes first, because a setter reports an index beyond the list and
    // changes nothing. Grub 0 of team 2 and physics object 0 keep the values they got when their
    // lists grew.
    land.SetMineCount(1);
    land.SetMinePosition(0, {1.0f, 2.0f});
    land.SetSentryGunCount(1);
    land.SetSentryGunPosition(0, {3.0f, 4.0f});
    land.SetSentryGunFacing(0, -1);
    land.SetSentryGunAlliance(0, 255);
    land.SetPlacedGrubCount(2, 2);
    land.SetPlacedGrubPosition(2, 1, {5.0f, 6.0f});
    land.SetMagnetCount(1);
    land.SetMagnetPosition(0, {7.0f, 8.0f});
    land.SetMagnetPolarity(0, 1);
    land.SetBarrelCount(1);
    land.SetBarrelPosition(0, {9.0f, 10.0f});
    land.SetPlugholeCount(1);
    land.SetPlugholePosition(0, {11.0f, 12.0f});
    land.SetPhysicsObjectCount(2);
    land.SetPhysicsObjectPosition(1, {13.0f, 14.0f});
    land.SetPhysicsObjectMeshIndex(1, 7);
    land.SetPhysicsObjectRotation(1, 0.5f);
    land.SetPhysicsObjectAllowRotation(1, true);
    land.SetPhysicsObjectIsAnchor(1, true);
    land.SetPhysicsObjectIsVisible(1, true);
    land.SetPhysicsObjectMoment(1, 2.5f);
    land.SetPhysicsObjectAnchorTorque(1, 3.5f);
    land.SetPhysicsObjectAnchorFlipInterval(1, 4.5f);
    land.SetPhysicsObjectAnchorFlipAngle(1, 5.5f);
    land.SetPhysicsObjectMaxMotorSpeed(1, 6.5f);
    land.SetPhysicsLinkCount(1);
    // Objects 0 and 1 both exist, as does the emitter's object 1 below; a packed record that names
    // an object beyond the count is refused.
    land.SetPhysicsLinkObject1(0, 0);
    land.SetPhysicsLinkObject2(0, 1);
    land.SetPhysicsLinkOffset1(0, {0.25f, 0.5f});
    land.SetPhysicsLinkOffset2(0, {0.75f, 1.0f});
    land.SetPhysicsLinkMinLength(0, 10.0f);
    land.SetPhysicsLinkMaxLength(0, 20.0f);
    land.SetPhysicsLinkSmallTension(0, 0.125f);
    land.SetPhysicsLinkBigTension(0, 8.0f);
    land.SetWaterEmitterCount(1);
    land.SetWaterEmitterObject(0, 1);
    land.SetWaterEmitterSpread(0, 0.3f);
    land.SetWaterEmitterRate(0, 0.6f);
    land.SetWaterEmitterPosition(0, {15.0f, 16.0f});
    land.SetWaterEmitterVelocity(0, {-1.0f, 2.0f});
    // Without this flag the comparison would ignore all the lists filled above.
    land.m_bHasPlacedObjects = true;
}

// Starts from an empty vector, so the size of the result is the size of the record alone.
std::vector<uint8_t> PackedLand(const PreviewLandData& land)
{
    std::vector<uint8_t> bytes;
    land.Pack(bytes);
    return bytes;
}

// Lowest byte first: 44 33 22 11 reads as 0x11223344. The top byte is widened to unsigned before
// the shift, since a value such as 0xA1 shifted by 24 does not fit a signed int. The caller must
// make sure that four bytes are there.
uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

// The inverse of ReadU32. It overwrites four existing bytes and never lengthens the vector.
void WriteU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// True if the record was accepted.
bool Unpacks(PreviewLandData& land, const std::vector<uint8_t>& bytes)
{
    return land.Unpack(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

}  // namespace

// Every answer is read from g_Ms.m_Round at the time of the call, which is why the change to
// LandMines further down shows through the same reference.
TEST_F(LandDataTest, TheMatchAnswersFromTheRoundBeingPlayed)
{
    g_Ms.m_Round.LandSeed = 77;
    g_Ms.m_Round.LandKind = LandData::kLandType_DoubleIsland;
    g_Ms.m_Round.ThemeHash = 0xBEEF;
    g_Ms.m_Round.LandFlag1 = true;  // fort
    g_Ms.m_Round.LandFlag2 = true;  // option 3
    g_Ms.m_Round.LandFlag4 = false;  // option 1
    g_Ms.m_Round.LandFlag5 = true;  // cavern
    g_Ms.m_Round.LandDynamicWater = true;
    g_Ms.m_Round.LandMask = 3;
    // Each kind has its own mapping: 4 means Some for mines but Lots for barrels, and Some is 2
    // for magnets.
    g_Ms.m_Round.LandMines = 4;
    g_Ms.m_Round.LandBarrels = 4;
    g_Ms.m_Round.LandPhysicsObjects = 1;
    g_Ms.m_Round.LandMagnets = 2;

    const LandData& land = g_LandGenData;
    EXPECT_EQ(land.GetSeed(), 77u);
    EXPECT_EQ(land.GetLandType(), 1u);
    EXPECT_EQ(land.GetThemeHash(), 0xBEEFu);
    EXPECT_TRUE(land.IsFortMatch());
    EXPECT_FALSE(land.GetOptionFlag1());
    EXPECT_FALSE(land.GetOptionFlag2());
    EXPECT_TRUE(land.GetOptionFlag3());
    EXPECT_TRUE(land.IsCavern());
    EXPECT_TRUE(land.HasWater());
    EXPECT_EQ(land.GetMaskVariant(), 0xFFFFFFFFu) << "the generator draws the variant, whatever the round says";
    EXPECT_FALSE(land.HasPlacedObjects());
    EXPECT_EQ(land.GetMineQuantity(), LandData::kQuantity_Some);
    EXPECT_EQ(land.GetBarrelQuantity(), LandData::kQuantity_Lots);
    EXPECT_EQ(land.GetPhysicsObjectQuantity(), LandData::kQuantity_Few);
    EXPECT_EQ(land.GetMagnetQuantity(), LandData::kQuantity_Some);
    EXPECT_TRUE(TakeReports().empty());

    // The mine mapping has no entry for 5, so the answer falls back to None and one report is
    // made.
    g_Ms.m_Round.LandMines = 5;
    EXPECT_EQ(land.GetMineQuantity(), LandData::kQuantity_None);
    EXPECT_EQ(TakeReports(), (std::vector<GrubsTest::Report>{{"false", "ValueMap"}}));
}

// The match stores no size of its own. Without a landscape the answer is 0 by 0, and once one
// exists its size is passed on.
TEST_F(LandDataTest, TheMatchSizeIsTheLandscapes)
{
    EXPECT_EQ(g_LandGenData.GetWidth(), 0u);
    EXPECT_EQ(g_LandGenData.GetHeight(), 0u);
    const auto landscape = std::make_unique<BaseLandscape>();
    ASSERT_TRUE(landscape->SetSize(1536, 768));
    EXPECT_EQ(g_LandGenData.GetWidth(), 1536u);
    EXPECT_EQ(g_LandGenData.GetHeight(), 768u);
}

// The match itself keeps no lists of placed objects, so the getters answer for any index, even
// though every count is 0.
TEST_F(LandDataTest, TheListDefaultsDescribeAnEmptyLandscape)
{
    const LandData& land = g_LandGenData;
    EXPECT_EQ(land.GetMineCount() + land.GetSentryGunCount() + land.GetMagnetCount() + land.GetBarrelCount() +
                  land.GetPlugholeCount() + land.GetPhysicsObjectCount() + land.GetPhysicsLinkCount() +
                  land.GetWaterEmitterCount(),
              0u);
    for (uint32_t team = 0; team < kMaxTeamsPerRound; ++team) EXPECT_EQ(land.GetPlacedGrubCount(team), 0u);
    // Two of the defaults are true rather than zero: an object may rotate and is visible unless
    // something says otherwise.
    EXPECT_TRUE(land.GetPhysicsObjectAllowRotation(0));
    EXPECT_TRUE(land.GetPhysicsObjectIsVisible(0));
    EXPECT_FALSE(land.GetPhysicsObjectIsAnchor(0));
    EXPECT_EQ(land.GetPhysicsObjectMoment(3), 0.0f);
    EXPECT_EQ(land.GetWaterEmitterObject(1), 0);
    EXPECT_EQ(land.GetPlacedGrubPosition(1, 2).x, 0.0f);
}

// Fills a used record from the round, twice, with the landscape size option changed in between.
TEST_F(LandDataTest, APreviewFilledFromTheMatchTakesTheCurrentRound)
{
    GameOptions::Create();
    MatchSpecTypes::RoundSpec& round = OpenOneRound();
    round.LandSeed = 5;
    round.LandKind = LandData::kLandType_ThreeBarCavern;
    round.ThemeHash = 0x1234;
    round.RoundFlag24 = true;  // fort
    round.RoundFlag25 = true;  // option 3
    round.RoundFlag27 = true;  // option 1
    round.RoundFlag28 = false;  // cavern
    round.Mines = 4;
    round.Barrels = 0;
    round.PhysicsObjects = 3;
    round.Magnets = 1;
    round.DynamicWater = true;
    round.LandMask = 200;

    PreviewLandData land;
    // Gives the record placements and a raised keep flag beforehand, so the checks below prove
    // that SetFromMatchSpec clears them.
    FillPlacements(land);
    land.m_bKeepLandscape = true;
    land.SetFromMatchSpec();
    EXPECT_EQ(land.GetSeed(), 5u);
    EXPECT_EQ(land.GetLandType(), 3u);
    EXPECT_EQ(land.GetThemeHash(), 0x1234u);
    EXPECT_TRUE(land.IsFortMatch());
    EXPECT_TRUE(land.GetOptionFlag1());
    EXPECT_FALSE(land.GetOptionFlag2());
    EXPECT_TRUE(land.GetOptionFlag3());
    EXPECT_FALSE(land.IsCavern());
    EXPECT_EQ(land.GetMineQuantity(), LandData::kQuantity_Some);
    EXPECT_EQ(land.GetBarrelQuantity(), LandData::kQuantity_None);
    EXPECT_EQ(land.GetPhysicsObjectQuantity(), LandData::kQuantity_Lots);
    EXPECT_EQ(land.GetMagnetQuantity(), LandData::kQuantity_Few);
    EXPECT_TRUE(land.HasWater());
    // Unlike the match's own answer, which is always 0xFFFFFFFF, the preview takes the round's
    // mask number.
    EXPECT_EQ(land.GetMaskVariant(), 200u);
    EXPECT_FALSE(land.m_bKeepLandscape);
    EXPECT_FALSE(land.HasPlacedObjects());
    EXPECT_EQ(land.GetMineCount() + land.GetPhysicsObjectCount() + land.GetPlacedGrubCount(2), 0u);
    EXPECT_EQ(land.GetWidth(), 2048u);
    EXPECT_EQ(land.GetHeight(), 1024u);

    // The option is read on each call, so the same record goes from 2048 x 1024 to 1536 x 768.
    GameOptions::SetTrue("UseSmallLandscape");
    land.SetFromMatchSpec();
    EXPECT_EQ(land.GetWidth(), 1536u);
    EXPECT_EQ(land.GetHeight(), 768u);
    EXPECT_TRUE(TakeReports().empty());
    // Reached even after a failed check, as the checks above are all non-fatal.
    GameOptions::Release();
}

// Size and placed flag belong to the record itself: assignment keeps the target's own. Comparison
// skips the size, but it does look at the flag, and at the lists only while the flag is set.
TEST_F(LandDataTest, ComparisonAndCopyLeaveTheSizeAndThePlacedFlagAlone)
{
    PreviewLandData a;
    PreviewLandData b;
    FillSettings(a);
    b = a;
    b.m_Width = 1536;
    EXPECT_TRUE(a == b) << "the size is not compared";

    b.m_bHasPlacedObjects = true;
    // The flag alone makes the difference here; neither record has any list entries yet.
    EXPECT_TRUE(a != b);
    b.m_bHasPlacedObjects = false;

    FillPlacements(a);
    a.m_Width = 640;
    a.m_Height = 320;
    b.m_Height = 99;
    // Here a has its flag set and b does not. The lists come across, yet b still says it has no
    // placed objects, and its 1536 x 99 stays.
    b = a;
    EXPECT_EQ(b.m_Width, 1536u);
    EXPECT_EQ(b.m_Height, 99u);
    EXPECT_FALSE(b.HasPlacedObjects());
    EXPECT_EQ(b.GetPlacedGrubPosition(2, 1).y, 6.0f);
    EXPECT_EQ(b.GetWaterEmitterVelocity(0).x, -1.0f);

    // With both flags set the lists are compared, and they are equal after the copy.
    b.m_bHasPlacedObjects = true;
    EXPECT_TRUE(a == b);
    // Copies share their lists until one is written. Moving b's barrel from 10.0 to 10.5 must give
    // b a list of its own and leave a's at 10.0.
    b.SetBarrelPosition(0, {9.0f, 10.5f});
    EXPECT_TRUE(a != b) << "lists count while placed objects are in use";
    EXPECT_EQ(a.GetBarrelPosition(0).y, 10.0f) << "a write leaves the copy's shared list alone";
    // The barrels still differ, but with both flags off that no longer counts.
    a.m_bHasPlacedObjects = b.m_bHasPlacedObjects = false;
    EXPECT_TRUE(a == b);
}

// The indices used are mostly the first invalid ones: index 1 in a list of one, team
// kMaxTeamsPerRound, level kQuantity_Num. A check that was off by one would let them through.
TEST_F(LandDataTest, IndicesTeamsAndLevelsOutOfRangeAreReportedAndChangeNothing)
{
    PreviewLandData land;
    FillSettings(land);
    FillPlacements(land);

    land.SetMinePosition(1, {50.0f, 50.0f});
    land.SetPlacedGrubCount(kMaxTeamsPerRound, 3);
    land.SetPlacedGrubPosition(kMaxTeamsPerRound, 0, {50.0f, 50.0f});
    land.SetMineQuantity(LandData::kQuantity_Num);
    land.SetWaterEmitterVelocity(1, {50.0f, 50.0f});
    // One report for each of the five calls, in the order they were made.
    EXPECT_EQ(TakeReports(), (std::vector<GrubsTest::Report>{
                                 {"Index < m_PlacedMinePositions.GetTailSize()", "PreviewLandData"},
                                 {"Team < kMaxTeamsPerRound", "PreviewLandData"},
                                 {"Team < kMaxTeamsPerRound", "PreviewLandData"},
                                 {"eValue<LandData::kQuantity_Num && \"Value out of bounds\"", "PreviewLandData"},
                                 {"Index < m_PlacedWaterEmitterVelocity.GetTailSize()", "PreviewLandData"},
                             }));
    EXPECT_EQ(land.GetMineCount(), 1u);
    EXPECT_EQ(land.GetMineQuantity(), LandData::kQuantity_Lots);
    EXPECT_EQ(land.GetWaterEmitterCount(), 1u);

    // Getters out of range answer the empty landscape's values.
    EXPECT_EQ(land.GetMinePosition(1).x, 0.0f);
    // True, not false: out of range, a getter gives the default of the empty landscape and not
    // simply zero.
    EXPECT_TRUE(land.GetPhysicsObjectAllowRotation(2));
    EXPECT_TRUE(land.GetPhysicsObjectIsVisible(9));
    EXPECT_EQ(land.GetPhysicsLinkObject2(1), 0);
    EXPECT_EQ(land.GetPlacedGrubCount(kMaxTeamsPerRound), 0u);
    EXPECT_EQ(land.GetPlacedGrubPosition(2, 2).y, 0.0f);
    // One for each of the six getter calls above.
    EXPECT_EQ(TakeReports().size(), 6u);
}

// The record is a header of 40 bytes followed by 36 four-byte list counts, all zero here: 40 + 144
// = 184.
TEST_F(LandDataTest, ARecordWithoutPlacementsPacksTo184BytesAndReadsBack)
{
    PreviewLandData land;
    FillSettings(land);
    const std::vector<uint8_t> bytes = PackedLand(land);
    ASSERT_EQ(bytes.size(), 40u + 36u * 4u);
    EXPECT_EQ(land.GetPackedSize(), 184u);
    EXPECT_EQ(ReadU32(bytes, 0), 0x11223344u);
    EXPECT_EQ(ReadU32(bytes, 8), 0xA1B2C3D4u);
    // Five flags of one byte each: fort, options 1 to 3, cavern. FillSettings sets the first,
    // third and fifth.
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 12, bytes.begin() + 17)), (std::vector<uint8_t>{1, 0, 1, 0, 1}));
    // The five flag bytes end at 17 and no padding follows, so the four quantities lie at 17, 21,
    // 25 and 29.
    EXPECT_EQ(ReadU32(bytes, 17), LandData::kQuantity_Lots) << "the quantities sit unaligned";
    EXPECT_EQ(ReadU32(bytes, 29), LandData::kQuantity_Few);
    EXPECT_EQ(bytes[33], 1);
    EXPECT_EQ(ReadU32(bytes, 34), 0x0A0B0C0Du);
    EXPECT_EQ(bytes[38], 1);
    // The last header byte is the placed flag, which FillSettings leaves off.
    EXPECT_EQ(bytes[39], 0);
    for (size_t at = 40; at < bytes.size(); at += 4) EXPECT_EQ(ReadU32(bytes, at), 0u);

    PreviewLandData back;
    // Set before unpacking, to show that the reader leaves it alone.
    back.m_Width = 2048;
    ASSERT_TRUE(Unpacks(back, bytes));
    EXPECT_TRUE(back == land);
    EXPECT_EQ(back.m_Width, 2048u) << "the size is not packed";
}

// The list elements add 202 bytes to the 184 of an empty record, 386 in all.
TEST_F(LandDataTest, PlacedObjectsTravelWhole)
{
    PreviewLandData land;
    FillSettings(land);
    FillPlacements(land);
    const std::vector<uint8_t> bytes = PackedLand(land);
    // The elements: a mine 8; a sentry gun 8 + 4 + 1; two creatures 16; a magnet 8 + 1; a barrel 8;
    // a plug hole 8; two physics objects 2 x (8 + 1 + 4 + 3 + 5 x 4); a link 4 + 4 + 8 + 8 + 4 x 4;
    // an emitter 4 + 4 + 4 + 8 + 8.
    EXPECT_EQ(bytes.size(), 184u + 8 + 13 + 16 + 9 + 8 + 8 + 72 + 40 + 28);
    EXPECT_EQ(bytes[39], 1);

    PreviewLandData back;
    ASSERT_TRUE(Unpacks(back, bytes));
    EXPECT_TRUE(back == land);
    // Packing again and comparing bytes also covers anything that the comparison operator passes
    // over.
    EXPECT_EQ(PackedLand(back), bytes);
    // The negative facing checks that the sign survives its four packed bytes.
    EXPECT_EQ(back.GetSentryGunFacing(0), -1);
    EXPECT_EQ(back.GetPhysicsObjectMaxMotorSpeed(1), 6.5f);
    EXPECT_EQ(back.GetPhysicsLinkObject2(0), 1);
    EXPECT_TRUE(TakeReports().empty());
}

// A peer's bytes are refused whole unless they are one record a round can hold.
TEST_F(LandDataTest, HostilePackedFormsAreRefusedAndChangeNothing)
{
    PreviewLandData good;
    FillSettings(good);
    FillPlacements(good);
    const std::vector<uint8_t> bytes = PackedLand(good);
    // The lists start right after the header. The mines take a count of 4 and one position of 8,
    // and so do the sentry gun positions, which puts the facings at 40 + 12 + 12 = 64.
    constexpr size_t kMines = 40;  // the first block
    constexpr size_t kSentryFacings = kMines + 12 + 12;

    // Each case makes a record that is sound except for one thing.
    const auto withLevel = [](size_t at, uint32_t level) {
        // Captures by copy, since the returned function is called long after withLevel has
        // returned.
        return [=](std::vector<uint8_t>& b) { WriteU32(b, at, level); };
    };
    // Builds a new record, edits it through the setters and packs it, replacing the bytes it is
    // given. Counts and offsets then agree with each other, so a refusal can only come from the
    // edited value. It takes a plain function pointer, so the edits must be lambdas without
    // captures.
    const auto fromRecord = [](void (*edit)(PreviewLandData&)) {
        return [=](std::vector<uint8_t>& b) {
            PreviewLandData land;
            FillPlacements(land);
            edit(land);
            b = PackedLand(land);
        };
    };
    struct Case
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> edit;
    };
    // Three groups: damage to the raw bytes, levels written at their header offsets (4 the land
    // type, 17 the mines, 29 the magnets), and well-formed records that hold too many elements or
    // name an object that is not there.
    const Case cases[] = {
        {"a byte short", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"a byte over", [](std::vector<uint8_t>& b) { b.push_back(0); }},
        {"only the header", [](std::vector<uint8_t>& b) { b.resize(40); }},
        {"a count of four billion", [](std::vector<uint8_t>& b) { WriteU32(b, kMines, 0xFFFFFFFF); }},
        {"a land type of 4", withLevel(4, 4)},
        {"a mine level of 4", withLevel(17, 4)},
        {"a magnet level beyond 4", withLevel(29, 0x80000000)},
        {"seven mines", fromRecord([](PreviewLandData& l) { l.SetMineCount(7); })},
        {"five barrels", fromRecord([](PreviewLandData& l) { l.SetBarrelCount(5); })},
        {"four magnets", fromRecord([](PreviewLandData& l) { l.SetMagnetCount(4); })},
        {"four sentry guns", fromRecord([](PreviewLandData& l) { l.SetSentryGunCount(4); })},
        {"four plug holes", fromRecord([](PreviewLandData& l) { l.SetPlugholeCount(4); })},
        {"sixteen physics objects", fromRecord([](PreviewLandData& l) { l.SetPhysicsObjectCount(16); })},
        {"nine links", fromRecord([](PreviewLandData& l) { l.SetPhysicsLinkCount(9); })},
        {"three emitters", fromRecord([](PreviewLandData& l) { l.SetWaterEmitterCount(3); })},
        {"seventeen creatures", fromRecord([](PreviewLandData& l) { l.SetPlacedGrubCount(3, 17); })},
        {"a link to object 2 of 2", fromRecord([](PreviewLandData& l) { l.SetPhysicsLinkObject1(0, 2); })},
        {"a link to object -1", fromRecord([](PreviewLandData& l) { l.SetPhysicsLinkObject2(0, -1); })},
        {"an emitter on object 2 of 2", fromRecord([](PreviewLandData& l) { l.SetWaterEmitterObject(0, 2); })},
        {"links and an emitter without objects", fromRecord([](PreviewLandData& l) { l.SetPhysicsObjectCount(0); })},
        {"a sentry gun without its facing", [](std::vector<uint8_t>& b) {
             // Sets the facing count to 0, then removes the one facing behind it. The bytes still
             // split cleanly into lists, but the gun has a position and an alliance and no facing.
             WriteU32(b, kSentryFacings, 0);
             b.erase(b.begin() + kSentryFacings + 4, b.begin() + kSentryFacings + 8);
         }},
    };

    // Values that none of the refused records carries: they have one barrel or five and at least
    // one mine. If even part of one were taken over, the checks in the loop would see it.
    PreviewLandData land;
    land.m_Seed = 9;
    land.SetBarrelCount(2);
    land.m_bHasPlacedObjects = true;
    for (const Case& c : cases) {
        // A fresh copy for each case, so the edits do not add up.
        std::vector<uint8_t> hostile = bytes;
        c.edit(hostile);
        EXPECT_FALSE(Unpacks(land, hostile)) << c.what;
        EXPECT_EQ(land.m_Seed, 9u) << c.what;
        EXPECT_EQ(land.GetBarrelCount(), 2u) << c.what;
        EXPECT_EQ(land.GetMineCount(), 0u) << c.what;
        EXPECT_TRUE(land.HasPlacedObjects()) << c.what;
        // One report per refusal. Taking them here also clears them for the next case.
        EXPECT_EQ(TakeReports().size(), 1u) << c.what;
    }
    // Every cut from 0 to 385 bytes, which includes those that end exactly between two lists.
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(land.Unpack(bytes.data(), static_cast<uint32_t>(length))) << length;
    EXPECT_EQ(land.m_Seed, 9u);
    // Empties the reports the cuts left behind; their number is not checked.
    TakeReports();
}
