/*
 * Checks the options tree from loading to lookup: a script held in memory storage is merged over
 * values set earlier, then read back through typed getters, dotted paths, camera lookups with
 * fallback and interest numbers. The fixture creates the tree before each test but leaves Load to
 * the test, so the state before loading can be checked as well. GameOptions is reached through
 * static calls, so its state is shared and TearDown releases the tree. Problems show up as result
 * codes or as captured asserts. The last test needs no tree and checks the interest names alone.
 */
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Flow/Interest.h"

#include "QelScript/QelScript.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/tests/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using QelScript::Datum;

// Some entries are there for particular tests: NoSound opposes a switch set before loading, the
// second Camera block competes with the first, and Loud is no interest name.
const char* const kOptionsText = R"(GameOptions
{
    FlameInitialSpeed = 1.5; FlameObjectDamage = 7; FlameObjectPush = 0.5; FlameLandBurnTime = 900;
    FlameLandBurnSpeed = 2; FlameMass = 0.1; FlameAirResistance = 0.25; FlameCollisionRadius = 3;
    FlameDamageRadius = 4; FlameEmberGravityFactor = 0.7; FlameEmberWindFactor = 0.8;
    FlameInitialEnergy = -12; FlameFriction = 0.9; GraveMass = 5; GraveRestitution = 0.3;
    NoSound = false; NumFireFromBarrels = 5; LifeFireFromBarrels = 4000;
    Camera { Chase { Distance = 40; Fast { Speed = 9; } Speed = 3; } Speed = 1; }
    Camera { Chase { Distance = 60; Speed = 6; Fast { Speed = 12; Pan { Zoom = 20; } } } }
    Interest { Payload = GrubFiring; Barrel = high; Odd = Loud; }
})";

// A fresh options tree over a default storage in memory that holds the options file.
class GameOptionsTest : public QelTest::WorkingFolderTest
{
protected:
    void SetUp() override
    {
        WorkingFolderTest::SetUp();
        storage = new QelTest::MemoryStorage;
        SetDefaultStorage(storage);
        // The file must be in the storage before a test calls Load, which looks it up by this
        // name.
        storage->files[GameOptions::kFileName] = kOptionsText;
        GameOptions::Create();
        QelScript::ClearFailures();
    }
    void TearDown() override
    {
        GameOptions::Release();
        QelScript::ClearFailures();
        WorkingFolderTest::TearDown();
    }

    QelTest::MemoryStorage* storage = nullptr;
};

TEST_F(GameOptionsTest, LoadMergesTheFileOverSwitchesAndCopiesTheFlameValues)
{
    // The file says NoSound = false and has no NoMusic, so the first switch is overwritten and the
    // second survives.
    GameOptions::SetTrue("NoSound");
    GameOptions::SetTrue("NoMusic");
    QelAssertCapture capture;
    GameOptions::Load();
    EXPECT_EQ(capture.Count(), 0u);

    // Each variable starts at the opposite of its expected value, so a getter that wrote nothing
    // would be noticed.
    bool bNoSound = true, bNoMusic = false;
    EXPECT_EQ(GameOptions::GetBool("NoSound", bNoSound), S_OK);
    EXPECT_EQ(GameOptions::GetBool("NoMusic", bNoMusic), S_OK);
    EXPECT_FALSE(bNoSound);
    EXPECT_TRUE(bNoMusic);
    // The later "Camera" replaced the earlier one.
    float fDistance = 0;
    EXPECT_EQ(GameOptions::GetFloat("Camera.Chase.Distance", fDistance), S_OK);
    // The replaced block had 40 here.
    EXPECT_EQ(fDistance, 60.0f);
    uint32_t uCameras = 0;
    for (uint32_t i = 0; i < GameOptions::GetTree()->GetCount(); ++i)
        uCameras += QelStricmp(GameOptions::GetTree()->GetAt(i)->GetName().CStr(), "Camera") == 0;
    EXPECT_EQ(uCameras, 1u);

    EXPECT_EQ(GameOptions::GetFlameInitialSpeed(), 1.5f);
    EXPECT_EQ(GameOptions::GetFlameObjectDamage(), 7u);
    EXPECT_EQ(GameOptions::GetFlameLandBurnTime(), 900u);
    // The getter gives one minus the file's value: 1 - 0.25 = 0.75.
    EXPECT_EQ(GameOptions::GetFlameAirResistance(), 0.75f);
    EXPECT_EQ(GameOptions::GetFlameInitialEnergy(), -12);
    EXPECT_EQ(GameOptions::GetGraveRestitution(), 0.3f);
    EXPECT_EQ(GameOptions::GetNumFireFromBarrels(), 5u);
    EXPECT_EQ(GameOptions::GetLifeFireFromBarrels(), 4000u);
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(GameOptionsTest, AMissingFileIsReportedAndEveryValueThenReportsAndStaysAsItWas)
{
    // This first load fills the copied values that must outlast the failed load below.
    GameOptions::Load();
    const float fResistance = GameOptions::GetFlameAirResistance();
    storage->files.clear();
    QelAssertCapture capture;
    GameOptions::Release();
    GameOptions::Create();
    GameOptions::Load();
    EXPECT_TRUE(capture.Saw("Options != 0"));
    size_t nValueReports = 0;
    for (const auto& entry : capture.Entries()) nValueReports += entry.condition == "XSUCCEEDED(Result)";
    // One report for each copied value: thirteen Flame entries and two Grave entries.
    EXPECT_EQ(nValueReports, 15u);
    EXPECT_EQ(GameOptions::GetFlameAirResistance(), fResistance);
    EXPECT_EQ(GameOptions::GetFlameFriction(), 0.9f);
    capture.Clear();
    // This value is looked up at the call and not copied by Load, so without the file it reports
    // and gives 0. The Clear above makes sure the report seen next comes from this call.
    EXPECT_EQ(GameOptions::GetNumFireFromBarrels(), 0u);
    EXPECT_TRUE(capture.Saw("XSUCCEEDED(Result)"));
}

TEST_F(GameOptionsTest, WritesMakeTheirPathsFormatTheirValuesAndRaiseTheGeneration)
{
    const uint32_t uGeneration = GameOptions::GetGeneration();
    GameOptions::SetFloat("Tuning.Speed", 2.5f);
    GameOptions::SetInt("Tuning.Count", -3);
    GameOptions::DisableMovies();
    // Each of the three writes raises the generation by one, DisableMovies included.
    EXPECT_EQ(GameOptions::GetGeneration(), uGeneration + 3);
    const Datum* pEntry = nullptr;
    // The lower-case path finds the entry written as "Tuning.Speed", so paths ignore case.
    ASSERT_EQ(GameOptions::FindOption("tuning.speed", pEntry), S_OK);
    EXPECT_STREQ(pEntry->GetValue().CStr(), "2.500000");
    ASSERT_EQ(GameOptions::FindOption("Tuning.Count", pEntry), S_OK);
    EXPECT_STREQ(pEntry->GetValue().CStr(), "-3");
    ASSERT_EQ(GameOptions::FindOption("ShowMovies", pEntry), S_OK);
    EXPECT_STREQ(pEntry->GetValue().CStr(), "0");
    EXPECT_EQ(GameOptions::FindOption("Missing", pEntry), E_FAIL);
}

TEST_F(GameOptionsTest, CameraTweaksFallBackFromTheSubKindAndAreFoundAgainAfterAWrite)
{
    // Traced through the second Camera block: Fast has its own Speed, 12; Slow does not exist, so
    // Chase's 6 is used; Fast has no Distance, so Chase's 60 is used. Pan holds a Zoom of 20, but
    // Speed has none, so the last row falls back to Speed itself, 12.
    const struct
    {
        const char *kind, *sub, *value, *variant;
        float expected;
    } cases[] = {
        {"Chase", "Fast", "Speed", nullptr, 12},
        {"Chase", "Slow", "Speed", nullptr, 6},
        {"Chase", "Fast", "Distance", nullptr, 60},
        {"Chase", "Fast", "Pan", "Zoom", 20},
        {"Chase", "Fast", "Speed", "Zoom", 12},
    };
    uint32_t uGet = 0;
    EXPECT_EQ(GameOptions::GetCameraUnsigned(uGet, "Chase", nullptr, "Distance"), E_FAIL);  // no "Camera" yet
    GameOptions::Load();
    for (const auto& c : cases) {
        float fValue = -1;
        EXPECT_EQ(GameOptions::GetCameraFloat(fValue, c.kind, c.sub, c.value, c.variant), S_OK) << c.sub << c.value;
        EXPECT_EQ(fValue, c.expected) << c.sub << c.value;
    }
    float fValue = -1;
    // An unknown kind fails and leaves the output alone. The Speed = 1 directly under Camera went
    // away with the first block.
    EXPECT_EQ(GameOptions::GetCameraFloat(fValue, "Orbit", nullptr, "Speed"), E_FAIL);
    EXPECT_EQ(fValue, -1.0f);

    // The same path gave 12 in the loop above, so a result remembered from before the write would
    // show here.
    GameOptions::SetFloat("Camera.Chase.Fast.Speed", 15.0f);
    EXPECT_EQ(GameOptions::GetCameraFloat(fValue, "Chase", "Fast", "Speed"), S_OK);
    EXPECT_EQ(fValue, 15.0f);
    // A new "Camera" entry made by a write is found too.
    GameOptions::Release();
    GameOptions::Create();
    GameOptions::SetTrue("Camera.Orbit.Smooth");
    bool bSmooth = false;
    EXPECT_EQ(GameOptions::GetCameraBool(bSmooth, "Orbit", nullptr, "Smooth"), S_OK);
    EXPECT_TRUE(bSmooth);
}

TEST_F(GameOptionsTest, InterestTweaksAreInterestNumbersAndMissingOnesAreMax)
{
    EXPECT_EQ(GetInterestTweak("Payload"), kInterestMax);
    GameOptions::Load();
    // The numbers are positions in the name list of InterestTest below: GrubFiring is 5 and High
    // is 6.
    EXPECT_EQ(GetInterestTweak("Payload"), 5u);
    EXPECT_EQ(GetInterestTweak("barrel"), 6u);
    EXPECT_EQ(GetInterestTweak("Odd"), kInterestMax);
    EXPECT_EQ(GetInterestTweak("Missing"), kInterestMax);
    ASSERT_NE(GameOptions::GetInterestTree(), nullptr);
    EXPECT_STREQ(GameOptions::GetInterestTree()->GetName().CStr(), "Interest");
}

TEST(InterestTest, NamesAreComparedWithoutCase)
{
    const char* const names[] = {"none", "VERYLOW", "Low", "Medium", "GrubAiming", "grubfiring", "High", "VeryHigh"};
    // A name's position in the list is its expected number, so the order of the list matters.
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(InterestIdFromName(names[i]), i);
    EXPECT_EQ(InterestIdFromName("Max"), kInterestMax);
    EXPECT_EQ(InterestIdFromName(nullptr), kInterestMax);
}

}  // namespace
