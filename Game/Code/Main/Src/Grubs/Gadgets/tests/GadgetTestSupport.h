#pragma once
// The gadget tests' world: a small physics world (entity storage and avatars), the round's story
// objects in the story context, empty tweak and watcher caches, an empty hook table, the game's
// sound over the null output when a test asks for it and, when asked for, a real HUD manager.
// Gadgets are made as the manager makes them (started) and kept until the test ends.

#include "Grubs/Gadgets/tests/BlockTestSupport.h"
#include "Grubs/tests/CallLog.h"
#include "Grubs/tests/HudTestSupport.h"
#include "Grubs/tests/PhysicsTestSupport.h"
#include "Grubs/tests/SoundTestSupport.h"

#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Gadgets/NullGadget.h"
#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Payloads/PayloadWatcherCache.h"
#include "Grubs/Physics/PhysicsDefs.h"

#include "QelScript/StoryAtom.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/tests/StoryTestSupport.h"
#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace GadgetTest {

using GrubsTest::CallLog;
using QelScript::Datum;
using GrubsTest::LogCall;

// A gadget that logs its payload events ("first launched", "all launched", "first finished",
// "all finished") and lets the tests set what the kinds set.
class ProbeGadget : public BaseGadget
{
public:
    void OnFirstPayloadLaunched() override { LogCall("first launched"); }
    void OnAllPayloadsLaunched() override { LogCall("all launched"); }
    void OnFirstPayloadFinished() override { LogCall("first finished"); }
    void OnAllPayloadsFinished() override { LogCall("all finished"); }
    void OnTurnEnding() override { LogCall("turn ending"); }
    void Reset() override
    {
        LogCall("reset " + name);
        BaseGadget::Reset();
    }
    void Update(GadgetUpdateRecord& record) override
    {
        LogCall("update " + name);
        BaseGadget::Update(record);
    }

    using BaseGadget::SetFlag;
    void SetExpected(uint32_t uCount) { m_live.m_PayloadsExpected = uCount; }
    void SetChained(int32_t nKind) { m_live.m_ChainedGadgetID = nKind; }
    BaseGadgetLive& Live() { return m_live; }

    std::string name;
};

class GadgetTestBase : public QelScriptTest::StoryTestOn<PhysicsTest::PhysicsManTest>
{
protected:
    // The landscape: 16 x 8 units, land below 2.
    virtual void StartWorld()
    {
        Start(32, 16, [](int, int y) { return y >= 12; });
    }

    void SetUp() override
    {
        StartWorld();
        Build("Rule { When = \"Gadget\"; Shock-Range = 1; }\n");
        StoryHelper::GetInstance().Set(&Archive(), &Reader());
        TweakCache::Clear();
        PayloadWatcherCache::Clear();
        GetGameHooks() = GameHooks();
        BaseGadget::ForgetInputChannels();
        CallLog().clear();
        g_SimulationMode = 0;
    }

    void TearDown() override
    {
        gadgets.clear();
        sound.reset();
        m_hud.reset();
        g_SimulationMode = 0;
        GetGameHooks() = GameHooks();
        TweakCache::Clear();
        PayloadWatcherCache::Clear();
        StoryHelper::GetInstance().Set(nullptr, nullptr);
        StoryTestOn<PhysicsTest::PhysicsManTest>::TearDown();
    }

    // The game's sound with these events, for the gadgets made from here on.
    void UseSound(const std::vector<GrubsTest::SoundTestEvent>& events)
    {
        sound = std::make_unique<GrubsTest::SoundTestScope>(events);
    }
    // A HUD manager for the gadgets to switch: recording elements but in the rows of the real
    // mask, which keep the game's elements.
    HudMan& UseHud(uint32_t uRealElements = 0)
    {
        m_hud.emplace(uRealElements);
        return **m_hud;
    }

    // Every key the base reads, as the defaults file gives it. A tree's first key of a name is the
    // one read, so a test's tweaks go in front of these.
    static constexpr const char* kDefaultTweaks =
        "StoryName = \"Item\"; DeploymentLimit = 1; DeploymentSound = \"\"; AutoSelectNextTurn = false; "
        "StopDeploymentSoundOnReset = true; StopDeploymentSoundWithKeyOff = false; StopDeploymentSound = false; "
        "OnCompletion = \"RetreatTime\"; StartReplayOnDeployment = false; CanDeployWhileJumping = false; "
        "CanDeployWhileWalking = false; CanDeployWhileFallingFast = false; ImpactSound = \"\";";

    // An equipment tree "<name> { Gadget { <tweaks> <defaults> } Poser { } }", in the tweak cache
    // with its "Poser" child, as the equipment loader leaves it.
    QelPtr<Datum> Equipment(const std::string& tweaks, const char* pszName = "Item", bool bDefaults = true)
    {
        QelPtr<Datum> pTree = Parse(std::string(pszName) + " { Gadget { " + tweaks + " " +
                                    (bDefaults ? kDefaultTweaks : "") + " } Poser { Hat = 1; } }");
        EXPECT_TRUE(pTree);
        TweakCache::Add(pTree);
        TweakCache::Add(pTree->FindPath("Poser"));
        return pTree;
    }

    // A started gadget of the class, kept to the end of the test.
    template <class T = ProbeGadget>
    T& Make()
    {
        T* pGadget = new T();
        gadgets.push_back(pGadget);
        pGadget->Start();
        return *pGadget;
    }

    // Loads the equipment for team 1, creature 2 and the holder, and takes the controls.
    void Equip(BaseGadget& gadget, const Datum* pTree, int32_t nEquip = kEquip_Bazooka,
               const AvatarHandle& holder = AvatarHandle())
    {
        gadget.LoadTweaks(nEquip, pTree, 1, 2, holder, g_NullTrackable, StoryArchive::kNone);
        gadget.ReleaseControls();
    }

    // The gadget's block, as a snapshot holds it.
    static std::vector<uint8_t> SaveGadget(const BaseGadget& gadget)
    {
        return SavedBlock(gadget);
    }

    // The words of a stored story's chain.
    std::string StoryWords(uint32_t uStory)
    {
        std::vector<const StoryAtom*> chain;
        Archive().GetChain(uStory, chain);
        std::string words;
        for (const StoryAtom* pAtom : chain) words += (words.empty() ? "" : " ") + std::string(pAtom->GetText());
        return words;
    }

    // Before the gadgets, so that it outlives the sounds they hold.
    std::unique_ptr<GrubsTest::SoundTestScope> sound;
    std::vector<QelPtr<BaseGadget>> gadgets;

private:
    std::optional<GrubsTest::HudScope> m_hud;
};

}  // namespace GadgetTest
