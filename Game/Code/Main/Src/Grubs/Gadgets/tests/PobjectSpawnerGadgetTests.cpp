// The object spawner over the utilities' world with a theme of four physics objects: the states of
// a whole use, the choice by "RotateCW", the placement test and the turn while steering, the ways
// it ends early, and restored blocks that hold and that do not.

#include "UtilityTestSupport.h"

#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Gadgets/MovedObject.h"
#include "Grubs/Gadgets/PobjectSpawnerGadget.h"
#include "Grubs/World/SceneryMan.h"
#include "Grubs/tests/ResourceGroupTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace GadgetTest;
using Spawner = PobjectSpawnerGadget;

// Four entries, each a template of the test's physics; the meshes are named after them.
constexpr const char* kFourObjects =
    "Physics { Objects { Box { MeshName = \"BoxMesh\"; } BoxA { MeshName = \"BoxAMesh\"; } "
    "BoxB { MeshName = \"BoxBMesh\"; } BoxC { MeshName = \"BoxCMesh\"; } } }";

// The theme, the scenery and the gadget manager are built in that order for a test and taken down
// in reverse. Tests that swap the theme do so before they make their spawner.
class PobjectSpawnerGadgetTest : public UtilityTestBase
{
protected:
    // The place where the creature arrives, clear of the points the tests later steer to.
    static constexpr XVector2f kSpot = {80.0f, 40.0f};

    void SetUp() override
    {
        UtilityTestBase::SetUp();
        // Each template weighs its own, so a made object tells which entry it came from.
        float fMass = 5.0f;
        // The mass goes up after each use, so BoxA, BoxB and BoxC weigh 5, 6 and 7. Box has a
        // template already and weighs 4.
        for (const char* pszName : {"BoxA", "BoxB", "BoxC"})
            man->AddDescriptor(PhysicsTest::ParseTemplate(PhysicsTest::ShapeTemplateText(pszName, "BoxShape", fMass++)));
        UseTheme(kFourObjects);
        scenery = new SceneryMan();
        scenery->Start();
        gadgetMan = new GadgetMan();
        // Whatever the set-up reported is dropped, so a test sees just its own failures and
        // asserts.
        QelScript::ClearFailures();
        asserts.Clear();
    }

    void TearDown() override
    {
        // Gadgets go before the managers, because resetting one reaches the gadget manager to say
        // that nothing is carried.
        gadgets.clear();
        gadgetMan = nullptr;
        scenery = nullptr;
        theme.reset();
        UtilityTestBase::TearDown();
    }

    // The scope in use ends first: each puts back the land it found.
    void UseTheme(const char* pszBody)
    {
        // Assigning alone would build the new scope while the old one is still in force, and the
        // old one would then put its land back over the new.
        theme.reset();
        theme = std::make_unique<GrubsTest::ThemeScope>(pszBody);
    }

    // The completion is set to Nothing, and the post-wait of 0 keeps the end of a use down to a
    // few frames.
    Spawner& MakeSpawner(const std::string& tweaks = "PostWaitDelay = 0;")
    {
        return MakeAngled<Spawner>(Item(kEquip_PobjectSpawner, "OnCompletion = \"Nothing\"; ForceTagetPositionValid = false; " + tweaks),
                                   kEquip_PobjectSpawner);
    }

    // The spot picked: the creature flies in and the gadget ends a frame in Choose.
    void Arrive(Spawner& gadget, std::vector<int32_t>* pStates = nullptr)
    {
        const auto record = [&] {
            if (pStates) pStates->push_back(gadget.GetState());
        };
        // The state before the first frame is noted too, so a recorded list starts at 0.
        record();
        Step(gadget);
        record();
        ASSERT_EQ(gadget.GetState(), Spawner::kSpawner_PickSpot);
        // The test plays the target helper's part here: it places the cursor, asks the callback
        // whether the spot will do, and then reports the targeting as finished.
        target->SetTargetAndCursor(kSpot);
        ASSERT_TRUE(gadget.GetTargetCallback().IsValidTarget(kSpot));
        target->SetState(TargetHelper::kState_Finished);
        // The bound keeps a gadget that is stuck from looping for ever, and the assert after the
        // loop then reports it.
        for (int i = 0; i < 5 && gadget.GetState() != Spawner::kSpawner_Choose; ++i) {
            Step(gadget);
            record();
        }
        ASSERT_EQ(gadget.GetState(), Spawner::kSpawner_Choose);
    }

    void Release(Spawner& gadget, uint32_t uInput)
    {
        // Kind 16 with the value 0 is a release, the counterpart of the press of kind 15. The
        // choice reacts to it both for rotating and for selecting. Any input other than RotateCW
        // is sent as TargetSelect.
        gadget.HandleOwnInput({16, Channel(uInput == Spawner::kInput_RotateCW ? "RotateCW" : "TargetSelect"), 0.0f});
    }

    // The choice taken: the object is made and held in the same frame.
    void Take(Spawner& gadget)
    {
        Release(gadget, Spawner::kInput_TargetSelect);
        // Create comes and goes within this one frame, so a caller sees Choose before it and Steer
        // after it.
        Step(gadget);
        ASSERT_EQ(gadget.GetState(), Spawner::kSpawner_Steer);
    }

    // The cursor at the point for a steering frame.
    void SteerTo(Spawner& gadget, const XVector2f& at)
    {
        // The targeting goes back to tracking, since a finished target would make the next frame
        // drop the object.
        target->SetTargetAndCursor(at);
        target->SetState(TargetHelper::kState_Track);
        Step(gadget);
    }

    // The object is looked up by the body handle in the live data; the result is null while
    // nothing has been made.
    PhysicsObject* Held(const Spawner& gadget) const { return MovedObject::Find(gadget.GetSpawnerLive().m_TargetAvatar); }

    std::unique_ptr<GrubsTest::ThemeScope> theme;
    QelPtr<SceneryMan> scenery;
    QelPtr<GadgetMan> gadgetMan;
};

TEST_F(PobjectSpawnerGadgetTest, AWholeUseRunsItsStatesCarriesWhileTheCreatureIsThereAndDropsTheObjectAtTheTarget)
{
    auto& gadget = MakeSpawner();
    EXPECT_EQ(gadget.GetDataSize(), 293u);
    std::vector<int32_t> states;
    Arrive(gadget, &states);
    // The carried mark is set before any object exists, as the creature already shows a copy of
    // the first entry.
    EXPECT_TRUE(gadgetMan->IsObjectCarried()) << "from the arrival";
    EXPECT_TRUE(gadget.GetWinged()->GetLive().m_Visible);
    EXPECT_STREQ(gadget.GetGhost()->GetResourceName(), "BoxMesh");
    Take(gadget);
    // Create is added by hand because it passes inside the frame of Take and cannot be read from
    // outside.
    states.push_back(Spawner::kSpawner_Create);
    states.push_back(gadget.GetState());
    EXPECT_EQ(gadget.GetDeploymentCount(), 1u);
    PhysicsObject* pObject = Held(gadget);
    ASSERT_NE(pObject, nullptr);
    EXPECT_FALSE(pObject->IsVisible()) << "only the copy shows while it is held";
    // While held, the body's mass is -1 and its real mass waits in the live data. The drop puts it
    // back, which is why 4 is expected further down.
    EXPECT_FLOAT_EQ(pObject->GetAvatar().GetMass(), -1.0f);
    const XVector2f drop = {90.0f, 45.0f};
    SteerTo(gadget, drop);
    EXPECT_TRUE(gadgetMan->IsObjectCarried());
    target->SetState(TargetHelper::kState_Finished);
    // The loop stops at Done, and its bound of 10 turns a gadget that hangs into a wrong list of
    // states instead of an endless test.
    for (int i = 0; i < 10 && gadget.GetState() != Spawner::kSpawner_Done; ++i) {
        Step(gadget);
        states.push_back(gadget.GetState());
        if (gadget.GetState() == Spawner::kSpawner_Release) {
            EXPECT_FALSE(gadgetMan->IsObjectCarried()) << "released";
        }
    }
    EXPECT_EQ(states, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 13})) << "a post-wait of 0 lasts a frame";
    EXPECT_TRUE(pObject->IsVisible());
    EXPECT_FLOAT_EQ(pObject->GetAvatar().GetMass(), 4.0f);
    EXPECT_FLOAT_EQ(pObject->GetAvatar().GetPosition().x, drop.x);
    EXPECT_FLOAT_EQ(pObject->GetAvatar().GetPosition().y, drop.y);
    EXPECT_FALSE(gadget.HasFlag(BaseGadget::kFlag_InUse)) << "the use completed";
    EXPECT_FALSE(gadget.GetWinged()->GetLive().m_Visible);
    EXPECT_EQ(gadget.GetSpawnerLive().m_Activity, -1);
    for (uint32_t n = 0; n < Spawner::kTrails; ++n) EXPECT_EQ(gadget.GetTrail(n), -1);
    // The finished use has already cleared the mark, so it is set again by hand to give the reset
    // something to clear.
    gadgetMan->SetObjectCarried(true);
    gadget.Reset();
    EXPECT_FALSE(gadgetMan->IsObjectCarried()) << "nothing is carried after a reset";
}

TEST_F(PobjectSpawnerGadgetTest, RotatePressesWhileChoosingStepThroughTheThemesObjectsInItsOrder)
{
    // The counter keeps the number of presses and does not wrap; the entry is the count modulo the
    // four objects. Five presses leave 5 in the counter and show entry 1, BoxA with mass 5.
    const struct
    {
        uint32_t presses;
        const char* mesh;
        float mass;
    } cases[] = {{0, "BoxMesh", 4.0f}, {1, "BoxAMesh", 5.0f}, {3, "BoxCMesh", 7.0f}, {4, "BoxMesh", 4.0f}, {5, "BoxAMesh", 5.0f}};
    for (const auto& c : cases) {
        auto& gadget = MakeSpawner();
        Arrive(gadget);
        for (uint32_t u = 0; u < c.presses; ++u) {
            // A release is followed by its own frame, so that each one counts as a separate step
            // through the list.
            Release(gadget, Spawner::kInput_RotateCW);
            Step(gadget);
        }
        EXPECT_EQ(gadget.GetSpawnerLive().m_ObjectCounter, c.presses);
        EXPECT_STREQ(gadget.GetGhost()->GetResourceName(), c.mesh) << c.presses << " presses";
        Take(gadget);
        ASSERT_NE(Held(gadget), nullptr);
        // The saved mass is compared because the held body itself weighs -1. It ties the object
        // made to its template, where the mesh name would speak just for the copy.
        EXPECT_FLOAT_EQ(gadget.GetSpawnerLive().m_fSavedMass, c.mass) << c.presses << " presses: the object made is the one shown";
        gadget.Reset();
    }
}

TEST_F(PobjectSpawnerGadgetTest, WhileSteeringASpotThatOverlapsIsRefusedAndAHeldRotateTurnsTheObjectEachFrame)
{
    // This is the obstacle. The refused spot lies one unit beside it, at 101, and the first
    // steering point, at 90, is far enough away.
    SpawnObject({100.0f, 45.0f});
    auto& gadget = MakeSpawner();
    Arrive(gadget);
    Take(gadget);
    const XVector2f free = {90.0f, 45.0f};
    SteerTo(gadget, free);
    const struct
    {
        const char* what;
        XVector2f at;
        bool accepted;
    } cases[] = {{"on another object", {101.0f, 45.0f}, false}, {"in the air", {70.0f, 40.0f}, true}};
    XVector2f last = free;
    for (const auto& c : cases) {
        // No frame runs here: the callback itself moves the target position, the body and the copy
        // when it accepts a spot. A refusal leaves all three at the last accepted one, here x = 90
        // and then 70.
        EXPECT_EQ(gadget.GetTargetCallback().IsValidTarget(c.at), c.accepted) << c.what;
        if (c.accepted) last = c.at;
        EXPECT_FLOAT_EQ(gadget.GetSpawnerLive().m_TargetPosition.x, last.x) << c.what;
        EXPECT_FLOAT_EQ(Held(gadget)->GetAvatar().GetPosition().x, last.x) << c.what << ": the object stays at the last free spot";
        EXPECT_FLOAT_EQ(gadget.GetGhost()->GetLive().m_Position[0], last.x) << c.what;
    }
    PhysicsObject* pObject = Held(gadget);
    // This is a press that is held, unlike the releases used while choosing, and it turns the
    // object for as long as it lasts.
    gadget.HandleOwnInput({15, Channel("RotateCW"), 1.0f});
    for (int i = 0; i < 3; ++i) Frame(gadget);
    // One frame turns the object by 0.2617994 radians, or 15 degrees, so three frames make 45
    // degrees.
    const float fTurned = 3.0f * 0.2617994f;
    EXPECT_FLOAT_EQ(gadget.GetSpawnerLive().m_fRotation, fTurned) << "a held press turns it every frame";
    EXPECT_FLOAT_EQ(gadget.GetGhost()->GetLive().m_Rotation[2], fTurned);
    // The held press is let go before the drop, or the object could turn further than the angle
    // compared below.
    gadget.HandleOwnInput({-1, 0, 0.0f});
    target->SetState(TargetHelper::kState_Finished);
    // The first frame goes to Release and the second to FlyOut.
    Step(gadget);
    Step(gadget);
    ASSERT_EQ(gadget.GetState(), Spawner::kSpawner_FlyOut);
    EXPECT_FLOAT_EQ(pObject->GetAvatar().GetAngle(), fTurned) << "dropped as its copy was shown";
}

TEST_F(PobjectSpawnerGadgetTest, TheTurnsTimeRunningOutOrACancelSendsTheCreatureAwayWithWhatItHolds)
{
    // A turn time of 999 already counts as run out, though it is not zero. Only the case that
    // takes the choice has made an object.
    const struct
    {
        const char* what;
        bool take;
        uint32_t turnTime;
        bool cancel;
        int32_t objects;  // made by the use
    } cases[] = {
        {"out of time while choosing", false, 999, false, 0},
        {"cancelled while choosing", false, 30000, true, 0},
        {"out of time while steering", true, 999, false, 1},
    };
    for (const auto& c : cases) {
        turn->SetTurnTime(30000);
        auto& gadget = MakeSpawner();
        Arrive(gadget);
        if (c.take) Take(gadget);
        // The pointer is fetched before the ending frames and is null in the cases that stop while
        // choosing.
        PhysicsObject* pObject = Held(gadget);
        turn->SetTurnTime(c.turnTime);
        if (c.cancel) {
            target->SetState(TargetHelper::kState_Finished);
            // The helper gives out its live data as const, so the cancel mark has to be forced in.
            // A cancel is a finished target that also carries this mark.
            const_cast<TargetHelperLive&>(target->GetLive()).m_Cancelled = 1;
        }
        // Both ways out pass through Release even when there is nothing to let go, and the
        // creature flies out a frame later.
        Step(gadget);
        EXPECT_EQ(gadget.GetState(), Spawner::kSpawner_Release) << c.what;
        Step(gadget);
        EXPECT_EQ(gadget.GetState(), Spawner::kSpawner_FlyOut) << c.what << ": the creature flies out";
        EXPECT_FALSE(gadgetMan->IsObjectCarried()) << c.what;
        EXPECT_EQ(pObject != nullptr, c.objects == 1) << c.what;
        if (pObject) {
            EXPECT_TRUE(pObject->IsVisible()) << c.what << ": dropped where it is";
            EXPECT_FLOAT_EQ(pObject->GetAvatar().GetMass(), 4.0f) << c.what;
        }
        EXPECT_EQ(gadget.GetDeploymentCount(), static_cast<uint32_t>(c.objects)) << c.what;
        gadget.Reset();
    }
    auto& gadget = MakeSpawner();
    Step(gadget);
    // No spot has been picked at this point, so the gadget goes straight to Done, without Release
    // or FlyOut.
    gadget.OnTurnEnding();
    EXPECT_EQ(gadget.GetState(), Spawner::kSpawner_Done) << "the turn's end before a spot ends at once";
}

TEST_F(PobjectSpawnerGadgetTest, AThemeWithoutObjectsOrWithAnEntryWithoutAMeshIsReportedAndTheCreatureLeavesEmptyHanded)
{
    const struct
    {
        const char* what;
        const char* body;
    } cases[] = {
        {"no objects", "Physics { Objects { } }"},
        {"an entry without its mesh", "Physics { Objects { Box { Mass = 1; } } }"},
    };
    for (const auto& c : cases) {
        UseTheme(c.body);
        auto& gadget = MakeSpawner();
        Arrive(gadget);
        // The missing mesh is reported on arrival, when the copy of the first entry is to be
        // shown.
        EXPECT_TRUE(asserts.Saw("pMeshName")) << c.what;
        // Rotating must also work with a list of no entries, where there is nothing to step to;
        // the gadget stays in Choose.
        Release(gadget, Spawner::kInput_RotateCW);
        Step(gadget);
        EXPECT_EQ(gadget.GetState(), Spawner::kSpawner_Choose) << c.what << ": the choice goes on";
        // Take is not used here because it expects Steer, while this choice has to end in Release
        // with no body made and no deployment counted.
        Release(gadget, Spawner::kInput_TargetSelect);
        Step(gadget);
        EXPECT_EQ(gadget.GetState(), Spawner::kSpawner_Release) << c.what;
        EXPECT_EQ(gadget.GetSpawnerLive().m_TargetAvatar.GetIdent(), kPAI_Invalid) << c.what;
        EXPECT_EQ(gadget.GetDeploymentCount(), 0u) << c.what << ": nothing was made";
        gadget.Reset();
    }
}

TEST_F(PobjectSpawnerGadgetTest, ASavedSteerRestoresToItsBytesAndABlockThatDoesNotHoldIsReportedWithTheObjectDropped)
{
    auto& gadget = MakeSpawner();
    Arrive(gadget);
    Take(gadget);
    SteerTo(gadget, {90.0f, 45.0f});
    ExpectRestoresToItsOwnBytes(gadget);
    PhysicsObject* pObject = Held(gadget);
    ASSERT_NE(pObject, nullptr);
    // The block is saved while the object is held, so it carries the body's handle and the saved
    // mass that a failed restore needs to let the object go properly.
    const std::vector<uint8_t> block = SaveGadget(gadget);
    // Every case restores the block of the held object, so the object is held again each time.
    const struct
    {
        const char* what;
        size_t offset;
        uint32_t value;
        const char* report;
    } cases[] = {
        {"the state 7", 0, 7, "!\"Unknown PobjectSpawner State!\""},
        {"a state of 14", 0, 14, "!\"Unknown PobjectSpawner State!\""},
        {"a rotation that is no number", 48, 0x7FC00000u, "the object spawner's place, angles and mass are finite"},
        {"an animation end far ahead", 24, 0x7F000000u, "the object spawner's animation end is within a day"},
        {"an activity below -1", 60, 0xFFFFFFF0u, "the object spawner's activity is -1 or an id"},
    };
    for (const auto& c : cases) {
        RestoreChanged(gadget, block, c.offset, c.value);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.what;
        // A refused block must not leave the object hidden and without its mass, so the gadget
        // returns to Ready, forgets the body and gives the object back its looks and weight.
        EXPECT_EQ(gadget.GetState(), Spawner::kSpawner_Ready) << c.what;
        EXPECT_EQ(gadget.GetSpawnerLive().m_TargetAvatar.GetIdent(), kPAI_Invalid) << c.what;
        EXPECT_TRUE(pObject->IsVisible()) << c.what;
        EXPECT_FLOAT_EQ(pObject->GetAvatar().GetMass(), 4.0f) << c.what;
        // This puts the object back into the held condition that the saved block describes.
        MovedObject::Take(*pObject);
    }
}

TEST_F(PobjectSpawnerGadgetTest, AnObjectThatWentWhileSteeringIsReportedAndTheCreatureLeaves)
{
    auto& gadget = MakeSpawner();
    Arrive(gadget);
    Take(gadget);
    PhysicsObject* pObject = Held(gadget);
    ASSERT_NE(pObject, nullptr);
    ASSERT_EQ(scenery->ReleaseObject(pObject), S_OK);
    // The body is destroyed while the gadget's live data still names it, so the handle there no
    // longer leads to a body.
    pObject->GetAvatar().Destroy();
    asserts.Clear();
    // The loss is noticed by the callback itself: it refuses the spot, reports, and moves the
    // gadget to Release without a frame being run.
    EXPECT_FALSE(gadget.GetTargetCallback().IsValidTarget({90.0f, 45.0f}));
    EXPECT_TRUE(asserts.Saw("m_Ld.m_TargetAvatar.IsValid()&&\"Avatar invalid, has it been destroyed?\""));
    EXPECT_EQ(gadget.GetState(), Spawner::kSpawner_Release);
}

}  // namespace
