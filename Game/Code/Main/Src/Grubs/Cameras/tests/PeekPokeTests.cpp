// The peeks the director and the cameras make most, and the code table.

#include "Grubs/Cameras/PeekPoke.h"
#include "Grubs/Game/BaseEntity.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

namespace {

// Answers "Pos3", "Pos2", "TRad", "Scen" and "Team"; "GrP3" with no comment.
class PeekedEntity : public BaseEntity
{
public:
    void Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t) override
    {
        if (data.m_eType != PeekPokeData::kt_Unset) return;
        switch (uFourCC) {
        case kFourCC_Pos3: Trackable::WriteVector3(data, {1, 2, 3}); break;
        case kFourCC_Pos2: Trackable::WriteVector2(data, {4, 5}); break;
        case kFourCC_TRad: Trackable::WriteFloat32(data, 6.5f); break;
        case kFourCC_Scen: Trackable::WriteInt32(data, -1); break;
        case kFourCC_Team: Trackable::WriteUint32(data, 3); break;
        case kFourCC_GrP3: Trackable::AnswerNoComment(data); return;
        default: return;
        }
        Trackable::MarkComplete(data);
    }
};

TEST(PeekPokeTest, ConveniencePeeksAskTheEntityAndReadItsAnswer)
{
    QelAssertCapture asserts;
    QelPtr<PeekedEntity> pEntity = new PeekedEntity();
    const TrackableHandle handle = pEntity->GetHandle();
    PeekPokeData data;
    const XVector3f position = PeekPoke::PeekPosition3(handle, data);
    EXPECT_EQ(position.z, 3.0f);
    EXPECT_EQ(PeekPoke::PeekPosition2(handle, data).y, 5.0f);
    EXPECT_EQ(PeekPoke::PeekRadius(handle, data), 6.5f);
    EXPECT_EQ(PeekPoke::PeekScene(handle, data), -1);
    EXPECT_EQ(PeekPoke::PeekUint32(handle, kFourCC_Team, data), 3u);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(PeekPoke::DistanceSquared({1, 2, 3}, {4, 6, 3}), 25.0f);
    EXPECT_EQ(kFourCC_Pos2, 0x32736F50u);

    // A code the entity does not know: the peek fails and the record stays unset.
    PeekPoke::PeekUint32(handle, kFourCC_Slee, data);
    EXPECT_EQ(data.m_eType, PeekPokeData::kt_Unset);
    EXPECT_TRUE(asserts.Saw("m_bComplete && \"PeekPokePanic: Peek failed (Trackable didn't recognise FourCC)\""));
    EXPECT_TRUE(asserts.Saw("kt_Unset != m_eType && \"PeekPokePanic: Attempting to read unset data.\""));

    // No comment: the peek answers false and the type says so.
    EXPECT_FALSE(Trackable::Peek(handle, kFourCC_GrP3, data));
    EXPECT_EQ(data.m_eType, uint32_t{PeekPokeData::kt_NoComment});
}

}  // namespace
