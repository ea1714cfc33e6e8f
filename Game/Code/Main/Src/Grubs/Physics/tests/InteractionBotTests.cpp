// The interaction bots: the sound bot's impact sounds, and the instances the handlers reach.

#include "Grubs/Creatures/tests/GrubTestSupport.h"
#include "Grubs/tests/SoundTestSupport.h"

#include "Grubs/Physics/CollisionResponseTables.h"
#include "Grubs/Physics/GadgetInteractionBot.h"
#include "Grubs/Physics/SoundInteractionBot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {


// Creates a bot through its class object, as an IXUnknown, and starts it, so that its avatar is
// ready when the caller gets it. The static casts check nothing at run time: Bot must be the class
// that c_class creates and must derive from IXSerializable.
template <class Bot>
QelPtr<Bot> MakeBot()
{
    QelPtr<IXUnknown> pObject = Bot::c_class.CreateInstance();
    QelPtr<Bot> pBot = static_cast<Bot*>(static_cast<IXSerializable*>(pObject.operator->()));
    pBot->Start();
    return pBot;
}

// A creature, an object that clangs, a payload that thuds and the landscape, with their sound kinds.
class InteractionBotTest : public GrubTest::GrubWorldTest
{
protected:
    // The world comes first, since the creature and the landscape handle are taken from it. The
    // creature's event has a Velocity alone, while the other three take a Type as well.
    void SetUp() override
    {
        GrubWorldTest::SetUp();
        sound = std::make_unique<GrubsTest::SoundTestScope>(std::vector<GrubsTest::SoundTestEvent>{
            {"Fracas/Weapons/GrubImpact", 0, false, {"Velocity"}},
            {"Fracas/Physics/Clang", 0, false, {"Velocity", "Type"}},
            {"Fracas/Physics/Thud", 0, false, {"Velocity", "Type"}},
            {"Fracas/Physics/Rumble", 0, false, {"Velocity", "Type"}},
        });
        bot = MakeBot<SoundInteractionBot>();
        grub = &MakeGrub(0);
        for (AvatarHandle* h : {&object, &payload}) {
            h->Create(kAS_Box, -1);
            h->SetFlags(kAF_Active);
        }
        SetKind(grub->GetAvatar(), kSoundInteraction_Grub, "");
        SetKind(object, kSoundInteraction_PhysicsObject, "Fracas/Physics/Clang");
        SetKind(payload, kSoundInteraction_Payload, "Fracas/Physics/Thud");
        SetKind(physics->GetLandscapeHandle(), kSoundInteraction_Landscape, "Fracas/Physics/Rumble");
    }

    void TearDown() override
    {
        for (AvatarHandle* h : {&object, &payload}) {
            // Entries are found by the handle's slot, so they are reset while the handle still
            // holds it.
            CollisionResponseTables::ResetEntries(h->GetIdent());
            h->Release();
        }
        CollisionResponseTables::ResetEntries(grub->GetAvatar().GetIdent());
        CollisionResponseTables::ResetEntries(0);
        // The bot is let go before the sound scope and the world it was started in.
        bot = nullptr;
        sound.reset();
        GrubWorldTest::TearDown();
    }

    // A kind takes effect in two places: the body's response to the sound sensor says what it is,
    // and the table entry for its slot names the event it plays.
    void SetKind(const AvatarHandle& h, SoundInteractionMask eKind, const char* pszSound)
    {
        physics->GetBody(h.GetIdent())->m_Responses[g_uSoundInteractionSensor] = eKind;
        CollisionResponseTables::ImpactSound(h.GetIdent()) = pszSound;
    }

    // The speed is negative on purpose: -2 must reach the events as Velocity=2. No position is
    // set, and the expected sounds are at 0 0.
    static Interaction Contact(const AvatarHandle& a, const AvatarHandle& b)
    {
        Interaction record;
        record.m_First = a;
        record.m_Second = b;
        record.m_fSpeed = -2.0f;
        return record;
    }

    std::unique_ptr<GrubsTest::SoundTestScope> sound;
    QelPtr<SoundInteractionBot> bot;
    Grub* grub = nullptr;
    AvatarHandle object;
    AvatarHandle payload;
};

TEST_F(InteractionBotTest, EachSideOfAnImpactSoundsByItsKind)
{
    const AvatarHandle& land = physics->GetLandscapeHandle();
    // Sounds are listed in the order played, the first body's before the second's. For the payload
    // on the object, the payload plays Thud with Type=1 for the object it met, then the object
    // plays Clang with Type=0 for the payload. The landscape's Rumble is in no list, so hearing it
    // would fail a case.
    const struct
    {
        const char* what;
        const AvatarHandle* a;
        const AvatarHandle* b;
        std::vector<std::string> sounds;
    } cases[] = {
        // The speed, and what was met: a payload tells an object (1) from the landscape (2).
        {"creature on the landscape", &grub->GetAvatar(), &land, {"once Fracas/Weapons/GrubImpact at 0 0 Velocity=2"}},
        {"object on the landscape", &object, &land, {"once Fracas/Physics/Clang at 0 0 Velocity=2 Type=1"}},
        {"payload on an object", &payload, &object,
         {"once Fracas/Physics/Thud at 0 0 Velocity=2 Type=1", "once Fracas/Physics/Clang at 0 0 Velocity=2 Type=0"}},
    };
    for (const auto& c : cases) {
        bot->HandleInteraction(Contact(*c.a, *c.b));
        EXPECT_EQ(sound->TakeOneShots(), c.sounds) << c.what;
    }

    // Nothing is heard while the AI simulates, and a body without a sound makes none.
    g_SimulationMode = 1;
    bot->HandleInteraction(Contact(object, land));
    // The mode is a global, so it goes back to 0 at once; otherwise the next contact would be
    // silent for the wrong reason and later tests would inherit it. The single check at the end
    // covers both contacts.
    g_SimulationMode = 0;
    CollisionResponseTables::ImpactSound(object.GetIdent()) = "";
    bot->HandleInteraction(Contact(object, land));
    EXPECT_TRUE(sound->TakeOneShots().empty());
}

TEST_F(InteractionBotTest, TheBotsStartTheirAvatarsAndLeaveNoInstanceBehind)
{
    const AvatarHandle& avatar = bot->GetAvatar();
    ASSERT_TRUE(avatar.IsValid());
    EXPECT_EQ(avatar.GetSensor(), g_uSoundInteractionSensor);
    // Only the low seven bits of each mask have to be clear; higher bits are left open.
    EXPECT_EQ(avatar.GetCollideMask() & 0x7Fu, 0u);
    EXPECT_EQ(avatar.GetIntersectMask() & 0x7Fu, 0u);
    EXPECT_TRUE(avatar.HasFlag(kAF_Update));
    EXPECT_TRUE(avatar.HasFlag(kAF_Active));
    EXPECT_EQ(SoundInteractionBot::GetInstance(), bot.operator->());

    {
        // The inner block holds the only reference the test keeps to this bot, so leaving it
        // destroys the bot, which must then clear its instance pointer.
        QelPtr<GadgetInteractionBot> gadget = MakeBot<GadgetInteractionBot>();
        EXPECT_TRUE(gadget->GetMailbox().IsValid());
        EXPECT_EQ(GadgetInteractionBot::GetInstance(), gadget.operator->());
    }
    EXPECT_EQ(GadgetInteractionBot::GetInstance(), nullptr) << "a handler after the match finds no bot";
    // This drops the fixture's own reference. The checks on avatar have to stay above it, as
    // avatar may refer into the bot; TearDown's second assignment of null does no harm.
    bot = nullptr;
    EXPECT_EQ(SoundInteractionBot::GetInstance(), nullptr);
}

}  // namespace
