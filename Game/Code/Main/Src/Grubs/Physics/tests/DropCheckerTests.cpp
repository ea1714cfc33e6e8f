// The drop checker in a world of one active creature: the free-place search of payloads placed in
// the landscape and the step back of all others, against blockers that answer the location
// explorer with a code; and the explorer's own find.

#include "Grubs/Creatures/tests/GrubTestSupport.h"
#include "Grubs/tests/EquipDataTestSupport.h"

#include "Grubs/AI/LocationExplorer.h"
#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Payloads/PayloadParams.h"
#include "Grubs/Physics/DropChecker.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The bazooka steps back (a circle of radius 1); the grenade searches a free place with a circle
// of radius 0.5 and steps of 1.2 (10 x 0.12) across and 2.4 up or down.
class DropCheckerTest : public GrubTest::GrubWorldTest
{
protected:
    void SetUp() override
    {
        GrubWorldTest::SetUp();
        scripts.WriteEquipment("defaults { }", [](int32_t id) -> std::string {
            if (id == kEquip_Bazooka)
                return "Payload { CollisionShape = Circle; CollisionRadius = 1; CollisionWidth = 1; CollisionHeight = 1;"
                       " CollisionDesc = \"\"; CheckForPlacementInLandscape = false; }";
            if (id == kEquip_Grenade)
                return "Payload { CollisionShape = Circle; CollisionRadius = 0.5; CollisionWidth = 10; CollisionHeight = 10;"
                       " CollisionDesc = \"\"; CheckForPlacementInLandscape = true; }";
            return "";
        });
        EquipData::Load();
        record.m_Facing = 1;
        record.m_Position = kPlace;
        record.m_Velocity = {3.0f, 0.0f};
    }

    void TearDown() override
    {
        for (AvatarHandle& h : blockers) h.Release();
        EquipData::Release();
        TweakCache::Clear();
        GrubWorldTest::TearDown();
    }

    // A still box of half size h at a place, answering the explorer with the code.
    void Block(XVector2f at, float h, LocationExplorerMask eCode)
    {
        AvatarHandle& box = blockers.emplace_back();
        box.Create(kAS_Box, -1);
        box.SetHalfSize(h, h);
        box.SetFlags(kAF_Active);
        box.SetPosition(at);
        box.SetNewPosition(at);
        physics->GetBody(box.GetIdent())->m_Responses[g_uLocationExplorer] = eCode;
        physics->RefreshAvatarBounds(box.GetIdent());
    }

    // The active creature, creature 0, at a place.
    void ActiveGrubAt(XVector2f at)
    {
        Grub& grub = MakeGrub(0);
        grub.SetPosition(at.x, at.y);
        tracker = new GrubTracker();
        tracker->Start();
        tracker->AddGrub(&grub);
        SetTurnGrub(0);
    }

    bool Check(int32_t equip)
    {
        AvatarHandle temporary;
        const uint32_t uInUse = InUse();
        const bool bResult = DropChecker::CheckDropPosition(equip, temporary, record, kFallback.x, kFallback.y);
        EXPECT_FALSE(temporary.IsValid());
        EXPECT_EQ(InUse(), uInUse) << "the temporary body is gone";
        return bResult;
    }

    uint32_t InUse() const
    {
        uint32_t uCount = 0;
        for (uint32_t s = 0; s < AVATARS_MAX; ++s) uCount += physics->GetAvatar(s)->IsInUse() ? 1 : 0;
        return uCount;
    }

    static constexpr XVector2f kPlace = {60.0f, 60.0f};
    static constexpr XVector2f kFallback = {5.0f, 6.0f};
    GrubsTest::ScriptsDriveScope scripts;
    std::vector<AvatarHandle> blockers;
    PayloadParams record;
};

TEST_F(DropCheckerTest, WhatBlocksAPlaceInEachMode)
{
    const struct
    {
        LocationExplorerMask eCode;
        bool bBlocksSearch;
        bool bBlocksStepBack;
    } cases[] = {
        {kLocationExplorer_Barrel, true, true},     {kLocationExplorer_Landscape, true, true},
        {kLocationExplorer_ActiveGrub, true, false}, {kLocationExplorer_Mine, false, false},
        {kLocationExplorer_Gravestone, false, false}, {kLocationExplorer_Trigger, false, false},
        {kLocationExplorer_NoCrateTrigger, false, false},
    };
    EXPECT_TRUE(Check(kEquip_Bazooka));
    EXPECT_EQ(record.m_Position.x, kPlace.x) << "a free place stays";
    EXPECT_TRUE(Check(kEquip_Grenade));
    EXPECT_EQ(record.m_Position.x, kPlace.x);
    for (const auto& c : cases) {
        Block(kPlace, 1.0f, c.eCode);
        record.m_Position = kPlace;
        Check(kEquip_Grenade);
        EXPECT_EQ(record.m_Position.y != kPlace.y, c.bBlocksSearch) << c.eCode;
        record.m_Position = kPlace;
        Check(kEquip_Bazooka);
        EXPECT_EQ(record.m_Position.x != kPlace.x, c.bBlocksStepBack) << c.eCode;
        EXPECT_EQ(record.m_Position.y, kPlace.y) << c.eCode;
        blockers.back().Release();
        blockers.pop_back();
    }
}

TEST_F(DropCheckerTest, TheSearchSweepsUpwardsFirstAndTheFacingMirrorsIt)
{
    // Taken: the place, the first place above it and the first place to the left.
    Block(kPlace, 1.0f, kLocationExplorer_Crate);
    Block({kPlace.x, kPlace.y + 2.4f}, 1.0f, kLocationExplorer_Crate);
    Block({kPlace.x - 2.4f, kPlace.y}, 1.0f, kLocationExplorer_Crate);
    EXPECT_TRUE(Check(kEquip_Grenade));
    EXPECT_FLOAT_EQ(record.m_Position.x, kPlace.x + 2.4f);
    EXPECT_EQ(record.m_Position.y, kPlace.y);

    record.m_Facing = 0;
    record.m_Position = kPlace;
    EXPECT_TRUE(Check(kEquip_Grenade));
    EXPECT_EQ(record.m_Position.x, kPlace.x);
    EXPECT_FLOAT_EQ(record.m_Position.y, kPlace.y + 4.8f);

    // Nowhere free: the last candidate computed (straight below, 1.92 steps) is left untested.
    Block(kPlace, 40.0f, kLocationExplorer_Object);
    record.m_Position = kPlace;
    EXPECT_FALSE(Check(kEquip_Grenade));
    EXPECT_EQ(record.m_Position.x, kPlace.x);
    EXPECT_FLOAT_EQ(record.m_Position.y, kPlace.y - 2.0f * 0.96f * 10.0f);
}

TEST_F(DropCheckerTest, TheStepBackEndsAtTheFallbackAndItsPassesAreBounded)
{
    Block(kPlace, 1.0f, kLocationExplorer_Barrel);
    EXPECT_TRUE(Check(kEquip_Bazooka));
    EXPECT_LE(record.m_Position.x, kPlace.x - 2.0f) << "back along the launch direction until free";
    EXPECT_GE(record.m_Position.x, kPlace.x - 2.5f);

    Block(kPlace, 30.0f, kLocationExplorer_Barrel);
    record.m_Position = kPlace;
    EXPECT_TRUE(Check(kEquip_Bazooka));
    EXPECT_EQ(record.m_Position.x, kFallback.x) << "more than 10 steps";
    EXPECT_EQ(record.m_Position.y, kFallback.y);
    blockers.back().Release();
    blockers.pop_back();
    blockers.back().Release();
    blockers.pop_back();

    // A free place the active creature cannot see: the passes change nothing and end.
    ActiveGrubAt({20.0f, 60.0f});
    Block({40.0f, 60.0f}, 2.0f, kLocationExplorer_Object);
    record.m_Position = kPlace;
    EXPECT_TRUE(Check(kEquip_Bazooka));
    EXPECT_EQ(record.m_Position.x, kPlace.x);
}

TEST_F(DropCheckerTest, EquipmentThatCannotBeCheckedIsReportedAndLeavesTheRecord)
{
    Block(kPlace, 1.0f, kLocationExplorer_Barrel);
    const struct
    {
        int32_t equip;
        const char* report;
    } cases[] = {
        {-1, "(0 <= EquipID) && (EquipID < kEquip_Max)"},
        {71, "(0 <= EquipID) && (EquipID < kEquip_Max)"},
        {kEquip_Uzi, "XSUCCEEDED(Result)"},  // no "Payload" values
    };
    for (const auto& c : cases) {
        QelAssertCapture capture;
        record.m_Position = kPlace;
        EXPECT_TRUE(Check(c.equip)) << c.equip;
        EXPECT_TRUE(capture.Saw(c.report)) << c.equip;
        EXPECT_EQ(record.m_Position.x, kPlace.x) << c.equip;
    }
}

// The location explorer keeps the normal of what it found: a query for the landscape alone over a
// piece of land leaves that contact's normal, and a later query that touches nothing leaves it as
// it was (callers that must tell "nothing" apart reset it first).
TEST_F(DropCheckerTest, TheLocationExplorerKeepsTheNormalOfWhatItFound)
{
    Block(kPlace, 4.0f, kLocationExplorer_Landscape);
    AvatarHandle& probe = blockers.emplace_back();
    probe.Create(kAS_Box, -1);
    probe.SetHalfSize(1.0f, 1.0f);
    probe.SetSensor(g_uPayloadSensor);
    probe.ClearUpdateFlag();
    probe.SetFlags(kAF_Active);
    const auto Query = [&](XVector2f at, uint32_t uMask) {
        probe.SetPosition(at);
        probe.SetNewPosition(at);
        physics->RefreshAvatarBounds(probe.GetIdent());
        return physics->QueryExplorer(probe.GetIdent(), g_uLocationExplorer, uMask);
    };
    const uint32_t uLand = AvatarBody::ResponseBit(kLocationExplorer_Landscape);
    ResetLocationFind();
    ASSERT_TRUE(Query({kPlace.x, kPlace.y + 4.5f}, uLand)) << "resting on the land's top";
    const XVector2f normal = GetLocationFindNormal();
    EXPECT_NEAR(normal.x * normal.x + normal.y * normal.y, 1.0f, 1e-4f) << "a contact normal";
    EXPECT_FALSE(Query({kPlace.x, kPlace.y + 40.0f}, uLand)) << "open air";
    EXPECT_EQ(GetLocationFindNormal().x, normal.x);
    EXPECT_EQ(GetLocationFindNormal().y, normal.y);
    ResetLocationFind();
    EXPECT_EQ(GetLocationFindNormal().x, 0.0f);
    EXPECT_EQ(GetLocationFindNormal().y, 0.0f);
}

}  // namespace
