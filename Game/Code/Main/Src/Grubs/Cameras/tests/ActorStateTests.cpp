/*
 * Exercises a record of one actor's pending orders and flags, which is written and read by
 * four-character codes and drained by typed Take calls. Each test starts from a record that was
 * filled with junk and then reset. Poke stores a typed value in a field or as a flag bit, and Peek
 * answers a code with the value and its type. The Take calls hand an order over and put the field
 * back to its own idle value, which is 0, kNone, false or the null handle depending on the field.
 */
#include "Grubs/Cameras/ActorState.h"

#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/Trackable.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The 0xCD fill makes the result depend on Reset alone: a field that Reset skips would read
// 0xCDCDCDCD instead of a lucky zero.
ActorState FreshActor()
{
    ActorState actor;
    std::memset(&actor, 0xCD, sizeof actor);
    actor.Reset();
    return actor;
}

// The parameter takes an array of exactly five characters, so a literal that is not four letters
// plus its terminator does not compile.
PeekPokeData Peeked(const ActorState& actor, const char (&code)[5])
{
    PeekPokeData data;
    EXPECT_TRUE(actor.Peek(MakeFourCC(code), data)) << code;
    EXPECT_TRUE(data.IsComplete()) << code;
    return data;
}

TEST(ActorStateTest, ARecordStartsWithNothingPendingAndAnswersEachCodeWithItsType)
{
    const ActorState actor = FreshActor();
#define ACTOR_CASE(code, type, scalar) {MakeFourCC(code), code, PeekPokeData::type, scalar}
    const struct
    {
        uint32_t uCode;
        const char* pszCode;
        uint32_t eType;
        uint32_t uScalar;
    } cases[] = {
        ACTOR_CASE("Unit", kt_Uint32, 0xFFFFFFFF), ACTOR_CASE("Type", kt_Uint32, 0),
        ACTOR_CASE("Emot", kt_Uint32, 0xFFFFFFFF), ACTOR_CASE("Heal", kt_Uint32, 0xFFFFFFFF),
        ACTOR_CASE("Flag", kt_Uint32, ActorState::kFlag_Blink), ACTOR_CASE("Scen", kt_Int32, 0xFFFFFFFF),
        ACTOR_CASE("Alli", kt_Uint32, 0), ACTOR_CASE("Blin", kt_Bool, 1), ACTOR_CASE("Sick", kt_Bool, 0),
    };
#undef ACTOR_CASE
    // Scalars are compared as raw 32 bits whatever the type: the signed "Scen" shows -1 as
    // 0xFFFFFFFF, and a bool shows 0 or 1.
    for (const auto& c : cases) {
        PeekPokeData data;
        ASSERT_TRUE(actor.Peek(c.uCode, data)) << c.pszCode;
        EXPECT_EQ(data.m_eType, c.eType) << c.pszCode;
        EXPECT_EQ(data.m_Scalar, c.uScalar) << c.pszCode;
    }
    PeekPokeData blend = Peeked(actor, "PBln");
    EXPECT_EQ(Trackable::ReadFloat32(blend), 0.3f);
    PeekPokeData neck = Peeked(actor, "NBln");
    EXPECT_EQ(Trackable::ReadFloat32(neck), 6.0f);
    PeekPokeData focus = Peeked(actor, "Focu");
    EXPECT_EQ(Trackable::ReadTrackableHandle(focus), g_NullTrackable);
    PeekPokeData look = Peeked(actor, "LDir");
    EXPECT_EQ(look.m_eType, PeekPokeData::kt_Vector3);
    EXPECT_EQ(look.m_Vector3.z, 1.0f);

    // A code the record does not answer must return false and leave the data incomplete, so a
    // caller can tell it from a stored zero.
    PeekPokeData gesture;
    EXPECT_FALSE(actor.Peek(MakeFourCC("GDir"), gesture)) << "the gesture direction is the pose core's";
    EXPECT_FALSE(gesture.IsComplete());
}

TEST(ActorStateTest, PokesStoreByCodeAndFlagCodesSetOneBit)
{
    ActorState actor = FreshActor();
    PeekPokeData data;
    Trackable::WriteFloat32(data, 45.0f);
    EXPECT_TRUE(actor.Poke(MakeFourCC("IZon"), data));
    EXPECT_EQ(actor.m_fEyeZone, 45.0f);
    Trackable::WriteBool(data, true);
    EXPECT_TRUE(actor.Poke(MakeFourCC("Sick"), data));
    // Reset leaves the blink bit set, so raising Sick has to add to it and not replace the whole
    // word.
    EXPECT_EQ(actor.m_uFlags, ActorState::kFlag_Blink | ActorState::kFlag_Sick);
    Trackable::WriteBool(data, false);
    EXPECT_TRUE(actor.Poke(MakeFourCC("Blin"), data));
    EXPECT_EQ(actor.m_uFlags, ActorState::kFlag_Sick);
    Trackable::WriteVector3(data, XVector3f{1.0f, 2.0f, 3.0f});
    data.m_eType = PeekPokeData::kt_Unset;  // the points are copied without a type check
    EXPECT_TRUE(actor.Poke(MakeFourCC("VGes"), data));
    EXPECT_EQ(actor.m_GesturePoint[1], 2.0f);
    Trackable::WriteUint32(data, 7);
    EXPECT_FALSE(actor.Poke(MakeFourCC("GDir"), data));

    // Speech: "FVSp" raises the full-volume bit, "Spee" clears it; both read the one identifier.
    Trackable::WriteUint32(data, 12);
    actor.Poke(MakeFourCC("FVSp"), data);
    EXPECT_TRUE(actor.HasFlag(ActorState::kFlag_FullVolume));
    // The value was poked as "FVSp" and is read as "Spee", which shows that the two codes share
    // one field and differ only in the flag.
    PeekPokeData spoken = Peeked(actor, "Spee");
    EXPECT_EQ(spoken.m_Scalar, 12u);
    Trackable::WriteUint32(data, 13);
    actor.Poke(MakeFourCC("Spee"), data);
    EXPECT_FALSE(actor.HasFlag(ActorState::kFlag_FullVolume));
    EXPECT_EQ(Peeked(actor, "FVSp").m_Scalar, 13u);

    // A scene slot clears a raised threat.
    Trackable::WriteBool(data, true);
    actor.Poke(MakeFourCC("Thre"), data);
    Trackable::WriteInt32(data, 3);
    actor.Poke(MakeFourCC("Scen"), data);
    EXPECT_FALSE(actor.HasFlag(ActorState::kFlag_Threatened));
    EXPECT_EQ(actor.m_nScene, 3);

    // A value of the wrong type is reported.
    QelAssertCapture capture;
    // The health field is read as an unsigned value, so a float trips the type check. The capture
    // has to exist before this poke to record the report.
    Trackable::WriteFloat32(data, 1.0f);
    actor.Poke(MakeFourCC("Heal"), data);
    EXPECT_TRUE(capture.Saw("kt_Uint32 == m_eType && \"PeekPokePanic: Attempting to read incorrectly formatted data.\""));
}

TEST(ActorStateTest, TakingAnOrderAnswersItOnceAndLeavesNothingPending)
{
    ActorState actor = FreshActor();
    actor.m_fStopTime = 200.0f;
    actor.m_uHealth = 55;
    actor.m_Focus = 0x00010002;
    actor.m_Gesture = g_ClearTrackable;
    actor.SetFlag(ActorState::kFlag_Trinket, true);
    actor.m_uEmote = 0xFFFFFFF0;  // no text of the dictionary

    EXPECT_EQ(actor.TakeStopTime(), 200.0f);
    EXPECT_EQ(actor.TakeHealth(), 55u);
    EXPECT_EQ(actor.TakeFocus(), 0x00010002u);
    // The clear handle is an order of its own and differs from the null handle, which is what the
    // second take answers.
    EXPECT_EQ(actor.TakeGesture(), g_ClearTrackable);
    EXPECT_TRUE(actor.TakeTrinket());
    // 0xFFFFFFF0 is not kNone, so it counts as pending. The lookup finds no text and gives an
    // empty string, yet the order is still used up, as the last check of the test shows.
    EXPECT_STREQ(actor.TakeEmote().CStr(), "");

    EXPECT_EQ(actor.TakeStopTime(), 0.0f);
    EXPECT_EQ(actor.TakeHealth(), ActorState::kNone);
    EXPECT_EQ(actor.TakeFocus(), g_NullTrackable);
    EXPECT_EQ(actor.TakeGesture(), g_NullTrackable);
    EXPECT_FALSE(actor.TakeTrinket());
    EXPECT_EQ(actor.m_uEmote, ActorState::kNone);
}

}  // namespace
