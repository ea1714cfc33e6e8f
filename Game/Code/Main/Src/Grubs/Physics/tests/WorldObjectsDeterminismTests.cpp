// The world's free bodies run alike from one seed: eight objects (some starting damaged), an
// anchor with a motor, a chain between two of them and two emitters give the same task tree state
// in two runs.

#include "CompiledShapeSupport.h"

#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Physics/Anchor.h"
#include "Grubs/Physics/PhysicsChain.h"
#include "Grubs/Physics/PhysicsObject.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/tests/WaterSourceTestSupport.h"

#include "app/TaskManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Creates the object through its class record rather than with new. The cast goes down by way of
// IXSerializable, because a direct one from IXUnknown would be ambiguous for a type that inherits
// it along several paths. The returned pointer is built before pObject is destroyed, so the object
// is held throughout.
template <class T>
QelPtr<T> MakeByRecord()
{
    QelPtr<IXUnknown> pObject = T::c_class.CreateInstance();
    return static_cast<T*>(static_cast<IXSerializable*>(pObject.operator->()));
}

class WorldObjectsDeterminismTest : public PhysicsTest::CompiledShapeTest
{
protected:
    void SetUp() override
    {
        CompiledShapeTest::SetUp();
        Start(256, 256, PhysicsTest::GroundFrom(200));
        // The template text in Run names this shape as its ImageName, so the two strings must
        // match.
        StoreShape("CrateShape", PhysicsTest::BoxImage(16, 5.0f, 5.0f));
        // Setting an option makes the options when there are none; they go with the test.
        m_bOwnOptions = GameOptions::GetTree() == nullptr;
        // These options bring random starting damage into the spawned objects, which the check
        // with a different seed relies on.
        GameOptions::SetFloat("DamagedPObjectChance", 50.0f);
        GameOptions::SetFloat("DamagePObjectMax", 80.0f);
    }

    void TearDown() override
    {
        // Options that existed before the test are not this fixture's to release.
        if (m_bOwnOptions) GameOptions::Release();
        CompiledShapeTest::TearDown();
    }

    // The whole scene built on a fresh physics manager and run for 60 frames; the tree's block.
    std::vector<uint8_t> Run(uint32_t uSeed)
    {
        // Drops the previous manager before the next is made, so no body from SetUp or an earlier
        // run is carried over.
        man = nullptr;
        man = PhysicsTest::MakePhysicsMan();
        man->Start();
        const std::string text = "Crate { SpanMappedPath = \"root:/Spans/\"; ImageName = \"CrateShape\"; MeshName = \"-1\"; "
                                 "Mass = 4; MaxHealth = 80; Contents_Type = water; Contents_WaterAmount = 5; "
                                 "GravityMultiplier = 1; WindFactor = 0.5; }";
        // The descriptor goes to the new manager, ahead of the Spawn and Create calls that ask for
        // "Crate" by name.
        man->AddDescriptor(PhysicsTest::ParseTemplate(text));
        QelPtr<TaskManager> tasks = new TaskManager();
        tasks->SetUpdateType(kUpdateTypeLogical);
        // Seeded before anything spawns, since the starting damage already draws from this stream.
        tasks->SeedLogicalRandom(uSeed);
        QelPtr<TaskMan> taskMan = new TaskMan();
        taskMan->SetRoot(new TaskObject());
        WaterTest::WaterSourcesScope sources;
        QelPtr<ActivityMan> activities = new ActivityMan();
        activities->Start();

        std::vector<QelPtr<PhysicsObject>> objects;
        // The objects stand 12 apart in x while y cycles through 60, 63 and 66; number 4, for
        // example, starts at (63, 63).
        for (int i = 0; i < 8; ++i) {
            QelPtr<PhysicsObject> object = MakeByRecord<PhysicsObject>();
            object->Start();
            object->Spawn(15.0f + 12.0f * static_cast<float>(i), 60.0f + 3.0f * static_cast<float>(i % 3),
                          0.2f * static_cast<float>(i), "Crate", kPOMaterial_Wood, -1.0f, true, false);
            objects.push_back(object);
        }
        QelPtr<Anchor> anchor = MakeByRecord<Anchor>();
        anchor->Start();
        anchor->Create("Crate", kPOMaterial_Metal, {64.0f, 90.0f}, 0.0f, true, false);
        anchor->SetMotorSpeed(4.0f, 3.0f, true);
        anchor->SetMotorFlipInterval(false, 0.5f, 0.0f);
        QelPtr<PhysicsChain> chain = MakeByRecord<PhysicsChain>();
        chain->Start();
        // Both ends must have bodies by now, so the chain comes after the anchor and the objects.
        EXPECT_EQ(chain->CreateChain(5, 1, anchor->GetAvatar(), {3.0f, 0.0f}, objects[3]->GetAvatar(), {0.0f, 2.0f}), S_OK);
        sources.emitters->SpawnEmitter(1.0f, 20.0f, 1.0f, 0.5f, false, {30.0f, 100.0f}, {0.2f, 0.0f});
        objects[5]->AttachWaterEmitter(
            sources.emitters->SpawnEmitter(2.0f, 10.0f, 0.0f, 0.0f, false, {75.0f, 62.0f}, {0.0f, 1.0f}));

        for (TaskObject* pObject : std::initializer_list<TaskObject*>{sources.emitters, anchor, chain})
            taskMan->AddChild(taskMan->GetRoot(), pObject);
        for (QelPtr<PhysicsObject>& object : objects) taskMan->AddChild(taskMan->GetRoot(), object);

        // The frames are stepped by hand in a fixed order with physics last, and the clock runs
        // from 1033 to 2980. The blast and the damage fall on set frames, so both runs meet them
        // in the same state.
        for (uint32_t frame = 1; frame <= 60; ++frame) {
            const uint32_t t = 1000 + 33 * frame;
            if (frame == 20) objects[2]->ApplyBlast({3.0f, 4.0f}, 0.5f);
            if (frame == 30) objects[6]->AddPendingDamage(30, true);
            for (QelPtr<PhysicsObject>& object : objects) object->LogicalUpdate(t);
            anchor->LogicalUpdate(t);
            chain->LogicalUpdate(t);
            sources.emitters->LogicalUpdate(t);
            man->Update();
        }
        std::vector<uint8_t> block(taskMan->GetStateSize());
        taskMan->SaveState(block.data());
        std::vector<uint8_t> physics(man->GetDataSize());
        man->SaveLiveData(physics.data());
        // The physics data is appended to the tree's block, so one comparison covers both.
        block.insert(block.end(), physics.begin(), physics.end());
        chain = nullptr;
        taskMan->ClearRoot();
        return block;
    }

    bool m_bOwnOptions = false;
};

TEST_F(WorldObjectsDeterminismTest, OneSeedGivesTheSameStateTwice)
{
    const std::vector<uint8_t> first = Run(1234);
    const std::vector<uint8_t> second = Run(1234);
    ASSERT_EQ(first.size(), second.size());
    // Compared as a bool, so a failure does not print the byte blocks.
    EXPECT_TRUE(first == second);
    // Without this, equal runs could also mean that the seed was not used at all.
    EXPECT_FALSE(Run(99) == first) << "the seed reaches the damaged starts";
}

}  // namespace
