#pragma once
// The melee gadgets' tests: the angled gadgets' world (teams, turn, helpers, the holder's body)
// with bodies the blows meet. A target is an entity of its own that records each story the physics
// hands it (its words and the push it carries); a contact is put on the sensor's list as the
// physics step leaves it. Every melee key is given in the item's tweaks: a blow one frame after
// Fire, no reset delay, and a sensor 5 units wide 5 units ahead of the holder.

#include "AngledGadgetTestSupport.h"

#include "Grubs/Gadgets/MeleeGadget.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/Penetration.h"
#include "Grubs/Physics/PhysicalEntity.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"

#include "Landscape/BaseLandscape.h"
#include "QelScript/StoryReader.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace GadgetTest {

// What a body was handed: its story's words and its push.
struct StoryTaken
{
    std::string words;
    float x = 0.0f, y = 0.0f;
};

class StoryProbe : public PhysicalEntity
{
public:
    bool ApplyStory(uint32_t uStory) override
    {
        StoryTaken taken;
        StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
        StoryReader* pReader = StoryHelper::GetInstance().GetReader();
        std::vector<const StoryAtom*> chain;
        pArchive->GetChain(uStory, chain);
        for (const StoryAtom* pAtom : chain) taken.words += (taken.words.empty() ? "" : " ") + std::string(pAtom->GetText());
        pReader->Query(uStory, "Push-Delta-x", taken.x);
        pReader->Query("Push-Delta-y", taken.y);
        pReader->Reset();
        stories.push_back(taken);
        return true;
    }
    std::vector<StoryTaken> stories;
};

class MeleeTestBase : public AngledGadgetTestBase
{
protected:
    static constexpr const char* kMeleeTweaks =
        "MeleeRadius = 5; MeleeAvatarXOffset = 5; MeleeAvatarYOffset = 0; LaunchDelay = 0.033; ResetDelay = 0; "
        "StaticAspects = \"<MeleeAvatar>\"; BlastEffect = \"BlastFX\"; ";

    void TearDown() override
    {
        gadgets.clear();
        probes.clear();
        AngledGadgetTestBase::TearDown();
    }

    // A started melee gadget of the kind for creature 0 of team 0, the item's tweaks in front of
    // the melee keys.
    template <class T>
    T& MakeMelee(int32_t nEquip, const std::string& tweaks = "")
    {
        return MakeAngled<T>(Item(nEquip, tweaks + " " + kMeleeTweaks), nEquip);
    }

    // A body of its own entity at the point, with the tags' responses.
    StoryProbe& Target(XVector2f at, const char* pszTags = "<Grub>")
    {
        StoryProbe* pProbe = new StoryProbe();
        probes.push_back(pProbe);
        pProbe->CreateAvatar(kAS_Circle);
        AvatarHandle& body = pProbe->GetAvatar();
        body.SetRadius(1.0f);
        body.SetPosition(at);
        Postmaster::SetupAvatarSensors(pszTags, body);
        return *pProbe;
    }

    // The contact of the gadget's sensor with the body, on the sensor's list.
    void Touch(const MeleeGadget& gadget, const AvatarHandle& body) { TouchSensor(gadget.GetSensorHandle(), body); }
    void TouchSensor(const AvatarHandle& sensor, const AvatarHandle& body)
    {
        Penetration record;
        MakePenetration(*man, sensor.GetIdent(), {1.0f, 0.0f}, record, body.GetPosition(), body.GetIdent());
        man->AppendInteraction(sensor.GetIdent(), record, &ReplaceInteraction, 0);
        asserts.Clear();  // appended outside a step on purpose
    }
    void Touch(const MeleeGadget& gadget, StoryProbe& probe) { Touch(gadget, probe.GetAvatar()); }

    // Frames until the gadget leaves the state, at most n.
    uint32_t FramesIn(MeleeGadget& gadget, int32_t nState, uint32_t n = 400)
    {
        uint32_t u = 0;
        while (gadget.GetState() == nState && u < n) {
            Frame(gadget);
            ++u;
        }
        return u;
    }

    // Fire, the bodies' contacts (the swing's start clears the sensor's list), then frames until
    // the blow has landed.
    void Swing(MeleeGadget& gadget, std::initializer_list<StoryProbe*> touched = {})
    {
        PressFire(gadget);
        Frame(gadget);
        ReleaseFire(gadget);
        for (StoryProbe* pBody : touched) Touch(gadget, *pBody);
        FramesIn(gadget, MeleeGadget::kMelee_Swing);
    }

    // The world of a gadget whose own body carves the land and shoves what it meets (the drill,
    // the kamikaze): its story rule in force, its loop sound known, the water far below and the
    // holder's collision box at scale 1.
    void SetUpCarver(const char* pszRule, const char* pszSound, float fBoxWidth, float fBoxHeight)
    {
        Build(pszRule);
        StoryHelper::GetInstance().Set(&Archive(), &Reader());
        UseSound({{pszSound}});
        turn->SetWaterLevel(-100.0f);
        SetStat(kGrubStat_GrubScale, 0, 1.0f);
        SetStat(kGrubStat_CollisionBoxWidth, 0, fBoxWidth);
        SetStat(kGrubStat_CollisionBoxHeight, 0, fBoxHeight);
    }

    // The landscape's count of gouges so far.
    static uint32_t Gouges() { return BaseLandscape::GetInstance()->m_GougeCount; }

    std::vector<QelPtr<StoryProbe>> probes;
};

}  // namespace GadgetTest
