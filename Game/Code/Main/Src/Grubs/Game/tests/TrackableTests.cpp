#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Game/BaseManager.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryAtomPool.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryLexicon.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr uint32_t kPos2 = MakeFourCC("Pos2");
constexpr uint32_t kTRad = MakeFourCC("TRad");

// Answers "Pos2" as a Vector2 and "TRad" with no comment; takes a Float32 poke of "TRad".
class AnsweringEntity : public BaseEntity
{
public:
    void Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId) override
    {
        lastSubId = uSubId;
        if (data.m_eType != PeekPokeData::kt_Unset) return;
        if (uFourCC == kPos2) {
            Trackable::WriteVector2(data, XVector2f{1.5f, -2.0f});
            Trackable::MarkComplete(data);
        } else if (uFourCC == kTRad) {
            Trackable::AnswerNoComment(data);
        }
    }
    void Poke(uint32_t uFourCC, PeekPokeData& data, uint8_t) override
    {
        if (uFourCC == kTRad) radius = Trackable::ReadFloat32(data);
    }

    uint8_t lastSubId = 0xFF;
    float radius = 0;
};

TEST(FourCCTest, TheFirstCharacterIsTheLowByte)
{
    EXPECT_EQ(MakeFourCC("Pos2"), 0x32736F50u);
    EXPECT_EQ(g_NullTrackable, 0x0100FFFFu);
}

TEST(TrackableTest, EntitiesTakeFreeEntriesAndTheirHandlesFindThemUntilTheyGo)
{
    QelPtr<BaseEntity> pFirst = new BaseEntity();
    const TrackableHandle first = pFirst->GetHandle();
    EXPECT_EQ(first >> 24, 0u);
    EXPECT_EQ(Trackable::Find(first), static_cast<Trackable*>(pFirst.operator BaseEntity*()));
    QelPtr<BaseEntity> pSecond = new BaseEntity();
    EXPECT_NE(pSecond->GetHandle() & 0xFFFF, first & 0xFFFF);

    // The extra byte is not part of the lookup; another generation is.
    EXPECT_EQ(Trackable::Find(first | 0x07000000), static_cast<Trackable*>(pFirst.operator BaseEntity*()));
    EXPECT_EQ(Trackable::Find(first ^ 0x00010000), nullptr);
    pFirst = nullptr;
    EXPECT_EQ(Trackable::Find(first), nullptr);
    for (TrackableHandle handle : {g_NullTrackable, 0x00FFFFFFu, 2300u, 0xFFFFu}) EXPECT_EQ(Trackable::Find(handle), nullptr);
}

TEST(TrackableTest, AFullRegistryGivesTheNullHandleAndNoEntryIsShared)
{
    QelAssertCapture capture;
    std::vector<QelPtr<BaseEntity>> entities;
    for (uint32_t i = 0; i < Trackable::kMaxTrackables; ++i) entities.emplace_back(new BaseEntity());
    EXPECT_EQ(capture.Count(), 0u);
    for (const auto& p : entities) EXPECT_EQ(Trackable::Find(p->GetHandle()), static_cast<Trackable*>(p.operator BaseEntity*()));

    QelPtr<BaseEntity> pExtra = new BaseEntity();
    EXPECT_TRUE(capture.Saw("g_Array[g_Index] == 0"));
    EXPECT_EQ(pExtra->GetHandle(), g_NullTrackable);
    pExtra = nullptr;
    for (const auto& p : entities) EXPECT_EQ(Trackable::Find(p->GetHandle()), static_cast<Trackable*>(p.operator BaseEntity*()));
    EXPECT_EQ(capture.Count(), 1u);

    // A freed entry goes to the next entity.
    const TrackableHandle freed = entities[7]->GetHandle();
    entities[7] = nullptr;
    QelPtr<BaseEntity> pNext = new BaseEntity();
    EXPECT_EQ(pNext->GetHandle() & 0xFFFF, freed & 0xFFFF);
}

TEST(TrackableTest, AClearedRegistryStartsAgainAtTheFirstEntryOfTheFirstGeneration)
{
    std::vector<QelPtr<BaseEntity>> entities;
    for (int i = 0; i < 5; ++i) entities.emplace_back(new BaseEntity());
    const TrackableHandle kept = entities[4]->GetHandle();
    entities.clear();
    Trackable::ClearRegistry();
    QelPtr<BaseEntity> pFirst = new BaseEntity();
    EXPECT_EQ(pFirst->GetHandle(), 0u);
    EXPECT_EQ(Trackable::Find(kept), nullptr);
}

TEST(TrackableTest, PeeksAndPokesReachTheEntityAndReportWhatTheyCannotDo)
{
    QelAssertCapture capture;
    QelPtr<AnsweringEntity> pEntity = new AnsweringEntity();
    PeekPokeData data;
    EXPECT_TRUE(Trackable::Peek(pEntity->GetHandle() | 0x03000000, kPos2, data));
    EXPECT_EQ(pEntity->lastSubId, 3);
    const XVector2f pos = Trackable::ReadVector2(data);
    EXPECT_EQ(pos.x, 1.5f);
    EXPECT_EQ(pos.y, -2.0f);
    EXPECT_EQ(capture.Count(), 0u);

    // Reading a Vector2 as a float is reported.
    Trackable::ReadFloat32(data);
    EXPECT_TRUE(capture.Saw("kt_Float32 == m_eType && \"PeekPokePanic: Attempting to read incorrectly formatted data.\""));

    EXPECT_FALSE(Trackable::Peek(pEntity->GetHandle(), kTRad, data));
    EXPECT_EQ(data.m_eType, PeekPokeData::kt_NoComment);
    Trackable::ReadFloat32(data);
    EXPECT_TRUE(capture.Saw("kt_NoComment != m_eType && \"PeekPokePanic: 'No Comment' response has been ignored.\""));

    PeekPokeData poke;
    Trackable::WriteFloat32(poke, 4.25f);
    EXPECT_TRUE(Trackable::Poke(poke, pEntity->GetHandle(), kTRad));
    EXPECT_EQ(pEntity->radius, 4.25f);
    EXPECT_TRUE(poke.IsComplete());

    capture.Clear();
    EXPECT_FALSE(Trackable::Peek(g_NullTrackable, kPos2, data));
    EXPECT_FALSE(Trackable::Poke(data, g_NullTrackable, kTRad));
    EXPECT_TRUE(capture.Saw("pTR != NULL && \"PeekPokePanic: Attempting to peek an invalid trackablehandle!\""));
    EXPECT_TRUE(capture.Saw("pTR != NULL && \"PeekPokePanic: Attempting to poke an invalid trackablehandle!\""));
}

TEST(TrackableTest, APlainEntityAnswersNothingAndAppliesNoStory)
{
    QelAssertCapture capture;
    QelPtr<BaseEntity> pEntity = new BaseEntity();
    PeekPokeData data;
    EXPECT_FALSE(Trackable::Peek(pEntity->GetHandle(), MakeFourCC("Pos3"), data));
    EXPECT_TRUE(capture.Saw("m_bComplete && \"PeekPokePanic: Peek failed (Trackable didn't recognise FourCC)\""));
    EXPECT_EQ(data.m_eType, PeekPokeData::kt_Unset);
    Trackable::ReadUint32(data);
    EXPECT_TRUE(capture.Saw("kt_Unset != m_eType && \"PeekPokePanic: Attempting to read unset data.\""));
    Trackable::Poke(data, pEntity->GetHandle(), kTRad);
    EXPECT_TRUE(capture.Saw("m_bComplete && \"PeekPokePanic: Poke failed (Trackable didn't recognise FourCC)\""));
    EXPECT_FALSE(pEntity->ApplyStory(3));
}

TEST(TrackableTest, APlainEntityDescribesItselfAsCollidable)
{
    StoryAtomPool pool;
    StoryLexicon lexicon(&pool);
    StoryArchive archive(&lexicon);
    StoryHelper& context = StoryHelper::GetInstance();
    context.Set(&archive, nullptr);
    QelPtr<BaseEntity> pEntity = new BaseEntity();
    for (bool bSource : {true, false}) {
        archive.Enter();
        if (bSource)
            pEntity->DescribeAsSource(context);
        else
            pEntity->DescribeAsTarget(context);
        std::vector<const StoryAtom*> chain;
        archive.GetChain(archive.Leave(), chain);
        ASSERT_EQ(chain.size(), 1u);
        EXPECT_STREQ(chain[0]->GetText(), "Collidable");
    }
    context.Set(nullptr, nullptr);
    pEntity->DescribeAsSource(context);  // no archive: nothing to add to
}

TEST(TrackableTest, TypedWritersAndReadersRoundTrip)
{
    QelAssertCapture capture;
    PeekPokeData data;
    Trackable::WriteInt32(data, -7);
    EXPECT_EQ(Trackable::ReadInt32(data), -7);
    Trackable::WriteUint32(data, 0xDEADBEEF);
    EXPECT_EQ(Trackable::ReadUint32(data), 0xDEADBEEFu);
    Trackable::WriteBool(data, true);
    EXPECT_TRUE(Trackable::ReadBool(data));
    Trackable::WriteTrackableHandle(data, 0x01020304);
    EXPECT_EQ(Trackable::ReadTrackableHandle(data), 0x01020304u);
    Trackable::WriteVector3(data, XVector3f{1, 2, 3});
    EXPECT_EQ(Trackable::ReadVector3(data).z, 3.0f);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_TRUE(data.IsComplete());
}

TEST(ManagerAndEntityTest, ClassRecordsAreEntityClassesOnTheTaskObject)
{
    for (QelClass* pClass : {static_cast<QelClass*>(&BaseManager::c_class), static_cast<QelClass*>(&BaseEntity::c_class)}) {
        EXPECT_EQ(pClass->GetCategory(), kClassKindEntity);
        EXPECT_EQ(pClass->GetBaseClass(), &TaskObject::c_class);
        QelPtr<IXUnknown> pObject = pClass->CreateInstance();
        ASSERT_NE(pObject, nullptr);
        EXPECT_EQ(static_cast<TaskObject*>(static_cast<IXSerializable*>(pObject.operator IXUnknown*()))->GetClass(), pClass);
        EXPECT_EQ(pClass->GetLiveCount(), 1u);
    }
    EXPECT_TRUE(TaskObject::c_class.IsRoot());
    EXPECT_EQ(TaskObject::c_class.GetCategory(), 0u);
}

}  // namespace
