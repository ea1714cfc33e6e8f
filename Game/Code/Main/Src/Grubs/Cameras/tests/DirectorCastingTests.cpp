#include "DirectorTestSupport.h"

#include "Grubs/Physics/PhysicsDefs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace DirectorTest;

// Scenes of one or two tracks for each casting rule.
const std::string kCastingLibrary = Library(
    "Bored { G { A = First; B = Second; C = Third; } }\n"
    "Targeted { G { A = NearPair; } }\n"
    "Waiting { G { A = ForcedTeam; } }\n"
    "Collect { G { A = Lead; } }\n"
    "StartTurn { G { A = Busy; } }\n"
    "Missed { G { A = LowBusy; } }\n"
    "Victory { G { A = Watch; } }\n"
    "TimedPayload3 { G { A = Blast; } }\n",
    "First { TrackCount = 1; Track { } }\n"
    "Second { TrackCount = 1; Track { } }\n"
    "Third { TrackCount = 1; Track { } }\n"
    "NearPair { TrackCount = 2; Track { Criteria { Lead = true; } }\n"
    "  Track { Criteria { Near = 0; Critical = true; } } }\n"
    "ForcedTeam { TrackCount = 1; Track { Criteria { ForceTeamIndex = 1; Critical = true; } } }\n"
    "Lead { TrackCount = 1; Track { Criteria { Lead = true; Critical = true; } } }\n"
    "Busy { TrackCount = 1; Track { Criteria { Critical = true; } Event { Type = Recast; Time = 9000; } } }\n"
    "LowBusy { TrackCount = 1; Track { Criteria { Critical = true; } } }\n"
    "Watch { TrackCount = 1; Track { Criteria { Critical = true; Passive = true; } Event { Type = Recast; Time = 9000; } } }\n"
    "Blast { TrackCount = 2; Track { Criteria { Payload = true; Critical = true; } }\n"
    "  Track { Criteria { Lead = true; Critical = true; } } }\n");

class DirectorCastingTest : public DirectorFixture
{
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        ASSERT_EQ(UseLibrary(kCastingLibrary), S_OK);
    }

    std::string SceneOf(int32_t nSlot) const
    {
        return director->GetLibrary().GetScene(director->GetSlot(nSlot).m_nScene).pEntry->GetName().CStr();
    }
};

TEST_F(DirectorCastingTest, SuccessiveRequestsOfACategoryStartAtDifferentReferences)
{
    Add(ActorState::kType_Grub);
    std::set<std::string> scenes;
    for (int i = 0; i < 3; ++i) {
        const int32_t nSlot = director->PlayScene("Bored", g_NullTrackable);
        ASSERT_GE(nSlot, 0);
        scenes.insert(SceneOf(nSlot));
        director->StopAllSlots();
    }
    EXPECT_EQ(scenes.size(), 3u);
    // A scene name keeps only its own references.
    const int32_t nNamed = director->PlayScene("Bored", g_NullTrackable, "Third");
    ASSERT_GE(nNamed, 0);
    EXPECT_EQ(SceneOf(nNamed), "Third");
    EXPECT_EQ(director->PlayScene("Bored", g_NullTrackable, "Nothing"), -1);
}

TEST_F(DirectorCastingTest, ANearTrackTakesTheNearestCandidateWithinAHundredUnits)
{
    struct Case
    {
        float afDistances[3];
        int nExpected;  // index of the candidate cast, -1 for no scene
    } cases[] = {
        {{50.0f, 20.0f, 80.0f}, 1},
        {{100.0f, 150.0f, 99.0f}, 2},
        {{100.0f, 100.5f, 400.0f}, -1},
    };
    for (const Case& c : cases) {
        actors.clear();
        director = nullptr;
        director = new DirectorService();
        ASSERT_EQ(UseLibrary(kCastingLibrary), S_OK);
        TestActor& turn = Add(ActorState::kType_TurnGrub, {0.0f, 0.0f, 0.0f});
        TestActor* apCandidates[3];
        for (int i = 0; i < 3; ++i) apCandidates[i] = &Add(ActorState::kType_Grub, {c.afDistances[i], 0.0f, 0.0f});
        const int32_t nSlot = director->PlayScene("Targeted", g_NullTrackable);
        if (c.nExpected < 0) {
            EXPECT_EQ(nSlot, -1);
            continue;
        }
        ASSERT_GE(nSlot, 0);
        EXPECT_EQ(CastOf(nSlot, 0), turn.GetHandle());
        EXPECT_EQ(CastOf(nSlot, 1), apCandidates[c.nExpected]->GetHandle());
    }
}

TEST_F(DirectorCastingTest, AForcedTeamAloneCastsItsLowestUnit)
{
    const uint32_t aUnits[][2] = {{1, 3}, {0, 2}, {1, 1}, {1, 0}, {2, 0}};
    std::vector<TestActor*> grubs;
    for (const auto& unit : aUnits) {
        TestActor& grub = Add(ActorState::kType_Grub);
        grub.state.m_uTeam = unit[0];
        grub.state.m_uUnit = unit[1];
        grubs.push_back(&grub);
    }
    const int32_t nSlot = director->PlayScene("Waiting", g_NullTrackable);
    ASSERT_GE(nSlot, 0);
    EXPECT_EQ(CastOf(nSlot, 0), grubs[3]->GetHandle());
}

TEST_F(DirectorCastingTest, ABusyActorRefusesRequestsUpToItsScenePriorityUnlessItIsPassive)
{
    TestActor& grub = Add(ActorState::kType_Grub);
    // "StartTurn" is priority 6 by turn: the creature of the turn... here a plain creature from
    // the support pool.
    const int32_t nBusy = director->PlayScene("StartTurn", g_NullTrackable);
    ASSERT_GE(nBusy, 0);
    EXPECT_EQ(director->PlayScene("Missed", g_NullTrackable), -1);      // priority 2
    EXPECT_EQ(director->PlayScene("StartTurn", g_NullTrackable), -1);   // priority 6 again
    director->StopAllSlots();

    // A passive actor goes on in its scene and can be cast elsewhere, whatever the priority.
    const int32_t nWatch = director->PlayScene("Victory", g_NullTrackable);
    ASSERT_GE(nWatch, 0);
    const int32_t nOther = director->PlayScene("Missed", g_NullTrackable);
    ASSERT_GE(nOther, 0);
    EXPECT_FALSE(IsFree(nWatch));
    EXPECT_EQ(CastOf(nOther, 0), grub.GetHandle());
    EXPECT_EQ(grub.state.m_nScene, nOther);
}

TEST_F(DirectorCastingTest, APoolRuleWithoutItsPrincipalOrItsPlaceCastsNobody)
{
    TestActor& near = Add(ActorState::kType_Grub, {5.0f, 0.0f, 0.0f});
    Add(ActorState::kType_Grub, {500.0f, 0.0f, 0.0f});
    TestActor& payload = Add(ActorState::kType_Payload, {0.0f, 0.0f, 0.0f});
    // Without a radius the payload has no reach.
    EXPECT_EQ(director->PlayScene("TimedPayload3", payload.GetHandle()), -1);
    EXPECT_EQ(director->PlayScene("TimedPayload3", g_NullTrackable), -1);
    EXPECT_EQ(director->PlayScene("Collect", g_NullTrackable), -1);
    EXPECT_EQ(director->GetLeadPool().GetCount() + director->GetSupportPool().GetCount(), 0u);
    payload.radius = 50.0f;
    const int32_t nSlot = director->PlayScene("TimedPayload3", payload.GetHandle());
    ASSERT_GE(nSlot, 0);
    EXPECT_EQ(CastOf(nSlot, 0), payload.GetHandle());
    EXPECT_EQ(CastOf(nSlot, 1), near.GetHandle());
}

TEST_F(DirectorCastingTest, ShufflesComeFromTheLogicalStreamAndRepeatForTheSameSeed)
{
    for (int i = 0; i < 8; ++i) Add(ActorState::kType_Grub);
    const auto castOrder = [this] {
        std::vector<TrackableHandle> order;
        for (int i = 0; i < 6; ++i) {
            const int32_t nSlot = director->PlayScene("Missed", g_NullTrackable);
            order.push_back(nSlot >= 0 ? CastOf(nSlot, 0) : g_NullTrackable);
            director->StopAllSlots();
        }
        return order;
    };
    tasks->SeedLogicalRandom(77);
    const std::vector<TrackableHandle> first = castOrder();
    tasks->SeedLogicalRandom(77);
    EXPECT_EQ(castOrder(), first);
    EXPECT_GT(std::set<TrackableHandle>(first.begin(), first.end()).size(), 1u);
}

}  // namespace
