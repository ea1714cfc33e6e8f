#pragma once
// The melee gadgets' tests over a round of real creatures: four creatures on a started creature
// manager, creature 0 (team 0) the holder at (20, 60) facing right, creatures 2 and 3 (team 1)
// 5 and 5.5 units ahead of it, creature 1 (team 0) far off; the turn is creature 0's. The gadget
// of the test's kind holds the item of the given tree (with the game's sound when the test names
// events), its sensor 5 units wide 5 units ahead,
// the blow one frame after Fire. Contacts are put on the sensor's list as the physics leaves them.

#include "Grubs/Creatures/tests/GrubTestSupport.h"
#include "Grubs/Gadgets/tests/BlockTestSupport.h"
#include "Grubs/tests/SoundTestSupport.h"

#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Gadgets/MeleeGadget.h"
#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/Penetration.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/LogicalGuiInput.h"
#include "Grubs/Users/tests/InputTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace GadgetTest {

template <class T>
class MeleeCreatureTest : public GrubTest::GrubWorldTest
{
protected:
    // Every key the base and the melee gadget read, besides the item's own.
    static constexpr const char* kCreatureTweaks =
        "DeploymentLimit = 1; AutoSelectNextTurn = false; CanDeployWhileJumping = false; CanDeployWhileWalking = false; "
        "CanDeployWhileFallingFast = false; DeploymentSound = \"\"; StopDeploymentSoundOnReset = true; "
        "OnCompletion = RetreatTime; StartReplayOnDeployment = false; StopDeploymentSound = false; ImpactSound = \"\"; "
        "MeleeRadius = 5; MeleeAvatarXOffset = 5; MeleeAvatarYOffset = 0; LaunchDelay = 0.033; ResetDelay = 0; "
        "StaticAspects = \"<MeleeAvatar>\";";

    // The world and the gadget; the tree is "<item> { Gadget { <tweaks> ... } Poser { } }".
    void SetUpWorld(int32_t nEquip, const std::string& item, const std::vector<GrubsTest::SoundTestEvent>& sounds)
    {
        GrubWorldTest::SetUp();
        InputSystem::Initialise();
        InputTest::RegisterChannels({"Fire", "AltFire", "EquipPanel"});
        BaseGadget::ForgetInputChannels();
        grubMan = GrubMan::Create();
        grubMan->Start();
        const XVector2f at[] = {{20.0f, 60.0f}, {60.0f, 60.0f}, {25.0f, 60.0f}, {25.5f, 60.0f}};
        for (uint32_t n = 0; n < 4; ++n) {
            grubMan->GetGrubByIndex(n)->SetInPlay(true, true);
            grubMan->GetGrubByIndex(n)->SetPosition(false, at[n].x, at[n].y);
        }
        turn = new BaseTurnStats();
        turn->SetCurrentTeam(0);
        turn->SetCurrentGrub(0);
        if (!sounds.empty()) sound = std::make_unique<GrubsTest::SoundTestScope>(sounds);
        TweakCache::Clear();
        tree = Parse(item + " { Gadget { " + std::string(kCreatureTweaks) + " } Poser { } }");
        TweakCache::Add(tree);
        gadget = new T();
        gadget->Start();
        AvatarHandle holder;
        holder.Copy(grubMan->GetGrubByIndex(0)->GetAvatar());
        gadget->LoadTweaks(nEquip, tree, 0, 0, holder, g_NullTrackable, StoryArchive::kNone);
        gadget->ReleaseControls();
        taskMan->SetTime(1000);
        asserts.Clear();
    }

    void TearDown() override
    {
        gadget->Reset();
        gadget = nullptr;
        for (AvatarHandle& body : bodies) body.Release();
        sound.reset();
        tree = nullptr;
        TweakCache::Clear();
        turn = nullptr;
        grubMan = nullptr;
        Linker::Clear();
        BaseGadget::ForgetInputChannels();
        InputSystem::Shutdown();
        GrubWorldTest::TearDown();
    }

    Grub& Creature(uint32_t n) { return *grubMan->GetGrubByIndex(n); }

    // A fresh use: the gadget reset and the item loaded again for creature 0.
    void Reequip(int32_t nEquip)
    {
        gadget->Reset();
        AvatarHandle holder;
        holder.Copy(Creature(0).GetAvatar());
        gadget->LoadTweaks(nEquip, tree, 0, 0, holder, g_NullTrackable, StoryArchive::kNone);
        gadget->ReleaseControls();
    }

    // A body of no entity with the tags' responses.
    AvatarHandle& Body(const char* pszTags, XVector2f at)
    {
        bodies.emplace_back();
        AvatarHandle& body = bodies.back();
        body.Create(kAS_Circle, -1);
        body.SetRadius(1.0f);
        body.SetPosition(at);
        Postmaster::SetupAvatarSensors(pszTags, body);
        return body;
    }

    // The contact of the sensor with the body, as the physics step leaves it.
    void Touch(const AvatarHandle& body)
    {
        const AvatarHandle sensor = gadget->GetSensorHandle();
        Penetration record;
        MakePenetration(*physics, sensor.GetIdent(), {1.0f, 0.0f}, record, body.GetPosition(), body.GetIdent());
        physics->AppendInteraction(sensor.GetIdent(), record, &ReplaceInteraction, 0);
        asserts.Clear();
    }

    void Frame()
    {
        GadgetUpdateRecord record;
        record.m_Time = taskMan->GetGameClock();
        record.m_Facing = 1;
        record.m_bTouching = 1;
        record.m_bMayMove = 1;
        gadget->Update(record);
        gadget->HandleInput(-1, 0, 0.0f);
        taskMan->SetTime(taskMan->GetGameClock() + 33);
    }

    void PressFire() { gadget->HandleInput(15, static_cast<int32_t>(InputSystem::FindChannel("Fire")), 1.0f); }

    // Fire, the contacts, and the frame of the blow.
    void Punch(const std::vector<AvatarHandle>& touched)
    {
        PressFire();
        Frame();
        for (const AvatarHandle& body : touched) Touch(body);
        if (sound) sound->TakeOneShots();
        Frame();
    }

    QelPtr<GrubMan> grubMan;
    QelPtr<BaseTurnStats> turn;
    std::unique_ptr<GrubsTest::SoundTestScope> sound;
    QelPtr<QelScript::Datum> tree;
    QelPtr<T> gadget;
    std::vector<AvatarHandle> bodies;
};

}  // namespace GadgetTest
