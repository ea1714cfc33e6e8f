/*
 * Checks PhysicalEntity against a running physics manager: how pending damage becomes health, the
 * bytes of the saved live block, the manager's storage entries, and reading and moving the
 * avatar's position by four-character codes. The fixture starts a 64 by 32 world and keeps the
 * entities in counted pointers, which it releases before the base fixture tears down. Tests look
 * at an entity from two sides, through its own methods and through the manager's slot for its
 * avatar, so both must agree.
 */
#include "Grubs/tests/PhysicsTestSupport.h"

#include "Grubs/Physics/PhysicalEntity.h"
#include "Grubs/Flow/Property.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace PhysicsTest;

class PhysicalEntityTest : public PhysicsManTest
{
protected:
    void SetUp() override { Start(64, 32, GroundFrom(20)); }

    void TearDown() override
    {
        // Entities are released before the base teardown, so their destructors run while the
        // fixture still has its manager, unless the test has dropped it already.
        entities.clear();
        PhysicsManTest::TearDown();
    }

    // An entity with a circle of radius 1 at a position.
    PhysicalEntity& MakeEntity(XVector2f pos = {10.0f, 10.0f})
    {
        // The returned reference names the heap object and not the vector's element, so it
        // survives growth of the vector. It dangles once the entry is erased and no other pointer
        // holds the entity.
        entities.push_back(new PhysicalEntity());
        PhysicalEntity& entity = *entities.back();
        entity.CreateAvatar(kAS_Circle);
        entity.GetAvatar().SetRadius(1.0f);
        entity.GetAvatar().SetPosition(pos);
        return entity;
    }

    std::vector<QelPtr<PhysicalEntity>> entities;
};

TEST_F(PhysicalEntityTest, PendingDamageIsTakenFromHealthAndTheCapComparedUnsigned)
{
    // Read as unsigned, a cap of -1 is 4294967295, which no health exceeds, and a health of -10 is
    // 4294967286, which is above 80 and so becomes 80. In the last row 10 - (-20) = 30 stays under
    // the cap of 50.
    const struct
    {
        int32_t nHealth, nCap, nShock, nPlain, nExpected;
    } cases[] = {
        {50, -1, 30, 30, 0},    // more than the health: none left
        {60, -1, 30, 30, 0},    // exactly the health goes through the subtraction
        {100, 80, 10, 0, 80},   // 90, then capped
        {100, -1, 0, 10, 90},   // no cap
        {-10, 80, 0, 0, 80},    // a negative health is above any cap, unsigned
        {10, 50, -20, 0, 30},   // negative damage heals, up to the cap
    };
    for (const auto& c : cases) {
        PhysicalEntity& entity = MakeEntity();
        entity.SetHealth(c.nHealth);
        entity.SetHealthCap(c.nCap);
        entity.AddPendingDamage(c.nShock, true);
        entity.AddPendingDamage(c.nPlain, false);
        // The two kinds of damage add up in separate counters. The sum has to be read before
        // ApplyPendingDamage, which sets both back to zero.
        EXPECT_EQ(entity.GetTotalPendingDamage(), c.nShock + c.nPlain);
        entity.ApplyPendingDamage();
        EXPECT_EQ(entity.GetHealth(), c.nExpected) << c.nHealth << " " << c.nCap;
        EXPECT_EQ(entity.GetPendingDamage(true), 0);
        EXPECT_EQ(entity.GetPendingDamage(false), 0);
    }
}

TEST_F(PhysicalEntityTest, TheLiveBlockIsTheFortyByteRunThenTheFlagAndRestores)
{
    PhysicalEntity& entity = MakeEntity();
    // Ten four-byte words and one more byte make 41.
    EXPECT_EQ(entity.GetDataSize(), 41u);
    EXPECT_EQ(entity.GetMark(), -1);
    EXPECT_EQ(entity.GetFacing(), 2);
    entity.SetHealth(70);
    entity.SetHealthCap(90);
    entity.SetPendingDamage(3, true);
    entity.SetPendingDamage(4, false);
    entity.SetFacing(1);
    entity.SetEntityFlag(true);

    // The filler is not zero, so a byte that SaveLiveData left unwritten would show up in the
    // comparisons below.
    std::vector<uint8_t> block(41, 0xAB);
    ASSERT_EQ(entity.SaveLiveData(block.data()), 41u);
    const auto word = [&](size_t at) {
        int32_t n;
        std::memcpy(&n, block.data() + at, 4);
        return n;
    };
    EXPECT_EQ(word(0), entity.GetAvatar().GetIdent()) << "ident, then a zero half";
    EXPECT_EQ(word(4), 0) << "the owner's key";
    // In order: health, cap, pending shock damage, pending plain damage, mark and facing. The mark
    // was not set here and keeps its starting value of -1.
    EXPECT_EQ((std::vector<int32_t>{word(8), word(12), word(16), word(20), word(24), word(28)}),
              (std::vector<int32_t>{70, 90, 3, 4, -1, 1}));
    EXPECT_EQ((std::vector<uint8_t>(block.begin() + 32, block.end())), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0}));

    // The live values are changed first, so the checks after the restore can only pass if the
    // block really overwrote them. The two pending amounts come back as 3 + 4 = 7.
    entity.SetHealth(5);
    entity.SetEntityFlag(false);
    entity.ClearPendingDamage();
    ASSERT_EQ(entity.RestoreLiveData(block.data()), 41u);
    EXPECT_EQ(entity.GetHealth(), 70);
    EXPECT_EQ(entity.GetTotalPendingDamage(), 7);
    EXPECT_EQ(entity.GetEntityFlags(), 1u);
    EXPECT_TRUE(entity.GetAvatar().IsOwner());

    // The run is what the simulation pass announces.
    Property::SetMode(Property::kMode_Simulation);
    entity.RegisterLiveData();
    // The forty bytes are announced as one item and not as one per field.
    EXPECT_EQ(Property::GetItemCount(), 1u);
    // The mode is static and outlives this test, so it has to be put back for the tests that
    // follow.
    Property::SetMode(Property::kMode_Outside);
}

TEST_F(PhysicalEntityTest, EntitiesTakeTheLowestClearedStorageEntryAndLeaveItWhenTheyGo)
{
    // Made through its class record, as data and scripts make it.
    QelPtr<IXUnknown> pObject = PhysicalEntity::c_class.CreateInstance();
    // The second pointer takes its own reference before pObject lets go, so the entity lives on
    // with one owner.
    QelPtr<PhysicalEntity> first = static_cast<PhysicalEntity*>(static_cast<IXSerializable*>(pObject.operator->()));
    pObject = nullptr;
    EXPECT_EQ(first->GetEntityIndex(), 0);
    // The vector holds only the second and third entity, since the first has its own pointer. That
    // is why erasing begin() below destroys the second.
    PhysicalEntity& second = MakeEntity();
    PhysicalEntity& third = MakeEntity();
    EXPECT_EQ(second.GetEntityIndex(), 1);
    EXPECT_EQ(third.GetEntityIndex(), 2);
    EXPECT_EQ(man->GetEntity(1), &second);
    // The ident is copied now because the reference is dead after the erase, while the slot it
    // names can still be inspected.
    const uint16_t uSecondSlot = second.GetAvatar().GetIdent();
    EXPECT_EQ(Body(uSecondSlot).m_nEntity, 1);

    // The second goes: its avatar is destroyed and its entry cleared; the step never calls it.
    entities.erase(entities.begin());
    EXPECT_FALSE(Avatar(uSecondSlot).IsInUse());
    EXPECT_EQ(man->GetEntity(1), nullptr);
    man->RebuildOverlapSpans();
    EXPECT_EQ(third.GetEntityIndex(), 2);
    // The count covers the entries up to the last one used, cleared ones included: two entities
    // live here, yet it stays 3.
    EXPECT_EQ(man->GetEntityCount(), 3u);

    PhysicalEntity& fourth = MakeEntity();
    EXPECT_EQ(fourth.GetEntityIndex(), 1);
    EXPECT_EQ(man->GetEntity(1), &fourth);
    first = nullptr;
    EXPECT_EQ(MakeEntity().GetEntityIndex(), 0);
}

TEST_F(PhysicalEntityTest, TheFiveHundredAndFiftyFirstLivingEntityStaysUnregistered)
{
    for (uint32_t i = 0; i < AVATARS_MAX; ++i) entities.push_back(new PhysicalEntity());
    // Entries count from 0, so with AVATARS_MAX at 550 the last one is 549.
    EXPECT_EQ(entities.back()->GetEntityIndex(), 549);
    {
        QelAssertCapture capture;
        // The entity is still created, but has index -1. Its avatar works too, and the avatar's
        // body carries the same -1 in place of an entity. The block ends its life before the next
        // step frees an entry.
        const QelPtr<PhysicalEntity> extra = new PhysicalEntity();
        EXPECT_TRUE(capture.Saw("(m_NumEntities<AVATARS_MAX) && \"Out of entity storage\""));
        EXPECT_EQ(extra->GetEntityIndex(), -1);
        extra->CreateAvatar(kAS_Circle);
        EXPECT_EQ(Body(extra->GetAvatar().GetIdent()).m_nEntity, -1);
        for (uint32_t i = 0; i < AVATARS_MAX; ++i) EXPECT_NE(man->GetEntity(static_cast<int32_t>(i)), extra.operator->());
    }
    // One gone, and a newcomer fits again.
    entities.erase(entities.begin() + 7);
    // Entities were made in order, so position 7 in the vector is also entry 7.
    EXPECT_EQ(QelPtr<PhysicalEntity>(new PhysicalEntity())->GetEntityIndex(), 7);
}

TEST_F(PhysicalEntityTest, AnEntityOutlivingTheManagerTouchesNoSlot)
{
    PhysicalEntity& entity = MakeEntity();
    QelAssertCapture capture;
    // The manager goes while the entity is still alive, and the entity is released after it. The
    // capture spans both steps, so a report from either would be counted.
    man = nullptr;
    entities.clear();
    EXPECT_EQ(capture.Count(), 0u);
    (void)entity;
}

TEST_F(PhysicalEntityTest, PeekAnswersThePositionsAndFailsWithoutTheAvatar)
{
    PhysicalEntity& entity = MakeEntity({12.0f, 7.5f});
    const struct
    {
        uint32_t code;
        uint32_t eType;
    } codes[] = {{MakeFourCC("Pos3"), PeekPokeData::kt_Vector3},
                 {MakeFourCC("GrP3"), PeekPokeData::kt_Vector3},
                 {MakeFourCC("Pos2"), PeekPokeData::kt_Vector2}};
    for (const auto& c : codes) {
        PeekPokeData data;
        entity.Peek(c.code, data, 0);
        EXPECT_EQ(data.m_eType, c.eType) << c.code;
        EXPECT_EQ(data.m_uFlags, PeekPokeData::kFlag_Complete) << c.code;
        if (c.eType == PeekPokeData::kt_Vector3) {
            EXPECT_EQ(data.m_Vector3.x, 12.0f);
            EXPECT_EQ(data.m_Vector3.y, 7.5f);
            EXPECT_EQ(data.m_Vector3.z, 0.0f);
        } else {
            EXPECT_EQ(data.m_Vector2.x, 12.0f);
            EXPECT_EQ(data.m_Vector2.y, 7.5f);
        }
    }

    // An answer another part gave stays; an unknown code is not answered.
    PeekPokeData answered;
    // Writing a value sets the type but leaves the flags at zero. Peek must therefore recognise an
    // answered record by its type.
    Trackable::WriteFloat32(answered, 4.0f);
    entity.Peek(MakeFourCC("Pos3"), answered, 0);
    EXPECT_EQ(answered.m_eType, PeekPokeData::kt_Float32);
    EXPECT_EQ(answered.m_uFlags, 0u);
    PeekPokeData unknown;
    entity.Peek(MakeFourCC("Hlth"), unknown, 0);
    EXPECT_EQ(unknown.m_uFlags, 0u);

    // A copy of a destroyed avatar, and no avatar at all, answer with failure.
    AvatarHandle copy;
    // The copy keeps naming the slot after the release, which gives a handle that is set but no
    // longer valid. The loop tries that one first and an empty handle second.
    copy.Copy(entity.GetAvatar());
    entity.GetAvatar().Release();
    for (bool bKeepCopy : {true, false}) {
        entity.GetAvatar() = bKeepCopy ? copy : AvatarHandle();
        for (const auto& c : codes) {
            PeekPokeData data;
            entity.Peek(c.code, data, 0);
            // Both flags with the type still unset mean that the question was handled but no value
            // could be given.
            EXPECT_EQ(data.m_uFlags, PeekPokeData::kFlag_Complete | PeekPokeData::kFlag_NoComment) << c.code;
            EXPECT_EQ(data.m_eType, PeekPokeData::kt_Unset) << c.code;
        }
    }
}

TEST_F(PhysicalEntityTest, PokeMovesTheAvatarByPos2AndPos3)
{
    PhysicalEntity& entity = MakeEntity({10.0f, 10.0f});
    const uint16_t uSlot = entity.GetAvatar().GetIdent();
    // Asks the manager's box query, so it shows whether the move also reached the spatial lookup
    // without a simulation step in between.
    const auto findsAt = [&](float x, float y) {
        uint32_t found[8];
        const uint32_t n = man->QueryBox({x, y}, {x + 0.5f, y + 0.5f}, found, 8);
        return std::find(found, found + n, uSlot) != found + n;
    };

    PeekPokeData data;
    Trackable::WriteVector2(data, {20.0f, 5.0f});
    entity.Poke(MakeFourCC("Pos2"), data, 0);
    EXPECT_TRUE(data.IsComplete());
    EXPECT_EQ(Avatar(uSlot).m_vPos.x, 20.0f);
    EXPECT_EQ(Avatar(uSlot).m_vNewPos.y, 5.0f);
    EXPECT_TRUE(findsAt(20.0f, 5.0f));
    EXPECT_FALSE(findsAt(10.0f, 10.0f));

    PeekPokeData pos3;
    // The avatar's position has two components, so the z of 9 is not kept.
    Trackable::WriteVector3(pos3, {25.0f, 6.0f, 9.0f});
    entity.Poke(MakeFourCC("Pos3"), pos3, 0);
    EXPECT_TRUE(pos3.IsComplete());
    EXPECT_EQ(Avatar(uSlot).m_vNewPos.x, 25.0f);

    // "GrP3" and a record without a value change nothing.
    PeekPokeData ground;
    Trackable::WriteVector3(ground, {1.0f, 1.0f, 0.0f});
    entity.Poke(MakeFourCC("GrP3"), ground, 0);
    PeekPokeData empty;
    entity.Poke(MakeFourCC("Pos2"), empty, 0);
    EXPECT_EQ(Avatar(uSlot).m_vPos.x, 25.0f);
    EXPECT_EQ(ground.m_uFlags | empty.m_uFlags, 0u);

    // A Pos2 of another kind is reported; without the avatar the poke fails.
    QelAssertCapture capture;
    PeekPokeData wrong;
    Trackable::WriteFloat32(wrong, 1.0f);
    entity.Poke(MakeFourCC("Pos2"), wrong, 0);
    EXPECT_GT(capture.Count(), 0u);
    entity.GetAvatar().Release();
    PeekPokeData gone;
    Trackable::WriteVector2(gone, {1.0f, 1.0f});
    entity.Poke(MakeFourCC("Pos2"), gone, 0);
    EXPECT_TRUE(gone.IsNoComment());
}

}  // namespace
