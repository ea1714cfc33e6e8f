// The controlled strike over the drop family's world: a bomb a frame while "Fire" carries its
// latch, up to "NumBombsPerDrop", none without it; the handler in the payload slot and the camera
// request from the arming to the reset or the turn's end; the block and its restore.

#include "BombDropTestSupport.h"

#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Gadgets/ControlledStrikeGadget.h"
#include "Grubs/Users/LogicalGuiInput.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace GadgetTest;

class ControlledStrikeTest : public BombDropTestBase
{
protected:
    void SetUp() override
    {
        BombDropTestBase::SetUp();
        PayloadInputChannels::ForgetAll();
        cameras = new CameraMan();
    }
    void TearDown() override
    {
        gadgets.clear();
        cameras = nullptr;
        BombDropTestBase::TearDown();
    }

    // A plane that crosses the 128 units of land at 10 a frame and drops nothing by itself.
    ControlledStrikeGadget& MakeStrike()
    {
        LaunchProbePayload::Records().clear();
        return MakeDrop<ControlledStrikeGadget>("AutoBombDrop = false; FlyTime = 0; PlaneXMovement = 10; NumBombsPerDrop = 3;",
                                                kEquip_ControlledStrike);
    }

    // "Fire" as the slot's handler gets it: kind 16 leaves latch 0x10.
    static void HoldFire(ControlledStrikeGadget& gadget) { gadget.ApplyInput(16, Channel("Fire"), 1.0f); }

    // One frame with the latches stripped after it, as the linker's tick does.
    void Step(ControlledStrikeGadget& gadget, bool bFire)
    {
        if (bFire) HoldFire(gadget);
        Frame(gadget);
        gadget.ApplyInput(-1, -1, 0.0f);
    }

    QelPtr<CameraMan> cameras;
};

TEST_F(ControlledStrikeTest, EachFrameOfFireOverTheLandDropsOneBombUpToTheNumberAndNoFireDropsNone)
{
    const struct
    {
        const char* what;
        std::vector<bool> fire;  // per frame of the run
        size_t afterTwo, bombs;
    } cases[] = {
        {"Fire held throughout: one a frame, three in all", std::vector<bool>(12, true), 2, 3},
        {"two separate frames of Fire", {false, true, false, false, true, false}, 1, 2},
        {"no Fire at all", std::vector<bool>(12, false), 0, 0},
    };
    for (const auto& c : cases) {
        ControlledStrikeGadget& gadget = MakeStrike();
        ChooseTarget(gadget, {60.0f, 30.0f});
        Frame(gadget);
        ASSERT_EQ(gadget.GetState(), BombDropGadget::kBombing) << c.what;
        std::vector<size_t> counts;
        for (bool bFire : c.fire) {
            Step(gadget, bFire);
            counts.push_back(Launches().size());
        }
        EXPECT_EQ(counts[1], c.afterTwo) << c.what;
        EXPECT_EQ(Launches().size(), c.bombs) << c.what;
        for (const PayloadParams& bomb : Launches()) EXPECT_EQ(bomb.m_Position.y, gadget.GetDropStart().y) << c.what;
        for (int i = 0; i < 40 && gadget.GetState() == BombDropGadget::kBombing; ++i) Step(gadget, false);
        EXPECT_EQ(gadget.GetState(), BombDropGadget::kPlaneOut) << c.what << ": the run ends as the plane leaves the land";
        gadget.Reset();
    }
}

TEST_F(ControlledStrikeTest, TheHandlerAndTheCameraRequestLastFromTheArmingToTheResetOrTheTurnsEnd)
{
    const struct
    {
        const char* what;
        bool turnEnd;
    } cases[] = {
        {"a reset", false},
        {"the turn's end", true},
    };
    for (const auto& c : cases) {
        ControlledStrikeGadget& gadget = MakeStrike();
        EXPECT_TRUE(Linker::IsRegistered(ControlledStrikeGadget::kInputName, 0)) << c.what;
        EXPECT_EQ(Linker::GetLinkCount(LogicalGuiInput::kNode_Payload), 1u) << c.what << ": armed";
        const int32_t nRequest = gadget.GetCameraRequest();
        EXPECT_NE(nRequest, -1) << c.what;
        if (c.turnEnd) {
            gadget.OnTurnEnding();
        } else {
            gadget.Reset();
        }
        EXPECT_EQ(Linker::GetLinkCount(LogicalGuiInput::kNode_Payload), 0u) << c.what << ": no Fire reaches it";
        EXPECT_EQ(gadget.GetCameraRequest(), -1) << c.what;
        EXPECT_TRUE(cameras->IsRequestFinished(nRequest)) << c.what;
        EXPECT_EQ(gadget.GetDropLive().m_ActivityHandle, -1) << c.what;
        gadget.Reset();
    }
}

TEST_F(ControlledStrikeTest, TheHandlerTakesOnlyFireFromInsideTheChannelTableAndFiniteValues)
{
    ControlledStrikeGadget& gadget = MakeStrike();
    const struct
    {
        int32_t channel;
        float value;
        bool taken;
    } cases[] = {
        {Channel("Fire"), 1.0f, true},
        {Channel("AltFire"), 1.0f, false},
        {86, 1.0f, false},
        {-1, 1.0f, false},
        {Channel("Fire"), std::nanf(""), false},
    };
    for (const auto& c : cases) {
        gadget.ApplyInput(-2, -1, 0.0f);
        gadget.ApplyInput(16, c.channel, c.value);
        EXPECT_EQ((gadget.GetStrikeLive().m_FireInput.GetState(0) & ControlledStrikeGadget::kState_Drop) != 0, c.taken)
            << c.channel;
    }
}

TEST_F(ControlledStrikeTest, TheBlockIs261BytesAndASavedDropRunsOnAsTheSavedOne)
{
    ControlledStrikeGadget& gadget = MakeStrike();
    EXPECT_EQ(gadget.GetDataSize(), 261u);
    ChooseTarget(gadget, {60.0f, 30.0f});
    Frame(gadget);
    Step(gadget, true);
    HoldFire(gadget);
    const std::vector<uint8_t> block = SaveGadget(gadget);
    const uint32_t uClock = taskMan->GetGameClock();
    const float fPlaneX = gadget.GetPlaneMesh()->GetLive().m_Position[0];
    // The strike's and the bomb drop's runs and the bombs so far, frame by frame (the base's
    // payload counts follow the probe payloads, which the test does not restore).
    const auto run = [&] {
        std::vector<uint8_t> frames;
        for (int i = 0; i < 30; ++i) {
            Step(gadget, i % 2 == 0);
            const std::vector<uint8_t> now = SaveGadget(gadget);
            frames.insert(frames.end(), now.begin(), now.begin() + 48);
            frames.push_back(static_cast<uint8_t>(Launches().size()));
        }
        return frames;
    };
    const std::vector<uint8_t> first = run();
    // The plane's place is the mesh's own and the turn's verdict the ender's (the strike's end
    // gave it): a snapshot restores them with their objects.
    taskMan->SetTime(uClock);
    ender->Signal(kSignal_None);
    const float* afAt = gadget.GetPlaneMesh()->GetLive().m_Position;
    gadget.GetPlaneMesh()->SetPosition(fPlaneX, afAt[1], afAt[2]);
    LaunchProbePayload::Records().resize(1);
    ExpectRoundTrip(gadget, block, asserts);
    EXPECT_EQ(run(), first);
}

}  // namespace
