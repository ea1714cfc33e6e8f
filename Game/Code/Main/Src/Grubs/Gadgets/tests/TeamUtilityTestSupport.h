#pragma once
// The team utilities' tests over a round of real creatures: four creatures of a started creature
// manager, team 0's creatures 0 (the holder, at (20, 60)) and 1 (at (60, 60)), team 1's 2 and 3
// (at (100, 60) and (140, 60)); the turn is creature 0's with 30 s to go. The gadget of the test's
// kind holds the item of the tree (the base keys below and the test's own), with the game's sound
// for the events the test names. Its input goes through its own handler, as the routing sends it;
// each frame ends with the latches stripped.

#include "Grubs/Creatures/tests/GrubTestSupport.h"
#include "Grubs/Gadgets/tests/BlockTestSupport.h"
#include "Grubs/tests/SoundTestSupport.h"

#include "Grubs/Creatures/GrubControlRecord.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/LogicalGuiInput.h"
#include "Grubs/Users/tests/InputTestSupport.h"
#include "Grubs/World/ActivityMan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace GadgetTest {

template <class T>
class TeamUtilityTest : public GrubTest::GrubWorldTest
{
protected:
    static constexpr const char* kBaseTweaks =
        "AutoSelectNextTurn = false; CanDeployWhileJumping = false; CanDeployWhileWalking = false; "
        "CanDeployWhileFallingFast = false; DeploymentSound = \"\"; StopDeploymentSoundOnReset = true; "
        "OnCompletion = \"Nothing\"; StartReplayOnDeployment = false; StopDeploymentSound = false; ImpactSound = \"\"; "
        "Target.UnsetInvalidState.ResourceName = \"\"; Target.UnsetInvalidState.Scale = 1; "
        "Target.UnsetInvalidState.TeamShaderName = \"\"; SuggestedReplayCam = \"\";";

    void SetUpWorld(int32_t nEquip, const std::string& tweaks, const std::vector<GrubsTest::SoundTestEvent>& sounds)
    {
        GrubWorldTest::SetUp();
        m_nEquip = nEquip;
        InputSystem::Initialise();
        InputTest::RegisterChannels({"Fire", "AltFire", "EquipPanel", "FuseNext"});
        BaseGadget::ForgetInputChannels();
        grubMan = GrubMan::Create();
        grubMan->Start();
        const XVector2f at[] = {{20.0f, 60.0f}, {60.0f, 60.0f}, {100.0f, 60.0f}, {140.0f, 60.0f}};
        for (uint32_t n = 0; n < 4; ++n) {
            grubMan->GetGrubByIndex(n)->SetInPlay(true, true);
            grubMan->GetGrubByIndex(n)->SetPosition(false, at[n].x, at[n].y);
            teams->SetGrubAlive(static_cast<int32_t>(n / 2), static_cast<int32_t>(n % 2), true);
        }
        turn = new BaseTurnStats();
        turn->SetCurrentTeam(0);
        turn->SetCurrentGrub(0);
        turn->SetTurnTime(30000);
        grubMan->SelectTurnGrub();
        ender = new BaseTurnEnder();
        activities = new ActivityMan();
        if (!sounds.empty()) sound = std::make_unique<GrubsTest::SoundTestScope>(sounds);
        Load(tweaks);
        gadget = new T();
        gadget->Start();
        Equip();
        taskMan->SetTime(1000);
        asserts.Clear();
    }

    void TearDown() override
    {
        gadget->Reset();
        gadget = nullptr;
        sound.reset();
        tree = nullptr;
        TweakCache::Clear();
        activities = nullptr;
        ender = nullptr;
        turn = nullptr;
        grubMan = nullptr;
        Linker::Clear();
        BaseGadget::ForgetInputChannels();
        InputSystem::Shutdown();
        GrubWorldTest::TearDown();
    }

    // The item's tree: the base keys, one deployment unless the test's keys give a limit.
    void Load(const std::string& tweaks)
    {
        const std::string limit = tweaks.find("DeploymentLimit") == std::string::npos ? "DeploymentLimit = 1; " : "";
        TweakCache::Clear();
        tree = Parse("Item { Gadget { " + std::string(kBaseTweaks) + " " + limit + tweaks + " } Poser { } }");
        TweakCache::Add(tree);
    }

    Grub& Creature(uint32_t n) { return *grubMan->GetGrubByIndex(n); }

    // The item loaded for creature 0 and the controls handed over.
    void Equip()
    {
        AvatarHandle holder;
        holder.Copy(Creature(0).GetAvatar());
        gadget->LoadTweaks(m_nEquip, tree, 0, 0, holder, g_NullTrackable, StoryArchive::kNone);
        gadget->ReleaseControls();
    }

    // One message of the routing to the gadget's handler.
    void Send(const char* pszChannel, int32_t nKind, float fValue = 0.0f)
    {
        gadget->HandleOwnInput(HelperEvent{nKind, static_cast<int32_t>(InputSystem::FindChannel(pszChannel)), fValue});
    }
    // A press and its release.
    void Tap(const char* pszChannel)
    {
        Send(pszChannel, 13, 1.0f);
        Send(pszChannel, 17);
    }

    GadgetUpdateRecord Frame()
    {
        GadgetUpdateRecord record;
        record.m_Time = taskMan->GetGameClock();
        record.m_Facing = 1;
        record.m_bTouching = 1;
        record.m_bMayMove = 1;
        gadget->Update(record);
        gadget->HandleOwnInput(HelperEvent{-1, 0, 0.0f});
        taskMan->SetTime(taskMan->GetGameClock() + 33);
        return record;
    }
    // Frames until the state is the one given (at most the count); the game time it took.
    uint32_t FramesUntil(uint32_t uState, uint32_t uMaxFrames = 200)
    {
        const uint32_t uStart = taskMan->GetGameClock();
        for (uint32_t i = 0; i < uMaxFrames && gadget->GetState() != uState; ++i) Frame();
        return taskMan->GetGameClock() - uStart;
    }

    std::vector<std::string> OneShots() { return sound ? sound->TakeOneShots() : std::vector<std::string>{}; }

    template <class V>
    void RestoreChanged(T& target, std::vector<uint8_t> block, size_t uOffset, V value)
    {
        std::memcpy(block.data() + uOffset, &value, sizeof value);
        target.RestoreLiveData(block.data());
        target.OnPostRestore();
    }

    QelPtr<GrubMan> grubMan;
    QelPtr<BaseTurnStats> turn;
    QelPtr<BaseTurnEnder> ender;
    QelPtr<ActivityMan> activities;
    std::unique_ptr<GrubsTest::SoundTestScope> sound;
    QelPtr<QelScript::Datum> tree;
    QelPtr<T> gadget;
    int32_t m_nEquip = 0;
};

}  // namespace GadgetTest
